// Speed of colour reduction on a 1920x1080 photo-like picture: the octree
// quantizer alone, the exact nearest-colour mapping (the plain copy onto the
// reduced palette) alone, and the whole conversion to 8 and 4 bits that
// frame intake runs; and a colour depth change of a whole animation.
// scripts/run-bench.sh times the Python imaging library's fast octree
// quantize of the same picture (written with --picture=PATH) beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>
#include <string>

#include "colour/octree_quantizer.h"
#include "colour/paletted_conversion.h"
#include "image/gif_image.h"
#include "../tests/support/photo_picture.h"
#include "peer_picture_main.h"

namespace {

using orvane::platform::TBitmap;
using orvane::platform::TPixelFormat;

const TBitmap& Picture() {
  static const TBitmap picture = orvane::bench::PhotoLikePicture(1920, 1080);
  return picture;
}

void BM_OctreeQuantizer256(benchmark::State& state) {
  const TBitmap& src = Picture();
  for (auto _ : state) {
    orvane::colour::TColorQuantizer quantizer(256, 8);
    quantizer.ProcessImage(src);
    orvane::colour::TRGBQuadArray table{};
    quantizer.GetColorTable(table);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_OctreeQuantizer256)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOntoPalette256(benchmark::State& state) {
  const TBitmap& src = Picture();
  TBitmap reduced;
  orvane::colour::ConvertToPaletted(src, reduced, TPixelFormat::pf8bit);
  for (auto _ : state) {
    TBitmap dst(src.Width(), src.Height(), TPixelFormat::pf8bit);
    dst.SetPalette(reduced.Palette().data(), reduced.PaletteCount());
    dst.Draw(src);
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_PlainCopyOntoPalette256)->Unit(benchmark::kMillisecond);

void BM_ConvertToPaletted8bit(benchmark::State& state) {
  const TBitmap& src = Picture();
  for (auto _ : state) {
    TBitmap dst;
    orvane::colour::ConvertToPaletted(src, dst, TPixelFormat::pf8bit);
    benchmark::DoNotOptimize(dst.Bits());
  }
}
// "min" across repetitions stands beside the peer's best run.
BENCHMARK(BM_ConvertToPaletted8bit)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

void BM_ConvertToPaletted4bit(benchmark::State& state) {
  const TBitmap& src = Picture();
  for (auto _ : state) {
    TBitmap dst;
    orvane::colour::ConvertToPaletted(src, dst, TPixelFormat::pf4bit);
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_ConvertToPaletted4bit)->Unit(benchmark::kMillisecond);

// ColorDepth = 4 and back to 8 on a 60-frame 640x480 animation: every frame
// is quantized to 16 colours, then widened keeping its table.
void BM_ColourDepthRoundTrip60Frames(benchmark::State& state) {
  orvane::image::TvkGIFImage animation;
  const TBitmap big = orvane::bench::PhotoLikePicture(640 + 59 * 8, 480);
  for (int i = 0; i < 60; ++i) {
    TBitmap frame = big.Clone();
    orvane::colour::CropBitmap(frame, i * 8, 0, i * 8 + 639, 479, 0);  // a panning view
    animation.AddFrame(&frame);
  }
  for (auto _ : state) {
    state.PauseTiming();
    orvane::image::TvkGIFImage copy;
    copy.Assign(&animation);
    state.ResumeTiming();
    copy.SetGIFColourDepth(orvane::image::TGIFColourDepth::gcd4bit);
    copy.SetGIFColourDepth(orvane::image::TGIFColourDepth::gcd8bit);
    benchmark::DoNotOptimize(copy.Frame(59).FBitmap.Bits());
  }
}
BENCHMARK(BM_ColourDepthRoundTrip60Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return orvane::bench::MainWithPeerPicture(argc, argv, Picture); }
