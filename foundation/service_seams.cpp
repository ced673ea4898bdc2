/*
 * Routes calls to whichever service has bound its hook and decides what happens when none has.
 * Without a hook, a scene load and the social calls fall back to the engine, while requests such
 * as score posts do nothing. The hooks are looked up again through Seams on each call, so binding
 * or clearing one takes effect from the next call.
 */
#include "foundation/service_seams.h"

#include "engine/engine.h"
#include "engine/platform_services.h"
#include "engine/social_service.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"

namespace game {

ServiceSeams& Seams() {
  return engine::Engine::Current().Globals<ServiceSeams>();
}

void RequestSceneLoad(int sceneNo) {
  if (auto& hook = Seams().loadScene) {
    hook(sceneNo);
    // Leaving here keeps the fallback from issuing a second load.
    return;
  }
  engine::Engine& e = engine::Engine::Current();
  // What the loader's change guarantees even without its cover: time runs again and the souls
  // earned so far are kept.
  e.SetTimeScale(1);
  EconomyManager::GetInstance()->SaveSouls();
  // Applies the same shift as the loader: number 0 is list position 1.
  e.LoadScene(sceneNo + 1);
}

bool StoreAvailable() {
  // Tests only whether the hook is bound; it is not called.
  return static_cast<bool>(Seams().openStorePopup);
}

void OpenStorePopup() {
  if (auto& hook = Seams().openStorePopup) hook();
}

void RequestScorePost(int score) {
  if (auto& hook = Seams().sendNewScore) hook(score);
}

void PostPendingScore() {
  if (auto& hook = Seams().postPendingScore) hook();
}

void RequestAuthentication() {
  if (auto& hook = Seams().authenticate) hook();
}

void CountGameOverForAds() {
  if (auto& hook = Seams().adGameover) hook();
}

void RequestPurchaseRestore() {
  if (auto& hook = Seams().restorePurchases) hook();
}

bool SocialIsSignedIn() {
  auto& hook = Seams().socialIsSignedIn;
  return hook ? hook() : engine::SocialService::Of(engine::Engine::Current()).IsSignedIn();
}

std::string SocialUserId() {
  auto& hook = Seams().socialUserId;
  return hook ? hook() : engine::SocialService::Of(engine::Engine::Current()).UserId();
}

void SocialSignIn(std::function<void(bool)> done) {
  if (auto& hook = Seams().socialSignIn) {
    hook(std::move(done));
    // `done` has been moved into the hook by now and must not be handed on again.
    return;
  }
  engine::SocialService::Of(engine::Engine::Current()).SignIn(std::move(done));
}

std::string SocialUserName() {
  auto& hook = Seams().socialUserName;
  return hook ? hook() : engine::SocialService::Of(engine::Engine::Current()).UserName();
}

std::string SocialServiceName() {
  return engine::SocialService::Of(engine::Engine::Current()).ServiceName();
}

void OpenLink(const std::string& url) {
  engine::Links(engine::Engine::Current()).Open(url);
}

void RequestPlayerData() {
  if (auto& hook = Seams().requestPlayerData) hook();
}

void EnterLeaderboards() {
  const std::string user = SocialUserId();
  // The id is brought up to date before the pending score goes out, since that score belongs under
  // it; an unchanged id is not stored again.
  if (SetupManager::S().socialId != user) SetupManager::UpdateSocialId(user);
  PostPendingScore();
  RequestAuthentication();
  RequestSceneLoad(5);
}

}  // namespace game
