// cMDIToolbarMenu: makes an MDI frame whose menu is a toolbar look like an ordinary captioned
// frame. It gives the frame a client area of the window less the sizing frame and the caption
// (no menu strip), paints the frame and the caption itself (icon, text, the three caption
// buttons) through a memory bitmap, keeps the caption looking active through the first three
// deactivations after each activation, and after every size calculation tells its host which
// MDI child is active and whether it is maximised.
//
//   cMDIToolbarMenu frame;
//   frame.AttachFrame(frmMain.hWnd(), host);   // host: an MDIButtonsHost
#pragma once

#include <windows.h>

#include "ParentSubclass.h"

// Who shows a maximised child's icon and caption buttons.
class MDIButtonsHost {
 public:
  virtual void ShowMDIButtons(HWND hwndChild, bool bShow) = 0;

 protected:
  ~MDIButtonsHost() = default;
};

class cMDIToolbarMenu {
 public:
  static constexpr int kKeptActive = 3;

  cMDIToolbarMenu();
  ~cMDIToolbarMenu();
  cMDIToolbarMenu(const cMDIToolbarMenu&) = delete;
  cMDIToolbarMenu& operator=(const cMDIToolbarMenu&) = delete;

  void AttachFrame(HWND hwndForm, MDIButtonsHost* host);
  void DetachFrame();
  bool Attached() const { return m_hWndFrame != nullptr; }
  bool Active() const { return m_bActive; }
  HWND MdiClient() const { return m_hWndMdiClient; }

 private:
  LRESULT OnFrameMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnNcCalcSize(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void OnNcPaint(HWND hwnd);
  LRESULT OnNcActivate(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void TellHost();
  // Makes the caption bitmap at least `width` wide (the screen's width at first).
  bool EnsureCaptionBitmap(int width);
  void ReleaseCaptionBitmap();

  HWND m_hWndFrame = nullptr;
  HWND m_hWndMdiClient = nullptr;
  bool m_bActive = true;
  MDIButtonsHost* m_pHost = nullptr;
  HDC m_hDCCaption = nullptr;
  HBITMAP m_hBmpCaption = nullptr;
  HGDIOBJ m_hBmpInitial = nullptr;
  SIZE m_szBitmap{};
  int m_iDeactivations = 0;
  ParentSubclass m_cFrame;
};
