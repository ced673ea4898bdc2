/*
 * Keeps named colour and texture overrides for a renderer in two separate lists of name and value
 * pairs. The setters replace or add an entry, the getters look one up, and Tint reads the "_Color"
 * entry as the mesh's colour.
 */
#include "engine/mesh_renderer.h"

#include <algorithm>

namespace engine {

namespace {
// A linear search; as a template it serves both the const getters and the setters.
template <class V>
auto FindIn(V& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == name; });
}
}  // namespace

void MaterialPropertyBlock::SetColor(std::string_view name, Color color) {
  auto it = FindIn(colors_, name);
  // Overwriting in place keeps each name at most once in the list, which lets Remove stop after
  // one match.
  if (it != colors_.end()) {
    it->second = color;
  } else {
    colors_.emplace_back(std::string(name), color);
  }
}

void MaterialPropertyBlock::SetTexture(std::string_view name, std::string_view texture) {
  auto it = FindIn(textures_, name);
  if (it != textures_.end()) {
    it->second = std::string(texture);
  } else {
    textures_.emplace_back(std::string(name), std::string(texture));
  }
}

// On a miss, out is left untouched; Tint relies on this to fall back to white.
bool MaterialPropertyBlock::TryGetColor(std::string_view name, Color* out) const {
  auto it = FindIn(colors_, name);
  if (it == colors_.end()) return false;
  *out = it->second;
  return true;
}

bool MaterialPropertyBlock::TryGetTexture(std::string_view name, std::string* out) const {
  auto it = FindIn(textures_, name);
  if (it == textures_.end()) return false;
  *out = it->second;
  return true;
}

// The result points into the stored string, so it must not be held across a change to the block.
std::string_view MaterialPropertyBlock::Texture(std::string_view name) const {
  auto it = FindIn(textures_, name);
  return it == textures_.end() ? std::string_view{} : std::string_view(it->second);
}

void MaterialPropertyBlock::Remove(std::string_view name) {
  if (auto it = FindIn(colors_, name); it != colors_.end()) colors_.erase(it);
  if (auto it = FindIn(textures_, name); it != textures_.end()) textures_.erase(it);
}

void MaterialPropertyBlock::Clear() {
  colors_.clear();
  textures_.clear();
}

Color MeshRenderer::Tint() const {
  Color c = Color::White();
  block_.TryGetColor("_Color", &c);
  return c;
}

}  // namespace engine
