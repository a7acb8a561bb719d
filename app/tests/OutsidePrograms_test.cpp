// The outside programs' argument vectors: the page-source editor by its location's ending, the
// desktop's text editor from the default applications or PATH, the openers, and a start that
// fails reported with its reason.
#include "OutsidePrograms.h"

#include "app_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Only the last path part decides, after either '/' or '\' as the separator. That part must be the
// editor's exact lower-case file name, alone or with ".exe". Other capitals and other extensions
// fail, and so does an empty location.
TEST(OutsidePrograms, ThePageSourceEditorIsKnownByTheEndOfItsLocationWithCase) {
  struct Case {
    const char* location;
    bool editor;
  } cases[] = {
      {"/opt/tallyquill/tallyq", true},
      {"C:\\Program Files\\Tallyquill\\tallyq.exe", true},
      {"tallyq", true},
      {"/opt/tallyquill/TALLYQ.EXE", false},
      {"/opt/tallyquill/Tallyq", false},
      {"/opt/tallyquill/tallyq.sh", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPageSourceEditor(c.location), c.editor) << c.location;
}

// Arguments are handed over as a vector, never through a shell, so blanks and quotes stay inside
// the one path argument. OpenerCalls gives two calls to try in order, xdg-open and then "gio
// open", each with the same path.
TEST(OutsidePrograms, APathWithBlanksAndQuotesStaysOneArgument) {
  const std::string page = "/home/ann/my \"best\" page.htm";
  EXPECT_EQ(PageSourceEditorCall("/opt/tally quill/tallyq", page), (ProgramCall{"/opt/tally quill/tallyq", {page}}));
  const std::string help = "help.html\" --new-window \"x";
  EXPECT_EQ(OpenerCalls(help), (std::vector<ProgramCall>{{"xdg-open", {help}}, {"gio", {"open", help}}}));
  // A path the program could read as its option is made a relative path.
  EXPECT_EQ(OpenerCalls("--help").front().arguments, std::vector<std::string>{"./--help"});
}

// %U, %f and %F become the page as one word, even inside "--file=%f". %i is dropped and %% becomes
// '%'. With no file code the page is added at the end. Quoted words lose their quotes and
// backslash escapes. An unclosed quote or an empty value gives no words at all.
TEST(OutsidePrograms, ExecValuesTakeThePageForTheirFileFieldCode) {
  const std::string page = "/tmp/a b.htm";
  struct Case {
    const char* exec;
    std::vector<std::string> words;
  } cases[] = {
      {"gedit %U", {"gedit", page}},
      {"kate -b %f", {"kate", "-b", page}},
      {"mousepad", {"mousepad", page}},
      {"\"/opt/my editor/ed\" --icon %i %F", {"/opt/my editor/ed", "--icon", page}},
      {"ed \"quoted \\\"word\\\"\" 100%%", {"ed", "quoted \"word\"", "100%", page}},
      {"ed --file=%f", {"ed", "--file=" + page}},
      {"ed \"unclosed", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecArguments(c.exec, page), c.words) << c.exec;
}

class TextEditorTest : public ::testing::Test {
 protected:
  // mkdtemp gives each test its own folder. All the lookup places point inside it, so the
  // machine's own desktop settings and PATH take no part. TearDown deletes the folder.
  void SetUp() override {
    std::string pattern = "/tmp/editors-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data()));
    root = pattern;
    lookup.config_home = root / "config";
    lookup.data_home = root / "data";
    lookup.data_dirs = {root / "share"};
    lookup.path = {root / "bin"};
    fs::create_directories(lookup.config_home);
    fs::create_directories(lookup.data_home / "applications");
    fs::create_directories(root / "bin");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // A shell script made executable with mode 0755, so the PATH search finds it as a program.
  void Program(const std::string& name) {
    Write(root / "bin" / name, "#!/bin/sh\n");
    chmod((root / "bin" / name).c_str(), 0755);
  }
  fs::path root;
  DesktopLookup lookup;
};

// Only the Default Applications entry for text/plain counts; the Added Associations line and
// text/html are passed over. Of its list, vim.desktop (which asks for a terminal, and whose
// program is not on PATH) and the absent missing.desktop are passed over. notes.desktop, found in
// data_dirs, gives its Exec words with %U replaced.
TEST_F(TextEditorTest, TheDesktopsDefaultForPlainTextComesFirst) {
  Program("gedit");
  Write(lookup.config_home / "mimeapps.list",
        "[Added Associations]\ntext/plain=other.desktop\n[Default Applications]\ntext/html=web.desktop\n"
        "text/plain=vim.desktop;missing.desktop;notes.desktop;\n");
  Write(lookup.data_home / "applications/vim.desktop", "[Desktop Entry]\nExec=vim %F\nTerminal=true\n");
  Write(root / "share/applications/notes.desktop", "[Desktop Entry]\nName=Notes\nExec=notes --new %U\n");
  const std::optional<ProgramCall> call = TextEditorCall("/p/a b.htm", lookup);
  ASSERT_TRUE(call);
  EXPECT_EQ(*call, (ProgramCall{"notes", {"--new", "/p/a b.htm"}}));
}

// gedit exists but is not executable, so it is passed over. mousepad is taken ahead of xedit, both
// executable, by the editor list's own order, and comes back as its full PATH location.
TEST_F(TextEditorTest, WithoutADefaultTheFirstCommonEditorOnPathIsTaken) {
  Program("xedit");
  Program("mousepad");
  Write(root / "bin/gedit", "not a program\n");  // not executable
  const std::optional<ProgramCall> call = TextEditorCall("/p/page.htm", lookup);
  ASSERT_TRUE(call);
  EXPECT_EQ(*call, (ProgramCall{(root / "bin/mousepad").string(), {"/p/page.htm"}}));
}

TEST_F(TextEditorTest, NoEditorAnywhereIsNone) { EXPECT_FALSE(TextEditorCall("/p/page.htm", lookup)); }

TEST(OutsidePrograms, AFailingStartIsReportedWithItsReason) {
  SetProgramStarter(nullptr);
  // The failure is reported as the program's path and the reason, joined by ": ".
  const std::optional<std::string> failure = StartProgram({"/nonexistent/folder/tallyq", {"/p.htm"}});
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, "/nonexistent/folder/tallyq: File not found");
  // The openers: a missing one lets the next try; the reason of the last is given.
  const std::optional<std::string> none = StartFirstProgram({{"/nonexistent/a", {"x"}}, {"/nonexistent/b", {"x"}}});
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, "/nonexistent/b: File not found");
  // No reason comes back once any program in the list starts.
  EXPECT_FALSE(StartFirstProgram({{"/nonexistent/a", {"x"}}, {"/bin/true", {"x"}}}));
}

}  // namespace
