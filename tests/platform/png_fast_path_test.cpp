// The PNG decoder's fast path (whole-stream inflate, our own unfiltering)
// against libspng decoding the same bytes row by row: every filter type in
// every colour type the fast path takes, split image data, odd and one-pixel
// sizes, and damaged image data, which the fast path leaves to libspng.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bitmap_files.h"
#include "platform/errors.h"
#include "platform/posix/png_decoder.h"
#include "support/photo_picture.h"

namespace orvane::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& out, std::uint32_t v) {
  out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                         static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, static_cast<std::uint32_t>(::crc32(0, out.data() + start, static_cast<uInt>(data.size() + 4))));
}

struct Picture {
  int colourType = 2;  // 0 grey, 2 RGB, 3 paletted, 4 grey + alpha, 6 RGBA
  int width = 1, height = 1;
  int firstFilter = 0;    // row y uses filter (firstFilter + y) % 5
  bool fewValues = false;  // samples in 0..3, so Paeth's neighbours tie often
  int paletteEntries = 0;
  int transparentEntries = 0;
  int samples() const { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }
  std::size_t rowBytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(samples()); }
};

// Rows of samples, unfiltered. Paletted pictures also use indexes past the
// palette's end, which have no colour.
Bytes Samples(const Picture& p) {
  Bytes out(p.rowBytes() * static_cast<std::size_t>(p.height));
  std::uint32_t state = static_cast<std::uint32_t>(p.width * 7919 + p.height * 31 + p.colourType);
  for (std::uint8_t& s : out) {
    state = state * 1664525u + 1013904223u;
    const unsigned v = state >> 24;
    s = static_cast<std::uint8_t>(p.fewValues ? v & 3u : p.colourType == 3 ? v % (p.paletteEntries + 2u) : v);
  }
  return out;
}

// The predictor as the format defines it, an if-chain, independent of the
// decoder's branch-free one.
unsigned PaethPredictor(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<unsigned>(a);
  if (pb <= pc) return static_cast<unsigned>(b);
  return static_cast<unsigned>(c);
}

// Filter byte and filtered samples of every row.
Bytes Filtered(const Picture& p, const Bytes& samples) {
  const std::size_t rowBytes = p.rowBytes(), bpp = static_cast<std::size_t>(p.samples());
  const Bytes zeros(rowBytes);
  Bytes out;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = samples.data() + static_cast<std::size_t>(y) * rowBytes;
    const std::uint8_t* prior = y > 0 ? row - rowBytes : zeros.data();
    const int filter = (p.firstFilter + y) % 5;
    out.push_back(static_cast<std::uint8_t>(filter));
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
      const unsigned predicted = filter == 1   ? static_cast<unsigned>(a)
                                 : filter == 2 ? static_cast<unsigned>(b)
                                 : filter == 3 ? static_cast<unsigned>((a + b) / 2)
                                 : filter == 4 ? PaethPredictor(a, b, c)
                                               : 0u;
      out.push_back(static_cast<std::uint8_t>(row[i] - predicted));
    }
  }
  return out;
}

Bytes Deflate(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
  out.resize(size);
  return out;
}

// A PNG of the picture whose image data is `stream`, cut into `parts` IDAT
// chunks (the last one may be empty).
Bytes Assemble(const Picture& p, const Bytes& stream, int parts) {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  PutBigEndian(ihdr, static_cast<std::uint32_t>(p.width));
  PutBigEndian(ihdr, static_cast<std::uint32_t>(p.height));
  ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(p.colourType), 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "tEXt", Bytes{'a', 0, 'b'});
  if (p.colourType == 3) {
    Bytes plte, trns;
    for (int i = 0; i < p.paletteEntries; ++i)
      plte.insert(plte.end(), {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                               static_cast<std::uint8_t>(255 - i)});
    for (int i = 0; i < p.transparentEntries; ++i) trns.push_back(static_cast<std::uint8_t>(i * 50));
    PutChunk(png, "PLTE", plte);
    if (!trns.empty()) PutChunk(png, "tRNS", trns);
  }
  const std::size_t step = stream.size() / static_cast<std::size_t>(parts) + 1;
  for (int i = 0; i < parts; ++i) {
    const std::size_t from = std::min(stream.size(), step * static_cast<std::size_t>(i));
    const std::size_t to = std::min(stream.size(), from + step);
    PutChunk(png, "IDAT", Bytes(stream.begin() + static_cast<std::ptrdiff_t>(from), stream.begin() + static_cast<std::ptrdiff_t>(to)));
  }
  PutChunk(png, "IEND", {});
  return png;
}

void ExpectSameBitmap(const TBitmap& a, const TBitmap& b, const std::string& what) {
  ASSERT_EQ(a.Width(), b.Width()) << what;
  ASSERT_EQ(a.Height(), b.Height()) << what;
  ASSERT_EQ(a.PixelFormat(), b.PixelFormat()) << what;
  EXPECT_EQ(a.Palette(), b.Palette()) << what;
  for (int y = 0; y < a.Height(); ++y)
    ASSERT_EQ(std::memcmp(a.ScanLine(y), b.ScanLine(y), a.Stride()), 0) << what << " row " << y;
}

TEST(PngFastPath, GivesLibspngsPixelsForEveryFilterAndColourType) {
  struct Kind {
    int colourType, paletteEntries, transparentEntries;
  };
  const Kind kinds[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {3, 12, 0}, {3, 200, 50}, {3, 2, 2}};
  const int sizes[][2] = {{1, 1}, {1, 6}, {5, 1}, {5, 7}, {67, 11}};
  int cases = 0;
  for (const Kind& kind : kinds)
    for (const auto& size : sizes)
      for (int firstFilter = 0; firstFilter < 5; ++firstFilter)
        for (const bool fewValues : {false, true})
          for (const int parts : {1, 3}) {
            Picture p;
            p.colourType = kind.colourType;
            p.paletteEntries = kind.paletteEntries;
            p.transparentEntries = kind.transparentEntries;
            p.width = size[0];
            p.height = size[1];
            p.firstFilter = firstFilter;
            p.fewValues = fewValues;
            const Bytes png = Assemble(p, Deflate(Filtered(p, Samples(p))), parts);
            const std::string what = "type " + std::to_string(p.colourType) + " " + std::to_string(p.width) + "x" +
                                     std::to_string(p.height) + " filter " + std::to_string(firstFilter) +
                                     (fewValues ? " few values" : "") + " parts " + std::to_string(parts);
            ExpectSameBitmap(DecodePngBy(png, TPngPath::FastOnly), DecodePngBy(png, TPngPath::Libspng), what);
            ++cases;
          }
  EXPECT_EQ(cases, 7 * 5 * 5 * 2 * 2);
}

// Our own writer goes through libpng, which picks filters row by row.
TEST(PngFastPath, GivesLibspngsPixelsForAPhotoFromLibpng) {
  const Bytes png = EncodePng(bench::PhotoLikePicture(301, 157));
  ExpectSameBitmap(DecodePngBy(png, TPngPath::FastOnly), DecodePngBy(png, TPngPath::Libspng), "photo");
  ExpectSameBitmap(DecodePng(png), DecodePngBy(png, TPngPath::Libspng), "photo by default");
}

// What the fast path does not take: libspng decodes it as before.
TEST(PngFastPath, LeavesDamagedImageDataToLibspng) {
  Picture p;
  p.colourType = 2;
  p.width = 67;
  p.height = 11;
  p.firstFilter = 1;
  const Bytes filtered = Filtered(p, Samples(p));
  const Bytes stream = Deflate(filtered);
  const Bytes good = Assemble(p, stream, 3);
  Bytes longer = filtered, shorter = filtered, badFilter = filtered;
  longer.insert(longer.end(), 20, 0);
  shorter.resize(shorter.size() - 20);
  badFilter[3 * (1 + p.rowBytes())] = 5;
  Bytes badCrc = good;
  badCrc[good.size() - 12 - 1] ^= 1;  // the last IDAT's CRC
  Bytes trailing = stream;
  trailing.insert(trailing.end(), {1, 2, 3});
  struct Case {
    const char* name;
    Bytes png;
  };
  const Case cases[] = {
      {"bad CRC on the image data", badCrc},
      {"file cut inside the image data", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"stream longer than the picture", Assemble(p, Deflate(longer), 2)},
      {"stream shorter than the picture", Assemble(p, Deflate(shorter), 2)},
      {"unknown filter type", Assemble(p, Deflate(badFilter), 1)},
      {"stream without its checksum", Assemble(p, Bytes(stream.begin(), stream.end() - 4), 1)},
      {"bytes after the stream", Assemble(p, trailing, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(DecodePngBy(c.png, TPngPath::FastOnly), EInvalidGraphic) << c.name;
    std::string viaDefault, viaLibspng;
    TBitmap fromDefault, fromLibspng;
    try {
      fromDefault = DecodePng(c.png);
    } catch (const Exception& e) {
      viaDefault = e.what();
    }
    try {
      fromLibspng = DecodePngBy(c.png, TPngPath::Libspng);
    } catch (const Exception& e) {
      viaLibspng = e.what();
    }
    EXPECT_EQ(viaDefault, viaLibspng) << c.name;
    if (viaLibspng.empty()) ExpectSameBitmap(fromDefault, fromLibspng, c.name);
  }
}

// `png` with its header's width, bit depth and colour type replaced.
Bytes WithHeader(Bytes png, std::uint32_t width, std::uint8_t depth, std::uint8_t colourType) {
  for (int i = 0; i < 4; ++i) png[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
  png[24] = depth;
  png[25] = colourType;
  const std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, png.data() + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

// 16-bit and low bit depths and colour-key transparency stay with libspng
// (interlaced pictures are among the peer pictures of the intake tests).
TEST(PngFastPath, DeclinesWhatItDoesNotHandle) {
  // Two bytes a pixel are one 16-bit grey sample; one byte two 4-bit ones.
  Picture two;
  two.colourType = 4;
  two.width = 3;
  two.height = 4;
  Picture one;
  one.colourType = 0;
  one.width = 3;
  one.height = 4;
  Picture p;
  p.width = 6;
  p.height = 3;
  Bytes colourKey = Assemble(p, Deflate(Filtered(p, Samples(p))), 1);
  Bytes chunk;
  PutChunk(chunk, "tRNS", Bytes(6, 0));
  colourKey.insert(colourKey.begin() + 33, chunk.begin(), chunk.end());
  struct Case {
    const char* name;
    Bytes png;
  };
  const Case cases[] = {
      {"16-bit grey", WithHeader(Assemble(two, Deflate(Filtered(two, Samples(two))), 1), 3, 16, 0)},
      {"4-bit grey", WithHeader(Assemble(one, Deflate(Filtered(one, Samples(one))), 1), 6, 4, 0)},
      {"RGB with a colour key", colourKey},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(DecodePngBy(c.png, TPngPath::FastOnly), EInvalidGraphic) << c.name;
    ExpectSameBitmap(DecodePng(c.png), DecodePngBy(c.png, TPngPath::Libspng), c.name);
  }
}

}  // namespace
}  // namespace orvane::platform
