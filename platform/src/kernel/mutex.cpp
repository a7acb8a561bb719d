// Mutexes. Within the process a mutex has an owning thread and a recursion count. A named mutex
// is also visible to the user's other processes: each process that has it open holds a shared
// lock on a lock file named after it, so "already exists" means another process holds one. The
// check and the taking of the shared lock happen under an exclusive guard lock, so two processes
// starting at once cannot both believe they came first.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "kernel/kernel_objects.h"
#include "synchapi.h"
#include "winerror.h"

namespace platform {
namespace {

constexpr size_t kMaxNameLength = 260;

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

// The state one mutex has in this process, shared by all its handles.
struct MutexState {
  std::string name;
  std::unique_ptr<Fd> lock_file;  // named mutexes only
  std::mutex lock;
  std::condition_variable released;
  DWORD owner = 0;
  unsigned recursion = 0;
};

class MutexObject : public KernelObject {
 public:
  explicit MutexObject(std::shared_ptr<MutexState> s) : state(std::move(s)) {}
  std::shared_ptr<MutexState> state;
};

struct NamedMutexes {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<MutexState>> by_name;
};

NamedMutexes& named() {
  static NamedMutexes n;
  return n;
}

// The user's private folder for lock files, made 0700; empty when it cannot be made safe.
std::string lock_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? runtime : "/tmp/quorvel-" + std::to_string(getuid());
  mkdir(base.c_str(), 0700);
  std::string dir = base + "/quorvel-mutex";
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
    return {};
  return dir;
}

// The name is outside input: it becomes a file name only through hex encoding.
std::string lock_file_name(const std::string& name) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : name) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

bool exists_elsewhere_and_join(const std::string& path, std::unique_ptr<Fd>& held) {
  Fd guard(open((path + ".guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  auto fd = std::make_unique<Fd>(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (guard.fd < 0 || fd->fd < 0) return false;
  flock(guard.fd, LOCK_EX);
  bool others = flock(fd->fd, LOCK_EX | LOCK_NB) != 0;
  flock(fd->fd, LOCK_SH);
  flock(guard.fd, LOCK_UN);
  held = std::move(fd);
  return others;
}

HANDLE open_state(std::shared_ptr<MutexState> state) {
  HANDLE h = add_kernel_object(std::make_shared<MutexObject>(std::move(state)));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

void take(MutexState& s) {
  s.owner = GetCurrentThreadId();
  ++s.recursion;
}

}  // namespace
}  // namespace platform

using namespace platform;

PLATFORM_API HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
  if (!lpName || !*lpName) {
    auto s = std::make_shared<MutexState>();
    if (bInitialOwner) take(*s);
    HANDLE h = open_state(std::move(s));
    if (h) SetLastError(ERROR_SUCCESS);
    return h;
  }
  std::string name = lpName;
  if (name.size() > kMaxNameLength) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  NamedMutexes& n = named();
  std::lock_guard guard(n.lock);
  if (auto existing = n.by_name[name].lock()) {
    HANDLE h = open_state(existing);
    if (h) SetLastError(ERROR_ALREADY_EXISTS);
    return h;
  }
  std::string folder = lock_folder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto s = std::make_shared<MutexState>();
  s->name = name;
  bool others = exists_elsewhere_and_join(folder + "/" + lock_file_name(name), s->lock_file);
  if (!s->lock_file) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Ownership of a mutex that another process created is not taken, as on Windows.
  if (bInitialOwner && !others) take(*s);
  n.by_name[name] = s;
  HANDLE h = open_state(std::move(s));
  if (h) SetLastError(others ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

PLATFORM_API HANDLE OpenMutexA(DWORD, BOOL, LPCSTR lpName) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  NamedMutexes& n = named();
  std::lock_guard guard(n.lock);
  if (auto existing = n.by_name[lpName].lock()) return open_state(existing);
  std::string folder = lock_folder();
  std::string path = folder + "/" + lock_file_name(lpName);
  if (folder.empty() || access(path.c_str(), F_OK) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto s = std::make_shared<MutexState>();
  s->name = lpName;
  if (!exists_elsewhere_and_join(path, s->lock_file)) {
    // Only a stale file was there: nobody has the mutex open.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  n.by_name[lpName] = s;
  return open_state(std::move(s));
}

PLATFORM_API BOOL ReleaseMutex(HANDLE hMutex) {
  auto m = find_kernel_object_as<MutexObject>(hMutex);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  MutexState& s = *m->state;
  std::lock_guard guard(s.lock);
  if (s.recursion == 0 || s.owner != GetCurrentThreadId()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--s.recursion == 0) {
    s.owner = 0;
    s.released.notify_one();
  }
  return TRUE;
}

PLATFORM_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  auto m = find_kernel_object_as<MutexObject>(hHandle);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  MutexState& s = *m->state;
  std::unique_lock guard(s.lock);
  DWORD self = GetCurrentThreadId();
  auto free_or_mine = [&] { return s.recursion == 0 || s.owner == self; };
  if (dwMilliseconds == INFINITE) {
    s.released.wait(guard, free_or_mine);
  } else if (!s.released.wait_for(guard, std::chrono::milliseconds(dwMilliseconds), free_or_mine)) {
    return WAIT_TIMEOUT;
  }
  take(s);
  return WAIT_OBJECT_0;
}
