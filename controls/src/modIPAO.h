// The accelerator hook of the text editor control: a small COM object, the hook record, that
// stands in for the control's own in-place active object towards the host's frame and document
// window. It answers a query for IOleInPlaceActiveObject with itself, offers every keyboard
// message first to the control's vlIPAO.TranslateAccelerator and passes the message on to the
// control's own active object only when the control did not use it; every other call goes to
// the control's own object.
//
// The record of a control lives in the window property "m_IPAOHookStruct_ID:" and the window
// handle in decimal, on the control's own window; the property holds a counted reference.
//
//   HookIPAO(m_cAccelerators.get(), hWnd());          // the control starts
//   ActivateIPAOHook(m_cAccelerators.get(), hWnd());  // its edit window gets the focus
//   UnhookIPAO(hWnd());                               // the control ends
#pragma once

#include <oleidl.h>

#include "vlpages.h"

#include <string>

// The window property's name for a control's window.
std::string IPAOHookPropertyName(HWND hwnd);
// Makes the record of the control whose vlIPAO is ipao and whose own window is hwnd; the
// control's own active object is the one ipao answers for IOleInPlaceActiveObject. Without it
// no record is made and the keys take the host's usual path.
void HookIPAO(vlIPAO* ipao, HWND hwnd);
// The host stops using the record (when it holds it), the property goes and the record is
// released; afterwards the record forwards nothing.
void UnhookIPAO(HWND hwnd);
// Hands the record to the host's frame and document window (SetActiveObject); nothing without
// a record. A failing call raises its error.
void ActivateIPAOHook(vlIPAO* ipao, HWND hwnd);
// The record of a window, or null (not AddRef'ed).
IOleInPlaceActiveObject* IPAOHookRecord(HWND hwnd);
