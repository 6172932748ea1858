// A deterministic photo-like true-colour picture for colour tests and benchmarks:
// a graded sky, lit hills and soft round shapes with shading, and a little
// sensor-like noise, so it has the hundreds of thousands of distinct colours
// of a real photograph rather than the few of a synthetic test card.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/bitmap.h"

namespace orvane::bench {

inline platform::TBitmap PhotoLikePicture(int width, int height) {
  platform::TBitmap picture(width, height, platform::TPixelFormat::pf24bit);
  std::uint32_t state = 12345u;
  auto noise = [&state]() {  // small triangular noise in -3..3
    state = state * 1664525u + 1013904223u;
    const int a = static_cast<int>((state >> 24) & 3u);
    const int b = static_cast<int>((state >> 16) & 3u);
    return a - b + ((state >> 8) & 1u ? 1 : 0) - 1 + ((state >> 9) & 1u);
  };
  struct Ball {
    double cx, cy, r, red, green, blue;
  };
  const Ball balls[] = {{0.25, 0.62, 0.16, 200, 60, 40},
                        {0.55, 0.70, 0.12, 60, 140, 210},
                        {0.80, 0.55, 0.10, 230, 200, 70},
                        {0.40, 0.35, 0.07, 250, 250, 240}};
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.ScanLine(y);
    const double v = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      double r, g, b;
      const double hill = 0.55 + 0.08 * std::sin(u * 7.0) + 0.05 * std::sin(u * 17.0 + 1.0);
      if (v < hill) {  // sky: blue to pale towards the horizon
        const double t = v / hill;
        r = 90 + 120 * t;
        g = 140 + 90 * t;
        b = 220 + 25 * t;
      } else {  // grass lit from the left, with a mottled texture
        const double t = (v - hill) / (1.0 - hill);
        const double mottle = 18 * std::sin(u * 90.0) * std::sin(v * 70.0);
        r = 60 + 50 * (1 - u) - 30 * t + mottle;
        g = 120 + 60 * (1 - u) - 40 * t + mottle;
        b = 40 + 20 * (1 - u) + 0.5 * mottle;
      }
      for (const Ball& ball : balls) {
        const double dx = (u - ball.cx) * width / height, dy = v - ball.cy;
        const double d2 = (dx * dx + dy * dy) / (ball.r * ball.r);
        if (d2 < 1.0) {  // shaded sphere lit from the upper left
          const double light = 0.35 + 0.65 * std::sqrt(1.0 - d2) * (1.0 - 0.6 * (dx + dy) / ball.r);
          r = ball.red * light;
          g = ball.green * light;
          b = ball.blue * light;
        }
      }
      auto clamp = [](double c) { return static_cast<std::uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c); };
      row[3 * x + 0] = clamp(b + noise());
      row[3 * x + 1] = clamp(g + noise());
      row[3 * x + 2] = clamp(r + noise());
    }
  }
  return picture;
}

// Binary PPM, for handing the same picture to the Python imaging peer.
inline bool WritePpm(const platform::TBitmap& picture, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint8_t rgb[3] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
      std::fwrite(rgb, 1, 3, f);
    }
  }
  return std::fclose(f) == 0;
}

}  // namespace orvane::bench
