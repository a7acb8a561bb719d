// The table of kernel objects (mutexes, events, processes, ...) behind HANDLE values. Each area
// derives its object from KernelObject, adds it here and finds it again by handle; CloseHandle
// removes it. Objects are shared so that a call still using one survives a CloseHandle on
// another thread.
#pragma once

#include <memory>

#include "winbase.h"

namespace platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Returns the new handle, or NULL when the table is full.
HANDLE add_kernel_object(std::shared_ptr<KernelObject> object);

// The object behind a handle, or nullptr when the handle is stale, foreign or NULL.
std::shared_ptr<KernelObject> find_kernel_object(HANDLE handle);

template <class T>
std::shared_ptr<T> find_kernel_object_as(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(find_kernel_object(handle));
}

// Removes the handle; false when it names no object.
bool remove_kernel_object(HANDLE handle);

}  // namespace platform
