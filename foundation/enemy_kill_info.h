#pragma once
// What an enemy's death is worth; the payload of "OnEnemyKilled".

namespace game {

struct EnemyKillInfo {
  float score = 0;
  int soul = 0;
};

}  // namespace game
