// The reward strings: any text either reads as a reward of a known type and an amount within
// range or is refused; what reads is the two plain numbers around one ";" and reads the same
// when written back. The first bytes also pick a standing on a daily or weekly board: the
// server's reward for it is a text the game reads, and the tier the game's rewards list
// highlights is the one the server pays.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "online/server_answers.h"
#include "server/rules.h"

namespace {

uint32_t Word(const uint8_t* data) {
  uint32_t w;
  std::memcpy(&w, data, sizeof w);
  return w;
}

void CheckText(std::string_view text) {
  const auto reward = game::ParseRewardText(text);
  if (!reward) return;
  FUZZ_REQUIRE(reward->type >= 0 && reward->type <= game::kMaxRewardType);
  FUZZ_REQUIRE(reward->amount >= 1 && reward->amount <= game::kMaxRewardAmount);
  size_t separators = 0;
  for (char c : text) {
    if (c == ';')
      ++separators;
    else
      FUZZ_REQUIRE(c >= '0' && c <= '9');
  }
  FUZZ_REQUIRE(separators == 1);
  const auto again =
      game::ParseRewardText(std::to_string(reward->type) + ";" + std::to_string(reward->amount));
  FUZZ_REQUIRE(again && again->type == reward->type && again->amount == reward->amount);
}

// Boards of up to ten million players.
void CheckStanding(const uint8_t* data) {
  const bool daily = (data[0] & 1) != 0;
  const int total = 1 + static_cast<int>(Word(data + 1) % 10000000u);
  const int ranking = 1 + static_cast<int>(Word(data + 5) % static_cast<uint32_t>(total));
  const std::string paid = server::RewardFor(daily, ranking, total);
  const auto shown = game::StandingOf(total, ranking, daily);
  FUZZ_REQUIRE(shown);
  const int tier = server::RewardTier(daily, server::TopPercentage(ranking, total));
  FUZZ_REQUIRE(shown->tier == tier);
  FUZZ_REQUIRE(shown->percentage == server::TopPercentage(ranking, total));
  FUZZ_REQUIRE(paid.empty() == (tier < 0));
  if (!paid.empty()) FUZZ_REQUIRE(game::ParseRewardText(paid));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size >= 9) CheckStanding(data);
  return 0;
}
