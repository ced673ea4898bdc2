// The offscreen device's pixel writer (which hands opaque fills and blended picture copies to
// pixman, and blends translucent rectangles itself) against pixman called directly, on the same
// 1920×1080 XRGB buffer: opaque fills, translucent rectangles (a popup's backdrop, a panel) and
// premultiplied picture copies, plain and faded. The two write the same pixels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/software_rasterizer.h"

#include <pixman.h>

namespace {

// Each workload runs once through the engine's rasterizer and once through pixman, over a fresh
// Target with the same rectangles or the same generated picture, so the items per second can be
// compared directly. Shared runners take an alpha or opacity, and thin benchmark functions choose
// the value. ClobberMemory after each pass keeps the pixel writes from being optimised away. Any
// change to a size, colour or position on one side has to be made on the other.
constexpr int kW = 1920, kH = 1080;

// Rectangles of the sizes the screens draw: panels, buttons, a full-width band.
const engine::PixelRect kRects[] = {
    {100, 80, 800, 400}, {1000, 500, 600, 300}, {0, 900, 1920, 120}, {640, 200, 320, 90}};

// Rows are packed without padding, so the stride is kW pixels or kW * 4 bytes. Passes blend over
// what earlier passes left, as the buffer is not reset inside a loop.
struct Target {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kW) * kH, 0xFF204060u);
};

// Builds the picture with straight alpha and lets FromImage convert it to premultiplied pixels,
// the form both copy paths read.
engine::PremultipliedPixels Picture(int w, int h) {
  engine::Image image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
      // The cast wraps every 256 columns, so x = 300 stores 44.
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 90;
      // An outline of clear and soft pixels around an opaque middle, as a picture has.
      const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
      // Alpha climbs from 0 on the border to 8 * 28 = 224 at distance 8, then jumps to 255, so the
      // product never overflows a byte.
      p[3] = static_cast<uint8_t>(edge > 8 ? 255 : edge * 28);
    }
  }
  return engine::PremultipliedPixels::FromImage(image);
}

// Widens before multiplying, to match the 64-bit totals it is added to.
int64_t Pixels(const engine::PixelRect& r) {
  return static_cast<int64_t>(r.w) * r.h;
}

void Rasterizer(benchmark::State& state, uint8_t alpha) {
  Target t;
  engine::SoftwareRasterizer raster;
  raster.SetTarget(t.pixels.data(), kW, kH, kW * 4);
  int64_t pixels = 0;
  for (auto _ : state) {
    for (const auto& r : kRects) {
      raster.FillRect(r, {200, 120, 40, alpha});
      pixels += Pixels(r);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(pixels);
}

void RasterizerCopy(benchmark::State& state, uint8_t opacity) {
  Target t;
  engine::PremultipliedPixels picture = Picture(512, 256);
  engine::SoftwareRasterizer raster;
  raster.SetTarget(t.pixels.data(), kW, kH, kW * 4);
  int64_t pixels = 0;
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) {
      // The last copy starts at x = 1500 and would end at 2012, past the 1920 edge, so clipping is
      // exercised. The pixel count takes the full 512 * 256 here and in PixmanCopy alike.
      raster.Copy(picture, {0, 0, 512, 256}, {100 + i * 200, 100 + i * 100, 512, 256}, opacity);
      pixels += 512 * 256;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(pixels);
}

void BM_RasterizerOpaqueFill(benchmark::State& state) {
  Rasterizer(state, 255);
}
void BM_RasterizerTranslucentRect(benchmark::State& state) {
  Rasterizer(state, 128);
}
void BM_RasterizerPictureCopy(benchmark::State& state) {
  RasterizerCopy(state, 255);
}
void BM_RasterizerFadedPictureCopy(benchmark::State& state) {
  RasterizerCopy(state, 160);
}
BENCHMARK(BM_RasterizerOpaqueFill);
BENCHMARK(BM_RasterizerTranslucentRect);
BENCHMARK(BM_RasterizerPictureCopy);
BENCHMARK(BM_RasterizerFadedPictureCopy);

// Takes 8-bit channels in 16-bit arguments. Multiplying by 257 stretches 255 to 65535; for 200 at
// alpha 128 the result is 200 * 257 * 128 / 255 = 25800, with alpha 32896.
pixman_color_t PixmanColor(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
  // Premultiplied, 16 bits a channel.
  auto k = [a](uint16_t c) { return static_cast<uint16_t>(c * 257u * a / 255u); };
  return {k(r), k(g), k(b), static_cast<uint16_t>(a * 257u)};
}

void BM_PixmanOpaqueFill(benchmark::State& state) {
  Target t;
  int64_t pixels = 0;
  // The bytes C8, 78 and 28 are 200, 120 and 40, the colour that Rasterizer fills with.
  const uint32_t argb = 0xFFC87828u;
  for (auto _ : state) {
    for (const auto& r : kRects) {
      // pixman_fill counts its stride in 32-bit words, hence kW, whereas pixman_image_create_bits
      // wants bytes, hence kW * 4.
      pixman_fill(t.pixels.data(), kW, 32, r.x, r.y, r.w, r.h, argb);
      pixels += Pixels(r);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(pixels);
}

void BM_PixmanTranslucentRect(benchmark::State& state) {
  Target t;
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, t.pixels.data(), kW * 4);
  const pixman_color_t color = PixmanColor(200, 120, 40, 128);
  pixman_image_t* solid = pixman_image_create_solid_fill(&color);
  int64_t pixels = 0;
  for (auto _ : state) {
    for (const auto& r : kRects) {
      pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dest, 0, 0, 0, 0, r.x, r.y, r.w,
                               r.h);
      pixels += Pixels(r);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(pixels);
  pixman_image_unref(solid);
  pixman_image_unref(dest);
}

void PixmanCopy(benchmark::State& state, uint8_t opacity) {
  Target t;
  engine::PremultipliedPixels picture = Picture(512, 256);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, t.pixels.data(), kW * 4);
  // Wraps the picture's pixels without copying them, so picture must outlive this image.
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, 512, 256, picture.pixels.data(), 512 * 4);
  const pixman_color_t fade = PixmanColor(0, 0, 0, opacity);
  // Only the mask's alpha matters to OVER: opacity 160 becomes 41120 of 65535 and scales the
  // source. At 255 a null mask spares pixman that extra multiplication.
  pixman_image_t* mask = opacity == 255 ? nullptr : pixman_image_create_solid_fill(&fade);
  int64_t pixels = 0;
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) {
      pixman_image_composite32(PIXMAN_OP_OVER, source, mask, dest, 0, 0, 0, 0, 100 + i * 200,
                               100 + i * 100, 512, 256);
      pixels += 512 * 256;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(pixels);
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(source);
  pixman_image_unref(dest);
}

void BM_PixmanPictureCopy(benchmark::State& state) {
  PixmanCopy(state, 255);
}
void BM_PixmanFadedPictureCopy(benchmark::State& state) {
  PixmanCopy(state, 160);
}
BENCHMARK(BM_PixmanOpaqueFill);
BENCHMARK(BM_PixmanTranslucentRect);
BENCHMARK(BM_PixmanPictureCopy);
BENCHMARK(BM_PixmanFadedPictureCopy);

}  // namespace

BENCHMARK_MAIN();
