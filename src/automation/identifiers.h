// The names under which the 32-bit and the 64-bit build are known; they differ
// so that both can live side by side on one machine.
#pragma once

#include "platform/automation/guid.h"

namespace orvane::automation {

#if ORVANE_64BIT
inline constexpr platform::IID IID_Igif = platform::MakeGuid("{2DDAF09A-7C3C-4AC8-8DF3-03D7138A081C}");
inline constexpr platform::CLSID CLSID_gif = platform::MakeGuid("{F63EFD6D-D51E-4B7C-B444-1B12EF3E7AD4}");
inline constexpr platform::GUID LIBID_OrvaneLib = platform::MakeGuid("{30CFC3D6-832F-409B-A767-C0080C0D1F61}");
inline constexpr char16_t kProgId[] = u"OrvaneLib64.gif";
inline constexpr char16_t kTypeLibraryName[] = u"OrvaneLib64";
inline constexpr char16_t kVersionText[] = u"Orvane 3.0.1.2 (64 bit) Version by Quillomar.";
// The platform key under which the type library's file is registered.
inline constexpr char kTypeLibraryPlatform[] = "win64";
#else
inline constexpr platform::IID IID_Igif = platform::MakeGuid("{94E7F586-22F1-4483-847A-7B582B1A4815}");
inline constexpr platform::CLSID CLSID_gif = platform::MakeGuid("{127EE299-9776-46F3-B7D3-4B83965C42E3}");
inline constexpr platform::GUID LIBID_OrvaneLib = platform::MakeGuid("{98B54640-E06E-4942-91C4-9970FBF3490A}");
inline constexpr char16_t kProgId[] = u"OrvaneLib.gif";
inline constexpr char16_t kTypeLibraryName[] = u"OrvaneLib";
inline constexpr char16_t kVersionText[] = u"Orvane 3.0.1.2 (32 bit) Version by Quillomar.";
inline constexpr char kTypeLibraryPlatform[] = "win32";
#endif

// Facts both builds share.
inline constexpr char16_t kTypeLibraryHelp[] = u"Orvane Library";
inline constexpr char16_t kClassName[] = u"gif";
inline constexpr char16_t kClassDescription[] = u"gif Object";
inline constexpr char16_t kInterfaceHelp[] = u"Dispatch interface for gif Object";
inline constexpr unsigned kTypeLibraryMajor = 3;
inline constexpr unsigned kTypeLibraryMinor = 0;
inline constexpr char kThreadingModel[] = "Both";

}  // namespace orvane::automation
