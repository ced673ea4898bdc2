#include "content/scenes/fight_scene.h"

#include <memory>
#include <string>

#include "combat/audio_manager.h"
#include "combat/character_controller.h"
#include "combat/combo_manager.h"
#include "combat/cooldown_timer.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "combat/score_texts.h"
#include "combat/survival_manager.h"
#include "combat/tutorial_lesson.h"
#include "combat/tutorial_prompt.h"
#include "content/audio/audio_setup.h"
#include "content/figures/enemy_templates.h"
#include "content/figures/fighter_figure.h"
#include "content/scenes/fight_props.h"
#include "content/scenes/street_scenery.h"
#include "content/ui/settings_popup.h"
#include "content/ui/ui_kit.h"
#include "engine/audio_source.h"
#include "engine/particle_system.h"
#include "engine/ui.h"
#include "engine/world_draw.h"
#include "foundation/fade_manager.h"
#include "foundation/input_manager.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "progression/dresser.h"
#include "skeleton/skeleton_component.h"
#include "ui/game_over_popup.h"
#include "ui/settings_menu.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// ---- the street in world units -------------------------------------------------------------

// Half the view's height: 10 units tall, so a 1080-pixel picture shows 108 pixels a unit.
constexpr float kViewHalfHeight = 5;
constexpr float kPixelsPerUnit = 1080.0f / (2 * kViewHalfHeight);
// The street pictures put the fighters' feet 180 pixels above the bottom edge.
constexpr float kGroundAboveBottom = 180.0f / kPixelsPerUnit;
constexpr float kCameraHeight = kViewHalfHeight - kGroundAboveBottom;
constexpr float kStreetWidth = 1920.0f / kPixelsPerUnit;

// Drawing order of the world, back to front.
// The enemies draw on layer 0; the screen tint dims the street and the enemies, not the hero.
constexpr int kStreetLayer = -10;
constexpr int kTintLayer = 1;
constexpr int kHeroLayer = 2;
constexpr int kEffectLayer = 3;
// The game over's showcase: its shade over everything of the street, the figure above it.
constexpr int kShowcaseLayer = 20;

// The rigs: the hero and the thugs share the fighter's build; brutes and blinkers have their own.
constexpr const char* kFighterRig = "Skeletons/Fighter";
constexpr const char* kBruteRig = "Skeletons/Brute";
constexpr const char* kBlinkerRig = "Skeletons/Blinker";

std::string T(std::string_view key) {
  return Translator::TranslateText(key);
}

engine::SpriteRenderer& Sprite(GameObject& object, std::string picture, Vec2 size, int layer,
                               int order = 0) {
  auto& sprite = object.AddComponent<engine::SpriteRenderer>();
  sprite.picture = std::move(picture);
  sprite.size = size;
  sprite.sortingLayer = layer;
  sprite.orderInLayer = order;
  return sprite;
}

GameObject& Child(GameObject& parent, std::string name, Vec3 localPosition = {0, 0, 0}) {
  auto& o = parent.engine().CreateObject(std::move(name), &parent);
  o.transform().localPosition = localPosition;
  return o;
}

std::shared_ptr<const engine::SkeletonData> Rig(engine::Engine& e, const char* path) {
  std::string error;
  auto data = engine::SkeletonComponent::LoadData(e, path, &error);
  if (!data) e.log().Write(error);
  return data;
}

// ---- the fighters ----------------------------------------------------------------------------

struct HeroParts {
  CharacterController* controller;
  GameObject* cameraTarget;
  GameObject* centre;
};

HeroParts MakeHero(engine::Engine& e) {
  // The dressed fighter, named "Character" so that its dresser sets up the weapon trails.
  FighterFigureOptions options;
  options.skeleton = kFighterRig;
  options.sortingLayer = kHeroLayer;
  const FighterFigure built = BuildFighterFigure(e, options);
  GameObject& o = *built.root;
  engine::SkeletonComponent& figure = *built.figure;
  auto& hero = o.AddComponent<CharacterController>();
  hero.anim = &figure;
  hero.dresser = built.dresser;

  auto& head = Child(o, "Head", {0, 1.7f, 0});
  auto& headFollower = head.AddComponent<BoneFollower>();
  headFollower.anim = &figure;
  headFollower.bone = "Head";
  hero.head = head.ref();
  auto& hip = Child(o, "Hip");
  auto& hipFollower = hip.AddComponent<BoneFollower>();
  hipFollower.anim = &figure;
  hipFollower.bone = "Hip";
  hero.hip = hip.ref();
  auto& shadow = Child(o, "Shadow");
  Sprite(shadow, "Graphics/Fight/Shadow", {1.5f, 0.38f}, kHeroLayer, -1);
  hero.shadow = shadow.ref();
  auto& cameraTarget = Child(o, "CameraTarget");
  hero.cameraTarget = cameraTarget.ref();
  // The street's centre moves with the hero, so waves always come from off the screen.
  auto& centre = Child(o, "StreetCentre");

  // Lightning burns the whole street.
  auto& lightning = Child(o, "LightningEffect");
  // Bolts across the view, striking the road, with the hero standing in the gap between two.
  for (int i = 0; i < 6; ++i) {
    const float x = (static_cast<float>(i) - 2.5f) * 2.7f;
    auto& bolt = Child(lightning, "Bolt", {x, 4.6f, 0});
    Sprite(bolt, "Graphics/UI/LightningBolt", {2.4f, 9.6f}, kEffectLayer, i);
  }
  lightning.SetActive(false);
  hero.lightningEffect = lightning.ref();
  auto& block = Child(o, "BlockEffect", {0, 1.1f, 0});
  Sprite(block, "Graphics/UI/Glow", {3.2f, 3.2f}, kEffectLayer).color = {0.45f, 0.8f, 1, 0.85f};
  block.SetActive(false);
  hero.blockEffect = block.ref();
  auto& slow = Child(o, "SlowTimeEffect", {0, 1.3f, 0});
  Sprite(slow, "Graphics/UI/SlowTimeClock", {5.5f, 5.5f}, kTintLayer, 1).color = {1, 1, 1, 0.8f};
  slow.SetActive(false);
  hero.slowTimeEffect = slow.ref();
  return {&hero, &cameraTarget, &centre};
}

// ---- the interface ---------------------------------------------------------------------------

// A popup without a backdrop or a close button: the HUD, the bar and the notices.
template <class P = PopUp>
P& Panel(GameObject& canvas, std::string name, const UiPlace& frame, std::string title) {
  UiPopupLook look;
  look.size = frame.size;
  look.title = std::move(title);
  look.closeButton = false;
  look.backdrop = false;
  P& popup = UiPopup<P>(canvas, std::move(name), look);
  // The bar and the notices sit over the fight without holding it back.
  popup.blocksFightInput = false;
  // Without a backdrop the popup is its frame's rectangle: placing the popup places the frame.
  if (auto* rt = popup.gameObject().template GetComponent<engine::RectTransform>()) {
    rt->SetAnchor(frame.anchor);
    rt->pivot = frame.pivot;
    rt->SetAnchoredPosition(frame.position);
  }
  return popup;
}

engine::UiImage& Gauge(GameObject& hud, std::string name, Vec2 at, const char* back,
                       const char* fill, CooldownTimer& timer) {
  auto& root = UiRect(hud, std::move(name), {{0, 1}, at, {150, 150}, {0, 1}});
  UiPicture(root, "Back", UiPlace::Centre({150, 150}), back).raycastTarget = false;
  auto& ring = UiPicture(root, "Fill", UiPlace::Centre({150, 150}), fill);
  ring.raycastTarget = false;
  ring.fillMethod = engine::FillMethod::Radial360;
  ring.fillOrigin = engine::FillOrigin::Top;
  ring.fillClockwise = true;
  ring.SetFillAmount(0);
  timer.fill = &ring;
  return ring;
}

void BuildHud(GameObject& canvas, SurvivalManager& run) {
  // The HUD is a popup the run opens at once; nothing on it takes the pointer.
  UiPopupLook look;
  look.size = {1920, 1080};
  look.closeButton = false;
  look.backdrop = false;
  PopUp& hud = UiPopup<PopUp>(canvas, "HUD", look);
  hud.blocksFightInput = false;
  GameObject& root = hud.gameObject();
  // The HUD's corners are the screen's.
  root.GetComponent<engine::RectTransform>()->Stretch();
  root.FindChild("Frame")->GetComponent<engine::UiImage>()->color = Color::Clear();
  root.FindChild("Frame")->GetComponent<engine::UiImage>()->raycastTarget = false;
  run.hudPopUp = &hud;

  // A shade down from the top edge under the whole HUD: the figures and gauges stay legible
  // over the moon, the lamps and the lit windows of every street, wherever the camera is.
  UiPicture(root, "TopShade", {{0.5f, 1}, {0, 0}, {1920, 330}, {0.5f, 1}}, "Graphics/UI/TopShade")
      .raycastTarget = false;

  engine::Text& souls = UiCurrencyRow(root, "Souls", {{0, 1}, {40, -36}, {400, 100}, {0, 1}},
                                      "Graphics/Menu/Soul", "0");
  run.soulsGainedText = &souls;

  // A dark plate keeps the figure readable over the moon and the lamps.
  auto& plate = UiFill(root, "ScorePlate", {{0.5f, 1}, {0, -18}, {380, 176}, {0.5f, 1}},
                       Color{0.03f, 0.04f, 0.1f, 0.82f}, 40);
  plate.raycastTarget = false;
  auto& caption = UiLabel(root, "ScoreCaption", {{0.5f, 1}, {0, -26}, {600, 46}, {0.5f, 1}},
                          T("score"), UiTextLook::Caption);
  caption.raycastTarget = false;
  auto& score =
      UiLabel(root, "Score", {{0.5f, 1}, {0, -66}, {700, 120}, {0.5f, 1}}, "0", UiTextLook::Number);
  score.fontSize = 110;
  score.raycastTarget = false;
  run.scoreText = &score;

  auto& lightning = root.AddComponent<CooldownTimer>();
  lightning.type = CooldownTimer::lightning;
  Gauge(root, "LightningGauge", {44, -160}, "Graphics/UI/CooldownBackLightning",
        "Graphics/UI/CooldownFillLightning", lightning);
  auto& slowRoot = UiRect(root, "SlowTimeGaugeHolder", UiPlace::Fill());
  auto& slow = slowRoot.AddComponent<CooldownTimer>();
  slow.type = CooldownTimer::slowTime;
  Gauge(slowRoot, "SlowTimeGauge", {214, -160}, "Graphics/UI/CooldownBackSlowTime",
        "Graphics/UI/CooldownFillSlowTime", slow);
  auto& slowRing = UiPicture(*slowRoot.FindChild("SlowTimeGauge"), "FillSlow",
                             UiPlace::Centre({150, 150}), "Graphics/UI/CooldownFillSlow");
  slowRing.raycastTarget = false;
  slowRing.fillMethod = engine::FillMethod::Radial360;
  slowRing.fillOrigin = engine::FillOrigin::Top;
  slowRing.SetFillAmount(0);
  slow.fillSlow = &slowRing;

  // The pause corner: the run watches the upper right corner itself, the picture marks it.
  auto& pause = UiPicture(root, "PauseCorner", {{1, 1}, {-40, -40}, {128, 128}, {1, 1}},
                          "Graphics/UI/RoundButton");
  pause.raycastTarget = false;
  auto& glyph =
      UiPicture(pause.gameObject(), "Icon", UiPlace::Centre({72, 72}, {0, 4}), "Graphics/UI/Pause");
  glyph.raycastTarget = false;
}

GameObject& TapHint(GameObject& canvas, std::string name, bool right, std::string caption) {
  // Over the middle of its half of the screen, at any interface size.
  auto& root = UiRect(canvas, std::move(name),
                      {{right ? 0.75f : 0.25f, 0}, {0, 420}, {420, 420}, {0.5f, 0.5f}});
  auto& glow = UiPicture(root, "Glow", UiPlace::Centre({420, 420}), "Graphics/UI/Glow");
  glow.color = Color{1, 0.7f, 0.3f, 0.5f};
  glow.raycastTarget = false;
  const std::string tap = right ? "Graphics/UI/TapHintRight" : "Graphics/UI/TapHintLeft";
  auto& hand = UiPicture(root, "Hand", UiPlace::Centre({256, 256}), tap);
  hand.raycastTarget = false;
  auto& label = UiLabel(root, "Caption", {{0.5f, 0}, {0, -40}, {760, 70}, {0.5f, 1}},
                        std::move(caption), UiTextLook::Heading);
  label.raycastTarget = false;
  auto& prompt = root.AddComponent<TutorialPrompt>();
  prompt.caption = &label;
  prompt.picture = &hand;
  prompt.tapPicture = tap;
  prompt.pressPicture = right ? "Graphics/UI/ArrowRight" : "Graphics/UI/ArrowLeft";
  prompt.side = right ? 1 : -1;
  // The lesson reads across the bottom of the screen, over the dark road under the hint's words.
  auto& lesson =
      UiLabel(root, "Lesson", {{0.5f, 0}, {right ? -480.0f : 480.0f, -122}, {1760, 80}, {0.5f, 1}},
              "", UiTextLook::Body);
  lesson.fontSize = 38;
  lesson.autoSize = true;
  lesson.maxSize = 38;
  lesson.minSize = 24;
  lesson.raycastTarget = false;
  lesson.gameObject().SetActive(false);
  root.AddComponent<TutorialLesson>().text = &lesson;
  root.SetActive(false);
  return root;
}

void BuildBuffBar(GameObject& canvas, SurvivalManager& run, GameObject& target) {
  PopUp& bar =
      Panel(canvas, "BuffBar", {{0.5f, 1}, {0, -220}, {1000, 400}, {0.5f, 1}}, T("chooseStone"));
  run.buffBar = &bar;
  GameObject& frame = *bar.gameObject().FindChild("Frame");
  bar.gameObject().FindChild("Description")->SetActive(false);
  struct Stone {
    int button;
    int packItem;
    const char* picture;
  };
  const Stone stones[3] = {
      {0, SurvivalManager::progressStoneIndex, "Graphics/Stones/progressStoneSmall"},
      {1, SurvivalManager::scoreStoneIndex, "Graphics/Stones/scoreStoneSmall"},
      {2, SurvivalManager::soulStoneIndex, "Graphics/Stones/soulStoneSmall"}};
  const auto& items = SetupManager::S().data->packItems;
  for (const Stone& s : stones) {
    const float x = (static_cast<float>(s.button) - 1) * 290;
    engine::Button& button =
        UiIconButton(frame, "Stone" + std::to_string(s.button), {{0.5f, 0}, {x, 170}, {180, 180}},
                     s.picture, target, "StoneUsed", s.button);
    const int amount = static_cast<size_t>(s.packItem) < items.size()
                           ? items[static_cast<size_t>(s.packItem)].amount
                           : 0;
    auto& count = UiLabel(button.gameObject(), "Count", {{0.5f, 0}, {0, -34}, {200, 56}},
                          std::string("x").append(std::to_string(amount)), UiTextLook::Number);
    count.fontSize = 44;
    run.buffs[static_cast<size_t>(s.button)] = button.gameObject().ref();
  }
}

PopUp& Notice(GameObject& canvas, std::string name, std::string text) {
  PopUp& notice = Panel(canvas, std::move(name), {{0.5f, 1}, {0, -210}, {900, 190}, {0.5f, 1}},
                        std::move(text));
  notice.gameObject().FindChild("Description")->SetActive(false);
  return notice;
}

// The dressed figure the game-over popup shows, standing in the light left of the popup: a
// world figure (the interface draws over the world), so the street behind it is shaded by a
// sheet of its own. It moves with the camera.
GameObject& BuildShowcase(engine::Engine& e, GameObject& camera, GameOverPopup& popup) {
  auto& showcase = Child(camera, "PlayerShowcase", {-5.4f, -kCameraHeight, 0});
  auto& shade = Child(showcase, "Shade", {5.4f, kCameraHeight, 0});
  Sprite(shade, "", {2 * kStreetWidth, 4 * kViewHalfHeight}, kShowcaseLayer, -20).color =
      Color{0.01f, 0.01f, 0.05f, 0.72f};
  auto& light = Child(showcase, "Light", {0, 1.9f, 0});
  Sprite(light, "Graphics/UI/Glow", {6.5f, 6.5f}, kShowcaseLayer, -10).color =
      Color{1, 0.62f, 0.28f, 0.42f};
  auto& floor = Child(showcase, "Floor", {0, 0.05f, 0});
  Sprite(floor, "Graphics/Fight/Shadow", {2.6f, 0.6f}, kShowcaseLayer, -5);
  FighterFigureOptions options;
  options.name = "ShowcaseFigure";
  options.isShowcase = true;
  options.sortingLayer = kShowcaseLayer;
  options.skeleton = kFighterRig;
  const FighterFigure figure = BuildFighterFigure(e, options, &showcase);
  if (auto* o = figure.root.get()) o->transform().localScale = {1.25f, 1.25f, 1};
  popup.dresser = figure.dresser;
  popup.playerShowcase = showcase.ref();
  showcase.SetActive(false);
  return showcase;
}

// One of the three bottom panels: an icon, a line of text and the button that acts on it.
GameObject& BottomPanel(GameObject& frame, std::string name, const char* icon, std::string text,
                        std::string buttonLabel, GameObject& target, std::string method) {
  auto& panel = UiFill(frame, std::move(name), {{0.5f, 0}, {0, 36}, {1020, 230}, {0.5f, 0}},
                       Color{0.05f, 0.06f, 0.14f, 0.85f}, 28);
  UiPlaceWhenScaled(panel.gameObject(), {{0.5f, 0}, {0, 30}, {920, 230}, {0.5f, 0}});
  panel.outlineWidth = 3;
  panel.outlineColor = UiPalette::panelLight;
  GameObject& o = panel.gameObject();
  UiPicture(o, "Icon", {{0, 0.5f}, {40, 0}, {150, 150}, {0, 0.5f}}, icon).preserveAspect = true;
  auto& line = UiLabel(o, "Text", {{0, 0.5f}, {215, 0}, {420, 190}, {0, 0.5f}}, std::move(text),
                       UiTextLook::Body);
  line.hAlign = engine::HAlign::Left;
  line.fontSize = 32;
  line.minSize = 24;
  line.autoSize = true;
  line.maxSize = 34;
  UiPlaceWhenScaled(line.gameObject(), {{0, 0.5f}, {205, 0}, {330, 200}, {0, 0.5f}});
  UiButton(o, "Button", {{1, 0.5f}, {-30, 0}, {340, 120}, {1, 0.5f}}, std::move(buttonLabel),
           target, std::move(method));
  return o;
}

void BuildGameOver(GameObject& canvas, SurvivalManager& run, GameObject& target,
                   GameObject& camera) {
  UiPopupLook look;
  look.size = {1120, 1000};
  look.title = T("gameOver");
  look.closeButton = false;
  GameOverPopup& popup = UiPopup<GameOverPopup>(canvas, "GameOverPopup", look);
  run.gameOverPopUp = &popup;
  popup.survivalManager = &run;
  GameObject& root = popup.gameObject();
  // The popup takes every press, but the showcase's own sheet shades the street: the figure
  // on the left must not be dimmed twice.
  if (auto* backdrop = root.FindChild("Backdrop"))
    backdrop->GetComponent<engine::UiImage>()->color = Color::Clear();
  GameObject& frame = *root.FindChild("Frame");
  frame.FindChild("Description")->SetActive(false);
  if (auto* rt = frame.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({330, -10});
  // On a larger interface the popup is lower and its three buttons share a row, so that it grows
  // and still leaves the figure on the left in the light.
  UiPlaceWhenScaled(frame, UiPlace::Centre({980, 790}, {250, 0}));
  BuildShowcase(canvas.engine(), camera, popup);

  struct Row {
    const char* name;
    std::string caption;
    float y;
  };
  const Row rows[3] = {{"LastScore", T("lastScore"), 730},
                       {"BestScore", T("bestScore"), 650},
                       {"SoulsGained", T("souls"), 570}};
  constexpr float kLargerRowsDown = 130;
  for (const Row& row : rows) {
    // Captions end left of the middle, figures start right of it (after the soul icon).
    auto& caption = UiLabel(frame, std::string(row.name) + "Caption",
                            {{0.5f, 0}, {-210, row.y}, {380, 76}}, row.caption, UiTextLook::Body);
    UiPlaceWhenScaled(caption.gameObject(),
                      {{0.5f, 0}, {-210, row.y - kLargerRowsDown}, {380, 76}});
    caption.hAlign = engine::HAlign::Right;
    const bool souls = std::string_view(row.name) == "SoulsGained";
    const float figureX = souls ? 300.0f : 230.0f;
    auto& figure =
        UiLabel(frame, row.name, {{0.5f, 0}, {figureX, row.y}, {400, 84}}, "0", UiTextLook::Number);
    UiPlaceWhenScaled(figure.gameObject(),
                      {{0.5f, 0}, {figureX, row.y - kLargerRowsDown}, {400, 84}});
    figure.fontSize = 66;
    figure.hAlign = engine::HAlign::Left;
    GameObject& o = figure.gameObject();
    if (std::string_view(row.name) == "LastScore") {
      o.AddComponent<ScoreText>();
    } else if (std::string_view(row.name) == "BestScore") {
      o.AddComponent<BestScoreText>();
    } else {
      o.AddComponent<SoulsTextSurvival>().survivalManager = &run;
      auto& icon =
          UiPicture(frame, "SoulIcon", {{0.5f, 0}, {66, row.y}, {68, 68}}, "Graphics/Menu/Soul");
      icon.preserveAspect = true;
      UiPlaceWhenScaled(icon.gameObject(), {{0.5f, 0}, {66, row.y - kLargerRowsDown}, {68, 68}});
    }
  }
  struct Action {
    const char* name;
    std::string label;
    const char* method;
    UiPlace place, larger;
  };
  const Action actions[] = {
      {"PlayAgain",
       T("playAgain"),
       "SurvivalClicked",
       {{0.5f, 0}, {0, 440}, {560, 124}},
       {{0.5f, 0}, {0, 344}, {300, 124}}},
      {"Items",
       T("items"),
       "ItemsClicked",
       {{0.5f, 0}, {-240, 310}, {420, 106}},
       {{0.5f, 0}, {-312, 344}, {300, 106}}},
      {"Menu",
       T("mainMenu"),
       "BackToMainMenu",
       {{0.5f, 0}, {240, 310}, {420, 106}},
       {{0.5f, 0}, {312, 344}, {300, 106}}},
  };
  for (const Action& a : actions)
    UiPlaceWhenScaled(UiButton(frame, a.name, a.place, a.label, target, a.method).gameObject(),
                      a.larger);

  popup.reviewPanel = BottomPanel(frame, "ReviewPanel", "Graphics/UI/ReviewStar", T("rateUsText"),
                                  T("rateUs"), root, "RateUsButton")
                          .ref();
  popup.videoPanel = BottomPanel(frame, "VideoPanel", "Graphics/UI/Video", T("doubleSoulsText"),
                                 T("doubleSouls"), root, "DoubleSoulButton")
                         .ref();
  popup.offerWallPanel = BottomPanel(frame, "OfferWallPanel", "Graphics/Packs/Pack1",
                                     T("getPacksText"), T("packs"), root, "PacksButton")
                             .ref();
  popup.reviewPanel.get()->SetActive(false);
  popup.videoPanel.get()->SetActive(false);
}

void BuildPauseMenu(GameObject& canvas, SurvivalManager& run, GameObject& target) {
  run.settingsPop = &BuildSettingsPopup(canvas, T("paused"), &target);
}

}  // namespace

// ---- the scene -------------------------------------------------------------------------------

void BuildFightScene(engine::Engine& e) {
  AddAudioManager(e);
  const auto fighter = Rig(e, kFighterRig);
  const auto brute = Rig(e, kBruteRig);
  const auto blinker = Rig(e, kBlinkerRig);

  // The screen tint, unless an earlier fight left one: a dark sheet over the street and the
  // enemies, under the hero and the moves' effects.
  if (!FadeManager::instance()) {
    auto& tintObject = e.CreateObject("FadeManager");
    auto& tint = tintObject.AddComponent<FadeManager>();
    tint.sr = &Sprite(tintObject, "", {1000, 1000}, kTintLayer);
    tint.sr->color = Color{0.01f, 0.01f, 0.04f, 0};
  }

  // The hero and the camera that follows it.
  HeroParts hero = MakeHero(e);
  auto& cameraObject = e.CreateObject("Main Camera");
  // Where it follows the hero from, so the street's layers start from the view they show.
  cameraObject.transform().localPosition = {0, kCameraHeight, 0};
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = kViewHalfHeight;
  camera.backgroundColor = Color::FromBytes(7, 8, 15);
  auto& follow = cameraObject.AddComponent<CameraFollow>();
  follow.target = hero.cameraTarget->ref();
  follow.offset = {0, kCameraHeight};
  hero.controller->cameraShaker = &camera;
  // The street, in parallax layers under the camera.
  BuildStreetScenery(cameraObject, {kStreetWidth, 2 * kViewHalfHeight, kStreetLayer});

  // The fight's services.
  e.CreateObject("InputManager").AddComponent<InputManager>();
  e.CreateObject("ComboManager").AddComponent<ComboManager>();
  auto& director = e.CreateObject("NpcManager").AddComponent<NpcManager>();
  director.anchor = hero.centre->ref();
  auto kind = [](EnemyKind k, std::shared_ptr<const engine::SkeletonData> rig) {
    return [k, rig](NpcManager& m, Vec3 at) { return BuildEnemy(m.engine(), k, rig, at); };
  };
  director.thugTemplate = kind(EnemyKind::Thug, fighter);
  // A build that cannot be read falls back on the fighter's, so the street still fills.
  director.bruteTemplate = kind(EnemyKind::Brute, brute ? brute : fighter);
  director.blinkerTemplate = kind(EnemyKind::Blinker, blinker ? blinker : fighter);

  // The interface.
  auto& runObject = e.CreateObject("SurvivalManager");
  auto& run = runObject.AddComponent<SurvivalManager>();
  GameObject& canvas = UiCanvas(e, "FightCanvas", 0);
  BuildHud(canvas, run);
  director.tapLeft = TapHint(canvas, "TapLeft", false, T("tapLeft")).ref();
  director.tapRight = TapHint(canvas, "TapRight", true, T("tapRight")).ref();
  BuildBuffBar(canvas, run, runObject);
  run.progressStonePop = &Notice(canvas, "ProgressStonePopUp", T("progressStoneActive"));
  run.scoreStonePop = &Notice(canvas, "ScoreStonePopUp", T("scoreStoneActive"));
  run.soulStonePop = &Notice(canvas, "SoulStonePopUp", T("soulStoneActive"));
  BuildGameOver(canvas, run, runObject, cameraObject);
  BuildPauseMenu(canvas, run, runObject);
  run.loadingObject =
      UiLoadingIndicator(canvas, "LoadingObject", UiPlace::Centre({320, 320}), T("loading"))
          .gameObject()
          .ref();
}

}  // namespace game
