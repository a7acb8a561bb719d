// Dialog keyboard navigation and the dialog item functions. IsDialogMessageA works on any
// window that holds controls (a dialog of the "#32770" class or a form of the runtime): Tab
// order is the z-order of WS_TABSTOP controls (descending into WS_EX_CONTROLPARENT children),
// a group runs from a WS_GROUP control to the next, and the controls' WM_GETDLGCODE answers
// decide which keys they keep.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "system_controls/button_internal.h"
#include "system_controls/dialog_internal.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

// Visible and enabled; tab, group and access-key navigation skip controls failing this, and so
// does collect_controls for control parents.
bool usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// The controls of a dialog in tab order: children in z-order, the children of a control parent
// in place of it.
void collect_controls(HWND parent, std::vector<HWND>& out) {
  // Plain children are added whatever their state and callers filter them; a control parent is
  // never added itself, and its children are left out entirely while it is hidden or disabled.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (usable(c)) collect_controls(c, out);
      continue;
    }
    out.push_back(c);
  }
}

// The code point after the first single '&' of a text, 0 when there is none.
UINT access_key_of(const std::string& text) {
  // Example: in "&&Save &As" the doubled ampersand is skipped and 'A' is returned; an ampersand as
  // the last byte gives 0.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    auto b = static_cast<unsigned char>(text[i + 1]);
    if (b < 0x80) return b;
    // A multi-byte character: its code point.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    // The UTF-8 lead byte gives the count of continuation bytes and keeps its low bits: 0xC3 0xA9
    // gives (0x03 << 6) | 0x29 = 0xE9. A cut-short sequence uses only the bytes present.
    UINT cp = b & (0x3F >> extra);
    for (int k = 0; k < extra && i + 2 + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + 2 + k]) & 0x3F);
    return cp;
  }
  return 0;
}

bool same_key(UINT a, UINT b) {
  // Case is ignored only when both are ASCII; other code points must match exactly.
  if (a < 0x80 && b < 0x80) return std::tolower(static_cast<int>(a)) == std::tolower(static_cast<int>(b));
  return a == b;
}

LRESULT dlg_code(HWND h, const MSG* msg) {
  // The MSG goes along so a control can answer per key, as a multi-line edit leaves Tab and Esc to
  // the dialog; without one wParam is 0.
  return SendMessageA(h, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// The control currently drawn as default, which differs from the DM_GETDEFID button while another
// push button has the focus.
HWND find_push_default(HWND dlg) {
  std::vector<HWND> all;
  collect_controls(dlg, all);
  for (HWND c : all)
    if (dlg_code(c, nullptr) & DLGC_DEFPUSHBUTTON) return c;
  return HWND{};
}

HWND default_button(HWND dlg) {
  LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
  if (HIWORD(def) != DC_HASDEFID) return HWND{};
  return find_dialog_control(dlg, LOWORD(def));
}

// The control the access key names and what it does: a static or group box hands the focus to
// the next control in tab order, a button is clicked.
bool activate_access_key(HWND dlg, UINT key) {
  std::vector<HWND> all;
  collect_controls(dlg, all);
  if (all.empty()) return false;
  HWND focus = GetFocus();
  auto start = std::find(all.begin(), all.end(), focus);
  // The search starts after the focused control and wraps, so a key shared by several controls
  // moves through them in turn.
  size_t first = start == all.end() ? 0 : static_cast<size_t>(start - all.begin()) + 1;
  for (size_t k = 0; k < all.size(); ++k) {
    HWND c = all[(first + k) % all.size()];
    if (!usable(c)) continue;
    LRESULT code = dlg_code(c, nullptr);
    if (!(code & (DLGC_BUTTON | DLGC_STATIC))) continue;
    // A static with SS_NOPREFIX has no access key, unless it also answers DLGC_BUTTON or is a
    // button window.
    if ((code & DLGC_STATIC) && (style_of(c) & SS_NOPREFIX) && !(code & DLGC_BUTTON) && !is_button_window(c)) continue;
    UINT mine = access_key_of(text_of(c));
    if (!mine || !same_key(mine, key)) continue;
    if (code & DLGC_STATIC) {
      HWND next = GetNextDlgTabItem(dlg, c, FALSE);
      if (next) set_dialog_focus(dlg, next);
      return true;
    }
    // Radio buttons take the focus before the click; other buttons are clicked and the focus stays
    // where it was.
    if (code & DLGC_RADIOBUTTON) set_dialog_focus(dlg, c);
    SendMessageA(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

void press_enter(HWND dlg, HWND focus) {
  LRESULT code = focus ? dlg_code(focus, nullptr) : 0;
  HWND target{};
  int id = IDOK;
  // A focused push button answers Enter with its own identifier; otherwise the DM_GETDEFID
  // identifier is used, or IDOK when the dialog has none, and the command is sent even with no
  // such control.
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    target = focus;
    id = GetDlgCtrlID(focus);
  } else {
    LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    target = find_dialog_control(dlg, id);
  }
  // A disabled default button does nothing.
  if (target && !IsWindowEnabled(target)) return;
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(target));
}

void press_escape(HWND dlg) {
  HWND cancel = find_dialog_control(dlg, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) return;
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

// code is the target window's WM_GETDLGCODE answer for this key; true means the key was consumed
// and will not be dispatched.
bool handle_key_down(HWND dlg, const MSG* msg, LRESULT code) {
  HWND focus = GetFocus();
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg->wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      if (HWND next = GetNextDlgTabItem(dlg, focus, shift)) set_dialog_focus(dlg, next);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      bool previous = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      HWND next = GetNextDlgGroupItem(dlg, focus, previous);
      // A group of one usable control, or none, still swallows the arrow.
      if (!next || next == focus) return true;
      set_dialog_focus(dlg, next);
      // Moving onto an automatic radio button chooses it.
      if (is_auto_radio_button(next)) SendMessageA(next, BM_CLICK, 0, 0);
      return true;
    }
    case VK_RETURN: press_enter(dlg, focus); return true;
    case VK_ESCAPE: press_escape(dlg); return true;
  }
  return false;
}

}  // namespace

// Unlike GetDlgItem this descends into control parents; with duplicate identifiers the first in
// tab order wins.
HWND find_dialog_control(HWND dlg, int id) {
  std::vector<HWND> all;
  collect_controls(dlg, all);
  for (HWND c : all)
    if (GetDlgCtrlID(c) == id) return c;
  return HWND{};
}

void set_dialog_focus(HWND dlg, HWND control) {
  if (!control) return;
  LRESULT code = dlg_code(control, nullptr);
  // A push button that takes the focus is the default for Enter while it has it; leaving the
  // buttons gives the look back to the dialog's default button.
  HWND shown_default = find_push_default(dlg);
  // Example: OK is the DM_GETDEFID button and drawn as default; Tab reaches Cancel, so OK becomes
  // BS_PUSHBUTTON and Cancel BS_DEFPUSHBUTTON. Tabbing on to an edit makes OK wanted again and the
  // looks swap back.
  HWND wanted = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? control : default_button(dlg);
  // A DM_GETDEFID identifier naming anything but a push button leaves no button drawn as default.
  if (wanted && !(dlg_code(wanted, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) wanted = HWND{};
  if (shown_default != wanted) {
    if (shown_default) SendMessageA(shown_default, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (wanted) SendMessageA(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
  // Entering an edit control selects all its text, done before SetFocus so the selection is in
  // place when the control gets WM_SETFOCUS.
  if (code & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

}  // namespace platform::controls

using namespace platform::controls;

PLATFORM_API HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!IsWindow(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return HWND{};
  }
  // Only direct children are searched, not those inside control parents.
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgCtrlID(c) == nIDDlgItem) return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return HWND{};
}

PLATFORM_API int GetDlgCtrlID(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A top-level window has a menu in that place, no identifier.
  if (!(GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) return 0;
  return static_cast<int>(GetWindowLongPtrA(hWnd, GWLP_ID));
}

PLATFORM_API BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  return c ? static_cast<BOOL>(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString))) : FALSE;
}

PLATFORM_API UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  // The buffer is emptied first so every failure leaves an empty string.
  if (lpString && cchMax > 0) lpString[0] = 0;
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  if (!c || !lpString || cchMax <= 0) return 0;
  return static_cast<UINT>(
      SendMessageA(c, WM_GETTEXT, static_cast<WPARAM>(cchMax), reinterpret_cast<LPARAM>(lpString)));
}

PLATFORM_API BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // With bSigned the bits are read as an int: 0xFFFFFFFF is written as "-1".
  std::string text = bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
  return SetDlgItemTextA(hDlg, nIDDlgItem, text.c_str());
}

PLATFORM_API UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated) *lpTranslated = FALSE;
  char buffer[64];
  if (!GetDlgItemTextA(hDlg, nIDDlgItem, buffer, sizeof buffer)) return 0;
  const char* p = buffer;
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  errno = 0;
  // Blanks around the number are allowed and anything else fails: " 42 " gives 42, while "42x" or
  // "" give 0 with lpTranslated FALSE.
  long long v = std::strtoll(p, &end, 10);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (end == p || (end && *end) || errno == ERANGE) return 0;
  // Unsigned rejects "-5"; signed accepts -2147483648 to 2147483647 and returns its bits.
  if (bSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  return static_cast<UINT>(v);
}

PLATFORM_API BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND c = GetDlgItem(hDlg, nIDButton);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

PLATFORM_API UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND c = GetDlgItem(hDlg, nIDButton);
  return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

PLATFORM_API BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  if (!IsWindow(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    // Only direct children in the inclusive range are touched; if nIDCheckButton lies outside it,
    // every button in range ends unchecked.
    if (id < nIDFirstButton || id > nIDLastButton) continue;
    SendMessageA(c, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

PLATFORM_API LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  return c ? SendMessageA(c, Msg, wParam, lParam) : 0;
}

PLATFORM_API HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!IsWindow(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return HWND{};
  }
  std::vector<HWND> all;
  collect_controls(hDlg, all);
  if (all.empty()) return HWND{};
  auto at = std::find(all.begin(), all.end(), hCtl);
  size_t n = all.size();
  size_t start;
  // The first step then lands on index 0 going forward and on n-1 going back.
  if (at == all.end()) start = bPrevious ? 0 : n - 1;  // from "before the first" or "after the last"
  else start = static_cast<size_t>(at - all.begin());
  for (size_t k = 1; k <= n; ++k) {
    size_t i = bPrevious ? (start + n - k) % n : (start + k) % n;
    HWND c = all[i];
    if ((style_of(c) & WS_TABSTOP) && usable(c)) return c;
  }
  // With no usable tab stop hCtl itself comes back, which may be null.
  return hCtl;
}

PLATFORM_API HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!IsWindow(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return HWND{};
  }
  if (hCtl && !IsChild(hDlg, hCtl)) {
    SetLastError(ERROR_NOT_CHILD_WINDOW);
    return HWND{};
  }
  std::vector<HWND> all;
  collect_controls(hDlg, all);
  if (all.empty()) return HWND{};
  auto at = std::find(all.begin(), all.end(), hCtl);
  if (at == all.end()) at = all.begin();
  // The group: back to its WS_GROUP control, forward to before the next one.
  size_t pos = static_cast<size_t>(at - all.begin());
  size_t first = pos;
  while (first > 0 && !(style_of(all[first]) & WS_GROUP)) --first;
  size_t last = pos;
  while (last + 1 < all.size() && !(style_of(all[last + 1]) & WS_GROUP)) ++last;
  size_t n = last - first + 1;
  for (size_t k = 1; k <= n; ++k) {
    // Steps are taken relative to first so they wrap inside the group only.
    size_t i = first + (bPrevious ? (pos - first + n - k) % n : (pos - first + k) % n);
    if (usable(all[i])) return all[i];
  }
  return hCtl;
}

PLATFORM_API BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
  if (!lpMsg || !IsWindow(hDlg)) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  UINT m = lpMsg->message;
  if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) {
    LRESULT code = lpMsg->hwnd ? dlg_code(lpMsg->hwnd, lpMsg) : 0;
    if (!(code & DLGC_WANTMESSAGE)) {
      if (m == WM_KEYDOWN && handle_key_down(hDlg, lpMsg, code)) return TRUE;
      if (m == WM_SYSCHAR) {
        if (activate_access_key(hDlg, static_cast<UINT>(lpMsg->wParam))) return TRUE;
      } else if (m == WM_CHAR) {
        UINT ch = static_cast<UINT>(lpMsg->wParam);
        // The characters of the keys handled above never reach the control.
        if ((ch == '\t' && !(code & DLGC_WANTTAB)) || ch == '\r' || ch == 0x1B) return TRUE;
        // A plain character counts as an access key only when the control does not take
        // characters, as when the focus is on a button.
        if (!(code & DLGC_WANTCHARS) && activate_access_key(hDlg, ch)) return TRUE;
      }
    }
  }
  // Every message reaching here is translated and dispatched, so TRUE tells the caller not to
  // dispatch it again.
  TranslateMessage(lpMsg);
  DispatchMessageA(lpMsg);
  return TRUE;
}
