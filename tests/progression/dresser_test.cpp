// The dresser on the real fighter: every category worn and taken off, the trails glued to the
// weapon bones, the level effects, and the equipped-items string built, read back for every item
// of the catalogue and survived when it is malformed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/combo_manager.h"
#include "content/figures/fighter_figure.h"
#include "engine/game_object.h"
#include "engine/trail_renderer.h"
#include "foundation/setup_manager.h"
#include "progression/dresser.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;
using Item = SetupManager::Item;

// Gives the live catalogue entry, so a level or slot changed through it is what the dresser reads
// next. An unknown id throws from at().
Item& ItemNamed(const std::string& id) {
  return *SetupManager::S().items.at(id);
}
// The indexes used below are 0 for weapons, 1 for hats, 2 for bracelets, 3 for capes and 4 for
// character skins.
SetupManager::ItemCategory& Category(int index) {
  return SetupManager::S().data->itemCategories.at(static_cast<size_t>(index));
}

// The attachment name a slot shows, "" for none.
std::string Shown(const engine::Skeleton& s, std::string_view slot) {
  const engine::Slot* sl = s.FindSlot(slot);
  // A missing slot, a negative name id and a slot without an attachment all count as showing
  // nothing. The id has to be tested before it is used as an index into the names.
  if (!sl || sl->AttachmentNameId() < 0 || !sl->Attachment()) return "";
  return s.Data().attachmentNames[static_cast<size_t>(sl->AttachmentNameId())];
}

// Looks through every slot a weapon may occupy, because which of them is filled depends on the
// weapon; one filled slot is enough.
bool AnyWeaponShown(const engine::Skeleton& s) {
  for (std::string_view slot : Dresser::kWeaponSlots)
    if (!Shown(s, slot).empty()) return true;
  return false;
}

class DresserTest : public ::testing::Test {
 protected:
  GameFixture game;
  void SetUp() override { ASSERT_TRUE(game.Boot()); }

  // Builds a figure and lets one frame pass, so that its components have started before a test
  // looks at them. Tests that use the default name expect the equipped items to be worn without a
  // call, while those with other names call the dresser themselves. The data check is an EXPECT
  // because gtest's ASSERT macros need a function that returns void.
  FighterFigure Figure(const std::string& name = "Character", bool showcase = false) {
    FighterFigureOptions o;
    o.name = name;
    o.isShowcase = showcase;
    FighterFigure f = BuildFighterFigure(game.engine(), o);
    EXPECT_TRUE(f.figure->HasData());
    game.Step();
    return f;
  }
  static engine::Skeleton& Skel(const FighterFigure& f) { return f.figure->skeleton(); }
  // Track 0 carries the idle and attack animations; an empty track has no entry and reads as "".
  static std::string Playing(const FighterFigure& f) {
    engine::TrackEntry* e = f.figure->state().GetCurrent(0);
    return e ? e->AnimationName() : "";
  }
  // Reads the outfit picture from the renderer's property block, where the tests expect a worn
  // skin to leave its texture name.
  static std::string Mask(const FighterFigure& f) {
    return std::string(f.renderer->PropertyBlock().Texture("_MaskTex"));
  }
};

// Two figures go through all weapons: the hero takes each one off again, while the showcase
// changes straight from one weapon to the next.
TEST_F(DresserTest, WearsAndTakesOffEveryWeapon) {
  FighterFigure hero = Figure("Showroom");
  FighterFigure showcase = Figure("Showcase", true);
  for (const Item& w : Category(0).items) {
    hero.dresser->DressItem("weapon", w.id);
    // The slot may be given as the general "weapon" or as one of the item's own wield slots, and
    // both calls have to dress it.
    showcase.dresser->DressItem(w.wieldSlots.front(), w.id);
    EXPECT_EQ(Skel(hero).GetSkin().Name(), w.id);
    EXPECT_TRUE(AnyWeaponShown(Skel(hero))) << w.id;
    // A plain figure takes the idle of its weapon type, but a showcase keeps "GeneralIdle"
    // whatever it holds.
    EXPECT_EQ(Playing(hero), ComboManager::GetTypeString(w.subCategory) + "Idle0") << w.id;
    EXPECT_EQ(Playing(showcase), "GeneralIdle") << w.id;
    hero.dresser->UndressWeapon();
    EXPECT_FALSE(AnyWeaponShown(Skel(hero))) << w.id;
    EXPECT_EQ(Skel(hero).GetSkin().Name(), "default");
  }
  // The weapon comes back when shown again, and an unknown id changes nothing.
  ItemNamed("axe3").Equip();
  // No id is passed here: the weapon comes from the catalogue's equipped item, which is why axe3
  // is equipped first.
  hero.dresser->SetWeaponVisible(true);
  EXPECT_EQ(Skel(hero).GetSkin().Name(), "axe3");
  EXPECT_EQ(Shown(Skel(hero), "Weapon"), "Weapon");
  hero.dresser->DressItem("weapon", "no-such-weapon");
  EXPECT_EQ(Skel(hero).GetSkin().Name(), "axe3");
}

// Hats and bracelets share one table because they follow the same rule: the worn item appears as
// the attachment "Items/" plus its id, and the zero item of each category stands for wearing
// nothing.
TEST_F(DresserTest, WearsAndTakesOffHatsAndBracelets) {
  FighterFigure f = Figure("Showroom");
  const struct {
    int category;
    const char* slot;
    const char* bodySlot;
    const char* none;
  } cases[] = {{1, "head", "Hat", "hat0"}, {2, "bracelet", "Bracer", "bracelet0"}};
  for (const auto& c : cases) {
    for (const Item& item : Category(c.category).items) {
      f.dresser->DressItem(c.slot, item.id);
      EXPECT_EQ(Shown(Skel(f), c.bodySlot), item.id == c.none ? "" : "Items/" + item.id);
    }
    // Puts a visible item on again, and the ASSERT after it confirms that. Otherwise the undress
    // check could pass on a slot that was empty already.
    f.dresser->DressItem(c.slot, Category(c.category).items.back().id);
    ASSERT_NE(Shown(Skel(f), c.bodySlot), "");
    if (c.category == 1) {
      f.dresser->UndressHat();
    } else {
      f.dresser->UndressBracelet();
    }
    EXPECT_EQ(Shown(Skel(f), c.bodySlot), "");
  }
}

TEST_F(DresserTest, CapesShowTheirColoursAndLength) {
  FighterFigure f = Figure("Showroom");
  for (const Item& cape : Category(3).items) {
    // The cape is handed over directly, so nothing has to be equipped for this loop.
    f.dresser->ToggleCloak(true, &cape);
    Cloak& cloak = *f.cloak;
    ASSERT_EQ(cloak.gameObject().activeSelf(), !cape.colors.empty()) << cape.id;
    // A cape without colours means no cape. Its cloak stays hidden, and there is no first colour
    // to read.
    if (cape.colors.empty()) continue;
    game.Step();  // the cloak prepares itself on its first frame
    engine::Color first, second;
    ASSERT_TRUE(ParseHtmlColor(cape.colors.front(), &first));
    second = first;
    // With two colours the line runs from the first to the second; with one, both ends share it.
    // The sprite takes the first in either case.
    if (cape.colors.size() == 2) {
      ASSERT_TRUE(ParseHtmlColor(cape.colors[1], &second));
    }
    EXPECT_EQ(cloak.lineRenderer->startColor, first) << cape.id;
    EXPECT_EQ(cloak.lineRenderer->endColor, second) << cape.id;
    ASSERT_TRUE(cloak.cloakSprite);
    EXPECT_EQ(cloak.cloakSprite->color, first) << cape.id;
    // The item's length picks the last node drawn: 1 gives 6, 2 gives 8, and other values give the
    // full 9.
    EXPECT_EQ(cloak.length, cape.length == 1 ? 6 : cape.length == 2 ? 8 : 9) << cape.id;
    EXPECT_TRUE(cloak.anim == f.figure.get());
  }
  f.dresser->ToggleCloak(false);
  EXPECT_FALSE(f.cloak->gameObject().activeSelf());
}

TEST_F(DresserTest, CharacterSkinsPaintTheOutfit) {
  FighterFigure f = Figure("Showroom");
  // Taking a skin off returns to this texture, so it has to be known before any skin is painted.
  ASSERT_EQ(f.dresser->defaultTexture, "Textures/skin0");
  for (const Item& skin : Category(4).items) {
    f.dresser->ToggleSkin(true, &skin);
    EXPECT_EQ(Mask(f), "Textures/" + skin.id);
  }
  f.dresser->ToggleSkin(false);
  EXPECT_EQ(Mask(f), "Textures/skin0");
  // An item that has no picture leaves the skin as it was.
  f.dresser->ToggleSkin(true, &ItemNamed("skin5"));
  // The sword stands in for an item without a skin picture. Skin5 is painted first, so that
  // keeping the old picture can be told apart from falling back to the default.
  f.dresser->ToggleSkin(true, &ItemNamed("sword1"));
  EXPECT_EQ(Mask(f), "Textures/skin5");
}

TEST(DresserFallbackTest, SkinsWithoutPicturesTakeTheirColour) {
  // A build of the assets without the skin pictures.
  testsupport::TempDir dir;
  // Copies just the files that this boot and figure need, which leaves every skin picture out. The
  // directory is declared before the game and so outlives it.
  for (const char* file : {"Data/Config.json", "Data/Settings.json",
                           "Data/Translations/English.json", "Skeletons/Fighter.json"})
    dir.Write(file, test::ShippedAsset(file));
  GameFixture game(GameFixture::Options().Assets(dir.path()));
  ASSERT_TRUE(game.Boot());
  FighterFigureOptions o;
  o.name = "Showroom";
  FighterFigure f = BuildFighterFigure(game.engine(), o);
  game.Step();
  EXPECT_TRUE(f.dresser->defaultTexture.empty());
  std::vector<engine::Color> seen;
  for (const Item& skin : Category(4).items) {
    f.dresser->ToggleSkin(true, &skin);
    const auto& block = f.renderer->PropertyBlock();
    EXPECT_TRUE(block.Texture("_MaskTex").empty());
    engine::Color c;
    // Comparing addresses works because the loop walks the catalogue by reference. The first skin
    // sets no colour, so the outfit keeps its own look.
    if (&skin == &Category(4).items.front()) {
      EXPECT_FALSE(block.TryGetColor("_MaskColor", &c)) << "the default skin keeps the outfit";
      continue;
    }
    ASSERT_TRUE(block.TryGetColor("_MaskColor", &c)) << skin.id;
    // Each colour is compared with all the earlier ones, so two skins that share a colour fail
    // here.
    for (const engine::Color& other : seen) EXPECT_NE(c, other) << skin.id;
    seen.push_back(c);
  }
}

TEST_F(DresserTest, DressAllWearsEveryCategoryAndUndressAllTakesItOff) {
  for (const char* id : {"sword3", "hat2", "bracelet4", "cape5", "skin3", "VictoryBow"})
    ItemNamed(id).Equip();
  FighterFigure f = Figure("Showroom");
  // One call dresses from what each category has equipped, so the items have to be equipped
  // beforehand.
  f.dresser->DressAll();
  EXPECT_EQ(Skel(f).GetSkin().Name(), "sword3");
  EXPECT_EQ(Shown(Skel(f), "Hat"), "Items/hat2");
  EXPECT_EQ(Shown(Skel(f), "Bracer"), "Items/bracelet4");
  EXPECT_TRUE(f.cloak->gameObject().activeSelf());
  EXPECT_EQ(Mask(f), "Textures/skin3");
  f.dresser->UndressAll();
  EXPECT_FALSE(AnyWeaponShown(Skel(f)));
  EXPECT_EQ(Shown(Skel(f), "Hat"), "");
  EXPECT_EQ(Shown(Skel(f), "Bracer"), "");
  EXPECT_FALSE(f.cloak->gameObject().activeSelf());
  EXPECT_EQ(Mask(f), "Textures/skin0");
}

TEST_F(DresserTest, AnEquippedIdThatNamesNoItemStillDressesItemZero) {
  Category(0).equippedItemId = "sword9";
  // Both the pointer and the id are spoiled, as with a saved id that the catalogue does not know.
  // DressAll then has to fall back to the category's first item.
  Category(0).equippedItem = nullptr;
  FighterFigure f = Figure("Showroom");
  f.dresser->DressAll();
  EXPECT_EQ(Skel(f).GetSkin().Name(), Category(0).items.front().id);
}

// A tracked bone is an index into the skeleton's bones, and -1 means that no trail follows
// anything. The weapon is equipped before either figure is built, so the difference in trails
// comes from how the figures were made.
TEST_F(DresserTest, OnlyTheCharacterGetsTrails) {
  ItemNamed("sword2").Equip();
  FighterFigure showcase = Figure("Showcase", true);
  EXPECT_EQ(showcase.dresser->trackedBone, -1);
  EXPECT_FALSE(showcase.dresser->weaponTrail->activeSelf());
  // but it is dressed all the same when asked
  showcase.dresser->DressAll();
  EXPECT_EQ(Skel(showcase).GetSkin().Name(), "sword2");

  FighterFigure hero = Figure();
  EXPECT_EQ(hero.dresser->trackedBone, Skel(hero).Data().FindBone("LowerHandle"));
  // A sword is held in one hand, so the second trail has no bone and its object stays inactive.
  // The dagger test covers the case of two.
  EXPECT_EQ(hero.dresser->trackedBone2, -1);
  EXPECT_TRUE(hero.dresser->weaponTrail->activeSelf());
  EXPECT_FALSE(hero.dresser->weaponTrail2->activeSelf());
  // The tip is placed along its local y axis at the weapon's trail length, which makes the trail
  // as wide as the blade it belongs to.
  EXPECT_FLOAT_EQ(hero.dresser->weaponTrailTip->transform().localPosition.y,
                  ItemNamed("sword2").trailLength);
}

// Daggers fill both hands, so both trails are in use. The figure is moved off the origin and
// mirrored before the strike, because a trail that ignored either would still match on a figure
// standing at the origin.
TEST_F(DresserTest, TrailsFollowTheWeaponBonesThroughAStrike) {
  ItemNamed("dagger3").Equip();
  FighterFigure hero = Figure();
  Dresser& d = *hero.dresser;
  const engine::Skeleton& s = Skel(hero);
  ASSERT_EQ(d.trackedBone, s.Data().FindBone("RightHandWeapon"));
  ASSERT_EQ(d.trackedBone2, s.Data().FindBone("LeftHandWeapon"));
  ASSERT_TRUE(d.weaponTrail2->activeSelf());
  hero.root->transform().localPosition = {3, 0.5f, 0};
  hero.figure->SetMirrored(true);
  hero.figure->state().SetAnimation(0, "DaggerAttack0_2", false);
  auto* tip = d.weaponTrailTip->GetComponent<engine::TrailRenderer>();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->emitting);
  int mostSamples = 0;
  for (int frame = 0; frame < 30; ++frame) {
    game.Step();
    mostSamples = std::max(mostSamples, tip->SampleCount());
    // Checked on every frame rather than at the end, since a trail that follows one frame late
    // would agree again once the bone slows down.
    for (auto [trail, bone] : {std::pair{d.weaponTrail.get(), d.trackedBone},
                               std::pair{d.weaponTrail2.get(), d.trackedBone2}}) {
      const engine::Bone& b = s.Bones()[static_cast<size_t>(bone)];
      // The expected place is the bone's position after the current frame's animation, taken
      // through the same mapping that puts the figure into the scene.
      const engine::Vec2 expect = hero.figure->SkeletonToScene().Apply(b.WorldPosition());
      const engine::Vec3 at = trail->transform().position();
      EXPECT_NEAR(at.x, expect.x, 1e-4f) << frame;
      EXPECT_NEAR(at.y, expect.y, 1e-4f) << frame;
      // The remainder brings the difference between two angles into -180 to 180, so angles a full
      // turn apart count as equal: 270 against 0 - 90 = -90 differ by 360, which becomes 0.
      const float turn =
          std::remainder(trail->transform().rotation() - (b.WorldRotationY() - 90.0f), 360.0f);
      EXPECT_NEAR(turn, 0.0f, 1e-3f) << frame;
    }
  }
  // The tip's trail was laid along the dagger's path, and it fades behind it.
  EXPECT_GE(mostSamples, 6);
  // Samples run out after a while. Once the fast part of the strike is over, fewer remain than at
  // the peak, which is why the peak is recorded during the loop.
  EXPECT_LT(tip->SampleCount(), mostSamples);
  const engine::Vec3 now = d.weaponTrailTip->transform().position();
  // The newest sample is the last one in the list, so it lies close to where the tip is now.
  EXPECT_NEAR(tip->SamplePosition(tip->SampleCount() - 1).x, now.x, 0.1f);

  // Dropping the items stops the trails; showing the weapon again starts them.
  d.DropItems();
  EXPECT_FALSE(tip->emitting);
  EXPECT_FALSE(AnyWeaponShown(s));
  d.SetWeaponVisible(true);
  EXPECT_TRUE(tip->emitting);
  EXPECT_TRUE(AnyWeaponShown(s));
}

TEST_F(DresserTest, WeaponLevelsPickTheirEffect) {
  // Of the levels listed, just 6 gives effect 3. Level 7 falls back to 2, and zero and negative
  // levels get the lowest effect, 1.
  const std::pair<int, int> levels[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2},
                                        {6, 3}, {7, 2}, {0, 1}, {-3, 1}};
  for (auto [level, id] : levels)
    EXPECT_EQ(WeaponEffectAssigner::EffectIdForLevel(level), id) << level;

  FighterFigure f = Figure("Showroom");
  WeaponEffectAssigner& fx = *f.effects;
  // The renderer reached the assigner before the first frame.
  ASSERT_TRUE(fx.renderer == f.renderer.get());
  // The lightning comes first on purpose: the later cases then have to switch it off as well as
  // switch their own effect on.
  const struct {
    int level;
    engine::SpriteEffect* on;
    const char* material;
  } cases[] = {{6, fx.lightningEffect.get(), "WeaponLightning"},
               {5, fx.shinyEffect2.get(), "WeaponGold"},
               {2, fx.shinyEffect.get(), "WeaponShine"}};
  for (const auto& c : cases) {
    f.dresser->DressItem("weapon", "sword4", c.level);
    for (engine::SpriteEffect* e :
         {fx.shinyEffect.get(), fx.shinyEffect2.get(), fx.lightningEffect.get()}) {
      // Compares all three effects, so an effect left on from the case before fails as clearly as
      // one that is missing.
      EXPECT_EQ(e->enabled(), e == c.on) << c.level;
    }
    EXPECT_EQ(c.on->Target(), f.renderer.get());
    ASSERT_TRUE(f.renderer->sharedMaterial);
    EXPECT_EQ(f.renderer->sharedMaterial->name, c.material);
    game.Step();
  }
  // Only the shine writes its glow now: the lightning's sparks are gone.
  game.Step();
  EXPECT_EQ(f.renderer->Glow().sparks, 0.0f);
  // Going back to level 6 shows that the lightning can be started again after another effect has
  // taken its place.
  f.dresser->DressItem("weapon", "sword4", 6);
  game.Step();
  EXPECT_GT(f.renderer->Glow().sparks, 0.0f);
}

TEST_F(DresserTest, TheHerosFirstDressKeepsItsEffect) {
  // The hero is dressed before the dresser hands its renderer over: the effect still lands.
  ItemNamed("polearm2").level = 6;
  // Level and weapon are set before the figure is built, because its first dressing reads both
  // from the catalogue and no later call repeats it.
  ItemNamed("polearm2").Equip();
  FighterFigure hero = Figure();
  EXPECT_TRUE(hero.effects->lightningEffect->enabled());
  EXPECT_EQ(hero.effects->lightningEffect->Target(), hero.renderer.get());
  ASSERT_TRUE(hero.renderer->sharedMaterial);
  EXPECT_EQ(hero.renderer->sharedMaterial->name, "WeaponLightning");
}

// ---- the equipped-items string ----------------------------------------------------------------

TEST_F(DresserTest, TheItemsStringCarriesTheSavedIds) {
  // The fields are, in order, weapon level, weapon, hat, bracelet, cape and skin, separated by
  // semicolons. Level 4 here becomes the leading "4".
  ItemNamed("axe2").level = 4;
  for (const char* id : {"axe2", "hat5", "bracelet0", "cape8", "skin6"}) ItemNamed(id).Equip();
  EXPECT_EQ(SetupManager::GetItemsJsonString(), "4;axe2;hat5;bracelet0;cape8;skin6");
  // An item that has no wield slots leaves its field empty; capes and skins carry the saved id
  // even when it names no item.
  ItemNamed("hat5").wieldSlots.clear();
  Category(3).equippedItemId = "cape-gone";
  // With the pointer gone, the id alone is left to write, and "cape-gone" still has to appear in
  // the string.
  Category(3).equippedItem = nullptr;
  EXPECT_EQ(SetupManager::GetItemsJsonString(), "4;axe2;;bracelet0;cape-gone;skin6");
}

// Writes the string from the equipped items and dresses another figure from it, then checks the
// part that belongs to the changed category. That covers both directions for each item of the five
// categories.
TEST_F(DresserTest, TheItemsStringRoundTripsForEveryItem) {
  FighterFigure other = Figure("LeaderboardPlayer", true);
  Dresser& d = *other.dresser;
  for (int c = 0; c <= 4; ++c) {
    for (Item& item : Category(c).items) {
      item.Equip();
      // Spreads levels over the weapons by the length of their ids: "sword1" has 6 characters and
      // gets 1 + 0 = 1, "axe1" gets 5 and "fist1" gets 6. Between them these reach all three
      // effects.
      if (c == 0) item.level = 1 + static_cast<int>(item.id.size() % 6);
      const std::string text = SetupManager::GetItemsJsonString();
      // The text is the semicolon form and not JSON, in spite of the method's name.
      d.DressWithJSON(text);
      SCOPED_TRACE(text);
      switch (c) {
        case 0: {
          EXPECT_EQ(Skel(other).GetSkin().Name(), item.id);
          const int effect = WeaponEffectAssigner::EffectIdForLevel(item.level);
          EXPECT_EQ(other.effects->lastEffectId(), effect);
          break;
        }
        case 1:
          EXPECT_EQ(Shown(Skel(other), "Hat"), item.id == "hat0" ? "" : "Items/" + item.id);
          break;
        case 2:
          EXPECT_EQ(Shown(Skel(other), "Bracer"), item.id == "bracelet0" ? "" : "Items/" + item.id);
          break;
        case 3:
          EXPECT_EQ(other.cloak->gameObject().activeSelf(), !item.colors.empty());
          break;
        case 4:
          EXPECT_EQ(Mask(other), "Textures/" + item.id);
          break;
      }
      // The figure is a showcase, so no weapon read from a string may change its idle.
      EXPECT_EQ(Playing(other), "GeneralIdle");
    }
    // Returns the category to its first item, so that the next category's strings differ from one
    // another in a single field.
    Category(c).items.front().Equip();
  }
}

// Feeds one figure a row of damaged strings. Because the figure is reused, every call also has to
// clear what the string before it put on: the cape from one case must be gone in the next.
TEST_F(DresserTest, MalformedItemsStringsNeverBreakTheFigure) {
  FighterFigure f = Figure("LeaderboardPlayer", true);
  Dresser& d = *f.dresser;
  struct Case {
    std::string text;
    std::string skin;  // weapon skin expected ("default": none)
    std::string hat, bracelet;
    bool cloak;
    std::string mask;
    int effect;  // -1: no weapon was dressed
  };
  // Ten thousand separators give far more empty fields than the six that are read; the surplus
  // must have no effect.
  const std::string many(10000, ';');
  // A field counts by its position, so "4;hat1;sword1;…" dresses nothing although all its ids
  // exist. A level that is no number or does not fit an int reads as 0, which gives effect 1. An
  // unknown id leaves its own slot empty and does not disturb the others. The last text is built
  // with an explicit length of 12, since otherwise it would end at the zero byte inside it.
  const std::vector<Case> cases = {
      {"", "default", "", "", false, "Textures/skin0", -1},
      {";", "default", "", "", false, "Textures/skin0", -1},
      {many, "default", "", "", false, "Textures/skin0", -1},
      {"4", "default", "", "", false, "Textures/skin0", -1},
      {"4;sword1", "sword1", "", "", false, "Textures/skin0", 2},
      {"abc;sword2;hat3", "sword2", "Items/hat3", "", false, "Textures/skin0", 1},
      {" 6 ;polearm3;;bracelet2", "polearm3", "", "Items/bracelet2", false, "Textures/skin0", 3},
      {"99999999999999999999;axe1", "axe1", "", "", false, "Textures/skin0", 1},
      {"-7;dagger2", "dagger2", "", "", false, "Textures/skin0", 1},
      {"6;nosuch;hat99;bracelet77;cape404;skin999", "default", "", "", false, "Textures/skin0", -1},
      {"4;hat1;sword1;cape2;skin3;bracelet1", "default", "", "", false, "Textures/skin0", -1},
      {"5;fist3;hat6;bracelet5;cape9;skin7;extra;fields;;", "fist3", "Items/hat6",
       "Items/bracelet5", true, "Textures/skin7", 2},
      {"4;../../x;Items/hat1;..;cape1;../skin1", "default", "", "", true, "Textures/skin0", -1},
      {std::string("2;sw\0rd1;h\xff\xfe", 12), "default", "", "", false, "Textures/skin0", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    // Level 6 sets the last effect to 3. A case without a usable weapon must take the sword off
    // and leave that 3 in place.
    d.DressItem("weapon", "sword4", 6);  // something to take off first
    d.DressWithJSON(c.text);
    game.Step();
    EXPECT_EQ(Skel(f).GetSkin().Name(), c.skin);
    EXPECT_EQ(AnyWeaponShown(Skel(f)), c.skin != "default");
    EXPECT_EQ(Shown(Skel(f), "Hat"), c.hat);
    EXPECT_EQ(Shown(Skel(f), "Bracer"), c.bracelet);
    EXPECT_EQ(f.cloak->gameObject().activeSelf(), c.cloak);
    EXPECT_EQ(Mask(f), c.mask);
    // Dressing a weapon records a new effect id, while undressing records none, hence the two
    // branches.
    if (c.effect >= 0) {
      EXPECT_EQ(f.effects->lastEffectId(), c.effect);
    } else {
      EXPECT_EQ(f.effects->lastEffectId(), 3) << "untouched since sword4 at level 6";
    }
    EXPECT_EQ(Playing(f), "GeneralIdle");
  }
}

// The string describes another player, so its level must not be replaced by the one the viewer's
// catalogue holds. The two are easy to tell apart: level 0 gives effect 1, and the viewer's level
// 6 would give 3.
TEST_F(DresserTest, ANegativeLevelInAnItemsStringNeverShowsTheViewersOwnLevel) {
  FighterFigure other = Figure("LeaderboardPlayer", true);
  ItemNamed("sword4").level = 6;  // the viewer's own sword, at its top effect
  for (const char* text : {"-1;sword4", "-6;sword4"}) {
    other.dresser->DressWithJSON(text);
    EXPECT_EQ(Skel(other).GetSkin().Name(), "sword4") << text;
    EXPECT_EQ(other.effects->lastEffectId(), WeaponEffectAssigner::EffectIdForLevel(0)) << text;
  }
}

TEST(EquippedItemsFieldsTest, SplittingAndTheLevelField) {
  EXPECT_TRUE(SplitEquippedItems("").empty());
  // An empty text has no fields at all, but a single separator has an empty field on each side.
  // Empty fields in the middle are kept too, because the position decides what a field means.
  EXPECT_EQ(SplitEquippedItems(";").size(), 2u);
  const auto f = SplitEquippedItems("4;a;;b");
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[2], "");
  EXPECT_EQ(f[3], "b");
  // Spaces around the number and a sign are accepted; anything else that is not a digit makes the
  // whole field 0. The last value is one more than a 32-bit int can hold and also gives 0 instead
  // of wrapping round.
  const std::pair<const char*, int> levels[] = {{"4", 4},   {" 12 ", 12},     {"+3", 3}, {"-2", -2},
                                                {"4a", 0},  {"", 0},          {"a4", 0}, {"4 5", 0},
                                                {"1e3", 0}, {"2147483648", 0}};
  for (auto [text, value] : levels) EXPECT_EQ(ParseLevelField(text), value) << text;
}

TEST(EquippedItemsFieldsTest, ReadingAndWritingTheWholeString) {
  // The seventh field is dropped on reading, so writing the result back gives exactly six.
  const EquippedItems full = ReadEquippedItems("4;sword2;hat1;bracelet0;cape3;skin2;extra");
  EXPECT_EQ(full, (EquippedItems{4, "sword2", "hat1", "bracelet0", "cape3", "skin2"}));
  EXPECT_EQ(WriteEquippedItems(full), "4;sword2;hat1;bracelet0;cape3;skin2");
  EXPECT_EQ(ReadEquippedItems(" 6 ;polearm3"), (EquippedItems{6, "polearm3", "", "", "", ""}));
  // Missing fields are written as empty ones, so even an empty text comes back with a level and
  // five separators.
  EXPECT_EQ(WriteEquippedItems(ReadEquippedItems("")), "0;;;;;");
  // ParseLevelField passes a negative number through, as with "-2" above; the limit at 0 is
  // applied when the whole string is read.
  EXPECT_EQ(ReadEquippedItems("-1;axe1").level, 0) << "no level below 0";
}

}  // namespace
}  // namespace game
