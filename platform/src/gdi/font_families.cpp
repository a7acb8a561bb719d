/*
 * Lists the font families that pango's cairo font map reports, drops fontconfig's generic alias
 * names, sorts the rest by name without regard to case and removes case-insensitive duplicates.
 * installed_font_families builds the list on its first call as a function-local static, and every
 * later call returns that same vector.
 */
#include "gdi/font_families.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <strings.h>

namespace platform::gdi {
namespace {

std::vector<FontFamilyInfo> read_families() {
  std::vector<FontFamilyInfo> list;
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(map, &families, &count);
  for (int i = 0; i < count; ++i) {
    const char* name = pango_font_family_get_name(families[i]);
    // fontconfig's generic aliases are not families of their own.
    if (!name || !strcasecmp(name, "sans-serif") || !strcasecmp(name, "serif") || !strcasecmp(name, "monospace") ||
        !strcasecmp(name, "sans") || !strcasecmp(name, "system-ui") || !strcasecmp(name, "cursive") ||
        !strcasecmp(name, "fantasy") || !strcasecmp(name, "emoji") || !strcasecmp(name, "math"))
      continue;
    list.push_back({name, pango_font_family_is_monospace(families[i]) != FALSE});
  }
  g_free(families);
  g_object_unref(map);
  // The case-blind sort puts names that differ only in case next to each other, which std::unique
  // needs because it removes only adjacent matches; one name of each such run stays.
  std::sort(list.begin(), list.end(), [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  list.erase(std::unique(list.begin(), list.end(),
                         [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
                           return !strcasecmp(a.name.c_str(), b.name.c_str());
                         }),
             list.end());
  return list;
}

}  // namespace

const std::vector<FontFamilyInfo>& installed_font_families() {
  static const std::vector<FontFamilyInfo> families = read_families();
  return families;
}

}  // namespace platform::gdi
