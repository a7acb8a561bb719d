// "msctls_progress32": a bar that shows a position within a range, as continuous fill
// (PBS_SMOOTH) or as the classic blocks, horizontal or bottom-up (PBS_VERTICAL).
#include <algorithm>

#include "commctrl.h"
#include "system_controls/control_state.h"
#include "platform/gdi_scope.h"
#include "system_controls/system_classes.h"

namespace platform::controls {
namespace {

// Range 0 to 100 and a step of 10 unless messages change them.
constexpr int kDefaultMax = 100;
constexpr int kDefaultStep = 10;
// The bar stands one pixel inside the client area; classic blocks are two thirds as wide as the
// bar is thick, two pixels apart.
constexpr int kInset = 1;
constexpr int kBlockGap = 2;

// Per-window state; CLR_DEFAULT in either colour means the system colour is looked up at each
// paint.
struct Progress {
  int low = 0;
  int high = kDefaultMax;
  int pos = 0;
  int step = kDefaultStep;
  COLORREF bar = CLR_DEFAULT;
  COLORREF background = CLR_DEFAULT;
  HFONT font{};
};

ControlStates<Progress>& states() { return control_states<Progress>(); }

// Packs the range as low word and high word, each cut to 16 bits: a range of 0 to 100 reads back
// as 0x00640000.
LRESULT packed_range(const Progress& p) {
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.low), static_cast<WORD>(p.high))));
}

// The bounds are ordered first because std::clamp needs low <= high, so a reversed range still
// clamps.
int clamped(const Progress& p, int pos) { return std::clamp(pos, std::min(p.low, p.high), std::max(p.low, p.high)); }

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Moves to a position, clamped to the range; answers the previous one.
LRESULT move_to(HWND hwnd, Progress& p, int pos) {
  int previous = p.pos;
  p.pos = clamped(p, pos);
  if (p.pos != previous) redraw(hwnd);
  return previous;
}

// PBM_SETRANGE delivers 16-bit unsigned words and PBM_SETRANGE32 full ints; both answer the old
// range in packed 16-bit form and pull the position back inside the new range.
LRESULT set_range(HWND hwnd, Progress& p, int low, int high) {
  LRESULT previous = packed_range(p);
  if (low != p.low || high != p.high) {
    p.low = low;
    p.high = high;
    p.pos = clamped(p, p.pos);
    redraw(hwnd);
  }
  return previous;
}

// A nonzero wParam asks for the low end, zero for the high end; a non-null lParam also receives
// both ends.
LRESULT on_get_range(const Progress& p, WPARAM low_wanted, LPARAM lParam) {
  if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{p.low, p.high};
  return low_wanted ? p.low : p.high;
}

// Sums are taken in long long so that a large step cannot overflow the int position before
// wrapping.
LRESULT on_step_it(HWND hwnd, Progress& p) {
  int previous = p.pos;
  long long next = static_cast<long long>(p.pos) + p.step;
  long long span = static_cast<long long>(p.high) - p.low;
  // Past either end the bar starts over from the other one.
  if (span > 0 && next > p.high) next = p.low + (next - p.low) % span;
  else if (span > 0 && next < p.low) next = p.high - (p.low - next) % span;
  p.pos = clamped(p, static_cast<int>(next));
  if (p.pos != previous) redraw(hwnd);
  return previous;
}

LRESULT set_colour(HWND hwnd, COLORREF& slot, LPARAM lParam) {
  COLORREF previous = slot;
  slot = static_cast<COLORREF>(lParam);
  redraw(hwnd);
  return static_cast<LRESULT>(previous);
}

COLORREF colour_or(COLORREF c, int system_colour) { return c == CLR_DEFAULT ? GetSysColor(system_colour) : c; }

void fill(HDC hdc, RECT r, HBRUSH brush) {
  if (r.right > r.left && r.bottom > r.top) FillRect(hdc, &r, brush);
}

void paint_bar(HWND hwnd, HDC hdc, const Progress& p) {
  RECT client;
  GetClientRect(hwnd, &client);
  fill_solid(hdc, client, colour_or(p.background, COLOR_3DFACE));
  GdiHandle<HBRUSH> brush(CreateSolidBrush(colour_or(p.bar, COLOR_HIGHLIGHT)));
  HBRUSH bar = brush.get();
  RECT inner = client;
  InflateRect(&inner, -kInset, -kInset);
  bool vertical = GetWindowLongA(hwnd, GWL_STYLE) & PBS_VERTICAL;
  bool smooth = GetWindowLongA(hwnd, GWL_STYLE) & PBS_SMOOTH;
  int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
  int thickness = vertical ? inner.right - inner.left : inner.bottom - inner.top;
  long long span = static_cast<long long>(p.high) - p.low;
  // The filled length is proportional to the position: range 0 to 100, position 50 and a 198-pixel
  // bar fill 99 pixels.
  int filled = span > 0 && length > 0 ? static_cast<int>((static_cast<long long>(p.pos) - p.low) * length / span) : 0;
  filled = std::clamp(filled, 0, std::max(length, 0));
  // A run of the bar from `from` to `to` pixels along it, clipped to the inner rectangle.
  auto run = [&](int from, int to) {
    to = std::min(to, length);
    if (to <= from) return;
    RECT r = vertical ? RECT{inner.left, inner.bottom - to, inner.right, inner.bottom - from}
                      : RECT{inner.left + from, inner.top, inner.left + to, inner.bottom};
    fill(hdc, r, bar);
  };
  if (smooth) {
    run(0, filled);
  } else {
    // Blocks are two thirds of the thickness but at least one pixel; an 18-pixel-thick bar gets
    // 12-pixel blocks every 14 pixels, and a block that starts before `filled` is drawn whole,
    // clipped only at the bar's end.
    int block = std::max(1, thickness * 2 / 3);
    for (int at = 0; at < filled; at += block + kBlockGap) run(at, at + block);
  }
}

// WM_PAINT and WM_PRINTCLIENT may pass a device context in wParam, which is painted directly;
// otherwise the update region is painted through BeginPaint.
LRESULT on_paint(HWND hwnd, const Progress& p, HDC given) {
  if (given) {
    paint_bar(hwnd, given, p);
    return 0;
  }
  if (PaintScope paint(hwnd); paint) { paint_bar(hwnd, paint.dc(), p); }
  return 0;
}

// The classic bar has a thin sunken edge of its own; the caller may take it away afterwards.
LRESULT on_nc_create(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style & ~WS_BORDER));
  DWORD ex = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(ex | WS_EX_STATICEDGE));
  // The state exists before DefWindowProcA runs, so every later message finds it; messages sent
  // before WM_NCCREATE go straight to DefWindowProcA.
  states().create(hwnd);
  return DefWindowProcA(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT CALLBACK progress_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return on_nc_create(hwnd, wParam, lParam);
  Progress* p = states().find(hwnd);
  if (!p) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case PBM_SETRANGE: return set_range(hwnd, *p, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32: return set_range(hwnd, *p, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: return on_get_range(*p, wParam, lParam);
    case PBM_SETPOS: return move_to(hwnd, *p, static_cast<int>(wParam));
    case PBM_GETPOS: return p->pos;
    case PBM_DELTAPOS: return move_to(hwnd, *p, p->pos + static_cast<int>(wParam));
    // The step is stored as given, negative included, and the previous step is answered.
    case PBM_SETSTEP: {
      int previous = p->step;
      p->step = static_cast<int>(wParam);
      return previous;
    }
    case PBM_STEPIT: return on_step_it(hwnd, *p);
    case PBM_SETBARCOLOR: return set_colour(hwnd, p->bar, lParam);
    case PBM_SETBKCOLOR: return set_colour(hwnd, p->background, lParam);
    case PBM_GETBARCOLOR: return static_cast<LRESULT>(p->bar);
    case PBM_GETBKCOLOR: return static_cast<LRESULT>(p->background);
    case WM_SETFONT:
      p->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam asks for a redraw; the font is kept and returned by WM_GETFONT,
      // while the painting draws no text.
      if (LOWORD(lParam)) redraw(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(p->font);
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_PAINT: return on_paint(hwnd, *p, reinterpret_cast<HDC>(wParam));
    case WM_PRINTCLIENT: return on_paint(hwnd, *p, reinterpret_cast<HDC>(wParam));
    // The state goes with the window and the message still reaches DefWindowProcA.
    case WM_NCDESTROY: states().erase(hwnd); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers the class under PROGRESS_CLASSA with progress_proc, redrawn whole whenever its size
// changes and with the arrow cursor.
const SystemClassEntry kProgressClass{
    SystemClass{PROGRESS_CLASSA, progress_proc, CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls
