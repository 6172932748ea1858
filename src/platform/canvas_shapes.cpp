// Closed figures: rectangles, ellipses and rounded rectangles as one family
// of row-convex shapes, the elliptic arc, chord and pie, and polygons.
//
// Shapes are measured in edge coordinates, where pixel i spans [i, i + 1]
// and is inside a shape when its centre i + 0.5 is. Every figure is worked
// out row by row over the visible rows only.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_stroke.h"
#include "platform/portable_math.h"

namespace orvane::platform {

namespace {

using stroke::TStroke;

constexpr double kPi = 3.14159265358979323846;

struct TSpan {
  std::int64_t lo = 1, hi = 0;  // inclusive; empty as lo > hi
  bool Empty() const { return lo > hi; }
};

// A rectangle whose corners are rounded by quarter ellipses of radii rx, ry:
// rx, ry 0 is a rectangle, half the sides an ellipse.
struct TRoundShape {
  double left, top, right, bottom, rx, ry;

  TRoundShape Offset(double d) const {
    return {left - d, top - d, right + d, bottom + d, std::max(0.0, rx + d), std::max(0.0, ry + d)};
  }

  // The pixels of row j whose centres lie inside. With `solid`, a row the
  // shape crosses keeps at least its middle pixel, so thin figures have no
  // gaps at their tips.
  TSpan Row(std::int64_t j, bool solid) const {
    const double y = static_cast<double>(j) + 0.5;
    if (y < top || y > bottom || left > right) return {};
    double inset = 0;
    if (rx > 0 && ry > 0) {
      double dy = 0;
      if (y < top + ry) dy = top + ry - y;
      else if (y > bottom - ry) dy = y - (bottom - ry);
      // Rows that the corner's centre line passes through reach the sides,
      // so a flat figure still touches both ends of its box.
      if (dy > 0.5) {
        const double q = dy / ry;
        inset = q >= 1 ? rx : rx * (1 - std::sqrt(1 - q * q));
      }
    }
    const double xl = left + inset, xr = right - inset;
    TSpan s{static_cast<std::int64_t>(std::ceil(xl - 0.5)), static_cast<std::int64_t>(std::floor(xr - 0.5))};
    if (s.Empty() && solid) {  // the pixel or two under the middle
      const double mid = (xl + xr) / 2;
      s = {static_cast<std::int64_t>(std::ceil(mid)) - 1, static_cast<std::int64_t>(std::floor(mid))};
    }
    return s;
  }
};

// The rows a figure may touch, cut to the clip.
void VisibleRows(const TCanvas& canvas, double top, double bottom, std::int64_t& first, std::int64_t& last) {
  first = static_cast<std::int64_t>(std::max<double>(canvas.Clip().Top, std::floor(top) - 1));
  last = static_cast<std::int64_t>(std::min<double>(std::int64_t{canvas.Clip().Bottom} - 1, std::ceil(bottom) + 1));
}

// Boundary and interior of a shape's row, given the rows above and below: a
// pixel is on the boundary when a 4-neighbour lies outside.
void SplitRow(const TSpan& row, const TSpan& above, const TSpan& below, TSpan& left, TSpan& right, TSpan& inner) {
  if (above.Empty() || below.Empty()) {
    left = row, right = {}, inner = {};
    return;
  }
  const std::int64_t innerLo = std::max(row.lo + 1, std::max(above.lo, below.lo));
  const std::int64_t innerHi = std::min(row.hi - 1, std::min(above.hi, below.hi));
  if (innerLo > innerHi) {
    left = row, right = {}, inner = {};
    return;
  }
  left = {row.lo, innerLo - 1};
  right = {innerHi + 1, row.hi};
  inner = {innerLo, innerHi};
}

// Where a styled pen is along a closed curve around (cx, cy), by angle.
struct TCurvePosition {
  double cx, cy, a, b, perimeter;
  std::int64_t At(std::int64_t i, std::int64_t j) const {
    const double t = PortableAtan2((static_cast<double>(j) + 0.5 - cy) / b, (static_cast<double>(i) + 0.5 - cx) / a);
    return static_cast<std::int64_t>(std::floor((t + kPi) / (2 * kPi) * perimeter));
  }
};

TCurvePosition CurveAround(const TRoundShape& s) {
  const double a = std::max(0.5, (s.right - s.left) / 2), b = std::max(0.5, (s.bottom - s.top) / 2);
  // Ramanujan's approximation of the ellipse's perimeter.
  const double h = (a - b) * (a - b) / ((a + b) * (a + b));
  return {(s.left + s.right) / 2, (s.top + s.bottom) / 2, a, b,
          kPi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)))};
}

// Which pixels of a figure the outline and the fill keep: all of them for
// whole figures, a sector or one side of a chord for the arc family.
struct TPixelFilter {
  virtual ~TPixelFilter() = default;
  virtual bool Keep(std::int64_t i, std::int64_t j) const = 0;
};

void PaintFiltered(TCanvas& canvas, std::int64_t j, const TSpan& span, const TInk& ink, const std::uint8_t* pattern,
                   const TPixelFilter* filter) {
  if (span.Empty()) return;
  if (!filter) {
    canvas.PaintSpan(j, span.lo, span.hi, ink, pattern);
    return;
  }
  const std::int64_t lo = std::max<std::int64_t>(span.lo, canvas.Clip().Left);
  const std::int64_t hi = std::min<std::int64_t>(span.hi, std::int64_t{canvas.Clip().Right} - 1);
  for (std::int64_t i = lo; i <= hi; ++i)
    if (filter->Keep(i, j)) canvas.PaintSpan(j, i, i, ink, pattern);
}

// Fill and outline of a row-convex figure; `fill` and `outline` choose the
// parts, `filter` cuts them (arc family).
void DrawRoundFigure(TCanvas& canvas, const TRoundShape& shape, bool fill, bool outline, const TPixelFilter* fillFilter,
                     const TPixelFilter* outlineFilter) {
  const TStroke pen(canvas);
  const bool brush = fill && canvas.Brush.Style != TBrushStyle::bsClear;
  const TInk brushInk = canvas.Resolve(canvas.Brush.Color);
  const std::uint8_t* pattern = stroke::HatchPattern(canvas.Brush.Style);
  const bool drawOutline = outline && pen.Visible();
  std::int64_t first = 0, last = 0;

  if (!drawOutline || pen.Thin()) {
    VisibleRows(canvas, shape.top, shape.bottom, first, last);
    const TCurvePosition along = CurveAround(shape);
    TSpan above = shape.Row(first - 1, true), row = shape.Row(first, true);
    for (std::int64_t j = first; j <= last; ++j) {
      const TSpan below = shape.Row(j + 1, true);
      if (!row.Empty()) {
        if (!drawOutline) {
          if (brush) PaintFiltered(canvas, j, row, brushInk, pattern, fillFilter);
        } else {
          TSpan left, right, inner;
          SplitRow(row, above, below, left, right, inner);
          if (brush) PaintFiltered(canvas, j, inner, brushInk, pattern, fillFilter);
          for (const TSpan& part : {left, right}) {
            if (part.Empty()) continue;
            if (pen.dashes.Solid() && !outlineFilter) {
              canvas.PaintSpan(j, part.lo, part.hi, pen.ink);
              continue;
            }
            const std::int64_t lo = std::max<std::int64_t>(part.lo, canvas.Clip().Left);
            const std::int64_t hi = std::min<std::int64_t>(part.hi, std::int64_t{canvas.Clip().Right} - 1);
            for (std::int64_t i = lo; i <= hi; ++i)
              if ((!outlineFilter || outlineFilter->Keep(i, j)) && pen.dashes.On(along.At(i, j)))
                canvas.PaintPixel(i, j, pen.ink);
          }
        }
      }
      above = row;
      row = below;
    }
    return;
  }

  // A wide pen: the band between the path (through the centres of the
  // figure's edge pixels) grown and shrunk by half the width.
  const double half = static_cast<double>(pen.width) / 2;
  const TRoundShape path = shape.Offset(-0.5);
  const TRoundShape outer = path.Offset(half), inner = path.Offset(-half);
  VisibleRows(canvas, outer.top, outer.bottom, first, last);
  for (std::int64_t j = first; j <= last; ++j) {
    const TSpan o = outer.Row(j, false);
    if (o.Empty()) continue;
    const TSpan n = inner.Row(j, false);
    if (brush) PaintFiltered(canvas, j, n, brushInk, pattern, fillFilter);
    if (n.Empty()) {
      PaintFiltered(canvas, j, o, pen.ink, nullptr, outlineFilter);
    } else {
      PaintFiltered(canvas, j, {o.lo, n.lo - 1}, pen.ink, nullptr, outlineFilter);
      PaintFiltered(canvas, j, {n.hi + 1, o.hi}, pen.ink, nullptr, outlineFilter);
    }
  }
}

struct TBox {
  std::int64_t left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

TBox Normalised(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

TRoundShape ShapeOf(const TBox& b, double rx, double ry) {
  return {static_cast<double>(b.left), static_cast<double>(b.top), static_cast<double>(b.right),
          static_cast<double>(b.bottom), rx, ry};
}

// Vectors in the usual mathematical orientation (y upwards), so that
// counter-clockwise means what it means on the screen.
struct TVec {
  double x, y;
};
double Cross(TVec a, TVec b) { return a.x * b.y - a.y * b.x; }

// Pixels whose direction from the centre lies between the start ray and the
// end ray, counter-clockwise.
struct TSectorFilter : TPixelFilter {
  double cx, cy;
  TVec start, end;
  bool whole;
  bool Keep(std::int64_t i, std::int64_t j) const override {
    if (whole) return true;
    const TVec v{static_cast<double>(i) + 0.5 - cx, cy - (static_cast<double>(j) + 0.5)};
    if (Cross(start, end) > 0) return Cross(start, v) >= 0 && Cross(v, end) >= 0;
    // A sweep of half a turn or more: everything but the open opposite sector.
    return !(Cross(end, v) > 0 && Cross(v, start) > 0);
  }
};

// Pixels on the arc's side of the chord (to the right of start -> end).
struct TChordFilter : TPixelFilter {
  TVec from, to;  // the arc's ends, y upwards
  double cy;
  bool whole;
  bool Keep(std::int64_t i, std::int64_t j) const override {
    if (whole) return true;
    const TVec d{to.x - from.x, to.y - from.y};
    const TVec v{static_cast<double>(i) + 0.5 - from.x, -(static_cast<double>(j) + 0.5) - from.y};
    return Cross(d, v) <= 0;
  }
};

enum class TArcKind { Arc, Chord, Pie };

void DrawArcFamily(TCanvas& canvas, TArcKind kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int32_t x3, std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  const TBox box = Normalised(x1, y1, x2, y2);
  if (box.Empty()) return;
  const TRoundShape shape = ShapeOf(box, (static_cast<double>(box.right) - box.left) / 2,
                                    (static_cast<double>(box.bottom) - box.top) / 2);
  const double cx = (shape.left + shape.right) / 2, cy = (shape.top + shape.bottom) / 2;
  const auto ray = [&](std::int32_t x, std::int32_t y) {
    TVec v{static_cast<double>(x) + 0.5 - cx, cy - (static_cast<double>(y) + 0.5)};
    if (v.x == 0 && v.y == 0) v.x = 1;
    return v;
  };
  const TVec start = ray(x3, y3), end = ray(x4, y4);
  const bool whole = Cross(start, end) == 0 && start.x * end.x + start.y * end.y > 0;

  // The arc's ends on the path through the outline's pixel centres.
  const double pa = std::max(0.0, shape.rx - 0.5), pb = std::max(0.0, shape.ry - 0.5);
  const auto onPath = [&](TVec v) {
    const double k = 1 / std::sqrt((v.x / std::max(pa, 1e-9)) * (v.x / std::max(pa, 1e-9)) +
                                   (v.y / std::max(pb, 1e-9)) * (v.y / std::max(pb, 1e-9)));
    return TVec{cx + v.x * k, cy - v.y * k};  // back to screen edge coordinates
  };
  const TVec p0 = onPath(start), p1 = onPath(end);

  TSectorFilter sector;
  sector.cx = cx, sector.cy = cy, sector.start = start, sector.end = end, sector.whole = whole;
  TChordFilter chord;
  chord.from = {p0.x, -p0.y}, chord.to = {p1.x, -p1.y}, chord.cy = cy, chord.whole = whole;
  const TPixelFilter* fillFilter = kind == TArcKind::Pie ? static_cast<const TPixelFilter*>(&sector) : &chord;

  if (kind != TArcKind::Arc) DrawRoundFigure(canvas, shape, true, false, fillFilter, nullptr);
  DrawRoundFigure(canvas, shape, false, true, nullptr, &sector);
  if (kind == TArcKind::Arc || whole) return;

  // The closing lines, between pixel positions (pixel i is the point i).
  const TStroke pen(canvas);
  if (!pen.Visible()) return;
  const auto line = [&](TVec a, TVec b) {
    if (pen.Thin()) {
      std::int64_t position = 0;
      stroke::ThinLine(canvas, pen, static_cast<std::int64_t>(std::floor(a.x)), static_cast<std::int64_t>(std::floor(a.y)),
                       static_cast<std::int64_t>(std::floor(b.x)), static_cast<std::int64_t>(std::floor(b.y)), true,
                       position);
    } else {
      stroke::WideSegment(canvas, pen, a.x - 0.5, a.y - 0.5, b.x - 0.5, b.y - 0.5);
    }
  };
  if (kind == TArcKind::Chord) {
    line(p1, p0);
  } else {
    const TVec centre{cx, cy};
    line(p1, centre);
    line(centre, p0);
  }
}

}  // namespace

void TCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const TBox box = Normalised(x1, y1, x2, y2);
  if (box.Empty()) return;
  const TStroke pen(*this);
  if (pen.Visible() && pen.Thin() && !pen.dashes.Solid()) {
    // Dashes run round the outline as one path; the fill stays inside it,
    // so the gaps between dashes show what was there.
    const TBox inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    if (!inside.Empty()) DrawRoundFigure(*this, ShapeOf(inside, 0, 0), true, false, nullptr, nullptr);
    const std::int64_t l = box.left, t = box.top, r = box.right - 1, b = box.bottom - 1;
    std::int64_t position = 0;
    if (r == l || b == t) {
      stroke::ThinLine(*this, pen, l, t, r, b, true, position);
      return;
    }
    stroke::ThinLine(*this, pen, l, t, r, t, false, position);
    stroke::ThinLine(*this, pen, r, t, r, b, false, position);
    stroke::ThinLine(*this, pen, r, b, l, b, false, position);
    stroke::ThinLine(*this, pen, l, b, l, t, false, position);
    return;
  }
  DrawRoundFigure(*this, ShapeOf(box, 0, 0), true, true, nullptr, nullptr);
}

void TCanvas::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const TBox box = Normalised(x1, y1, x2, y2);
  if (box.Empty()) return;
  DrawRoundFigure(*this,
                  ShapeOf(box, (static_cast<double>(box.right) - box.left) / 2, (static_cast<double>(box.bottom) - box.top) / 2),
                  true, true, nullptr, nullptr);
}

void TCanvas::RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t ellipseWidth,
                        std::int32_t ellipseHeight) {
  const TBox box = Normalised(x1, y1, x2, y2);
  if (box.Empty()) return;
  const double w = std::min<double>(std::fabs(static_cast<double>(ellipseWidth)), static_cast<double>(box.right - box.left));
  const double h = std::min<double>(std::fabs(static_cast<double>(ellipseHeight)), static_cast<double>(box.bottom - box.top));
  DrawRoundFigure(*this, ShapeOf(box, w / 2, h / 2), true, true, nullptr, nullptr);
}

void TCanvas::Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
                  std::int32_t x4, std::int32_t y4) {
  DrawArcFamily(*this, TArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
                    std::int32_t x4, std::int32_t y4) {
  DrawArcFamily(*this, TArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
                  std::int32_t x4, std::int32_t y4) {
  DrawArcFamily(*this, TArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  const std::size_t n = points.size();

  if (Brush.Style != TBrushStyle::bsClear) {
    // Even-odd scan conversion: pixel (i, j) is filled when the number of
    // edges crossing row j left of i is odd. Edges own their top row, not
    // their bottom one, so a vertex is counted once.
    struct Edge {
      std::int64_t ylo, yhi;
      double x0, y0, x1, y1;
    };
    std::vector<Edge> edges;
    edges.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
      const TPoint& p = points[k];
      const TPoint& q = points[(k + 1) % n];
      if (p.y == q.y) continue;
      edges.push_back({std::min(p.y, q.y), std::max(p.y, q.y), double(p.x), double(p.y), double(q.x), double(q.y)});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ylo < b.ylo; });
    if (!edges.empty()) {
      std::int64_t yMax = edges.front().yhi;
      for (const Edge& e : edges) yMax = std::max(yMax, e.yhi);
      const std::int64_t first = std::max<std::int64_t>(clip_.Top, edges.front().ylo);
      const std::int64_t last = std::min<std::int64_t>(std::int64_t{clip_.Bottom} - 1, yMax - 1);
      const TInk ink = Resolve(Brush.Color);
      const std::uint8_t* pattern = stroke::HatchPattern(Brush.Style);
      std::vector<const Edge*> active;
      std::vector<double> xs;
      std::size_t next = 0;
      for (std::int64_t j = first; j <= last; ++j) {
        while (next < edges.size() && edges[next].ylo <= j) active.push_back(&edges[next++]);
        std::erase_if(active, [j](const Edge* e) { return e->yhi <= j; });
        xs.clear();
        for (const Edge* e : active)
          xs.push_back(e->x0 + (static_cast<double>(j) - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0));
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
          const double lo = std::ceil(xs[k]), hi = std::ceil(xs[k + 1]) - 1;
          if (lo <= hi) PaintSpan(j, static_cast<std::int64_t>(std::max(lo, -4e18)), static_cast<std::int64_t>(std::min(hi, 4e18)), ink, pattern);
        }
      }
    }
  }

  const stroke::TStroke pen(*this);
  if (!pen.Visible()) return;
  std::int64_t position = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const TPoint& p = points[k];
    const TPoint& q = points[(k + 1) % n];
    if (pen.Thin()) stroke::ThinLine(*this, pen, p.x, p.y, q.x, q.y, n == 1, position);
    else stroke::WideSegment(*this, pen, p.x, p.y, q.x, q.y);
  }
}

}  // namespace orvane::platform
