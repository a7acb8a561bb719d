// The COM object base of every layer: reference counting, QueryInterface from the list of
// interfaces the class implements, IDispatch's type-information answers, and (when the class
// lists ISupportErrorInfo) InterfaceSupportsErrorInfo for the other listed interfaces.
//
//   class ErrorInfo final : public platform::com::Object<ErrorInfo, IErrorInfo, ICreateErrorInfo> {
//    public:
//     HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override { ... }
//     ...
//   };
//   ComPtr<ErrorInfo> info = platform::com::make<ErrorInfo>();   // reference count 1
//
// Rules: the first listed interface is the object's identity (IUnknown). IDispatch is answered
// with the first listed interface that derives from it. A class with a member table defines
// dispatch_table() (an object with get_ids_of_names and invoke); a class without one overrides
// GetIDsOfNames and Invoke itself. Do not list IUnknown, or IDispatch next to a dual interface.
// A class that answers more IIDs (a base interface of a listed one, say) overrides
// query_extra(). Objects are created only through make<T>() (the count starts at 1) and die
// through Release(); no other code deletes them.
#pragma once

#include <objbase.h>
#include <oleauto.h>

#include "platform/com_ptr.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace platform::com {

// IDispatch's answers for type information. No object of this system carries a type library:
// the count is 0, so every index asked for is out of range.
inline HRESULT no_type_info_count(UINT* pctinfo) noexcept {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}
inline HRESULT no_type_info(ITypeInfo** ppTInfo) noexcept {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

namespace object_detail {

template <class... Is>
constexpr bool any_dispatch = (std::is_base_of_v<IDispatch, Is> || ...);

template <class... Is>
constexpr bool lists_error_info = (std::is_same_v<ISupportErrorInfo, Is> || ...);

template <class... Is>
struct FirstDispatch;
template <class I, class... Rest>
struct FirstDispatch<I, Rest...> {
  using type = std::conditional_t<std::is_base_of_v<IDispatch, I>, I, typename FirstDispatch<Rest...>::type>;
};
template <>
struct FirstDispatch<> {
  using type = void;
};

template <class I, class... Rest>
struct First {
  using type = I;
};

template <class... Is>
class Bases : public Is... {};

template <class Derived, bool Dispatch, class... Is>
class DispatchPart : public Bases<Is...> {};

template <class Derived, class... Is>
class DispatchPart<Derived, true, Is...> : public Bases<Is...> {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override { return no_type_info_count(pctinfo); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override { return no_type_info(ppTInfo); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                          DISPID* rgDispId) override {
    if constexpr (requires { Derived::dispatch_table(); })
      return Derived::dispatch_table().get_ids_of_names(riid, rgszNames, cNames, rgDispId);
    else return E_NOTIMPL;  // the class implements IDispatch itself
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if constexpr (requires { Derived::dispatch_table(); })
      return Derived::dispatch_table().invoke(static_cast<Derived&>(*this), dispIdMember, riid, wFlags, pDispParams,
                                              pVarResult, pExcepInfo, puArgErr);
    else return E_NOTIMPL;
  }
};

template <class Derived, bool ErrorInfo, class... Is>
class ErrorInfoPart : public DispatchPart<Derived, any_dispatch<Is...>, Is...> {};

template <class Derived, class... Is>
class ErrorInfoPart<Derived, true, Is...> : public DispatchPart<Derived, any_dispatch<Is...>, Is...> {
 public:
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
    bool listed = ((!std::is_same_v<Is, ISupportErrorInfo> && riid == uuidof<Is>()) || ...);
    if constexpr (any_dispatch<Is...>) listed = listed || riid == IID_IDispatch;
    return listed ? S_OK : S_FALSE;
  }
};

}  // namespace object_detail

template <class Derived, class... Is>
class Object : public object_detail::ErrorInfoPart<Derived, object_detail::lists_error_info<Is...>, Is...> {
  static_assert(sizeof...(Is) > 0, "an object implements at least one interface");
  using FirstInterface = typename object_detail::First<Is...>::type;

 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    void* found = find_interface(riid);
    if (!found) found = query_extra(riid);
    *ppvObject = found;
    if (!found) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      // Calls that AddRef and Release during destruction must not destroy the object again.
      refs_ = kDestroying;
      delete this;
    }
    return left;
  }

  // The object's IUnknown identity (not AddRef'ed).
  IUnknown* identity() noexcept { return static_cast<IUnknown*>(static_cast<FirstInterface*>(this)); }

 protected:
  Object() noexcept = default;
  virtual ~Object() = default;

  // More interfaces answered by QueryInterface; return the interface pointer (not AddRef'ed).
  virtual void* query_extra(REFIID) { return nullptr; }

 private:
  static constexpr ULONG kDestroying = 1u << 30;

  void* find_interface(REFIID riid) noexcept {
    if (riid == IID_IUnknown) return identity();
    void* found = nullptr;
    ((found == nullptr && riid == uuidof<Is>() ? void(found = static_cast<Is*>(this)) : void()), ...);
    if constexpr (object_detail::any_dispatch<Is...>) {
      using D = typename object_detail::FirstDispatch<Is...>::type;
      if (!found && riid == IID_IDispatch) found = static_cast<IDispatch*>(static_cast<D*>(this));
    }
    return found;
  }

  std::atomic<ULONG> refs_{1};
};

// Creates an object with one reference, held by the returned pointer.
template <class T, class... A>
ComPtr<T> make(A&&... args) {
  ComPtr<T> result;
  result.attach(new T(std::forward<A>(args)...));
  return result;
}

}  // namespace platform::com
