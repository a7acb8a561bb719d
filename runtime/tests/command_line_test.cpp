#include "runtime/command_line.h"
#include "runtime/testing_process.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void start_with(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  runtime::initialize(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLine, ArgumentsJoinedWithBlanksAndQuotedWhenTheyHoldOne) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"quortesh"}, ""},
      {{"quortesh", "/home/ann/index.htm"}, "/home/ann/index.htm"},
      {{"quortesh", "/home/ann/My Pages/index.htm"}, "\"/home/ann/My Pages/index.htm\""},
      {{"quortesh", "a", "b"}, "a b"},
      {{"quortesh", "tab\there"}, "\"tab\there\""},
      {{"quortesh", ""}, "\"\""},
      {{"quortesh", "say\"hi\""}, "say\"hi\""},
      {{"quortesh", "x", "", "y"}, "x \"\" y"},
  };
  for (const Case& c : cases) {
    start_with(c.args);
    EXPECT_EQ(runtime::Command(), c.expected);
    EXPECT_EQ(runtime::arguments(), std::vector<std::string>(c.args.begin() + 1, c.args.end()));
  }
}

TEST(CommandLine, BeforeInitializeTheProcessArgumentsAreUsed) {
  // The test before may have called initialize(); this one starts as a program that never did.
  runtime::rtest_forget_arguments();
  // What the test runner started this process with (gtest's own arguments, or none), as main
  // received it.
  std::vector<std::string> started = ::testing::internal::GetArgvs();
  ASSERT_FALSE(started.empty());
  started.erase(started.begin());
  EXPECT_EQ(runtime::arguments(), started);
  for (const std::string& arg : started) EXPECT_NE(runtime::Command().find(arg), std::string::npos) << arg;
}

}  // namespace
