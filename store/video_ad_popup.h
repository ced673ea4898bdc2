#pragma once
// The desktop's video ad: a full-screen "video" of a few seconds, a countdown over a moving
// picture with its own jingle, and a skip button that appears after the first seconds. It runs
// on real time, so headless it completes on the fixed clock. The local ad service shows its
// videos through it.

#include <any>
#include <string_view>

#include "engine/ad_service.h"
#include "engine/handle.h"
#include "ui/pop_up.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace game {

class VideoAdPopup : public PopUp {
 public:
  // The live view of the videos, or nullptr.
  static VideoAdPopup* instance();

  engine::Ref<engine::Text> countdownText;
  engine::ObjectRef skipButton;
  engine::ObjectRef movingPicture;  // drifts across the screen while the video plays
  engine::Ref<engine::AudioSource> jingle;
  engine::Ref<engine::UiImage> progressBar;  // fills as the video plays

  // Starts a video; false while one is already playing.
  bool Play(const engine::LocalAdService::Playback& playback);
  bool playing() const { return playing_; }
  double remaining() const { return playing_ ? playback_.seconds - elapsed_ : 0; }

  // The skip button.
  void SkipVideo();
  // Closing the video (Escape) is skipping it: refused in the first seconds, and then the
  // video ends unwatched.
  void Close() override;
  void CloseWithoutSound() override;

  // Makes this popup the local ad service's view of its videos.
  void OnCreated() override;
  void OnUpdate() override;
  void OnDestroyed() override;
  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void End(engine::ShowResult result);
  engine::LocalAdService::Playback playback_;
  double elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace game
