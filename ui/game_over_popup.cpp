/*
 * Runs the popup at the end of a run and defines the SetupManager methods it relies on: the review
 * counter, the free pack draw and the record of a pressed rate button. Open asks the counter
 * first, looks for an ad only when no review is due, and so turns on exactly one bottom panel.
 */
#include "ui/game_over_popup.h"

#include "combat/survival_manager.h"
#include "engine/engine.h"
#include "engine/link_opener.h"
#include "engine/platform_services.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "progression/dresser.h"
#include "store/ad_manager.h"
#include "ui/got_reward_popup.h"

namespace game {

namespace {

void Show(const engine::ObjectRef& object, bool shown) {
  if (auto* o = object.get()) o->SetActive(shown);
}

}  // namespace

// ---- the profile's part in the game over -------------------------------------------------------

bool SetupManager::CheckReviewRewardWin() {
  // A non-zero reviewState stops the count for good. Otherwise the new count is saved at each
  // call, and reaching kReviewEvery resets it to 0 and answers true.
  Statics& s = S();
  if (s.reviewState != 0) return false;
  ++s.reviewShowCount;
  bool win = false;
  if (s.reviewShowCount >= kReviewEvery) {
    s.reviewShowCount = 0;
    win = true;
  }
  engine::Engine::Current().prefs().SetInt("reviewShowCount", s.reviewShowCount);
  return win;
}

bool SetupManager::DidWinReward() {
  // The stat widens the winning range: at 0 the draws 0 to 5 win, at 10 the draws 0 to 15.
  const int s = EquippedItemOf(2).GetStat(0);
  const int r = engine::Engine::Current().random().Range(0, 100);
  return r <= s + 5;
}

void SetupManager::PressedReviewButton() {
  S().reviewState = 1;
  engine::Engine::Current().prefs().SetInt("reviewState", 1);
}

// ---- the popup
// -----------------------------------------------------------------------------------

void GameOverPopup::OnStart() {
  Invoke("Close", 0.01);
}

void GameOverPopup::Open() {
  PopUp::Open();
  Show(playerShowcase, true);
  if (Dresser* d = dresser.get()) d->DressAll();
  const bool review = SetupManager::CheckReviewRewardWin();
  // A due review leaves ads null, which makes video false as well, so the review and video panels
  // cannot both show.
  const AdManager* ads = review ? nullptr : AdManager::instance();
  const bool video = ads && ads->IsAdAvailable();
  Show(offerWallPanel, !review && !video);
  Show(reviewPanel, review);
  Show(videoPanel, video);
  if (SetupManager::DidWinReward()) GotRewardPopup::Announce(false, RewardType::freePack, 0);
}

void GameOverPopup::Close() {
  Show(playerShowcase, false);
  PopUp::Close();
}

void GameOverPopup::PacksButton() {
  RequestSceneLoad(4);
}

void GameOverPopup::RateUsButton() {
  Show(reviewPanel, false);
  SetupManager::PressedReviewButton();
  const engine::Settings& settings = engine().settings();
  engine::Links(engine()).Open(
      engine::StorePageLink(settings.GetString("gameStoreId"), settings.GetString("storePageUrl")));
}

void GameOverPopup::DoubleSoulButton() {
  Show(offerWallPanel, true);
  const SurvivalManager* run = survivalManager.get();
  // The amount is stored before the video is asked for, because the doubled souls announcement
  // reads it from the profile afterwards.
  SetupManager::S().doubledSoulAmount = run ? run->soulsGained : 0;
  Show(videoPanel, false);
  if (AdManager* ads = AdManager::instance()) ads->ShowRewardedVideo();
}

bool GameOverPopup::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<GameOverPopup> table(
      engine::Method("PacksButton", &GameOverPopup::PacksButton),
      engine::Method("RateUsButton", &GameOverPopup::RateUsButton),
      engine::Method("DoubleSoulButton", &GameOverPopup::DoubleSoulButton));
  return table.Call(*this, name, arg) || PopUp::CallMethod(name, arg);
}

}  // namespace game
