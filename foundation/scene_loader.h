#pragma once
// Every change of screen goes through the one scene loader: a full-screen overlay that covers
// the current screen in 0.4 s of real time, loads the next scene behind it, saves the soul
// total, settles for half a second and uncovers in 0.2 s. It also resets the time scale, clears
// the doubled-souls reward of the screen being left and, after a fight, moves on to the next
// background set.
//
// The loader lives on the overlay's root object, which survives scene loads. Scene content may
// bring a copy with every scene: the first stays, a later one removes its whole overlay.
//
// States: idle (not fading, overlay clear and letting input through) → covering (fading, alpha
// rising) → loaded (alpha 1, load issued, souls saved) → settling (0.5 s) → Close (input passes
// again) → uncovering (alpha falling) → idle. The cover, the settle and the uncover all run on
// real time, so a change started or settling while the game stands still (time scale 0, the
// app paused) still ends.

#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class BackgroundPicker;
class PingPongEffect;

class SceneLoader : public engine::Component {
 public:
  static SceneLoader* instance();

  // Scene content.
  engine::Ref<engine::CanvasGroup> cg;
  engine::Ref<BackgroundPicker> bgPicker;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<PingPongEffect> pingPongEffect;

  // List position of the scene being loaded or last loaded; 0 before the first load.
  int sceneNo = 0;
  bool fading = false;      // the overlay covers or is about to cover the screen
  bool loadCalled = false;  // the load of this change has been issued
  bool loadEnded = false;   // the settle is over and Close has not run yet

  static constexpr float kCoverRate = 2.5f;    // alpha per real second: 0.4 s
  static constexpr float kUncoverRate = 5.0f;  // 0.2 s
  static constexpr double kSettleSeconds = 0.5;

  // Starts a change to scene number `sceneNo` (list position sceneNo + 1). A second call during
  // a change restarts the cover from clear and retargets it; a load already issued stays.
  void LoadScene(int sceneNo);
  // Ends a change; does nothing before the settle is over.
  void Close();
  // The settle is over: lets Close end the change.
  void LoadEnded();

  void OnCreated() override;
  void OnUpdate() override;
  void OnDestroyed() override;

  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  // Real seconds left of the settle; negative while none runs.
  double settleLeft_ = -1;
  bool duplicate_ = false;
};

}  // namespace game
