// The GIF file format's bytes and limits, named once for the reader, the
// writer and the LZW coders; and the choices this codec makes where the format
// leaves room, each with its reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::codec::gif {

// Signatures: "GIF" and the version, six bytes at the start of a file.
inline constexpr const char* kSignature87a = "GIF87a";
inline constexpr const char* kSignature89a = "GIF89a";
inline constexpr std::size_t kSignatureLength = 6;

// Block introducers and extension labels.
inline constexpr std::uint8_t kExtensionIntroducer = 0x21;
inline constexpr std::uint8_t kImageSeparator = 0x2C;
inline constexpr std::uint8_t kTrailer = 0x3B;
inline constexpr std::uint8_t kGraphicControlLabel = 0xF9;
inline constexpr std::uint8_t kApplicationLabel = 0xFF;
inline constexpr std::uint8_t kGraphicControlSize = 4;  // bytes in its one sub-block
inline constexpr std::uint8_t kBlockTerminator = 0x00;

// The looping extension: an application extension named "NETSCAPE2.0" whose
// sub-block 1 holds the loop count.
inline constexpr const char* kLoopingApplication = "NETSCAPE2.0";
inline constexpr std::size_t kLoopingApplicationLength = 11;
inline constexpr std::uint8_t kLoopingSubBlockId = 0x01;

// Packed fields of the screen and image descriptors.
inline constexpr std::uint8_t kTablePresent = 0x80;  // global or local colour table follows
inline constexpr std::uint8_t kInterlaced = 0x40;    // image descriptor only
inline constexpr std::uint8_t kSizeCodeMask = 0x07;  // table of 2^(code+1) entries

// LZW: codes are at most 12 bits wide, so a string table has 4096 entries.
inline constexpr unsigned kMaxCodeWidth = 12;
inline constexpr unsigned kMaxCodes = 1u << kMaxCodeWidth;

// A data sub-block holds at most 255 bytes after its length byte.
inline constexpr std::size_t kMaxSubBlock = 255;

// The choices, where the format allows more than one answer:
//
// - Image data is written in sub-blocks of 254 bytes, not 255. This system
//   has always cut them so, and files compared byte for byte with earlier
//   output must stay equal.
inline constexpr std::size_t kWrittenSubBlock = 254;
//
// - A graphic control extension applies to the next image only, but the
//   reader carries its delay, disposal and transparency on to later images
//   that have none of their own. Files written by older tools rely on it, and
//   earlier versions of this reader read them that way.
//
// - A decoded index wider than the frame's pixel format is masked to its bits
//   when the row is packed (5 in a 1-bit frame becomes 1) rather than
//   rejected: a slightly damaged file still shows its picture, as it always
//   has; an index past the palette in use reads as black.
//
// - A load commits memory against a budget before it allocates (the
//   platform's load budget), so a small file that declares a huge screen or
//   many large frames fails with a message instead of exhausting memory.

}  // namespace orvane::codec::gif
