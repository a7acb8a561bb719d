// Variant: a VARIANT that clears itself. It derives from VARIANT, so &v (or v.get()) is passed
// where a VARIANT* is expected and an array of Variant is an array of VARIANT.
//
//   Variant v(42);                        // VT_I4
//   Variant s("text");                    // VT_BSTR (UTF-8)
//   Variant m = Variant::missing();       // an omitted optional argument
//   LONG n = v.to_long();                 // raises kErrTypeMismatch or kErrOverflow on failure
//   VARIANT out = v.detach();             // hand ownership out, v becomes VT_EMPTY
#pragma once

#include <oleauto.h>

#include <string>
#include <string_view>

namespace runtime::com {

class Variant : public VARIANT {
 public:
  Variant() noexcept { VariantInit(this); }
  Variant(bool value) noexcept;
  Variant(VARIANT_BOOL value) noexcept : Variant(value != VARIANT_FALSE) {}
  Variant(SHORT value) noexcept;
  Variant(LONG value) noexcept;
  Variant(BYTE value) noexcept;
  Variant(double value) noexcept;
  Variant(std::string_view text);  // throws std::bad_alloc
  Variant(const char* text) : Variant(std::string_view(text ? text : "")) {}
  Variant(const std::string& text) : Variant(std::string_view(text)) {}
  // AddRef's the object (a null pointer is a VT_DISPATCH / VT_UNKNOWN holding Nothing).
  Variant(IDispatch* object) noexcept;
  Variant(IUnknown* object) noexcept;
  // Deep copy of any VARIANT (by-reference variants are copied as references).
  Variant(const VARIANT& other);
  Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
  Variant(Variant&& other) noexcept;
  ~Variant() { VariantClear(this); }

  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;

  static Variant missing() noexcept;  // VT_ERROR with DISP_E_PARAMNOTFOUND
  static Variant null() noexcept;     // VT_NULL
  // Takes over a VARIANT the caller owns (the source is left VT_EMPTY).
  static Variant adopt(VARIANT& v) noexcept;

  VARIANT* get() noexcept { return this; }
  const VARIANT* get() const noexcept { return this; }
  // Clears and returns the slot for an [out] VARIANT* parameter.
  VARIANT* put() noexcept {
    VariantClear(this);
    return this;
  }
  [[nodiscard]] VARIANT detach() noexcept;
  void clear() noexcept { VariantClear(this); }

  VARTYPE type() const noexcept { return vt; }
  bool is_empty() const noexcept { return vt == VT_EMPTY; }
  bool is_null() const noexcept { return vt == VT_NULL; }
  bool is_missing() const noexcept;

  // Conversions with the automation rules (VariantChangeType, "True"/"False" for Booleans).
  // A failure raises the runtime error for its HRESULT ("Type mismatch", "Overflow").
  Variant converted(VARTYPE to) const;
  LONG to_long() const;
  SHORT to_integer() const;
  BYTE to_byte() const;
  double to_double() const;
  bool to_bool() const;
  std::string to_string() const;
};

static_assert(sizeof(Variant) == sizeof(VARIANT));

// Whether the variant, or the variable it refers to, holds a number the conversions read: a whole
// number of any width, a Single, a Double or a Boolean. Currency and Decimal do not count, as the
// conversions refuse them; nor do dates, texts (a caller that takes "12" asks IsNumeric), Empty
// and Null.
bool is_number(const VARIANT& v) noexcept;

// VARIANT_TRUE (-1) for true, VARIANT_FALSE for false: what a Boolean argument or result holds.
constexpr VARIANT_BOOL variant_bool(bool value) noexcept { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace runtime::com
