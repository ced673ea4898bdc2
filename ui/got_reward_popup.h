#pragma once
// The one popup that announces every reward of the game: the free pack won at a game over, the
// review reward, the doubled souls of a run, the daily and weekly challenge rewards the server
// hands out, and the one-time compensation of a returning player. Filling it grants the reward
// (all but the doubled souls, which the ad manager credits); closing it shows the next reward
// that waits, then asks the profile for the next pending server reward.
//
// Rewards never get lost between screens: one asked for while no live popup exists is granted
// at once and announced by the next popup created, and one asked for while the popup shows
// another is announced when that one closes.

#include <any>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "ui/pop_up.h"

namespace engine {
class UiImage;
}

namespace game {

// What the popup shows for one granted reward.
struct RewardNotice {
  int type = 0;
  std::string amountText;
  std::string descText;
  int sprite = -1;  // index into GotRewardPopup::sprites; -1: the gift picture
};

// Reward type codes of GotRewardPopup::SetReward.
struct RewardType {
  static constexpr int souls = 0;
  static constexpr int jades = 1;
  static constexpr int firstPack = 2;  // 2 to 5: the configuration's packs 0 to 3
  static constexpr int lastPack = 5;
  static constexpr int review = 100;
  static constexpr int freePack = 101;
  static constexpr int doubledSouls = 102;
  static constexpr int compensation = 999;
};

// Grants a reward (the wallet and pack counts are saved at once) and answers what announces it.
// Types the game does not know grant nothing.
RewardNotice GrantReward(bool isDaily, int type, int amount);

class GotRewardPopup : public PopUp {
 public:
  // The live popup, or nullptr when none exists (it is cleared when its popup is destroyed).
  static GotRewardPopup* instance();

  engine::Ref<engine::UiImage> rewardImage;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Text> descText;
  // Pictures by index: 0 souls, 1 jades, 2 to 5 the four packs in configuration order.
  std::vector<std::string> sprites;
  // Shown for reward types without a picture of their own.
  std::string giftPicture = "Graphics/UI/Gift";

  // Grants the reward and fills the popup; the caller then opens it. While the popup is open
  // with another reward, this one waits and follows when that one closes.
  void SetReward(bool isDaily, int type, int amount = 0);
  // SetReward and Open on the live popup; without one the reward is granted now and shown by
  // the next popup created.
  static void Announce(bool isDaily, int type, int amount = 0);
  // SetReward and Open when a live popup is free to show it; false (nothing granted) when there
  // is none or it shows another reward. The profile's pending server rewards go through here.
  static bool ShowIfFree(bool isDaily, int type, int amount);
  // Rewards granted and waiting to be shown.
  static size_t waitingCount();

  // Open with a reward on show.
  bool showing() const { return isOpen && shown_.type >= 0; }
  // The notice on show (type -1 before the first).
  const RewardNotice& shown() const { return shown_; }

  // Closes, then shows the next waiting reward, or else the profile's next pending server
  // reward.
  void Close() override;

  void OnCreated() override;
  void OnStart() override;
  void OnDestroyed() override;

 private:
  void Show(const RewardNotice& notice);
  RewardNotice shown_{-1, {}, {}, -1};
};

}  // namespace game
