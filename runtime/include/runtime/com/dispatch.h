// IDispatch from a member table: late binding by name (case-insensitive) and by DISPID.
//
// Each entry is a name, a DISPID, a kind (method, property get, put, putref), the parameters in
// natural order (a put's value is its last parameter) and a callable. Invoke puts the
// DISPPARAMS (reversed, with named arguments) into natural order, converts each argument to the
// parameter's type with VariantChangeType (DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW and puArgErr
// on failure), and turns a failure of the callable into DISP_E_EXCEPTION with EXCEPINFO filled
// from the error (scode = its HRESULT, source, description).
//
// For a dual interface the entries name the vtable methods themselves; the types come from the
// method's signature:
//   const DispatchTable<vlCTimer>& vlCTimer::dispatch_table() {
//     static const DispatchTable<vlCTimer> table{
//         property_get<&vlCTimer::get_Interval>("Interval", 1),
//         property_put<&vlCTimer::put_Interval>("Interval", 1),
//         method<&vlCTimer::PulseTimer>("PulseTimer", 2),
//         method<&vlCTimer::Find>("Find", 3, {"Key", opt("Start", Variant(1))}),
//     };
//     return table;
//   }
// Signature rules: LONG -> VT_I4, SHORT -> VT_I2, VARIANT_BOOL -> VT_BOOL, BYTE -> VT_UI1,
// double -> VT_R8, float -> VT_R4, BSTR -> VT_BSTR, IDispatch* -> VT_DISPATCH, IUnknown* ->
// VT_UNKNOWN, any other interface pointer -> the object QueryInterface'd for it (type mismatch
// when it lacks it), VARIANT -> the argument as given, VARIANT* -> the caller's VARIANT (so a
// ByRef argument can be written). A pointer to one of the scalar types or BSTR* that is not last
// is a ByRef parameter. For a method or property get, a last parameter that is a pointer (other
// than BSTR and interface pointers) receives the result.
//
// A hand-written entry takes Args and the result VARIANT:
//   Member<Thing>{"Sum", 7, MemberKind::Method, {VT_I4, opt(VT_I4, "b")},
//                 [](Thing& self, Args& args, VARIANT& result) -> HRESULT {
//                   result.vt = VT_I4;
//                   result.lVal = args.i4(0) + (args.missing(1) ? 0 : args.i4(1));
//                   return S_OK;
//                 }},
// A missing optional argument without a default arrives as VT_ERROR / DISP_E_PARAMNOTFOUND
// (args.missing(i)); an omitted required one gives DISP_E_PARAMNOTOPTIONAL.
#pragma once

#include <oleauto.h>

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace runtime::com {

enum class MemberKind : WORD {
  Method = DISPATCH_METHOD,
  PropertyGet = DISPATCH_PROPERTYGET,
  PropertyPut = DISPATCH_PROPERTYPUT,
  PropertyPutRef = DISPATCH_PROPERTYPUTREF,
};

struct Param {
  VARTYPE type = VT_VARIANT;  // the argument is converted to this; VT_VARIANT takes it as given
  std::string_view name;      // for named arguments
  bool optional = false;
  std::optional<Variant> default_value;  // used when an optional argument is omitted

  Param() = default;
  Param(VARTYPE t) : type(t) {}
  Param(VARTYPE t, std::string_view n) : type(t), name(n) {}
  Param(const char* n) : name(n) {}  // type from the method signature
};

inline Param opt(VARTYPE type, std::string_view name = {}) {
  Param p(type, name);
  p.optional = true;
  return p;
}
inline Param opt(VARTYPE type, std::string_view name, Variant default_value) {
  Param p = opt(type, name);
  p.default_value = std::move(default_value);
  return p;
}
inline Param opt(const char* name) {
  Param p(name);
  p.optional = true;
  return p;
}
inline Param opt(const char* name, Variant default_value) {
  Param p = opt(name);
  p.default_value = std::move(default_value);
  return p;
}

// The arguments of one call in natural order, each already of its parameter's type (or the
// caller's own VARIANT for VT_VARIANT parameters). The typed accessors convert when the variant
// has another type and raise the runtime error (kErrTypeMismatch, kErrOverflow) when that fails.
class Args {
 public:
  explicit Args(std::span<VARIANT* const> args) : args_(args) {}

  size_t size() const noexcept { return args_.size(); }
  VARIANT& operator[](size_t i) const noexcept { return *args_[i]; }
  bool missing(size_t i) const noexcept {
    return i >= args_.size() || (args_[i]->vt == VT_ERROR && args_[i]->scode == DISP_E_PARAMNOTFOUND);
  }

  LONG i4(size_t i) const;
  SHORT i2(size_t i) const;
  BYTE ui1(size_t i) const;
  double r8(size_t i) const;
  bool boolean(size_t i) const;
  std::string str(size_t i) const;
  // Borrowed: valid during the call, not AddRef'ed.
  IDispatch* dispatch(size_t i) const;
  IUnknown* unknown(size_t i) const;

 private:
  std::span<VARIANT* const> args_;
};

template <class T>
struct Member {
  using Call = HRESULT (*)(T& self, Args& args, VARIANT& result);

  std::string_view name;
  DISPID dispid = DISPID_UNKNOWN;
  MemberKind kind = MemberKind::Method;
  std::vector<Param> params;
  Call call = nullptr;
};

namespace dispatch_detail {

// What DispatchTable needs from an entry, without the object type.
struct EntryView {
  std::string_view name;
  DISPID dispid;
  MemberKind kind;
  const std::vector<Param>* params;
};
using AnyCall = void (*)();
using ErasedCall = HRESULT (*)(AnyCall call, void* self, Args& args, VARIANT& result);

// The table logic shared by every object type (dispatch.cpp).
HRESULT get_ids_of_names(std::span<const EntryView> entries, REFIID riid, LPOLESTR* names, UINT count,
                         DISPID* ids) noexcept;
HRESULT invoke(std::span<const EntryView> entries, std::span<const AnyCall> calls, ErasedCall call_entry, void* self,
               DISPID dispid, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepinfo,
               UINT* arg_err) noexcept;
// Checks that no DISPID and kind appears twice and that one DISPID has one name.
void validate(std::span<const EntryView> entries);

// ---- Signature adapters -----------------------------------------------------------------------

template <class A>
struct ArgType;  // maps a C++ parameter type to its VARTYPE and reads it from a VARIANT

template <class A, VARTYPE V, A VARIANT::*Field>
struct ScalarArg {
  static constexpr VARTYPE vt = V;
  static A get(VARIANT& v) { return v.*Field; }
};
template <>
struct ArgType<LONG> : ScalarArg<LONG, VT_I4, &VARIANT::lVal> {};
template <>
struct ArgType<SHORT> : ScalarArg<SHORT, VT_I2, &VARIANT::iVal> {};
template <>
struct ArgType<BYTE> : ScalarArg<BYTE, VT_UI1, &VARIANT::bVal> {};
template <>
struct ArgType<double> : ScalarArg<double, VT_R8, &VARIANT::dblVal> {};
template <>
struct ArgType<float> : ScalarArg<float, VT_R4, &VARIANT::fltVal> {};
template <>
struct ArgType<VARIANT_BOOL> : ScalarArg<VARIANT_BOOL, VT_BOOL, &VARIANT::boolVal> {};
template <>
struct ArgType<BSTR> : ScalarArg<BSTR, VT_BSTR, &VARIANT::bstrVal> {};
template <>
struct ArgType<IDispatch*> : ScalarArg<IDispatch*, VT_DISPATCH, &VARIANT::pdispVal> {};
template <>
struct ArgType<IUnknown*> : ScalarArg<IUnknown*, VT_UNKNOWN, &VARIANT::punkVal> {};
template <>
struct ArgType<VARIANT> {
  static constexpr VARTYPE vt = VT_VARIANT;
  static VARIANT get(VARIANT& v) { return v; }
};
template <>
struct ArgType<VARIANT*> {
  static constexpr VARTYPE vt = VT_VARIANT;
  // A by-reference VARIANT argument is followed to the caller's variable.
  static VARIANT* get(VARIANT& v) { return v.vt == (VT_VARIANT | VT_BYREF) ? v.pvarVal : &v; }
};

// ByRef scalars: the caller's variable when the argument is a matching reference, else the
// converted value held for the call.
template <class A>
requires(!std::is_same_v<A, VARIANT> && !std::is_base_of_v<IUnknown, A> && !std::is_same_v<A, OLECHAR> &&
         requires { ArgType<A>::vt; }) struct ArgType<A*> {
  static constexpr VARTYPE vt = ArgType<A>::vt | VT_BYREF;
  static A* get(VARIANT& v) {
    if (v.vt & VT_BYREF) return static_cast<A*>(v.byref);
    return reinterpret_cast<A*>(&v.llVal);  // every scalar member of the union starts there
  }
};

// Interface pointers other than IDispatch and IUnknown: the object is asked for the interface.
// The reference obtained is kept for the call in `held`.
template <class I>
requires(std::is_base_of_v<IUnknown, I> && !std::is_same_v<I, IDispatch> &&
         !std::is_same_v<I, IUnknown>) struct ArgType<I*> {
  static constexpr VARTYPE vt = std::is_base_of_v<IDispatch, I> ? VT_DISPATCH : VT_UNKNOWN;
  static I* get(VARIANT& v) = delete;  // read through query_arg
};

template <class A>
constexpr bool is_interface_arg = std::is_pointer_v<A>&& std::is_base_of_v<IUnknown, std::remove_pointer_t<A>>;

// Reads argument i; interface arguments are QueryInterface'd and kept alive in `held`.
template <class A>
HRESULT read_arg(VARIANT& v, A& out, std::vector<IUnknown*>& held) {
  if constexpr (std::is_same_v<A, IDispatch*> || std::is_same_v<A, IUnknown*>) {
    out = ArgType<A>::get(v);
    return S_OK;
  } else if constexpr (is_interface_arg<A>) {
    using I = std::remove_pointer_t<A>;
    IUnknown* object = v.vt == VT_DISPATCH ? static_cast<IUnknown*>(v.pdispVal) : v.punkVal;
    out = nullptr;
    if (!object) return S_OK;
    if (FAILED(object->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(&out)))) return DISP_E_TYPEMISMATCH;
    held.push_back(out);
    return S_OK;
  } else {
    if (v.vt == VT_ERROR && ArgType<A>::vt != VT_VARIANT) return DISP_E_PARAMNOTOPTIONAL;
    out = ArgType<A>::get(v);
    return S_OK;
  }
}

// Result slots of a method or property get.
template <class R>
struct ResultType;
template <class A, VARTYPE V, A VARIANT::*Field>
struct ScalarResult {
  using Slot = A;
  static void put(VARIANT& result, A value) {
    result.vt = V;
    result.*Field = value;
  }
};
template <>
struct ResultType<LONG*> : ScalarResult<LONG, VT_I4, &VARIANT::lVal> {};
template <>
struct ResultType<SHORT*> : ScalarResult<SHORT, VT_I2, &VARIANT::iVal> {};
template <>
struct ResultType<BYTE*> : ScalarResult<BYTE, VT_UI1, &VARIANT::bVal> {};
template <>
struct ResultType<double*> : ScalarResult<double, VT_R8, &VARIANT::dblVal> {};
template <>
struct ResultType<float*> : ScalarResult<float, VT_R4, &VARIANT::fltVal> {};
template <>
struct ResultType<VARIANT_BOOL*> : ScalarResult<VARIANT_BOOL, VT_BOOL, &VARIANT::boolVal> {};
template <>
struct ResultType<BSTR*> : ScalarResult<BSTR, VT_BSTR, &VARIANT::bstrVal> {};
template <>
struct ResultType<IDispatch**> : ScalarResult<IDispatch*, VT_DISPATCH, &VARIANT::pdispVal> {};
template <>
struct ResultType<IUnknown**> : ScalarResult<IUnknown*, VT_UNKNOWN, &VARIANT::punkVal> {};
template <class I>
requires(std::is_base_of_v<IUnknown, I> && !std::is_same_v<I, IDispatch> &&
         !std::is_same_v<I, IUnknown>) struct ResultType<I**> {
  using Slot = I*;
  static void put(VARIANT& result, I* value) {
    if constexpr (std::is_base_of_v<IDispatch, I>) {
      result.vt = VT_DISPATCH;
      result.pdispVal = value;
    } else {
      result.vt = VT_UNKNOWN;
      result.punkVal = value;
    }
  }
};
template <>
struct ResultType<VARIANT*> {
  using Slot = VARIANT;
  static void put(VARIANT& result, VARIANT value) { result = value; }
};

template <class R>
concept result_pointer = requires {
  typename ResultType<R>::Slot;
};

template <class... A>
struct TypeList {};

template <class F>
struct Signature;
template <class C, class... A>
struct Signature<HRESULT (STDMETHODCALLTYPE C::*)(A...)> {
  using Class = C;
  using Params = TypeList<A...>;
};

template <class List>
struct LastOf;
template <class... A>
struct LastOf<TypeList<A...>> {
  using type = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
};

template <auto Fn, bool HasResult, class Self, class... A, size_t... I>
HRESULT call_with(Self& self, Args& args, VARIANT& result, std::index_sequence<I...>) {
  constexpr size_t kIn = sizeof...(I);
  std::tuple<A...> values{};
  std::vector<IUnknown*> held;
  HRESULT hr = S_OK;
  ((SUCCEEDED(hr) ? void(hr = read_arg(args[I], std::get<I>(values), held)) : void()), ...);
  if (SUCCEEDED(hr)) {
    if constexpr (HasResult) {
      using R = std::tuple_element_t<kIn, std::tuple<A...>>;
      typename ResultType<R>::Slot slot{};
      hr = (self.*Fn)(std::get<I>(values)..., &slot);
      if (SUCCEEDED(hr)) ResultType<R>::put(result, slot);
    } else {
      hr = (self.*Fn)(std::get<I>(values)...);
    }
  }
  for (IUnknown* p : held) p->Release();
  return hr;
}

template <auto Fn, bool HasResult, class Self, class... A>
HRESULT call_member(Self& self, Args& args, VARIANT& result) {
  constexpr size_t kIn = sizeof...(A) - (HasResult ? 1 : 0);
  return call_with<Fn, HasResult, Self, A...>(self, args, result, std::make_index_sequence<kIn>());
}

template <auto Fn, class... A>
constexpr bool last_is_result(TypeList<A...>) {
  if constexpr (sizeof...(A) == 0) {
    return false;
  } else {
    using R = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
    return result_pointer<R> && !std::is_same_v<R, BSTR>;
  }
}

}  // namespace dispatch_detail

// Builds an entry from a vtable method; `params` names the parameters and marks optional ones
// (their types come from the signature, except that a SHORT can be declared VT_BOOL).
template <auto Fn, class Self = typename dispatch_detail::Signature<decltype(Fn)>::Class>
Member<Self> member_from(std::string_view name, DISPID dispid, MemberKind kind, std::vector<Param> params = {});

template <auto Fn>
auto method(std::string_view name, DISPID dispid, std::vector<Param> params = {}) {
  return member_from<Fn>(name, dispid, MemberKind::Method, std::move(params));
}
template <auto Fn>
auto property_get(std::string_view name, DISPID dispid, std::vector<Param> params = {}) {
  return member_from<Fn>(name, dispid, MemberKind::PropertyGet, std::move(params));
}
template <auto Fn>
auto property_put(std::string_view name, DISPID dispid, std::vector<Param> params = {}) {
  return member_from<Fn>(name, dispid, MemberKind::PropertyPut, std::move(params));
}
template <auto Fn>
auto property_putref(std::string_view name, DISPID dispid, std::vector<Param> params = {}) {
  return member_from<Fn>(name, dispid, MemberKind::PropertyPutRef, std::move(params));
}

template <class T>
class DispatchTable {
 public:
  DispatchTable(std::initializer_list<Member<T>> members) : members_(members) {
    for (const Member<T>& m : members_) {
      views_.push_back({m.name, m.dispid, m.kind, &m.params});
      calls_.push_back(reinterpret_cast<dispatch_detail::AnyCall>(m.call));
    }
    dispatch_detail::validate(views_);
  }

  HRESULT get_ids_of_names(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const noexcept {
    return dispatch_detail::get_ids_of_names(views_, riid, names, count, ids);
  }
  HRESULT invoke(T& self, DISPID dispid, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepinfo, UINT* arg_err) const noexcept {
    return dispatch_detail::invoke(views_, calls_, &call_entry, &self, dispid, riid, flags, params, result, excepinfo,
                                   arg_err);
  }
  const std::vector<Member<T>>& members() const noexcept { return members_; }

 private:
  static HRESULT call_entry(dispatch_detail::AnyCall call, void* self, Args& args, VARIANT& result) {
    return reinterpret_cast<typename Member<T>::Call>(call)(*static_cast<T*>(self), args, result);
  }

  std::vector<Member<T>> members_;
  std::vector<dispatch_detail::EntryView> views_;
  std::vector<dispatch_detail::AnyCall> calls_;
};

// ---- member_from ------------------------------------------------------------------------------

namespace dispatch_detail {
template <auto Fn, bool HasResult, class Self, class... A>
constexpr typename Member<Self>::Call call_pointer(TypeList<A...>) {
  return &call_member<Fn, HasResult, Self, A...>;
}
template <class A>
constexpr VARTYPE vartype_of() {
  if constexpr (requires { ArgType<A>::vt; }) return ArgType<A>::vt;
  else return VT_VARIANT;  // a result slot only; never read as an argument
}
template <class... A>
std::vector<VARTYPE> all_types(TypeList<A...>) {
  return {vartype_of<A>()...};
}
template <class... A>
constexpr size_t count_of(TypeList<A...>) {
  return sizeof...(A);
}
}  // namespace dispatch_detail

template <auto Fn, class Self>
Member<Self> member_from(std::string_view name, DISPID dispid, MemberKind kind, std::vector<Param> params) {
  using List = typename dispatch_detail::Signature<decltype(Fn)>::Params;
  constexpr bool kLastIsResult = dispatch_detail::last_is_result<Fn>(List{});
  constexpr size_t kAll = dispatch_detail::count_of(List{});
  const bool has_result = kLastIsResult && (kind == MemberKind::Method || kind == MemberKind::PropertyGet);
  const size_t in_count = has_result ? kAll - 1 : kAll;
  if (params.size() > in_count) throw std::logic_error("dispatch member: more parameters named than the method has");
  params.resize(in_count);
  const std::vector<VARTYPE> types = dispatch_detail::all_types(List{});
  for (size_t i = 0; i < in_count; ++i) params[i].type = types[i];
  Member<Self> m;
  m.name = name;
  m.dispid = dispid;
  m.kind = kind;
  m.params = std::move(params);
  if constexpr (kLastIsResult) {
    m.call = has_result ? dispatch_detail::call_pointer<Fn, true, Self>(List{})
                        : dispatch_detail::call_pointer<Fn, false, Self>(List{});
  } else {
    m.call = dispatch_detail::call_pointer<Fn, false, Self>(List{});
  }
  return m;
}

}  // namespace runtime::com
