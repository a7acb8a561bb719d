#include "runtime/forms/message_loop.h"

#include "form_window.h"
#include "runtime/forms/form.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/handler.h"
#include "runtime/interaction.h"

namespace runtime::forms {

bool start(const std::function<void()>& main) {
  install_do_events_pump();
  try {
    main();
    return true;
  } catch (...) {
    show_current_exception();
    return false;
  }
}

bool pre_translate(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  // The innermost form first (an MDI child before its frame), then the forms around it.
  for (Form* form = form_from_window(msg.hwnd); form;) {
    com::ComPtr<Form> keep(form);
    if (form->pre_translate(msg)) return true;
    HWND outer = form->window() ? GetParent(form->window()) : nullptr;
    form = outer ? form_from_window(outer) : nullptr;
  }
  return false;
}

void dispatch(MSG& msg) {
  if (pre_translate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

int pump_waiting_messages() {
  int count = 0;
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that waits for it
      break;
    }
    dispatch(msg);
    ++count;
  }
  return count;
}

int run() {
  install_do_events_pump();
  internal::FormState& state = internal::form_state();
  ++state.loop_depth;
  MSG msg{};
  int code = 0;
  bool quit_taken = false;
  while (Forms().Count() > 0) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      code = static_cast<int>(msg.wParam);
      quit_taken = true;
      break;
    }
    if (got < 0) break;
    dispatch(msg);
  }
  --state.loop_depth;
  // The last form's unload posts a quit to end the loops it runs in; this loop may have ended
  // on the count first. Left in the queue, the quit would end the next message box, modal form
  // or run of the program at once.
  if (!quit_taken && state.loop_depth == 0) PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  return code;
}

void install_do_events_pump() {
  set_do_events_pump([] { pump_waiting_messages(); });
}

bool loop_running() { return internal::form_state().loop_depth > 0; }

}  // namespace runtime::forms
