/*
 * Prints one line for each function member of an object's default interface, read from its type
 * information. PrintMemberList asks the object for IProvideClassInfo and takes the class's first
 * implemented interface. It then walks that interface's function descriptions in order, writing
 * the index, member id, name, kind, the arguments and the result. TypeName turns a type
 * description into text, and KindText folds puts and putrefs into one kind.
 */
#include "member_listing.h"

#include <string>

namespace orvane::cli {

using namespace platform;

namespace {

std::string TypeName(ITypeInfo* owner, const TYPEDESC& t) {
  switch (t.vt) {
    // Pointers are shown by their target's name, so a BSTR* parameter prints as BSTR.
    case VT_PTR: return TypeName(owner, *t.lptdesc);
    case VT_I2: return "I2";
    case VT_I4: return "I4";
    case VT_I8: return "I8";
    case VT_R4: return "R4";
    case VT_R8: return "R8";
    case VT_UI4: return "UI4";
    case VT_BSTR: return "BSTR";
    case VT_BOOL: return "BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_USERDEFINED: {
      ITypeInfo* ref = nullptr;
      BString name;
      // If the referenced type info cannot be had, the name stays null and prints as '?'.
      if (status::Succeeded(owner->GetRefTypeInfo(t.hreftype, &ref)) && ref) {
        ref->GetDocumentation(kMemberIdNil, name.out(), nullptr, nullptr, nullptr);
        ref->Release();
      }
      return name.IsNull() ? "?" : name.Utf8();
    }
    // Any other type prints as its number, so a vt of 17 prints as vt17.
    default: return "vt" + std::to_string(t.vt);
  }
}

const char* KindText(INVOKEKIND k) {
  switch (k) {
    case INVOKE_PROPERTYGET: return "get";
    case INVOKE_PROPERTYPUT: case INVOKE_PROPERTYPUTREF: return "put";
    default: return "method";
  }
}

}  // namespace

bool PrintMemberList(IUnknown* object, std::ostream& out) {
  ComPtr<IProvideClassInfo> pci;
  if (status::Failed(object->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(pci.out()))))
    return false;
  ITypeInfo* cls = nullptr;
  HREFTYPE href = 0;
  ITypeInfo* itf = nullptr;
  // The chain stops at the first failure; implemented type 0 is the interface that gets listed.
  if (status::Failed(pci->GetClassInfo(&cls)) || status::Failed(cls->GetRefTypeOfImplType(0, &href)) ||
      status::Failed(cls->GetRefTypeInfo(href, &itf)))
    return false;
  TYPEATTR* attr = nullptr;
  if (status::Failed(itf->GetTypeAttr(&attr))) return false;
  // Only the count is kept, so the attribute block can be released before the loop.
  const UINT count = attr->cFuncs;
  itf->ReleaseTypeAttr(attr);
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* fd = nullptr;
    if (status::Failed(itf->GetFuncDesc(i, &fd))) return false;
    // names[0] receives the member's name and the rest receive its parameters' names; named counts
    // the filled slots, and each of them is freed at the end of the iteration.
    BSTR names[16] = {};
    UINT named = 0;
    itf->GetNames(fd->memid, names, 16, &named);
    out << (i + 1) << ' ' << fd->memid << ' ' << (named ? BstrToUtf8(names[0]) : "?") << ' '
        << KindText(fd->invkind) << " (";
    std::string result = "none";
    int shown = 0;
    for (int p = 0; p < fd->cParams; ++p) {
      const ELEMDESC& e = fd->lprgelemdescParam[p];
      // A retval parameter is the result rather than an argument, so it is shown after the arrow
      // and left out of the list.
      if (e.paramdesc.wParamFlags & kParamFlagRetVal) {
        result = TypeName(itf, e.tdesc);
        continue;
      }
      // The value of a put is unnamed in the type information.
      const std::string name = static_cast<UINT>(p + 1) < named ? BstrToUtf8(names[p + 1]) : "Value";
      out << (shown++ ? ", " : "") << name << ": " << TypeName(itf, e.tdesc);
    }
    out << ") -> " << result << '\n';
    for (UINT n = 0; n < named; ++n) SysFreeString(names[n]);
    itf->ReleaseFuncDesc(fd);
  }
  return true;
}

}  // namespace orvane::cli
