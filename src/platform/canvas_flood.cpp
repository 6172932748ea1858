// Surface and border flood fills: a scan-line fill with its own stack of
// seeds on the heap, so a fill of any size never recurses. The area is found
// on a map of the view first and painted afterwards, which keeps the search
// from seeing its own paint (a fill with the colour it replaces, or a hatch
// brush).
#include <array>
#include <cstring>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_stroke.h"

namespace orvane::platform {

namespace {

// Each pixel of the view as the fill sees it.
enum : std::uint8_t { kOutside = 0, kOpen = 1, kReached = 2 };

// Marks the pixels that belong to the area, straight from the rows.
std::vector<std::uint8_t> AreaMap(const TBitmapView& view, TColor colour, TFillStyle style, const TInk& nearest) {
  const int w = view.Width(), h = view.Height(), left = view.Bounds().Left;
  const TPixelFormat pf = view.PixelFormat();
  const bool surface = style == TFillStyle::fsSurface;
  std::vector<std::uint8_t> map(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  if (IsPaletted(pf)) {
    const TBitmap& bitmap = view.Source();
    // A border is the colour the bitmap shows for the border colour.
    const TColor target = surface ? colour : bitmap.PaletteEntry(nearest.Index);
    std::array<std::uint8_t, 256> member{};
    for (int i = 0; i < (1 << BitsPerPixel(pf)); ++i)
      member[static_cast<std::size_t>(i)] = (bitmap.PaletteEntry(i) == target) == surface ? kOpen : kOutside;
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
      UnpackIndexRange(view.Row(y), pf, left, w, indexes.data());
      std::uint8_t* out = map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      for (int x = 0; x < w; ++x) out[x] = member[indexes[static_cast<std::size_t>(x)]];
    }
  } else {
    const std::size_t step = pf == TPixelFormat::pf24bit ? 3 : 4;
    const TColor target = colour & 0xFFFFFFu;
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* p = view.Pixels(y);
      std::uint8_t* out = map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      for (int x = 0; x < w; ++x, p += step)
        out[x] = (RGB(p[2], p[1], p[0]) == target) == surface ? kOpen : kOutside;
    }
  }
  return map;
}

}  // namespace

void TCanvas::FloodFill(std::int32_t x, std::int32_t y, TColor colour, TFillStyle style) {
  if (Brush.Style == TBrushStyle::bsClear) return;
  const int w = view_.Width(), h = view_.Height();
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  std::vector<std::uint8_t> map = AreaMap(view_, colour, style, Resolve(colour));
  const auto row = [&](int py) { return map.data() + static_cast<std::size_t>(py) * static_cast<std::size_t>(w); };
  if (row(y)[x] != kOpen) return;

  struct Seed {
    int x, y;
  };
  std::vector<Seed> seeds{{x, y}};
  while (!seeds.empty()) {
    const Seed s = seeds.back();
    seeds.pop_back();
    std::uint8_t* r = row(s.y);
    if (r[s.x] != kOpen) continue;
    int lo = s.x, hi = s.x;
    while (lo > 0 && r[lo - 1] == kOpen) --lo;
    while (hi + 1 < w && r[hi + 1] == kOpen) ++hi;
    std::memset(r + lo, kReached, static_cast<std::size_t>(hi - lo + 1));
    // One seed per run of open pixels above and below the span.
    for (const int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const std::uint8_t* n = row(ny);
      bool inRun = false;
      for (int i = lo; i <= hi; ++i) {
        const bool open = n[i] == kOpen;
        if (open && !inRun) seeds.push_back({i, ny});
        inRun = open;
      }
    }
  }

  const TInk ink = Resolve(Brush.Color);
  const std::uint8_t* pattern = stroke::HatchPattern(Brush.Style);
  for (int py = 0; py < h; ++py) {
    const std::uint8_t* r = row(py);
    int i = 0;
    while (i < w) {
      if (r[i] != kReached) {
        ++i;
        continue;
      }
      const int start = i;
      while (i < w && r[i] == kReached) ++i;
      PaintSpan(py, start, i - 1, ink, pattern);
    }
  }
}

}  // namespace orvane::platform
