#pragma once
// A small sequencer for the soundtrack: a style (tempo, key, grooves, bass line, lead rhythm,
// sounds) is composed into a song of sixteenth-note steps with a simple structure (intro, groove,
// melody, breakdown, climax, outro), and the song is played by a stream that synthesises drums,
// bass, lead, pad and echo while it plays, so a piece costs no memory but its step table.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"

namespace game {

struct MusicStyle {
  enum class Lead { kElectricPiano, kMallet, kSquare, kSaw };
  enum class Perc { kShaker, kTom };
  enum class Snare { kRim, kSnare };

  std::string name;
  float bpm = 100;
  float swing = 0;  // share of a sixteenth the off sixteenths come late (0..0.3)
  int tonic = 36;   // MIDI note of the key's first degree in the bass register
  std::array<int, 7> scale{0, 2, 3, 5, 7, 8, 10};
  // Chord roots as scale degrees, one per bar, four bars; the first plays in grooves, the
  // second (when given) under the melody.
  std::vector<std::array<int, 4>> progressions;
  bool sevenths = false;

  // One character per sixteenth: 'X' accent, 'x' normal, 'o' soft, '-' ghost, '.' rest.
  std::string kick, snare, clap, hat, openHat, perc;
  // Bass per sixteenth: 'R' root (accent), 'r' root, 'O' octave up, '5' fifth, '3' third,
  // '7' seventh, 'A' the note below the next bar's root, '-' holds, '.' rest.
  std::string bass;
  // Chord-tone arpeggio under the grooves: '0' root, '1' third, '2' fifth, '3' octave, '.' rest.
  std::string arp;
  // Rhythm of the two-bar melody motif: 'x' a note, '-' holds it, '.' rest.
  std::string leadRhythm;

  Lead lead = Lead::kSquare;
  Perc percKind = Perc::kShaker;
  Snare snareKind = Snare::kSnare;
  float bassSaw = 0.5f;     // 0 round (triangle) .. 1 saw
  float bassCutoff = 600;   // Hz before the envelope
  float bassResonance = 1;  // filter q
  float drive = 0;          // 0 clean .. 1 hard: saturation of kick, bass and lead
  float padLevel = 0.3f;
  float echo = 0.25f;  // lead echo send
  float hatLevel = 0.5f;
  bool crash = false;  // crash cymbals on section starts
  float targetSeconds = 66;
  uint32_t seed = 1;
};

// One sixteenth of a song.
struct SongStep {
  float kick = 0, snare = 0, clap = 0, hat = 0, openHat = 0, perc = 0, crash = 0;
  int bassNote = -1;
  float bassVelocity = 0;
  int bassSteps = 1;
  bool bassSlide = false;
  int leadNote = -1;
  float leadVelocity = 0;
  int leadSteps = 1;
  std::array<int, 4> chord{-1, -1, -1, -1};  // pad notes that start here
  float brightness = 1;                      // filter opening of bass and lead (builds)
  float padLevel = 0;
};

struct Song {
  MusicStyle style;
  std::vector<SongStep> steps;
  std::vector<std::string> sections;  // one name per four bars, for people
  double framesPerStep = 0;
  int64_t frames = 0;  // steps plus the ring-out at the end
  double Seconds() const { return static_cast<double>(frames) / engine::kAudioClipRate; }
};

// Deterministic: the same style gives the same song.
Song ComposeSong(const MusicStyle& style);

// A streamed stereo clip that plays the song; every Play synthesises it afresh.
engine::ClipRef MakeSongClip(std::shared_ptr<const Song> song);

}  // namespace game
