// The "MDIClient" window: the area of an MDI frame that holds the document windows. It creates
// and destroys them (WM_MDICREATE, WM_MDIDESTROY), keeps which one is active, and arranges them.
#include "mdi/mdi_client.h"

#include <algorithm>

#include "system_controls/control_state.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"
#include "winbase.h"

namespace platform::mdi {
namespace {

using controls::text_of;

// Every MdiClient lookup in this file goes through this one store: on_create adds the record,
// WM_NCDESTROY erases it, and find gives null for any other window.
controls::ControlStates<MdiClient>& states() { return controls::control_states<MdiClient>(); }

// Documents take these styles, always visible, unless the client has MDIS_ALLCHILDSTYLES; of the
// caller's they keep only the minimised or maximised state and the scroll bars.
constexpr DWORD kStandardDocumentStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
                                         WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
constexpr DWORD kKeptCallerStyle = WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL;

HWND top_of(HWND hwnd) { return GetAncestor(hwnd, GA_ROOT); }

bool frame_is_active(HWND client) { return GetActiveWindow() == top_of(client); }

// The document styles and place for WM_MDICREATE; CW_USEDEFAULT takes the next cascade place
// and three quarters of the client area.
void default_geometry(HWND client, MdiClient& c, MDICREATESTRUCTA& cs) {
  RECT area;
  GetClientRect(client, &area);
  // For a client area of 800 by 600, a default document is 600 by 450.
  if (cs.cx == CW_USEDEFAULT) cs.cx = area.right * 3 / 4;
  if (cs.cy == CW_USEDEFAULT) cs.cy = area.bottom * 3 / 4;
  if (cs.x != CW_USEDEFAULT) return;
  // Each cascade place is one caption plus one frame lower and to the right, so the caption of the
  // document behind stays visible.
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // With a step of 25 in an 800 by 600 client and a 600 by 450 document, place 6 ends at 150 + 450
  // = 600 and fits, while place 7 reaches 625 and wraps. Place 0 never wraps, even for a document
  // larger than the client.
  int k = c.next_cascade++;
  // The places start over at the top left once a document would reach past the client area.
  if (k > 0 && (k * step + cs.cx > area.right || k * step + cs.cy > area.bottom)) {
    k = 0;
    // This document takes place 0 itself, so the next one gets place 1.
    c.next_cascade = 1;
  }
  cs.x = cs.y = k * step;
}

LRESULT on_create(HWND client, LPARAM lParam) {
  // The record exists before anything else runs; the frame is taken to be the client's parent.
  MdiClient& c = states().create(client);
  c.frame = GetParent(client);
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  // Without creation parameters the client has no window menu, and its child ids start at 0.
  if (auto* ccs = cs ? static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr) {
    c.window_menu = static_cast<HMENU>(ccs->hWindowMenu);
    c.first_child_id = ccs->idFirstChild;
  }
  // Only the bars given at creation count; recalc_scroll does nothing when neither was given.
  c.scroll_bars = static_cast<DWORD>(GetWindowLongA(client, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL);
  recalc_scroll(client);
  return 0;
}

LRESULT on_mdi_create(HWND client, MdiClient& c, LPARAM lParam) {
  auto* given = reinterpret_cast<MDICREATESTRUCTA*>(lParam);
  if (!given) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The defaults go into a copy so that the caller's structure stays unchanged, while the caller's
  // own pointer is still handed to the document as its creation parameter.
  MDICREATESTRUCTA cs = *given;
  default_geometry(client, c, cs);
  // With MDIS_ALLCHILDSTYLES the caller's style stands, except that it is always a child window
  // and never a popup.
  DWORD style = (GetWindowLongA(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES)
                    ? (cs.style | WS_CHILD | WS_CLIPSIBLINGS) & ~WS_POPUP
                    : kStandardDocumentStyle | (cs.style & kKeptCallerStyle);
  // With a maximised document open, a new one that can be maximised comes maximised.
  bool maximize = (style & WS_MAXIMIZE) || (c.active && IsZoomed(c.active) && (style & WS_MAXIMIZEBOX));
  bool minimize = (style & WS_MINIMIZE) && !maximize;
  bool visible = style & WS_VISIBLE;
  // Ids close up on every removal, so the count of children gives the next free id.
  UINT id = c.first_child_id + static_cast<UINT>(c.children.size());
  // The document is created hidden and not yet minimised or maximised; ShowWindow applies those
  // states only after it has been added to children.
  HWND document = CreateWindowExA(
      WS_EX_MDICHILD, cs.szClass, cs.szTitle, style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE), cs.x, cs.y, cs.cx,
      cs.cy, client, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), static_cast<HINSTANCE>(cs.hOwner), given);
  if (!document) return 0;
  // The record is looked up again because creation runs the document's own messages; if the client
  // went away meanwhile, the document is returned without being tracked.
  MdiClient* state = states().find(client);
  if (!state) return reinterpret_cast<LRESULT>(document);
  state->children.push_back(document);
  SetWindowLongPtrA(document, GWLP_ID, static_cast<LONG_PTR>(id));
  // A document created without WS_VISIBLE is neither shown nor activated, and the scroll bars are
  // not recalculated.
  if (!visible) return reinterpret_cast<LRESULT>(document);
  if (maximize) ShowWindow(document, SW_SHOWMAXIMIZED);
  else if (minimize) ShowWindow(document, SW_SHOWMINNOACTIVE);
  else ShowWindow(document, SW_SHOW);
  // The document's handlers may destroy it while it is shown, in which case the result is 0.
  if (IsWindow(document)) activate_document(client, document);
  recalc_scroll(client);
  return IsWindow(document) ? reinterpret_cast<LRESULT>(document) : 0;
}

LRESULT on_mdi_destroy(HWND client, MdiClient& c, HWND document) {
  // Only tracked documents are destroyed. document_going runs first so that the activation passes
  // on while the window still exists; its later WM_DESTROY finds it already gone from children and
  // returns early.
  if (!is_document(c, document)) return 0;
  document_going(client, document);
  DestroyWindow(document);
  recalc_scroll(client);
  return 0;
}

LRESULT on_get_active(const MdiClient& c, LPARAM lParam) {
  // A stale active handle is reported as no active document.
  HWND active = IsWindow(c.active) ? c.active : HWND{};
  // The flag is written only when lParam points to one.
  if (auto* maximized = reinterpret_cast<BOOL*>(lParam)) *maximized = active && IsZoomed(active);
  return reinterpret_cast<LRESULT>(active);
}

// Ctrl+F6 and WM_MDINEXT: the next document comes to the front and the one that was in front
// goes to the back, so that repeating it visits every document.
LRESULT on_next(HWND client, MdiClient& c, HWND from, bool previous) {
  // A wParam of 0 means the active document.
  if (!from) from = c.active;
  if (!is_document(c, from)) return 0;
  HWND next = neighbour_document(client, from, previous);
  if (!next || next == from) return 0;
  activate_document(client, next);
  // Only forward steps push the old document to the back. Starting from A, B, C, front first, next
  // gives B, C, A and then C, A, B.
  if (!previous && IsWindow(from))
    SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

LRESULT on_maximize(HWND client, MdiClient& c, HWND document) {
  if (!is_document(c, document)) return 0;
  ShowWindow(document, SW_SHOWMAXIMIZED);
  // When the document is already active, the activation is left as it is.
  if (IsWindow(document) && c.active != document) activate_document(client, document);
  return 0;
}

LRESULT on_restore(MdiClient& c, HWND document) {
  // Restoring goes through the document's own SC_RESTORE, so DefMDIChildProcA shows it restored
  // and activates it.
  if (is_document(c, document)) SendMessageA(document, WM_SYSCOMMAND, SC_RESTORE, 0);
  return 0;
}

// The frame's menu bar, the window menu, or both, change; the document list moves along.
LRESULT on_set_menu(HWND client, MdiClient& c, WPARAM wParam, LPARAM lParam) {
  // The result is the menu the frame had before any change.
  HMENU previous = GetMenu(c.frame);
  if (lParam) {
    // The document entries leave the old window menu before a new one replaces it; a zero lParam
    // keeps the current window menu.
    clear_window_menu(c);
    c.window_menu = reinterpret_cast<HMENU>(lParam);
  }
  if (wParam) {
    c.frame_menu = reinterpret_cast<HMENU>(wParam);
    SetMenu(c.frame, c.frame_menu);
  }
  refresh_window_menu(client);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT on_refresh_menu(HWND client, MdiClient& c) {
  refresh_window_menu(client);
  return reinterpret_cast<LRESULT>(GetMenu(c.frame));
}

// A press anywhere in a document (its controls included) makes it the active one.
LRESULT on_parent_notify(HWND client, MdiClient& c, WPARAM wParam, LPARAM lParam) {
  UINT event = LOWORD(wParam);
  // Only mouse presses count; creation and destruction notices are ignored.
  if (event != WM_LBUTTONDOWN && event != WM_RBUTTONDOWN && event != WM_MBUTTONDOWN) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The point is in client coordinates, and only immediate children are hit, so a press on a
  // control inside a document yields the document itself; a press on empty space yields the
  // client.
  HWND hit = ChildWindowFromPointEx(client, p, CWP_SKIPINVISIBLE);
  if (hit && hit != client && is_document(c, hit) && hit != c.active) activate_document(client, hit);
  return 0;
}

LRESULT on_size(HWND client, MdiClient& c) {
  // A maximised document is moved and resized so that its frame stays just outside the new client
  // area, and icons line up along the new bottom edge.
  if (c.active && IsZoomed(c.active)) {
    RECT r = maximized_rect(client, c.active);
    SetWindowPos(c.active, HWND{}, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  arrange_icons(client);
  recalc_scroll(client);
  return 0;
}

LRESULT on_set_focus(MdiClient& c) {
  // A minimised document does not take the focus, so the focus stays with the client.
  if (c.active && IsWindow(c.active) && !IsIconic(c.active)) SetFocus(c.active);
  return 0;
}

LRESULT CALLBACK client_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_CREATE is handled before the lookup because it is what creates the record.
  if (msg == WM_CREATE) return on_create(hwnd, lParam);
  MdiClient* c = states().find(hwnd);
  // Messages before WM_CREATE or after WM_NCDESTROY find no record and get only default handling.
  if (!c) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_MDICREATE: return on_mdi_create(hwnd, *c, lParam);
    case WM_MDIDESTROY: return on_mdi_destroy(hwnd, *c, reinterpret_cast<HWND>(wParam));
    case WM_MDIACTIVATE: {
      HWND document = reinterpret_cast<HWND>(wParam);
      if (is_document(*c, document)) activate_document(hwnd, document);
      return 0;
    }
    case WM_MDIGETACTIVE: return on_get_active(*c, lParam);
    case WM_MDINEXT: return on_next(hwnd, *c, reinterpret_cast<HWND>(wParam), lParam != 0);
    case WM_MDIMAXIMIZE: return on_maximize(hwnd, *c, reinterpret_cast<HWND>(wParam));
    case WM_MDIRESTORE: return on_restore(*c, reinterpret_cast<HWND>(wParam));
    case WM_MDICASCADE: return cascade_documents(hwnd, static_cast<UINT>(wParam));
    case WM_MDITILE: return tile_documents(hwnd, static_cast<UINT>(wParam));
    case WM_MDIICONARRANGE: arrange_icons(hwnd); return 0;
    case WM_MDISETMENU: return on_set_menu(hwnd, *c, wParam, lParam);
    case WM_MDIREFRESHMENU: return on_refresh_menu(hwnd, *c);
    case WM_PARENTNOTIFY: return on_parent_notify(hwnd, *c, wParam, lParam);
    case WM_SIZE: return on_size(hwnd, *c);
    case WM_SETFOCUS: return on_set_focus(*c);
    case WM_HSCROLL: return scroll_client(hwnd, SB_HORZ, wParam);
    case WM_VSCROLL: return scroll_client(hwnd, SB_VERT, wParam);
    case WM_NCACTIVATE:
      // The frame's activation shows on the active document's caption.
      if (c->active && IsWindow(c->active)) SendMessageA(c->active, WM_NCACTIVATE, wParam, lParam);
      break;
    case WM_DESTROY:
      // The documents go with the client; none of them is activated on the way.
      c->closing = true;
      c->active = HWND{};
      break;
    // WM_NCDESTROY is the last message the client receives, so the record goes here.
    case WM_NCDESTROY: states().erase(hwnd); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const controls::SystemClassEntry kClientClass{
    controls::SystemClass{"MDIClient", client_proc, 0, 0, IDC_ARROW, COLOR_APPWORKSPACE}};

}  // namespace

MdiClient* client_state(HWND client) { return states().find(client); }

MdiClient* client_of_document(HWND document, HWND* client) {
  HWND parent = GetParent(document);
  // client is set to the parent even when that parent is not a client; it is null when the
  // document has no parent.
  MdiClient* c = parent ? states().find(parent) : nullptr;
  if (client) *client = parent;
  return c;
}

bool is_document(const MdiClient& c, HWND hwnd) {
  // A null handle is never a document.
  return hwnd && std::find(c.children.begin(), c.children.end(), hwnd) != c.children.end();
}

void activate_document(HWND client, HWND document) {
  MdiClient* c = states().find(client);
  if (!c) return;
  // A destroyed active window counts as none.
  HWND old = IsWindow(c->active) ? c->active : HWND{};
  // Re-activating the active document sends no activation messages; it only takes the focus when
  // the frame is active, the document is not minimised and the focus is not already inside it.
  if (document == old) {
    if (document && frame_is_active(client) && !IsIconic(document) && GetFocus() != document &&
        !IsChild(document, GetFocus()))
      SetFocus(document);
    return;
  }
  bool was_maximized = old && IsZoomed(old);
  if (document) SetWindowPos(document, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The new document is recorded as active before the old one is told, so WM_MDIGETACTIVE from the
  // old document's handler already returns the new one.
  c->active = document;
  if (old) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(document));
  }
  // The old document's handlers may destroy the client or the new document, or activate another
  // one; in that case only the caption is brought up to date.
  if (!(c = states().find(client)) || c->active != document || !document || !IsWindow(document)) {
    update_frame_title(client);
    return;
  }
  // The maximised state goes with the activation.
  if (was_maximized && !IsZoomed(document)) {
    // Moving away from a maximised document maximises the new one when it can be maximised;
    // otherwise the old one is restored, so no maximised document stays behind the active one.
    if (GetWindowLongA(document, GWL_STYLE) & WS_MAXIMIZEBOX) ShowWindow(document, SW_SHOWMAXIMIZED);
    else if (IsWindow(old)) ShowWindow(old, SW_SHOWNOACTIVATE);
  }
  // The new caption is drawn active only when the frame is the active top-level window.
  SendMessageA(document, WM_NCACTIVATE, frame_is_active(client), 0);
  SendMessageA(document, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(document));
  // The focus moves only if the document is still the active one after its own WM_MDIACTIVATE
  // handler has run.
  if (IsWindow(document) && frame_is_active(client) && (c = states().find(client)) && c->active == document)
    SetFocus(document);
  update_frame_title(client);
}

HWND neighbour_document(HWND client, HWND from, bool previous) {
  MdiClient* c = states().find(client);
  if (!c) return HWND{};
  std::vector<HWND> order;
  // Siblings are walked from front to back; from is included even when hidden or disabled, so its
  // position is known.
  for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    if (h == from || (is_document(*c, h) && (style & WS_VISIBLE) && !(style & WS_DISABLED))) order.push_back(h);
  }
  auto at = std::find(order.begin(), order.end(), from);
  if (order.empty()) return HWND{};
  // When from is not a child of the client, the frontmost document is returned.
  if (at == order.end()) return order.front();
  size_t i = static_cast<size_t>(at - order.begin()), n = order.size();
  // With the order A, B, C, next from C gives (2 + 1) % 3 = 0, which is A, and previous from A
  // gives 2, which is C. If from is the only entry, it is returned, so callers compare the result
  // with from.
  return order[previous ? (i + n - 1) % n : (i + 1) % n];
}

void document_going(HWND client, HWND document) {
  MdiClient* c = states().find(client);
  if (!c || !is_document(*c, document)) return;
  if (c->active == document && !c->closing) {
    HWND next = neighbour_document(client, document, false);
    activate_document(client, next == document ? HWND{} : next);
    // The activation messages may destroy the client.
    if (!(c = states().find(client))) return;
    // If the activation did not take, the going document is still cleared as active.
    if (c->active == document) c->active = HWND{};
  }
  // The ids close up so that they stay first_child_id, first_child_id + 1, ...
  auto at = std::find(c->children.begin(), c->children.end(), document);
  if (at == c->children.end()) return;
  at = c->children.erase(at);
  for (auto it = at; it != c->children.end(); ++it)
    SetWindowLongPtrA(*it, GWLP_ID, static_cast<LONG_PTR>(c->first_child_id + (it - c->children.begin())));
  update_frame_title(client);
}

void update_frame_title(HWND client, bool force) {
  // The window menu is refreshed on every call, even when the caption does not change.
  refresh_window_menu(client);
  MdiClient* c = states().find(client);
  if (!c || !IsWindow(c->frame) || c->closing) return;
  bool maximized = c->active && IsWindow(c->active) && IsZoomed(c->active);
  HWND shown = maximized ? c->active : HWND{};
  // The frame recalculates its non-client area only when a different document becomes maximised,
  // or when forced for a new icon.
  if (shown != c->shown_maximized || (force && shown)) {
    c->shown_maximized = shown;
    SetWindowPos(c->frame, HWND{}, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame's recalculation may run code that destroys the client.
    if (!(c = states().find(client))) return;
  }
  if (maximized) {
    // The frame's own caption is saved only when composing starts, so switching documents gives
    // "Editor - [b.txt]" rather than "Editor - [a.txt] - [b.txt]".
    if (!c->title_composed) c->frame_title = text_of(c->frame);
    c->title_composed = true;
    std::string composed = c->frame_title + " - [" + text_of(c->active) + "]";
    // DefWindowProcA sets the text directly, so the frame's own WM_SETTEXT handling and
    // set_frame_title are not entered again.
    DefWindowProcA(c->frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(composed.c_str()));
  } else if (c->title_composed) {
    c->title_composed = false;
    std::string own = c->frame_title;
    DefWindowProcA(c->frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(own.c_str()));
  }
}

bool set_frame_title(HWND client, LPCSTR text) {
  MdiClient* c = states().find(client);
  // A false result lets DefFrameProcA set the text in the ordinary way when no document part is
  // shown.
  if (!c || !c->title_composed) return false;
  c->frame_title = text ? text : "";
  c->title_composed = false;
  DefWindowProcA(c->frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c->frame_title.c_str()));
  // Setting "New" while "a.txt" is maximised stores "New", then composes "New - [a.txt]".
  update_frame_title(client);
  return true;
}

RECT maximized_rect(HWND client, HWND document) {
  RECT r;
  // The client rectangle starts at 0,0; growing it by the document's frame and caption makes left
  // and top negative. With a frame of 4 and a caption of 20, an 800 by 600 client gives -4, -24,
  // 804, 604.
  GetClientRect(client, &r);
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(document, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(document, GWL_EXSTYLE)));
  return r;
}

}  // namespace platform::mdi

using namespace platform::mdi;

PLATFORM_API HWND CreateMDIWindowA(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                                   int nHeight, HWND hWndParent, HINSTANCE hInstance, LPARAM lParam) {
  // The parent must be a live client.
  if (!client_state(hWndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return HWND{};
  }
  MDICREATESTRUCTA cs{lpClassName, lpWindowName, hInstance, X, Y, nWidth, nHeight, dwStyle, lParam};
  // Creation goes through WM_MDICREATE, so the same defaults, styles and activation apply; the
  // result is the new document, or null.
  return reinterpret_cast<HWND>(SendMessageA(hWndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
}
