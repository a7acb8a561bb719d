// ComPtr<T>: one counted reference to a COM interface, released on destruction.
//
//   ComPtr<IDispatch> d(raw);          // AddRef's raw (the caller keeps its own reference)
//   ComPtr<IDispatch> e; e.attach(raw) // takes over raw's reference
//   CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(p.put()));
//   if (auto cp = d.as<IConnectionPointContainer>()) ...   // QueryInterface, empty on failure
#pragma once

#include <objbase.h>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace platform::com {

template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  explicit ComPtr(T* p) noexcept : p_(p) { add_ref(); }
  ComPtr(const ComPtr& other) noexcept : p_(other.p_) { add_ref(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& other)
  noexcept : p_(other.get()) { add_ref(); }
  ~ComPtr() { reset(); }

  ComPtr& operator=(const ComPtr& other) noexcept {
    copy_from(other.p_);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // Releases the held reference and returns the slot for an out parameter.
  T** put() noexcept {
    reset();
    return &p_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

  // Takes over a reference the caller owns.
  void attach(T* p) noexcept {
    reset();
    p_ = p;
  }
  // Gives up the reference without releasing it.
  [[nodiscard]] T* detach() noexcept { return std::exchange(p_, nullptr); }
  // Holds p with a reference of its own.
  void copy_from(T* p) noexcept {
    if (p) p->AddRef();
    reset();
    p_ = p;
  }
  // Hands out a new reference through an out parameter.
  void copy_to(T** out) const noexcept {
    add_ref();
    *out = p_;
  }
  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }

  template <class U>
  ComPtr<U> as() const noexcept {
    ComPtr<U> result;
    if (p_) p_->QueryInterface(uuidof<U>(), result.put_void());
    return result;
  }
  template <class U>
  HRESULT as(ComPtr<U>& out) const noexcept {
    if (!p_) {
      out.reset();
      return E_POINTER;
    }
    return p_->QueryInterface(uuidof<U>(), out.put_void());
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  void add_ref() const noexcept {
    if (p_) p_->AddRef();
  }

  T* p_ = nullptr;
};

// Adopts a reference that the caller already owns.
template <class T>
ComPtr<T> adopt(T* p) noexcept {
  ComPtr<T> result;
  result.attach(p);
  return result;
}

}  // namespace platform::com
