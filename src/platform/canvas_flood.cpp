// Surface and border flood fills: a scan-line fill with its own stack of
// seeds on the heap, so a fill of any size never recurses. The area is found
// first and painted afterwards, which keeps the search from seeing its own
// paint (a fill with the colour it replaces, or a hatch brush).
#include <array>
#include <cstring>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_stroke.h"

namespace orvane::platform {

namespace {

// Which pixels of the view belong to the area, read straight from the rows.
class TAreaTest {
 public:
  TAreaTest(const TBitmapView& view, TColor colour, TFillStyle style, const TInk& nearest)
      : view_(view), format_(view.PixelFormat()), left_(view.Bounds().Left) {
    const bool surface = style == TFillStyle::fsSurface;
    if (IsPaletted(format_)) {
      const TBitmap& bitmap = view.Source();
      const int entries = 1 << BitsPerPixel(format_);
      // A border is the colour the bitmap shows for the border colour.
      const TColor target = surface ? colour : bitmap.PaletteEntry(nearest.Index);
      for (int i = 0; i < entries; ++i) {
        const bool same = bitmap.PaletteEntry(i) == target;
        member_[static_cast<std::size_t>(i)] = surface ? same : !same;
      }
    } else {
      target_ = colour & 0xFFFFFFu;
      surface_ = surface;
    }
  }

  bool operator()(int x, int y) const {
    const std::uint8_t* row = view_.Row(y);
    const int bx = left_ + x;
    switch (format_) {
      case TPixelFormat::pf8bit: return member_[row[bx]];
      case TPixelFormat::pf4bit: return member_[(bx & 1) ? (row[bx >> 1] & 0x0F) : (row[bx >> 1] >> 4)];
      case TPixelFormat::pf1bit: return member_[(row[bx >> 3] >> (7 - (bx & 7))) & 1];
      default: {
        const std::size_t step = format_ == TPixelFormat::pf24bit ? 3 : 4;
        const std::uint8_t* p = row + static_cast<std::size_t>(bx) * step;
        const bool same = RGB(p[2], p[1], p[0]) == target_;
        return surface_ ? same : !same;
      }
    }
  }

 private:
  const TBitmapView& view_;
  TPixelFormat format_;
  int left_;
  std::array<bool, 256> member_{};
  TColor target_ = 0;
  bool surface_ = true;
};

// One bit per pixel of the view: reached by the fill.
class TReached {
 public:
  TReached(int width, int height)
      : width_(width), bits_((static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 63) / 64) {}
  bool Get(int x, int y) const {
    const std::size_t i = Index(x, y);
    return (bits_[i >> 6] >> (i & 63)) & 1u;
  }
  void Set(int x, int y) {
    const std::size_t i = Index(x, y);
    bits_[i >> 6] |= std::uint64_t{1} << (i & 63);
  }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x); }
  int width_;
  std::vector<std::uint64_t> bits_;
};

}  // namespace

void TCanvas::FloodFill(std::int32_t x, std::int32_t y, TColor colour, TFillStyle style) {
  if (Brush.Style == TBrushStyle::bsClear) return;
  const int w = view_.Width(), h = view_.Height();
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const TAreaTest inArea(view_, colour, style, Resolve(colour));
  if (!inArea(x, y)) return;

  TReached reached(w, h);
  const auto open = [&](int px, int py) { return !reached.Get(px, py) && inArea(px, py); };
  struct Seed {
    int x, y;
  };
  std::vector<Seed> seeds{{x, y}};
  while (!seeds.empty()) {
    const Seed s = seeds.back();
    seeds.pop_back();
    if (!open(s.x, s.y)) continue;
    int l = s.x, r = s.x;
    while (l > 0 && open(l - 1, s.y)) --l;
    while (r + 1 < w && open(r + 1, s.y)) ++r;
    for (int i = l; i <= r; ++i) reached.Set(i, s.y);
    // One seed per run of open pixels above and below the span.
    for (const int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool o = open(i, ny);
        if (o && !inRun) seeds.push_back({i, ny});
        inRun = o;
      }
    }
  }

  const TInk ink = Resolve(Brush.Color);
  const std::uint8_t* pattern = stroke::HatchPattern(Brush.Style);
  for (int row = 0; row < h; ++row) {
    int i = 0;
    while (i < w) {
      if (!reached.Get(i, row)) {
        ++i;
        continue;
      }
      const int start = i;
      while (i < w && reached.Get(i, row)) ++i;
      PaintSpan(row, start, i - 1, ink, pattern);
    }
  }
}

}  // namespace orvane::platform
