#pragma once
// Achievement completion by position, as the item rules, the wallet and the run address them.

namespace game {

// Completes achievement `achievementIndex` of achievement category `categoryIndex`; a position
// the catalogue does not have is skipped.
void CompleteAchievement(int categoryIndex, int achievementIndex);

}  // namespace game
