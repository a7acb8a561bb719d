/*
 * Holds kernel objects in one mutex-guarded handle table shared by all threads. Entries hold
 * shared_ptr, so find_kernel_object hands out a reference that keeps the object alive even after
 * its handle is closed. CloseHandle removes the entry, and the object is destroyed when the last
 * reference drops.
 */
#include "kernel/kernel_objects.h"

#include <mutex>

#include "handle_table.h"

namespace platform {
namespace {

struct Entry {
  std::shared_ptr<KernelObject> object;
};

struct KernelTable {
  std::mutex lock;
  HandleTable<Entry> handles{HandleKind::Kernel};
};

KernelTable& table() {
  static KernelTable t;
  return t;
}

}  // namespace

HANDLE add_kernel_object(std::shared_ptr<KernelObject> object) {
  // A null object gets a null handle and uses no slot.
  if (!object) return nullptr;
  KernelTable& t = table();
  std::lock_guard guard(t.lock);
  return to_handle<HANDLE>(t.handles.add(std::make_unique<Entry>(Entry{std::move(object)})));
}

std::shared_ptr<KernelObject> find_kernel_object(HANDLE handle) {
  KernelTable& t = table();
  std::lock_guard guard(t.lock);
  Entry* entry = t.handles.get(handle_value(handle));
  // The shared_ptr is copied while the lock is held, so the caller's reference is taken before any
  // concurrent removal.
  return entry ? entry->object : nullptr;
}

bool remove_kernel_object(HANDLE handle) {
  std::unique_ptr<Entry> removed;
  {
    KernelTable& t = table();
    std::lock_guard guard(t.lock);
    removed = t.handles.remove(handle_value(handle));
  }
  // The object's destructor runs outside the lock, so it may itself use the table.
  return removed != nullptr;
}

}  // namespace platform

PLATFORM_API BOOL CloseHandle(HANDLE hObject) {
  if (!platform::remove_kernel_object(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
