// An order-statistic index of one board period in memory, so that a player's position and the
// rows at a position are found in logarithmic time instead of by counting the board.
#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>
#include <utility>

namespace server {

// Lower keys rank higher: the value negated (higher scores first), then the sequence number of
// the post (earlier first), which is unique per entry.
using RankKey = std::pair<int64_t, int64_t>;

class RankIndex {
 public:
  void Insert(RankKey key) { tree_.insert(key); }
  void Erase(RankKey key) { tree_.erase(key); }
  // 1-based position of a key held by the index.
  int64_t RankOf(RankKey key) const { return static_cast<int64_t>(tree_.order_of_key(key)) + 1; }
  // The key at a 1-based position.
  std::optional<RankKey> At(int64_t ranking) const;
  int64_t Size() const { return static_cast<int64_t>(tree_.size()); }

 private:
  __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, std::less<RankKey>, __gnu_pbds::rb_tree_tag,
                   __gnu_pbds::tree_order_statistics_node_update>
      tree_;
};

}  // namespace server
