// What the boards keep, behind one interface with an SQLite and a Redis backend. Each operation
// is one request of the protocol and runs as one transaction of its backend; the rules it follows
// (best scores, ties, ratings, rewards) come from rules.h, so both backends rank alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/rules.h"

namespace server {

struct ScorePost {
  std::string playerId;
  int64_t score = 0;
  int64_t multiplier = 0;
  std::string itemsList;
};

struct DuelWinPost {
  std::string playerId;
  int64_t multiplier = 0;
  std::string itemsList;
};

struct BoardRow {
  std::string playerId;
  std::string playerName;  // empty until the player authenticates
  int64_t value = 0;       // the score, or the rating on a duel board
  int64_t rating = kStartRating;
  std::string itemsList;
  int64_t multiplier = 0;
  int64_t ranking = 0;  // 1-based
  bool playedDuelThisWeek = false;
};

struct BoardPage {
  std::vector<BoardRow> rows;  // consecutive positions, best first
  int64_t totalCount = 0;
};

struct PlayerSummary {
  int64_t dailyHighScore = 0;
  int64_t rating = kStartRating;
  std::string dailyReward;  // "type;amount", or empty
  std::string weeklyReward;
};

class Storage {
 public:
  virtual ~Storage() = default;

  // Keeps the better of the posted score and the player's best on today's board and the overall
  // board (an equal score keeps the earlier one), and the player's mastery and items as posted.
  virtual void PostScore(const ScorePost& post, const Periods& now) = 0;
  // Raises the rating by the fixed step and puts the player on this week's duel board.
  virtual void PostDuelWin(const DuelWinPost& post, const Periods& now) = 0;
  virtual void SetName(const std::string& playerId, const std::string& name) = 0;
  // The player's data, with the rewards of finished periods granted on first sight and handed out
  // here exactly once.
  virtual PlayerSummary TakePlayerData(const std::string& playerId, const Periods& now) = 0;
  // The rows the game's screen shows for this player: from WindowStart around the player, or from
  // the top when the player is not on the board.
  virtual BoardPage ReadAround(Board board, const std::string& playerId, const Periods& now) = 0;
  // Rows from a 1-based position, for the web page.
  virtual BoardPage ReadPage(Board board, int64_t firstRanking, int count, const Periods& now) = 0;
  virtual std::optional<int64_t> RankOf(Board board, const std::string& playerId,
                                        const Periods& now) = 0;
};

}  // namespace server
