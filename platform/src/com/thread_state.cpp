/*
 * Holds each thread's Apartment and error object in thread_local state, releasing the held error
 * reference when it is replaced or the thread ends.
 */
#include "com/thread_state.h"

namespace com_state {
namespace {

struct ThreadState {
  Apartment apartment;
  IErrorInfo* error_info = nullptr;

  ~ThreadState() {
    if (error_info) error_info->Release();
  }
};

thread_local ThreadState t_state;

}  // namespace

Apartment& apartment() { return t_state.apartment; }

void set_error_info(IErrorInfo* info) {
  // AddRef comes before releasing the old object, so setting the object already held keeps it
  // alive.
  if (info) info->AddRef();
  IErrorInfo* old = t_state.error_info;
  t_state.error_info = info;
  if (old) old->Release();
}

IErrorInfo* take_error_info() {
  IErrorInfo* info = t_state.error_info;
  t_state.error_info = nullptr;
  return info;
}

}  // namespace com_state
