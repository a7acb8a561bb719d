/*
 * Keeps one error object per thread that records the last error raised through it. Clearing it
 * also resets the platform's last-error value.
 */
#include "runtime/err.h"

#include "runtime/app.h"

#include <winbase.h>

namespace runtime {

DWORD ErrObject::LastDllError() const { return GetLastError(); }

void ErrObject::Set(const Error& error) {
  number_ = error.number();
  source_ = error.source();
  description_ = error.description();
}

void ErrObject::Clear() {
  number_ = 0;
  source_.clear();
  description_.clear();
  SetLastError(0);
}

void ErrObject::Raise(LONG number, std::string source, std::string description) {
  if (source.empty()) source = App().EXEName();
  try {
    raise(number, std::move(source), std::move(description));
  } catch (const Error& e) {
    Set(e);
    // Records the error before rethrowing, so Err() shows it while the exception unwinds.
    throw;
  }
}

ErrObject& Err() {
  thread_local ErrObject err;
  return err;
}

}  // namespace runtime
