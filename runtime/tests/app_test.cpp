/*
 * Tests the App object's values against the test program itself: the version resource it is built
 * with, its file path and name, its title, which can be set, and its module handle.
 */
#include "runtime/app.h"
#include "runtime/testing_process.h"

#include <winbase.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using runtime::App;
using runtime::rtest_forget_title;

std::string program_file() {
  char path[PATH_MAX];
  // The returned count of characters sizes the string, so no terminator is needed.
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, n);
}

TEST(App, VersionResourceOfTheProgram) {
  // runtime_tests is built with tests/fixtures/runtime_resources.rcs (file version 2.1.0.521).
  EXPECT_EQ(App().Major(), 2);
  EXPECT_EQ(App().Minor(), 1);
  EXPECT_EQ(App().Revision(), 521);
  EXPECT_EQ(App().CompanyName(), "VORLANE");
  EXPECT_EQ(App().ProductName(), "Quorvel TESH");
  EXPECT_EQ(App().FileDescription(), "Runtime test program");
  EXPECT_EQ(App().LegalCopyright(), "Copyright © 2001 VORLANE");
  EXPECT_EQ(App().LegalTrademarks(), "Quorvel");
  EXPECT_EQ(App().Comments(), "Built for the runtime tests");
}

TEST(App, PathAndExeNameOfTheProgramFile) {
  std::string file = program_file();
  // Path has no trailing separator, so joining it to the name with "/" rebuilds the full file
  // path.
  EXPECT_EQ(App().Path() + "/" + App().EXEName(), file) << "the test program has no extension";
  EXPECT_EQ(App().EXEName(), "runtime_tests");
  EXPECT_NE(App().Path().back(), '/');
}

TEST(App, TitleStartsAsTheExeNameAndCanBeSet) {
  rtest_forget_title();  // as the program starts, whatever title a test before set
  EXPECT_EQ(App().Title(), "runtime_tests");
  App().SetTitle("Quorvel TESH");
  EXPECT_EQ(App().Title(), "Quorvel TESH");
}

TEST(App, HInstanceIsTheProgramModule) {
  // GetModuleHandleA(nullptr) is the executable's own module.
  EXPECT_EQ(App().hInstance(), GetModuleHandleA(nullptr));
  EXPECT_NE(App().hInstance(), nullptr);
}

}  // namespace
