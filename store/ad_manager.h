#pragma once
// The video ads: a plain video every fifth game over (the third on the very first launch; the
// count starts anew with each launch) and the rewarded video offered on the game-over popup,
// which doubles the souls of the run just finished when it is watched to the end. One ad
// manager lives for the whole process on an object kept across scene loads.
//
// The doubled souls are credited at most once per run and only for the result of the video
// that the double-souls button started: a second answer of the service, a stale answer of an
// earlier video and an answer after the player left the run grant nothing.

#include <any>
#include <cstdint>
#include <string_view>

#include "engine/ad_service.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class AdManager : public engine::Component {
 public:
  static AdManager* instance();
  // Game overs since the last plain video; per launch, not saved.
  static int& gameOverCount();

  static constexpr std::string_view kNormalPlacement = "normal";
  static constexpr int kGameOversPerVideo = 5;

  void Gameover();
  bool IsAdAvailable() const;
  void ShowRewardedVideo();
  void ShowNormalVideo();
  void HandleRewardedShowResult(engine::ShowResult result);

  void OnCreated() override;
  void OnDestroyed() override;
  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void HandleResultOf(uint64_t video, engine::ShowResult result);
  bool duplicate_ = false;
};

}  // namespace game
