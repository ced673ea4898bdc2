#pragma once
// The popup at the end of a run: the player's dressed figure, the run's figures and the ways on
// (a new run, the items, the main menu), and one of three bottom panels chosen at each opening:
// the review prompt (every tenth counted game over until the rate button was pressed), the offer
// to double the run's souls with a video (when one is ready), or the fallback panel leading to
// the packs. Each game over may also win a free pack, announced by the reward popup.
//
// It sits open in the fight scene when the scene starts and closes itself 0.01 s later.

#include <any>
#include <string_view>

#include "engine/handle.h"
#include "ui/pop_up.h"

namespace game {

class Dresser;
class SurvivalManager;

class GameOverPopup : public PopUp {
 public:
  engine::ObjectRef playerShowcase;
  engine::Ref<Dresser> dresser;
  engine::ObjectRef offerWallPanel;
  engine::ObjectRef reviewPanel;
  engine::ObjectRef videoPanel;
  engine::Ref<SurvivalManager> survivalManager;

  void Open() override;
  void Close() override;

  void PacksButton();
  void RateUsButton();
  void DoubleSoulButton();

  void OnStart() override;
  bool CallMethod(std::string_view name, const std::any& arg) override;
};

}  // namespace game
