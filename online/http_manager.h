#pragma once
// The requests to the leaderboard server. Each operation builds its address from the server's
// base address (the `leaderboardBaseUrl` setting) and one of the formats below, with every value
// percent-encoded, and runs it as a GET routine owned by this component: a failed request
// (no answer, a timeout, an error status) writes one log line and never calls back.
//
// The manager lives on its own object that survives scene loads, so an answer that arrives
// after the screen changed (a score posted just before the leaderboards open) still lands. The
// first one created is kept and binds the score, authentication and player-data seams of the
// fight and the menus; a later one destroys its own object.

#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace game {

// The server's endpoints: the path and query after the base address; {0}, {1}, ... are the
// values in the order each operation lists them.
namespace PhpFileList {
inline constexpr std::string_view getPlayerDataUrl = "getPlayerData.php?playerId={0}&versionId=1";
inline constexpr std::string_view getDailyLeaderboardDataUrl =
    "getDailyLeaderboardData.php?playerId={0}";
inline constexpr std::string_view getWeeklyLeaderboardDataUrl =
    "getWeeklyLeaderboardData.php?playerId={0}";
inline constexpr std::string_view getNormalOverallLeaderboardDataUrl =
    "getOverallNormalLeaderboardData.php?playerId={0}";
inline constexpr std::string_view getDuelOverallLeaderboardDataUrl =
    "getOverallDuelLeaderboardData.php?playerId={0}";
// {0} social id, {1} score, {2} mastery, {3} equipped-items string.
inline constexpr std::string_view dailyScorePostUrl =
    "dailyScorePost.php?playerId={0}&score={1}&multiplier={2}&itemsList={3}";
// {0} social id, {1} mastery, {2} equipped-items string.
inline constexpr std::string_view duelWinPostUrl =
    "duelWin.php?playerId={0}&multiplier={1}&itemsList={2}";
// {0} social id, {1} the platform's user name.
inline constexpr std::string_view authenticationUrl = "authentication.php?user={0}&username={1}";
}  // namespace PhpFileList

class HttpManager : public engine::Component {
 public:
  using Callback = std::function<void(const std::string& answer)>;

  // The live manager, or nullptr.
  static HttpManager* instance();
  // The live manager, created on its own object that survives scene loads when there is none.
  static HttpManager& GetInstance();

  // The player's server-side data; the answer goes to `callback`.
  void GetStartupData(Callback callback);
  // One of the four boards: normal or duel, overall or periodic (daily for normal play, weekly
  // for duels).
  void GetLeaderboardsData(bool isNormal, bool isOverall, Callback callback);
  // Posts a run's score with the mastery and the equipped-items string. `onPosted` runs when the
  // server accepted it (a 2xx answer); the answer itself is not read.
  void SendNewScore(int score, std::function<void()> onPosted = {});
  // Posts a duel win with the mastery and the equipped-items string.
  void SendDuelWin();
  // Tells the server the social id together with the platform's user name.
  void Authenticate();

  // Starts the GET routine: on success `callback` gets the body, on failure one log line.
  void MakeHTTPGET(const std::string& url, Callback callback);

  // The server's base address followed by `format` with the values filled in.
  static std::string BuildUrl(std::string_view format, const std::vector<std::string>& values);

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  bool bound_ = false;  // this instance bound the seams
};

}  // namespace game
