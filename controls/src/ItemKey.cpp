/*
 * Decides whether a key argument is a position, and renders any key as error text, empty when it
 * cannot convert.
 */
#include "ItemKey.h"

#include "runtime/conversion.h"
#include "runtime/error.h"

bool KeyIsPosition(const runtime::com::Variant& vKey) {
  return runtime::com::is_number(vKey) || (vKey.type() == VT_BSTR && runtime::IsNumeric(vKey.to_string()));
}

std::string KeyText(const runtime::com::Variant& vKey) {
  try {
    return vKey.to_string();
  } catch (const runtime::Error&) { return {}; }
}
