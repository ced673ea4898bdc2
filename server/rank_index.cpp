/*
 * Turns a 1-based position into the tree's 0-based order, with nullopt outside 1 to Size().
 */
#include "server/rank_index.h"

namespace server {

std::optional<RankKey> RankIndex::At(int64_t ranking) const {
  if (ranking < 1 || ranking > Size()) return std::nullopt;
  return *tree_.find_by_order(static_cast<size_t>(ranking - 1));
}

}  // namespace server
