// The window class of forms and the runtime's per-thread form state.
#pragma once

#include <winuser.h>

namespace runtime::forms {
class Form;
}

namespace runtime::forms::internal {

inline constexpr char kFormClass[] = "QuorvelForm";

// Registers a window class of the runtime once (CS_DBLCLKS, arrow cursor, no background brush:
// the runtime erases with the object's BackColor).
void register_runtime_class(const char* name, WNDPROC proc, UINT style = CS_DBLCLKS);

struct FormState {
  Form* active = nullptr;    // the form that had the last Activate
  Form* creating = nullptr;  // the form whose window is being created
  int loop_depth = 0;        // run() and modal Show loops
};
FormState& form_state();

}  // namespace runtime::forms::internal
