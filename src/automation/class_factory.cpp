#include "automation/class_factory.h"

#include <atomic>

#include "automation/igif.h"
#include "automation/tgif.h"

namespace orvane::automation {

using namespace platform;

namespace {

class GifClassFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The factory lives as long as the library; references to it do not keep
  // the library loaded, a lock does.
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateGifObject(riid, ppv);
  }

  HRESULT LockServer(platform::BOOL lock) override {
    if (lock) {
      ++locks_;
    } else {
      // An unlock without a lock would let the library go while another
      // client still holds its lock; it is refused instead.
      long held = locks_.load();
      do {
        if (held == 0) return E_FAIL;
      } while (!locks_.compare_exchange_weak(held, held - 1));
    }
    return S_OK;
  }

  long Locks() const { return locks_.load(); }

 private:
  std::atomic<ULONG> refs_{1};
  std::atomic<long> locks_{0};
};

// Constructed while the library loads, before any export can be called.
GifClassFactory g_factory;

}  // namespace

HRESULT GetGifClassFactory(REFIID riid, void** ppv) { return g_factory.QueryInterface(riid, ppv); }

bool ServerCanUnload() { return Tgif::LiveObjects() == 0 && g_factory.Locks() == 0; }

}  // namespace orvane::automation
