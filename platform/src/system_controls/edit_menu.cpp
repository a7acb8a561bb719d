// The edit control's context menu.
#include "system_controls/edit_menu.h"

namespace platform::controls {

namespace {

// Select All is EM_SETSEL's item; the others are the editing messages themselves.
constexpr UINT kSelectAllId = EM_SETSEL;

// Paste is enabled only when the clipboard holds CF_TEXT at the moment the menu is built.
bool clipboard_has_text() { return IsClipboardFormatAvailable(CF_TEXT) != 0; }

}  // namespace

HMENU build_edit_context_menu(const EditState& st) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  // The selection is non-empty exactly when anchor and caret differ.
  bool selected = st.anchor != st.caret;
  bool editable = !st.read_only();
  // A non-empty password string marks a password edit, whose text Cut and Copy never offer.
  bool secret = !st.password.empty();
  auto item = [&](UINT id, const char* text, bool enabled) {
    AppendMenuA(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
  };
  item(WM_UNDO, "&Undo", editable && st.buffer.can_undo());
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  item(WM_CUT, "Cu&t", editable && selected && !secret);
  item(WM_COPY, "&Copy", selected && !secret);
  item(WM_PASTE, "&Paste", editable && clipboard_has_text());
  item(WM_CLEAR, "&Delete", editable && selected);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  // Greyed only when the selection already spans the whole text, e.g. from 0 to 12 in a 12-byte
  // text.
  item(kSelectAllId, "Select &All", !(st.sel_start() == 0 && st.sel_end() == st.text().size()));
  return menu;
}

void show_context_menu(EditState& st, POINT screen) {
  HMENU menu = build_edit_context_menu(st);
  if (!menu) return;
  HWND hwnd = st.hwnd;
  // TPM_RETURNCMD returns the chosen id (0 when dismissed) instead of posting WM_COMMAND, so the
  // menu is destroyed before the item runs.
  UINT id = UINT(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x,
                                screen.y, 0, hwnd, nullptr));
  DestroyMenu(menu);
  // The window may be destroyed while the menu tracks, so it is checked before any message is
  // sent.
  if (!id || !IsWindow(hwnd)) return;
  // EM_SETSEL from 0 to -1 selects the whole text.
  if (id == kSelectAllId) SendMessageA(hwnd, EM_SETSEL, 0, -1);
  else SendMessageA(hwnd, id, 0, 0);
}

}  // namespace platform::controls
