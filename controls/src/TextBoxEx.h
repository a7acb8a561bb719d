// TextBoxEx: a user control around one platform "Edit" window. It adds colours of its own for
// the normal, disabled and locked states; a locked mode that filters the editing messages
// instead of using the read-only style; line, column and line-count queries; a delayed Change
// and delayed LineChange and ColumnChange events (one 25 ms vlCTimer, so that a burst of keys
// gives one event); Tab indentation of the selected lines; its own context menu while locked;
// and the arrow, page and Tab keys before the host form sees them, through the accelerator hook
// (modIPAO). The edit window exists only at run time; lengths of the window are pixels.
//
//   TextBoxEx txtMetaElements{picMetaElements, "txtMetaElements"};
//   txtMetaElements.SetSavedProperties({{"MultiLine", true}, {"Locked", true}, ...});
//   txtMetaElements.SetText(sBlock);
//   txtMetaElements.LineChange.connect(this, &frmMain::txtMetaElements_LineChange);
#pragma once

#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"
#include "runtime/forms/user_control.h"

#include "vlcore/vlGSubclass.h"
#include "vlcore/vlISubclass.h"
#include "vlcore/vlSubclassClient.h"
#include "vlcore/vlTimerClient.h"
#include "vlpages.h"

#include <optional>
#include <string>
#include <string_view>

class TextBoxEx : public runtime::forms::UserControl {
 public:
  TextBoxEx(runtime::forms::Container& container, std::string_view name);
  ~TextBoxEx() override;

  // ---- Properties, in the control's member order ----
  // 0 sunken client edge, 1 flat, 2 static edge; another value raises kErrInvalidProcedureCall.
  LONG Appearance() const { return m_lAppearance; }
  void SetAppearance(LONG value);
  // The edit window.
  HWND hwnd() const { return m_hWndEdit; }
  // Design mode: the control's font; run mode: a copy made at the first read.
  runtime::com::ComPtr<IFontDisp> FontObject();
  void SetFont(const runtime::forms::Font& font) override;
  LONG BackColorValue() const { return m_lBackColor; }
  void SetBackColor(OLE_COLOR value) override;
  LONG ForeColorValue() const { return m_lForeColor; }
  void SetForeColor(OLE_COLOR value) override;
  bool MultiLine() const { return m_bMultiLine; }
  void SetMultiLine(bool value);
  // 0 none, 1 horizontal, 2 vertical, 3 both (only with MultiLine).
  LONG ScrollBars() const { return m_lScrollBars; }
  void SetScrollBars(LONG value);
  LONG BorderStyle() const { return m_lBorderStyle; }
  void SetBorderStyle(LONG value);
  // 0 left, 1 right, 2 centred.
  LONG Alignment() const { return m_lAlignment; }
  void SetAlignment(LONG value);
  bool DisableColumnChangeEvent() const { return m_bDisableColumnChangeEvent; }
  void SetDisableColumnChangeEvent(bool value);
  bool DisableContextMenu() const { return m_bDisableContextMenu; }
  void SetDisableContextMenu(bool value);
  LONG DisabledForeColor() const { return m_lDisabledForeColor; }
  void SetDisabledForeColor(LONG value);
  bool EnabledValue() const { return m_bEnabled; }
  void SetEnabled(bool value) override;
  bool HideSelection() const { return m_bHideSelection; }
  void SetHideSelection(bool value);
  LONG LineCount() const;
  bool Locked() const { return m_bLocked; }
  void SetLocked(bool value);
  LONG LockedBackColor() const { return m_lLockedBackColor; }
  void SetLockedBackColor(LONG value);
  LONG LockedForeColor() const { return m_lLockedForeColor; }
  void SetLockedForeColor(LONG value);
  LONG MaxLength() const { return m_lMaxLength; }
  void SetMaxLength(LONG value);
  bool AutoScrollH() const { return m_bAutoScrollH; }
  void SetAutoScrollH(bool value);
  bool AutoScrollV() const { return m_bAutoScrollV; }
  void SetAutoScrollV(bool value);
  // The window text (the whole of it, however long).
  std::string Text();
  void SetText(std::string_view value);
  LONG SelStart() const;
  void SetSelStart(LONG value);
  LONG SelLength() const;
  void SetSelLength(LONG value);
  std::string SelText();
  void SetSelText(std::string_view value);
  // Appends at the end and leaves the selection where it was.
  void SetTextAppend(std::string_view value);
  bool AutoHighLight() const { return m_bAutoHighLight; }
  void SetAutoHighLight(bool value);
  bool IgnoreChangeEvent() const { return m_bIgnoreChangeEvent; }
  void SetIgnoreChangeEvent(bool value);
  bool IsDirty() const;
  void SetIsDirty(bool value);
  const std::string& version() const { return m_sVersion; }
  void Setversion(std::string_view) {}
  // 0-based column of the caret (meaningful while the edit window has the caret).
  LONG CurrentColumn() const;
  // The 0-based line that holds a 0-based character index.
  LONG LineForCharacterIndex(LONG lIndex) const;
  void GetPosFromChar(LONG lIndex, LONG& xPixels, LONG& yPixels) const;
  // Empty when out of range.
  runtime::com::Variant TextInRange(LONG lStart, LONG lEnd = 0);
  // The 0-based line of the selection start.
  LONG CurrentLine() const;
  LONG FirstVisibleLine() const;
  SHORT LeftMargin() const;
  void SetLeftMargin(SHORT value);
  SHORT RightMargin() const;
  void SetRightMargin(SHORT value);
  const std::string& PasswordChar() const { return m_sPasswordChar; }
  void SetPasswordChar(std::string_view value);
  // lLine is 1-based.
  void ScrollToLine(LONG lLine);
  void ScrollCaret();
  void Refresh() override;
  // WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR or WM_UNDO to the edit window.
  void EditPerform(LONG EditFunction);
  bool CanEditPerform(LONG EditFunction) const;
  bool TrapTabKey() const { return m_bTrapTabKey; }
  void SetTrapTabKey(bool value);

  // ---- Events, in the control's declaration order ----
  runtime::forms::Event<void()> Change;
  runtime::forms::Event<void(SHORT& Button)> Click;
  runtime::forms::Event<void(LONG CurrentLine, LONG CurrentColumn, LONG LineCount)> ColumnChange;
  runtime::forms::Event<void(SHORT& Button)> DblClick;
  runtime::forms::Event<void(SHORT& KeyCode, SHORT& Shift)> KeyDown;
  runtime::forms::Event<void(SHORT& KeyAscii, SHORT& Shift)> KeyPress;
  runtime::forms::Event<void(SHORT& KeyCode, SHORT& Shift)> KeyUp;
  runtime::forms::Event<void(LONG CurrentLine, LONG CurrentColumn, LONG LineCount)> LineChange;
  runtime::forms::Event<void(SHORT& Button, SHORT& Shift, float& X, float& Y)> MouseDown;
  runtime::forms::Event<void(SHORT& Button, SHORT& Shift, float& X, float& Y)> MouseMove;
  runtime::forms::Event<void(SHORT& Button, SHORT& Shift, float& X, float& Y)> MouseUp;
  runtime::forms::Event<void()> HScroll;
  runtime::forms::Event<void()> VScroll;

  // ---- The implemented interfaces ----
  // vlIPAO: 0 when the control used the key, 1 when the host's own handling is to run.
  LONG TranslateAccelerator(LONG hwnd, LONG iMsg, LONG& wParam, LONG& lParam, SHORT iKeyCode, LONG X, LONG& Y,
                            LONG& time);
  // vlISubclass: the messages of the edit window and of the control's own window.
  LONG_PTR WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);
  // The control's vlIPAO (what the accelerator hook calls).
  vlIPAO* AcceleratorInterface() const;

  // The context menu's items while locked: index as in the menu, caption, and whether the
  // menu shown now would enable it (UpdateEditMenu).
  static constexpr int kMenuItems = 8;
  bool EditMenuItemEnabled(int index) const;

 protected:
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_Resize() override;
  void UserControl_Paint() override;
  void UserControl_Terminate() override;
  void UserControl_AmbientChanged(const std::string& PropertyName) override;
  void define_members(runtime::forms::LateMembers& members) override;

 private:
  // The control calls the previous procedure itself where it needs it.
  using SubclassClient = vlSubclassClient<TextBoxEx, &TextBoxEx::WindowProc>;
  class AcceleratorClient;
  enum class Pending : LONG { CaretCheck = -22, Change = -23 };

  // ---- The edit window (TextBoxEx.cpp) ----
  void RefreshTextBuffer();
  std::string WindowText() const;
  void BuildEditWindow();
  void DestroyEditWindow();
  void CalculateSizes(bool bResizing);
  void UpdateColors(bool bReleaseOnly, bool bRedraw);
  LONG GetOleColorValue(LONG lColor) const;
  void DetectDesignMode();
  void ApplyStartedProperties();
  void KeepDesignHeight();
  void PaintDesignPlaceholder();
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void GetSelection(LONG& lStart, LONG& lEnd) const;
  void ReportChange(std::string_view name);

  // ---- Messages, events and keys (TextBoxExEvents.cpp) ----
  void AttachMessages();
  void DetachMessages();
  LRESULT CallOld(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);
  LRESULT OwnWindowMessage(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);
  LRESULT EditWindowMessage(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);
  LRESULT OnCtlColorEdit(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnOwnPaint(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditSetFocus(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditKeyUp(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditChar(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditButtonDown(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditButtonUp(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditRightButtonUp(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditCut(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void RaiseMouse(runtime::forms::Event<void(SHORT&, SHORT&, float&, float&)>& event, SHORT button, LPARAM lParam);
  void RaiseClickIfDown(SHORT button);
  void ShowLockedMenu();
  void RunEditMenuItem(int index);
  void StartDelayed(Pending kind, bool bRestart);
  void tmrDelayedEvent_ThatTime();
  using DelayTimer = vlTimerClient<TextBoxEx, &TextBoxEx::tmrDelayedEvent_ThatTime>;
  void IndentSelection();
  void IndentLines(LONG lStart, LONG lLast, bool bOutdent);
  void IndentAtCaret(LONG lStart);
  bool PassesLimit(size_t length, size_t replaced, size_t added) const;

  // ---- Fields ----
  HWND m_hWndEdit = nullptr;
  HWND m_hWndParent = nullptr;
  bool m_bMessagesAttached = false;
  bool m_bDesignMode = false;
  bool m_bSizingAllowed = false;
  bool m_bInResize = false;
  LONG m_lEditLeft = 0, m_lEditTop = 0, m_lEditWidth = 0, m_lEditHeight = 0;
  // The edit width in twips, held in 32 bits so that a wide window does not overflow it.
  LONG m_lStoredWidth = 0;
  std::string m_sTextBuffer;
  LONG m_lTextLength = 0;
  LONG m_lTextColor = 0;
  LONG m_lBackColorNow = 0;
  HBRUSH m_hBackBrush = nullptr;
  runtime::com::ComPtr<IFontDisp> m_oFontCopy;
  std::string m_sIndentUnit = "    ";

  // What the timer raises when it fires: a change, a caret check, or both.
  bool m_bPending = false;
  bool m_bChangePending = false;
  bool m_bCaretPending = false;
  LONG m_lLastLine = 0;
  LONG m_lLastLineCount = 0;
  LONG m_lLastColumn = 0;
  LONG m_lLastKey = 0;
  bool m_bButtonDown = false;
  bool m_bFocusByMouse = false;

  std::optional<DelayTimer> tmrDelayedEvent;
  runtime::com::ComPtr<vlGSubclass> m_cSubclass;
  runtime::com::ComPtr<SubclassClient> m_cClient;
  runtime::com::ComPtr<AcceleratorClient> m_cAccelerators;
  HWND m_hWndHooked = nullptr;

  LONG m_lAlignment = 0;
  LONG m_lAppearance = 0;
  bool m_bAutoHighLight = false;
  bool m_bAutoScrollH = true;
  bool m_bAutoScrollV = true;
  LONG m_lBackColor = 0;
  LONG m_lBorderStyle = 0;
  bool m_bDisableColumnChangeEvent = false;
  bool m_bDisableContextMenu = false;
  LONG m_lDisabledForeColor = 0;
  bool m_bEnabled = true;
  LONG m_lForeColor = 0;
  bool m_bHideSelection = true;
  bool m_bIgnoreChangeEvent = false;
  bool m_bLocked = false;
  LONG m_lLockedBackColor = 0;
  LONG m_lLockedForeColor = 0;
  LONG m_lMaxLength = 0;
  bool m_bMultiLine = false;
  std::string m_sPasswordChar;
  LONG m_lScrollBars = 0;
  std::string m_sStoredText;
  std::string m_sVersion = "1.05";
  bool m_bTrapTabKey = false;
};
