// Error-information objects and the per-thread slot that holds the last one.
#include <atomic>

#include "platform/automation/dispatch.h"

namespace orvane::platform {

namespace {

class ErrorInfo final : public IErrorInfo {
 public:
  ErrorInfo(REFIID iid, const OLECHAR* source, const OLECHAR* description,
            const OLECHAR* helpFile, DWORD helpContext)
      : iid_(iid),
        source_(source ? std::u16string(source) : std::u16string()),
        description_(description ? std::u16string(description) : std::u16string()),
        help_file_(helpFile ? std::u16string(helpFile) : std::u16string()),
        help_context_(helpContext) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
      *ppv = static_cast<IErrorInfo*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetGUID(GUID* guid) override {
    if (!guid) return E_POINTER;
    *guid = iid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* s) override { return Copy(source_, s); }
  HRESULT GetDescription(BSTR* s) override { return Copy(description_, s); }
  HRESULT GetHelpFile(BSTR* s) override { return Copy(help_file_, s); }
  HRESULT GetHelpContext(DWORD* c) override {
    if (!c) return E_POINTER;
    *c = help_context_;
    return S_OK;
  }

 private:
  ~ErrorInfo() = default;
  static HRESULT Copy(const std::u16string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocString(std::u16string_view(text));
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  std::atomic<ULONG> refs_{1};
  IID iid_;
  std::u16string source_, description_, help_file_;
  DWORD help_context_;
};

// Holds the thread's error object and releases it when the thread ends.
struct ThreadErrorSlot {
  IErrorInfo* info = nullptr;
  ~ThreadErrorSlot() {
    if (info) info->Release();
  }
};
thread_local ThreadErrorSlot t_error;

}  // namespace

HRESULT CreateErrorInfo(REFIID iid, const OLECHAR* source, const OLECHAR* description,
                        const OLECHAR* helpFile, DWORD helpContext, IErrorInfo** out) {
  if (!out) return E_POINTER;
  *out = new ErrorInfo(iid, source, description, helpFile, helpContext);
  return S_OK;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
  if (info) info->AddRef();
  if (t_error.info) t_error.info->Release();
  t_error.info = info;
  return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** out) {
  if (!out) return E_POINTER;
  *out = t_error.info;
  t_error.info = nullptr;
  return *out ? S_OK : S_FALSE;
}

void ClearExcepInfo(EXCEPINFO* info) {
  if (!info) return;
  SysFreeString(info->bstrSource);
  SysFreeString(info->bstrDescription);
  SysFreeString(info->bstrHelpFile);
  *info = EXCEPINFO{};
}

}  // namespace orvane::platform
