/*
 * Turns equipped items into changes on a figure's skeleton, cloak, renderer and weapon trails. The
 * hero is dressed from the saved equipment through DressAll, other figures can be dressed from a
 * string through DressWithJSON, and both undress first and then share DressItem, ToggleCloak and
 * ToggleSkin. Initialize also looks up the weapon bones, and the late update keeps the trails on
 * them. Undressing the weapon stops the trails but keeps the bone indices, so that showing the
 * weapon again can restart them.
 */
#include "progression/dresser.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "combat/combo_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/method_table.h"
#include "engine/trail_renderer.h"
#include "engine/world_draw.h"

namespace game {

namespace {

using Item = SetupManager::Item;
using ItemCategory = SetupManager::ItemCategory;

// Null for an empty category as well as a missing one, so callers may rely on there being a first
// item to fall back on.
ItemCategory* Category(size_t index) {
  auto& data = SetupManager::S().data;
  if (!data || index >= data->itemCategories.size()) return nullptr;
  ItemCategory& c = data->itemCategories[index];
  return c.items.empty() ? nullptr : &c;
}

const Item* Equipped(size_t category) {
  ItemCategory* c = Category(category);
  return c ? &c->EquippedOrFirst() : nullptr;
}

// Searches the weapon category alone, so the id of an item from another category gives null unless
// a weapon shares it.
const Item* WeaponById(std::string_view id) {
  ItemCategory* weapons = Category(0);
  if (!weapons) return nullptr;
  auto it = weapons->itemsByName.find(std::string(id));
  return it == weapons->itemsByName.end() ? nullptr : it->second;
}

const Item* AnyItemById(std::string_view id) {
  auto& items = SetupManager::S().items;
  auto it = items.find(std::string(id));
  return it == items.end() ? nullptr : it->second;
}

engine::TrailRenderer* TrailOf(const engine::ObjectRef& trail) {
  engine::GameObject* o = trail.get();
  return o ? o->GetComponentInChildren<engine::TrailRenderer>() : nullptr;
}

}  // namespace

// ---- the equipped-items string ------------------------------------------------------------------

std::string SetupManager::GetItemsJsonString() {
  EquippedItems worn;
  const Item* weapon = Equipped(0);
  worn.level = weapon ? weapon->level : 0;
  std::string* drawn[] = {&worn.weapon, &worn.hat, &worn.bracelet};
  // Weapon, hat and bracelet are written with the id that is really worn, including the fallback
  // to item 0, but only when the item has a wield slot. An item without one leaves its field at
  // the default.
  for (size_t c = 0; c < 3; ++c) {
    const Item* e = Equipped(c);
    if (e && !e->wieldSlots.empty()) *drawn[c] = e->id;
  }
  // Cape and skin pass on the saved id as it stands, without the fallback to item 0.
  if (ItemCategory* cat = Category(3)) worn.cape = cat->equippedItemId;
  if (ItemCategory* cat = Category(4)) worn.skin = cat->equippedItemId;
  return WriteEquippedItems(worn);
}

// On failure `out` is left untouched, so a caller can preset a default colour, as SetCloakColor
// does with white.
bool ParseHtmlColor(std::string_view text, engine::Color* out) {
  if (text.empty()) return false;
  if (text.front() == '#') {
    std::string_view hex = text.substr(1);
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // All digits are checked before any is converted, because digit() gives -1 for a bad one and
    // that would corrupt the channel arithmetic below.
    for (char c : hex)
      if (digit(c) < 0) return false;
    // Alpha starts at 255, so the forms without alpha digits come out opaque.
    uint8_t ch[4] = {0, 0, 0, 255};
    if (hex.size() == 3 || hex.size() == 4) {
      // Multiplying by 17 doubles the digit: A is 10 and becomes 170, the same as AA.
      for (size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<uint8_t>(digit(hex[i]) * 17);
    } else if (hex.size() == 6 || hex.size() == 8) {
      for (size_t i = 0; i < hex.size() / 2; ++i)
        ch[i] = static_cast<uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
    } else {
      return false;
    }
    *out = engine::Color::FromBytes(ch[0], ch[1], ch[2], ch[3]);
    return true;
  }
  struct Named {
    std::string_view name;
    // Red is in the highest byte and alpha in the lowest: 0xFFA500FF unpacks to 255, 165, 0, 255.
    uint32_t rgba;
  };
  static constexpr Named kNames[] = {
      {"red", 0xFF0000FF},      {"cyan", 0x00FFFFFF},      {"blue", 0x0000FFFF},
      {"darkblue", 0x0000A0FF}, {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},
      {"yellow", 0xFFFF00FF},   {"lime", 0x00FF00FF},      {"fuchsia", 0xFF00FFFF},
      {"white", 0xFFFFFFFF},    {"silver", 0xC0C0C0FF},    {"grey", 0x808080FF},
      {"gray", 0x808080FF},     {"black", 0x000000FF},     {"orange", 0xFFA500FF},
      {"brown", 0xA52A2AFF},    {"maroon", 0x800000FF},    {"green", 0x008000FF},
      {"olive", 0x808000FF},    {"navy", 0x000080FF},      {"teal", 0x008080FF},
      {"aqua", 0x00FFFFFF},     {"magenta", 0xFF00FFFF},
  };
  // The table is in lower case, so lowering the input makes names match in any case.
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& n : kNames) {
    if (n.name == lower) {
      *out = engine::Color::FromBytes((n.rgba >> 24) & 255, (n.rgba >> 16) & 255,
                                      (n.rgba >> 8) & 255, n.rgba & 255);
      return true;
    }
  }
  return false;
}

bool Dresser::FallbackSkinColor(std::string_view skinId, engine::Color* out) {
  struct Entry {
    std::string_view id;
    const char* color;
  };
  // Close to the base colour of each skin's picture; the two special skins stand out.
  static constexpr Entry kTable[] = {
      {"skin1", "#7A3412"}, {"skin2", "#243A8C"}, {"skin3", "#14583C"}, {"skin4", "#D8701A"},
      {"skin5", "#4A5680"}, {"skin6", "#E0A81C"}, {"skin7", "#6A4CFF"},
  };
  for (const Entry& e : kTable)
    if (e.id == skinId) return ParseHtmlColor(e.color, out);
  return false;
}

// ---- lifecycle
// ------------------------------------------------------------------------------------

engine::Skeleton* Dresser::skeleton() const {
  // Null until the animation component has its data, so each user of the result has to test it.
  engine::SkeletonComponent* a = anim.get();
  return a && a->HasData() ? &a->skeleton() : nullptr;
}

void Dresser::OnStart() {
  Initialize();
  // This also runs for figures not named "Character", for which Initialize returns at once.
  if (WeaponEffectAssigner* assigner = weaponEffectAssigner.get())
    assigner->SetRenderer(renderer.get());
}

// Places the trail at the bone's position, taken from the figure's space into the world. An index
// outside the skeleton is ignored, which also covers -1.
void Dresser::MoveTrail(engine::GameObject* trail, int bone) const {
  engine::Skeleton* s = skeleton();
  if (!trail || !s || bone < 0 || bone >= static_cast<int>(s->Bones().size())) return;
  const engine::Bone& b = s->Bones()[static_cast<size_t>(bone)];
  const engine::Vec3 world = transform().TransformPoint({b.WorldX(), b.WorldY(), 0});
  trail->transform().SetPosition(world);
  const float rotation = b.WorldRotationY() - 90.0f;
  engine::GameObject* parent = trail->parent();
  // Subtracting the parent's rotation turns the wanted world angle into a local one: a bone at 120
  // gives 30, and under a parent turned by 10 the local rotation is 20.
  trail->transform().localRotation = rotation - (parent ? parent->transform().rotation() : 0.0f);
}

void Dresser::OnLateUpdate() {
  if (trackedBone >= 0) MoveTrail(weaponTrail.get(), trackedBone);
  if (trackedBone2 >= 0) MoveTrail(weaponTrail2.get(), trackedBone2);
}

void Dresser::StartTrail(const engine::ObjectRef& trail, int bone) const {
  if (bone < 0 || !trail) return;
  // On the bone first, so that the fresh trail does not streak in from where it was.
  MoveTrail(trail.get(), bone);
  if (engine::TrailRenderer* t = TrailOf(trail)) t->StartEmitting();
}

void Dresser::StopTrail(const engine::ObjectRef& trail) const {
  if (engine::TrailRenderer* t = TrailOf(trail)) t->StopEmitting();
}

void Dresser::Initialize() {
  if (gameObject().name() != "Character") return;
  // Must come before the trails are started: DressAll undresses first, which stops both trails,
  // and it does not start them again.
  DressAll();
  const Item* weapon = Equipped(0);
  if (!weapon) return;
  engine::Skeleton* s = skeleton();
  // Gives -1 without a skeleton, which later makes StartTrail and the late update skip that trail.
  auto find = [&](std::string_view name) { return s ? s->Data().FindBone(name) : -1; };
  // The tip sits trailLength up the y axis of its parent, so a longer weapon sweeps a wider trail.
  const engine::Vec3 tip{0, weapon->trailLength, 0};
  // These two subcategories use a weapon bone for each hand and so need the second trail. The
  // others follow a single bone, and trackedBone2 keeps its initial -1.
  if (weapon->subCategory == 0 || weapon->subCategory == 1) {
    trackedBone = find("RightHandWeapon");
    trackedBone2 = find("LeftHandWeapon");
    if (engine::GameObject* t = weaponTrailTip2.get()) t->transform().localPosition = tip;
    if (engine::GameObject* t = weaponTrail2.get()) t->SetActive(true);
  } else {
    trackedBone = find("LowerHandle");
  }
  if (engine::GameObject* t = weaponTrailTip.get()) t->transform().localPosition = tip;
  if (engine::GameObject* t = weaponTrail.get()) t->SetActive(true);
  StartTrail(weaponTrail, trackedBone);
  StartTrail(weaponTrail2, trackedBone2);
}

// ---- dressing
// -------------------------------------------------------------------------------------

void Dresser::DressAll() {
  // Clears everything first, so that a category with nothing to show does not keep its previous
  // look.
  UndressAll();
  for (size_t c = 0; c < 6; ++c) {
    const Item* e = Equipped(c);
    if (!e) continue;
    if (c <= 2) {
      // The first wield slot decides which branch of DressItem runs. The -1 asks for the weapon's
      // own level.
      if (!e->wieldSlots.empty()) DressItem(e->wieldSlots.front(), e->id, -1);
    } else if (c == 3) {
      if (!e->colors.empty()) ToggleCloak(true, e);
    } else if (c == 4) {
      ToggleSkin(true, e);
    }
  }
}

void Dresser::UndressAll() {
  UndressWeapon();
  UndressBracelet();
  UndressHat();
  ToggleSkin(false);
  ToggleCloak(false);
}

// `weapon` must not be null unless the figure is a showcase, since its idle name is read from it.
void Dresser::PlayIdle(const Item* weapon) {
  engine::SkeletonComponent* a = anim.get();
  if (!a || !a->HasData()) return;
  const std::string name =
      isShowcase ? std::string("GeneralIdle") : ComboManager::GetIdleString(*weapon);
  a->state().SetAnimation(0, name, true);
}

void Dresser::DressItem(std::string_view slot, std::string_view itemId, int level) {
  // An empty id changes nothing; taking an item off needs the Undress methods or the "0" ids
  // below.
  if (itemId.empty()) return;
  engine::Skeleton* s = skeleton();
  if (slot == "head") {
    if (!s) return;
    // "hat0" stands for a bare head: it clears the attachment instead of setting one. "bracelet0"
    // works the same way for the bracer.
    if (itemId == "hat0") {
      s->ClearAttachment("Hat");
    } else {
      s->SetAttachment("Hat", "Items/" + std::string(itemId));
    }
    return;
  }
  if (slot == "bracelet") {
    if (!s) return;
    if (itemId == "bracelet0") {
      s->ClearAttachment("Bracer");
    } else {
      s->SetAttachment("Bracer", "Items/" + std::string(itemId));
    }
    return;
  }
  if (slot == "cloak") {
    ToggleCloak(true, WeaponById(itemId));
    return;
  }
  // The weapon, whichever of its wield slots (or "weapon") was named.
  const Item* weapon = WeaponById(itemId);
  if (!weapon) return;
  // From here on the level is a real one: either the caller's, such as another player's from the
  // string, or the catalogue's.
  if (level == -1) level = weapon->level;
  if (WeaponEffectAssigner* assigner = weaponEffectAssigner.get())
    assigner->AssignEffect(WeaponEffectAssigner::EffectIdForLevel(level));
  // When the skeleton refuses the skin, the idle animation stays as it was, though the level
  // effect has already changed. Without a skeleton PlayIdle returns by itself.
  if (s && !s->SetSkin(itemId)) return;
  PlayIdle(weapon);
}

void Dresser::DressWithJSON(std::string_view rawJson) {
  UndressAll();
  // Set before the weapon is put on, because DressItem replaces it with the weapon's own idle on
  // figures that are not showcases. With no usable weapon this idle remains.
  if (engine::SkeletonComponent* a = anim.get(); a && a->HasData())
    a->state().SetAnimation(0, "GeneralIdle", true);
  if (rawJson.empty()) return;
  const EquippedItems worn = ReadEquippedItems(rawJson);
  // Each step stands alone: a field that is missing or names nothing leaves its part undressed.
  DressItem("weapon", worn.weapon, worn.level);
  DressItem("head", worn.hat, -1);
  DressItem("bracelet", worn.bracelet, -1);
  // The lookup covers all items, not one category. An unknown id skips the call, leaving the cape
  // hidden by UndressAll.
  if (const Item* cape = AnyItemById(worn.cape)) ToggleCloak(true, cape);
  if (const Item* skin = AnyItemById(worn.skin)) ToggleSkin(true, skin);
}

void Dresser::SetHatVisible(bool visible) {
  if (!visible) {
    UndressHat();
    return;
  }
  // Brings back the locally equipped hat, which need not be the one DressWithJSON put on.
  if (const Item* hat = Equipped(1)) DressItem("head", hat->id, -1);
}

void Dresser::SetWeaponVisible(bool visible) {
  if (!visible) {
    UndressWeapon();
    return;
  }
  const Item* weapon = Equipped(0);
  engine::Skeleton* s = skeleton();
  // Sets the skin directly instead of through DressItem, so the level effect and the current
  // animation are left alone.
  if (weapon && s) s->SetSkin(weapon->id);
  // On a figure whose bones were never looked up both indices are -1, and these calls do nothing.
  StartTrail(weaponTrail, trackedBone);
  StartTrail(weaponTrail2, trackedBone2);
}

void Dresser::UndressWeapon() {
  if (engine::Skeleton* s = skeleton()) {
    // Clears the slots by name and then goes back to the default skin, so neither the attachments
    // nor the weapon's skin stay behind.
    for (std::string_view slot : kWeaponSlots) s->ClearAttachment(slot);
    s->SetSkin("default");
  }
  StopTrail(weaponTrail);
  StopTrail(weaponTrail2);
}

void Dresser::UndressHat() {
  if (engine::Skeleton* s = skeleton()) s->ClearAttachment("Hat");
}

void Dresser::UndressBracelet() {
  if (engine::Skeleton* s = skeleton()) s->ClearAttachment("Bracer");
}

void Dresser::ToggleCloak(bool active, const Item* item) {
  Cloak* c = cloak.get();
  if (!c) return;
  // An item without colours counts as no cape: the cloak is hidden even when `active` is true.
  if (active && item && !item->colors.empty()) {
    c->anim = anim;
    c->gameObject().SetActive(true);
    // May run before the cloak's own OnStart; Cloak::Sprite() then finds the head sprite on
    // demand.
    SetCloakColor(item->colors);
    c->SetLength(item->length);
  } else {
    c->gameObject().SetActive(false);
  }
}

void Dresser::SetCloakColor(const std::vector<std::string>& colorStrings) {
  if (colorStrings.empty()) return;
  engine::Color first = engine::Color::White();
  ParseHtmlColor(colorStrings[0], &first);
  engine::Color second = first;
  // Only a list of exactly two gives a gradient: "#F00" and "blue" run from red to blue, while one
  // or three entries, or an unreadable second, use the first colour throughout.
  if (colorStrings.size() == 2 && !ParseHtmlColor(colorStrings[1], &second)) second = first;
  Cloak* c = cloak.get();
  if (!c) return;
  if (engine::SpriteRenderer* sprite = c->Sprite()) sprite->color = first;
  if (engine::LineRenderer* line = c->lineRenderer.get()) {
    line->startColor = first;
    line->endColor = second;
  }
}

void Dresser::ToggleSkin(bool active, const Item* item) {
  engine::MeshRenderer* r = renderer.get();
  if (!r) return;
  const engine::Resources& resources = engine().resources();
  auto exists = [&](std::string_view path) {
    return resources.Find(path, {".svg", ".png"}).has_value();
  };
  engine::MaterialPropertyBlock block;
  // Works on a local block that is written back at the end, so the early returns below leave the
  // renderer as it was.
  r->GetPropertyBlock(block);
  if (active) {
    if (!item) return;
    const std::string path = "Textures/" + item->id;
    engine::Color color;
    // A picture wins over a fallback colour. Each branch removes the other's property, so a mask
    // texture and a mask colour from two skins are never left together.
    if (exists(path)) {
      block.Remove("_MaskColor");
      block.SetTexture("_MaskTex", path);
    } else if (FallbackSkinColor(item->id, &color)) {
      block.Remove("_MaskTex");
      block.SetColor("_MaskColor", color);
    } else if (item->categoryIndex == 4 && Category(4) && &Category(4)->items.front() == item) {
      // The default skin without a picture: the outfit's own colours.
      block.Remove("_MaskTex");
      block.Remove("_MaskColor");
    } else {
      return;  // no picture: the current skin stays
    }
  } else {
    // Without a default mask, taking the skin off changes nothing and the last one stays on the
    // renderer.
    if (defaultTexture.empty()) return;
    block.Remove("_MaskColor");
    if (exists(defaultTexture)) {
      block.SetTexture("_MaskTex", defaultTexture);
    } else {
      // The named default has no picture, so both mask properties end up removed.
      block.Remove("_MaskTex");
    }
  }
  r->SetPropertyBlock(block);
}

void Dresser::DropItems() {
  // Hiding does not touch the equipped ids, so the SetVisible methods can bring both items back.
  SetHatVisible(false);
  SetWeaponVisible(false);
}

void Dresser::DropHat() {
  SetHatVisible(false);
}

bool Dresser::CallMethod(std::string_view name, const std::any& arg) {
  // Static, so the table is built on the first call and shared by all dressers. A method has to be
  // listed here to be reachable by name, and renaming an entry breaks callers that use the string.
  static const engine::MethodTable<Dresser> table(
      engine::Method("DressAll", &Dresser::DressAll),
      engine::Method("UndressAll", &Dresser::UndressAll),
      engine::Method("DropItems", &Dresser::DropItems),
      engine::Method("DropHat", &Dresser::DropHat),
      engine::Method("SetHatVisible", &Dresser::SetHatVisible),
      engine::Method("SetWeaponVisible", &Dresser::SetWeaponVisible));
  return table.Call(*this, name, arg);
}

}  // namespace game
