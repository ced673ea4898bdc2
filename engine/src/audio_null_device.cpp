/*
 * Simulates playback without making sound: each source is a slot holding a clip, its settings and
 * a position that moves only in Advance. Callers create a source and then name it by id; an id
 * with no slot is ignored, or answered with false or null. Play also records what was started,
 * stamped with the device's own clock.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio_device.h"

namespace engine {

namespace {

// NaN is tested first because it fails both comparisons in std::clamp and would come back
// unchanged.
float ClampVolume(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
float ClampPitch(float p) {
  return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 4.0f);
}

}  // namespace

// Slots stay sorted by id because ids only grow and new slots are appended.
NullAudioDevice::Slot* NullAudioDevice::Find(AudioSourceId id) {
  auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                             [](const Slot& s, AudioSourceId v) { return s.id < v; });
  // lower_bound gives the first id not below the one sought, so equality still has to be checked:
  // with ids 1 and 3, a search for 2 lands on 3 and yields null.
  return it != slots_.end() && it->id == id ? &*it : nullptr;
}

const NullAudioDevice::Slot* NullAudioDevice::Find(AudioSourceId id) const {
  return const_cast<NullAudioDevice*>(this)->Find(id);
}

AudioSourceId NullAudioDevice::CreateSource() {
  Slot s;
  s.id = nextId_++;
  slots_.push_back(std::move(s));
  return slots_.back().id;
}

void NullAudioDevice::DestroySource(AudioSourceId id) {
  auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                             [](const Slot& s, AudioSourceId v) { return s.id < v; });
  if (it != slots_.end() && it->id == id) slots_.erase(it);
}

void NullAudioDevice::SetClip(AudioSourceId id, ClipRef clip) {
  if (Slot* s = Find(id)) {
    s->view.clip = std::move(clip);
    // A new clip stops the source, so Play has to be called again to hear it.
    s->view.playing = false;
    s->view.position = 0;
  }
}

void NullAudioDevice::Play(AudioSourceId id) {
  Slot* s = Find(id);
  if (!s) return;
  s->view.position = 0;
  s->view.playing = s->view.clip != nullptr;
  if (!s->view.playing) return;
  // A clip without length has played out at once, as on a real device.
  if (s->view.clip->Frames() == 0) s->view.playing = false;
  // Forgetting half at a time keeps each play's cost constant.
  if (history_.size() >= 2 * kHistoryLimit)
    history_.erase(history_.begin(), history_.begin() + static_cast<ptrdiff_t>(kHistoryLimit));
  // A clip with no frames is logged too; only a missing clip returned above.
  history_.push_back({now_, id, s->view.clip->Name(), s->view.pitch, s->view.volume, s->view.loop});
}

void NullAudioDevice::Stop(AudioSourceId id) {
  if (Slot* s = Find(id)) {
    s->view.playing = false;
    s->view.position = 0;
  }
}

void NullAudioDevice::SetLoop(AudioSourceId id, bool loop) {
  if (Slot* s = Find(id)) s->view.loop = loop;
}

void NullAudioDevice::SetVolume(AudioSourceId id, float volume) {
  if (Slot* s = Find(id)) s->view.volume = ClampVolume(volume);
}

void NullAudioDevice::SetPitch(AudioSourceId id, float pitch) {
  if (Slot* s = Find(id)) s->view.pitch = ClampPitch(pitch);
}

bool NullAudioDevice::IsPlaying(AudioSourceId id) const {
  const Slot* s = Find(id);
  return s && s->view.playing;
}

void NullAudioDevice::Advance(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0)) return;
  now_ += seconds;
  for (Slot& s : slots_) {
    SourceView& v = s.view;
    if (!v.playing) continue;
    // The clip is set here: Play marks a source as playing only with a clip, and SetClip clears
    // the mark.
    const double length = v.clip->LengthSeconds();
    v.position += seconds * v.pitch;
    if (v.position < length) continue;
    if (v.loop) {
      // The overshoot is kept: a 2 s loop at 1.9 s, moved on by 0.3 s at pitch 1, continues from
      // 0.2 s.
      v.position = std::fmod(v.position, length);
    } else {
      v.playing = false;
      v.position = 0;
    }
  }
}

const NullAudioDevice::SourceView* NullAudioDevice::Inspect(AudioSourceId id) const {
  const Slot* s = Find(id);
  return s ? &s->view : nullptr;
}

}  // namespace engine
