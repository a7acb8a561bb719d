// wraxStatusBar: a user control around one common-controls status window ("msctls_statusbar32").
// It keeps its own list of panels, each reached by a 1-based index or a text key, lays their
// widths out itself (minimum width, width fitted to the text, icon room, room for the size
// grip, one spring panel that takes the free width) and hands the right edges to the window.
// It also offers the window's simple mode, a font, a background colour, tooltips per panel and
// icons taken from an image list. The status window exists only at run time (Ambient.UserMode);
// in a designer the control paints a placeholder. Lengths are pixels unless they say twips.
//
//   wraxStatus.SetImageList(Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hIml))));
//   wraxStatus.AddPanel(0, "", "", 9, 200, false, false, 0, "fil");
//   wraxStatus.AddPanel(0, "", "", -1, 100, true, false, 0, "msg");
//   wraxStatus.SetPanelText("msg", "Ready...");
//
// Members taken by key accept a panel number, a text that reads as a number, or a key; a key
// that does not resolve raises 1050 "Invalid Panel Index: ..." with the source
// "<program>.wraxStatusBar".
#pragma once

#include "platform/gdi_scope.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"
#include "runtime/forms/user_control.h"
#include "vlcore/vlGSubclass.h"
#include "vlcore/vlSubclassClient.h"
#include "vlcore/vlTimerClient.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class wraxStatusBar : public runtime::forms::UserControl {
 public:
  // Panel styles beyond the window's own drawing types: drawn by the control itself.
  static constexpr LONG kStyleOwnerDraw = 4096;
  static constexpr LONG kStyleCaps = 4097;
  static constexpr LONG kStyleNum = 4098;
  static constexpr LONG kStyleOvr = 4099;
  static constexpr LONG kStyleScrl = 4100;
  static constexpr LONG kStyleTime = 4101;
  static constexpr LONG kStyleDate = 4102;
  static constexpr LONG kStyleDateTime = 4103;
  static constexpr LONG kMaxPanels = 255;

  wraxStatusBar(runtime::forms::Container& container, std::string_view name);
  ~wraxStatusBar() override;

  bool SimpleMode() const { return m_bSimpleMode; }
  void SetSimpleMode(bool value);
  // By 1-based index only.
  std::string PanelKey(LONG lIndex) const;
  void SetPanelKey(LONG lIndex, const runtime::com::Variant& vKey);
  LONG PanelIndex(const runtime::com::Variant& vKey) const;
  std::string PanelText(const runtime::com::Variant& vKey) const;
  void SetPanelText(const runtime::com::Variant& vKey, std::string sText);
  const std::string& SimpleText() const { return m_sSimpleText; }
  void SetSimpleText(std::string sText);
  LONG SimpleStyle() const { return m_lSimpleStyle; }
  void SetSimpleStyle(LONG eStyle);
  std::string PanelToolTipText(const runtime::com::Variant& vKey) const;
  void SetPanelToolTipText(const runtime::com::Variant& vKey, std::string sText);
  bool PanelSpring(const runtime::com::Variant& vKey) const;
  void SetPanelSpring(const runtime::com::Variant& vKey, bool bState);
  bool PanelFitToContents(const runtime::com::Variant& vKey) const;
  void SetPanelFitToContents(const runtime::com::Variant& vKey, bool bState);
  LONG PanelIcon(const runtime::com::Variant& vKey) const;
  // The panel's own icon handle (not a copy).
  HICON PanelhIcon(const runtime::com::Variant& vKey) const;
  void SetPanelIcon(const runtime::com::Variant& vKey, LONG iImgIndex);
  // The icon becomes the panel's own: the control destroys it, the caller must not.
  void SetPanelhIcon(const runtime::com::Variant& vKey, HICON hIcon);
  LONG PanelStyle(const runtime::com::Variant& vKey) const;
  void SetPanelStyle(const runtime::com::Variant& vKey, LONG eStyle);
  LONG PanelMinWidth(const runtime::com::Variant& vKey) const;
  LONG PanelIdealWidth(const runtime::com::Variant& vKey) const;
  void SetPanelIdealWidth(const runtime::com::Variant& vKey, LONG lWidth);
  // The width the last layout gave the panel, icon and grip room included.
  LONG PanelWidth(const runtime::com::Variant& vKey) const;
  LONG PanelCount() const { return static_cast<LONG>(m_tPanels.size()); }
  // The panel's rectangle as the window reports it (SB_GETRECT), in its client pixels; each
  // pointer may be null.
  void GetPanelRect(const runtime::com::Variant& vKey, LONG* iLeftPixels = nullptr, LONG* iTopPixels = nullptr,
                    LONG* iRightPixels = nullptr, LONG* iBottomPixels = nullptr) const;
  // Font read is the user control's Font (runtime::forms::Font); this sets it from a font object.
  void SetFontObject(IUnknown* fntThis);
  void SetFont(const runtime::forms::Font& font) override;
  void SetEnabled(bool bState) override;
  LONG AddPanel(LONG eStyle = 0, std::string sText = {}, std::string sToolTipText = {}, LONG iImgIndex = -1,
                LONG lMinWidth = kDefaultMinWidth, bool bSpring = false, bool bFitContents = false, LONG lItemData = 0,
                std::string sKey = {}, const runtime::com::Variant& vKeyBefore = runtime::com::Variant::missing());
  runtime::com::Variant RemovePanel(const runtime::com::Variant& vKey);
  void SetBackColor(OLE_COLOR oColor) override;
  // An image-list control (TypeName "ImageList") or an image-list handle as a Long.
  void SetImageList(const runtime::com::Variant& vThis);
  void RedrawPanel(const runtime::com::Variant& vKey);
  bool SizeGrip() const { return m_bSizeGrip; }
  void SetSizeGrip(bool bSizeGrip);
  // The status window, 0 when there is none.
  HWND hWndStatus() const { return m_hWnd; }

  // The subclass client members. The status window reports its drawing requests and clicks to
  // its parent, the control's own window, whose WM_DRAWITEM and WM_NOTIFY the control watches
  // through the library's subclassing: WindowProc answers them and gives 0, and the window's
  // previous procedure runs after it and gives the message's result (MsgResponse is
  // emrPostProcess; writing it is ignored).
  LONG MsgResponse() const { return emrPostProcess; }
  void SetMsgResponse(LONG) {}
  LRESULT WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);

  // The control's events. Click and DblClick are the status bar's own, with the panel and the
  // button; they take the place of the plain events every control has.
  runtime::forms::Event<void(LONG iPanel, float X, float Y, LONG eButton)> Click;
  runtime::forms::Event<void(LONG iPanel, float X, float Y, LONG eButton)> DblClick;
  runtime::forms::Event<void(HDC lHDC, LONG iPanel, LONG lLeftPixels, LONG lTopPixels, LONG lRightPixels,
                             LONG lBottomPixels)>
      DrawItem;
  runtime::forms::Event<void()> Timer;
  runtime::forms::Event<void()> Resize;

  static constexpr LONG kDefaultMinWidth = 64;

 protected:
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_Resize() override;
  void UserControl_Paint() override;
  void UserControl_Terminate() override;
  void define_members(runtime::forms::LateMembers& members) override;

 private:
  struct Panel {
    std::string sKey;
    LONG lItemData = 0;
    LONG iImgIndex = -1;
    HICON hIcon = nullptr;
    std::string sText;
    std::string sToolTipText;
    LONG lMinWidth = 0;
    LONG lIdealWidth = 0;
    LONG lWidth = 0;
    bool bSpring = false;
    bool bFitToContents = false;
    LONG eStyle = 0;
    bool bKeyState = false;
  };

  Panel& panel(LONG i) { return m_tPanels[static_cast<size_t>(i - 1)]; }
  const Panel& panel(LONG i) const { return m_tPanels[static_cast<size_t>(i - 1)]; }
  // The SB_SETTEXTA word of panel i: its style's bits above the low byte, plus the part number.
  WPARAM SetTextWord(LONG i) const;
  void SendPanelText(LONG i);
  void SendPanelToWindow(LONG i);
  void MeasurePanels(LONG first, LONG last);
  void LayoutPanels();
  LONG GripRoom() const;
  bool BuildStatusWindow();
  void CreateStatusWindow();
  void DestroyStatusWindow();
  void DestroyPanelIcon(Panel& p);
  [[noreturn]] void RaiseInvalidIndex(const runtime::com::Variant& vKey) const;

  // WM_DRAWITEM and WM_NOTIFY of the control's own window, which bring WindowProc the drawing
  // of the key-state, clock and owner-drawn panels and the clicks.
  void AttachParentMessages();
  void DetachParentMessages();
  // Makes the 250 ms key timer (the library's) while a panel the control draws itself exists,
  // stops and releases it when none does.
  void CheckKeyTimer();
  // The text and on/off state of a panel the control draws itself.
  static void GetSpecialPanelText(LONG eStyle, std::string& sText, bool& bOn);
  void DrawSpecialPanel(LONG eStyle, HDC hdc, LONG i, RECT rcItem);
  void m_tmr_ThatTime();
  using SubclassClient = vlSubclassClient<wraxStatusBar, &wraxStatusBar::WindowProc>;
  using KeyTimer = vlTimerClient<wraxStatusBar, &wraxStatusBar::m_tmr_ThatTime>;
  // The 1-based panel under the cursor (0 for none) and the cursor in twips of the status window.
  LONG PanelFromCursor(float& X, float& Y) const;
  void OnDrawItem(const DRAWITEMSTRUCT& dis);
  void OnNotify(const NMHDR& header);

  HWND m_hWnd = nullptr;
  std::vector<Panel> m_tPanels;
  bool m_bSizeGrip = true;
  bool m_bSimpleMode = false;
  std::string m_sSimpleText;
  LONG m_lSimpleStyle = 0;
  HIMAGELIST m_hIml = nullptr;
  LONG m_lIconWidth = 0;
  platform::GdiHandle<HFONT> m_hFont;
  runtime::com::ComPtr<vlGSubclass> m_cSubclass;
  runtime::com::ComPtr<SubclassClient> m_cClient;
  // The window the parent messages are attached on.
  HWND m_hWndParent = nullptr;
  bool m_bParentMessagesAttached = false;
  // Set while Resize adjusts the control's own height: the container's layout answers that
  // change with another Resize, which must not start over (a frame too small for the bar would
  // otherwise bounce between the two without end).
  bool m_bInResize = false;
  std::optional<KeyTimer> m_tmr;
};
