// cTbarMenu: the drop-down loop of a menu bar made of toolbar buttons. TrackMenuBar drops down
// a button's submenu under it with TrackPopupMenuEx and watches the loop's messages through the
// thread's message-filter hook: Left in the root drop-down and Right on an item without a
// submenu move to the neighbouring button, a mouse move onto another button switches to it, and
// a click on the open button closes the drop-down. Switching posts WM_CANCELMODE to the form,
// which ends the open drop-down; the loop then drops down the next button. Button 32767 stands
// for the window menu of the maximised MDI child. A drop-down closed with Esc leaves its button
// hot in keyboard mode, which a second Esc, a click anywhere or the form's deactivation ends.
//
//   cTbarMenu loop;
//   loop.BeginMenuLoop(hWndForm, hWndToolbar, hRootMenu);
//   LONG id = loop.TrackMenuBar(0);    // the command chosen, or 0
//   loop.EndMenuLoop();
#pragma once

#include <windows.h>

#include "ParentSubclass.h"
#include "mToolbar.h"

class cTbarMenu final : public mToolbar::MenuFilterClient, public mToolbar::KeyboardModeClient {
 public:
  static constexpr LONG kSystemMenuButton = 32767;
  enum MenuState : LONG { eNormal = 0, eHot = 1, eDropped = 2 };

  cTbarMenu();
  ~cTbarMenu();
  cTbarMenu(const cTbarMenu&) = delete;
  cTbarMenu& operator=(const cTbarMenu&) = delete;

  void BeginMenuLoop(HWND hWndForm, HWND hWndToolbar, HMENU hMenu);
  void EndMenuLoop();
  // Returns the command chosen in the last drop-down, or 0.
  LONG TrackMenuBar(LONG lButton);
  bool FilterMenuInput(MSG& msg) override;
  bool KeyboardModeInput(const MSG& msg) override;
  // Whether the last drop-down's button stays hot after Esc, waiting for the keyboard.
  bool InKeyboardMode() const { return m_hWndHotToolbar != nullptr; }
  // Ends keyboard mode: the button is no longer hot.
  void LeaveKeyboardMode();

  // The loop's state, for the toolbar and its tests.
  LONG State() const { return m_lState; }
  LONG CurrentButton() const { return m_lCurrent; }
  LONG NextButton() const { return m_lNext; }
  void SetMenuState(LONG lState, LONG lButton);
  // The neighbour of `start` to the left or right that is shown, or -1.
  LONG NextMenuButton(LONG lStart, bool bLeft) const;
  // The button under a point in toolbar client coordinates, 32767 for the window-menu button, or -1.
  LONG MenuButtonFromPoint(POINT pt) const;
  RECT MenuButtonRect(LONG lButton) const;
  bool IsChildMaximized() const;
  // Sets the flags WM_MENUSELECT sets, for the tests of the key rules.
  void SetSelectionFlags(bool bNoSubmenu, bool bInRoot) {
    m_bNoSubmenu = bNoSubmenu;
    m_bInRoot = bInRoot;
  }

 private:
  LRESULT OnFormMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void EnterKeyboardMode();
  void ChangeMenuButton(LONG lButton);
  bool IsMenuButtonShown(LONG lButton) const;
  LONG CommandOf(LONG lButton) const;
  LONG ButtonCount() const;
  HWND MdiClient() const;
  HWND ActiveChild(BOOL* pMaximized = nullptr) const;

  LONG m_lState = eNormal;
  LONG m_lCurrent = -1;
  LONG m_lNext = -1;
  HMENU m_hRootDropDown = nullptr;
  bool m_bNoSubmenu = true;
  bool m_bInRoot = true;
  bool m_bEscPressed = false;
  HWND m_hWndForm = nullptr;
  HWND m_hWndToolbar = nullptr;
  HMENU m_hMenu = nullptr;
  // In keyboard mode: the menu bar whose button is hot.
  HWND m_hWndHotToolbar = nullptr;
  ParentSubclass m_cForm;
};
