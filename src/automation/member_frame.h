// What every Igif member shares: the guard that turns any exception into a
// failing status with published error information, the preset of results, the
// index checks and the conversions of booleans, strings and colours.
#pragma once

#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "automation/colour_text.h"
#include "automation/identifiers.h"
#include "platform/automation/dispatch.h"
#include "platform/errors.h"

namespace orvane::automation {

using platform::HRESULT;

// An index outside its range, raised by the members' own checks.
class EIndexError : public platform::Exception {
 public:
  using Exception::Exception;
};

// An error that carries its own automation status; the guard keeps it.
class EOleError : public platform::Exception {
 public:
  EOleError(HRESULT status, const std::string& message) : Exception(message), status_(status) {}
  HRESULT status() const { return status_; }

 private:
  HRESULT status_;
};

inline constexpr const char* kIndexOutOfRange = "Index out of range.";

// Publishes the calling thread's error information for a failed member.
void PublishError(std::string_view description);

// Runs a member body. Every exception becomes 0x8000FFFF (or the negative
// status an EOleError carries) with its message as the error description;
// success clears nothing, as the runtime's callers expect.
template <class F>
HRESULT Guarded(F&& body) noexcept {
  try {
    body();
    return platform::status::kOk;
  } catch (const EOleError& e) {
    PublishError(e.what());
    return e.status() < 0 ? e.status() : platform::status::kUnexpected;
  } catch (const std::bad_alloc&) {
    PublishError("Out of memory.");
  } catch (const std::exception& e) {
    PublishError(e.what());
  } catch (...) {
    PublishError("Unexpected failure.");
  }
  return platform::status::kUnexpected;
}

// A fresh BSTR, or std::bad_alloc.
platform::BSTR AllocBstr(std::u16string_view text);

// Result out-parameters are preset (null string, empty variant, zero) before
// the body runs, so a failing call hands back an empty value.
template <class T>
void PresetResult(T* out) {
  if constexpr (std::is_same_v<T, platform::VARIANT>) platform::VariantInit(out);
  else if constexpr (std::is_same_v<T, platform::BSTR>) *out = nullptr;
  else *out = T{};
}

template <class T, class V>
void StoreValue(T* out, V&& value) {
  if constexpr (std::is_same_v<T, platform::BSTR>) {
    *out = AllocBstr(value);
  } else if constexpr (std::is_same_v<T, platform::VARIANT_BOOL>) {
    *out = value ? platform::kVariantTrue : platform::kVariantFalse;
  } else if constexpr (std::is_same_v<T, platform::VARIANT>) {
    *out = value.Detach();
  } else {
    *out = static_cast<T>(value);
  }
}

// The frame of a member with a result: preset, guard, then store.
template <class T, class F>
HRESULT Returning(T* out, F&& body) noexcept {
  if (!out) return platform::status::kPointer;
  PresetResult(out);
  return Guarded([&] { StoreValue(out, body()); });
}

inline bool BoolIn(platform::VARIANT_BOOL v) { return v != 0; }
inline std::u16string_view TextIn(platform::BSTR s) { return platform::BstrView(s); }
inline platform::TColor ColourIn(platform::BSTR s) { return TextToColour(TextIn(s)); }

}  // namespace orvane::automation
