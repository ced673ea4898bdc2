// The drawing device on an SDL renderer: a window's accelerated renderer, or the software
// renderer on SDL's offscreen driver for headless screenshots.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/software_rasterizer.h"
#include "window_sdl.h"

namespace engine {
namespace {

// A texture not drawn for this many frames is let go (a counter that changed, a picture of a
// screen left behind); it is rasterised again if it comes back.
constexpr uint64_t kEvictAfterFrames = 300;
constexpr uint64_t kEvictEveryFrames = 60;
constexpr size_t kMaxTextEntries = 1024;
constexpr int kMaxTextureSide = 4096;
// Picture texture keys: the picture in the high half; in the low half either a size step or,
// with this bit, an exact size (13 bits for the width, 13 for the height).
constexpr uint64_t kExactSize = 0x80000000u;
// Frames a picture must keep one size before it is rasterised at exactly that size.
constexpr int kSteadyFrames = 3;

SDL_Color ToSdl(const Color& c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_BlendMode ToSdl(BlendMode mode) {
  return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

void HashMix(size_t& seed, size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
size_t HashFloat(float f) {
  return std::hash<float>{}(f);
}

size_t HashStyle(const TextStyle& s) {
  size_t h = 0;
  HashMix(h, static_cast<size_t>(s.font));
  HashMix(h, HashFloat(s.size));
  HashMix(h, HashFloat(s.color.r));
  HashMix(h, HashFloat(s.color.g));
  HashMix(h, HashFloat(s.color.b));
  HashMix(h, HashFloat(s.color.a));
  HashMix(h, static_cast<size_t>(s.hAlign) * 3 + static_cast<size_t>(s.vAlign));
  HashMix(h, (s.wrap ? 1u : 0u) | (s.autoSize ? 2u : 0u) | (s.richText ? 4u : 0u));
  HashMix(h, HashFloat(s.minSize));
  HashMix(h, HashFloat(s.maxSize));
  HashMix(h, HashFloat(s.lineSpacing));
  return h;
}

// True for an OpenGL renderer whose driver rasterises on the processor (Mesa's llvmpipe and
// softpipe, swrast, or a "Software Rasterizer").
bool OpenGlOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString(kGlRenderer);
  if (!name) return false;
  const std::string_view driver(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (driver.find(software) != std::string_view::npos) return true;
  return false;
}

class SdlRenderDevice final : public RenderDevice {
 public:
  // `target`: the surface a software renderer draws into (offscreen), owned from here on.
  SdlRenderDevice(std::shared_ptr<SdlContext> context, const RenderConfig& config,
                  SDL_Renderer* renderer, SDL_Surface* target)
      : RenderDevice(config, Letterbox::Fit(context->design, context->OutputSize())),
        ctx_(std::move(context)),
        r_(renderer),
        target_(target) {
    if (target_) raster_.SetTarget(target_->pixels, target_->w, target_->h, target_->pitch);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
      rendererName_ = info.name ? info.name : "unknown";
    }
    ownsTarget_ = target_ != nullptr;
    // SDL's software renderer in a window draws into the window's own surface: write into it
    // as the offscreen device writes into its target, with the same fast paths.
    if (!target_ && software_ && ctx_->window) windowSurfaceOf_ = ctx_->window;
  }

  std::string Describe() const override {
    return "renderer " + rendererName_ +
           (PacedByDisplay() ? " with vsync" : " paced by the game's frame limiter");
  }
  // SDL's software renderer accepts the vsync flag but presents without waiting.
  bool PacedByDisplay() const override { return vsync_ && !software_; }

  ~SdlRenderDevice() override {
    for (auto& [key, entry] : pictureTextures_) {
      if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    for (auto& [key, bucket] : texts_) {
      for (TextEntry& entry : bucket) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
      }
    }
    if (fallback_) SDL_DestroyTexture(fallback_);
    SDL_DestroyRenderer(r_);
    ctx_->renderer = nullptr;
    if (target_ && ownsTarget_) SDL_FreeSurface(target_);
  }

  void BeginFrame(Color clear) override {
    BeginFrameStats();
    if (windowSurfaceOf_) AdoptWindowSurface();
    SetLetterbox(Letterbox::Fit(ctx_->design, ctx_->OutputSize()));
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    const OutputRect area = CurrentLetterbox().DesignAreaInOutput();
    const Vec2 output = CurrentLetterbox().output;
    if (area.x > 0.5f || area.y > 0.5f || area.w < output.x - 0.5f || area.h < output.y - 0.5f) {
      SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);  // the bars
      SDL_RenderClear(r_);
    }
    FillDesignArea(clear);
    clip_.reset();
    ApplyClip();
  }

  void EndFrame() override {
    SDL_RenderPresent(r_);
    stats_.frames++;
    frame_++;
    if (frame_ % kEvictEveryFrames == 0 || TextEntryCount() > kMaxTextEntries) Evict();
  }

  void Clear(Color color) override {
    SDL_RenderSetClipRect(r_, nullptr);
    FillDesignArea(color);
    ApplyClip();
  }

  void SetClipRect(std::optional<Rect> clip) override {
    clip_ = clip;
    ApplyClip();
  }

  void DrawText(std::string_view text, const TextStyle& style, Rect box, float opacity) override;

  std::optional<Image> ReadPixels() override {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) {
      Log(std::string("Pixels could not be read: ") + SDL_GetError());
      return std::nullopt;
    }
    return image;
  }

 protected:
  void Submit(PictureId picture, Vec2 drawnSize, std::span<const Vertex> vertices,
              std::span<const int> indices) override {
    DirectPixels* pixels = nullptr;
    SDL_Texture* texture = picture ? PictureTexture(picture, drawnSize, &pixels) : nullptr;
    SubmitTexture(texture, vertices, indices, pixels);
  }

 private:
  using DirectPixels = PremultipliedPixels;
  static DirectPixels Premultiply(SDL_Surface* surface) {
    DirectPixels out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return out;
    if (SDL_LockSurface(argb) == 0) {
      out = PremultipliedPixels::FromArgbRows(argb->pixels, argb->w, argb->h, argb->pitch);
      SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return out;
  }

  struct TextureEntry {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    DirectPixels pixels;  // kept offscreen, where pictures drawn at their size are copied
  };
  struct TextEntry {
    std::string text;
    TextStyle style;
    float boxW = 0, boxH = 0, scale = 0;
    SDL_Texture* texture = nullptr;  // null for a text with nothing visible
    int width = 0, height = 0;       // output pixels
    DirectPixels pixels;             // kept offscreen, where texts are copied directly
    uint64_t lastUsed = 0;
  };

  void FillDesignArea(Color color) {
    OutputRect area = CurrentLetterbox().DesignAreaInOutput();
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_FRect rect{area.x, area.y, area.w, area.h};
    SDL_RenderFillRectF(r_, &rect);
  }

  // The clip in whole output pixels; without one, the design area, so the bars stay black.
  void ApplyClip() {
    const Letterbox& box = CurrentLetterbox();
    OutputRect area = box.DesignAreaInOutput();
    float left = area.x, top = area.y, right = area.x + area.w, bottom = area.y + area.h;
    if (clip_) {
      Vec2 tl = box.DesignToOutput({clip_->x, clip_->y + clip_->h});
      Vec2 br = box.DesignToOutput({clip_->x + clip_->w, clip_->y});
      left = std::max(left, tl.x);
      top = std::max(top, tl.y);
      right = std::min(right, br.x);
      bottom = std::min(bottom, br.y);
    }
    SDL_Rect rect;
    rect.x = static_cast<int>(std::lround(left));
    rect.y = static_cast<int>(std::lround(top));
    rect.w = std::max(0, static_cast<int>(std::lround(right)) - rect.x);
    rect.h = std::max(0, static_cast<int>(std::lround(bottom)) - rect.y);
    if (rect.w == 0 || rect.h == 0) {
      // SDL takes an empty rectangle as "no clip"; a clip with no area hides everything.
      rect = {-2, -2, 1, 1};
    }
    raster_.SetClip(ToPixels(rect));
    SDL_RenderSetClipRect(r_, &rect);
  }

  // `pixels`: the texture's own pixels when the device keeps them (texts), for the direct path.
  void SubmitTexture(SDL_Texture* texture, std::span<const Vertex> vertices,
                     std::span<const int> indices, DirectPixels* pixels = nullptr) {
    const Letterbox& box = CurrentLetterbox();
    sdlVertices_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
      const Vertex& v = vertices[i];
      Vec2 p = box.DesignToOutput(v.position);
      sdlVertices_[i] = {{p.x, p.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    if (texture) {
      SDL_SetTextureBlendMode(texture, ToSdl(CurrentBlendMode()));
    } else {
      SDL_SetRenderDrawBlendMode(r_, ToSdl(CurrentBlendMode()));
    }
    if (!software_) {
      Geometry(texture, indices, 0, indices.size());
      return;
    }
    // The software renderer fills triangles pixel by pixel but has fast blitters for
    // rectangles: axis-aligned one-colour quads (panels, texts, UI images) go that way, the
    // rest as triangles, in the caller's order. Both cover the pixels whose centres are inside.
    size_t run = 0;
    for (size_t i = 0; i + 3 <= indices.size();) {
      if (i + 6 <= indices.size() && IsRectQuad(indices.subspan(i, 6))) {
        Geometry(texture, indices, run, i);
        DrawRectQuad(texture, indices[i], pixels);
        i += 6;
        run = i;
      } else if (!texture && target_ && IsSolidTriangle(indices.subspan(i, 3))) {
        Geometry(texture, indices, run, i);
        const SDL_Vertex &a = sdlVertices_[indices[i]], &b = sdlVertices_[indices[i + 1]],
                         &c = sdlVertices_[indices[i + 2]];
        Direct().FillTriangle({a.position.x, a.position.y}, {b.position.x, b.position.y},
                              {c.position.x, c.position.y}, ToPixels(a.color));
        i += 3;
        run = i;
      } else {
        i += 3;
      }
    }
    Geometry(texture, indices, run, indices.size());
  }

  void Geometry(SDL_Texture* texture, std::span<const int> indices, size_t from, size_t to) {
    if (to <= from) return;
    SDL_RenderGeometry(r_, texture, sdlVertices_.data(), static_cast<int>(sdlVertices_.size()),
                       indices.data() + from, static_cast<int>(to - from));
  }

  // Two triangles b,b+1,b+2 and b,b+2,b+3 (as GeometryBuilder::AddQuad makes them) over an
  // axis-aligned rectangle, one colour, texture coordinates aligned with it.
  bool IsRectQuad(std::span<const int> q) const {
    const int b = q[0];
    if (q[1] != b + 1 || q[2] != b + 2 || q[3] != b || q[4] != b + 2 || q[5] != b + 3) return false;
    if (b < 0 || static_cast<size_t>(b) + 3 >= sdlVertices_.size()) return false;
    const SDL_Vertex* v = &sdlVertices_[b];
    auto same = [](SDL_Color a, SDL_Color c) {
      return a.r == c.r && a.g == c.g && a.b == c.b && a.a == c.a;
    };
    return v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
           v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
           v[0].tex_coord.y == v[1].tex_coord.y && v[2].tex_coord.y == v[3].tex_coord.y &&
           v[0].tex_coord.x == v[3].tex_coord.x && v[1].tex_coord.x == v[2].tex_coord.x &&
           same(v[0].color, v[1].color) && same(v[0].color, v[2].color) &&
           same(v[0].color, v[3].color);
  }

  bool IsSolidTriangle(std::span<const int> t) const {
    const SDL_Color a = sdlVertices_[t[0]].color, b = sdlVertices_[t[1]].color,
                    c = sdlVertices_[t[2]].color;
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && a.r == c.r && a.g == c.g &&
           a.b == c.b && a.a == c.a;
  }

  void DrawRectQuad(SDL_Texture* texture, int b, DirectPixels* pixels) {
    const SDL_Vertex* v = &sdlVertices_[b];
    // Whole pixels whose centres lie inside, as the triangle rasteriser picks them.
    float x0 = std::min(v[0].position.x, v[1].position.x);
    float x1 = std::max(v[0].position.x, v[1].position.x);
    float y0 = std::min(v[0].position.y, v[3].position.y);
    float y1 = std::max(v[0].position.y, v[3].position.y);
    SDL_Rect dst;
    dst.x = static_cast<int>(std::lround(x0));
    dst.y = static_cast<int>(std::lround(y0));
    dst.w = static_cast<int>(std::lround(x1)) - dst.x;
    dst.h = static_cast<int>(std::lround(y1)) - dst.y;
    if (dst.w <= 0 || dst.h <= 0) return;
    const SDL_Color c = v[0].color;
    if (!texture && target_) {
      Direct().FillRect(ToPixels(dst), ToPixels(c));
      return;
    }
    if (!texture) {
      SDL_BlendMode mode = ToSdl(CurrentBlendMode());
      // Opaque over anything is a plain fill.
      if (CurrentBlendMode() == BlendMode::Alpha && c.a == 255) mode = SDL_BLENDMODE_NONE;
      SDL_SetRenderDrawBlendMode(r_, mode);
      SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(r_, &dst);
      SDL_SetRenderDrawBlendMode(r_, ToSdl(CurrentBlendMode()));
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Which texture corner sits at the rectangle's top-left decides the flips.
    const SDL_Vertex& topLeft = v[0].position.y < v[3].position.y ? v[0] : v[3];
    const SDL_Vertex& bottomRight = &topLeft == &v[0] ? v[2] : v[1];
    float u0 = topLeft.tex_coord.x, v0 = topLeft.tex_coord.y;
    float u1 = bottomRight.tex_coord.x, v1 = bottomRight.tex_coord.y;
    if (v[0].position.x > v[1].position.x) std::swap(u0, u1);
    int flip = SDL_FLIP_NONE;
    if (u0 > u1) {
      std::swap(u0, u1);
      flip |= SDL_FLIP_HORIZONTAL;
    }
    if (v0 > v1) {
      std::swap(v0, v1);
      flip |= SDL_FLIP_VERTICAL;
    }
    SDL_Rect src;
    src.x = static_cast<int>(std::lround(u0 * tw));
    src.y = static_cast<int>(std::lround(v0 * th));
    src.w = std::max(1, static_cast<int>(std::lround(u1 * tw)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(v1 * th)) - src.y);
    // Shown at the size it was rasterised at, untinted: the picture's own pixels one to one
    // (mirrored for a flip), which is what the rasteriser would pick texel by texel.
    // A picture rasterised at its exact size can be one pixel wider or taller than the pixels
    // its rectangle covers, by where the rectangle falls: its last column or row is left out.
    if (src.w == dst.w + 1) src.w = dst.w;
    if (src.h == dst.h + 1) src.h = dst.h;
    if (target_ && pixels && src.w == dst.w && src.h == dst.h && src.x >= 0 && src.y >= 0 &&
        src.x + src.w <= pixels->width && src.y + src.h <= pixels->height && c.r == 255 &&
        c.g == 255 && c.b == 255) {
      Direct().Copy(*pixels, ToPixels(src), ToPixels(dst), c.a, (flip & SDL_FLIP_HORIZONTAL) != 0,
                    (flip & SDL_FLIP_VERTICAL) != 0);
      return;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (src.w != dst.w || src.h != dst.h) stats_.scaledPictureCopies++;
    if (flip == SDL_FLIP_NONE) {
      SDL_RenderCopy(r_, texture, &src, &dst);
    } else {
      SDL_RenderCopyEx(r_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }

  // The window's surface changes with the window's size; it is written directly only in the
  // 32-bit layout the rasteriser writes.
  void AdoptWindowSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(windowSurfaceOf_);
    const bool usable =
        surface && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
        surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF;
    target_ = usable ? surface : nullptr;
    if (target_) raster_.SetTarget(target_->pixels, target_->w, target_->h, target_->pitch);
  }

  // ---- direct drawing into the offscreen target ----------------------------------------
  // The offscreen device writes its rectangles, solid triangles and one-to-one copies itself
  // (engine/software_rasterizer.h), after SDL has drawn what was queued before them.
  SoftwareRasterizer& Direct() {
    SDL_RenderFlush(r_);
    raster_.SetBlend(CurrentBlendMode() == BlendMode::Additive ? SoftwareRasterizer::Blend::Additive
                                                               : SoftwareRasterizer::Blend::Alpha);
    return raster_;
  }
  static PixelRect ToPixels(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }
  static PixelColor ToPixels(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }

  SDL_Texture* Fallback() {
    if (fallback_) return fallback_;
    // Magenta and black squares: a picture that is missing is plain to see on any screen.
    constexpr int kSide = 16;
    std::vector<uint32_t> pixels(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
        pixels[y * kSide + x] = magenta ? 0xFFFF00FFu : 0xFF000000u;  // ARGB
      }
    }
    fallback_ =
        SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    if (fallback_) {
      SDL_UpdateTexture(fallback_, nullptr, pixels.data(), kSide * 4);
      SDL_SetTextureScaleMode(fallback_, SDL_ScaleModeNearest);
    }
    return fallback_;
  }

  SDL_Texture* Broken(PictureId picture, const char* why) {
    pictures_.MarkBroken(picture, why);
    return Fallback();
  }

  // `pixels`: set to the picture's own pixels when the device keeps them (offscreen).
  SDL_Texture* PictureTexture(PictureId picture, Vec2 drawnSize, DirectPixels** pixels) {
    *pixels = nullptr;
    const PictureInfo& info = pictures_.Info(picture);
    if (info.kind == PictureKind::Missing) return Fallback();
    uint64_t key = static_cast<uint64_t>(picture.value) << 32;
    int sizeW = 0, sizeH = 0;
    if (info.kind == PictureKind::Svg) {
      const float scale = CurrentLetterbox().scale;
      float s = std::max(drawnSize.x * scale / info.nativeSize.x,
                         drawnSize.y * scale / info.nativeSize.y);
      if (!(s > 0) || !std::isfinite(s)) s = scale;
      // A picture shown at one size frame after frame is rasterised at exactly that size, so
      // it is copied pixel for pixel rather than scaled again every frame (below the design
      // size, the street's layers would otherwise all take the scaled copy).
      const float exactW = std::ceil(info.nativeSize.x * s - 1e-3f);
      const float exactH = std::ceil(info.nativeSize.y * s - 1e-3f);
      if (exactW >= 1 && exactH >= 1 && exactW <= kMaxTextureSide && exactH <= kMaxTextureSide) {
        const int w = static_cast<int>(exactW), h = static_cast<int>(exactH);
        const uint64_t exactKey =
            key | kExactSize | static_cast<uint32_t>(w) << 13 | static_cast<uint32_t>(h);
        const bool steady = SteadySize(picture, w, h);
        if (steady || pictureTextures_.contains(exactKey)) {
          sizeW = w;
          sizeH = h;
          key = exactKey;
        }
      }
    }
    if (info.kind == PictureKind::Svg && sizeW == 0) {
      // Rasterise at the shown size in output pixels, in quarter-octave steps so that a
      // picture that pulses or slides in does not rasterise again every frame.
      const float scale = CurrentLetterbox().scale;
      float s = std::max(drawnSize.x * scale / info.nativeSize.x,
                         drawnSize.y * scale / info.nativeSize.y);
      if (!(s > 0) || !std::isfinite(s)) s = scale;
      int step = static_cast<int>(std::ceil(std::log2(s) * 4 - 1e-4f));
      float stepped = std::exp2(step / 4.0f);
      float largest = std::max(info.nativeSize.x, info.nativeSize.y) * stepped;
      if (largest > kMaxTextureSide) {
        stepped *= kMaxTextureSide / largest;
        step = 1000;  // one entry for "as large as it gets"
      }
      sizeW = std::max(1, static_cast<int>(std::ceil(info.nativeSize.x * stepped)));
      sizeH = std::max(1, static_cast<int>(std::ceil(info.nativeSize.y * stepped)));
      key |= static_cast<uint32_t>(step + 2000);
    }
    auto it = pictureTextures_.find(key);
    if (it != pictureTextures_.end()) {
      it->second.lastUsed = frame_;
      if (!it->second.pixels.Empty()) *pixels = &it->second.pixels;
      return it->second.texture;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(info.bytes.data(), static_cast<int>(info.bytes.size()));
    SDL_Surface* surface = nullptr;
    if (rw) {
      surface = info.kind == PictureKind::Svg ? IMG_LoadSizedSVG_RW(rw, sizeW, sizeH)
                                              : IMG_LoadPNG_RW(rw);
      SDL_RWclose(rw);
    }
    if (!surface) return Broken(picture, IMG_GetError());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r_, surface);
    DirectPixels direct;
    if (texture && target_) direct = Premultiply(surface);
    SDL_FreeSurface(surface);
    if (!texture) return Broken(picture, SDL_GetError());
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    stats_.pictureRasterizations++;
    TextureEntry& entry = pictureTextures_[key];
    entry = {texture, frame_, std::move(direct)};
    if (!entry.pixels.Empty()) *pixels = &entry.pixels;
    return texture;
  }

  // Whether the picture was drawn at this size in output pixels over the last few frames,
  // and at no other size in them.
  bool SteadySize(PictureId picture, int w, int h) {
    SizeSeen& seen = sizesSeen_[picture.value];
    if (seen.w != w || seen.h != h) {
      seen = {w, h, frame_, 1};
    } else if (seen.frame + 1 == frame_) {
      seen.frame = frame_;
      seen.frames++;
    } else if (seen.frame != frame_) {
      seen.frame = frame_;
      seen.frames = 1;
    }
    return seen.frames >= kSteadyFrames;
  }

  size_t TextEntryCount() const {
    size_t n = 0;
    for (const auto& [key, bucket] : texts_) n += bucket.size();
    return n;
  }

  void Evict() {
    const bool overfull = TextEntryCount() > kMaxTextEntries;
    for (auto it = pictureTextures_.begin(); it != pictureTextures_.end();) {
      if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = pictureTextures_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
      std::erase_if(it->second, [&](TextEntry& e) {
        // Too many texts at once: keep only what the last frame drew.
        uint64_t limit = overfull ? 1 : kEvictAfterFrames;
        if (frame_ - e.lastUsed <= limit) return false;
        if (e.texture) SDL_DestroyTexture(e.texture);
        return true;
      });
      it = it->second.empty() ? texts_.erase(it) : std::next(it);
    }
  }

  std::shared_ptr<SdlContext> ctx_;
  SDL_Renderer* r_;
  std::unordered_map<uint64_t, TextureEntry> pictureTextures_;
  struct SizeSeen {
    int w = 0, h = 0;
    uint64_t frame = 0;
    int frames = 0;
  };
  std::unordered_map<uint32_t, SizeSeen> sizesSeen_;
  std::unordered_map<size_t, std::vector<TextEntry>> texts_;
  SDL_Texture* fallback_ = nullptr;
  SDL_Surface* target_ = nullptr;  // what the software renderer draws into, when we see it
  bool ownsTarget_ = false;        // offscreen: ours; in a window: the window's
  SDL_Window* windowSurfaceOf_ = nullptr;
  bool software_ = false;
  bool vsync_ = false;
  std::string rendererName_ = "unknown";
  std::vector<SDL_Vertex> sdlVertices_;
  SoftwareRasterizer raster_;  // offscreen: writes into target_
  std::optional<Rect> clip_;
  uint64_t frame_ = 0;
};

void SdlRenderDevice::DrawText(std::string_view text, const TextStyle& style, Rect box,
                               float opacity) {
  if (text.empty() || opacity <= 0) return;
  stats_.textDraws++;
  const float scale = CurrentLetterbox().scale;
  size_t key = std::hash<std::string_view>{}(text);
  HashMix(key, HashStyle(style));
  HashMix(key, HashFloat(box.w));
  HashMix(key, HashFloat(box.h));
  HashMix(key, HashFloat(scale));
  std::vector<TextEntry>& bucket = texts_[key];
  TextEntry* entry = nullptr;
  for (TextEntry& e : bucket) {
    if (e.boxW == box.w && e.boxH == box.h && e.scale == scale && e.style == style &&
        e.text == text) {
      entry = &e;
      break;
    }
  }
  if (!entry) {
    TextLayout layout = Text().Layout(text, style, {box.w, box.h}, scale);
    Image pixels = Text().Rasterize(layout);
    stats_.textRasterizations++;
    TextEntry fresh;
    fresh.text = std::string(text);
    fresh.style = style;
    fresh.boxW = box.w;
    fresh.boxH = box.h;
    fresh.scale = scale;
    if (!pixels.Empty()) {
      fresh.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        pixels.width, pixels.height);
      if (fresh.texture) {
        SDL_UpdateTexture(fresh.texture, nullptr, pixels.rgba.data(), pixels.width * 4);
        SDL_SetTextureScaleMode(fresh.texture, SDL_ScaleModeLinear);
        fresh.width = pixels.width;
        fresh.height = pixels.height;
        if (target_) {
          fresh.pixels = PremultipliedPixels::FromImage(pixels);
        }
      } else {
        Log(std::string("Text could not be drawn: ") + SDL_GetError());
      }
    }
    bucket.push_back(std::move(fresh));
    entry = &bucket.back();
  }
  entry->lastUsed = frame_;
  if (!entry->texture) return;

  // The block sits in the box by the alignment; its top-left lands on a whole output pixel so
  // that glyphs rasterised at the final size are copied one to one.
  const float w = entry->width / scale, h = entry->height / scale;
  float left = style.hAlign == HAlign::Left     ? box.x
               : style.hAlign == HAlign::Center ? box.x + (box.w - w) * 0.5f
                                                : box.x + box.w - w;
  float top = style.vAlign == VAlign::Top      ? box.y + box.h
              : style.vAlign == VAlign::Middle ? box.y + (box.h + h) * 0.5f
                                               : box.y + h;
  const Letterbox& lb = CurrentLetterbox();
  Vec2 snapped = lb.DesignToOutput({left, top});
  snapped = lb.OutputToDesign({std::round(snapped.x), std::round(snapped.y)});
  left = snapped.x;
  top = snapped.y;
  const Color tint{1, 1, 1, Clamp01(opacity)};
  const Vertex quad[4] = {{{left, top - h}, tint, {0, 1}},
                          {{left + w, top - h}, tint, {1, 1}},
                          {{left + w, top}, tint, {1, 0}},
                          {{left, top}, tint, {0, 0}}};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  stats_.drawCalls++;
  stats_.frameDrawCalls++;
  stats_.triangles += 2;
  stats_.frameTriangles += 2;
  SubmitTexture(entry->texture, quad, kQuad, entry->pixels.Empty() ? nullptr : &entry->pixels);
}

}  // namespace

std::unique_ptr<RenderDevice> CreateSdlRenderDevice(std::shared_ptr<SdlContext> context,
                                                    const RenderConfig& config) {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* target = nullptr;
  if (context->offscreen) {
    // The software renderer on a surface of the window's size that the device owns, so that
    // rectangles can be written straight into it; nobody looks at the offscreen window itself.
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(context->window, &w, &h);
    target = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                            SDL_PIXELFORMAT_ARGB8888);
    if (target) renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer && target) {
      SDL_FreeSurface(target);
      target = nullptr;
    }
  } else {
    Uint32 flags = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool chooseForPlayer = !asked || !*asked;
    // Without a DRI device there is no graphics card to ask, and starting OpenGL on the
    // processor only to put it away again costs a good part of the start.
    std::error_code ec;
    const bool noGraphicsCard = chooseForPlayer && !std::filesystem::exists("/dev/dri", ec);
    if (!noGraphicsCard) renderer = SDL_CreateRenderer(context->window, -1, flags);
    // OpenGL drawn on the processor (no GPU) spreads one frame over every core; SDL's own
    // software renderer draws the same picture on one. A driver the player asked for by name
    // (SDL_RENDER_DRIVER) is kept.
    if (renderer && chooseForPlayer && OpenGlOnTheProcessor(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
    if (!renderer && chooseForPlayer) {
      if (config.log) config.log("No graphics card: drawing with the software renderer");
      // Otherwise SDL shows the window's surface through a GL texture of its own, and Mesa
      // spreads that copy over every core again.
      SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    }
    if (!renderer) renderer = SDL_CreateRenderer(context->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    std::string line = std::string("Drawing device could not be made: ") + SDL_GetError();
    if (config.log) {
      config.log(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    return nullptr;
  }
  context->renderer = renderer;
  return std::make_unique<SdlRenderDevice>(std::move(context), config, renderer, target);
}

}  // namespace engine
