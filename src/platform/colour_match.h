// The graphics layer's colour matching: the nearest palette entry to a
// colour, Euclidean over red, green and blue, lowest index winning ties, and
// index 0 for an empty palette.
//
// Colour space is covered by a grid whose cells each know the few entries
// that can be nearest to some colour inside them. Cells are worked out on
// first use, each from its parent's short list (cubes of side 32, then 8,
// then 4), so a picture pays only for the parts of the cube its colours
// occupy. A side-8 cell with at most four candidates answers its colours
// itself; only the others are split into side-4 cells. Candidates are
// compared four at once; the comparison key puts the index below the
// distance, so the lowest index wins ties whatever the order. Cells with the
// same candidates share one copy of them.
//
// One matcher serves one caller at a time: it fills its grid as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/bitmap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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
    if (middle_.empty()) [[unlikely]]
      return MatchNewCell(r, g, b);
    std::uint32_t cell = middle_[MiddleKey(r, g, b)];
    if (cell & kSplit) cell = fine_[(cell ^ kSplit) * 8 + FineSlot(r, g, b)];
    // Unknown (0 wraps round) or searched entry by entry.
    if (cell - 1 >= kWholePalette - 1) [[unlikely]]
      return MatchNewCell(r, g, b);
    return Nearest(cell - 1, r, g, b);
  }

  // The same answer by a scan of the whole palette; for tests and for
  // callers with only a handful of colours to match.
  std::uint8_t Search(TColor colour) const;

 private:
  // A cell holds 0 until worked out, then its first quad's position plus 1.
  // A side-8 cell with more than four candidates holds kSplit and the number
  // of its block of eight side-4 cells.
  static constexpr std::uint32_t kUnknown = 0;
  static constexpr std::uint32_t kSplit = 0x80000000u;
  // Colours of a cell whose candidates found no room: searched entry by
  // entry. Only a pathological palette with a great many equally near
  // entries in many places gets here.
  static constexpr std::uint32_t kWholePalette = 0x7FFFFFFFu;
  // 16 MiB of quads at most.
  static constexpr std::uint32_t kMaxQuads = 1u << 18;

  static constexpr int kCoarseCells = 8 * 8 * 8;     // side 32
  static constexpr int kMiddleCells = 32 * 32 * 32;  // side 8

  // A run of candidate indexes in the pool.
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

  static std::uint32_t MiddleKey(unsigned r, unsigned g, unsigned b) {
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
  }
  static std::uint32_t FineSlot(unsigned r, unsigned g, unsigned b) {
    return (((r >> 2) & 1u) << 2) | (((g >> 2) & 1u) << 1) | ((b >> 2) & 1u);
  }

  std::uint8_t Nearest(std::uint32_t first, unsigned r, unsigned g, unsigned b) const {
    const Quad* quad = &quads_[first];
    std::uint32_t best = NearestKey(*quad, r, g, b);
    for (std::uint32_t k = 1; k <= quad->more; ++k) {
      const std::uint32_t key = NearestKey(quad[k], r, g, b);
      best = key < best ? key : best;
    }
    return static_cast<std::uint8_t>(best);
  }

  // The smallest sorting key (squared distance above the index) of the
  // four, with no branch to mispredict.
  static std::uint32_t NearestKey(const Quad& quad, unsigned r, unsigned g, unsigned b) {
#if defined(__SSE2__)
    const __m128i dRG = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(quad.redGreen)),
                                      _mm_set1_epi32(static_cast<int>(r | (g << 16))));
    const __m128i dB = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(quad.blue)),
                                     _mm_set1_epi32(static_cast<int>(b)));
    const __m128i dist = _mm_add_epi32(_mm_madd_epi16(dRG, dRG), _mm_madd_epi16(dB, dB));
    __m128i key = _mm_or_si128(_mm_slli_epi32(dist, 8), _mm_load_si128(reinterpret_cast<const __m128i*>(quad.index)));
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
      const std::uint32_t key =
          (static_cast<std::uint32_t>(dr * dr + dg * dg + db * db) << 8) | static_cast<std::uint32_t>(quad.index[k]);
      best = key < best ? key : best;
    }
    return best;
#endif
  }

  // The slow path: works out the colour's cells as needed, then answers.
  std::uint8_t MatchNewCell(unsigned r, unsigned g, unsigned b);
  std::uint8_t SearchAll(unsigned r, unsigned g, unsigned b) const;
  void Narrow(const std::uint8_t* from, std::uint32_t fromCount, unsigned r, unsigned g, unsigned b, unsigned side);
  List Keep();
  const List& Coarse(unsigned r, unsigned g, unsigned b);
  std::uint32_t QuadsOfNarrowed();
  std::uint32_t MiddleCell(unsigned r, unsigned g, unsigned b);
  std::uint32_t FineCell(unsigned r, unsigned g, unsigned b, std::uint32_t block);

  int count_ = 0;
  std::int32_t r_[256] = {}, g_[256] = {}, b_[256] = {};
  std::vector<std::uint32_t> middle_;     // kMiddleCells, made on the first match
  std::vector<std::uint32_t> fine_;       // eight per split side-8 cell
  std::vector<List> splitLists_;          // the candidates of each split side-8 cell
  std::vector<Quad> quads_;
  std::vector<List> coarse_;
  std::vector<std::uint8_t> pool_;        // candidate lists kept for narrowing further
  std::vector<std::uint8_t> narrowed_;    // the list just narrowed
  std::vector<std::int32_t> near_;
  std::unordered_map<std::string, std::uint32_t> shared_;  // candidates -> first quad + 1
};

}  // namespace orvane::platform
