/*
 * Sends the game's GET requests to the leaderboard server and passes the body of a successful
 * answer to the caller's callback. Creating the component registers it as the engine's instance
 * and fills the service seams, through which other code reaches it; destroying it empties them.
 * Requests take the social id from SetupManager's profile, get their address from BuildUrl and
 * leave through MakeHTTPGET, where a failure is logged and goes no further.
 */
#include "online/http_manager.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/http.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"

namespace game {

HttpManager* HttpManager::instance() {
  return engine::Engine::Current().Instance<HttpManager>();
}

HttpManager& HttpManager::GetInstance() {
  engine::Engine& e = engine::Engine::Current();
  if (HttpManager* existing = e.Instance<HttpManager>()) return *existing;
  HttpManager& manager = e.CreateObject("HttpManager").AddComponent<HttpManager>();
  // Inside a scene build OnCreated waits for the batch; the instance is needed now.
  e.SetInstance(&manager);
  return manager;
}

void HttpManager::OnCreated() {
  engine::Engine& e = engine();
  // GetInstance may have registered this very object before OnCreated runs, so finding itself does
  // not make it a duplicate.
  if (HttpManager* existing = e.Instance<HttpManager>(); existing && existing != this) {
    e.Destroy(gameObject());
    return;
  }
  e.SetInstance(this);
  if (!gameObject().parent()) gameObject().KeepAcrossSceneLoads();

  ServiceSeams& seams = Seams();
  // The seams look the manager up at each call instead of capturing this, so a call without a
  // registered manager does nothing.
  seams.sendNewScore = [](int score) {
    if (HttpManager* m = instance()) m->SendNewScore(score);
  };
  seams.postPendingScore = [] {
    HttpManager* m = instance();
    const int score = SetupManager::S().tempHighScore;
    if (!m || score <= 0) return;
    // A failed request never runs this callback, so the score stays pending and a later call can
    // send it again.
    m->SendNewScore(score, [score] {
      // A better score made meanwhile stays pending.
      int& pending = SetupManager::S().tempHighScore;
      if (pending == score) pending = 0;
    });
  };
  seams.authenticate = [] {
    if (HttpManager* m = instance()) m->Authenticate();
  };
  seams.requestPlayerData = [] {
    if (HttpManager* m = instance())
      m->GetStartupData([](const std::string& answer) { SetupManager::OnPlayerData(answer); });
  };
  bound_ = true;
}

void HttpManager::OnDestroyed() {
  // A duplicate leaves OnCreated before bound_ is set, so its destruction does not empty the seams
  // the first manager filled.
  if (bound_) {
    ServiceSeams& seams = Seams();
    seams.sendNewScore = nullptr;
    seams.postPendingScore = nullptr;
    seams.authenticate = nullptr;
    seams.requestPlayerData = nullptr;
    bound_ = false;
  }
  engine().ClearInstance(this);
}

std::string HttpManager::BuildUrl(std::string_view format, const std::vector<std::string>& values) {
  return engine::Engine::Current().settings().GetString("leaderboardBaseUrl") +
         engine::FormatWithQueryValues(format, values);
}

void HttpManager::MakeHTTPGET(const std::string& url, Callback callback) {
  engine::Engine& e = engine();
  // The handler keeps its own copy of the address because the caller's string may be gone when the
  // answer arrives. The log line omits the query, which carries the player's values.
  e.http().Get(*this, url, [url, callback = std::move(callback)](const engine::HttpResult& r) {
    if (!r.ok) {
      engine::Engine::Current().log().Write(engine::UrlWithoutQuery(url) + ": " + r.error);
      return;
    }
    if (callback) callback(r.body);
  });
}

void HttpManager::GetStartupData(Callback callback) {
  MakeHTTPGET(BuildUrl(PhpFileList::getPlayerDataUrl, {SetupManager::S().socialId}),
              std::move(callback));
}

void HttpManager::GetLeaderboardsData(bool isNormal, bool isOverall, Callback callback) {
  // When isOverall is false, the normal board is the daily one and the duel board the weekly one.
  std::string_view format = isNormal ? (isOverall ? PhpFileList::getNormalOverallLeaderboardDataUrl
                                                  : PhpFileList::getDailyLeaderboardDataUrl)
                                     : (isOverall ? PhpFileList::getDuelOverallLeaderboardDataUrl
                                                  : PhpFileList::getWeeklyLeaderboardDataUrl);
  MakeHTTPGET(BuildUrl(format, {SetupManager::S().socialId}), std::move(callback));
}

void HttpManager::SendNewScore(int score, std::function<void()> onPosted) {
  const auto& s = SetupManager::S();
  const std::string url = BuildUrl(PhpFileList::dailyScorePostUrl,
                                   {s.socialId, std::to_string(score), std::to_string(s.mastery),
                                    SetupManager::GetItemsJsonString()});
  // The body is not examined: onPosted runs for any answer whose result is ok.
  MakeHTTPGET(url, [onPosted = std::move(onPosted)](const std::string&) {
    if (onPosted) onPosted();
  });
}

void HttpManager::SendDuelWin() {
  const auto& s = SetupManager::S();
  // Nothing waits for this answer, so the callback is null; a failure is still logged.
  MakeHTTPGET(BuildUrl(PhpFileList::duelWinPostUrl,
                       {s.socialId, std::to_string(s.mastery), SetupManager::GetItemsJsonString()}),
              nullptr);
}

void HttpManager::Authenticate() {
  MakeHTTPGET(
      BuildUrl(PhpFileList::authenticationUrl, {SetupManager::S().socialId, SocialUserName()}),
      nullptr);
}

}  // namespace game
