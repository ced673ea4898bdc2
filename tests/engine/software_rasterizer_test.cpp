// The offscreen device's pixel writer, checked pixel by pixel against the blending sums.

#include "engine/software_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Checks the software rasterizer by drawing into a small buffer in memory and reading single
// pixels back. The fixture points the rasterizer at its own vector, filled with one background
// colour; tests draw rectangles, triangles or premultiplied pictures and compare the result with
// sums worked out here. Clip and blend mode stay in force from one draw to the next, so a test
// with several draws refills the buffer and sets again what must change.
constexpr uint32_t kBackground = 0xFF204060u;
using Blend = SoftwareRasterizer::Blend;

uint32_t Channel(uint32_t p, int shift) {
  return (p >> shift) & 255;
}

uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b) {
  // The top byte is set to opaque, so comparing whole pixels also demands that blending leave the
  // target's alpha at 255.
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// What a solid colour over the background must give, channel by channel, exactly rounded.
uint32_t Expected(uint32_t d, PixelColor c, Blend blend) {
  auto one = [&](uint32_t s, int shift) {
    const uint32_t dc = Channel(d, shift);
    // Additive sums stop at 255. With colour 250 at alpha 200 the addend is lround(196.08) = 196:
    // red goes from 32 to 228, while blue, 96 + 196 = 292, ends at 255.
    if (blend == Blend::Additive)
      return std::min<uint32_t>(255, dc + static_cast<uint32_t>(std::lround(s * c.a / 255.0)));
    // The mix is rounded once, after both products are summed. Red 255 at alpha 77 over 32 gives
    // (19635 + 5696) / 255 = 99.3, so 99.
    return static_cast<uint32_t>(std::lround((s * c.a + dc * (255 - c.a)) / 255.0));
  };
  return Pixel(one(c.r, 16), one(c.g, 8), one(c.b, 0));
}

class SoftwareRasterizerTest : public ::testing::Test {
 protected:
  static constexpr int kW = 12, kH = 8;
  // A row is wider than the picture, as a surface's pitch may be.
  static constexpr int kPitchPixels = 16;
  // The rasterizer keeps working on this storage after SetTarget, so tests refill it in place with
  // std::fill; anything that reallocates the vector would leave it drawing into freed memory.
  std::vector<uint32_t> buffer = std::vector<uint32_t>(kPitchPixels * kH, kBackground);
  SoftwareRasterizer raster;

  // The pitch is given in bytes: 16 pixels of 4 bytes make 64, though a row shows 12 pixels.
  SoftwareRasterizerTest() { raster.SetTarget(buffer.data(), kW, kH, kPitchPixels * 4); }
  uint32_t At(int x, int y) const { return buffer[static_cast<size_t>(y) * kPitchPixels + x]; }
  int CountNot(uint32_t value) const {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += At(x, y) != value;
    return n;
  }
  // Columns 12 to 15 of each row are padding. A fill that ran past the picture's right edge would
  // show here, while At and CountNot stay within the visible columns.
  bool PitchUntouched() const {
    for (int y = 0; y < kH; ++y)
      for (int x = kW; x < kPitchPixels; ++x)
        if (buffer[static_cast<size_t>(y) * kPitchPixels + x] != kBackground) return false;
    return true;
  }
};

TEST_F(SoftwareRasterizerTest, RectanglesBlendByTheirModeInsideTheClip) {
  struct Case {
    const char* name;
    Blend blend;
    PixelColor color;
    PixelRect rect, clip;
    // Pixels left after cutting the rectangle to both clip and buffer. "Beyond the buffer" spans x
    // -5 to 3 and y -5 to 2, which leaves 3 × 2 = 6.
    int covered;
  } cases[] = {
      {"opaque", Blend::Alpha, {200, 10, 30, 255}, {2, 1, 5, 3}, {0, 0, kW, kH}, 15},
      {"translucent", Blend::Alpha, {255, 255, 0, 77}, {0, 0, kW, kH}, {0, 0, kW, kH}, kW * kH},
      {"additive", Blend::Additive, {250, 250, 250, 200}, {3, 3, 4, 4}, {0, 0, kW, kH}, 16},
      {"clipped", Blend::Alpha, {9, 9, 9, 255}, {0, 0, kW, kH}, {4, 2, 3, 2}, 6},
      {"beyond the buffer", Blend::Alpha, {9, 9, 9, 255}, {-5, -5, 8, 7}, {0, 0, kW, kH}, 6},
      {"invisible", Blend::Alpha, {9, 9, 9, 0}, {0, 0, kW, kH}, {0, 0, kW, kH}, 0},
      {"empty clip", Blend::Alpha, {9, 9, 9, 255}, {0, 0, kW, kH}, {-2, -2, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(buffer.begin(), buffer.end(), kBackground);
    raster.SetClip(c.clip);
    raster.SetBlend(c.blend);
    raster.FillRect(c.rect, c.color);
    EXPECT_EQ(CountNot(kBackground), c.covered);
    const uint32_t want = Expected(kBackground, c.color, c.blend);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (At(x, y) != kBackground) {
          ASSERT_EQ(At(x, y), want) << x << "," << y;
        }
      }
    }
    EXPECT_TRUE(PitchUntouched());
  }
}

TEST_F(SoftwareRasterizerTest, TwoTrianglesOfAQuadCoverEachPixelOnce) {
  // A translucent quad cut along its diagonal: a pixel covered twice would be darker.
  const PixelColor c{0, 0, 0, 128};
  raster.SetBlend(Blend::Alpha);
  raster.FillTriangle({2, 1}, {10, 1}, {10, 7}, c);
  raster.FillTriangle({2, 1}, {10, 7}, {2, 7}, c);
  // One pass takes red from 32 to 16; a second would take it on to 8, so an overlap along the
  // diagonal cannot pass unnoticed.
  const uint32_t once = Expected(kBackground, c, Blend::Alpha);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 2 && x < 10 && y >= 1 && y < 7;
      EXPECT_EQ(At(x, y), inside ? once : kBackground) << x << "," << y;
    }
  }
}

TEST_F(SoftwareRasterizerTest, ATriangleTakesThePixelsWhoseCentresLieInside) {
  raster.FillTriangle({0, 0}, {4, 0}, {0, 4}, {255, 255, 255, 255});
  // Centres (x + 0.5, y + 0.5) with x + y < 3; those on the slanted edge belong to a neighbour.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(At(x, y) != kBackground, x + y < 3) << x << "," << y;
  std::fill(buffer.begin(), buffer.end(), kBackground);
  // The clip keeps columns 1 and 2, which cuts away column 0 of the six pixels drawn before.
  raster.SetClip({1, 0, 2, kH});
  raster.FillTriangle({0, 0}, {4, 0}, {0, 4}, {255, 255, 255, 255});
  EXPECT_EQ(CountNot(kBackground), 3) << "(1,0), (2,0) and (1,1)";
  // The buffer is not refilled here, so the count must stay at the three pixels of the clipped
  // triangle.
  raster.FillTriangle({-30, 0}, {-20, 0}, {-25, 8}, {255, 255, 255, 255});
  raster.FillTriangle({0, 3}, {5, 3}, {9, 3}, {255, 255, 255, 255});
  EXPECT_EQ(CountNot(kBackground), 3) << "off the buffer and flat triangles draw nothing";
}

TEST_F(SoftwareRasterizerTest, PicturesAreCopiedOneToOneMirroredAndFaded) {
  // A 3×2 picture: opaque, half and clear pixels.
  Image image;
  image.width = 3;
  image.height = 2;
  image.rgba = {255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0,
                10,  20, 30, 255, 200, 100, 50, 64,  255, 255, 255, 255};
  PremultipliedPixels p = PremultipliedPixels::FromImage(image);
  ASSERT_EQ(p.pixels.size(), 6u);
  EXPECT_FALSE(p.opaque);
  // Green 255 at alpha 128 is stored as 128, with alpha in the top byte and green in bits 8 to 15.
  EXPECT_EQ(p.pixels[1], (128u << 24) | (128u << 8)) << "colour times alpha";
  EXPECT_EQ(p.pixels[2], 0u);
  // The straight-alpha picture over the background, faded by `opacity`.
  auto expect = [&](int sx, int sy, uint32_t opacity) {
    const uint8_t* s = &image.rgba[static_cast<size_t>(sy * 3 + sx) * 4];
    // Opacity is folded into the pixel's own alpha first, then blended as a plain colour: alpha
    // 128 at opacity 160 becomes 80.
    const uint32_t a = static_cast<uint32_t>(std::lround(s[3] * opacity / 255.0));
    return Expected(kBackground, {s[0], s[1], s[2], static_cast<uint8_t>(a)}, Blend::Alpha);
  };
  struct Case {
    bool flipX, flipY;
    uint8_t opacity;
  } cases[] = {{false, false, 255}, {true, false, 255},  {false, true, 255},
               {true, true, 160},   {false, false, 160}, {false, false, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flipX << c.flipY << int{c.opacity});
    std::fill(buffer.begin(), buffer.end(), kBackground);
    raster.Copy(p, {0, 0, 3, 2}, {4, 5, 3, 2}, c.opacity, c.flipX, c.flipY);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // Mirroring is undone on the source side: with flipX, destination column 0 must show
        // source column 2.
        const int sx = c.flipX ? 2 - x : x, sy = c.flipY ? 1 - y : y;
        const uint32_t got = At(4 + x, 5 + y), want = expect(sx, sy, c.opacity);
        for (int shift : {0, 8, 16})  // the faded sums round twice: one step either way
          EXPECT_NEAR(static_cast<int>(Channel(got, shift)), static_cast<int>(Channel(want, shift)),
                      c.opacity == 255 ? 0 : 1)
              << x << "," << y;
      }
    }
    EXPECT_EQ(CountNot(kBackground), 5) << "the clear pixel leaves the background as it is";
  }
  // Partly outside the buffer: only what lies inside is written, from the right source pixels.
  std::fill(buffer.begin(), buffer.end(), kBackground);
  // Source column 0 falls left of the buffer and source row 1 below it, so source pixels (1,0) and
  // (2,0) land at x 0 and 1 of the last row.
  raster.Copy(p, {0, 0, 3, 2}, {-1, kH - 1, 3, 2}, 255);
  EXPECT_EQ(CountNot(kBackground), 1) << "one half-clear pixel; the clear one beside it";
  EXPECT_EQ(At(0, kH - 1), expect(1, 0, 255));
  EXPECT_EQ(At(1, kH - 1), expect(2, 0, 255));
  // Opaque pictures are copied as they are, additive ones added.
  Image solid;
  solid.width = solid.height = 1;
  solid.rgba = {100, 150, 200, 255};
  PremultipliedPixels q = PremultipliedPixels::FromImage(solid);
  EXPECT_TRUE(q.opaque);
  raster.Copy(q, {0, 0, 1, 1}, {6, 0, 1, 1}, 255);
  EXPECT_EQ(At(6, 0), Pixel(100, 150, 200));
  raster.SetBlend(Blend::Additive);
  // Drawn over its own copy, each channel doubles: 100 becomes 200, while 150 and 200 stop at 255.
  raster.Copy(q, {0, 0, 1, 1}, {6, 0, 1, 1}, 255);
  EXPECT_EQ(At(6, 0), Pixel(200, 255, 255));
}

}  // namespace
}  // namespace engine
