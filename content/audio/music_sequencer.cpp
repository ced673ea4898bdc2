/*
 * Turns a music style into a song laid out on a grid of sixteenth-note steps, and plays that song
 * as stereo audio with synthesised instruments. Composing happens once: a plan of four-bar blocks
 * is chosen, an eight-bar melody is built, and block after block writes its notes into the step
 * grid. Playback walks the finished grid frame by frame, fires the voices when a step falls due,
 * mixes them, and adds an echo and an end fade. The song is shared read-only between streams,
 * while voices, echo buffers and random state belong to one stream.
 */
#include "content/audio/music_sequencer.h"

#include <algorithm>
#include <cmath>

#include "content/audio/sound_synth.h"

namespace game {

namespace {

using namespace dsp;

// After the last step: the ring-out of the final chord and the echo, of which the last part
// fades out.
constexpr double kRingOutSeconds = 1.3;
constexpr int64_t kEndFadeFrames = static_cast<int64_t>(0.4 * engine::kAudioClipRate);

// Velocity of a drum pattern character. Anything outside the four listed ones, '.' included, gives
// 0, which the stream's Trigger treats as no hit.
float Hit(char c) {
  switch (c) {
    case 'X':
      return 1.0f;
    case 'x':
      return 0.8f;
    case 'o':
      return 0.55f;
    case '-':
      return 0.3f;
    default:
      return 0.0f;
  }
}

// Pattern lookup that wraps, so an 8-character pattern plays twice in a 16-step bar. An empty
// pattern reads as rests, which also avoids a modulo by zero.
char At(const std::string& s, int i) {
  return s.empty() ? '.' : s[static_cast<size_t>(i) % s.size()];
}

enum class Section { kIntro, kGroove, kMelody, kBreak, kClimax, kOutro };

const char* SectionName(Section s) {
  switch (s) {
    case Section::kIntro:
      return "intro";
    case Section::kGroove:
      return "groove";
    case Section::kMelody:
      return "melody";
    case Section::kBreak:
      return "breakdown";
    case Section::kClimax:
      return "climax";
    case Section::kOutro:
      return "outro";
  }
  // Reached only by a value outside the enum; without it such a value would run off the end of the
  // function.
  return "";
}

// One melody note, kept as a scale degree (0 to 11) rather than a pitch, so Block can place it on
// leadBase_ through Semis.
struct PhraseNote {
  int step;  // from the phrase's first sixteenth
  int steps;
  int degree;
  float velocity;
};

// Builds one Song. Good for a single Compose call: that call moves song_ out, and a second
// MakePhrase would append to phrase_ again.
class Composer {
 public:
  explicit Composer(const MusicStyle& style) : st_(style), rng_(style.seed) {
    song_.style = style;
    // Progression and MakePhrase index the first progression without checking, so an empty list
    // gets a default here. The fix-up goes into the song's copy, not into st_, so chords must be
    // read from song_.style.
    if (song_.style.progressions.empty()) song_.style.progressions.push_back({0, 5, 2, 6});
    // SongStream::Reset applies the same 100 BPM limit; keep the two equal, or the arrangement and
    // the instrument sounds will disagree about what is calm.
    calm_ = style.bpm < 100;
    // The bases move by whole octaves, so they stay on the tonic's pitch class. A tonic of 28
    // gives 52, then 64 for the lead, while the pad stays at 52, inside its 50 to 61 range.
    leadBase_ = style.tonic + 24;
    while (leadBase_ < 57) leadBase_ += 12;
    padBase_ = style.tonic + 24;
    while (padBase_ < 50) padBase_ += 12;
    while (padBase_ > 61) padBase_ -= 12;
  }

  Song Compose() {
    const double beat = 60.0 / st_.bpm;
    song_.framesPerStep = beat / 4.0 * kAudioRate;
    const double blockSeconds = 16 * beat;
    // A block is four bars, or 16 beats. At 120 BPM that is 8 seconds, so a 90 second target gives
    // 11.25, rounded to 11 blocks. The upper limit of 14 matches kMiddle: 14 less intro and outro
    // is its 12 entries, so raising it needs a longer table.
    const int blocks =
        std::clamp(static_cast<int>(std::lround(st_.targetSeconds / blockSeconds)), 6, 14);
    static constexpr Section kMiddle[] = {Section::kGroove, Section::kGroove, Section::kMelody,
                                          Section::kMelody, Section::kBreak,  Section::kClimax,
                                          Section::kClimax, Section::kGroove, Section::kMelody,
                                          Section::kMelody, Section::kClimax, Section::kClimax};
    std::vector<Section> plan{Section::kIntro};
    // Shorter pieces take the front of the table: 6 blocks give intro, two grooves, two melodies
    // and outro, with no breakdown or climax.
    for (int i = 0; i < blocks - 2; ++i) plan.push_back(kMiddle[i]);
    plan.push_back(Section::kOutro);

    // Must run before the blocks, which copy their melody out of phrase_.
    MakePhrase();
    song_.steps.assign(static_cast<size_t>(plan.size()) * 64, SongStep{});
    int melodyHalf = 0;
    for (size_t b = 0; b < plan.size(); ++b) {
      const Section s = plan[b];
      const Section next = b + 1 < plan.size() ? plan[b + 1] : Section::kOutro;
      const bool melodic = s == Section::kMelody || s == Section::kClimax;
      // Melodic blocks in a row alternate between the halves of the phrase. A block of another
      // kind resets this, so the next melody starts from the phrase's beginning.
      if (!melodic) melodyHalf = 0;
      Block(static_cast<int>(b) * 64, s, next, melodyHalf);
      if (melodic) melodyHalf ^= 1;
      song_.sections.push_back(SectionName(s));
    }
    // Let the last notes and the echo ring out, and end the piece on that tail: a longer ring-out
    // only adds near-silence, heard as a gap before the next piece.
    song_.frames = static_cast<int64_t>(std::llround(song_.framesPerStep * song_.steps.size())) +
                   static_cast<int64_t>(kRingOutSeconds * kAudioRate);
    return std::move(song_);
  }

 private:
  static constexpr double kAudioRate = engine::kAudioClipRate;

  // Semitones of a scale degree above the tonic, for degrees beyond one octave too. Plain integer
  // division rounds toward zero, so negative degrees are rounded down by hand: -1 gives octave -1
  // and scale[6] - 12, while 9 gives octave 1 and scale[2] + 12.
  int Semis(int degree) const {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return 12 * octave + st_.scale[static_cast<size_t>(degree - 7 * octave)];
  }
  // Melody and climax use the second progression when there is one; other sections stay on the
  // first.
  const std::array<int, 4>& Progression(Section s) const {
    const auto& p = song_.style.progressions;
    const bool melodic = s == Section::kMelody || s == Section::kClimax;
    return melodic && p.size() > 1 ? p[1] : p[0];
  }
  // Semitones of chord tone k (0 root, 1 third, 2 fifth, 3 seventh) above the chord's root.
  int ChordInterval(int root, int k) const { return Semis(root + 2 * k) - Semis(root); }

  // The two-bar motif and the eight-bar phrase built from it: the motif, the motif with a new
  // ending, the motif over the later chords, and a cadence onto the tonic.
  void MakePhrase() {
    const auto& chords = Progression(Section::kMelody);
    std::string rhythm =
        st_.leadRhythm.empty() ? "x...x...x.x.x...x...x...x-x-x---" : st_.leadRhythm;
    // Exactly two bars: the loops below read 32 characters, so a short rhythm is padded with rests
    // and a long one is cut.
    rhythm.resize(32, '.');
    struct Onset {
      int step, steps;
    };
    std::vector<Onset> onsets;
    for (int i = 0; i < 32; ++i) {
      if (rhythm[i] != 'x') continue;
      // Each '-' after an 'x' holds the note one more step, so the closing "x---" of the default
      // rhythm becomes one onset at step 28 lasting 4 steps.
      int n = 1;
      while (i + n < 32 && rhythm[i + n] == '-') ++n;
      onsets.push_back({i, n});
    }
    // Chooses the next melody degree, within 0 to 11. Strong steps land on a root, third or fifth
    // of the chord, close to the previous note; weak steps move a little from it without regard to
    // the chord.
    auto pick = [&](int step, int prev, int chordRoot, bool strong) {
      if (strong) {
        int best = prev, bestScore = 1 << 20;
        for (int k = 0; k < 3; ++k) {
          for (int oct = -7; oct <= 14; oct += 7) {
            const int d = chordRoot + 2 * k + oct;
            if (d < 0 || d > 11) continue;
            // Lower wins. Distance costs 4 per degree and repeating the note costs 3, so before
            // the random part a repeat (3) and a neighbouring degree (4) nearly tie, while a leap
            // of three degrees costs 12.
            const int score = std::abs(d - prev) * 4 + rng_.Int(0, 6) + (d == prev ? 3 : 0);
            if (score < bestScore) bestScore = score, best = d;
          }
        }
        return best;
      }
      static constexpr int kMoves[] = {-2, -1, -1, 1, 1, 2, 1, -1};
      return std::clamp(prev + kMoves[rng_.Int(0, 8)], 0, 11);
    };
    std::vector<int> motif;
    int prev = 4;
    for (const Onset& o : onsets) {
      const int chord = chords[o.step / 16];
      // Notes on a beat (every fourth step) count as strong, and each choice becomes the starting
      // point of the next.
      prev = pick(o.step, prev, chord, o.step % 4 == 0);
      motif.push_back(prev);
    }
    auto velocity = [&](int step) {
      return (step % 4 == 0 ? 0.9f : 0.72f) + rng_.Range(-0.08f, 0.08f);
    };
    // Bars 0-1 and 2-3: the motif, then again with its last two notes chosen anew.
    for (int rep = 0; rep < 2; ++rep) {
      // For the repeat, this start matters when the motif has one or two notes: the first one is
      // then already chosen anew and needs a previous degree.
      int p = rep == 0 ? 4 : motif.empty() ? 4 : motif.front();
      for (size_t k = 0; k < onsets.size(); ++k) {
        int d = motif[k];
        // The new ending is fitted to the chords of bars 2 and 3, hence the offset of 2. Passing
        // strong as true keeps both notes on chord tones even off the beat.
        if (rep == 1 && k + 2 >= onsets.size())
          d = p = pick(onsets[k].step, p, chords[2 + onsets[k].step / 16], true);
        p = d;
        phrase_.push_back(
            {rep * 32 + onsets[k].step, onsets[k].steps, d, velocity(onsets[k].step)});
      }
    }
    // Bars 4-5: the motif's shape a third higher.
    const int shift = 2;
    for (size_t k = 0; k < onsets.size(); ++k) {
      // Degrees that leave the range drop an octave: 11 + 2 = 13 becomes 6, so the lead stays
      // within the same span as the motif.
      int d = motif[k] + shift;
      while (d > 11) d -= 7;
      while (d < 0) d += 7;
      phrase_.push_back({64 + onsets[k].step, onsets[k].steps, d, velocity(onsets[k].step)});
    }
    // Bars 6-7: the first bar of the motif, then a long note on the last chord.
    int last = 4;
    for (size_t k = 0; k < onsets.size() && onsets[k].step < 16; ++k) {
      const bool strong = onsets[k].step % 4 == 0;
      // Beat notes are picked again to fit chords[2], since the motif was written over chords[0];
      // the notes between them are kept.
      last = strong ? pick(onsets[k].step, last, chords[2], true) : motif[k];
      phrase_.push_back({96 + onsets[k].step, onsets[k].steps, last, velocity(onsets[k].step)});
    }
    // Starts at step 112 and lasts 12 steps, leaving the last beat of the 128-step phrase empty
    // before it comes round again.
    phrase_.push_back({96 + 16, 12, pick(16, last, chords[3], true), 0.85f});
  }

  // Writes four bars (64 steps) from step `first`. Later writes deliberately replace earlier ones:
  // pattern drums first, then fills, then the breakdown roll, so the order of these passes
  // matters.
  void Block(int first, Section s, Section next, int melodyHalf) {
    const auto& chords = Progression(s);
    const bool fight = !calm_;
    for (int bar = 0; bar < 4; ++bar) {
      const int barStart = first + bar * 16;
      const int root = chords[bar];
      const int nextRoot = chords[(bar + 1) % 4];
      const bool lastBar = bar == 3;
      // A fill marks a change of section. There is none between two blocks of the same kind, nor
      // before the outro.
      const bool fill = lastBar && next != Section::kOutro && next != s;
      const bool finalBar = s == Section::kOutro && lastBar;

      // Which parts play.
      bool kick = true, snare = true, hats = true, bass = true, arp = false;
      float padLevel = st_.padLevel * 0.8f, brightness = 1.0f;
      switch (s) {
        case Section::kIntro:
          // The intro builds up: kick, snare and bass enter at bar 2, while brightness climbs
          // 0.35, 0.55, 0.75, 0.95 and opens the filters bar by bar.
          kick = snare = bar >= 2;
          bass = bar >= 2;
          hats = fight || bar >= 1;
          padLevel = st_.padLevel;
          brightness = 0.35f + 0.2f * bar;
          break;
        case Section::kGroove:
          arp = !st_.arp.empty();
          break;
        case Section::kMelody:
          break;
        case Section::kBreak:
          kick = false;
          snare = fight && lastBar;
          padLevel = st_.padLevel * 1.2f;
          brightness = 0.4f;
          break;
        case Section::kClimax:
          brightness = 1.15f;
          break;
        case Section::kOutro:
          arp = bar < 2 && !st_.arp.empty();
          kick = bar < 3;
          snare = bar < 2;
          hats = bar < 3;
          brightness = 1.0f - 0.15f * bar;
          break;
      }

      for (int i = 0; i < 16; ++i) {
        SongStep& step = song_.steps[static_cast<size_t>(barStart + i)];
        // Stored on all steps, even silent ones, because the stream reads level and brightness
        // from the current step on every frame.
        step.padLevel = padLevel;
        step.brightness = brightness;
        // Opens the filters over the breakdown's last bar, from 0.4 on its first step to 1.2 on
        // its last.
        if (s == Section::kBreak && lastBar && fight) step.brightness = 0.4f + 0.8f * i / 15.0f;
        // The closing bar has no drum pattern; its single struck chord is written further down.
        if (finalBar) continue;
        if (kick) step.kick = Hit(At(st_.kick, i));
        if (snare) {
          step.snare = Hit(At(st_.snare, i));
          step.clap = Hit(At(st_.clap, i));
        }
        if (hats) {
          step.hat = Hit(At(st_.hat, i)) * (s == Section::kBreak ? 0.6f : 1.0f);
          step.openHat = Hit(At(st_.openHat, i));
          // Off-beat open hats on steps 2, 6, 10 and 14 of a fight climax. The max keeps a louder
          // hit from the pattern.
          if (s == Section::kClimax && fight && i % 4 == 2)
            step.openHat = std::max(step.openHat, 0.55f);
        }
        // Percussion follows the kick in and out of the arrangement, except in the breakdown,
        // where it carries on alone.
        step.perc = Hit(At(st_.perc, i)) * (kick || s == Section::kBreak ? 1.0f : 0.0f);
      }

      // Fills lead into the next block; a breakdown's last bar rolls up into the climax.
      if (fill && !finalBar) {
        for (int i = 12; i < 16; ++i) {
          SongStep& step = song_.steps[static_cast<size_t>(barStart + i)];
          if (fight) {
            // Rises 0.45, 0.63, 0.81, 0.99 over the last beat. Calm pieces do the same more softly
            // on the percussion, leaving their snare pattern alone.
            step.snare = 0.45f + 0.18f * (i - 12);
            step.openHat = 0;
            if (i == 12) step.kick = 0.9f;
          } else {
            step.perc = 0.5f + 0.15f * (i - 12);
            if (i == 14) step.kick = 0.7f;
          }
        }
      }
      if (s == Section::kBreak && lastBar && fight) {
        // Snare on alternate steps at first, 0.3 to 0.6, then on every step from 0.72 up to 1.0.
        // It runs after the fill so that it replaces the fill's snare hits; the fill's kick on
        // step 12 stays.
        for (int i = 0; i < 16; ++i) {
          song_.steps[static_cast<size_t>(barStart + i)].snare =
              i < 8 ? (i % 2 == 0 ? 0.3f + 0.05f * i : 0) : 0.4f + 0.04f * i;
        }
      }
      if (bar == 0 && st_.crash &&
          (s == Section::kClimax || s == Section::kMelody || s == Section::kGroove)) {
        song_.steps[static_cast<size_t>(barStart)].crash = s == Section::kClimax ? 1.0f : 0.7f;
      }

      // Pad chord at the bar's start.
      int bassRoot = st_.tonic + Semis(root);
      // Roots more than a fifth above the tonic drop an octave, keeping the line in a narrow
      // range: 9 semitones up becomes 3 down. The pad root and the arpeggio fold the same way.
      if (bassRoot > st_.tonic + 7) bassRoot -= 12;
      {
        SongStep& step = song_.steps[static_cast<size_t>(barStart)];
        int padRoot = padBase_ + Semis(root);
        if (padRoot > padBase_ + 7) padRoot -= 12;
        const int tones = st_.sevenths ? 4 : 3;
        for (int k = 0; k < tones; ++k) step.chord[k] = padRoot + ChordInterval(root, k);
        // A triad fills the fourth voice with the root an octave up, so pads have four notes with
        // or without sevenths.
        if (tones == 3) step.chord[3] = padRoot + 12;
      }

      if (finalBar) {
        // One held chord ends the piece: bass and lead last all 16 steps. Degree 7 is the first
        // scale note an octave up. The `continue` keeps the bass pattern from overwriting it.
        SongStep& step = song_.steps[static_cast<size_t>(barStart)];
        step.kick = 1.0f;
        step.crash = st_.crash ? 1.0f : 0.0f;
        step.openHat = st_.crash ? 0.0f : 0.8f;
        step.bassNote = bassRoot;
        step.bassVelocity = 0.9f;
        step.bassSteps = 16;
        step.leadNote = leadBase_ + Semis(7);
        step.leadVelocity = 0.6f;
        step.leadSteps = 16;
        continue;
      }

      // Bass line.
      if (bass) {
        const bool breakBass = s == Section::kBreak;
        for (int i = 0; i < 16; ++i) {
          // The breakdown ignores the style's pattern and plays two notes of half a bar each.
          // Otherwise letters name chord tones, '-' holds and other characters rest.
          const char c = breakBass ? (i == 0 ? 'R' : (i == 8 ? 'r' : '-')) : At(st_.bass, i);
          int note = -1;
          switch (c) {
            case 'R':
            case 'r':
              note = bassRoot;
              break;
            case 'O':
              note = bassRoot + 12;
              break;
            case '5':
              note = bassRoot + ChordInterval(root, 2);
              break;
            case '3':
              note = bassRoot + ChordInterval(root, 1);
              break;
            case '7':
              // The seventh is played below the root, not above it, to stay in the bass register.
              note = bassRoot + ChordInterval(root, 3) - 12;
              break;
            case 'A': {
              // A leading note one semitone under the next bar's root, folded like bassRoot so it
              // lands beside the note that follows. In bar 3 the next root is the progression's
              // first.
              int target = st_.tonic + Semis(nextRoot);
              if (target > st_.tonic + 7) target -= 12;
              note = target - 1;
              break;
            }
            default:
              break;
          }
          if (note < 0) continue;
          // Length stops at the bar line, so a '-' at the start of a bar does not extend the
          // previous bar's note. In the breakdown the test for step 8 splits the bar into 8 + 8.
          int len = 1;
          while (i + len < 16 && (breakBass ? (i + len != 8) : At(st_.bass, i + len) == '-')) ++len;
          SongStep& step = song_.steps[static_cast<size_t>(barStart + i)];
          step.bassNote = note;
          step.bassVelocity = c == 'R' ? 1.0f : 0.75f;
          step.bassSteps = len;
          // Slides need a resonant bass and a pattern that was not resting on the step before. The
          // random draw comes last, so it is made only when the other conditions hold.
          step.bassSlide =
              st_.bassResonance > 4 && i > 0 && At(st_.bass, i - 1) != '.' && rng_.Chance(0.3f);
        }
      }

      // Arpeggio through the chord.
      if (arp) {
        for (int i = 0; i < 16; ++i) {
          const char c = At(st_.arp, i);
          if (c < '0' || c > '3') continue;
          const int k = c - '0';
          int note = leadBase_ + Semis(root);
          if (note > leadBase_ + 7) note -= 12;
          // '0' to '2' are root, third and fifth; '3' is the root an octave up, not the seventh.
          note += k == 3 ? 12 : ChordInterval(root, k);
          SongStep& step = song_.steps[static_cast<size_t>(barStart + i)];
          step.leadNote = note;
          step.leadVelocity = 0.5f + (i % 4 == 0 ? 0.12f : 0.0f);
          step.leadSteps = 1;
        }
      }
    }

    // Melody: this block plays one half of the eight-bar phrase.
    const bool melodic = s == Section::kMelody || s == Section::kClimax || s == Section::kBreak;
    if (!melodic) return;
    // The breakdown recalls just the phrase's first bar and leaves the other three empty. Melody
    // and climax take steps 0 to 63 or 64 to 127.
    const int from = s == Section::kBreak ? 0 : melodyHalf * 64;
    const int to = s == Section::kBreak ? 16 : from + 64;
    for (const PhraseNote& n : phrase_) {
      if (n.step < from || n.step >= to) continue;
      // Moves the note from phrase time to song time: phrase step 70 in the second half lands on
      // step 6 of the block.
      SongStep& step = song_.steps[static_cast<size_t>(first + n.step - from)];
      step.leadNote = leadBase_ + Semis(n.degree);
      step.leadVelocity = n.velocity * (s == Section::kClimax ? 1.0f : 0.9f);
      // Cuts a note that would ring past the end of the quoted part.
      step.leadSteps = std::min(n.steps, to - n.step);
    }
  }

  const MusicStyle& st_;
  Rng rng_;
  Song song_;
  bool calm_ = false;
  int leadBase_ = 60;
  int padBase_ = 55;
  std::vector<PhraseNote> phrase_;
};

// ---- the instruments ------------------------------------------------------------------------

float Mul(float tau) {
  return std::exp(-1.0f / (tau * kRate));
}

// A sine whose pitch drops quickly from 166 Hz towards 46 Hz, with a short noise click on the
// attack. As in the other voices, a level under 1e-4 counts as silence and skips the work.
struct Kick {
  float phase = 0, amp = 0, pitch = 0, click = 0;
  void Trigger(float velocity) {
    phase = 0;
    amp = velocity;
    pitch = 1;
    click = velocity;
  }
  float Next(Rng& rng, float drive, float decayMul) {
    if (amp < 1e-4f) return 0;
    const float f = 46.0f + 120.0f * pitch;
    pitch *= 0.9975f;
    phase += f / kRate;
    if (phase >= 1) phase -= 1;
    float y = std::sin(kTwoPi * phase) * amp;
    amp *= decayMul;
    y += rng.Bipolar() * click * 0.25f;
    click *= 0.975f;
    // More drive pushes harder into the clipper, and the second factor takes back some of the
    // added loudness.
    if (drive > 0) y = SoftClip(y * (1.0f + 2.5f * drive)) * (1.0f - 0.25f * drive);
    return y;
  }
};

// A decaying sine body plus filtered noise, each with its own decay. Setup chooses between the rim
// and the normal sound and must follow any reset of the struct, since it sets the filter.
struct Snare {
  float tone = 0, noise = 0, phase = 0;
  bool rim = false;
  Svf filter;
  void Setup(bool isRim) {
    rim = isRim;
    filter.Set(isRim ? 3200.0f : 2200.0f, isRim ? 1.4f : 0.6f);
  }
  void Trigger(float velocity) {
    tone = velocity;
    noise = velocity;
    phase = 0;
  }
  float Next(Rng& rng, float toneMul, float noiseMul) {
    if (noise < 1e-4f && tone < 1e-4f) return 0;
    phase += (rim ? 1650.0f : 185.0f) / kRate;
    if (phase >= 1) phase -= 1;
    const float body = std::sin(kTwoPi * phase) * tone;
    tone *= toneMul;
    const Svf::Out o = filter.Process(rng.Bipolar());
    const float n = (rim ? o.band : o.band + 0.5f * o.high) * noise;
    noise *= noiseMul;
    return rim ? body * 0.5f + n * 1.2f : body * 0.8f + n * 1.4f;
  }
};

struct Clap {
  float level = 0, env = 0;
  // Far beyond the cut-off in Next, so a clap that has never been triggered stays silent.
  int t = 1 << 30;
  Svf filter;
  void Trigger(float velocity) {
    level = velocity;
    t = 0;
  }
  float Next(Rng& rng, float tailMul) {
    if (t > 20000) return 0;
    const int burst = static_cast<int>(0.009f * kRate);
    if (t < 3 * burst) {
      // Restarts the envelope at 0, 9 and 18 ms, giving three quick bursts; from 27 ms on it falls
      // as one tail.
      if (t % burst == 0) env = level;
      env *= 0.996f;
    } else {
      env *= tailMul;
    }
    ++t;
    return filter.Band(rng.Bipolar()) * env * 2.0f;
  }
};

// Serves both the closed and the open hat. The decay is kept here rather than passed to Next so
// that a closed hit can shorten an open one already ringing.
struct Hat {
  float env = 0, mul = 0;
  Svf filter;
  void Trigger(float velocity, float decayMul) {
    env = velocity;
    mul = decayMul;
  }
  float Next(Rng& rng) {
    if (env < 1e-4f) return 0;
    const float y = filter.High(rng.Bipolar()) * env;
    env *= mul;
    return y;
  }
};

// Either a tom, a sine falling from 220 Hz towards 150 Hz, or a short burst of band-filtered
// noise, depending on `tom`.
struct Perc {
  float env = 0, phase = 0, pitch = 0;
  bool tom = false;
  Svf filter;
  void Trigger(float velocity) {
    env = velocity;
    pitch = 1;
  }
  float Next(Rng& rng, float mul) {
    if (env < 1e-4f) return 0;
    float y;
    if (tom) {
      phase += (150.0f + 70.0f * pitch) / kRate;
      if (phase >= 1) phase -= 1;
      pitch *= 0.9992f;
      y = std::sin(kTwoPi * phase);
    } else {
      y = filter.Band(rng.Bipolar()) * 1.5f;
    }
    y *= env;
    env *= mul;
    return y;
  }
};

struct Crash {
  float env = 0;
  Svf high, band;
  void Trigger(float velocity) { env = velocity; }
  float Next(Rng& rng, float mul) {
    if (env < 1e-4f) return 0;
    // One noise sample feeds both filters, so the two bands belong to the same hit.
    const float x = rng.Bipolar();
    const float y = (high.High(x) * 0.6f + band.Band(x) * 0.8f) * env;
    env *= mul;
    return y;
  }
};

// Monophonic bass: a saw and triangle mix through a filter with its own envelope, plus an
// unfiltered sine that keeps the low end when the filter closes.
struct Bass {
  Osc saw, tri, sine;
  Svf filter;
  OnePole tame;
  float freq = 55, target = 55, amp = 0, fenv = 0, velocity = 0;
  int gate = 0;
  bool attacking = false;
  void Trigger(int note, float v, int gateFrames, bool slide) {
    target = MidiToHz(static_cast<float>(note));
    // A slide into a sounding note keeps the pitch, filter envelope and attack state, and Next
    // glides to the new target. If the bass has died away there is nothing to slide from, so the
    // note starts normally.
    if (!slide || amp < 1e-3f) {
      freq = target;
      fenv = 1;
      attacking = true;
    }
    velocity = v;
    gate = gateFrames;
  }
  float Next(const MusicStyle& st, float brightness, bool control, float attackStep) {
    if (gate <= 0 && amp < 1e-4f) return 0;
    freq += (target - freq) * 0.004f;
    if (gate > 0) {
      --gate;
      if (attacking) {
        // With attackStep at 1 / (0.003 * kRate), a note starting from silence reaches its
        // velocity in about 3 ms, whatever that velocity is. Then it sinks slowly towards 70
        // percent of it.
        amp += attackStep * velocity;
        if (amp >= velocity) attacking = false;
      } else {
        amp += (0.7f * velocity - amp) * 0.0002f;
      }
    } else {
      amp *= 0.9985f;
    }
    // Higher resonance closes the filter sooner: at 5 the factor is 0.9997 per frame instead of
    // 0.99985.
    fenv *= 0.99985f - 0.00003f * st.bassResonance;
    if (control) {
      // With resonance 1 and full velocity the sweep begins at 5 times the base cutoff and falls
      // back to it. Coefficients are refreshed only on control frames.
      const float cutoff =
          st.bassCutoff * brightness * (1.0f + (3.0f + st.bassResonance) * fenv * velocity);
      filter.Set(std::min(cutoff, 16000.0f), 0.7f + st.bassResonance);
    }
    const float osc = saw.Saw(freq) * st.bassSaw + tri.Triangle(freq) * (1.0f - st.bassSaw);
    float y = filter.Low(osc) + 0.35f * sine.Sine(freq);
    y *= amp;
    // Driven, then darkened again, so the grit stays under the cymbals.
    if (st.drive > 0)
      y = tame.Low(SoftClip(y * (1.0f + 3.0f * st.drive)) * (0.75f - 0.2f * st.drive));
    return y;
  }
};

// Monophonic lead with four sounds: two made by frequency modulation and two by filtered, detuned
// oscillators. `index` is the modulation depth, and `age` counts frames since the last trigger.
struct Lead {
  Osc a, b, c;
  Svf filter;
  float freq = 440, target = 440, amp = 0, fenv = 0, index = 0, velocity = 0, vib = 0;
  float carrier = 0, modulator = 0;
  int gate = 0, age = 0;
  void Trigger(int note, float v, int gateFrames) {
    target = MidiToHz(static_cast<float>(note));
    // A note straight after another glides; otherwise it starts on its pitch.
    if (gate <= 0) freq = target;
    velocity = v;
    gate = gateFrames;
    fenv = 1;
    index = 1;
    age = 0;
  }
  float Next(const MusicStyle& st, float brightness, bool control) {
    if (gate <= 0 && amp < 1e-4f) return 0;
    freq += (target - freq) * 0.01f;
    ++age;
    const bool percussive =
        st.lead == MusicStyle::Lead::kElectricPiano || st.lead == MusicStyle::Lead::kMallet;
    if (gate > 0) {
      --gate;
      if (percussive) {
        // Struck: a quick rise from wherever the last note was, then a long fall.
        amp = age < 40 ? amp + (velocity - amp) * 0.12f
                       : amp * (st.lead == MusicStyle::Lead::kMallet ? 0.99993f : 0.99997f);
      } else {
        amp += (velocity * 0.8f - amp) * 0.004f;
      }
    } else {
      amp *= percussive ? 0.9996f : 0.9992f;
    }
    float y = 0;
    switch (st.lead) {
      case MusicStyle::Lead::kElectricPiano: {
        // The fading depth makes the tone start bright and turn mellow. The mallet below fades it
        // faster and runs its modulator at four times the pitch.
        index *= 0.99995f;
        modulator += freq / kRate;
        // Keeps the phase within one cycle, so float precision does not suffer as a note goes on.
        modulator -= std::floor(modulator);
        carrier += freq / kRate;
        carrier -= std::floor(carrier);
        y = std::sin(kTwoPi * carrier + 1.6f * index * std::sin(kTwoPi * modulator)) * 0.9f;
        break;
      }
      case MusicStyle::Lead::kMallet: {
        index *= 0.9993f;
        modulator += 4.0f * freq / kRate;
        modulator -= std::floor(modulator);
        carrier += freq / kRate;
        carrier -= std::floor(carrier);
        y = std::sin(kTwoPi * carrier + 2.4f * index * std::sin(kTwoPi * modulator));
        break;
      }
      case MusicStyle::Lead::kSquare:
      case MusicStyle::Lead::kSaw: {
        // Vibrato waits 8000 frames, so short notes stay steady and long ones sway by 0.4 percent
        // at 5.5 Hz.
        vib = age > 8000 ? 0.004f * std::sin(kTwoPi * 5.5f * age / kRate) : 0.0f;
        const float f = freq * (1.0f + vib);
        fenv *= 0.9998f;
        if (control) {
          const float base = st.lead == MusicStyle::Lead::kSaw ? 3200.0f : 2400.0f;
          filter.Set(std::min(base * brightness * (1.0f + 1.8f * fenv), 15000.0f), 1.3f);
        }
        const float osc = st.lead == MusicStyle::Lead::kSaw
                              ? (a.Saw(f * 1.004f) + b.Saw(f * 0.996f)) * 0.5f
                              : (a.Pulse(f, 0.5f) + b.Pulse(f * 1.003f, 0.35f)) * 0.45f;
        // Above brightness 1.1 a saw an octave higher joins in. The climax, at 1.15, passes this
        // test; the groove and melody, at 1.0, do not.
        if (st.drive > 0)
          y = SoftClip((osc + (brightness > 1.1f ? 0.35f * c.Saw(f * 2.0f) : 0.0f)) *
                       (1.0f + 1.5f * st.drive));
        else
          y = osc + (brightness > 1.1f ? 0.35f * c.Saw(f * 2.0f) : 0.0f);
        y = filter.Low(y);
        break;
      }
    }
    return y * amp;
  }
};

// Chords crossfade between two sets of four voices: the old set fades while the new one rises, so
// a chord change does not retune notes that are still loud.
struct Pad {
  struct Voice {
    Osc a, b;
    float freq = 0, amp = 0, target = 0;
  };
  std::array<Voice, 8> voices;
  Svf left, right;
  int nextSet = 0;
  void Release() {
    for (Voice& v : voices) v.target = 0;
  }
  void Chord(const std::array<int, 4>& notes) {
    for (Voice& v : voices) v.target = 0;
    for (int k = 0; k < 4; ++k) {
      if (notes[k] < 0) continue;
      Voice& v = voices[static_cast<size_t>(nextSet * 4 + k)];
      v.freq = MidiToHz(static_cast<float>(notes[k]));
      v.target = 1;
    }
    nextSet ^= 1;
  }
  void Next(float level, float brightness, bool control, bool calm, float& l, float& r) {
    if (control) {
      const float cutoff = (calm ? 900.0f : 1400.0f) * brightness;
      left.Set(cutoff, 0.7f);
      right.Set(cutoff * 1.05f, 0.7f);
    }
    float sl = 0, sr = 0;
    for (Voice& v : voices) {
      if (v.target == 0 && v.amp < 1e-4f) continue;
      // Rises a little faster than it falls, so neighbouring chords overlap without a dip.
      v.amp += (v.target - v.amp) * (v.target > v.amp ? 0.00008f : 0.00005f);
      sl += v.a.Saw(v.freq * 0.997f) * v.amp;
      sr += v.b.Saw(v.freq * 1.003f) * v.amp;
    }
    // Adds to l and r rather than setting them. The opposite detuning and slightly different
    // cutoffs of the two sides give the pad its width.
    l += left.Low(sl) * level * 0.3f;
    r += right.Low(sr) * level * 0.3f;
  }
};

// Plays one Song. The shared song is never written, so what Render changes is the stream's own
// state, and Reset puts that back to the start.
class SongStream final : public engine::ClipStream {
 public:
  explicit SongStream(std::shared_ptr<const Song> song)
      : song_(std::move(song)),
        echoLeft_(static_cast<size_t>(1.25 * engine::kAudioClipRate), 0.0f),
        echoRight_(echoLeft_.size(), 0.0f) {
    Reset();
  }

  // Writes interleaved left and right samples. Returns fewer frames than asked at the end of the
  // song, and 0 after that.
  int Render(float* out, int frames) override {
    const Song& song = *song_;
    const MusicStyle& st = song.style;
    int n = 0;
    for (; n < frames && frame_ < song.frames; ++n, ++frame_) {
      // Fires the steps that are due before rendering the frame, so the first step sounds on frame
      // 0.
      while (step_ < song.steps.size() && frame_ >= nextStepFrame_) {
        Trigger(song.steps[step_]);
        ++step_;
        nextStepFrame_ = StepStart(step_);
        // The last chord fades in the ring-out.
        if (step_ == song.steps.size()) pad_.Release();
      }
      // Filter coefficients are recomputed once in 16 frames, which saves work while still
      // following the envelopes closely.
      const bool control = (frame_ & 15) == 0;
      // The step fired most recently, since step_ already points to the next one. During the
      // ring-out it stays on the last step, so the tail keeps that step's level and brightness.
      const SongStep& cur = song.steps[std::min(step_ == 0 ? 0 : step_ - 1, song.steps.size() - 1)];
      const float bright = cur.brightness;

      const float kick = kick_.Next(rng_, st.drive, kickMul_);
      const float snare = snare_.Next(rng_, snareToneMul_, snareNoiseMul_);
      const float clap = clap_.Next(rng_, clapMul_);
      const float hat = hat_.Next(rng_) + openHat_.Next(rng_);
      const float perc = perc_.Next(rng_, percMul_);
      const float crash = crash_.Next(rng_, crashMul_);
      const float bass = bass_.Next(st, bright, control, bassAttack_);
      const float lead = lead_.Next(st, bright, control);

      float l = 0, r = 0;
      pad_.Next(cur.padLevel, bright, control, calm_, l, r);
      const float center = kick * 0.75f + snare * 0.42f + clap * 0.4f + bass * 0.48f + lead * 0.3f;
      l += center + hat * st.hatLevel * 0.2f + perc * 0.24f + crash * 0.13f;
      r += center + hat * st.hatLevel * 0.26f + perc * 0.16f + crash * 0.16f;

      // Ping-pong echo of the lead, dotted eighth, darkened on every pass.
      const float dl = echoLeft_[echoAt_], dr = echoRight_[echoAt_];
      echoDampL_ += 0.35f * (dl - echoDampL_);
      echoDampR_ += 0.35f * (dr - echoDampR_);
      // The dry lead enters the left line only, and each side is fed from the other, so repeats go
      // left, right, left. The 0.42 feedback makes them die away.
      echoLeft_[echoAt_] = lead * 0.3f * st.echo + echoDampR_ * 0.42f;
      echoRight_[echoAt_] = echoDampL_ * 0.42f;
      if (++echoAt_ >= echoLength_) echoAt_ = 0;
      l += dl;
      r += dr;

      // The tail's last moments fade to nothing, so the piece ends without a cut.
      const int64_t left = song.frames - frame_;
      const float fade = left >= kEndFadeFrames
                             ? 1.0f
                             : 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(left) /
                                                      static_cast<float>(kEndFadeFrames));
      out[n * 2] = 0.94f * fade * SoftClip(l * master_);
      out[n * 2 + 1] = 0.94f * fade * SoftClip(r * master_);
    }
    return n;
  }

  void Rewind() override { Reset(); }

 private:
  // Computed from the step number instead of adding up rounded lengths, so timing does not drift.
  // Swing delays odd steps: at 0.2, step 3 starts 3.2 step lengths in.
  int64_t StepStart(size_t step) const {
    const Song& song = *song_;
    double at = static_cast<double>(step) * song.framesPerStep;
    if (step % 2 == 1) at += song.style.swing * song.framesPerStep;
    return static_cast<int64_t>(std::llround(at));
  }

  void Trigger(const SongStep& s) {
    const Song& song = *song_;
    const int gateFrame = static_cast<int>(song.framesPerStep);
    if (s.kick > 0) kick_.Trigger(s.kick);
    if (s.snare > 0) snare_.Trigger(s.snare);
    if (s.clap > 0) clap_.Trigger(s.clap);
    if (s.hat > 0) {
      hat_.Trigger(s.hat, hatMul_);
      // Must come before the open hat's trigger: when both fall on one step, that trigger sets the
      // long decay again and the open hat rings.
      openHat_.mul = 0.996f;  // a closed hat chokes the open one
    }
    if (s.openHat > 0) openHat_.Trigger(s.openHat, openHatMul_);
    if (s.perc > 0) perc_.Trigger(s.perc);
    if (s.crash > 0) crash_.Trigger(s.crash);
    if (s.chord[0] >= 0) pad_.Chord(s.chord);
    if (s.bassNote >= 0) {
      // The gate closes 0.2 of a step early (0.15 for the lead), so repeated notes are separated:
      // a one-step bass note is held for 0.8 of a step.
      bass_.Trigger(s.bassNote, s.bassVelocity, static_cast<int>(gateFrame * (s.bassSteps - 0.2f)),
                    s.bassSlide);
    }
    if (s.leadNote >= 0) {
      lead_.Trigger(s.leadNote, s.leadVelocity,
                    static_cast<int>(gateFrame * (s.leadSteps - 0.15f)));
    }
  }

  // Returns playback to frame 0. New state that Render changes needs resetting here too, or a
  // rewound piece will differ from its first playing.
  void Reset() {
    const Song& song = *song_;
    const MusicStyle& st = song.style;
    calm_ = st.bpm < 100;
    frame_ = 0;
    step_ = 0;
    nextStepFrame_ = 0;
    // Reseeded from the style, so the noise in the drums repeats exactly after a rewind.
    rng_ = Rng(st.seed * 7919u + 13u);
    kick_ = Kick{};
    snare_ = Snare{};
    snare_.Setup(st.snareKind == MusicStyle::Snare::kRim);
    clap_ = Clap{};
    clap_.filter.Set(1300, 1.3f);
    hat_ = Hat{};
    hat_.filter.Set(7500, 0.8f);
    openHat_ = Hat{};
    openHat_.filter.Set(6500, 0.8f);
    perc_ = Perc{};
    perc_.tom = st.percKind == MusicStyle::Perc::kTom;
    perc_.filter.Set(5500, 1.2f);
    crash_ = Crash{};
    crash_.high.Set(4000, 0.7f);
    crash_.band.Set(7500, 1.0f);
    bass_ = Bass{};
    bass_.tame.Set(3500);
    lead_ = Lead{};
    pad_ = Pad{};
    std::fill(echoLeft_.begin(), echoLeft_.end(), 0.0f);
    std::fill(echoRight_.begin(), echoRight_.end(), 0.0f);
    echoAt_ = 0;
    echoDampL_ = echoDampR_ = 0;
    // Three steps, the dotted eighth, limited to the 1.25 second buffer. That limit is reached at
    // 36 BPM; a slower piece would get an echo shorter than its rhythm.
    echoLength_ =
        std::clamp<size_t>(static_cast<size_t>(song.framesPerStep * 3), 1, echoLeft_.size());
    // A long boom in the slow pieces, a tight punch in the fast ones.
    kickMul_ = Mul(calm_ ? 0.15f : std::clamp(9.5f / st.bpm, 0.055f, 0.1f));
    snareToneMul_ = Mul(st.snareKind == MusicStyle::Snare::kRim ? 0.012f : 0.05f);
    snareNoiseMul_ =
        Mul(st.snareKind == MusicStyle::Snare::kRim ? 0.02f : 0.09f + 0.04f * st.drive);
    clapMul_ = Mul(0.09f);
    hatMul_ = Mul(0.028f);
    openHatMul_ = Mul(calm_ ? 0.2f : 0.11f);
    // Reads perc_.tom, so it has to stay after the line that sets it.
    percMul_ = Mul(perc_.tom ? 0.1f : 0.035f);
    crashMul_ = Mul(1.0f);
    bassAttack_ = 1.0f / (0.003f * kRate);
    master_ = 1.0f + 0.3f * st.drive;
  }

  std::shared_ptr<const Song> song_;
  // echoLeft_ must be declared before echoRight_, because the constructor sizes the second from
  // the first and members are initialised in declaration order.
  std::vector<float> echoLeft_, echoRight_;
  size_t echoAt_ = 0, echoLength_ = 1;
  float echoDampL_ = 0, echoDampR_ = 0;
  int64_t frame_ = 0;
  // Index of the next step to fire; nextStepFrame_ is the frame it is due on.
  size_t step_ = 0;
  int64_t nextStepFrame_ = 0;
  bool calm_ = false;
  Rng rng_;
  Kick kick_;
  Snare snare_;
  Clap clap_;
  Hat hat_, openHat_;
  Perc perc_;
  Crash crash_;
  Bass bass_;
  Lead lead_;
  Pad pad_;
  float kickMul_ = 0, snareToneMul_ = 0, snareNoiseMul_ = 0, clapMul_ = 0, hatMul_ = 0,
        openHatMul_ = 0, percMul_ = 0, crashMul_ = 0, bassAttack_ = 0, master_ = 1;
};

}  // namespace

// The Composer keeps a reference to `style`, which is fine here because it lives only for this
// expression. The Song holds its own copy.
Song ComposeSong(const MusicStyle& style) {
  return Composer(style).Compose();
}

// Needs a non-null song. The frame count and name are read first because the capture moves the
// pointer out of `song`.
engine::ClipRef MakeSongClip(std::shared_ptr<const Song> song) {
  const int64_t frames = song->frames;
  std::string name = song->style.name;
  return engine::AudioClip::Streamed(std::move(name), 2, frames, [song = std::move(song)] {
    // Copies the captured pointer, so each stream made here shares the one song and keeps it
    // alive.
    return std::make_unique<SongStream>(song);
  });
}

}  // namespace game
