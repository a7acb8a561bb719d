// MessageBoxA: a real modal dialog of the "#32770" class with an icon, the wrapped text and the
// buttons of its type, centred on its owner, which is disabled while the box runs. Its keys go
// through IsDialogMessageA (Tab, Enter, access keys); Esc and the close box answer Cancel when
// the box has a Cancel button, OK for a box with OK alone, and nothing otherwise. Tests answer
// boxes from a script (ptest_message_box_script) or drive the real box from the idle hook.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "system_controls/dialog_internal.h"
#include "system_controls/modal_loop.h"
#include "platform/testing_dialogs.h"

namespace platform::controls {
namespace {

// Spacing and sizes of the box's layout in pixels; create_box adds them around the measured text,
// the icon and the row of buttons.
constexpr int kMargin = 11;  // around the contents
constexpr int kIconTextGap = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kTextButtonGap = 14;
constexpr int kIconId = 20;  // identifiers of the box's statics
constexpr int kTextId = 0xFFFF;
constexpr const char* kDefaultCaption = "Error";

// One push button of a box: the command identifier it sends and reports as the answer, and its
// label, where '&' marks the access key that IsDialogMessageA matches.
struct ButtonSpec {
  int id;
  const char* text;
};

// What a test can read back about the latest box through ptest_last_message_box; `owner` is the
// root window the box was given, and `answer` stays 0 until the box ends.
struct BoxRecord {
  std::string text;
  std::string caption;
  UINT style = 0;
  HWND owner{};
  int answer = 0;
};

// Per-thread test state: answers queued by ptest_message_box_script, a count of calls, the record
// of the latest call, and the beeps MessageBeep noted instead of sounding.
struct MessageBoxModule {
  std::deque<int> script;
  int count = 0;
  bool have_last = false;
  BoxRecord last;
  int beeps = 0;
  UINT last_beep = 0;
};

MessageBoxModule& module() {
  thread_local MessageBoxModule m;
  return m;
}

// One box that runs: what its procedure needs.
struct RunningBox {
  // `done` ends run_box's loop; `result` is only meaningful once it is set, and finish sets both
  // together.
  HWND hwnd{};
  std::vector<ButtonSpec> buttons;
  int escape_answer = 0;  // 0: Esc and the close box do nothing
  int result = 0;
  bool done = false;
};

// Boxes being shown on this thread, innermost last, so that box_proc can find its box from the
// window and a box opened from inside another's loop stacks above it.
std::vector<RunningBox*>& running() {
  thread_local std::vector<RunningBox*> stack;
  return stack;
}

// MB_OK and any type value not listed fall through to the lone OK button; the order of each list
// is the order left to right on the box and in the Tab cycle.
std::vector<ButtonSpec> buttons_of(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default: return {{IDOK, "OK"}};
  }
}

// For example MB_YESNOCANCEL answers IDCANCEL, MB_OK answers IDOK, and MB_YESNO or
// MB_ABORTRETRYIGNORE answer 0, so Esc does nothing there.
int escape_answer_of(const std::vector<ButtonSpec>& buttons) {
  for (const ButtonSpec& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  if (buttons.size() == 1 && buttons[0].id == IDOK) return IDOK;
  return 0;
}

// Any other icon value gives no icon, and the layout then leaves no room for one.
LPCSTR icon_name(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// Linear search of the running stack; a message for a window that is not a running box yields null
// and box_proc leaves it alone.
RunningBox* box_of(HWND hwnd) {
  for (RunningBox* b : running())
    if (b->hwnd == hwnd) return b;
  return nullptr;
}

void finish(RunningBox& box, int answer) {
  box.result = answer;
  box.done = true;
}

// Installed as the dialog procedure of the box; returning TRUE for every WM_COMMAND means a
// command from an unknown control is swallowed without ending the box.
INT_PTR CALLBACK box_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  RunningBox* box = box_of(hwnd);
  if (!box || msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  if (id == IDCANCEL) {
    // Esc and the close box: Cancel where there is one, OK for a lone OK, else nothing.
    if (box->escape_answer) finish(*box, box->escape_answer);
    return TRUE;
  }
  for (const ButtonSpec& b : box->buttons)
    if (b.id == id) finish(*box, id);
  return TRUE;
}

// MB_DEFBUTTONn names the default; one past the buttons there are falls back to the first.
size_t default_index(const RunningBox& box, UINT type) {
  // The MB_DEFBUTTONn bits become a zero-based index: MB_DEFBUTTON3 on MB_YESNO gives 2, which is
  // not below the two buttons, so the first one, Yes, is the default.
  size_t i = (type & MB_DEFMASK) >> 8;
  return i < box.buttons.size() ? i : 0;
}

// With DT_CALCRECT nothing is drawn: DrawTextA widens or wraps the rectangle at `max_width` and
// reports the height the text needs; an empty text is measured as one space so the box still gets
// one line of height.
SIZE text_extent(HFONT font, const std::string& text, int max_width) {
  HDC hdc = GetDC(HWND{});
  HGDIOBJ old = SelectObject(hdc, font);
  RECT r{0, 0, max_width, 0};
  std::string t = text.empty() ? std::string(" ") : text;
  DrawTextA(hdc, t.c_str(), static_cast<int>(t.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(hdc, old);
  ReleaseDC(HWND{}, hdc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

HWND create_box(RunningBox& box, HWND owner, const std::string& text, const std::string& caption, UINT type) {
  auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The text wraps at five eighths of the work area, but at least 200 pixels: a 1920-pixel-wide
  // work area lets lines run to 1200 pixels.
  int max_text = std::max(200, (work.right - work.left) * 5 / 8);
  HICON icon = icon_name(type) ? LoadIconA(nullptr, icon_name(type)) : HICON{};
  int icon_size = icon ? GetSystemMetrics(SM_CXICON) : 0;
  SIZE t = text_extent(font, text, max_text);
  int content_w = (icon ? icon_size + kIconTextGap : 0) + t.cx;
  int content_h = std::max<int>(icon_size, t.cy);
  // Buttons sit side by side with gaps between them: three buttons take 3 * 75 + 2 * 6 = 237
  // pixels, and the client area is the wider of that and the content, plus a margin on each side.
  int buttons_w =
      static_cast<int>(box.buttons.size()) * kButtonWidth + (static_cast<int>(box.buttons.size()) - 1) * kButtonGap;
  int client_w = std::max(content_w, buttons_w) + 2 * kMargin;
  int client_h = kMargin + content_h + kTextButtonGap + kButtonHeight + kMargin;

  // The face is painted around the buttons and texts, never over a button painted first.
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ex_style |= WS_EX_TOPMOST;
  RECT frame{0, 0, client_w, client_h};
  // The window size comes from the client size, so the caption and the dialog frame are added
  // around the computed layout.
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  // Centred on the owner, or on the screen without one, and kept on the screen.
  RECT around = work;
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);
  int x = around.left + ((around.right - around.left) - w) / 2;
  int y = around.top + ((around.bottom - around.top) - h) / 2;
  // The upper bound is raised to the lower one when the box is wider or taller than the work area,
  // because std::clamp needs low <= high; such a box then sits at the left or top edge.
  x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - w));
  y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - h));

  HWND hwnd = CreateWindowExA(ex_style, DIALOG_CLASS_NAME, caption.c_str(), style, x, y, w, h, owner, HMENU{},
                              HINSTANCE{}, nullptr);
  if (!hwnd) return HWND{};
  box.hwnd = hwnd;
  // The dialog procedure is set right after creation and before any control is made, so commands
  // from the buttons already reach box_proc.
  SetWindowLongPtrA(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&box_proc));
  auto make = [&](const char* cls, const char* title, DWORD s, int cx, int cy, int cw, int ch, int id) {
    HWND c = CreateWindowExA(0, cls, title, WS_CHILD | WS_VISIBLE | s, cx, cy, cw, ch, hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), HINSTANCE{}, nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
  };
  int text_x = kMargin;
  if (icon) {
    HWND icon_static = make("STATIC", nullptr, SS_ICON, kMargin, kMargin, icon_size, icon_size, kIconId);
    SendMessageA(icon_static, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    text_x += icon_size + kIconTextGap;
  }
  // The text is centred vertically beside a taller icon: a 32-pixel icon with 16-pixel text puts
  // the text at 11 + 8 = 19.
  int text_y = kMargin + (content_h - t.cy) / 2;
  make("STATIC", text.c_str(), SS_LEFT | SS_NOPREFIX, text_x, text_y, t.cx, t.cy, kTextId);
  size_t def_index = default_index(box, type);
  int bx = (client_w - buttons_w) / 2, by = client_h - kMargin - kButtonHeight;
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    // Only the first button starts a group, so the buttons form a single group.
    DWORD bs = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == def_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    make("BUTTON", box.buttons[i].text, bs, bx, by, kButtonWidth, kButtonHeight, box.buttons[i].id);
    bx += kButtonWidth + kButtonGap;
  }
  // The dialog's default identifier must match the BS_DEFPUSHBUTTON chosen above, so that Enter
  // answers with the same button that is drawn as the default.
  SendMessageA(hwnd, DM_SETDEFID, static_cast<WPARAM>(box.buttons[def_index].id), 0);
  return hwnd;
}

// The windows the box disables while it runs, enabled again afterwards.
std::vector<HWND> disable_owners(HWND owner, UINT type, HWND box) {
  std::vector<HWND> out;
  auto disable = [&](HWND h) {
    // Windows that are already disabled are not recorded, so run_box does not enable them again
    // when the box ends; the box itself is a top-level window of the thread and is skipped.
    if (h && h != box && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      out.push_back(h);
    }
  };
  // MB_TASKMODAL disables every enabled top-level window of the thread; without an owner and
  // without MB_TASKMODAL nothing is disabled; otherwise only the owner is.
  if ((type & MB_MODEMASK) == MB_TASKMODAL || !owner) {
    if ((type & MB_MODEMASK) == MB_TASKMODAL) {
      std::vector<HWND> tops;
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&tops));
      for (HWND h : tops)
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) disable(h);
    }
  } else {
    disable(owner);
  }
  return out;
}

// Answers the identifier of the button that ended the box, or 0 when the box window disappeared
// before any answer.
int run_box(RunningBox& box, HWND owner, UINT type) {
  HWND hwnd = box.hwnd;
  std::vector<HWND> disabled = disable_owners(owner, type, hwnd);
  // Only the icon bits go to MessageBeep, so a box without an icon beeps with 0.
  MessageBeep(type & MB_ICONMASK);
  ShowWindow(hwnd, SW_SHOW);
  if (type & (MB_SETFOREGROUND | MB_SYSTEMMODAL)) SetForegroundWindow(hwnd);
  SetActiveWindow(hwnd);
  HWND def = find_dialog_control(hwnd, box.buttons[default_index(box, type)].id);
  if (def && !(type & MB_NOFOCUS)) set_dialog_focus(hwnd, def);
  bool quit = false;
  int quit_code = 0;
  // PeekMessageA is used instead of GetMessageA so that an empty queue reaches modal_loop_idle,
  // where the owner gets WM_ENTERIDLE and a test's idle procedure can act on the box.
  while (!box.done && IsWindow(hwnd)) {
    MSG m;
    if (!PeekMessageA(&m, HWND{}, 0, 0, PM_REMOVE)) {
      modal_loop_idle(hwnd, MSGF_MESSAGEBOX, owner);
      continue;
    }
    // WM_QUIT ends the box with its Esc answer, or its first button when Esc has none, and is
    // posted again after cleanup so that the caller's own loop still sees it.
    if (m.message == WM_QUIT) {
      quit = true;
      quit_code = static_cast<int>(m.wParam);
      finish(box, box.escape_answer ? box.escape_answer : box.buttons[0].id);
      break;
    }
    // Message-filter hooks may take a message before the dialog sees it; a taken message is
    // neither translated nor dispatched.
    if (CallMsgFilterA(&m, MSGF_MESSAGEBOX)) continue;
    if (!IsDialogMessageA(hwnd, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // The owner comes back before the box goes, so that the activation returns to it.
  for (HWND h : disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  if (quit) PostQuitMessage(quit_code);
  return box.done ? box.result : 0;
}

bool box_has(const std::vector<ButtonSpec>& buttons, int answer) {
  return std::any_of(buttons.begin(), buttons.end(), [answer](const ButtonSpec& b) { return b.id == answer; });
}

}  // namespace
}  // namespace platform::controls

using namespace platform::controls;

// Answers 0 with ERROR_INVALID_WINDOW_HANDLE for a handle that is not a window; a child window
// given as owner is replaced by its top-level ancestor.
PLATFORM_API int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (hWnd && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  HWND owner = hWnd ? GetAncestor(hWnd, GA_ROOT) : HWND{};
  MessageBoxModule& m = module();
  ++m.count;
  m.have_last = true;
  // A null caption shows kDefaultCaption; a null text shows an empty line.
  m.last = BoxRecord{lpText ? lpText : "", lpCaption ? lpCaption : kDefaultCaption, uType, owner, 0};
  RunningBox box;
  box.buttons = buttons_of(uType);
  box.escape_answer = escape_answer_of(box.buttons);
  // A queued scripted answer ends the call at once: no window is made and nothing beeps; an answer
  // that is not one of the box's buttons fails with ERROR_INVALID_PARAMETER and leaves the
  // recorded answer at 0.
  if (!m.script.empty()) {
    int answer = m.script.front();
    m.script.pop_front();
    if (!box_has(box.buttons, answer)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    m.last.answer = answer;
    return answer;
  }
  if (!create_box(box, owner, m.last.text, m.last.caption, uType)) return 0;
  running().push_back(&box);
  int answer = run_box(box, owner, uType);
  // The box lives on this stack frame, so its pointer must leave the running stack before the
  // function returns.
  running().erase(std::find(running().begin(), running().end(), &box));
  module().last.answer = answer;
  return answer;
}

PLATFORM_API BOOL MessageBeep(UINT uType) {
  MessageBoxModule& m = module();
  ++m.beeps;
  m.last_beep = uType;
  return TRUE;
}

// Test hooks: answers are consumed first in, first out, one per MessageBoxA call; reset clears the
// script, the counters, the beeps and the last record at once.
PLATFORM_API void ptest_message_box_script(int answer) { module().script.push_back(answer); }
PLATFORM_API void ptest_message_box_clear_script(void) { module().script.clear(); }
PLATFORM_API void ptest_message_box_reset(void) { module() = MessageBoxModule{}; }
PLATFORM_API int ptest_message_box_script_left(void) { return static_cast<int>(module().script.size()); }
PLATFORM_API int ptest_message_box_count(void) { return module().count; }

PLATFORM_API BOOL ptest_last_message_box(char* text, int text_size, char* caption, int caption_size, UINT* style,
                                         HWND* owner, int* answer) {
  const MessageBoxModule& m = module();
  // Copies at most size - 1 characters and always terminates, so a long text is cut rather than
  // overrunning the caller's buffer; a null or non-positive buffer is left alone.
  auto copy = [](const std::string& s, char* out, int size) {
    if (!out || size <= 0) return;
    size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    s.copy(out, n);
    out[n] = 0;
  };
  copy(m.have_last ? m.last.text : std::string(), text, text_size);
  copy(m.have_last ? m.last.caption : std::string(), caption, caption_size);
  if (style) *style = m.have_last ? m.last.style : 0;
  if (owner) *owner = m.have_last ? m.last.owner : HWND{};
  if (answer) *answer = m.have_last ? m.last.answer : 0;
  // Before any box on this thread every output is empty or 0 and the result is FALSE.
  return m.have_last ? TRUE : FALSE;
}

// The innermost box still running, for tests that drive the real box from the idle procedure.
PLATFORM_API HWND ptest_current_message_box(void) { return running().empty() ? HWND{} : running().back()->hwnd; }

PLATFORM_API int ptest_message_beep_count(void) { return module().beeps; }
PLATFORM_API UINT ptest_last_message_beep(void) { return module().last_beep; }
