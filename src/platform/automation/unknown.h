// The root interface of every automation object: identity by interface
// identifier and a reference count; the object frees itself at zero.
#pragma once

#include "platform/automation/guid.h"
#include "platform/automation/hresult.h"

#if !defined(_WIN32)
namespace orvane::platform {

inline constexpr IID IID_IUnknown = MakeGuid("{00000000-0000-0000-C000-000000000046}");

struct IUnknown {
  virtual HRESULT ORVANE_STDMETHODCALLTYPE QueryInterface(const IID& riid, void** ppv) = 0;
  virtual ULONG ORVANE_STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG ORVANE_STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;  // objects are released, never deleted through an interface
};

}  // namespace orvane::platform
#endif

namespace orvane::platform {

// Holds one reference and releases it on every path.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(T* p) : p_(p) {  // adds its own reference
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ComPtr& operator=(ComPtr o) noexcept {
    T* t = p_;
    p_ = o.p_;
    o.p_ = t;
    return *this;
  }
  ~ComPtr() {
    if (p_) p_->Release();
  }
  static ComPtr Attach(T* p) {  // takes over a reference the caller already holds
    ComPtr c;
    c.p_ = p;
    return c;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** out() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* Detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  template <class U>
  HRESULT As(ComPtr<U>& other, const IID& iid) const {
    if (!p_) return status::kPointer;
    return p_->QueryInterface(iid, reinterpret_cast<void**>(other.out()));
  }

 private:
  T* p_ = nullptr;
};

}  // namespace orvane::platform
