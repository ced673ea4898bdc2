/*
 * Checks key lookup through the static TranslateText and the component that replaces a label's
 * text. Lookups need the dictionary that Boot loads; before that, each key tried counts as
 * missing. The component acts on the first frame, so its fields can still be set after it is
 * added.
 */
#include "foundation/translator.h"

#include <gtest/gtest.h>

#include "engine/ui_text.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

TEST(TranslatorTest, KeysCompareIgnoringCase) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  for (const char* key : {"loading", "LOADING", "Loading", "lOaDiNg"})
    EXPECT_EQ(Translator::TranslateText(key), "Loading") << key;
  EXPECT_EQ(Translator::TranslateText("NAMELESSWARRIOR"), "Nameless Warrior");
}

TEST(TranslatorTest, AMissingKeyIsLoggedAloneAndAnswersNotFound) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  // Drops the lines logged during startup, so the exact comparison below sees only the two failed
  // lookups.
  game.log().ClearCaptured();
  EXPECT_EQ(Translator::TranslateText("noSuchKey"), "txt_not_found");
  EXPECT_EQ(Translator::TranslateText(""), "txt_not_found");
  // The empty key is logged too, as an empty line.
  EXPECT_EQ(game.log().captured(), (std::vector<std::string>{"noSuchKey", ""}));
}

TEST(TranslatorTest, BeforeAnyDictionaryEveryKeyIsMissing) {
  GameFixture game;  // not booted
  EXPECT_EQ(Translator::TranslateText("loading"), "txt_not_found");
  EXPECT_TRUE(game.Logged("loading"));
}

TEST(TranslatorTest, TranslatesItsObjectsTextBeforeTheFirstFrame) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  auto& on = game.engine().CreateObject("Caption");
  auto& label = on.AddComponent<engine::Text>();
  label.text = "designed";
  auto& translator = on.AddComponent<Translator>();
  translator.translateText = true;
  translator.id = "LOADING";

  auto& off = game.engine().CreateObject("Fixed");
  auto& kept = off.AddComponent<engine::Text>();
  kept.text = "designed";
  // The id is valid, so only the switch being off can keep this text unchanged.
  off.AddComponent<Translator>().id = "loading";  // translateText stays off

  EXPECT_EQ(label.text, "designed");
  game.Step();
  EXPECT_EQ(label.text, "Loading");
  // The component found the Text on its own object; the test never assigned it.
  EXPECT_EQ(translator.text.get(), &label);
  EXPECT_EQ(kept.text, "designed");
}

}  // namespace
}  // namespace game
