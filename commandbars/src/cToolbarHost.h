// cToolbarHost: a user control that takes toolbars and other controls of its form into itself,
// lays them out in rows from left to right, paints its background behind the toolbars' buttons
// and reports the height its contents need. With MDIToolbar set it also stands in for the
// caption controls of a maximised MDI child, which a frame without a menu bar cannot show: the
// child's small icon left of the row (a click opens the child's window menu through the menu
// bar) and minimise, restore and close buttons at the right edge.
//
//   cToolbarHost.SetMDIToolbar(true);
//   cToolbarHost.Capture(tbrMenu);
//   picBar.SetHeight(cToolbarHost.Height());
//
// The entries hold the captured controls without owning them: a captured control outlives its
// entry. No member raises.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

#include "ParentSubclass.h"
#include "cMDIToolbarMenu.h"
#include "runtime/forms/command_button.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/user_control.h"

class cToolbar;

class cToolbarHost : public runtime::forms::UserControl, public MDIButtonsHost {
 public:
  static constexpr char kButtonStyleProperty[] = "wraxTBarBtn:Style";

  cToolbarHost(runtime::forms::Container& container, std::string_view name);
  ~cToolbarHost() override;

  void Refresh() override;
  bool MDIToolbar() const { return m_bMDIToolbar; }
  void SetMDIToolbar(bool bState);
  LONG BorderStyle() const { return m_lBorderStyle; }
  void SetBorderStyle(LONG lStyle);
  LONG RequiredHeight() const { return m_lRequiredHeight; }
  void Autosize();
  void SetBackColor(OLE_COLOR color) override;
  // Takes a toolbar (its window moves into the host) or another control (the host becomes its
  // container). A control without a window, or one already captured, is ignored.
  void Capture(runtime::forms::Control& ctlThis);
  void ReleaseCaptures();
  void ShowMDIButtons(HWND hwndChild, bool bShow) override;

  // For the tests: whether the child's icon and buttons show, and the windows that show them.
  bool ButtonsShown() const { return m_bButtonsShown; }
  runtime::forms::CommandButton& MinimizeButton() { return cmdMinimize; }
  runtime::forms::CommandButton& RestoreButton() { return cmdRestore; }
  runtime::forms::CommandButton& CloseButton() { return cmdClose; }
  runtime::forms::PictureBox& Icon() { return picIcon; }
  size_t EntryCount() const { return m_tEntries.size(); }
  HWND EntryWindow(size_t i) const { return i < m_tEntries.size() ? m_tEntries[i].hWnd : nullptr; }
  // The active document the caption buttons act on: a child of the frame's MDI client, or 0.
  HWND ActiveDocument() const;
  // Opens the window menu of the active document (the icon's click).
  void OpenChildMenu();

 protected:
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_Terminate() override;

 private:
  struct Entry {
    bool bToolbar = false;
    HWND hWnd = nullptr;
    HWND hWndFormerParent = nullptr;
    runtime::forms::Control* pControl = nullptr;
    LONG lWidth = 0;
  };
  struct Row {
    HWND hWnd = nullptr;
    LONG x = 0, y = 0, width = 0, height = 0;
    bool bSized = false;
  };

  void SetButtonStyles();
  LRESULT OnOwnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void EraseBehindToolbars(HDC dc);
  LRESULT DrawCaptionButton(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void Layout(LONG W, LONG H);
  void LayoutOwnWindow();
  void CentreRow();
  void SetIcon(HWND hwndChild);
  void ActOnChild(UINT command);
  void RestoreChild();
  HWND FrameMdiClient() const;

  runtime::forms::PictureBox picIcon{*this, "picIcon"};
  runtime::forms::CommandButton cmdMinimize{*this, "cmdMinimize"};
  runtime::forms::CommandButton cmdRestore{*this, "cmdRestore"};
  runtime::forms::CommandButton cmdClose{*this, "cmdClose"};

  std::vector<Entry> m_tEntries;
  std::vector<Row> m_tRow;
  bool m_bSubclassed = false;
  HWND m_hWndOwn = nullptr;
  HWND m_hWndFrame = nullptr;
  LONG m_lRequiredHeight = 0;
  LONG m_lTopMargin = 0;
  bool m_bMDIToolbar = false;
  bool m_bButtonsShown = false;
  std::unique_ptr<cMDIToolbarMenu> m_cFrame;
  HWND m_hWndChild = nullptr;
  LONG m_lBorderStyle = 0;
  ParentSubclass m_cOwn;
};
