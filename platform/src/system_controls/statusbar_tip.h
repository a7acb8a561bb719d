// The tip of a status bar part: shown in a small popup after the mouse rests on the part, gone
// when it leaves. The bar's timer drives it, so nothing runs while no part is hovered.
#pragma once

#include <string>

#include "winuser.h"

namespace platform::controls {

// Whether a part needs its tip: it shows only an icon, or its text does not fit.
bool tip_wanted(HWND bar, HFONT font, const std::string& text, bool has_icon, const RECT& part);

class StatusTip {
 public:
  // The mouse is over `part` (-1: over none that needs a tip) at a client point of the bar.
  void hover(HWND bar, int part, const std::string& text, const RECT& part_rect);
  // The bar's WM_TIMER; false when the timer is not the tip's.
  bool on_timer(HWND bar, WPARAM id);
  void close();
  HWND popup() const { return popup_; }

 private:
  void show(HWND bar);

  HWND bar_{};
  HWND popup_{};
  int part_ = -1;
  std::string text_;
  RECT part_rect_{};
  bool timing_ = false;
};

}  // namespace platform::controls
