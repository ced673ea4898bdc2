#pragma once
// Pictures by resource path. "Graphics/Menu/Icon" names assets/Graphics/Menu/Icon.svg (or, when
// there is no SVG, Icon.png) under the asset root the caller hands in. SVGs are rasterised at
// the size they are drawn at; their native size (width/height, else the viewBox) is the size
// "show at native size" uses, in design pixels.
//
// A missing or unreadable picture logs one line naming the path and is then drawn as a
// magenta-and-black checkerboard of its requested size: visible, never a crash.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render_types.h"

namespace engine {

// Handle to a registered picture. The default value means "no picture": geometry drawn with it
// takes its colour from the vertices alone.
struct PictureId {
  uint32_t value = 0;
  constexpr explicit operator bool() const { return value != 0; }
  constexpr bool operator==(const PictureId&) const = default;
};

enum class PictureKind { Svg, Png, Missing };

struct PictureInfo {
  std::string path;            // the resource path as asked for
  std::filesystem::path file;  // the file found, empty when missing
  PictureKind kind = PictureKind::Missing;
  Vec2 nativeSize{100, 100};   // design pixels
  std::vector<uint8_t> bytes;  // the file's content, read once
};

// Native size of an SVG document from the width/height attributes of its root element (plain
// numbers or px; pt, pc, mm, cm and in are converted at 96 per inch), else from its viewBox.
// Nothing usable: nullopt.
std::optional<Vec2> ReadSvgNativeSize(std::string_view svgText);

// Width and height from a PNG file's header; nullopt when it is not a PNG.
std::optional<Vec2> ReadPngNativeSize(const std::vector<uint8_t>& bytes);

// Registry of the pictures in use: resolves a resource path once, reads the file once and
// remembers its native size. Shared by every drawing backend.
class PictureCatalog {
 public:
  PictureCatalog(std::filesystem::path assetRoot, LogSink log);

  // Registers the path on first use (reading the file from disk: do it while loading a scene,
  // not in the middle of a frame) and answers the same id afterwards. A path that is empty,
  // absolute or climbs out of the asset root with ".." is refused and treated as missing.
  PictureId Find(std::string_view path);
  // The entry for an id from Find; an unknown id answers a missing entry.
  const PictureInfo& Info(PictureId id) const;
  // Says once that a picture could not be decoded (a broken SVG), so that it is drawn as the
  // fallback from then on.
  void MarkBroken(PictureId id, std::string_view why);

  const std::filesystem::path& AssetRoot() const { return assetRoot_; }
  size_t Count() const { return entries_.size() - 1; }

 private:
  PictureInfo Load(std::string_view path) const;

  std::filesystem::path assetRoot_;
  LogSink log_;
  // Looked up by string_view, so that a path asked for every frame allocates nothing.
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<PictureInfo> entries_;  // index 0 is the "no picture" entry
  std::unordered_map<std::string, uint32_t, PathHash, std::equal_to<>> byPath_;
};

// Writes pixels as a PNG file through SDL2_image; false (with *error filled) on failure.
bool SavePng(const Image& image, const std::string& file, std::string* error = nullptr);

// Reads a PNG (or any format SDL2_image knows) into RGBA pixels; empty image on failure.
Image LoadImageFile(const std::string& file);

}  // namespace engine
