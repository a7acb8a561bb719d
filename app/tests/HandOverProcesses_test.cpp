// Second starts as processes of their own (tests/helpers/second_start.cpp) against the main
// window of this process, reached through the user's socket folder as a real second start
// reaches it: many at once, from another folder, with names no path can have. Every page is
// opened here or told by its start.
#include "CommandPath.h"
#include "MainModule.h"
#include "Variabler.h"
#include "frmDocument.h"
#include "main_window_fixture.h"

#include "platform/testing.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kStarts = 50;
// A start that has not ended by then fails the test instead of hanging it (never reached when
// all is well: each start is bounded by its own time-outs).
constexpr auto kAllEndedWithin = std::chrono::seconds(150);
constexpr int kPollMs = 10;

// One second start: its process and what it reported.
struct Start {
  std::string page;  // the page it names, whole
  pid_t pid = 0;
  int out = -1;
  std::string output;
  int status = -1;

  bool told() const { return output.find("\ntold ") != std::string::npos || output.starts_with("told "); }
  bool ended() const { return out < 0; }
};

void Spawn(Start& start, const std::string& argument, const std::string& folder) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string program = QUORVEL_SECOND_START, arg = argument;
  std::vector<char*> argv{program.data(), arg.data(), nullptr};
  const int spawned = posix_spawn(&start.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  start.out = fds[0];
  ASSERT_EQ(spawned, 0);
}

// Pumps this process's messages (its window answers the starts) until every start has ended.
void RunUntilAllEnded(std::vector<Start>& starts) {
  const auto deadline = std::chrono::steady_clock::now() + kAllEndedWithin;
  for (;;) {
    ptest_pump_messages();
    std::vector<pollfd> fds;
    std::vector<Start*> open;
    for (Start& s : starts)
      if (!s.ended()) {
        fds.push_back({s.out, POLLIN, 0});
        open.push_back(&s);
      }
    if (open.empty()) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << open.size() << " starts have not ended";
    if (poll(fds.data(), fds.size(), kPollMs) <= 0) continue;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      char chunk[4096];
      const ssize_t n = read(open[i]->out, chunk, sizeof chunk);
      if (n > 0) {
        open[i]->output.append(chunk, static_cast<size_t>(n));
        continue;
      }
      close(open[i]->out);
      open[i]->out = -1;
      waitpid(open[i]->pid, &open[i]->status, 0);
    }
  }
  ptest_pump_messages();
}

class HandOverProcessesTest : public apptest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(IsFirstInstance(InstanceMutexName()));
  }
  void TearDown() override {
    for (Start& s : starts)
      if (s.pid > 0 && !s.ended()) {
        kill(s.pid, SIGKILL);
        waitpid(s.pid, nullptr, 0);
        close(s.out);
      }
    MainWindowTest::TearDown();
  }

  std::set<std::string> OpenedPages(frmMain& window) {
    std::set<std::string> opened;
    for (frmDocument* d : window.Documents()) opened.insert(d->FileLabel());
    return opened;
  }

  std::vector<Start> starts;
};

// Fifty starts at once, half of them naming their page relative to their own folder, some
// with Latin-1 bytes or a newline in the name: each page is opened or its start said why.
TEST_F(HandOverProcessesTest, ManyStartsAtOnceAreEachOpenedOrTold) {
  frmMain& window = ShowMain();
  const std::string folder = PathIn("pages");
  std::filesystem::create_directories(folder);
  const std::string elsewhere = PathIn("elsewhere");
  std::filesystem::create_directories(elsewhere);
  starts.resize(kStarts);
  for (int i = 0; i < kStarts; ++i) {
    std::string name = "page" + std::to_string(i);
    if (i % 10 == 3) name += " caf\xe9";
    if (i % 10 == 7) name += "\nline";
    name += ".html";
    starts[i].page = folder + "/" + name;
    apptest::WriteFileBytes(starts[i].page, apptest::Fixture("head_attributes.html"));
  }
  const int boxes = ptest_message_box_count();
  // A box here would wait for a click that never comes: answered at once, it fails the test
  // below instead of hanging it.
  for (int i = 0; i < kStarts; ++i) ptest_message_box_script(IDOK);
  for (int i = 0; i < kStarts; ++i) {
    const bool relative = i % 2 == 0;
    const std::string name = starts[i].page.substr(folder.size() + 1);
    Spawn(starts[i], relative ? name : starts[i].page, relative ? folder : elsewhere);
    if (HasFatalFailure()) return;
  }
  RunUntilAllEnded(starts);
  ptest_message_box_clear_script();
  if (HasFatalFailure()) return;

  const std::set<std::string> opened = OpenedPages(window);
  int told = 0;
  for (const Start& s : starts) {
    SCOPED_TRACE(s.page + " reported: " + s.output);
    ASSERT_TRUE(WIFEXITED(s.status));
    if (s.told()) {
      ++told;
      EXPECT_EQ(WEXITSTATUS(s.status), kExitNotHandedOver);
      EXPECT_NE(s.output.find(kHandOverFailed), std::string::npos);
    } else {
      EXPECT_EQ(WEXITSTATUS(s.status), 0);
      EXPECT_TRUE(opened.contains(s.page));
    }
  }
  // Nothing here failed to open, and nothing else was opened.
  EXPECT_EQ(ptest_message_box_count(), boxes);
  EXPECT_LE(opened.size(), static_cast<size_t>(kStarts));
  EXPECT_GE(opened.size() + told, static_cast<size_t>(kStarts));
  for (const std::string& page : opened) {
    SCOPED_TRACE(page);
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [&](const Start& s) { return s.page == page; }));
  }
}

// A name longer than a hand-over can carry is told by the second start itself; one the running
// instance takes but cannot open is told there.
TEST_F(HandOverProcessesTest, ANameNoPathCanHaveIsToldInWords) {
  frmMain& window = ShowMain();
  starts.resize(2);
  const int before = ptest_message_box_count();
  ptest_message_box_script(IDOK);  // a box here fails the test instead of hanging it
  Spawn(starts[0], "/" + std::string(70 * 1024, 'x'), PathIn(""));
  if (HasFatalFailure()) return;
  RunUntilAllEnded(starts);
  ptest_message_box_clear_script();
  if (HasFatalFailure()) return;
  EXPECT_EQ(ptest_message_box_count(), before);
  ASSERT_TRUE(WIFEXITED(starts[0].status));
  EXPECT_EQ(WEXITSTATUS(starts[0].status), kExitNotHandedOver);
  EXPECT_TRUE(starts[0].told()) << starts[0].output;
  EXPECT_NE(starts[0].output.find("too long to be handed over"), std::string::npos) << starts[0].output;

  const int boxes = ptest_message_box_count();
  ptest_message_box_script(IDOK);
  ptest_message_box_script(IDOK);  // a spare: a second box is counted below, not waited on
  Spawn(starts[1], "/" + std::string(5000, 'y'), PathIn(""));
  if (HasFatalFailure()) return;
  RunUntilAllEnded(starts);
  ptest_message_box_clear_script();
  if (HasFatalFailure()) return;
  EXPECT_EQ(WEXITSTATUS(starts[1].status), 0) << starts[1].output;
  EXPECT_FALSE(starts[1].told()) << starts[1].output;
  EXPECT_EQ(ptest_message_box_count(), boxes + 1);
  char text[1024] = {};
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(std::string(text).find("too long"), std::string::npos) << text;
  EXPECT_TRUE(window.Documents().empty());
}

}  // namespace
