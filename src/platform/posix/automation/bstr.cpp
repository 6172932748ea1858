#include "platform/automation/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace orvane::platform {

// The byte length lives in the four bytes before the characters, as callers
// that measure a BSTR expect; a terminating NUL follows the characters.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > (std::numeric_limits<UINT>::max() - 8) / 2) return nullptr;
  const std::size_t bytes = std::size_t{length} * 2;
  auto* block = static_cast<unsigned char*>(std::malloc(4 + bytes + 2));
  if (!block) return nullptr;
  const std::uint32_t prefix = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &prefix, 4);
  auto* chars = reinterpret_cast<OLECHAR*>(block + 4);
  if (text)
    std::memcpy(chars, text, bytes);
  else
    std::memset(chars, 0, bytes);
  chars[length] = u'\0';
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR s) {
  if (s) std::free(reinterpret_cast<unsigned char*>(s) - 4);
}

UINT SysStringByteLen(BSTR s) {
  if (!s) return 0;
  std::uint32_t prefix;
  std::memcpy(&prefix, reinterpret_cast<unsigned char*>(s) - 4, 4);
  return prefix;
}

UINT SysStringLen(BSTR s) { return SysStringByteLen(s) / 2; }

}  // namespace orvane::platform
