// Conversions the member bodies share: enumeration mappings between the
// interface and the model, file names, and byte arrays in and out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/gif_enums.h"
#include "automation/member_frame.h"
#include "image/gif_types.h"
#include "platform/automation/variant.h"
#include "platform/graphics.h"

namespace orvane::automation {

inline constexpr const char* kFrameIndexOutOfRange = "Frame index out of range.";
inline constexpr const char* kColourIndexOutOfRange = "Colour index out of range.";

int DepthToBits(image::TGIFColourDepth depth);
// 1, 4 or 8; anything else is "ColorDepth must be 1, 4 or 8.".
image::TGIFColourDepth BitsToDepth(std::int32_t bits);

// The interface numbers brush styles in its own order.
TxBrushStyle BrushStyleToInterface(platform::TBrushStyle style);
platform::TBrushStyle BrushStyleFromInterface(std::int32_t style);

void SetStyleFlag(platform::TFont& font, platform::TFontStyle flag, bool on);

// A file name as the file system takes it; "Invalid file name." for one
// holding a NUL character, which the system would silently cut short.
std::string FileNameIn(platform::BSTR name);
// "File not found: " and the name without its folder (the text after the
// last backslash or colon) when the file existence test fails.
void CheckFileExists(const std::string& name, std::u16string_view given);

// The bytes of an array held by a variant (directly, by reference, or
// through a variant held by reference): the first dimension's count of bytes
// of its data. Sets `file_size` to that count. A variant without an array
// fails with "Invalid argument.".
std::vector<std::uint8_t> ByteArrayIn(const platform::VARIANT& data, std::int32_t& file_size);

// The most bytes a byte array with bounds 1..N can hold: its upper bound is a
// signed 32-bit number.
inline constexpr std::uint64_t kMaxByteArrayBytes = 0x7FFFFFFF;

// Throws EInvalidGraphic naming the size when `bytes` is more than a byte
// array can hold, so output is refused rather than cut short.
void CheckByteArraySize(std::uint64_t bytes);

// A byte-array variant with bounds 1..N holding the bytes.
platform::Variant ByteArrayOut(const std::vector<std::uint8_t>& bytes);

}  // namespace orvane::automation
