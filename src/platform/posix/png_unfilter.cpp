#include "platform/posix/png_unfilter.h"

#include <cstdlib>

namespace orvane::platform {

namespace {

// The three neighbours of a sample: left (a), above (b), above-left (c).
struct None {
  static unsigned Predict(unsigned, unsigned, unsigned) { return 0; }
};
struct Sub {
  static unsigned Predict(unsigned a, unsigned, unsigned) { return a; }
};
struct Up {
  static unsigned Predict(unsigned, unsigned b, unsigned) { return b; }
};
struct Average {
  static unsigned Predict(unsigned a, unsigned b, unsigned) { return (a + b) >> 1; }
};
// Written with selects rather than the PNG standard's if-chain so the
// compiler emits conditional moves: which neighbour wins changes from sample
// to sample in a photo, and mispredicted branches would cost more than the
// arithmetic.
struct Paeth {
  static unsigned Predict(unsigned a, unsigned b, unsigned c) {
    const int ia = static_cast<int>(a), ib = static_cast<int>(b), ic = static_cast<int>(c);
    const int pa = std::abs(ib - ic), pb = std::abs(ia - ic), pc = std::abs(ia + ib - 2 * ic);
    const unsigned bOrC = pb <= pc ? b : c;
    const int bestOfBc = pb <= pc ? pb : pc;
    return pa <= bestOfBc ? a : bOrC;
  }
};

// Each pixel's samples are read before any is written, so `out` may alias
// `raw`; the left and above-left neighbours stay in registers.
template <class Filter, int Bpp, bool Swap>
void UnfilterRow(const std::uint8_t* raw, const std::uint8_t* prior, std::uint8_t* out, std::size_t width) {
  unsigned left[Bpp] = {}, upLeft[Bpp] = {};
  for (std::size_t x = 0; x < width; ++x, raw += Bpp, prior += Bpp, out += Bpp) {
    unsigned value[Bpp];
    for (int c = 0; c < Bpp; ++c) {
      const unsigned up = prior[c];
      const unsigned sample = raw[Swap && c < 3 ? 2 - c : c];
      value[c] = (sample + Filter::Predict(left[c], up, upLeft[c])) & 0xFFu;
      upLeft[c] = up;
    }
    for (int c = 0; c < Bpp; ++c) {
      out[c] = static_cast<std::uint8_t>(value[c]);
      left[c] = value[c];
    }
  }
}

template <int Bpp, bool Swap>
bool UnfilterRowOf(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* prior, std::uint8_t* out,
                   std::size_t width) {
  switch (filter) {
    case 0: UnfilterRow<None, Bpp, Swap>(raw, prior, out, width); return true;
    case 1: UnfilterRow<Sub, Bpp, Swap>(raw, prior, out, width); return true;
    case 2: UnfilterRow<Up, Bpp, Swap>(raw, prior, out, width); return true;
    case 3: UnfilterRow<Average, Bpp, Swap>(raw, prior, out, width); return true;
    case 4: UnfilterRow<Paeth, Bpp, Swap>(raw, prior, out, width); return true;
    default: return false;
  }
}

}  // namespace

bool UnfilterPngRow(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* prior, std::uint8_t* out,
                    std::size_t width, int bytesPerPixel, bool swapRedBlue) {
  switch (bytesPerPixel) {
    case 1: return UnfilterRowOf<1, false>(filter, raw, prior, out, width);
    case 2: return UnfilterRowOf<2, false>(filter, raw, prior, out, width);
    case 3:
      return swapRedBlue ? UnfilterRowOf<3, true>(filter, raw, prior, out, width)
                         : UnfilterRowOf<3, false>(filter, raw, prior, out, width);
    case 4: return UnfilterRowOf<4, false>(filter, raw, prior, out, width);
    default: return false;
  }
}

}  // namespace orvane::platform
