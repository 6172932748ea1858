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
std::atomic<long> g_live_objects{0};
}

void PublishError(std::string_view description) {
  const std::u16string text = Utf8ToUtf16(description);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(CreateErrorInfo(IID_Igif, kProgId, text.c_str(), nullptr, 0, &info))) {
    SetErrorInfo(0, info);
    info->Release();
  }
}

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
  FGif = std::make_unique<image::TvkGIFImage>();
  FTransparentMerge = false;
  FTransparentMergeColour = 0xFFFFFF;
  FMergePalette = image::TMergePaletteOptions::mpExisting;
  FGif->FFont.Name = u"Arial";
}

void Tgif::Destroy() { FGif.reset(); }

HRESULT CreateGifObject(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  Tgif* obj = nullptr;
  try {
    obj = new Tgif();
    obj->Initialize();
  } catch (...) {
    if (obj) obj->Release();
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = obj->QueryInterface(riid, ppv);
  obj->Release();  // the caller's reference, if any, is the one QueryInterface added
  return hr;
}

HRESULT Tgif::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_Igif)
    *ppv = static_cast<Igif*>(this);
  else if (riid == IID_ISupportErrorInfo)
    *ppv = static_cast<ISupportErrorInfo*>(this);
  else if (riid == IID_IProvideClassInfo)
    *ppv = static_cast<IProvideClassInfo*>(this);
  else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG Tgif::AddRef() { return ++refs_; }

ULONG Tgif::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT Tgif::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT Tgif::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return GetIgifTypeInfo(info);
}

HRESULT Tgif::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return DispatchGetIDsOfNames(names, count, ids);
}

HRESULT Tgif::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* excep, UINT* arg_err) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return DispatchInvoke(this, id, flags, params, result, excep, arg_err);
}

HRESULT Tgif::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IID_Igif ? S_OK : S_FALSE;
}

HRESULT Tgif::GetClassInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  return GetGifClassTypeInfo(info);
}

// --- Checks shared by the members ---------------------------------------------

void Tgif::CheckFrameIndex(int index) const {
  if (index < 0 || index >= FGif->Count()) throw EIndexError(kIndexOutOfRange);
}

image::TGIFFrame& Tgif::CheckedFrame(int index) const {
  CheckFrameIndex(index);
  return FGif->Frame(index);
}

int Tgif::ColourTableSize() const {
  return static_cast<int>(std::lround(std::pow(2.0, FGif->MapSize() + 1)));
}

void Tgif::CheckColourIndex(int index, const char* message) const {
  if (index < 0 || index >= ColourTableSize()) throw EIndexError(message);
}

}  // namespace orvane::automation
