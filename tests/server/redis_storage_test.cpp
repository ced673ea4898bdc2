// The Redis backend's kept rows and runs of positions: one server's answers are always current,
// a second server in front of the same Redis lags by at most the rows' life, and reads and posts
// running at once on many threads answer whole, ordered windows.

#include "server/redis_storage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/rules.h"
#include "server_fixture.h"

namespace {

using server::Board;
using server::BoardPage;
using server::RedisStorage;
using Clock = std::chrono::steady_clock;

const server::Periods kNow = server::PeriodsAt(server_test::UtcMs(2026, 3, 4, 12));

// A steady clock the test moves by hand, shared by the "servers" of one test.
struct HandClock {
  std::shared_ptr<std::atomic<int64_t>> ms = std::make_shared<std::atomic<int64_t>>(0);
  RedisStorage::Monotonic fn() const {
    return [ms = ms] { return Clock::time_point(std::chrono::milliseconds(ms->load())); };
  }
};

void Post(RedisStorage& s, const std::string& id, int64_t score) {
  s.PostScore({id, score, 0, "0;;;;;"}, kNow);
}

// Rows in consecutive positions from the window start of the reading player, best first.
void ExpectWhole(const BoardPage& page, const std::string& reader) {
  ASSERT_EQ(page.rows.size(), std::min<size_t>(server::kBoardRows, page.totalCount));
  if (page.rows.empty()) return;
  for (size_t i = 1; i < page.rows.size(); ++i) {
    EXPECT_EQ(page.rows[i].ranking, page.rows[0].ranking + static_cast<int64_t>(i));
    EXPECT_GE(page.rows[i - 1].value, page.rows[i].value);
  }
  EXPECT_LE(page.rows.back().ranking, page.totalCount);
  for (const auto& row : page.rows) {
    if (row.playerId == reader) {
      EXPECT_EQ(page.rows[0].ranking, server::WindowStart(row.ranking, page.totalCount));
    }
  }
}

class RedisRows : public ::testing::Test {
 protected:
  void SetUp() override {
    a_.FlushAll();
    for (int i = 0; i < 300; ++i) Post(a_, "q" + std::to_string(i), 1000 + i);
  }
  HandClock clock_;
  RedisStorage a_{"127.0.0.1", server_test::SharedRedisPort(), clock_.fn()};
  RedisStorage b_{"127.0.0.1", server_test::SharedRedisPort(), clock_.fn()};
};

TEST_F(RedisRows, APostThroughThisServerShowsAtOnce) {
  EXPECT_EQ(a_.ReadAround(Board::Daily, "", kNow).rows.front().playerId, "q299");
  Post(a_, "q5", 9000);
  const BoardPage top = a_.ReadAround(Board::Daily, "", kNow);
  EXPECT_EQ(top.rows.front().playerId, "q5");
  EXPECT_EQ(top.rows.front().value, 9000);
  EXPECT_EQ(top.rows[1].playerId, "q299");
  a_.SetName("q299", "Ana");
  EXPECT_EQ(a_.ReadAround(Board::Daily, "", kNow).rows[1].playerName, "Ana");
}

TEST_F(RedisRows, AnotherServerLagsAtMostTheRowsLifeAndNeverForTheReader) {
  const auto seen = [&](const std::string& reader) {
    return b_.ReadAround(Board::Daily, reader, kNow);
  };
  EXPECT_EQ(seen("").rows.front().playerId, "q299");
  Post(a_, "q5", 9000);
  Post(a_, "new", 9500);
  // The reading player always finds themselves where they are now.
  const BoardPage mine = seen("q5");
  EXPECT_EQ(mine.totalCount, 301);
  EXPECT_EQ(mine.rows[1].playerId, "q5");
  EXPECT_EQ(mine.rows[1].ranking, 2);
  EXPECT_EQ(mine.rows[1].value, 9000);
  ExpectWhole(mine, "q5");
  clock_.ms->fetch_add(1999);
  ExpectWhole(seen(""), "");
  clock_.ms->fetch_add(2);
  const BoardPage later = seen("");
  ASSERT_GE(later.rows.size(), 3u);
  EXPECT_EQ(later.rows[0].playerId, "new");
  EXPECT_EQ(later.rows[1].playerId, "q5");
  EXPECT_EQ(later.rows[2].playerId, "q299");
}

TEST_F(RedisRows, ReadsAndPostsAtOnceAnswerWholeOrderedWindows) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      RedisStorage& s = t % 2 ? a_ : b_;
      std::mt19937 rng(t);
      for (int i = 0; i < 60; ++i) {
        const std::string id = "q" + std::to_string(rng() % 330);
        try {
          if (t < 4) {
            Post(s, id, 1000 + rng() % 2000);
          } else {
            const BoardPage page = s.ReadAround(t == 4 ? Board::Overall : Board::Daily, id, kNow);
            ExpectWhole(page, id);
          }
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, 0);
  // Once the threads are done and the rows' life has passed, the answer is the board as it is.
  clock_.ms->fetch_add(2001);
  const BoardPage page = a_.ReadAround(Board::Daily, "", kNow);
  const BoardPage fresh = a_.ReadPage(Board::Daily, 1, server::kBoardRows, kNow);
  ASSERT_EQ(page.rows.size(), fresh.rows.size());
  EXPECT_EQ(page.totalCount, fresh.totalCount);
  for (size_t i = 0; i < page.rows.size(); ++i) {
    EXPECT_EQ(page.rows[i].playerId, fresh.rows[i].playerId);
    EXPECT_EQ(page.rows[i].value, fresh.rows[i].value);
  }
}

}  // namespace
