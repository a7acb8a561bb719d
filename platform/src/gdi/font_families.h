// The font families installed through fontconfig, as the font dialog lists them.
#pragma once

#include <string>
#include <vector>

namespace platform::gdi {

struct FontFamilyInfo {
  std::string name;
  bool fixed_pitch = false;
};

// Sorted by name without regard to case; read once per process.
const std::vector<FontFamilyInfo>& installed_font_families();

}  // namespace platform::gdi
