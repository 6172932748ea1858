// orvane-idl: writes the interface description (IDL) of this build's type
// library, Igif with its members and the six enumerations, expanded from the
// same member and enumeration tables as the interface itself, so the
// description cannot drift from the code. The build runs it; the Windows
// flavour compiles its output into the library's type library.
//
//   orvane-idl [OUTPUT]      (standard output without OUTPUT)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "automation/gif_enums.h"
#include "automation/identifiers.h"
#include "automation/member_table.h"

namespace {

using namespace orvane;

// Identifiers in the IDL form: hex digits without braces.
std::string Uuid(const platform::GUID& g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return text;
}

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }  // ASCII only

// The IDL spelling of an automation type of the member table.
std::string IdlType(std::string_view type) {
  if (type == "I4") return "long";
  if (type == "R4") return "float";
  if (type == "BOOL") return "VARIANT_BOOL";
  // Bitmap handles are as wide as the build's pointers.
  if (type == "HANDLE") return ORVANE_64BIT ? "__int64" : "long";
  return std::string(type);  // BSTR, VARIANT, OLE_COLOR and the enumerations
}

struct Param {
  std::string_view dir, type, name;
};

std::string Member(int dispid, std::string_view name, std::string_view kind, std::initializer_list<Param> params) {
  std::ostringstream out;
  char id[16];
  std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(dispid));
  out << "    [";
  if (kind == "Get") out << "propget, ";
  if (kind == "Put") out << "propput, ";
  out << "id(" << id << ")]\n    HRESULT _stdcall " << name << "(";
  bool first = true;
  for (const Param& p : params) {
    if (!first) out << ", ";
    first = false;
    if (p.dir == "Out")
      out << "[out, retval] " << IdlType(p.type) << "* " << p.name;
    else
      out << "[in] " << IdlType(p.type) << " " << p.name;
  }
  out << ");\n";
  return out.str();
}

#define ORVANE_IDL_PARAM(dir, type, name) Param{#dir, #type, #name},
#define ORVANE_IDL_MEMBER(number, dispid, name, kind, ...) \
  out << Member(dispid, #name, #kind, {ORVANE_PP_FOR_EACH(ORVANE_IDL_PARAM, __VA_ARGS__)});

#define ORVANE_IDL_ENUM_VALUE(name, number) \
  out << separator << "    " #name " = " << (number);   \
  separator = ",\n";
#define ORVANE_IDL_ENUM(type, iid, ...)                                                        \
  out << "  typedef [uuid(" << Uuid(platform::MakeGuid(iid)) << "), version(1.0)]\n"          \
      << "  enum " #type "\n  {\n";                                                           \
  {                                                                                            \
    const char* separator = "";                                                                \
    ORVANE_PP_FOR_EACH(ORVANE_IDL_ENUM_VALUE, __VA_ARGS__)                                      \
  }                                                                                            \
  out << "\n  } " #type ";\n\n";

std::string Describe() {
  using namespace automation;
  std::ostringstream out;
  out << "// " << Narrow(kTypeLibraryName) << ": the type library of the `gif` class ("
      << (ORVANE_64BIT ? "64" : "32") << " bit build).\n"
      << "// Generated from the member table by orvane-idl; do not edit.\n\n"
      << "[\n  uuid(" << Uuid(LIBID_OrvaneLib) << "),\n  version(" << kTypeLibraryMajor << "." << kTypeLibraryMinor
      << "),\n  helpstring(\"" << Narrow(kTypeLibraryHelp) << "\")\n]\n"
      << "library " << Narrow(kTypeLibraryName) << "\n{\n\n"
      << "  importlib(\"stdole2.tlb\");\n\n"
      << "  interface Igif;\n  coclass " << Narrow(kClassName) << ";\n\n";
  ORVANE_GIF_ENUMS(ORVANE_IDL_ENUM)
  out << "  [\n    uuid(" << Uuid(IID_Igif) << "),\n    version(" << kTypeLibraryMajor << "." << kTypeLibraryMinor
      << "),\n    helpstring(\"" << Narrow(kInterfaceHelp) << "\"),\n    dual,\n    oleautomation\n  ]\n"
      << "  interface Igif: IDispatch\n  {\n";
  ORVANE_GIF_MEMBERS(ORVANE_IDL_MEMBER)
  out << "  };\n\n"
      << "  [\n    uuid(" << Uuid(CLSID_gif) << "),\n    version(" << kTypeLibraryMajor << "." << kTypeLibraryMinor
      << "),\n    helpstring(\"" << Narrow(kClassDescription) << "\")\n  ]\n"
      << "  coclass " << Narrow(kClassName) << "\n  {\n    [default] interface Igif;\n  };\n\n};\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: orvane-idl [OUTPUT]\n";
    return 2;
  }
  const std::string text = Describe();
  if (argc == 1) {
    std::cout << text;
    return std::cout ? 0 : 1;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::cerr << "orvane-idl: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
