/*
 * Turns bitmaps by any angle. RotateBitmap moves pixels exactly for 90, 180 and 270 degrees:
 * QuarterTurn for the quarter turns, two flips for the half turn. Other angles go through
 * RotateByAngleUsing, which gets sine and cosine from SinCos, sizes the result to the bounding
 * box, builds a TSampling of per-column and per-row products, and fills every pixel by nearest
 * index, nearest colour or bilinear blending. All float sums run in a fixed order under
 * TNearestRoundingScope, so the scalar and vector bilinear paths give the same bytes.
 */
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "draw/image_procs.h"
#include "draw/rounding.h"
#include "platform/simd.h"
#include "platform/pixel_rows.h"

namespace orvane::draw {

using platform::TPixelFormat;

// The angle is cut down to a quadrant number k and a remainder r, and fixed polynomials in r are
// evaluated. For radians of about 1.5708, k is 1 and r about 0, so case 1 gives sine cosR, about
// 1, and cosine -sinR, about 0.
void SinCos(float radians, float& sine, float& cosine) {
  constexpr double kTwoPi = 6.283185307179586;
  constexpr double kHalfPi = 1.5707963267948966;
  // pi/2 split so that k * kHalfPiHigh is exact for the small k used here.
  constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
  constexpr double kHalfPiLow = 6.07710050650619224932e-11;
  const double x = std::fmod(static_cast<double>(radians), kTwoPi);  // exact
  // Rounding x to the nearest multiple of pi/2 is what keeps r within pi/4 either side, where the
  // short series is accurate.
  const double k = static_cast<double>(RoundHalfEven(x / kHalfPi));    // -4 .. 4
  // k * kHalfPiHigh is subtracted first and exactly, then the small low part; subtracting k *
  // kHalfPi in one step would lose the low bits of r near multiples of pi/2.
  const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;             // |r| <= pi/4
  const double r2 = r * r;
  // Taylor series to r^17 and r^18: the first omitted terms are below 1e-19.
  const double sinR =
      r + r * r2 *
              (-1.0 / 6 +
               r2 * (1.0 / 120 +
                     r2 * (-1.0 / 5040 +
                           r2 * (1.0 / 362880 +
                                 r2 * (-1.0 / 39916800 +
                                       r2 * (1.0 / 6227020800 +
                                             r2 * (-1.0 / 1307674368000 + r2 * (1.0 / 355687428096000))))))));
  const double cosR =
      1.0 +
      r2 * (-1.0 / 2 +
            r2 * (1.0 / 24 +
                  r2 * (-1.0 / 720 +
                        r2 * (1.0 / 40320 +
                              r2 * (-1.0 / 3628800 +
                                    r2 * (1.0 / 479001600 +
                                          r2 * (-1.0 / 87178291200 +
                                                r2 * (1.0 / 20922789888000 + r2 * (-1.0 / 6402373705728000)))))))));
  // The quadrant is brought into 0..3 for negative k as well: k = -1 gives -1 % 4 = -1, then 3,
  // and case 3 uses sin(r - pi/2) = -cos r and cos(r - pi/2) = sin r.
  switch (((static_cast<int>(k) % 4) + 4) % 4) {
    case 0: sine = static_cast<float>(sinR); cosine = static_cast<float>(cosR); break;
    case 1: sine = static_cast<float>(cosR); cosine = static_cast<float>(-sinR); break;
    case 2: sine = static_cast<float>(-sinR); cosine = static_cast<float>(-cosR); break;
    default: sine = static_cast<float>(-cosR); cosine = static_cast<float>(sinR); break;
  }
}

namespace {

TBitmap BlankLike(const TBitmap& like, std::int64_t width, std::int64_t height) {
  // The size is checked while still 64-bit, before the narrowing casts to int below.
  platform::CheckBitmapSize(width, height);
  TBitmap b(static_cast<int>(width), static_cast<int>(height), like.PixelFormat());
  // Copying the palette keeps every moved index pointing at the same colour.
  if (platform::IsPaletted(like.PixelFormat())) b.SetPalette(like.Palette().data(), like.PaletteCount());
  return b;
}

// One byte per pixel in row order with stride Width, so a 1-, 4- or 8-bit pixel (x, y) sits at y *
// Width + x.
std::vector<std::uint8_t> AllIndexes(const TBitmap& b) {
  std::vector<std::uint8_t> all(static_cast<std::size_t>(b.Width()) * static_cast<std::size_t>(b.Height()));
  for (int y = 0; y < b.Height(); ++y)
    platform::UnpackIndexes(b.ScanLine(y), b.PixelFormat(), b.Width(), all.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(b.Width()));
  return all;
}

// A quarter turn: new pixel (x, y) := old pixel (W - 1 - y, x) counter-clockwise,
// old pixel (y, H - 1 - x) clockwise.
void QuarterTurn(TBitmap& bitmap, bool counterClockwise) {
  const int w = bitmap.Width(), h = bitmap.Height();
  // A quarter turn swaps the size: the new width is the old height.
  TBitmap turned = BlankLike(bitmap, h, w);
  auto from = [&](int x, int y) {
    // For W = 3 and H = 2 counter-clockwise, new (0, 0) reads old (2, 0): the top-right corner
    // becomes the top-left one.
    return counterClockwise ? std::pair<int, int>{w - 1 - y, x} : std::pair<int, int>{y, h - 1 - x};
  };
  const TPixelFormat pf = bitmap.PixelFormat();
  if (platform::IsPaletted(pf)) {
    const std::vector<std::uint8_t> old = AllIndexes(bitmap);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(h));
    // y runs over the w new rows and x over the h new columns; old is read with the old width w as
    // its stride.
    for (int y = 0; y < w; ++y) {
      for (int x = 0; x < h; ++x) {
        const auto [ox, oy] = from(x, y);
        row[static_cast<std::size_t>(x)] = old[static_cast<std::size_t>(oy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(ox)];
      }
      platform::PackIndexes(row.data(), h, pf, turned.ScanLine(y));
    }
  } else {
    const std::size_t bytes = static_cast<std::size_t>(bitmap.BitsPerPixel() / 8);
    for (int y = 0; y < w; ++y) {
      std::uint8_t* d = turned.ScanLine(y);
      for (int x = 0; x < h; ++x, d += bytes) {
        const auto [ox, oy] = from(x, y);
        std::memcpy(d, bitmap.ScanLine(oy) + static_cast<std::size_t>(ox) * bytes, bytes);
      }
    }
  }
  // The old bitmap is replaced only after every pixel has been read from it.
  bitmap = std::move(turned);
}

// Where each destination pixel samples the source: u = (x - dx0) c -
// (y - dy0) s + sx0 and v = (x - dx0) s + (y - dy0) c + sy0, in floats and
// in that order. The x and y parts are worked out once per column and row.
struct TSampling {
  // xc[x] = (x - dx0) * c and xs[x] = (x - dx0) * s per destination column; ys and yc hold the
  // same products per row.
  std::vector<float> xc, xs, ys, yc;
  float sx0, sy0;
  // Evaluated left to right as written, so every path gets the same float for the same pixel.
  float U(int x, int y) const { return xc[static_cast<std::size_t>(x)] - ys[static_cast<std::size_t>(y)] + sx0; }
  float V(int x, int y) const { return xs[static_cast<std::size_t>(x)] + yc[static_cast<std::size_t>(y)] + sy0; }
};

TSampling Sampling(int dw, int dh, int sw, int sh, float s, float c) {
  TSampling m;
  // The centres of both bitmaps: a width of 5 gives 2.0, a width of 4 gives 1.5.
  const float dx0 = static_cast<float>(dw - 1) / 2.0f, dy0 = static_cast<float>(dh - 1) / 2.0f;
  m.sx0 = static_cast<float>(sw - 1) / 2.0f;
  m.sy0 = static_cast<float>(sh - 1) / 2.0f;
  for (int x = 0; x < dw; ++x) {
    const float d = static_cast<float>(x) - dx0;
    m.xc.push_back(d * c);
    m.xs.push_back(d * s);
  }
  for (int y = 0; y < dh; ++y) {
    const float d = static_cast<float>(y) - dy0;
    m.ys.push_back(d * s);
    m.yc.push_back(d * c);
  }
  return m;
}

// The nearest source pixel of position p along an axis of `size` pixels,
// or -1 when it lies outside.
inline int Nearest(float p, int size) {
  // The negated test also rejects NaN. Inside (-1, size), -0.5 rounds to 0 and is kept, while 3.5
  // with size 4 rounds to 4 and is turned away below.
  if (!(p > -1.0f && p < static_cast<float>(size))) return -1;
  const int i = RoundHalfEven(p);
  return i >= 0 && i < size ? i : -1;
}

void RotateNearestIndexes(const TBitmap& src, TBitmap& dst, const TSampling& m, TColor fill) {
  const int sw = src.Width(), sh = src.Height();
  // Every entry an index of this depth can name: 2 for 1-bit, 16 for 4-bit, 256 for 8-bit; the
  // first exact match wins, else index 0 stays.
  const int entries = 1 << src.BitsPerPixel();
  std::uint8_t fillIndex = 0;
  for (int i = 0; i < entries; ++i)
    if (src.PaletteEntry(i) == fill) {
      fillIndex = static_cast<std::uint8_t>(i);
      break;
    }
  const std::vector<std::uint8_t> old = AllIndexes(src);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(dst.Width()));
  for (int y = 0; y < dst.Height(); ++y) {
    for (int x = 0; x < dst.Width(); ++x) {
      const int u = Nearest(m.U(x, y), sw), v = Nearest(m.V(x, y), sh);
      row[static_cast<std::size_t>(x)] =
          u >= 0 && v >= 0 ? old[static_cast<std::size_t>(v) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(u)] : fillIndex;
    }
    platform::PackIndexes(row.data(), dst.Width(), dst.PixelFormat(), dst.ScanLine(y));
  }
}

void RotateNearestColours(const TBitmap& src, TBitmap& dst, const TSampling& m, TColor fill) {
  const int sw = src.Width(), sh = src.Height();
  const std::size_t bytes = static_cast<std::size_t>(src.BitsPerPixel() / 8);
  // Blue, green, red order as the rows store them; the fourth byte, 0, is copied only for 4-byte
  // pixels.
  const std::uint8_t fillPixel[4] = {platform::BlueOf(fill), platform::GreenOf(fill), platform::RedOf(fill), 0};
  for (int y = 0; y < dst.Height(); ++y) {
    std::uint8_t* d = dst.ScanLine(y);
    for (int x = 0; x < dst.Width(); ++x, d += bytes) {
      const int u = Nearest(m.U(x, y), sw), v = Nearest(m.V(x, y), sh);
      std::memcpy(d, u >= 0 && v >= 0 ? src.ScanLine(v) + static_cast<std::size_t>(u) * bytes : fillPixel, bytes);
    }
  }
}

// Bilinear: the four pixels around the sample position, each weighted by the
// product of its two axis weights, summed in the order top-left, top-right,
// bottom-left, bottom-right; a neighbour outside the source counts as the
// fill colour, so the edges blend into it.
#if ORVANE_SSE2
inline __m128 PixelAsFloats(const std::uint8_t* p) {
  const __m128i zero = _mm_setzero_si128();
  // Only three bytes are read, so the last pixel of a row never reads past it; lane 3 is 0.
  const int bgr = p[0] | (p[1] << 8) | (p[2] << 16);
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bgr), zero), zero));
}
#endif

// The four-neighbour sum with blue, green and red in three lanes: each lane
// multiplies and adds exactly as the scalar loop does, and the conversion
// (round-to-nearest) with saturation stores what `store` would.
inline void InsideVector([[maybe_unused]] const std::uint8_t* p0, [[maybe_unused]] const std::uint8_t* p2,
                         [[maybe_unused]] std::size_t bytes, [[maybe_unused]] const float* w,
                         [[maybe_unused]] std::uint8_t* d) {
#if ORVANE_SSE2
  __m128 sum = _mm_mul_ps(PixelAsFloats(p0), _mm_set1_ps(w[0]));
  sum = _mm_add_ps(sum, _mm_mul_ps(PixelAsFloats(p0 + bytes), _mm_set1_ps(w[1])));
  sum = _mm_add_ps(sum, _mm_mul_ps(PixelAsFloats(p2), _mm_set1_ps(w[2])));
  sum = _mm_add_ps(sum, _mm_mul_ps(PixelAsFloats(p2 + bytes), _mm_set1_ps(w[3])));
  // The conversion follows the rounding mode, which the caller's TNearestRoundingScope sets to
  // nearest; the two packs saturate to 0..255 as store does.
  const __m128i n = _mm_cvtps_epi32(sum);
  const std::uint32_t out = static_cast<std::uint32_t>(
      _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(n, n), _mm_setzero_si128())));
  // Only blue, green and red are written; a fourth byte of the pixel is left as it is.
  d[0] = static_cast<std::uint8_t>(out);
  d[1] = static_cast<std::uint8_t>(out >> 8);
  d[2] = static_cast<std::uint8_t>(out >> 16);
#endif
}

void RotateBilinear(const TBitmap& src, TBitmap& dst, const TSampling& m, TColor fill, bool vector) {
  const int sw = src.Width(), sh = src.Height();
  const float fsw = static_cast<float>(sw), fsh = static_cast<float>(sh);
  const std::size_t bytes = static_cast<std::size_t>(src.BitsPerPixel() / 8);
  const float fillPixel[3] = {static_cast<float>(platform::BlueOf(fill)), static_cast<float>(platform::GreenOf(fill)),
                              static_cast<float>(platform::RedOf(fill))};
  // The weights lie in 0..1 and the values are not negative, so only the top needs clamping; 127.5
  // rounds to 128 and 128.5 to 128.
  auto store = [](float sum) { return sum > 255.0f ? std::uint8_t{255} : static_cast<std::uint8_t>(RoundHalfEven(sum)); };
  for (int y = 0; y < dst.Height(); ++y) {
    std::uint8_t* d = dst.ScanLine(y);
    for (int x = 0; x < dst.Width(); ++x, d += bytes) {
      const float u = m.U(x, y), v = m.V(x, y);
      const float fu = FloorOf(u), fv = FloorOf(v);
      const float tu = u - fu, tv = v - fv;
      const float wu0 = 1.0f - tu, wv0 = 1.0f - tv;
      // For u = 2.25 and v = 1.5, tu = 0.25 and tv = 0.5, giving weights 0.375, 0.125, 0.375 and
      // 0.125.
      const float w[4] = {wu0 * wv0, tu * wv0, wu0 * tv, tu * tv};
      // Both columns fu and fu + 1 and both rows fv and fv + 1 must be inside for the fast path.
      if (fu >= 0.0f && fu + 1.0f < fsw && fv >= 0.0f && fv + 1.0f < fsh) {
        // All four inside: the common case away from the edges. A sum
        // starts from its first product, which 0 + product equals.
        const std::uint8_t* p0 = src.ScanLine(static_cast<int>(fv)) + static_cast<std::size_t>(fu) * bytes;
        const std::uint8_t* p2 = src.ScanLine(static_cast<int>(fv) + 1) + static_cast<std::size_t>(fu) * bytes;
        if (vector) {
          InsideVector(p0, p2, bytes, w, d);
          continue;
        }
        for (std::size_t ch = 0; ch < 3; ++ch) {
          float sum = static_cast<float>(p0[ch]) * w[0];
          sum = sum + static_cast<float>(p0[bytes + ch]) * w[1];
          sum = sum + static_cast<float>(p2[ch]) * w[2];
          sum = sum + static_cast<float>(p2[bytes + ch]) * w[3];
          d[ch] = store(sum);
        }
        continue;
      }
      const std::uint8_t* p[4];
      for (int k = 0; k < 4; ++k) {
        // k & 1 picks the right column and k >> 1 the lower row, so k = 0..3 matches the order of
        // w.
        const float px = fu + static_cast<float>(k & 1), py = fv + static_cast<float>(k >> 1);
        const bool inside = px >= 0.0f && px < fsw && py >= 0.0f && py < fsh;
        p[k] = inside ? src.ScanLine(static_cast<int>(py)) + static_cast<std::size_t>(px) * bytes : nullptr;
      }
      for (std::size_t ch = 0; ch < 3; ++ch) {
        float sum = 0.0f;
        // A neighbour outside the source adds the fill colour with its weight, so edge pixels
        // blend into it.
        for (int k = 0; k < 4; ++k) sum = sum + (p[k] ? static_cast<float>(p[k][ch]) : fillPixel[ch]) * w[k];
        d[ch] = store(sum);
      }
    }
  }
}

}  // namespace

void RotateByAngleUsing(TVectorPath path, const TBitmap& Source, TBitmap& Dest, TColor FillColour, bool Smooth,
                        float Angle) {
  // An infinite or NaN angle gives an unchanged copy.
  if (!std::isfinite(Angle)) {
    Dest = Source.Clone();
    return;
  }
  constexpr double kPi = 3.14159265358979323846;
  const TNearestRoundingScope nearest;
  float s = 0.0f, c = 1.0f;
  // Degrees become radians in double, rounded once to float before SinCos.
  SinCos(static_cast<float>(static_cast<double>(Angle) * kPi / 180.0), s, c);
  const int sw = Source.Width(), sh = Source.Height();
  // The bounding box of the turned source: 100 x 50 at 30 degrees gives 25 + 86.6, rounded to a
  // width of 112, and 43.3 + 50, rounded to a height of 93.
  const std::int64_t dw = RoundHalfEven(std::fabs(sh * static_cast<double>(s)) + std::fabs(sw * static_cast<double>(c)));
  const std::int64_t dh = RoundHalfEven(std::fabs(sh * static_cast<double>(c)) + std::fabs(sw * static_cast<double>(s)));
  TBitmap result = BlankLike(Source, dw, dh);
  const TSampling m = Sampling(result.Width(), result.Height(), sw, sh, s, c);
  // Paletted sources always take nearest indexes, whatever Smooth says; blending only happens for
  // colour pixels.
  if (platform::IsPaletted(Source.PixelFormat()))
    RotateNearestIndexes(Source, result, m, FillColour);
  else if (Smooth)
    RotateBilinear(Source, result, m, FillColour, ORVANE_SSE2 && path == TVectorPath::Vector);
  else
    RotateNearestColours(Source, result, m, FillColour);
  Dest = std::move(result);
}

void RotateByAngle(const TBitmap& Source, TBitmap& Dest, TColor FillColour, bool Smooth, float Angle) {
  RotateByAngleUsing(TVectorPath::Vector, Source, Dest, FillColour, Smooth, Angle);
}

void RotateBitmap(TBitmap& Bitmap, bool Smooth, TColor FillColour, float Angle) {
  // The comparisons are exact: 90.0001, -90 or 450 take the general path.
  if (!std::isfinite(Angle) || Angle == 0.0f || Angle == 360.0f) return;  // a whole turn moves nothing
  if (Angle == 90.0f || Angle == 270.0f) {
    // 90 turns counter-clockwise and 270 clockwise.
    QuarterTurn(Bitmap, Angle == 90.0f);
  } else if (Angle == 180.0f) {
    // Reversing the rows and then the pixels within each row is a half turn with the size kept and
    // no fill.
    FlipBitmapX(Bitmap);
    FlipBitmapY(Bitmap);
  } else {
    TBitmap turned;
    // The general turn usually changes the size, so the result goes into a new bitmap that then
    // replaces Bitmap.
    RotateByAngle(Bitmap, turned, FillColour, Smooth, Angle);
    Bitmap = std::move(turned);
  }
}

}  // namespace orvane::draw
