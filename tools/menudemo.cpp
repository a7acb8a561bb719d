// menudemo: the component library's popup menu with an item of every kind — pictures and
// shortcuts, a bold default item, check and option marks, a disabled item, separators, a
// caption-bar header, a titled separator, a second column, and a submenu. The library is created
// by class identifier, so register it first (build/bin/regsvr build/bin/libvlcore.so). The menu
// opens by itself; a right click opens it again, and the status line tells the last choice.
//
//   menudemo                 shows the window and its menu until it is closed
//   menudemo --closed        shows the window only; a right click opens the menu
//   menudemo --seconds N     closes it after N seconds
//   menudemo --png OUT.png   paints the open menu without a display and saves the screen
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/testing_menu.h"
#include "platform/testing_paint.h"
#include "platform/testing_window.h"
#include "commctrl.h"
#include "windows.h"

#include "vlcore/vlPopupMenu.h"
#include "vlcore/vlcore_ids.h"

#include "demo_options.h"

namespace {

constexpr char kClassName[] = "QuorvelMenuDemo";
constexpr char kIconFolder[] = "/usr/share/icons/Tango/16x16/";
constexpr int kIconSize = 16;
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kMsgShowMenu = WM_APP + 1;
constexpr int kMenuX = 60;
constexpr int kMenuY = 70;

constexpr const char* kIcons[] = {
    "actions/document-new.png", "actions/document-open.png",     "actions/document-save.png",
    "actions/edit-cut.png",     "actions/edit-copy.png",         "actions/edit-paste.png",
    "apps/help-browser.png",    "apps/internet-web-browser.png", "actions/system-log-out.png",
};

struct Demo {
  _vlPopupMenu* menu = nullptr;
  HIMAGELIST images = nullptr;
  std::string last = "Right-click for the menu again.";
  std::string png;
  bool saved = false;
};
Demo g_demo;

// Owns a BSTR for one call.
class Text {
 public:
  explicit Text(std::string_view s) : b_(SysAllocStringByteLen(s.data(), static_cast<UINT>(s.size()))) {}
  ~Text() { SysFreeString(b_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

LONG Add(std::string_view caption, LONG parent = 0, LONG icon = -1, bool checked = false, bool enabled = true) {
  LONG index = 0;
  g_demo.menu->AddItem(Text(caption), Text(""), 0, parent, icon, checked ? VARIANT_TRUE : VARIANT_FALSE,
                       enabled ? VARIANT_TRUE : VARIANT_FALSE, Text(""), &index);
  return index;
}

void BuildMenu(HWND hwnd) {
  _vlPopupMenu& m = *g_demo.menu;
  m.put_hWndOwner(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)));
  m.put_GradientHighlight(VARIANT_TRUE);
  m.put_HeaderStyle(ecnmHeaderCaptionBar);
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_I4;
  list.lVal = static_cast<LONG>(reinterpret_cast<LONG_PTR>(g_demo.images));
  m.put_ImageList(list);
  Add("-Every kind of item");  // 1 a caption-bar header
  Add("&New\tCtrl+N", 0, 0);   // 2 picture and shortcut
  Add("&Open...\tCtrl+O", 0, 1);
  const LONG save = Add("&Save\tCtrl+S", 0, 2);
  Add("-");                                            // 5 separator
  const LONG ticked = Add("&Word wrap", 0, -1, true);  // system check mark
  const LONG option1 = Add("&Left");                   // option marks
  const LONG option2 = Add("&Right");
  Add("Cu&t\tShift+Del", 0, 3, false, false);  // disabled with a picture
  Add("&Disabled", 0, -1, false, false);       // disabled text, embossed
  Add("|&Copy\tCtrl+C", 0, 4);                 // a second column with a line
  Add("&Paste\tCtrl+V", 0, 5);
  Add("&Checked picture", 0, 6, true);
  Add("^&Third column");           // a column without a line
  const LONG more = Add("&More");  // a submenu
  Add("-Titled separator", more);
  Add("&Home page", more, 7);
  Add("A || and ^^ shown", more);
  const LONG exit = Add("E&xit\tAlt+Q", 0, 8);
  m.put_Default(save, VARIANT_TRUE);
  m.put_Default(exit, VARIANT_TRUE);
  m.GroupToggle(option1, VARIANT_TRUE);
  (void)option2;
  (void)ticked;
}

void ShowMenu(HWND hwnd, POINT screen) {
  LONG chosen = 0;
  g_demo.menu->ShowPopupAbsolute(screen.x, screen.y, 2, VARIANT_TRUE, &chosen);
  if (chosen) {
    BSTR caption = nullptr;
    g_demo.menu->get_Caption(chosen, &caption);
    g_demo.last = "Chose item " + std::to_string(chosen) + ": " + std::string(caption ? caption : "");
    SysFreeString(caption);
  } else {
    g_demo.last = "Nothing chosen. Right-click for the menu again.";
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  SetBkMode(hdc, TRANSPARENT);
  TextOutA(hdc, 10, 10, g_demo.last.c_str(), static_cast<int>(g_demo.last.size()));
  EndPaint(hwnd, &ps);
}

// In --png mode the menu's first idle moment is the picture: the screen is saved, then the
// menu closes.
void OnEnterIdle(WPARAM wParam) {
  if (g_demo.png.empty() || g_demo.saved || wParam != MSGF_MENU) return;
  ptest_sync_display();
  g_demo.saved = ptest_save_screen_png(g_demo.png.c_str()) != FALSE;
  EndMenu();
}

LRESULT CALLBACK DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kMsgShowMenu: {
      POINT at{kMenuX, kMenuY};
      ClientToScreen(hwnd, &at);
      ShowMenu(hwnd, at);
      if (!g_demo.png.empty()) DestroyWindow(hwnd);
      return 0;
    }
    case WM_RBUTTONUP: {
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hwnd, &at);
      ShowMenu(hwnd, at);
      return 0;
    }
    case WM_ENTERIDLE: OnEnterIdle(wParam); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_TIMER:
      if (wParam == kCloseTimer) {
        EndMenu();
        DestroyWindow(hwnd);
      }
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void LoadIcons() {
  g_demo.images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 16, 4);
  for (const char* name : kIcons) {
    const std::string path = std::string(kIconFolder) + name;
    HICON icon =
        static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, kIconSize, kIconSize, LR_LOADFROMFILE));
    if (!icon) continue;
    ImageList_ReplaceIcon(g_demo.images, -1, icon);
    DestroyIcon(icon);
  }
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  if (!ParseDemoOptions(argc, argv, "menudemo", options, "--closed")) return 2;
  g_demo.png = options.png;
  if (FAILED(CoInitialize(nullptr))) return 1;
  HRESULT hr = CoCreateInstance(CLSID_vlPopupMenu, nullptr, CLSCTX_INPROC_SERVER, IID__vlPopupMenu,
                                reinterpret_cast<void**>(&g_demo.menu));
  if (FAILED(hr) || !g_demo.menu) {
    std::fprintf(stderr,
                 "menudemo: cannot create the popup menu; register the library first "
                 "(build/bin/regsvr build/bin/libvlcore.so)\n");
    CoUninitialize();
    return 1;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  LoadIcons();
  HWND hwnd = CreateWindowExA(0, kClassName, "Quorvel menu demo", WS_OVERLAPPEDWINDOW, 40, 40, 620, 420, nullptr,
                              nullptr, nullptr, nullptr);
  BuildMenu(hwnd);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  if (options.seconds > 0) SetTimer(hwnd, kCloseTimer, UINT(options.seconds) * 1000, nullptr);
  if (!options.own_switch || !options.png.empty()) PostMessageA(hwnd, kMsgShowMenu, 0, 0);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  g_demo.menu->Release();
  g_demo.menu = nullptr;
  ImageList_Destroy(g_demo.images);
  CoUninitialize();
  int code = 0;
  if (!options.png.empty() && !g_demo.saved) {
    std::fprintf(stderr, "menudemo: cannot write %s\n", options.png.c_str());
    code = 1;
  }
  return code;
}
