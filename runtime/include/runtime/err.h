// Err: the current error of the thread, as the ported code reads it after it caught the
// runtime error (runtime::Error, runtime/error.h).
//
//   if (!runtime::try_call([&] { n = runtime::CLng(text); })) {      // On Error Resume Next
//     log(runtime::Err().Number(), runtime::Err().Description());
//   }
//
//   try { ... } catch (const runtime::Error& e) { runtime::Err().Set(e); ... }   // On Error GoTo
#pragma once

#include "runtime/error.h"

#include <wintypes.h>

#include <new>
#include <string>
#include <utility>

namespace runtime {

class ErrObject {
 public:
  LONG Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }
  // The thread's last system error (GetLastError), read at the time of the call; read it right
  // after the system call it belongs to, as the classic code reads it after a declared call.
  DWORD LastDllError() const;

  void SetNumber(LONG number) { number_ = number; }
  void SetSource(std::string source) { source_ = std::move(source); }
  void SetDescription(std::string description) { description_ = std::move(description); }
  // Takes number, source and description of a caught error.
  void Set(const Error& error);

  // Number 0, empty source and description, and the thread's last system error 0.
  void Clear();

  // Stores the error here and throws it. An empty source is the program's EXEName, an empty
  // description the runtime's text for the number (runtime::raise).
  [[noreturn]] void Raise(LONG number, std::string source = {}, std::string description = {});

 private:
  LONG number_ = 0;
  std::string source_;
  std::string description_;
};

// The current thread's Err.
ErrObject& Err();

// Runs body as a statement under "On Error Resume Next": Err is cleared first; a runtime error
// (or running out of memory, kErrOutOfMemory) is stored in Err and the call returns false; success
// returns true. Exceptions that are not runtime errors pass on.
template <class Body>
bool try_call(Body&& body) {
  Err().Clear();
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const Error& e) { Err().Set(e); } catch (const std::bad_alloc&) {
    Err().Set(Error(7, {}, "Out of memory"));
  }
  return false;
}

}  // namespace runtime
