// The documents in the frame's window menu: a separator, then "&1 Title", "&2 Title", ... for
// the first nine visible documents, each with its child id as command, the active one checked;
// and a document's own window menu, opened from its icon or with Alt+hyphen.
#include <string>

#include "mdi/mdi_client.h"

namespace platform::mdi {
namespace {

// Caps the list at nine documents, so the access keys run from "&1" to "&9". is_list_item uses the
// same bound to recognise the commands it removes.
constexpr UINT kListedDocuments = 9;

std::string title_of(HWND hwnd) {
  // The extra character leaves room for the terminator that GetWindowTextA writes. The resize then
  // trims the string to the count actually copied, so a title that shrank in between is not padded
  // with zeros.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Treats ids in the half-open range from first_child_id up to nine past it as list commands. For
// example, with first_child_id 100 that is ids 100 to 108.
bool is_list_item(const MdiClient& c, UINT id) {
  return id >= c.first_child_id && id < c.first_child_id + kListedDocuments;
}

}  // namespace

void clear_window_menu(MdiClient& c) {
  HMENU menu = c.window_menu;
  if (!menu || !IsMenu(menu)) return;
  // Walks from the end, so deleting by position does not shift the positions still to be checked.
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
    if (is_list_item(c, GetMenuItemID(menu, i))) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
  // Removes the separator only if refresh_window_menu appended it, and only when it is the last
  // item once the list items are gone.
  if (c.list_separator) {
    int last = GetMenuItemCount(menu) - 1;
    if (last >= 0 && (GetMenuState(menu, static_cast<UINT>(last), MF_BYPOSITION) & MF_SEPARATOR))
      DeleteMenu(menu, static_cast<UINT>(last), MF_BYPOSITION);
    c.list_separator = false;
  }
}

void refresh_window_menu(HWND client) {
  MdiClient* c = client_state(client);
  if (!c || c->closing || !c->window_menu || !IsMenu(c->window_menu)) return;
  clear_window_menu(*c);
  UINT listed = 0;
  for (size_t i = 0; i < c->children.size() && listed < kListedDocuments; ++i) {
    HWND h = c->children[i];
    if (!IsWindowVisible(h)) continue;
    // The separator goes in only before the first listed document, and only when the menu already
    // has items of its own. An empty menu gets the list without a separator.
    if (listed == 0 && GetMenuItemCount(c->window_menu) > 0) {
      AppendMenuA(c->window_menu, MF_SEPARATOR, 0, nullptr);
      c->list_separator = true;
    }
    ++listed;
    std::string text = "&" + std::to_string(listed) + " " + title_of(h);
    // The number in the label counts only the visible documents listed, while the command id
    // follows the child's index in children.
    UINT id = c->first_child_id + static_cast<UINT>(i);
    AppendMenuA(c->window_menu, MF_STRING | (h == c->active ? MF_CHECKED : MF_UNCHECKED), id, text.c_str());
  }
}

void track_document_menu(HWND document, POINT screen) {
  HMENU menu = GetSystemMenu(document, FALSE);
  if (!menu) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(document, GWL_STYLE));
  bool zoomed = style & WS_MAXIMIZE, iconic = style & WS_MINIMIZE;
  auto enable = [&](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  // Matches the menu to the style. For example, a maximised document gets Restore enabled and
  // Move, Size and Maximize grayed.
  enable(SC_RESTORE, zoomed || iconic);
  enable(SC_MOVE, !zoomed);
  enable(SC_SIZE, !zoomed && !iconic && (style & WS_THICKFRAME));
  enable(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
  enable(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
  // TPM_RETURNCMD makes TrackPopupMenu return the chosen command instead of posting it, and 0
  // means nothing was chosen.
  UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, 0, document, nullptr));
  // The document may be destroyed while the menu is up, so the command is sent only if the window
  // still exists.
  if (command && IsWindow(document)) SendMessageA(document, WM_SYSCOMMAND, command, 0);
}

POINT document_menu_place(HWND client, HWND document) {
  RECT r;
  if (IsZoomed(document)) {
    GetClientRect(client, &r);
    // Maps both corners of the client rectangle to the screen, so a maximised document's menu
    // opens at the client's top-left.
    MapWindowPoints(client, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return POINT{r.left, r.top};
  }
  GetWindowRect(document, &r);
  int frame = GetSystemMetrics(SM_CYFRAME);
  // Otherwise the menu opens just inside the frame, below the caption. For example, a window at
  // (10,20) with frame 4 and caption 19 gives (14,43).
  return POINT{r.left + frame, r.top + frame + GetSystemMetrics(SM_CYCAPTION)};
}

}  // namespace platform::mdi
