// Colour-table primitives and the plain copy with nearest-colour matching on
// full-HD bitmaps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "colour/colour_table.h"
#include "platform/bitmap.h"

namespace {

using namespace orvane;
using platform::TBitmap;
using platform::TPixelFormat;

// A photo-like picture: smooth gradients with noise, so it has a realistic
// number of distinct colours (about 200,000) rather than a handful.
TBitmap PhotoLike(int w, int h) {
  // The colour channels follow the gradient, so neighbouring pixels differ only slightly while the
  // picture as a whole covers a wide range of colours.
  TBitmap b(w, h, TPixelFormat::pf24bit);
  // The fixed seed gives the same pixels on every run, so timings from different runs compare like
  // for like.
  std::mt19937 rng(1);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      // rng() % 9 is 0..8, so n is -4..4. At x = 960, w = 1920 the first channel is 960 * 255 /
      // 1920 = 127, so it lands in 123..131. The clamps keep the edges in 0..255, so x = 0 with n
      // = -4 gives 0 rather than wrapping.
      const int n = static_cast<int>(rng() % 9) - 4;
      p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / w + n, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / h + n, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp((x + y) * 255 / (w + h) - n, 0, 255));
    }
  }
  return b;
}

// Builds an 8-bit bitmap whose indices are (x ^ y) % 216, so only entries 0..215 of the 256-entry
// palette are used. For example, x = 5 and y = 3 give 6.
TBitmap Paletted(int w, int h) {
  TBitmap b(w, h, TPixelFormat::pf8bit);
  b.SetPalette(platform::WebSafePalette().data(), 256);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) row[x] = static_cast<std::uint8_t>((x ^ y) % 216);
  }
  return b;
}

// Every entry is a random value with the top byte masked off. Seed 2 keeps the table the same on
// every run.
colour::TColourMap Shuffled() {
  colour::TColourMap table{};
  std::mt19937 rng(2);
  for (auto& c : table) c = rng() & 0xFFFFFF;
  return table;
}

void BM_PlainCopy24To8(benchmark::State& state) {
  // The source is built once, outside the timed loop. Each iteration times only the destination's
  // construction and the Draw into it.
  const TBitmap src = PhotoLike(1920, 1080);
  for (auto _ : state) {
    TBitmap dst(1920, 1080, TPixelFormat::pf8bit);
    dst.Draw(src);
    benchmark::DoNotOptimize(dst.Bits());
  }
  // Items are pixels, so throughput reads as pixels per second.
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_PlainCopy24To8)->Unit(benchmark::kMillisecond);

// A small frame: what setting up the nearest-colour tables costs per copy.
void BM_PlainCopy24To8Small(benchmark::State& state) {
  const TBitmap src = PhotoLike(32, 32);
  for (auto _ : state) {
    TBitmap dst(32, 32, TPixelFormat::pf8bit);
    dst.Draw(src);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_PlainCopy24To8Small)->Unit(benchmark::kMicrosecond);

void BM_SetColourTable(benchmark::State& state) {
  TBitmap b = Paletted(1920, 1080);
  const auto table = Shuffled();
  for (auto _ : state) {
    // b is never restored between iterations, so every call after the first works on the bitmap
    // the previous call left. This benchmark reports time only, with no item count.
    colour::SetColourTable(b, table, 7);
    benchmark::DoNotOptimize(b.Bits());
  }
}
BENCHMARK(BM_SetColourTable)->Unit(benchmark::kMicrosecond);

void BM_RemapToColourTable(benchmark::State& state) {
  const TBitmap original = Paletted(1920, 1080);
  const auto table = Shuffled();
  for (auto _ : state) {
    // Cloning gives each remap the same starting indices; the clone's cost is inside the timed
    // region.
    TBitmap b = original.Clone();
    colour::RemapToColourTable(b, table, 7);
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_RemapToColourTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
