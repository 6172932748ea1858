// Type information served from the member and enumeration tables. The infos
// are immutable process-wide objects; their reference counts are nominal.
#include "automation/gif_type_info.h"

#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "automation/identifiers.h"
#include "automation/member_info.h"

namespace orvane::automation {

using namespace platform;

namespace {

constexpr HREFTYPE kHrefIgif = 0;
constexpr HREFTYPE kHrefOleColor = 0x100;
// Enumeration k (0-based, in GifEnums order) is reference k + 1.

std::u16string Wide(const char* s) { return Utf8ToUtf16(s); }

HRESULT SetName(BSTR* out, const std::u16string& text) {
  if (!out) return S_OK;  // the caller did not ask for this part
  *out = SysAllocString(std::u16string_view(text));
  return *out ? S_OK : E_OUTOFMEMORY;
}

TYPEDESC TypeDescOf(const ParamInfo& p) {
  TYPEDESC t{};
  t.vt = p.vt;
  if (std::strcmp(p.type_name, "OLE_COLOR") == 0) {
    t.vt = VT_USERDEFINED;
    t.hreftype = kHrefOleColor;
  } else if (p.is_enum) {
    const auto enums = GifEnums();
    for (std::size_t k = 0; k < enums.size(); ++k)
      if (std::strcmp(enums[k].name, p.type_name) == 0) {
        t.vt = VT_USERDEFINED;
        t.hreftype = static_cast<HREFTYPE>(k + 1);
      }
  }
  return t;
}

// The common, mostly refusing part of every type info here.
class TypeInfoBase : public ITypeInfo {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
      *ppv = static_cast<ITypeInfo*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetFuncDesc(UINT, FUNCDESC** d) override {
    if (d) *d = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetVarDesc(UINT, VARDESC** d) override {
    if (d) *d = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetRefTypeOfImplType(UINT, HREFTYPE*) override { return TYPE_E_ELEMENTNOTFOUND; }
  HRESULT GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override;
  HRESULT GetTypeAttr(TYPEATTR** attr) override {
    if (!attr) return E_POINTER;
    *attr = new TYPEATTR(Attr());
    return S_OK;
  }
  void ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
  void ReleaseFuncDesc(FUNCDESC* desc) override;
  void ReleaseVarDesc(VARDESC* desc) override;
  HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) override;

 protected:
  ~TypeInfoBase() = default;
  virtual TYPEATTR Attr() const = 0;
  static TYPEATTR BaseAttr(const GUID& guid, TYPEKIND kind, WORD major, WORD minor) {
    TYPEATTR a{};
    a.guid = guid;
    a.memidConstructor = MEMBERID_NIL;
    a.memidDestructor = MEMBERID_NIL;
    a.typekind = kind;
    a.wMajorVerNum = major;
    a.wMinorVerNum = minor;
    return a;
  }
};

// A FUNCDESC with the storage its pointers refer to.
struct FuncDescBlock {
  FUNCDESC desc;
  ELEMDESC params[kMaxParams];
  TYPEDESC pointees[kMaxParams];
};
struct VarDescBlock {
  VARDESC desc;
  VARIANT value;
};

void TypeInfoBase::ReleaseFuncDesc(FUNCDESC* desc) { delete reinterpret_cast<FuncDescBlock*>(desc); }
void TypeInfoBase::ReleaseVarDesc(VARDESC* desc) { delete reinterpret_cast<VarDescBlock*>(desc); }

class IgifTypeInfo final : public TypeInfoBase {
 public:
  HRESULT GetFuncDesc(UINT index, FUNCDESC** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const auto members = GifMembers();
    if (index >= members.size()) return TYPE_E_ELEMENTNOTFOUND;
    const MemberInfo& m = members[index];
    auto block = std::make_unique<FuncDescBlock>();
    FUNCDESC& d = block->desc;
    d.memid = m.dispid;
    d.funckind = FUNC_PUREVIRTUAL;
    d.invkind = m.kind == MemberKind::Method ? INVOKE_FUNC
                : m.kind == MemberKind::Get  ? INVOKE_PROPERTYGET
                                             : INVOKE_PROPERTYPUT;
    d.callconv = CC_STDCALL;
    d.cParams = static_cast<std::int16_t>(m.param_count);
    // Igif's members follow IDispatch's seven in the function table.
    d.oVft = static_cast<std::int16_t>((7 + index) * sizeof(void*));
    d.elemdescFunc.tdesc.vt = VT_HRESULT;
    for (int i = 0; i < m.param_count; ++i) {
      const ParamInfo& p = m.params[static_cast<std::size_t>(i)];
      ELEMDESC& e = block->params[i];
      e.tdesc = TypeDescOf(p);
      e.paramdesc.wParamFlags = PARAMFLAG_FIN;
      if (p.dir == ParamDir::Out) {
        // The result: a pointer to the type, out and retval.
        block->pointees[i] = e.tdesc;
        e.tdesc.vt = VT_PTR;
        e.tdesc.lptdesc = &block->pointees[i];
        e.paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
      }
    }
    d.lprgelemdescParam = block->params;
    *out = &block.release()->desc;
    return S_OK;
  }

  HRESULT GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
    if (!names || !count) return E_POINTER;
    *count = 0;
    const DispIdEntry* e = FindByDispId(memid);
    if (!e) return TYPE_E_ELEMENTNOTFOUND;
    const MemberInfo* m = e->method ? e->method : e->get ? e->get : e->put;
    if (max == 0) return S_OK;
    names[(*count)++] = SysAllocString(std::u16string_view(Wide(m->name)));
    for (int i = 0; i < m->InputCount() && *count < max; ++i)
      names[(*count)++] = SysAllocString(std::u16string_view(Wide(m->params[static_cast<std::size_t>(i)].name)));
    return S_OK;
  }

  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    ids[0] = FindDispId(names[0] ? std::u16string_view(names[0]) : u"");
    return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  }

  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    if (memid == MEMBERID_NIL) {
      SetName(name, u"Igif");
      return SetName(doc, kInterfaceHelp);
    }
    const DispIdEntry* e = FindByDispId(memid);
    if (!e) return TYPE_E_ELEMENTNOTFOUND;
    const MemberInfo* m = e->method ? e->method : e->get ? e->get : e->put;
    if (doc) *doc = nullptr;
    return SetName(name, Wide(m->name));
  }

 private:
  TYPEATTR Attr() const override {
    TYPEATTR a = BaseAttr(IID_Igif, TKIND_INTERFACE, kTypeLibraryMajor, kTypeLibraryMinor);
    a.cFuncs = static_cast<WORD>(GifMembers().size());
    a.cImplTypes = 1;
    a.cbSizeVft = static_cast<WORD>((7 + GifMembers().size()) * sizeof(void*));
    a.wTypeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
    return a;
  }
};

class EnumTypeInfo final : public TypeInfoBase {
 public:
  explicit EnumTypeInfo(const EnumInfo& e) : e_(e) {}

  HRESULT GetVarDesc(UINT index, VARDESC** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index >= e_.values.size()) return TYPE_E_ELEMENTNOTFOUND;
    auto block = std::make_unique<VarDescBlock>();
    VariantInit(&block->value);
    block->value.vt = VT_I4;
    block->value.lVal = e_.values[index].value;
    block->desc = VARDESC{};
    block->desc.memid = static_cast<MEMBERID>(index);
    block->desc.lpvarValue = &block->value;
    block->desc.elemdescVar.tdesc.vt = VT_I4;
    block->desc.varkind = VAR_CONST;
    *out = &block.release()->desc;
    return S_OK;
  }
  HRESULT GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
    if (!names || !count) return E_POINTER;
    *count = 0;
    if (memid < 0 || static_cast<std::size_t>(memid) >= e_.values.size()) return TYPE_E_ELEMENTNOTFOUND;
    if (max > 0) names[(*count)++] = SysAllocString(std::u16string_view(Wide(e_.values[static_cast<std::size_t>(memid)].name)));
    return S_OK;
  }
  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    if (doc) *doc = nullptr;
    if (memid == MEMBERID_NIL) return SetName(name, Wide(e_.name));
    if (memid < 0 || static_cast<std::size_t>(memid) >= e_.values.size()) return TYPE_E_ELEMENTNOTFOUND;
    return SetName(name, Wide(e_.values[static_cast<std::size_t>(memid)].name));
  }

 private:
  TYPEATTR Attr() const override {
    TYPEATTR a = BaseAttr(e_.iid, TKIND_ENUM, 1, 0);
    a.cVars = static_cast<WORD>(e_.values.size());
    return a;
  }
  const EnumInfo& e_;
};

// The standard colour type: an alias of a 32-bit unsigned integer.
class OleColorTypeInfo final : public TypeInfoBase {
 public:
  HRESULT GetNames(MEMBERID, BSTR*, UINT, UINT* count) override {
    if (count) *count = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    if (doc) *doc = nullptr;
    if (memid != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
    return SetName(name, u"OLE_COLOR");
  }

 private:
  TYPEATTR Attr() const override {
    TYPEATTR a = BaseAttr(MakeGuid("{66504301-BE0F-101A-8BBB-00AA00300CAB}"), TKIND_ALIAS, 0, 0);
    a.tdescAlias.vt = VT_UI4;
    return a;
  }
};

class ClassTypeInfo final : public TypeInfoBase {
 public:
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override {
    if (!ref) return E_POINTER;
    if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
    *ref = kHrefIgif;
    return S_OK;
  }
  HRESULT GetNames(MEMBERID, BSTR*, UINT, UINT* count) override {
    if (count) *count = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    if (memid != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
    SetName(name, kClassName);
    return SetName(doc, kClassDescription);
  }

 private:
  TYPEATTR Attr() const override {
    TYPEATTR a = BaseAttr(CLSID_gif, TKIND_COCLASS, kTypeLibraryMajor, kTypeLibraryMinor);
    a.cImplTypes = 1;
    a.wTypeFlags = TYPEFLAG_FCANCREATE;
    return a;
  }
};

// Every type of the library in its order: the six enumerations, Igif, gif.
class TypeLibrary final : public ITypeLib {
 public:
  TypeLibrary() {
    for (const EnumInfo& e : GifEnums()) enums_.push_back(std::make_unique<EnumTypeInfo>(e));
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeLib) {
      *ppv = static_cast<ITypeLib*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  UINT GetTypeInfoCount() override { return static_cast<UINT>(enums_.size() + 2); }
  HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = At(index);
    return *info ? S_OK : TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override {
    if (!kind) return E_POINTER;
    if (index >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
    *kind = index < enums_.size() ? TKIND_ENUM : index == enums_.size() ? TKIND_INTERFACE : TKIND_COCLASS;
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    for (UINT i = 0; i < GetTypeInfoCount(); ++i) {
      TYPEATTR* attr = nullptr;
      if (SUCCEEDED(At(i)->GetTypeAttr(&attr))) {
        const bool match = attr->guid == guid;
        At(i)->ReleaseTypeAttr(attr);
        if (match) {
          *info = At(i);
          return S_OK;
        }
      }
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetLibAttr(TLIBATTR** attr) override {
    if (!attr) return E_POINTER;
    *attr = new TLIBATTR{LIBID_OrvaneLib, 0, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32,
                         static_cast<WORD>(kTypeLibraryMajor), static_cast<WORD>(kTypeLibraryMinor), 0};
    return S_OK;
  }
  HRESULT GetDocumentation(std::int32_t index, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    if (index == -1) {
      if (ctx) *ctx = 0;
      if (file) *file = nullptr;
      SetName(name, kTypeLibraryName);
      return SetName(doc, kTypeLibraryHelp);
    }
    if (index < 0 || static_cast<UINT>(index) >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
    return At(static_cast<UINT>(index))->GetDocumentation(MEMBERID_NIL, name, doc, ctx, file);
  }
  void ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }

  // The position of one of the library's types; -1 for a type it imports.
  int IndexOf(const ITypeInfo* info) {
    for (UINT i = 0; i < GetTypeInfoCount(); ++i)
      if (At(i) == info) return static_cast<int>(i);
    return -1;
  }
  IgifTypeInfo& igif() { return igif_; }
  ClassTypeInfo& cls() { return cls_; }
  EnumTypeInfo* Enum(std::size_t k) { return k < enums_.size() ? enums_[k].get() : nullptr; }

 private:
  ITypeInfo* At(UINT index) {
    if (index < enums_.size()) return enums_[index].get();
    if (index == enums_.size()) return &igif_;
    if (index == enums_.size() + 1) return &cls_;
    return nullptr;
  }
  std::vector<std::unique_ptr<EnumTypeInfo>> enums_;
  IgifTypeInfo igif_;
  ClassTypeInfo cls_;
};

TypeLibrary& Library() {
  static TypeLibrary library;
  return library;
}

HRESULT TypeInfoBase::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
  const int at = Library().IndexOf(this);
  if (at < 0) {
    if (lib) *lib = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;  // the colour type belongs to the standard library
  }
  if (lib) *lib = &Library();
  if (index) *index = static_cast<UINT>(at);
  return S_OK;
}

HRESULT TypeInfoBase::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  static OleColorTypeInfo ole_color;
  if (ref == kHrefIgif) *info = &Library().igif();
  else if (ref == kHrefOleColor) *info = &ole_color;
  else if (ref >= 1) *info = Library().Enum(ref - 1);
  return *info ? S_OK : TYPE_E_ELEMENTNOTFOUND;
}

}  // namespace

HRESULT GetIgifTypeInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = &Library().igif();
  return S_OK;
}

HRESULT GetGifClassTypeInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = &Library().cls();
  return S_OK;
}

HRESULT GetGifTypeLib(ITypeLib** lib) {
  if (!lib) return E_POINTER;
  *lib = &Library();
  return S_OK;
}

}  // namespace orvane::automation
