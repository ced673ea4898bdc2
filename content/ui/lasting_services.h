#pragma once
// What the opening scene builds to last for the whole process, each on an object kept across
// scene loads and drawn above every screen: the reward popup, the store (its popup, product
// cards, purchase indicator and the sandbox store's confirm dialog) and the ad manager with the
// desktop's video ad.

#include "engine/engine.h"

namespace game {

void BuildRewardPopup(engine::Engine& engine);
void BuildStore(engine::Engine& engine);
void BuildAdManager(engine::Engine& engine);

// Canvas orders: above the screens (0) and below the achievement banner (100), except the ad,
// which covers everything.
inline constexpr int kStoreCanvasOrder = 80;
inline constexpr int kSandboxCanvasOrder = 85;
inline constexpr int kRewardCanvasOrder = 90;
inline constexpr int kAdCanvasOrder = 120;

}  // namespace game
