// Linked into the test programs of the layers above the platform. One process runs many tests,
// and the platform keeps some things for the whole process; this puts them back between tests
// so that each test starts as it would alone: a registry file of its own (what a test wrote, or
// a server it registered, is gone), and no scripted dialog answers or modal-loop callbacks left
// over from the test before.
#include <platform/testing_common_dialogs.h>
#include <platform/testing_dialogs.h>
#include <platform/testing_registry.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class FreshBetweenTests : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    const char* root = std::getenv("QUORVEL_TEST_TMP");
    if (!root) return;
    std::string registry = std::string(root) + "/registry-" + std::to_string(++tests_) + ".sqlite3";
    setenv("QUORVEL_REGISTRY", registry.c_str(), 1);
    ptest_registry_reopen();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    ptest_message_box_clear_script();
    ptest_clear_dialog_scripts();
    ptest_set_modal_idle_proc(nullptr, nullptr);
  }

 private:
  int tests_ = 0;
};

// gtest owns the listener from here on.
const bool kAppended = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshBetweenTests);
  return true;
}();

}  // namespace
