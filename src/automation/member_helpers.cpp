/*
 * Converts between what the interface passes and what the model uses: colour depth and bit counts,
 * the interface's brush-style numbering and the graphics layer's, font style flags, checked file
 * names, and byte arrays carried in variants. ByteArrayIn unwraps variants held by reference and
 * never copies more bytes than the array stores. It reports the element count through `file_size`.
 * ByteArrayOut refuses oversized data before it builds the variant.
 */
#include "automation/member_helpers.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/files.h"

namespace orvane::automation {

using namespace platform;

int DepthToBits(image::TGIFColourDepth depth) { return image::BitsOf(depth); }

image::TGIFColourDepth BitsToDepth(std::int32_t bits) {
  // A negative position means the bit count has no paletted depth. Otherwise the position is the
  // enumeration's value.
  const int position = PalettedDepthOfBits(bits);
  if (position < 0) throw EInvalidGraphic("ColorDepth must be 1, 4 or 8.");
  return static_cast<image::TGIFColourDepth>(position);
}

namespace {
// Interface value -> graphics layer value, name for name.
constexpr TBrushStyle kBrushFromInterface[] = {
    TBrushStyle::bsSolid,       TBrushStyle::bsClear,   TBrushStyle::bsBDiagonal,
    TBrushStyle::bsFDiagonal,   TBrushStyle::bsCross,   TBrushStyle::bsDiagCross,
    TBrushStyle::bsHorizontal,  TBrushStyle::bsVertical};
}  // namespace

TxBrushStyle BrushStyleToInterface(TBrushStyle style) {
  // The index at which the style appears in the table is its interface number. A style missing
  // from the table falls back to fsSolid.
  for (int i = 0; i < 8; ++i)
    if (kBrushFromInterface[i] == style) return static_cast<TxBrushStyle>(i);
  return fsSolid;
}

TBrushStyle BrushStyleFromInterface(std::int32_t style) {
  // Out-of-range numbers are clamped, so -3 reads entry 0 (bsSolid) and 12 reads entry 7
  // (bsVertical). The table is never read outside its eight entries.
  return kBrushFromInterface[std::clamp(style, 0, 7)];
}

void SetStyleFlag(TFont& font, TFontStyle flag, bool on) {
  // Only the one flag bit is set or cleared; the other style bits keep their values.
  font.Style = static_cast<TFontStyles>(on ? (font.Style | flag) : (font.Style & ~flag));
}

std::string FileNameIn(BSTR name) {
  std::string text = BstrToUtf8(name);
  CheckFileName(text);
  return text;
}

void CheckFileExists(const std::string& name, std::u16string_view given) {
  if (FileExists(name)) return;
  // For u"C:\\img\\a.gif" the cut falls at the last backslash, and the message reads "File not
  // found: a.gif". A name with no separator is shown whole.
  const std::size_t cut = given.find_last_of(u"\\:");
  const std::u16string_view bare = cut == std::u16string_view::npos ? given : given.substr(cut + 1);
  throw EInvalidGraphic("File not found: " + Utf16ToUtf8(bare));
}

std::vector<std::uint8_t> ByteArrayIn(const VARIANT& data, std::int32_t& file_size) {
  const VARIANT* v = &data;
  // Follow variants held by reference down to the one that holds the array.
  for (int depth = 0; v && v->vt == (VT_BYREF | VT_VARIANT) && depth < 16; ++depth) v = v->pvarVal;
  SAFEARRAY* psa = nullptr;
  // A by-reference array holds a pointer to the array pointer; a null outer pointer counts as no
  // array.
  if (v && (v->vt & VT_ARRAY)) psa = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
  if (!psa) throw EInvalidGraphic("Invalid argument.");
  LONG lower = 0, upper = 0;
  if (status::Failed(SafeArrayGetLBound(psa, 1, &lower)) || status::Failed(SafeArrayGetUBound(psa, 1, &upper)))
    throw EInvalidGraphic("Invalid argument.");
  // Bounds 1..10 give 10. An upper bound below the lower one gives 0 rather than a negative count,
  // and 64-bit arithmetic keeps the subtraction from overflowing.
  const std::int64_t count = std::max<std::int64_t>(0, std::int64_t{upper} - lower + 1);
  file_size = static_cast<std::int32_t>(count);
  // Never read past the array's data, whatever its element type.
  std::size_t available = psa->cbElements;
  // Element size times the elements of every dimension. For ten 4-byte elements that is 40, so a
  // count of 10 copies the first 10 bytes.
  for (USHORT d = 0; d < psa->cDims; ++d) available *= psa->rgsabound[d].cElements;
  const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(count), available);
  std::vector<std::uint8_t> bytes(take);
  void* p = nullptr;
  SafeArrayAccessData(psa, &p);
  if (take > 0) std::memcpy(bytes.data(), p, take);
  SafeArrayUnaccessData(psa);
  return bytes;
}

void CheckByteArraySize(std::uint64_t bytes) {
  if (bytes > kMaxByteArrayBytes)
    throw EInvalidGraphic("The GIF data is " + std::to_string(bytes) +
                          " bytes, more than a byte array holds (" + std::to_string(kMaxByteArrayBytes) +
                          "); write it with WriteFile instead.");
}

Variant ByteArrayOut(const std::vector<std::uint8_t>& bytes) {
  // Checked first, so oversized data fails with the size message instead of being cut short by the
  // ULONG cast.
  CheckByteArraySize(bytes.size());
  Variant v = Variant::Bytes(bytes.data(), static_cast<ULONG>(bytes.size()));
  // An empty variant is taken as a failed allocation. The guard then reports "Out of memory.".
  if (v.vt() == VT_EMPTY) throw std::bad_alloc();
  return v;
}

}  // namespace orvane::automation
