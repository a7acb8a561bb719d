// The registry's file and state for the program that uses it.
#include "platform/registry_store.h"

#include <cstring>
#include <string>

#include "registry/registry_database.h"
#include "registry/registry_state.h"

using namespace platform::registry;

namespace {

// Copies at most size - 1 bytes and always terminates. A null buffer or size 0 writes nothing, and
// "abcdef" with size 4 gives "abc".
void copy_text(const std::string& text, LPSTR out, DWORD size) {
  if (!out || size == 0) return;
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The path is filled in whether or not the call failed. The reason is empty on success.
void report(LSTATUS status, LPSTR path, DWORD path_size, LPSTR reason, DWORD reason_size) {
  copy_text(registry_file_path(), path, path_size);
  copy_text(status == ERROR_SUCCESS ? std::string() : std::string(describe_store_failure(status)), reason, reason_size);
}

}  // namespace

PLATFORM_API LSTATUS platform_registry_store(LPSTR path, DWORD path_size, LPSTR reason, DWORD reason_size) {
  // The empty callback still makes with_registry open the database, so the status tells whether
  // the store can be used.
  const LSTATUS status = with_registry([](Registry&) -> LSTATUS { return ERROR_SUCCESS; });
  report(status, path, path_size, reason, reason_size);
  return status;
}

// Reads the failure recorded by the latest registry call without opening the database.
PLATFORM_API LSTATUS platform_registry_store_failure(LPSTR path, DWORD path_size, LPSTR reason, DWORD reason_size) {
  Registry& r = registry();
  LSTATUS status;
  {
    std::lock_guard guard(r.mutex());
    status = r.last_store_failure();
  }
  report(status, path, path_size, reason, reason_size);
  return status;
}
