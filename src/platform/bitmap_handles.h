// Bitmap handles: our stand-in for the operating system's bitmap objects
// that scripts pass around as plain integers. A process-wide, thread-safe
// table maps each handle to the bitmap it owns. Handle 0 and any value the
// table does not know denote no usable bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/bitmap.h"

namespace orvane::platform {

// 64 bits wide in the 64-bit build, 32 bits in the 32-bit one.
using HBITMAP = std::uintptr_t;

// Gives the bitmap a new handle, never 0 and never one still in use.
HBITMAP CreateBitmapHandle(TBitmap bitmap);

// The bitmap behind a handle, shared so that it stays valid while the
// caller uses it even if another thread destroys the handle; null for 0 or
// an unknown handle.
std::shared_ptr<const TBitmap> ResolveBitmapHandle(HBITMAP handle);

// Removes the handle and hands its bitmap to the caller (an object that
// takes over a handle); nothing for 0 or an unknown handle.
std::optional<TBitmap> TakeBitmapHandle(HBITMAP handle);

// Destroys the handle and its bitmap; false when there was nothing to destroy.
bool DestroyBitmapHandle(HBITMAP handle);

// Number of live handles, for leak checks in tests.
std::size_t BitmapHandleCount();

// Reads a PNG, JPEG or BMP file (told apart by content). Paletted files keep
// their palette (1, 4 or 8 bits per pixel); the others come in as 24-bit,
// an alpha channel composited over white. Throws EFileError when the file
// cannot be read and EInvalidGraphic when it is none of them or is damaged.
TBitmap LoadBitmapFile(const std::string& path);

// Writes the bitmap as PNG or BMP, chosen by the extension (.png, .bmp,
// letter case ignored); paletted bitmaps stay paletted. Throws
// EInvalidGraphic for another extension or an empty bitmap, EFileError when
// the file cannot be written.
void SaveBitmapFile(const TBitmap& bitmap, const std::string& path);

// A file loaded into a new handle, and a handle's bitmap saved to a file
// (EInvalidGraphic "Invalid bitmap handle." for 0 or an unknown handle).
HBITMAP LoadBitmapHandle(const std::string& path);
// The same for a picture already in memory (an upload, a pipe).
HBITMAP LoadBitmapHandleFromBytes(std::span<const std::uint8_t> bytes);
void SaveBitmapHandle(HBITMAP handle, const std::string& path);

}  // namespace orvane::platform
