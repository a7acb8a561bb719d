// The object base: reference counting, QueryInterface from the list of interfaces the class
// implements, IDispatch from the class's member table, ISupportErrorInfo, and the module's
// count of live objects.
//
//   struct IThing : IDispatch { virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* p) = 0; };
//   DECLARE_INTERFACE_IID(IThing, "....");
//
//   class Thing : public runtime::com::Object<Thing, IThing> {
//    public:
//     HRESULT STDMETHODCALLTYPE get_Count(LONG* p) override {
//       return runtime::com::boundary([&] { *p = m_lCount; });
//     }
//     static const runtime::com::DispatchTable<Thing>& dispatch_table();   // see dispatch.h
//    private:
//     LONG m_lCount = 0;
//   };
//   ComPtr<Thing> thing = runtime::com::make<Thing>();   // reference count 1
//
// Rules: the first listed interface is the object's identity (IUnknown). IDispatch is answered
// with the first listed interface that derives from it, and one member table serves them all;
// such a class defines dispatch_table() (or overrides the IDispatch methods itself).
// Do not list IUnknown, IDispatch next to a dual interface, or ISupportErrorInfo (always
// provided: it answers S_OK for the listed interfaces).
// A class that answers more IIDs (a base interface of a listed one, say) overrides
// query_extra(). Objects are created only through make<T>() (the count starts at 1) and die
// through Release().
#pragma once

#include <objbase.h>
#include <oleauto.h>

#include "runtime/com/com_ptr.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/module.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace runtime::com {

namespace object_detail {

template <class... Is>
constexpr bool any_dispatch = (std::is_base_of_v<IDispatch, Is> || ...);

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

template <class Derived, bool Dispatch, class... Is>
class Interfaces : public Is... {};

template <class Derived, class... Is>
class Interfaces<Derived, true, Is...> : public Is... {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                          DISPID* rgDispId) override {
    if constexpr (requires { Derived::dispatch_table(); })
      return Derived::dispatch_table().get_ids_of_names(riid, rgszNames, cNames, rgDispId);
    else
      return E_NOTIMPL;  // the class implements IDispatch itself
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if constexpr (requires { Derived::dispatch_table(); })
      return Derived::dispatch_table().invoke(static_cast<Derived&>(*this), dispIdMember, riid, wFlags, pDispParams,
                                              pVarResult, pExcepInfo, puArgErr);
    else
      return E_NOTIMPL;
  }
};

}  // namespace object_detail

template <class Derived, class... Is>
class Object : public object_detail::Interfaces<Derived, object_detail::any_dispatch<Is...>, Is...>,
               public ISupportErrorInfo {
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
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
    bool listed = ((riid == uuidof<Is>()) || ...);
    if constexpr (object_detail::any_dispatch<Is...>) listed = listed || riid == IID_IDispatch;
    return listed ? S_OK : S_FALSE;
  }

  // The object's IUnknown identity (not AddRef'ed).
  IUnknown* identity() noexcept { return static_cast<IUnknown*>(static_cast<FirstInterface*>(this)); }

 protected:
  Object() noexcept { ++module_counts().objects; }
  virtual ~Object() { --module_counts().objects; }

  // More interfaces answered by QueryInterface; return the interface pointer (not AddRef'ed).
  virtual void* query_extra(REFIID) { return nullptr; }

 private:
  static constexpr ULONG kDestroying = 1u << 30;

  void* find_interface(REFIID riid) noexcept {
    if (riid == IID_IUnknown) return identity();
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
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

}  // namespace runtime::com
