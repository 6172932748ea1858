// The C interface for bindings: tagged values in and out, the call itself
// made through IDispatch exactly as a late-bound script makes it.
#include "automation/c_api.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/identifiers.h"
#include "automation/igif.h"
#include "automation/member_info.h"
#include "platform/automation/class_objects.h"
#include "platform/automation/dispatch.h"
#include "platform/bitmap_handles.h"
#include "platform/colour_depths.h"
#include "platform/load_budget.h"
#include "platform/pixel_rows.h"
#include "platform/errors.h"

namespace {

using namespace orvane;
using namespace orvane::platform;

// An orvane_gif is the object's IDispatch, whichever library made it.
IDispatch* AsGif(orvane_gif* gif) { return reinterpret_cast<IDispatch*>(gif); }

// A malloc'd copy the caller frees with orvane_free; always NUL-terminated
// so text can be read as a C string too.
char* CopyOut(const void* data, std::size_t size) {
  // Allocates one byte more than asked, so a zero-size copy still returns a valid one-byte buffer
  // holding only the NUL, never null. An allocation failure surfaces as std::bad_alloc, which
  // Guarded turns into the out-of-memory status.
  char* p = static_cast<char*>(std::malloc(size + 1));
  if (!p) throw std::bad_alloc();
  if (size) std::memcpy(p, data, size);
  p[size] = '\0';
  return p;
}

// A null error pointer means the caller wants no text. If the copy cannot be allocated, *error
// stays null and only the returned status reports the failure.
void SetError(char** error, std::string_view text) {
  if (!error) return;
  *error = nullptr;
  try {
    *error = CopyOut(text.data(), text.size());
  } catch (const std::bad_alloc&) {
    // No room for the text: the status alone still tells what happened.
  }
}

// A required pointer that is null is the caller's mistake, answered before
// anything runs.
int32_t NullArgument(char** error) {
  // Used only on paths that run before Guarded, so nothing has been called yet and the status is
  // returned directly, not thrown.
  SetError(error, StatusText(status::kPointer));
  return status::kPointer;
}

// The picture behind a handle, or the object's own error for a handle that
// is not (or no longer) live.
std::shared_ptr<const TBitmap> LiveBitmap(int64_t handle) {
  // Holding the returned shared_ptr keeps the picture alive for the rest of the call, whatever
  // happens to the handle meanwhile.
  auto bitmap = ResolveBitmapHandle(static_cast<platform::HBITMAP>(handle));
  if (!bitmap) throw EInvalidGraphic("Invalid bitmap handle.");
  return bitmap;
}

// A failure of our own before or around the call, reported like the
// runtime would report it.
struct CallFailure {
  // Returned to the C caller as-is by Guarded, so it must be a real HRESULT, not a private code.
  HRESULT status;
  std::string text;
};

Variant ToVariant(const orvane_value& v) {
  // The integer and real fields are read only for the tags that use them. An unknown tag fails
  // with the bad-variant-type status, before GetIDsOfNames's result is used.
  switch (v.type) {
    case ORVANE_VALUE_EMPTY:
      return Variant();
    case ORVANE_VALUE_BOOL:
      return Variant::Bool(v.integer != 0);
    case ORVANE_VALUE_INT64:
      // Scripts pass the narrowest integer that holds the value; members
      // taking 32 bits then see no difference from a script's literal.
      if (v.integer >= std::numeric_limits<LONG>::min() && v.integer <= std::numeric_limits<LONG>::max())
        return Variant::I4(static_cast<LONG>(v.integer));
      // For example, 3000000000 lies beyond LONG's range and goes as an 8-byte integer, while 42
      // goes as a 4-byte one.
      return Variant::I8(v.integer);
    case ORVANE_VALUE_DOUBLE:
      return Variant::R8(v.real);
    case ORVANE_VALUE_STRING:
      // A null data pointer is allowed only with size 0, which gives an empty string; null with a
      // nonzero size fails before any conversion.
      if (!v.data && v.size) throw CallFailure{status::kPointer, StatusText(status::kPointer)};
      return Variant::Str(Utf8ToUtf16(std::string_view(v.data ? v.data : "", v.size)));
    case ORVANE_VALUE_BYTES:
      if (!v.data && v.size) throw CallFailure{status::kPointer, StatusText(status::kPointer)};
      // Variant::Bytes takes a ULONG count, so a larger size is refused with the out-of-memory
      // status rather than being truncated.
      if (v.size > std::numeric_limits<ULONG>::max())
        throw CallFailure{status::kOutOfMemory, StatusText(status::kOutOfMemory)};
      return Variant::Bytes(reinterpret_cast<const std::uint8_t*>(v.data), static_cast<ULONG>(v.size));
    default:
      throw CallFailure{status::kBadVarType, StatusText(status::kBadVarType)};
  }
}

orvane_value FromVariant(const VARIANT& v) {
  orvane_value out{};
  const VARTYPE vt = v.vt;
  // The zero-initialised value already has type 0, which is ORVANE_VALUE_EMPTY, so members without
  // a result come back empty.
  if (vt == VT_EMPTY || vt == VT_NULL) return out;
  if (vt == VT_BOOL) {
    out.type = ORVANE_VALUE_BOOL;
    out.integer = v.boolVal ? 1 : 0;
    return out;
  }
  if (vt == VT_R4 || vt == VT_R8) {
    out.type = ORVANE_VALUE_DOUBLE;
    out.real = vt == VT_R4 ? static_cast<double>(v.fltVal) : v.dblVal;
    return out;
  }
  if (vt == VT_BSTR) {
    const std::string text = BstrToUtf8(v.bstrVal);
    out.type = ORVANE_VALUE_STRING;
    out.data = CopyOut(text.data(), text.size());
    out.size = text.size();
    return out;
  }
  // Only one-dimensional arrays yield bytes; any other shape gives an empty byte value (n stays
  // 0).
  if (vt == (VT_ARRAY | VT_UI1)) {
    SAFEARRAY* psa = v.parray;
    std::size_t n = 0;
    if (psa && SafeArrayGetDim(psa) == 1) n = psa->rgsabound[0].cElements;
    void* data = nullptr;
    // The data is locked only when there is something to copy, and every locked path unlocks it,
    // including the path where CopyOut throws.
    if (n && status::Failed(SafeArrayAccessData(psa, &data))) throw CallFailure{status::kUnexpected, "Call failed."};
    out.type = ORVANE_VALUE_BYTES;
    try {
      out.data = CopyOut(data, n);
    } catch (...) {
      if (n) SafeArrayUnaccessData(psa);
      throw;
    }
    out.size = n;
    if (n) SafeArrayUnaccessData(psa);
    return out;
  }
  // Every integer kind, handles included.
  Variant wide;
  // Every remaining kind that converts to VT_I8 comes back as INT64; anything that does not
  // convert, such as an object reference, fails with the bad-variant-type status.
  if (status::Succeeded(VariantChangeType(wide.get(), &v, 0, VT_I8))) {
    out.type = ORVANE_VALUE_INT64;
    out.integer = wide.get()->llVal;
    return out;
  }
  throw CallFailure{status::kBadVarType, StatusText(status::kBadVarType)};
}

// Returns 0 for an unknown call kind, which Invoke rejects as an invalid argument.
WORD DispatchFlags(int32_t call) {
  switch (call) {
    case ORVANE_CALL_METHOD: return kDispatchMethod;
    case ORVANE_CALL_GET: return kDispatchPropertyGet;
    case ORVANE_CALL_PUT: return kDispatchPropertyPut;
    default: return 0;
  }
}

HRESULT Invoke(IDispatch* gif, const char* name, int32_t call, const orvane_value* args,
               std::size_t count, orvane_value* result, char** error) {
  const WORD flags = DispatchFlags(call);
  // Arguments may be null only when count is 0.
  if (!flags || (count && !args)) throw CallFailure{status::kInvalidArg, StatusText(status::kInvalidArg)};
  const bool put = call == ORVANE_CALL_PUT;

  // Utf8ToUtf16 and GetIDsOfNames decide how the name is matched; an unknown name fails here, with
  // the name appended to the status text.
  std::u16string wide = Utf8ToUtf16(name);
  LPOLESTR names[] = {OleChars(wide.data())};
  DISPID id = kDispIdUnknown;
  if (HRESULT hr = gif->GetIDsOfNames(kNullGuid, names, 1, 0, &id); status::Failed(hr))
    throw CallFailure{hr, std::string(StatusText(hr)) + " " + name};

  // The runtime's call frame: arguments last first, a put's value named.
  std::vector<Variant> owned;
  owned.reserve(count);
  // Builds the frame in reverse, so args[count - 1] lands at frame[0]. For a put, that is the
  // value, which is where the single named argument, kDispIdPropertyPut, points.
  for (std::size_t i = count; i-- > 0;) owned.push_back(ToVariant(args[i]));
  std::vector<VARIANT> frame;
  frame.reserve(count);
  // These are shallow copies. `owned` keeps the strings and arrays alive until Invoke returns and
  // frees them afterwards, so `frame` must never be cleared itself.
  for (Variant& v : owned) frame.push_back(*v.get());
  DISPID named = kDispIdPropertyPut;
  DISPPARAMS params{frame.data(), put ? &named : nullptr, static_cast<UINT>(frame.size()), put ? 1u : 0u};

  Variant value;
  EXCEPINFO excep{};
  UINT arg_err = 0;
  // Passing a result variant even for a put lets a member that returns nothing leave it empty.
  const HRESULT hr = gif->Invoke(id, kNullGuid, 0, flags, &params, value.get(), &excep, &arg_err);
  // A member's own failure arrives as the exception status. Its scode becomes the return value,
  // and its description is preferred over the generic status text.
  if (hr == status::kException) {
    const HRESULT status = excep.scode;
    std::string text = excep.bstrDescription ? BstrToUtf8(excep.bstrDescription)
                                             : std::string(StatusText(status));
    // The exception info is cleared on both paths so its strings are freed, whether or not the
    // member failed.
    ClearExcepInfo(&excep);
    SetError(error, text);
    // Returned rather than thrown, because the text has already been set; Guarded would otherwise
    // replace it.
    return status;
  }
  ClearExcepInfo(&excep);
  if (status::Failed(hr)) {
    std::string text = std::string(StatusText(hr)) + " " + name;
    // arg_err indexes the reversed frame. With count 3 and arg_err 0, the text names argument 3,
    // the last one the caller passed.
    if ((hr == status::kTypeMismatch || hr == status::kOverflow) && arg_err < count)
      text += " (argument " + std::to_string(count - arg_err) + ")";
    throw CallFailure{hr, text};
  }
  *result = FromVariant(*value.get());
  return hr;
}

// Runs a body that may throw, turning what it throws into a status and text.
template <class F>
int32_t Guarded(char** error, F&& body) {
  try {
    // The body either returns a status or throws. CallFailure is caught first so it keeps its
    // exact status.
    return body();
  } catch (const CallFailure& f) {
    SetError(error, f.text);
    return f.status;
  } catch (const std::bad_alloc&) {
    SetError(error, "Out of memory.");
    return status::kOutOfMemory;
  } catch (const std::exception& e) {
    SetError(error, e.what());
    return status::kUnexpected;
  } catch (...) {
    SetError(error, "Unexpected failure.");
    return status::kUnexpected;
  }
}

}  // namespace

extern "C" {

int32_t orvane_gif_create(orvane_gif** out) {
  // This entry point has no error text parameter, so every failure is reported by status alone.
  if (!out) return status::kPointer;
  *out = nullptr;
  return Guarded(nullptr, [&]() -> int32_t {
    IDispatch* gif = nullptr;
    const HRESULT hr = automation::CreateGifObject(IID_IDispatch, reinterpret_cast<void**>(&gif));
    // *out is written only on success. A failing status from the factory is returned as-is without
    // throwing, so it stays null then.
    if (status::Succeeded(hr)) *out = reinterpret_cast<orvane_gif*>(gif);
    return hr;
  });
}

int32_t orvane_gif_create_by_name(const char* name, orvane_gif** out, char** error) {
  if (error) *error = nullptr;
  if (!out) return status::kPointer;
  *out = nullptr;
  return Guarded(error, [&]() -> int32_t {
    if (!name) throw CallFailure{status::kPointer, StatusText(status::kPointer)};
    CLSID clsid;
    // If the name does not resolve, hr keeps the lookup's failure. If CoCreateInstance fails, it
    // keeps that failure instead. Either way the throw below reports it with the name.
    HRESULT hr = CLSIDFromName(Utf8ToUtf16(name), &clsid);
    if (status::Succeeded(hr)) {
      IDispatch* gif = nullptr;
      hr = CoCreateInstance(clsid, nullptr, IID_IDispatch, reinterpret_cast<void**>(&gif));
      if (status::Succeeded(hr)) {
        *out = reinterpret_cast<orvane_gif*>(gif);
        return hr;
      }
    }
    throw CallFailure{hr, std::string(StatusText(hr)) + " " + name};
  });
}

void orvane_gif_release(orvane_gif* gif) {
  if (!gif) return;
  // The wrapper is the object's IDispatch pointer itself, so this drops the reference that create
  // handed out.
  AsGif(gif)->Release();
  // A server library loaded for an object made by name goes once it says
  // it has nothing left alive.
  FreeUnusedServerLibraries();
}

int32_t orvane_gif_invoke(orvane_gif* gif, const char* name, int32_t call, const orvane_value* args,
                          size_t count, orvane_value* result, char** error) {
  if (error) *error = nullptr;
  // The result is reset before the null checks, so every failure leaves it EMPTY. Each argument
  // check fails with the pointer status.
  if (result) *result = orvane_value{};
  if (!gif || !name || !result) return NullArgument(error);
  // error is passed into Invoke too, because a member's own failure sets the text there and
  // returns rather than throwing.
  return Guarded(error, [&] { return Invoke(AsGif(gif), name, call, args, count, result, error); });
}

int32_t orvane_member_lookup(const char* name, orvane_member* out) {
  if (!name || !out) return status::kPointer;
  *out = orvane_member{nullptr, -1, -1, -1, 0, 0};
  return Guarded(nullptr, [&]() -> int32_t {
    // An unknown name finds no entry here and returns the unknown-name status, leaving *out at its
    // defaults.
    const automation::DispIdEntry* e = automation::FindByDispId(automation::FindDispId(Utf8ToUtf16(name)));
    if (!e) return status::kUnknownName;
    const automation::MemberInfo* any = e->method ? e->method : e->get ? e->get : e->put;
    out->name = any->name;
    if (e->method) {
      out->method_inputs = e->method->InputCount();
      out->method_has_result = e->method->HasResult() ? 1 : 0;
    }
    if (e->get) {
      out->get_inputs = e->get->InputCount();
      out->get_has_result = e->get->HasResult() ? 1 : 0;
    }
    // The value being put is counted among a put's inputs, so one is taken off to leave only the
    // indexes.
    if (e->put) out->put_inputs = e->put->InputCount() - 1;
    return status::kOk;
  });
}

const char* orvane_member_name(size_t n) {
  // Rows of one member sit next to each other (read side, then write side).
  const char* previous = nullptr;
  // Skipping a row whose name equals the previous one counts each member once. For rows Delay
  // (get), Delay (put), FrameCount, n = 0 gives Delay and n = 1 gives FrameCount.
  for (const automation::MemberInfo& m : automation::GifMembers()) {
    if (previous && std::strcmp(previous, m.name) == 0) continue;
    previous = m.name;
    if (n-- == 0) return m.name;
  }
  // A number past the last distinct member gives null.
  return nullptr;
}

void orvane_free(void* p) { std::free(p); }

int32_t orvane_bitmap_load(const char* path, int64_t* handle, char** error) {
  if (error) *error = nullptr;
  // On any failure *handle stays 0.
  if (!path || !handle) return NullArgument(error);
  *handle = 0;
  return Guarded(error, [&]() -> int32_t {
    *handle = static_cast<int64_t>(LoadBitmapHandle(path));
    return status::kOk;
  });
}

int32_t orvane_bitmap_save(int64_t handle, const char* path, char** error) {
  if (error) *error = nullptr;
  if (!path) return NullArgument(error);
  return Guarded(error, [&]() -> int32_t {
    // No pointer check is needed for the handle; an unknown handle is left to SaveBitmapHandle to
    // reject inside Guarded.
    SaveBitmapHandle(static_cast<platform::HBITMAP>(handle), path);
    return status::kOk;
  });
}

int32_t orvane_bitmap_destroy(int64_t handle) {
  // Returns 1 or 0 for whether a handle was destroyed; only a thrown failure gives a negative
  // status.
  return Guarded(nullptr, [&]() -> int32_t { return DestroyBitmapHandle(static_cast<platform::HBITMAP>(handle)) ? 1 : 0; });
}

void orvane_set_max_load_bytes(uint64_t bytes) { SetMaxLoadBytes(bytes); }

uint64_t orvane_max_load_bytes(void) { return MaxLoadBytes(); }

int32_t orvane_bitmap_load_bytes(const void* data, size_t size, int64_t* handle, char** error) {
  if (error) *error = nullptr;
  // A null data pointer is allowed only for zero bytes.
  if ((!data && size) || !handle) return NullArgument(error);
  *handle = 0;
  return Guarded(error, [&]() -> int32_t {
    *handle = static_cast<int64_t>(
        LoadBitmapHandleFromBytes(std::span(static_cast<const std::uint8_t*>(data), size)));
    return status::kOk;
  });
}

int32_t orvane_bitmap_from_rgb(int32_t width, int32_t height, const void* rgb, size_t size, int64_t* handle,
                               char** error) {
  if (error) *error = nullptr;
  if (!rgb || !handle) return NullArgument(error);
  *handle = 0;
  return Guarded(error, [&]() -> int32_t {
    // Checked first, so row below can never be 0 and width and height convert to size_t safely.
    if (width <= 0 || height <= 0) throw CallFailure{status::kInvalidArg, "A picture needs a positive width and height."};
    CheckBitmapSize(width, height);
    const std::size_t row = 3 * static_cast<std::size_t>(width);
    // Dividing instead of multiplying avoids overflow. Width 10 and height 4 need 120 bytes; with
    // 119, 119 / 30 = 3 is less than 4 and the call fails.
    if (size / row < static_cast<std::size_t>(height))
      throw CallFailure{status::kInvalidArg, "Fewer pixel bytes than 3 x width x height."};
    TBitmap bitmap(width, height, TPixelFormat::pf24bit);
    const auto* s = static_cast<const std::uint8_t*>(rgb);
    // The source rows are red, green, blue; SwapRedBlue writes each row into the bitmap's scan
    // line.
    for (int y = 0; y < height; ++y, s += row) SwapRedBlue(s, width, bitmap.ScanLine(y));
    *handle = static_cast<int64_t>(CreateBitmapHandle(std::move(bitmap)));
    return status::kOk;
  });
}

int32_t orvane_bitmap_size(int64_t handle, int32_t* width, int32_t* height, char** error) {
  if (error) *error = nullptr;
  if (!width || !height) return NullArgument(error);
  *width = *height = 0;
  return Guarded(error, [&]() -> int32_t {
    const auto bitmap = LiveBitmap(handle);
    *width = bitmap->Width();
    *height = bitmap->Height();
    return status::kOk;
  });
}

int32_t orvane_bitmap_read_rgb(int64_t handle, void* out, size_t size, char** error) {
  if (error) *error = nullptr;
  if (!out) return NullArgument(error);
  return Guarded(error, [&]() -> int32_t {
    const auto bitmap = LiveBitmap(handle);
    const std::size_t row = 3 * static_cast<std::size_t>(bitmap->Width());
    // row == 0 guards the division for a zero-width picture; bytes past 3 x width x height are
    // left untouched.
    if (row == 0 || size / row < static_cast<std::size_t>(bitmap->Height()))
      throw CallFailure{status::kInvalidArg, "The buffer holds fewer than 3 x width x height bytes."};
    TBitmap scratch;
    const TBitmap* rows = bitmap.get();
    // Non-24-bit pictures are converted on a clone; the clone is thrown away after the copy.
    if (bitmap->PixelFormat() != TPixelFormat::pf24bit) {
      scratch = bitmap->Clone();  // the handle's own picture stays as it is
      scratch.SetPixelFormat(TPixelFormat::pf24bit);
      rows = &scratch;
    }
    auto* d = static_cast<std::uint8_t*>(out);
    for (int y = 0; y < rows->Height(); ++y, d += row) SwapRedBlue(rows->ScanLine(y), rows->Width(), d);
    return status::kOk;
  });
}

int32_t orvane_bitmap_palette(int64_t handle, void* rgb, size_t size, int32_t* count, char** error) {
  if (error) *error = nullptr;
  if (!rgb || !count) return NullArgument(error);
  *count = 0;
  return Guarded(error, [&]() -> int32_t {
    const auto bitmap = LiveBitmap(handle);
    const std::vector<TColor>& palette = bitmap->Palette();
    // At most 256 entries, so 768 bytes always suffice; a true-colour picture has an empty palette
    // and writes nothing.
    if (size / 3 < palette.size()) throw CallFailure{status::kInvalidArg, "The buffer holds fewer than 3 bytes a palette entry."};
    auto* d = static_cast<std::uint8_t*>(rgb);
    for (const TColor c : palette) {
      *d++ = RedOf(c);
      *d++ = GreenOf(c);
      *d++ = BlueOf(c);
    }
    *count = static_cast<int32_t>(palette.size());
    return status::kOk;
  });
}

int32_t orvane_bitmap_read_indexes(int64_t handle, void* out, size_t size, char** error) {
  if (error) *error = nullptr;
  if (!out) return NullArgument(error);
  return Guarded(error, [&]() -> int32_t {
    const auto bitmap = LiveBitmap(handle);
    // Only paletted formats have indexes to unpack; true-colour fails with the invalid-argument
    // status.
    if (!IsPaletted(bitmap->PixelFormat())) throw CallFailure{status::kInvalidArg, "The bitmap has no palette."};
    const std::size_t row = static_cast<std::size_t>(bitmap->Width());
    if (row == 0 || size / row < static_cast<std::size_t>(bitmap->Height()))
      throw CallFailure{status::kInvalidArg, "The buffer holds fewer than width x height bytes."};
    auto* d = static_cast<std::uint8_t*>(out);
    for (int y = 0; y < bitmap->Height(); ++y, d += row)
      UnpackIndexes(bitmap->ScanLine(y), bitmap->PixelFormat(), bitmap->Width(), d);
    return status::kOk;
  });
}

int32_t orvane_bitmap_from_indexes(int32_t width, int32_t height, const void* indexes, size_t size,
                                   const void* palette, int32_t count, int64_t* handle, char** error) {
  if (error) *error = nullptr;
  if (!indexes || !palette || !handle) return NullArgument(error);
  *handle = 0;
  return Guarded(error, [&]() -> int32_t {
    if (width <= 0 || height <= 0) throw CallFailure{status::kInvalidArg, "A picture needs a positive width and height."};
    // Checked before PalettedFormatFor, which picks 1, 4 or 8 bits from the count.
    if (count < 1 || count > 256) throw CallFailure{status::kInvalidArg, "A palette has 1 to 256 entries."};
    CheckBitmapSize(width, height);
    const std::size_t row = static_cast<std::size_t>(width);
    if (size / row < static_cast<std::size_t>(height))
      throw CallFailure{status::kInvalidArg, "Fewer index bytes than width x height."};
    const TPixelFormat format = PalettedFormatFor(static_cast<unsigned>(count));
    TBitmap bitmap(width, height, format);
    std::vector<TColor> colours(static_cast<std::size_t>(count));
    const auto* p = static_cast<const std::uint8_t*>(palette);
    for (TColor& c : colours) {
      // Each palette entry takes 3 bytes, so the palette buffer must hold 3 x count bytes; its
      // size is not checked.
      c = RGB(p[0], p[1], p[2]);
      p += 3;
    }
    bitmap.SetPalette(colours.data(), count);
    std::vector<std::uint8_t> clamped(row);
    const auto* s = static_cast<const std::uint8_t*>(indexes);
    for (int y = 0; y < height; ++y, s += row) {
      // An index at or past the palette's end becomes 0. With count 2, a byte of 5 is stored as 0.
      for (std::size_t x = 0; x < row; ++x) clamped[x] = s[x] < count ? s[x] : 0;
      PackIndexes(clamped.data(), width, format, bitmap.ScanLine(y));
    }
    *handle = static_cast<int64_t>(CreateBitmapHandle(std::move(bitmap)));
    return status::kOk;
  });
}

}  // extern "C"
