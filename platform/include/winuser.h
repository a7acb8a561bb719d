// The window manager and message system: window classes, the window tree, geometry, focus and
// activation, message queues, timers, hooks and input state, with Windows' names and values.
// Text is UTF-8 ("A" functions); one user-interface thread per process owns its windows.
#pragma once

#include "wintypes.h"
#include "winerror.h"
// Rectangles, system metrics and parameters, cursors and drawing: the graphics side of user32.
#include "winuser_draw.h"

// ---- Callback types ------------------------------------------------------------------------

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef VOID(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef BOOL(CALLBACK* PROPENUMPROCA)(HWND, LPCSTR, HANDLE);
typedef BOOL(CALLBACK* PROPENUMPROCEXA)(HWND, LPSTR, HANDLE, ULONG_PTR);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- Resource and atom helpers ---------------------------------------------------------------

#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

// ---- Special window handles ------------------------------------------------------------------

#define HWND_DESKTOP ((HWND)0)
// These sentinels are small negative numbers cast through LONG_PTR, so on a 64-bit build they
// sign-extend; HWND_TOPMOST has every bit set. HWND_TOP and HWND_DESKTOP are both 0, so what a
// null handle means depends on the parameter that receives it.
#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)
#define HWND_BROADCAST ((HWND)0xffff)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)

// CW_USEDEFAULT is the most negative int, -2147483648, passed in CreateWindowExA's X, Y, nWidth or
// nHeight in place of a real value.
#define CW_USEDEFAULT ((int)0x80000000)

// ---- Window messages -------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
#define WM_SETTINGCHANGE WM_WININICHANGE
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_QUEUESYNC 0x0023
#define WM_GETMINMAXINFO 0x0024
#define WM_PAINTICON 0x0026
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_SPOOLERSTATUS 0x002A
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_SETHOTKEY 0x0032
#define WM_GETHOTKEY 0x0033
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_GETOBJECT 0x003D
#define WM_COMPACTING 0x0041
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_CANCELJOURNAL 0x004B
#define WM_NOTIFY 0x004E
#define WM_INPUTLANGCHANGEREQUEST 0x0050
#define WM_INPUTLANGCHANGE 0x0051
#define WM_TCARD 0x0052
#define WM_HELP 0x0053
#define WM_USERCHANGED 0x0054
#define WM_NOTIFYFORMAT 0x0055
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_SYNCPAINT 0x0088
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
// The FIRST/LAST pairs bound message ranges suited to the wMsgFilterMin and wMsgFilterMax
// arguments of GetMessageA and PeekMessageA. WM_KEYLAST is 0x0109, so the keyboard range takes in
// WM_UNICHAR.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_UNICHAR 0x0109
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MENURBUTTONUP 0x0122
#define WM_MENUDRAG 0x0123
#define WM_MENUGETOBJECT 0x0124
#define WM_UNINITMENUPOPUP 0x0125
#define WM_MENUCOMMAND 0x0126
#define WM_CHANGEUISTATE 0x0127
#define WM_UPDATEUISTATE 0x0128
#define WM_QUERYUISTATE 0x0129
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
// Button messages come in threes: down, up and double-click. The left button starts at 0x201,
// right at 0x204, middle at 0x207 and the X buttons at 0x20B, so each message is the button's down
// message plus 0, 1 or 2.
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEHWHEEL 0x020E
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_NEXTMENU 0x0213
#define WM_SIZING 0x0214
// The edge WM_SIZING names in wParam.
#define WMSZ_LEFT 1
// Each corner code is the sum of a top or bottom edge and a side. WMSZ_TOPLEFT 4 is WMSZ_TOP 3
// plus WMSZ_LEFT 1, and WMSZ_BOTTOMRIGHT 8 is WMSZ_BOTTOM 6 plus WMSZ_RIGHT 2.
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_POWERBROADCAST 0x0218
#define WM_DEVICECHANGE 0x0219
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_MDIREFRESHMENU 0x0234
#define WM_IME_SETCONTEXT 0x0281
#define WM_IME_NOTIFY 0x0282
#define WM_NCMOUSEHOVER 0x02A0
#define WM_MOUSEHOVER 0x02A1
#define WM_NCMOUSELEAVE 0x02A2
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_DRAWCLIPBOARD 0x0308
#define WM_PAINTCLIPBOARD 0x0309
#define WM_VSCROLLCLIPBOARD 0x030A
#define WM_SIZECLIPBOARD 0x030B
#define WM_ASKCBFORMATNAME 0x030C
#define WM_CHANGECBCHAIN 0x030D
#define WM_HSCROLLCLIPBOARD 0x030E
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_HOTKEY 0x0312
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_APPCOMMAND 0x0319
#define WM_THEMECHANGED 0x031A
// Messages from WM_USER 0x0400 up to 0x7FFF, and from WM_APP 0x8000 upward, lie above every system
// message listed here, the highest being WM_THEMECHANGED 0x031A.
#define WM_USER 0x0400
#define WM_APP 0x8000

// ---- Window styles ---------------------------------------------------------------------------

#define WS_OVERLAPPED 0x00000000L
// WS_POPUP is bit 31. With a 64-bit long, the L suffix keeps 0x80000000L positive, and it fits
// CreateWindowExA's DWORD dwStyle unchanged.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// WS_CAPTION is WS_BORDER plus WS_DLGFRAME, 0x00800000 | 0x00400000. A window has the full caption
// only when (style & WS_CAPTION) == WS_CAPTION, because a non-zero result also holds for a window
// with just a border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP shares bit 0x00020000 with WS_MINIMIZEBOX, and WS_TABSTOP shares 0x00010000 with
// WS_MAXIMIZEBOX, so the bit alone cannot say which of the two is meant.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// WS_OVERLAPPEDWINDOW works out to 0x00CF0000: caption 0x00C00000, system menu 0x00080000, thick
// frame 0x00040000 and the two boxes 0x00020000 and 0x00010000. WS_POPUPWINDOW below is
// 0x80880000.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
// WS_EX_LEFT, WS_EX_LTRREADING and WS_EX_RIGHTSCROLLBAR are 0 and name the defaults. A bitwise and
// with them is always 0, so only their opposites can be tested.
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LTRREADING 0x00000000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_RIGHTSCROLLBAR 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L
// WS_EX_OVERLAPPEDWINDOW is 0x300. WS_EX_PALETTEWINDOW is 0x188 and includes WS_EX_TOPMOST.
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// ---- Class styles and class data -------------------------------------------------------------

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
// CS_DROPSHADOW lies above the low 16 bits. Class styles are UINT in WNDCLASSA and WNDCLASSEXA, so
// the bit is kept there but would be lost in a WORD.
#define CS_DROPSHADOW 0x00020000

// The class-data indices are all negative. A WNDPROC or handle is 64 bits on this build, so
// GCLP_WNDPROC and the handle indices need GetClassLongPtrA and SetClassLongPtrA; the DWORD of
// GetClassLongA would cut them to 32 bits. GCW_ATOM fits GetClassWord, since an ATOM is a WORD.
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_HICONSM (-34)

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
typedef WNDCLASSA* LPWNDCLASSA;

struct WNDCLASSEXA {
  // cbSize comes first so the record's size is known before the rest is read; set it to
  // sizeof(WNDCLASSEXA). Beyond the fields of WNDCLASSA, the record adds only hIconSm at the end.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
typedef WNDCLASSEXA* LPWNDCLASSEXA;

// ---- Window data -----------------------------------------------------------------------------

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
// The GWLP_ indices name pointer-sized data that only GetWindowLongPtrA and SetWindowLongPtrA
// carry whole on this 64-bit build. GWLP_ID repeats GWL_ID's -12.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

// The DWLP_ values are byte offsets, not negative indices. LRESULT and DLGPROC are 8 bytes each
// here, so DWLP_MSGRESULT is 0, DWLP_DLGPROC is 8 and DWLP_USER is 16. The last two come from
// sizeof and so have the unsigned type size_t.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER (DWLP_DLGPROC + sizeof(DLGPROC))

// CREATESTRUCTA lists size and position as cy, cx, y, x, the reverse of CreateWindowExA's X, Y,
// nWidth, nHeight. Fill it by field name, not by position.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  // style is a signed 32-bit LONG, while dwExStyle and CreateWindowExA's dwStyle are DWORD. A
  // style with WS_POPUP set therefore reads as negative here, so test bits with & rather than
  // comparing numbers.
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTA* LPCREATESTRUCTA;

struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};
typedef STYLESTRUCT* LPSTYLESTRUCT;

// ---- Window positions ------------------------------------------------------------------------

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
// SWP_DRAWFRAME repeats SWP_FRAMECHANGED's bit, and SWP_NOREPOSITION repeats SWP_NOOWNERZORDER's,
// so the two names in each pair cannot be told apart in a flags value.
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000
// Set by the system in WM_WINDOWPOSCHANGED when the client area kept its size or position, and
// when the window was minimised, maximised or restored.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000
#define SWP_STATECHANGED 0x8000

// WINDOWPOS holds SetWindowPos's arguments in the same order: hwnd, hwndInsertAfter, x, y, cx, cy
// and flags. hwndInsertAfter takes a window or one of the HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and
// HWND_NOTOPMOST values above.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;
typedef WINDOWPOS* PWINDOWPOS;

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  PWINDOWPOS lppos;
};
typedef NCCALCSIZE_PARAMS* LPNCCALCSIZE_PARAMS;

#define WVR_ALIGNTOP 0x0010
#define WVR_ALIGNLEFT 0x0020
#define WVR_ALIGNBOTTOM 0x0040
#define WVR_ALIGNRIGHT 0x0080
#define WVR_HREDRAW 0x0100
#define WVR_VREDRAW 0x0200
// WVR_REDRAW is 0x300, the horizontal and vertical redraw bits together. Every WVR_ value is a
// separate bit, so alignments and redraw requests combine with |.
#define WVR_REDRAW (WVR_HREDRAW | WVR_VREDRAW)
#define WVR_VALIDRECTS 0x0400

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
typedef MINMAXINFO* LPMINMAXINFO;

struct WINDOWPLACEMENT {
  // length is meant to hold sizeof(WINDOWPLACEMENT). flags takes the WPF_ bits below, and showCmd
  // a ShowWindow command.
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
typedef WINDOWPLACEMENT* LPWINDOWPLACEMENT;
typedef WINDOWPLACEMENT* PWINDOWPLACEMENT;

#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002
#define WPF_ASYNCWINDOWPLACEMENT 0x0004

// ShowWindow commands.
#define SW_HIDE 0
// SW_SHOWNORMAL and SW_NORMAL are both 1, and SW_SHOWMAXIMIZED and SW_MAXIMIZE both 3. SW_MAX
// equals the largest command, SW_FORCEMINIMIZE 11, so the listed commands run from 0 to SW_MAX.
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11
#define SW_MAX 11

// lParam of WM_SHOWWINDOW.
#define SW_PARENTCLOSING 1
// These reasons reuse the numbers 1 to 4 of the show commands, but they are a different set:
// SW_PARENTCLOSING 1 has nothing to do with SW_SHOWNORMAL 1.
#define SW_OTHERZOOM 2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM 4

// wParam of WM_SIZE.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// GetWindow, GetAncestor, ChildWindowFromPointEx.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
// GW_MAX equals the largest GetWindow command, GW_ENABLEDPOPUP 6. The GA_ values are a separate
// set for GetAncestor's gaFlags and start at 1.
#define GW_MAX 6
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3
// The CWP_ values are bits for ChildWindowFromPointEx's flags and combine with |; for example,
// CWP_SKIPINVISIBLE | CWP_SKIPDISABLED is 3. CWP_ALL is 0, so it sets none of them.
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// ---- Activation, hit testing, system commands ------------------------------------------------

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// HTERROR and HTTRANSPARENT are negative hit-test codes. They pass through the signed LRESULT of a
// window procedure intact, but would become large numbers if stored in an unsigned type.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
// The sizing-border codes follow the WMSZ_ order shifted by 9: HTLEFT 10 is WMSZ_LEFT 1 plus 9,
// and HTBOTTOMRIGHT 17 is WMSZ_BOTTOMRIGHT 8 plus 9. Subtracting 9 from any code in
// HTLEFT..HTBOTTOMRIGHT gives the matching WMSZ_ edge.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTREDUCE HTMINBUTTON
#define HTZOOM HTMAXBUTTON
#define HTCLOSE 20
#define HTHELP 21

// The system command codes step by 0x10 from 0xF000 to 0xF180, so the low four bits of each are 0.
// SC_ICON and SC_ZOOM below are second names for SC_MINIMIZE and SC_MAXIMIZE.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150
#define SC_DEFAULT 0xF160
#define SC_MONITORPOWER 0xF170
#define SC_CONTEXTHELP 0xF180
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

// WM_SETICON / WM_GETICON.
#define ICON_SMALL 0
#define ICON_BIG 1
#define ICON_SMALL2 2

// WM_NOTIFYFORMAT.
#define NFR_ANSI 1
#define NFR_UNICODE 2
#define NF_QUERY 3
#define NF_REQUERY 4

// ---- Messages, queues and sending ------------------------------------------------------------

struct MSG {
  // The first four fields follow a WNDPROC's parameter order, so DispatchMessageA's target
  // receives them as hwnd, message, wParam, lParam.
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;
typedef MSG* PMSG;

// PM_NOREMOVE is 0, so leaving PM_REMOVE out of wRemoveMsg means the same thing. PM_NOYIELD is a
// separate bit that can be or-ed with either.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_RAWINPUT 0x0400
// QS_MOUSE is 0x006, QS_INPUT 0x407, QS_ALLEVENTS 0x4BF and QS_ALLINPUT 0x4FF. QS_ALLEVENTS
// differs from QS_ALLINPUT only by QS_SENDMESSAGE, and QS_ALLPOSTMESSAGE 0x100 is in neither.
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY | QS_RAWINPUT)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)

// SMTO_NORMAL is 0, so it only names the absence of the other bits. The rest combine with | in
// SendMessageTimeoutA's fuFlags.
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008
#define SMTO_ERRORONEXIT 0x0020

// ISMEX_NOSEND is 0, the value with no bit set. The other four are separate bits of
// InSendMessageEx's DWORD result, so test each with &.
#define ISMEX_NOSEND 0x00000000
#define ISMEX_SEND 0x00000001
#define ISMEX_NOTIFY 0x00000002
#define ISMEX_CALLBACK 0x00000004
#define ISMEX_REPLIED 0x00000008

struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  PVOID lpData;
};
typedef COPYDATASTRUCT* PCOPYDATASTRUCT;

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
typedef NMHDR* LPNMHDR;

// Owner-drawn items (menus and controls).
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
// ODT_ values name a CtlType, ODA_ bits go in itemAction and ODS_ bits in itemState. ODS_ values
// are single bits that combine, while ODT_ values are plain numbers from 1 to 5.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_HOTLIGHT 0x0040
#define ODS_INACTIVE 0x0080
#define ODS_NOACCEL 0x0100
#define ODS_NOFOCUSRECT 0x0200

// DRAWITEMSTRUCT and MEASUREITEMSTRUCT both begin with CtlType, CtlID and itemID and both carry a
// pointer-sized itemData. That lets a program's own item pointer reach both the measuring and the
// drawing code.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

// ---- Timers ----------------------------------------------------------------------------------

#define USER_TIMER_MINIMUM 0x0000000A
// USER_TIMER_MINIMUM is 10, and USER_TIMER_MAXIMUM is the largest positive 32-bit value,
// 2147483647. Read as milliseconds for SetTimer's uElapse, that maximum is about 24.8 days.
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// ---- Hooks -----------------------------------------------------------------------------------

#define WH_MSGFILTER (-1)
// Hook identifiers for SetWindowsHookExA's idHook run from WH_MSGFILTER -1 to WH_MOUSE_LL 14
// without gaps.
#define WH_JOURNALRECORD 0
#define WH_JOURNALPLAYBACK 1
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define WH_HARDWARE 8
#define WH_DEBUG 9
#define WH_SHELL 10
#define WH_FOREGROUNDIDLE 11
#define WH_CALLWNDPROCRET 12
#define WH_KEYBOARD_LL 13
#define WH_MOUSE_LL 14

// The HC_ codes arrive as a HOOKPROC's code argument. HC_NOREM is a second name for HC_NOREMOVE.
#define HC_ACTION 0
#define HC_GETNEXT 1
#define HC_SKIP 2
#define HC_NOREMOVE 3
#define HC_NOREM HC_NOREMOVE
#define HC_SYSMODALON 4
#define HC_SYSMODALOFF 5

#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6
#define MSGF_MAX 8
// MSGF_USER 4096 lies far above the system codes, which end at MSGF_MAX 8, leaving room for a
// program's own nCode values passed to CallMsgFilterA.
#define MSGF_USER 4096

// lParam of WH_CALLWNDPROC and WH_CALLWNDPROCRET.
struct CWPSTRUCT {
  // CWPSTRUCT lists lParam, wParam, message and hwnd, the reverse of a WNDPROC's parameter order,
  // so fill and read it by field name.
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
typedef CWPSTRUCT* PCWPSTRUCT;
typedef CWPSTRUCT* LPCWPSTRUCT;

struct CWPRETSTRUCT {
  // CWPRETSTRUCT adds the handler's lResult before the same four fields, in the same reversed
  // order as CWPSTRUCT.
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
typedef CWPRETSTRUCT* PCWPRETSTRUCT;
typedef CWPRETSTRUCT* LPCWPRETSTRUCT;

// Keystroke lParam bits (WM_KEYDOWN and the keyboard hook).
#define KF_EXTENDED 0x0100
// The KF_ values are bits of a 16-bit word, read from HIWORD of a keystroke lParam. There KF_UP
// 0x8000 is bit 31 of lParam, KF_REPEAT bit 30, KF_ALTDOWN bit 29 and KF_EXTENDED bit 24.
#define KF_DLGMODE 0x0800
#define KF_MENUMODE 0x1000
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
#define KF_UP 0x8000

// ---- Keyboard and mouse ----------------------------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
// VK_SHIFT, VK_CONTROL and VK_MENU cover either key of a pair. The left and right keys have their
// own codes from VK_LSHIFT 0xA0 to VK_RMENU 0xA5, with left even and right odd.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_SLEEP 0x5F
// Number-pad digits are VK_NUMPAD0 plus the digit, so VK_NUMPAD7 is 0x67. Function keys are VK_F1
// plus one less than their number, so VK_F10 is 0x79.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_8 0xDF
#define VK_OEM_102 0xE2
#define VK_PROCESSKEY 0xE5
#define VK_PACKET 0xE7
#define VK_ATTN 0xF6
#define VK_PLAY 0xFA
#define VK_ZOOM 0xFB
#define VK_OEM_CLEAR 0xFE

// The MAPVK_ values, 0 to 3, select the translation done by MapVirtualKeyA's uMapType.
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
#define MAPVK_VSC_TO_VK_EX 3

// Mouse message wParam key flags.
#define MK_LBUTTON 0x0001
// The MK_ flags are bits in the low word of a mouse message's wParam, which GET_KEYSTATE_WPARAM
// extracts.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040

// GET_WHEEL_DELTA_WPARAM reads the high word as short. A high word of 0xFF88 gives -120, one
// WHEEL_DELTA the other way, and 0x0078 gives +120.
#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
#define GET_KEYSTATE_WPARAM(w) (LOWORD(w))

// ---- Classes ---------------------------------------------------------------------------------

PLATFORM_API ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
// The returned ATOM can name the class again. MAKEINTATOM turns it into an LPCSTR below 0x10000,
// the form that IS_INTRESOURCE in winres.h tests for.
PLATFORM_API ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass);
PLATFORM_API BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
PLATFORM_API BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass);
PLATFORM_API BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx);
PLATFORM_API int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
PLATFORM_API DWORD GetClassLongA(HWND hWnd, int nIndex);
PLATFORM_API DWORD SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong);
PLATFORM_API ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex);
PLATFORM_API ULONG_PTR SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
PLATFORM_API WORD GetClassWord(HWND hWnd, int nIndex);

// ---- Window creation, procedures and data ----------------------------------------------------

PLATFORM_API HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                                  int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                  LPVOID lpParam);
// CreateWindowA is the Ex call with an extended style of 0L.
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, inst, param) \
  CreateWindowExA(0L, cls, name, style, x, y, w, h, parent, menu, inst, param)
PLATFORM_API BOOL DestroyWindow(HWND hWnd);
PLATFORM_API BOOL IsWindow(HWND hWnd);
PLATFORM_API BOOL IsWindowUnicode(HWND hWnd);
PLATFORM_API LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// GetWindowLongA and SetWindowLongA move a 32-bit LONG, so GWLP_ data such as a WNDPROC or a
// user-data pointer must go through the LongPtr pair to keep its 64 bits.
PLATFORM_API LONG GetWindowLongA(HWND hWnd, int nIndex);
PLATFORM_API LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
PLATFORM_API LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
PLATFORM_API LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
PLATFORM_API WORD GetWindowWord(HWND hWnd, int nIndex);
PLATFORM_API WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord);

PLATFORM_API BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
PLATFORM_API int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
PLATFORM_API int GetWindowTextLengthA(HWND hWnd);

// Properties: names are case-insensitive strings or atoms made with MAKEINTATOM.
PLATFORM_API BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData);
PLATFORM_API HANDLE GetPropA(HWND hWnd, LPCSTR lpString);
PLATFORM_API HANDLE RemovePropA(HWND hWnd, LPCSTR lpString);
PLATFORM_API int EnumPropsExA(HWND hWnd, PROPENUMPROCEXA lpEnumFunc, LPARAM lParam);
PLATFORM_API int EnumPropsA(HWND hWnd, PROPENUMPROCA lpEnumFunc);

// Atoms: string atoms are 0xC000..0xFFFF, integer atoms 1..0xBFFF.
PLATFORM_API ATOM GlobalAddAtomA(LPCSTR lpString);
PLATFORM_API ATOM GlobalFindAtomA(LPCSTR lpString);
PLATFORM_API ATOM GlobalDeleteAtom(ATOM nAtom);
PLATFORM_API UINT GlobalGetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize);
// RegisterWindowMessageA returns a UINT message number, passed to SendMessageA or PostMessageA
// like the WM_ constants.
PLATFORM_API UINT RegisterWindowMessageA(LPCSTR lpString);

// ---- Window tree and z-order -----------------------------------------------------------------

PLATFORM_API HWND GetDesktopWindow(void);
PLATFORM_API HWND GetParent(HWND hWnd);
PLATFORM_API HWND SetParent(HWND hWndChild, HWND hWndNewParent);
PLATFORM_API HWND GetWindow(HWND hWnd, UINT uCmd);
// GetNextWindow is GetWindow under another name and is meant for the GW_HWNDNEXT and GW_HWNDPREV
// commands.
#define GetNextWindow(hWnd, wCmd) GetWindow(hWnd, wCmd)
PLATFORM_API HWND GetAncestor(HWND hwnd, UINT gaFlags);
PLATFORM_API HWND GetTopWindow(HWND hWnd);
PLATFORM_API BOOL BringWindowToTop(HWND hWnd);
PLATFORM_API BOOL IsChild(HWND hWndParent, HWND hWnd);
PLATFORM_API HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
PLATFORM_API HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow);
PLATFORM_API BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
PLATFORM_API BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
PLATFORM_API BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
PLATFORM_API DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

// ---- Geometry and show state -----------------------------------------------------------------

PLATFORM_API BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
PLATFORM_API BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
PLATFORM_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
PLATFORM_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
PLATFORM_API BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
PLATFORM_API BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
PLATFORM_API int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
PLATFORM_API HWND WindowFromPoint(POINT Point);
PLATFORM_API HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);
PLATFORM_API HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);
// AdjustWindowRect lacks only the dwExStyle argument of AdjustWindowRectEx.
PLATFORM_API BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
PLATFORM_API BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
PLATFORM_API BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
PLATFORM_API BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
PLATFORM_API BOOL ShowWindow(HWND hWnd, int nCmdShow);
PLATFORM_API BOOL IsWindowVisible(HWND hWnd);
PLATFORM_API BOOL IsIconic(HWND hWnd);
PLATFORM_API BOOL IsZoomed(HWND hWnd);
PLATFORM_API BOOL EnableWindow(HWND hWnd, BOOL bEnable);
PLATFORM_API BOOL IsWindowEnabled(HWND hWnd);

PLATFORM_API UINT GetDoubleClickTime(void);
PLATFORM_API BOOL SetDoubleClickTime(UINT uInterval);

// ---- Painting: update areas, window DCs -------------------------------------------------------

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;
typedef PAINTSTRUCT* PPAINTSTRUCT;

// The RDW_ bits come in opposing pairs: INVALIDATE against VALIDATE, INTERNALPAINT against
// NOINTERNALPAINT, ERASE against NOERASE, ALLCHILDREN against NOCHILDREN and FRAME against
// NOFRAME. All of them combine with | in RedrawWindow's flags.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// The DCX_ bits go in GetDCEx's flags. DCX_EXCLUDERGN and DCX_INTERSECTRGN refer to its hrgnClip
// argument.
#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_NORESETATTRS 0x00000004L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
#define DCX_INTERSECTRGN 0x00000080L
#define DCX_EXCLUDEUPDATE 0x00000100L
#define DCX_INTERSECTUPDATE 0x00000200L
#define DCX_LOCKWINDOWUPDATE 0x00000400L
#define DCX_VALIDATE 0x00200000L

// These SW_ values are flags for ScrollWindowEx, not show commands, and their numbers overlap:
// SW_INVALIDATE 2 equals SW_SHOWMINIMIZED, and SW_ERASE 4 equals SW_SHOWNOACTIVATE.
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
#define SW_SMOOTHSCROLL 0x0010

PLATFORM_API BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
PLATFORM_API BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
PLATFORM_API BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
PLATFORM_API BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
PLATFORM_API BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
PLATFORM_API int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
PLATFORM_API BOOL UpdateWindow(HWND hWnd);
PLATFORM_API BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
PLATFORM_API BOOL LockWindowUpdate(HWND hWndLock);
// BeginPaint fills the PAINTSTRUCT, whose hdc field holds the DC it returns, and EndPaint takes
// the same record back read-only. GetDC, GetDCEx and GetWindowDC pair with ReleaseDC, which needs
// both the window and the DC.
PLATFORM_API HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
PLATFORM_API BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
PLATFORM_API HDC GetDC(HWND hWnd);
PLATFORM_API HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
PLATFORM_API HDC GetWindowDC(HWND hWnd);
PLATFORM_API int ReleaseDC(HWND hWnd, HDC hDC);
PLATFORM_API HWND WindowFromDC(HDC hDC);
PLATFORM_API int ExcludeUpdateRgn(HDC hDC, HWND hWnd);
PLATFORM_API int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                                LPRECT prcUpdate, UINT flags);
PLATFORM_API BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
PLATFORM_API BOOL ScrollDC(HDC hDC, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip, HRGN hrgnUpdate,
                           LPRECT lprcUpdate);

// ---- Focus and activation --------------------------------------------------------------------

PLATFORM_API HWND SetFocus(HWND hWnd);
PLATFORM_API HWND GetFocus(void);
PLATFORM_API HWND SetActiveWindow(HWND hWnd);
PLATFORM_API HWND GetActiveWindow(void);
PLATFORM_API BOOL SetForegroundWindow(HWND hWnd);
PLATFORM_API HWND GetForegroundWindow(void);

// ---- Messages --------------------------------------------------------------------------------

PLATFORM_API LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// SendMessageTimeoutA's own LRESULT tells whether the send completed, while the handler's result
// goes to *lpdwResult, a pointer-sized DWORD_PTR.
PLATFORM_API LRESULT SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                                         DWORD_PTR* lpdwResult);
PLATFORM_API BOOL SendNotifyMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API VOID PostQuitMessage(int nExitCode);
PLATFORM_API BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
PLATFORM_API BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
PLATFORM_API BOOL WaitMessage(void);
PLATFORM_API BOOL TranslateMessage(const MSG* lpMsg);
PLATFORM_API LRESULT DispatchMessageA(const MSG* lpMsg);
// GetMessagePos packs a point into one DWORD. Unpack it with GET_X_LPARAM and GET_Y_LPARAM so
// negative screen coordinates keep their sign.
PLATFORM_API DWORD GetMessagePos(void);
PLATFORM_API LONG GetMessageTime(void);
PLATFORM_API DWORD GetQueueStatus(UINT flags);
PLATFORM_API BOOL GetInputState(void);
PLATFORM_API BOOL InSendMessage(void);
PLATFORM_API DWORD InSendMessageEx(LPVOID lpReserved);
PLATFORM_API BOOL ReplyMessage(LRESULT lResult);

// ---- Timers ----------------------------------------------------------------------------------

PLATFORM_API UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// KillTimer identifies a timer by the window and the identifier together, the same pair that was
// given to SetTimer.
PLATFORM_API BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// ---- Hooks -----------------------------------------------------------------------------------

PLATFORM_API HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hhk);
// CallNextHookEx takes the hook handle along with the code, wParam and lParam that the HOOKPROC
// received, and passes the call on to the next hook.
PLATFORM_API LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL CallMsgFilterA(LPMSG lpMsg, int nCode);

// ---- Input state -----------------------------------------------------------------------------

PLATFORM_API SHORT GetKeyState(int nVirtKey);
// GetKeyState and GetAsyncKeyState return a SHORT whose top bit, which makes the value negative,
// means the key is down.
PLATFORM_API SHORT GetAsyncKeyState(int vKey);
// GetKeyboardState and SetKeyboardState use an array of 256 bytes, one for each virtual-key code
// from 0 to 0xFF. All the VK_ codes above lie in that range.
PLATFORM_API BOOL GetKeyboardState(BYTE* lpKeyState);
PLATFORM_API BOOL SetKeyboardState(LPBYTE lpKeyState);
PLATFORM_API UINT MapVirtualKeyA(UINT uCode, UINT uMapType);
PLATFORM_API BOOL GetCursorPos(LPPOINT lpPoint);
PLATFORM_API BOOL SetCursorPos(int X, int Y);
// SetCapture returns the window that held the capture before, or a null handle if none did.
PLATFORM_API HWND SetCapture(HWND hWnd);
PLATFORM_API BOOL ReleaseCapture(void);
PLATFORM_API HWND GetCapture(void);

// Asks for WM_MOUSELEAVE (WM_NCMOUSELEAVE with TME_NONCLIENT) when the cursor leaves the window,
// or leaves its client area for the frame; the request ends with that one message. A window the
// cursor is not over gets the message at once. TME_CANCEL ends a request, TME_QUERY fills the
// record with the one in force. Hover tracking is not offered.
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
// HOVER_DEFAULT has the same value as INFINITE, 0xFFFFFFFF, and goes in dwHoverTime.
#define HOVER_DEFAULT 0xFFFFFFFF
// cbSize is meant to hold sizeof(TRACKMOUSEEVENT). TME_CANCEL and TME_QUERY are the two top bits,
// so they combine with TME_LEAVE and TME_NONCLIENT in one dwFlags.
PLATFORM_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

// ---- Controls, menus, MDI, caret and clipboard ------------------------------------------------
// Each area keeps its declarations in its own header.
#include "winuser_edit.h"
#include "winuser_controls.h"
#include "winuser_menu.h"
#include "winuser_mdi.h"
