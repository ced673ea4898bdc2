#pragma once
// World-space drawing: the orthographic camera that maps world units to design pixels and
// shakes, sprites, and the base class of every other world drawable (skeletons, lines,
// trails), which the draw pass sorts by layer and order-in-layer.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/picture.h"

namespace engine {

class Engine;
class RenderDevice;

// One shake: the camera swings up to `amplitude` world units at `frequency` swings a second,
// dying away linearly over `duration` seconds.
struct ShakePreset {
  float amplitude = 0.1f;
  float frequency = 25;
  float duration = 0.2f;
};

class Camera : public Component {
 public:
  // Half the height of the view in world units; the width follows the screen's proportions.
  float orthographicSize = 5;
  Color backgroundColor = Color::FromBytes(14, 17, 38);
  // Shake presets by number. The fight plays 0 for a blow that lands and 1 for a whiff.
  std::vector<ShakePreset> shakePresets{{0.18f, 28, 0.25f}, {0.06f, 18, 0.15f}};
  // Shakes on game time by default, so they stop with the game.
  bool useUnscaledTime = false;
  // Scales every shake's swing: 1 as the presets say, 0 keeps the camera still.
  float shakeStrength = 1;

  // Starts preset `preset` (a shake under way is replaced). An unknown number is logged.
  void Shake(int preset);
  bool shaking() const;
  // The current shake offset in world units.
  Vec2 ShakeOffset() const;

  // World units → design pixels (origin lower left, y up), shake included.
  Affine2 WorldToScreenMatrix() const;
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;

  // The camera the world is drawn with: the first shown one, else nullptr.
  static Camera* main();

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  double Now() const;
  int shakePreset_ = -1;
  double shakeStart_ = 0;
};

// Everything drawn in the world derives from this; the draw pass sorts the shown ones by
// sortingLayer, then orderInLayer, then the order they were created in, and draws them before
// the interface.
class WorldDrawable : public Component {
 public:
  int sortingLayer = 0;  // lower layers first
  int orderInLayer = 0;

  // `view` maps world units to design pixels (the main camera's, identity without a camera).
  virtual void DrawWorld(RenderDevice& device, const Affine2& view) = 0;

  void OnCreated() override;
  void OnDestroyed() override;
};

// A picture in the world, `size` world units big, centred on `pivot` at its object's position,
// turned and scaled with its transform (a negative x scale mirrors it, as flipX does).
class SpriteRenderer : public WorldDrawable {
 public:
  std::string picture;  // resource path; empty: a plain quad in `color`
  Color color = Color::White();
  Vec2 size{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  bool flipX = false, flipY = false;

  void DrawWorld(RenderDevice& device, const Affine2& view) override;

 private:
  const RenderDevice* cachedDevice_ = nullptr;
  std::string cachedPath_;
  PictureId cachedId_;
};

}  // namespace engine
