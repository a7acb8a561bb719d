// What the frame's procedure, the documents' procedure and the "MDIClient" window share: the
// client's state and the steps that activate, number, arrange and entitle the documents.
#pragma once

#include <string>
#include <vector>

#include "winuser.h"

namespace platform::mdi {

struct MdiClient {
  HWND frame{};
  HMENU window_menu{};
  HMENU frame_menu{};
  UINT first_child_id = 0;
  HWND active{};
  // The documents in the order of their child ids: children[i] has first_child_id + i.
  std::vector<HWND> children;
  // The frame's own caption while a maximised document adds " - [title]" to it.
  std::string frame_title;
  bool title_composed = false;
  // The document the frame last showed as maximised, so that the frame recalculates its
  // non-client area (where a menu bar or the program's caption buttons show it) on a change.
  HWND shown_maximized{};
  int next_cascade = 0;
  bool closing = false;         // the client is being destroyed with its documents
  bool list_separator = false;  // the window menu got a separator before the documents
  DWORD scroll_bars = 0;        // WS_HSCROLL, WS_VSCROLL: the bars the client was made with
};

// The client's state; nullptr when the window is not an "MDIClient".
MdiClient* client_state(HWND client);
// The client a document belongs to (its parent), and that client's state; nullptr when the window
// is not a document of a live client.
MdiClient* client_of_document(HWND document, HWND* client);
bool is_document(const MdiClient& c, HWND hwnd);

// Makes `document` the active one (0: none), with WM_NCACTIVATE and WM_MDIACTIVATE to the one
// that goes and the one that comes, the focus, and the maximised state handed on.
void activate_document(HWND client, HWND document);
// The document after (or before) `from` among the visible, enabled documents in z-order.
HWND neighbour_document(HWND client, HWND from, bool previous);
// A document is going (WM_MDIDESTROY or its own WM_DESTROY): the activation passes on, the
// child ids close up, the frame's caption loses its title.
void document_going(HWND client, HWND document);
// Shows "Frame - [Document]" while the active document is maximised, the frame's own caption
// otherwise, and has the frame recalculate its non-client area when the maximised document
// changes (or `force`).
void update_frame_title(HWND client, bool force = false);
// Sets the frame's own caption (DefFrameProcA's WM_SETTEXT), keeping the document's part.
bool set_frame_title(HWND client, LPCSTR text);

// Where a maximised document stands: its frame and caption just outside the client area.
RECT maximized_rect(HWND client, HWND document);
// Gives a newly minimised document the first free place in the rows along the bottom.
void place_icon(HWND client, HWND document);
UINT arrange_icons(HWND client);
UINT cascade_documents(HWND client, UINT how);
UINT tile_documents(HWND client, UINT how);

// The documents listed in the window menu, the active one checked.
void refresh_window_menu(HWND client);
void clear_window_menu(MdiClient& c);
// A document's window menu at a screen point; the chosen command goes to it as WM_SYSCOMMAND.
void track_document_menu(HWND document, POINT screen);
// Where a document's window menu opens: below its icon, or at the client's corner when maximised.
POINT document_menu_place(HWND client, HWND document);

// Sets the client's scroll bars to reach over every document (none while one is maximised).
void recalc_scroll(HWND client);
// WM_HSCROLL (SB_HORZ) and WM_VSCROLL (SB_VERT) of the client: the documents move.
LRESULT scroll_client(HWND client, int bar, WPARAM wParam);

}  // namespace platform::mdi
