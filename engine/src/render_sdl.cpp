// The drawing device on an SDL renderer: a window's accelerated renderer, or the software
// renderer on SDL's offscreen driver for headless screenshots.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "window_sdl.h"

namespace engine {
namespace {

// A texture not drawn for this many frames is let go (a counter that changed, a picture of a
// screen left behind); it is rasterised again if it comes back.
constexpr uint64_t kEvictAfterFrames = 300;
constexpr uint64_t kEvictEveryFrames = 60;
constexpr size_t kMaxTextEntries = 1024;
constexpr int kMaxTextureSide = 4096;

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

class SdlRenderDevice final : public RenderDevice {
 public:
  // `target`: the surface a software renderer draws into (offscreen), owned from here on.
  SdlRenderDevice(std::shared_ptr<SdlContext> context, const RenderConfig& config,
                  SDL_Renderer* renderer, SDL_Surface* target)
      : RenderDevice(config, Letterbox::Fit(context->design, context->OutputSize())),
        ctx_(std::move(context)),
        r_(renderer),
        target_(target) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }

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
    if (target_) SDL_FreeSurface(target_);
  }

  void BeginFrame(Color clear) override {
    BeginFrameStats();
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
    const DirectPixels* pixels = nullptr;
    SDL_Texture* texture = picture ? PictureTexture(picture, drawnSize, &pixels) : nullptr;
    SubmitTexture(texture, vertices, indices, pixels);
  }

 private:
  // A text's or picture's pixels as 0xAARRGGBB with colour already times alpha, for
  // CopyDirect. `opaque`: no pixel lets anything through, so a copy needs no blending.
  struct DirectPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> premultiplied;
    bool opaque = false;
    bool Empty() const { return premultiplied.empty(); }
  };
  static void MarkOpaque(DirectPixels& pixels) {
    pixels.opaque = std::all_of(pixels.premultiplied.begin(), pixels.premultiplied.end(),
                                [](uint32_t p) { return (p >> 24) == 255; });
  }
  // A rasterised picture in the same form; empty when SDL cannot convert it.
  static DirectPixels Premultiply(SDL_Surface* surface) {
    DirectPixels out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return out;
    if (SDL_LockSurface(argb) == 0) {
      out.width = argb->w;
      out.height = argb->h;
      out.premultiplied.resize(static_cast<size_t>(argb->w) * argb->h);
      for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        uint32_t* to = &out.premultiplied[static_cast<size_t>(y) * argb->w];
        for (int x = 0; x < argb->w; ++x) {
          const uint32_t p = row[x], a = p >> 24;
          to[x] = (a << 24) | (Div255(((p >> 16) & 255) * a) << 16) |
                  (Div255(((p >> 8) & 255) * a) << 8) | Div255((p & 255) * a);
        }
      }
      SDL_UnlockSurface(argb);
      MarkOpaque(out);
    }
    SDL_FreeSurface(argb);
    return out;
  }
  static DirectPixels Premultiply(const Image& image) {
    DirectPixels out;
    out.width = image.width;
    out.height = image.height;
    out.premultiplied.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < out.premultiplied.size(); ++i) {
      const uint8_t* p = &image.rgba[i * 4];
      const uint32_t a = p[3];
      out.premultiplied[i] =
          (a << 24) | (Div255(p[0] * a) << 16) | (Div255(p[1] * a) << 8) | Div255(p[2] * a);
    }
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
    clipPixels_ = rect;
    SDL_RenderSetClipRect(r_, &rect);
  }

  // `pixels`: the texture's own pixels when the device keeps them (texts), for the direct path.
  void SubmitTexture(SDL_Texture* texture, std::span<const Vertex> vertices,
                     std::span<const int> indices, const DirectPixels* pixels = nullptr) {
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
        TriangleDirect(sdlVertices_[indices[i]], sdlVertices_[indices[i + 1]],
                       sdlVertices_[indices[i + 2]]);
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

  void DrawRectQuad(SDL_Texture* texture, int b, const DirectPixels* pixels) {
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
      FillDirect(dst, c);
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
    if (target_ && pixels && src.w == dst.w && src.h == dst.h && src.x >= 0 && src.y >= 0 &&
        src.x + src.w <= pixels->width && src.y + src.h <= pixels->height && c.r == 255 &&
        c.g == 255 && c.b == 255) {
      CopyDirect(*pixels, src, dst, c.a, (flip & SDL_FLIP_HORIZONTAL) != 0,
                 (flip & SDL_FLIP_VERTICAL) != 0);
      return;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (flip == SDL_FLIP_NONE) {
      SDL_RenderCopy(r_, texture, &src, &dst);
    } else {
      SDL_RenderCopyEx(r_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }

  // ---- direct drawing into the offscreen target ----------------------------------------
  // SDL's software blitters take 1.5 to 3 ns a pixel for partial-width fills and blended
  // copies; the screens are mostly such rectangles, so they are written here directly, after
  // SDL has drawn what was queued before them.

  // The rectangle within the clip, or false when nothing of it is left.
  bool ClipToTarget(SDL_Rect& r) const {
    SDL_Rect out;
    if (!SDL_IntersectRect(&r, &clipPixels_, &out)) return false;
    SDL_Rect surface{0, 0, target_->w, target_->h};
    if (!SDL_IntersectRect(&out, &surface, &r)) return false;
    return true;
  }

  static uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

  // (src·a + dst·(255 − a)) / 255 for an XRGB pixel, red and blue side by side in one word.
  // srcRB and srcG are the source's 0x00RR00BB and 0x0000GG00 parts already multiplied by a.
  static uint32_t Over(uint32_t d, uint32_t srcRB, uint32_t srcG, uint32_t ia) {
    uint32_t rb = srcRB + (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = srcG + (d & 0x0000FF00u) * ia + 0x00008000u;
    g = ((g + (g >> 8)) >> 8) & 0x0000FF00u;
    return 0xFF000000u | rb | g;
  }

  static uint32_t Add(uint32_t d, uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (std::min(255u, ((d >> 16) & 255) + r) << 16) |
           (std::min(255u, ((d >> 8) & 255) + g) << 8) | std::min(255u, (d & 255) + b);
  }

  uint32_t* TargetRow(int y, int x) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) +
                                       static_cast<size_t>(y) * target_->pitch) +
           x;
  }

  // A colour ready for spans under the current blend mode.
  struct Solid {
    enum Kind { Skip, Opaque, Over, Add } kind = Skip;
    uint32_t argb = 0, srcRB = 0, srcG = 0, ia = 0, r = 0, g = 0, b = 0;
  };
  Solid PrepareSolid(SDL_Color c) const {
    Solid s;
    const uint32_t a = c.a;
    if (a == 0) return s;
    s.argb = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    if (CurrentBlendMode() == BlendMode::Additive) {
      s.kind = Solid::Add;
      s.r = Div255(c.r * a);
      s.g = Div255(c.g * a);
      s.b = Div255(c.b * a);
    } else if (a == 255) {
      s.kind = Solid::Opaque;
    } else {
      s.kind = Solid::Over;
      s.srcRB = (s.argb & 0x00FF00FFu) * a;
      s.srcG = (s.argb & 0x0000FF00u) * a;
      s.ia = 255 - a;
    }
    return s;
  }
  static void Span(uint32_t* row, const int width, const Solid& s) {
    switch (s.kind) {
      case Solid::Skip:
        break;
      case Solid::Opaque:
        std::fill_n(row, width, s.argb);
        break;
      case Solid::Over:
        OverSpan(row, width, s);
        break;
      case Solid::Add:
        for (int x = 0; x < width; ++x) row[x] = Add(row[x], s.r, s.g, s.b);
        break;
    }
  }

  // A translucent colour over a span (a popup's backdrop covers the screen): four pixels at a
  // time in 16-bit lanes where the machine has them, the same sums as Over either way.
  static void OverSpan(uint32_t* __restrict row, const int width, const Solid& s) {
    const uint32_t srcRB = s.srcRB, srcG = s.srcG, ia = s.ia;
    int x = 0;
#if defined(__SSE2__)
    // Per channel: source·a + 128 in B, G, R order (0 for alpha, which is set to opaque).
    const __m128i source = _mm_set_epi16(
        0, static_cast<short>((srcRB >> 16) + 128), static_cast<short>((srcG >> 8) + 128),
        static_cast<short>((srcRB & 0xFFFFu) + 128), 0, static_cast<short>((srcRB >> 16) + 128),
        static_cast<short>((srcG >> 8) + 128), static_cast<short>((srcRB & 0xFFFFu) + 128));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(ia));
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto blend = [&](__m128i d) {
      __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, inverse), source);
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; x + 4 <= width; x += 4) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i lo = blend(_mm_unpacklo_epi8(d, zero));
      const __m128i hi = blend(_mm_unpackhi_epi8(d, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                       _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
#endif
    for (; x < width; ++x) row[x] = Over(row[x], srcRB, srcG, ia);
  }

  void FillDirect(SDL_Rect dst, SDL_Color c) {
    if (!ClipToTarget(dst)) return;
    const Solid solid = PrepareSolid(c);
    if (solid.kind == Solid::Skip) return;
    SDL_RenderFlush(r_);
    const int bottom = dst.y + dst.h;
    for (int y = dst.y; y < bottom; ++y) Span(TargetRow(y, dst.x), dst.w, solid);
  }

  // One colour, filled span by span: the pixels whose centres lie inside, an edge shared by
  // two triangles belonging to exactly one of them (left-inclusive, top-inclusive), so fans
  // and strips blend without seams or double-covered pixels.
  void TriangleDirect(SDL_Vertex a, SDL_Vertex b, SDL_Vertex c) {
    const Solid solid = PrepareSolid(a.color);
    if (solid.kind == Solid::Skip) return;
    if (b.position.y < a.position.y) std::swap(a, b);
    if (c.position.y < b.position.y) std::swap(b, c);
    if (b.position.y < a.position.y) std::swap(a, b);
    const SDL_FPoint p0 = a.position, p1 = b.position, p2 = c.position;
    if (!(p2.y > p0.y)) return;
    SDL_Rect area{0, 0, target_->w, target_->h};
    if (!ClipToTarget(area)) return;
    // Wholly beside the target (a figure walking in from off screen): nothing to fill. A pixel
    // of margin, as the spans below are found with rounding of their own.
    const float minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
    if (maxX < static_cast<float>(area.x) - 1 || minX > static_cast<float>(area.x + area.w) + 1) {
      return;
    }
    const int rowStart = std::max(area.y, static_cast<int>(std::ceil(p0.y - 0.5f)));
    const int rowEnd = std::min(area.y + area.h, static_cast<int>(std::ceil(p2.y - 0.5f)));
    if (rowStart >= rowEnd) return;
    // Each edge's slope once, from its upper end: an edge shared by two triangles has the same
    // ends, in the same order, in both, so both find the same x on every row.
    struct Edge {
      float x, y, slope;
      Edge(SDL_FPoint from, SDL_FPoint to)
          : x(from.x), y(from.y), slope(to.y > from.y ? (to.x - from.x) / (to.y - from.y) : 0) {}
      float At(float yc) const { return x + slope * (yc - y); }
    };
    const Edge longEdge(p0, p2), upper(p0, p1), lower(p1, p2);
    SDL_RenderFlush(r_);
    for (int y = rowStart; y < rowEnd; ++y) {
      const float yc = static_cast<float>(y) + 0.5f;
      float xl = longEdge.At(yc);
      float xr = yc < p1.y ? upper.At(yc) : lower.At(yc);
      if (xl > xr) std::swap(xl, xr);
      const int x0 = std::max(area.x, static_cast<int>(std::ceil(xl - 0.5f)));
      const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(xr - 0.5f)));
      if (x1 > x0) Span(TargetRow(y, x0), x1 - x0, solid);
    }
  }

  // Premultiplied pixels of a text or picture, copied one to one (mirrored by the flips) with
  // an opacity over the target.
  void CopyDirect(const DirectPixels& image, SDL_Rect src, SDL_Rect dst, uint8_t opacity,
                  bool flipX = false, bool flipY = false) {
    SDL_Rect clipped = dst;
    if (!ClipToTarget(clipped) || opacity == 0) return;
    const int dx = clipped.x - dst.x, dy = clipped.y - dst.y;
    SDL_RenderFlush(r_);
    const bool additive = CurrentBlendMode() == BlendMode::Additive;
    const uint32_t o = opacity;
    const int width = clipped.w, height = clipped.h;
    // Source column of the first pixel drawn: from the left, or from the right when mirrored.
    const int firstColumn = flipX ? src.x + src.w - 1 - dx : src.x + dx;
    if (flipX) mirrored_.resize(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
      uint32_t* row = TargetRow(clipped.y + y, clipped.x);
      const int sourceRow = flipY ? src.y + src.h - 1 - (dy + y) : src.y + dy + y;
      const uint32_t* from =
          &image.premultiplied[static_cast<size_t>(sourceRow) * image.width + firstColumn];
      if (flipX) {
        for (int x = 0; x < width; ++x) mirrored_[x] = from[-x];
        from = mirrored_.data();
      }
      if (!additive && o == 255 && image.opaque) {
        std::memcpy(row, from, static_cast<size_t>(width) * sizeof(uint32_t));
      } else if (additive) {
        AddRow(row, from, width, o);
      } else if (o == 255) {
        OverRow(row, from, width);
      } else {
        OverRowFaded(row, from, width, o);
      }
    }
  }

  // One loop per case, nothing decided inside and the rows known apart, so each vectorises.
  static void OverRow(uint32_t* __restrict row, const uint32_t* __restrict from, int width) {
    for (int x = 0; x < width; ++x) {
      row[x] = OverPremultiplied(row[x], from[x], 255 - (from[x] >> 24));
    }
  }
  static void OverRowFaded(uint32_t* __restrict row, const uint32_t* __restrict from, int width,
                           uint32_t o) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = Scale(from[x], o);
      row[x] = OverPremultiplied(row[x], p, 255 - (p >> 24));
    }
  }
  static void AddRow(uint32_t* __restrict row, const uint32_t* __restrict from, int width,
                     uint32_t o) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = Scale(from[x], o);
      row[x] = Add(row[x], (p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
  }

  // Every channel of a premultiplied pixel times o / 255.
  static uint32_t Scale(uint32_t p, uint32_t o) {
    uint32_t rb = (p & 0x00FF00FFu) * o + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * o + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return ag | rb;
  }

  static uint32_t OverPremultiplied(uint32_t d, uint32_t p, uint32_t ia) {
    uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = (d & 0x0000FF00u) * ia + 0x00008000u;
    g = ((g + (g >> 8)) >> 8) & 0x0000FF00u;
    return 0xFF000000u | (rb + (p & 0x00FF00FFu)) | (g + (p & 0x0000FF00u));
  }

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
  SDL_Texture* PictureTexture(PictureId picture, Vec2 drawnSize, const DirectPixels** pixels) {
    *pixels = nullptr;
    const PictureInfo& info = pictures_.Info(picture);
    if (info.kind == PictureKind::Missing) return Fallback();
    uint64_t key = static_cast<uint64_t>(picture.value) << 32;
    int sizeW = 0, sizeH = 0;
    if (info.kind == PictureKind::Svg) {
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
  std::unordered_map<size_t, std::vector<TextEntry>> texts_;
  SDL_Texture* fallback_ = nullptr;
  SDL_Surface* target_ = nullptr;  // offscreen: what the software renderer draws into
  SDL_Rect clipPixels_{0, 0, 0, 0};
  bool software_ = false;
  std::vector<SDL_Vertex> sdlVertices_;
  std::vector<uint32_t> mirrored_;  // one mirrored source row for flipped copies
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
          fresh.pixels = Premultiply(pixels);
          MarkOpaque(fresh.pixels);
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
    renderer = SDL_CreateRenderer(context->window, -1, flags);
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
