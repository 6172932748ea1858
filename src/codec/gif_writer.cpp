/*
 * Serializes a GIF image view into a byte vector. WriteGif writes the header, the screen
 * descriptor, an optional global table and loop extension, then for each non-empty frame a graphic
 * control (GIF89a only), an image descriptor, an optional local table and its LZW data, and
 * finally the trailer. WriteGifFrame writes one frame the same way as a file of its own.
 * BlockWriter and TGIFOutput both append to the same `out` vector, and Transactional truncates it
 * back if anything throws.
 */
#include "codec/gif_writer.h"

#include "codec/gif_format.h"
#include "codec/interlace.h"
#include "codec/lzw_encoder.h"
#include "platform/colour_depths.h"
#include "platform/errors.h"

namespace orvane::codec {

using platform::EInvalidGraphic;
using platform::TBitmap;
using platform::TColourMap;
using platform::TPixelFormat;

namespace {

class BlockWriter {
 public:
  explicit BlockWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void Byte(unsigned b) { out_.push_back(static_cast<std::uint8_t>(b)); }
  void Word(unsigned w) {
    Byte(w & 0xFF);
    Byte((w >> 8) & 0xFF);
  }
  void Text(const char* s) {
    while (*s) Byte(static_cast<unsigned char>(*s++));
  }

  void Header(bool gif89a) { Text(gif89a ? gif::kSignature89a : gif::kSignature87a); }

  void ScreenDescriptor(unsigned width, unsigned height, bool globalTable, unsigned sizeCode,
                        unsigned background) {
    Word(width);
    Word(height);
    // Packed field: the table flag, the colour resolution in bits 4 to 6, and the table size code
    // only when a table follows; for example, size code 7 with a table gives kTablePresent | 0x70
    // | 7.
    Byte((globalTable ? gif::kTablePresent : 0u) | (sizeCode << 4) | (globalTable ? sizeCode : 0u));
    Byte(background);
    // A pixel aspect ratio of 0 means the file gives no aspect information.
    Byte(0);
  }

  void ColourTable(const TColourMap& table, unsigned sizeCode) {
    // 2 << sizeCode is 2^(sizeCode+1) entries: code 0 gives 2 and code 7 gives 256, so `table`
    // must hold at least that many.
    const unsigned n = 2u << sizeCode;
    for (unsigned i = 0; i < n; ++i) {
      Byte(platform::RedOf(table[i]));
      Byte(platform::GreenOf(table[i]));
      Byte(platform::BlueOf(table[i]));
    }
  }

  void LoopExtension(unsigned loopCount) {
    Byte(gif::kExtensionIntroducer);
    Byte(gif::kApplicationLabel);
    Byte(gif::kLoopingApplicationLength);
    Text(gif::kLoopingApplication);
    Byte(3);  // the sub-block: its id and a 16-bit count
    Byte(gif::kLoopingSubBlockId);
    Word(loopCount);
    Byte(gif::kBlockTerminator);
  }

  void GraphicControl(const GifFrameInfo& f) {
    Byte(gif::kExtensionIntroducer);
    Byte(gif::kGraphicControlLabel);
    Byte(gif::kGraphicControlSize);
    // Packed field: disposal in bits 2 and 3, masked to the values 0 to 3; user input in bit 1;
    // transparency in bit 0. For example, disposal 2 with transparency gives 0x09.
    Byte((static_cast<unsigned>(f.disposal & 3) << 2) | (f.userInput ? 2u : 0u) |
         (f.isTransparent ? 1u : 0u));
    Word(f.delay);
    Byte(f.transColour);
    Byte(gif::kBlockTerminator);
  }

  void ImageDescriptor(const GifFrameInfo& f, const TBitmap& b, bool localTable, bool interlaced,
                       unsigned sizeCode) {
    Byte(gif::kImageSeparator);
    Word(f.left);
    Word(f.top);
    Word(static_cast<unsigned>(b.Width()));
    Word(static_cast<unsigned>(b.Height()));
    // A local table reuses the screen's size code, so it is written with as many entries as the
    // global table.
    Byte((localTable ? gif::kTablePresent | sizeCode : 0u) | (interlaced ? gif::kInterlaced : 0u));
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// The image data of one frame, its rows in four-pass order when interlaced.
void WriteImageData(TGIFOutput& encoder, const TBitmap& bitmap, bool interlaced,
                    std::vector<std::uint8_t>& out) {
  if (!interlaced) {
    // No row order is given, so the encoder reads the rows top to bottom.
    encoder.GetLZWStream(out, bitmap);
    return;
  }
  const std::vector<int> order = InterlacedRowOrder(bitmap.Height());
  encoder.GetLZWStream(out, bitmap, order);
}

// Runs `write` on `out` and restores its former size when it throws, so a
// failed write leaves the caller's bytes as they were.
template <class Write>
void Transactional(std::vector<std::uint8_t>& out, Write write) {
  const std::size_t before = out.size();
  try {
    write();
  } catch (...) {
    // Drops whatever the failed write appended, whether it came from BlockWriter or from the
    // encoder.
    out.resize(before);
    throw;
  }
}

bool IsEmpty(const GifFrameView& f) { return !f.bitmap || f.bitmap->Empty(); }

const TColourMap& GlobalTableOf(const GifImageView& image) {
  // A value-initialized table stands in when the image has no global table array.
  static const TColourMap kBlack{};
  return image.globalTable ? *image.globalTable : kBlack;
}

}  // namespace

bool ImageNeedsGIF89a(const GifImageView& image) {
  for (const GifFrameView& f : image.frames)
    if (f.info.NeedsGIF89a()) return true;
  return false;
}

void WriteGif(const GifImageView& image, std::vector<std::uint8_t>& out) {
  const bool hasFrames = !image.frames.empty();
  if (!hasFrames && !image.hasGCT) throw EInvalidGraphic("GIF contains no images.");
  // A file with only a global table gets size code 0, so two table entries.
  const unsigned sizeCode = hasFrames ? SizeCodeOfDepth(image.colourDepth) : 0;
  const bool gif89a = ImageNeedsGIF89a(image);
  Transactional(out, [&] {
    BlockWriter w(out);
    w.Header(gif89a);
    w.ScreenDescriptor(hasFrames ? image.screenWidth : 0, hasFrames ? image.screenHeight : 0,
                       image.hasGCT, sizeCode, image.hasGCT ? image.backgroundColour : 0);
    if (image.hasGCT) w.ColourTable(GlobalTableOf(image), sizeCode);
    // The loop extension is written only in GIF89a, for more than one frame, and when the loop
    // count is not hidden.
    if (gif89a && image.frames.size() > 1 && !image.hideLoopCount)
      w.LoopExtension(image.loopCount);
    // One encoder serves every frame, so its lazily created string table is allocated only once
    // per file.
    TGIFOutput encoder;
    encoder.SetUseLZW(image.useLZW);
    for (const GifFrameView& f : image.frames) {
      if (IsEmpty(f)) continue;
      if (gif89a) w.GraphicControl(f.info);
      w.ImageDescriptor(f.info, *f.bitmap, f.info.hasLCT, f.info.interlaced, sizeCode);
      if (f.info.hasLCT) w.ColourTable(f.info.localTable, sizeCode);
      WriteImageData(encoder, *f.bitmap, f.info.interlaced, out);
    }
    w.Byte(gif::kTrailer);
  });
}

void WriteGifFrame(const GifImageView& image, int index, std::vector<std::uint8_t>& out) {
  if (index < 0 || static_cast<std::size_t>(index) >= image.frames.size())
    throw EInvalidGraphic("Frame index out of range.");
  const GifFrameView& f = image.frames[static_cast<std::size_t>(index)];
  if (IsEmpty(f)) throw EInvalidGraphic("Frame is empty.");
  const TPixelFormat pf = f.bitmap->PixelFormat();
  // The size code comes from the frame bitmap's own paletted format, not from the image's colour
  // depth.
  const unsigned sizeCode = platform::PalettedDepthAt(platform::PalettedDepthOfFormat(pf)).sizeCode;
  Transactional(out, [&] {
    BlockWriter w(out);
    // The header follows the frame; the graphic control follows the image.
    w.Header(f.info.NeedsGIF89a());
    w.ScreenDescriptor(image.screenWidth, image.screenHeight, true, sizeCode,
                       image.backgroundColour);
    // The global flag is always set here, and the frame's local table, or else the image's global
    // one, fills that slot.
    w.ColourTable(f.info.hasLCT ? f.info.localTable : GlobalTableOf(image), sizeCode);
    // The graphic control is written when any frame of the image needs GIF89a, not only this
    // frame.
    if (ImageNeedsGIF89a(image)) w.GraphicControl(f.info);
    // The local table flag is false because the frame's table has already been written as the
    // global table.
    w.ImageDescriptor(f.info, *f.bitmap, false, f.info.interlaced, 0);
    TGIFOutput encoder;  // always LZW, whatever the image's setting
    WriteImageData(encoder, *f.bitmap, f.info.interlaced, out);
    w.Byte(gif::kTrailer);
  });
}

}  // namespace orvane::codec
