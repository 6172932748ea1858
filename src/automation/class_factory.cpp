#include "automation/class_factory.h"

#include <atomic>

#include "automation/igif.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

namespace {

class GifClassFactory final : public IClassFactory {
 public:
  HRESULT ORVANE_STDMETHODCALLTYPE QueryInterface(const IID& riid, void** ppv) override {
    if (!ppv) return status::kPointer;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return status::kOk;
    }
    *ppv = nullptr;
    return status::kNoInterface;
  }
  // The factory lives as long as the library; references to it do not keep
  // the library loaded, a lock does.
  ULONG ORVANE_STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG ORVANE_STDMETHODCALLTYPE Release() override { return --refs_; }

  HRESULT ORVANE_STDMETHODCALLTYPE CreateInstance(IUnknown* outer, const IID& riid, void** ppv) override {
    if (!ppv) return status::kPointer;
    *ppv = nullptr;
    if (outer) return status::kNoAggregation;
    return CreateGifObject(riid, ppv);
  }

  HRESULT ORVANE_STDMETHODCALLTYPE LockServer(platform::BOOL lock) override {
    if (lock) {
      ++locks_;
    } else {
      // An unlock without a lock would let the library go while another
      // client still holds its lock; it is refused instead.
      long held = locks_.load();
      do {
        if (held == 0) return status::kFail;
      } while (!locks_.compare_exchange_weak(held, held - 1));
    }
    return status::kOk;
  }

  long Locks() const { return locks_.load(); }

 private:
  std::atomic<ULONG> refs_{1};
  std::atomic<long> locks_{0};
};

// Constructed while the library loads, before any export can be called.
GifClassFactory g_factory;

}  // namespace

HRESULT GetGifClassFactory(const IID& riid, void** ppv) { return g_factory.QueryInterface(riid, ppv); }

bool ServerCanUnload() { return Tgif::LiveObjects() == 0 && g_factory.Locks() == 0; }

}  // namespace orvane::automation
