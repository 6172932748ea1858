// Reading the Exif orientation from JPEG bytes made by hand: both byte
// orders, and every way the segment can lie about its own structure (which
// must give "as stored", never a read outside the bytes).
#include "platform/picture_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v in the chosen order; 0x0112 little-endian gives 12 01.
void Put16(Bytes& out, unsigned v, bool bigEndian) {
  const std::uint8_t hi = static_cast<std::uint8_t>(v >> 8), lo = static_cast<std::uint8_t>(v);
  out.insert(out.end(), bigEndian ? std::initializer_list<std::uint8_t>{hi, lo} : std::initializer_list<std::uint8_t>{lo, hi});
}

// The high half goes first in big-endian and last in little-endian, so 8 little-endian gives 08 00
// 00 00.
void Put32(Bytes& out, std::uint32_t v, bool bigEndian) {
  if (bigEndian) {
    Put16(out, v >> 16, true), Put16(out, v & 0xFFFF, true);
  } else {
    Put16(out, v & 0xFFFF, false), Put16(out, v >> 16, false);
  }
}

// The defaults give a little-endian header with its directory at 8, right after the header, and
// two entries: the unit, then orientation 6 as a SHORT.
struct Tiff {
  bool bigEndian = false;
  std::uint32_t directoryAt = 8;
  unsigned entriesClaimed = 2;
  unsigned type = 3;  // SHORT
  std::uint32_t orientation = 6;
  bool orientationFirst = false;
};

// A TIFF header and a first directory of two entries: a resolution unit and
// the orientation.
Bytes MakeTiff(const Tiff& t) {
  Bytes out = t.bigEndian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
  Put16(out, 42, t.bigEndian);
  // directoryAt is only written; the entries always follow at byte 8, so another value points the
  // reader elsewhere.
  Put32(out, t.directoryAt, t.bigEndian);
  // The claimed count may differ from the two entries actually written.
  Put16(out, t.entriesClaimed, t.bigEndian);
  auto unit = [&] {
    // Each entry is 12 bytes: tag, type, count and a 4-byte value field, where a 16-bit value is
    // padded with zero.
    Put16(out, 0x0128, t.bigEndian), Put16(out, 3, t.bigEndian), Put32(out, 1, t.bigEndian);
    Put16(out, 2, t.bigEndian), Put16(out, 0, t.bigEndian);
  };
  auto orientation = [&] {
    Put16(out, 0x0112, t.bigEndian), Put16(out, t.type, t.bigEndian), Put32(out, 1, t.bigEndian);
    // Only type 4 fills the whole value field; any other type, such as 2 for text, gets the same
    // bytes as a SHORT, so rejecting it has to come from the type.
    if (t.type == 4) {
      Put32(out, t.orientation, t.bigEndian);
    } else {
      Put16(out, t.orientation, t.bigEndian), Put16(out, 0, t.bigEndian);
    }
  };
  if (t.orientationFirst) {
    orientation(), unit();
  } else {
    unit(), orientation();
  }
  // The default TIFF is 8 + 2 + 24 + 4 = 38 bytes.
  Put32(out, 0, t.bigEndian);  // no next directory
  return out;
}

Bytes Segment(std::uint8_t marker, const Bytes& body, int lengthAdjust = 0) {
  // The length counts its own two bytes; a negative lengthAdjust goes through int, so size + 2 -
  // size - 1 gives a length of 1.
  const unsigned length = static_cast<unsigned>(static_cast<int>(body.size()) + 2 + lengthAdjust);
  Bytes out = {0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Exif(const Bytes& tiff) {
  // The offsets inside the TIFF count from its first byte, after these six.
  Bytes body = {'E', 'x', 'i', 'f', 0, 0};
  body.insert(body.end(), tiff.begin(), tiff.end());
  return body;
}

Bytes Jpeg(std::initializer_list<Bytes> segments) {
  Bytes out = {0xFF, 0xD8};
  for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
  // A start-of-scan segment of length 2, two data bytes, then the end marker.
  out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9});  // a scan and the end
  return out;
}

TEST(ExifOrientation, ReadsTheTagOrFallsBackToAsStored) {
  const Bytes jfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  Tiff bigEndian;
  bigEndian.bigEndian = true;
  bigEndian.orientation = 3;
  Tiff asLong;
  asLong.type = 4;
  asLong.orientation = 8;
  Tiff first;
  first.orientationFirst = true;
  first.orientation = 5;
  Tiff nine;
  nine.orientation = 9;
  Tiff zero;
  zero.orientation = 0;
  Tiff farDirectory;
  farDirectory.directoryAt = 0xFFFFFFF0u;
  Tiff manyEntries;
  manyEntries.entriesClaimed = 60000;
  manyEntries.orientationFirst = false;
  Tiff asText;
  asText.type = 2;
  Bytes badMagic = MakeTiff(Tiff{});
  // Byte 2 is the low byte of the little-endian 42.
  badMagic[2] = 43;
  const Bytes plain = MakeTiff(Tiff{});
  struct Case {
    const char* name;
    Bytes jpeg;
    int expected;
  };
  // The reader must return 1 whenever the structure fails. A directory at 0xFFFFFFF0 lies near
  // 2^32, so adding entry sizes to it would wrap a 32-bit sum. Cutting the TIFF at 20 bytes ends
  // inside the first entry, which runs from 10 to 22. A claim of 60000 entries still finds 6,
  // because the two real entries lie inside the segment. An Exif segment placed before the final
  // FF D9 follows the scan. A length of 0x4000 runs far past a file of twelve bytes.
  const Case cases[] = {
      {"little-endian", Jpeg({jfif, Segment(0xE1, Exif(plain))}), 6},
      {"big-endian", Jpeg({Segment(0xE1, Exif(MakeTiff(bigEndian)))}), 3},
      {"a LONG value", Jpeg({Segment(0xE1, Exif(MakeTiff(asLong)))}), 8},
      {"the first entry", Jpeg({Segment(0xE1, Exif(MakeTiff(first)))}), 5},
      {"fill bytes before the segment", Jpeg({Bytes{0xFF, 0xFF}, Segment(0xE1, Exif(plain))}), 6},
      {"no Exif segment", Jpeg({jfif}), 1},
      {"an APP1 segment of another kind", Jpeg({Segment(0xE1, Bytes{'h', 't', 't', 'p', 0, 0, 1, 2})}), 1},
      {"out of range: 9", Jpeg({Segment(0xE1, Exif(MakeTiff(nine)))}), 1},
      {"out of range: 0", Jpeg({Segment(0xE1, Exif(MakeTiff(zero)))}), 1},
      {"a text value", Jpeg({Segment(0xE1, Exif(MakeTiff(asText)))}), 1},
      {"neither byte order", Jpeg({Segment(0xE1, Exif(Bytes{'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0}))}), 1},
      {"a bad TIFF magic number", Jpeg({Segment(0xE1, Exif(badMagic))}), 1},
      {"a directory beyond the segment", Jpeg({Segment(0xE1, Exif(MakeTiff(farDirectory)))}), 1},
      {"more entries than the segment holds", Jpeg({Segment(0xE1, Exif(Bytes(plain.begin(), plain.begin() + 20)))}), 1},
      {"an entry count beyond the segment", Jpeg({Segment(0xE1, Exif(MakeTiff(manyEntries)))}), 6},
      {"a TIFF header cut short", Jpeg({Segment(0xE1, Exif(Bytes{'I', 'I', 42}))}), 1},
      {"a segment longer than the file", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0x00, 'E', 'x', 'i', 'f', 0, 0}, 1},
      {"a segment length below 2", Jpeg({Segment(0xE1, Exif(plain), -static_cast<int>(Exif(plain).size()) - 1)}), 1},
      {"the Exif segment after the scan", [&] {
         Bytes j = Jpeg({jfif});
         const Bytes exif = Segment(0xE1, Exif(plain));
         j.insert(j.end() - 2, exif.begin(), exif.end());
         return j;
       }(), 1},
      {"nothing after the start marker", Bytes{0xFF, 0xD8}, 1},
      {"garbage where a marker belongs", Bytes{0xFF, 0xD8, 0x00, 0x01, 0x02, 0x03, 0x04}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ExifOrientation(c.jpeg), c.expected) << c.name;
}

// Every orientation maps the corners of a 3 x 2 picture where the Exif
// definitions put them (0th row and 0th column as stored).
TEST(ExifOrientation, TurnsAndFlipsTheBitmap) {
  TBitmap picture(3, 2, TPixelFormat::pf24bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) picture.ScanLine(y)[3 * x] = static_cast<std::uint8_t>(10 * y + x);
  // The stored pixel (as 10 y + x) at each place of the upright picture, row by row.
  const std::vector<std::vector<int>> expected = {
      {0, 1, 2, 10, 11, 12},  // 1 as stored
      {2, 1, 0, 12, 11, 10},  // 2 mirrored left to right
      {12, 11, 10, 2, 1, 0},  // 3 half a turn
      {10, 11, 12, 0, 1, 2},  // 4 mirrored top to bottom
      {0, 10, 1, 11, 2, 12},  // 5 transposed
      {10, 0, 11, 1, 12, 2},  // 6 a quarter clockwise
      {12, 2, 11, 1, 10, 0},  // 7 transversed
      {2, 12, 1, 11, 0, 10},  // 8 a quarter anticlockwise
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    // Each orientation works on its own clone of the same stored picture.
    const TBitmap upright = Oriented(picture.Clone(), orientation);
    const bool sideways = orientation >= 5;
    ASSERT_EQ(upright.Width(), sideways ? 2 : 3) << orientation;
    ASSERT_EQ(upright.Height(), sideways ? 3 : 2) << orientation;
    std::vector<int> got;
    for (int y = 0; y < upright.Height(); ++y)
      for (int x = 0; x < upright.Width(); ++x) got.push_back(upright.ScanLine(y)[3 * x]);
    // For orientation 6 the upright picture is 2 wide, and its top row {10, 0} starts with the
    // stored bottom-left pixel.
    EXPECT_EQ(got, expected[static_cast<std::size_t>(orientation - 1)]) << orientation;
  }
}

}  // namespace
}  // namespace orvane::platform
