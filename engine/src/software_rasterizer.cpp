/*
 * Draws solid rectangles, triangles and premultiplied images into a caller's 32-bit XRGB buffer.
 * SetTarget comes first; drawing calls then clip to clip_ and the target, and do nothing without
 * pixels. Fills turn their colour into a Solid once and paint it row by row through Span, while
 * Copy chooses between pixman, a plain memory copy and the row loops here. pixman is used where it
 * can be, and the code falls back to its own loops when it declines.
 */
#include "engine/software_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Divides by 255 without a division, rounding down, for products of two bytes: 254 gives 0, 255
// gives 1, and 65025 gives (65026 + 254) >> 8 = 255.
uint32_t Div255(uint32_t x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// (src·a + dst·(255 − a)) / 255 for an XRGB pixel, red and blue side by side in one word.
// srcRB and srcG are the source's 0x00RR00BB and 0x0000GG00 parts already multiplied by a.
uint32_t Over(uint32_t d, uint32_t srcRB, uint32_t srcG, uint32_t ia) {
  // Each channel has 16 bits to itself. The two weights add up to 255, so a sum is at most 65025 +
  // 128 and cannot carry into its neighbour.
  uint32_t rb = srcRB + (d & 0x00FF00FFu) * ia + 0x00800080u;
  // Adding 128 and then the high byte divides by 255 with rounding. For 255 at alpha 128 over
  // black: 32640 + 128 = 32768, plus 128, shifted by 8, gives 128.
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = srcG + (d & 0x0000FF00u) * ia + 0x00008000u;
  g = ((g + (g >> 8)) >> 8) & 0x0000FF00u;
  return 0xFF000000u | rb | g;
}

// Clamps each channel at 255, since a packed addition would carry into the next one.
uint32_t Add(uint32_t d, uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | (std::min(255u, ((d >> 16) & 255) + r) << 16) |
         (std::min(255u, ((d >> 8) & 255) + g) << 8) | std::min(255u, (d & 255) + b);
}

// Every channel of a premultiplied pixel times o / 255.
uint32_t Scale(uint32_t p, uint32_t o) {
  uint32_t rb = (p & 0x00FF00FFu) * o + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * o + 0x00800080u;
  // Alpha and green were shifted down for the multiplication; their results already sit in the
  // high bytes where they belong, so no shift back is needed.
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

// Needs each channel of p to be at most its alpha, and ia to be 255 minus that alpha. The scaled
// destination is then at most ia, so the final additions stay within a byte.
uint32_t OverPremultiplied(uint32_t d, uint32_t p, uint32_t ia) {
  uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = (d & 0x0000FF00u) * ia + 0x00008000u;
  g = ((g + (g >> 8)) >> 8) & 0x0000FF00u;
  return 0xFF000000u | (rb + (p & 0x00FF00FFu)) | (g + (p & 0x0000FF00u));
}

// A colour ready for spans under a blend mode.
struct Solid {
  enum Kind { Skip, Opaque, Over, Add } kind = Skip;
  uint32_t argb = 0, srcRB = 0, srcG = 0, ia = 0, r = 0, g = 0, b = 0;
};

Solid PrepareSolid(PixelColor c, SoftwareRasterizer::Blend blend) {
  Solid s;
  const uint32_t a = c.a;
  // Zero alpha changes nothing in either blend mode, so the kind stays Skip.
  if (a == 0) return s;
  s.argb = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  if (blend == SoftwareRasterizer::Blend::Additive) {
    s.kind = Solid::Add;
    // Additive colours are weighted by alpha once here, so the span loop just adds and clamps.
    s.r = Div255(c.r * a);
    s.g = Div255(c.g * a);
    s.b = Div255(c.b * a);
  } else if (a == 255) {
    s.kind = Solid::Opaque;
  } else {
    s.kind = Solid::Over;
    // Multiplied in place, ready for Over: red and blue each get a 16-bit field, and green stays 8
    // bits up.
    s.srcRB = (s.argb & 0x00FF00FFu) * a;
    s.srcG = (s.argb & 0x0000FF00u) * a;
    s.ia = 255 - a;
  }
  return s;
}

// A translucent colour over a span (a popup's backdrop covers the screen): four pixels at a
// time in 16-bit lanes where the machine has them, the same sums as Over either way.
void OverSpan(uint32_t* __restrict row, const int width, const Solid& s) {
  // Local copies, so the loops need not reread s after each write to row.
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
    // The lanes wrap at 16 bits, but the largest sum, 65025 + 128 plus its high byte, still fits.
    // The shifts are logical because lanes above 32767 must not be taken as negative.
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, inverse), source);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  for (; x + 4 <= width; x += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    // Widening with zeros puts two pixels in each half, one channel per 16-bit lane.
    const __m128i lo = blend(_mm_unpacklo_epi8(d, zero));
    const __m128i hi = blend(_mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
#endif
  // Finishes the last up to three pixels, or the whole row where SSE2 is absent.
  for (; x < width; ++x) row[x] = Over(row[x], srcRB, srcG, ia);
}

void Span(uint32_t* row, const int width, const Solid& s) {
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

// One loop per case, nothing decided inside and the rows known apart, so each vectorises.
void OverRow(uint32_t* __restrict row, const uint32_t* __restrict from, int width) {
  for (int x = 0; x < width; ++x)
    row[x] = OverPremultiplied(row[x], from[x], 255 - (from[x] >> 24));
}

void OverRowFaded(uint32_t* __restrict row, const uint32_t* __restrict from, int width,
                  uint32_t o) {
  for (int x = 0; x < width; ++x) {
    // Fading scales alpha along with the colours, so the inverse weight has to come from the
    // scaled pixel.
    const uint32_t p = Scale(from[x], o);
    row[x] = OverPremultiplied(row[x], p, 255 - (p >> 24));
  }
}

void AddRow(uint32_t* __restrict row, const uint32_t* __restrict from, int width, uint32_t o) {
  for (int x = 0; x < width; ++x) {
    const uint32_t p = Scale(from[x], o);
    // The pixel's alpha is not used here: premultiplied colours already carry it.
    row[x] = Add(row[x], (p >> 16) & 255, (p >> 8) & 255, p & 255);
  }
}

// Trims r to the overlap. Rectangles that merely touch do not overlap; in that case r is left as
// it was.
bool Intersect(PixelRect& r, const PixelRect& with) {
  const int x0 = std::max(r.x, with.x), y0 = std::max(r.y, with.y);
  const int x1 = std::min(r.x + r.w, with.x + with.w), y1 = std::min(r.y + r.h, with.y + with.h);
  if (x1 <= x0 || y1 <= y0) return false;
  r = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

void MarkOpaque(PremultipliedPixels& p) {
  // Decided once per image so that Copy can use a memory copy. A single translucent pixel rules
  // that out.
  p.opaque = std::all_of(p.pixels.begin(), p.pixels.end(),
                         [](uint32_t pixel) { return (pixel >> 24) == 255; });
}

}  // namespace

PremultipliedPixels PremultipliedPixels::FromImage(const Image& image) {
  PremultipliedPixels out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint8_t* p = &image.rgba[i * 4];
    const uint32_t a = p[3];
    // Rounding down keeps each colour at or below its alpha, as OverPremultiplied needs: 100 at
    // alpha 128 becomes 50.
    out.pixels[i] =
        (a << 24) | (Div255(p[0] * a) << 16) | (Div255(p[1] * a) << 8) | Div255(p[2] * a);
  }
  MarkOpaque(out);
  return out;
}

PremultipliedPixels PremultipliedPixels::FromArgbRows(const void* rows, int width, int height,
                                                      int pitch) {
  PremultipliedPixels out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // pitch counts bytes and may exceed width * 4; the padding is dropped in the packed result.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rows) +
                                                        static_cast<size_t>(y) * pitch);
    uint32_t* to = &out.pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      to[x] = (a << 24) | (Div255(((p >> 16) & 255) * a) << 16) |
              (Div255(((p >> 8) & 255) * a) << 8) | Div255((p & 255) * a);
    }
  }
  MarkOpaque(out);
  return out;
}

SoftwareRasterizer::SoftwareRasterizer() {
  // A one-pixel alpha mask that repeats across the whole area, so a single byte in fadeBits_ sets
  // the opacity of a composite. If creation fails, Copy uses its own loops.
  fade_ = pixman_image_create_bits(PIXMAN_a8, 1, 1, &fadeBits_, 4);
  if (fade_) pixman_image_set_repeat(fade_, PIXMAN_REPEAT_NORMAL);
}

SoftwareRasterizer::~SoftwareRasterizer() {
  if (target_) pixman_image_unref(target_);
  if (fade_) pixman_image_unref(fade_);
}

bool SoftwareRasterizer::CompositeOver(PremultipliedPixels& image, int sx, int sy, PixelRect dst,
                                       uint8_t opacity) {
  // The pixman image wraps the pixel memory without copying it, so it is rebuilt when the vector's
  // storage has moved or when this object is a copy with storage of its own.
  if (!image.composited || image.compositedFor != image.pixels.data()) {
    pixman_image_t* made = pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width, image.height,
                                                    image.pixels.data(), image.width * 4);
    if (!made) return false;
    image.composited = std::shared_ptr<pixman_image>(made, pixman_image_unref);
    image.compositedFor = image.pixels.data();
  }
  pixman_image_t* mask = nullptr;
  if (opacity != 255) {
    // An a8 pixel is the first byte in memory, whatever the machine's byte order.
    reinterpret_cast<uint8_t*>(&fadeBits_)[0] = opacity;
    mask = fade_;
  }
  // dst must already be clipped, with sx and sy shifted to match.
  pixman_image_composite32(PIXMAN_OP_OVER, image.composited.get(), mask, target_, sx, sy, 0, 0,
                           dst.x, dst.y, dst.w, dst.h);
  return true;
}

void SoftwareRasterizer::SetTarget(void* pixels, int width, int height, int pitch) {
  if (target_) pixman_image_unref(target_);
  // pixman needs a stride in whole 32-bit words. With another pitch target_ stays null and the
  // loops here do the drawing. The pixels remain the caller's and must outlive their use as
  // target.
  target_ = pixels && pitch % 4 == 0
                ? pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height,
                                           static_cast<uint32_t*>(pixels), pitch)
                : nullptr;
  pixels_ = static_cast<uint8_t*>(pixels);
  width_ = width;
  height_ = height;
  pitch_ = pitch;
  // A new target drops the former clip and starts with its whole area.
  clip_ = {0, 0, width, height};
}

bool SoftwareRasterizer::Clip(PixelRect& r) const {
  // On false r may already be trimmed to clip_, so callers must not go on using it.
  return pixels_ && Intersect(r, clip_) && Intersect(r, {0, 0, width_, height_});
}

uint32_t* SoftwareRasterizer::Row(int y, int x) const {
  return reinterpret_cast<uint32_t*>(pixels_ + static_cast<size_t>(y) * pitch_) + x;
}

void SoftwareRasterizer::FillRect(PixelRect dst, PixelColor c) {
  if (!Clip(dst)) return;
  const Solid solid = PrepareSolid(c, blend_);
  if (solid.kind == Solid::Skip) return;
  // pixman_fill takes its stride in 32-bit words, and a set target_ means the pitch divides by 4.
  // If it returns false, the spans below do the work.
  if (solid.kind == Solid::Opaque && target_ &&
      pixman_fill(reinterpret_cast<uint32_t*>(pixels_), pitch_ / 4, 32, dst.x, dst.y, dst.w, dst.h,
                  solid.argb))
    return;
  const int bottom = dst.y + dst.h;
  for (int y = dst.y; y < bottom; ++y) Span(Row(y, dst.x), dst.w, solid);
}

void SoftwareRasterizer::FillTriangle(Vec2 p0, Vec2 p1, Vec2 p2, PixelColor color) {
  const Solid solid = PrepareSolid(color, blend_);
  if (solid.kind == Solid::Skip) return;
  // Three swaps sort the corners from top to bottom, so the long edge runs from p0 to p2 and the
  // other two meet at p1.
  if (p1.y < p0.y) std::swap(p0, p1);
  if (p2.y < p1.y) std::swap(p1, p2);
  if (p1.y < p0.y) std::swap(p0, p1);
  // Written as a negation so that a NaN at either end returns too, along with triangles of no
  // height.
  if (!(p2.y > p0.y)) return;
  PixelRect area{0, 0, width_, height_};
  if (!Clip(area)) return;
  // Wholly beside the target (a figure walking in from off screen): nothing to fill. A pixel
  // of margin, as the spans below are found with rounding of their own.
  const float minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
  if (maxX < static_cast<float>(area.x) - 1 || minX > static_cast<float>(area.x + area.w) + 1)
    return;
  // A row belongs to the triangle when its centre lies at or below the top and above the bottom.
  // From 1.5 to 4.5 that is rows 1 to 3, so triangles stacked on one edge never share a row there.
  const int rowStart = std::max(area.y, static_cast<int>(std::ceil(p0.y - 0.5f)));
  const int rowEnd = std::min(area.y + area.h, static_cast<int>(std::ceil(p2.y - 0.5f)));
  if (rowStart >= rowEnd) return;
  // Each edge's slope once, from its upper end: an edge shared by two triangles has the same
  // ends, in the same order, in both, so both find the same x on every row.
  struct Edge {
    float x, y, slope;
    Edge(Vec2 from, Vec2 to)
        : x(from.x), y(from.y), slope(to.y > from.y ? (to.x - from.x) / (to.y - from.y) : 0) {}
    float At(float yc) const { return x + slope * (yc - y); }
  };
  const Edge longEdge(p0, p2), upper(p0, p1), lower(p1, p2);
  for (int y = rowStart; y < rowEnd; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    float xl = longEdge.At(yc);
    // With a level top, p0.y equals p1.y and no row centre lies above p1, so the lower edge is
    // used throughout.
    float xr = yc < p1.y ? upper.At(yc) : lower.At(yc);
    if (xl > xr) std::swap(xl, xr);
    // The same centre rule across: from 2.3 to 5.5 gives x0 = 2 and x1 = 5, which fills pixels 2,
    // 3 and 4.
    const int x0 = std::max(area.x, static_cast<int>(std::ceil(xl - 0.5f)));
    const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(xr - 0.5f)));
    if (x1 > x0) Span(Row(y, x0), x1 - x0, solid);
  }
}

void SoftwareRasterizer::Copy(PremultipliedPixels& image, PixelRect src, PixelRect dst,
                              uint8_t opacity, bool flipX, bool flipY) {
  PixelRect clipped = dst;
  if (!Clip(clipped) || opacity == 0) return;
  // What clipping cut off at the left and top has to be skipped in the source as well.
  const int dx = clipped.x - dst.x, dy = clipped.y - dst.y;
  const bool additive = blend_ == Blend::Additive;
  const uint32_t o = opacity;
  // An opaque image at full opacity is left to the memory copy below; additive and mirrored copies
  // need the loops here.
  if (!additive && !flipX && !flipY && !(o == 255 && image.opaque) && target_ && fade_ &&
      CompositeOver(image, src.x + dx, src.y + dy, clipped, opacity))
    return;
  const int width = clipped.w, height = clipped.h;
  // Source column of the first pixel drawn: from the left, or from the right when mirrored.
  const int firstColumn = flipX ? src.x + src.w - 1 - dx : src.x + dx;
  if (flipX) mirrored_.resize(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    uint32_t* row = Row(clipped.y + y, clipped.x);
    const int sourceRow = flipY ? src.y + src.h - 1 - (dy + y) : src.y + dy + y;
    const uint32_t* from =
        &image.pixels[static_cast<size_t>(sourceRow) * image.width + firstColumn];
    if (flipX) {
      // The row is reversed into a buffer first, so the same forward loops serve both directions.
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

}  // namespace engine
