// How far two pictures of the same size are apart: the mean Euclidean
// distance over red, green and blue of corresponding pixels.
#pragma once

#include <cmath>

#include "platform/bitmap.h"

namespace orvane::testing {

inline double MeanColourError(const platform::TBitmap& a, const platform::TBitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const platform::TColor p = a.PixelColour(x, y), q = b.PixelColour(x, y);
      const double dr = platform::RedOf(p) - platform::RedOf(q);
      const double dg = platform::GreenOf(p) - platform::GreenOf(q);
      const double db = platform::BlueOf(p) - platform::BlueOf(q);
      sum += std::sqrt(dr * dr + dg * dg + db * db);
    }
  return sum / (static_cast<double>(a.Width()) * a.Height());
}

}  // namespace orvane::testing
