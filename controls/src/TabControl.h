// TabControl: a user control around one common-controls tab window ("SysTabControl32"). The
// tabs (text, image, item data, state) live in the window; the control keeps one text key per
// tab beside them, so that every tab member takes a 1-based tab number or a key. It turns the
// window's notifications into BeforeClick (which may cancel the change), TabClick and
// TabRightClick, gives the display area below the tabs in twips so that the container can lay
// its pages there, and makes the window again (Rebuild) when its style properties changed. The
// window exists in design mode too, where it shows one tab.
//
//   TabControl1.SetImageList(Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hIml))));
//   TabControl1.AddTab("Editor", 2, Variant(LONG(-1)), "EDITOR", 3000);
//   TabControl1.TabClick.connect(this, &frmSettings::TabControl1_TabClick);
//
// Members taken by key accept a tab number, a text that reads as a number, or a key (exact
// case); one that does not resolve raises 1049 "TabIndex ... does not exist" with the source
// "<program>.cTabCtrl".
#pragma once

#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"
#include "runtime/forms/user_control.h"
#include "vlcore/vlGSubclass.h"
#include "vlcore/vlSubclassClient.h"

#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

class TabControl : public runtime::forms::UserControl {
 public:
  // Where the tabs stand.
  static constexpr LONG kAlignTop = 0;
  static constexpr LONG kAlignLeft = 1;
  static constexpr LONG kAlignBottom = 2;
  static constexpr LONG kAlignRight = 3;
  // The message response once WM_NOTIFY is attached: the previous procedure runs first.
  static constexpr LONG kMsgResponsePreprocess = 2;

  TabControl(runtime::forms::Container& container, std::string_view name);
  ~TabControl() override;

  LONG TabAlign() const { return m_lTabAlign; }
  void SetTabAlign(LONG eAlign);
  bool FlatSeparators() const { return m_bFlatSeparators; }
  void SetFlatSeparators(bool bState);
  bool HotTrack() const { return m_bHotTrack; }
  void SetHotTrack(bool bState);
  bool Buttons() const { return m_bButtons; }
  void SetButtons(bool bState);
  bool FlatButtons() const { return m_bFlatButtons; }
  void SetFlatButtons(bool bState);
  bool MultiLine() const { return m_bMultiLine; }
  void SetMultiLine(bool bState);
  bool RightJustify() const { return m_bRightJustify; }
  void SetRightJustify(bool bState);
  // Font read is the user control's Font (runtime::forms::Font); this sets it from a font object.
  void SetFontObject(IUnknown* sFont);
  void SetFont(const runtime::forms::Font& font) override;
  // An image-list control (TypeName "ImageList") or an image-list handle held as a Long.
  void SetImageList(const runtime::com::Variant& vImageList);
  void AddTab(const std::string& sText, LONG iIconIndex = -1,
              const runtime::com::Variant& vKeyBefore = runtime::com::Variant::missing(), const std::string& sKey = {},
              LONG lItemData = 0);
  void RemoveTab(const runtime::com::Variant& vKey);
  void RemoveAllTabs();
  // 1-based, 0 when no tab is selected.
  LONG SelectedTab() const;
  void SelectTab(const runtime::com::Variant& vKey, bool bNoEvents = false);
  // Makes the window again so that the style properties take effect, keeping the tabs.
  void Rebuild();
  // The display area below the tabs, in twips of the container.
  LONG ClientLeft() const;
  LONG ClientTop() const;
  LONG ClientWidth() const;
  LONG ClientHeight() const;
  std::string TabText(const runtime::com::Variant& vKey) const;
  LONG TabImage(const runtime::com::Variant& vKey) const;
  void SetTabImage(const runtime::com::Variant& vKey, LONG lImageIndex);
  LONG TabItemData(const runtime::com::Variant& vKey) const;
  void SetTabItemData(const runtime::com::Variant& vKey, LONG lItemData);
  runtime::com::Variant TabKey(LONG lIndex) const;
  LONG IndexForTab(const runtime::com::Variant& vKey) const;
  LONG TabCount() const;
  // The control's own window; the tab window (0 when none).
  HWND hwnd() { return window(); }
  HWND TabCtrlhWnd() const { return m_hWndTab; }

  // The subclass client members. The control watches its own window's WM_NOTIFY through the
  // library's subclassing: the response is the one stored at attachment (the window's previous
  // procedure runs first); writing it is ignored. WindowProc answers WM_NOTIFY of the tab window
  // and gives the message's result.
  LONG MsgResponse() const { return m_lMsgResponse; }
  void SetMsgResponse(LONG) {}
  LRESULT WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);

  runtime::forms::Event<void(LONG lTab, bool& bCancel)> BeforeClick;
  runtime::forms::Event<void(LONG lTab)> TabClick;
  runtime::forms::Event<void()> TabRightClick;

 protected:
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;
  bool on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void define_members(runtime::forms::LateMembers& members) override;

 private:
  void CreateTabWindow();
  void DestroyTabWindow();
  void ApplyFont();
  // The display area in pixels of the container.
  RECT DisplayArea() const;
  SIZE TabWindowSize() const;
  [[noreturn]] void RaiseTabError(LONG n, const std::string& sText) const;
  // WM_NOTIFY of the control's own window, to WindowProc.
  void AttachNotify();
  void DetachNotify();
  using SubclassClient = vlSubclassClient<TabControl, &TabControl::WindowProc>;

  HWND m_hWndTab = nullptr;
  std::vector<std::string> m_sKeys;
  HIMAGELIST m_hIml = nullptr;
  LOGFONTA m_tLF{};
  HFONT m_hFont = nullptr;
  bool m_bHotTrack = false;
  bool m_bButtons = false;
  bool m_bFlatButtons = false;
  bool m_bMultiLine = false;
  bool m_bRightJustify = false;
  bool m_bFlatSeparators = false;
  LONG m_lTabAlign = kAlignTop;
  LONG m_lMsgResponse = 0;
  runtime::com::ComPtr<vlGSubclass> m_cSubclass;
  runtime::com::ComPtr<SubclassClient> m_cClient;
  // The window WM_NOTIFY is attached on, null when it is not.
  HWND m_hWndAttached = nullptr;
};
