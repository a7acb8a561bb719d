// TextBoxEx at run time: the messages it watches on its edit window and on its own window, its
// events, the delayed Change, LineChange and ColumnChange, the locked filtering, the keys it
// takes before the host form and the Tab indentation, and the locked-state context menu.
#include "TextBoxEx.h"

#include "TextBoxExClients.h"
#include "modCommon.h"
#include "modIPAO.h"

#include <winuser.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Delay, in milliseconds, of the timer that raises Change, LineChange and ColumnChange; a
// restarting keystroke pushes the events 25 ms past the last one.
constexpr LONG kDelayMs = 25;
// Button bits for the mouse events: left 1, right 2, middle 4, so a move with left and middle held
// reports 5.
constexpr SHORT kLeft = 1, kRight = 2, kMiddle = 4;
constexpr WPARAM kTabChar = 9;
// TranslateAccelerator answers: 0 means the control used the key and 1 means the host's active
// object gets it; the hook record in modIPAO reads 0 as handled.
constexpr LONG kHandled = 0;
constexpr LONG kNotHandled = 1;

// The 22 messages of the edit window, then the 6 of the control's own window.
constexpr std::array<UINT, 22> kEditMessages{
    WM_SETFOCUS,      WM_KILLFOCUS,   WM_CUT,         WM_PASTE,         WM_CLEAR,     WM_CHAR,
    WM_KEYUP,         WM_KEYDOWN,     WM_PAINT,       WM_VSCROLL,       WM_HSCROLL,   WM_MOUSEACTIVATE,
    WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_RBUTTONDOWN,
    WM_RBUTTONDBLCLK, WM_MBUTTONUP,   WM_MBUTTONDOWN, WM_MBUTTONDBLCLK};
// Messages watched on the parent of the edit window; WM_CTLCOLOREDIT and WM_COMMAND notifications
// go to the parent and not to the edit window, so they need this second list.
constexpr std::array<UINT, 6> kOwnMessages{WM_COMMAND, WM_SYSCOLORCHANGE, WM_CTLCOLOREDIT,
                                           WM_PAINT,   WM_SETFOCUS,       WM_MOUSEACTIVATE};

// One entry of the locked-state context menu; its index in kEditMenu is the menu command id minus
// one.
struct EditMenuItem {
  const char* caption;
  UINT message;  // 0: a separator or Select All
};
// A caption of "-" makes a separator; the order of the entries must match the kMenu indices below.
constexpr std::array<EditMenuItem, TextBoxEx::kMenuItems> kEditMenu{{{"&Undo", WM_UNDO},
                                                                     {"-", 0},
                                                                     {"Cu&t", WM_CUT},
                                                                     {"&Copy", WM_COPY},
                                                                     {"&Paste", WM_PASTE},
                                                                     {"&Delete", WM_CLEAR},
                                                                     {"-", 0},
                                                                     {"Select &All", 0}}};
// Indices into kEditMenu; 1 and 6 are separators and have no constant.
constexpr int kMenuUndo = 0, kMenuCut = 2, kMenuCopy = 3, kMenuPaste = 4, kMenuDelete = 5, kMenuSelectAll = 7;

// The window handle as the 32-bit LONG that the subclass interface takes.
LONG Handle(HWND hwnd) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)); }

// Whether the key is down at this moment (the high bit of the asynchronous state), not as of the
// message being handled.
bool AsyncDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// The keys the control takes before the host in TranslateAccelerator, so that the host's dialog
// navigation does not take the arrows, paging keys, Home and End.
bool IsNavigationKey(SHORT key) {
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_NEXT:
    case VK_PRIOR:
    case VK_HOME:
    case VK_END: return true;
    default: return false;
  }
}

// The logical line around byte i of the text: from after the previous line feed to before the
// break that ends it (a line feed at i belongs to the line it ends).
void LogicalLine(std::string_view text, size_t i, size_t& start, size_t& end) {
  // Example: text "ab\r\ncd" and i = 4 ('c'): rfind from 3 finds the '\n' at 3, so start is 4, and
  // find from 4 finds none, so end is 6. With i = 3 (the '\n') start is 0, end is 3 and then 2
  // after the '\r' is dropped. The i == 0 test keeps i - 1 from wrapping.
  size_t before = i == 0 ? std::string_view::npos : text.rfind('\n', i - 1);
  start = before == std::string_view::npos ? 0 : before + 1;
  size_t lf = text.find('\n', i);
  end = lf == std::string_view::npos ? text.size() : lf;
  // The CR of a CRLF is not part of the line; end > start keeps an empty line from ending before
  // its start.
  if (end > start && text[end - 1] == '\r') --end;
}

}  // namespace

// ---- Attaching --------------------------------------------------------------------------------

void TextBoxEx::AttachMessages() {
  // Works only once per attach, and only with an edit window and a subclass object; the parent is
  // read here because the second message list is attached to it. A failed attach raises through
  // check before the flag is set.
  if (!m_hWndEdit || m_bMessagesAttached || !m_cSubclass) return;
  m_hWndParent = GetParent(m_hWndEdit);
  for (UINT msg : kEditMessages)
    runtime::com::check(m_cSubclass->AttachMessage(m_cClient.get(), Handle(m_hWndEdit), static_cast<LONG>(msg)));
  for (UINT msg : kOwnMessages)
    runtime::com::check(m_cSubclass->AttachMessage(m_cClient.get(), Handle(m_hWndParent), static_cast<LONG>(msg)));
  m_bMessagesAttached = true;
}

// The flag is cleared first, so a second call does nothing; DetachMessage results are not checked,
// and the parent saved at attach time is used.
void TextBoxEx::DetachMessages() {
  if (!m_bMessagesAttached) return;
  m_bMessagesAttached = false;
  for (UINT msg : kEditMessages)
    m_cSubclass->DetachMessage(m_cClient.get(), Handle(m_hWndEdit), static_cast<LONG>(msg));
  for (UINT msg : kOwnMessages)
    m_cSubclass->DetachMessage(m_cClient.get(), Handle(m_hWndParent), static_cast<LONG>(msg));
}

// Sends the message to the window's previous procedure through the subclass object; a failure
// raises through check rather than returning a result.
LRESULT TextBoxEx::CallOld(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  LONG_PTR result = 0;
  runtime::com::check(m_cSubclass->CallOldWindowProc(
      Handle(hwnd), static_cast<LONG>(iMsg), static_cast<LONG_PTR>(wParam), static_cast<LONG_PTR>(lParam), &result));
  return static_cast<LRESULT>(result);
}

// The edit window's messages and the parent's messages go to separate switches; any other window
// gets 0 without its old procedure being called.
LONG_PTR TextBoxEx::WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && hwnd == m_hWndEdit) return EditWindowMessage(hwnd, iMsg, wParam, lParam);
  if (hwnd && hwnd == m_hWndParent) return OwnWindowMessage(hwnd, iMsg, wParam, lParam);
  return 0;
}

// ---- The control's own window -----------------------------------------------------------------

LRESULT TextBoxEx::OwnWindowMessage(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  switch (iMsg) {
    case WM_CTLCOLOREDIT: return OnCtlColorEdit(hwnd, wParam, lParam);
    // The colours are recomputed before the old procedure runs.
    case WM_SYSCOLORCHANGE: UpdateColors(false, true); return CallOld(hwnd, iMsg, wParam, lParam);
    case WM_COMMAND: {
      // The notification goes on first; then the scroll event is raised from the EN_ code in the
      // high word of wParam.
      LRESULT result = CallOld(hwnd, iMsg, wParam, lParam);
      if (HIWORD(wParam) == EN_HSCROLL) HScroll.raise();
      if (HIWORD(wParam) == EN_VSCROLL) VScroll.raise();
      return result;
    }
    case WM_PAINT: return OnOwnPaint(hwnd, wParam, lParam);
    case WM_SETFOCUS:
    // Focus or a click landing on the parent is sent on to the edit window, so that typing goes to
    // the text.
    case WM_MOUSEACTIVATE: {
      LRESULT result = CallOld(hwnd, iMsg, wParam, lParam);
      if (m_hWndEdit) ::SetFocus(m_hWndEdit);
      return result;
    }
    default: return CallOld(hwnd, iMsg, wParam, lParam);
  }
}

// Only the colour request for this control's edit window is answered here, and any other goes to
// the old procedure. The brush is made on first use and kept in m_hBackBrush; it is returned for
// the edit window to paint its background.
LRESULT TextBoxEx::OnCtlColorEdit(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != m_hWndEdit) return CallOld(hwnd, WM_CTLCOLOREDIT, wParam, lParam);
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetBkColor(dc, static_cast<COLORREF>(m_lBackColorNow));
  SetTextColor(dc, static_cast<COLORREF>(m_lTextColor));
  if (!m_hBackBrush) m_hBackBrush = CreateSolidBrush(static_cast<COLORREF>(m_lBackColorNow));
  return reinterpret_cast<LRESULT>(m_hBackBrush);
}

// The edge is drawn after the old paint so that the paint does not cover it. The rectangle is the
// edit window's size plus 4 in each direction: a 100 by 20 edit window gives 0,0,104,24.
LRESULT TextBoxEx::OnOwnPaint(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CallOld(hwnd, WM_PAINT, wParam, lParam);
  // The old shell draws no client edge of its own around a child window.
  if (m_lAppearance == 0 && !IsNewShell() && m_hWndEdit) {
    RECT edit{};
    GetWindowRect(m_hWndEdit, &edit);
    RECT r{0, 0, edit.right - edit.left + 4, edit.bottom - edit.top + 4};
    if (HDC dc = GetDC(hwnd)) {
      DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      ReleaseDC(hwnd, dc);
    }
  }
  return result;
}

// ---- The edit window --------------------------------------------------------------------------

LRESULT TextBoxEx::EditWindowMessage(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  // Each handler calls the old procedure unless it takes the message away; the cases that return 0
  // keep the message from the edit window.
  switch (iMsg) {
    case WM_SETFOCUS: return OnEditSetFocus(hwnd, wParam, lParam);
    // The colours are updated before the edit window handles the loss of focus.
    case WM_KILLFOCUS: UpdateColors(false, true); return CallOld(hwnd, iMsg, wParam, lParam);
    case WM_KEYDOWN: return OnEditKeyDown(hwnd, wParam, lParam);
    case WM_KEYUP: return OnEditKeyUp(hwnd, wParam, lParam);
    case WM_CHAR: return OnEditChar(hwnd, wParam, lParam);
    case WM_MOUSEACTIVATE: return OnEditMouseActivate(hwnd, wParam, lParam);
    case WM_HSCROLL: HScroll.raise(); return CallOld(hwnd, iMsg, wParam, lParam);
    case WM_VSCROLL: VScroll.raise(); return CallOld(hwnd, iMsg, wParam, lParam);
    case WM_MOUSEMOVE: return OnEditMouseMove(hwnd, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: return OnEditButtonDown(hwnd, iMsg, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_MBUTTONUP: return OnEditButtonUp(hwnd, iMsg, wParam, lParam);
    case WM_RBUTTONUP: return OnEditRightButtonUp(hwnd, wParam, lParam);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      // Maps the double click to its button bit, for example WM_RBUTTONDBLCLK to 2.
      SHORT button = iMsg == WM_LBUTTONDBLCLK ? kLeft : (iMsg == WM_RBUTTONDBLCLK ? kRight : kMiddle);
      DblClick.raise(button);
      return CallOld(hwnd, iMsg, wParam, lParam);
    }
    case WM_CUT: return OnEditCut(hwnd, wParam, lParam);
    case WM_PASTE:
      // A locked text ignores paste and clear. An unlocked paste marks the text dirty before the
      // edit window inserts it.
      if (m_bLocked) return 0;
      SetIsDirty(true);
      return CallOld(hwnd, iMsg, wParam, lParam);
    case WM_CLEAR:
      if (m_bLocked) return 0;
      return CallOld(hwnd, iMsg, wParam, lParam);
    default: return CallOld(hwnd, iMsg, wParam, lParam);
  }
}

// Makes the hook record the host's active object, so the control sees keys first. Focus that came
// from a click keeps the caret where the click put it (selection length 0); focus from the
// keyboard selects all text when AutoHighLight is on. The flag is reset so that the next focus is
// judged afresh.
LRESULT TextBoxEx::OnEditSetFocus(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  ActivateIPAOHook(m_cAccelerators.get(), m_hWndHooked);
  if (m_bFocusByMouse) SetSelLength(0);
  else if (m_bAutoHighLight) Send(EM_SETSEL, 0, Send(WM_GETTEXTLENGTH));
  UpdateColors(false, true);
  m_bFocusByMouse = false;
  return CallOld(hwnd, WM_SETFOCUS, wParam, lParam);
}

// In a locked text, Delete and Shift+Insert are dropped before any event. The key is kept in
// m_lLastKey until its key-up, and OnEditChar raises KeyDown again with it.
LRESULT TextBoxEx::OnEditKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const auto key = static_cast<SHORT>(LOWORD(wParam));
  const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (m_bLocked && (key == VK_DELETE || (key == VK_INSERT && bShift))) return 0;
  m_lLastKey = static_cast<LONG>(wParam);
  SHORT code = static_cast<SHORT>(m_lLastKey);
  SHORT shift = GetShiftState();
  KeyDown.raise(code, shift);
  return CallOld(hwnd, WM_KEYDOWN, wParam, lParam);
}

// Clears the kept key and restarts the delayed caret check, so the line and column events come 25
// ms after the last key is released.
LRESULT TextBoxEx::OnEditKeyUp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  m_lLastKey = 0;
  SHORT code = static_cast<SHORT>(wParam);
  SHORT shift = GetShiftState();
  KeyUp.raise(code, shift);
  StartDelayed(Pending::CaretCheck, true);
  return CallOld(hwnd, WM_KEYUP, wParam, lParam);
}

// Tab characters never reach the edit window. A locked text drops the character after KeyDown.
// KeyPress may change ascii: 0 drops the character, and any other value is what the edit window
// receives. Change is scheduled unless change events are being ignored.
LRESULT TextBoxEx::OnEditChar(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (wParam == kTabChar) return 0;
  SHORT shift = GetShiftState();
  if (m_lLastKey != 0) {
    SHORT code = static_cast<SHORT>(m_lLastKey);
    KeyDown.raise(code, shift);
  }
  if (m_bLocked) return 0;
  SHORT ascii = static_cast<SHORT>(wParam);
  KeyPress.raise(ascii, shift);
  if (ascii == 0) return 0;
  if (!m_bIgnoreChangeEvent) StartDelayed(Pending::Change, true);
  return CallOld(hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<USHORT>(ascii)), lParam);
}

// A click schedules a caret check without restarting one already pending. When the edit window
// already has the focus the click goes on as usual. Otherwise window() takes the focus and the
// flag tells OnEditSetFocus to leave the caret alone, and the edit window is not activated by this
// click.
LRESULT TextBoxEx::OnEditMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  StartDelayed(Pending::CaretCheck, false);
  if (GetFocus() == m_hWndEdit) return CallOld(hwnd, WM_MOUSEACTIVATE, wParam, lParam);
  m_bFocusByMouse = true;
  if (HWND own = window()) ::SetFocus(own);
  return MA_NOACTIVATE;
}

// The shift bits come from the asynchronous key states, and x and y are the signed low and high
// words of lParam in client pixels. For example, lParam 0x00140032 gives x 50 and y 20.
void TextBoxEx::RaiseMouse(runtime::forms::Event<void(SHORT&, SHORT&, float&, float&)>& event, SHORT button,
                           LPARAM lParam) {
  SHORT shift = static_cast<SHORT>((AsyncDown(VK_SHIFT) ? 1 : 0) | (AsyncDown(VK_CONTROL) ? 2 : 0) |
                                   (AsyncDown(VK_MENU) ? 4 : 0));
  float x = LoWord(static_cast<LONG>(lParam));
  float y = HiWord(static_cast<LONG>(lParam));
  event.raise(button, shift, x, y);
}

// Click follows only a button-down seen in this edit window, and at most once per press because
// the flag is cleared.
void TextBoxEx::RaiseClickIfDown(SHORT button) {
  if (!m_bButtonDown) return;
  m_bButtonDown = false;
  Click.raise(button);
}

// Turns the MK_ flags into button bits, so MK_LBUTTON together with MK_RBUTTON gives 3.
LRESULT TextBoxEx::OnEditMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  SHORT buttons = static_cast<SHORT>(((wParam & MK_LBUTTON) ? kLeft : 0) | ((wParam & MK_RBUTTON) ? kRight : 0) |
                                     ((wParam & MK_MBUTTON) ? kMiddle : 0));
  RaiseMouse(MouseMove, buttons, lParam);
  return CallOld(hwnd, WM_MOUSEMOVE, wParam, lParam);
}

// Sets the flag that lets the next button-up raise Click.
LRESULT TextBoxEx::OnEditButtonDown(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  SHORT button = iMsg == WM_LBUTTONDOWN ? kLeft : (iMsg == WM_RBUTTONDOWN ? kRight : kMiddle);
  RaiseMouse(MouseDown, button, lParam);
  m_bButtonDown = true;
  return CallOld(hwnd, iMsg, wParam, lParam);
}

// Only a left release schedules a caret check.
LRESULT TextBoxEx::OnEditButtonUp(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  SHORT button = iMsg == WM_LBUTTONUP ? kLeft : kMiddle;
  RaiseMouse(MouseUp, button, lParam);
  RaiseClickIfDown(button);
  if (iMsg == WM_LBUTTONUP) StartDelayed(Pending::CaretCheck, false);
  return CallOld(hwnd, iMsg, wParam, lParam);
}

// With the context menu disabled, or with a locked text, the release is kept from the edit window
// so that its own menu does not open; a locked text shows the control's menu first. On these paths
// MouseUp comes before Click, and on the usual path Click comes first.
LRESULT TextBoxEx::OnEditRightButtonUp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (m_bDisableContextMenu) {
    RaiseMouse(MouseUp, kRight, lParam);
    RaiseClickIfDown(kRight);
    return 0;
  }
  if (m_bLocked) {
    ShowLockedMenu();
    RaiseMouse(MouseUp, kRight, lParam);
    RaiseClickIfDown(kRight);
    return 0;
  }
  RaiseClickIfDown(kRight);
  RaiseMouse(MouseUp, kRight, lParam);
  return CallOld(hwnd, WM_RBUTTONUP, wParam, lParam);
}

LRESULT TextBoxEx::OnEditCut(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // A locked text gives a cut only its copy: the text stays as it is.
  if (m_bLocked) return CallOld(hwnd, WM_COPY, 0, 0);
  return CallOld(hwnd, WM_CUT, wParam, lParam);
}

// ---- The locked-state context menu ------------------------------------------------------------

bool TextBoxEx::EditMenuItemEnabled(int index) const {
  // Locked text greys every item that changes the text. Copy needs only a selection, and Select
  // All is grey when the whole text is already selected.
  switch (index) {
    case kMenuUndo: return !m_bLocked && Send(EM_CANUNDO) != 0;
    case kMenuCut:
    case kMenuDelete: return !m_bLocked && SelLength() != 0;
    case kMenuCopy: return SelLength() != 0;
    case kMenuPaste: return !m_bLocked && IsClipboardFormatAvailable(CF_TEXT);
    case kMenuSelectAll: return SelLength() != static_cast<LONG>(Send(WM_GETTEXTLENGTH));
    default: return false;
  }
}

// Command ids are index + 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is
// chosen; choosing Copy returns 4, which runs item 3. The menu is destroyed before the chosen
// command runs.
void TextBoxEx::ShowLockedMenu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  for (int i = 0; i < kMenuItems; ++i) {
    const EditMenuItem& item = kEditMenu[static_cast<size_t>(i)];
    if (std::string_view(item.caption) == "-") {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (EditMenuItemEnabled(i) ? MF_ENABLED : MF_GRAYED);
    AppendMenuA(menu, flags, static_cast<UINT_PTR>(i + 1), item.caption);
  }
  POINT at{};
  GetCursorPos(&at);
  int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, window(), nullptr));
  DestroyMenu(menu);
  if (chosen > 0) RunEditMenuItem(chosen - 1);
}

// Select All has no message and is done through the selection properties. Every other item sends
// its message through EditPerform, and separators or out-of-range indices do nothing.
void TextBoxEx::RunEditMenuItem(int index) {
  if (index == kMenuSelectAll) {
    SetSelStart(0);
    SetSelLength(static_cast<LONG>(Send(WM_GETTEXTLENGTH)));
    return;
  }
  if (index >= 0 && index < kMenuItems && kEditMenu[static_cast<size_t>(index)].message)
    EditPerform(static_cast<LONG>(kEditMenu[static_cast<size_t>(index)].message));
}

// ---- Delayed events ---------------------------------------------------------------------------

void TextBoxEx::StartDelayed(Pending kind, bool bRestart) {
  // Nothing is scheduled without the timer. With bRestart, a countdown already pending is first
  // stopped with an interval of 0, so that setting the interval again starts it afresh.
  if (!tmrDelayedEvent) return;
  if (bRestart && m_bPending) tmrDelayedEvent->put_Interval(0);
  m_bPending = true;
  // A change waiting for the timer stays due when a caret check joins it: none is lost.
  if (kind == Pending::Change) m_bChangePending = true;
  else m_bCaretPending = true;
  tmrDelayedEvent->put_Interval(kDelayMs);
}

// The timer is stopped first, so it fires once per schedule. The flags are copied and cleared
// before any event is raised, so a handler that schedules again starts a new round. Change comes
// first. The caret check then raises LineChange when the line or the line count moved, and
// otherwise ColumnChange when only the column moved and that event is enabled.
void TextBoxEx::tmrDelayedEvent_ThatTime() {
  if (tmrDelayedEvent) tmrDelayedEvent->put_Interval(0);
  if (!m_bPending) return;
  const bool bChange = m_bChangePending;
  const bool bCaret = m_bCaretPending;
  m_bChangePending = false;
  m_bCaretPending = false;
  m_bPending = false;
  if (bChange) Change.raise();
  if (!bCaret || !m_hWndEdit) return;
  LONG line = CurrentLine();
  LONG count = LineCount();
  if (line != m_lLastLine || count != m_lLastLineCount) {
    m_lLastLine = line;
    m_lLastLineCount = count;
    m_lLastColumn = CurrentColumn();
    LineChange.raise(m_lLastLine, m_lLastColumn, m_lLastLineCount);
    return;
  }
  LONG column = CurrentColumn();
  if (column != m_lLastColumn && !m_bDisableColumnChangeEvent) {
    m_lLastLine = CurrentLine();
    m_lLastLineCount = LineCount();
    m_lLastColumn = CurrentColumn();
    ColumnChange.raise(m_lLastLine, m_lLastColumn, m_lLastLineCount);
  }
}

// ---- Keys before the host ---------------------------------------------------------------------

LONG TextBoxEx::TranslateAccelerator(LONG hwnd, LONG iMsg, LONG& wParam, LONG& lParam, SHORT iKeyCode, LONG X, LONG& Y,
                                     LONG& time) {
  // Only key-down messages are looked at, and any other gets 1 so that it goes to the host's
  // active object. iKeyCode is the virtual key taken from wParam.
  if (iMsg != WM_KEYDOWN || !m_hWndEdit) return kNotHandled;
  SHORT code = iKeyCode;
  // Tab is taken only with TrapTabKey on. A KeyDown handler that sets the code to 0 gives the key
  // back to the host, and Shift+Tab outdents because IndentSelection reads Shift.
  if (code == VK_TAB) {
    if (!m_bTrapTabKey) return kNotHandled;
    SHORT shift = GetShiftState();
    KeyDown.raise(code, shift);
    if (code == 0) return kNotHandled;
    // A locked text is not indented, but the Tab is still the control's.
    if (!m_bLocked) IndentSelection();
    m_bPending = true;
    m_bCaretPending = true;
    return kHandled;
  }
  // A navigation key is sent straight to the edit window with SendMessage, with KeyDown and KeyUp
  // around it, so the host's dialog handling never sees it. A KeyDown handler setting the code to
  // 0 gives the key back to the host.
  if (!IsNavigationKey(code)) return kNotHandled;
  SHORT shift = GetShiftState();
  KeyDown.raise(code, shift);
  if (code == 0) return kNotHandled;
  SendMessageA(m_hWndEdit, WM_KEYDOWN, static_cast<WPARAM>(static_cast<ULONG>(wParam)), static_cast<LPARAM>(lParam));
  KeyUp.raise(code, shift);
  StartDelayed(Pending::CaretCheck, false);
  return kHandled;
}

// ---- Tab indentation --------------------------------------------------------------------------

void TextBoxEx::IndentSelection() {
  const LONG lStart = SelStart();
  const LONG lLength = SelLength();
  const LONG lLast = lStart + lLength - 1;
  if (lLength < 2) {
    IndentAtCaret(lStart);
    return;
  }
  // Lines are the text's own, between its line breaks, so a wrapped line counts once.
  const std::string text = Text();
  size_t firstStart = 0, firstEnd = 0, lastStart = 0, lastEnd = 0;
  LogicalLine(text, static_cast<size_t>(lStart), firstStart, firstEnd);
  LogicalLine(text, static_cast<size_t>(lLast), lastStart, lastEnd);
  if (firstStart == lastStart) {
    IndentAtCaret(lStart);
    return;
  }
  IndentLines(static_cast<LONG>(firstStart), static_cast<LONG>(lastEnd), AsyncDown(VK_SHIFT));
}

// Rebuilds lFrom..lTo line by line, adding the indent unit to each line's front or, with bOutdent,
// removing one whole unit where a line starts with it. Each line break is kept as it was; the
// range is then replaced and the new block selected. With the unit "    ", "a\r\nb" becomes "
// a\r\n    b", and an empty piece after a final line feed gets no indent.
void TextBoxEx::IndentLines(LONG lFrom, LONG lTo, bool bOutdent) {
  const std::string text = Text();
  std::string_view block = std::string_view(text).substr(static_cast<size_t>(lFrom), static_cast<size_t>(lTo - lFrom));
  std::string result;
  result.reserve(block.size() + block.size() / 8 + m_sIndentUnit.size());
  auto one_line = [&](std::string_view line) {
    if (bOutdent) {
      if (line.substr(0, m_sIndentUnit.size()) == m_sIndentUnit) line.remove_prefix(m_sIndentUnit.size());
      result += line;
    } else {
      result += m_sIndentUnit;
      result += line;
    }
  };
  size_t pos = 0;
  while (true) {
    size_t lf = block.find('\n', pos);
    if (lf == std::string_view::npos) {
      std::string_view last = block.substr(pos);
      if (!last.empty()) one_line(last);
      break;
    }
    // end points at the CR of a CRLF, so the line goes without it and the break is copied after
    // it.
    size_t end = lf > pos && block[lf - 1] == '\r' ? lf - 1 : lf;
    one_line(block.substr(pos, end - pos));
    result += block.substr(end, lf + 1 - end);  // the break as the text had it
    pos = lf + 1;
  }
  // The edit window would cut the new lines to its limit after the old ones were gone.
  if (PassesLimit(text.size(), block.size(), result.size())) {
    MessageBeep(MB_OK);
    return;
  }
  // Selecting exactly the block lets SetSelText replace it in one step. The new block stays
  // selected, so a second Tab acts on the same lines.
  Send(EM_SETSEL, static_cast<WPARAM>(lFrom), lTo);
  SetSelText(result);
  SetSelStart(lFrom);
  SetSelLength(static_cast<LONG>(result.size()));
}

// Inserts spaces up to the next column that is a multiple of 4 in the logical line, replacing any
// selection; the column is counted in bytes from the line start. Caret at column 6 gives 4 - 2 = 2
// spaces, and at column 8 a full 4. The min keeps the position inside the text.
void TextBoxEx::IndentAtCaret(LONG lStart) {
  const std::string text = Text();
  size_t lineStart = 0, lineEnd = 0;
  LogicalLine(text, std::min(static_cast<size_t>(lStart), text.size()), lineStart, lineEnd);
  const LONG column = lStart - static_cast<LONG>(lineStart);
  const LONG n = 4 - (column % 4);
  if (PassesLimit(text.size(), static_cast<size_t>(std::max<LONG>(SelLength(), 0)), static_cast<size_t>(n))) {
    MessageBeep(MB_OK);
    return;
  }
  SetSelText(std::string(static_cast<size_t>(n), ' '));
}

// Whether replacing `replaced` characters of the text by `added` would pass the edit window's
// limit. A change that does not grow the text always fits.
bool TextBoxEx::PassesLimit(size_t length, size_t replaced, size_t added) const {
  // Example: with limit 100 and length 98, replacing 0 characters by 4 gives 102, which passes the
  // limit. The min stops a replaced count larger than the text from wrapping.
  if (added <= replaced) return false;
  const auto limit = static_cast<size_t>(Send(EM_GETLIMITTEXT));
  return length - std::min(replaced, length) + added > limit;
}
