// Separable resampling of 24-bit pictures with a choice of filter kernels,
// used when frames are resized or scaled with smoothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/simd.h"

namespace orvane::draw {

using platform::TBitmap;

// A filter kernel: the weight of a source pixel at distance x (in source
// pixels) from the sample position. Every kernel is symmetric.
using TFilterKernel = float (*)(float x);

float TriangleFilter(float x);
float HermiteFilter(float x);
float BellFilter(float x);
float SplineFilter(float x);

struct TFilter {
  const char* Name;
  TFilterKernel Kernel;
  float Support;  // beyond this distance the kernel is 0
};

// The kernels that FilterType 1 to 4 select, at positions 0 to 3.
extern const std::array<TFilter, 4> FilterTable;
// The row of FilterTable for FilterType 1 to 4.
const TFilter& FilterFor(int filterType);

inline constexpr const char* kSourceTooSmall = "Source bitmap too small";

// Resamples Source into Dest, whose size the caller has set; both become
// pf24bit (Source in place). Output pixel i samples source position
// i * (SW - 1) / (DW - 1), which puts the first and last output pixels on the
// first and last source pixels; the kernel is not widened when shrinking.
// Sums are 32-bit floats in a fixed order, so every build gives the same
// bytes. A source without pixels throws "Source bitmap too small".
void ResampleStretch(TBitmap& Source, TBitmap& Dest, TFilterKernel Kernel, float Support);

// The weights one output column (or row) takes from the source: entries
// with a non-zero weight, in increasing order of the unmirrored position.
struct TContributors {
  std::vector<std::int32_t> First;  // output i's entries are First[i]..First[i+1]-1
  std::vector<std::int32_t> Index;  // source pixel, always inside 0..size-1
  std::vector<float> Weight;
  int Count(int i) const { return First[static_cast<std::size_t>(i) + 1] - First[static_cast<std::size_t>(i)]; }
};
TContributors BuildContributors(int srcSize, int dstSize, TFilterKernel Kernel, float Support);

// Which implementation of the two passes runs. Both give the same bytes;
// Vector is the scalar one where the build has no vector instructions.
using TResamplePath = platform::TVectorPath;
void ResampleStretchUsing(TResamplePath path, TBitmap& Source, TBitmap& Dest, TFilterKernel Kernel,
                          float Support);

}  // namespace orvane::draw
