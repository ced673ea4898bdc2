#include "ui/got_reward_popup.h"

#include "engine/engine.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"

namespace game {

namespace {

// Rewards granted while no popup could show them, oldest first; per engine.
struct WaitingRewards {
  std::deque<RewardNotice> notices;
};

std::deque<RewardNotice>& Waiting(engine::Engine& e) {
  return e.Globals<WaitingRewards>().notices;
}

void GainPacks(int pack, int amount) {
  auto& packs = SetupManager::S().data->packs;
  if (pack < 0 || static_cast<size_t>(pack) >= packs.size()) {
    engine::Engine::Current().log().Write("Reward names pack " + std::to_string(pack) +
                                          ", which the configuration does not have");
    return;
  }
  packs[static_cast<size_t>(pack)].Gain(amount);
}

}  // namespace

RewardNotice GrantReward(bool isDaily, int type, int amount) {
  RewardNotice n;
  n.type = type;
  switch (type) {
    case RewardType::review:
      GainPacks(2, 1);
      n.descText = Translator::TranslateText("reviewReward");
      n.sprite = 4;
      return n;
    case RewardType::freePack:
      GainPacks(0, 1);
      n.descText = Translator::TranslateText("wonReward");
      n.sprite = 2;
      return n;
    case RewardType::doubledSouls:
      // The ad manager has credited the souls already; this only announces them.
      n.amountText = std::to_string(SetupManager::S().doubledSoulAmount);
      n.descText = "+ " + Translator::TranslateText("souls");
      n.sprite = 0;
      return n;
    case RewardType::compensation: {
      EconomyManager* wallet = EconomyManager::GetInstance();
      wallet->GainJade(SetupManager::kCompensationJades);
      n.amountText = std::to_string(SetupManager::kCompensationJades);
      n.descText = "The upgrade system has changed and old stones are removed!";
      n.sprite = 1;
      wallet->SaveJades();
      return n;
    }
    default:
      break;
  }
  // A challenge reward from the server: texts first, then the grant.
  n.amountText = amount < 2 ? std::string() : std::to_string(amount);
  n.descText =
      Translator::TranslateText(isDaily ? "dailyChallengeReward" : "weeklyChallengeReward");
  n.sprite = type >= RewardType::souls && type <= RewardType::lastPack ? type : -1;
  if (type == RewardType::souls) {
    EconomyManager* wallet = EconomyManager::GetInstance();
    wallet->GainSoul(amount);
    wallet->SaveSouls();
  } else if (type == RewardType::jades) {
    EconomyManager* wallet = EconomyManager::GetInstance();
    wallet->GainJade(amount);
    wallet->SaveJades();
  } else if (type >= RewardType::firstPack && type <= RewardType::lastPack) {
    GainPacks(type - RewardType::firstPack, amount);
  }
  return n;
}

GotRewardPopup* GotRewardPopup::instance() {
  return engine::Engine::Current().Instance<GotRewardPopup>();
}

size_t GotRewardPopup::waitingCount() {
  return Waiting(engine::Engine::Current()).size();
}

void GotRewardPopup::SetReward(bool isDaily, int type, int amount) {
  RewardNotice notice = GrantReward(isDaily, type, amount);
  // Filling an open popup would take the announcement of the reward on show away from the
  // player; the new one waits for its turn instead.
  if (showing())
    Waiting(engine()).push_back(std::move(notice));
  else
    Show(notice);
}

bool GotRewardPopup::ShowIfFree(bool isDaily, int type, int amount) {
  GotRewardPopup* popup = instance();
  if (!popup || popup->showing()) return false;
  popup->SetReward(isDaily, type, amount);
  popup->Open();
  return true;
}

void GotRewardPopup::Announce(bool isDaily, int type, int amount) {
  if (GotRewardPopup* popup = instance()) {
    popup->SetReward(isDaily, type, amount);
    popup->Open();
    return;
  }
  Waiting(engine::Engine::Current()).push_back(GrantReward(isDaily, type, amount));
}

void GotRewardPopup::Show(const RewardNotice& notice) {
  shown_ = notice;
  if (auto* t = amountText.get()) t->text = notice.amountText;
  if (auto* t = descText.get()) t->text = notice.descText;
  if (auto* image = rewardImage.get()) {
    const bool known = notice.sprite >= 0 && static_cast<size_t>(notice.sprite) < sprites.size();
    image->SetPictureAtNativeSize(known ? sprites[static_cast<size_t>(notice.sprite)]
                                        : giftPicture);
  }
}

void GotRewardPopup::Close() {
  PopUp::Close();
  auto& waiting = Waiting(engine());
  if (!waiting.empty()) {
    RewardNotice next = std::move(waiting.front());
    waiting.pop_front();
    Show(next);
    Open();
    return;
  }
  SetupManager::CheckForRewards();
}

void GotRewardPopup::OnCreated() {
  engine().SetInstance(this);
}

void GotRewardPopup::OnStart() {
  // Rewards granted while no popup was alive (on the way between two screens) show now.
  auto& waiting = Waiting(engine());
  if (waiting.empty() || (isOpen && shown_.type >= 0)) return;
  RewardNotice next = std::move(waiting.front());
  waiting.pop_front();
  Show(next);
  Open();
}

void GotRewardPopup::OnDestroyed() {
  engine().ClearInstance(this);
  // A reward filled in but never seen goes to the next popup rather than with this one.
  if (showing()) Waiting(engine()).push_front(shown_);
  shown_.type = -1;
}

}  // namespace game
