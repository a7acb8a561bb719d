/*
 * Runs one common dialog from start to end. run() registers the shared window class on first use
 * and creates the frame at placement(). It fills the test record, lets the subclass build its
 * controls in on_create, disables the owner and pumps messages until end() sets done_. window_proc
 * ties each HWND to its object through GWLP_USERDATA and hands messages to handle(), which turns
 * keys, clicks and button commands into the virtual hooks. The focused control is kept in
 * saved_focus_ by remember_focus and given back by restore_focus. In scripted mode an empty queue
 * is filled by the next scripted answer instead of a wait.
 */
#include "dialogs/modal_dialog.h"

#include <algorithm>

#include "system_controls/dialog_internal.h"
#include "system_controls/modal_loop.h"
#include "platform/gdi_scope.h"

namespace platform::dialogs {
namespace {

constexpr char kClassName[] = "QuorvelCommonDialog";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

}  // namespace

HWND dialog_owner(HWND given) {
  // No owner given means the dialog has none, and the work area is used for placement.
  if (!given) return HWND{};
  HWND root = GetAncestor(given, GA_ROOT);
  // Falls back to the given window when GetAncestor finds no root.
  return root ? root : given;
}

ModalDialog::ModalDialog(HWND owner, std::string title, SIZE size)
    : owner_(dialog_owner(owner)), title_(std::move(title)), size_(size) {}

ModalDialog::~ModalDialog() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

RECT ModalDialog::placement() const {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Starts centred on the work area; for a work area of 0,0,1000,800 and a 400x300 dialog this
  // gives (300,250).
  POINT at{work.left + (work.right - work.left - size_.cx) / 2, work.top + (work.bottom - work.top - size_.cy) / 2};
  RECT owner_rect{};
  if (owner_ && GetWindowRect(owner_, &owner_rect)) at = {owner_rect.left, owner_rect.top};
  // Kept on the work area, as the system keeps its dialogs.
  at.x = std::max(work.left, std::min<LONG>(at.x, work.right - size_.cx));
  // The clamp keeps the dialog on the work area. An owner at x=900 gives min(900, 1000-400) = 600.
  // A dialog wider than the work area is pinned to work.left, because std::max is applied last.
  at.y = std::max(work.top, std::min<LONG>(at.y, work.bottom - size_.cy));
  return RECT{at.x, at.y, at.x + size_.cx, at.y + size_.cy};
}

bool ModalDialog::run() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // The class is registered only when the system does not know it yet, so later dialogs reuse the
  // first registration.
  if (!GetClassInfoExA(HINSTANCE{}, kClassName, &wc)) {
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = &ModalDialog::window_proc;
    wc.hCursor = LoadCursorA(HINSTANCE{}, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);
  }
  const RECT r = placement();
  // Passing this as the create parameter lets window_proc bind the object during WM_NCCREATE,
  // before any other message reaches handle().
  hwnd_ = CreateWindowExA(kExStyle, kClassName, title_.c_str(), kStyle, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, owner_, HMENU{}, HINSTANCE{}, this);
  // created_ stays false here, which is how created() tells a caller that the window could not be
  // made.
  if (!hwnd_) return false;
  created_ = true;

  PTEST_COMMON_DIALOG& record = last_dialog();
  set_record_text(record.title, title_);
  record.owner = owner_;
  record.hwnd = hwnd_;
  GetWindowRect(hwnd_, &record.rect);

  on_create();
  const bool scripted = scripted_mode();
  const bool owner_was_enabled = owner_ && IsWindowEnabled(owner_);
  // The owner is re-enabled at the end only if it was enabled now; an owner that was already
  // disabled stays so.
  if (owner_was_enabled) EnableWindow(owner_, FALSE);
  record.owner_disabled = owner_ && !IsWindowEnabled(owner_);
  ShowWindow(hwnd_, SW_SHOW);
  SetActiveWindow(hwnd_);
  // The initial focus is set only when one was chosen and it does not have the focus already.
  if (GetFocus() != initial_focus_ && initial_focus_) controls::set_dialog_focus(hwnd_, initial_focus_);
  notify_dialog_shown(hwnd_);

  while (!done_) {
    MSG msg;
    // PeekMessage does not block: an empty queue falls through to the idle wait or to the script.
    if (PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit belongs to the program's own loop: the dialog ends and hands it on.
        PostQuitMessage(static_cast<int>(msg.wParam));
        end(false);
        break;
      }
      // What a message may start (a nested box) takes the focus away; it comes back from here.
      remember_focus();
      // Tab, Enter and Esc work as in every dialog: Enter is IDOK, Esc IDCANCEL.
      if (IsDialogMessageA(hwnd_, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    if (!scripted) {
      // The owner hears that its dialog is idle, a test gets its turn, then the thread waits.
      controls::modal_loop_idle(hwnd_, MSGF_DIALOGBOX, owner_);
      continue;
    }
    // One scripted answer is applied each time the queue runs dry, so the messages it causes are
    // handled before the next answer.
    if (std::optional<ScriptedAnswer> answer = next_scripted_answer()) apply_answer(*answer);
    else end(false);  // a scripted dialog without answers left is cancelled, never left hanging
  }

  // The owner is enabled before the dialog goes so that activation returns to it.
  if (owner_was_enabled) EnableWindow(owner_, TRUE);
  // hwnd_ is cleared after destroying, so the destructor does not destroy the window a second
  // time.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  if (owner_ && IsWindow(owner_)) SetActiveWindow(owner_);
  hwnd_ = HWND{};
  return confirmed_;
}

void ModalDialog::remember_focus() {
  HWND focus = GetFocus();
  // Only children of the dialog are remembered; focus held by a nested box or another window is
  // ignored.
  if (focus && IsChild(hwnd_, focus)) saved_focus_ = focus;
}

void ModalDialog::restore_focus() {
  // A saved control is reused only while it still exists, belongs to the dialog, and is visible
  // and enabled. Otherwise the initial focus is used, and failing that the first tab stop.
  HWND target = saved_focus_ && IsWindow(saved_focus_) && IsChild(hwnd_, saved_focus_) &&
                        IsWindowVisible(saved_focus_) && IsWindowEnabled(saved_focus_)
                    ? saved_focus_
                    : initial_focus_;
  if (!target || !IsWindow(target)) target = GetNextDlgTabItem(hwnd_, HWND{}, FALSE);
  if (target) controls::set_dialog_focus(hwnd_, target);
}

void ModalDialog::end(bool confirmed) {
  // end() only sets flags; the loop in run() sees done_ on its next turn and tears the window
  // down.
  confirmed_ = confirmed;
  done_ = true;
}

HWND ModalDialog::add_control(const char* window_class, const char* text, DWORD style, RECT r, int id) {
  HWND control =
      CreateWindowExA(0, window_class, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), HINSTANCE{}, nullptr);
  // The font is a stock object, so the control gets it without taking ownership.
  if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return control;
}

void ModalDialog::resize(SIZE size) {
  size_ = size;
  SetWindowPos(hwnd_, HWND{}, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Keeps the test record's rectangle matching the new frame.
  GetWindowRect(hwnd_, &last_dialog().rect);
}

LRESULT CALLBACK ModalDialog::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages that arrive before WM_NCCREATE find no pointer in GWLP_USERDATA and go to
  // DefWindowProcA.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    static_cast<ModalDialog*>(cs->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self || msg == WM_NCDESTROY) {
    // Clearing the pointer at WM_NCDESTROY keeps later messages away from an object that may
    // already be gone.
    if (msg == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  return self->handle(msg, wp, lp);
}

LRESULT ModalDialog::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PaintScope paint(hwnd_);
      on_paint(paint.dc());
      return 0;
    }
    case WM_CLOSE: end(false); return 0;
    case WM_ACTIVATE:
      // As every dialog: the focus goes back to the control that had it, never to the frame.
      if (LOWORD(wp) == WA_INACTIVE) remember_focus();
      else if (!HIWORD(wp)) restore_focus();
      return 0;
    case WM_SETFOCUS: restore_focus(); return 0;
    // IsDialogMessageA asks for the default button here; reporting IDOK makes Enter arrive as an
    // IDOK command.
    case DM_GETDEFID: return MAKELONG(IDOK, DC_HASDEFID);
    case WM_KEYDOWN:
      // The subclass sees each key first; Esc and Enter get their default meaning only when on_key
      // declines them.
      if (on_key(static_cast<UINT>(wp))) return 0;
      if (wp == VK_ESCAPE) {
        end(false);
        return 0;
      }
      if (wp == VK_RETURN) {
        on_ok();
        return 0;
      }
      break;
    // The SHORT casts keep the sign of the coordinates left of or above the client area.
    case WM_LBUTTONDOWN: on_click(POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))}); return 0;
    case WM_LBUTTONDBLCLK:
      on_double_click(POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))});
      return 0;
    case WM_COMMAND:
      // Both real button clicks and the Enter/Esc commands from IsDialogMessageA arrive here as
      // BN_CLICKED.
      if (LOWORD(wp) == IDOK && HIWORD(wp) == BN_CLICKED) {
        on_ok();
        return 0;
      }
      if (LOWORD(wp) == IDCANCEL && HIWORD(wp) == BN_CLICKED) {
        end(false);
        return 0;
      }
      if (on_command(wp, lp)) return 0;
      break;
  }
  return DefWindowProcA(hwnd_, msg, wp, lp);
}

}  // namespace platform::dialogs
