#include "codec/lzw_encoder.h"

#include <algorithm>
#include <cstring>

#include "codec/gif_format.h"
#include "platform/errors.h"
#include "platform/pixel_rows.h"

namespace orvane::codec {

using platform::TBitmap;
using platform::TPixelFormat;

// ---------------------------------------------------------------- THashTable

THashTable::THashTable() : slots_(kSlots) { Clear(); }

void THashTable::Clear() { std::fill(slots_.begin(), slots_.end(), -1); }

std::uint32_t THashTable::HashSlot(std::int32_t key) {
  const auto k = static_cast<std::uint32_t>(key);
  return (k ^ (k >> 4)) % kSlots;
}

std::int32_t THashTable::ProbeSlot(std::int32_t h) {
  const std::int32_t d = h == 0 ? 1 : kSlots - h;
  h -= d;
  if (h < 0) h += kSlots;
  return h;
}

void THashTable::Insert(std::int32_t key, std::int16_t code) {
  std::int32_t h = static_cast<std::int32_t>(HashSlot(key));
  while ((static_cast<std::uint32_t>(slots_[h]) & 0xFFFFF000u) != 0xFFFFF000u) h = ProbeSlot(h);
  slots_[h] = static_cast<std::int32_t>((static_cast<std::uint32_t>(key) << 12) |
                                        (static_cast<std::uint32_t>(code) & 0xFFFu));
}

std::int16_t THashTable::Lookup(std::int32_t key) const {
  const std::uint32_t wanted = static_cast<std::uint32_t>(key) << 12;
  std::int32_t h = static_cast<std::int32_t>(HashSlot(key));
  for (;;) {
    const auto slot = static_cast<std::uint32_t>(slots_[h]);
    if ((slot & 0xFFFFF000u) == wanted) return static_cast<std::int16_t>(slot & 0xFFFu);
    if ((slot & 0xFFFFF000u) == 0xFFFFF000u) return -1;
    h = ProbeSlot(h);
  }
}

namespace {

// Adapts the reference table to the interface the coder is written against.
class HashedStrings {
 public:
  explicit HashedStrings(THashTable& t) : t_(t) {}
  void Reset() { t_.Clear(); }
  int Find(unsigned prefix, unsigned c) const {
    return t_.Lookup(static_cast<std::int32_t>((prefix << 8) | c));
  }
  void Add(unsigned prefix, unsigned c, unsigned code) {
    t_.Insert(static_cast<std::int32_t>((prefix << 8) | c), static_cast<std::int16_t>(code));
  }

 private:
  THashTable& t_;
};

// Packs codes least significant bit first into a buffer sized for the worst
// case ahead, so the hot path has no capacity checks.
class BitPacker {
 public:
  explicit BitPacker(std::uint8_t* out) : out_(out), start_(out) {}
  void Put(unsigned code, unsigned width) {
    acc_ |= static_cast<std::uint64_t>(code) << bits_;
    bits_ += width;
    if (bits_ >= 32) {  // four whole bytes at once, least significant first
      const std::uint8_t b[4] = {static_cast<std::uint8_t>(acc_), static_cast<std::uint8_t>(acc_ >> 8),
                                 static_cast<std::uint8_t>(acc_ >> 16), static_cast<std::uint8_t>(acc_ >> 24)};
      std::memcpy(out_, b, 4);
      out_ += 4;
      acc_ >>= 32;
      bits_ -= 32;
    }
  }
  // Bits left over after the end code make one more byte, zero bits included.
  std::size_t Finish() {
    while (bits_ >= 8) {
      *out_++ = static_cast<std::uint8_t>(acc_);
      acc_ >>= 8;
      bits_ -= 8;
    }
    if (bits_ > 0) *out_++ = static_cast<std::uint8_t>(acc_);
    bits_ = 0;
    acc_ = 0;
    return static_cast<std::size_t>(out_ - start_);
  }

 private:
  std::uint8_t* out_;
  std::uint8_t* start_;
  std::uint64_t acc_ = 0;
  unsigned bits_ = 0;
};

// Worst case of packed bytes for n pixels: every pixel its own 12-bit code,
// plus clear codes and the final prefix and end code.
std::size_t PackedBound(std::size_t n) { return n + n / 2 + n / 64 + 16; }

}  // namespace

// The coder's own string table: 32768 slots of (key << 12 | code) in 128 KiB,
// eight times its largest fill, so probes rarely go past the first slot, with
// linear probing. The slot of (prefix, c) is a spread of c xor'ed with the
// prefix: the pixel's part is ready before the prefix is known, so the chain
// from one lookup's result to the next lookup's slot is a single xor, and for
// a given pixel distinct prefixes never share a first slot. An empty slot is
// all ones: its key part would be prefix 4095 with pixel 255, a string never
// looked up, since the table is reset as soon as code 4095 is assigned.
//
// The coder only adds a string right after looking it up in vain, so the
// empty slot where that lookup ended is kept and filled without probing again.
class TGIFOutput::CompactTable {
 public:
  void Reset() { std::memset(slots_, 0xFF, sizeof slots_); }
  int Find(unsigned prefix, unsigned c) {
    const std::uint32_t key = (prefix << 8) | c;
    for (std::uint32_t h = Slot(prefix, c);; h = (h + 1) & kMask) {
      const std::uint32_t s = slots_[h];
      if ((s >> 12) == key) return static_cast<int>(s & 0xFFF);
      if (s == kEmpty) {
        vacant_ = h;
        return -1;
      }
    }
  }
  // Adds the string of the last Find, which must have failed.
  void Add(unsigned prefix, unsigned c, unsigned code) {
    slots_[vacant_] = (((prefix << 8) | c) << 12) | code;
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  static constexpr std::uint32_t kBits = 15;
  static constexpr std::uint32_t kMask = (1u << kBits) - 1;
  static std::uint32_t Slot(unsigned prefix, unsigned c) {
    return ((c * 0x9E3779B1u) >> (32 - kBits)) ^ prefix;
  }
  std::uint32_t slots_[1u << kBits];
  std::uint32_t vacant_ = 0;
};

TGIFOutput::TGIFOutput() = default;
TGIFOutput::~TGIFOutput() = default;

void TGIFOutput::BuildIndexStream(const TBitmap& bitmap, std::span<const int> rowOrder) {
  switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf1bit: codeSize_ = 3; break;
    case TPixelFormat::pf4bit: codeSize_ = 5; break;
    case TPixelFormat::pf8bit: codeSize_ = 9; break;
    default: throw platform::EInvalidGraphic("File format not supported.");
  }
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  inStream_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int k = 0; k < h; ++k) {
    const int y = rowOrder.empty() ? k : rowOrder[static_cast<std::size_t>(k)];
    platform::UnpackIndexes(bitmap.ScanLine(y), bitmap.PixelFormat(), w,
                            inStream_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(w));
  }
}

// Codes are written at the width a decoder reads them with: the k-th code
// after a clear has the smallest width w (at most 12) with clear + k < 2^w.
// Keeping that count directly gives the same widths for the loop, the final
// prefix and the end code alike.
template <class Table>
void TGIFOutput::CompressLZW(Table& table) {
  const std::uint8_t* in = inStream_.data();
  const std::size_t n = inStream_.size();
  outStream_.resize(PackedBound(n));
  BitPacker bits(outStream_.data());

  clear_ = static_cast<std::uint16_t>(1u << (codeSize_ - 1));
  end_ = static_cast<std::uint16_t>(clear_ + 1);
  const unsigned clear = clear_;
  unsigned width = codeSize_;
  unsigned limit = 1u << width;
  unsigned sinceClear = 0;
  auto emit = [&](unsigned code) {
    ++sinceClear;
    if (clear + sinceClear >= limit && width < gif::kMaxCodeWidth) {  // one code grows it by one step at most
      ++width;
      limit <<= 1;
    }
    bits.Put(code, width);
  };
  auto reset = [&] {
    table.Reset();
    width = codeSize_;
    limit = 1u << width;
    sinceClear = 0;
  };

  table.Reset();
  emit(clear);
  sinceClear = 0;
  unsigned nextCode = clear + 2;
  if (n > 0) {
    unsigned prefix = in[0];
    for (std::size_t i = 1; i < n; ++i) {
      const unsigned c = in[i];
      const int found = table.Find(prefix, c);
      if (found >= 0) {
        prefix = static_cast<unsigned>(found);
        continue;
      }
      table.Add(prefix, c, nextCode);
      ++nextCode;
      emit(prefix);
      prefix = c;
      if (nextCode == gif::kMaxCodes) {
        emit(clear);  // the code after 4095 assignments: still 12 bits
        reset();
        nextCode = clear + 2;
      }
    }
    emit(prefix);
  }
  emit(end_);
  currentCodeSize_ = static_cast<std::uint8_t>(width);
  outStream_.resize(bits.Finish());
}

void TGIFOutput::WriteUncompressed() {
  const std::size_t n = inStream_.size();
  outStream_.resize(PackedBound(n) + n / 8);
  BitPacker bits(outStream_.data());
  clear_ = static_cast<std::uint16_t>(1u << (codeSize_ - 1));
  end_ = static_cast<std::uint16_t>(clear_ + 1);
  currentCodeSize_ = codeSize_;
  const unsigned width = codeSize_;
  // A clear before the decoder's table reaches the size at which it would
  // widen its codes, so every code keeps the initial width.
  const unsigned restart = (1u << width) - 1;
  bits.Put(clear_, width);
  unsigned counter = end_ + 1;
  for (std::size_t i = 0; i < n; ++i) {
    bits.Put(inStream_[i], width);
    if (++counter == restart) {
      bits.Put(clear_, width);
      counter = end_ + 1;
    }
  }
  bits.Put(end_, width);
  outStream_.resize(bits.Finish());
}

void TGIFOutput::GetLZWStream(std::vector<std::uint8_t>& out, const TBitmap& bitmap,
                              std::span<const int> rowOrder) {
  BuildIndexStream(bitmap, rowOrder);
  if (!useLZW_) {
    WriteUncompressed();
  } else if (useHashTable_) {
    THashTable hashed;
    HashedStrings table(hashed);
    CompressLZW(table);
  } else {
    if (!table_) table_ = std::make_unique<CompactTable>();
    CompressLZW(*table_);
  }

  const std::size_t size = outStream_.size();
  // Room ahead for the whole block, growing geometrically so that a file of
  // many frames is not copied again for each one.
  const std::size_t needed = out.size() + 2 + size + size / gif::kWrittenSubBlock + 1;
  if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
  out.push_back(static_cast<std::uint8_t>(codeSize_ - 1));
  const std::uint8_t* p = outStream_.data();
  std::size_t left = size;
  // Sub-blocks of 254 bytes (why: codec/gif_format.h).
  while (left > 0) {
    const std::size_t chunk = std::min<std::size_t>(left, gif::kWrittenSubBlock);
    out.push_back(static_cast<std::uint8_t>(chunk));
    out.insert(out.end(), p, p + chunk);
    p += chunk;
    left -= chunk;
  }
  out.push_back(0);
}

}  // namespace orvane::codec
