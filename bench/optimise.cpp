// Animation optimisation on a 60-frame 640x480 animation of full frames (a
// still background with moving shapes, 256 colours, one global table):
//   BM_OptimiseAndWrite      OptimiseFrames + the GIF bytes, from frames in memory
//   BM_ReadOptimiseWrite     the same from the GIF bytes, as a file tool works
//   BM_UnOptimise            the optimised animation back to full frames
//   BM_ReadUnOptimiseWrite   the same from and to GIF bytes
// bench/optimise_peer.sh runs gifsicle -O2 and ImageMagick's -coalesce on the
// same files; --animation=PATH and --optimised=PATH write them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/gif_image.h"

namespace {

using namespace orvane;
using image::TGIFFrame;
using image::TvkGIFImage;
using platform::TBitmap;
using platform::TPixelFormat;

constexpr int kFrames = 60, kWidth = 640, kHeight = 480;

// The background never changes; a ball circles and a bar slides, as in a
// banner, so each frame differs from the one before in a few regions.
std::vector<std::uint8_t> AnimationBytes() {
  TvkGIFImage a;
  a.FHasGCT = true;
  a.FGCTSize = 7;
  for (int i = 0; i < 256; ++i) a.FGlobalColourTable[static_cast<std::size_t>(i)] = platform::RGB(i, (i * 7) & 255, 255 - i);
  a.FLoopCount = 0;
  std::mt19937 rng(11);
  std::vector<std::uint8_t> background(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      background[static_cast<std::size_t>(y) * kWidth + x] =
          static_cast<std::uint8_t>((x + 2 * y) / 12 + (rng() % 8 == 0 ? rng() % 3 : 0));
  for (int t = 0; t < kFrames; ++t) {
    auto f = std::make_unique<TGIFFrame>();
    f->FBitmap = TBitmap(kWidth, kHeight, TPixelFormat::pf8bit);
    f->FBitmap.SetPalette(a.FGlobalColourTable.data(), 256);
    f->FDelay = 4;
    f->FDisposeMethod = image::TDisposeMethod::dmNoDispose;
    const double cx = 320 + 150 * std::cos(t * 0.1), cy = 240 + 100 * std::sin(t * 0.1);
    const int barX = (t * 9) % (kWidth - 80);
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* row = f->FBitmap.ScanLine(y);
      std::memcpy(row, &background[static_cast<std::size_t>(y) * kWidth], kWidth);
      for (int x = 0; x < kWidth; ++x) {
        const double dx = x - cx, dy = y - cy;
        if (dx * dx + dy * dy < 60 * 60) row[x] = static_cast<std::uint8_t>(200 + static_cast<int>(std::sqrt(dx * dx + dy * dy)) / 6);
        if (y >= 400 && y < 440 && x >= barX && x < barX + 80) row[x] = static_cast<std::uint8_t>(250 + (x + y) % 5);
      }
    }
    a.FGIFImageList.Add(std::move(f));
  }
  std::vector<std::uint8_t> out;
  a.SaveToStream(out);
  return out;
}

const std::vector<std::uint8_t>& Animation() {
  static const std::vector<std::uint8_t> bytes = AnimationBytes();
  return bytes;
}

const std::vector<std::uint8_t>& Optimised() {
  static const std::vector<std::uint8_t> bytes = [] {
    TvkGIFImage img;
    img.LoadFromStream(Animation());
    img.OptimiseFrames();
    std::vector<std::uint8_t> out;
    img.SaveToStream(out);
    return out;
  }();
  return bytes;
}

void BM_OptimiseAndWrite(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TvkGIFImage img;
    img.LoadFromStream(Animation());
    state.ResumeTiming();
    img.OptimiseFrames();
    std::vector<std::uint8_t> out;
    img.SaveToStream(out);
    size = out.size();
  }
  state.counters["bytes_in"] = static_cast<double>(Animation().size());
  state.counters["bytes_out"] = static_cast<double>(size);
}

void BM_ReadOptimiseWrite(benchmark::State& state) {
  for (auto _ : state) {
    TvkGIFImage img;
    img.LoadFromStream(Animation());
    img.OptimiseFrames();
    std::vector<std::uint8_t> out;
    img.SaveToStream(out);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_UnOptimise(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TvkGIFImage img;
    img.LoadFromStream(Optimised());
    state.ResumeTiming();
    img.UnOptimise();
    benchmark::DoNotOptimize(img.Frame(img.Count() - 1).FBitmap.Bits());
  }
}

void BM_ReadUnOptimiseWrite(benchmark::State& state) {
  for (auto _ : state) {
    TvkGIFImage img;
    img.LoadFromStream(Optimised());
    img.UnOptimise();
    std::vector<std::uint8_t> out;
    img.SaveToStream(out);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_OptimiseAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadOptimiseWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnOptimise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadUnOptimiseWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  // --animation=PATH / --optimised=PATH: write the inputs for the peers and stop.
  bool wrote = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    for (const auto& [flag, bytes] : {std::pair<std::string, const std::vector<std::uint8_t>*>{"--animation=", &Animation()},
                                      {"--optimised=", &Optimised()}}) {
      if (arg.rfind(flag, 0) == 0) {
        if (!WriteFile(arg.substr(flag.size()), *bytes)) return 1;
        wrote = true;
      }
    }
  }
  if (wrote) return 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
