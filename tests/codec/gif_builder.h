// Builds GIF byte sequences block by block for reader tests, including
// malformed ones no encoder would write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::codec::test {

class GifBuilder {
 public:
  explicit GifBuilder(const char* signature = "GIF89a") { Text(signature); }

  GifBuilder& Byte(unsigned b) {
    bytes.push_back(static_cast<std::uint8_t>(b));
    return *this;
  }
  GifBuilder& Word(unsigned w) { return Byte(w & 0xFF).Byte(w >> 8); }
  GifBuilder& Text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  GifBuilder& Screen(unsigned w, unsigned h, unsigned packed, unsigned background = 0) {
    return Word(w).Word(h).Byte(packed).Byte(background).Byte(0);
  }
  // A table of `entries` colours: entry i = (i, 2i, 3i).
  GifBuilder& Table(unsigned entries) {
    for (unsigned i = 0; i < entries; ++i) Byte(i).Byte(2 * i).Byte(3 * i);
    return *this;
  }
  GifBuilder& GraphicControl(unsigned packed, unsigned delay, unsigned trans) {
    return Byte(0x21).Byte(0xF9).Byte(4).Byte(packed).Word(delay).Byte(trans).Byte(0);
  }
  GifBuilder& Loop(unsigned count) {
    return Byte(0x21).Byte(0xFF).Byte(11).Text("NETSCAPE2.0").Byte(3).Byte(1).Word(count).Byte(0);
  }
  // An extension with one data sub-block per 255 bytes of `data`.
  GifBuilder& Extension(unsigned label, const std::string& data) {
    Byte(0x21).Byte(label);
    for (std::size_t i = 0; i < data.size(); i += 255) {
      const std::string part = data.substr(i, 255);
      Byte(static_cast<unsigned>(part.size())).Text(part);
    }
    return Byte(0);
  }
  GifBuilder& Descriptor(unsigned left, unsigned top, unsigned w, unsigned h, unsigned packed) {
    return Byte(0x2C).Word(left).Word(top).Word(w).Word(h).Byte(packed);
  }
  // Image data: minimum code size then the data cut into sub-blocks.
  GifBuilder& Data(unsigned minCodeSize, const std::vector<std::uint8_t>& data) {
    Byte(minCodeSize);
    for (std::size_t i = 0; i < data.size(); i += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - i);
      Byte(static_cast<unsigned>(n));
      bytes.insert(bytes.end(), data.begin() + static_cast<long>(i),
                   data.begin() + static_cast<long>(i + n));
    }
    return Byte(0);
  }
  // A 1x1 image of index `index` with a 2-bit code size.
  GifBuilder& Pixel(unsigned index = 1) {
    // clear 4, index, end 5 at 3 bits.
    const unsigned bits = 4u | (index << 3) | (5u << 6);
    return Data(2, {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8)});
  }
  GifBuilder& Trailer() { return Byte(0x3B); }

  std::vector<std::uint8_t> bytes;
};

}  // namespace orvane::codec::test
