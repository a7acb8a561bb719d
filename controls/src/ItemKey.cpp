#include "ItemKey.h"

#include "runtime/conversion.h"
#include "runtime/error.h"

namespace {

bool is_number(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL:
    case VT_BOOL: return true;
    default: return false;
  }
}

}  // namespace

bool KeyIsPosition(const runtime::com::Variant& vKey) {
  return is_number(vKey) || (vKey.type() == VT_BSTR && runtime::IsNumeric(vKey.to_string()));
}

std::string KeyText(const runtime::com::Variant& vKey) {
  try {
    return vKey.to_string();
  } catch (const runtime::Error&) { return {}; }
}
