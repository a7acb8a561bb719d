/*
 * Keeps a control's saved properties as named values, matched without regard to ASCII case and
 * kept in the order they were first written. A write whose value equals its given default removes
 * the name instead, so the bag holds only values that differ from their defaults;
 * same_property_value is the test. Font objects are stored as Font values and rebuilt as a fresh
 * standard font object on each read. Other values are stored with any by-reference indirection
 * taken off.
 */
#include "runtime/forms/property_bag.h"

#include "platform/ascii.h"
#include "runtime/com/variant.h"

#include <olectl.h>
#include <strings.h>

#include <algorithm>

namespace runtime::forms {
namespace {

bool is_object(const VARIANT& v) { return v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN; }

IUnknown* object_of(const VARIANT& v) { return v.vt == VT_DISPATCH ? v.pdispVal : v.punkVal; }

// The font an object describes, when it is a font object.
std::optional<Font> font_of(const VARIANT& v) {
  // Only non-null object variants can hold a font.
  if (!is_object(v) || !object_of(v)) return std::nullopt;
  IFont* font = nullptr;
  // The IFont query only tests what kind of object this is; the reference it adds is dropped at
  // once, and the font itself is read through font_from_object.
  if (FAILED(object_of(v)->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font))) || !font) return std::nullopt;
  font->Release();
  return font_from_object(object_of(v));
}

// Numbers, and dates by their serial value, are the same when their values are.
bool compares_as_number(const VARIANT& v) { return com::is_number(v) || v.vt == VT_DATE; }

}  // namespace

bool same_property_value(const VARIANT& a, const VARIANT& b) {
  const auto& va = static_cast<const com::Variant&>(a);
  const auto& vb = static_cast<const com::Variant&>(b);
  // Empty matches only empty, so an empty value never equals 0 or "".
  if (a.vt == VT_EMPTY || b.vt == VT_EMPTY) return a.vt == b.vt;
  // Integer 1 and Double 1.0 are equal here; a string "1" and the number 1 fall through to false.
  if (compares_as_number(a) && compares_as_number(b)) return va.to_double() == vb.to_double();
  // Strings compare exactly, case included.
  if (a.vt == VT_BSTR && b.vt == VT_BSTR) return va.to_string() == vb.to_string();
  if (is_object(a) && is_object(b)) {
    auto fa = font_of(a), fb = font_of(b);
    // Two font objects are equal when their fonts are, even if they are different objects; other
    // objects are equal only when they are the same pointer.
    if (fa && fb) return *fa == *fb;
    return object_of(a) == object_of(b);
  }
  return false;
}

PropertyBag::PropertyBag(std::initializer_list<std::pair<std::string_view, com::Variant>> values) {
  // No default is passed, so every listed value is stored; a repeated name overwrites the earlier
  // value.
  for (const auto& [name, value] : values) WriteProperty(name, value);
}

const PropertyBag::Entry* PropertyBag::find(std::string_view name) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return platform::equal_ignoring_ascii_case(e.name, name); });
  return it == entries_.end() ? nullptr : &*it;
}

com::Variant PropertyBag::ReadProperty(std::string_view name, const com::Variant& default_value) const {
  const Entry* entry = find(name);
  if (!entry) return default_value;
  // Each read makes a new font object, so changing it does not change the bag.
  if (entry->font) return com::Variant(static_cast<IDispatch*>(make_std_font(*entry->font).get()));
  return entry->value;
}

void PropertyBag::WriteProperty(std::string_view name, const com::Variant& value,
                                const std::optional<com::Variant>& default_value) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return platform::equal_ignoring_ascii_case(e.name, name); });
  if (default_value && same_property_value(value, *default_value)) {
    // A value equal to its default is removed rather than stored.
    if (it != entries_.end()) entries_.erase(it);
    return;
  }
  Entry entry{std::string(name), {}, font_of(value)};
  // By-reference values are stored as what they refer to.
  if (!entry.font) VariantCopyInd(entry.value.put(), &value);
  if (it != entries_.end()) {
    // An overwrite keeps the spelling of the name as it was first written.
    entry.name = it->name;
    *it = std::move(entry);
  } else {
    entries_.push_back(std::move(entry));
  }
}

bool PropertyBag::Contains(std::string_view name) const { return find(name) != nullptr; }

std::vector<std::string> PropertyBag::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

}  // namespace runtime::forms
