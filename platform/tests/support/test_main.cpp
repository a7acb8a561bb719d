// Test entry point shared by every layer's tests: each test process gets its own temporary
// home, configuration, runtime folder and registry file, never the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class TemporaryHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    for (const char* sub : {"config", "runtime", "home"})
      std::filesystem::create_directories(root_ / sub);
    std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    setenv("QUORVEL_REGISTRY", (root_ / "registry.sqlite3").c_str(), 1);
    setenv("QUORVEL_TEST_TMP", root_.c_str(), 1);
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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TemporaryHome);  // gtest takes ownership
  return RUN_ALL_TESTS();
}
