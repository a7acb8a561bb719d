// The base of every object of the forms runtime that the program can hold and call by name: a
// form, a control, a menu item. It answers IDispatch from its LateMembers (late_members.h) and
// tells its class name (TypeName). Reference counting belongs to the subclass: a form counts its
// own references and runs Terminate when the last one goes; a control shares the count of the
// form it sits on, so it lives exactly as long as that form.
#pragma once

#include <oleauto.h>

#include "runtime/com/com_ptr.h"
#include "runtime/forms/late_members.h"

#include <memory>
#include <string>

namespace runtime::forms {
class RuntimeObject;
}

// Asked of an IDispatch to find the runtime's own object behind it.
struct IRuntimeObject : IUnknown {
  virtual runtime::forms::RuntimeObject* runtime_object() noexcept = 0;

 protected:
  ~IRuntimeObject() = default;
};
DECLARE_INTERFACE_IID(IRuntimeObject, "5D0C6E21-7A44-4C3B-9E3A-2F6B1C0A7D11");

namespace runtime::forms {

class RuntimeObject : public IDispatch, public IRuntimeObject {
 public:
  RuntimeObject() = default;
  RuntimeObject(const RuntimeObject&) = delete;
  RuntimeObject& operator=(const RuntimeObject&) = delete;

  // The class name TypeName reports ("frmDocument", "TextBox").
  virtual std::string type_name() const = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                          DISPID* rgDispId) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  RuntimeObject* runtime_object() noexcept override { return this; }

  // This object as IDispatch, without a new reference.
  IDispatch* dispatch() noexcept { return static_cast<IDispatch*>(this); }

 protected:
  virtual ~RuntimeObject();
  // Adds the object's members; subclasses call their base first, then add their own.
  virtual void define_members(LateMembers& members) = 0;
  // The table, built on first use. Members added later (publish) go to its end.
  LateMembers& late_members();
  bool late_members_built() const { return members_ != nullptr; }

 private:
  std::unique_ptr<LateMembers> members_;
};

// TypeName(obj): the runtime object's class name, "Nothing" for null, "Object" for another object.
std::string TypeName(IUnknown* object);
// The runtime object behind an interface pointer, or null.
RuntimeObject* runtime_object_of(IUnknown* object);

}  // namespace runtime::forms
