/*
 * Simulates short-lived square particles and draws them as one mesh. Emit adds particles at random
 * within the configured ranges, OnUpdate moves and ages them through Simulate, which drops the
 * expired ones, and DrawWorld rebuilds the vertices from those still alive.
 */
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render_device.h"
#include "engine/render_types.h"

namespace engine {

void ParticleSystem::Play() {
  Emit(burstCount);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  Random& random = engine().random();
  const Vec3 origin = transform().position();
  // Live particles are not displaced by new ones: with a maximum of 100 and 90 alive, a request
  // for 30 adds 10.
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  particles_.reserve(static_cast<size_t>(maxParticles > 0 ? maxParticles : 0));
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = {origin.x + emitOffset.x + random.Range(-emitBox.x, emitBox.x),
                  origin.y + emitOffset.y + random.Range(-emitBox.y, emitBox.y)};
    // The spread is centred on the direction: 90 degrees with a spread of 30 gives angles from 75
    // to 105.
    const float angle =
        (directionDegrees + random.Range(-spreadDegrees * 0.5f, spreadDegrees * 0.5f)) * kDegToRad;
    const float speed = random.Range(startSpeedMin, startSpeedMax);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.color = startColor;
    p.size = random.Range(startSizeMin, startSizeMax);
    // The floor keeps the lifetime above zero, because AppendMesh divides by it.
    p.lifetime = std::max(1e-3f, random.Range(lifetimeMin, lifetimeMax));
    // A square looks the same after a quarter turn, so 90 degrees cover every orientation.
    p.rotation = random.Range(0.0f, 90.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Simulate(float delta) {
  if (delta <= 0 || particles_.empty()) return;
  // The clamp makes a long frame stop the particle instead of reversing it: drag 5 over 0.3
  // seconds would give -0.5 and becomes 0.
  const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * delta) : 1.0f;
  for (Particle& p : particles_) {
    p.age += delta;
    p.velocity.y -= gravity * delta;
    p.velocity = p.velocity * keep;
    p.position += p.velocity * delta;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

void ParticleSystem::OnStart() {
  if (playOnStart) Play();
}

void ParticleSystem::OnUpdate() {
  Simulate(useUnscaledTime ? engine().unscaledDeltaTime() : engine().deltaTime());
}

void ParticleSystem::AppendMesh(std::vector<Vertex>& vertices, std::vector<int>& indices) const {
  for (const Particle& p : particles_) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color c = p.color;
    if (fadeOut) c.a *= 1.0f - t;
    // Shrinking ends at half the size, not at nothing: a size of 2 has a half extent of 1 at birth
    // and 0.5 at the end.
    const float half = 0.5f * p.size * (shrink ? 1.0f - 0.5f * t : 1.0f);
    const float r = p.rotation * kDegToRad;
    const Vec2 ax{std::cos(r) * half, std::sin(r) * half};
    // The other half axis is ax turned by 90 degrees, so the corners stay square under any
    // rotation.
    const Vec2 ay{-ax.y, ax.x};
    const int base = static_cast<int>(vertices.size());
    const Vec2 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                             p.position - ax + ay};
    for (const Vec2& v : corners) vertices.push_back({v, c, {0, 0}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
  }
}

void ParticleSystem::DrawWorld(RenderDevice& device, const Affine2& view) {
  if (particles_.empty()) return;
  vertices_.clear();
  indices_.clear();
  AppendMesh(vertices_, indices_);
  device.DrawTriangles({}, vertices_, indices_, view);
}

}  // namespace engine
