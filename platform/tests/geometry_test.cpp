// Geometry: SetWindowPos and its change messages, client areas from the frame, coordinates,
// show states and placement.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

using Messages = std::vector<UINT>;

// Reduces one window's recorded messages to the six position and size messages, in their original
// order, so other traffic does not affect the comparison.
Messages position_messages(HWND h) {
  Messages out;
  for (UINT m : logged_messages(h))
    if (m == WM_WINDOWPOSCHANGING || m == WM_WINDOWPOSCHANGED || m == WM_NCCALCSIZE || m == WM_SIZE || m == WM_MOVE ||
        m == WM_GETMINMAXINFO)
      out.push_back(m);
  return out;
}

}  // namespace

// The cases run in order on the same child and each builds on the one before: "same place" repeats
// the position from "move" and the size from "size", and the final client area is the 60 by 70 set
// by "size".
TEST(Geometry, ChangeMessagesOnlyForRealChanges) {
  HWND h = make_child(make_top_level(), 1, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50);
  struct Case {
    const char* name;
    int x, y, cx, cy;
    UINT flags;
    Messages expected;
  };
  // A move adds WM_MOVE, a size change adds WM_NCCALCSIZE and WM_SIZE, SWP_FRAMECHANGED forces
  // WM_NCCALCSIZE without a size change, and SWP_NOSENDCHANGING drops only WM_WINDOWPOSCHANGING;
  // no case expects WM_GETMINMAXINFO for this child.
  Case cases[] = {
      {"move", 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
      {"size",
       0,
       0,
       60,
       70,
       SWP_NOMOVE | SWP_NOZORDER,
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}},
      {"same place", 5, 6, 60, 70, SWP_NOZORDER, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
      {"frame changed",
       0,
       0,
       0,
       0,
       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED,
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED}},
      {"no changing", 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING, {WM_WINDOWPOSCHANGED, WM_MOVE}},
  };
  for (auto& c : cases) {
    clear_log();
    ASSERT_TRUE(SetWindowPos(h, nullptr, c.x, c.y, c.cx, c.cy, c.flags)) << c.name;
    EXPECT_EQ(position_messages(h), c.expected) << c.name;
  }
  RECT r;
  GetClientRect(h, &r);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 70);
}

TEST(Geometry, ChangingMayAlterThePosition) {
  struct Local {
    // Rewrites cx in WM_WINDOWPOSCHANGING whenever the change includes a size, so MoveWindow's 100
    // by 100 ends up 33 wide and still 100 high.
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_WINDOWPOSCHANGING) {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!(wp->flags & SWP_NOSIZE)) wp->cx = 33;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
  };
  WNDCLASSA wc{};
  wc.lpfnWndProc = Local::proc;
  wc.lpszClassName = "ClampWidth";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "ClampWidth", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  MoveWindow(h, 0, 0, 100, 100, TRUE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 33);
  EXPECT_EQ(r.bottom - r.top, 100);
}

// Each expected client rectangle is given in window coordinates: a caption window's client area
// starts 3 pixels in and 22 down and measures 194 by 75 out of 200 by 100, and the two scroll bars
// take 16 pixels on each axis (200 - 184).
TEST(Geometry, FrameStylesGiveTheClientArea) {
  struct Case {
    DWORD style;
    DWORD ex_style;
    RECT client;  // in window coordinates
  };
  Case cases[] = {
      {WS_POPUP, 0, {0, 0, 200, 100}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 199, 99}},
      {WS_POPUP | WS_CAPTION, 0, {3, 22, 197, 97}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 23, 196, 96}},
      {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 198, 98}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 184, 84}},
  };
  for (auto& c : cases) {
    HWND h = CreateWindowExA(c.ex_style, recording_class(), "", c.style, 10, 20, 200, 100, nullptr, nullptr, nullptr,
                             nullptr);
    RECT window, client;
    GetWindowRect(h, &window);
    GetClientRect(h, &client);
    // The client origin in screen coordinates minus the window's top-left corner gives the frame
    // offset; in the caption case that is origin.x - 10 = 3.
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    EXPECT_EQ(origin.x - window.left, c.client.left) << c.style;
    EXPECT_EQ(origin.y - window.top, c.client.top) << c.style;
    EXPECT_EQ(client.right, c.client.right - c.client.left) << c.style;
    EXPECT_EQ(client.bottom, c.client.bottom - c.client.top) << c.style;
    // AdjustWindowRectEx gives back the window rectangle around that client area (bars aside).
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
      RECT adjusted{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
      AdjustWindowRectEx(&adjusted, c.style, FALSE, c.ex_style);
      EXPECT_TRUE(EqualRect(&adjusted, &window)) << c.style;
    }
  }
}

// The popup has no frame, so its client origin is the screen point (100, 200) and the child's is
// (110, 220): (1, 2) becomes (111, 222) on screen and (11, 22) in the parent.
TEST(Geometry, CoordinateMapping) {
  HWND top = make_top_level("t", WS_POPUP, 100, 200, 300, 300);
  HWND child = make_child(top, 1, WS_CHILD, 10, 20, 50, 50);
  POINT p{1, 2};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 222);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);
  POINT pts[2] = {{0, 0}, {5, 5}};
  // The return value packs the x offset into the low word and the y offset into the high word,
  // here the child's position of 10 and 20.
  int offset = MapWindowPoints(child, top, pts, 2);
  EXPECT_EQ(LOWORD(offset), 10);
  EXPECT_EQ(HIWORD(offset), 20);
  EXPECT_EQ(pts[1].x, 15);
  EXPECT_EQ(pts[1].y, 25);
  // A null source means screen coordinates, so the point (10, 20), now read as a screen point,
  // becomes x = 10 - 110 = -100 in the child.
  MapWindowPoints(nullptr, child, pts, 1);
  EXPECT_EQ(pts[0].x, 10 - 110);
}

// A 10 by 10 request for an overlapped window is raised to the minimum tracking size, while
// CW_USEDEFAULT gives a window larger than 300 by 200.
TEST(Geometry, CreationKeepsTopLevelWindowsAboveTheirMinimumSize) {
  HWND h = make_top_level("small", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINTRACK));
  HWND d = CreateWindowExA(0, recording_class(), "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                           nullptr, nullptr, nullptr);
  GetWindowRect(d, &r);
  EXPECT_GT(r.right - r.left, 300);
  EXPECT_GT(r.bottom - r.top, 200);
}

// ShowWindow returns whether the window was visible before the call, not whether the call
// succeeded; the repeated show and the repeated hide change nothing and send no WM_SHOWWINDOW.
TEST(Geometry, ShowWindowReturnsPreviousVisibility) {
  HWND h = make_top_level();
  clear_log();
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(ShowWindow(h, SW_SHOW));
  EXPECT_TRUE(ShowWindow(h, SW_HIDE));
  EXPECT_FALSE(ShowWindow(h, SW_HIDE));
  auto shows = logged_among({WM_SHOWWINDOW});
  EXPECT_EQ(shows.size(), 2u);  // only the real changes
  HWND child = make_child(h, 1);
  EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
  // IsWindowVisible checks the whole ancestor chain, so showing the parent is enough for the child
  // to count as visible.
  ShowWindow(h, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(child));
}

// A maximised window covers the work area with its sizing frame pushed outside it, so each checked
// edge lies SM_CXFRAME pixels beyond the work area.
TEST(Geometry, MinimizeMaximizeRestore) {
  HWND h = make_top_level("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 400, 300);
  RECT normal;
  GetWindowRect(h, &normal);
  clear_log();
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  RECT r, work;
  GetWindowRect(h, &r);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int frame = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(r.left, work.left - frame);
  EXPECT_EQ(r.right, work.right + frame);
  EXPECT_EQ(r.bottom, work.bottom + frame);
  bool saw_maximized_size = false;
  for (auto& m : message_log())
    if (m.hwnd == h && m.message == WM_SIZE && m.wParam == SIZE_MAXIMIZED) saw_maximized_size = true;
  EXPECT_TRUE(saw_maximized_size);

  // Minimising from the maximised state sets WPF_RESTORETOMAXIMIZED and keeps the normal
  // rectangle, so the first SW_RESTORE leads back to maximised and the second to the original 400
  // by 300 rectangle.
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
  EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &normal));

  ShowWindow(h, SW_RESTORE);  // back to maximised, where it was before
  EXPECT_TRUE(IsZoomed(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_TRUE(EqualRect(&r, &normal));
}

// SW_SHOWMAXIMIZED in a stored placement both shows and maximises the hidden window, and
// rcNormalPosition is kept for the later SW_RESTORE.
TEST(Geometry, SetWindowPlacementRestoresAStoredPlacement) {
  HWND h = make_top_level();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.rcNormalPosition = RECT{20, 30, 520, 430};
  ASSERT_TRUE(SetWindowPlacement(h, &wp));
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_TRUE(IsWindowVisible(h));
  ShowWindow(h, SW_RESTORE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_TRUE(EqualRect(&r, &wp.rcNormalPosition));
  // With a length other than sizeof(WINDOWPLACEMENT), GetWindowPlacement fails and sets
  // ERROR_INVALID_PARAMETER.
  wp.length = 0;
  SetLastError(0);
  EXPECT_FALSE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Geometry, SysCommandsAndClose) {
  HWND h = make_top_level("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Each system command has taken effect by the time SendMessageA returns; SC_CLOSE ends with the
  // window destroyed.
  SendMessageA(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(h));
}

// The window spans screen x 100 to 400 and y 100 to 300, so (150, 110) lies in the caption, (101,
// 200) in the left sizing border and (390, 110) on the close button at the right end of the
// caption.
TEST(Geometry, HitTestingAndWindowFromPoint) {
  HWND top = make_top_level("hit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  HWND child = make_child(top, 1, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  EXPECT_EQ(WindowFromPoint(POINT{origin.x + 20, origin.y + 20}), child);
  EXPECT_EQ(WindowFromPoint(POINT{origin.x + 100, origin.y + 100}), top);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(origin.x + 100, origin.y + 100)), HTCLIENT);
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(150, 110)), HTCAPTION);
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(101, 200)), HTLEFT);
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(390, 110)), HTCLOSE);
  // ChildWindowFromPoint takes parent client coordinates and returns the parent itself when no
  // child is hit, or null for a point outside the client area.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{20, 20}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{200, 150}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{-5, 5}), nullptr);
  ShowWindow(child, SW_HIDE);
  // CWP_SKIPINVISIBLE passes over the hidden child and falls back to the parent.
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{20, 20}, CWP_SKIPINVISIBLE), top);
  EnableWindow(child, FALSE);
  ShowWindow(child, SW_SHOWNA);
  // WindowFromPoint passes over a disabled child even after it is shown again and returns the
  // parent.
  EXPECT_EQ(WindowFromPoint(POINT{origin.x + 20, origin.y + 20}), top);
}

// Showing the window marks it for painting and UpdateWindow sends WM_PAINT at once; while
// LockWindowUpdate is in force the window is not marked by invalidation, and releasing the lock
// marks it again.
TEST(Geometry, UpdateAreaAndUpdateWindow) {
  HWND h = make_top_level("paint", WS_POPUP, 0, 0, 100, 100);
  EXPECT_FALSE(ptest_window_needs_paint(h));  // hidden windows do not paint
  ShowWindow(h, SW_SHOWNA);
  EXPECT_TRUE(ptest_window_needs_paint(h));
  clear_log();
  UpdateWindow(h);
  // Showing asked for the frame and the background too; the default paint's BeginPaint sends them.
  EXPECT_EQ(logged_messages(h), (std::vector<UINT>{WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(ptest_window_needs_paint(h));  // the default paint validated it
  RECT part{10, 10, 20, 20};
  // FALSE leaves the erase flag clear, and GetUpdateRect then reports exactly the 10 by 10 square.
  InvalidateRect(h, &part, FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
  EXPECT_TRUE(EqualRect(&update, &part));
  clear_log();
  ptest_pump_messages();
  EXPECT_EQ(logged_messages(h), (std::vector<UINT>{WM_PAINT}));
  EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
  ASSERT_TRUE(LockWindowUpdate(h));
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_FALSE(ptest_window_needs_paint(h));
  LockWindowUpdate(nullptr);
  EXPECT_TRUE(ptest_window_needs_paint(h));
}
