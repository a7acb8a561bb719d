/*
 * Starts the sqlite3 shell on the given file with its stdin and stdout on pipes. It sends the
 * shell BEGIN EXCLUSIVE followed by a SELECT, and counts the lock as held only once the shell's
 * answer matches exactly. The shell keeps reading its input, so the transaction stays open while
 * the write end of the input pipe stays open. Release closes that pipe, waits for the shell and
 * closes the output pipe. The destructor calls Release, so every early return from the constructor
 * must leave fields that Release can undo.
 */
#include "store_lock.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kShell = "/usr/bin/sqlite3";
// The SELECT's output is what the constructor waits for: it is read only after the shell has
// processed the BEGIN EXCLUSIVE line before it.
constexpr std::string_view kTakeLock = "BEGIN EXCLUSIVE;\nSELECT 'held';\n";
constexpr std::string_view kHeldAnswer = "held\n";
// How long to wait for the shell's answer before the holder counts as failed (never reached
// when all is well).
constexpr int kAnswerWaitMs = 10000;

}  // namespace

StoreLockHolder::StoreLockHolder(const std::string& path) {
  int to_shell[2], from_shell[2];
  if (pipe(to_shell) != 0) return;
  if (pipe(from_shell) != 0) {
    close(to_shell[0]);
    close(to_shell[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_shell[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_shell[1], STDOUT_FILENO);
  // File actions run in order, so the four original descriptors are closed in the child only after
  // dup2 has copied them to stdin and stdout. Otherwise the child would keep its own write end of
  // stdin and never see the end of its input.
  for (int fd : {to_shell[0], to_shell[1], from_shell[0], from_shell[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  std::string shell = kShell, file = path;
  std::vector<char*> argv{shell.data(), file.data(), nullptr};
  // A failed spawn sets pid_ to 0, so Release does not wait for a process that does not exist.
  if (posix_spawn(&pid_, kShell, &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends of both pipes. Holding from_shell[1] would keep read from
  // ever seeing end of file if the shell exits.
  close(to_shell[0]);
  close(from_shell[1]);
  in_ = to_shell[1];
  out_ = from_shell[0];
  if (!pid_) return;
  // A short write returns with held_ still false. The pipes stay open for Release to close.
  if (write(in_, kTakeLock.data(), kTakeLock.size()) != static_cast<ssize_t>(kTakeLock.size())) return;
  std::string answer;
  // Reads until at least as many bytes as "held\n" have arrived. Any extra or different output
  // makes the exact comparison below fail, so the lock does not count as held.
  while (answer.size() < kHeldAnswer.size()) {
    pollfd p{out_, POLLIN, 0};
    // A timeout or an error from poll leaves the holder with held_ false rather than blocking the
    // test.
    if (poll(&p, 1, kAnswerWaitMs) <= 0) return;
    char chunk[64];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return;
    answer.append(chunk, static_cast<size_t>(n));
  }
  held_ = answer == kHeldAnswer;
}

StoreLockHolder::~StoreLockHolder() { Release(); }

void StoreLockHolder::Release() {
  if (in_ >= 0) close(in_);  // the shell reads the end of its input, rolls back and ends
  in_ = -1;
  // The wait comes after the input is closed, because only then does the shell reach the end of
  // its input and exit.
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = 0;
  if (out_ >= 0) close(out_);
  out_ = -1;
  held_ = false;
}

}  // namespace testsupport
