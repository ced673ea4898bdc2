/*
 * Finds picture files under an asset root, keeps their raw bytes and reads their native size from
 * the SVG or PNG header without decoding any pixels. PictureCatalog::Find runs Load once for each
 * path and answers with an id that indexes the entries; id 0 stands for no picture. Code that
 * later fails to decode the bytes reports it through MarkBroken. Apart from the catalog, SavePng
 * and LoadImageFile move whole RGBA images to and from disk through SDL.
 */
#include "engine/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Without a sink, messages go to stderr so that they are not lost.
void Write(const LogSink& log, const std::string& line) {
  if (log) {
    log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Value of an attribute in an element's text ("width" in `<svg width="12px" ...`), matched as a
// whole name so that "stroke-width" is not taken for "width".
std::optional<std::string_view> Attribute(std::string_view element, std::string_view name) {
  size_t pos = 0;
  while ((pos = element.find(name, pos)) != std::string_view::npos) {
    // An attribute name must follow white space; in "stroke-width" the character before "width" is
    // a dash, so the search goes on.
    bool startOk = pos > 0 && std::isspace(static_cast<unsigned char>(element[pos - 1]));
    size_t after = pos + name.size();
    while (after < element.size() && std::isspace(static_cast<unsigned char>(element[after]))) {
      ++after;
    }
    if (startOk && after < element.size() && element[after] == '=') {
      size_t q = after + 1;
      while (q < element.size() && std::isspace(static_cast<unsigned char>(element[q]))) ++q;
      if (q < element.size() && (element[q] == '"' || element[q] == '\'')) {
        // The value ends at the same kind of quote that opened it, so a double-quoted value may
        // contain an apostrophe.
        size_t end = element.find(element[q], q + 1);
        if (end != std::string_view::npos) return element.substr(q + 1, end - q - 1);
      }
    }
    pos += name.size();
  }
  return std::nullopt;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A length in user units (pixels); percentages and unknown units answer nullopt.
std::optional<float> Length(std::string_view text) {
  text = Trim(text);
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Zero and negative lengths count as absent, which lets ReadSvgNativeSize fall back to the
  // viewBox and keeps sizes positive.
  if (ec != std::errc() || value <= 0) return std::nullopt;
  std::string_view unit = Trim(std::string_view(end, text.data() + text.size() - end));
  if (unit.empty() || unit == "px") return value;
  // Units convert at 96 pixels to the inch, and an inch has 72 points: "12pt" becomes 16.
  if (unit == "pt") return value * 96.0f / 72.0f;
  if (unit == "pc") return value * 16.0f;
  if (unit == "in") return value * 96.0f;
  if (unit == "cm") return value * 96.0f / 2.54f;
  if (unit == "mm") return value * 96.0f / 25.4f;
  return std::nullopt;
}

// Reads four numbers separated by spaces or commas. The first two are the origin and do not affect
// the size, so "0 0 24 12" gives 24 by 12. A width or height that is not positive is refused, as
// the caller divides by them.
std::optional<Vec2> ViewBoxSize(std::string_view text) {
  float v[4];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (float& f : v) {
    while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
    auto [next, ec] = std::from_chars(p, end, f);
    if (ec != std::errc()) return std::nullopt;
    p = next;
  }
  if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return Vec2{v[2], v[3]};
}

// Only the path is lowered before comparing, so ext must be given in lower case.
bool HasExtension(std::string_view path, std::string_view ext) {
  if (path.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(path[path.size() - ext.size() + i])) != ext[i]) {
      return false;
    }
  }
  return true;
}

bool ReadFile(const std::filesystem::path& file, std::vector<uint8_t>* out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal here; only bad() tells of a real read error.
  return !in.bad();
}

// A resource path stays under the asset root: no absolute paths, no climbing out with "..".
bool SafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  // C file functions stop at a NUL, so the file opened could differ from the path checked here.
  if (path.find('\0') != std::string_view::npos) return false;
  std::filesystem::path p{std::string(path)};
  if (p.is_absolute() || p.has_root_name()) return false;
  // Comparing whole components refuses "a/../b" but still allows a name such as "a..b".
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

std::optional<Vec2> ReadSvgNativeSize(std::string_view svg) {
  size_t pos = 0;
  // The root element is the first "<svg" that starts an element (not inside a comment).
  while (true) {
    pos = svg.find('<', pos);
    if (pos == std::string_view::npos) return std::nullopt;
    if (svg.compare(pos, 4, "<!--") == 0) {
      size_t end = svg.find("-->", pos + 4);
      if (end == std::string_view::npos) return std::nullopt;
      pos = end + 3;
      continue;
    }
    // The character after the name is checked too, so that a longer element name beginning with
    // "svg" does not match.
    if (svg.compare(pos, 4, "<svg") == 0 && pos + 4 < svg.size() &&
        (std::isspace(static_cast<unsigned char>(svg[pos + 4])) || svg[pos + 4] == '>')) {
      break;
    }
    ++pos;
  }
  size_t end = svg.find('>', pos);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view element = svg.substr(pos, end - pos);
  std::optional<float> w, h;
  if (auto a = Attribute(element, "width")) w = Length(*a);
  if (auto a = Attribute(element, "height")) h = Length(*a);
  std::optional<Vec2> box;
  if (auto a = Attribute(element, "viewBox")) box = ViewBoxSize(*a);
  // Explicit width and height win. With only one of them the viewBox supplies the ratio: width 100
  // with a 50 by 25 box gives a height of 50. A percentage such as "100%" has already become
  // nullopt and counts as missing.
  if (w && h) return Vec2{*w, *h};
  if (box) {
    if (w) return Vec2{*w, *w * box->y / box->x};
    if (h) return Vec2{*h * box->x / box->y, *h};
    return box;
  }
  return std::nullopt;
}

std::optional<Vec2> ReadPngNativeSize(const std::vector<uint8_t>& b) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 24 bytes are the signature (8), the chunk length (4), the name IHDR (4), and the width and
  // height (4 each), so the reads at 16 and 20 stay in range.
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 ||
      std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  // PNG stores numbers with the high byte first. Each byte is widened before its shift, since a
  // byte of 0x80 or more shifted by 24 would overflow an int.
  auto be32 = [&](size_t i) {
    return (uint32_t{b[i]} << 24) | (uint32_t{b[i + 1]} << 16) | (uint32_t{b[i + 2]} << 8) |
           uint32_t{b[i + 3]};
  };
  uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0) return std::nullopt;
  return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

PictureCatalog::PictureCatalog(std::filesystem::path assetRoot, LogSink log)
    : assetRoot_(std::move(assetRoot)), log_(std::move(log)) {
  entries_.emplace_back();  // id 0: no picture
  entries_[0].path = "";
}

PictureId PictureCatalog::Find(std::string_view path) {
  if (auto it = byPath_.find(path); it != byPath_.end()) return {it->second};
  // Failed loads are stored as well: a missing picture is logged once and gets its own id, and a
  // file added afterwards is not noticed.
  entries_.push_back(Load(path));
  uint32_t id = static_cast<uint32_t>(entries_.size() - 1);
  byPath_.emplace(std::string(path), id);
  return {id};
}

// Fills in the kind and native size only after the header has been read; on any failure the entry
// carries just its path, and the reason goes to the log.
PictureInfo PictureCatalog::Load(std::string_view path) const {
  PictureInfo info;
  info.path = std::string(path);
  if (!SafeResourcePath(path)) {
    Write(log_, "Picture path refused: \"" + info.path + "\"");
    return info;
  }
  std::vector<std::filesystem::path> candidates;
  // A path that names its extension is looked up as it is; otherwise the SVG is tried before the
  // PNG.
  if (HasExtension(path, ".svg") || HasExtension(path, ".png")) {
    candidates.push_back(assetRoot_ / std::string(path));
  } else {
    candidates.push_back(assetRoot_ / (std::string(path) + ".svg"));
    candidates.push_back(assetRoot_ / (std::string(path) + ".png"));
  }
  for (const auto& file : candidates) {
    std::error_code ec;
    // With an error code the check does not throw; a file that cannot be examined is passed over
    // like a missing one.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    // The first file that exists decides. If it is unreadable or malformed the search ends, so a
    // broken SVG is not replaced by a PNG of the same name.
    if (!ReadFile(file, &info.bytes)) {
      Write(log_, "Picture could not be read: " + info.path + " (" + file.string() + ")");
      info.bytes.clear();
      return info;
    }
    info.file = file;
    if (HasExtension(file.string(), ".svg")) {
      std::string_view text(reinterpret_cast<const char*>(info.bytes.data()), info.bytes.size());
      auto size = ReadSvgNativeSize(text);
      if (!size) {
        Write(log_, "Picture has no size (width/height or viewBox): " + info.path);
        info.bytes.clear();
        info.file.clear();
        return info;
      }
      info.kind = PictureKind::Svg;
      info.nativeSize = *size;
    } else {
      auto size = ReadPngNativeSize(info.bytes);
      if (!size) {
        Write(log_, "Picture is not a PNG file: " + info.path);
        info.bytes.clear();
        info.file.clear();
        return info;
      }
      info.kind = PictureKind::Png;
      info.nativeSize = *size;
    }
    return info;
  }
  Write(log_, "Picture not found: " + info.path + " (looked in " + assetRoot_.string() + ")");
  return info;
}

const PictureInfo& PictureCatalog::Info(PictureId id) const {
  // An id outside the table answers with the empty entry 0, so callers always get a valid
  // reference.
  if (id.value >= entries_.size()) return entries_[0];
  return entries_[id.value];
}

void PictureCatalog::MarkBroken(PictureId id, std::string_view why) {
  if (id.value == 0 || id.value >= entries_.size()) return;
  PictureInfo& info = entries_[id.value];
  // A second report for the same picture returns here, which keeps the log to one message.
  if (info.kind == PictureKind::Missing) return;
  Write(log_, "Picture could not be decoded: " + info.path + " (" + std::string(why) + ")");
  info.kind = PictureKind::Missing;
  info.bytes.clear();
  // clear() alone would keep the buffer's capacity. The path and native size stay readable.
  info.bytes.shrink_to_fit();
}

bool SavePng(const Image& image, const std::string& file, std::string* error) {
  // Widening to size_t first keeps the product from overflowing int. A buffer with fewer than four
  // bytes per pixel is refused, because SDL would read past its end.
  if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
    if (error) *error = "no pixels to save";
    return false;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(surface, file.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

// Returns an empty Image when the file cannot be loaded or converted.
Image LoadImageFile(const std::string& file) {
  Image image;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return image;
  // Whatever the file's own format, the pixels end up in the same four-byte layout that SavePng
  // expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // SDL may pad its rows, so pitch can exceed width * 4; copying row by row leaves the padding
  // out.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&image.rgba[static_cast<size_t>(y) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine
