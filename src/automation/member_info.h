// The member table as data: what dispatch by name, the type information and
// the command-line listing read. Built from the same rows as Igif.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/automation/dispatch.h"

namespace orvane::automation {

struct Igif;

enum class MemberKind : std::uint8_t { Method, Get, Put };
enum class ParamDir : std::uint8_t { In, Out };

struct ParamInfo {
  ParamDir dir;
  platform::VARTYPE vt;     // how the value travels in a variant
  bool is_enum;
  const char* type_name;    // as the interface declares it: I4, BSTR, TxPenStyle, ...
  const char* name;
};

// Calls the member on an object: `ins` holds the input arguments in their
// declared order; the result, if any, goes to `result`; an argument that
// cannot be coerced yields DISP_E_TYPEMISMATCH (or DISP_E_OVERFLOW) with its
// position in `bad_arg`.
using MemberInvoker = platform::HRESULT (*)(Igif* self, platform::VARIANT* const* ins,
                                            platform::VARIANT* result, unsigned* bad_arg);

inline constexpr int kMaxParams = 10;

struct MemberInfo {
  int number;  // 1-based position in the function table
  platform::DISPID dispid;
  const char* name;
  MemberKind kind;
  int param_count;  // inputs and result together
  std::array<ParamInfo, kMaxParams> params;
  MemberInvoker invoke;

  int InputCount() const { return HasResult() ? param_count - 1 : param_count; }
  bool HasResult() const { return param_count > 0 && params[param_count - 1].dir == ParamDir::Out; }
  const ParamInfo* Result() const { return HasResult() ? &params[param_count - 1] : nullptr; }
};

// All 161 rows in table order.
std::span<const MemberInfo> GifMembers();

const char* KindName(MemberKind kind);  // "method", "get", "put"

// Case-insensitive lookup of a member name; DISPID_UNKNOWN when unknown.
platform::DISPID FindDispId(std::u16string_view name);

// The rows that share one DISPID (method, or read and write side of a property).
struct DispIdEntry {
  const MemberInfo* method = nullptr;
  const MemberInfo* get = nullptr;
  const MemberInfo* put = nullptr;
};
const DispIdEntry* FindByDispId(platform::DISPID id);

struct EnumValueInfo {
  const char* name;
  std::int32_t value;
};
struct EnumInfo {
  const char* name;
  platform::GUID iid;
  std::span<const EnumValueInfo> values;
};
std::span<const EnumInfo> GifEnums();

}  // namespace orvane::automation
