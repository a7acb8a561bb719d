// The runtime's side of in-place activation: the object through which a form takes its
// controls' active objects, and the active object of a user control itself.
#pragma once

#include <oleidl.h>

#include "runtime/com/com_ptr.h"

namespace runtime::forms {
class Form;
class UserControl;
}  // namespace runtime::forms

namespace runtime::forms::internal {

// The form's IOleInPlaceUIWindow; it holds the form by address until the form goes.
com::ComPtr<IOleInPlaceUIWindow> make_in_place_window(Form& form);
// Cuts the object off its form (the form is going) and releases it.
void release_in_place_window(com::ComPtr<IOleInPlaceUIWindow>& window);

// A user control's own active object: it answers the control's window and uses no keys.
com::ComPtr<IOleInPlaceActiveObject> make_active_object(UserControl& control);
void release_active_object(com::ComPtr<IOleInPlaceActiveObject>& object);

}  // namespace runtime::forms::internal
