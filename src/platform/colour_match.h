// The graphics layer's colour matching: the nearest palette entry to a
// colour, Euclidean over red, green and blue, lowest index winning ties, and
// index 0 for an empty palette.
//
// Colour space is covered by a grid whose cells each know the few entries
// that can be nearest to some colour inside them. Cells are worked out on
// first use, each from its parent's short list (cubes of side 32, then 8,
// then 4), so a picture pays only for the parts of the cube its colours
// occupy. A side-8 cell with at most four candidates gives them to all its
// side-4 cells at once. A colour finds its side-4 cell with one lookup, and
// compares its candidates four at once; the comparison key puts the index
// below the distance, so the lowest index wins ties whatever the order.
// Cells with the same candidates share one copy of them.
//
// One matcher serves one caller at a time: it fills its grid as it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/bitmap.h"

// The vector paths are compiled where the target has SSE2, unless the build
// asks for the plain ones (ORVANE_SIMD=OFF), which every other target runs.
#if defined(__SSE2__) && !defined(ORVANE_SCALAR_ONLY)
#define ORVANE_COLOUR_MATCH_SSE2 1
#include <emmintrin.h>
#else
#define ORVANE_COLOUR_MATCH_SSE2 0
#endif

namespace orvane::platform {

class NearestColourMatcher {
 public:
  explicit NearestColourMatcher(const std::vector<TColor>& palette);
  NearestColourMatcher(const TColor* palette, int count);
  NearestColourMatcher(const NearestColourMatcher&) = delete;
  NearestColourMatcher& operator=(const NearestColourMatcher&) = delete;

  // Index of the nearest entry. The top byte of the colour is ignored.
  std::uint8_t Match(TColor colour) {
    const unsigned r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
    const Slab* slab = slabs_[r >> 5].get();
    const std::uint32_t cell = slab != nullptr ? slab->fine[FineKey(r, g, b)] : kUnknown;
    // Unknown (0 wraps round) or searched entry by entry.
    if (cell - 1 >= kWholePalette - 1u) [[unlikely]]
      return MatchNewCell(r, g, b);
    return Nearest(&quads_[cell - 1], r, g, b);
  }

  // Indexes of `count` pixels of a true-colour row, each `step` bytes of
  // blue, green and red; the loop of a plain copy.
  void MatchRow(const std::uint8_t* bgr, int step, int count, std::uint8_t* out);

  // The same answer by a scan of the whole palette; for tests and for
  // callers with only a handful of colours to match.
  std::uint8_t Search(TColor colour) const;

 private:
  // A side-4 cell holds 0 until worked out, then its first quad's position
  // plus 1. A side-8 cell holds 0 until worked out, then the number of its
  // entry in blockLists_.
  static constexpr std::uint16_t kUnknown = 0;
  // A side-4 cell whose candidates found no room: its colours are searched
  // entry by entry. Only a palette packed into a small corner of the cube,
  // which gives cells far from it dozens of candidates each, gets here.
  static constexpr std::uint16_t kWholePalette = 0xFFFFu;
  // Set in every stored index: see Keys.
  static constexpr std::int32_t kKeyBias = 0x10000000;
  // Quad positions fit the 16-bit cells: 4 MiB of quads at most, whatever
  // the palette.
  static constexpr std::uint32_t kMaxQuads = kWholePalette - 1;

  static constexpr int kCoarseCells = 8 * 8 * 8;  // side 32

  // The cells of one eighth of the cube, 32 reds wide: made when a colour
  // first falls into it, so a small picture of a few colours does not pay
  // for tables over the whole cube.
  struct Slab {
    std::uint16_t fine[8 * 64 * 64] = {};    // side 4
    std::uint16_t middle[4 * 32 * 32] = {};  // side 8
  };

  // A run of candidate indexes in the pool.
  struct List {
    std::uint32_t offset = 0;
    std::uint32_t count = 0;
    bool ready = false;
  };

  // Four candidates laid out for the distance sums: red and green
  // interleaved, blue with a zero beside each, and the palette indexes with
  // kKeyBias. A short list is padded with its last entry; a long one
  // continues in the `more` quads that follow. One cache line each.
  struct alignas(64) Quad {
    std::int16_t redGreen[8];
    std::int16_t blue[8];
    std::int32_t index[4];
    std::uint32_t more;
  };

  // Positions within the colour's slab.
  static std::uint32_t MiddleKey(unsigned r, unsigned g, unsigned b) {
    return (((r >> 3) & 3u) << 10) | ((g >> 3) << 5) | (b >> 3);
  }
  static std::uint32_t FineKey(unsigned r, unsigned g, unsigned b) {
    return (((r >> 2) & 7u) << 12) | ((g >> 2) << 6) | (b >> 2);
  }

  // The lowest-keyed candidate of a cell's quads.
  static std::uint8_t Nearest(const Quad* quad, unsigned r, unsigned g, unsigned b) {
#if ORVANE_COLOUR_MATCH_SSE2
    const __m128i redGreen = _mm_set1_epi32(static_cast<int>(r | (g << 16)));
    const __m128i blue = _mm_set1_epi32(static_cast<int>(b));
    __m128 best = Keys(quad[0], redGreen, blue);
    for (std::uint32_t k = 1; k <= quad->more; ++k) best = _mm_min_ps(best, Keys(quad[k], redGreen, blue));
    best = _mm_min_ps(best, _mm_shuffle_ps(best, best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = _mm_min_ps(best, _mm_shuffle_ps(best, best, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::uint8_t>(_mm_cvtsi128_si32(_mm_castps_si128(best)));
#else
    std::uint32_t best = ~0u;
    for (std::uint32_t q = 0; q <= quad->more; ++q) {
      for (int k = 0; k < 4; ++k) {
        const int dr = quad[q].redGreen[2 * k] - static_cast<int>(r);
        const int dg = quad[q].redGreen[2 * k + 1] - static_cast<int>(g);
        const int db = quad[q].blue[2 * k] - static_cast<int>(b);
        const std::uint32_t key = (static_cast<std::uint32_t>(dr * dr + dg * dg + db * db) << 8) |
                                  static_cast<std::uint32_t>(quad[q].index[k]);
        best = key < best ? key : best;
      }
    }
    return static_cast<std::uint8_t>(best);
#endif
  }

#if ORVANE_COLOUR_MATCH_SSE2
  // The four sorting keys (squared distance above the biased index), as
  // floats: a positive normal float orders as its bit pattern does, so one
  // minps compares four keys exactly, with no branch to mispredict. The bias
  // keeps every key a normal number, which a host that flushes denormals to
  // zero would otherwise spoil.
  static __m128 Keys(const Quad& quad, __m128i redGreen, __m128i blue) {
    const __m128i dRG = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(quad.redGreen)), redGreen);
    const __m128i dB = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(quad.blue)), blue);
    const __m128i dist = _mm_add_epi32(_mm_madd_epi16(dRG, dRG), _mm_madd_epi16(dB, dB));
    return _mm_castsi128_ps(
        _mm_or_si128(_mm_slli_epi32(dist, 8), _mm_load_si128(reinterpret_cast<const __m128i*>(quad.index))));
  }
#endif

  // The slow path: works out the colour's cells as needed, then answers.
  std::uint8_t MatchNewCell(unsigned r, unsigned g, unsigned b);
  void Prepare();
  Slab& SlabOf(unsigned r);
  std::uint8_t SearchAll(unsigned r, unsigned g, unsigned b) const;
  void Narrow(const std::uint8_t* from, std::uint32_t fromCount, unsigned r, unsigned g, unsigned b, unsigned side);
  List Keep();
  const List& Coarse(unsigned r, unsigned g, unsigned b);
  std::uint16_t QuadsOfNarrowed();
  std::uint16_t MiddleCell(Slab& slab, unsigned r, unsigned g, unsigned b);
  std::uint16_t FineCell(unsigned r, unsigned g, unsigned b, std::uint32_t block);

  int count_ = 0;
  std::int32_t r_[256] = {}, g_[256] = {}, b_[256] = {};
  std::unique_ptr<Slab> slabs_[8];
  std::vector<List> blockLists_;       // the candidates of each split block's side-8 cell
  std::vector<Quad> quads_;
  std::vector<List> coarse_;
  std::vector<std::uint8_t> pool_;      // candidate lists kept for narrowing further
  std::vector<std::uint8_t> narrowed_;  // the list just narrowed
  std::vector<std::int32_t> near_;
  std::unordered_map<std::string, std::uint16_t> shared_;  // candidates -> first quad + 1
};

}  // namespace orvane::platform
