// Test entry point shared by every layer's tests: each test process gets its own temporary
// home, configuration, runtime folder and registry file, never the user's; and each test starts
// as it would in a process of its own, whatever ran before it in the same process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/testing.h"
#include "windows.h"

extern char** environ;

namespace {

// Points home, configuration, runtime folder, registry and scratch space into `root`.
void use_private_folders(const std::filesystem::path& root) {
  for (const char* sub : {"config", "runtime", "home"}) std::filesystem::create_directories(root / sub);
  std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  setenv("QUORVEL_REGISTRY", (root / "registry.sqlite3").c_str(), 1);
  setenv("QUORVEL_TEST_TMP", root.c_str(), 1);
}

class TemporaryHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    use_private_folders(root_);
    setenv("QUORVEL_VIRTUAL_CLOCK", "1", 1);
    // Tests always run headless, whatever the developer's shell has.
    unsetenv("DISPLAY");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::filesystem::path root_;
};

std::vector<std::string> environment_now() {
  std::vector<std::string> list;
  for (char** e = environ; *e; ++e) list.emplace_back(*e);
  return list;
}

// The environment as it was: variables a test set or changed go back, ones it removed return.
void restore_environment(const std::vector<std::string>& saved) {
  for (const std::string& entry : environment_now()) {
    std::string name = entry.substr(0, entry.find('='));
    unsetenv(name.c_str());
  }
  for (const std::string& entry : saved) {
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    setenv(entry.substr(0, eq).c_str(), entry.c_str() + eq + 1, 1);
  }
}

// The windows of the calling thread that have no parent: top-level and message-only ones.
std::vector<HWND> own_root_windows() {
  std::vector<HWND> found;
  for (HWND root : {HWND{}, HWND_MESSAGE}) {
    for (HWND h = FindWindowExA(root, nullptr, nullptr, nullptr); h; h = FindWindowExA(root, h, nullptr, nullptr))
      if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) found.push_back(h);
  }
  return found;
}

// Runs each test in folders, a registry and a window-manager state of its own, and takes away
// what it left behind (windows, timers, hooks, queued messages, held keys, capture, scripted
// answers, environment changes), so no test sees another's leftovers.
class FreshStatePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    const char* base = std::getenv("QUORVEL_TEST_TMP");
    if (!base) return;
    saved_environment_ = environment_now();
    std::error_code ec;
    saved_folder_ = std::filesystem::current_path(ec);
    folder_ = std::filesystem::path(base) / ("test-" + std::to_string(++count_));
    use_private_folders(folder_);
    ptest_registry_reopen();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    if (folder_.empty()) return;
    for (int round = 0; round < 4; ++round) {
      std::vector<HWND> left = own_root_windows();
      if (left.empty()) break;
      for (HWND h : left)
        if (IsWindow(h)) DestroyWindow(h);
    }
    ReleaseCapture();
    SetCursor(nullptr);
    ptest_reset_thread();
    ptest_stop_window_server();
    ptest_message_box_reset();
    ptest_reset_clipboard();
    ptest_clear_dialog_scripts();
    ptest_set_modal_idle_proc(nullptr, nullptr);
    ptest_set_common_controls_version(5, 81, 4974);
    // Time passes between two tests as between two processes: no click pairs with the last
    // test's into a double click, no interval runs on from it.
    ptest_advance_clock(60000);
    restore_environment(saved_environment_);
    // A test that set DISPLAY had its own display; the next one chooses from its environment.
    ptest_reset_display();
    ptest_registry_clear_readonly();
    ptest_registry_set_busy_timeout(0);
    ptest_registry_reopen();
    std::error_code ec;
    if (!saved_folder_.empty()) std::filesystem::current_path(saved_folder_, ec);
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }

 private:
  std::vector<std::string> saved_environment_;
  std::filesystem::path saved_folder_;
  std::filesystem::path folder_;
  int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TemporaryHome);                         // gtest takes ownership
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatePerTest);  // likewise
  return RUN_ALL_TESTS();
}
