// The profile logic that follows the server: the player data, the pending rewards, the mastery
// after a run, the duel statistics, the rating and the social id.

#include <limits>
#include <string>

#include "engine/engine.h"
#include "foundation/setup_manager.h"
#include "online/server_answers.h"
#include "progression/achievements.h"

namespace game {

namespace {

constexpr int kDuelAchievements = 6;  // the achievement category of the duels

void Log(const std::string& line) {
  engine::Engine::Current().log().Write(line);
}

}  // namespace

void SetupManager::OnPlayerData(const std::string& pData) {
  std::string why;
  auto data = ReadPlayerData(pData, &why);
  if (!data) {
    Log("Player data ignored: " + why);
    return;
  }
  Statics& s = S();
  if (!data->dailyReward.empty()) s.dailyRewardString = data->dailyReward;
  if (!data->weeklyReward.empty()) s.weeklyRewardString = data->weeklyReward;
  if (!data->duelIp.empty()) s.duelIp = data->duelIp;
  CheckForRewards();
  s.dailyHighScore = data->dailyHighScore;
  s.rating = data->rating;
}

void SetupManager::CheckForRewards() {
  Statics& s = S();
  if (!s.showReward) return;
  engine::PrefStore& prefs = engine::Engine::Current().prefs();
  if (s.reviewState == 1) {
    // Marked given before the popup grants it, so nothing the popup does can grant it twice.
    s.reviewState = 2;
    prefs.SetInt("reviewState", 2);
    if (!s.showReward(false, 100, 1)) {
      s.reviewState = 1;
      prefs.SetInt("reviewState", 1);
    }
    return;
  }
  // A text that cannot be read is dropped and the next one tried, so it never blocks the other.
  while (true) {
    const bool daily = s.weeklyRewardString.empty();
    std::string& picked = daily ? s.dailyRewardString : s.weeklyRewardString;
    if (picked.empty()) return;
    const auto reward = ParseRewardText(picked);
    std::string text = std::move(picked);
    picked.clear();
    if (!reward) {
      Log("Reward ignored: \"" + text + "\" is not a known type and amount");
      continue;
    }
    // Cleared before the popup grants it: a reward is shown and credited once.
    if (!s.showReward(daily, reward->type, reward->amount)) picked = std::move(text);
    return;
  }
}

void SetupManager::UpdateMastery(int lastLevel) {
  Statics& s = S();
  const int m = s.mastery;
  const int d = lastLevel - 1;
  // The lower bound is compared in single precision, the upper one in whole numbers.
  int next = m;
  if (static_cast<float>(d) < 1.5f * static_cast<float>(m))
    next = m - 1;
  else if (d > 2 * m)
    next = m + 1;
  if (next == m) return;
  s.mastery = next;
  engine::Engine::Current().prefs().SetInt("mastery", next);
}

void SetupManager::DuelResult(int result) {
  Statics& s = S();
  engine::PrefStore& prefs = engine::Engine::Current().prefs();
  if (result == 1) {
    CompleteAchievement(kDuelAchievements, 0);
    if (s.duelWinCount < std::numeric_limits<int>::max()) ++s.duelWinCount;
    const int wins = s.duelWinCount;
    if (wins >= 100)
      CompleteAchievement(kDuelAchievements, 5);
    else if (wins >= 50)
      CompleteAchievement(kDuelAchievements, 4);
    else if (wins >= 25)
      CompleteAchievement(kDuelAchievements, 3);
    else if (wins >= 10)
      CompleteAchievement(kDuelAchievements, 2);
    else if (wins >= 5)
      CompleteAchievement(kDuelAchievements, 1);
    else if (s.consecutiveDuelLosses >= 3)
      CompleteAchievement(kDuelAchievements, 6);
    if (s.consecutiveDuelWins < std::numeric_limits<int>::max()) ++s.consecutiveDuelWins;
    if (s.consecutiveDuelWins >= 10)
      CompleteAchievement(kDuelAchievements, 9);
    else if (s.consecutiveDuelWins >= 5)
      CompleteAchievement(kDuelAchievements, 8);
    else if (s.consecutiveDuelWins >= 3)
      CompleteAchievement(kDuelAchievements, 7);
    s.consecutiveDuelLosses = 0;
    prefs.SetInt("duelWinCount", s.duelWinCount);
  } else if (result == -1) {
    s.consecutiveDuelWins = 0;
    if (s.consecutiveDuelLosses < std::numeric_limits<int>::max()) ++s.consecutiveDuelLosses;
  } else {
    s.consecutiveDuelWins = 0;
    s.consecutiveDuelLosses = 0;
  }
  prefs.SetInt("consecutiveDuelWins", s.consecutiveDuelWins);
  prefs.SetInt("consecutiveDuelLosses", s.consecutiveDuelLosses);
}

void SetupManager::SaveRating() {
  engine::Engine::Current().prefs().SetInt("rating", S().rating);
}

void SetupManager::UpdateSocialId(const std::string& id) {
  S().socialId = id;
  engine::Engine::Current().prefs().SetString("socialId", id);
}

}  // namespace game
