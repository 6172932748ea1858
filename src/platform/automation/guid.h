// Globally unique identifiers: the 128-bit names of interfaces and classes,
// with the registry text form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#if defined(_WIN32)
#include "platform/win32/automation_types.h"
#else
namespace orvane::platform {

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8]{};

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

}  // namespace orvane::platform
#endif

namespace orvane::platform {

// The all-zero identifier (the runtime's GUID_NULL and IID_NULL).
inline constexpr GUID kNullGuid{};

// Parses the text form, with or without the braces; nothing on any other text.
std::optional<GUID> ParseGuid(std::string_view text);
// Formats in the braced registry form with capital hex digits.
std::string FormatGuid(const GUID& guid);

// Builds a GUID from its text at compile time; a malformed literal does not compile.
consteval GUID MakeGuid(const char (&s)[39]) {
  auto hex = [](char c) -> std::uint32_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    throw "not a hex digit";
  };
  auto read = [&](int from, int digits) {
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) v = v * 16 + hex(s[from + i]);
    return v;
  };
  if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
    throw "malformed GUID";
  GUID g{};
  g.Data1 = read(1, 8);
  g.Data2 = static_cast<std::uint16_t>(read(10, 4));
  g.Data3 = static_cast<std::uint16_t>(read(15, 4));
  g.Data4[0] = static_cast<std::uint8_t>(read(20, 2));
  g.Data4[1] = static_cast<std::uint8_t>(read(22, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<std::uint8_t>(read(25 + 2 * i, 2));
  return g;
}

}  // namespace orvane::platform
