// The six enumerations of the interface, written once: the C++ enums and the
// type information's enumeration entries both come from this list.
#pragma once

#include <cstdint>

#include "automation/pp_for_each.h"

// E(Name, "{identifier}", (value name, number)...)
// clang-format off
#define ORVANE_GIF_ENUMS(E) \
  E(TxPenStyle, "{225E314B-4EA6-4780-9BF9-3E9AC7C344B6}", \
    (lsSolid, 0), (lsDash, 1), (lsDot, 2), (lsDashDot, 3), (lsDashDotDot, 4), (lsClear, 5)) \
  E(TxBrushStyle, "{37A37CA9-14BB-42BC-99BF-C242ED12A108}", \
    (fsSolid, 0), (fsClear, 1), (fsBDiagonal, 2), (fsFDiagonal, 3), (fsCross, 4), \
    (fsDiagCross, 5), (fsHorizontal, 6), (fsVertical, 7)) \
  E(TxJustifyType, "{4AAAF945-7455-41E8-9983-87E2E482ADB4}", \
    (jtLeft, 0), (jtCentre, 1), (jtRight, 2)) \
  E(TxDisposeMethod, "{46552852-132D-46DD-815D-E2D3237A5B47}", \
    (mdUnspecified, 0), (mdNoDispose, 1), (mdRestoreBackground, 2), (mdRestorePrevious, 3)) \
  E(TxMergePalette, "{A9189AE8-BC85-48FA-B04A-D1A3D1534F98}", \
    (pmCombine, 0), (pmExisting, 1), (pmNew, 2)) \
  E(TxDefaultPalette, "{BEFCC588-72A9-49EA-9884-75B16971010A}", \
    (pdEmpty, 0), (pdWebSafe, 1), (pdGreyScale, 2), (pdUnchanged, 3))
// clang-format on

namespace orvane::automation {

#define ORVANE_ENUM_VALUE(name, number) name = number,
#define ORVANE_ENUM_DECLARE(type, iid, ...) \
  enum type : std::int32_t { ORVANE_PP_FOR_EACH(ORVANE_ENUM_VALUE, __VA_ARGS__) };
ORVANE_GIF_ENUMS(ORVANE_ENUM_DECLARE)
#undef ORVANE_ENUM_DECLARE
#undef ORVANE_ENUM_VALUE

// Whether a value a client passed is one of its enumeration's names: a script
// can put any number in an enumeration argument.
#define ORVANE_ENUM_CASE(name, number) case name:
#define ORVANE_ENUM_VALID(type, iid, ...)                  \
  constexpr bool IsNamedValue(type value) {                \
    switch (value) {                                       \
      ORVANE_PP_FOR_EACH(ORVANE_ENUM_CASE, __VA_ARGS__)    \
        return true;                                       \
    }                                                      \
    return false;                                          \
  }
ORVANE_GIF_ENUMS(ORVANE_ENUM_VALID)
#undef ORVANE_ENUM_VALID
#undef ORVANE_ENUM_CASE

}  // namespace orvane::automation
