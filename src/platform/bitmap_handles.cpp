/*
 * Joins the picture codecs, the file layer and the bitmap handle table. Loading reads the bytes
 * and decodes them by content. Saving picks an encoder from the path's extension. The handle
 * variants create a table entry or resolve one around these two calls.
 */
#include "platform/bitmap_handles.h"

#include "platform/bitmap_files.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace orvane::platform {

TBitmap LoadBitmapFile(const std::string& path) {
  return DecodePicture(ReadFileBytes(path), path);
}

void SaveBitmapFile(const TBitmap& bitmap, const std::string& path) {
  if (bitmap.Empty()) throw EInvalidGraphic("Cannot save an empty bitmap.");
  // Only the last four characters count, after ASCII letters are lowered, so "a.PNG" saves as PNG;
  // a path shorter than four characters gets an empty extension and is refused.
  std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == ".png")
    WriteFileReplacing(path, EncodePng(bitmap));
  else if (extension == ".bmp")
    WriteFileReplacing(path, EncodeBmp(bitmap));
  else
    throw EInvalidGraphic("Bitmaps are saved as .png or .bmp: " + path);
}

HBITMAP LoadBitmapHandle(const std::string& path) { return CreateBitmapHandle(LoadBitmapFile(path)); }

HBITMAP LoadBitmapHandleFromBytes(std::span<const std::uint8_t> bytes) {
  return CreateBitmapHandle(DecodePicture(bytes, "the picture bytes"));
}

void SaveBitmapHandle(HBITMAP handle, const std::string& path) {
  const std::shared_ptr<const TBitmap> bitmap = ResolveBitmapHandle(handle);
  if (!bitmap) throw EInvalidGraphic("Invalid bitmap handle.");
  SaveBitmapFile(*bitmap, path);
}

}  // namespace orvane::platform
