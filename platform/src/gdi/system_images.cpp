// The system's own cursors and icons (LoadCursorA and LoadIconA with no module), drawn in code
// with the graphics functions themselves.
#include "gdi/system_images.h"

#include <cstdio>
#include <map>
#include <vector>

#include "gdi/icon.h"
#include "gdi/objects.h"
#include "winuser_draw.h"

namespace platform::gdi {

namespace {

constexpr int kCursorSize = 32;

struct Canvas {
  HDC dc;
  HBITMAP colour;
  HBITMAP mask;
  int size;
};

// Draws the shape twice: in colour on black, and as the opaque area (black) of a white mask.
template <class Draw>
HICON build(int size, bool is_icon, POINT hotspot, Draw&& draw) {
  // One memory DC serves both passes. The 32-bit colour bitmap is cleared to black before the
  // first draw, and the 1-bit mask is cleared to white before the second, where draw paints the
  // opaque parts black.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP colour = CreateBitmap(size, size, 1, 32, nullptr);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  PatBlt(dc, 0, 0, size, size, BLACKNESS);
  draw(dc, false);
  SelectObject(dc, mask);
  PatBlt(dc, 0, 0, size, size, WHITENESS);
  draw(dc, true);
  // The original bitmap goes back into the DC before DeleteDC.
  SelectObject(dc, old);
  DeleteDC(dc);
  ICONINFO ii{is_icon, DWORD(hotspot.x), DWORD(hotspot.y), mask, colour};
  HICON h = CreateIconIndirect(&ii);
  DeleteObject(colour);
  DeleteObject(mask);
  if (IconObject* icon = find_icon(h)) icon->shared = true;
  return h;
}

// Fills a polygon: in colour with `fill` inside a black outline, or black on the mask.
void shape(HDC dc, bool mask, const std::vector<POINT>& pts, COLORREF fill, COLORREF outline = RGB(0, 0, 0)) {
  // On the mask pass the brush and pen are both black, so the outline is opaque along with the
  // inside.
  HBRUSH brush = CreateSolidBrush(mask ? RGB(0, 0, 0) : fill);
  HPEN pen = CreatePen(PS_SOLID, 1, mask ? RGB(0, 0, 0) : outline);
  HGDIOBJ ob = SelectObject(dc, brush), op = SelectObject(dc, pen);
  Polygon(dc, pts.data(), int(pts.size()));
  // The previous brush and pen go back into the DC before the new ones are deleted.
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(brush);
  DeleteObject(pen);
}

void bar(HDC dc, bool mask, RECT r, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(mask ? RGB(0, 0, 0) : c);
  // FillRect takes the brush directly, so nothing is selected into the DC.
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void disc(HDC dc, bool mask, RECT r, COLORREF fill) {
  HBRUSH brush = CreateSolidBrush(mask ? RGB(0, 0, 0) : fill);
  // The stock black pen outlines the disc on both passes, since black is also the mask's opaque
  // colour.
  HGDIOBJ ob = SelectObject(dc, brush), op = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(brush);
}

void letter(HDC dc, bool mask, const char* text, RECT r, COLORREF c) {
  if (mask) return;  // the letter lies inside an opaque shape
  LOGFONTA lf{};
  // A negative height requests a character height equal to the rectangle's. For a 32-pixel icon,
  // the "X" rectangle {0, 6, 32, 26} gives -20.
  lf.lfHeight = -(r.bottom - r.top);
  lf.lfWeight = FW_BOLD;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Tahoma");
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ of = SelectObject(dc, font);
  SetTextColor(dc, c);
  // Transparent mode leaves the pixels between glyph strokes as the shape drew them.
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  SelectObject(dc, of);
  DeleteObject(font);
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

HICON make_cursor(int id) {
  switch (id) {
    case 32513:  // IDC_IBEAM
      // The stem covers columns 3 to 5, so the hotspot x of 4 is its middle.
      return build(kCursorSize, false, POINT{4, 8}, [](HDC dc, bool m) {
        bar(dc, m, RECT{1, 0, 8, 2}, kWhite);
        bar(dc, m, RECT{3, 1, 6, 16}, kWhite);
        bar(dc, m, RECT{1, 15, 8, 17}, kWhite);
      });
    case 32515:  // IDC_CROSS
      // Both bars are three pixels thick, covering 9 to 11, so the hotspot (10, 10) is where they
      // cross.
      return build(kCursorSize, false, POINT{10, 10}, [](HDC dc, bool m) {
        bar(dc, m, RECT{9, 0, 12, 21}, kWhite);
        bar(dc, m, RECT{0, 9, 21, 12}, kWhite);
      });
    case 32514:  // IDC_WAIT
    case 32650:  // IDC_APPSTARTING
      return build(kCursorSize, false, POINT{8, 11}, [](HDC dc, bool m) {
        shape(dc, m, {{1, 0}, {16, 0}, {16, 2}, {10, 11}, {16, 20}, {16, 22}, {1, 22}, {1, 20}, {7, 11}, {1, 2}},
              kWhite);
      });
    case 32644:  // IDC_SIZEWE
      return build(kCursorSize, false, POINT{11, 5}, [](HDC dc, bool m) {
        shape(dc, m, {{0, 5}, {5, 0}, {5, 3}, {17, 3}, {17, 0}, {22, 5}, {17, 10}, {17, 7}, {5, 7}, {5, 10}}, kWhite);
      });
    case 32645:  // IDC_SIZENS
      return build(kCursorSize, false, POINT{5, 11}, [](HDC dc, bool m) {
        shape(dc, m, {{5, 0}, {10, 5}, {7, 5}, {7, 17}, {10, 17}, {5, 22}, {0, 17}, {3, 17}, {3, 5}, {0, 5}}, kWhite);
      });
    case 32642:  // IDC_SIZENWSE
      return build(kCursorSize, false, POINT{8, 8}, [](HDC dc, bool m) {
        shape(dc, m, {{0, 0}, {7, 0}, {5, 2}, {14, 11}, {16, 9}, {16, 16}, {9, 16}, {11, 14}, {2, 5}, {0, 7}}, kWhite);
      });
    case 32643:  // IDC_SIZENESW
      return build(kCursorSize, false, POINT{8, 8}, [](HDC dc, bool m) {
        shape(dc, m, {{16, 0}, {16, 7}, {14, 5}, {5, 14}, {7, 16}, {0, 16}, {0, 9}, {2, 11}, {11, 2}, {9, 0}}, kWhite);
      });
    case 32640:  // IDC_SIZE
    case 32646:  // IDC_SIZEALL
      return build(kCursorSize, false, POINT{10, 10}, [](HDC dc, bool m) {
        shape(dc, m, {{10, 0},  {14, 4},  {12, 4},  {12, 8},  {16, 8},  {16, 6}, {20, 10}, {16, 14},
                      {16, 12}, {12, 12}, {12, 16}, {14, 16}, {10, 20}, {6, 16}, {8, 16},  {8, 12},
                      {4, 12},  {4, 14},  {0, 10},  {4, 6},   {4, 8},   {8, 8},  {8, 4},   {6, 4}},
              kWhite);
      });
    case 32516:  // IDC_UPARROW
      return build(kCursorSize, false, POINT{5, 0}, [](HDC dc, bool m) {
        shape(dc, m, {{5, 0}, {10, 5}, {7, 5}, {7, 20}, {3, 20}, {3, 5}, {0, 5}}, kWhite);
      });
    case 32648:  // IDC_NO
      return build(kCursorSize, false, POINT{10, 10}, [](HDC dc, bool m) {
        // Layers paint in order: a red disc, a smaller white disc inside it, then a red bar with a
        // red outline, so no black edge crosses the white.
        disc(dc, m, RECT{0, 0, 21, 21}, RGB(255, 0, 0));
        disc(dc, m, RECT{4, 4, 17, 17}, kWhite);
        shape(dc, m, {{5, 3}, {17, 15}, {15, 17}, {3, 5}}, RGB(255, 0, 0), RGB(255, 0, 0));
      });
    default:  // IDC_ARROW and the rest
      // The arrow's tip at (0, 0) is its hotspot.
      return build(kCursorSize, false, POINT{0, 0}, [](HDC dc, bool m) {
        shape(dc, m, {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}}, kWhite);
      });
  }
}

HICON make_icon_image(int id, int size) {
  int s = size;
  switch (id) {
    case 32513:  // IDI_HAND
      // Icons take their hotspot at the centre, s / 2. The letter rectangle is inset by s / 5 top
      // and bottom, so its height sets the font size.
      return build(size, true, POINT{s / 2, s / 2}, [s](HDC dc, bool m) {
        disc(dc, m, RECT{1, 1, s - 1, s - 1}, RGB(255, 0, 0));
        letter(dc, m, "X", RECT{0, s / 5, s, s - s / 5}, kWhite);
      });
    case 32514:  // IDI_QUESTION
      return build(size, true, POINT{s / 2, s / 2}, [s](HDC dc, bool m) {
        disc(dc, m, RECT{1, 1, s - 1, s - 1}, kWhite);
        letter(dc, m, "?", RECT{0, s / 6, s, s - s / 6}, RGB(0, 0, 255));
      });
    case 32515:  // IDI_EXCLAMATION
      return build(size, true, POINT{s / 2, s / 2}, [s](HDC dc, bool m) {
        // Every corner is computed from s, so each size is drawn at its own resolution rather than
        // scaled.
        shape(dc, m, {{s / 2, 1}, {s - 2, s - 3}, {1, s - 3}}, RGB(255, 255, 0));
        letter(dc, m, "!", RECT{0, s / 4, s, s - 3}, RGB(0, 0, 0));
      });
    case 32516:  // IDI_ASTERISK
      return build(size, true, POINT{s / 2, s / 2}, [s](HDC dc, bool m) {
        disc(dc, m, RECT{1, 1, s - 1, s - 1}, kWhite);
        letter(dc, m, "i", RECT{0, s / 6, s, s - s / 6}, RGB(0, 0, 255));
      });
    default:  // IDI_APPLICATION, IDI_WINLOGO: a window with a blue title
      return build(size, true, POINT{s / 2, s / 2}, [s](HDC dc, bool m) {
        shape(dc, m, {{1, 2}, {s - 2, 2}, {s - 2, s - 3}, {1, s - 3}}, kWhite);
        bar(dc, m, RECT{2, 3, s - 2, 3 + s / 6}, RGB(0, 0, 128));
      });
  }
}

}  // namespace

HICON system_cursor(int id) {
  // One cursor per id is built on first request and reused afterwards. It is built again when the
  // cached handle no longer resolves to an icon object.
  static std::map<int, HICON> cursors;
  HICON& h = cursors[id];
  if (!find_icon(h)) {
    h = make_cursor(id);
    if (IconObject* icon = find_icon(h)) icon->system_id = id;
  }
  return h;
}

HICON system_icon(int id, int size) {
  static std::map<std::pair<int, int>, HICON> icons;
  // Keyed by id and size, so each requested size is drawn and cached separately.
  HICON& h = icons[{id, size}];
  if (!find_icon(h)) {
    h = make_icon_image(id, size);
    if (IconObject* icon = find_icon(h)) icon->system_id = id;
  }
  return h;
}

bool is_system_cursor_id(int id) {
  switch (id) {
    // Four of these ids have no case in make_cursor and receive the default arrow.
    case 32512:
    case 32513:
    case 32514:
    case 32515:
    case 32516:
    case 32640:
    case 32641:
    case 32642:
    case 32643:
    case 32644:
    case 32645:
    case 32646:
    case 32648:
    case 32649:
    case 32650:
    case 32651: return true;
    default: return false;
  }
}

// make_icon_image has cases only for 32513 to 32516, so 32512 and 32517 get the default window
// picture.
bool is_system_icon_id(int id) { return id >= 32512 && id <= 32517; }

}  // namespace platform::gdi
