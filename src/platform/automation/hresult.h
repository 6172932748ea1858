// Status codes of the automation runtime. A member returns one of these; a
// negative value is a failure.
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

namespace orvane::platform {

using HRESULT = std::int32_t;
using SCODE = HRESULT;
using ULONG = std::uint32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;

constexpr HRESULT MakeStatus(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_UNEXPECTED = MakeStatus(0x8000FFFFu);
inline constexpr HRESULT E_NOTIMPL = MakeStatus(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeStatus(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeStatus(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeStatus(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeStatus(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeStatus(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeStatus(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeStatus(0x80040111u);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeStatus(0x8002802Bu);
inline constexpr HRESULT REGDB_E_READREGDB = MakeStatus(0x80040150u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeStatus(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeStatus(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeStatus(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeStatus(0x800401F9u);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeStatus(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeStatus(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeStatus(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeStatus(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeStatus(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeStatus(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeStatus(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeStatus(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeStatus(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = MakeStatus(0x8002000Bu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeStatus(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeStatus(0x8002000Fu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeStatus(0x8002000Du);

// The runtime's own wording for a status that comes without a description
// of its member's, as a client shows it.
constexpr const char* StatusText(HRESULT hr) {
  switch (hr) {
    case DISP_E_UNKNOWNNAME: return "Unknown name.";
    case DISP_E_MEMBERNOTFOUND: return "Member not found.";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters.";
    case DISP_E_TYPEMISMATCH: return "Type mismatch.";
    case DISP_E_OVERFLOW: return "Out of present range.";
    case DISP_E_PARAMNOTOPTIONAL: return "Parameter not optional.";
    case DISP_E_NONAMEDARGS: return "Does not support named arguments.";
    case DISP_E_BADVARTYPE: return "Bad variable type.";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_POINTER: return "Invalid pointer.";
    case E_OUTOFMEMORY: return "Out of memory.";
    case E_FAIL: return "Unspecified error.";
    case E_NOINTERFACE: return "No such interface supported.";
    case CLASS_E_CLASSNOTAVAILABLE: return "Class not available from this library.";
    case CLASS_E_NOAGGREGATION: return "Class does not support aggregation.";
    case REGDB_E_READREGDB: return "The registry cannot be read.";
    case REGDB_E_CLASSNOTREG: return "Class not registered.";
    case CO_E_CLASSSTRING: return "Invalid class string.";
    case CO_E_DLLNOTFOUND: return "Registered library not found.";
    case CO_E_ERRORINDLL: return "Registered library cannot be loaded or lacks its exports.";
    default: return "Call failed.";
  }
}

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

}  // namespace orvane::platform
