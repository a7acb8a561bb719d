// "tooltips_class32": a top-level popup that never takes the focus, showing the text of the tool
// the mouse rests on. The owners relay their mouse messages (TTM_RELAYEVENT); when the mouse
// comes to a tool the tip shows after the initial delay, moving on to another tool while a tip
// is up (or just went) shows the next one after the shorter reshow delay, and a tip goes after
// the auto-pop time, when the mouse leaves the tool, or at a click. All delays run on the
// window timers, so the tests drive them with the virtual clock.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commctrl.h"
#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kReshowTimer = 3;  // after a tip goes, how long the next shows at once
// The delays of a tooltip by default, from the double-click time: the initial delay is it, the
// reshow a fifth of it and the auto-pop ten times it.
constexpr int kReshowDivisor = 5;
constexpr int kAutoPopFactor = 10;
constexpr int kTipPadding = 2;
constexpr int kBelowCursor = 20;
constexpr size_t kMaxTipText = 80 * 1024;  // more is never one tip

struct Tool {
  UINT flags = 0;
  HWND hwnd{};
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst{};
  LPSTR callback_or_id{};  // LPSTR_TEXTCALLBACKA, or a resource id with hinst; null for `text`
  std::string text;
  LPARAM data = 0;
};

struct Tooltip {
  std::vector<Tool> tools;
  bool active = true;
  int initial = -1, reshow = -1, autopop = -1;  // -1: the default
  int max_width = -1;
  int current = -1;  // the tool under the mouse
  bool shown = false;
  bool reshowing = false;    // a tip went a moment ago: the next shows after the reshow delay
  bool after_click = false;  // a click put the tip away; it stays away until another tool
  std::string shown_text;
  HFONT font{};
};

ControlStates<Tooltip>& states() { return control_states<Tooltip>(); }

int delay(const Tooltip& tt, int which) {
  int base = static_cast<int>(GetDoubleClickTime());
  switch (which) {
    case TTDT_INITIAL: return tt.initial >= 0 ? tt.initial : base;
    case TTDT_RESHOW: return tt.reshow >= 0 ? tt.reshow : base / kReshowDivisor;
    case TTDT_AUTOPOP: return tt.autopop >= 0 ? tt.autopop : base * kAutoPopFactor;
  }
  return 0;
}

bool same_tool(const Tool& t, HWND hwnd, UINT_PTR id) { return t.hwnd == hwnd && t.id == id; }

int find_tool(const Tooltip& tt, const TOOLINFOA* ti) {
  if (!ti) return -1;
  for (size_t i = 0; i < tt.tools.size(); ++i)
    if (same_tool(tt.tools[i], ti->hwnd, ti->uId)) return static_cast<int>(i);
  return -1;
}

// The tool under a point of a relayed message's window.
int tool_at(const Tooltip& tt, HWND window, POINT p) {
  for (size_t i = 0; i < tt.tools.size(); ++i) {
    const Tool& t = tt.tools[i];
    if (t.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(t.id) == window) return static_cast<int>(i);
    } else if (t.hwnd == window && PtInRect(&t.rect, p)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void set_text(Tool& t, LPSTR text, HINSTANCE hinst) {
  t.hinst = hinst;
  if (text == LPSTR_TEXTCALLBACKA || (text && IS_INTRESOURCE(text))) {
    t.callback_or_id = text;
    t.text.clear();
  } else {
    t.callback_or_id = nullptr;
    t.text = text ? std::string(text, strnlen(text, kMaxTipText)) : std::string();
  }
}

std::string resource_text(HINSTANCE hinst, LPCSTR id) {
  char buffer[1024];
  int n = LoadStringA(hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(id)), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The text a tool shows now; a callback tool asks its window.
std::string text_of_tool(HWND hwnd, const Tool& t) {
  if (!t.callback_or_id) return t.text;
  if (t.callback_or_id != LPSTR_TEXTCALLBACKA) return resource_text(t.hinst, t.callback_or_id);
  NMTTDISPINFOA nm{};
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = t.id;
  nm.hdr.code = TTN_NEEDTEXTA;
  nm.uFlags = t.flags;
  nm.lParam = t.data;
  nm.lpszText = nm.szText;
  // The tool's window may be gone by now; then there is nothing to ask.
  if (!IsWindow(t.hwnd)) return {};
  SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
  if (!nm.lpszText || nm.lpszText == LPSTR_TEXTCALLBACKA) return {};
  if (nm.lpszText == nm.szText) return std::string(nm.szText, strnlen(nm.szText, sizeof nm.szText));
  if (IS_INTRESOURCE(nm.lpszText)) return nm.hinst ? resource_text(nm.hinst, nm.lpszText) : std::string();
  return std::string(nm.lpszText, strnlen(nm.lpszText, kMaxTipText));
}

HFONT font_of(const Tooltip& tt) { return control_font(tt.font); }

SIZE text_extent(HWND hwnd, const Tooltip& tt, const std::string& text) {
  SIZE s{};
  if (HDC hdc = GetDC(hwnd)) {
    SelectInDc font(hdc, font_of(tt));
    UINT format = DT_NOPREFIX | (tt.max_width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    RECT r = measure_control_text(hdc, text, RECT{0, 0, tt.max_width > 0 ? tt.max_width : 0x7FFF, 0}, format);
    s = SIZE{r.right - r.left, r.bottom - r.top};
    ReleaseDC(hwnd, hdc);
  }
  return s;
}

void notify_owner(HWND hwnd, const Tool& t, UINT code) {
  if (!IsWindow(t.hwnd)) return;
  NMHDR nm{hwnd, t.id, code};
  SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
}

void pop(HWND hwnd, Tooltip& tt) {
  KillTimer(hwnd, kShowTimer);
  KillTimer(hwnd, kPopTimer);
  if (!tt.shown) return;
  tt.shown = false;
  ShowWindow(hwnd, SW_HIDE);
  if (tt.current >= 0 && static_cast<size_t>(tt.current) < tt.tools.size())
    notify_owner(hwnd, tt.tools[static_cast<size_t>(tt.current)], TTN_POP);
  tt.reshowing = true;
  SetTimer(hwnd, kReshowTimer, static_cast<UINT>(delay(tt, TTDT_RESHOW)), nullptr);
}

void show(HWND hwnd, Tooltip& tt) {
  KillTimer(hwnd, kShowTimer);
  if (!tt.active || tt.current < 0 || static_cast<size_t>(tt.current) >= tt.tools.size()) return;
  std::string text = text_of_tool(hwnd, tt.tools[static_cast<size_t>(tt.current)]);
  // The owner may have removed tools while it answered.
  if (text.empty() || tt.current < 0 || static_cast<size_t>(tt.current) >= tt.tools.size()) return;
  tt.shown_text = std::move(text);
  SetWindowTextA(hwnd, tt.shown_text.c_str());
  SIZE s = text_extent(hwnd, tt, tt.shown_text);
  int w = s.cx + 2 * kTipPadding + 2, h = s.cy + 2 * kTipPadding + 2;
  POINT at{};
  GetCursorPos(&at);
  int x = std::clamp<int>(at.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
  int y = at.y + kBelowCursor;
  if (y + h > GetSystemMetrics(SM_CYSCREEN)) y = std::max(0, static_cast<int>(at.y) - h);
  SetWindowPos(hwnd, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  tt.shown = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  notify_owner(hwnd, tt.tools[static_cast<size_t>(tt.current)], TTN_SHOW);
  SetTimer(hwnd, kPopTimer, static_cast<UINT>(delay(tt, TTDT_AUTOPOP)), nullptr);
}

// The mouse is over `tool` now (-1: over none).
void hover(HWND hwnd, Tooltip& tt, int tool) {
  if (tool == tt.current) return;
  bool was_up = tt.shown;
  pop(hwnd, tt);
  tt.current = tool;
  tt.after_click = false;
  if (tool < 0 || !tt.active) return;
  int wait = (was_up || tt.reshowing) ? delay(tt, TTDT_RESHOW) : delay(tt, TTDT_INITIAL);
  SetTimer(hwnd, kShowTimer, static_cast<UINT>(std::max(wait, 1)), nullptr);
}

LRESULT on_relay(HWND hwnd, Tooltip& tt, LPARAM lParam) {
  auto* m = reinterpret_cast<const MSG*>(lParam);
  if (!m) return 0;
  POINT p{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
  switch (m->message) {
    case WM_MOUSEMOVE: {
      int tool = tool_at(tt, m->hwnd, p);
      if (tool == tt.current && tt.after_click) return 0;
      hover(hwnd, tt, tool);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // A click puts the tip away, and it stays away while the mouse stays on the tool.
      pop(hwnd, tt);
      KillTimer(hwnd, kShowTimer);
      tt.after_click = true;
      return 0;
  }
  return 0;
}

LRESULT on_timer(HWND hwnd, Tooltip& tt, WPARAM id) {
  switch (id) {
    case kShowTimer: show(hwnd, tt); break;
    case kPopTimer:
      pop(hwnd, tt);
      tt.after_click = true;  // an auto-popped tip comes back only on another tool
      break;
    case kReshowTimer:
      KillTimer(hwnd, kReshowTimer);
      tt.reshowing = false;
      break;
  }
  return 0;
}

LRESULT on_add_tool(Tooltip& tt, LPARAM lParam) {
  auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
  if (!ti || find_tool(tt, ti) >= 0) return FALSE;
  Tool t;
  t.flags = ti->uFlags;
  t.hwnd = ti->hwnd;
  t.id = ti->uId;
  t.rect = ti->rect;
  t.data = ti->lParam;
  set_text(t, ti->lpszText, ti->hinst);
  tt.tools.push_back(std::move(t));
  return TRUE;
}

LRESULT on_del_tool(HWND hwnd, Tooltip& tt, LPARAM lParam) {
  int i = find_tool(tt, reinterpret_cast<const TOOLINFOA*>(lParam));
  if (i < 0) return 0;
  if (i == tt.current) {
    pop(hwnd, tt);
    tt.current = -1;
  } else if (i < tt.current) {
    --tt.current;
  }
  tt.tools.erase(tt.tools.begin() + i);
  return 0;
}

LRESULT on_new_rect(Tooltip& tt, LPARAM lParam) {
  auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
  int i = find_tool(tt, ti);
  if (i >= 0) tt.tools[static_cast<size_t>(i)].rect = ti->rect;
  return 0;
}

void fill_info(const Tool& t, TOOLINFOA& out) {
  out.uFlags = t.flags;
  out.hwnd = t.hwnd;
  out.uId = t.id;
  out.rect = t.rect;
  out.hinst = t.hinst;
  out.lParam = t.data;
  if (t.callback_or_id) out.lpszText = t.callback_or_id;
}

// Copies into the caller's lpszText, which must hold 80 characters, as the message promises.
void copy_text(const std::string& text, LPSTR out) {
  if (!out || out == LPSTR_TEXTCALLBACKA || IS_INTRESOURCE(out)) return;
  size_t n = std::min<size_t>(text.size(), 79);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

LRESULT on_get_tool_info(const Tooltip& tt, LPARAM lParam) {
  auto* ti = reinterpret_cast<TOOLINFOA*>(lParam);
  int i = find_tool(tt, ti);
  if (i < 0) return FALSE;
  const Tool& t = tt.tools[static_cast<size_t>(i)];
  if (!t.callback_or_id) copy_text(t.text, ti->lpszText);
  fill_info(t, *ti);
  return TRUE;
}

LRESULT on_set_tool_info(Tooltip& tt, LPARAM lParam) {
  auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
  int i = find_tool(tt, ti);
  if (i < 0) return 0;
  Tool& t = tt.tools[static_cast<size_t>(i)];
  t.flags = ti->uFlags;
  t.rect = ti->rect;
  t.data = ti->lParam;
  set_text(t, ti->lpszText, ti->hinst);
  return 0;
}

LRESULT on_update_text(HWND hwnd, Tooltip& tt, LPARAM lParam) {
  auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
  int i = find_tool(tt, ti);
  if (i < 0) return 0;
  set_text(tt.tools[static_cast<size_t>(i)], ti->lpszText, ti->hinst);
  if (i == tt.current && tt.shown) show(hwnd, tt);
  return 0;
}

LRESULT on_get_text(HWND hwnd, const Tooltip& tt, LPARAM lParam) {
  auto* ti = reinterpret_cast<TOOLINFOA*>(lParam);
  int i = find_tool(tt, ti);
  if (i < 0) return 0;
  copy_text(text_of_tool(hwnd, tt.tools[static_cast<size_t>(i)]), ti->lpszText);
  return 0;
}

LRESULT on_get_current(const Tooltip& tt, LPARAM lParam) {
  if (tt.current < 0 || !tt.shown) return FALSE;
  if (auto* ti = reinterpret_cast<TOOLINFOA*>(lParam)) fill_info(tt.tools[static_cast<size_t>(tt.current)], *ti);
  return TRUE;
}

LRESULT on_set_delay(Tooltip& tt, WPARAM which, LPARAM lParam) {
  int ms = static_cast<short>(LOWORD(lParam));
  switch (which) {
    case TTDT_AUTOMATIC:
      // One time sets all three in their usual proportions; -1 goes back to the defaults.
      tt.initial = ms;
      tt.reshow = ms < 0 ? -1 : ms / kReshowDivisor;
      tt.autopop = ms < 0 ? -1 : ms * kAutoPopFactor;
      break;
    case TTDT_INITIAL: tt.initial = ms; break;
    case TTDT_RESHOW: tt.reshow = ms; break;
    case TTDT_AUTOPOP: tt.autopop = ms; break;
  }
  return 0;
}

LRESULT on_activate(HWND hwnd, Tooltip& tt, WPARAM on) {
  tt.active = on != 0;
  if (!tt.active) {
    pop(hwnd, tt);
    tt.current = -1;
  }
  return 0;
}

LRESULT on_paint(HWND hwnd, const Tooltip& tt) {
  if (PaintScope paint(hwnd); paint) {
    HDC hdc = paint.dc();
    RECT c = paint.client();
    fill_sys(hdc, c, COLOR_INFOBK);
    FrameRect(hdc, &c, GetSysColorBrush(COLOR_INFOTEXT));
    SelectInDc font(hdc, font_of(tt));
    int old_mode = SetBkMode(hdc, TRANSPARENT);
    COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
    InflateRect(&c, -(kTipPadding + 1), -(kTipPadding + 1));
    UINT format = DT_NOPREFIX | (tt.max_width > 0 ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    DrawTextA(hdc, tt.shown_text.c_str(), static_cast<int>(tt.shown_text.size()), &c, format);
    SetTextColor(hdc, old);
    SetBkMode(hdc, old_mode);
  }
  return 0;
}

LRESULT CALLBACK tooltip_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    states().create(hwnd);
    // Whatever style it was made with, a tooltip is a bordered popup of no caption.
    DWORD style = style_of(hwnd) & ~static_cast<DWORD>(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style | WS_POPUP));
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  }
  auto held = states().hold(hwnd);
  Tooltip* tt = held.get();
  if (!tt) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case TTM_ACTIVATE: return on_activate(hwnd, *tt, wParam);
    case TTM_SETDELAYTIME: return on_set_delay(*tt, wParam, lParam);
    case TTM_GETDELAYTIME: return delay(*tt, static_cast<int>(wParam));
    case TTM_ADDTOOLA: return on_add_tool(*tt, lParam);
    case TTM_DELTOOLA: return on_del_tool(hwnd, *tt, lParam);
    case TTM_NEWTOOLRECTA: return on_new_rect(*tt, lParam);
    case TTM_RELAYEVENT: return on_relay(hwnd, *tt, lParam);
    case TTM_GETTOOLINFOA: return on_get_tool_info(*tt, lParam);
    case TTM_SETTOOLINFOA: return on_set_tool_info(*tt, lParam);
    case TTM_GETTEXTA: return on_get_text(hwnd, *tt, lParam);
    case TTM_UPDATETIPTEXTA: return on_update_text(hwnd, *tt, lParam);
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tt->tools.size());
    case TTM_GETCURRENTTOOLA: return on_get_current(*tt, lParam);
    case TTM_SETMAXTIPWIDTH: {
      int previous = tt->max_width;
      tt->max_width = static_cast<int>(lParam);
      return previous;
    }
    case TTM_GETMAXTIPWIDTH: return tt->max_width;
    case TTM_POP: pop(hwnd, *tt); return 0;
    case WM_TIMER: return on_timer(hwnd, *tt, wParam);
    case WM_SETFONT: tt->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(tt->font);
    // The tip never takes the focus, and clicks go through it.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return on_paint(hwnd, *tt);
    case WM_NCDESTROY: states().erase(hwnd); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const SystemClassEntry kTooltipClass{SystemClass{TOOLTIPS_CLASSA, tooltip_proc, CS_SAVEBITS, 0, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls
