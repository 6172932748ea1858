#include "codec/gif_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "codec/gif_format.h"
#include "codec/lzw_decoder.h"
#include "platform/errors.h"
#include "platform/load_budget.h"

namespace orvane::codec {

using platform::EInvalidGraphic;
using platform::RGB;
using platform::TBitmap;
using platform::TColourMap;
using platform::TPixelFormat;

namespace {

constexpr const char* kInvalidFile = "Invalid file.";

// A read position over the whole file in memory, with a memory stream's
// manners: reads past the end yield zeros and stop at the end, skips may
// run past it, and only ReadExact insists on having the bytes.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Left() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  std::uint8_t Byte() { return pos_ < data_.size() ? data_[pos_++] : 0; }
  std::uint16_t Word() {
    const unsigned lo = Byte();
    return static_cast<std::uint16_t>(lo | (Byte() << 8));
  }
  void Skip(std::size_t n) { pos_ = n < Left() ? pos_ + n : data_.size(); }
  // Up to n bytes; fewer at the end of the data.
  std::span<const std::uint8_t> Take(std::size_t n) {
    const std::size_t k = std::min(n, Left());
    auto s = data_.subspan(pos_, k);
    pos_ += k;
    return s;
  }
  std::span<const std::uint8_t> ReadExact(std::size_t n) {
    if (n > Left()) throw platform::EReadError();
    return Take(n);
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

struct Header {
  std::uint8_t depth = 0;  // the running depth after the global table's size
  bool hasGCT = false;
  std::uint8_t gctSize = 0;
  std::uint8_t background = 0;
};

Header ReadHeader(Cursor& c) {
  if (c.Left() < 14) throw EInvalidGraphic(kInvalidFile);
  const auto sig = c.Take(gif::kSignatureLength);
  if (std::memcmp(sig.data(), gif::kSignature87a, gif::kSignatureLength) != 0 &&
      std::memcmp(sig.data(), gif::kSignature89a, gif::kSignatureLength) != 0)
    throw EInvalidGraphic(kInvalidFile);
  c.Skip(4);  // the logical screen's size: the model derives it from the frames
  const std::uint8_t packed = c.Byte();
  Header h;
  h.depth = (packed >> 4) & 7;
  h.hasGCT = (packed & gif::kTablePresent) != 0;
  if (h.hasGCT) {
    h.gctSize = packed & gif::kSizeCodeMask;
    h.depth = std::max(h.depth, h.gctSize);
  }
  h.background = c.Byte();
  c.Skip(1);  // pixel aspect ratio
  return h;
}

std::size_t TableBytes(std::uint8_t sizeCode) { return 3u << (sizeCode + 1); }

// Checks that the table fits in what is left before anything is read.
void ReadColourTable(Cursor& c, std::uint8_t sizeCode, TColourMap* into) {
  const std::size_t bytes = TableBytes(sizeCode);
  if (c.Left() < bytes) throw EInvalidGraphic(kInvalidFile);
  const auto t = c.Take(bytes);
  if (!into) return;
  for (std::size_t i = 0; i < bytes / 3; ++i)
    (*into)[i] = RGB(t[3 * i], t[3 * i + 1], t[3 * i + 2]);
}

void SkipSubBlocks(Cursor& c) {
  while (!c.AtEnd()) {
    const std::uint8_t n = c.Byte();
    if (n == 0) return;
    c.Skip(n);
  }
}

// Data sub-blocks up to the terminator or the end of the data, joined. The
// chain is walked once to size the buffer exactly, so the buffer never holds
// more than the largest single image's data.
void GatherSubBlocks(Cursor& c, std::vector<std::uint8_t>& out) {
  Cursor probe = c;
  std::size_t total = 0;
  while (!probe.AtEnd()) {
    const std::uint8_t n = probe.Byte();
    if (n == 0) break;
    total += probe.ReadExact(n).size();
  }
  out.resize(total);
  std::uint8_t* dst = out.data();
  while (!c.AtEnd()) {
    const std::uint8_t n = c.Byte();
    if (n == 0) return;
    const auto block = c.ReadExact(n);
    std::memcpy(dst, block.data(), n);
    dst += n;
  }
}

struct GraphicControl {
  bool isTransparent = false;
  bool userInput = false;
  std::uint8_t disposal = kDisposeUnspecified;
  std::uint16_t delay = 0;
  std::uint8_t transColour = 0;
};

std::uint8_t DisposalOf(unsigned field) { return field >= 1 && field <= 3 ? field : 0; }

GraphicControl ReadGraphicControl(Cursor& c) {
  c.Byte();  // block size, taken as 4
  GraphicControl g;
  const std::uint8_t packed = c.Byte();
  g.isTransparent = (packed & 1) != 0;
  g.userInput = (packed & 2) != 0;
  g.disposal = DisposalOf((packed >> 2) & 7);
  g.delay = c.Word();
  g.transColour = c.Byte();
  c.Byte();  // terminator
  return g;
}

// Application extension after its label. Returns the loop count of a
// looping extension.
std::optional<std::uint16_t> ReadApplicationExtension(Cursor& c) {
  const std::uint8_t n = c.Byte();
  if (n == 0) return std::nullopt;
  const auto id = c.Take(n);
  if (n != gif::kLoopingApplicationLength)
    throw EInvalidGraphic("Error reading GIF - undefined application extension.");
  if (id.size() == gif::kLoopingApplicationLength &&
      std::memcmp(id.data(), gif::kLoopingApplication, gif::kLoopingApplicationLength) == 0) {
    c.Skip(2);  // sub-block size and sub-block id
    const std::uint16_t loops = c.Word();
    c.Skip(1);
    return loops;
  }
  SkipSubBlocks(c);
  return std::nullopt;
}

// Walks the blocks after the header and global table. `onImage` is called at
// each image descriptor that has at least 9 bytes after it and returns
// whether to go on.
template <class OnGraphicControl, class OnLoop, class OnImage>
void WalkBlocks(Cursor& c, OnGraphicControl onGraphicControl, OnLoop onLoop, OnImage onImage) {
  while (!c.AtEnd()) {
    const std::uint8_t b = c.Byte();
    if (b == gif::kExtensionIntroducer) {
      const std::uint8_t label = c.Byte();
      if (label == gif::kGraphicControlLabel) {
        onGraphicControl(c);
      } else if (label == gif::kApplicationLabel) {
        if (auto loops = ReadApplicationExtension(c)) onLoop(*loops);
      } else {
        SkipSubBlocks(c);
      }
    } else if (b == gif::kImageSeparator) {
      if (c.Left() < 9) return;
      if (!onImage(c)) return;
    } else if (b == gif::kTrailer) {
      return;
    }
  }
}

struct Descriptor {
  std::uint16_t left, top, width, height;
  bool hasLCT, interlaced;
  std::uint8_t lctSize;
};

Descriptor ReadDescriptor(Cursor& c) {
  Descriptor d;
  d.left = c.Word();
  d.top = c.Word();
  d.width = c.Word();
  d.height = c.Word();
  const std::uint8_t packed = c.Byte();
  d.hasLCT = (packed & gif::kTablePresent) != 0;
  d.interlaced = (packed & gif::kInterlaced) != 0;
  d.lctSize = packed & gif::kSizeCodeMask;
  return d;
}

// The paletted depth that holds a colour table of this size code.
TPixelFormat FormatOfDepth(std::uint8_t sizeCode) {
  return platform::PalettedDepthAt(platform::PalettedDepthHolding(sizeCode)).format;
}

std::uint8_t ColourDepthOf(std::uint8_t sizeCode) {
  return static_cast<std::uint8_t>(platform::PalettedDepthHolding(sizeCode));
}

// What decoding a frame of this size takes: its bitmap, the decoder's
// buffer of one index per pixel, and an allowance for its palette, tables
// and bookkeeping. The decoder's buffer is freed after each frame but stays
// charged, so the time spent on a load's pixels also follows its input.
std::uint64_t FrameCost(int width, int height, TPixelFormat pf) {
  const std::uint64_t h = static_cast<std::uint64_t>(height);
  return platform::RowStride(width, pf) * h + static_cast<std::uint64_t>(width) * h + 4096;
}

// Charges the frame to the budget, then sets up the bitmap and decodes the
// image data into it.
void DecodeFrame(Cursor& c, const Descriptor& d, TPixelFormat pf, const TColourMap& table,
                 std::uint8_t tableSize, std::uint8_t& codeSize, std::vector<std::uint8_t>& scratch,
                 TBitmap& bitmap, platform::TLoadBudget& budget) {
  platform::CheckBitmapSize(d.width, d.height);
  budget.Charge(FrameCost(d.width, d.height, pf));
  bitmap = TBitmap(0, 0, pf);
  bitmap.SetSize(d.width, d.height);
  codeSize = c.Byte();
  GatherSubBlocks(c, scratch);
  bitmap.SetPalette(table.data(), 1 << (tableSize + 1));
  DecodeImageData(scratch, bitmap, codeSize, d.interlaced);
}

}  // namespace

void ReadGif(std::span<const std::uint8_t> data, GifDocument& doc) {
  Cursor c(data);
  const Header h = ReadHeader(c);
  std::uint8_t depth = h.depth;
  doc.hasGCT = h.hasGCT;
  doc.backgroundColour = h.background;
  if (h.hasGCT) {
    doc.gctSize = h.gctSize;
    ReadColourTable(c, h.gctSize, &doc.globalTable);
  }
  doc.frames.clear();

  GraphicControl pending;
  platform::TLoadBudget budget(data.size());
  std::vector<std::uint8_t> scratch;

  WalkBlocks(
      c, [&](Cursor& cc) { pending = ReadGraphicControl(cc); },
      [&](std::uint16_t loops) { doc.loopCount = loops; },
      [&](Cursor& cc) {
        const Descriptor d = ReadDescriptor(cc);
        GifFrameData frame;
        GifFrameInfo& f = frame.info;
        f.isTransparent = pending.isTransparent;
        f.transColour = pending.transColour;
        f.delay = pending.delay;
        f.userInput = pending.userInput;
        f.disposal = pending.disposal;
        f.left = d.left;
        f.top = d.top;
        f.hasLCT = d.hasLCT;
        f.interlaced = d.interlaced;
        f.lctSize = d.lctSize;
        if (d.hasLCT) {
          ReadColourTable(cc, d.lctSize, &f.localTable);
          depth = std::max(depth, d.lctSize);
        }
        const TPixelFormat pf = FormatOfDepth(depth);
        f.colourDepth = ColourDepthOf(depth);
        doc.colourDepth = f.colourDepth;
        if (d.hasLCT)
          DecodeFrame(cc, d, pf, f.localTable, f.lctSize, f.codeSize, scratch, frame.bitmap, budget);
        else
          DecodeFrame(cc, d, pf, doc.globalTable, doc.gctSize, f.codeSize, scratch, frame.bitmap,
                      budget);
        doc.frames.push_back(std::move(frame));
        return true;
      });
}

int ImageCount(std::span<const std::uint8_t> data, std::optional<std::uint16_t>* loopCount) {
  Cursor c(data);
  const Header h = ReadHeader(c);
  if (h.hasGCT) ReadColourTable(c, h.gctSize, nullptr);
  int count = 0;
  WalkBlocks(
      c, [](Cursor& cc) { cc.Skip(6); },
      [&](std::uint16_t loops) {
        if (loopCount) *loopCount = loops;
      },
      [&](Cursor& cc) {
        ++count;
        const Descriptor d = ReadDescriptor(cc);
        if (d.hasLCT) ReadColourTable(cc, d.lctSize, nullptr);
        cc.Byte();  // minimum code size
        SkipSubBlocks(cc);
        return true;
      });
  return count;
}

void FirstImageDimensions(std::span<const std::uint8_t> data, std::uint16_t& width,
                          std::uint16_t& height, std::optional<std::uint16_t>* loopCount) {
  width = 0;
  height = 0;
  Cursor c(data);
  const Header h = ReadHeader(c);
  if (h.hasGCT) ReadColourTable(c, h.gctSize, nullptr);
  WalkBlocks(
      c, [](Cursor& cc) { cc.Skip(6); },
      [&](std::uint16_t loops) {
        if (loopCount) *loopCount = loops;
      },
      [&](Cursor& cc) {
        cc.Skip(4);
        width = cc.Word();
        height = cc.Word();
        return false;
      });
}

GifFirstImage ReadFirstImage(std::span<const std::uint8_t> data, const TColourMap& table,
                             std::uint8_t tableSize) {
  GifFirstImage r;
  r.table = table;
  r.tableSize = tableSize;
  Cursor c(data);
  const Header h = ReadHeader(c);
  std::uint8_t depth = h.depth;
  if (h.hasGCT) {
    r.tableSize = h.gctSize;
    ReadColourTable(c, h.gctSize, &r.table);
  }
  std::vector<std::uint8_t> scratch;
  platform::TLoadBudget budget(data.size());
  // Other extensions are skipped block by block, so data inside them is never
  // mistaken for an image descriptor.
  while (!c.AtEnd()) {
    const std::uint8_t b = c.Byte();
    if (b == gif::kExtensionIntroducer) {
      if (c.Byte() == gif::kGraphicControlLabel) {
        const GraphicControl g = ReadGraphicControl(c);
        r.hasGraphicControl = true;
        r.isTransparent = g.isTransparent;
        r.userInput = g.userInput;
        r.disposal = g.disposal;
        r.delay = g.delay;
        r.transColour = g.transColour;
      } else {
        SkipSubBlocks(c);
      }
    } else if (b == gif::kImageSeparator) {
      if (c.Left() < 9) break;
      const Descriptor d = ReadDescriptor(c);
      r.found = true;
      r.left = d.left;
      r.top = d.top;
      r.interlaced = d.interlaced;
      if (d.hasLCT) {
        r.tableSize = d.lctSize;
        ReadColourTable(c, d.lctSize, &r.table);
        depth = std::max(depth, d.lctSize);
      }
      DecodeFrame(c, d, FormatOfDepth(depth), r.table, r.tableSize, r.codeSize, scratch, r.bitmap,
                  budget);
      break;
    } else if (b == gif::kTrailer) {
      break;
    }
  }
  return r;
}

}  // namespace orvane::codec
