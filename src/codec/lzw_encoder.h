// LZW coding of one frame's pixel indexes into GIF image data: the minimum
// code size byte, the packed codes cut into 254-byte data sub-blocks, and the
// block terminator.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/bitmap.h"

namespace orvane::codec {

// The reference string table: open addressing over 8009 prime-sized slots,
// key (prefix << 8 | pixel) in the upper 20 bits and the code in the lower 12.
// The encoder's own table is a faster, cache-sized one; this one stays as the
// yardstick it is checked against.
class THashTable {
 public:
  static constexpr int kSlots = 8009;

  THashTable();
  void Clear();
  void Insert(std::int32_t key, std::int16_t code);
  // The code stored for key, or -1.
  std::int16_t Lookup(std::int32_t key) const;

  static std::uint32_t HashSlot(std::int32_t key);
  static std::int32_t ProbeSlot(std::int32_t h);

 private:
  std::vector<std::int32_t> slots_;
};

class TGIFOutput {
 public:
  TGIFOutput();
  ~TGIFOutput();
  TGIFOutput(const TGIFOutput&) = delete;
  TGIFOutput& operator=(const TGIFOutput&) = delete;

  std::uint8_t CodeSize() const { return codeSize_; }
  std::uint8_t CurrentCodeSize() const { return currentCodeSize_; }
  std::uint16_t ClearCode() const { return clear_; }
  std::uint16_t EndCode() const { return end_; }
  std::uint16_t CurrentIndex() const { return currentIndex_; }
  void SetCurrentIndex(std::uint16_t v) { currentIndex_ = v; }
  bool UseLZW() const { return useLZW_; }
  void SetUseLZW(bool v) { useLZW_ = v; }
  // Codes the strings with the reference hashed table instead of the
  // encoder's own; the output is the same, only slower.
  void SetUseHashTable(bool v) { useHashTable_ = v; }

  // Appends the frame's image data to `out`. The k-th coded row is picture
  // row rowOrder[k] (interlaced order, say); an empty order codes the rows
  // top to bottom. Either way the bitmap itself is only read.
  // Throws EInvalidGraphic "File format not supported." before appending
  // anything when the bitmap is not pf1bit, pf4bit or pf8bit.
  void GetLZWStream(std::vector<std::uint8_t>& out, const platform::TBitmap& bitmap,
                    std::span<const int> rowOrder = {});

 private:
  class CompactTable;
  void BuildIndexStream(const platform::TBitmap& bitmap, std::span<const int> rowOrder);
  template <class Table>
  void CompressLZW(Table& table);
  void WriteUncompressed();

  std::uint8_t codeSize_ = 0;
  std::uint8_t currentCodeSize_ = 0;
  std::uint16_t clear_ = 0;
  std::uint16_t end_ = 0;
  std::uint16_t currentIndex_ = 0;
  bool useLZW_ = true;
  bool useHashTable_ = false;
  std::vector<std::uint8_t> inStream_;
  std::vector<std::uint8_t> outStream_;
  std::unique_ptr<CompactTable> table_;
};

}  // namespace orvane::codec
