// The player data answer: any bytes either read as player data or are refused with a reason;
// what reads keeps its texts within their lengths as whole characters, says the same when
// written back as an answer, and hands the reward reader texts it reads within range.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "answer_text.h"
#include "fuzz_check.h"
#include "online/server_answers.h"

namespace {

using PlayerData = game::SetupManager::PlayerData;

bool Same(const PlayerData& a, const PlayerData& b) {
  return a.dailyHighScore == b.dailyHighScore && a.dailyReward == b.dailyReward &&
         a.weeklyReward == b.weeklyReward && a.rating == b.rating && a.duelIp == b.duelIp;
}

void CheckReward(const std::string& text) {
  const auto reward = game::ParseRewardText(text);
  if (!reward) return;
  FUZZ_REQUIRE(reward->type >= 0 && reward->type <= game::kMaxRewardType);
  FUZZ_REQUIRE(reward->amount >= 1 && reward->amount <= game::kMaxRewardAmount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto read = game::ReadPlayerData(answer, &why);
  if (!read) {
    FUZZ_REQUIRE(!why.empty());
    return 0;
  }
  for (const std::string* text : {&read->dailyReward, &read->weeklyReward, &read->duelIp})
    FUZZ_REQUIRE(fuzz::IsUtf8(*text));
  FUZZ_REQUIRE(read->dailyReward.size() <= 64 && read->weeklyReward.size() <= 64);
  FUZZ_REQUIRE(read->duelIp.size() <= 256);

  // A whole number member the answer holds within the int range is taken as it is.
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  FUZZ_REQUIRE(j.is_object());
  if (auto it = j.find("rating"); it != j.end() && it->is_number_integer())
    FUZZ_REQUIRE(it->get<int64_t>() == read->rating);

  const nlohmann::json back = {{"dailyHighScore", read->dailyHighScore},
                               {"dailyReward", read->dailyReward},
                               {"weeklyReward", read->weeklyReward},
                               {"rating", read->rating},
                               {"duelIp", read->duelIp}};
  const auto again = game::ReadPlayerData(back.dump(), &why);
  FUZZ_REQUIRE(again && Same(*again, *read));

  CheckReward(read->dailyReward);
  CheckReward(read->weeklyReward);
  return 0;
}
