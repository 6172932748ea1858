#include "colour/frame_difference.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/bitmap_view.h"

namespace orvane::colour {

using platform::TBitmap;
using platform::TPixelFormat;

namespace {

void Widen(TChangeBox& box, int y, int first, int last) {
  if (first > last) return;
  box.Top = std::min(box.Top, y);
  box.Bottom = std::max(box.Bottom, y);
  box.Left = std::min(box.Left, first);
  box.Right = std::max(box.Right, last);
}

// Runs work(row, previousRow, first, last) over each row as one index per
// byte; `first` and `last` come back as the row's qualifying pixels. 8-bit
// rows are worked on in place, others unpacked and (when the frame may be
// changed) packed back. previousRow is null below the previous frame and
// holds only its first min(widths) pixels.
template <typename Bitmap, typename Work>
TChangeBox ForEachRow(Bitmap& frame, const TBitmap* previous, Work work) {
  constexpr bool kWrites = !std::is_const_v<Bitmap>;
  const int w = frame.Width();
  const TPixelFormat pf = frame.PixelFormat();
  const bool direct = pf == TPixelFormat::pf8bit;
  TChangeBox box = TChangeBox::Start(w, frame.Height());
  std::vector<std::uint8_t> cur(static_cast<std::size_t>(w)), prev(static_cast<std::size_t>(w));
  const int prevWidth = previous ? std::min(w, previous->Width()) : 0;
  for (int y = 0; y < frame.Height(); ++y) {
    std::conditional_t<kWrites, std::uint8_t*, const std::uint8_t*> row = frame.ScanLine(y);
    if (!direct) {
      platform::UnpackIndexRange(frame.ScanLine(y), pf, 0, w, cur.data());
      row = cur.data();
    }
    const std::uint8_t* p = nullptr;
    if (previous && y < previous->Height()) {
      if (direct && previous->PixelFormat() == pf) {
        p = previous->ScanLine(y);
      } else {
        platform::UnpackIndexRange(previous->ScanLine(y), previous->PixelFormat(), 0, prevWidth, prev.data());
        p = prev.data();
      }
    }
    int first = w, last = -1;
    work(row, p, prevWidth, first, last);
    Widen(box, y, first, last);
    if constexpr (kWrites)
      if (!direct) platform::PackIndexRange(cur.data(), w, pf, frame.ScanLine(y), 0);
  }
  return box;
}

}  // namespace

TChangeBox MarkUnchanged(TBitmap& frame, const TBitmap& previous, int mark) {
  const int w = frame.Width();
  return ForEachRow(frame, &previous, [&](std::uint8_t* c, const std::uint8_t* p, int prevWidth, int& first, int& last) {
    const int common = p ? prevWidth : 0;
    for (int x = 0; x < common; ++x) {
      if (c[x] != p[x]) {
        first = std::min(first, x);
        last = x;
      } else if (mark >= 0) {
        c[x] = static_cast<std::uint8_t>(mark);
      }
    }
    // Beyond the previous frame every pixel is a change.
    if (common < w) {
      first = std::min(first, common);
      last = w - 1;
    }
  });
}

TChangeBox MarkUnchangedAround(TBitmap& frame, const TBitmap& previous, std::uint8_t key, bool mark) {
  const int w = frame.Width();
  return ForEachRow(frame, &previous, [&](std::uint8_t* c, const std::uint8_t* p, int prevWidth, int& first, int& last) {
    const int common = mark && p ? prevWidth : 0;
    for (int x = 0; x < w; ++x) {
      if (c[x] != key) {
        first = std::min(first, x);
        last = x;
      }
      if (x < common && c[x] == p[x]) c[x] = key;
    }
  });
}

TChangeBox BoxOfOthers(const TBitmap& frame, std::uint8_t key) {
  const int w = frame.Width();
  return ForEachRow(frame, nullptr, [&](const std::uint8_t* c, const std::uint8_t*, int, int& first, int& last) {
    for (int x = 0; x < w; ++x)
      if (c[x] != key) {
        first = std::min(first, x);
        last = x;
      }
  });
}

}  // namespace orvane::colour
