// The automation types the interface speaks, as tags for the member table:
// each tag knows its C++ in and out forms and its variant type.
#pragma once

#include <cstdint>

#include "automation/gif_enums.h"
#include "automation/member_table.h"
#include "platform/automation/variant.h"

namespace orvane::automation {

namespace tag {
struct I4 {};
struct R4 {};
struct BSTR {};
struct BOOL {};
struct VARIANT {};
struct OLE_COLOR {};
struct HANDLE {};  // a bitmap handle: I8 in the 64-bit build, I4 in the 32-bit one
using TxPenStyle = automation::TxPenStyle;
using TxBrushStyle = automation::TxBrushStyle;
using TxJustifyType = automation::TxJustifyType;
using TxDisposeMethod = automation::TxDisposeMethod;
using TxMergePalette = automation::TxMergePalette;
using TxDefaultPalette = automation::TxDefaultPalette;
}  // namespace tag

#if ORVANE_64BIT
using BitmapHandle = std::int64_t;
#else
using BitmapHandle = std::int32_t;
#endif

// The type as the interface declares it; enumerations travel as I4.
template <class Tag>
struct AutoType;
#define ORVANE_AUTO_TYPE(Tag, Cxx, Vt)                     \
  template <>                                              \
  struct AutoType<tag::Tag> {                              \
    using type = Cxx;                                      \
    static constexpr platform::VARTYPE vt = platform::Vt;  \
    static constexpr bool is_enum = false;                 \
    static constexpr const char* name = #Tag;              \
  };
#define ORVANE_AUTO_ENUM_TYPE(Enum, iid, ...)                    \
  template <>                                                    \
  struct AutoType<Enum> {                                        \
    using type = Enum;                                           \
    static constexpr platform::VARTYPE vt = platform::VT_I4;     \
    static constexpr bool is_enum = true;                        \
    static constexpr const char* name = #Enum;                   \
  };
ORVANE_GIF_ENUMS(ORVANE_AUTO_ENUM_TYPE)
#undef ORVANE_AUTO_ENUM_TYPE
ORVANE_AUTO_TYPE(I4, std::int32_t, VT_I4)
ORVANE_AUTO_TYPE(R4, float, VT_R4)
ORVANE_AUTO_TYPE(BSTR, platform::BSTR, VT_BSTR)
ORVANE_AUTO_TYPE(BOOL, platform::VARIANT_BOOL, VT_BOOL)
ORVANE_AUTO_TYPE(VARIANT, platform::VARIANT, VT_VARIANT)
ORVANE_AUTO_TYPE(OLE_COLOR, platform::OLE_COLOR, VT_UI4)
#if ORVANE_64BIT
ORVANE_AUTO_TYPE(HANDLE, BitmapHandle, VT_I8)
#else
ORVANE_AUTO_TYPE(HANDLE, BitmapHandle, VT_I4)
#endif
#undef ORVANE_AUTO_TYPE

template <class Tag>
using ParamIn = typename AutoType<Tag>::type;
template <class Tag>
using ParamOut = typename AutoType<Tag>::type*;

}  // namespace orvane::automation
