// The calling side of cross-process window access: remote handles and the requests made with
// them. Each request opens its own connection to the peer's socket, checks that the peer is the
// user's own process of the expected pid, and waits for the answer; while it waits, the thread
// keeps answering messages sent to it and requests of other processes, so two processes asking
// each other at once do not wait for each other forever.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

#include "handle_table.h"
#include "kernel/clock.h"
#include "user/remote_protocol.h"
#include "user/remote_window.h"
#include "user/send_message.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::user {
namespace {

using remote::Kind;
using remote::Reader;
using remote::Writer;

// Queries (is it a window, its text, a property) are answered by the peer's message loop; a
// peer that does not pump for this long is treated as gone for that query.
constexpr UINT kQueryTimeoutMs = 5000;
constexpr int kPollSliceMs = 10;
constexpr int kConnectRetries = 100;

struct RemoteRef {
  int pid = 0;
  uint32_t value = 0;
};

struct RemoteRefs {
  std::mutex mutex;
  HandleTable<RemoteRef> table{HandleKind::RemoteWindow};
  std::map<std::pair<int, uint32_t>, uintptr_t> index;
};

RemoteRefs& refs() {
  static RemoteRefs r;
  return r;
}

std::optional<RemoteRef> ref_of(HWND hwnd) {
  uintptr_t v = handle_value(hwnd);
  if (v == 0 || v > 0x7FFFFFFFu || (v >> 27) != static_cast<uintptr_t>(HandleKind::RemoteWindow)) return std::nullopt;
  RemoteRefs& r = refs();
  std::lock_guard<std::mutex> lock(r.mutex);
  RemoteRef* ref = r.table.get(v);
  if (!ref) return std::nullopt;
  return *ref;
}

struct Fd {
  int fd = -1;
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

// Connects to the peer's socket. A socket nobody listens on whose process is dead is removed.
// errno is EAGAIN when the peer's queue of new connections is full for the moment.
bool connect_to(int pid, Fd& out) {
  errno = 0;
  auto folder = remote::socket_folder();
  if (!folder) {
    errno = ENOENT;
    return false;
  }
  std::string path = remote::socket_path(*folder, pid);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  out.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (out.fd < 0) return false;
  if (connect(out.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == ECONNREFUSED && kill(pid, 0) != 0 && errno == ESRCH) unlink(path.c_str());
    return false;
  }
  ucred cred{};
  socklen_t len = sizeof cred;
  // The folder is private, but the peer is checked all the same: the user's own, the right pid.
  if (getsockopt(out.fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid() && cred.pid == pid)
    return true;
  errno = EPERM;
  return false;
}

class Deadline {
 public:
  explicit Deadline(UINT timeout, bool virtual_clock) : timeout_(timeout), virtual_(virtual_clock), start_(now()) {}
  bool passed() const { return timeout_ != INFINITE && now() - start_ >= timeout_; }

 private:
  uint64_t now() const {
    if (virtual_) return now_ms();
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  UINT timeout_;
  bool virtual_;
  uint64_t start_;
};

// Waits until the socket is ready for `events`, serving this thread's own traffic meanwhile.
// False with the last error set on time-out or when the peer hung up.
bool wait_ready(int fd, short events, const Deadline& deadline, bool serve) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, kPollSliceMs);
    if (n > 0) {
      if (p.revents & events) return true;
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    if (serve) process_sent_messages();
    if (deadline.passed()) {
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
}

// One request and its answer's body (header checked). Nothing on failure, last error set.
std::optional<std::vector<uint8_t>> exchange(int pid, Kind kind, const std::vector<uint8_t>& frame,
                                             const Deadline& deadline, bool serve) {
  Fd sock;
  // A peer busy accepting others has a full queue for a moment: ask again for a while (on the
  // real clock, bounded however the caller's deadline is kept) before taking it as gone.
  for (int attempt = 0;; ++attempt) {
    if (connect_to(pid, sock)) break;
    const bool busy = errno == EAGAIN;
    if (sock.fd >= 0) close(sock.fd);
    sock.fd = -1;
    if (!busy || attempt >= kConnectRetries || deadline.passed()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return std::nullopt;
    }
    if (serve) process_sent_messages();
    poll(nullptr, 0, kPollSliceMs);
  }
  size_t sent = 0;
  while (sent < frame.size()) {
    ssize_t n = send(sock.fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!wait_ready(sock.fd, POLLOUT, deadline, serve)) return std::nullopt;
    } else {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return std::nullopt;
    }
  }
  std::vector<uint8_t> input;
  for (;;) {
    if (input.size() >= sizeof(uint32_t)) {
      uint32_t length;
      std::memcpy(&length, input.data(), sizeof length);
      if (length > remote::kMaxFrameBody) break;
      if (input.size() >= sizeof(uint32_t) + length) {
        if (input.size() != sizeof(uint32_t) + length) break;
        std::vector<uint8_t> body(input.begin() + sizeof(uint32_t), input.end());
        Reader r(body);
        uint16_t got;
        if (!remote::read_header(r, &got) || got != (static_cast<uint16_t>(kind) | remote::kAnswerBit)) break;
        return body;
      }
    }
    uint8_t buffer[16384];
    ssize_t n = recv(sock.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      input.insert(input.end(), buffer, buffer + n);
      if (input.size() > sizeof(uint32_t) + remote::kMaxFrameBody) break;
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!wait_ready(sock.fd, POLLIN, deadline, serve)) return std::nullopt;
    } else {
      break;  // the peer closed without answering: its window is gone with it
    }
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> query(int pid, Kind kind, const std::vector<uint8_t>& frame) {
  return exchange(pid, kind, frame, Deadline(kQueryTimeoutMs, false), true);
}

// A reader positioned after the answer's header.
Reader fields_of(const std::vector<uint8_t>& body) {
  Reader r(body);
  uint16_t kind;
  remote::read_header(r, &kind);
  return r;
}

bool is_local_sender(HWND h) { return h && find_window(h) != nullptr; }

}  // namespace

bool is_remote_window(HWND hwnd) { return ref_of(hwnd).has_value(); }

HWND remote_handle_for(int pid, uint32_t value) {
  RemoteRefs& r = refs();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto key = std::make_pair(pid, value);
  if (auto it = r.index.find(key); it != r.index.end()) return to_handle<HWND>(it->second);
  auto ref = std::make_unique<RemoteRef>();
  ref->pid = pid;
  ref->value = value;
  uintptr_t v = r.table.add(std::move(ref));
  if (!v) return HWND{};
  r.index.emplace(key, v);
  return to_handle<HWND>(v);
}

std::vector<HWND> remote_top_level_windows() {
  std::vector<HWND> out;
  auto folder = remote::socket_folder();
  if (!folder) return out;
  std::vector<int> pids;
  if (DIR* dir = opendir(folder->c_str())) {
    while (dirent* e = readdir(dir))
      if (int pid = remote::pid_of_socket_name(e->d_name); pid && pid != getpid()) pids.push_back(pid);
    closedir(dir);
  }
  std::sort(pids.begin(), pids.end());
  auto frame = Writer(Kind::List).frame();
  for (int pid : pids) {
    auto body = query(pid, Kind::List, frame);
    if (!body) continue;
    Reader r = fields_of(*body);
    uint32_t count = r.u32();
    if (!r.ok() || count > remote::kMaxListed) continue;
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < count; ++i) values.push_back(r.u32());
    if (!r.done()) continue;
    for (uint32_t v : values)
      if (HWND h = remote_handle_for(pid, v)) out.push_back(h);
  }
  return out;
}

std::optional<RemoteWindowInfo> remote_window_info(HWND hwnd) {
  auto ref = ref_of(hwnd);
  if (!ref) return std::nullopt;
  auto body = query(ref->pid, Kind::Info, Writer(Kind::Info).u32(ref->value).frame());
  if (!body) return std::nullopt;
  Reader r = fields_of(*body);
  RemoteWindowInfo info;
  uint32_t alive = r.u32();
  info.style = r.u32();
  info.thread_id = r.u32();
  info.text = r.text(remote::kMaxText);
  info.class_name = r.text(remote::kMaxText);
  info.process_id = static_cast<DWORD>(ref->pid);
  if (!r.done() || !alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  return info;
}

HANDLE remote_get_prop(HWND hwnd, const char* name) {
  auto ref = ref_of(hwnd);
  if (!ref) return HANDLE{};
  // Atom-named properties do not cross: an atom of this process means nothing in the peer.
  if (!name || IS_INTRESOURCE(name)) return HANDLE{};
  std::string_view text(name);
  if (text.empty() || text.size() > remote::kMaxPropertyName) return HANDLE{};
  auto body = query(ref->pid, Kind::GetProp, Writer(Kind::GetProp).u32(ref->value).text(text).frame());
  if (!body) return HANDLE{};
  Reader r = fields_of(*body);
  uint32_t alive = r.u32();
  uint64_t value = r.u64();
  if (!r.done() || !alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return HANDLE{};
  }
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

BOOL remote_set_foreground(HWND hwnd) {
  auto ref = ref_of(hwnd);
  if (!ref) return FALSE;
  auto body = query(ref->pid, Kind::Activate, Writer(Kind::Activate).u32(ref->value).frame());
  if (!body) return FALSE;
  Reader r = fields_of(*body);
  uint32_t ok = r.u32();
  return r.done() && ok ? TRUE : FALSE;
}

BOOL remote_post_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto ref = ref_of(hwnd);
  if (!ref) return FALSE;
  if (msg == WM_COPYDATA) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (!remote::message_crosses_processes(msg, wParam)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto frame = Writer(Kind::Post).u32(ref->value).u32(msg).u64(wParam).u64(static_cast<uint64_t>(lParam)).frame();
  auto body = query(ref->pid, Kind::Post, frame);
  if (!body) return FALSE;
  Reader r = fields_of(*body);
  uint32_t ok = r.u32();
  uint32_t error = r.u32();
  if (!r.done()) return FALSE;
  if (!ok) SetLastError(error);
  return ok ? TRUE : FALSE;
}

bool remote_send_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout, LRESULT* result) {
  auto ref = ref_of(hwnd);
  if (!ref) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (!remote::message_crosses_processes(msg, wParam)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  Writer w(Kind::Send);
  w.u32(ref->value).u32(msg);
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!cds || cds->cbData > remote::kMaxCopyData || (cds->cbData && !cds->lpData)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    // The sender window crosses as its handle value, which the peer turns into a remote handle.
    HWND sender = reinterpret_cast<HWND>(wParam);
    w.u64(is_local_sender(sender) ? static_cast<uint64_t>(handle_value(sender)) : 0);
    w.u64(cds->dwData);
    w.bytes(std::span(static_cast<const uint8_t*>(cds->lpData), cds->cbData));
  } else {
    w.u64(wParam).u64(static_cast<uint64_t>(lParam)).bytes({});
  }
  auto body = exchange(ref->pid, Kind::Send, w.frame(), Deadline(timeout, clock_is_virtual()), !(flags & SMTO_BLOCK));
  if (!body) return false;
  Reader r = fields_of(*body);
  uint32_t ok = r.u32();
  uint32_t error = r.u32();
  uint64_t value = r.u64();
  if (!r.done()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (!ok) {
    SetLastError(error);
    return false;
  }
  *result = static_cast<LRESULT>(value);
  return true;
}

}  // namespace platform::user
