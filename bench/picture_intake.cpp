// Speed of picture intake: a 1920x1080 photo-like PNG from its bytes to an
// 8-bit GIF frame (decode, quantize to 256 colours, map every pixel), and the
// decode alone beside libpng's simplified reader of the same bytes.
// bench/picture_intake_peer.sh times Pillow's open + fast octree quantize of
// the same file (written with --picture-png=PATH) in the same run.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/gif_image.h"
#include "platform/bitmap_files.h"
#include "platform/files.h"
#include "../tests/support/photo_picture.h"

namespace {

using orvane::platform::TBitmap;

const std::vector<std::uint8_t>& PhotoPng() {
  static const std::vector<std::uint8_t> png = orvane::platform::EncodePng(orvane::bench::PhotoLikePicture(1920, 1080));
  return png;
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_PngPhotoTo8bitFrame(benchmark::State& state) {
  const std::vector<std::uint8_t>& png = PhotoPng();
  for (auto _ : state) {
    const TBitmap picture = orvane::platform::DecodePicture(png, "photo.png");
    orvane::image::TvkGIFImage gif;
    gif.AddFrame(&picture);
    benchmark::DoNotOptimize(gif.Frame(0).FBitmap.Bits());
  }
}
BENCHMARK(BM_PngPhotoTo8bitFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Min);

void BM_PngDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& png = PhotoPng();
  for (auto _ : state) {
    const TBitmap picture = orvane::platform::DecodePng(png);
    benchmark::DoNotOptimize(picture.Bits());
  }
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Min);

// The reader we used before: libpng's simplified interface into BGR rows.
void BM_PngDecodeLibpng(benchmark::State& state) {
  const std::vector<std::uint8_t>& png = PhotoPng();
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = PNG_FORMAT_BGR;
    TBitmap picture(static_cast<int>(image.width), static_cast<int>(image.height),
                    orvane::platform::TPixelFormat::pf24bit);
    png_image_finish_read(&image, nullptr, picture.Bits(), static_cast<png_int_32>(picture.Stride()), nullptr);
    png_image_free(&image);
    benchmark::DoNotOptimize(picture.Bits());
  }
}
BENCHMARK(BM_PngDecodeLibpng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv) {
  // --picture-png=PATH writes the benchmark's PNG for the peer and exits.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--picture-png=", 14) == 0) {
      orvane::platform::WriteFileReplacing(argv[i] + 14, PhotoPng());
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
