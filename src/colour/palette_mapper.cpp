#include "colour/palette_mapper.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/pixel_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane::colour {

namespace {

using platform::TBitmap;
using platform::TColor;
using platform::TPixelFormat;

// Nearest-entry search through a grid over the colour cube. Each cell keeps
// the entries that can be nearest to some colour inside it: an entry
// qualifies when its smallest distance to the cell is not above the smallest
// largest-distance of any entry. Cells are worked out on first use, each
// from its parent's short list (cubes of side 32, then 8, then 4), so a
// picture pays only for the parts of the cube its colours occupy. A cell of
// side 8 with at most four candidates answers its pixels itself; only the
// others are split into cells of side 4. Candidates are compared four at
// once. Ties go to the lowest index: candidate lists keep palette order and
// the comparison keys put the index below the distance.
//
// One grid serves every thread of a mapping. Reading a known cell takes no
// lock; working out a new one happens under the grid's lock, and the cell is
// published only once its candidates are in place, in storage that never
// moves.
class GridMatcher {
 public:
  explicit GridMatcher(const std::vector<TColor>& palette)
      : middleCell_(std::make_unique<std::atomic<std::uint32_t>[]>(kMiddleCells)) {
    count_ = static_cast<int>(palette.size());
    for (int i = 0; i < count_; ++i) {
      r_[i] = platform::RedOf(palette[static_cast<std::size_t>(i)]);
      g_[i] = platform::GreenOf(palette[static_cast<std::size_t>(i)]);
      b_[i] = platform::BlueOf(palette[static_cast<std::size_t>(i)]);
    }
    coarse_.assign(kCoarseCells, List{});
    middle_.assign(kMiddleCells, List{});
    all_.resize(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) all_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  }

  std::uint8_t Match(unsigned r, unsigned g, unsigned b) {
    const std::uint32_t key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    std::uint32_t cell = middleCell_[key].load(std::memory_order_acquire);
    if (cell == kUnknown) [[unlikely]]
      cell = MiddleCell(r, g, b, key);
    if (cell == kSplit) [[unlikely]] {
      const std::uint32_t fineKey = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
      cell = fine_[fineKey].load(std::memory_order_acquire);
      if (cell == kUnknown) cell = FineCell(r, g, b, fineKey);
    }
    if (cell == kWholePalette) [[unlikely]]
      return SearchAll(r, g, b);
    const Quad* quad = QuadAt(cell);
    std::uint32_t best = NearestKey(*quad, r, g, b);
    for (std::uint32_t k = 1; k <= quad->more; ++k) best = std::min(best, NearestKey(quad[k], r, g, b));
    return static_cast<std::uint8_t>(best);
  }

 private:
  // A cell is kUnknown until first used, then the number (from 1) of its
  // first quad of candidates; a side-8 cell with more than four is kSplit.
  static constexpr std::uint32_t kUnknown = 0;
  static constexpr std::uint32_t kSplit = 0xFFFFFFFFu;
  // A pixel searched entry by entry: its cell's candidates found no room
  // (only a pathological palette with a great many equally near entries
  // gets here), or another thread was working out a cell at that moment.
  static constexpr std::uint32_t kWholePalette = 0xFFFFFFFEu;

  static constexpr int kCoarseCells = 8 * 8 * 8;     // side 32
  static constexpr int kMiddleCells = 32 * 32 * 32;  // side 8
  static constexpr int kFineCells = 64 * 64 * 64;    // side 4

  struct List {
    std::uint32_t offset = 0;
    std::uint32_t count = 0;
    bool ready = false;
  };

  // Four candidates laid out for the distance sums: red and green
  // interleaved, blue with a zero beside each, and the palette indexes. A
  // short list is padded with its last entry; a long one continues in the
  // `more` quads that follow.
  struct alignas(64) Quad {
    std::int16_t redGreen[8];
    std::int16_t blue[8];
    std::int32_t index[4];
    std::uint32_t more;
  };

  // Quads live in blocks that never move, so a published cell stays valid
  // while other cells are added.
  static constexpr std::uint32_t kBlockQuads = 1024;
  static constexpr std::uint32_t kMaxBlocks = (kMiddleCells + kFineCells) * 2 / kBlockQuads + 2;

  const Quad* QuadAt(std::uint32_t number) const {
    const std::uint32_t i = number - 1;
    return &blocks_[i / kBlockQuads][i % kBlockQuads];
  }

  std::uint8_t SearchAll(unsigned r, unsigned g, unsigned b) const {
    std::uint32_t best = ~0u;
    for (int i = 0; i < count_; ++i) {
      const int dr = r_[i] - static_cast<int>(r), dg = g_[i] - static_cast<int>(g), db = b_[i] - static_cast<int>(b);
      best = std::min(best, (static_cast<std::uint32_t>(dr * dr + dg * dg + db * db) << 8) | static_cast<std::uint32_t>(i));
    }
    return static_cast<std::uint8_t>(best);
  }

  // The smallest sorting key (squared distance above the index) of the four,
  // with no branch to mispredict.
  static std::uint32_t NearestKey(const Quad& quad, unsigned r, unsigned g, unsigned b) {
#if defined(__SSE2__)
    const __m128i dRG = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(quad.redGreen)),
                                      _mm_set1_epi32(static_cast<int>(r | (g << 16))));
    const __m128i dB = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(quad.blue)),
                                     _mm_set1_epi32(static_cast<int>(b)));
    const __m128i dist = _mm_add_epi32(_mm_madd_epi16(dRG, dRG), _mm_madd_epi16(dB, dB));
    __m128i key = _mm_or_si128(_mm_slli_epi32(dist, 8),
                               _mm_load_si128(reinterpret_cast<const __m128i*>(quad.index)));
    auto min = [](__m128i x, __m128i y) {
      const __m128i lt = _mm_cmplt_epi32(x, y);
      return _mm_or_si128(_mm_and_si128(lt, x), _mm_andnot_si128(lt, y));
    };
    key = min(key, _mm_shuffle_epi32(key, _MM_SHUFFLE(1, 0, 3, 2)));
    key = min(key, _mm_shuffle_epi32(key, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(key));
#else
    std::uint32_t best = ~0u;
    for (int k = 0; k < 4; ++k) {
      const int dr = quad.redGreen[2 * k] - static_cast<int>(r);
      const int dg = quad.redGreen[2 * k + 1] - static_cast<int>(g);
      const int db = quad.blue[2 * k] - static_cast<int>(b);
      best = std::min(best, (static_cast<std::uint32_t>(dr * dr + dg * dg + db * db) << 8) |
                                static_cast<std::uint32_t>(quad.index[k]));
    }
    return best;
#endif
  }

  // Appends to the pool the entries of `from` that can be nearest to some
  // colour of the cell with lowest corner (r, g, b) and side `side`.
  List Narrow(const std::uint8_t* from, std::uint32_t fromCount, int r, int g, int b, int side) {
    const int hi[3] = {r + side - 1, g + side - 1, b + side - 1};
    const int lo[3] = {r, g, b};
    int bound = 1 << 30;
    near_.resize(fromCount);
    for (std::uint32_t k = 0; k < fromCount; ++k) {
      const int i = from[k];
      const int c[3] = {r_[i], g_[i], b_[i]};
      int far = 0, near = 0;
      for (int a = 0; a < 3; ++a) {
        const int up = c[a] - lo[a], down = hi[a] - c[a];
        far += std::max(up, down) * std::max(up, down);
        const int outside = up < 0 ? -up : down < 0 ? -down : 0;
        near += outside * outside;
      }
      bound = std::min(bound, far);
      near_[k] = near;
    }
    List list;
    list.offset = static_cast<std::uint32_t>(pool_.size());
    for (std::uint32_t k = 0; k < fromCount; ++k)
      if (near_[k] <= bound) pool_.push_back(from[k]);
    list.count = static_cast<std::uint32_t>(pool_.size()) - list.offset;
    list.ready = true;
    return list;
  }

  // Narrows the parent list into a new one; copies the parent first, since
  // narrowing appends to the pool the parent lives in.
  List NarrowFrom(const List& parent, unsigned r, unsigned g, unsigned b, unsigned side) {
    scratchParent_.assign(pool_.begin() + parent.offset, pool_.begin() + parent.offset + parent.count);
    const unsigned mask = ~(side - 1);
    return Narrow(scratchParent_.data(), parent.count, static_cast<int>(r & mask), static_cast<int>(g & mask),
                  static_cast<int>(b & mask), static_cast<int>(side));
  }

  const List& Coarse(unsigned r, unsigned g, unsigned b) {
    List& list = coarse_[((r >> 5) << 6) | ((g >> 5) << 3) | (b >> 5)];
    if (!list.ready)
      list = Narrow(all_.data(), static_cast<std::uint32_t>(count_), static_cast<int>(r & ~31u),
                    static_cast<int>(g & ~31u), static_cast<int>(b & ~31u), 32);
    return list;
  }

  // Room for `n` consecutive quads within one block; their first number, or
  // kWholePalette when the blocks are used up.
  std::uint32_t Reserve(std::uint32_t n) {
    std::uint32_t first = quadCount_;
    if (first / kBlockQuads != (first + n - 1) / kBlockQuads) first = (first / kBlockQuads + 1) * kBlockQuads;
    const std::uint32_t block = (first + n - 1) / kBlockQuads;
    if (block >= kMaxBlocks) return kWholePalette;
    for (std::uint32_t k = first / kBlockQuads; k <= block; ++k)
      if (!blocks_[k]) blocks_[k] = std::make_unique<Quad[]>(kBlockQuads);
    quadCount_ = first + n;
    return first + 1;
  }

  // The number of the first quad holding the list's candidates; cells with
  // the same candidates share their quads.
  std::uint32_t QuadsOf(const List& list) {
    const std::uint32_t count = std::max<std::uint32_t>(list.count, 1);
    const std::uint32_t quads = (count + 3) / 4;
    std::string candidates(count, '\0');
    for (std::uint32_t k = 0; k < list.count; ++k) candidates[k] = static_cast<char>(pool_[list.offset + k]);
    if (const auto it = shared_.find(candidates); it != shared_.end()) return it->second;
    const std::uint32_t first = Reserve(quads);
    if (first == kWholePalette) return first;
    for (std::uint32_t q = 0; q < quads; ++q) {
      Quad& quad = const_cast<Quad&>(*QuadAt(first + q));
      quad.more = q == 0 ? quads - 1 : 0;
      for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t at = std::min(4 * q + k, count - 1);
        const int i = list.count == 0 ? 0 : pool_[list.offset + at];
        quad.redGreen[2 * k] = static_cast<std::int16_t>(r_[i]);
        quad.redGreen[2 * k + 1] = static_cast<std::int16_t>(g_[i]);
        quad.blue[2 * k] = static_cast<std::int16_t>(b_[i]);
        quad.blue[2 * k + 1] = 0;
        quad.index[k] = i;
      }
    }
    shared_.emplace(std::move(candidates), first);
    return first;
  }

  // A thread that finds the lock taken does not wait for it: the holder may
  // have lost its processor, so this pixel is searched entry by entry and
  // the cell is left for later.
  std::uint32_t MiddleCell(unsigned r, unsigned g, unsigned b, std::uint32_t key) {
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) return kWholePalette;
    if (const std::uint32_t known = middleCell_[key].load(std::memory_order_relaxed); known != kUnknown)
      return known;  // another thread was first
    std::uint32_t cell;
    if (count_ == 0) {
      cell = QuadsOf(List{});  // no palette: index 0, as the platform gives
    } else {
      List& list = middle_[key];
      list = NarrowFrom(Coarse(r, g, b), r, g, b, 8);
      if (list.count > 4) {
        if (!fine_) fine_ = std::make_unique<std::atomic<std::uint32_t>[]>(kFineCells);
        cell = kSplit;
      } else {
        cell = QuadsOf(list);
        pool_.resize(list.offset);
        list = List{};
      }
    }
    middleCell_[key].store(cell, std::memory_order_release);
    return cell;
  }

  std::uint32_t FineCell(unsigned r, unsigned g, unsigned b, std::uint32_t key) {
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) return kWholePalette;
    if (const std::uint32_t known = fine_[key].load(std::memory_order_relaxed); known != kUnknown) return known;
    const List list = NarrowFrom(middle_[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)], r, g, b, 4);
    const std::uint32_t cell = QuadsOf(list);
    pool_.resize(list.offset);
    fine_[key].store(cell, std::memory_order_release);
    return cell;
  }

  int count_ = 0;
  int r_[256] = {}, g_[256] = {}, b_[256] = {};
  // Read without the lock.
  std::unique_ptr<std::atomic<std::uint32_t>[]> middleCell_;
  std::unique_ptr<std::atomic<std::uint32_t>[]> fine_;  // made before the first kSplit is published
  std::unique_ptr<Quad[]> blocks_[kMaxBlocks];
  // Everything below only under the lock.
  std::mutex lock_;
  std::uint32_t quadCount_ = 0;
  std::vector<std::uint8_t> all_;
  std::vector<List> coarse_, middle_;
  std::unordered_map<std::string, std::uint32_t> shared_;
  std::vector<std::uint8_t> pool_, scratchParent_;
  std::vector<int> near_;
};

// Maps rows [first, last).
void MapRows(GridMatcher& matcher, const TBitmap& Src, TBitmap& Dst, int first, int last, int width,
             std::vector<std::uint8_t>& out) {
  const TPixelFormat to = Dst.PixelFormat();
  const bool direct = to == TPixelFormat::pf8bit;
  const int step = Src.BitsPerPixel() / 8;
  for (int y = first; y < last; ++y) {
    std::uint8_t* d = Dst.ScanLine(y);
    // A partial row keeps the destination pixels right of the copy.
    if (!direct && width < Dst.Width()) platform::UnpackIndexes(d, to, Dst.Width(), out.data());
    std::uint8_t* indexes = direct ? d : out.data();
    const std::uint8_t* s = Src.ScanLine(y);
    for (int x = 0; x < width; ++x, s += step) indexes[x] = matcher.Match(s[2], s[1], s[0]);
    if (!direct) platform::PackIndexes(out.data(), Dst.Width(), to, d);
  }
}

// Below this many pixels a second thread costs more than it saves.
constexpr std::int64_t kThreadedPixels = 1 << 18;
constexpr int kChunkRows = 4;

}  // namespace

void MapToPalette(const TBitmap& Src, TBitmap& Dst) {
  if (platform::IsPaletted(Src.PixelFormat()) || !platform::IsPaletted(Dst.PixelFormat())) {
    Dst.Draw(Src);
    return;
  }
  const int width = std::min(Src.Width(), Dst.Width());
  const int height = std::min(Src.Height(), Dst.Height());
  if (width <= 0 || height <= 0) return;
  const int chunks = (height + kChunkRows - 1) / kChunkRows;
  // Rows are independent. Both threads take chunks of rows from one
  // counter and share the grid; when the second thread gets no processor
  // time the first simply does all of it rather than waiting.
  std::atomic<int> next{0};
  GridMatcher matcher(Dst.Palette());
  auto work = [&] {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(Dst.Width()));
    for (int chunk = next.fetch_add(1); chunk < chunks; chunk = next.fetch_add(1))
      MapRows(matcher, Src, Dst, chunk * kChunkRows, std::min(height, (chunk + 1) * kChunkRows), width, out);
  };
  if (static_cast<std::int64_t>(width) * height < kThreadedPixels || chunks < 2 ||
      std::thread::hardware_concurrency() < 2) {
    work();
    return;
  }
  std::exception_ptr failure;
  std::thread helper([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  try {
    work();
  } catch (...) {
    next.store(chunks);
    helper.join();
    throw;
  }
  helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace orvane::colour
