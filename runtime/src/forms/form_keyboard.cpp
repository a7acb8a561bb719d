// The form's keyboard: KeyPreview, Tab and Shift+Tab between the controls, Enter and Esc for the
// default and cancel buttons, access keys, and where the focus goes when the form gets it.
#include "input_state.h"
#include "runtime/forms/control.h"
#include "runtime/forms/form.h"
#include "runtime/forms/mdi_form.h"

#include <winuser.h>
#include <winuser_edit.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace runtime::forms {

bool Form::pre_translate(MSG& msg) {
  if (!hwnd_ || !IsWindowEnabled(hwnd_)) return false;
  if (offer_active_object(msg)) return true;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (key_preview_) {
        int key = static_cast<int>(msg.wParam);
        call_handler([&] { Form_KeyDown(key, internal::shift_state()); });
        if (key == 0) return true;
        msg.wParam = static_cast<WPARAM>(key);
      }
      if (handle_menu_shortcut(msg)) return true;
      return msg.message == WM_KEYDOWN && handle_dialog_key(msg);
    }
    case WM_KEYUP:
      if (key_preview_) {
        int key = static_cast<int>(msg.wParam);
        call_handler([&] { Form_KeyUp(key, internal::shift_state()); });
        if (key == 0) return true;
        msg.wParam = static_cast<WPARAM>(key);
      }
      return false;
    case WM_CHAR:
      if (key_preview_) {
        int key = static_cast<int>(msg.wParam);
        call_handler([&] { Form_KeyPress(key); });
        if (key == 0) return true;
        msg.wParam = static_cast<WPARAM>(key);
      }
      // The Enter and Esc that the form used for its buttons leave no character behind.
      return swallow_char_ == static_cast<int>(msg.wParam) ? (swallow_char_ = 0, true) : false;
    case WM_SYSCHAR:
      // The controls' access keys come before the menu bar's.
      return handle_access_key(msg);
    default: return false;
  }
}

bool Form::handle_dialog_key(MSG& msg) {
  int shift = internal::shift_state();
  Control* focus = ActiveControl();
  LRESULT code = focus && focus->window()
                     ? SendMessageA(focus->window(), WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg))
                     : 0;
  switch (msg.wParam) {
    case VK_TAB:
      if (shift & (rtCtrlMask | rtAltMask)) return false;
      if (code & DLGC_WANTTAB) return false;
      move_focus((shift & rtShiftMask) == 0);
      return true;
    case VK_RETURN: {
      if (shift & (rtCtrlMask | rtAltMask)) return false;
      Control* target = nullptr;
      if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) target = focus;
      else if (focus && focus->wants_return()) return false;
      else target = default_button;
      if (!target || !target->Visible() || !target->Enabled()) return false;
      swallow_char_ = '\r';
      target->press();
      return true;
    }
    case VK_ESCAPE:
      if (!cancel_button || !cancel_button->Visible() || !cancel_button->Enabled()) return false;
      swallow_char_ = 0x1B;
      cancel_button->press();
      return true;
    default: return false;
  }
}

namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The letter after a single "&" of a caption ("&&" is a plain ampersand), lower case; 0 for none.
char access_key_of(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return lower_ascii(caption[i + 1]);
    ++i;
  }
  return 0;
}

// Whether Tab stops at the control. A container that holds controls shows no focus of its own,
// so Tab passes over it to the controls inside.
bool tab_stop(Control& control) {
  if (!control.can_take_focus()) return false;
  Container* inner = control.as_container();
  return !inner || inner->children().empty();
}

// The focus moves to the control from the keyboard (Tab or an access key). A one-line edit
// then selects its whole text, as the dialog manager does, so that typing replaces it.
void focus_from_keyboard(Control& control) {
  HWND window = control.window();
  ::SetFocus(window);
  if (GetFocus() != window) return;
  const bool edit = (SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0;
  if (edit && !(GetWindowLongA(window, GWL_STYLE) & ES_MULTILINE)) SendMessageA(window, EM_SETSEL, 0, -1);
}

// Whether the control and the containers it sits in are shown and enabled.
bool reachable(Control& control) {
  if (!control.Visible() || !control.Enabled()) return false;
  if (HWND own = control.window()) return IsWindowVisible(own) && IsWindowEnabled(own);
  HWND container = control.container().container_window();
  return container && IsWindowVisible(container) && IsWindowEnabled(container);
}

}  // namespace

bool Form::handle_access_key(const MSG& msg) {
  const char key = lower_ascii(static_cast<char>(msg.wParam));
  if (msg.wParam > 0x7F || key == ' ' || key == '\t' || key == 0x1B) return false;
  auto found = std::find_if(tab_order_.begin(), tab_order_.end(),
                            [&](Control* c) { return access_key_of(c->access_caption()) == key && reachable(*c); });
  if (found == tab_order_.end()) return false;
  com::ComPtr<Form> keep(this);
  Control& control = **found;
  if (control.access_key_passes_focus()) {
    // The next tab stop after it, coming round to the first after the last.
    auto stop = [](Control* c) { return tab_stop(*c); };
    auto next = std::find_if(found + 1, tab_order_.end(), stop);
    if (next == tab_order_.end()) next = std::find_if(tab_order_.begin(), found, stop);
    if (next != found) focus_from_keyboard(**next);
    return true;
  }
  ::SetFocus(control.window());
  control.press();
  return true;
}

namespace {

// The push-button bits of a control's dialog code; 0 for other controls (owner-drawn too).
LRESULT push_button_code(const Control& control) {
  if (!control.window()) return 0;
  return SendMessageA(control.window(), WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

}  // namespace

void Form::control_focused(Control& focus) {
  last_focus_ = &focus;
  const bool on_button = push_button_code(focus) != 0;
  for (Control* c : all_controls_) {
    const LRESULT code = push_button_code(*c);
    if (!code) continue;
    const bool wanted = on_button ? c == &focus : c == default_button;
    if (wanted != ((code & DLGC_DEFPUSHBUTTON) != 0))
      SendMessageA(c->window(), BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// A form with controls does not hold the focus itself: the control that had it last takes it
// back, else the first in tab order. An MDI form leaves the focus to its active document, whose
// own window holds it when the document took it while the frame was still hidden.
void Form::pass_focus_on() {
  if (!hwnd_) return;
  if (auto* frame = dynamic_cast<MDIForm*>(this)) {
    Form* document = frame->ActiveForm();
    if (document && document != this && GetFocus() == document->hwnd_) document->pass_focus_on();
    return;
  }
  if (GetFocus() != hwnd_) return;
  if (last_focus_ && last_focus_->can_take_focus()) ::SetFocus(last_focus_->window());
  else move_focus(true);
}

void Form::move_focus(bool forward) {
  std::vector<Control*> stops;
  for (Control* c : tab_order_)
    if (tab_stop(*c)) stops.push_back(c);
  if (stops.empty()) return;
  Control* focus = ActiveControl();
  auto it = std::find(stops.begin(), stops.end(), focus);
  Control* next = nullptr;
  if (it == stops.end()) {
    next = forward ? stops.front() : stops.back();
  } else if (forward) {
    next = (it + 1 == stops.end()) ? stops.front() : *(it + 1);
  } else {
    next = (it == stops.begin()) ? stops.back() : *(it - 1);
  }
  focus_from_keyboard(*next);
}

}  // namespace runtime::forms
