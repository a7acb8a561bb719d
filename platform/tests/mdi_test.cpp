/*
 * Tests the multiple-document interface by building a frame whose WM_CREATE makes an MDIClient
 * child, then driving documents through WM_MDI* messages, system commands, injected mouse and key
 * input, accelerators and window-menu commands. All window procedures report into one static
 * World, which make_frame resets before each frame is created. Documents log their activation,
 * focus, size and destroy messages there and record their MDICREATESTRUCTA. The frame records what
 * WM_MDIGETACTIVE reports during each non-client calculation. Modal loops started by presses or
 * menus are fed input by a Script through the modal idle hook, so each test runs to its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commctrl.h"
#include "platform/testing.h"
#include "windows.h"

namespace {

// One message as a window procedure received it, kept so tests can compare both the order and the
// parameters of activation traffic.
struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Shared state for the window procedures, which have no other way to reach the test. make_frame
// replaces it as a whole, so any field that must hold during creation is set after that reset and
// before the frame is made.
struct World {
  HWND frame{};
  HWND client{};
  std::vector<Logged> log;
  std::vector<MDICREATESTRUCTA> created;  // what each document's WM_CREATE was handed
  // Style bits or'ed into the MDIClient when it is created; read only in frame_proc's WM_CREATE,
  // so changing it afterwards has no effect.
  DWORD client_style = 0;
  // What the frame's non-client calculations saw: the active document and its maximised state,
  // as a frame that shows the document's caption buttons itself asks.
  std::vector<std::pair<HWND, BOOL>> frame_calcs;
  // The documents' procedure answers the client area's mouse messages itself, as a form does.
  bool documents_take_mouse = false;
};

// A function-local static, so every window procedure and test share the one instance, created on
// first use.
World& world() {
  static World w;
  return w;
}

// Picks only activation, focus, size and destroy messages; paint, hit-test and mouse traffic would
// bury the order the tests compare.
bool logged_kind(UINT m) {
  switch (m) {
    case WM_NCACTIVATE:
    case WM_MDIACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CHILDACTIVATE:
    case WM_SIZE:
    case WM_DESTROY: return true;
  }
  return false;
}

LRESULT CALLBACK document_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Logged before anything else, so the log keeps arrival order, including messages that
  // DefMDIChildProcA sends while handling this one.
  if (logged_kind(msg)) world().log.push_back(Logged{hwnd, msg, wParam, lParam});
  // With documents_take_mouse set, the three client-area mouse messages return 0 without reaching
  // DefMDIChildProcA, so a test can show that moving and sizing by the non-client frame still
  // work.
  if (world().documents_take_mouse && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)) return 0;
  if (msg == WM_CREATE) {
    // For a window created through the MDI client, lpCreateParams points to the MDICREATESTRUCTA,
    // so tests can check the title and lParam that reached the document.
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // Only windows created with create params are recorded, in creation order, so created[1] is
    // the second document made in a test.
    if (cs->lpCreateParams) world().created.push_back(*static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams));
  }
  return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Creates the MDI client during WM_CREATE and hands every other message to DefFrameProcA together
// with that client, which is how the frame passes commands, focus and sizing on to it.
LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    // No window menu yet and a first child id of 100, so documents get ids 100, 101, 102 in
    // creation order.
    CLIENTCREATESTRUCT ccs{nullptr, 100};
    world().client = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr,
                                     WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | world().client_style, 0, 0, 0, 0, hwnd,
                                     nullptr, nullptr, &ccs);
    // Returning -1 fails the frame's own creation when the client could not be made, so
    // make_frame's assertion stops the test at once.
    return world().client ? 0 : -1;
  }
  // The frame's own activation and size messages join the log as well; tests filter by hwnd when
  // they want the documents only.
  if (logged_kind(msg)) world().log.push_back(Logged{hwnd, msg, wParam, lParam});
  // Only the wParam=TRUE form of WM_NCCALCSIZE, sent on size changes and SWP_FRAMECHANGED, and
  // only once the client exists, since WM_MDIGETACTIVE would otherwise go to a null window.
  if (msg == WM_NCCALCSIZE && wParam && world().client) {
    // The default calculation runs first; the active document and its maximised flag are then read
    // as they stand at that moment, and that pair is what the recalculation test checks.
    LRESULT r = DefFrameProcA(hwnd, world().client, msg, wParam, lParam);
    BOOL maximized = FALSE;
    HWND active =
        reinterpret_cast<HWND>(SendMessageA(world().client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
    world().frame_calcs.emplace_back(active, maximized);
    return r;
  }
  return DefFrameProcA(hwnd, world().client, msg, wParam, lParam);
}

// Input for the modal loop a press starts, one step each time its queue runs dry; once they are
// done, the last resort ends the loop so that a test is never left hanging.
struct Script {
  // Run in order, one per call of the idle hook.
  std::vector<std::function<void()>> steps;
  // Called on each idle call after the steps are used up, for as long as the loop keeps running.
  std::function<void()> last_resort;
  // Index of the next step; equal to steps.size() afterwards shows that every step ran.
  size_t next = 0;
};

// Idle hook for ptest_set_modal_idle_proc: context is the Script registered with it, which must
// outlive the loop; the window and number arguments are ignored.
void run_step(HWND, UINT, void* context) {
  auto* script = static_cast<Script*>(context);
  // next is advanced before the step runs, so a step that makes the hook run again moves on to the
  // following step rather than repeating itself.
  if (script->next < script->steps.size()) script->steps[script->next++]();
  else if (script->last_resort) script->last_resort();
}

// Presses the left button at `from` (screen), moves halfway and then to `to`, and releases there.
void drag_on_screen(POINT from, POINT to) {
  // The script lives on this stack frame; the hook is cleared before it goes out of scope.
  Script script;
  // Integer halves, so a drag from x 10 to x 31 passes x 20 on the way; the loop sees motion
  // before the end point.
  script.steps.push_back([=] { ptest_inject_mouse_move((from.x + to.x) / 2, (from.y + to.y) / 2); });
  script.steps.push_back([=] { ptest_inject_mouse_move(to.x, to.y); });
  script.steps.push_back([=] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, to.x, to.y); });
  // A further release ends the loop if it is still running once the three steps are done.
  script.last_resort = [=] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, to.x, to.y); };
  ptest_set_modal_idle_proc(run_step, &script);
  ptest_advance_clock(2000);  // not a double click with an earlier press
  // The press is only queued here; the pump below handles it, and any modal loop it starts runs
  // the script from inside that pump.
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, from.x, from.y);
  ptest_pump_messages();
  ptest_set_modal_idle_proc(nullptr, nullptr);
  // Every step ran and no capture was left behind; checked here so each caller gets the same
  // guard.
  EXPECT_EQ(script.next, script.steps.size());
  EXPECT_EQ(GetCapture(), nullptr);
}

// The middle of the part `hit` of a window's frame on the screen, found as the frame hit-tests it.
POINT part_middle(HWND h, LRESULT hit) {
  // Finds the part by sending WM_NCHITTEST for every screen pixel of the window rectangle, one
  // message per pixel, so it needs no frame metrics but costs time on large windows.
  RECT r{};
  GetWindowRect(h, &r);
  // Bounds start inverted, left at the right edge and top at the bottom, so the first hit sets all
  // four; with no hit left stays greater than right.
  int left = r.right, right = r.left, top = r.bottom, bottom = r.top;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // {-1, -1} means the part was not found; callers assert x >= 0.
  if (left > right) return POINT{-1, -1};
  // Middle of the bounding box of all hits; for example, hits from x 100 to x 120 give 110.
  return POINT{(left + right) / 2, (top + bottom) / 2};
}

// Registers the three window classes once per process through a static initialiser; later calls do
// nothing.
void register_classes() {
  static bool done = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "MdiTestFrame";
    RegisterClassA(&wc);
    // A plain DefWindowProcA class, used both for an outside top-level window and for a control
    // inside a document.
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MdiTestOther";
    RegisterClassA(&wc);
    wc.lpfnWndProc = document_proc;
    wc.lpszClassName = "MdiTestDocument";
    // Set after the first two registrations, so only documents paint the window colour as their
    // background; the maximised-caption pixel test compares against this colour.
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassA(&wc);
    return true;
  }();
  (void)done;
}

// Fixture giving each test a fresh frame and client; helpers ask the client with WM_MDIGETACTIVE
// and map rectangles into the client's coordinates.
class Mdi : public ::testing::Test {
 protected:
  void SetUp() override { make_frame(0); }
  void TearDown() override {
    // A test may already have destroyed the frame, so it is checked first; the pump then lets
    // queued messages be handled before the next test resets World.
    if (IsWindow(frame)) DestroyWindow(frame);
    ptest_pump_messages();
  }

  void make_frame(DWORD client_style) {
    register_classes();
    // World is reset before the frame exists, because frame_proc's WM_CREATE reads client_style
    // and writes client; a test wanting other client styles destroys the frame and calls this
    // again.
    world() = World{};
    world().client_style = client_style;
    frame = CreateWindowExA(0, "MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    world().frame = frame;
    client = world().client;
    ASSERT_TRUE(client);
    // Creation-time messages are handled now, so tests start from a settled state before they
    // clear or read the log.
    ptest_pump_messages();
  }

  // Creates a document by WM_MDICREATE with lParam 77, which the document's WM_CREATE records.
  // CW_USEDEFAULT place and size let the client choose both. Returns null when the client refuses.
  HWND create(const char* title, DWORD style = 0, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
              int cy = CW_USEDEFAULT) {
    MDICREATESTRUCTA cs{"MdiTestDocument", title, nullptr, x, y, cx, cy, style, 77};
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
  }

  // maximized may be null; when given, it receives whether the active document is maximised.
  HWND active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }

  // Window rectangle in the client's client coordinates, so positions compare with what the client
  // assigns wherever the frame sits on screen.
  RECT in_client(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    // The RECT is treated as two POINTs, top-left and bottom-right.
    MapWindowPoints(HWND_DESKTOP, client, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  SIZE client_size() {
    RECT r;
    GetClientRect(client, &r);
    // GetClientRect's origin is always 0,0, so right and bottom are the width and height.
    return SIZE{r.right, r.bottom};
  }

  std::string caption(HWND h) {
    char text[256] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
  }

  // Children of the client from top to bottom; GW_CHILD gives the topmost, and front() is the
  // document in front.
  std::vector<HWND> z_order() {
    std::vector<HWND> out;
    for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
  }

  HWND frame{};
  HWND client{};
};

TEST_F(Mdi, CreatedDocumentsTakeIdsStylesAndTheActivation) {
  HWND a = create("A"), b = create("B"), c = create("C");
  ASSERT_TRUE(a && b && c);
  struct Case {
    HWND hwnd;
    LONG_PTR id;
  } cases[] = {{a, 100}, {b, 101}, {c, 102}};
  for (const Case& k : cases) {
    EXPECT_EQ(GetWindowLongPtrA(k.hwnd, GWLP_ID), k.id);
    EXPECT_TRUE(GetWindowLongA(k.hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD);
    DWORD style = static_cast<DWORD>(GetWindowLongA(k.hwnd, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX | WS_VISIBLE),
              static_cast<DWORD>(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX | WS_VISIBLE));
    EXPECT_EQ(GetParent(k.hwnd), client);
  }
  ASSERT_EQ(world().created.size(), 3u);
  // The second document's WM_CREATE saw the lParam and title that create passed.
  EXPECT_EQ(world().created[1].lParam, 77);
  EXPECT_STREQ(world().created[1].szTitle, "B");
  BOOL maximized = TRUE;
  // maximized starts TRUE so the check shows the call really wrote FALSE.
  EXPECT_EQ(active(&maximized), c);
  EXPECT_FALSE(maximized);
  EXPECT_EQ(GetFocus(), c);
  EXPECT_EQ(z_order().front(), c);
  // Default places step down and right; the size is three quarters of the client area.
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  SIZE s = client_size();
  RECT rb = in_client(b);
  EXPECT_EQ(rb.left, step);
  EXPECT_EQ(rb.top, step);
  // Integer three quarters; a client 628 wide gives 471.
  EXPECT_EQ(rb.right - rb.left, s.cx * 3 / 4);
  EXPECT_EQ(rb.bottom - rb.top, s.cy * 3 / 4);
  EXPECT_EQ(in_client(c).left, 2 * step);
  // CreateMDIWindowA goes the same way.
  HWND d = CreateMDIWindowA("MdiTestDocument", "D", 0, 5, 6, 100, 80, client, nullptr, 9);
  ASSERT_TRUE(d);
  EXPECT_EQ(GetWindowLongPtrA(d, GWLP_ID), 103);
  EXPECT_EQ(world().created.back().lParam, 9);
  EXPECT_EQ(in_client(d).left, 5);
  EXPECT_EQ(active(), d);
}

TEST_F(Mdi, ActivationTellsBothDocumentsInWindowsOrder) {
  HWND a = create("A"), b = create("B");
  ASSERT_EQ(active(), b);
  world().log.clear();
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  std::vector<Logged> got;
  // The frame's entries are dropped so only the two documents' order is compared.
  for (const Logged& l : world().log)
    if (l.hwnd == a || l.hwnd == b) got.push_back(l);
  // The losing document is told first; both WM_MDIACTIVATE messages carry wParam = deactivated and
  // lParam = activated, and focus moves only after both documents know.
  struct Want {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  } want[] = {
      {b, WM_NCACTIVATE, FALSE, 0},
      {b, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), reinterpret_cast<LPARAM>(a)},
      {a, WM_NCACTIVATE, TRUE, 0},
      {a, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), reinterpret_cast<LPARAM>(a)},
      {b, WM_KILLFOCUS, reinterpret_cast<WPARAM>(a), 0},
      {a, WM_SETFOCUS, reinterpret_cast<WPARAM>(b), 0},
  };
  // Asserted, not expected, so the index loop below never reads past either array.
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].hwnd, want[i].hwnd) << i;
    EXPECT_EQ(got[i].msg, want[i].msg) << i;
    EXPECT_EQ(got[i].wParam, want[i].wParam) << i;
    EXPECT_EQ(got[i].lParam, want[i].lParam) << i;
  }
  EXPECT_EQ(active(), a);
  EXPECT_EQ(z_order().front(), a);
  // Activating the active one again sends nothing.
  world().log.clear();
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_TRUE(world().log.empty());
}

TEST_F(Mdi, TheFramesActivationShowsOnTheActiveDocument) {
  HWND a = create("A");
  world().log.clear();
  // Another top-level window taking the activation from the frame must also send the active
  // document WM_NCACTIVATE with FALSE, so its caption shows inactive as well.
  HWND other = CreateWindowExA(0, "MdiTestOther", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 50, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_EQ(GetActiveWindow(), other);
  bool told = false;
  for (const Logged& l : world().log)
    if (l.hwnd == a && l.msg == WM_NCACTIVATE && l.wParam == FALSE) told = true;
  EXPECT_TRUE(told);
  DestroyWindow(other);
}

TEST_F(Mdi, MaximisedDocumentFillsTheClientAndTheStateFollowsMdiNext) {
  HWND a = create("Doc A"), b = create("Doc B"), c = create("Doc C");
  // Kept to check later that restoring returns c to exactly this rectangle.
  RECT c_normal = in_client(c);
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(active(&maximized), c);
  EXPECT_TRUE(maximized);
  EXPECT_TRUE(IsZoomed(c));
  // The document's client area is the whole client area; its caption is outside.
  RECT dc;
  GetClientRect(c, &dc);
  SIZE s = client_size();
  EXPECT_EQ(dc.right, s.cx);
  EXPECT_EQ(dc.bottom, s.cy);
  POINT origin{0, 0};
  MapWindowPoints(c, client, &origin, 1);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  // While a document is maximised, the frame caption reads "frame title - [document title]".
  EXPECT_EQ(caption(frame), "Frame - [Doc C]");
  // The next document comes maximised; the one before is restored where it was.
  SendMessageA(client, WM_MDINEXT, 0, 0);
  // WM_MDINEXT with lParam 0 goes to the document behind the active one, which for c is b.
  EXPECT_EQ(active(&maximized), b);
  EXPECT_TRUE(maximized);
  EXPECT_FALSE(IsZoomed(c));
  RECT back = in_client(c);
  EXPECT_TRUE(EqualRect(&back, &c_normal));
  EXPECT_EQ(caption(frame), "Frame - [Doc B]");
  // A new title shows at once, and so does the frame's own.
  SetWindowTextA(b, "Renamed");
  EXPECT_EQ(caption(frame), "Frame - [Renamed]");
  SetWindowTextA(frame, "Main");
  EXPECT_EQ(caption(frame), "Main - [Renamed]");
  // A new document comes maximised too.
  HWND d = create("Doc D");
  EXPECT_TRUE(IsZoomed(d));
  EXPECT_FALSE(IsZoomed(b));
  EXPECT_EQ(caption(frame), "Main - [Doc D]");
  // Restoring gives the frame its own caption back.
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(d), 0);
  EXPECT_EQ(active(&maximized), d);
  EXPECT_FALSE(maximized);
  EXPECT_EQ(caption(frame), "Main");
  // The client's resizing keeps a maximised document filling it.
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  // Resizing the frame resizes the client through DefFrameProcA, which must stretch the maximised
  // a with it.
  SetWindowPos(frame, nullptr, 0, 0, 700, 520, SWP_NOMOVE | SWP_NOZORDER);
  s = client_size();
  GetClientRect(a, &dc);
  EXPECT_EQ(dc.right, s.cx);
  EXPECT_EQ(dc.bottom, s.cy);
}

TEST_F(Mdi, TheFrameRecalculatesItsFrameWhenTheMaximisedDocumentChanges) {
  HWND a = create("A"), b = create("B");
  // Cleared so only calculations caused by the next call count; back() is the last one, which
  // shows the final state.
  world().frame_calcs.clear();
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  ASSERT_FALSE(world().frame_calcs.empty());
  EXPECT_EQ(world().frame_calcs.back(), std::make_pair(b, TRUE));
  world().frame_calcs.clear();
  SendMessageA(client, WM_MDINEXT, 0, 0);
  ASSERT_FALSE(world().frame_calcs.empty());
  EXPECT_EQ(world().frame_calcs.back(), std::make_pair(a, TRUE));
  // A new icon of the maximised document shows at once.
  world().frame_calcs.clear();
  SendMessageA(a, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_APPLICATION)));
  // Exactly one recalculation for the new icon of the maximised document.
  EXPECT_EQ(world().frame_calcs.size(), 1u);
  world().frame_calcs.clear();
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  ASSERT_FALSE(world().frame_calcs.empty());
  EXPECT_EQ(world().frame_calcs.back(), std::make_pair(a, FALSE));
  // Activating another document while none is maximised leaves the frame alone.
  world().frame_calcs.clear();
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_TRUE(world().frame_calcs.empty());
}

TEST_F(Mdi, DestroyingTheFrameTakesTheDocumentsWithoutActivatingThem) {
  HWND a = create("A"), b = create("B");
  // Cleared so activation messages from creating the documents don't count.
  world().log.clear();
  // Destroying the frame destroys the client and its documents; TearDown then finds the frame gone
  // and skips it.
  DestroyWindow(frame);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  for (const Logged& l : world().log) EXPECT_NE(l.msg, static_cast<UINT>(WM_MDIACTIVATE));
}

TEST_F(Mdi, MaximisedDocumentHidesItsCaptionInThePixels) {
  HWND a = create("A");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  ptest_pump_messages();
  // The top row of the client area shows the document's ground, not a caption.
  POINT p{10, 0};
  MapWindowPoints(client, frame, &p, 1);
  EXPECT_EQ(ptest_window_pixel(frame, p.x, p.y), GetSysColor(COLOR_WINDOW));
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  ptest_pump_messages();
  RECT r = in_client(a);
  // The caption's gradient starts with the active caption colour at its left end.
  p = POINT{r.left + GetSystemMetrics(SM_CXFRAME), r.top + GetSystemMetrics(SM_CYFRAME) + 1};
  MapWindowPoints(client, frame, &p, 1);
  EXPECT_EQ(ptest_window_pixel(frame, p.x, p.y), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(Mdi, NextVisitsEveryDocumentAndPreviousGoesBack) {
  HWND a = create("A"), b = create("B"), c = create("C");
  std::vector<HWND> seen;
  // With z order c, b, a, repeated WM_MDINEXT visits b, a, then c again.
  for (int i = 0; i < 3; ++i) {
    SendMessageA(client, WM_MDINEXT, 0, 0);
    seen.push_back(active());
  }
  EXPECT_EQ(seen, (std::vector<HWND>{b, a, c}));
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    // lParam 1 goes the other way from c: a, then b, then c.
    SendMessageA(client, WM_MDINEXT, 0, 1);
    seen.push_back(active());
  }
  EXPECT_EQ(seen, (std::vector<HWND>{a, b, c}));
  // A hidden or disabled document is passed over.
  EnableWindow(b, FALSE);
  // From c the next would be b, but b is disabled, so a follows.
  SendMessageA(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), a);
  // SC_NEXTWINDOW from a document does the same.
  EnableWindow(b, TRUE);
  // Sent to a, the active document; the test only requires that the activation leaves a.
  SendMessageA(a, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
  EXPECT_NE(active(), a);
}

TEST_F(Mdi, DestroyingTheActiveDocumentActivatesTheNextAndClosesTheIds) {
  HWND a = create("A"), b = create("B"), c = create("C");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
  // c was maximised and active; destroying it activates b, the next in z order.
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(c), 0);
  EXPECT_FALSE(IsWindow(c));
  BOOL maximized = FALSE;
  EXPECT_EQ(active(&maximized), b);
  EXPECT_TRUE(maximized);  // the maximised state passes on
  EXPECT_EQ(caption(frame), "Frame - [B]");
  // Closing the first document moves the other's id down.
  SendMessageA(a, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_ID), 100);
  EXPECT_EQ(active(), b);
  // A document destroyed directly is forgotten as well.
  DestroyWindow(b);
  EXPECT_EQ(active(&maximized), nullptr);
  EXPECT_FALSE(maximized);
  EXPECT_EQ(caption(frame), "Frame");
  // With no documents left, the next one takes id 100 again.
  EXPECT_EQ(create("D") != nullptr, true);
  EXPECT_EQ(GetWindowLongPtrA(active(), GWLP_ID), 100);
}

TEST_F(Mdi, CascadeStepsTheDocumentsWithTheFrontOneLast) {
  HWND a = create("A"), b = create("B"), c = create("C");
  // WM_MDICASCADE returns how many documents it arranged.
  EXPECT_EQ(SendMessageA(client, WM_MDICASCADE, 0, 0), 3);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  SIZE s = client_size();
  struct Case {
    HWND hwnd;
    int k;
  } cases[] = {{a, 0}, {b, 1}, {c, 2}};  // c is in front
  for (const Case& k : cases) {
    RECT r = in_client(k.hwnd);
    EXPECT_EQ(r.left, k.k * step);
    EXPECT_EQ(r.top, k.k * step);
    // Each size is the client size less two steps but never under half of it; with a step of 23
    // and width 628, 582 wins over 314.
    EXPECT_EQ(r.right - r.left, std::max<LONG>(s.cx - 2 * step, s.cx / 2));
    EXPECT_EQ(r.bottom - r.top, std::max<LONG>(s.cy - 2 * step, s.cy / 2));
  }
  EXPECT_EQ(active(), c);
  EXPECT_EQ(z_order().front(), c);
  EnableWindow(b, FALSE);
  // With b disabled and MDITILE_SKIPDISABLED, only a and c are arranged, so the front c lands one
  // step in.
  EXPECT_EQ(SendMessageA(client, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0), 2);
  EXPECT_EQ(in_client(c).left, step);
}

TEST_F(Mdi, TileMakesColumnsOrRows) {
  HWND a = create("A"), b = create("B"), c = create("C");
  SIZE s = client_size();
  EXPECT_EQ(SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0), 3);
  // Three side by side, the front one at the left.
  struct Case {
    HWND hwnd;
    RECT want;
  } columns[] = {
      {c, {0, 0, s.cx / 3, s.cy}}, {b, {s.cx / 3, 0, 2 * s.cx / 3, s.cy}}, {a, {2 * s.cx / 3, 0, s.cx, s.cy}}};
  for (const Case& k : columns) {
    RECT r = in_client(k.hwnd);
    EXPECT_TRUE(EqualRect(&r, &k.want)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  Case rows[] = {
      {c, {0, 0, s.cx, s.cy / 3}}, {b, {0, s.cy / 3, s.cx, 2 * s.cy / 3}}, {a, {0, 2 * s.cy / 3, s.cx, s.cy}}};
  for (const Case& k : rows) {
    RECT r = in_client(k.hwnd);
    EXPECT_TRUE(EqualRect(&r, &k.want)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // Four make two columns of two.
  HWND d = create("D");
  SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  RECT rd = in_client(d), ra = in_client(a);
  RECT want_d{0, 0, s.cx / 2, s.cy / 2}, want_a{s.cx / 2, s.cy / 2, s.cx, s.cy};
  EXPECT_TRUE(EqualRect(&rd, &want_d));
  EXPECT_TRUE(EqualRect(&ra, &want_a));
}

TEST_F(Mdi, MinimisedDocumentsLineUpAtTheBottomAndGiveAwayTheActivation) {
  HWND a = create("A"), b = create("B"), c = create("C");
  // c is minimised first and takes the left of the bottom row; b then sits one icon spacing to its
  // right.
  SendMessageA(c, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessageA(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SIZE s = client_size();
  const int w = GetSystemMetrics(SM_CXMINSPACING), h = GetSystemMetrics(SM_CYMINSPACING);
  EXPECT_TRUE(IsIconic(c));
  EXPECT_EQ(in_client(c).left, 0);
  EXPECT_EQ(in_client(c).top, s.cy - h);
  EXPECT_EQ(in_client(b).left, w);
  EXPECT_EQ(in_client(b).top, s.cy - h);
  // Both minimised documents gave up the activation, leaving a, the only one still open.
  EXPECT_EQ(active(), a);
  // Tiling leaves the row of icons free.
  SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  // Tiling stops one minimised spacing above the bottom, leaving the icon row free.
  EXPECT_EQ(in_client(a).bottom, s.cy - h);
  // Moved away, they come back in order.
  SetWindowPos(c, nullptr, 100, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // After c is moved away, arranging lines them up again, b at the left and c next to it.
  SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
  EXPECT_EQ(in_client(b).left, 0);
  EXPECT_EQ(in_client(c).left, w);
  // The minimised document draws its title bar.
  ptest_pump_messages();
  RECT rc = in_client(c);
  POINT p{rc.left + GetSystemMetrics(SM_CXFRAME), rc.top + GetSystemMetrics(SM_CYFRAME) + 1};
  MapWindowPoints(client, frame, &p, 1);
  // c is not active, so its strip draws with the inactive caption colour.
  EXPECT_EQ(ptest_window_pixel(frame, p.x, p.y), GetSysColor(COLOR_INACTIVECAPTION));
  // Restoring puts it back where it was.
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(c), 0);
  EXPECT_FALSE(IsIconic(c));
  EXPECT_EQ(active(), c);
}

TEST_F(Mdi, ControlF4AndControlF6ReachTheActiveDocument) {
  HWND a = create("A"), b = create("B");
  // With Control held, TranslateMDISysAccel treats F6 and F4 as MDI accelerators.
  ptest_set_key_state(VK_CONTROL, TRUE, FALSE);
  MSG f6{b, WM_KEYDOWN, VK_F6, 0, 0, {}};
  // Ctrl+F6 goes to the next document, from b to a.
  EXPECT_TRUE(TranslateMDISysAccel(client, &f6));
  EXPECT_EQ(active(), a);
  MSG f4{a, WM_KEYDOWN, VK_F4, 0, 0, {}};
  // Ctrl+F4 closes the active a, leaving b active.
  EXPECT_TRUE(TranslateMDISysAccel(client, &f4));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(active(), b);
  MSG other{b, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(TranslateMDISysAccel(client, &other));
  ptest_set_key_state(VK_CONTROL, FALSE, FALSE);
  // F6 alone, without Control, is not translated.
  EXPECT_FALSE(TranslateMDISysAccel(client, &f6));
}

TEST_F(Mdi, PressingAnInactiveDocumentActivatesIt) {
  // Placed side by side so a press on one cannot hit the other.
  HWND a = create("A", 0, 10, 10, 200, 150), b = create("B", 0, 300, 10, 200, 150);
  // A control inside the document passes the press on too.
  HWND inner =
      CreateWindowExA(0, "MdiTestOther", "", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20, a, nullptr, nullptr, nullptr);
  ASSERT_EQ(active(), b);
  ptest_pump_messages();
  POINT p{10, 10};
  ClientToScreen(inner, &p);
  ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  ptest_pump_messages();
  EXPECT_EQ(active(), a);
  // The caption of the other one.
  RECT r;
  GetWindowRect(b, &r);
  // A point inside b's caption: 40 pixels in and a few below the frame border.
  ptest_inject_click(PTEST_BUTTON_LEFT, r.left + 40, r.top + GetSystemMetrics(SM_CYFRAME) + 5);
  ptest_pump_messages();
  EXPECT_EQ(active(), b);
  // Dragging the caption moves it.
  RECT before = in_client(b);
  // Drags the caption 20 right and 30 down; the size must stay the same.
  drag_on_screen(POINT{r.left + 40, r.top + 8}, POINT{r.left + 60, r.top + 38});
  RECT after = in_client(b);
  EXPECT_EQ(after.left - before.left, 20);
  EXPECT_EQ(after.top - before.top, 30);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(Mdi, ADocumentMovesAndSizesByItsFrameWhateverItsProcedureDoesWithTheMouse) {
  struct Case {
    const char* name;
    bool takes_mouse;
    LRESULT part;
    POINT by;
    RECT change;  // what each edge moved by
  };
  // Each case makes a fresh 240x160 document at 30,20 and drags the middle of one frame part; the
  // bottom border moves only the bottom edge, so the x part of its drag has no effect.
  const Case cases[] = {
      {"caption, the mouse passed on", false, HTCAPTION, {20, 30}, {20, 30, 20, 30}},
      {"caption, the mouse taken", true, HTCAPTION, {20, 30}, {20, 30, 20, 30}},
      {"bottom border, the mouse taken", true, HTBOTTOM, {5, 25}, {0, 0, 0, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read on every mouse message, so it applies to this case's whole drag.
    world().documents_take_mouse = c.takes_mouse;
    HWND doc = create("Moved", 0, 30, 20, 240, 160);
    ptest_pump_messages();
    // Found by hit testing, so the start point follows the real frame metrics.
    const POINT from = part_middle(doc, c.part);
    ASSERT_GE(from.x, 0);
    const RECT before = in_client(doc);
    drag_on_screen(from, POINT{from.x + c.by.x, from.y + c.by.y});
    const RECT after = in_client(doc);
    EXPECT_EQ(after.left - before.left, c.change.left);
    EXPECT_EQ(after.top - before.top, c.change.top);
    EXPECT_EQ(after.right - before.right, c.change.right);
    EXPECT_EQ(after.bottom - before.bottom, c.change.bottom);
    // Destroyed so the next case starts with only its own document.
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
  }
  // Reset before the test ends so nothing after the loop sees documents taking the mouse.
  world().documents_take_mouse = false;
}

TEST_F(Mdi, TheDocumentsWindowMenuMoveMovesItByTheArrowKeysUntilReturn) {
  // The document swallows client mouse messages, so only the keyboard drives this move.
  world().documents_take_mouse = true;
  HWND doc = create("Moved", 0, 30, 20, 240, 160);
  ptest_pump_messages();
  // Keys go to the focused window, so the document must hold the focus.
  ASSERT_EQ(GetFocus(), doc);
  const RECT before = in_client(doc);
  // M chooses Move in the window menu that Alt+hyphen opens; the keys then move the document.
  ptest_inject_key_press('M');
  Script script;
  // Two right arrows, one down arrow, then Return to accept; the expected 16 and 8 mean each arrow
  // moves 8 pixels.
  for (UINT vk : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}) script.steps.push_back([vk] { ptest_inject_key_press(vk); });
  // Escape ends the loop if it is still running after Return.
  script.last_resort = [] { ptest_inject_key_press(VK_ESCAPE); };
  ptest_set_modal_idle_proc(run_step, &script);
  // SC_KEYMENU with '-' opens the document's window menu; the send returns only once the menu and
  // the move have ended, which is why the keys come through the idle hook.
  SendMessageA(doc, WM_SYSCOMMAND, SC_KEYMENU, '-');
  ptest_set_modal_idle_proc(nullptr, nullptr);
  world().documents_take_mouse = false;
  EXPECT_EQ(script.next, script.steps.size());
  const RECT after = in_client(doc);
  EXPECT_EQ(after.left - before.left, 16);
  EXPECT_EQ(after.top - before.top, 8);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(active(), doc);
}

TEST_F(Mdi, AMinimisedDocumentsStripButtonsRestoreMaximiseAndClose) {
  enum class Outcome { Restored, Maximized, Closed };
  struct Case {
    const char* name;
    LRESULT button;
    Outcome outcome;
  };
  const Case cases[] = {{"restore", HTMINBUTTON, Outcome::Restored},
                        {"maximise", HTMAXBUTTON, Outcome::Maximized},
                        {"close", HTCLOSE, Outcome::Closed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND doc = create("Strip", 0, 30, 20, 240, 160);
    const RECT normal = in_client(doc);
    // Minimised, the document becomes a strip whose caption carries its own buttons; the minimise
    // button of a minimised strip restores it.
    SendMessageA(doc, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(doc));
    ptest_pump_messages();
    const POINT p = part_middle(doc, c.button);
    ASSERT_GE(p.x, 0);
    // The clock moves on so this click cannot join an earlier one into a double click.
    ptest_advance_clock(2000);
    ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
    ptest_pump_messages();
    switch (c.outcome) {
      case Outcome::Restored: {
        ASSERT_TRUE(IsWindow(doc));
        EXPECT_FALSE(IsIconic(doc));
        EXPECT_FALSE(IsZoomed(doc));
        const RECT now = in_client(doc);
        // Restoring returns the document to its rectangle from before it was minimised.
        EXPECT_TRUE(EqualRect(&now, &normal));
        break;
      }
      case Outcome::Maximized:
        ASSERT_TRUE(IsWindow(doc));
        EXPECT_TRUE(IsZoomed(doc));
        break;
      case Outcome::Closed: EXPECT_FALSE(IsWindow(doc)); break;
    }
    // Whatever survived is destroyed, so the next case starts with no documents.
    if (IsWindow(doc)) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
  }
}

TEST_F(Mdi, FrameSizesTheClientAroundItsDockedBarsAndRoutesWindowCommands) {
  // A status bar docked in the frame; once sized, it sits along the frame's bottom edge.
  HWND bar =
      CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
  ASSERT_TRUE(bar);
  SetWindowPos(frame, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
  // The bar places itself on WM_SIZE; the frame's WM_SIZE then reaches DefFrameProcA, which fits
  // the client into the space the bar leaves.
  SendMessageA(bar, WM_SIZE, 0, 0);
  SendMessageA(frame, WM_SIZE, 0, 0);  // as the frame's resize handler would after placing its bars
  RECT fc, br, cr;
  GetClientRect(frame, &fc);
  GetWindowRect(bar, &br);
  MapWindowPoints(HWND_DESKTOP, frame, reinterpret_cast<POINT*>(&br), 2);
  GetWindowRect(client, &cr);
  MapWindowPoints(HWND_DESKTOP, frame, reinterpret_cast<POINT*>(&cr), 2);
  EXPECT_EQ(cr.top, 0);
  EXPECT_EQ(cr.left, 0);
  EXPECT_EQ(cr.right, fc.right);
  // The client stops exactly where the bar begins.
  EXPECT_EQ(cr.bottom, br.top);
  HWND a = create("A"), b = create("B");
  ASSERT_EQ(active(), b);
  // Id 100 is a's id, and DefFrameProcA turns this command into activating a.
  SendMessageA(frame, WM_COMMAND, 100, 0);
  EXPECT_EQ(active(), a);
  // The frame's focus goes to the active document.
  SetFocus(frame);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(Mdi, ScrollBarsReachADocumentPastTheEdgeAndScrollItBack) {
  // Rebuilt with scroll styles on the client; make_frame resets World, and TearDown destroys the
  // new frame.
  DestroyWindow(frame);
  make_frame(WS_HSCROLL | WS_VSCROLL);
  SIZE full = client_size();
  // The client drops its bars while every document fits inside it, although it was created with
  // them.
  EXPECT_FALSE(GetWindowLongA(client, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));  // nothing to scroll yet
  HWND a = create("A", 0, 10, 10, 100, 80);
  EXPECT_EQ(client_size().cx, full.cx);
  // Moved past the right edge: a horizontal bar over the whole extent.
  SetWindowPos(a, nullptr, full.cx + 50, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongA(client, GWL_STYLE) & WS_HSCROLL);
  EXPECT_FALSE(GetWindowLongA(client, GWL_STYLE) & WS_VSCROLL);
  // cbSize comes first, as GetScrollInfo requires, and SIF_ALL reads range, page and position
  // together.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(client, SB_HORZ, &si));
  EXPECT_EQ(si.nMin, 0);
  // nMax is inclusive, so the range ends one before the rightmost document edge.
  EXPECT_EQ(si.nMax, in_client(a).right - 1);
  EXPECT_EQ(si.nPos, 0);
  EXPECT_EQ(static_cast<LONG>(si.nPage), client_size().cx);
  // Scrolling moves the documents the other way; as nothing lies left of the visible area, the
  // range then starts there again.
  int max_before = si.nMax;
  // A line step is SM_CXHSCROLL pixels; the range is then recomputed from the new positions, so
  // nPos is 0 again and nMax drops by that step.
  SendMessageA(client, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(in_client(a).left, full.cx + 50 - GetSystemMetrics(SM_CXHSCROLL));
  GetScrollInfo(client, SB_HORZ, &si);
  EXPECT_EQ(si.nPos, 0);
  EXPECT_EQ(si.nMax, max_before - GetSystemMetrics(SM_CXHSCROLL));
  // A document left of the visible area puts the position inside the range.
  HWND b = create("B", 0, -70, 20, 150, 80);
  GetScrollInfo(client, SB_HORZ, &si);
  EXPECT_EQ(si.nPos, 70);
  SendMessageA(client, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(in_client(b).left, 0);
  // SB_RIGHT scrolls until the rightmost edge, a's, meets the client's right edge.
  SendMessageA(client, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(in_client(a).right, client_size().cx);
  // A maximised document needs no bars.
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  // Maximising drops both bars and gives the client back its full size.
  EXPECT_FALSE(GetWindowLongA(client, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
  SIZE s = client_size();
  EXPECT_EQ(s.cx, full.cx);
  EXPECT_EQ(s.cy, full.cy);
}

// Reads a menu as strings: "-" for a separator, otherwise its text with " *" appended when
// checked, so a whole menu compares in one expectation.
std::vector<std::string> menu_texts(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // Separators are caught before GetMenuStringA, since they carry no text.
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) {
      out.push_back("-");
      continue;
    }
    char text[64] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    bool checked = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED;
    out.push_back(std::string(text) + (checked ? " *" : ""));
  }
  return out;
}

TEST_F(Mdi, TheWindowMenuListsTheDocumentsAndItsCommandsActivateThem) {
  HMENU window_menu = CreatePopupMenu();
  AppendMenuA(window_menu, MF_STRING, 1, "&Cascade");
  // wParam 0 leaves the frame's menu as it is; lParam names the window menu the client lists its
  // documents in.
  SendMessageA(client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(window_menu));
  EXPECT_EQ(menu_texts(window_menu), (std::vector<std::string>{"&Cascade"}));
  HWND a = create("A"), b = create("B");
  // A separator, then one entry per document numbered from &1, the active one checked; each
  // entry's id is its document's id.
  EXPECT_EQ(menu_texts(window_menu), (std::vector<std::string>{"&Cascade", "-", "&1 A", "&2 B *"}));
  EXPECT_EQ(GetMenuItemID(window_menu, 2), 100u);
  // The entry's command through the frame activates a and moves the check.
  SendMessageA(frame, WM_COMMAND, GetMenuItemID(window_menu, 2), 0);
  EXPECT_EQ(active(), a);
  EXPECT_EQ(menu_texts(window_menu), (std::vector<std::string>{"&Cascade", "-", "&1 A *", "&2 B"}));
  SetWindowTextA(b, "Bee");
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  // b, renamed to Bee, is now listed as &1 with a gone.
  EXPECT_EQ(menu_texts(window_menu), (std::vector<std::string>{"&Cascade", "-", "&1 Bee *"}));
  DestroyWindow(b);
  // With the last document gone, the separator goes too.
  EXPECT_EQ(menu_texts(window_menu), (std::vector<std::string>{"&Cascade"}));
  // The list moves to a new window menu.
  HWND c = create("C");
  HMENU other = CreatePopupMenu();
  // Switching window menus takes the entries out of the old menu and puts them into the new one,
  // which has nothing to separate them from.
  SendMessageA(client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(other));
  EXPECT_EQ(menu_texts(window_menu), (std::vector<std::string>{"&Cascade"}));
  EXPECT_EQ(menu_texts(other), (std::vector<std::string>{"&1 C *"}));
  (void)c;
}

// Builds its own frame instead of using the fixture, so the client gets MDIS_ALLCHILDSTYLES at
// creation.
TEST(MdiAllChildStyles, DocumentsKeepTheirStylesAndAHiddenOneWaitsToBeShown) {
  register_classes();
  // Reset first, since frame_proc's WM_CREATE reads client_style.
  world() = World{};
  world().client_style = MDIS_ALLCHILDSTYLES;
  HWND frame = CreateWindowExA(0, "MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
  HWND client = world().client;
  ASSERT_TRUE(client);
  world().frame = frame;
  // A dialog frame without WS_VISIBLE; with MDIS_ALLCHILDSTYLES it gains no sizing border,
  // maximise box or visibility.
  MDICREATESTRUCTA cs{"MdiTestDocument", "Dialog", nullptr, 0, 0, 300, 200, WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, 0};
  HWND doc = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
  ASSERT_TRUE(doc);
  DWORD style = static_cast<DWORD>(GetWindowLongA(doc, GWL_STYLE));
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_VISIBLE);
  // A hidden document is not activated on creation.
  EXPECT_EQ(SendMessageA(client, WM_MDIGETACTIVE, 0, 0), 0);
  ShowWindow(doc, SW_SHOW);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), doc);
  // Hidden again, it gives the activation up.
  ShowWindow(doc, SW_HIDE);
  EXPECT_EQ(SendMessageA(client, WM_MDIGETACTIVE, 0, 0), 0);
  // Destroyed here because this test has no TearDown to do it.
  DestroyWindow(frame);
}

}  // namespace
