// The multiple-document interface: the "MDIClient" window class that holds a frame's document
// windows, DefFrameProcA for the frame, DefMDIChildProcA for the documents, and the keyboard
// accelerators of the documents (Ctrl+F4, Ctrl+F6).
#pragma once

#include "wintypes.h"

// lpCreateParams of the "MDIClient" window's CREATESTRUCTA.
struct CLIENTCREATESTRUCT {
  HANDLE hWindowMenu;  // the menu that lists the documents, or 0
  UINT idFirstChild;   // the first document's child id; the others follow
};
typedef CLIENTCREATESTRUCT* LPCLIENTCREATESTRUCT;

// WM_MDICREATE; a document's CREATESTRUCTA lpCreateParams points to it.
struct MDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;  // the instance
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};
typedef MDICREATESTRUCTA* LPMDICREATESTRUCTA;
typedef MDICREATESTRUCTA MDICREATESTRUCT;

// Client style: documents take the styles they are created with instead of the standard ones.
#define MDIS_ALLCHILDSTYLES 0x0001

// WM_MDITILE and WM_MDICASCADE.
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDITILE_ZORDER 0x0004

PLATFORM_API LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg);
PLATFORM_API HWND CreateMDIWindowA(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                                   int nHeight, HWND hWndParent, HINSTANCE hInstance, LPARAM lParam);
// Places the minimised children of a window in rows along its bottom edge; the height of the rows.
PLATFORM_API UINT ArrangeIconicWindows(HWND hWnd);
#define DefFrameProc DefFrameProcA
#define DefMDIChildProc DefMDIChildProcA
#define CreateMDIWindow CreateMDIWindowA
