// gdidemo: a window that paints what the graphics layer offers — text in several fonts, 3D
// edges, frame controls, gradients and an image list of icons — to look at on a display.
//
//   gdidemo                 shows the window until it is closed
//   gdidemo --seconds N     closes it after N seconds
//   gdidemo --png OUT.png   paints it without a display and saves it as a PNG file
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commctrl.h"
#include "platform/gdi_scope.h"
#include "platform/testing_paint.h"
#include "platform/testing_window.h"
#include "windows.h"

#include "demo_options.h"

namespace {

// Class names for the main window and for its one child; register_classes registers both and main
// creates both by these names.
constexpr char kClassName[] = "QuorvelGdiDemo";
constexpr char kChildClassName[] = "QuorvelGdiDemoChild";
constexpr UINT_PTR kCloseTimer = 1;
constexpr int kMargin = 12;
constexpr int kIconSize = 16;
constexpr int kRightColumn = kMargin + 340;
// Fixed rather than taken from the painted layout, so a change to the sections above the "Child
// window" heading in the right column needs this moved as well.
constexpr int kChildTop = 244;  // under the "Child window" heading
// Each entry of kIcons is appended to this folder; a file that does not load is skipped, so the
// image list may hold fewer icons than names.
constexpr char kIconFolder[] = "/usr/share/icons/Tango/16x16/";
const char* const kIcons[] = {
    "actions/document-new.png",      "actions/document-open.png",     "actions/document-save.png",
    "actions/edit-cut.png",          "actions/edit-copy.png",         "actions/edit-paste.png",
    "actions/edit-undo.png",         "actions/edit-redo.png",         "actions/edit-find.png",
    "apps/internet-web-browser.png", "status/dialog-information.png", "status/dialog-warning.png",
};

// The icons are loaded once in main before the window is made and read by every paint, so they sit
// in this global rather than being passed through the window procedure.
struct Demo {
  HIMAGELIST images = nullptr;
  int icons_loaded = 0;
};
Demo g_demo;

HFONT make_font(const char* face, int points, int weight, bool italic) {
  // A negative height asks for the character height, not the cell. Adding 36, half of 72, rounds
  // to the nearest pixel: 8 points gives -(768 + 36) / 72 = -11.
  int height = -(points * 96 + 36) / 72;  // points at 96 dots per inch
  return CreateFontA(height, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

void label(HDC hdc, int x, int y, const char* text) { TextOutA(hdc, x, y, text, int(std::strlen(text))); }

// A heading in bold with a line under it; returns where the section's content starts.
int heading(HDC hdc, int x, int y, int width, const char* text) {
  // The bold font lives only for this one call; the old font is selected back before it is
  // deleted.
  HFONT bold = make_font("Tahoma", 8, FW_BOLD, false);
  HGDIOBJ old = SelectObject(hdc, bold);
  label(hdc, x, y, text);
  SelectObject(hdc, old);
  DeleteObject(bold);
  RECT line{x, y + 16, x + width, y + 18};
  DrawEdge(hdc, &line, EDGE_ETCHED, BF_TOP);
  return y + 22;
}

int paint_fonts(HDC hdc, int x, int y) {
  y = heading(hdc, x, y, 290, "Text");
  struct Sample {
    const char* face;
    int points;
    int weight;
    bool italic;
  };
  const Sample samples[] = {{"Tahoma", 8, FW_NORMAL, false},
                            {"MS Sans Serif", 10, FW_BOLD, false},
                            {"Arial", 12, FW_NORMAL, true},
                            {"Times New Roman", 13, FW_NORMAL, false},
                            {"Courier New", 10, FW_NORMAL, false}};
  for (const Sample& s : samples) {
    HFONT font = make_font(s.face, s.points, s.weight, s.italic);
    HGDIOBJ old = SelectObject(hdc, font);
    char text[96];
    std::snprintf(text, sizeof text, "%s %d pt: Quick fox", s.face, s.points);
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    label(hdc, x, y, text);
    // Lines step by the selected font's own height plus 2, so larger samples push the later ones
    // down.
    y += tm.tmHeight + 2;
    SelectObject(hdc, old);
    DeleteObject(font);
  }
  RECT box{x, y + 2, x + 290, y + 34};
  DrawTextA(hdc, "DrawText centred in a box, &underlined prefix", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawEdge(hdc, &box, BDR_SUNKENOUTER, BF_RECT);
  return box.bottom + 8;
}

int paint_edges(HDC hdc, int x, int y) {
  y = heading(hdc, x, y, 290, "DrawEdge");
  struct Edge {
    UINT edge;
    UINT flags;
    const char* name;
  };
  const Edge edges[] = {{EDGE_RAISED, BF_RECT | BF_MIDDLE, "raised"},
                        {EDGE_SUNKEN, BF_RECT, "sunken"},
                        {EDGE_ETCHED, BF_RECT, "etched"},
                        {EDGE_BUMP, BF_RECT, "bump"},
                        {EDGE_SUNKEN, BF_RECT | BF_FLAT, "flat"},
                        {EDGE_SUNKEN, BF_RECT | BF_SOFT, "soft"}};
  // Six 44-pixel boxes at a 49-pixel step end at x + 289, inside the 290-pixel width that the
  // headings use.
  int cx = x;
  for (const Edge& e : edges) {
    RECT r{cx, y, cx + 44, y + 30};
    DrawEdge(hdc, &r, e.edge, e.flags);
    label(hdc, cx + 2, y + 33, e.name);
    cx += 49;
  }
  // The boxes are 30 pixels high and their names start at y + 33, so 54 leaves room for one line
  // of text under them.
  return y + 54;
}

int paint_frame_controls(HDC hdc, int x, int y) {
  y = heading(hdc, x, y, 290, "DrawFrameControl");
  struct Control {
    UINT type;
    UINT state;
  };
  const Control row1[] = {{DFC_BUTTON, DFCS_BUTTONCHECK},
                          {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
                          {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
                          {DFC_BUTTON, DFCS_BUTTONRADIO},
                          {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
                          {DFC_MENU, DFCS_MENUCHECK},
                          {DFC_MENU, DFCS_MENUBULLET},
                          {DFC_MENU, DFCS_MENUARROW}};
  // Eight 13-pixel glyphs at a 22-pixel step; the second row reuses the same step with
  // 16-pixel-wide cells.
  int cx = x;
  for (const Control& c : row1) {
    RECT r{cx, y, cx + 13, y + 13};
    DrawFrameControl(hdc, &r, c.type, c.state);
    cx += 22;
  }
  y += 22;
  const Control row2[] = {{DFC_CAPTION, DFCS_CAPTIONMIN},     {DFC_CAPTION, DFCS_CAPTIONMAX},
                          {DFC_CAPTION, DFCS_CAPTIONRESTORE}, {DFC_CAPTION, DFCS_CAPTIONCLOSE},
                          {DFC_CAPTION, DFCS_CAPTIONHELP},    {DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_INACTIVE},
                          {DFC_SCROLL, DFCS_SCROLLUP},        {DFC_SCROLL, DFCS_SCROLLDOWN},
                          {DFC_SCROLL, DFCS_SCROLLLEFT},      {DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_PUSHED},
                          {DFC_SCROLL, DFCS_SCROLLCOMBOBOX}};
  cx = x;
  for (const Control& c : row2) {
    RECT r{cx, y, cx + 16, y + 14};
    // Scroll glyphs are drawn 16 pixels high, caption glyphs 14.
    if (c.type == DFC_SCROLL) r.bottom = y + 16;
    DrawFrameControl(hdc, &r, c.type, c.state);
    cx += 22;
  }
  y += 24;
  RECT push{x, y, x + 90, y + 24};
  DrawFrameControl(hdc, &push, DFC_BUTTON, DFCS_BUTTONPUSH);
  // Transparent so the captions do not paint a background box over the button faces; the mode goes
  // back to opaque before returning.
  SetBkMode(hdc, TRANSPARENT);
  DrawTextA(hdc, "Push button", -1, &push, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT pushed{x + 100, y, x + 190, y + 24};
  DrawFrameControl(hdc, &pushed, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  // The pressed caption moves down and right by one pixel, so the button looks pushed in.
  OffsetRect(&pushed, 1, 1);
  DrawTextA(hdc, "Pressed", -1, &pushed, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT focus{x + 200, y, x + 290, y + 24};
  DrawTextA(hdc, "Focus", -1, &focus, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The focus rectangle is shrunk by 14 and 4 pixels to hug the word "Focus" rather than the whole
  // 90 by 24 cell.
  InflateRect(&focus, -14, -4);
  DrawFocusRect(hdc, &focus);
  SetBkMode(hdc, OPAQUE);
  return y + 34;
}

TRIVERTEX vertex(int x, int y, COLORREF c) {
  // TRIVERTEX channels are 16 bits; shifting the byte into the high half maps 128 to 0x8000 and
  // 255 to 0xFF00. Alpha stays 0.
  return TRIVERTEX{x, y, COLOR16(GetRValue(c) << 8), COLOR16(GetGValue(c) << 8), COLOR16(GetBValue(c) << 8), 0};
}

int paint_gradients(HDC hdc, int x, int y) {
  y = heading(hdc, x, y, 290, "GradientFill and lines");
  TRIVERTEX h[2] = {vertex(x, y, RGB(0, 0, 128)), vertex(x + 290, y + 20, RGB(16, 132, 208))};
  // One rectangle from vertex 0 to vertex 1; both two-vertex arrays below use it.
  GRADIENT_RECT mesh{0, 1};
  GradientFill(hdc, h, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
  TRIVERTEX v[2] = {vertex(x, y + 26, RGB(255, 255, 255)), vertex(x + 140, y + 66, RGB(200, 0, 0))};
  GradientFill(hdc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
  // The same kind of ramp drawn one line at a time.
  for (int i = 0; i < 140; ++i) {
    // i * 255 / 139 runs from 0 at i = 0 to 255 at i = 139, so red rises while blue falls across
    // the 140 lines. Each pen is selected out again before it is deleted.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(i * 255 / 139, 160, 255 - i * 255 / 139));
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, x + 150 + i, y + 26, nullptr);
    LineTo(hdc, x + 150 + i, y + 66);
    SelectObject(hdc, old);
    DeleteObject(pen);
  }
  return y + 74;
}

int paint_icons(HDC hdc, int x, int y) {
  y = heading(hdc, x, y, 290, "Image list (Tango icons)");
  // Drawn when the image list could not be made or none of the icons loaded.
  if (!g_demo.images || g_demo.icons_loaded == 0) {
    label(hdc, x, y, "No icons found under /usr/share/icons/Tango");
    return y + 20;
  }
  int count = ImageList_GetImageCount(g_demo.images);
  // Icons are 16 pixels wide with 8 between them, a 24-pixel step.
  for (int i = 0; i < count; ++i) ImageList_Draw(g_demo.images, i, hdc, x + i * (kIconSize + 8), y, ILD_TRANSPARENT);
  y += kIconSize + 6;
  // Selected and blended, as a list view draws a chosen item.
  for (int i = 0; i < count && i < 4; ++i)
    ImageList_Draw(g_demo.images, i, hdc, x + i * (kIconSize + 8), y, ILD_TRANSPARENT | ILD_BLEND50);
  // The larger icon is loaded and destroyed on every paint and sits to the right of the blended
  // row; if it does not load, nothing is drawn.
  HICON big = static_cast<HICON>(LoadImageA(nullptr, "/usr/share/icons/Tango/32x32/apps/internet-web-browser.png",
                                            IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
  if (big) {
    DrawIconEx(hdc, x + 120, y - 8, big, 32, 32, 0, nullptr, DI_NORMAL);
    DestroyIcon(big);
  }
  return y + kIconSize + 16;
}

void on_paint(HWND hwnd) {
  platform::GdiHandle<HFONT> ui(make_font("Tahoma", 8, FW_NORMAL, false));
  platform::PaintScope paint(hwnd, ui.get());
  HDC hdc = paint.dc();
  // The same face colour as the class background brush, so opaque text blends into the window.
  SetBkColor(hdc, GetSysColor(COLOR_3DFACE));
  int left = kMargin, right = kRightColumn;
  int y = paint_fonts(hdc, left, kMargin);
  y = paint_edges(hdc, left, y);
  // The icons end the left column, so their returned height is not needed.
  paint_icons(hdc, left, y);
  y = paint_frame_controls(hdc, right, kMargin);
  y = paint_gradients(hdc, right, y);
  heading(hdc, right, y, 290, "Child window");
}

LRESULT CALLBACK child_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    platform::GdiHandle<HFONT> font(make_font("Tahoma", 8, FW_NORMAL, false));
    platform::PaintScope paint(hwnd, font.get());
    RECT r = paint.client();
    SetBkMode(paint.dc(), TRANSPARENT);
    // WS_EX_CLIENTEDGE is given when the child is created in main, and the parent's
    // WS_CLIPCHILDREN keeps its painting out of the child's area.
    DrawTextA(paint.dc(), "A child with WS_EX_CLIENTEDGE;\nthe parent clips it out.", -1, &r, DT_CENTER | DT_WORDBREAK);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK demo_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: on_paint(hwnd); return 0;
    case WM_TIMER:
      // The close timer only destroys the window; WM_DESTROY then posts the quit message that ends
      // the loop in main.
      if (wParam == kCloseTimer) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void load_icons() {
  // 16-pixel icons in 32-bit colour with a mask; room for 16 at first, growing by 4.
  g_demo.images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 16, 4);
  for (const char* name : kIcons) {
    std::string path = std::string(kIconFolder) + name;
    HICON icon =
        static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, kIconSize, kIconSize, LR_LOADFROMFILE));
    if (!icon) continue;
    // Index -1 appends. The image list keeps its own copy, so the loaded icon is destroyed either
    // way.
    if (ImageList_ReplaceIcon(g_demo.images, -1, icon) >= 0) ++g_demo.icons_loaded;
    DestroyIcon(icon);
  }
}

bool register_classes() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = demo_proc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour as a class brush is passed as the colour index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc)) return false;
  // The child class leaves out CS_HREDRAW and CS_VREDRAW, so it is not fully repainted when
  // resized.
  WNDCLASSA child{};
  child.lpfnWndProc = child_proc;
  child.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  child.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  child.lpszClassName = kChildClassName;
  return RegisterClassA(&child) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  // A bad command line exits with 2 after the usage line; --png has already chosen the headless
  // display here.
  if (!ParseDemoOptions(argc, argv, "gdidemo", options)) return 2;
  if (!register_classes()) {
    std::fprintf(stderr, "gdidemo: cannot register the window classes\n");
    return 1;
  }
  // Loaded before the window exists, so the first WM_PAINT already finds the icons.
  load_icons();
  HWND hwnd = CreateWindowExA(0, kClassName, "Quorvel GDI demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 680,
                              500, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) {
    std::fprintf(stderr, "gdidemo: cannot create the window\n");
    return 1;
  }
  CreateWindowExA(WS_EX_CLIENTEDGE, kChildClassName, "", WS_CHILD | WS_VISIBLE, kRightColumn, kChildTop, 290, 60, hwnd,
                  nullptr, nullptr, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);

  int code = 0;
  if (!options.png.empty()) {
    // The window is shown but its paint messages are still queued; pumping them paints it before
    // it is saved.
    ptest_pump_messages();
    if (!ptest_save_window_png(hwnd, options.png.c_str())) {
      std::fprintf(stderr, "gdidemo: cannot write %s\n", options.png.c_str());
      code = 1;
    }
    DestroyWindow(hwnd);
  } else {
    // Seconds become milliseconds for SetTimer; with no --seconds the window stays until it is
    // closed.
    if (options.seconds > 0) SetTimer(hwnd, kCloseTimer, UINT(options.seconds) * 1000, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // The loop ends on WM_QUIT, whose wParam carries the 0 from PostQuitMessage.
    code = int(msg.wParam);
  }
  // Reached on both the PNG path and the windowed path, after the window that draws from the list
  // is gone.
  ImageList_Destroy(g_demo.images);
  return code;
}
