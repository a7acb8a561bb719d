// The serving side of cross-process window access: a listening Unix socket per process whose
// connections are watched by an epoll set that the user-interface thread waits on beside its
// wake descriptor. Requests are answered on that thread, between messages.
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/clock.h"
#include "user/remote_protocol.h"
#include "user/remote_window.h"
#include "user/window.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

using remote::Kind;
using remote::Reader;
using remote::Writer;

// Many processes may start at once and each connects as it starts (a desktop opening fifty
// pages with one program): the queue of new connections holds them all while the thread is busy.
constexpr int kListenBacklog = 256;
constexpr size_t kMaxConnections = 256;
// An answer that cannot be written in this long is abandoned with its connection.
constexpr int kAnswerWriteMs = 1000;
// A caller writes its request as soon as it has connected: a connection that has said nothing
// for this long is closed, so idle connections cannot take every place from the hand-over.
constexpr uint64_t kIdleMs = 2000;

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

struct Connection {
  Fd socket;
  int peer_pid = 0;
  std::vector<uint8_t> input;
  bool busy = false;         // a request of this connection is being answered
  uint64_t last_active = 0;  // the platform clock when it connected or last sent something
};

struct Server {
  Fd listener;
  Fd epoll;
  DWORD thread_id = 0;
  std::string path;
  int watched_wake_fd = -1;
  std::map<uint64_t, std::unique_ptr<Connection>> connections;
  uint64_t next_id = 1;

  ~Server() {
    if (!path.empty()) unlink(path.c_str());
  }
};

std::mutex g_start_mutex;
std::unique_ptr<Server> g_server;

Server* serving_here() {
  Server* s = g_server.get();
  return s && s->thread_id == GetCurrentThreadId() ? s : nullptr;
}

void watch(Server& s, int fd, uint64_t id, bool on) {
  epoll_event ev{};
  ev.events = on ? static_cast<uint32_t>(EPOLLIN) : 0u;
  ev.data.u64 = id;
  epoll_ctl(s.epoll.fd, EPOLL_CTL_MOD, fd, &ev);
}

void drop(Server& s, uint64_t id) {
  auto it = s.connections.find(id);
  if (it == s.connections.end()) return;
  epoll_ctl(s.epoll.fd, EPOLL_CTL_DEL, it->second->socket.fd, nullptr);
  s.connections.erase(it);
}

// Closes the connections that have been idle too long (none whose request is being answered).
void drop_idle(Server& s) {
  const uint64_t now = now_ms();
  std::vector<uint64_t> idle;
  for (auto& [id, c] : s.connections)
    if (!c->busy && now - c->last_active >= kIdleMs) idle.push_back(id);
  for (uint64_t id : idle) drop(s, id);
}

// With every place taken, the connection idle longest makes room for a new one: its caller, if
// it is still there, gets a closed connection instead of every newcomer being refused.
bool make_room(Server& s) {
  drop_idle(s);
  if (s.connections.size() < kMaxConnections) return true;
  auto oldest = s.connections.end();
  for (auto it = s.connections.begin(); it != s.connections.end(); ++it)
    if (!it->second->busy && (oldest == s.connections.end() || it->second->last_active < oldest->second->last_active))
      oldest = it;
  if (oldest == s.connections.end()) return false;
  drop(s, oldest->first);
  return true;
}

void accept_connections(Server& s) {
  for (;;) {
    int fd = accept4(s.listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    auto c = std::make_unique<Connection>();
    c->socket.fd = fd;
    ucred cred{};
    socklen_t len = sizeof cred;
    // Only the user's own processes may reach its windows.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid() || !make_room(s)) continue;
    c->peer_pid = cred.pid;
    c->last_active = now_ms();
    uint64_t id = s.next_id++;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = id;
    if (epoll_ctl(s.epoll.fd, EPOLL_CTL_ADD, fd, &ev) != 0) continue;
    s.connections.emplace(id, std::move(c));
  }
}

// The top-level window of this process behind a handle value from a peer, or 0. Message-only
// windows, child windows and the roots are not reachable from outside.
HWND local_top_level(uint32_t value) {
  HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
  Window* w = find_window(h);
  if (!w || w->is_root || w->destroying) return HWND{};
  Window* parent = find_window(w->parent);
  if (!parent || parent != desktop_window()) return HWND{};
  return h;
}

std::string clipped(std::string s) {
  if (s.size() > remote::kMaxText) s.resize(remote::kMaxText);
  return s;
}

std::optional<std::vector<uint8_t>> answer_list(Reader& r) {
  if (!r.done()) return std::nullopt;
  std::vector<uint32_t> values;
  for (HWND h : children_of(GetDesktopWindow())) {
    if (values.size() >= remote::kMaxListed) break;
    if (local_top_level(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h))))
      values.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)));
  }
  Writer w(Kind::List, true);
  w.u32(static_cast<uint32_t>(values.size()));
  for (uint32_t v : values) w.u32(v);
  return w.frame();
}

std::optional<std::vector<uint8_t>> answer_info(Reader& r) {
  uint32_t value = r.u32();
  if (!r.done()) return std::nullopt;
  Writer w(Kind::Info, true);
  HWND h = local_top_level(value);
  Window* win = h ? find_window(h) : nullptr;
  if (!win) {
    w.u32(0).u32(0).u32(0).text("").text("");
    return w.frame();
  }
  w.u32(1).u32(win->style).u32(win->thread_id).text(clipped(win->text)).text(clipped(win->window_class->name));
  return w.frame();
}

std::optional<std::vector<uint8_t>> answer_get_prop(Reader& r) {
  uint32_t value = r.u32();
  std::string name = r.text(remote::kMaxPropertyName);
  if (!r.done() || name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  Writer w(Kind::GetProp, true);
  HWND h = local_top_level(value);
  HANDLE data = h ? GetPropA(h, name.c_str()) : HANDLE{};
  w.u32(h ? 1 : 0).u64(reinterpret_cast<uintptr_t>(data));
  return w.frame();
}

std::optional<std::vector<uint8_t>> answer_message(Reader& r, Kind kind, int peer_pid) {
  uint32_t value = r.u32();
  UINT msg = r.u32();
  WPARAM wParam = static_cast<WPARAM>(r.u64());
  LPARAM lParam = static_cast<LPARAM>(r.u64());
  std::span<const uint8_t> payload;
  if (kind == Kind::Send) payload = r.bytes(remote::kMaxCopyData);
  if (!r.done() || !remote::message_crosses_processes(msg, wParam)) return std::nullopt;
  if (msg != WM_COPYDATA && !payload.empty()) return std::nullopt;
  if (msg == WM_COPYDATA && kind == Kind::Post) return std::nullopt;
  Writer w(kind, true);
  HWND h = local_top_level(value);
  if (!h) {
    w.u32(0).u32(ERROR_INVALID_WINDOW_HANDLE);
    if (kind == Kind::Send) w.u64(0);
    return w.frame();
  }
  if (kind == Kind::Post) {
    BOOL ok = PostMessageA(h, msg, wParam, lParam);
    w.u32(ok ? 1 : 0).u32(ok ? 0 : GetLastError());
    return w.frame();
  }
  LRESULT result;
  if (msg == WM_COPYDATA) {
    // The receiver's record points into this process's own copy of the bytes. The sender
    // window (wParam) is one of the peer's windows: it becomes a remote handle here.
    std::vector<uint8_t> copy(payload.begin(), payload.end());
    COPYDATASTRUCT cds{static_cast<ULONG_PTR>(lParam), static_cast<DWORD>(copy.size()),
                       copy.empty() ? nullptr : copy.data()};
    HWND sender = wParam ? remote_handle_for(peer_pid, static_cast<uint32_t>(wParam)) : HWND{};
    result = SendMessageA(h, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&cds));
  } else {
    result = SendMessageA(h, msg, wParam, lParam);
  }
  w.u32(1).u32(0).u64(static_cast<uint64_t>(result));
  return w.frame();
}

std::optional<std::vector<uint8_t>> answer_activate(Reader& r) {
  uint32_t value = r.u32();
  if (!r.done()) return std::nullopt;
  HWND h = local_top_level(value);
  Writer w(Kind::Activate, true);
  w.u32(h && SetForegroundWindow(h) ? 1 : 0);
  return w.frame();
}

// The answer to one request, or nothing when the request is malformed.
std::optional<std::vector<uint8_t>> answer(std::span<const uint8_t> body, int peer_pid) {
  Reader r(body);
  uint16_t kind;
  if (!remote::read_header(r, &kind)) return std::nullopt;
  switch (static_cast<Kind>(kind)) {
    case Kind::List: return answer_list(r);
    case Kind::Info: return answer_info(r);
    case Kind::GetProp: return answer_get_prop(r);
    case Kind::Send: return answer_message(r, Kind::Send, peer_pid);
    case Kind::Post: return answer_message(r, Kind::Post, peer_pid);
    case Kind::Activate: return answer_activate(r);
  }
  return std::nullopt;
}

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, kAnswerWriteMs) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Reads what has arrived; false when the peer closed or sent more than one frame can hold.
bool read_available(Connection& c) {
  uint8_t buffer[16384];
  for (;;) {
    ssize_t n = recv(c.socket.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c.last_active = now_ms();
      c.input.insert(c.input.end(), buffer, buffer + n);
      if (c.input.size() > sizeof(uint32_t) + remote::kMaxFrameBody) return false;
      continue;
    }
    if (n == 0) return false;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }
}

void serve_connection(Server& s, uint64_t id) {
  auto it = s.connections.find(id);
  if (it == s.connections.end() || it->second->busy) return;
  Connection* c = it->second.get();
  bool open = read_available(*c);
  for (;;) {
    if (c->input.size() < sizeof(uint32_t)) break;
    uint32_t length;
    std::memcpy(&length, c->input.data(), sizeof length);
    if (length > remote::kMaxFrameBody) {
      open = false;
      break;
    }
    if (c->input.size() < sizeof(uint32_t) + length) break;
    std::vector<uint8_t> body(c->input.begin() + sizeof(uint32_t), c->input.begin() + sizeof(uint32_t) + length);
    c->input.erase(c->input.begin(), c->input.begin() + sizeof(uint32_t) + length);
    // While the window procedure runs, a nested message loop must not read this connection
    // again (its next request waits for this answer) nor spin on its readiness.
    c->busy = true;
    watch(s, c->socket.fd, id, false);
    auto reply = answer(body, c->peer_pid);
    c->busy = false;
    watch(s, c->socket.fd, id, true);
    if (!reply || !write_all(c->socket.fd, *reply)) {
      open = false;
      break;
    }
  }
  if (!open) drop(s, id);
}

}  // namespace

void remote_server_start() {
  std::lock_guard<std::mutex> lock(g_start_mutex);
  if (g_server) return;
  auto folder = remote::socket_folder();
  if (!folder) return;
  auto s = std::make_unique<Server>();
  std::string path = remote::socket_path(*folder, static_cast<int>(getpid()));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  s->listener.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  s->epoll.fd = epoll_create1(EPOLL_CLOEXEC);
  if (s->listener.fd < 0 || s->epoll.fd < 0) return;
  // A file of our own pid is left from a dead process that had the same pid.
  unlink(path.c_str());
  if (bind(s->listener.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
  s->path = path;
  chmod(path.c_str(), 0600);
  if (listen(s->listener.fd, kListenBacklog) != 0) return;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;
  if (epoll_ctl(s->epoll.fd, EPOLL_CTL_ADD, s->listener.fd, &ev) != 0) return;
  s->thread_id = GetCurrentThreadId();
  g_server = std::move(s);
}

void remote_server_stop() {
  std::lock_guard<std::mutex> lock(g_start_mutex);
  g_server.reset();
}

void serve_remote_requests() {
  Server* s = serving_here();
  if (!s) return;
  drop_idle(*s);
  accept_connections(*s);
  std::vector<uint64_t> ids;
  for (auto& [id, c] : s->connections)
    if (!c->busy) ids.push_back(id);
  for (uint64_t id : ids) serve_connection(*s, id);
}

std::optional<std::vector<uint8_t>> answer_remote_request(std::span<const uint8_t> body, int peer_pid) {
  return answer(body, peer_pid);
}

int remote_wait_fd(int wake_fd) {
  Server* s = serving_here();
  if (!s) return wake_fd;
  if (s->watched_wake_fd != wake_fd) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = UINT64_MAX;
    if (epoll_ctl(s->epoll.fd, EPOLL_CTL_ADD, wake_fd, &ev) != 0) return wake_fd;
    s->watched_wake_fd = wake_fd;
  }
  return s->epoll.fd;
}

}  // namespace platform::user
