/*
 * Loads a string-table entry from a module's resources, growing the buffer until the text surely
 * fits. An id outside 0..0xFFFF, or one missing from the table, raises the runtime's
 * resource-not-found error.
 */
#include "runtime/resource_strings.h"

#include "internal/raise_error.h"
#include "runtime/app.h"
#include "runtime/error_numbers.h"

#include <winbase.h>
#include <winres.h>

#include <vector>

namespace runtime {
namespace {

constexpr size_t kFirstBuffer = 1024;
// LoadStringA cuts a long text at a character boundary, up to 3 bytes short of the buffer.
constexpr int kLongestCharacter = 4;

}  // namespace

std::string LoadResString(LONG id) { return LoadResString(App().hInstance(), id); }

std::string LoadResString(HMODULE module, LONG id) {
  // String-table ids are 16-bit, so a LONG outside that range is rejected before the cast to UINT.
  if (id < 0 || id > 0xFFFF)
    internal::raise_error(kErrResourceNotFound, "Resource with identifier '" + std::to_string(id) + "' not found");
  std::vector<char> buffer(kFirstBuffer);
  for (;;) {
    // Cleared first so that a 0 result can be told apart: an empty string leaves no error, a
    // missing resource sets one.
    SetLastError(ERROR_SUCCESS);
    int n = LoadStringA(module, static_cast<UINT>(id), buffer.data(), static_cast<int>(buffer.size()));
    if (n == 0 && GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND)
      internal::raise_error(kErrResourceNotFound, "Resource with identifier '" + std::to_string(id) + "' not found");
    // Only a text ending at least 4 bytes short of the buffer is known to be whole: with 1024
    // bytes, n up to 1019 returns, while 1020 or more retries with 4096.
    if (n + kLongestCharacter < static_cast<int>(buffer.size()))
      return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace runtime
