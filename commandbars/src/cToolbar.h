// cToolbar: a user control that owns one common-controls toolbar window ("ToolbarWindow32").
// The control is only a placeholder on its form: at run time it hides itself, and
// CreateToolbar makes the real toolbar as a child of the control's parent form. Buttons are
// held twice, in the window and in records that keep what the window does not (key, tip,
// caption, style, submenu); callers name a button by its 0-based position or by its key (a
// Variant: a number is a position, any other value a key). The control relays the form's mouse
// messages to the shared tooltip, answers the toolbar's own tooltip from the records, and turns
// the toolbar's commands and notifications into ButtonClick, DropDownPress and HotItemChange.
//
//   tbrMain.SetImageSource(2);
//   tbrMain.CreateToolbar(16, false, false, true);
//   tbrMain.SetImageList(Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hIml))));
//   tbrMain.AddButton("New", 1, Variant::missing(), 0, "", 0, "tbNew");
//   tbrMain.ButtonClick.connect([this](LONG lButton) { cToolbar_ButtonClick(lButton); });
//
// A bad button never raises: getters give 0, False, an empty text or an empty Variant, setters
// do nothing. SetImageList with neither an image list nor a handle raises kErrImageList
// (object-error base + 1049) from "cToolbar.<program>".
#pragma once

#include <commctrl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ParentSubclass.h"
#include "cTbarMenu.h"
#include "mToolbar.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"
#include "runtime/forms/label.h"
#include "runtime/forms/user_control.h"

class cToolbar : public runtime::forms::UserControl, public mToolbar::KeyboardClient {
 public:
  // Where CreateToolbar takes the images from.
  enum ImageSources : LONG {
    eNone = -1,
    eResource = 0,
    eFile = 1,
    eImageLists = 2,
    ePicture = 3,
    eStandardBitmaps = 4,
  };

  cToolbar(runtime::forms::Container& container, std::string_view name);
  ~cToolbar() override;

  LONG AutosizeButtonPadding() const;
  void SetAutosizeButtonPadding(LONG lPadding);
  void GetComCtrlVersionInfo(LONG& lMajor, LONG& lMinor, LONG& lBuild) const;
  LONG ButtonCount() const;
  std::string ButtonToolTip(const runtime::com::Variant& vButton) const;
  void SetButtonToolTip(const runtime::com::Variant& vButton, std::string sTip);
  LONG ButtonImage(const runtime::com::Variant& vButton) const;
  void SetButtonImage(const runtime::com::Variant& vButton, LONG iImage);
  std::string ButtonCaption(const runtime::com::Variant& vButton) const;
  void SetButtonCaption(const runtime::com::Variant& vButton, const std::string& sCaption);
  bool ButtonTextVisible(const runtime::com::Variant& vButton) const;
  void SetButtonTextVisible(const runtime::com::Variant& vButton, bool bState);
  SHORT ButtonIndex(const runtime::com::Variant& vButton) const;
  std::string ButtonKey(LONG iButton) const;
  bool ButtonEnabled(const runtime::com::Variant& vButton) const;
  void SetButtonEnabled(const runtime::com::Variant& vButton, bool bState);
  bool ButtonVisible(const runtime::com::Variant& vButton) const;
  void SetButtonVisible(const runtime::com::Variant& vButton, bool bState);
  runtime::com::Variant ButtonWidth(const runtime::com::Variant& vButton) const;
  LONG ButtonHeight(const runtime::com::Variant& vButton) const;
  bool ButtonHot(const runtime::com::Variant& vButton) const;
  void SetButtonHot(const runtime::com::Variant& vButton, bool bState);
  LONG MaxButtonWidth() const;
  LONG MaxButtonHeight() const;
  bool ButtonChecked(const runtime::com::Variant& vButton) const;
  void SetButtonChecked(const runtime::com::Variant& vButton, bool bState);
  bool ButtonPressed(const runtime::com::Variant& vButton) const;
  void SetButtonPressed(const runtime::com::Variant& vButton, bool bState);
  bool ButtonTextWrap(const runtime::com::Variant& vButton) const;
  void SetButtonTextWrap(const runtime::com::Variant& vButton, bool bState);
  bool ButtonTextEllipses(const runtime::com::Variant& vButton) const;
  void SetButtonTextEllipses(const runtime::com::Variant& vButton, bool bState);
  HWND hwnd() const { return m_hWnd; }
  void DestroyToolBar();
  void CreateToolbar(SHORT ButtonSize = 16, bool StyleList = false, bool WithText = false, bool Wrappable = false,
                     SHORT PicSize = 16);
  bool ListStyle() const;
  void SetListStyle(bool bState);
  bool Wrappable() const;
  void SetWrappable(bool bState);
  void SetImageSource(LONG eSource) { m_lImageSource = eSource; }
  void SetImageResourceID(LONG lId) { m_lImageResourceId = lId; }
  void SetImageResourcehInstance(LONG_PTR hInstance) { m_hImageInstance = hInstance; }
  void SetImageFile(std::string sFile) { m_sImageFile = std::move(sFile); }
  // An image-list object (its hImageList, or the library's hIml) or a handle as a Long; eType
  // is the message that takes the list: 0x430 normal, 0x434 hot, 0x436 disabled.
  void SetImageList(const runtime::com::Variant& vThis, LONG eType = TB_SETIMAGELIST);
  void SetImagePicture(IUnknown* picture);
  void SetImageStandardBitmapType(LONG lId) { m_lStandardBitmap = lId; }
  void RemoveButton(const runtime::com::Variant& vButton);
  void AddButton(const std::string& sTip = {}, SHORT iImage = -1,
                 const runtime::com::Variant& vButtonBefore = runtime::com::Variant::missing(), SHORT xLarge = 0,
                 const std::string& sButtonText = {}, LONG eButtonStyle = 0, const std::string& sKey = {});
  void ResizeToolbar();
  LONG ToolbarWidth() const;
  LONG ToolbarHeight() const;
  void ButtonSize(LONG xWidth, LONG xHeight);
  // The bottom-left corner of button ID (0-based) in the parent form's client area, in twips.
  void GetDropDownPosition(SHORT ID, double& X, double& Y) const;
  void RaiseButtonClick(LONG iIDButton) { ButtonClick.raise(iIDButton); }

  // Makes the toolbar a menu bar: one autosize button per top-level item of a popup menu
  // (called by name: Count, hMenu, Caption, Enabled, ItemKey), each dropping down its submenu.
  void CreateFromMenu(IDispatch* cMenu);
  // Drops down the menu of button lButton (0-based, or 32767 for the maximised child's window
  // menu) and hands the chosen command to the popup menu.
  void pMenuClick(LONG lButton);
  // Alt and a letter or digit (F1 to F11 count as P to Z) drops down the button whose caption
  // has that access key, while the toolbar's form is the active, enabled window.
  void HandleAltKey(LONG vKey, bool& bHandled) override;
  // The upper-cased character after the first "&" of a caption, or empty ("&&" is no key).
  static std::string AccessKeyOf(std::string_view sCaption);
  // The menu bar's drop-down loop, once one has run.
  const cTbarMenu* MenuLoop() const { return m_cTbarMenu.get(); }

  // The toolbar's registry key, as its window property holds it.
  static constexpr char kControlProperty[] = "wraxTbar:ControlPtr";
  static constexpr char kMdiClientProperty[] = "wraxTbar:MDIClient";

  runtime::forms::Event<void(LONG lButton)> ButtonClick;
  runtime::forms::Event<void(LONG lButton)> DropDownPress;
  runtime::forms::Event<void(LONG iNew, LONG iOld, LONG eReason)> HotItemChange;

 protected:
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_Terminate() override;
  void define_members(runtime::forms::LateMembers& members) override;

 private:
  struct Button {
    SHORT iCommand = 0;
    SHORT iImage = -1;
    std::string sTip;
    std::string sCaption;
    bool bShowText = false;
    SHORT xLarge = 0;
    std::string sKey;
    LONG eStyle = 0;
    HMENU hSubMenu = nullptr;
  };

  void SetupRunMode();
  bool Valid(SHORT i) const { return i >= 0 && static_cast<size_t>(i) < m_tButtons.size(); }
  // The button's state bits read from the window; -1 when it has none.
  LONG StateOf(SHORT i) const;
  bool HasState(const runtime::com::Variant& vButton, LONG mask) const;
  void ChangeState(const runtime::com::Variant& vButton, LONG mask, bool bState);
  RECT ItemRect(SHORT i) const;
  RECT CommandRect(SHORT i) const;
  LONG CacheButtonText(const std::string& sText);
  void LoadButtonImages();
  void AttachParent();
  void DetachParent();
  SHORT IndexFromCommand(LONG lCommand) const;
  LRESULT OnParentMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnNotify(LPARAM lParam);
  void OnCommand(WPARAM wParam, LPARAM lParam);
  // Re-creates button i with the copy's settings and the given caption (empty: no text).
  void RecreateButton(SHORT i, const Button& copy, const std::string& sCaption);
  bool HasStyleBit(LONG bit) const;
  void SetStyleBit(LONG bit, bool bState);

  runtime::forms::Label lblInfo{*this, "lblInfo"};
  HWND m_hWnd = nullptr;
  HWND m_hWndParent = nullptr;
  std::vector<Button> m_tButtons;
  std::vector<std::string> m_sTextCache;
  std::vector<LONG> m_lTextIndex;
  LONG m_lImageSource = eNone;
  LONG m_lImageResourceId = 0;
  LONG_PTR m_hImageInstance = 0;
  std::string m_sImageFile;
  runtime::com::ComPtr<IUnknown> m_cPicture;
  LONG m_lStandardBitmap = 0;
  HIMAGELIST m_hIml = nullptr, m_hImlHot = nullptr, m_hImlDisabled = nullptr;
  bool m_bWithText = false;
  LONG m_lMajor = 4, m_lMinor = 0, m_lBuild = 0;
  // The text a tooltip's request for a button's text is answered with: it outlives the answer.
  std::string m_sTipBuffer;
  ParentSubclass m_cParent;
  // The menu bar's popup menu, held while the toolbar is its menu bar, and its root menu.
  runtime::com::ComPtr<IDispatch> m_cMenu;
  HMENU m_hRootMenu = nullptr;
  std::unique_ptr<cTbarMenu> m_cTbarMenu;
};
