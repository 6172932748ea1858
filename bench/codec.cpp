// GIF decoding and encoding against giflib, measured in the same run on a
// 60-frame 640x480 animation generated here, reported as throughput ratios.
// Also reports the peak heap while one load runs, against what a load must
// hold: the decoded frames, the file, and one frame's working buffers.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "codec/gif_document.h"
#include "codec/lzw_decoder.h"
#include "image/gif_image.h"

// ------------------------------------------------------ heap accounting
namespace {
// Bytes currently held through the replaced operator new, counted as malloc_usable_size, so the
// total can exceed the sizes requested. Code that calls malloc directly is not counted.
std::atomic<std::size_t> g_heapNow{0};
// The highest g_heapNow seen since the last reset; ReportPeakMemory resets it to the current
// level.
std::atomic<std::size_t> g_heapPeak{0};

void* Track(void* p) {
  // Throwing on null keeps operator new's contract of never returning null.
  if (!p) throw std::bad_alloc();
  const std::size_t now = g_heapNow += malloc_usable_size(p);
  std::size_t peak = g_heapPeak.load();
  // On failure compare_exchange_weak reloads peak. The loop ends once this thread has stored now,
  // or another thread has stored a value at least as large.
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
void Untrack(void* p) {
  // The size must be read before free, because the block cannot be queried afterwards.
  if (p) g_heapNow -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

// A zero-byte request becomes one byte: new must return a non-null pointer, but malloc(0) may
// return null, which Track would treat as failure.
void* operator new(std::size_t n) { return Track(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return Track(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { Untrack(p); }
void operator delete[](void* p) noexcept { Untrack(p); }
// The sized forms ignore the passed size and subtract the usable size, so each subtraction matches
// what Track added.
void operator delete(void* p, std::size_t) noexcept { Untrack(p); }
void operator delete[](void* p, std::size_t) noexcept { Untrack(p); }

namespace {

using namespace orvane;
using image::TGIFFrame;
using image::TvkGIFImage;
using platform::TBitmap;
using platform::TPixelFormat;

constexpr int kFrames = 60, kWidth = 640, kHeight = 480;
// This is 60 * 640 * 480 = 18,432,000 pixels per iteration, kept as a double so multiplying by the
// iteration count cannot overflow an int.
constexpr double kPixels = double(kFrames) * kWidth * kHeight;

// An animation of the kind pages make: smooth moving shapes over a gradient
// with some dithering noise, 256 colours, a global table.
TvkGIFImage& Animation() {
  // Built once, on the first call. Seed 7 makes the frames, and so the file, the same on every
  // run.
  static TvkGIFImage img = [] {
    TvkGIFImage a;
    a.FHasGCT = true;
    for (int i = 0; i < 256; ++i)
      a.FGlobalColourTable[i] = platform::RGB(i, (i * 7) & 255, 255 - i);
    std::mt19937 rng(7);
    for (int t = 0; t < kFrames; ++t) {
      auto f = std::make_unique<TGIFFrame>();
      f->FBitmap = TBitmap(kWidth, kHeight, TPixelFormat::pf8bit);
      f->FBitmap.SetPalette(a.FGlobalColourTable.data(), 256);
      f->FDelay = 4;
      for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = f->FBitmap.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
          // The circle's centre travels an ellipse of radius 150 by 100 around (320, 240), moving
          // 0.1 radian per frame.
          const double dx = x - 320 - 150 * std::cos(t * 0.1), dy = y - 240 - 100 * std::sin(t * 0.1);
          int v = (x + 2 * y) / 8 + t;
          // Inside the radius-90 circle the index is 200 plus distance / 6, so 200..214. Outside,
          // the gradient plus t can pass 255, and the uint8_t cast keeps v modulo 256: 258 becomes
          // 2.
          if (dx * dx + dy * dy < 90 * 90) v = 200 + static_cast<int>(std::sqrt(dx * dx + dy * dy)) / 6;
          if (rng() % 8 == 0) v += static_cast<int>(rng() % 3);
          row[x] = static_cast<std::uint8_t>(v);
        }
      }
      a.FGIFImageList.Add(std::move(f));
    }
    return a;
  }();
  return img;
}

// Both decoders read these same bytes, written by TvkGIFImage's own encoder.
const std::vector<std::uint8_t>& AnimationFile() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> out;
    Animation().SaveToStream(out);
    return out;
  }();
  return bytes;
}

// A read cursor over a vector that it does not own; pos never passes data->size().
struct MemoryReader {
  const std::vector<std::uint8_t>* data;
  std::size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buf, int n) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  // The read is clamped to the bytes left, so at the end of the data it returns 0 instead of
  // reading past the buffer.
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), r->data->size() - r->pos);
  std::memcpy(buf, r->data->data() + r->pos, k);
  r->pos += k;
  return static_cast<int>(k);
}

int WriteToMemory(GifFileType* gif, const GifByteType* buf, int n) {
  static_cast<std::vector<std::uint8_t>*>(gif->UserData)->insert(
      static_cast<std::vector<std::uint8_t>*>(gif->UserData)->end(), buf, buf + n);
  // Returning n reports every byte as written.
  return n;
}

void BM_DecodeOrvane(benchmark::State& state) {
  const auto& file = AnimationFile();
  for (auto _ : state) {
    TvkGIFImage img;
    img.LoadFromStream(file);
    benchmark::DoNotOptimize(img.Count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
}

void BM_DecodeGiflib(benchmark::State& state) {
  const auto& file = AnimationFile();
  for (auto _ : state) {
    MemoryReader r{&file};
    int err = 0;
    GifFileType* gif = DGifOpen(&r, ReadFromMemory, &err);
    // SkipWithError marks the run as failed, but the iteration still completes and closes the
    // handle.
    if (DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib failed");
    benchmark::DoNotOptimize(gif->ImageCount);
    DGifCloseFile(gif, &err);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
}

void BM_EncodeOrvane(benchmark::State& state) {
  TvkGIFImage& img = Animation();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    // clear keeps the capacity, so after the first iteration the output buffer is not regrown.
    out.clear();
    img.SaveToStream(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
  // This is the size of the last encode, identical on every iteration.
  state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_EncodeGiflib(benchmark::State& state) {
  TvkGIFImage& img = Animation();
  // The table is converted once, outside the timed loop.
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = {platform::RedOf(img.FGlobalColourTable[i]), platform::GreenOf(img.FGlobalColourTable[i]),
                  platform::BlueOf(img.FGlobalColourTable[i])};
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &err);
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // true asks for the GIF89 header, which the graphics-control extensions need.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
    for (const auto& f : img.FGIFImageList) {
      GraphicsControlBlock gcb{0, false, f->FDelay, NO_TRANSPARENT_COLOR};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
      // A null local map and no interlacing: each frame uses the global map given to
      // EGifPutScreenDesc.
      EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
      for (int y = 0; y < kHeight; ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(f->FBitmap.ScanLine(y)), kWidth);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
  state.counters["bytes"] = static_cast<double>(out.size());
}

// Five repetitions of at least a second each; every repetition's row still reaches RatioReporter,
// which keeps the fastest.
BENCHMARK(BM_DecodeOrvane)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_DecodeGiflib)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_EncodeOrvane)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_EncodeGiflib)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(false);

// Keeps the best CPU time per iteration of each benchmark's repetitions so the
// ratios can be printed at the end. CPU time and the best of five rather than
// one wall-clock run: the machine is shared, and another process taking the
// core or the cache would otherwise skew whichever side it hit.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Aggregate rows such as mean and median are skipped. For each function name, the first
  // iteration row inserts its time and later rows keep the minimum.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.run_name.function_name;
      const double t = r.GetAdjustedCPUTime();
      auto [it, fresh] = seconds.emplace(name, t);
      if (!fresh) it->second = std::min(it->second, t);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Per-iteration CPU time in the benchmark's display unit (milliseconds here). Both sides of a
  // ratio share that unit.
  std::map<std::string, double> seconds;
};

void ReportPeakMemory() {
  const std::size_t before = g_heapNow.load();
  // Resetting the peak to the current level makes peak - before the growth during this scope
  // alone.
  g_heapPeak = before;
  {
    // The copy puts the file's buffer on the heap inside the measured scope; the static one was
    // allocated earlier.
    const std::vector<std::uint8_t> file = AnimationFile();  // the input counts too
    TvkGIFImage img;
    img.LoadFromStream(file);
    std::size_t frames = 0;
    for (const auto& f : img.FGIFImageList)
      frames += f->FBitmap.Stride() * static_cast<std::size_t>(f->FBitmap.Height()) + sizeof(TGIFFrame) +
                sizeof(codec::GifFrameData) +  // the record each frame passes through
                static_cast<std::size_t>(f->FBitmap.PaletteCount()) * sizeof(platform::TColor);
    const std::size_t peak = g_heapPeak.load() - before;
    // One frame's index buffer and its gathered image data (taken as twice
    // the average, the frames being alike).
    const std::size_t working = std::size_t{kWidth} * kHeight + codec::kDecodeSlack + 2 * file.size() / kFrames;
    const std::size_t allowed = frames + file.size() + working;
    std::printf("decode peak heap: %.1f MiB; frames %.1f MiB + file %.2f MiB + one frame's buffers %.2f MiB = %.1f MiB (%s)\n",
                peak / 1048576.0, frames / 1048576.0, file.size() / 1048576.0, working / 1048576.0,
                allowed / 1048576.0, peak <= allowed ? "within" : "OVER");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Encoding the file up front keeps that one-time cost out of the first timed run.
  AnimationFile();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* ours, const char* peer) {
    const auto a = reporter.seconds.find(ours), b = reporter.seconds.find(peer);
    // peer / ours, so above 1 means ours is faster. It gives 0 when either name is missing, for
    // example when a filter excluded it.
    return a == reporter.seconds.end() || b == reporter.seconds.end() ? 0.0 : b->second / a->second;
  };
  std::printf("animation: %d frames of %dx%d, %zu bytes\n", kFrames, kWidth, kHeight, AnimationFile().size());
  std::printf("decode throughput vs giflib DGifSlurp: %.2fx (target >= 2)\n",
              ratio("BM_DecodeOrvane", "BM_DecodeGiflib"));
  std::printf("encode throughput vs giflib EGifPutLine: %.2fx (target >= 1.5)\n",
              ratio("BM_EncodeOrvane", "BM_EncodeGiflib"));
  // This runs after the benchmarks, so the static animation and file already sit in the baseline
  // that ReportPeakMemory subtracts.
  ReportPeakMemory();
  benchmark::Shutdown();
  return 0;
}
