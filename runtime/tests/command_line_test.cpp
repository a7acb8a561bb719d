#include "runtime/command_line.h"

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
  // The test runner starts this process with gtest's own arguments.
  std::vector<std::string> args = runtime::arguments();
  ASSERT_FALSE(args.empty());
  EXPECT_NE(runtime::Command().find("--gtest"), std::string::npos);
}

}  // namespace
