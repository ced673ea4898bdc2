#include "engine/audio_mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

float ClampVolume(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
float ClampPitch(float p) {
  return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 4.0f);
}

// Catmull-Rom through four neighbouring samples, t in [0, 1) between p1 and p2.
inline float Cubic(float p0, float p1, float p2, float p3, float t) {
  const float c1 = 0.5f * (p2 - p0);
  const float c2 = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
  const float c3 = 0.5f * (p3 - p0) + 1.5f * (p1 - p2);
  return ((c3 * t + c2) * t + c1) * t + p1;
}

}  // namespace

int MixResampled(const float* window, double& pos, double step, double limit, float& gain,
                 float targetGain, float gainStep, float* out, int frames) {
  int n = 0;
  double p = pos;
  float g = gain;
  for (; n < frames && p < limit; ++n) {
    const auto i = static_cast<int64_t>(p);
    const auto t = static_cast<float>(p - static_cast<double>(i));
    const float* f = window + (i - 1) * 2;
    const float l = Cubic(f[0], f[2], f[4], f[6], t);
    const float r = Cubic(f[1], f[3], f[5], f[7], t);
    if (g != targetGain) {
      g = g < targetGain ? std::min(targetGain, g + gainStep) : std::max(targetGain, g - gainStep);
    }
    out[n * 2] += l * g;
    out[n * 2 + 1] += r * g;
    p += step;
  }
  pos = p;
  gain = g;
  return n;
}

PeakLimiter::PeakLimiter(int sampleRate, float ceiling, float lookAheadSeconds,
                         float releaseSeconds)
    : ceiling_(std::clamp(std::isnan(ceiling) ? 1.0f : ceiling, 0.01f, 1.0f)),
      length_(std::max(0, static_cast<int>(std::lround(std::max(0.0f, lookAheadSeconds) *
                                                       static_cast<float>(sampleRate))))) {
  const float frames = std::max(1.0f, releaseSeconds * static_cast<float>(sampleRate));
  release_ = 1.0f - std::exp(-1.0f / frames);
  delay_.assign(static_cast<size_t>(length_) * 2, 0.0f);
  needed_.assign(static_cast<size_t>(length_) + 1, 1.0f);
  smooth_.assign(static_cast<size_t>(length_), 1.0f);
  sum_ = length_;
}

// With the look-ahead L frames: the frame leaving the delay line entered L frames ago, the hold
// covers that frame and the L after it, and the average covers the last L held gains, each of
// whose windows holds the leaving frame, so the average is at most the gain that frame needs.
void PeakLimiter::Process(float* frames, int count) {
  for (int i = 0; i < count; ++i) {
    float& l = frames[i * 2];
    float& r = frames[i * 2 + 1];
    // NaN from a broken source counts as silence rather than poisoning the gain.
    const float inL = std::isnan(l) ? 0.0f : l, inR = std::isnan(r) ? 0.0f : r;
    const float peak = std::max(std::fabs(inL), std::fabs(inR));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    if (length_ == 0) {
      // Without look-ahead the gain drops on the peak itself: no delay, a harder knee.
      released_ = need < released_ ? need : released_ + (need - released_) * release_;
      l = std::clamp(inL * released_, -ceiling_, ceiling_);
      r = std::clamp(inR * released_, -ceiling_, ceiling_);
      continue;
    }
    needed_[static_cast<size_t>(held_)] = need;
    held_ = held_ + 1 == length_ + 1 ? 0 : held_ + 1;
    float hold = 1.0f;
    for (float g : needed_) hold = std::min(hold, g);
    // Down at once, back up slowly; never above what the window needs.
    released_ = hold < released_ ? hold : released_ + (hold - released_) * release_;
    const auto slot = static_cast<size_t>(at_);
    sum_ += static_cast<double>(released_) - smooth_[slot];
    smooth_[slot] = released_;
    // The running sum drifts by rounding; add it up afresh now and then.
    if (++sinceResum_ >= 4096) {
      sinceResum_ = 0;
      sum_ = 0;
      for (float g : smooth_) sum_ += g;
    }
    const float gain = static_cast<float>(sum_ / static_cast<double>(length_));
    const float outL = delay_[slot * 2], outR = delay_[slot * 2 + 1];
    delay_[slot * 2] = inL;
    delay_[slot * 2 + 1] = inR;
    at_ = at_ + 1 == length_ ? 0 : at_ + 1;
    l = std::clamp(outL * gain, -ceiling_, ceiling_);
    r = std::clamp(outR * gain, -ceiling_, ceiling_);
  }
}

AudioMixer::AudioMixer(AudioMixerConfig config)
    : config_(config),
      limiter_(std::max(config.outputRate, 8000), config.ceiling, config.limiterLookAhead,
               config.limiterRelease) {
  config_.outputRate = std::max(config_.outputRate, 8000);
  config_.voices = std::clamp(config_.voices, 1, 65535);
  const size_t capacity = std::bit_ceil(static_cast<size_t>(std::max(config_.commandCapacity, 16)));
  config_.commandCapacity = static_cast<int>(capacity);
  ring_.resize(capacity);
  ringMask_ = capacity - 1;
  // About 5 ms from silence to full volume.
  gainStep_ = 1.0f / (0.005f * static_cast<float>(config_.outputRate));

  finished_ = std::make_unique<std::atomic<uint32_t>[]>(config_.voices);
  for (int v = 0; v < config_.voices; ++v) finished_[v].store(0, std::memory_order_relaxed);
  voices_.resize(config_.voices);
  windows_.assign(static_cast<size_t>(config_.voices) * kWindowFrames * 2, 0.0f);
  for (int v = 0; v < config_.voices; ++v) {
    voices_[v].window = windows_.data() + static_cast<size_t>(v) * kWindowFrames * 2;
  }
  scratch_.assign(kWindowFrames * 2, 0.0f);
  owners_.resize(config_.voices);
}

AudioMixer::~AudioMixer() = default;

// ---- main thread -----------------------------------------------------------------------------

AudioMixer::Source* AudioMixer::Find(AudioSourceId id) {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : &it->second;
}

const AudioMixer::Source* AudioMixer::Find(AudioSourceId id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : &it->second;
}

bool AudioMixer::OwnsLiveVoice(const Source& s) const {
  return s.voice >= 0 && s.token != 0 && owners_[s.voice].token == s.token &&
         finished_[s.voice].load(std::memory_order_acquire) != s.token;
}

AudioSourceId AudioMixer::CreateSource() {
  const AudioSourceId id = nextSource_++;
  sources_.emplace(id, Source{});
  return id;
}

void AudioMixer::DestroySource(AudioSourceId id) {
  Stop(id);
  sources_.erase(id);
}

void AudioMixer::SetClip(AudioSourceId id, ClipRef clip) {
  Source* s = Find(id);
  if (!s) return;
  Stop(id);
  s->clip = std::move(clip);
}

int AudioMixer::PickVoice() {
  int oldest = 0;
  for (int v = 0; v < config_.voices; ++v) {
    const VoiceOwner& o = owners_[v];
    if (o.token == 0 || finished_[v].load(std::memory_order_acquire) == o.token) return v;
    if (o.startOrder < owners_[oldest].startOrder) oldest = v;
  }
  return oldest;
}

// The voice's clip and stream stay alive until the audio thread has applied command `seq`,
// which replaces or stops what the voice reads.
void AudioMixer::ReleaseVoice(int voice, uint64_t seq) {
  VoiceOwner& o = owners_[voice];
  if (o.clip || o.stream) retired_.push_back({seq, std::move(o.clip), std::move(o.stream)});
  o = VoiceOwner{};
}

void AudioMixer::Play(AudioSourceId id) {
  Source* s = Find(id);
  if (!s) return;
  if (!s->clip) {
    Stop(id);
    return;
  }
  const int v = OwnsLiveVoice(*s) ? s->voice : PickVoice();

  uint32_t token = nextToken_++;
  if (token == 0) token = nextToken_++;

  Command c;
  c.type = Command::Type::kStart;
  c.voice = static_cast<uint16_t>(v);
  c.token = token;
  c.clip = s->clip.get();
  c.loop = s->loop;
  c.volume = s->volume;
  c.pitch = s->pitch;
  std::unique_ptr<ClipStream> stream = s->clip->OpenStream();
  c.stream = stream.get();
  // A streamed clip whose factory gives nothing plays as silence of its length.
  if (s->clip->GetKind() == AudioClip::Kind::kStreamed && !stream) c.clip = nullptr;

  const uint64_t seq = nextSeq_ + 1;
  // Whatever the voice played before (this source's or another's) is replaced by this command.
  if (owners_[v].source != 0 && owners_[v].source != id) {
    if (Source* previous = Find(owners_[v].source)) previous->voice = -1;
  }
  ReleaseVoice(v, seq);
  owners_[v] = VoiceOwner{id, token, ++startOrder_, s->clip, std::move(stream)};
  s->voice = v;
  s->token = token;
  Send(c);
}

void AudioMixer::Stop(AudioSourceId id) {
  Source* s = Find(id);
  if (!s || s->voice < 0) return;
  const int v = s->voice;
  if (OwnsLiveVoice(*s)) {
    Command c;
    c.type = Command::Type::kStop;
    c.voice = static_cast<uint16_t>(v);
    c.token = s->token;
    ReleaseVoice(v, Send(c));
  } else if (owners_[v].token == s->token) {
    // Played out: the audio thread no longer reads the voice.
    owners_[v] = VoiceOwner{};
  }
  s->voice = -1;
  s->token = 0;
}

void AudioMixer::SendParams(const Source& s) {
  if (!OwnsLiveVoice(s)) return;
  Command c;
  c.type = Command::Type::kParams;
  c.voice = static_cast<uint16_t>(s.voice);
  c.token = s.token;
  c.loop = s.loop;
  c.volume = s.volume;
  c.pitch = s.pitch;
  Send(c);
}

void AudioMixer::SetLoop(AudioSourceId id, bool loop) {
  Source* s = Find(id);
  if (!s || s->loop == loop) return;
  s->loop = loop;
  SendParams(*s);
}

void AudioMixer::SetVolume(AudioSourceId id, float volume) {
  Source* s = Find(id);
  volume = ClampVolume(volume);
  if (!s || s->volume == volume) return;
  s->volume = volume;
  SendParams(*s);
}

void AudioMixer::SetPitch(AudioSourceId id, float pitch) {
  Source* s = Find(id);
  pitch = ClampPitch(pitch);
  if (!s || s->pitch == pitch) return;
  s->pitch = pitch;
  SendParams(*s);
}

bool AudioMixer::IsPlaying(AudioSourceId id) const {
  const Source* s = Find(id);
  return s && OwnsLiveVoice(*s);
}

int AudioMixer::BusyVoices() const {
  int busy = 0;
  for (int v = 0; v < config_.voices; ++v) {
    const uint32_t t = owners_[v].token;
    if (t != 0 && finished_[v].load(std::memory_order_acquire) != t) ++busy;
  }
  return busy;
}

uint64_t AudioMixer::Send(Command c) {
  c.seq = ++nextSeq_;
  heldBack_.push_back(c);
  FlushHeldBack();
  return c.seq;
}

void AudioMixer::FlushHeldBack() {
  uint64_t head = ringHead_.load(std::memory_order_relaxed);
  const uint64_t tail = ringTail_.load(std::memory_order_acquire);
  bool pushed = false;
  while (!heldBack_.empty() && head - tail < ring_.size()) {
    ring_[head & ringMask_] = heldBack_.front();
    heldBack_.pop_front();
    ++head;
    pushed = true;
  }
  if (pushed) ringHead_.store(head, std::memory_order_release);
}

void AudioMixer::Advance(double /*seconds*/) {
  FlushHeldBack();
  const uint64_t applied = appliedSeq_.load(std::memory_order_acquire);
  std::erase_if(retired_, [applied](const Retired& r) { return r.seq <= applied; });
  // A voice that has played out is no longer read: its stream can go now.
  for (int v = 0; v < config_.voices; ++v) {
    VoiceOwner& o = owners_[v];
    if (o.token != 0 && o.stream && finished_[v].load(std::memory_order_acquire) == o.token) {
      o.stream.reset();
      o.clip.reset();
    }
  }
}

// ---- audio thread ----------------------------------------------------------------------------

void AudioMixer::DrainCommands() {
  uint64_t tail = ringTail_.load(std::memory_order_relaxed);
  const uint64_t head = ringHead_.load(std::memory_order_acquire);
  if (tail == head) return;
  uint64_t lastSeq = 0;
  for (; tail != head; ++tail) {
    const Command& c = ring_[tail & ringMask_];
    Apply(c);
    lastSeq = c.seq;
  }
  ringTail_.store(tail, std::memory_order_release);
  appliedSeq_.store(lastSeq, std::memory_order_release);
}

void AudioMixer::Apply(const Command& c) {
  Voice& v = voices_[c.voice];
  switch (c.type) {
    case Command::Type::kStart:
      v.token = c.token;
      v.active = true;
      v.clip = c.clip;
      v.stream = c.stream;
      v.loop = c.loop;
      v.volume = c.volume;
      v.pitch = c.pitch;
      v.gain = c.pitch > 0 ? c.volume : 0.0f;
      v.readFrame = 0;
      v.ended = c.clip == nullptr;
      v.endFrame = 1;
      // One silent frame before the first lets the interpolation start at frame 1.
      v.window[0] = v.window[1] = 0.0f;
      v.filled = 1;
      v.pos = 1.0;
      break;
    case Command::Type::kStop:
      if (v.token == c.token) {
        v.active = false;
        v.clip = nullptr;
        v.stream = nullptr;
      }
      break;
    case Command::Type::kParams:
      if (v.token == c.token && v.active) {
        v.loop = c.loop;
        v.volume = c.volume;
        v.pitch = c.pitch;
      }
      break;
  }
}

void AudioMixer::SetMasterGain(float gain) {
  gain = std::isnan(gain) ? 1.0f : std::clamp(gain, 0.0f, 16.0f);
  masterGain_ = gain;
  sharedMasterGain_.store(gain, std::memory_order_relaxed);
}

void AudioMixer::Render(float* out, int frames) {
  DrainCommands();
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  for (int v = 0; v < config_.voices; ++v) {
    if (voices_[v].active) MixVoice(v, out, frames);
  }
  const float gain = sharedMasterGain_.load(std::memory_order_relaxed);
  if (gain != 1.0f)
    for (size_t i = 0, n = static_cast<size_t>(frames) * 2; i < n; ++i) out[i] *= gain;
  limiter_.Process(out, frames);
}

void AudioMixer::MixVoice(int index, float* out, int frames) {
  Voice& v = voices_[index];
  const double step = v.pitch * static_cast<double>(kAudioClipRate) / config_.outputRate;
  const float target = v.pitch > 0 ? v.volume : 0.0f;
  // Frozen (pitch 0) once faded out: nothing moves and nothing is heard.
  if (step == 0 && v.gain == 0 && target == 0) return;
  int done = 0;
  while (done < frames) {
    if (v.ended && v.pos >= v.endFrame) {
      Finish(index);
      return;
    }
    double limit = v.filled - 2;
    if (v.ended) limit = std::min(limit, static_cast<double>(v.endFrame));
    if (v.pos >= limit) {
      Refill(v);
      continue;
    }
    done += MixResampled(v.window, v.pos, step, limit, v.gain, target, gainStep_,
                         out + static_cast<size_t>(done) * 2, frames - done);
  }
  if (v.ended && v.pos >= v.endFrame) Finish(index);
}

// Keeps the frame before the read position and everything after it, then tops the window up
// from the clip (rewinding a looping clip so its end runs straight into its start).
void AudioMixer::Refill(Voice& v) {
  const int from = std::max(0, static_cast<int>(v.pos) - 1);
  const int keep = v.filled - from;
  std::memmove(v.window, v.window + static_cast<size_t>(from) * 2,
               static_cast<size_t>(keep) * 2 * sizeof(float));
  v.pos -= from;
  v.filled = keep;
  if (v.ended) v.endFrame -= from;
  bool rewound = false;
  while (v.filled < kWindowFrames && !v.ended) {
    const int want = kWindowFrames - v.filled;
    const int got = ReadSource(v, v.window + static_cast<size_t>(v.filled) * 2, want);
    v.filled += got;
    if (got == want) break;
    // The clip ran out. A looping one starts over, unless it gave nothing even right after a
    // rewind, which would spin here for ever.
    if (v.loop && v.clip->Frames() > 0 && !(rewound && got == 0)) {
      v.readFrame = 0;
      if (v.stream) v.stream->Rewind();
      rewound = true;
    } else {
      v.ended = true;
      v.endFrame = v.filled;
    }
  }
  if (v.ended) {
    std::fill(v.window + static_cast<size_t>(v.filled) * 2, v.window + kWindowFrames * 2, 0.0f);
    v.filled = kWindowFrames;
  }
}

int AudioMixer::ReadSource(Voice& v, float* dst, int frames) {
  const AudioClip* clip = v.clip;
  const int ch = clip->Channels();
  if (v.stream) {
    // The clip's length is the contract: a stream that would go on is cut there, so a source
    // plays exactly as long as the null device says it does.
    const int want =
        static_cast<int>(std::min<int64_t>({frames, kWindowFrames, clip->Frames() - v.readFrame}));
    if (want <= 0) return 0;
    float* target = ch == 2 ? dst : scratch_.data();
    const int got = std::clamp(v.stream->Render(target, want), 0, want);
    v.readFrame += got;
    if (ch == 1) {
      for (int i = got - 1; i >= 0; --i) dst[i * 2] = dst[i * 2 + 1] = target[i];
    }
    return got;
  }
  const int n = static_cast<int>(std::min<int64_t>(frames, clip->Frames() - v.readFrame));
  if (n <= 0) return 0;
  switch (clip->GetKind()) {
    case AudioClip::Kind::kFloat: {
      const float* s = clip->FloatSamples() + v.readFrame * ch;
      if (ch == 2) {
        std::memcpy(dst, s, static_cast<size_t>(n) * 2 * sizeof(float));
      } else {
        for (int i = 0; i < n; ++i) dst[i * 2] = dst[i * 2 + 1] = s[i];
      }
      break;
    }
    case AudioClip::Kind::kInt16: {
      const int16_t* s = clip->Int16Samples() + v.readFrame * ch;
      constexpr float k = 1.0f / 32768.0f;
      if (ch == 2) {
        for (int i = 0; i < n * 2; ++i) dst[i] = s[i] * k;
      } else {
        for (int i = 0; i < n; ++i) dst[i * 2] = dst[i * 2 + 1] = s[i] * k;
      }
      break;
    }
    default:
      std::fill(dst, dst + static_cast<size_t>(n) * 2, 0.0f);
      break;
  }
  v.readFrame += n;
  return n;
}

void AudioMixer::Finish(int index) {
  Voice& v = voices_[index];
  v.active = false;
  v.clip = nullptr;
  v.stream = nullptr;
  finished_[index].store(v.token, std::memory_order_release);
}

}  // namespace engine
