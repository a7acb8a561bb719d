/*
 * A process-wide table of counted holds on fonts, guarded by one mutex. create_held_font records a
 * new font with one hold, hold_font adds a hold only to recorded fonts, and release_font deletes
 * the font and drops its entry when the count reaches zero.
 */
#include "ole/font_handles.h"

#include <map>
#include <mutex>
#include <new>

namespace platform::ole {

namespace {

struct HeldFonts {
  std::mutex mutex;
  std::map<HFONT, unsigned> holders;
};

HeldFonts& held_fonts() {
  // As a function-local static, the table is built on first use, and its initialisation is
  // thread-safe.
  static HeldFonts fonts;
  return fonts;
}

}  // namespace

HFONT create_held_font(const LOGFONTA& lf) {
  HFONT font = CreateFontIndirectA(&lf);
  if (!font) return nullptr;
  HeldFonts& fonts = held_fonts();
  std::lock_guard lock(fonts.mutex);
  try {
    // If the map cannot grow, the font is deleted so that it never exists unrecorded.
    fonts.holders[font] = 1;
  } catch (const std::bad_alloc&) {
    DeleteObject(font);
    return nullptr;
  }
  return font;
}

bool hold_font(HFONT font) {
  HeldFonts& fonts = held_fonts();
  std::lock_guard lock(fonts.mutex);
  auto it = fonts.holders.find(font);
  if (it == fonts.holders.end()) return false;
  ++it->second;
  return true;
}

bool release_font(HFONT font, unsigned keep) {
  HeldFonts& fonts = held_fonts();
  std::lock_guard lock(fonts.mutex);
  auto it = fonts.holders.find(font);
  // keep lets a caller release only the extra holds: with count 1 and keep 1 nothing happens and
  // false comes back, while keep 0 deletes the font.
  if (it == fonts.holders.end() || it->second <= keep) return false;
  if (--it->second == 0) {
    fonts.holders.erase(it);
    DeleteObject(font);
  }
  return true;
}

}  // namespace platform::ole
