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

// Reference numbers put in TYPEDESCs and returned by GetRefTypeOfImplType. GetRefTypeInfo turns
// them back into infos: 0 is Igif, 0x100 is the colour alias, and 1 upward are the enumerations.
constexpr HREFTYPE kHrefIgif = 0;
constexpr HREFTYPE kHrefOleColor = 0x100;
// Enumeration k (0-based, in GifEnums order) is reference k + 1.

std::u16string Wide(const char* s) { return Utf8ToUtf16(s); }

// Writes a newly allocated BSTR, which the caller then owns. Callers that fill a name and then a
// doc return only the second call's status.
HRESULT SetName(BSTR* out, const std::u16string& text) {
  if (!out) return status::kOk;  // the caller did not ask for this part
  *out = SysAllocString(std::u16string_view(text));
  return *out ? status::kOk : status::kOutOfMemory;
}

// The OLE_COLOR type name is checked before is_enum. An enumeration is matched by name to its
// GifEnums position k and given reference k + 1, so TxJustifyType, third in the list, becomes
// reference 3. A type that is neither keeps the parameter's own vt.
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
class TypeInfoBase : public BrowsingTypeInfo {
 public:
  // Hands out this object without counting, consistent with AddRef and Release, which always
  // return 1.
  HRESULT ORVANE_STDMETHODCALLTYPE QueryInterface(const IID& riid, void** ppv) override {
    if (!ppv) return status::kPointer;
    if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
      *ppv = static_cast<ITypeInfo*>(this);
      return status::kOk;
    }
    *ppv = nullptr;
    return status::kNoInterface;
  }
  ULONG ORVANE_STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG ORVANE_STDMETHODCALLTYPE Release() override { return 1; }
  // Infos without functions or variables report not found; IgifTypeInfo and EnumTypeInfo override
  // these.
  HRESULT ORVANE_STDMETHODCALLTYPE GetFuncDesc(UINT, FUNCDESC** d) override {
    if (d) *d = nullptr;
    return status::kElementNotFound;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetVarDesc(UINT, VARDESC** d) override {
    if (d) *d = nullptr;
    return status::kElementNotFound;
  }
  // Only ClassTypeInfo has an implemented type to refer to.
  HRESULT ORVANE_STDMETHODCALLTYPE GetRefTypeOfImplType(UINT, HREFTYPE*) override {
    return status::kElementNotFound;
  }
  // Only IgifTypeInfo maps names to member ids.
  HRESULT ORVANE_STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override {
    return status::kUnknownName;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override;
  // Returns a heap copy of Attr(); ReleaseTypeAttr on any info of this base deletes it.
  HRESULT ORVANE_STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attr) override {
    if (!attr) return status::kPointer;
    *attr = new TYPEATTR(Attr());
    return status::kOk;
  }
  void ORVANE_STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
  void ORVANE_STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* desc) override;
  void ORVANE_STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* desc) override;
  HRESULT ORVANE_STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** lib, UINT* index) override;

 protected:
  ~TypeInfoBase() = default;
  virtual TYPEATTR Attr() const = 0;
  // All other fields stay zero; constructor and destructor ids are nil because no type here has
  // such members.
  static TYPEATTR BaseAttr(const GUID& guid, TYPEKIND kind, WORD major, WORD minor) {
    TYPEATTR a{};
    a.guid = guid;
    a.memidConstructor = kMemberIdNil;
    a.memidDestructor = kMemberIdNil;
    a.typekind = kind;
    a.wMajorVerNum = major;
    a.wMinorVerNum = minor;
    return a;
  }
};

// A FUNCDESC with the storage its pointers refer to.
struct FuncDescBlock {
  // desc is the first member, so the FUNCDESC pointer handed out is the block's own address.
  // ReleaseFuncDesc casts it back and deletes the whole block, and params and pointees live
  // exactly as long as desc.
  FUNCDESC desc;
  ELEMDESC params[kMaxParams];
  // For an out parameter, this holds the pointed-to type that its ELEMDESC's lptdesc refers to.
  TYPEDESC pointees[kMaxParams];
};
// Same first-member layout as FuncDescBlock; lpvarValue points at value inside the block.
struct VarDescBlock {
  VARDESC desc;
  VARIANT value;
};

// Only descs made by these infos may come here; the base GetFuncDesc hands out null, and deleting
// null does nothing.
void ORVANE_STDMETHODCALLTYPE TypeInfoBase::ReleaseFuncDesc(FUNCDESC* desc) {
  delete reinterpret_cast<FuncDescBlock*>(desc);
}
void ORVANE_STDMETHODCALLTYPE TypeInfoBase::ReleaseVarDesc(VARDESC* desc) {
  delete reinterpret_cast<VarDescBlock*>(desc);
}

// Describes Igif with one FUNCDESC per member-table row, in table order. So the index passed to
// GetFuncDesc is also the row's vtable position.
class IgifTypeInfo final : public TypeInfoBase {
 public:
  HRESULT ORVANE_STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** out) override {
    if (!out) return status::kPointer;
    *out = nullptr;
    const auto members = GifMembers();
    if (index >= members.size()) return status::kElementNotFound;
    const MemberInfo& m = members[index];
    auto block = std::make_unique<FuncDescBlock>();
    FUNCDESC& d = block->desc;
    d.memid = m.dispid;
    d.funckind = FUNC_PUREVIRTUAL;
    // A row of kind Put becomes INVOKE_PROPERTYPUT; a putref is never described.
    d.invkind = m.kind == MemberKind::Method ? INVOKE_FUNC
                : m.kind == MemberKind::Get  ? INVOKE_PROPERTYGET
                                             : INVOKE_PROPERTYPUT;
    d.callconv = CC_STDCALL;
    // Counts every parameter, including the out result, whereas GetNames names only the inputs.
    d.cParams = static_cast<std::int16_t>(m.param_count);
    // Igif's members follow IDispatch's seven in the function table.
    d.oVft = static_cast<std::int16_t>((7 + index) * sizeof(void*));
    // Every function returns HRESULT; a value comes back through its out, retval parameter.
    d.elemdescFunc.tdesc.vt = VT_HRESULT;
    for (int i = 0; i < m.param_count; ++i) {
      const ParamInfo& p = m.params[static_cast<std::size_t>(i)];
      ELEMDESC& e = block->params[i];
      e.tdesc = TypeDescOf(p);
      e.paramdesc.wParamFlags = kParamFlagIn;
      if (p.dir == ParamDir::Out) {
        // The result: a pointer to the type, out and retval.
        block->pointees[i] = e.tdesc;
        e.tdesc.vt = VT_PTR;
        // lptdesc points into the same block, so it stays valid until ReleaseFuncDesc.
        e.tdesc.lptdesc = &block->pointees[i];
        e.paramdesc.wParamFlags = kParamFlagOut | kParamFlagRetVal;
      }
    }
    d.lprgelemdescParam = block->params;
    *out = &block.release()->desc;
    return status::kOk;
  }

  // Picks the row as DispatchGetIDsOfNames does: method, else get, else put. names[0] is the
  // member's name, followed by its input names up to max. With max 2 and three inputs, count ends
  // at 2.
  HRESULT ORVANE_STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
    if (!names || !count) return status::kPointer;
    *count = 0;
    const DispIdEntry* e = FindByDispId(memid);
    if (!e) return status::kElementNotFound;
    const MemberInfo* m = e->method ? e->method : e->get ? e->get : e->put;
    // A max of 0 succeeds with no names written.
    if (max == 0) return status::kOk;
    names[(*count)++] = SysAllocString(std::u16string_view(Wide(m->name)));
    for (int i = 0; i < m->InputCount() && *count < max; ++i)
      names[(*count)++] = SysAllocString(std::u16string_view(Wide(m->params[static_cast<std::size_t>(i)].name)));
    return status::kOk;
  }

  // Resolves only the member name; the remaining ids are left untouched, unlike
  // DispatchGetIDsOfNames, which maps argument names.
  HRESULT ORVANE_STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (!names || !ids || count == 0) return status::kInvalidArg;
    ids[0] = FindDispId(OleTextView(names[0]));
    return ids[0] == kDispIdUnknown ? status::kUnknownName : status::kOk;
  }

  // A nil memid describes the interface itself. A member gets its name but no doc string.
  HRESULT ORVANE_STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx,
                                                    BSTR* file) override {
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    if (memid == kMemberIdNil) {
      SetName(name, u"Igif");
      return SetName(doc, kInterfaceHelp);
    }
    const DispIdEntry* e = FindByDispId(memid);
    if (!e) return status::kElementNotFound;
    const MemberInfo* m = e->method ? e->method : e->get ? e->get : e->put;
    if (doc) *doc = nullptr;
    return SetName(name, Wide(m->name));
  }

 private:
  // The vtable holds IDispatch's seven slots plus one per row; ten rows on 64-bit give 17 × 8 =
  // 136 bytes.
  TYPEATTR Attr() const override {
    TYPEATTR a = BaseAttr(IID_Igif, TKIND_INTERFACE, kTypeLibraryMajor, kTypeLibraryMinor);
    a.cFuncs = static_cast<WORD>(GifMembers().size());
    a.cImplTypes = 1;
    a.cbSizeVft = static_cast<WORD>((7 + GifMembers().size()) * sizeof(void*));
    a.wTypeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
    return a;
  }
};

// One per GifEnums entry. e_ refers to that entry, which must outlive this info.
class EnumTypeInfo final : public TypeInfoBase {
 public:
  explicit EnumTypeInfo(const EnumInfo& e) : e_(e) {}

  // The memid is the value's position in the list, not its number. The constant's number is
  // carried as a VT_I4 in the block's own VARIANT.
  HRESULT ORVANE_STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** out) override {
    if (!out) return status::kPointer;
    *out = nullptr;
    if (index >= e_.values.size()) return status::kElementNotFound;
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
    return status::kOk;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
    if (!names || !count) return status::kPointer;
    *count = 0;
    // A negative memid is rejected before the cast, where it would otherwise wrap to a huge index.
    if (memid < 0 || static_cast<std::size_t>(memid) >= e_.values.size()) return status::kElementNotFound;
    if (max > 0) names[(*count)++] = SysAllocString(std::u16string_view(Wide(e_.values[static_cast<std::size_t>(memid)].name)));
    return status::kOk;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx,
                                                    BSTR* file) override {
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    if (doc) *doc = nullptr;
    // A nil memid names the enumeration itself.
    if (memid == kMemberIdNil) return SetName(name, Wide(e_.name));
    if (memid < 0 || static_cast<std::size_t>(memid) >= e_.values.size()) return status::kElementNotFound;
    return SetName(name, Wide(e_.values[static_cast<std::size_t>(memid)].name));
  }

 private:
  // Enumerations always report version 1.0, independent of the library's version.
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
  HRESULT ORVANE_STDMETHODCALLTYPE GetNames(MEMBERID, BSTR*, UINT, UINT* count) override {
    if (count) *count = 0;
    return status::kElementNotFound;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx,
                                                    BSTR* file) override {
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    if (doc) *doc = nullptr;
    if (memid != kMemberIdNil) return status::kElementNotFound;
    return SetName(name, u"OLE_COLOR");
  }

 private:
  // This info is outside TypeLibrary's list, so GetTypeInfoOfGuid never finds it and IndexOf gives
  // -1 for it.
  TYPEATTR Attr() const override {
    TYPEATTR a = BaseAttr(MakeGuid("{66504301-BE0F-101A-8BBB-00AA00300CAB}"), TKIND_ALIAS, 0, 0);
    a.tdescAlias.vt = VT_UI4;
    return a;
  }
};

// Describes the creatable class with one implemented interface, reference 0, which GetRefTypeInfo
// resolves to Igif.
class ClassTypeInfo final : public TypeInfoBase {
 public:
  HRESULT ORVANE_STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override {
    if (!ref) return status::kPointer;
    if (index != 0) return status::kElementNotFound;
    *ref = kHrefIgif;
    return status::kOk;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetNames(MEMBERID, BSTR*, UINT, UINT* count) override {
    if (count) *count = 0;
    return status::kElementNotFound;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx,
                                                    BSTR* file) override {
    if (ctx) *ctx = 0;
    if (file) *file = nullptr;
    if (memid != kMemberIdNil) return status::kElementNotFound;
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
class TypeLibrary final : public BrowsingTypeLib {
 public:
  // enums_ follows GifEnums order, so position k matches reference k + 1 and TypeDescOf's
  // numbering.
  TypeLibrary() {
    for (const EnumInfo& e : GifEnums()) enums_.push_back(std::make_unique<EnumTypeInfo>(e));
  }
  HRESULT ORVANE_STDMETHODCALLTYPE QueryInterface(const IID& riid, void** ppv) override {
    if (!ppv) return status::kPointer;
    if (riid == IID_IUnknown || riid == IID_ITypeLib) {
      *ppv = static_cast<ITypeLib*>(this);
      return status::kOk;
    }
    *ppv = nullptr;
    return status::kNoInterface;
  }
  ULONG ORVANE_STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG ORVANE_STDMETHODCALLTYPE Release() override { return 1; }

  // The enumerations plus Igif plus the class; with six enumerations that makes 8.
  UINT ORVANE_STDMETHODCALLTYPE GetTypeInfoCount() override { return static_cast<UINT>(enums_.size() + 2); }
  HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** info) override {
    if (!info) return status::kPointer;
    *info = At(index);
    return *info ? status::kOk : status::kElementNotFound;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* kind) override {
    if (!kind) return status::kPointer;
    if (index >= GetTypeInfoCount()) return status::kElementNotFound;
    *kind = index < enums_.size() ? TKIND_ENUM : index == enums_.size() ? TKIND_INTERFACE : TKIND_COCLASS;
    return status::kOk;
  }
  // Searches linearly, making and freeing a TYPEATTR per type to compare its guid.
  HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** info) override {
    if (!info) return status::kPointer;
    *info = nullptr;
    for (UINT i = 0; i < GetTypeInfoCount(); ++i) {
      TYPEATTR* attr = nullptr;
      if (status::Succeeded(At(i)->GetTypeAttr(&attr))) {
        const bool match = attr->guid == guid;
        At(i)->ReleaseTypeAttr(attr);
        if (match) {
          *info = At(i);
          return status::kOk;
        }
      }
    }
    return status::kElementNotFound;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetLibAttr(TLIBATTR** attr) override {
    if (!attr) return status::kPointer;
    *attr = new TLIBATTR{LIBID_OrvaneLib, 0, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32,
                         static_cast<WORD>(kTypeLibraryMajor), static_cast<WORD>(kTypeLibraryMinor), 0};
    return status::kOk;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetDocumentation(std::int32_t index, BSTR* name, BSTR* doc, DWORD* ctx,
                                                    BSTR* file) override {
    // Index -1 describes the library itself.
    if (index == -1) {
      if (ctx) *ctx = 0;
      if (file) *file = nullptr;
      SetName(name, kTypeLibraryName);
      return SetName(doc, kTypeLibraryHelp);
    }
    if (index < 0 || static_cast<UINT>(index) >= GetTypeInfoCount()) return status::kElementNotFound;
    // Each type describes itself through its nil-memid documentation.
    return At(static_cast<UINT>(index))->GetDocumentation(kMemberIdNil, name, doc, ctx, file);
  }
  void ORVANE_STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }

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
  // Past the last index this gives null, which GetTypeInfo reports as not found.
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

// Built on first call and kept until the process ends, so every pointer handed out stays valid.
TypeLibrary& Library() {
  static TypeLibrary library;
  return library;
}

// Uses the info's position in the library as its index.
HRESULT ORVANE_STDMETHODCALLTYPE TypeInfoBase::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
  const int at = Library().IndexOf(this);
  if (at < 0) {
    if (lib) *lib = nullptr;
    return status::kElementNotFound;  // the colour type belongs to the standard library
  }
  if (lib) *lib = &Library();
  if (index) *index = static_cast<UINT>(at);
  return status::kOk;
}

// Resolution order: 0 gives Igif, 0x100 gives the colour alias, and any other value r gives Enum(r
// - 1), null past the last enumeration. So reference 4 gives TxDisposeMethod.
HRESULT ORVANE_STDMETHODCALLTYPE TypeInfoBase::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) {
  if (!info) return status::kPointer;
  *info = nullptr;
  static OleColorTypeInfo ole_color;
  if (ref == kHrefIgif) *info = &Library().igif();
  else if (ref == kHrefOleColor) *info = &ole_color;
  else if (ref >= 1) *info = Library().Enum(ref - 1);
  return *info ? status::kOk : status::kElementNotFound;
}

}  // namespace

// Hands out the library-owned info without counting; a caller's Release has no effect.
HRESULT GetIgifTypeInfo(ITypeInfo** info) {
  if (!info) return status::kPointer;
  *info = &Library().igif();
  return status::kOk;
}

HRESULT GetGifClassTypeInfo(ITypeInfo** info) {
  if (!info) return status::kPointer;
  *info = &Library().cls();
  return status::kOk;
}

HRESULT GetGifTypeLib(ITypeLib** lib) {
  if (!lib) return status::kPointer;
  *lib = &Library();
  return status::kOk;
}

}  // namespace orvane::automation
