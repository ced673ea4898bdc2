#pragma once
// Simple bursts of coloured quads: blood, sparks, teleport puffs. Play() emits a burst at the
// object's position; the particles fly out in a cone, fall with gravity, fade and shrink over
// their lifetime, on game time (or real time). Particles live in scene space, so a burst stays
// where it was emitted when its object moves on.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render_types.h"
#include "engine/world_draw.h"

namespace engine {

struct Particle {
  Vec2 position;
  Vec2 velocity;
  Color color;
  float size = 0;      // edge of the quad at birth, in scene units
  float age = 0;       // seconds
  float lifetime = 1;  // seconds
  float rotation = 0;  // degrees
};

class ParticleSystem : public WorldDrawable {
 public:
  // ---- the look (scene content) --------------------------------------------------------------
  Color startColor = Color::White();
  int burstCount = 16;
  int maxParticles = 256;
  float startSpeedMin = 2, startSpeedMax = 5;        // units per second
  float lifetimeMin = 0.4f, lifetimeMax = 0.8f;      // seconds
  float startSizeMin = 0.06f, startSizeMax = 0.14f;  // units
  float directionDegrees = 90;                       // centre of the cone (90: up)
  float spreadDegrees = 120;                         // full width of the cone
  float gravity = 9.8f;                              // units per second², downwards
  float drag = 0;                                    // fraction of speed lost per second
  bool fadeOut = true;                               // alpha falls to 0 over the lifetime
  bool shrink = true;                                // size falls to half over the lifetime
  bool useUnscaledTime = false;
  bool playOnStart = false;
  Vec2 emitOffset{0, 0};  // from the object's position
  Vec2 emitBox{0, 0};     // random spread of the birth position (half extents)

  // ---- operations ----------------------------------------------------------------------------
  // Emits one burst of `burstCount` particles (particles of an earlier burst go on).
  void Play();
  // Emits `count` particles now.
  void Emit(int count);
  // Removes every particle.
  void Clear();
  // True while any particle is alive.
  bool isPlaying() const { return !particles_.empty(); }
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Moves every particle on by `delta` seconds (the per-frame pass calls it).
  void Simulate(float delta);
  // Appends one quad per particle (two triangles, indices counted from vertices.size() at the
  // call), in scene space.
  void AppendMesh(std::vector<Vertex>& vertices, std::vector<int>& indices) const;

  void DrawWorld(RenderDevice& device, const Affine2& view) override;

  void OnStart() override;
  void OnUpdate() override;

 private:
  std::vector<Particle> particles_;
  std::vector<Vertex> vertices_;  // kept between frames
  std::vector<int> indices_;
};

}  // namespace engine
