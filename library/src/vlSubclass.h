// The subclass module: one shared window procedure for every subclassed window, handing each
// message to the clients attached for it. The per-window state lives in window properties of
// the window; the current message and previous procedure are per thread.
#pragma once

#include "vlcore/vlISubclass.h"

#include "windows.h"

namespace vlcore {

// Starts delivering message msg of hwnd to client, after the clients already attached for it.
// Raises kErrInvalidWindow for a handle that is not a window, kErrExternalWindow for a window of
// another process, kErrAlreadyHandled when the client is already attached for that message and
// kErrCantSubclass when the window cannot be subclassed; a failed attach changes nothing.
void AttachClient(vlISubclass* client, HWND hwnd, LONG msg);

// Stops it. A pair that is not attached changes nothing.
void DetachClient(vlISubclass* client, HWND hwnd, LONG msg);

// The shared window procedure.
LRESULT CALLBACK SubclassWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Whether some window's procedure chain still runs through the library (a window that was
// destroyed while subclassed counts for good).
bool AnyWindowSubclassed();

// The message being handed to a client on this thread (the last one handed, outside a
// dispatch).
LONG CurrentMessage();

// Calls the previous procedure of the window whose message was last handed to a client on this
// thread (also after that dispatch is over), whatever hwnd is.
LRESULT CallOldWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace vlcore
