#pragma once
// The leaderboard server's answers as the game reads them: the player data with its reward
// texts, and the boards with the player's standing. Each answer comes from outside the game, so
// each reader accepts only the documented shape and says why it refused anything else. Nothing
// here touches the profile, the screens or the engine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/setup_manager.h"

namespace game {

struct RewardText {
  int type = 0;    // 0 souls, 1 jades, 2 to 5 packs of pack 0 to 3
  int amount = 0;  // 1 to kMaxRewardAmount
};
inline constexpr int kMaxRewardType = 5;
inline constexpr int kMaxRewardAmount = 1000000;

// "type;amount": two plain decimal numbers, nothing around them.
std::optional<RewardText> ParseRewardText(std::string_view text);

// The player-data object. Absent or null keys read as 0 or empty; a key of the wrong type, a
// whole number beyond the int range, or an answer that is not one JSON object fails (`why` says
// what was wrong).
std::optional<SetupManager::PlayerData> ReadPlayerData(std::string_view answer, std::string* why);

// One board row as the server sends it.
struct LeaderboardRecord {
  std::string playerId;
  std::string playerName;
  std::string rating;
  std::string dailyHighScore;
  std::string itemsList;
  std::string multiplier;
  int ranking = 0;
  int totalCount = 0;
  int playedDuelThisWeek = 0;
};

// A board answer: a JSON array whose first `maxRecords` elements are board records of the
// right types (text members may also be whole numbers). The array's length comes back in
// `length`. Anything else fails with `why` saying what was wrong.
std::optional<std::vector<LeaderboardRecord>> ReadLeaderboard(std::string_view answer,
                                                              size_t maxRecords, size_t* length,
                                                              std::string* why);

// The board position of the first row. The board is a window around the player: the player's
// row (the first whose id is `playerId`) carries its own ranking, and the rows count on from it.
// Without that row the board starts at 1; so it does, with `why` saying so, when that row's
// ranking would put a row before position 1.
int64_t FirstBoardPosition(const std::vector<LeaderboardRecord>& rows, std::string_view playerId,
                           std::string* why = nullptr);

// The player's standing on a daily (`isNormal`) or weekly duel board: `ranking` of
// `totalNumber` as a whole top percentage from 0 to 100, and the reward tier it reaches (0 the
// best, -1 none). A ranking past the total counts as 100.
struct BoardStanding {
  int percentage = 100;
  int tier = -1;
};
// Nothing for positions that cannot be a standing (a total or ranking below 1).
std::optional<BoardStanding> StandingOf(int totalNumber, int ranking, bool isNormal);

}  // namespace game
