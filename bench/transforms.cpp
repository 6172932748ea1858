// Speed of resizing a 640x480 photo-like picture to 320x240 and 1280x960
// with each resampling kernel (vector and scalar paths) and with the
// area-averaging stretch, and of turning a 640x480 frame by 45 degrees.
// bench/transforms_peer.sh times the Python imaging library's BILINEAR and
// BICUBIC resize of the same picture (written with --picture=PATH) beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/resample.h"
#include "image/gif_image.h"
#include "platform/stretch.h"
#include "../tests/support/photo_picture.h"
#include "peer_picture_main.h"

namespace {

using orvane::platform::TBitmap;
using orvane::platform::TPixelFormat;

const TBitmap& Picture() {
  static const TBitmap picture = orvane::bench::PhotoLikePicture(640, 480);
  return picture;
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Arguments: FilterType (1 to 4), target width (the height keeps 4:3).
void Resample(benchmark::State& state, orvane::draw::TResamplePath path) {
  TBitmap source = Picture().Clone();
  const orvane::draw::TFilter& filter = orvane::draw::FilterFor(static_cast<int>(state.range(0)));
  const int width = static_cast<int>(state.range(1)), height = width * 3 / 4;
  for (auto _ : state) {
    TBitmap dest(width, height, TPixelFormat::pf24bit);
    orvane::draw::ResampleStretchUsing(path, source, dest, filter.Kernel, filter.Support);
    benchmark::DoNotOptimize(dest.Bits());
  }
  state.SetLabel(filter.Name);
}

void BM_ResampleStretch(benchmark::State& state) { Resample(state, orvane::draw::TResamplePath::Vector); }
void BM_ResampleStretchScalar(benchmark::State& state) { Resample(state, orvane::draw::TResamplePath::Scalar); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int filter = 1; filter <= 4; ++filter)
    for (int width : {320, 1280}) b->Args({filter, width});
  b->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
}
BENCHMARK(BM_ResampleStretch)->Apply(Sizes);
BENCHMARK(BM_ResampleStretchScalar)->Apply(Sizes);

void BM_HalftoneStretch(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
  for (auto _ : state) {
    TBitmap dest(width, height, TPixelFormat::pf24bit);
    orvane::platform::StretchHalftone(Picture(), dest);
    benchmark::DoNotOptimize(dest.Bits());
  }
}
BENCHMARK(BM_HalftoneStretch)->Arg(320)->Arg(1280)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

// RotateFrame(45, 0) on an 8-bit 640x480 frame, with and without smoothing
// (smoothing: true-colour copy, bilinear turn, reduction to a new table).
void BM_RotateFrame45(benchmark::State& state) {
  orvane::image::TvkGIFImage image;
  image.AddFrame(&Picture());
  image.FApplySmoothing = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    orvane::image::TvkGIFImage copy;
    copy.Assign(&image);
    copy.FApplySmoothing = image.FApplySmoothing;
    state.ResumeTiming();
    copy.RotateFrame(45.0f, 0);
    benchmark::DoNotOptimize(copy.Frame(0).FBitmap.Bits());
  }
  state.SetLabel(image.FApplySmoothing ? "smooth" : "nearest");
}
BENCHMARK(BM_RotateFrame45)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return orvane::bench::MainWithPeerPicture(argc, argv, Picture); }
