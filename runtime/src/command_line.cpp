/*
 * Keeps the program's arguments, without the program's own name, in one process-wide store guarded
 * by a mutex. initialize() fills the store from argv. arguments() fills it from /proc/self/cmdline
 * on first use if it is still empty. rtest_forget_arguments() empties it, so the next arguments()
 * call reads the kernel again. Command() joins the stored list into one line.
 */
#include "runtime/command_line.h"
#include "runtime/testing_process.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

namespace runtime {
namespace {

struct Arguments {
  std::mutex lock;
  std::optional<std::vector<std::string>> given;
};

Arguments& stored() {
  static Arguments a;
  return a;
}

// The process's own arguments from the kernel, for a program that never called initialize().
std::vector<std::string> started_with() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  // The kernel's list begins with the program's own name, which initialize() also skips by
  // starting at argv[1].
  if (!args.empty()) args.erase(args.begin());
  return args;
}

}  // namespace

void initialize(int argc, char** argv) {
  std::vector<std::string> args;
  // A null entry becomes an empty argument rather than being dropped.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  Arguments& a = stored();
  std::lock_guard guard(a.lock);
  a.given = std::move(args);
}

void rtest_forget_arguments() {
  Arguments& a = stored();
  std::lock_guard guard(a.lock);
  a.given.reset();
}

std::vector<std::string> arguments() {
  Arguments& a = stored();
  std::lock_guard guard(a.lock);
  if (!a.given) a.given = started_with();
  return *a.given;
}

std::string Command() {
  std::string line;
  for (const std::string& arg : arguments()) {
    if (!line.empty()) line += ' ';
    // Quoting keeps empty or blank-bearing arguments visible: ["a b", ""] joins as "a b" "" with
    // each in quotes.
    if (arg.empty() || arg.find_first_of(" \t") != std::string::npos) line += '"' + arg + '"';
    else line += arg;
  }
  return line;
}

}  // namespace runtime
