// The one boundary between the program's event handlers and the runtime that raised the event.
// A runtime error (or running out of memory) that leaves a handler is shown in the runtime's
// error box - the program's title, "Run-time error 'N':", a blank line and the description - and
// the program goes on; nothing thrown crosses a window procedure.
//
//   call_handler([&] { Form_Paint(); });
#pragma once

#include "runtime/error.h"

#include <exception>
#include <new>
#include <string>
#include <utility>

namespace runtime::forms {

// The text of the error box for an error: "Run-time error '5':" CR LF CR LF description.
std::string error_box_text(const Error& error);
// Shows the runtime's error box (OK only, critical icon, App.Title as its title).
void show_error_box(const Error& error);
// Shows the error box for the exception being handled; call only inside a catch block.
void show_current_exception();

// Runs a handler; what leaves it is shown in the error box. Returns false when it failed.
template <class Handler>
bool call_handler(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (...) {
    show_current_exception();
    return false;
  }
}

}  // namespace runtime::forms
