#pragma once
// Reading the server's player data and reward texts. Both come from outside the game, so each
// reader accepts only the documented shape and says why it refused anything else.

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace game
