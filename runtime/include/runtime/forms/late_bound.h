// Calling an object by member name at run time, as the program does with the active document
// window's members:
//
//   Late doc(frmMain.ActiveForm());
//   std::string author = doc.get("txtAuthor").get("Text").to_string();
//   doc.get("lblFile").put("Caption", "NONE");
//   doc.get("m_cEditAuthor").call("Cut");
//
// A name the object does not have raises 438 "Object doesn't support this property or method";
// an error raised by the member reaches the caller as the runtime error it was; calling a member
// of Nothing raises kErrObjectVariableNotSet.
#pragma once

#include <oleauto.h>

#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace runtime::forms {

class Late {
 public:
  Late() = default;
  explicit Late(IDispatch* object) : object_(object), value_(object) {}
  explicit Late(const com::Variant& value);

  // Property read (or a method with a result) with arguments in natural order.
  Late get(std::string_view name, std::initializer_list<com::Variant> args = {}) const;
  com::Variant value(std::string_view name, std::initializer_list<com::Variant> args = {}) const;
  void put(std::string_view name, const com::Variant& value) const;
  com::Variant call(std::string_view name, std::initializer_list<com::Variant> args = {}) const;

  // The value this stands for: the object itself, or the plain value a get returned.
  const com::Variant& variant() const { return value_; }
  IDispatch* object() const { return object_.get(); }
  std::string to_string() const;
  LONG to_long() const;
  bool to_bool() const;

 private:
  com::Variant invoke(std::string_view name, WORD flags, std::vector<com::Variant> args) const;
  com::ComPtr<IDispatch> object_;
  com::Variant value_;
};

// One late-bound call: `flags` DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT.
com::Variant late_invoke(IDispatch* object, std::string_view name, WORD flags, std::vector<com::Variant> args);

}  // namespace runtime::forms
