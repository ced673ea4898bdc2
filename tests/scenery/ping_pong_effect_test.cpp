// The small scenery effects: the real-time pulse and the background picker.
#include "scenery/ping_pong_effect.h"

#include <gtest/gtest.h>

#include "engine/ui_image.h"
#include "foundation/setup_manager.h"
#include "scenery/background_picker.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

TEST(PingPongEffect, PulsesOnRealTimeAlsoWhileTheGameStandsStill) {
  GameFixture game;
  auto& o = game.engine().CreateObject("Emblem");
  auto& pulse = o.AddComponent<PingPongEffect>();
  pulse.speed = 10;
  pulse.strength = 5;
  // Set before the first step, so all movement seen below must come from unscaled time.
  game.engine().SetTimeScale(0);
  float low = 10, high = 0;
  for (int i = 0; i < 120; ++i) {
    game.Step();
    const double u = game.engine().unscaledTime();
    const float s = o.transform().localScale.x;
    low = std::min(low, s);
    // The wave rises for half a second and falls for the other half: phase 0.25 gives 1.25, phase
    // 0.5 gives the peak 1.5, and phase 0.75 gives 1.25 again.
    high = std::max(high, s);
    // A triangle wave of period 1 s between 1 and 1.5.
    const double phase = std::fmod(u, 1.0);
    const double want = 1 + (phase < 0.5 ? phase : 1 - phase);
    EXPECT_NEAR(s, want, 1e-3) << "at " << u;
    EXPECT_EQ(o.transform().localScale.y, s);
  }
  // Steps sample the wave at discrete times and can miss its exact ends, hence the wider tolerance
  // here.
  EXPECT_NEAR(low, 1.0f, 0.02f);
  EXPECT_NEAR(high, 1.5f, 0.02f);
}

TEST(BackgroundPicker, ShowsOnlyTheObjectOrPictureOfTheCurrentSet) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  auto& e = game.engine();
  // Chosen before the first step, because the checks after it expect the pickers to have applied
  // the set without a call to Refresh.
  SetupManager::S().backgroundId = 2;
  auto& sets = e.CreateObject("Sets");
  auto& picker = sets.AddComponent<BackgroundPicker>();
  picker.isCamera = true;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 4; ++i) {
    objects.push_back(&e.CreateObject("Set" + std::to_string(i), &sets));
    picker.bgObjects.emplace_back(objects.back());
  }
  auto& imageObject = e.CreateObject("Menu");
  auto& image = imageObject.AddComponent<engine::UiImage>();
  auto& menuPicker = imageObject.AddComponent<BackgroundPicker>();
  menuPicker.image = &image;
  menuPicker.bgSprites = {"A", "B", "C"};
  game.Step();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(objects[i]->activeSelf(), i == 2) << i;
  // The id is a zero-based index, so 2 selects the third picture.
  EXPECT_EQ(image.picture, "C");
  SetupManager::S().backgroundId = 0;
  // The test refreshes by hand after changing the id and does not step the game in between.
  menuPicker.Refresh();
  EXPECT_EQ(image.picture, "A");
  // Id 7 lies past the end of the three pictures. The refresh must cope with that and leave "A" on
  // show.
  SetupManager::S().backgroundId = 7;  // more sets than this scene has
  menuPicker.Refresh();
  EXPECT_EQ(image.picture, "A");
}

}  // namespace
}  // namespace game
