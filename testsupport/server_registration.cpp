/*
 * Finds the running program's folder from /proc/self/exe and runs the regsvr tool found there as a
 * child process. It waits for the child and returns its exit status, with -1 standing for any
 * failure to spawn or to exit normally.
 */
#include "server_registration.h"

#include <climits>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

std::string BinaryFolder() {
  char path[PATH_MAX];
  // readlink writes no terminator, so n alone gives the length, and one byte of the buffer is left
  // unused.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // When the link cannot be read, the current folder "." is used instead.
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<size_t>(n));
  // rfind('/') cuts off the program's own name: "/b/bin/test" gives "/b/bin".
  return exe.substr(0, exe.rfind('/'));
}

int RunRegsvr(const std::vector<std::string>& args) {
  const std::string tool = BinaryFolder() + "/regsvr";
  std::vector<std::string> owned{tool};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of owned, which must stay alive and unchanged until posix_spawn
  // has returned.
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A child ended by a signal, or a failed wait, both give -1, like a spawn that never happened.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
