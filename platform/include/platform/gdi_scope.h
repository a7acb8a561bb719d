// GDI resources that give themselves back: a paint of a window (BeginPaint ... EndPaint with the
// client rectangle and a selected font), an object selected into a DC for a scope, an owned GDI
// object (a brush, pen, font or bitmap the code created and must delete), a window's DC, and a
// window's DC with a font selected for measuring text.
//
//   LRESULT on_paint(HWND hwnd, State& s) {
//     platform::PaintScope paint(hwnd, s.font);
//     if (!paint) return 0;
//     platform::GdiHandle<HBRUSH> ground(CreateSolidBrush(s.colour));
//     FillRect(paint.dc(), &paint.client(), ground.get());
//     return 0;
//   }
#pragma once

#include <wingdi.h>
#include <winuser.h>

#include "platform/owned_handle.h"

namespace platform {

// Selects an object into a DC for a scope (nothing when the object is null).
class SelectInDc {
 public:
  SelectInDc(HDC hdc, HGDIOBJ object) : hdc_(hdc), old_(object && hdc ? SelectObject(hdc, object) : HGDIOBJ{}) {}
  ~SelectInDc() {
    if (old_) SelectObject(hdc_, old_);
  }
  SelectInDc(const SelectInDc&) = delete;
  SelectInDc& operator=(const SelectInDc&) = delete;

 private:
  HDC hdc_;
  HGDIOBJ old_;
};

template <class Handle>
void delete_gdi_object(Handle handle) {
  DeleteObject(handle);
}

// One GDI object the holder created: deleted with the holder. Select it with SelectInDc inside
// the holder's lifetime, so that it is deselected before it goes.
template <class Handle>
using GdiHandle = OwnedHandle<Handle, &delete_gdi_object<Handle>>;

inline void delete_memory_dc(HDC dc) { DeleteDC(dc); }

// A memory DC the holder made with CreateCompatibleDC: deleted with the holder. Objects selected
// into it with SelectInDc go inside the holder's lifetime.
using MemoryDc = OwnedHandle<HDC, &delete_memory_dc>;

// A DC of a window (the screen's for a null window) from GetDC, released with the holder.
class WindowDc {
 public:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// A window's DC with a font selected, for measuring text. The members go in reverse order, so
// the font is deselected before the DC is released.
class FontDc {
 public:
  FontDc(HWND hwnd, HGDIOBJ font) : dc_(hwnd), font_(dc_.get(), font) {}

  HDC get() const noexcept { return dc_.get(); }
  explicit operator bool() const noexcept { return static_cast<bool>(dc_); }
  // The font's text height (tmHeight); 0 without a DC.
  int text_height() const {
    TEXTMETRICA tm{};
    return dc_ && GetTextMetricsA(dc_.get(), &tm) ? static_cast<int>(tm.tmHeight) : 0;
  }

 private:
  WindowDc dc_;
  SelectInDc font_;
};

// Fills a rectangle with a solid colour, through a brush made and deleted for it.
inline void fill_solid(HDC dc, const RECT& r, COLORREF colour) {
  GdiHandle<HBRUSH> brush(CreateSolidBrush(colour));
  if (brush) FillRect(dc, &r, brush.get());
}

// A paint of a window's client area: BeginPaint, the client rectangle, an optional font selected
// into the paint DC, and on leaving the font deselected and EndPaint. A handler that destroyed
// the window meanwhile leaves nothing to end. False when BeginPaint gave no DC.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd, HGDIOBJ font = nullptr) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {
    if (!dc_) return;
    GetClientRect(hwnd, &client_);
    if (font) old_font_ = SelectObject(dc_, font);
  }
  ~PaintScope() {
    if (!dc_) return;
    if (old_font_) SelectObject(dc_, old_font_);
    if (IsWindow(hwnd_)) EndPaint(hwnd_, &ps_);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  explicit operator bool() const noexcept { return dc_ != nullptr; }
  HDC dc() const noexcept { return dc_; }
  const PAINTSTRUCT& ps() const noexcept { return ps_; }
  const RECT& client() const noexcept { return client_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
  RECT client_{};
  HGDIOBJ old_font_ = nullptr;
};

}  // namespace platform
