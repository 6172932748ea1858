// The object's life, identity, dispatch and error-information plumbing; the
// member bodies are in the members_*.cpp files.
#include "automation/tgif.h"

#include <cmath>

#include "automation/gif_dispatch.h"
#include "automation/gif_type_info.h"
#include "automation/member_frame.h"

namespace orvane::automation {

using namespace platform;

namespace {
// Counts Tgif objects between their constructor and destructor; LiveObjects reads it for the
// unload question.
std::atomic<long> g_live_objects{0};
}

// The error names Igif and the ProgID as its source; if CreateErrorInfo fails, nothing is
// published and the caller's status is unaffected.
void PublishError(std::string_view description) {
  const std::u16string text = Utf8ToUtf16(description);
  IErrorInfo* info = nullptr;
  if (status::Succeeded(
          CreateErrorInfo(IID_Igif, OleChars(kProgId), OleChars(text.c_str()), nullptr, 0, &info))) {
    SetErrorInfo(0, info);
    // SetErrorInfo keeps its own reference, so ours is dropped here.
    info->Release();
  }
}

// A null BSTR becomes std::bad_alloc, so allocation failure takes the same exception path as every
// other failure.
BSTR AllocBstr(std::u16string_view text) {
  BSTR s = SysAllocString(text);
  if (!s) throw std::bad_alloc();
  return s;
}

Tgif::Tgif() { ++g_live_objects; }

Tgif::~Tgif() {
  Destroy();
  --g_live_objects;
}

long Tgif::LiveObjects() { return g_live_objects.load(); }

void Tgif::Initialize() {
  // The merge palette set here replaces the field's mpCombine default.
  FGif = std::make_unique<image::TvkGIFImage>();
  FTransparentMerge = false;
  FTransparentMergeColour = 0xFFFFFF;
  FMergePalette = image::TMergePaletteOptions::mpExisting;
  FGif->FFont.Name = u"Arial";
}

void Tgif::Destroy() { FGif.reset(); }

// refs_ starts at 1, so the new object begins with one reference that this function owns.
HRESULT CreateGifObject(const IID& riid, void** ppv) {
  if (!ppv) return status::kPointer;
  *ppv = nullptr;
  Tgif* obj = nullptr;
  try {
    obj = new Tgif();
    obj->Initialize();
  } catch (...) {
    // Releasing the constructor's reference takes the count from 1 to 0, deleting the object and
    // running Destroy.
    if (obj) obj->Release();
    return status::kOutOfMemory;
  }
  const HRESULT hr = obj->QueryInterface(riid, ppv);
  // On success the count goes 1, 2, then back to 1, held by the caller; if QueryInterface fails it
  // goes 1 to 0 and the object is deleted.
  obj->Release();  // the caller's reference, if any, is the one QueryInterface added
  return hr;
}

HRESULT ORVANE_STDMETHODCALLTYPE Tgif::QueryInterface(const IID& riid, void** ppv) {
  if (!ppv) return status::kPointer;
  // IUnknown, IDispatch and Igif all return the same Igif pointer, so identity comparisons through
  // IUnknown agree.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_Igif)
    *ppv = static_cast<Igif*>(this);
  else if (riid == IID_ISupportErrorInfo)
    *ppv = static_cast<ISupportErrorInfo*>(this);
  else if (riid == IID_IProvideClassInfo)
    *ppv = static_cast<IProvideClassInfo*>(this);
  else {
    *ppv = nullptr;
    return status::kNoInterface;
  }
  AddRef();
  return status::kOk;
}

ULONG ORVANE_STDMETHODCALLTYPE Tgif::AddRef() { return ++refs_; }

ULONG ORVANE_STDMETHODCALLTYPE Tgif::Release() {
  const ULONG left = --refs_;
  // After the deleting call the object is gone; only the local count is returned.
  if (left == 0) delete this;
  return left;
}

HRESULT ORVANE_STDMETHODCALLTYPE Tgif::GetTypeInfoCount(UINT* count) {
  if (!count) return status::kPointer;
  *count = 1;
  return status::kOk;
}

HRESULT ORVANE_STDMETHODCALLTYPE Tgif::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return status::kPointer;
  *info = nullptr;
  // There is exactly one type info, so any index but 0 is rejected.
  if (index != 0) return status::kBadIndex;
  return GetIgifTypeInfo(info);
}

HRESULT ORVANE_STDMETHODCALLTYPE Tgif::GetIDsOfNames(const IID&, LPOLESTR* names, UINT count, LCID,
                                                     DISPID* ids) {
  return DispatchGetIDsOfNames(names, count, ids);
}

HRESULT ORVANE_STDMETHODCALLTYPE Tgif::Invoke(DISPID id, const IID& riid, LCID, WORD flags,
                                              DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                              UINT* arg_err) {
  // IDispatch::Invoke requires the null IID; any other value is refused before dispatch.
  if (riid != kNullGuid) return status::kUnknownInterface;
  return DispatchInvoke(this, id, flags, params, result, excep, arg_err);
}

HRESULT ORVANE_STDMETHODCALLTYPE Tgif::InterfaceSupportsErrorInfo(const IID& riid) {
  return riid == IID_Igif ? status::kOk : status::kFalse;
}

HRESULT ORVANE_STDMETHODCALLTYPE Tgif::GetClassInfo(ITypeInfo** info) {
  if (!info) return status::kPointer;
  *info = nullptr;
  return GetGifClassTypeInfo(info);
}

// --- Checks shared by the members ---------------------------------------------

void Tgif::CheckFrameIndex(int index) const {
  // With no frames every index fails, including 0.
  if (index < 0 || index >= FGif->Count()) throw EIndexError(kIndexOutOfRange);
}

image::TGIFFrame& Tgif::CheckedFrame(int index) const {
  CheckFrameIndex(index);
  return FGif->Frame(index);
}

int Tgif::ColourTableSize() const {
  // A map size code of n gives 2^(n+1) entries, e.g. 3 gives 16; lround turns pow's floating
  // result into an exact integer.
  return static_cast<int>(std::lround(std::pow(2.0, FGif->MapSize() + 1)));
}

void Tgif::CheckColourIndex(int index, const char* message) const {
  // The caller supplies the message, so each member can report its own wording for a bad colour
  // index.
  if (index < 0 || index >= ColourTableSize()) throw EIndexError(message);
}

}  // namespace orvane::automation
