/*
 * Runs a timed video view and reports how it ended. The ad service's presenter calls Play,
 * OnUpdate advances the clock and redraws, and End reports Finished, Skipped or Failed through the
 * playback's finish callback. While playing_ is set, closing counts as a request to skip.
 */
#include "store/video_ad_popup.h"

#include <cmath>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/platform_services.h"
#include "engine/ui_image.h"
#include "engine/ui_rect.h"
#include "engine/ui_text.h"

namespace game {

bool VideoAdPopup::Play(const engine::LocalAdService::Playback& playback) {
  // Accepting a second playback would overwrite the first one's finish callback, which would then
  // never be called.
  if (playing_) return false;
  playback_ = playback;
  elapsed_ = 0;
  playing_ = true;
  Open();
  if (auto* o = skipButton.get()) o->SetActive(false);
  if (auto* t = countdownText.get())
    t->text = std::to_string(static_cast<int>(std::ceil(playback_.seconds)));
  if (auto* bar = progressBar.get()) bar->SetFillAmount(0);
  // The ad's sound follows the game's sound switch.
  if (auto* source = jingle.get(); source && engine().prefs().GetInt("soundOn", 1) == 1)
    source->Play();
  return true;
}

void VideoAdPopup::OnUpdate() {
  PopUp::OnUpdate();
  if (!playing_) return;
  elapsed_ += engine().unscaledDeltaTime();
  const double left = playback_.seconds - elapsed_;
  // Rounded up, so 3.2 seconds left reads 4 and 0 appears only once the time is up; the clamp
  // hides the last frame's overshoot.
  if (auto* t = countdownText.get())
    t->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0, left))));
  if (auto* o = skipButton.get(); o && !o->activeSelf() && elapsed_ >= playback_.skipAfter)
    o->SetActive(true);
  if (auto* o = movingPicture.get()) {
    if (auto* rt = o->GetComponent<engine::RectTransform>()) {
      // Sways across the screen and back once a video.
      const double phase = elapsed_ / playback_.seconds * 2 * 3.14159265358979;
      // One full swing sideways, two vertically: a quarter of the way through, x is 520 and y is
      // 0; an eighth through, x is about 368 and y is 60.
      rt->SetAnchoredPosition({static_cast<float>(std::sin(phase) * 520),
                               static_cast<float>(std::sin(phase * 2) * 60)});
    }
  }
  if (auto* bar = progressBar.get())
    bar->SetFillAmount(static_cast<float>(elapsed_ / playback_.seconds));
  // Kept last because the finish callback may start another video, whose fresh state the steps
  // above must not touch.
  if (left <= 0) End(engine::ShowResult::Finished);
}

void VideoAdPopup::SkipVideo() {
  if (!playing_ || elapsed_ < playback_.skipAfter) return;
  End(engine::ShowResult::Skipped);
}

void VideoAdPopup::Close() {
  if (playing_)
    SkipVideo();
  else
    PopUp::Close();
}

void VideoAdPopup::CloseWithoutSound() {
  if (playing_)
    SkipVideo();
  else
    PopUp::CloseWithoutSound();
}

void VideoAdPopup::End(engine::ShowResult result) {
  // Cleared before closing: CloseWithoutSound would otherwise go to SkipVideo and could come back
  // here.
  playing_ = false;
  if (auto* source = jingle.get()) source->Stop();
  CloseWithoutSound();
  // Moved out before the call, so a callback that starts another video does not get its new
  // playback wiped.
  auto finish = std::move(playback_.finish);
  playback_.finish = nullptr;
  if (finish) finish(result);
}

VideoAdPopup* VideoAdPopup::instance() {
  return engine::Engine::Current().Instance<VideoAdPopup>();
}

void VideoAdPopup::OnCreated() {
  engine().SetInstance(this);
  auto* local = dynamic_cast<engine::LocalAdService*>(&engine::Ads(engine()));
  if (!local) return;
  engine::Ref<VideoAdPopup> self(this);
  local->SetPresenter([self](const engine::LocalAdService::Playback& playback) {
    VideoAdPopup* view = self.get();
    return view && view->Play(playback);
  });
}

void VideoAdPopup::OnDestroyed() {
  engine().ClearInstance(this);
  // A video cut off by the view going away was not watched.
  if (playing_) End(engine::ShowResult::Failed);
}

bool VideoAdPopup::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<VideoAdPopup> table(
      engine::Method("SkipVideo", &VideoAdPopup::SkipVideo));
  return table.Call(*this, name, arg) || PopUp::CallMethod(name, arg);
}

}  // namespace game
