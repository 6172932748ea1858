// Status codes of the automation runtime. A member returns one of these; a
// negative value is a failure.
//
// The runtime's own names for them (S_OK, E_FAIL, DISP_E_TYPEMISMATCH...) are
// macros in the Windows headers, so our code never spells them: it uses the
// constants of platform::status below, named after the runtime's name without
// its facility prefix (E_INVALIDARG is status::kInvalidArg), the same on
// every platform.
#pragma once

#include <cstdint>

// The calling convention of automation interfaces: __stdcall on 32-bit
// Windows, the platform's default everywhere else. Interfaces a client calls
// through the function table carry it in every member.
#if defined(_WIN32) && !defined(_WIN64)
#define ORVANE_STDMETHODCALLTYPE __stdcall
#else
#define ORVANE_STDMETHODCALLTYPE
#endif

#if defined(_WIN32)
#include "platform/win32/automation_types.h"
#else
namespace orvane::platform {

// Fixed widths, as the runtime's ABI has them on every system (a `long` is
// 64 bits on Linux).
using HRESULT = std::int32_t;
using SCODE = HRESULT;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;

}  // namespace orvane::platform
#endif

namespace orvane::platform {
// The widths of the ABI, the same on every system and flavour.
static_assert(sizeof(HRESULT) == 4 && sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DISPID) == 4 &&
              sizeof(LCID) == 4);
}  // namespace orvane::platform

namespace orvane::platform::status {

constexpr HRESULT Make(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT kOk = 0;
inline constexpr HRESULT kFalse = 1;
inline constexpr HRESULT kUnexpected = Make(0x8000FFFFu);
inline constexpr HRESULT kNotImpl = Make(0x80004001u);
inline constexpr HRESULT kNoInterface = Make(0x80004002u);
inline constexpr HRESULT kPointer = Make(0x80004003u);
inline constexpr HRESULT kFail = Make(0x80004005u);
inline constexpr HRESULT kOutOfMemory = Make(0x8007000Eu);
inline constexpr HRESULT kInvalidArg = Make(0x80070057u);
inline constexpr HRESULT kNoAggregation = Make(0x80040110u);
inline constexpr HRESULT kClassNotAvailable = Make(0x80040111u);
inline constexpr HRESULT kElementNotFound = Make(0x8002802Bu);
inline constexpr HRESULT kReadRegDb = Make(0x80040150u);
inline constexpr HRESULT kClassNotReg = Make(0x80040154u);
inline constexpr HRESULT kClassString = Make(0x800401F3u);
inline constexpr HRESULT kDllNotFound = Make(0x800401F8u);
inline constexpr HRESULT kErrorInDll = Make(0x800401F9u);

inline constexpr HRESULT kUnknownInterface = Make(0x80020001u);
inline constexpr HRESULT kMemberNotFound = Make(0x80020003u);
inline constexpr HRESULT kParamNotFound = Make(0x80020004u);
inline constexpr HRESULT kTypeMismatch = Make(0x80020005u);
inline constexpr HRESULT kUnknownName = Make(0x80020006u);
inline constexpr HRESULT kNoNamedArgs = Make(0x80020007u);
inline constexpr HRESULT kBadVarType = Make(0x80020008u);
inline constexpr HRESULT kException = Make(0x80020009u);
inline constexpr HRESULT kOverflow = Make(0x8002000Au);
inline constexpr HRESULT kBadIndex = Make(0x8002000Bu);
inline constexpr HRESULT kBadParamCount = Make(0x8002000Eu);
inline constexpr HRESULT kParamNotOptional = Make(0x8002000Fu);
inline constexpr HRESULT kArrayIsLocked = Make(0x8002000Du);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

}  // namespace orvane::platform::status

namespace orvane::platform {

// The runtime's own wording for a status that comes without a description
// of its member's, as a client shows it.
constexpr const char* StatusText(HRESULT hr) {
  switch (hr) {
    case status::kUnknownName: return "Unknown name.";
    case status::kMemberNotFound: return "Member not found.";
    case status::kBadParamCount: return "Invalid number of parameters.";
    case status::kTypeMismatch: return "Type mismatch.";
    case status::kOverflow: return "Out of present range.";
    case status::kParamNotOptional: return "Parameter not optional.";
    case status::kNoNamedArgs: return "Does not support named arguments.";
    case status::kBadVarType: return "Bad variable type.";
    case status::kInvalidArg: return "The parameter is incorrect.";
    case status::kPointer: return "Invalid pointer.";
    case status::kOutOfMemory: return "Out of memory.";
    case status::kFail: return "Unspecified error.";
    case status::kNoInterface: return "No such interface supported.";
    case status::kClassNotAvailable: return "Class not available from this library.";
    case status::kNoAggregation: return "Class does not support aggregation.";
    case status::kReadRegDb: return "The registry cannot be read.";
    case status::kClassNotReg: return "Class not registered.";
    case status::kClassString: return "Invalid class string.";
    case status::kDllNotFound: return "Registered library not found.";
    case status::kErrorInDll: return "Registered library cannot be loaded or lacks its exports.";
    default: return "Call failed.";
  }
}

}  // namespace orvane::platform
