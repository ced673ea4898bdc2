#pragma once
// Makes a skeleton-animated figure wear equipment: the weapon as a skin of the skeleton, the hat
// and bracelet as attachments, the cape as a cloak, the character skin as the outfit's mask on
// the figure's renderer, and the weapon's level effect. It also keeps one or two weapon trails
// glued to the weapon bones. One sits on every figure that shows equipment.
//
// Every reader of an equipped item goes through ItemCategory::EquippedOrFirst, so a figure whose
// saved id names no item still wears item 0 of that category.
//
// The figure's content adds the skeleton component before the dresser and the trails after it:
// late per-frame work runs in that order, so the trails follow the pose of the same frame.

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/mesh_renderer.h"
#include "foundation/setup_manager.h"
#include "progression/cloak.h"
#include "progression/equipped_items.h"
#include "progression/weapon_effect_assigner.h"
#include "skeleton/skeleton_component.h"

namespace game {

class Dresser : public engine::Component {
 public:
  using Item = SetupManager::Item;

  engine::Ref<Cloak> cloak;
  // Mask picture for "no character skin" (a resource path such as "Textures/skin0"); empty: none.
  std::string defaultTexture;
  engine::Ref<engine::MeshRenderer> renderer;
  engine::Ref<engine::SkeletonComponent> anim;
  // Menu figures idle with "GeneralIdle" instead of the weapon's own idle.
  bool isShowcase = false;
  engine::Ref<WeaponEffectAssigner> weaponEffectAssigner;
  // Bones the trails follow (indices into the skeleton, -1 for none), found at initialisation.
  int trackedBone = -1;
  int trackedBone2 = -1;
  engine::ObjectRef weaponTrail, weaponTrail2;
  engine::ObjectRef weaponTrailTip, weaponTrailTip2;

  // The five weapon slots, emptied when the weapon is taken off.
  static constexpr std::string_view kWeaponSlots[] = {"Weapon", "InnerLeftHandWeapon",
                                                      "OuterLeftHandWeapon", "InnerRightHandWeapon",
                                                      "OuterRightHandWeapon"};

  // Before the first frame: Initialize(), then hands the renderer to the effect assigner.
  void OnStart() override;
  // Moves the trails onto their bones (after the skeleton's own late step).
  void OnLateUpdate() override;

  // Dresses the hero and sets up the trails; does nothing unless this object is "Character".
  void Initialize();
  void DressAll();
  void UndressAll();
  void DressItem(std::string_view slot, std::string_view itemId, int level = -1);
  // Dresses from an equipped-items string (another player's); never fails on a malformed one.
  void DressWithJSON(std::string_view rawJson);
  void SetHatVisible(bool visible);
  void SetWeaponVisible(bool visible);
  void UndressWeapon();
  void UndressHat();
  void UndressBracelet();
  void ToggleCloak(bool active, const Item* item = nullptr);
  void SetCloakColor(const std::vector<std::string>& colorStrings);
  void ToggleSkin(bool active, const Item* item = nullptr);
  void DropItems();
  void DropHat();

  bool CallMethod(std::string_view name, const std::any& arg) override;

  // Outfit colours for character skins that have no mask picture, by skin id; false for an id
  // without one.
  static bool FallbackSkinColor(std::string_view skinId, engine::Color* out);

 private:
  engine::Skeleton* skeleton() const;
  void MoveTrail(engine::GameObject* trail, int bone) const;
  void StartTrail(const engine::ObjectRef& trail, int bone) const;
  void StopTrail(const engine::ObjectRef& trail) const;
  void PlayIdle(const Item* weapon);
};

// An HTML colour: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "cyan"...).
bool ParseHtmlColor(std::string_view text, engine::Color* out);

}  // namespace game
