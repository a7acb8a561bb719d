#include "runtime/interaction.h"

#include "internal/raise_error.h"
#include "runtime/error_numbers.h"

#include <winbase.h>
#include <winuser.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace runtime {
namespace {

// Takes and dispatches every message that is waiting, without blocking.
void pump_waiting_messages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit belongs to the main loop: put it back for GetMessage to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::atomic<DoEventsPump> g_pump{pump_waiting_messages};

bool is_style(int style) {
  switch (style) {
    case rtHide:
    case rtNormalFocus:
    case rtMinimizedFocus:
    case rtMaximizedFocus:
    case rtNormalNoFocus:
    case rtMinimizedNoFocus: return true;
    default: return false;
  }
}

// The file that exec would run for `program`, "" when there is none.
std::string locate(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::string found_not_executable;
  while (true) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      if (found_not_executable.empty()) found_not_executable = candidate;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return found_not_executable;  // exec would fail on it with "permission denied"
}

LONG error_of_spawn(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kErrFileNotFound;
    case EACCES:
    case EPERM: return kErrPermissionDenied;
    case ENOMEM: return kErrOutOfMemory;
    default: return kErrInvalidProcedureCall;
  }
}

}  // namespace

std::string Environ(std::string_view name) {
  std::string key(name);
  DWORD size = GetEnvironmentVariableA(key.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  DWORD n = GetEnvironmentVariableA(key.c_str(), value.data(), size);
  value.resize(n < size ? n : 0);
  return value;
}

std::string Environ(LONG n) {
  if (n < 1) internal::raise_error(kErrInvalidProcedureCall);
  for (char** entry = environ; entry && *entry; ++entry)
    if (--n == 0) return *entry;
  return {};
}

DWORD Shell(std::string_view program, const std::vector<std::string>& arguments, VbAppWinStyle style) {
  if (program.empty() || !is_style(style)) internal::raise_error(kErrInvalidProcedureCall);
  std::string name(program);
  std::string file = locate(name);
  if (file.empty()) internal::raise_error(kErrFileNotFound);
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) internal::raise_error(error_of_spawn(errno));
  if (S_ISDIR(st.st_mode)) internal::raise_error(kErrPermissionDenied);

  std::vector<char*> argv;
  argv.push_back(name.data());
  std::vector<std::string> args(arguments);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child starts with the default signal handling and nothing blocked, whatever this
  // process has changed for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int error = posix_spawn(&pid, file.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) internal::raise_error(error_of_spawn(error));

  // Nobody waits for a started program, so a thread of its own reaps it when it ends.
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {}
  }).detach();
  return static_cast<DWORD>(pid);
}

void DoEvents() {
  if (DoEventsPump pump = g_pump.load()) pump();
}

DoEventsPump set_do_events_pump(DoEventsPump pump) { return g_pump.exchange(pump); }

}  // namespace runtime
