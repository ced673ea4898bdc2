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
  SdlRenderDevice(std::shared_ptr<SdlContext> context, const RenderConfig& config,
                  SDL_Renderer* renderer)
      : RenderDevice(config, Letterbox::Fit(context->design, context->OutputSize())),
        ctx_(std::move(context)),
        r_(renderer) {}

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
  }

  void BeginFrame(Color clear) override {
    BeginFrameStats();
    SetLetterbox(Letterbox::Fit(ctx_->design, ctx_->OutputSize()));
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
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
    SDL_Texture* texture = picture ? PictureTexture(picture, drawnSize) : nullptr;
    SubmitTexture(texture, vertices, indices);
  }

 private:
  struct TextureEntry {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };
  struct TextEntry {
    std::string text;
    TextStyle style;
    float boxW = 0, boxH = 0, scale = 0;
    SDL_Texture* texture = nullptr;  // null for a text with nothing visible
    int width = 0, height = 0;       // output pixels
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
    SDL_RenderSetClipRect(r_, &rect);
  }

  void SubmitTexture(SDL_Texture* texture, std::span<const Vertex> vertices,
                     std::span<const int> indices) {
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
    SDL_RenderGeometry(r_, texture, sdlVertices_.data(), static_cast<int>(sdlVertices_.size()),
                       indices.data(), static_cast<int>(indices.size()));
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

  SDL_Texture* PictureTexture(PictureId picture, Vec2 drawnSize) {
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
    SDL_FreeSurface(surface);
    if (!texture) return Broken(picture, SDL_GetError());
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    stats_.pictureRasterizations++;
    pictureTextures_[key] = {texture, frame_};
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
  std::vector<SDL_Vertex> sdlVertices_;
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
  SubmitTexture(entry->texture, quad, kQuad);
}

}  // namespace

std::unique_ptr<RenderDevice> CreateSdlRenderDevice(std::shared_ptr<SdlContext> context,
                                                    const RenderConfig& config) {
  SDL_Renderer* renderer = nullptr;
  if (context->offscreen) {
    renderer = SDL_CreateRenderer(context->window, -1, SDL_RENDERER_SOFTWARE);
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
  return std::make_unique<SdlRenderDevice>(std::move(context), config, renderer);
}

}  // namespace engine
