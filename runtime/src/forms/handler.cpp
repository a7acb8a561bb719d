/*
 * Turns exceptions into run-time error message boxes titled with the application title.
 */
#include "runtime/forms/handler.h"

#include "runtime/app.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/msg_box.h"

#include <exception>
#include <new>
#include <string>

namespace runtime::forms {
namespace {}  // namespace

std::string error_box_text(const Error& error) {
  return "Run-time error '" + std::to_string(error.number()) + "':\r\n\r\n" + error.description();
}

void show_error_box(const Error& error) {
  // Any exception from the box itself is swallowed, so reporting an error never throws.
  try {
    MsgBox(error_box_text(error), rtOKOnly | rtCritical, App().Title());
  } catch (...) {
    // Nothing more can be said when the box itself cannot be shown.
  }
}

void show_current_exception() {
  // This rethrows the exception being handled, so it can only be called from inside a catch block.
  // Runtime errors keep their number, and other exceptions become internal errors.
  try {
    throw;
  } catch (const Error& e) { show_error_box(e); } catch (const std::bad_alloc&) {
    show_error_box(Error(7, {}, "Out of memory"));
  } catch (const std::exception& e) {
    show_error_box(Error(kErrInternal, {}, std::string("Internal error: ") + e.what()));
  } catch (...) { show_error_box(Error(kErrInternal, {}, "Internal error")); }
}

}  // namespace runtime::forms
