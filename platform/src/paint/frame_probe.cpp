#include "paint/frame_probe.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>

namespace platform::paint {
namespace {

// The descriptor named by the variable, or -1; read once per process.
int probe_fd() {
  static const int fd = [] {
    const char* value = std::getenv("QUORVEL_FRAME_PROBE");
    if (!value || !*value) return -1;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    if (*end != '\0' || n < 0 || n > 1023) return -1;
    return static_cast<int>(n);
  }();
  return fd;
}

std::set<HWND>& reported() {
  static std::set<HWND> windows;
  return windows;
}

// Control characters would split the line; the title is the reader's only key.
std::string one_line(std::string_view s) {
  std::string out(s.substr(0, 256));
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return out;
}

}  // namespace

void report_first_frame(const user::Window& top) {
  const int fd = probe_fd();
  if (fd < 0 || !reported().insert(top.handle).second) return;
  std::string line = "frame\t" + one_line(top.window_class ? top.window_class->name : std::string()) + "\t" +
                     one_line(top.text) + "\n";
  // One write: a pipe keeps lines of this size whole. A reader that went away must not end the
  // program with SIGPIPE: the signal is held back for the write and taken if it came.
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  ssize_t n;
  while ((n = write(fd, line.data(), line.size())) < 0 && errno == EINTR) {}
  if (n < 0 && errno == EPIPE) {
    const timespec now{0, 0};
    sigtimedwait(&pipe_signal, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void forget_frame(HWND hwnd) {
  if (probe_fd() >= 0) reported().erase(hwnd);
}

}  // namespace platform::paint
