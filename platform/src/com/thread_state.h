// The per-thread state of COM: the CoInitialize count and model, and the error object.
#pragma once

#include <oleauto.h>

namespace com_state {

struct Apartment {
  int init_count = 0;
  DWORD model = 0;
};
Apartment& apartment();

// Replaces the thread's error object (AddRef'ed; null clears it).
void set_error_info(IErrorInfo* info);
// Hands over the thread's error object (the caller owns the reference) and clears it.
IErrorInfo* take_error_info();

}  // namespace com_state
