// Lines: one-pixel lines with dash patterns, and wide pens as capsules.
// Lines are clipped before any pixel is visited, in exact integer arithmetic
// (products of 33-bit values need 128 bits), so a line between the far ends
// of the 32-bit range costs what its visible part costs.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/canvas.h"
#include "platform/canvas_stroke.h"
#include "platform/portable_math.h"

namespace orvane::platform::stroke {

namespace {

// Unsigned 128-bit values for the clipping arithmetic, portable to 32-bit
// targets that lack a native type.
struct U128 {
  std::uint64_t hi = 0, lo = 0;
};

U128 Mul(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (p00 & 0xFFFFFFFFu) | (mid << 32)};
}

U128 Add(U128 x, std::uint64_t v) {
  const std::uint64_t lo = x.lo + v;
  return {x.hi + (lo < x.lo ? 1u : 0u), lo};
}

U128 Sub(U128 x, std::uint64_t v) {
  const std::uint64_t lo = x.lo - v;
  return {x.hi - (x.lo < v ? 1u : 0u), lo};
}

// Quotient and remainder by d (below 2^63); the quotient must fit 64 bits,
// which the callers' ranges guarantee.
std::uint64_t DivMod(U128 n, std::uint64_t d, std::uint64_t& rem) {
  std::uint64_t q = 0;
  rem = 0;
  for (int i = 127; i >= 0; --i) {
    const std::uint64_t bit = i >= 64 ? (n.hi >> (i - 64)) & 1u : (n.lo >> i) & 1u;
    rem = (rem << 1) | bit;
    if (rem >= d) {
      rem -= d;
      if (i < 64) q |= std::uint64_t{1} << i;
    }
  }
  return q;
}

std::uint64_t CeilDiv(U128 n, std::uint64_t d) {
  std::uint64_t rem = 0;
  const std::uint64_t q = DivMod(n, d, rem);
  return rem != 0 ? q + 1 : q;
}

// The on/off runs of the platform's styled one-pixel pens.
constexpr std::uint8_t kDash[] = {18, 6};
constexpr std::uint8_t kDot[] = {3, 3};
constexpr std::uint8_t kDashDot[] = {9, 6, 3, 6};
constexpr std::uint8_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};

// Hatch rows, bit 7 - (x mod 8) for column x.
constexpr std::uint8_t kHorizontal[8] = {0, 0, 0, 0, 0, 0, 0, 0xFF};
constexpr std::uint8_t kVertical[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
// Forward diagonal runs from top-left to bottom-right, backward the other way.
constexpr std::uint8_t kFDiagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr std::uint8_t kBDiagonal[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
constexpr std::uint8_t kCross[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xFF};
constexpr std::uint8_t kDiagCross[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

}  // namespace

TDashPattern::TDashPattern(TPenStyle style) {
  const std::uint8_t* runs = nullptr;
  switch (style) {
    case TPenStyle::psDash: runs = kDash, count_ = 2; break;
    case TPenStyle::psDot: runs = kDot, count_ = 2; break;
    case TPenStyle::psDashDot: runs = kDashDot, count_ = 4; break;
    case TPenStyle::psDashDotDot: runs = kDashDotDot, count_ = 6; break;
    default: return;
  }
  for (int i = 0; i < count_; ++i) {
    runs_[i] = runs[i];
    period_ += runs[i];
  }
}

bool TDashPattern::On(std::int64_t position) const {
  if (period_ == 0) return true;
  std::int64_t p = position % period_;
  if (p < 0) p += period_;
  for (int i = 0; i < count_; ++i) {
    if (p < runs_[i]) return i % 2 == 0;
    p -= runs_[i];
  }
  return false;
}

const std::uint8_t* HatchPattern(TBrushStyle style) {
  switch (style) {
    case TBrushStyle::bsHorizontal: return kHorizontal;
    case TBrushStyle::bsVertical: return kVertical;
    case TBrushStyle::bsFDiagonal: return kFDiagonal;
    case TBrushStyle::bsBDiagonal: return kBDiagonal;
    case TBrushStyle::bsCross: return kCross;
    case TBrushStyle::bsDiagCross: return kDiagCross;
    default: return nullptr;
  }
}

TStroke::TStroke(const TCanvas& canvas)
    : ink(canvas.Resolve(canvas.Pen.Color)),
      width(std::max<std::int64_t>(1, canvas.Pen.Width)),
      dashes(width == 1 ? canvas.Pen.Style : TPenStyle::psSolid),
      visible(canvas.Pen.Style != TPenStyle::psClear) {}

void ThinLine(TCanvas& canvas, const TStroke& pen, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, bool includeEnd, std::int64_t& position) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const std::int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  const std::int64_t sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
  const std::uint64_t D = static_cast<std::uint64_t>(std::llabs(da)), d = static_cast<std::uint64_t>(std::llabs(db));
  const std::int64_t n = static_cast<std::int64_t>(D) + (includeEnd ? 1 : 0);
  const std::int64_t start = position;
  position += n;
  if (n == 0) return;
  if (D == 0) {  // a single point
    if (pen.dashes.On(start)) canvas.PaintPixel(x0, y0, pen.ink);
    return;
  }

  const TRect& clip = canvas.Clip();
  const std::int64_t majorLo = xMajor ? clip.Left : clip.Top, majorHi = (xMajor ? clip.Right : clip.Bottom) - 1;
  const std::int64_t minorLo = xMajor ? clip.Top : clip.Left, minorHi = (xMajor ? clip.Bottom : clip.Right) - 1;
  if (majorLo > majorHi || minorLo > minorHi) return;

  // Steps t along the major axis whose pixel lies inside the clip that way.
  std::int64_t tLo = 0, tHi = n - 1;
  if (sa > 0) {
    tLo = std::max(tLo, majorLo - a0);
    tHi = std::min(tHi, majorHi - a0);
  } else {
    tLo = std::max(tLo, a0 - majorHi);
    tHi = std::min(tHi, a0 - majorLo);
  }
  if (tLo > tHi) return;

  // The minor offset at step t is m(t) = floor((2 t d + D) / 2D): the line's
  // position rounded, halves away from the start. Keep the steps whose m(t)
  // falls inside the clip the other way.
  const std::int64_t mLo = sb > 0 ? minorLo - b0 : b0 - minorHi;
  const std::int64_t mHi = sb > 0 ? minorHi - b0 : b0 - minorLo;
  if (mHi < 0 || mLo > static_cast<std::int64_t>(d)) return;
  if (d == 0) {
    if (mLo > 0 || mHi < 0) return;
  } else {
    if (mLo >= 1) {  // 2 t d + D >= 2 D mLo
      const U128 need = Sub(Mul(2 * D, static_cast<std::uint64_t>(mLo)), D);
      tLo = std::max(tLo, static_cast<std::int64_t>(CeilDiv(need, 2 * d)));
    }
    if (mHi < static_cast<std::int64_t>(d)) {  // 2 t d + D < 2 D (mHi + 1)
      const U128 limit = Sub(Mul(2 * D, static_cast<std::uint64_t>(mHi) + 1), D);
      tHi = std::min(tHi, static_cast<std::int64_t>(CeilDiv(limit, 2 * d)) - 1);
    }
  }
  if (tLo > tHi) return;

  std::uint64_t rem = 0;
  std::uint64_t m = DivMod(Add(Mul(2 * static_cast<std::uint64_t>(tLo), d), D), 2 * D, rem);
  for (std::int64_t t = tLo; t <= tHi; ++t) {
    if (pen.dashes.On(start + t)) {
      const std::int64_t a = a0 + sa * t, b = b0 + sb * static_cast<std::int64_t>(m);
      canvas.PaintPixel(xMajor ? a : b, xMajor ? b : a, pen.ink);
    }
    rem += 2 * d;
    if (rem >= 2 * D) {
      rem -= 2 * D;
      ++m;
    }
  }
}

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// x-interval where c0 <= k (x - x0) + e <= c1; empty as lo > hi.
void Slab(double k, double x0, double e, double c0, double c1, double& lo, double& hi) {
  if (std::fabs(k) < 1e-12) {
    if (e < c0 || e > c1) lo = kInf, hi = -kInf;
    return;
  }
  double a = x0 + (c0 - e) / k, b = x0 + (c1 - e) / k;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

}  // namespace

void WideSegment(TCanvas& canvas, const TStroke& pen, double ax, double ay, double bx, double by) {
  const double r = static_cast<double>(pen.width) / 2.0;
  const double so = SampleOffset(pen.width);
  const TRect& clip = canvas.Clip();
  const double top = std::max<double>(clip.Top, std::floor(std::min(ay, by) - r - so) - 1);
  const double bottom = std::min<double>(std::int64_t{clip.Bottom} - 1, std::ceil(std::max(ay, by) + r) + 1);
  const double len = PortableHypot(bx - ax, by - ay);
  const double ux = len > 0 ? (bx - ax) / len : 0, uy = len > 0 ? (by - ay) / len : 0;
  for (double j = top; j <= bottom; ++j) {
    const double y = j + so;
    double lo = kInf, hi = -kInf;
    const auto disc = [&](double cx, double cy) {
      const double dy = y - cy;
      if (std::fabs(dy) > r) return;
      const double half = std::sqrt(r * r - dy * dy);
      lo = std::min(lo, cx - half);
      hi = std::max(hi, cx + half);
    };
    disc(ax, ay);
    disc(bx, by);
    if (len > 0) {
      double bandLo = -kInf, bandHi = kInf;
      Slab(ux, ax, (y - ay) * uy, 0, len, bandLo, bandHi);
      Slab(-uy, ax, (y - ay) * ux, -r, r, bandLo, bandHi);
      if (bandLo <= bandHi) {
        lo = std::min(lo, bandLo);
        hi = std::max(hi, bandHi);
      }
    }
    if (lo > hi) continue;
    const double i0 = std::ceil(lo - so), i1 = std::floor(hi - so);
    if (i0 > i1) continue;
    canvas.PaintSpan(static_cast<std::int64_t>(j), static_cast<std::int64_t>(std::max(i0, -4e18)),
                     static_cast<std::int64_t>(std::min(i1, 4e18)), pen.ink);
  }
}

}  // namespace orvane::platform::stroke

namespace orvane::platform {

void TCanvas::LineTo(std::int32_t x, std::int32_t y) {
  const stroke::TStroke pen(*this);
  if (pen.Visible()) {
    if (pen.Thin()) {
      std::int64_t position = 0;
      stroke::ThinLine(*this, pen, penPos_.x, penPos_.y, x, y, false, position);
    } else {
      stroke::WideSegment(*this, pen, penPos_.x, penPos_.y, x, y);
    }
  }
  penPos_ = {x, y};
}

}  // namespace orvane::platform
