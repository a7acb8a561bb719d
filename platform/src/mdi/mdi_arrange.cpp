// Arranging the documents: cascade, tile in columns or rows, and the minimised ones in rows
// along the bottom of the client area.
#include <algorithm>
#include <cmath>

#include "mdi/mdi_client.h"

namespace platform::mdi {
namespace {

struct IconGrid {
  int width = 1;
  int height = 1;
  int per_row = 1;
  int bottom = 0;

  POINT slot(int i) const { return POINT{(i % per_row) * width, bottom - (i / per_row + 1) * height}; }
};

IconGrid icon_grid(HWND parent) {
  RECT area;
  GetClientRect(parent, &area);
  IconGrid g;
  g.width = std::max(1, GetSystemMetrics(SM_CXMINSPACING));
  g.height = std::max(1, GetSystemMetrics(SM_CYMINSPACING));
  g.per_row = std::max(1, static_cast<int>(area.right) / g.width);
  g.bottom = area.bottom;
  return g;
}

POINT position_in_parent(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  POINT p{r.left, r.top};
  ScreenToClient(GetParent(hwnd), &p);
  return p;
}

void move_to(HWND hwnd, POINT p) {
  SetWindowPos(hwnd, HWND{}, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The documents a cascade or a tile moves, in z-order, the front one first.
std::vector<HWND> arranged_documents(HWND client, UINT how) {
  std::vector<HWND> out;
  MdiClient* c = client_state(client);
  if (!c) return out;
  for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    if (!is_document(*c, h) || !(style & WS_VISIBLE) || (style & WS_MINIMIZE)) continue;
    if ((how & MDITILE_SKIPDISABLED) && (style & WS_DISABLED)) continue;
    out.push_back(h);
  }
  return out;
}

bool has_icons(HWND client) {
  MdiClient* c = client_state(client);
  if (!c) return false;
  return std::any_of(c->children.begin(), c->children.end(), [](HWND h) { return IsIconic(h) && IsWindowVisible(h); });
}

// A maximised document is restored first; the area leaves a row free for the icons.
RECT arrange_area(HWND client) {
  if (MdiClient* c = client_state(client); c && c->active && IsZoomed(c->active))
    ShowWindow(c->active, SW_SHOWNOACTIVATE);
  RECT area;
  GetClientRect(client, &area);
  if (has_icons(client)) area.bottom = std::max(area.top, area.bottom - GetSystemMetrics(SM_CYMINSPACING));
  return area;
}

// Splits `length` into `parts` runs whose sizes differ by at most one pixel.
int split_at(int length, int parts, int i) { return static_cast<int>(static_cast<long long>(length) * i / parts); }

}  // namespace

void place_icon(HWND client, HWND document) {
  MdiClient* c = client_state(client);
  if (!c) return;
  IconGrid g = icon_grid(client);
  std::vector<POINT> taken;
  for (HWND h : c->children)
    if (h != document && IsIconic(h)) taken.push_back(position_in_parent(h));
  for (int i = 0;; ++i) {
    POINT p = g.slot(i);
    bool used = std::any_of(taken.begin(), taken.end(), [&](POINT t) { return t.x == p.x && t.y == p.y; });
    if (!used) {
      move_to(document, p);
      return;
    }
  }
}

UINT arrange_icons(HWND client) {
  MdiClient* c = client_state(client);
  if (!c) return 0;
  IconGrid g = icon_grid(client);
  int i = 0;
  for (HWND h : std::vector<HWND>(c->children))
    if (IsIconic(h)) move_to(h, g.slot(i++));
  return static_cast<UINT>(g.height);
}

UINT cascade_documents(HWND client, UINT how) {
  RECT area = arrange_area(client);
  std::vector<HWND> docs = arranged_documents(client, how);
  int n = static_cast<int>(docs.size());
  if (n == 0) return 0;
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int w = area.right - area.left, h = area.bottom - area.top;
  // Each window is the area less the offset of the last place, but never under half the area;
  // places start over at the top left when a window would reach past it.
  int cx = std::max(w - step * (n - 1), w / 2), cy = std::max(h - step * (n - 1), h / 2);
  int places = std::max(1, std::min((w - cx) / step, (h - cy) / step) + 1);
  // The front window takes the last place, so the one at the back stands at the top left.
  for (int i = 0; i < n; ++i) {
    HWND doc = docs[static_cast<size_t>(n - 1 - i)];
    int k = i % places;
    SetWindowPos(doc, HWND{}, area.left + k * step, area.top + k * step, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  arrange_icons(client);
  return static_cast<UINT>(n);
}

UINT tile_documents(HWND client, UINT how) {
  RECT area = arrange_area(client);
  std::vector<HWND> docs = arranged_documents(client, how);
  int n = static_cast<int>(docs.size());
  if (n == 0) return 0;
  // MDITILE_HORIZONTAL stacks rows one above the other; the default stands columns side by side.
  // With more windows the lanes hold the square root of the count each, the last lanes one more.
  bool rows = how & MDITILE_HORIZONTAL;
  int per_lane = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  int lanes = n / per_lane;
  int extra = n - lanes * per_lane;
  int across = rows ? area.bottom - area.top : area.right - area.left;
  int along = rows ? area.right - area.left : area.bottom - area.top;
  size_t next = 0;
  for (int lane = 0; lane < lanes; ++lane) {
    int count = per_lane + (lane >= lanes - extra ? 1 : 0);
    int a0 = split_at(across, lanes, lane), a1 = split_at(across, lanes, lane + 1);
    for (int j = 0; j < count && next < docs.size(); ++j, ++next) {
      int b0 = split_at(along, count, j), b1 = split_at(along, count, j + 1);
      RECT r = rows ? RECT{area.left + b0, area.top + a0, area.left + b1, area.top + a1}
                    : RECT{area.left + a0, area.top + b0, area.left + a1, area.top + b1};
      SetWindowPos(docs[next], HWND{}, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  arrange_icons(client);
  return static_cast<UINT>(n);
}

}  // namespace platform::mdi

using namespace platform::mdi;

PLATFORM_API UINT ArrangeIconicWindows(HWND hWnd) {
  if (client_state(hWnd)) return arrange_icons(hWnd);
  if (!IsWindow(hWnd)) return 0;
  IconGrid g = icon_grid(hWnd);
  int i = 0;
  for (HWND h = GetWindow(hWnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsIconic(h)) move_to(h, g.slot(i++));
  return static_cast<UINT>(g.height);
}
