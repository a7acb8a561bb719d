// In-place activation: the window of an object in place, the frame and document windows that
// hold its active object, and the active object that the host's message loop offers each
// keyboard message before it translates the message itself.
//
//   frame->SetActiveObject(activeObject, nullptr);   // the focused control's object
//   ...
//   if (activeObject->TranslateAccelerator(&msg) == S_OK) continue;   // the control used it
#pragma once

#include "objbase.h"
#include "winuser.h"

// Asked for by the host when it has no room for a border of tools.
#define INPLACE_E_NOTOOLSPACE ((HRESULT)0x800401A1)

typedef RECT BORDERWIDTHS;
typedef RECT* LPBORDERWIDTHS;
typedef const RECT* LPCBORDERWIDTHS;

struct IOleInPlaceActiveObject;

struct IOleWindow : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) = 0;
  virtual HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) = 0;

 protected:
  ~IOleWindow() = default;
};
DECLARE_INTERFACE_IID(IOleWindow, "00000114-0000-0000-C000-000000000046");

// A frame or document window of the host.
struct IOleInPlaceUIWindow : IOleWindow {
  virtual HRESULT STDMETHODCALLTYPE GetBorder(LPRECT lprectBorder) = 0;
  virtual HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS pborderwidths) = 0;
  // The object the window's keyboard translation asks first; null clears it. The window holds
  // a reference to it while it is set.
  virtual HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCSTR pszObjName) = 0;

 protected:
  ~IOleInPlaceUIWindow() = default;
};
DECLARE_INTERFACE_IID(IOleInPlaceUIWindow, "00000115-0000-0000-C000-000000000046");

struct IOleInPlaceActiveObject : IOleWindow {
  // S_OK: the object used the message and the host neither translates nor dispatches it;
  // S_FALSE: the host goes on with it.
  virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) = 0;
  virtual HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                                 BOOL fFrameWindow) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) = 0;

 protected:
  ~IOleInPlaceActiveObject() = default;
};
DECLARE_INTERFACE_IID(IOleInPlaceActiveObject, "00000117-0000-0000-C000-000000000046");
