#include "foundation/economy_manager.h"

#include <cstdint>
#include <limits>

#include "engine/engine.h"
#include "foundation/setup_manager.h"

namespace game {

namespace {
constexpr int64_t kMaxTotal = std::numeric_limits<int32_t>::max();

// Adds a credit to a total in 64 bits and keeps the result within a 32-bit int.
int CappedSum(int total, int64_t credit) {
  int64_t sum = static_cast<int64_t>(total) + credit;
  return static_cast<int>(sum > kMaxTotal ? kMaxTotal : sum);
}
}  // namespace

EconomyManager* EconomyManager::instance() {
  return engine::Engine::Current().Instance<EconomyManager>();
}

EconomyManager* EconomyManager::GetInstance() {
  engine::Engine& e = engine::Engine::Current();
  if (EconomyManager* existing = e.Instance<EconomyManager>()) return existing;
  engine::GameObject& object = e.CreateObject("EconomyManager");
  object.KeepAcrossSceneLoads();
  EconomyManager& wallet = object.AddComponent<EconomyManager>();
  // Set here as well as in OnCreated: inside a scene build OnCreated waits for the batch.
  e.SetInstance(&wallet);
  wallet.LoadData();
  return &wallet;
}

void EconomyManager::OnCreated() {
  if (!engine().Instance<EconomyManager>()) engine().SetInstance(this);
}

void EconomyManager::OnDestroyed() {
  engine().ClearInstance(this);
}

void EconomyManager::LoadData() {
  souls = engine().prefs().GetInt("souls", 0);
  jades = engine().prefs().GetInt("jades", 0);
}

void EconomyManager::SaveSouls() {
  engine().prefs().SetInt("souls", souls);
  CheckSoulAchievements();
}

void EconomyManager::SaveJades() {
  engine().prefs().SetInt("jades", jades);
}

bool EconomyManager::TryBuyWithSoul(int amount) {
  if (amount < 0 || souls < amount) return false;
  souls -= amount;
  SaveSouls();
  return true;
}

bool EconomyManager::TryBuyWithJade(int amount) {
  if (amount < 0 || jades < amount) return false;
  jades -= amount;
  SaveJades();
  return true;
}

int EconomyManager::GainSoul(int amount) {
  if (amount <= 0) return 0;
  // The doubling stays in single precision (exact up to 16,777,216); a product beyond the int
  // range is capped instead of being converted.
  const float doubled = static_cast<float>(amount) * 2.0f;
  const int64_t credit = doubled >= 2147483648.0f ? kMaxTotal : static_cast<int64_t>(doubled);
  const int before = souls;
  souls = CappedSum(souls, credit);
  return souls - before;
}

void EconomyManager::GainJade(int amount) {
  if (amount <= 0) return;
  jades = CappedSum(jades, amount);
  SaveJades();
}

void EconomyManager::CheckSoulAchievements() {
  auto& data = SetupManager::S().data;
  if (!data || data->achievementCategories.size() < 2) return;
  auto& list = data->achievementCategories[1].achievements;
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].amount < souls) {
      list[i].Complete();
      return;
    }
  }
}

}  // namespace game
