#include "draw/resample.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "draw/rounding.h"
#include "platform/errors.h"
#include "platform/simd.h"

// Every float here must be rounded to 32 bits after each operation, or the
// bytes would depend on the compiler's choice of registers.
static_assert(FLT_EVAL_METHOD == 0, "build with SSE math (-msse2 -mfpmath=sse on 32-bit x86)");

namespace orvane::draw {

namespace {

// Kernels are worked out in double and stored as float, so each weight is the
// float nearest the exact polynomial value.
float Stored(double value) { return static_cast<float>(value); }

}  // namespace

float TriangleFilter(float x) {
  const double t = std::fabs(static_cast<double>(x));
  return t < 1.0 ? Stored(1.0 - t) : 0.0f;
}

float HermiteFilter(float x) {
  const double t = std::fabs(static_cast<double>(x));
  return t < 1.0 ? Stored(2.0 * t * t * t - 3.0 * t * t + 1.0) : 0.0f;
}

float BellFilter(float x) {
  const double t = std::fabs(static_cast<double>(x));
  if (t < 0.5) return Stored(0.75 - t * t);
  if (t < 1.5) {
    const double u = t - 1.5;
    return Stored(0.5 * (u * u));
  }
  return 0.0f;
}

float SplineFilter(float x) {
  const double t = std::fabs(static_cast<double>(x));
  if (t < 1.0) {
    return Stored(0.5 * t * t * t - t * t + 2.0 / 3.0);
  }
  if (t < 2.0) {
    const double u = 2.0 - t;
    return Stored(u * u * u / 6.0);
  }
  return 0.0f;
}

const std::array<TFilter, 4> FilterTable = {{
    {"Triangle", TriangleFilter, 1.0f},
    {"Hermite", HermiteFilter, 1.0f},
    {"Bell", BellFilter, 1.5f},
    {"B-Spline", SplineFilter, 2.0f},
}};

const TFilter& FilterFor(int filterType) {
  const int row = filterType < 1 ? 0 : (filterType > 4 ? 3 : filterType - 1);
  return FilterTable[static_cast<std::size_t>(row)];
}

namespace {

// Reflects a position at the edges of 0..size-1 until it lies inside: a
// kernel wider than a one- or two-pixel source reaches past the first
// reflection, and reflecting again keeps the weights on real pixels.
std::int32_t Mirror(std::int64_t j, std::int64_t size) {
  while (j < 0 || j >= size) j = j < 0 ? -j : 2 * size - 1 - j;
  return static_cast<std::int32_t>(j);
}

}  // namespace

TContributors BuildContributors(int srcSize, int dstSize, TFilterKernel Kernel, float Support) {
  TContributors list;
  list.First.reserve(static_cast<std::size_t>(dstSize) + 1);
  list.First.push_back(0);
  // Output i samples source position i / scale. With one output pixel there
  // is no spacing to speak of; it samples the middle of the source.
  const bool single = dstSize == 1 && srcSize > 1;
  const float scale = srcSize == 1 ? static_cast<float>(dstSize) / static_cast<float>(srcSize)
                      : single     ? 1.0f
                                   : static_cast<float>(dstSize - 1) / static_cast<float>(srcSize - 1);
  const float r = scale < 1.0f ? Support / scale : Support;
  for (int i = 0; i < dstSize; ++i) {
    const float c = single ? static_cast<float>(srcSize - 1) / 2.0f : static_cast<float>(i) / scale;
    // The window [c - r, c + r]; positions further than the support from c
    // have weight 0, so the loop keeps to the support (with a margin of one
    // for the rounding of c - j) and a wide window costs nothing.
    const double left = std::max(std::floor(static_cast<double>(c - r)), std::floor(static_cast<double>(c) - Support) - 1.0);
    const double right = std::min(std::ceil(static_cast<double>(c + r)), std::ceil(static_cast<double>(c) + Support) + 1.0);
    for (double jd = left; jd <= right; jd += 1.0) {
      const std::int64_t j = static_cast<std::int64_t>(jd);
      const float weight = Kernel(c - static_cast<float>(j));
      if (weight == 0.0f) continue;
      list.Index.push_back(Mirror(j, srcSize));
      list.Weight.push_back(weight);
    }
    list.First.push_back(static_cast<std::int32_t>(list.Index.size()));
  }
  return list;
}

namespace {

// Clamps to 0..255 and rounds halves to even, as the vector conversion does
// in round-to-nearest mode.
inline std::uint8_t ToByte(float sum) {
  // Without branches: the sums of a picture fall either side of a half at
  // random, and a mispredicted branch per byte would cost more than the sum.
  const float clamped = std::min(std::max(sum, 0.0f), 255.0f);
  const int whole = static_cast<int>(clamped);
  const float fraction = clamped - static_cast<float>(whole);
  const int up = static_cast<int>(fraction > 0.5f) | (static_cast<int>(fraction == 0.5f) & whole);
  return static_cast<std::uint8_t>(whole + (up & 1));
}

// Work and Dest rows: 3 bytes per pixel. Work is a plain buffer with slack
// at the end, so vector loads and 4-byte stores may run a little past a row.
constexpr std::size_t kSlack = 16;

void HorizontalScalar(const TBitmap& src, const TContributors& h, std::uint8_t* work, int dw) {
  const int sw = src.Width();
  const std::size_t workStride = static_cast<std::size_t>(dw) * 3;
  // One source row as floats, converted once rather than once per entry.
  std::vector<float> row(static_cast<std::size_t>(sw) * 3);
  for (int y = 0; y < src.Height(); ++y) {
    const std::uint8_t* s = src.ScanLine(y);
    for (std::size_t n = 0; n < row.size(); ++n) row[n] = static_cast<float>(s[n]);
    std::uint8_t* w = work + static_cast<std::size_t>(y) * workStride;
    for (int i = 0; i < dw; ++i) {
      float b = 0.0f, g = 0.0f, r = 0.0f;
      for (int e = h.First[static_cast<std::size_t>(i)]; e < h.First[static_cast<std::size_t>(i) + 1]; ++e) {
        const float* p = row.data() + static_cast<std::size_t>(h.Index[static_cast<std::size_t>(e)]) * 3;
        const float wt = h.Weight[static_cast<std::size_t>(e)];
        b = b + p[0] * wt;
        g = g + p[1] * wt;
        r = r + p[2] * wt;
      }
      w[3 * static_cast<std::size_t>(i)] = ToByte(b);
      w[3 * static_cast<std::size_t>(i) + 1] = ToByte(g);
      w[3 * static_cast<std::size_t>(i) + 2] = ToByte(r);
    }
  }
}

// Output row i from the work rows its entries name: every byte position n
// of the row adds its entries' products in list order, one work row at a
// time so that the rows are read straight through.
void VerticalScalarRow(const std::uint8_t* work, std::size_t workStride, const TContributors& v, int i,
                       std::size_t from, std::size_t to, std::uint8_t* d, std::vector<float>& sums) {
  const int first = v.First[static_cast<std::size_t>(i)], last = v.First[static_cast<std::size_t>(i) + 1];
  sums.assign(to - from, 0.0f);
  for (int e = first; e < last; ++e) {
    const std::uint8_t* row = work + static_cast<std::size_t>(v.Index[static_cast<std::size_t>(e)]) * workStride + from;
    const float wt = v.Weight[static_cast<std::size_t>(e)];
    for (std::size_t n = 0; n < sums.size(); ++n) sums[n] = sums[n] + static_cast<float>(row[n]) * wt;
  }
  for (std::size_t n = 0; n < sums.size(); ++n) d[from + n] = ToByte(sums[n]);
}

void VerticalScalar(const std::uint8_t* work, const TContributors& v, TBitmap& dst) {
  const std::size_t rowBytes = static_cast<std::size_t>(dst.Width()) * 3;
  std::vector<float> sums;
  for (int i = 0; i < dst.Height(); ++i) VerticalScalarRow(work, rowBytes, v, i, 0, rowBytes, dst.ScanLine(i), sums);
}

#if ORVANE_SSE2

// The same sums four lanes at a time. Each lane adds the same products in
// the same order as the scalar loop, and the conversion (in round-to-nearest
// mode) rounds halves to even and saturates to 0..255 exactly as ToByte
// does, so the bytes agree.

inline __m128 FourBytesToFloats(std::uint32_t bytes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero), zero);
  return _mm_cvtepi32_ps(v);
}

void HorizontalVector(const TBitmap& src, const TContributors& h, std::uint8_t* work, int dw) {
  const int sw = src.Width();
  const std::size_t workStride = static_cast<std::size_t>(dw) * 3;
  // One source row as (blue, green, red, -) float quadruples.
  struct alignas(16) TQuad {
    float lanes[4];
  };
  std::vector<TQuad> quads(static_cast<std::size_t>(sw));
  auto put = [&](int j, __m128 v) { _mm_store_ps(quads[static_cast<std::size_t>(j)].lanes, v); };
  auto get = [&](std::int32_t j) { return _mm_load_ps(quads[static_cast<std::size_t>(j)].lanes); };
  for (int y = 0; y < src.Height(); ++y) {
    const std::uint8_t* s = src.ScanLine(y);
    for (int j = 0; j + 1 < sw; ++j) {
      std::uint32_t bytes;
      std::memcpy(&bytes, s + 3 * static_cast<std::size_t>(j), 4);
      put(j, FourBytesToFloats(bytes));
    }
    const std::uint8_t* lastPixel = s + 3 * static_cast<std::size_t>(sw - 1);
    put(sw - 1, FourBytesToFloats(lastPixel[0] | (std::uint32_t{lastPixel[1]} << 8) | (std::uint32_t{lastPixel[2]} << 16)));
    std::uint8_t* w = work + static_cast<std::size_t>(y) * workStride;
    const std::int32_t* index = h.Index.data();
    const float* weight = h.Weight.data();
    for (int i = 0; i < dw; ++i) {
      __m128 sum = _mm_setzero_ps();
      const int last = h.First[static_cast<std::size_t>(i) + 1];
      for (int e = h.First[static_cast<std::size_t>(i)]; e < last; ++e)
        sum = _mm_add_ps(sum, _mm_mul_ps(get(index[e]), _mm_set1_ps(weight[e])));
      const __m128i n = _mm_cvtps_epi32(sum);
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(n, n), _mm_setzero_si128());
      // Four bytes written, the fourth overwritten by the next pixel (or
      // landing in the next row, or in the slack, before they are written).
      const std::uint32_t out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
      std::memcpy(w + 3 * static_cast<std::size_t>(i), &out, 4);
    }
  }
}

void VerticalVector(const std::uint8_t* work, const TContributors& v, TBitmap& dst) {
  const std::size_t rowBytes = static_cast<std::size_t>(dst.Width()) * 3;
  const std::size_t whole = rowBytes / 16 * 16;
  const __m128i zero = _mm_setzero_si128();
  std::vector<float> tail;
  for (int i = 0; i < dst.Height(); ++i) {
    std::uint8_t* d = dst.ScanLine(i);
    const int first = v.First[static_cast<std::size_t>(i)], last = v.First[static_cast<std::size_t>(i) + 1];
    for (std::size_t n = 0; n < whole; n += 16) {
      __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
      for (int e = first; e < last; ++e) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
            work + static_cast<std::size_t>(v.Index[static_cast<std::size_t>(e)]) * rowBytes + n));
        const __m128 wt = _mm_set1_ps(v.Weight[static_cast<std::size_t>(e)]);
        const __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
        s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), wt));
        s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), wt));
        s2 = _mm_add_ps(s2, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), wt));
        s3 = _mm_add_ps(s3, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), wt));
      }
      const __m128i lo = _mm_packs_epi32(_mm_cvtps_epi32(s0), _mm_cvtps_epi32(s1));
      const __m128i hi = _mm_packs_epi32(_mm_cvtps_epi32(s2), _mm_cvtps_epi32(s3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n), _mm_packus_epi16(lo, hi));
    }
    VerticalScalarRow(work, rowBytes, v, i, whole, rowBytes, d, tail);
  }
}

#endif

}  // namespace

void ResampleStretchUsing(TResamplePath path, TBitmap& Source, TBitmap& Dest, TFilterKernel Kernel,
                          float Support) {
  const int dw = Dest.Width(), dh = Dest.Height();
  const int sw = Source.Width(), sh = Source.Height();
  if (sw < 1 || sh < 1) throw platform::Exception(kSourceTooSmall);
  platform::CheckBitmapSize(dw, sh);
  std::vector<std::uint8_t> work(static_cast<std::size_t>(dw) * 3 * static_cast<std::size_t>(sh) + kSlack);
  Source.SetPixelFormat(platform::TPixelFormat::pf24bit);
  // Every pixel of Dest is written below, so its old pixels need no conversion.
  if (Dest.PixelFormat() != platform::TPixelFormat::pf24bit) Dest = TBitmap(dw, dh, platform::TPixelFormat::pf24bit);
  if (dw < 1 || dh < 1) return;

  const TNearestRoundingScope nearest;
  const TContributors h = BuildContributors(sw, dw, Kernel, Support);
  const TContributors v = BuildContributors(sh, dh, Kernel, Support);
#if ORVANE_SSE2
  if (path == TResamplePath::Vector) {
    HorizontalVector(Source, h, work.data(), dw);
    VerticalVector(work.data(), v, Dest);
    return;
  }
#endif
  (void)path;
  HorizontalScalar(Source, h, work.data(), dw);
  VerticalScalar(work.data(), v, Dest);
}

void ResampleStretch(TBitmap& Source, TBitmap& Dest, TFilterKernel Kernel, float Support) {
  ResampleStretchUsing(TResamplePath::Vector, Source, Dest, Kernel, Support);
}

}  // namespace orvane::draw
