// The members an object of the forms runtime answers by name: its class's properties and
// methods, its controls, and what the program publishes. One table per object, built the first
// time a caller asks for a name; DISPIDs are positions in it (1, 2, ...), DISPID_VALUE is the
// class's default member.
//
//   void TextBox::define_members(LateMembers& m) {
//     Control::define_members(m);
//     m.property<std::string>("Text", [this] { return Text(); }, [this](std::string s) { SetText(s); });
//     m.method("Refresh", [this](com::Args&) { Refresh(); return com::Variant(); });
//     m.set_default("Text");
//   }
#pragma once

#include <oleauto.h>

#include "runtime/com/com_ptr.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/variant.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace runtime::forms {

namespace late_detail {

// C++ values to and from variants, with the automation conversions.
template <class T>
com::Variant to_variant(const T& value) {
  if constexpr (std::is_same_v<T, bool>) return com::Variant(value);
  else if constexpr (std::is_same_v<T, std::string>) return com::Variant(std::string_view(value));
  else if constexpr (std::is_floating_point_v<T>) return com::Variant(static_cast<double>(value));
  else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return com::Variant(static_cast<LONG>(value));
  else if constexpr (std::is_same_v<T, com::Variant>) return value;
  else if constexpr (std::is_convertible_v<T, IDispatch*>) return com::Variant(static_cast<IDispatch*>(value));
  else return com::Variant(static_cast<IDispatch*>(value.get()));  // ComPtr<...>
}

template <class T>
T from_variant(const VARIANT& value) {
  const com::Variant& v = static_cast<const com::Variant&>(value);
  if constexpr (std::is_same_v<T, bool>) return v.to_bool();
  else if constexpr (std::is_same_v<T, std::string>) return v.to_string();
  else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(v.to_double());
  else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return static_cast<T>(v.to_long());
  else return T(v);
}

}  // namespace late_detail

struct LateMember {
  std::string name;
  // Property read or method call; the arguments in natural order.
  std::function<com::Variant(com::Args&)> get;
  // Property write; the arguments (indices) in natural order, then the value.
  std::function<void(com::Args&, const VARIANT&)> put;
};

class LateMembers {
 public:
  template <class T, class Get>
  void property(std::string name, Get get) {
    add({std::move(name), [get](com::Args&) { return late_detail::to_variant<T>(get()); }, nullptr});
  }
  template <class T, class Get, class Put>
  void property(std::string name, Get get, Put put) {
    add({std::move(name), [get](com::Args&) { return late_detail::to_variant<T>(get()); },
         [put](com::Args&, const VARIANT& v) { put(late_detail::from_variant<T>(v)); }});
  }
  // A method or an indexed property: the callable takes the arguments and returns the result.
  void method(std::string name, std::function<com::Variant(com::Args&)> call) {
    add({std::move(name), std::move(call), nullptr});
  }
  void add(LateMember member);
  // The member that DISPID_VALUE stands for.
  void set_default(std::string_view name);

  // Position + 1 of the member of that name (case-insensitive), DISPID_UNKNOWN when none.
  DISPID find(std::string_view name) const;
  const LateMember* at(DISPID id) const;
  size_t size() const { return members_.size(); }

 private:
  std::vector<LateMember> members_;
  DISPID default_ = DISPID_UNKNOWN;
};

}  // namespace runtime::forms
