#include <gtest/gtest.h>

#include <cstring>

#include "codec/interlace.h"
#include "codec/lzw_decoder.h"
#include "codec/lzw_encoder.h"
#include "codec/lzw_test_support.h"
#include "platform/errors.h"
#include "platform/load_budget.h"
#include "support/gif_peers.h"

namespace orvane::codec {
namespace {

using platform::TBitmap;
using platform::TPixelFormat;
using namespace test;

std::vector<std::uint8_t> Encode(const TBitmap& b, bool lzw = true, bool hashed = false) {
  TGIFOutput out;
  out.SetUseLZW(lzw);
  out.SetUseHashTable(hashed);
  std::vector<std::uint8_t> block;
  out.GetLZWStream(block, b);
  return block;
}

int BitsOf(TPixelFormat pf) { return platform::BitsPerPixel(pf); }

TEST(LzwEncoder, AllZeroFrameStartsWithClearAndCutsSubBlocksOf254) {
  TBitmap b(100, 100, TPixelFormat::pf8bit);
  const auto block = Encode(b);
  ASSERT_EQ(block[0], 8);
  EXPECT_EQ(block.back(), 0);
  std::vector<int> sizes;
  const auto data = JoinSubBlocks(block, &sizes);
  ASSERT_GE(sizes.size(), 1u);
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 254);
  EXPECT_LE(sizes.back(), 254);
  // Code 256 in 9 bits, least significant bit first.
  EXPECT_EQ(data[0], 0x00);
  EXPECT_EQ(data[1] & 1, 1);
  const auto peer = testing::DecodeWithGiflib(WrapAsGif(100, 100, 8, block));
  ASSERT_TRUE(peer.ok) << peer.error;
  EXPECT_EQ(peer.frames[0].indexes, std::vector<std::uint8_t>(10000, 0));
}

TEST(LzwEncoder, OnePixelIsClearIndexEnd) {
  for (auto [pf, index] : {std::pair{TPixelFormat::pf1bit, 1u}, {TPixelFormat::pf4bit, 11u},
                           {TPixelFormat::pf8bit, 200u}}) {
    TBitmap b(1, 1, pf);
    b.SetPixelIndex(0, 0, index);
    const auto block = Encode(b);
    const unsigned mcs = block[0];
    EXPECT_EQ(mcs, pf == TPixelFormat::pf1bit ? 2u : pf == TPixelFormat::pf4bit ? 4u : 8u);
    const unsigned clear = 1u << mcs;
    EXPECT_EQ(ListCodes(JoinSubBlocks(block), mcs), (std::vector<unsigned>{clear, index, clear + 1}));
  }
}

// Every depth and awkward sizes: giflib decodes exactly the indexes, and so
// does our own decoder; the reference hashed table gives the same bytes.
TEST(LzwEncoder, RoundTripsThroughGiflibAndOurDecoder) {
  struct Case {
    int w, h;
    TPixelFormat pf;
    unsigned colours;
  };
  const Case cases[] = {
      {1, 1, TPixelFormat::pf1bit, 2},       {13, 7, TPixelFormat::pf1bit, 2},
      {5, 9, TPixelFormat::pf4bit, 16},      {3, 1, TPixelFormat::pf4bit, 16},
      {97, 61, TPixelFormat::pf8bit, 256},   {97, 61, TPixelFormat::pf8bit, 7},
      {65535, 1, TPixelFormat::pf8bit, 256}, {65535, 1, TPixelFormat::pf1bit, 2},
      {1, 3001, TPixelFormat::pf4bit, 3},    {640, 48, TPixelFormat::pf8bit, 40},
  };
  std::uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " bits " << BitsOf(c.pf));
    const TBitmap b = RandomBitmap(c.w, c.h, c.pf, c.colours, seed++);
    const auto block = Encode(b);
    EXPECT_EQ(block, Encode(b, true, true));
    const auto expected = IndexesOf(b);
    const auto peer = testing::DecodeWithGiflib(WrapAsGif(c.w, c.h, BitsOf(c.pf), block));
    ASSERT_TRUE(peer.ok) << peer.error;
    EXPECT_EQ(peer.frames[0].indexes, expected);
    TBitmap back(c.w, c.h, c.pf);
    DecodeImageData(JoinSubBlocks(block), back, block[0]);
    EXPECT_EQ(IndexesOf(back), expected);
  }
}

// The final prefix and end code may fall exactly where the width grows;
// every length around the boundaries must decode with a strict decoder.
TEST(LzwEncoder, FinalCodesAtWidthBoundariesDecode) {
  TGIFOutput out;
  const TBitmap source = RandomBitmap(2400, 1, TPixelFormat::pf8bit, 256, 99);
  const auto all = IndexesOf(source);
  for (int n = 200; n <= 2400; n += (n % 100 < 60 || n % 100 > 90) ? 37 : 1) {
    TBitmap b(n, 1, TPixelFormat::pf8bit);
    std::memcpy(b.ScanLine(0), all.data(), static_cast<std::size_t>(n));
    std::vector<std::uint8_t> block;
    out.GetLZWStream(block, b);
    const auto peer = testing::DecodeWithGiflib(WrapAsGif(n, 1, 8, block));
    ASSERT_TRUE(peer.ok) << n << ": " << peer.error;
    ASSERT_TRUE(std::equal(all.begin(), all.begin() + n, peer.frames[0].indexes.begin())) << n;
  }
}

TEST(LzwEncoder, ClearsAtTwelveBitsWhenCode4095IsAssigned) {
  const TBitmap b = RandomBitmap(100, 100, TPixelFormat::pf8bit, 256, 7);
  const auto block = Encode(b);
  const auto codes = ListCodes(JoinSubBlocks(block), 8);
  // clear, 3838 codes that assign 258..4095, then the clear.
  ASSERT_GT(codes.size(), 3840u);
  EXPECT_EQ(codes[0], 256u);
  for (std::size_t i = 1; i < 3839; ++i) ASSERT_NE(codes[i], 256u) << i;
  EXPECT_EQ(codes[3839], 256u);
  EXPECT_EQ(Encode(b, true, true), block);
}

TEST(LzwEncoder, UncompressedModeClearsEvery253PixelsAtNineBits) {
  const TBitmap b = RandomBitmap(600, 1, TPixelFormat::pf8bit, 256, 3);
  const auto block = Encode(b, false);
  const auto data = JoinSubBlocks(block);
  // clear, 600 pixels with a clear after each 253, end: 604 codes of 9 bits.
  EXPECT_EQ(data.size(), (604 * 9 + 7) / 8u);
  std::vector<unsigned> codes;
  for (std::size_t bit = 0; bit + 9 <= data.size() * 8; bit += 9) {
    unsigned v = 0;
    for (int k = 0; k < 9; ++k) v |= ((data[(bit + k) / 8] >> ((bit + k) % 8)) & 1u) << k;
    codes.push_back(v);
  }
  EXPECT_EQ(codes[0], 256u);
  EXPECT_EQ(codes[254], 256u);
  EXPECT_EQ(codes[508], 256u);
  EXPECT_EQ(codes[603], 257u);
  const auto peer = testing::DecodeWithGiflib(WrapAsGif(600, 1, 8, block));
  ASSERT_TRUE(peer.ok) << peer.error;
  EXPECT_EQ(peer.frames[0].indexes, IndexesOf(b));
  for (auto pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit}) {
    const TBitmap s = RandomBitmap(31, 5, pf, 1u << BitsOf(pf), 4);
    const auto p = testing::DecodeWithGiflib(WrapAsGif(31, 5, BitsOf(pf), Encode(s, false)));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.frames[0].indexes, IndexesOf(s));
  }
}

TEST(LzwEncoder, LastBitsMakeOneMoreByteOnlyWhenThereAreAny) {
  // 1x1 8-bit: three 9-bit codes = 27 bits -> 4 bytes, the last holding 3 bits.
  TBitmap one(1, 1, TPixelFormat::pf8bit);
  EXPECT_EQ(JoinSubBlocks(Encode(one)).size(), 4u);
  // 1x1 4-bit index 0: clear 16, 0, end 17 at 5 bits = 15 bits -> 2 bytes.
  TBitmap four(1, 1, TPixelFormat::pf4bit);
  EXPECT_EQ(JoinSubBlocks(Encode(four)), (std::vector<std::uint8_t>{0x10, 0x44}));
  // 1-bit pixels 1,1: clear 4, 1, 1, end 5, all at 3 bits = 12 bits -> 2 bytes.
  TBitmap two(2, 1, TPixelFormat::pf1bit);
  two.SetPixelIndex(0, 0, 1);
  two.SetPixelIndex(1, 0, 1);
  EXPECT_EQ(JoinSubBlocks(Encode(two)), (std::vector<std::uint8_t>{0x4C, 0x0A}));
}

TEST(LzwEncoder, RefusesTrueColourBeforeWritingAnything) {
  TBitmap b(4, 4, TPixelFormat::pf24bit);
  std::vector<std::uint8_t> out = {1, 2, 3};
  TGIFOutput enc;
  try {
    enc.GetLZWStream(out, b);
    FAIL();
  } catch (const platform::EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "File format not supported.");
  }
  EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(HashTable, ProbeAndLookup) {
  EXPECT_EQ(THashTable::ProbeSlot(0), 8008);
  EXPECT_EQ(THashTable::ProbeSlot(1), 2);
  EXPECT_EQ(THashTable::ProbeSlot(5000), (2 * 5000) % 8009);
  THashTable t;
  EXPECT_EQ(t.Lookup(0x12345), -1);
  // Two keys on the same first slot each find their own code.
  std::int32_t a = 0, b = 1;
  while (THashTable::HashSlot(b) != THashTable::HashSlot(a)) ++b;
  t.Insert(a, 300);
  t.Insert(b, 301);
  EXPECT_EQ(t.Lookup(a), 300);
  EXPECT_EQ(t.Lookup(b), 301);
  t.Clear();
  EXPECT_EQ(t.Lookup(a), -1);
}

// ------------------------------------------------------------------ decoder

std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& data, unsigned mcs, std::size_t count,
                                 std::size_t* produced = nullptr) {
  std::vector<std::uint8_t> out(count + kDecodeSlack, 0xEE);
  const std::size_t n = DecodeIndexes(data, mcs, out.data(), count);
  if (produced) *produced = n;
  out.resize(n);
  return out;
}

TEST(LzwDecoder, HandMadeSequences) {
  struct Case {
    const char* name;
    unsigned mcs;
    std::vector<std::pair<unsigned, unsigned>> codes;
    std::vector<std::uint8_t> expected;
    std::size_t count = 0;  // pixels wanted; 0: as many as expected
  };
  const Case cases[] = {
      {"KwKwK", 2, {{4, 3}, {1, 3}, {6, 3}}, {1, 1, 1}},
      // Padding bits that make whole codes decode too (as root 0 here).
      {"padding decodes", 2, {{4, 3}, {1, 3}, {6, 3}}, {1, 1, 1, 0, 0}, 64},
      {"clear then end", 2, {{4, 3}, {5, 3}}, {}, 64},
      {"no leading clear", 2, {{2, 3}, {3, 3}, {6, 3}}, {2, 3, 2, 3}},
      {"codes after end", 2, {{4, 3}, {1, 3}, {5, 3}, {2, 3}, {6, 3}}, {1, 2, 1, 2}},
      {"clear mid-stream", 2, {{4, 3}, {1, 3}, {4, 3}, {3, 3}, {3, 3}}, {1, 3, 3}},
      {"code above count", 2, {{4, 3}, {1, 3}, {7, 3}, {1, 3}}, {1}, 64},
      {"first code not a root", 2, {{4, 3}, {6, 3}, {1, 3}}, {}, 64},
      {"end as first code", 2, {{5, 3}, {2, 3}}, {2}},
      {"min code size 12", 12, {{4096, 13}, {1, 13}}, {}, 64},
      {"min code size 11", 11, {{2048, 12}, {77, 12}, {2050, 12}}, {77, 77, 77}},
      {"width grows at 8", 2, {{4, 3}, {0, 3}, {1, 3}, {6, 3}, {7, 4}}, {0, 1, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(PackCodes(c.codes), c.mcs, c.count ? c.count : c.expected.size()), c.expected);
  }
}

TEST(LzwDecoder, FullTableKeepsDecodingTwelveBitCodesWithoutEntries) {
  // 8-bit: clear, then roots until the table holds 4096 entries, then codes
  // read at 12 bits that add nothing.
  std::vector<std::pair<unsigned, unsigned>> codes = {{256, 9}, {1, 9}};
  unsigned next = 258, width = 9;
  for (int i = 0; i < 3838; ++i) {
    codes.push_back({2, width});
    ++next;
    if (next == (1u << width) && width < 12) ++width;
  }
  ASSERT_EQ(next, 4096u);
  codes.push_back({258, 12});   // "1 2", the first entry
  codes.push_back({4095, 12});  // the last entry: "2 2"
  codes.push_back({3, 12});
  std::size_t produced = 0;
  const auto out = Decode(PackCodes(codes), 8, 10000, &produced);
  ASSERT_EQ(produced, 1 + 3838 + 2 + 2 + 1u);
  EXPECT_EQ(std::vector<std::uint8_t>(out.end() - 5, out.end()), (std::vector<std::uint8_t>{1, 2, 2, 2, 3}));
}

// The load budget's multiple rests on LZW's largest expansion. The densest
// data there is: after a clear, every code is the one being defined, so each
// string is one longer than the last, and once the table is full the longest
// string is repeated. It must stay under kMaxPixelsPerLzwByte per byte, and
// come close to it with the smallest code size, or the bound is not the
// true one.
TEST(LzwDecoder, LargestExpansionStaysUnderTheLoadBudgetBound) {
  for (unsigned minCodeSize : {2u, 8u}) {
    const unsigned clear = 1u << minCodeSize;
    std::vector<std::pair<unsigned, unsigned>> codes = {{clear, minCodeSize + 1}, {0, minCodeSize + 1}};
    unsigned next = clear + 2, width = minCodeSize + 1;
    while (next < 4096) {
      codes.push_back({next, width});
      ++next;
      if (next >= (1u << width) && width < 12) ++width;
    }
    const std::size_t growthBytes = PackCodes(codes).size();
    for (int i = 0; i < 2000; ++i) codes.push_back({4095, 12});
    const std::vector<std::uint8_t> data = PackCodes(codes);
    std::size_t produced = 0, grown = 0;
    Decode(PackCodes(std::vector(codes.begin(), codes.end() - 2000)), minCodeSize,
           growthBytes * platform::kMaxPixelsPerLzwByte, &grown);
    Decode(data, minCodeSize, data.size() * platform::kMaxPixelsPerLzwByte, &produced);
    EXPECT_LT(produced, data.size() * platform::kMaxPixelsPerLzwByte) << minCodeSize;
    // Once the table is full, the data runs at the bound itself.
    const double perByte = static_cast<double>(produced - grown) / static_cast<double>(data.size() - growthBytes);
    if (minCodeSize == 2) {
      EXPECT_GT(perByte, 0.99 * platform::kMaxPixelsPerLzwByte) << minCodeSize;
    }
  }
}

TEST(LzwDecoder, StopsAtPixelCountAndFillsTheRestWithZero) {
  TBitmap b(4, 2, TPixelFormat::pf8bit);
  b.SetPixelIndex(3, 1, 9);
  DecodeImageData(PackCodes({{4, 3}, {3, 3}, {3, 3}}), b, 2);
  EXPECT_EQ(IndexesOf(b), (std::vector<std::uint8_t>{3, 3, 0, 0, 0, 0, 0, 0}));
  std::size_t produced = 0;
  Decode(PackCodes({{4, 3}, {1, 3}, {6, 3}, {7, 4}}), 2, 3, &produced);
  EXPECT_EQ(produced, 3u);
}

TEST(LzwDecoder, PacksRowsOfEveryFormat) {
  for (auto [w, pf] : {std::pair{13, TPixelFormat::pf1bit}, {3, TPixelFormat::pf4bit}, {7, TPixelFormat::pf8bit}}) {
    const TBitmap src = RandomBitmap(w, 5, pf, 1u << BitsOf(pf), 11);
    const auto block = Encode(src);
    TBitmap back(w, 5, pf);
    DecodeImageData(JoinSubBlocks(block), back, block[0]);
    EXPECT_EQ(IndexesOf(back), IndexesOf(src));
    for (int y = 0; y < 5; ++y)  // bits past the width stay 0
      EXPECT_EQ(std::memcmp(back.ScanLine(y), src.ScanLine(y), platform::RowDataBytes(w, pf)), 0);
  }
}

TEST(Interlace, RowOrderAndRoundTrip) {
  EXPECT_EQ(InterlacedRowOrder(10), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  EXPECT_EQ(InterlacedRowOrder(1), (std::vector<int>{0}));
  TBitmap b(3, 10, TPixelFormat::pf8bit);
  const auto order = InterlacedRowOrder(10);
  for (int k = 0; k < 10; ++k) b.SetPixelIndex(0, k, static_cast<unsigned>(order[k]));
  DeinterlaceRows(b);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(b.PixelIndex(0, y), static_cast<unsigned>(y));
  const TBitmap before = b.Clone();
  InterlaceRows(b);
  DeinterlaceRows(b);
  EXPECT_EQ(IndexesOf(b), IndexesOf(before));
}

TEST(LzwDecoder, InterlacedDataPlacesRows) {
  const TBitmap src = RandomBitmap(9, 11, TPixelFormat::pf8bit, 256, 5);
  TBitmap stored = src.Clone();
  InterlaceRows(stored);
  const auto block = Encode(stored);
  TBitmap back(9, 11, TPixelFormat::pf8bit);
  DecodeImageData(JoinSubBlocks(block), back, 8, true);
  EXPECT_EQ(IndexesOf(back), IndexesOf(src));
}

}  // namespace
}  // namespace orvane::codec
