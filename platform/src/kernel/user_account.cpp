/*
 * Reads the effective user's entry from the password database and derives the login name, full
 * name and configuration folder from it and from the environment. GetUserNameA copies the login
 * name into the caller's buffer, answering the size it needs when the buffer is short.
 */
#include "kernel/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "winbase.h"

namespace platform {
namespace {

struct Account {
  std::string login;
  std::string gecos;
};

std::optional<Account> read_account() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when there is no set size, so 4096 bytes are tried then.
  std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 4096);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    int rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    // Each ERANGE doubles the buffer, 4096 to 8192 and on, up to 1 MiB; past that the entry counts
    // as missing.
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || !found) return std::nullopt;
    // The fields point into the buffer, so they are copied out before it goes.
    return Account{found->pw_name ? found->pw_name : "", found->pw_gecos ? found->pw_gecos : ""};
  }
}

}  // namespace

std::string user_login_name() {
  // An entry with an empty name falls back to $USER as a missing one does.
  if (auto account = read_account(); account && !account->login.empty()) return account->login;
  const char* env = std::getenv("USER");
  return env ? env : "";
}

std::string user_full_name() {
  if (auto account = read_account()) {
    // No comma keeps the whole field; "Full Name,Room,Phone" gives "Full Name".
    std::string full = account->gecos.substr(0, account->gecos.find(','));
    if (!full.empty()) return full;
  }
  return user_login_name();
}

std::string user_config_folder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir)
    return std::string(pw->pw_dir) + "/.config";
  return {};
}

}  // namespace platform

PLATFORM_API BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name = platform::user_login_name();
  // The count includes the terminating NUL: "root" needs 5.
  DWORD needed = static_cast<DWORD>(name.size() + 1);
  // A null buffer takes this path too, so a caller can learn the size first.
  if (!lpBuffer || *pcbBuffer < needed) {
    *pcbBuffer = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpBuffer, name.c_str(), needed);
  *pcbBuffer = needed;
  return TRUE;
}
