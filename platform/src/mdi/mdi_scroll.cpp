// The client's scroll bars: when it was made with WS_HSCROLL or WS_VSCROLL, they reach over
// every document, so that one moved past an edge can be scrolled back into view. They hide while
// everything fits, and while a document is maximised.
#include <algorithm>

#include "mdi/mdi_client.h"

namespace platform::mdi {
namespace {

thread_local bool t_recalculating = false;

RECT documents_extent(HWND client, const MdiClient& c, RECT area) {
  RECT all = area;
  for (HWND h : c.children) {
    if (!IsWindowVisible(h)) continue;
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(HWND_DESKTOP, client, reinterpret_cast<POINT*>(&r), 2);
    UnionRect(&all, &all, &r);
  }
  return all;
}

void set_bar(HWND client, int bar, int low, int high, int page, int pos) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, low, high, static_cast<UINT>(std::max(page, 0)), pos, 0};
  SetScrollInfo(client, bar, &si, TRUE);
}

int line_step(int bar) { return GetSystemMetrics(bar == SB_HORZ ? SM_CXHSCROLL : SM_CYVSCROLL); }

}  // namespace

void recalc_scroll(HWND client) {
  MdiClient* c = client_state(client);
  if (!c || !c->scroll_bars || c->closing || t_recalculating) return;
  t_recalculating = true;
  // Showing or hiding one bar changes the room of the other: a second round settles it.
  for (int round = 0; round < 2; ++round) {
    if (!(c = client_state(client))) break;
    RECT area;
    GetClientRect(client, &area);
    bool maximized =
        std::any_of(c->children.begin(), c->children.end(), [](HWND h) { return IsZoomed(h) && IsWindowVisible(h); });
    RECT all = maximized ? area : documents_extent(client, *c, area);
    // The range runs over everything; the position is where the visible area starts in it.
    if (c->scroll_bars & WS_HSCROLL) set_bar(client, SB_HORZ, 0, all.right - all.left - 1, area.right, -all.left);
    if (c->scroll_bars & WS_VSCROLL) set_bar(client, SB_VERT, 0, all.bottom - all.top - 1, area.bottom, -all.top);
    RECT now;
    GetClientRect(client, &now);
    if (EqualRect(&now, &area)) break;
  }
  t_recalculating = false;
}

LRESULT scroll_client(HWND client, int bar, WPARAM wParam) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(client, bar, &si)) return 0;
  int page = static_cast<int>(si.nPage);
  int last = std::max(si.nMin, si.nMax - std::max(page, 1) + 1);
  int pos = si.nPos;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: pos -= line_step(bar); break;
    case SB_LINEDOWN: pos += line_step(bar); break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = last; break;
    case SB_ENDSCROLL: recalc_scroll(client); return 0;
    default: return 0;
  }
  pos = std::clamp(pos, si.nMin, last);
  int delta = si.nPos - pos;
  if (delta == 0) return 0;
  // The documents move; the bars follow from where they now stand.
  ScrollWindowEx(client, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  recalc_scroll(client);
  return 0;
}

}  // namespace platform::mdi
