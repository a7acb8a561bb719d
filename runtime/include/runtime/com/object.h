// The runtime's object base: the platform's (platform/com_object.h: reference counting,
// QueryInterface, IDispatch from the class's member table) with ISupportErrorInfo always
// answered and the module's count of live objects.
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

#include "platform/com_object.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/module.h"

namespace runtime::com {

template <class Derived, class... Is>
class Object : public platform::com::Object<Derived, Is..., ISupportErrorInfo> {
 protected:
  Object() noexcept { ++module_counts().objects; }
  ~Object() override { --module_counts().objects; }
};

using platform::com::make;

}  // namespace runtime::com
