// Feeds arbitrary bytes to picture intake (PNG, JPEG, BMP, told apart by
// content) and to the Exif orientation reader. PNG bytes also go through
// both PNG paths: whatever the fast path decodes, libspng must decode to the
// same pixels, so the fast path never accepts what the slow one would not,
// nor reads it differently. Mutated PNG files rarely keep their checksums,
// so other bytes are also taken as a small picture's header and filtered
// rows (filter bytes included, valid or not) and made into a PNG with good
// checksums. Anything else may fail, but only cleanly.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include <zlib.h>

#include "platform/bitmap_files.h"
#include "platform/errors.h"
#include "platform/load_budget.h"
#include "platform/picture_orientation.h"
#include "platform/posix/png_decoder.h"

namespace {

using orvane::platform::TBitmap;

bool SameBitmap(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat() ||
      a.Palette() != b.Palette())
    return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), a.Stride()) != 0) return false;
  return true;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                         static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
  PutBigEndian(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  PutBigEndian(out, static_cast<std::uint32_t>(::crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
}

// Bytes 0 to 4: colour type, width, height, palette entries, how many IDAT
// chunks (and whether there is transparency and whether filter types are
// left as they come); the rest, repeated as needed, the filtered rows.
std::vector<std::uint8_t> MadePng(std::span<const std::uint8_t> in) {
  if (in.size() < 6) return {};
  static const std::uint8_t kTypes[] = {0, 2, 3, 4, 6}, kSamples[] = {1, 3, 1, 2, 4};
  const unsigned kind = in[0] % 5, width = in[1] % 48 + 1, height = in[2] % 24 + 1, entries = in[3] + 1u;
  const unsigned parts = in[4] % 4 + 1;
  const std::span<const std::uint8_t> rows = in.subspan(5);
  std::vector<std::uint8_t> raw((1 + std::size_t{width} * kSamples[kind]) * height);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = rows[i % rows.size()];
  // Filter types 0 to 4, but for one input in eight, which keeps its bytes.
  const std::size_t stride = raw.size() / height;
  if ((in[4] & 0xE0) != 0)
    for (std::size_t at = 0; at < raw.size(); at += stride) raw[at] %= 5;
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK) return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> ihdr;
  PutBigEndian(ihdr, width);
  PutBigEndian(ihdr, height);
  ihdr.insert(ihdr.end(), {8, kTypes[kind], 0, 0, 0});
  PutChunk(png, "IHDR", ihdr.data(), ihdr.size());
  if (kTypes[kind] == 3) {
    std::vector<std::uint8_t> plte(3 * std::size_t{entries});
    for (std::size_t i = 0; i < plte.size(); ++i) plte[i] = rows[(i * 7) % rows.size()];
    PutChunk(png, "PLTE", plte.data(), plte.size());
    if (in[4] & 0x10) PutChunk(png, "tRNS", plte.data(), std::min<std::size_t>(entries, rows.size()));
  }
  const std::size_t step = packed.size() / parts + 1;
  for (std::size_t from = 0; from < packed.size(); from += step)
    PutChunk(png, "IDAT", packed.data() + from, std::min(step, packed.size() - from));
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

// Whatever the fast path decodes, libspng decodes to the same bitmap.
void CompareTheTwoPaths(std::span<const std::uint8_t> png) {
  using namespace orvane::platform;
  TBitmap fast;
  try {
    fast = DecodePngBy(png, TPngPath::FastOnly);
  } catch (const Exception&) {
    return;
  }
  TBitmap slow;
  try {
    slow = DecodePngBy(png, TPngPath::Libspng);
  } catch (const Exception&) {
    __builtin_trap();  // the fast path took what libspng refuses
  }
  if (!SameBitmap(fast, slow)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane::platform;
  // Big pictures under the fuzzer's instrumentation only trip its time-out.
  static const bool limited = (SetMaxLoadBytes(16u << 20), true);
  (void)limited;
  const std::span<const std::uint8_t> bytes(data, size);
  const int orientation = ExifOrientation(bytes);
  if (orientation < 1 || orientation > 8) __builtin_trap();
  try {
    DecodePicture(bytes, "fuzz");
  } catch (const Exception&) {
  }
  if (LooksLikePng(bytes)) {
    CompareTheTwoPaths(bytes);
  } else {
    const std::vector<std::uint8_t> made = MadePng(bytes);
    if (!made.empty()) CompareTheTwoPaths(made);
  }
  return 0;
}
