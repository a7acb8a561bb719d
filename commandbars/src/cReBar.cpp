/*
 * Hosts a Win32 rebar on a given host window and places other windows, such as toolbars, into its
 * bands. m_tBands maps each band's id to caller data. m_tParents records each child's former
 * parent and rectangle so that removing a band gives the child back. m_cParent subclasses the form
 * (WM_NOTIFY, WM_DESTROY): it turns rebar notifications into events and removes bands when the
 * form goes. m_cRebarWatch does the same on the rebar's own WM_DESTROY. CreateRebar must run
 * before bands are added. Band access depends on the comctl32 version read at creation, and
 * define_members exposes everything by name.
 */
#include "cReBar.h"

#include <olectl.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "mToolbar.h"
#include "runtime/app.h"
#include "runtime/error.h"
#include "runtime/forms/form.h"
#include "runtime/forms/screen.h"

using runtime::com::Variant;

namespace {

constexpr DWORD kRebarWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER;
constexpr DWORD kRebarStyle =
    CCS_NORESIZE | CCS_NODIVIDER | RBS_VARHEIGHT | RBS_BANDBORDERS | RBS_AUTOSIZE | RBS_DBLCLKTOGGLE;
// The bits SetPosition clears before applying the new position's style.
constexpr DWORD kOrientationBits = CCS_TOP | CCS_BOTTOM | CCS_VERT;
constexpr DWORD kCommonControlClasses = 0x6FF;
constexpr int kRebarId = 1024;
constexpr LONG kBarFrame = 4;  // RebarHeight is the bar's own thickness and this much more
constexpr UINT kDefaultBandLength = 200;
constexpr int kLowestRebarCode = -14;  // NM_NCHITTEST: rebar notifications are this or lower
// Size of the older band record: used to read bands below comctl32 4.71, and for writes that touch
// only fields inside it.
constexpr UINT kOldBandRecord = REBARBANDINFOA_V3_SIZE;

// Handles go to late-bound callers as 32-bit longs.
LONG AsLong(HWND hwnd) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)); }

bool SameData(const Variant& a, const Variant& b) {
  // A missing or empty stored value, or a missing search value, never matches.
  if (a.is_missing() || a.type() == VT_EMPTY || b.is_missing()) return false;
  bool a_object = a.type() == VT_DISPATCH || a.type() == VT_UNKNOWN;
  bool b_object = b.type() == VT_DISPATCH || b.type() == VT_UNKNOWN;
  // Objects match only by identical interface pointer; an object never equals a non-object.
  if (a_object || b_object) return a_object && b_object && a.punkVal == b.punkVal;
  // Values that cannot be compared (a text and a number that is not one) are not equal.
  try {
    // Two texts are compared as text. Any other pair is compared through to_double, so a text and
    // a number are compared as numbers.
    if (a.type() == VT_BSTR && b.type() == VT_BSTR) return a.to_string() == b.to_string();
    return a.to_double() == b.to_double();
  } catch (const runtime::Error&) { return false; }
}

}  // namespace

// m_cParent hands the form's messages to OnParentMessage. m_cRebarWatch handles only the rebar's
// WM_DESTROY, and swallows every exception because it runs inside a window procedure.
cReBar::cReBar(runtime::forms::Container& container, std::string_view name)
    : UserControl(container, name, "cReBar"),
      m_cParent([this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnParentMessage(h, m, w, l); }),
      m_cRebarWatch([this](HWND, UINT, WPARAM, LPARAM) {
        // The rebar goes with its host: its bands' children go back to their own parents first.
        try {
          if (!m_bTerminating) RemoveAllRebarBands();
        } catch (...) {}
        return LRESULT{0};
      }) {}

cReBar::~cReBar() {
  // Only bitmaps loaded from a resource or a file are owned; a picture's handle is not deleted
  // here.
  if (m_bOwnBitmap && m_hBitmap) DeleteObject(m_hBitmap);
}

// ---- Life ------------------------------------------------------------------------------------

void cReBar::UserControl_Initialize() {
  // comctl32 4.0 is assumed until CreateRebar reads the real version.
  m_lMajor = 4;
  m_lMinor = 0;
  m_bVisible = true;
}

void cReBar::UserControl_InitProperties() {
  // The label shows only at design time; at run time the rebar is a separate window.
  if (!Ambient().UserMode) lblInfo.SetCaption("'Rebar Control'");
  else lblInfo.SetVisible(false);
}

void cReBar::UserControl_Resize() {
  // At run time the control itself is held at 0 by 0.
  if (Ambient().UserMode && (Extender().Width() != 0 || Extender().Height() != 0)) {
    Extender().SetWidth(0);
    Extender().SetHeight(0);
  }
}

// The bands' children go back to where they came from before the rebar goes, so the form keeps
// its toolbar, progress bar and logo.
void cReBar::UserControl_Terminate() {
  // Bands are removed while m_bTerminating is still false, so RemoveBand can take the notification
  // path. Once the flag is set, the handlers and OnNotify do nothing during DestroyRebar.
  RemoveAllRebarBands();
  m_bTerminating = true;
  DestroyRebar();
  ClearBackgroundBitmap();
}

// ---- Creation and removal ----------------------------------------------------------------------

DWORD cReBar::OrientationStyle() const {
  switch (m_lPosition) {
    case ePositionTop: return CCS_TOP;
    case ePositionLeft: return CCS_VERT | CCS_TOP;
    case ePositionRight: return CCS_VERT | CCS_BOTTOM;
    case ePositionBottom: return CCS_BOTTOM;
  }
  // An unknown position gets no orientation bits.
  return 0;
}

bool cReBar::CreateRebar(HWND hWndParent) {
  // Never created at design time.
  if (!Ambient().UserMode) return false;
  DestroyRebar();
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), kCommonControlClasses};
  if (!InitCommonControlsEx(&icc)) return false;
  RECT host{};
  GetWindowRect(hWndParent, &host);
  LONG build = 0;
  // If the version cannot be read, the 4.0 feature set is used: no 4.71 or 5 band features.
  if (!mToolbar::ComCtl32Version(m_lMajor, m_lMinor, build)) {
    m_lMajor = 4;
    m_lMinor = 0;
  }
  // Created at the host's window size at (0,0); RebarSize gives it its real place once a band is
  // added.
  m_hWndRebar =
      CreateWindowExA(WS_EX_TOOLWINDOW, REBARCLASSNAMEA, "", kRebarWindowStyle | OrientationStyle() | kRebarStyle, 0, 0,
                      host.right - host.left, host.bottom - host.top, hWndParent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRebarId)), runtime::App().hInstance(), nullptr);
  if (!m_hWndRebar) return false;
  mToolbar::AddTooltipTool(m_hWndRebar);
  try {
    // The watch is attached only to WM_DESTROY, so the rebar's children can be given back if the
    // host destroys the rebar.
    m_cRebarWatch.Attach(m_hWndRebar, {WM_DESTROY});
  } catch (const runtime::Error&) {
    // Without the library's subclassing the children go with the rebar when the host goes.
  }
  // The position is stored on the window as a property, as AddResizeObject does for other windows.
  SetPropA(m_hWndRebar, kPositionProperty, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(m_lPosition)));
  m_hWndHost = hWndParent;
  mToolbar::AddDockedBar(m_hWndRebar, m_hWndHost);
  return true;
}

void cReBar::AddResizeObject(HWND hWndParent, HWND hWnd, LONG ePosition) {
  // Registers any window as a docked bar with its position; it needs no rebar.
  mToolbar::AddDockedBar(hWnd, hWndParent);
  SetPropA(hWnd, kPositionProperty, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(ePosition)));
}

void cReBar::DestroyRebar() {
  if (!m_hWndRebar) return;
  // Children go back to their parents before the window is destroyed. The watch is detached first
  // so DestroyWindow's WM_DESTROY does not come back here.
  mToolbar::RemoveDockedBar(m_hWndRebar);
  mToolbar::RemoveTooltipTool(m_hWndRebar);
  RemoveAllRebarBands();
  UnsubclassParent();
  m_cRebarWatch.Detach();
  RemovePropA(m_hWndRebar, kPositionProperty);
  ShowWindow(m_hWndRebar, SW_HIDE);
  SetParent(m_hWndRebar, nullptr);
  DestroyWindow(m_hWndRebar);
  m_hWndRebar = nullptr;
  m_hWndHost = nullptr;
}

void cReBar::RemoveAllRebarBands() {
  if (!m_hWndRebar) return;
  // Index 0 is removed count times because later bands move down after each deletion: three bands
  // take three deletions of band 0.
  for (LONG n = BandCount(); n > 0; --n) RemoveBand(0);
  UnsubclassParent();
}

void cReBar::RemoveBand(LONG lBand) {
  if (!m_hWndRebar || !Valid(lBand)) return;
  // From 4.71 on, with the form receiving notifications, RBN_DELETINGBAND and RBN_DELETEDBAND do
  // the restore and the id removal in OnNotify. The other path reads the child and id first,
  // restores the child before deleting, and drops the id after.
  if (AtLeast471() && m_cParent.Attached() && !m_bTerminating) {
    // The deletion notifications give the child back and drop the id while this runs.
    SendMessageA(m_hWndRebar, RB_DELETEBAND, static_cast<WPARAM>(lBand), 0);
  } else {
    REBARBANDINFOA info{};
    bool read = GetBandInfo(lBand, RBBIM_CHILD | RBBIM_ID, info);
    if (read && info.hwndChild) RestoreOriginalParent(info.hwndChild);
    SendMessageA(m_hWndRebar, RB_DELETEBAND, static_cast<WPARAM>(lBand), 0);
    if (read) RemoveBandId(static_cast<LONG>(info.wID));
  }
  // Once the last band goes, the form's subclass is released.
  if (BandCount() == 0) UnsubclassParent();
}

// ---- Bands -----------------------------------------------------------------------------------

bool cReBar::GetBandInfo(LONG lBand, UINT mask, REBARBANDINFOA& info) const {
  // info is zeroed first, so a failed read leaves every field 0.
  info = REBARBANDINFOA{};
  if (!m_hWndRebar || !Valid(lBand)) return false;
  bool full = AtLeast471();
  info.cbSize = full ? sizeof(REBARBANDINFOA) : kOldBandRecord;
  // Text is never read: RBBIM_TEXT is always taken out of the mask.
  info.fMask = mask & ~static_cast<UINT>(RBBIM_TEXT);
  // Below 4.71 the old message and record size are used.
  return SendMessageA(m_hWndRebar, full ? RB_GETBANDINFOA : RB_GETBANDINFO_OLD, static_cast<WPARAM>(lBand),
                      reinterpret_cast<LPARAM>(&info)) != 0;
}

bool cReBar::SetBandInfo(LONG lBand, REBARBANDINFOA& info) {
  return m_hWndRebar &&
         SendMessageA(m_hWndRebar, RB_SETBANDINFOA, static_cast<WPARAM>(lBand), reinterpret_cast<LPARAM>(&info)) != 0;
}

void cReBar::ToggleStyle(LONG lBand, UINT bit, bool bSet) {
  REBARBANDINFOA info{};
  if (!GetBandInfo(lBand, RBBIM_STYLE, info)) return;
  // Nothing is written when the bit already has the wanted state.
  if (((info.fStyle & bit) != 0) == bSet) return;
  UINT style = bSet ? (info.fStyle | bit) : (info.fStyle & ~bit);
  REBARBANDINFOA write{};
  // Writes only the style, with the full record size; its callers run it only from 4.71 on.
  write.cbSize = sizeof write;
  write.fMask = RBBIM_STYLE;
  write.fStyle = style;
  SetBandInfo(lBand, write);
}

bool cReBar::BandVisible(LONG lBand) const {
  REBARBANDINFOA info{};
  // Also false for an invalid index or no rebar.
  return GetBandInfo(lBand, RBBIM_STYLE, info) && !(info.fStyle & RBBS_HIDDEN);
}

void cReBar::SetBandVisible(LONG lBand, bool bState) {
  if (m_hWndRebar && Valid(lBand)) SendMessageA(m_hWndRebar, RB_SHOWBAND, static_cast<WPARAM>(lBand), bState ? 1 : 0);
}

bool cReBar::BandChildEdge(LONG lBand) const {
  REBARBANDINFOA info{};
  // Returns false below 4.71, as BandGripper does; below 5 BandChevron does the same.
  return AtLeast471() && GetBandInfo(lBand, RBBIM_STYLE, info) && (info.fStyle & RBBS_CHILDEDGE);
}

void cReBar::SetBandChildEdge(LONG lBand, bool bState) {
  if (AtLeast471()) ToggleStyle(lBand, RBBS_CHILDEDGE, bState);
}

bool cReBar::BandGripper(LONG lBand) const {
  REBARBANDINFOA info{};
  // RBBS_NOGRIPPER is inverted: true means the gripper shows.
  return AtLeast471() && GetBandInfo(lBand, RBBIM_STYLE, info) && !(info.fStyle & RBBS_NOGRIPPER);
}

void cReBar::SetBandGripper(LONG lBand, bool bState) {
  if (AtLeast471()) ToggleStyle(lBand, RBBS_NOGRIPPER, !bState);
}

bool cReBar::BandChevron(LONG lBand) const {
  REBARBANDINFOA info{};
  return AtLeast5() && GetBandInfo(lBand, RBBIM_STYLE, info) && (info.fStyle & RBBS_USECHEVRON);
}

void cReBar::SetBandChevron(LONG lBand, bool bState) {
  if (!AtLeast5()) return;
  REBARBANDINFOA info{};
  if (!GetBandInfo(lBand, RBBIM_STYLE | RBBIM_CHILDSIZE, info)) return;
  if (((info.fStyle & RBBS_USECHEVRON) != 0) == bState) return;
  REBARBANDINFOA write{};
  write.cbSize = sizeof write;
  write.fMask = RBBIM_STYLE | RBBIM_IDEALSIZE;
  write.fStyle = bState ? (info.fStyle | RBBS_USECHEVRON) : (info.fStyle & ~static_cast<UINT>(RBBS_USECHEVRON));
  // The ideal width becomes the child's minimum width, the width below which the rebar shows the
  // chevron.
  write.cxIdeal = info.cxMinChild;
  SetBandInfo(lBand, write);
}

LONG cReBar::BandChildMinHeight(LONG lBand) const {
  // The getters return -1 for an index Valid rejects and 0 when the band cannot be read;
  // BandChildMaxHeight also returns 0 below 4.71.
  if (!Valid(lBand)) return -1;
  REBARBANDINFOA info{};
  return GetBandInfo(lBand, RBBIM_CHILDSIZE, info) ? static_cast<LONG>(info.cyMinChild) : 0;
}

LONG cReBar::BandChildMaxHeight(LONG lBand) const {
  if (!Valid(lBand)) return -1;
  REBARBANDINFOA info{};
  return AtLeast471() && GetBandInfo(lBand, RBBIM_CHILDSIZE, info) ? static_cast<LONG>(info.cyMaxChild) : 0;
}

LONG cReBar::BandChildMinWidth(LONG lBand) const {
  if (!Valid(lBand)) return -1;
  REBARBANDINFOA info{};
  return GetBandInfo(lBand, RBBIM_CHILDSIZE, info) ? static_cast<LONG>(info.cxMinChild) : 0;
}

void cReBar::SetBandChildMinHeight(LONG lBand, LONG lHeight) {
  REBARBANDINFOA info{};
  // Only bands that hold a child are changed.
  if (!GetBandInfo(lBand, RBBIM_CHILD | RBBIM_CHILDSIZE, info) || !info.hwndChild) return;
  // The minimum sizes lie inside the older record, so that size serves on every version. A
  // negative height wraps: -1 becomes 4294967295.
  info.cbSize = kOldBandRecord;
  info.fMask = RBBIM_CHILDSIZE;
  info.cyMinChild = static_cast<UINT>(lHeight);
  SetBandInfo(lBand, info);
}

void cReBar::SetBandChildMaxHeight(LONG lBand, LONG lHeight) {
  if (!AtLeast471()) return;
  REBARBANDINFOA info{};
  if (!GetBandInfo(lBand, RBBIM_CHILD | RBBIM_CHILDSIZE, info) || !info.hwndChild) return;
  // cyMaxChild lies beyond the older record, so the full size is used, from 4.71 on only.
  info.cbSize = sizeof info;
  info.fMask = RBBIM_CHILDSIZE;
  info.cyMaxChild = static_cast<UINT>(lHeight);
  SetBandInfo(lBand, info);
}

void cReBar::SetBandChildMinWidth(LONG lBand, LONG lWidth) {
  REBARBANDINFOA info{};
  if (!GetBandInfo(lBand, RBBIM_CHILD | RBBIM_CHILDSIZE, info) || !info.hwndChild) return;
  info.cbSize = kOldBandRecord;
  info.fMask = RBBIM_CHILDSIZE;
  info.cxMinChild = static_cast<UINT>(lWidth);
  SetBandInfo(lBand, info);
  // Shrinks the band to its new minimum width.
  SendMessageA(m_hWndRebar, RB_MINIMIZEBAND, static_cast<WPARAM>(lBand), 0);
}

void cReBar::BandChildResized(LONG lBand, LONG lWidth, LONG lHeight) {
  REBARBANDINFOA info{};
  if (!GetBandInfo(lBand, RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE, info) || !info.hwndChild) return;
  // Sets both minimums and, for a band with a chevron on comctl32 5 or later, the ideal width too,
  // which needs the full record.
  info.cxMinChild = static_cast<UINT>(lWidth);
  info.cyMinChild = static_cast<UINT>(lHeight);
  info.fMask = RBBIM_CHILDSIZE;
  info.cbSize = kOldBandRecord;
  if (AtLeast5() && (info.fStyle & RBBS_USECHEVRON)) {
    info.cbSize = sizeof info;
    info.cxIdeal = static_cast<UINT>(lWidth);
    info.fMask |= RBBIM_IDEALSIZE;
  }
  SetBandInfo(lBand, info);
  SendMessageA(m_hWndRebar, RB_MINIMIZEBAND, static_cast<WPARAM>(lBand), 0);
}

void cReBar::BandMove(LONG lBand, LONG lIndexTo) {
  // Both indices must be valid.
  if (Valid(lBand) && Valid(lIndexTo))
    SendMessageA(m_hWndRebar, RB_MOVEBAND, static_cast<WPARAM>(lBand), static_cast<LPARAM>(lIndexTo));
}

void cReBar::BandMinimise(LONG lBand) {
  if (Valid(lBand)) SendMessageA(m_hWndRebar, RB_MINIMIZEBAND, static_cast<WPARAM>(lBand), 0);
}

void cReBar::BandMaximise(LONG lBand) {
  if (Valid(lBand)) SendMessageA(m_hWndRebar, RB_MAXIMIZEBAND, static_cast<WPARAM>(lBand), 0);
}

void cReBar::GetBandRectangle(LONG lBand, LONG* lLeft, LONG* lTop, LONG* lRight, LONG* lBottom) const {
  RECT r{};
  // The outputs are left untouched when the index is invalid or the rectangle cannot be read, and
  // null pointers are skipped.
  if (!Valid(lBand) || !SendMessageA(m_hWndRebar, RB_GETRECT, static_cast<WPARAM>(lBand), reinterpret_cast<LPARAM>(&r)))
    return;
  if (lLeft) *lLeft = r.left;
  if (lTop) *lTop = r.top;
  if (lRight) *lRight = r.right;
  if (lBottom) *lBottom = r.bottom;
}

LONG cReBar::BandCount() const {
  return m_hWndRebar ? static_cast<LONG>(SendMessageA(m_hWndRebar, RB_GETBANDCOUNT, 0, 0)) : 0;
}

LONG cReBar::AddBandByHwnd(HWND hWnd, const std::string& sBandText, bool bBreakLine, bool bFixedSize,
                           const Variant& vData) {
  if (!m_hWndRebar) return 0;
  // The background bitmap is loaded, if needed, before the band is inserted.
  HBITMAP bitmap = GetBackgroundBitmap();
  if (HWND parent = GetParent(hWnd)) {
    RECT r{};
    GetWindowRect(hWnd, &r);
    // The former rectangle is stored in the parent's client coordinates, for SetWindowPos to use
    // when the child is given back. A window with no parent gets no record.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    m_tParents.push_back(ParentEntry{hWnd, parent, r});
  }
  // The id is taken before insertion and dropped if insertion fails, so 0 means failure. Ids are
  // never reused.
  LONG wID = AddBandId(vData);
  if (!InsertBand(wID, hWnd, sBandText, bitmap, bBreakLine, bFixedSize)) {
    RemoveBandId(wID);
    return 0;
  }
  // The first successful band subclasses the form.
  if (!m_cParent.Attached()) SubclassParent();
  RebarSize();
  return wID;
}

bool cReBar::InsertBand(LONG wID, HWND hWnd, const std::string& sText, HBITMAP hBitmap, bool bBreakLine,
                        bool bFixedSize) {
  HWND child = hWnd;
  char name[256]{};
  // The class name is matched in upper case. A ToolbarWindow32 is made flat and transparent. For a
  // ToolbarWndClass window, its first child becomes the band's child.
  GetClassNameA(hWnd, name, 255);
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto flatten = [](HWND w) {
    SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
  };
  if (upper.find("TOOLBARWINDOW32") != std::string::npos) {
    flatten(hWnd);
  } else if (upper.find("TOOLBARWNDCLASS") != std::string::npos) {
    child = GetWindow(hWnd, GW_CHILD);
    if (child) flatten(child);
  }
  REBARBANDINFOA info{};
  info.cbSize = AtLeast471() ? sizeof info : kOldBandRecord;
  info.fMask = RBBIM_STYLE | RBBIM_COLORS | RBBIM_SIZE | RBBIM_ID;
  if (child) info.fMask |= RBBIM_CHILD | RBBIM_CHILDSIZE;
  if (hBitmap) info.fMask |= RBBIM_BACKGROUND;
  // A local copy, since lpText needs a writable buffer; it lasts through the insert.
  std::string text = sText;
  if (!text.empty()) {
    info.fMask |= RBBIM_TEXT;
    info.lpText = text.data();
    info.cch = static_cast<UINT>(text.size());
  }
  info.fStyle = RBBS_FIXEDBMP | (bBreakLine ? RBBS_BREAK : 0) | (bFixedSize ? RBBS_FIXEDSIZE : 0);
  info.hwndChild = child;
  if (child) {
    RECT r{};
    GetWindowRect(child, &r);
    bool vertical = m_lPosition == ePositionLeft || m_lPosition == ePositionRight;
    // Vertical rebars swap the child's sides: a 300 by 28 toolbar on a left rebar gets cxMinChild
    // 28 and cyMinChild 300.
    info.cxMinChild = static_cast<UINT>(vertical ? r.bottom - r.top : r.right - r.left);
    info.cyMinChild = static_cast<UINT>(vertical ? r.right - r.left : r.bottom - r.top);
  }
  info.wID = static_cast<UINT>(wID);
  info.clrBack = GetSysColor(COLOR_BTNFACE);
  info.clrFore = GetSysColor(COLOR_BTNTEXT);
  info.cx = kDefaultBandLength;
  info.hbmBack = hBitmap;
  // From 4.71 on, a band without text gets a chevron and an ideal width equal to its child's
  // minimum width.
  if (AtLeast471() && text.empty()) {
    info.cxIdeal = info.cxMinChild;
    info.fMask |= RBBIM_IDEALSIZE;
    info.fStyle |= RBBS_USECHEVRON;
  }
  // -1 adds the band at the end.
  return SendMessageA(m_hWndRebar, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info)) != 0;
}

LONG cReBar::AddBandId(const Variant& vData) {
  m_tBands.push_back(BandEntry{++m_lLastBandId, vData});
  return m_lLastBandId;
}

void cReBar::RemoveBandId(LONG wID) {
  // Removes every entry with this id; an unknown id changes nothing.
  std::erase_if(m_tBands, [&](const BandEntry& e) { return e.wID == wID; });
}

void cReBar::RestoreOriginalParent(HWND hWndChild) {
  size_t before = m_tParents.size();
  // Every record for the child whose parent still exists is applied, so with duplicate records the
  // last one wins.
  for (const ParentEntry& e : m_tParents) {
    // A former parent that has gone already cannot take the child back.
    if (e.hWndChild != hWndChild || !IsWindow(e.hWndParent)) continue;
    SetParent(hWndChild, e.hWndParent);
    SetWindowPos(hWndChild, HWND{}, e.rect.left, e.rect.top, e.rect.right - e.rect.left, e.rect.bottom - e.rect.top,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOOWNERZORDER);
  }
  // Records whose parent is gone are dropped without moving the child.
  std::erase_if(m_tParents, [&](const ParentEntry& e) { return e.hWndChild == hWndChild; });
  // A child with no record at all is hidden and made top-level, so it does not go with the rebar.
  if (m_tParents.size() == before) {
    ShowWindow(hWndChild, SW_HIDE);
    SetParent(hWndChild, nullptr);
  }
}

LONG cReBar::BandIndexForId(LONG wID) const {
  if (!m_hWndRebar) return -1;
  // From 4.71 on the rebar does the lookup; before that the bands are scanned. Both give -1 when
  // no band has the id.
  if (AtLeast471()) return static_cast<LONG>(SendMessageA(m_hWndRebar, RB_IDTOINDEX, static_cast<WPARAM>(wID), 0));
  for (LONG i = 0; i < BandCount(); ++i) {
    REBARBANDINFOA info{};
    if (GetBandInfo(i, RBBIM_ID, info) && static_cast<LONG>(info.wID) == wID) return i;
  }
  return -1;
}

LONG cReBar::BandIDForIndex(LONG lIndex) const {
  REBARBANDINFOA info{};
  // 0 when the index cannot be read.
  return GetBandInfo(lIndex, RBBIM_ID, info) ? static_cast<LONG>(info.wID) : 0;
}

Variant cReBar::BandData(LONG wID) const {
  for (const BandEntry& e : m_tBands)
    if (e.wID == wID) return e.vData;
  // An unknown id gives an empty Variant.
  return Variant();
}

LONG cReBar::BandIndexForData(const Variant& vData) const {
  for (const BandEntry& e : m_tBands)
    if (SameData(e.vData, vData)) return BandIndexForId(e.wID);
  return -1;
}

// ---- Size and position -----------------------------------------------------------------------

LONG cReBar::RebarHeight() const {
  if (!m_bVisible || !m_hWndRebar) return 0;
  // The bar's height plus the frame: a bar of 26 gives 30. Hidden or missing, it is 0.
  return static_cast<LONG>(SendMessageA(m_hWndRebar, RB_GETBARHEIGHT, 0, 0)) + kBarFrame;
}

LONG cReBar::RebarWidth() const {
  if (!m_bVisible || !m_hWndRebar) return 0;
  RECT r{};
  GetWindowRect(m_hWndRebar, &r);
  // The window's width, or 0 when hidden or missing.
  return r.right - r.left;
}

void cReBar::RebarSize() {
  if (!m_hWndRebar) return;
  RECT old{};
  GetWindowRect(m_hWndRebar, &old);
  OffsetRect(&old, -old.left, -old.top);
  RECT host{};
  GetClientRect(m_hWndHost, &host);
  // t is the bar's thickness: the height for top and bottom, and the width for left and right.
  LONG W = host.right, H = host.bottom, t = RebarHeight();
  LONG x = 0, y = 0, w = t, h = H;
  // With a host client of 1000 by 700 and t 30, a bottom rebar goes to (0,670) at 1000 by 30, and
  // a right one to (970,0) at 30 by 700. Left is the default (0,0,t,H).
  switch (m_lPosition) {
    case ePositionTop:
      w = W;
      h = t;
      break;
    case ePositionBottom:
      y = H - t;
      w = W;
      h = t;
      break;
    case ePositionRight: x = W - t; break;
    default: break;
  }
  // Other docked bars may change this rectangle before the move.
  mToolbar::AdjustForDockedBars(m_hWndRebar, x, y, w, h);
  SetWindowPos(m_hWndRebar, HWND{}, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // The union of the old and new extents, both from the origin, is invalidated, so the part left
  // uncovered by a shrink is repainted too.
  RECT now{0, 0, w, h}, both{};
  UnionRect(&both, &old, &now);
  InvalidateRect(m_hWndRebar, &both, TRUE);
  UpdateWindow(m_hWndRebar);
}

void cReBar::Autosize() {
  if (!m_hWndRebar) return;
  RECT host{};
  GetWindowRect(m_hWndHost, &host);
  RECT target{};
  // Top and bottom take the host window's width and the bar's height; left and right take the
  // bar's width and the host's height.
  if (m_lPosition == ePositionTop || m_lPosition == ePositionBottom)
    target = RECT{0, 0, host.right - host.left, RebarHeight()};
  else target = RECT{0, 0, RebarWidth(), host.bottom - host.top};
  SendMessageA(m_hWndRebar, RB_SIZETORECT, 0, reinterpret_cast<LPARAM>(&target));
}

void cReBar::SetPosition(LONG ePosition) {
  if (ePosition == m_lPosition) return;
  // Stored even without a rebar, for the next CreateRebar.
  m_lPosition = ePosition;
  if (!m_hWndRebar) return;
  SetPropA(m_hWndRebar, kPositionProperty, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(m_lPosition)));
  DWORD style = static_cast<DWORD>(GetWindowLongA(m_hWndRebar, GWL_STYLE));
  // Only the orientation bits change.
  DWORD wanted = (style & ~kOrientationBits) | OrientationStyle();
  if (wanted != style) SetWindowLongA(m_hWndRebar, GWL_STYLE, static_cast<LONG>(wanted));
  // The rebar is placed before the event, so the height reported is the restyled bar's, and placed
  // again after the handlers have run.
  RebarSize();
  LONG height = RebarHeight();
  HeightChanged.raise(height);
  RebarSize();
}

void cReBar::SetRebarVisible(bool bState) {
  // When false, RebarHeight and RebarWidth report 0; the event is raised only while a rebar
  // exists.
  m_bVisible = bState;
  if (m_hWndRebar) {
    ShowWindow(m_hWndRebar, bState ? SW_SHOW : SW_HIDE);
    LONG height = bState ? RebarHeight() : 0;
    HeightChanged.raise(height);
  }
  PropertyChanged("Visible");
}

// ---- Background bitmap -----------------------------------------------------------------------

HBITMAP cReBar::GetBackgroundBitmap() {
  // Loaded once and cached until ClearBackgroundBitmap. A failed load leaves null and is tried
  // again on the next call.
  if (m_hBitmap) return m_hBitmap;
  switch (m_lImageSource) {
    case eImageResource:
      m_hBitmap = static_cast<HBITMAP>(LoadImageA(reinterpret_cast<HINSTANCE>(m_hImageInstance),
                                                  MAKEINTRESOURCEA(m_lImageResourceId), IMAGE_BITMAP, 0, 0,
                                                  LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT));
      m_bOwnBitmap = m_hBitmap != nullptr;
      break;
    case eImageFile:
      if (!m_sImageFile.empty()) {
        m_hBitmap = static_cast<HBITMAP>(LoadImageA(nullptr, m_sImageFile.c_str(), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADMAP3DCOLORS | LR_LOADFROMFILE | LR_LOADTRANSPARENT));
        m_bOwnBitmap = m_hBitmap != nullptr;
      }
      break;
    case eImagePicture:
      if (m_cPicture) {
        runtime::com::ComPtr<IPicture> picture;
        OLE_HANDLE handle = 0;
        // If the object is no IPicture, the handle stays 0 and no bitmap results.
        if (SUCCEEDED(m_cPicture->QueryInterface(IID_PPV_ARGS(picture.put())))) picture->get_Handle(&handle);
        m_hBitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
        m_bOwnBitmap = false;  // the picture's own handle, borrowed
      }
      break;
    default: break;
  }
  return m_hBitmap;
}

void cReBar::ClearBackgroundBitmap() {
  // Clears every source but keeps the source kind and the resource instance. Each image setter
  // starts with this, so only the last source given is used.
  if (m_hBitmap && m_bOwnBitmap) DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
  m_bOwnBitmap = false;
  m_sImageFile.clear();
  m_lImageResourceId = 0;
  m_cPicture.reset();
}

bool cReBar::HasBitmap() { return GetBackgroundBitmap() != nullptr; }

void cReBar::SetImageResourceID(LONG lId) {
  ClearBackgroundBitmap();
  m_lImageResourceId = lId;
}

void cReBar::SetImageFile(std::string sFile) {
  ClearBackgroundBitmap();
  m_sImageFile = std::move(sFile);
}

void cReBar::SetImagePicture(IUnknown* picture) {
  ClearBackgroundBitmap();
  m_cPicture = runtime::com::ComPtr<IUnknown>(picture);
}

void cReBar::SetBackgroundBitmap(std::string sFile) {
  // The source is set first; SetImageFile's clearing leaves it as it is.
  SetImageSource(eImageFile);
  SetImageFile(std::move(sFile));
}

// ---- The form's notifications ----------------------------------------------------------------

void cReBar::SubclassParent() {
  if (m_cParent.Attached() || !m_hWndRebar) return;
  // The form is the extender's parent.
  m_hWndForm = Extender().Parent().hWnd();
  if (m_hWndForm) {
    try {
      // The form's own procedure still sees WM_DESTROY after the rebar has looked at it.
      m_cParent.Attach(m_hWndForm, {WM_NOTIFY, WM_DESTROY});
    } catch (const runtime::Error&) {
      // Without the library's subclassing the rebar works; it only raises no events.
    }
  }
  // RB_SETPARENT makes the form the rebar's notification window; it is sent even if the attach
  // failed.
  SendMessageA(m_hWndRebar, RB_SETPARENT, reinterpret_cast<WPARAM>(m_hWndForm), 0);
}

void cReBar::UnsubclassParent() {
  if (!m_cParent.Attached()) return;
  m_cParent.Detach();
  // m_hWndForm is cleared only when a subclass existed.
  m_hWndForm = nullptr;
}

LRESULT cReBar::OnParentMessage(HWND, UINT msg, WPARAM, LPARAM lParam) {
  try {
    if (msg == WM_NOTIFY) OnNotify(lParam);
    // The form goes with all its windows: the bands' children go back to their own parents
    // while those still stand, so they are not destroyed as the rebar's.
    if (msg == WM_DESTROY && !m_bTerminating) RemoveAllRebarBands();
  } catch (...) {
    // A failing handler must not end the program; the form's own procedure still runs.
  }
  // Always 0, whatever the handlers did.
  return 0;
}

void cReBar::OnNotify(LPARAM lParam) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // Only this rebar's notifications are handled, and only while the form is subclassed and no
  // termination is under way.
  if (m_bTerminating || !m_hWndRebar || !m_hWndForm || !hdr || hdr->hwndFrom != m_hWndRebar) return;
  // Notification codes are negative: common codes such as NM_CLICK (-2) are greater than -14 and
  // are skipped.
  if (static_cast<int>(hdr->code) > kLowestRebarCode) return;
  switch (hdr->code) {
    case RBN_HEIGHTCHANGE: {
      RebarSize();
      LONG height = RebarHeight();
      HeightChanged.raise(height);
      break;
    }
    case RBN_LAYOUTCHANGED:
      if (AtLeast471()) LayoutChanged.raise();
      break;
    case RBN_BEGINDRAG: {
      if (!AtLeast471()) break;
      auto* nm = reinterpret_cast<const NMREBAR*>(lParam);
      bool cancel = false;
      // A negative band index means no band: EndBandDrag(-1) is raised instead. The cancel flag
      // goes no further than the handlers.
      if (static_cast<int>(nm->uBand) >= 0) BeginBandDrag.raise(static_cast<LONG>(nm->wID), cancel);
      else EndBandDrag.raise(-1);
      break;
    }
    case RBN_ENDDRAG: {
      if (!AtLeast471()) break;
      auto* nm = reinterpret_cast<const NMREBAR*>(lParam);
      EndBandDrag.raise(static_cast<int>(nm->uBand) >= 0 ? static_cast<LONG>(nm->wID) : -1);
      break;
    }
    case RBN_DELETINGBAND: {
      if (!AtLeast471()) break;
      auto* nm = reinterpret_cast<const NMREBAR*>(lParam);
      REBARBANDINFOA info{};
      // The band still exists here, so its child can be read and given back.
      if (GetBandInfo(static_cast<LONG>(nm->uBand), RBBIM_CHILD | RBBIM_ID, info) && info.hwndChild)
        RestoreOriginalParent(info.hwndChild);
      break;
    }
    case RBN_DELETEDBAND:
      if (AtLeast471()) RemoveBandId(static_cast<LONG>(reinterpret_cast<const NMREBAR*>(lParam)->wID));
      break;
    case RBN_CHILDSIZE: {
      if (!AtLeast471()) break;
      auto* nm = reinterpret_cast<NMREBARCHILDSIZE*>(lParam);
      // Whatever l, t, r and b hold after the event is written back into rcChild.
      LONG l = nm->rcChild.left, t = nm->rcChild.top, r = nm->rcChild.right, b = nm->rcChild.bottom;
      BandChildResize.raise(static_cast<LONG>(nm->wID), nm->rcBand.left, nm->rcBand.top, nm->rcBand.right,
                            nm->rcBand.bottom, l, t, r, b);
      nm->rcChild = RECT{l, t, r, b};
      break;
    }
    case RBN_CHEVRONPUSHED: {
      if (!AtLeast5()) break;
      auto* nm = reinterpret_cast<const NMREBARCHEVRON*>(lParam);
      RECT rc = nm->rc;
      // The chevron's rectangle in the form's client pixels, then in twips: 120 pixels at 15 twips
      // per pixel give 1800.
      MapWindowPoints(m_hWndRebar, m_hWndForm, reinterpret_cast<POINT*>(&rc), 2);
      auto& screen = runtime::forms::Screen();
      // Rounded to the nearest twip, halves to even.
      auto tx = [&](LONG v) { return static_cast<LONG>(std::nearbyint(v * screen.TwipsPerPixelX())); };
      auto ty = [&](LONG v) { return static_cast<LONG>(std::nearbyint(v * screen.TwipsPerPixelY())); };
      ChevronPushed.raise(static_cast<LONG>(nm->wID), tx(rc.left), ty(rc.top), tx(rc.right), ty(rc.bottom));
      break;
    }
    default: break;
  }
}

// ---- Late binding ----------------------------------------------------------------------------

void cReBar::define_members(runtime::forms::LateMembers& m) {
  using runtime::com::Args;
  UserControl::define_members(m);
  // Reads a VARIANT as a Variant in place.
  auto as = [](const VARIANT& v) -> const Variant& { return static_cast<const Variant&>(v); };
  // Handles arrive as 32-bit longs.
  auto handle = [](const Variant& v) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(v.to_long())); };
  m.method("Autosize", [this](Args&) {
    Autosize();
    return Variant();
  });
  m.add({"Position", [this](Args&) { return Variant(Position()); },
         [this, as](Args&, const VARIANT& v) { SetPosition(as(v).to_long()); }});
  // Each property takes the band index as its first argument.
  auto band_flag = [&](const char* name, bool (cReBar::*get)(LONG) const, void (cReBar::*set)(LONG, bool)) {
    m.add({name, [this, get](Args& a) { return Variant((this->*get)(a.i4(0))); },
           [this, set, as](Args& a, const VARIANT& v) { (this->*set)(a.i4(0), as(v).to_bool()); }});
  };
  band_flag("BandVisible", &cReBar::BandVisible, &cReBar::SetBandVisible);
  band_flag("BandChildEdge", &cReBar::BandChildEdge, &cReBar::SetBandChildEdge);
  band_flag("BandGripper", &cReBar::BandGripper, &cReBar::SetBandGripper);
  band_flag("BandChevron", &cReBar::BandChevron, &cReBar::SetBandChevron);
  auto band_size = [&](const char* name, LONG (cReBar::*get)(LONG) const, void (cReBar::*set)(LONG, LONG)) {
    m.add({name, [this, get](Args& a) { return Variant((this->*get)(a.i4(0))); },
           [this, set, as](Args& a, const VARIANT& v) { (this->*set)(a.i4(0), as(v).to_long()); }});
  };
  band_size("BandChildMinHeight", &cReBar::BandChildMinHeight, &cReBar::SetBandChildMinHeight);
  band_size("BandChildMaxHeight", &cReBar::BandChildMaxHeight, &cReBar::SetBandChildMaxHeight);
  band_size("BandChildMinWidth", &cReBar::BandChildMinWidth, &cReBar::SetBandChildMinWidth);
  m.method("BandChildResized", [this](Args& a) {
    BandChildResized(a.i4(0), a.i4(1), a.i4(2));
    return Variant();
  });
  m.method("BandMove", [this](Args& a) {
    BandMove(a.i4(0), a.i4(1));
    return Variant();
  });
  m.method("BandMinimise", [this](Args& a) {
    BandMinimise(a.i4(0));
    return Variant();
  });
  m.method("BandMaximise", [this](Args& a) {
    BandMaximise(a.i4(0));
    return Variant();
  });
  // The four optional results go back into the caller's by-reference variables.
  m.method("GetBandRectangle", [this](Args& a) {
    LONG edges[4] = {};
    bool given[4] = {};
    // The caller's values are the starting ones, so when the rectangle cannot be read they are
    // written back unchanged. Omitted arguments are left alone.
    for (size_t i = 0; i < 4; ++i)
      if (!a.missing(i + 1)) {
        edges[i] = static_cast<Variant&>(a[i + 1]).to_long();
        given[i] = true;
      }
    GetBandRectangle(a.i4(0), &edges[0], &edges[1], &edges[2], &edges[3]);
    for (size_t i = 0; i < 4; ++i)
      if (given[i]) static_cast<Variant&>(a[i + 1]) = Variant(edges[i]);
    return Variant();
  });
  m.method("BandCount", [this](Args&) { return Variant(BandCount()); });
  m.method("HasBitmap", [this](Args&) { return Variant(HasBitmap()); });
  // These image properties can only be set.
  m.add({"ImageSource", nullptr, [this, as](Args&, const VARIANT& v) { SetImageSource(as(v).to_long()); }});
  m.add({"ImageResourceID", nullptr, [this, as](Args&, const VARIANT& v) { SetImageResourceID(as(v).to_long()); }});
  m.add({"ImageResourcehInstance", nullptr,
         [this, as](Args&, const VARIANT& v) { SetImageResourcehInstance(as(v).to_long()); }});
  m.add({"ImageFile", nullptr, [this, as](Args&, const VARIANT& v) { SetImageFile(as(v).to_string()); }});
  m.add({"ImagePicture", nullptr, [this](Args&, const VARIANT& v) {
           // Any argument that is not an object clears the picture.
           SetImagePicture(v.vt == VT_DISPATCH  ? static_cast<IUnknown*>(v.pdispVal)
                           : v.vt == VT_UNKNOWN ? v.punkVal
                                                : nullptr);
         }});
  m.add({"BackgroundBitmap", [this](Args&) { return Variant(BackgroundBitmap()); },
         [this, as](Args&, const VARIANT& v) { SetBackgroundBitmap(as(v).to_string()); }});
  m.method("AddBandByHwnd", [this, handle](Args& a) {
    // An omitted text is empty, omitted booleans are false, and omitted data is stored as missing,
    // which BandIndexForData never matches.
    return Variant(AddBandByHwnd(handle(Variant(a[0])), a.missing(1) ? std::string() : a.str(1),
                                 !a.missing(2) && a.boolean(2), !a.missing(3) && a.boolean(3),
                                 a.missing(4) ? Variant::missing() : Variant(a[4])));
  });
  m.method("BandIndexForId", [this](Args& a) { return Variant(BandIndexForId(a.i4(0))); });
  m.method("BandIDForIndex", [this](Args& a) { return Variant(BandIDForIndex(a.i4(0))); });
  m.method("BandData", [this](Args& a) { return BandData(a.i4(0)); });
  m.method("BandIndexForData", [this](Args& a) { return Variant(BandIndexForData(Variant(a[0]))); });
  m.method("RebarSize", [this](Args&) {
    RebarSize();
    return Variant();
  });
  m.method("RebarHwnd", [this](Args&) { return Variant(AsLong(RebarHwnd())); });
  m.method("RebarHeight", [this](Args&) { return Variant(RebarHeight()); });
  m.method("RebarWidth", [this](Args&) { return Variant(RebarWidth()); });
  m.method("CreateRebar", [this, handle](Args& a) { return Variant(CreateRebar(handle(Variant(a[0])))); });
  m.method("AddResizeObject", [this, handle](Args& a) {
    AddResizeObject(handle(Variant(a[0])), handle(Variant(a[1])), a.i4(2));
    return Variant();
  });
  m.method("DestroyRebar", [this](Args&) {
    DestroyRebar();
    return Variant();
  });
  m.method("RemoveAllRebarBands", [this](Args&) {
    RemoveAllRebarBands();
    return Variant();
  });
  m.method("RemoveBand", [this](Args& a) {
    RemoveBand(a.i4(0));
    return Variant();
  });
  m.add({"Visible", [this](Args&) { return Variant(RebarVisible()); },
         [this, as](Args&, const VARIANT& v) { SetRebarVisible(as(v).to_bool()); }});
}
