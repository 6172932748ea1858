// Error-information objects and the per-thread slot that holds the last one.
#include <atomic>

#include "platform/automation/dispatch.h"

namespace orvane::platform {

namespace {

// A reference-counted error object that keeps its own copies of the strings. It starts with one
// reference, owned by whoever created it, and deletes itself when the count reaches zero.
class ErrorInfo final : public IErrorInfo {
 public:
  ErrorInfo(const IID& iid, const OLECHAR* source, const OLECHAR* description, const OLECHAR* helpFile,
            DWORD helpContext)
      : iid_(iid),
        source_(source ? std::u16string(source) : std::u16string()),
        description_(description ? std::u16string(description) : std::u16string()),
        help_file_(helpFile ? std::u16string(helpFile) : std::u16string()),
        help_context_(helpContext) {}

  HRESULT ORVANE_STDMETHODCALLTYPE QueryInterface(const IID& riid, void** ppv) override {
    if (!ppv) return status::kPointer;
    if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
      *ppv = static_cast<IErrorInfo*>(this);
      AddRef();
      return status::kOk;
    }
    *ppv = nullptr;
    return status::kNoInterface;
  }
  // The count is atomic, so references may be taken and dropped on different threads.
  ULONG ORVANE_STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG ORVANE_STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetGUID(GUID* guid) override {
    if (!guid) return status::kPointer;
    *guid = iid_;
    return status::kOk;
  }
  HRESULT ORVANE_STDMETHODCALLTYPE GetSource(BSTR* s) override { return Copy(source_, s); }
  HRESULT ORVANE_STDMETHODCALLTYPE GetDescription(BSTR* s) override { return Copy(description_, s); }
  HRESULT ORVANE_STDMETHODCALLTYPE GetHelpFile(BSTR* s) override { return Copy(help_file_, s); }
  HRESULT ORVANE_STDMETHODCALLTYPE GetHelpContext(DWORD* c) override {
    if (!c) return status::kPointer;
    *c = help_context_;
    return status::kOk;
  }

 private:
  // The destructor is private, so the object can only end through Release.
  ~ErrorInfo() = default;
  // Each getter hands out a newly allocated BSTR, which the caller owns and must free.
  static HRESULT Copy(const std::u16string& text, BSTR* out) {
    if (!out) return status::kPointer;
    *out = SysAllocString(std::u16string_view(text));
    return *out ? status::kOk : status::kOutOfMemory;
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
// There is one slot per thread, so an error set on one thread is never returned by GetErrorInfo on
// another.
thread_local ThreadErrorSlot t_error;

}  // namespace

HRESULT CreateErrorInfo(const IID& iid, const OLECHAR* source, const OLECHAR* description,
                        const OLECHAR* helpFile, DWORD helpContext, IErrorInfo** out) {
  if (!out) return status::kPointer;
  *out = new ErrorInfo(iid, source, description, helpFile, helpContext);
  return status::kOk;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
  // AddRef comes before Release, so setting the object that is already in the slot does not free
  // it in between.
  if (info) info->AddRef();
  if (t_error.info) t_error.info->Release();
  t_error.info = info;
  return status::kOk;
}

// Moves the slot's reference to the caller and empties the slot. A second call then yields null
// and kFalse until SetErrorInfo runs again.
HRESULT GetErrorInfo(ULONG, IErrorInfo** out) {
  if (!out) return status::kPointer;
  *out = t_error.info;
  t_error.info = nullptr;
  return *out ? status::kOk : status::kFalse;
}

void ClearExcepInfo(EXCEPINFO* info) {
  if (!info) return;
  // The strings are freed and every field is zeroed, so clearing the same EXCEPINFO twice frees
  // nothing twice.
  SysFreeString(info->bstrSource);
  SysFreeString(info->bstrDescription);
  SysFreeString(info->bstrHelpFile);
  *info = EXCEPINFO{};
}

}  // namespace orvane::platform
