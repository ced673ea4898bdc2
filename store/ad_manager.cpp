/*
 * Counts game overs to time the plain videos and pays out doubled souls for rewarded ones. The
 * counters and the awaited video live in the engine's globals, not in the component.
 * ShowRewardedVideo notes a video number and the current run, and its callback leads to
 * HandleResultOf, which pays only while both still match. Game overs arrive through the hook that
 * OnCreated installs.
 */
#include "store/ad_manager.h"

#include "combat/survival_manager.h"
#include "engine/engine.h"
#include "engine/platform_services.h"
#include "foundation/economy_manager.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "ui/got_reward_popup.h"

namespace game {

namespace {

struct AdStatics {
  int gameOverCount = 0;
  // The rewarded video whose result may still double souls (0: none), and the run it was
  // started for.
  uint64_t videosStarted = 0;
  uint64_t awaitedVideo = 0;
  engine::SlotId awaitedRun;
  // The last run whose souls were doubled.
  engine::SlotId doubledRun;
  bool anyRunDoubled = false;
};

AdStatics& Statics() {
  return engine::Engine::Current().Globals<AdStatics>();
}

}  // namespace

AdManager* AdManager::instance() {
  return engine::Engine::Current().Instance<AdManager>();
}

int& AdManager::gameOverCount() {
  return Statics().gameOverCount;
}

void AdManager::OnCreated() {
  engine::PrefStore& prefs = engine().prefs();
  if (prefs.GetInt("FirstAdShown", 0) == 0) {
    prefs.SetInt("FirstAdShown", 1);
    // Starting at 2 makes the third game over reach the limit of 5.
    gameOverCount() = 2;
  }
  // The earlier instance stays in charge; the flag keeps this one's OnDestroyed from touching the
  // registration or the hook.
  if (instance()) {
    duplicate_ = true;
    engine().Destroy(gameObject());
    return;
  }
  engine().SetInstance(this);
  gameObject().KeepAcrossSceneLoads();
  // The hook looks the manager up on each call, so it holds no pointer that could outlive it.
  Seams().adGameover = [] {
    if (AdManager* ads = AdManager::instance()) ads->Gameover();
  };
}

void AdManager::OnDestroyed() {
  if (duplicate_) return;
  engine().ClearInstance(this);
  if (!instance()) Seams().adGameover = nullptr;
}

void AdManager::Gameover() {
  int& count = gameOverCount();
  ++count;
  if (count >= kGameOversPerVideo) {
    count = 0;
    ShowNormalVideo();
  }
}

bool AdManager::IsAdAvailable() const {
  return engine::Ads(engine()).IsReady();
}

void AdManager::ShowNormalVideo() {
  engine::Ads(engine()).Show(kNormalPlacement, nullptr);
}

void AdManager::ShowRewardedVideo() {
  AdStatics& s = Statics();
  // Numbers start at 1, leaving 0 for none; starting another video makes the previous one's answer
  // stale.
  const uint64_t video = ++s.videosStarted;
  s.awaitedVideo = video;
  SurvivalManager* run = SurvivalManager::instance();
  s.awaitedRun = run ? run->id() : engine::SlotId{};
  engine::Engine* e = &engine();
  engine::Ads(engine()).Show({}, [e, video](engine::ShowResult result) {
    // The answer may come after the engine has gone or been replaced, so `e` is only compared,
    // never dereferenced.
    if (!engine::Engine::HasCurrent() || &engine::Engine::Current() != e) return;
    if (AdManager* ads = AdManager::instance()) ads->HandleResultOf(video, result);
  });
}

void AdManager::HandleRewardedShowResult(engine::ShowResult result) {
  HandleResultOf(Statics().awaitedVideo, result);
}

void AdManager::HandleResultOf(uint64_t video, engine::ShowResult result) {
  AdStatics& s = Statics();
  SetupManager::Statics& profile = SetupManager::S();
  // Only the first answer for the video the button started counts.
  const bool current = video != 0 && video == s.awaitedVideo;
  // Cleared before any payout, so a repeated answer no longer counts as current.
  if (current) s.awaitedVideo = 0;
  SurvivalManager* run = SurvivalManager::instance();
  const engine::SlotId runId = run ? run->id() : engine::SlotId{};
  const bool sameRun = runId == s.awaitedRun;
  const bool alreadyDoubled = s.anyRunDoubled && run && s.doubledRun == runId;
  if (current && sameRun && !alreadyDoubled && result == engine::ShowResult::Finished &&
      profile.doubledSoulAmount > 0) {
    const int a = profile.doubledSoulAmount;
    EconomyManager* wallet = EconomyManager::GetInstance();
    wallet->GainSoul(a);
    wallet->SaveSouls();
    GotRewardPopup::Announce(true, RewardType::doubledSouls, a);
    if (run) {
      run->soulsGained += a;
      s.doubledRun = runId;
      s.anyRunDoubled = true;
    }
    // Puts off the next plain video: a count of 4 drops to 2, so three more game overs are needed
    // instead of one.
    if (gameOverCount() > 2) gameOverCount() = 2;
  }
  // The awaited video's first answer uses up the offer whatever its result; stale answers leave
  // the amount alone.
  if (current) profile.doubledSoulAmount = 0;
}

bool AdManager::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<AdManager> table(
      engine::Method("Gameover", &AdManager::Gameover),
      engine::Method("ShowNormalVideo", &AdManager::ShowNormalVideo),
      engine::Method("ShowRewardedVideo", &AdManager::ShowRewardedVideo));
  return table.Call(*this, name, arg);
}

}  // namespace game
