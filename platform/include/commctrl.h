// The common controls: initialisation and image lists. The controls' own window classes and
// messages are declared further down by the engineers who build them.
#pragma once

#include "wintypes.h"
#include "wingdi.h"

// ---- Initialisation ----
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800
#define ICC_PAGESCROLLER_CLASS 0x00001000
#define ICC_NATIVEFNTCTL_CLASS 0x00002000
#define ICC_STANDARD_CLASSES 0x00004000
#define ICC_LINK_CLASS 0x00008000

PLATFORM_API void InitCommonControls(void);
PLATFORM_API BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

// ---- Image lists ----
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L
#define CLR_HILIGHT CLR_DEFAULT

#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
#define ILC_PALETTE 0x00000800
#define ILC_MIRROR 0x00002000
#define ILC_PERITEMMIRROR 0x00008000

#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
#define ILD_ROP 0x00000040
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_OVERLAYMASK 0x00000F00
#define INDEXTOOVERLAYMASK(i) ((i) << 8)
#define ILD_PRESERVEALPHA 0x00001000
#define ILD_SCALE 0x00002000
#define ILD_DPISCALE 0x00004000
#define ILD_SELECTED ILD_BLEND50
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND ILD_BLEND50

#define ILCF_MOVE 0x00000000
#define ILCF_SWAP 0x00000001

struct IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};
typedef IMAGEINFO* LPIMAGEINFO;

PLATFORM_API HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
PLATFORM_API BOOL ImageList_Destroy(HIMAGELIST himl);
PLATFORM_API HIMAGELIST ImageList_Duplicate(HIMAGELIST himl);
PLATFORM_API int ImageList_GetImageCount(HIMAGELIST himl);
PLATFORM_API BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount);
PLATFORM_API int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
PLATFORM_API int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
PLATFORM_API int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
#define ImageList_AddIcon(himl, hicon) ImageList_ReplaceIcon(himl, -1, hicon)
PLATFORM_API BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask);
PLATFORM_API BOOL ImageList_Remove(HIMAGELIST himl, int i);
#define ImageList_RemoveAll(himl) ImageList_Remove(himl, -1)
PLATFORM_API BOOL ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT uFlags);
PLATFORM_API BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
PLATFORM_API BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                                   COLORREF rgbFg, UINT fStyle);
PLATFORM_API HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags);
#define ImageList_ExtractIcon(hi, himl, i) ImageList_GetIcon(himl, i, 0)
PLATFORM_API BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
PLATFORM_API BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);
PLATFORM_API BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo);
PLATFORM_API COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
PLATFORM_API COLORREF ImageList_GetBkColor(HIMAGELIST himl);
PLATFORM_API BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay);

// ---- Messages and notifications shared by the common controls ----
#include "winuser.h"

#define CCM_FIRST 0x2000
#define CCM_SETBKCOLOR (CCM_FIRST + 1)
#define CCM_SETUNICODEFORMAT (CCM_FIRST + 5)
#define CCM_GETUNICODEFORMAT (CCM_FIRST + 6)

// Styles the bar controls (status bar, toolbar, rebar) share: where they dock in the parent.
#define CCS_TOP 0x00000001L
#define CCS_NOMOVEY 0x00000002L
#define CCS_BOTTOM 0x00000003L
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_ADJUSTABLE 0x00000020L
#define CCS_NODIVIDER 0x00000040L
#define CCS_VERT 0x00000080L

// WM_NOTIFY codes every control may send (NMHDR.code).
#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

// The mouse notifications of the status bar and the toolbar: dwItemSpec names the part or button.
struct NMMOUSE {
  NMHDR hdr;
  DWORD_PTR dwItemSpec;
  DWORD_PTR dwItemData;
  POINT pt;
  LPARAM dwHitInfo;
};
typedef NMMOUSE* LPNMMOUSE;

// ---- Progress bar ("msctls_progress32") ----
#define PROGRESS_CLASSA "msctls_progress32"
#define PROGRESS_CLASS PROGRESS_CLASSA

#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04

#define PBM_SETRANGE (WM_USER + 1)    // lParam: MAKELPARAM(min, max), 16 bits each
#define PBM_SETPOS (WM_USER + 2)      // returns the previous position
#define PBM_DELTAPOS (WM_USER + 3)    // returns the previous position
#define PBM_SETSTEP (WM_USER + 4)     // returns the previous step
#define PBM_STEPIT (WM_USER + 5)      // wraps past the maximum; returns the previous position
#define PBM_SETRANGE32 (WM_USER + 6)  // wParam min, lParam max; returns the previous range packed
#define PBM_GETRANGE (WM_USER + 7)    // wParam TRUE: the low limit, FALSE: the high one
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)  // CLR_DEFAULT: the highlight colour; returns the previous
#define PBM_GETBKCOLOR (WM_USER + 14)
#define PBM_GETBARCOLOR (WM_USER + 15)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

struct PBRANGE {
  int iLow;
  int iHigh;
};
typedef PBRANGE* PPBRANGE;

// ---- Status bar ("msctls_statusbar32") ----
#define STATUSCLASSNAMEA "msctls_statusbar32"
#define STATUSCLASSNAME STATUSCLASSNAMEA

#define SBARS_SIZEGRIP 0x0100
#define SBARS_TOOLTIPS 0x0800
#define SBT_TOOLTIPS 0x0800

// Drawing types, in the high byte of the part word of SB_SETTEXTA (and of SB_GETTEXTA's result).
#define SBT_OWNERDRAW 0x1000
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200
#define SBT_RTLREADING 0x0400
#define SBT_NOTABPARSING 0x0800

// The part that simple mode shows.
#define SB_SIMPLEID 0x00ff

#define SB_SETTEXTA (WM_USER + 1)
#define SB_GETTEXTA (WM_USER + 2)        // LOWORD length, HIWORD type; owner-drawn: the item data
#define SB_GETTEXTLENGTHA (WM_USER + 3)  // as SB_GETTEXTA without the copy
#define SB_SETPARTS (WM_USER + 4)        // wParam count (1..256), lParam int right edges, -1 = to the end
#define SB_GETPARTS (WM_USER + 6)        // returns the number of parts
#define SB_GETBORDERS (WM_USER + 7)      // int[3]: horizontal, vertical, between parts
#define SB_SETMINHEIGHT (WM_USER + 8)    // the least height of the drawing area; applies at WM_SIZE
#define SB_SIMPLE (WM_USER + 9)
#define SB_GETRECT (WM_USER + 10)
#define SB_ISSIMPLE (WM_USER + 14)
#define SB_SETICON (WM_USER + 15)
#define SB_SETTIPTEXTA (WM_USER + 16)
#define SB_GETTIPTEXTA (WM_USER + 18)  // wParam MAKEWPARAM(part, buffer size)
#define SB_GETICON (WM_USER + 20)
#define SB_SETBKCOLOR CCM_SETBKCOLOR  // returns the previous colour, CLR_DEFAULT for none
#define SB_SETUNICODEFORMAT CCM_SETUNICODEFORMAT
#define SB_GETUNICODEFORMAT CCM_GETUNICODEFORMAT
#define SB_SETTEXT SB_SETTEXTA
#define SB_GETTEXT SB_GETTEXTA
#define SB_GETTEXTLENGTH SB_GETTEXTLENGTHA
#define SB_SETTIPTEXT SB_SETTIPTEXTA
#define SB_GETTIPTEXT SB_GETTIPTEXTA

#define SBN_FIRST (0U - 880U)
#define SBN_SIMPLEMODECHANGE (SBN_FIRST - 0)

// Draws a status part's text and border as the status bar does (uFlags: the SBT_ types).
PLATFORM_API void DrawStatusTextA(HDC hDC, LPCRECT lprc, LPCSTR pszText, UINT uFlags);
#define DrawStatusText DrawStatusTextA
// Creates a visible status bar child docked in the parent, with one part showing the text.
PLATFORM_API HWND CreateStatusWindowA(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID);
#define CreateStatusWindow CreateStatusWindowA

// ---- Tab control ("SysTabControl32") ----
#define WC_TABCONTROLA "SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLA

#define TCS_SCROLLOPPOSITE 0x0001
#define TCS_BOTTOM 0x0002
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_RAGGEDRIGHT 0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED 0x2000
#define TCS_TOOLTIPS 0x4000
#define TCS_FOCUSNEVER 0x8000

#define TCS_EX_FLATSEPARATORS 0x00000001
#define TCS_EX_REGISTERDROP 0x00000002

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
typedef TCITEMA* LPTCITEMA;
typedef TCITEMA TCITEM;
typedef TCITEMA* LPTCITEM;

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};
typedef TCHITTESTINFO* LPTCHITTESTINFO;

#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)  // lParam HIMAGELIST; returns the previous one
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)  // wParam index, lParam TCITEMA*
#define TCM_SETITEMA (TCM_FIRST + 6)
#define TCM_INSERTITEMA (TCM_FIRST + 7)  // returns the new index, -1 when refused
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)  // lParam RECT*, client coordinates
#define TCM_GETCURSEL (TCM_FIRST + 11)    // -1 when no tab is selected
#define TCM_SETCURSEL (TCM_FIRST + 12)    // no notifications; returns the previous selection
#define TCM_HITTEST (TCM_FIRST + 13)      // lParam TCHITTESTINFO*
#define TCM_ADJUSTRECT (TCM_FIRST + 40)   // wParam TRUE: display area -> window rectangle
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_SETEXTENDEDSTYLE (TCM_FIRST + 52)  // wParam mask (0: all), lParam style; returns the previous
#define TCM_GETEXTENDEDSTYLE (TCM_FIRST + 53)
#define TCM_GETITEM TCM_GETITEMA
#define TCM_SETITEM TCM_SETITEMA
#define TCM_INSERTITEM TCM_INSERTITEMA

#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)  // a nonzero answer keeps the selection

struct NMTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

// ---- Toolbar, tooltips and rebar ----
#include "commctrl_tooltip.h"
#include "commctrl_toolbar.h"
#include "commctrl_rebar.h"

// ---- Flat scroll bars ----
// The bars of a window with WS_HSCROLL / WS_VSCROLL in one of three looks. Once
// InitializeFlatSB has run, FlatSB_SetScrollProp picks the look of each bar; the FlatSB_
// functions act on the same bars as the standard scroll-bar functions.
#define FSB_REGULAR_MODE 0  // the classic 3D look
#define FSB_ENCARTA_MODE 1  // flat parts; the part under the mouse stands out raised
#define FSB_FLAT_MODE 2     // flat parts; the part under the mouse is framed in the highlight colour

#define WSB_PROP_CYVSCROLL 0x00000001L
#define WSB_PROP_CXHSCROLL 0x00000002L
#define WSB_PROP_CYHSCROLL 0x00000004L
#define WSB_PROP_CXVSCROLL 0x00000008L
#define WSB_PROP_CXHTHUMB 0x00000010L
#define WSB_PROP_CYVTHUMB 0x00000020L
#define WSB_PROP_VBKGCOLOR 0x00000040L
#define WSB_PROP_HBKGCOLOR 0x00000080L
#define WSB_PROP_VSTYLE 0x00000100L
#define WSB_PROP_HSTYLE 0x00000200L
#define WSB_PROP_WINSTYLE 0x00000400L
#define WSB_PROP_PALETTE 0x00000800L
#define WSB_PROP_MASK 0x00000FFFL

PLATFORM_API BOOL InitializeFlatSB(HWND hwnd);
// E_FAIL while the mouse holds one of the bars; S_OK otherwise, the bars back in the classic look.
PLATFORM_API HRESULT UninitializeFlatSB(HWND hwnd);
PLATFORM_API BOOL FlatSB_GetScrollInfo(HWND hwnd, int code, LPSCROLLINFO psi);
PLATFORM_API int FlatSB_SetScrollInfo(HWND hwnd, int code, LPSCROLLINFO psi, BOOL fRedraw);
PLATFORM_API BOOL FlatSB_ShowScrollBar(HWND hwnd, int code, BOOL fShow);
PLATFORM_API BOOL FlatSB_EnableScrollBar(HWND hwnd, int wSBflags, UINT wArrows);
// WSB_PROP_HSTYLE / WSB_PROP_VSTYLE with an FSB_ mode (the properties this platform keeps);
// FALSE for a window without InitializeFlatSB, another property or an unknown mode.
PLATFORM_API BOOL FlatSB_SetScrollProp(HWND hwnd, UINT index, INT_PTR newValue, BOOL fRedraw);
PLATFORM_API BOOL FlatSB_GetScrollProp(HWND hwnd, int propIndex, int* pValue);
