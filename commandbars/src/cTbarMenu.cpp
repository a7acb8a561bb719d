/*
 * Runs a menu bar's drop-down loop over the buttons of a toolbar, using the form, toolbar and root
 * menu that BeginMenuLoop stores and EndMenuLoop clears, so TrackMenuBar belongs between the two.
 * While a drop-down is open, mToolbar's filter hook passes input to FilterMenuInput, and a form
 * subclass passes WM_MENUSELECT to OnFormMessage. Both switch buttons through ChangeMenuButton,
 * which closes the open drop-down and stores the next button in m_lNext for TrackMenuBar to drop
 * down. When a drop-down ends with Esc, the state is left at eHot, and EndMenuLoop then starts
 * keyboard mode, which subclasses the form for WM_ACTIVATE and reads input through
 * KeyboardModeInput.
 */
#include "cTbarMenu.h"

#include <commctrl.h>

#include <string_view>

#include "runtime/error.h"

namespace {

// TPM_RETURNCMD makes TrackPopupMenuEx return the chosen id (0 when cancelled) rather than post
// WM_COMMAND. TPM_VERTICAL keeps the menu from overlapping the button rectangle given in
// TPMPARAMS.
constexpr UINT kTrackFlags = TPM_RETURNCMD | TPM_VERTICAL;
// The window-menu button's rectangle is button 0's, moved left by the caption height plus the gap,
// with its bottom raised by the lift.
constexpr int kSystemButtonGap = 4;
constexpr int kSystemButtonLift = 2;

}  // namespace

cTbarMenu::cTbarMenu() : m_cForm([this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnFormMessage(h, m, w, l); }) {}

cTbarMenu::~cTbarMenu() {
  // A dropped state here means the filter hook still refers to this object.
  if (m_lState == eDropped) mToolbar::DetachMenuFilter();
  mToolbar::DetachKeyboardMode(*this);
  m_cForm.Detach();
}

// ---- The loop's frame ------------------------------------------------------------------------

void cTbarMenu::BeginMenuLoop(HWND hWndForm, HWND hWndToolbar, HMENU hMenu) {
  // Closes any earlier loop first, so its form receives WM_EXITMENULOOP and its subclass is
  // removed before the fields are overwritten.
  EndMenuLoop();
  LeaveKeyboardMode();
  m_hWndForm = hWndForm;
  m_hWndToolbar = hWndToolbar;
  m_hMenu = hMenu;
  SendMessageA(m_hWndForm, WM_ENTERMENULOOP, 0, 0);
  try {
    m_cForm.Attach(m_hWndForm, {WM_MENUSELECT});
  } catch (const runtime::Error&) {
    // Without the selection messages Left and Right keep their first flags: they still move.
  }
}

void cTbarMenu::EndMenuLoop() {
  if (m_hWndForm) {
    SendMessageA(m_hWndForm, WM_EXITMENULOOP, 0, 0);
    m_cForm.Detach();
    // Must come before m_hWndForm and m_hWndToolbar are cleared, because EnterKeyboardMode
    // attaches to that form and reads that toolbar.
    if (m_lState == eHot) EnterKeyboardMode();
    m_hWndForm = nullptr;
  }
  m_hWndToolbar = nullptr;
}

// ---- Keyboard mode ---------------------------------------------------------------------------

void cTbarMenu::EnterKeyboardMode() {
  if (!m_hWndToolbar || !IsWindow(m_hWndToolbar)) return;
  m_hWndHotToolbar = m_hWndToolbar;
  try {
    m_cForm.Attach(m_hWndForm, {WM_ACTIVATE});
  } catch (const runtime::Error&) {
    // Without the form's activation only Esc and clicks end the mode.
  }
  mToolbar::AttachKeyboardMode(*this);
}

void cTbarMenu::LeaveKeyboardMode() {
  if (!m_hWndHotToolbar) return;
  // The field is cleared before anything else, so a nested call returns at the check above.
  const HWND toolbar = m_hWndHotToolbar;
  m_hWndHotToolbar = nullptr;
  mToolbar::DetachKeyboardMode(*this);
  m_cForm.Detach();
  // Only a hot state falls back to normal; a dropped state is kept.
  if (m_lState == eHot) m_lState = eNormal;
  if (IsWindow(toolbar)) SendMessageA(toolbar, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
}

// The Esc that ends the mode is the menu bar's own and goes no further; a click goes on to
// whatever it was meant for.
bool cTbarMenu::KeyboardModeInput(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (msg.wParam != VK_ESCAPE) return false;
      LeaveKeyboardMode();
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: LeaveKeyboardMode(); return false;
    default: return false;
  }
}

LRESULT cTbarMenu::OnFormMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ACTIVATE) {
    if (LOWORD(wParam) == WA_INACTIVE) LeaveKeyboardMode();
    return 0;
  }
  // eDropped is 2, so the flags update while the bar is hot or dropped. LOWORD(wParam) is the
  // selected item's position, and a null menu counts as having no submenu.
  if (msg == WM_MENUSELECT && m_lState >= eHot) {
    auto menu = reinterpret_cast<HMENU>(lParam);
    m_bNoSubmenu = !menu || GetSubMenu(menu, LOWORD(wParam)) == nullptr;
    m_bInRoot = menu == m_hRootDropDown;
  }
  return 0;
}

// ---- The drop-down loop ----------------------------------------------------------------------

LONG cTbarMenu::TrackMenuBar(LONG lButton) {
  LONG result = 0;
  // The loop continues while i is non-negative, including 32767. Each pass sets m_lNext to -1, so
  // the loop ends unless the filter chooses another button during the drop-down.
  for (LONG i = lButton; i >= 0;) {
    result = 0;
    m_lNext = -1;
    const LONG command = CommandOf(i);
    if (command) SendMessageA(m_hWndToolbar, TB_PRESSBUTTON, static_cast<WPARAM>(command), TRUE);
    UpdateWindow(m_hWndToolbar);
    // The drop-down's own loop takes these once it runs, so its first item is highlighted.
    PostMessageA(m_hWndForm, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageA(m_hWndForm, WM_KEYUP, VK_DOWN, 1);
    // Resets the key flags and m_lCurrent before the filter hook is attached, so the hook never
    // sees the last button's values.
    SetMenuState(eDropped, i);
    mToolbar::AttachMenuFilter(*this);
    // The button's client rectangle is turned into screen coordinates. It serves as the exclusion
    // rectangle and gives the menu's origin at its bottom-left corner.
    RECT r = MenuButtonRect(i);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ClientToScreen(m_hWndToolbar, &corners[0]);
    ClientToScreen(m_hWndToolbar, &corners[1]);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    HWND child = nullptr;
    HMENU dropDown = nullptr;
    if (i == kSystemMenuButton) {
      child = ActiveChild();
      // FALSE asks for the child's existing window menu instead of resetting it.
      if (child) dropDown = GetSystemMenu(child, FALSE);
    } else {
      dropDown = GetSubMenu(m_hMenu, static_cast<int>(i));
    }
    if (dropDown && GetMenuItemCount(dropDown) > 0) {
      m_hRootDropDown = dropDown;
      TPMPARAMS params{sizeof(TPMPARAMS), r};
      const LONG chosen =
          static_cast<LONG>(TrackPopupMenuEx(dropDown, kTrackFlags, r.left, r.bottom, m_hWndForm, &params));
      // A cancelled window menu chooses nothing: the child is told only of a real command.
      if (i == kSystemMenuButton) {
        // Window-menu commands go to the child and never become the result, so only a command from
        // a normal button is returned.
        if (chosen != 0 && IsWindow(child)) SendMessageA(child, WM_SYSCOMMAND, static_cast<WPARAM>(chosen), 0);
      } else {
        result = chosen;
      }
    } else {
      // Nothing was dropped down, so nothing will take the posted keys.
      MSG stray;
      // Removes the posted VK_DOWN pair so it does not reach the form later.
      while (PeekMessageA(&stray, m_hWndForm, WM_KEYDOWN, WM_KEYUP, PM_REMOVE)) {}
    }
    mToolbar::DetachMenuFilter();
    m_hRootDropDown = nullptr;
    if (command && IsWindow(m_hWndToolbar))
      SendMessageA(m_hWndToolbar, TB_PRESSBUTTON, static_cast<WPARAM>(command), FALSE);
    if (IsWindow(m_hWndToolbar)) UpdateWindow(m_hWndToolbar);
    // m_bEscPressed is set by FilterMenuInput. A hot state here is what makes EndMenuLoop start
    // keyboard mode.
    SetMenuState(m_bEscPressed ? eHot : eNormal, i);
    // Stops if the drop-down destroyed the toolbar or the form.
    if (!IsWindow(m_hWndToolbar) || !IsWindow(m_hWndForm)) break;
    // A chosen command or a cancelled menu leaves m_lNext at -1; this ends the loop, and result
    // keeps the last pass's command.
    i = m_lNext;
  }
  return result;
}

void cTbarMenu::SetMenuState(LONG lState, LONG lButton) {
  if (lState == m_lState) return;
  m_lState = lState;
  // A normal state sets the hot item to -1, which removes the highlight.
  LONG hot = lState == eNormal ? -1 : lButton;
  if (m_hWndToolbar && IsWindow(m_hWndToolbar)) SendMessageA(m_hWndToolbar, TB_SETHOTITEM, static_cast<WPARAM>(hot), 0);
  if (lState == eDropped) {
    m_bEscPressed = false;
    m_bNoSubmenu = true;
    m_bInRoot = true;
    m_lCurrent = lButton;
  }
}

bool cTbarMenu::FilterMenuInput(MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
      switch (msg.wParam) {
        case VK_LEFT:
          // Outside the root drop-down, Left passes to the menu so it can close the open submenu.
          if (!m_bInRoot) return false;
          ChangeMenuButton(NextMenuButton(m_lCurrent, true));
          return true;
        case VK_RIGHT:
          // On an item with a submenu, Right passes to the menu so it can open the submenu.
          if (!m_bNoSubmenu) return false;
          ChangeMenuButton(NextMenuButton(m_lCurrent, false));
          return true;
        // The Esc still goes through, so the menu closes itself; only the flag is recorded.
        case VK_ESCAPE: m_bEscPressed = true; return false;
        default: return false;
      }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
      // msg.pt is in screen coordinates.
      POINT pt = msg.pt;
      ScreenToClient(m_hWndToolbar, &pt);
      const LONG b = MenuButtonFromPoint(pt);
      if (msg.message == WM_MOUSEMOVE) {
        if (b >= 0 && b != m_lCurrent) ChangeMenuButton(b);
        return false;
      }
      // A click on the open button closes the drop-down and leaves m_lNext at -1, so the loop
      // ends. The click is consumed so it does not open the drop-down again.
      if (b >= 0 && b == m_lCurrent) {
        ChangeMenuButton(-1);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

void cTbarMenu::ChangeMenuButton(LONG lButton) {
  if (lButton == m_lCurrent) return;
  // WM_CANCELMODE closes the menu TrackPopupMenuEx is showing, so that call returns and the loop
  // reads m_lNext.
  PostMessageA(m_hWndForm, WM_CANCELMODE, 0, 0);
  m_lNext = lButton;
  // The click that closes the open drop-down ends the loop: no button is current any more.
  if (lButton < 0) m_lCurrent = -1;
}

// ---- Buttons ---------------------------------------------------------------------------------

LONG cTbarMenu::ButtonCount() const {
  return m_hWndToolbar ? static_cast<LONG>(SendMessageA(m_hWndToolbar, TB_BUTTONCOUNT, 0, 0)) : 0;
}

LONG cTbarMenu::CommandOf(LONG lButton) const {
  // Out-of-range indexes, 32767 among them, give 0, which callers treat as no command.
  if (lButton < 0 || lButton >= ButtonCount()) return 0;
  TBBUTTON b{};
  if (!SendMessageA(m_hWndToolbar, TB_GETBUTTON, static_cast<WPARAM>(lButton), reinterpret_cast<LPARAM>(&b))) return 0;
  return b.idCommand;
}

HWND cTbarMenu::MdiClient() const {
  if (!m_hWndToolbar) return nullptr;
  // The handle named by this property is used only if it still is an MDIClient window. Otherwise
  // the form's first MDIClient child is used.
  auto client = static_cast<HWND>(GetPropA(m_hWndToolbar, "wraxTbar:MDIClient"));
  if (client && IsWindow(client)) {
    char name[16]{};
    GetClassNameA(client, name, sizeof name);
    if (std::string_view(name) == "MDIClient") return client;
  }
  return m_hWndForm ? FindWindowExA(m_hWndForm, nullptr, "MDIClient", nullptr) : nullptr;
}

HWND cTbarMenu::ActiveChild(BOOL* pMaximized) const {
  HWND client = MdiClient();
  if (!client) return nullptr;
  BOOL maximized = FALSE;
  auto child = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
  if (pMaximized) *pMaximized = maximized;
  // The child is accepted only if it belongs to this MDI client.
  return child && IsWindow(child) && GetParent(child) == client ? child : nullptr;
}

bool cTbarMenu::IsChildMaximized() const {
  HWND child = ActiveChild();
  return child && IsZoomed(child);
}

bool cTbarMenu::IsMenuButtonShown(LONG lButton) const {
  if (lButton == kSystemMenuButton) return IsChildMaximized();
  const LONG command = CommandOf(lButton);
  if (!command) return false;
  // TB_ISBUTTONHIDDEN returns nonzero for a hidden button.
  return SendMessageA(m_hWndToolbar, TB_ISBUTTONHIDDEN, static_cast<WPARAM>(command), 0) == 0;
}

LONG cTbarMenu::NextMenuButton(LONG lStart, bool bLeft) const {
  const LONG n = ButtonCount();
  if (n <= 0) return -1;
  const bool maximized = IsChildMaximized();
  // When a child is maximised, 32767 sits between the last button and the first. With n = 3,
  // stepping right goes 2 → 32767 → 0; without a maximised child, stepping left from 0 gives 2.
  auto step = [&](LONG i) -> LONG {
    if (bLeft) {
      if (maximized) {
        if (i == 0) return kSystemMenuButton;
        if (i == kSystemMenuButton) return n - 1;
        return i - 1;
      }
      return i - 1 < 0 ? n - 1 : i - 1;
    }
    if (maximized) {
      if (i == kSystemMenuButton) return 0;
      if (i >= n - 1) return kSystemMenuButton;
      return i + 1;
    }
    return i + 1 >= n ? 0 : i + 1;
  };
  // The start may itself be hidden or gone; every other place is tried once.
  LONG candidate = lStart;
  // n + 2 steps visit every position at most once. Returning to the start means no other button is
  // shown.
  for (LONG tries = 0; tries <= n + 1; ++tries) {
    candidate = step(candidate);
    if (candidate == lStart) return -1;
    if (IsMenuButtonShown(candidate)) return candidate;
  }
  return -1;
}

RECT cTbarMenu::MenuButtonRect(LONG lButton) const {
  RECT r{};
  if (lButton == kSystemMenuButton) {
    r = MenuButtonRect(0);
    // For example, a 23-pixel caption moves the rectangle 27 pixels left.
    OffsetRect(&r, -(GetSystemMetrics(SM_CYCAPTION) + kSystemButtonGap), 0);
    r.bottom -= kSystemButtonLift;
    return r;
  }
  const LONG command = CommandOf(lButton);
  // With no command the rectangle stays all zeros.
  if (command) SendMessageA(m_hWndToolbar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r));
  return r;
}

LONG cTbarMenu::MenuButtonFromPoint(POINT pt) const {
  if (!m_hWndToolbar) return -1;
  RECT client{};
  GetClientRect(m_hWndToolbar, &client);
  if (PtInRect(&client, pt)) {
    const LONG n = ButtonCount();
    for (LONG i = 0; i < n; ++i) {
      RECT r = MenuButtonRect(i);
      // Only the x range is tested, so any height inside the bar matches, and the first button
      // found wins.
      if (pt.x >= r.left && pt.x <= r.right) return i;
    }
    return -1;
  }
  // The window-menu button lies left of button 0 and is tested only for points outside the
  // toolbar's client area.
  if (IsChildMaximized()) {
    RECT r = MenuButtonRect(kSystemMenuButton);
    if (pt.x >= r.left && pt.x <= r.right) return kSystemMenuButton;
  }
  return -1;
}
