// PropertyBag: the saved properties of one user control instance, as its form's design keeps
// them. The control writes each property with the value it would take when nothing is saved;
// a value equal to that default is not stored, so reading it back gives the default again.
//
//   void UserControl_WriteProperties(PropertyBag& PropBag) override {
//     PropBag.WriteProperty("Max", m_lMax, 100);       // not stored while Max is 100
//   }
//   void UserControl_ReadProperties(PropertyBag& PropBag) override {
//     SetMax(PropBag.ReadProperty("Max", 100).to_long());
//   }
//
// Names are found in any case. A font is stored as its description, so a later change to the
// font object the control handed in does not change what was saved; reading gives a new font
// object each time.
#pragma once

#include "runtime/com/variant.h"
#include "runtime/forms/font.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime::forms {

class PropertyBag {
 public:
  PropertyBag() = default;
  // A bag as a form's design declares it: {{"Smooth", true}, {"Max", 1500}}.
  PropertyBag(std::initializer_list<std::pair<std::string_view, com::Variant>> values);

  // The stored value, or `default_value` (Empty when omitted) when the name is not stored.
  com::Variant ReadProperty(std::string_view name, const com::Variant& default_value = {}) const;
  // Stores the value; with a default, a value equal to it is not stored (and a value stored
  // before under the name is taken out).
  void WriteProperty(std::string_view name, const com::Variant& value,
                     const std::optional<com::Variant>& default_value = std::nullopt);

  bool Contains(std::string_view name) const;
  size_t Count() const { return entries_.size(); }
  // The stored names in the order they were first written.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string name;
    com::Variant value;        // not for fonts
    std::optional<Font> font;  // a font, kept as its description
  };
  const Entry* find(std::string_view name) const;

  std::vector<Entry> entries_;
};

// Whether two property values count as equal for WriteProperty: numbers (Booleans included, see
// com::is_number) and dates by value, texts exactly, fonts by their description, other objects by identity.
bool same_property_value(const VARIANT& a, const VARIANT& b);

}  // namespace runtime::forms
