// How much memory one load may take. A server reads files, byte arrays and
// downloads it did not write, so what a load commits has to follow from what
// the input can really hold, not from the sizes the input claims.
//
// Two figures bound a load:
//  - the process-wide maximum for one load, 2 GiB unless the environment
//    variable ORVANE_MAX_LOAD_BYTES (read once, at the first load) or
//    SetMaxLoadBytes says otherwise; an input larger than it is refused
//    before it is read;
//  - the budget of one input of N bytes: kLoadFloorBytes plus
//    kLoadBytesPerInputByte for every input byte, never above the maximum.
//
// Why the multiple is safe for every complete image: an LZW code of w bits
// (w <= 12) stands for at most 2^w pixels, so one byte of image data yields
// at most 8 * 4096 / 12 < 2731 pixels. While decoding, a pixel costs one
// byte in the decoder's index buffer and at most four in its bitmap (rows
// are padded to four bytes, so a one-pixel-wide 8-bit frame spends four per
// pixel); each frame also carries a palette and tables (charged 4 KiB), and
// a frame needs at least 12 bytes of input. 5 * 2731 + 4096 / 12 < 14,000,
// rounded up to 16 KiB per input byte. Truncated or crafted data that
// claims more than it carries may use the floor, no more.
#pragma once

#include <cstdint>

namespace orvane::platform {

inline constexpr std::uint64_t kDefaultMaxLoadBytes = std::uint64_t{2} << 30;
inline constexpr const char* kMaxLoadBytesVariable = "ORVANE_MAX_LOAD_BYTES";
inline constexpr std::uint64_t kLoadFloorBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxPixelsPerLzwByte = 2731;
inline constexpr std::uint64_t kLoadBytesPerInputByte = 16384;

// The process-wide maximum for one load, in bytes.
std::uint64_t MaxLoadBytes();

// Sets the maximum for every later load in the process; 0 restores the
// default of the environment variable, or 2 GiB without it. Thread-safe.
void SetMaxLoadBytes(std::uint64_t bytes);

// The memory one load of an input of `inputBytes` may commit.
std::uint64_t LoadBudgetFor(std::uint64_t inputBytes);

// Parses the environment variable's form: a whole number of bytes,
// optionally followed by K, M or G (powers of 1024). 0 when malformed.
std::uint64_t ParseByteCount(const char* text);

// The running account of one load. Each allocation the input asks for is
// charged before it is made; one that would go over the budget throws
// EInvalidGraphic "Image too large." and nothing is allocated.
class TLoadBudget {
 public:
  explicit TLoadBudget(std::uint64_t inputBytes) : limit_(LoadBudgetFor(inputBytes)) {}

  void Charge(std::uint64_t bytes);
  std::uint64_t Limit() const { return limit_; }
  std::uint64_t Used() const { return used_; }

 private:
  std::uint64_t limit_;
  std::uint64_t used_ = 0;
};

}  // namespace orvane::platform
