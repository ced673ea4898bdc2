/*
 * Holds the settings of the soundtrack pieces and turns an index into a playable clip.
 * MakeSoundtrackClip takes the song from ComposeSoundtrackPiece, which composes it from the style
 * that SoundtrackStyle picks. From the first piece to the last the tempo climbs from 82 to 162
 * beats a minute, and the hat level and bass saw never drop, so reordering the pieces would break
 * that rise. A field that a style leaves out keeps its MusicStyle default.
 */
#include "content/audio/music_pieces.h"

#include <algorithm>

namespace game {

namespace {

// Semitones above the tonic for the seven degrees of the scale. On tonic 33, an A, the entry 5
// lands on 38, a D.
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
// Minor with its sixth raised from 8 to 9, which gives a brighter sound.
constexpr std::array<int, 7> kDorian{0, 2, 3, 5, 7, 9, 10};
// Minor with its second lowered from 2 to 1, a tense half step above the tonic.
constexpr std::array<int, 7> kPhrygian{0, 1, 3, 5, 7, 8, 10};
// Minor with its seventh raised from 10 to 11, a half step below the octave, so it pulls back to
// the tonic.
constexpr std::array<int, 7> kHarmonicMinor{0, 2, 3, 5, 7, 8, 11};

using Lead = MusicStyle::Lead;
using Perc = MusicStyle::Perc;
using Snare = MusicStyle::Snare;

MusicStyle NightStreet() {
  MusicStyle s;
  s.name = "music0NightStreet";
  s.bpm = 82;
  s.swing = 0.2f;
  s.tonic = 33;  // A
  s.scale = kMinor;
  // Scale degrees counted from 0: in A minor, 0, 5, 2, 6 stand on A, F, C and G.
  s.progressions = {{0, 5, 2, 6}, {3, 0, 5, 6}};
  s.sevenths = true;
  s.kick = "X......x..x.....";
  s.snare = "....o.......o...";
  s.hat = "o.-.o.-.o.-.o.--";
  s.perc = "..-...-...-...-.";
  s.bass = "R-----r...5-..A.";
  // The lead rhythm has 32 characters against 16 in the drum and bass patterns, so one phrase
  // spans two rounds of them. An edit that keeps these lengths keeps the parts aligned.
  s.leadRhythm = "x..x..x.x-------..x.x.x...x-----";
  s.lead = Lead::kElectricPiano;
  s.percKind = Perc::kShaker;
  s.snareKind = Snare::kRim;
  s.bassSaw = 0.1f;
  s.bassCutoff = 420;
  s.padLevel = 0.55f;
  s.echo = 0.45f;
  s.hatLevel = 0.35f;
  s.seed = 11;
  return s;
}

MusicStyle FirstLight() {
  MusicStyle s;
  s.name = "music1FirstLight";
  s.bpm = 88;
  s.swing = 0.14f;
  s.tonic = 38;  // D
  s.scale = kDorian;
  // The raised sixth makes the chord on degree 3 major: its root is at 5 semitones and its third
  // at 9, four apart. In plain minor the third would be at 8.
  s.progressions = {{0, 3, 0, 6}, {2, 3, 0, 6}};
  s.sevenths = true;
  s.kick = "X.......X.x.....";
  s.snare = "....x.......x...";
  s.hat = "x.o.x.o.x.o.x.o.";
  s.perc = "-o-o-o-o-o-o-o-o";
  s.bass = "R...r..OR....5..";
  s.leadRhythm = "x.x...x.x.x...x.x.x...x.x---....";
  s.lead = Lead::kMallet;
  s.percKind = Perc::kShaker;
  s.snareKind = Snare::kRim;
  s.bassSaw = 0.15f;
  s.bassCutoff = 500;
  s.padLevel = 0.45f;
  s.echo = 0.4f;
  s.hatLevel = 0.4f;
  s.seed = 23;
  return s;
}

MusicStyle WaitingGame() {
  MusicStyle s;
  s.name = "music2WaitingGame";
  s.bpm = 96;
  s.swing = 0.1f;
  s.tonic = 40;  // E
  s.scale = kMinor;
  s.progressions = {{0, 5, 3, 4}, {0, 6, 5, 6}};
  s.kick = "X.....x...X.....";
  s.snare = "....X.......X...";
  s.hat = "x-o-x-o-x-o-x-oo";
  s.perc = "......o.......o.";
  s.bass = "R..r..R...r.O.5.";
  s.leadRhythm = "x...x.x.x---..x.x...x.x.x-x-----";
  s.lead = Lead::kSquare;
  s.percKind = Perc::kShaker;
  s.snareKind = Snare::kSnare;
  s.bassSaw = 0.35f;
  s.bassCutoff = 520;
  s.padLevel = 0.35f;
  s.echo = 0.35f;
  s.hatLevel = 0.45f;
  s.seed = 37;
  return s;
}

MusicStyle BackAlley() {
  MusicStyle s;
  s.name = "music3BackAlley";
  s.bpm = 106;
  // Swing shrinks over the first four pieces, from 0.2 to 0.06, and the faster ones after this
  // leave it at the default.
  s.swing = 0.06f;
  s.tonic = 43;  // G
  s.scale = kMinor;
  s.progressions = {{0, 6, 5, 6}, {0, 3, 5, 4}};
  s.kick = "X.....x..xX.....";
  s.snare = "....X..-.-..X..-";
  s.hat = "x.x.x.x.x.x.x.x.";
  s.openHat = "..............o.";
  s.perc = "...........o..o.";
  s.bass = "R..R..r.O..r.5.A";
  // The arpeggio joins the arrangement here with a note on every second step. NeonRush and
  // LastStand fill all sixteen.
  s.arp = "0.1.2.1.0.1.2.3.";
  s.leadRhythm = "x.x.x...x.x-x...x.x.x...x---x.x.";
  s.lead = Lead::kSquare;
  s.percKind = Perc::kTom;
  s.bassSaw = 0.7f;
  s.bassCutoff = 480;
  s.bassResonance = 2;
  s.drive = 0.15f;
  s.padLevel = 0.25f;
  s.echo = 0.3f;
  s.hatLevel = 0.55f;
  s.crash = true;
  s.seed = 41;
  return s;
}

MusicStyle Crossroads() {
  MusicStyle s;
  s.name = "music4Crossroads";
  s.bpm = 116;
  s.tonic = 36;  // C
  s.scale = kMinor;
  s.progressions = {{0, 5, 6, 4}, {0, 3, 4, 0}};
  // A kick on steps 0, 4, 8 and 12 marks each beat, about 0.52 seconds apart at this tempo. The
  // soft one on step 15 leads into the next round.
  s.kick = "X...X...X...X..x";
  s.snare = "....X.......X...";
  s.clap = "....x.......x...";
  s.hat = "xoxoxoxoxoxoxoxo";
  s.openHat = "..o...o...o...o.";
  s.perc = "..........o..o..";
  s.bass = "R.rR..r.R.rR.Or.";
  s.arp = "0.2.1.2.0.2.3.2.";
  s.leadRhythm = "x.x.x.x.x---x.x.x.x.x.x.x-------";
  s.lead = Lead::kSaw;
  s.percKind = Perc::kTom;
  s.bassSaw = 0.8f;
  s.bassCutoff = 520;
  s.bassResonance = 2.5f;
  s.drive = 0.25f;
  s.padLevel = 0.22f;
  s.echo = 0.3f;
  s.hatLevel = 0.55f;
  s.crash = true;
  s.seed = 53;
  return s;
}

MusicStyle NeonRush() {
  MusicStyle s;
  s.name = "music5NeonRush";
  s.bpm = 126;
  s.tonic = 41;  // F
  s.scale = kMinor;
  s.progressions = {{0, 5, 2, 6}, {0, 3, 5, 6}};
  s.kick = "X...X...X...X...";
  s.snare = "....-.......-..-";
  s.clap = "....X.......X...";
  s.hat = "xoxoxoxoxoxoxoxo";
  s.openHat = "..X...X...X...X.";
  s.perc = "...o......o...o.";
  s.bass = "R.rrR.rrR.rrO.r5";
  s.arp = "0123210301232103";
  s.leadRhythm = "x-x-x.x.x.x-x...x-x-x.x.x.x.x---";
  s.lead = Lead::kSaw;
  s.percKind = Perc::kTom;
  s.bassSaw = 0.9f;
  s.bassCutoff = 560;
  s.bassResonance = 3;
  s.drive = 0.4f;
  s.padLevel = 0.2f;
  s.echo = 0.28f;
  s.hatLevel = 0.6f;
  s.crash = true;
  s.seed = 67;
  return s;
}

MusicStyle AcidRain() {
  MusicStyle s;
  s.name = "music6AcidRain";
  s.bpm = 136;
  s.tonic = 38;  // D
  s.scale = kPhrygian;
  // Moving between degrees 0 and 1 is a half step in this scale, D to E flat, and gives the piece
  // its dark colour.
  s.progressions = {{0, 1, 0, 6}, {0, 1, 5, 6}};
  s.kick = "X...X...X...X.x.";
  s.snare = "....X.......X..x";
  s.clap = "....x.......x...";
  s.hat = "xoxoxxoxxoxoxxox";
  s.openHat = "..x...x...x...x.";
  s.perc = "......o.......o.";
  s.bass = "R.OR.rO.R.5R.rOA";
  s.arp = "0.3.1.3.2.3.1.3.";
  s.leadRhythm = "x.x.x.x.x.x.x---x.x.x.x.x-x-x---";
  s.lead = Lead::kSquare;
  s.percKind = Perc::kTom;
  s.bassSaw = 1.0f;
  // The lowest cutoff of the soundtrack meets its highest resonance, so the filter's peak stands
  // out in the bass. The two are best tuned together.
  s.bassCutoff = 380;
  s.bassResonance = 7;
  s.drive = 0.55f;
  s.padLevel = 0.18f;
  s.echo = 0.3f;
  s.hatLevel = 0.6f;
  s.crash = true;
  s.seed = 79;
  return s;
}

MusicStyle BladeStorm() {
  MusicStyle s;
  s.name = "music7BladeStorm";
  s.bpm = 148;
  s.tonic = 34;  // B flat
  s.scale = kHarmonicMinor;
  // Degree 4 is where the raised seventh counts: its root is at 7 semitones and its third at 11,
  // which makes a major chord that resolves strongly to degree 0.
  s.progressions = {{0, 5, 4, 0}, {0, 3, 4, 4}};
  s.kick = "X.........X..x..";
  s.snare = "....X..-.-..X...";
  s.clap = "....x.......x...";
  s.hat = "xoxxxoxxxoxxxoxx";
  s.openHat = "......x.......x.";
  s.perc = "...o.....o...o..";
  s.bass = "R-------O---5---";
  s.arp = "0.1.2.3.2.1.0.3.";
  s.leadRhythm = "x.xxx.x.x.xxx---x.xxx.x.x.x.x---";
  s.lead = Lead::kSaw;
  s.percKind = Perc::kTom;
  s.bassSaw = 1.0f;
  s.bassCutoff = 700;
  s.bassResonance = 2;
  s.drive = 0.7f;
  s.padLevel = 0.2f;
  s.echo = 0.25f;
  s.hatLevel = 0.65f;
  s.crash = true;
  s.seed = 83;
  return s;
}

MusicStyle LastStand() {
  MusicStyle s;
  s.name = "music8LastStand";
  s.bpm = 162;
  s.tonic = 40;  // E
  s.scale = kPhrygian;
  // The first progression just rocks between E and F, and the second starts the same way before
  // moving on to degrees 5 and 6.
  s.progressions = {{0, 1, 0, 1}, {0, 1, 5, 6}};
  s.kick = "X.x.X...X.x.X..x";
  s.snare = "....X.......X.-.";
  s.clap = "....X.......X...";
  s.hat = "XoxoXoxxXoxoXoxx";
  s.openHat = "..x...x...x...x.";
  s.perc = ".o...o...o...oo.";
  s.bass = "RRORRrORRRO5RrOA";
  s.arp = "0312031203120312";
  s.leadRhythm = "x.x.xxx.x.x.x-x-x.x.xxx.x.xxx---";
  s.lead = Lead::kSaw;
  s.percKind = Perc::kTom;
  s.bassSaw = 1.0f;
  s.bassCutoff = 650;
  s.bassResonance = 3.5f;
  s.drive = 0.9f;
  s.padLevel = 0.2f;
  s.echo = 0.22f;
  s.hatLevel = 0.7f;
  s.crash = true;
  s.seed = 97;
  return s;
}

}  // namespace

// An index out of range is clamped instead of rejected: -3 gives NightStreet, and one too large
// gives the last piece. The default case also serves whatever index above 7 the clamp lets
// through.
MusicStyle SoundtrackStyle(int index) {
  switch (std::clamp(index, 0, kSoundtrackPieces - 1)) {
    case 0:
      return NightStreet();
    case 1:
      return FirstLight();
    case 2:
      return WaitingGame();
    case 3:
      return BackAlley();
    case 4:
      return Crossroads();
    case 5:
      return NeonRush();
    case 6:
      return AcidRain();
    case 7:
      return BladeStorm();
    default:
      return LastStand();
  }
}

// Composes anew on each call and keeps no copy, so a caller that needs the song again should hold
// on to the pointer.
std::shared_ptr<const Song> ComposeSoundtrackPiece(int index) {
  return std::make_shared<const Song>(ComposeSong(SoundtrackStyle(index)));
}

// The song is handed over by shared pointer, so it can outlive this call for as long as a holder
// needs it.
engine::ClipRef MakeSoundtrackClip(int index) {
  return MakeSongClip(ComposeSoundtrackPiece(index));
}

}  // namespace game
