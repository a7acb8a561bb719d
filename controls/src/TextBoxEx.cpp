// The edit window of TextBoxEx: its creation and re-creation, sizes, colours, properties and
// saved properties. The messages, events and keys are in TextBoxExEvents.cpp.
#include "TextBoxEx.h"

#include "TextBoxExClients.h"
#include "modCommon.h"
#include "modIPAO.h"

#include "vlcore/vlcore_ids.h"

#include "runtime/app.h"
#include "runtime/com/boundary.h"
#include "runtime/error.h"
#include "runtime/forms/clipboard.h"
#include "runtime/forms/late_bound.h"
#include "runtime/forms/msg_box.h"
#include "runtime/forms/screen.h"

#include <olectl.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cmath>

using runtime::com::Variant;
using runtime::forms::PropertyBag;
using runtime::forms::Screen;

namespace {

// The defaults are OLE_COLOR system-colour values, not RGB. Every use goes through
// GetOleColorValue, which turns them into RGB, so the colours follow the user's colour scheme
// whenever UpdateColors runs again.
constexpr LONG kDefaultBackColor = static_cast<LONG>(0x80000005u);          // window background
constexpr LONG kDefaultForeColor = static_cast<LONG>(0x80000008u);          // window text
constexpr LONG kDefaultDisabledForeColor = static_cast<LONG>(0x80000011u);  // grey text
constexpr LONG kDefaultLockedBackColor = static_cast<LONG>(0x8000000Fu);    // button face
constexpr LONG kDefaultLockedForeColor = static_cast<LONG>(0x80000011u);    // grey text
// This is the value given to m_sVersion on a fresh start, and the fallback when the property bag
// holds no Version.
constexpr char kVersion[] = "1.05";
// The indent unit is set on both starts and is never read from the property bag or written to it.
constexpr char kIndentUnit[] = "    ";
// BuildEditWindow starts every edit style from this base. It then adds the alignment, border,
// selection, multiline and scroll bits to it.
constexpr DWORD kBaseStyle = 0x54010000u;  // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP
// Appearance must stay within 0..2. SetAppearance raises kInvalidArgument outside that range.
// BuildEditWindow picks the window's extended edge from this value.
constexpr LONG kAppearanceSunken = 0;
constexpr LONG kAppearanceFlat = 1;
constexpr LONG kAppearanceStatic = 2;
// This is added to the height of a "W" in the control's font to give the edit window's smallest
// height. For example, 16 px text gives 22 px.
constexpr int kMinimumHeightPad = 6;
// UpdateColors invalidates a rectangle this many pixels wider and higher than the edit size, so
// that the edge is repainted as well.
constexpr int kRedrawPad = 8;
// KeepDesignHeight measures this text when Text is empty, so that an empty control still keeps the
// height of one line.
constexpr char kDesignSample[] = "HHHHWWWW";
// The placeholder's border at design time: sunken or static edge, thin frame, none.
constexpr LONG kDesignBorderEdged = 6;
constexpr LONG kDesignBorderFramed = 4;
constexpr LONG kDesignBorderPlain = 2;
// This error number is raised by SetAppearance on a value out of range, and reported by
// GetOleColorValue when a colour does not translate.
constexpr LONG kInvalidArgument = 5;

// std::lround rounds halves away from zero; for example 2.5 gives 3 and -2.5 gives -3. The twip
// and pixel conversions in CalculateSizes use this.
LONG rounded(double v) { return static_cast<LONG>(std::lround(v)); }

// The error is only shown to the user. The caller has caught it and carries on with its own
// fallback.
void ShowRoutineError(const char* title, const runtime::Error& e) {
  runtime::forms::MsgBox("Error: " + std::to_string(e.number()) + "\r\n" + e.description(), 0, title);
}

}  // namespace

// Only the name and type are set here. The subclass, accelerator and timer objects are made in
// UserControl_Initialize.
TextBoxEx::TextBoxEx(runtime::forms::Container& container, std::string_view name)
    : UserControl(container, name, "TextBoxEx") {}

// Each client is checked before it is disconnected. If CoCreateInstance failed in
// UserControl_Initialize, runtime::com::check raised before either client was made.
TextBoxEx::~TextBoxEx() {
  if (m_cClient) m_cClient->Disconnect();
  if (m_cAccelerators) m_cAccelerators->Disconnect();
}

// ---- Properties -------------------------------------------------------------------------------

void TextBoxEx::ReportChange(std::string_view name) { PropertyChanged(name); }

// Validation, the change report and the refresh happen only for a new value. A value out of range
// raises kInvalidArgument and leaves m_lAppearance unchanged.
void TextBoxEx::SetAppearance(LONG value) {
  if (value != m_lAppearance) {
    if (value < kAppearanceSunken || value > kAppearanceStatic) runtime::raise(kInvalidArgument);
    m_lAppearance = value;
    ReportChange("Appearance");
    UserControl::Refresh();
  }
  // This runs even when the value is unchanged. BuildEditWindow returns at once in design mode or
  // when the control has no window yet.
  BuildEditWindow();
}

// At run time a standard font object is built from Font() on the first call. The same object is
// returned on every later call.
runtime::com::ComPtr<IFontDisp> TextBoxEx::FontObject() {
  if (m_bDesignMode) return UserControl::FontObject();
  if (!m_oFontCopy) m_oFontCopy = runtime::forms::make_std_font(Font());
  return m_oFontCopy;
}

// The margins are read before WM_SETFONT and sent back after it, so that the margins set earlier
// still hold under the new font. With no edit window, only the control's font changes.
void TextBoxEx::SetFont(const runtime::forms::Font& font) {
  UserControl::SetFont(font);
  if (m_hWndEdit) {
    SHORT left = LeftMargin();
    SHORT right = RightMargin();
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(runtime::forms::font_handle(font)), TRUE);
    Send(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLong(right, left));
  }
  ReportChange("Font");
}

// The OLE colour is kept as it was given. UpdateColors translates it, and redraws the edit window
// when the visible colour changed.
void TextBoxEx::SetBackColor(OLE_COLOR value) {
  m_lBackColor = static_cast<LONG>(value);
  ReportChange("BackColor");
  UserControl::SetBackColor(value);
  UpdateColors(false, true);
}

void TextBoxEx::SetForeColor(OLE_COLOR value) {
  m_lForeColor = static_cast<LONG>(value);
  ReportChange("ForeColor");
  UserControl::SetForeColor(value);
  UpdateColors(false, true);
}

// MultiLine, ScrollBars, BorderStyle, Alignment, HideSelection and both AutoScroll flags are
// window styles. Only BuildEditWindow reads them, so each of their setters makes the edit window
// again. A rebuild carries over the text and the selection.
void TextBoxEx::SetMultiLine(bool value) {
  m_bMultiLine = value;
  ReportChange("MultiLine");
  BuildEditWindow();
}

void TextBoxEx::SetScrollBars(LONG value) {
  m_lScrollBars = value;
  ReportChange("ScrollBars");
  BuildEditWindow();
}

void TextBoxEx::SetBorderStyle(LONG value) {
  m_lBorderStyle = value;
  ReportChange("BorderStyle");
  BuildEditWindow();
}

void TextBoxEx::SetAlignment(LONG value) {
  m_lAlignment = value;
  ReportChange("Alignment");
  BuildEditWindow();
}

// This flag and DisableContextMenu are only stored and reported here; nothing in this file reads
// either one.
void TextBoxEx::SetDisableColumnChangeEvent(bool value) {
  m_bDisableColumnChangeEvent = value;
  ReportChange("DisableColumnChangeEvent");
}

void TextBoxEx::SetDisableContextMenu(bool value) {
  m_bDisableContextMenu = value;
  ReportChange("DisableContextMenu");
}

// No redraw happens here. The new colour is used the next time UpdateColors runs while the control
// is disabled.
void TextBoxEx::SetDisabledForeColor(LONG value) {
  m_lDisabledForeColor = value;
  ReportChange("DisabledForeColor");
}

// m_bEnabled chooses between ForeColor and DisabledForeColor in UpdateColors, unless Locked
// overrides both.
void TextBoxEx::SetEnabled(bool value) {
  m_bEnabled = value;
  ReportChange("Enabled");
  UserControl::SetEnabled(value);
  UpdateColors(false, true);
}

void TextBoxEx::SetHideSelection(bool value) {
  m_bHideSelection = value;
  ReportChange("HideSelection");
  BuildEditWindow();
}

// Send returns 0 when there is no edit window, so the line count is then 0.
LONG TextBoxEx::LineCount() const { return static_cast<LONG>(Send(EM_GETLINECOUNT)); }

// In this file, Locked switches UpdateColors to the Locked colour pair, and makes CanEditPerform
// refuse cut, clear, paste and undo.
void TextBoxEx::SetLocked(bool value) {
  m_bLocked = value;
  ReportChange("Locked");
  UpdateColors(false, true);
}

void TextBoxEx::SetLockedBackColor(LONG value) {
  m_lLockedBackColor = value;
  ReportChange("LockedBackColor");
  UpdateColors(false, true);
}

void TextBoxEx::SetLockedForeColor(LONG value) {
  m_lLockedForeColor = value;
  ReportChange("LockedForeColor");
  UpdateColors(false, true);
}

// The stored limit is applied again by every BuildEditWindow. Sent to EM_LIMITTEXT, 0 gives the
// edit control's default maximum.
void TextBoxEx::SetMaxLength(LONG value) {
  m_lMaxLength = value;
  ReportChange("MaxLength");
  if (m_hWndEdit) Send(EM_LIMITTEXT, static_cast<WPARAM>(value));
}

void TextBoxEx::SetAutoScrollH(bool value) {
  m_bAutoScrollH = value;
  ReportChange("AutoScrollH");
  BuildEditWindow();
}

void TextBoxEx::SetAutoScrollV(bool value) {
  m_bAutoScrollV = value;
  ReportChange("AutoScrollV");
  BuildEditWindow();
}

// The text is read from the window each time, not from m_sStoredText. With no edit window the
// result is empty.
std::string TextBoxEx::Text() {
  RefreshTextBuffer();
  if (m_lTextLength <= 0 || !m_hWndEdit) return {};
  return m_sTextBuffer.substr(0, static_cast<size_t>(m_lTextLength));
}

// m_sStoredText is the text that WriteProperties saves, and the text that a first BuildEditWindow
// puts into the window.
void TextBoxEx::SetText(std::string_view value) {
  m_sStoredText = value;
  SetIsDirty(false);
  ReportChange("Text");
  if (m_hWndEdit) Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_sStoredText.c_str()));
}

// EM_GETSEL writes character offsets into the two DWORDs. Both stay 0 when there is no edit
// window.
void TextBoxEx::GetSelection(LONG& lStart, LONG& lEnd) const {
  DWORD start = 0, end = 0;
  if (m_hWndEdit) Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  lStart = static_cast<LONG>(start);
  lEnd = static_cast<LONG>(end);
}

LONG TextBoxEx::SelStart() const {
  LONG start = 0, end = 0;
  GetSelection(start, end);
  return start;
}

// The start and the end are the same index, so this places the caret there and leaves nothing
// selected.
void TextBoxEx::SetSelStart(LONG value) { Send(EM_SETSEL, static_cast<WPARAM>(value), value); }

LONG TextBoxEx::SelLength() const {
  LONG start = 0, end = 0;
  GetSelection(start, end);
  return end - start;
}

// The start is kept and the end becomes start plus the length. For example, a start of 4 and a
// length of 3 select offsets 4 to 7.
void TextBoxEx::SetSelLength(LONG value) {
  LONG start = SelStart();
  Send(EM_SETSEL, static_cast<WPARAM>(start), start + value);
}

// The whole text is read and cut. For example, "hello world" with offsets 6 to 11 selected gives
// "world". The result is empty when nothing is selected or the start lies past the text.
std::string TextBoxEx::SelText() {
  LONG start = 0, end = 0;
  GetSelection(start, end);
  std::string text = Text();
  if (text.empty() || end <= start || static_cast<size_t>(start) >= text.size()) return {};
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// The replacement can be undone only when the edit control can already undo something; otherwise
// EM_REPLACESEL gets FALSE.
void TextBoxEx::SetSelText(std::string_view value) {
  std::string text(value);
  WPARAM undo = Send(EM_CANUNDO) ? TRUE : FALSE;
  Send(EM_REPLACESEL, undo, reinterpret_cast<LPARAM>(text.c_str()));
}

// The selection is saved and the caret is moved to the end, where SetSelText inserts the text. The
// old selection is then put back. For example, "ab" with "b" selected and "cd" appended becomes
// "abcd" with "b" still selected.
void TextBoxEx::SetTextAppend(std::string_view value) {
  LONG start = 0, end = 0;
  GetSelection(start, end);
  LRESULT length = Send(WM_GETTEXTLENGTH);
  Send(EM_SETSEL, static_cast<WPARAM>(length), length);
  SetSelText(value);
  Send(EM_SETSEL, static_cast<WPARAM>(start), end);
}

void TextBoxEx::SetAutoHighLight(bool value) {
  m_bAutoHighLight = value;
  ReportChange("AutoHighLight");
}

void TextBoxEx::SetIgnoreChangeEvent(bool value) {
  m_bIgnoreChangeEvent = value;
  ReportChange("IgnoreChangeEvent");
}

// This is the edit control's own modify flag, so it is false when there is no window.
bool TextBoxEx::IsDirty() const { return Send(EM_GETMODIFY) != 0; }

void TextBoxEx::SetIsDirty(bool value) { Send(EM_SETMODIFY, value ? TRUE : FALSE); }

// The caret position becomes a character index through EM_CHARFROMPOS. EM_LINEINDEX with -1 gives
// the start of the caret's line, and the column is the difference. For example, a line starting at
// 70000 with the caret at 70005 gives 4469 - 4464 = 5.
LONG TextBoxEx::CurrentColumn() const {
  if (!m_hWndEdit) return 0;
  POINT caret{};
  GetCaretPos(&caret);
  LRESULT found = Send(EM_CHARFROMPOS, 0, MakeLong(static_cast<SHORT>(caret.y), static_cast<SHORT>(caret.x)));
  LONG lineStart = static_cast<LONG>(Send(EM_LINEINDEX, static_cast<WPARAM>(-1)));
  // The answer holds only the low 16 bits of the index; counted from the line's start they
  // still give the column on a line shorter than 65536 characters, however long the text.
  auto low = static_cast<USHORT>(static_cast<ULONG>(found) & 0xFFFFu);
  return static_cast<LONG>(static_cast<USHORT>(low - static_cast<USHORT>(static_cast<ULONG>(lineStart) & 0xFFFFu)));
}

// The line number is zero-based, as EM_LINEFROMCHAR returns it.
LONG TextBoxEx::LineForCharacterIndex(LONG lIndex) const {
  return static_cast<LONG>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(lIndex)));
}

// EM_POSFROMCHAR packs x into the low word and y into the high word. Each is taken as an unsigned
// 16-bit value.
void TextBoxEx::GetPosFromChar(LONG lIndex, LONG& xPixels, LONG& yPixels) const {
  auto pos = static_cast<ULONG>(Send(EM_POSFROMCHAR, static_cast<WPARAM>(lIndex)));
  xPixels = static_cast<LONG>(pos & 0xFFFFu);
  yPixels = static_cast<LONG>((pos >> 16) & 0xFFFFu);
}

// A negative start gives an empty Variant. If lEnd is below lStart, the text runs from lStart to
// the end. Otherwise it runs from lStart up to lEnd, but only when lEnd is below the text length.
// For example, with "abcdef", (1,3) gives "bc" and (2,-1) gives "cdef".
Variant TextBoxEx::TextInRange(LONG lStart, LONG lEnd) {
  if (lStart < 0) return Variant();
  RefreshTextBuffer();
  const auto length = static_cast<size_t>(std::max<LONG>(m_lTextLength, 0));
  const auto start = static_cast<size_t>(lStart);
  if (lEnd < lStart) {
    if (length > start) return Variant(std::string_view(m_sTextBuffer).substr(start, length - start));
  } else if (length > static_cast<size_t>(lEnd)) {
    return Variant(std::string_view(m_sTextBuffer).substr(start, static_cast<size_t>(lEnd - lStart)));
  }
  return Variant();
}

// This is the zero-based line that holds the start of the selection.
LONG TextBoxEx::CurrentLine() const { return LineForCharacterIndex(SelStart()); }

LONG TextBoxEx::FirstVisibleLine() const { return static_cast<LONG>(Send(EM_GETFIRSTVISIBLELINE)); }

// EM_GETMARGINS returns the left margin in the low word and the right margin in the high word, as
// RightMargin reads it.
SHORT TextBoxEx::LeftMargin() const { return LoWord(static_cast<LONG>(Send(EM_GETMARGINS))); }

SHORT TextBoxEx::RightMargin() const { return HiWord(static_cast<LONG>(Send(EM_GETMARGINS))); }

// Both margin flags are sent, so the other margin is read first and written back unchanged.
void TextBoxEx::SetLeftMargin(SHORT value) {
  SHORT right = RightMargin();
  Send(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLong(right, value));
}

void TextBoxEx::SetRightMargin(SHORT value) {
  SHORT left = LeftMargin();
  Send(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLong(value, left));
}

// Only the first byte counts. An empty string sends 0, which makes the edit control show its text
// as typed.
void TextBoxEx::SetPasswordChar(std::string_view value) {
  m_sPasswordChar = value;
  ReportChange("PasswordChar");
  if (m_hWndEdit) Send(EM_SETPASSWORDCHAR, value.empty() ? 0 : static_cast<unsigned char>(value.front()));
}

// Line numbers here are 1-based. EM_LINESCROLL scrolls by lLine-1 lines from the current position.
// The caret is then put at the start of that line. For example, ScrollToLine(5) scrolls 4 lines
// and moves the caret to the fifth line.
void TextBoxEx::ScrollToLine(LONG lLine) {
  Send(EM_LINESCROLL, 0, lLine - 1);
  SetSelStart(static_cast<LONG>(Send(EM_LINEINDEX, static_cast<WPARAM>(lLine - 1))));
  ScrollCaret();
}

void TextBoxEx::ScrollCaret() { Send(EM_SCROLLCARET); }

void TextBoxEx::Refresh() { UserControl::Refresh(); }

// The number is sent as a message with both parameters zero, so callers pass WM_CUT, WM_COPY,
// WM_PASTE, WM_CLEAR or WM_UNDO.
void TextBoxEx::EditPerform(LONG EditFunction) { Send(static_cast<UINT>(EditFunction)); }

// Any other number gives false. Pasting needs text on the clipboard. Cut and clear need both an
// unlocked control and a selection.
bool TextBoxEx::CanEditPerform(LONG EditFunction) const {
  switch (EditFunction) {
    case WM_CUT:
    case WM_CLEAR: return !m_bLocked && SelLength() >= 1;
    case WM_COPY: return SelLength() >= 1;
    case WM_PASTE: return !m_bLocked && IsClipboardFormatAvailable(CF_TEXT);
    case WM_UNDO: return !m_bLocked && Send(EM_CANUNDO) != 0;
    default: return false;
  }
}

// The name reported here, "TrapTab", is also the key that both property routines use.
void TextBoxEx::SetTrapTabKey(bool value) {
  m_bTrapTabKey = value;
  ReportChange("TrapTab");
}

// The pointer is handed out without adding a reference. It stays valid while m_cAccelerators holds
// the object.
vlIPAO* TextBoxEx::AcceleratorInterface() const { return m_cAccelerators.get(); }

// ---- Lifecycle --------------------------------------------------------------------------------

void TextBoxEx::UserControl_Initialize() {
  // The control's scale is set to pixels, the unit its sizing code works in.
  SetScaleMode(runtime::forms::rtPixels);
  tmrDelayedEvent.emplace(*this);
  // A failure raises here, so neither client is made. The destructor's null checks cover that
  // case.
  runtime::com::check(
      CoCreateInstance(CLSID_vlGSubclass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cSubclass.put())));
  // The client starts with emrConsume as its response. The late-bound MsgResponse reads the
  // response back from this client.
  m_cClient = runtime::com::make<SubclassClient>(*this, emrConsume);
  m_cAccelerators = runtime::com::make<AcceleratorClient>(*this);
}

// These are the defaults for a newly placed control. The window hooked here is kept in
// m_hWndHooked, so that Terminate unhooks the same handle.
void TextBoxEx::UserControl_InitProperties() {
  m_hWndHooked = hWnd();
  HookIPAO(m_cAccelerators.get(), m_hWndHooked);
  m_lAlignment = 0;
  m_lAppearance = kAppearanceSunken;
  m_bAutoHighLight = false;
  m_bAutoScrollH = true;
  m_bAutoScrollV = true;
  m_lBackColor = kDefaultBackColor;
  UserControl::SetBackColor(static_cast<OLE_COLOR>(m_lBackColor));
  m_lBorderStyle = 0;
  m_bDisableColumnChangeEvent = false;
  m_bDisableContextMenu = false;
  m_lDisabledForeColor = kDefaultDisabledForeColor;
  m_bEnabled = true;
  // A new control takes the container's ambient font.
  UserControl::SetFont(Ambient().Font);
  m_lForeColor = kDefaultForeColor;
  m_bHideSelection = true;
  m_bIgnoreChangeEvent = false;
  m_bLocked = false;
  m_lLockedBackColor = kDefaultLockedBackColor;
  m_lLockedForeColor = kDefaultLockedForeColor;
  m_lMaxLength = 0;
  m_bMultiLine = false;
  m_sPasswordChar.clear();
  m_lScrollBars = 0;
  m_sStoredText.clear();
  m_sVersion = kVersion;
  m_sIndentUnit = kIndentUnit;
  m_bTrapTabKey = false;
  // Sizing is allowed before the window is built, so that the Resize events which follow can place
  // the edit window.
  m_bSizingAllowed = true;
  ApplyStartedProperties();
}

// Every fallback here matches the default that UserControl_InitProperties sets. A bag without a
// key therefore gives the same control as a fresh start.
void TextBoxEx::UserControl_ReadProperties(PropertyBag& PropBag) {
  m_hWndHooked = hWnd();
  HookIPAO(m_cAccelerators.get(), m_hWndHooked);
  auto number = [&](std::string_view key, LONG fallback) {
    return PropBag.ReadProperty(key, Variant(fallback)).to_long();
  };
  auto flag = [&](std::string_view key, bool fallback) {
    return PropBag.ReadProperty(key, Variant(fallback)).to_bool();
  };
  m_lAlignment = number("Alignment", 0);
  m_lAppearance = number("Appearance", kAppearanceSunken);
  m_bAutoHighLight = flag("AutoHighLight", false);
  m_bAutoScrollH = flag("AutoScrollH", true);
  m_bAutoScrollV = flag("AutoScrollV", true);
  m_lBackColor = number("BackColor", kDefaultBackColor);
  UserControl::SetBackColor(static_cast<OLE_COLOR>(m_lBackColor));
  m_lBorderStyle = number("BorderStyle", 0);
  m_bDisableContextMenu = flag("DisableContextMenu", false);
  m_bDisableColumnChangeEvent = flag("DisableColumnChangeEvent", false);
  m_lDisabledForeColor = number("DisabledForeColor", kDefaultDisabledForeColor);
  m_bEnabled = flag("Enabled", true);
  // Only a stored font object is used. Any other stored value, or none, gives the ambient font.
  Variant font = PropBag.ReadProperty("Font");
  if (font.vt == VT_DISPATCH || font.vt == VT_UNKNOWN)
    UserControl::SetFont(runtime::forms::font_from_object(font.punkVal));
  else UserControl::SetFont(Ambient().Font);
  m_lForeColor = number("ForeColor", kDefaultForeColor);
  m_bHideSelection = flag("HideSelection", true);
  m_bIgnoreChangeEvent = flag("IgnoreChangeEvent", false);
  m_bLocked = flag("Locked", false);
  m_lLockedBackColor = number("LockedBackColor", kDefaultLockedBackColor);
  m_lLockedForeColor = number("LockedForeColor", kDefaultLockedForeColor);
  m_lMaxLength = number("MaxLength", 0);
  m_bMultiLine = flag("MultiLine", false);
  m_sPasswordChar = PropBag.ReadProperty("PasswordChar", Variant("")).to_string();
  m_lScrollBars = number("ScrollBars", 0);
  m_sStoredText = PropBag.ReadProperty("Text", Variant("")).to_string();
  m_sVersion = PropBag.ReadProperty("Version", Variant(kVersion)).to_string();
  m_bTrapTabKey = flag("TrapTab", false);
  // The indent unit is not in the bag and takes its constant again.
  m_sIndentUnit = kIndentUnit;
  m_bSizingAllowed = true;
  ApplyStartedProperties();
}

// The common end of both starts.
void TextBoxEx::ApplyStartedProperties() {
  // The order matters. The colours are set up without a redraw because there is no edit window
  // yet. Design mode must be known before BuildEditWindow, which makes no window in design mode.
  UserControl::SetEnabled(m_bEnabled);
  UpdateColors(false, false);
  DetectDesignMode();
  BuildEditWindow();
}

// Most values are written along with their default. DisabledForeColor and the Locked colours take
// their default through GetOleColorValue, as RGB. The Version value is not written.
void TextBoxEx::UserControl_WriteProperties(PropertyBag& PropBag) {
  auto number = [&](std::string_view key, LONG value, LONG fallback) {
    PropBag.WriteProperty(key, Variant(value), Variant(fallback));
  };
  auto flag = [&](std::string_view key, bool value, bool fallback) {
    PropBag.WriteProperty(key, Variant(value), Variant(fallback));
  };
  number("Alignment", m_lAlignment, 0);
  PropBag.WriteProperty("Appearance", Variant(m_lAppearance));
  flag("AutoHighLight", m_bAutoHighLight, false);
  flag("AutoScrollH", m_bAutoScrollH, true);
  flag("AutoScrollV", m_bAutoScrollV, true);
  number("BackColor", m_lBackColor, kDefaultBackColor);
  number("BorderStyle", m_lBorderStyle, 0);
  flag("DisableColumnChangeEvent", m_bDisableColumnChangeEvent, false);
  flag("DisableContextMenu", m_bDisableContextMenu, false);
  number("DisabledForeColor", m_lDisabledForeColor, GetOleColorValue(kDefaultDisabledForeColor));
  flag("Enabled", m_bEnabled, true);
  // Both the current font and the ambient font are turned into new standard font objects for the
  // write.
  PropBag.WriteProperty("Font", Variant(runtime::forms::make_std_font(Font()).get()),
                        Variant(runtime::forms::make_std_font(Ambient().Font).get()));
  number("ForeColor", m_lForeColor, kDefaultForeColor);
  flag("HideSelection", m_bHideSelection, true);
  flag("IgnoreChangeEvent", m_bIgnoreChangeEvent, false);
  flag("Locked", m_bLocked, false);
  number("LockedBackColor", m_lLockedBackColor, GetOleColorValue(kDefaultLockedBackColor));
  number("LockedForeColor", m_lLockedForeColor, GetOleColorValue(kDefaultLockedForeColor));
  number("MaxLength", m_lMaxLength, 0);
  PropBag.WriteProperty("MultiLine", Variant(m_bMultiLine));
  PropBag.WriteProperty("PasswordChar", Variant(m_sPasswordChar), Variant(""));
  PropBag.WriteProperty("ScrollBars", Variant(m_lScrollBars));
  PropBag.WriteProperty("Text", Variant(m_sStoredText), Variant(""));
  flag("TrapTab", m_bTrapTabKey, false);
}

// In design mode only the height is kept. m_bInResize stops the Resize that is caused by
// KeepDesignHeight's own height change from running it again. At run time nothing happens while
// CalculateSizes has turned sizing off.
void TextBoxEx::UserControl_Resize() {
  if (m_bDesignMode) {
    if (!m_bInResize) {
      m_bInResize = true;
      KeepDesignHeight();
      m_bInResize = false;
    }
    UserControl::Refresh();
    return;
  }
  if (!m_bSizingAllowed || m_bInResize) return;
  m_bInResize = true;
  if (m_hWndEdit) {
    // With true, CalculateSizes takes the width again from the client area and changes nothing on
    // the extender.
    CalculateSizes(true);
    SetWindowPos(m_hWndEdit, nullptr, m_lEditLeft, m_lEditTop, m_lEditWidth, m_lEditHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_bInResize = false;
}

// Only design mode paints. At run time the edit window covers the control.
void TextBoxEx::UserControl_Paint() {
  if (m_bDesignMode) PaintDesignPlaceholder();
}

// The placeholder shows the name the container knows the control by.
void TextBoxEx::UserControl_AmbientChanged(const std::string& PropertyName) {
  // Any other ambient change is ignored.
  if (m_bDesignMode && PropertyName == "DisplayName") UserControl::Refresh();
}

void TextBoxEx::UserControl_Terminate() {
  // The timer is stopped and any pending event dropped before the edit window goes.
  if (tmrDelayedEvent) tmrDelayedEvent->put_Interval(0);
  m_bPending = false;
  // This detaches the subclass and frees the background brush along with the window.
  DestroyEditWindow();
  UnhookIPAO(m_hWndHooked);
  m_hWndHooked = nullptr;
  // Nothing reaches the control after its end, whatever the library still holds.
  tmrDelayedEvent.reset();
}

// ---- The edit window --------------------------------------------------------------------------

LRESULT TextBoxEx::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
  // Every call with no edit window returns 0. The getters rely on this, so for example IsDirty is
  // false and LineCount is 0.
  return m_hWndEdit ? SendMessageA(m_hWndEdit, msg, wParam, lParam) : 0;
}

// One extra byte is allocated because WM_GETTEXT counts the terminator in its buffer size. For
// example, "abc" has length 3, a buffer of 4, and 3 bytes copied. The result is cut to the copied
// count.
std::string TextBoxEx::WindowText() const {
  if (!m_hWndEdit) return {};
  // Sized from the text's length, so that no text is ever cut.
  auto length = static_cast<size_t>(std::max<LRESULT>(Send(WM_GETTEXTLENGTH), 0));
  std::string text(length + 1, '\0');
  auto got = static_cast<size_t>(
      std::max<LRESULT>(Send(WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data())), 0));
  text.resize(std::min(got, length));
  return text;
}

// The length is reset before the read, so a failed read leaves it at 0.
void TextBoxEx::RefreshTextBuffer() {
  m_lTextLength = 0;
  m_sTextBuffer = WindowText();
  m_lTextLength = static_cast<LONG>(m_sTextBuffer.size());
}

// A rebuild takes the text and the selection from the old window. A first build uses
// m_sStoredText. Design mode and a control without a window make nothing.
void TextBoxEx::BuildEditWindow() {
  if (m_bDesignMode || !window()) return;
  std::string text;
  LONG selStart = 0, selEnd = 0;
  const bool bRebuild = m_hWndEdit != nullptr;
  if (bRebuild) {
    text = WindowText();
    GetSelection(selStart, selEnd);
    DestroyEditWindow();
  } else {
    text = m_sStoredText;
  }
  DWORD style = kBaseStyle;
  // Alignment 0 adds no flag and leaves the text left-aligned. 1 is right and 2 is centre.
  if (m_lAlignment == 1) style |= ES_RIGHT;
  if (m_lAlignment == 2) style |= ES_CENTER;
  // A plain border appears only with the flat appearance and a non-zero BorderStyle. The other
  // appearances get their edge from exStyle.
  if (m_lAppearance == kAppearanceFlat && m_lBorderStyle != 0) style |= WS_BORDER;
  if (!m_bHideSelection) style |= ES_NOHIDESEL;
  // Scroll bars apply only to a multiline box. ScrollBars 1 is horizontal, 2 is vertical and 3 is
  // both.
  const bool bScrolling = m_bMultiLine && m_lScrollBars != 0;
  if (m_bMultiLine) {
    style |= ES_MULTILINE;
    if (m_lScrollBars == 1) style |= WS_HSCROLL;
    if (m_lScrollBars == 2) style |= WS_VSCROLL;
    if (m_lScrollBars == 3) style |= WS_HSCROLL | WS_VSCROLL;
  }
  // For example, a multiline box with ScrollBars 2, AutoScrollH false and AutoScrollV true gets
  // WS_VSCROLL and ES_AUTOVSCROLL. A single-line box, or one without scroll bars, gets only
  // ES_AUTOHSCROLL, and AutoScrollV is ignored there.
  if (bScrolling) {
    if (m_bAutoScrollH) style |= ES_AUTOHSCROLL;
    if (m_bAutoScrollV) style |= ES_AUTOVSCROLL;
  } else if (m_bAutoScrollH) {
    style |= ES_AUTOHSCROLL;
  }
  // The sunken appearance gets a client edge and the static appearance a static edge. The flat
  // appearance gets no extended edge.
  DWORD exStyle = 0;
  if (m_lAppearance == kAppearanceSunken) exStyle = WS_EX_CLIENTEDGE;
  if (m_lAppearance == kAppearanceStatic) exStyle = WS_EX_STATICEDGE;
  // This fills m_lEditLeft, Top, Width and Height, and may grow the extender to the smallest
  // height.
  CalculateSizes(false);
  m_hWndEdit = CreateWindowExA(exStyle, "Edit", "", style, m_lEditLeft, m_lEditTop, m_lEditWidth, m_lEditHeight,
                               window(), nullptr, runtime::App().hInstance(), nullptr);
  // If creation fails, m_hWndEdit stays null and every later Send returns 0.
  if (!m_hWndEdit) return;
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(runtime::forms::font_handle(Font())), TRUE);
  Send(EM_LIMITTEXT, static_cast<WPARAM>(m_lMaxLength));
  Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The new window takes its margins from the font through EC_USEFONTINFO.
  Send(EM_SETMARGINS, 0xFFFFFFFFu, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
  Send(EM_SETPASSWORDCHAR, m_sPasswordChar.empty() ? 0 : static_cast<unsigned char>(m_sPasswordChar.front()));
  // A new window for the same text keeps where the user was in it.
  if (bRebuild) Send(EM_SETSEL, static_cast<WPARAM>(selStart), selEnd);
  ShowWindow(m_hWndEdit, SW_SHOW);
  // The messages are attached only once the window exists. DestroyEditWindow detaches them before
  // the window goes.
  AttachMessages();
}

// The handle is cleared before DestroyWindow, so that Sends made while the window is being
// destroyed return 0 instead of reaching it.
void TextBoxEx::DestroyEditWindow() {
  if (!m_hWndEdit) return;
  DetachMessages();
  UpdateColors(true, false);
  HWND hwnd = m_hWndEdit;
  m_hWndEdit = nullptr;
  DestroyWindow(hwnd);
}

// The width is kept in twips in m_lStoredWidth and turned back into pixels. For example, a 200 px
// client at 15 twips per pixel stores 3000 and gives 3000 / 15 = 200. The height is the client's
// height, raised to at least the minimum.
void TextBoxEx::CalculateSizes(bool bResizing) {
  try {
    m_lEditLeft = 0;
    m_lEditTop = 0;
    RECT client{};
    if (window()) GetClientRect(window(), &client);
    const double tppX = Screen().TwipsPerPixelX();
    const double tppY = Screen().TwipsPerPixelY();
    if (bResizing || m_lStoredWidth == 0) m_lStoredWidth = rounded(client.right * tppX);
    // The divisor is held at 1 or more, so a twips-per-pixel value that rounds to 0 cannot divide
    // by zero.
    m_lEditWidth = m_lStoredWidth / std::max<LONG>(rounded(tppX), 1);
    m_lEditHeight = client.bottom;
    SIZE w{};
    if (HDC dc = hDC()) GetTextExtentPoint32A(dc, "W", 1, &w);
    const LONG minimum = w.cy + kMinimumHeightPad;
    // A resize only takes the new sizes. It never changes the extender, so it cannot cause another
    // resize.
    if (bResizing) {
      m_bSizingAllowed = true;
      return;
    }
    if (m_lEditHeight < minimum) m_lEditHeight = minimum;
    // Sizing is off while the extender changes size, so the Resize events this causes return at
    // once. For example, 16 px text and an 18 px client set the height to 22 * 15 = 330 twips.
    m_bSizingAllowed = false;
    if (client.right != m_lEditWidth && m_lEditWidth >= 0) Extender().SetWidth(m_lEditWidth * tppX);
    if (client.bottom < minimum) Extender().SetHeight(minimum * tppY);
    m_bSizingAllowed = true;
  } catch (const runtime::Error& e) {
    ShowRoutineError("Error in TextBoxEx::CalculateSizes", e);
    m_bSizingAllowed = true;
  }
}

// System colours are resolved through OleTranslateColor. A value that does not translate is
// reported in a message box and gives 0.
LONG TextBoxEx::GetOleColorValue(LONG lColor) const {
  COLORREF rgb = 0;
  if (FAILED(OleTranslateColor(static_cast<OLE_COLOR>(lColor), nullptr, &rgb))) {
    ShowRoutineError("Error in TextBoxEx::GetOleColorValue()",
                     runtime::Error(kInvalidArgument, "TextBoxEx", "Invalid procedure call or argument"));
    return 0;
  }
  return static_cast<LONG>(rgb);
}

// The brush is released every time. DestroyEditWindow passes bReleaseOnly to stop there. Locked
// takes priority: the Locked pair is chosen before Enabled is looked at, and a disabled box keeps
// the normal back colour.
void TextBoxEx::UpdateColors(bool bReleaseOnly, bool bRedraw) {
  if (m_hBackBrush) {
    DeleteObject(m_hBackBrush);
    m_hBackBrush = nullptr;
  }
  if (bReleaseOnly) return;
  LONG back = GetOleColorValue(m_bLocked ? m_lLockedBackColor : m_lBackColor);
  LONG text = GetOleColorValue(m_bLocked ? m_lLockedForeColor : (m_bEnabled ? m_lForeColor : m_lDisabledForeColor));
  // A redraw is needed when a locked box is asked to redraw, or when a redraw is asked and a
  // translated colour changed. A disabled, unlocked box is always redrawn.
  bool bNeeded = (bRedraw && m_bLocked) || (bRedraw && (back != m_lBackColorNow || text != m_lTextColor)) ||
                 (!m_bEnabled && !m_bLocked);
  // The translated colours are kept, so that the next call can tell whether anything changed.
  m_lBackColorNow = back;
  m_lTextColor = text;
  if (bNeeded && m_hWndEdit) {
    RECT r{0, 0, m_lEditWidth + kRedrawPad, m_lEditHeight + kRedrawPad};
    InvalidateRect(m_hWndEdit, &r, TRUE);
  }
}

// The container's UserMode is false while the control is being designed.
void TextBoxEx::DetectDesignMode() { m_bDesignMode = !Ambient().UserMode; }

// At design time the control stays as high as its border and one line of its text.
void TextBoxEx::KeepDesignHeight() {
  HDC dc = hDC();
  if (!dc || !window()) return;
  const std::string text = m_sStoredText.empty() ? std::string(kDesignSample) : m_sStoredText;
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  LONG border = kDesignBorderEdged;
  // The flat appearance with BorderStyle 1 allows 4 px, a flat one without a border 2 px, and the
  // other appearances 6 px. For example, 16 px text on a sunken box needs 22 px.
  if (m_lAppearance == kAppearanceFlat) border = m_lBorderStyle == 1 ? kDesignBorderFramed : kDesignBorderPlain;
  RECT client{};
  GetClientRect(window(), &client);
  const LONG minimum = border + size.cy;
  // The height only grows here; a taller control is left as it is.
  if (client.bottom < minimum) Extender().SetHeight(minimum * Screen().TwipsPerPixelY());
}

// The control is filled with the translated BackColor. A border is drawn to match the appearance,
// and the container's display name is written just inside it.
void TextBoxEx::PaintDesignPlaceholder() {
  HDC dc = hDC();
  RECT r{};
  GetClientRect(window(), &r);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetOleColorValue(m_lBackColor)));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  const std::string name = Ambient().DisplayName;
  SetBkMode(dc, TRANSPARENT);
  if (m_lAppearance == kAppearanceFlat) {
    if (m_lBorderStyle == 1) {
      FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      TextOutA(dc, 3, 1, name.c_str(), static_cast<int>(name.size()));
    } else {
      TextOutA(dc, 0, 0, name.c_str(), static_cast<int>(name.size()));
    }
  } else {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    TextOutA(dc, 4, 2, name.c_str(), static_cast<int>(name.size()));
  }
}

// ---- Late binding -----------------------------------------------------------------------------

void TextBoxEx::define_members(runtime::forms::LateMembers& m) {
  using runtime::com::Args;
  // The base members are defined first and the members below are added after them. BackColor and
  // ForeColor read back the stored OLE value, not the translated colour.
  UserControl::define_members(m);
  // This wraps a call that has no result, so that it returns an empty Variant.
  auto none = [](auto&& call) {
    return [call](Args& a) {
      call(a);
      return Variant();
    };
  };
  m.property<LONG>(
      "Appearance", [this] { return Appearance(); }, [this](LONG v) { SetAppearance(v); });
  m.property<LONG>("hwnd", [this] { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd())); });
  // Nothing given leaves the font as it is.
  m.add({"Font", [this](Args&) { return Variant(static_cast<IDispatch*>(FontObject().get())); },
         [this](Args&, const VARIANT& v) {
           // A font given as a dispatch or unknown object is used. Any other value type leaves the
           // font unchanged.
           IUnknown* font = v.vt == VT_DISPATCH  ? static_cast<IUnknown*>(v.pdispVal)
                            : v.vt == VT_UNKNOWN ? v.punkVal
                                                 : nullptr;
           if (font) SetFont(runtime::forms::font_from_object(font));
         }});
  m.property<LONG>(
      "BackColor", [this] { return m_lBackColor; }, [this](LONG v) { SetBackColor(static_cast<OLE_COLOR>(v)); });
  m.property<LONG>(
      "ForeColor", [this] { return m_lForeColor; }, [this](LONG v) { SetForeColor(static_cast<OLE_COLOR>(v)); });
  m.property<bool>(
      "MultiLine", [this] { return MultiLine(); }, [this](bool v) { SetMultiLine(v); });
  m.property<LONG>(
      "ScrollBars", [this] { return ScrollBars(); }, [this](LONG v) { SetScrollBars(v); });
  m.property<LONG>(
      "BorderStyle", [this] { return BorderStyle(); }, [this](LONG v) { SetBorderStyle(v); });
  m.property<LONG>(
      "Alignment", [this] { return Alignment(); }, [this](LONG v) { SetAlignment(v); });
  m.property<bool>(
      "DisableColumnChangeEvent", [this] { return DisableColumnChangeEvent(); },
      [this](bool v) { SetDisableColumnChangeEvent(v); });
  m.property<bool>(
      "DisableContextMenu", [this] { return DisableContextMenu(); }, [this](bool v) { SetDisableContextMenu(v); });
  m.property<LONG>(
      "DisabledForeColor", [this] { return DisabledForeColor(); }, [this](LONG v) { SetDisabledForeColor(v); });
  m.property<bool>(
      "Enabled", [this] { return EnabledValue(); }, [this](bool v) { SetEnabled(v); });
  m.property<bool>(
      "HideSelection", [this] { return HideSelection(); }, [this](bool v) { SetHideSelection(v); });
  m.property<LONG>("LineCount", [this] { return LineCount(); });
  m.property<bool>(
      "Locked", [this] { return Locked(); }, [this](bool v) { SetLocked(v); });
  m.property<LONG>(
      "LockedBackColor", [this] { return LockedBackColor(); }, [this](LONG v) { SetLockedBackColor(v); });
  m.property<LONG>(
      "LockedForeColor", [this] { return LockedForeColor(); }, [this](LONG v) { SetLockedForeColor(v); });
  m.property<LONG>(
      "MaxLength", [this] { return MaxLength(); }, [this](LONG v) { SetMaxLength(v); });
  m.property<bool>(
      "AutoScrollH", [this] { return AutoScrollH(); }, [this](bool v) { SetAutoScrollH(v); });
  m.property<bool>(
      "AutoScrollV", [this] { return AutoScrollV(); }, [this](bool v) { SetAutoScrollV(v); });
  m.property<std::string>(
      "Text", [this] { return Text(); }, [this](std::string v) { SetText(v); });
  m.property<LONG>(
      "SelStart", [this] { return SelStart(); }, [this](LONG v) { SetSelStart(v); });
  m.property<LONG>(
      "SelLength", [this] { return SelLength(); }, [this](LONG v) { SetSelLength(v); });
  m.property<std::string>(
      "SelText", [this] { return SelText(); }, [this](std::string v) { SetSelText(v); });
  // TextAppend can only be written; its getter is null.
  m.add({"TextAppend", nullptr,
         [this](Args&, const VARIANT& v) { SetTextAppend(static_cast<const Variant&>(v).to_string()); }});
  m.property<bool>(
      "AutoHighLight", [this] { return AutoHighLight(); }, [this](bool v) { SetAutoHighLight(v); });
  m.property<bool>(
      "IgnoreChangeEvent", [this] { return IgnoreChangeEvent(); }, [this](bool v) { SetIgnoreChangeEvent(v); });
  m.property<bool>(
      "IsDirty", [this] { return IsDirty(); }, [this](bool v) { SetIsDirty(v); });
  m.property<std::string>(
      "version", [this] { return version(); }, [this](std::string v) { Setversion(v); });
  m.property<LONG>("CurrentColumn", [this] { return CurrentColumn(); });
  m.method("LineForCharacterIndex", [this](Args& a) { return Variant(LineForCharacterIndex(a.i4(0))); });
  // The two places go back into the caller's by-reference variables.
  m.method("GetPosFromChar", [this](Args& a) {
    LONG x = 0, y = 0;
    GetPosFromChar(a.i4(0), x, y);
    if (!a.missing(1)) static_cast<Variant&>(a[1]) = Variant(x);
    if (!a.missing(2)) static_cast<Variant&>(a[2]) = Variant(y);
    return Variant();
  });
  // A missing end is taken as 0. For example, TextInRange(3) has an end below its start, so it
  // returns the text from offset 3 to the end.
  m.method("TextInRange", [this](Args& a) { return TextInRange(a.i4(0), a.missing(1) ? 0 : a.i4(1)); });
  m.property<LONG>("CurrentLine", [this] { return CurrentLine(); });
  m.property<LONG>("FirstVisibleLine", [this] { return FirstVisibleLine(); });
  m.property<SHORT>(
      "LeftMargin", [this] { return LeftMargin(); }, [this](SHORT v) { SetLeftMargin(v); });
  m.property<SHORT>(
      "RightMargin", [this] { return RightMargin(); }, [this](SHORT v) { SetRightMargin(v); });
  m.property<std::string>(
      "PasswordChar", [this] { return PasswordChar(); }, [this](std::string v) { SetPasswordChar(v); });
  m.method("ScrollToLine", none([this](Args& a) { ScrollToLine(a.i4(0)); }));
  m.method("ScrollCaret", none([this](Args&) { ScrollCaret(); }));
  m.method("Refresh", none([this](Args&) { Refresh(); }));
  m.method("EditPerform", none([this](Args& a) { EditPerform(a.i4(0)); }));
  m.method("CanEditPerform", [this](Args& a) { return Variant(CanEditPerform(a.i4(0))); });
  m.property<bool>(
      "TrapTabKey", [this] { return TrapTabKey(); }, [this](bool v) { SetTrapTabKey(v); });
  // The accelerator hook's call, with its by-reference message fields written back.
  m.method("TranslateAccelerator", [this](Args& a) {
    // The eight arguments are read in order, with argument 4 read as a 16-bit value. Only
    // positions 2, 3, 6 and 7 are written back to the caller's variables after the call.
    LONG wParam = a.i4(2), lParam = a.i4(3), y = a.i4(6), time = a.i4(7);
    const LONG result = TranslateAccelerator(a.i4(0), a.i4(1), wParam, lParam, a.i2(4), a.i4(5), y, time);
    const LONG back[] = {wParam, lParam, y, time};
    const size_t at[] = {2, 3, 6, 7};
    for (size_t i = 0; i < 4; ++i) static_cast<Variant&>(a[at[i]]) = Variant(back[i]);
    return Variant(result);
  });
  // The response is read from the subclass client each time. Writing it does nothing.
  m.property<LONG>(
      "MsgResponse",
      [this] {
        EMsgResponse response{};
        m_cClient->get_MsgResponse(&response);
        return static_cast<LONG>(response);
      },
      [](LONG) {});
  // WindowProc is not offered by name: its lParam carries an address, which a Long cannot hold.
  m.set_default("Text");
}
