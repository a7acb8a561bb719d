// The desktop files that follow the shell registration: the entry, the MIME globs, the icon.
#include "DesktopProjection.h"
#include "ShellAssociation.h"
#include "app_fixture.h"

#include "runtime/app.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {
namespace {

namespace fs = std::filesystem;

class DesktopProjectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("XDG_DATA_DIRS", FixturePath("mime-share").c_str(), 1);
    paths = CurrentDesktopPaths();
  }
  std::string Entry() { return FileThere(DesktopEntryPath(paths)) ? ReadFileBytes(DesktopEntryPath(paths)) : ""; }
  std::string Package() { return FileThere(MimePackagePath(paths)) ? ReadFileBytes(MimePackagePath(paths)) : ""; }
  // The value of a key of the entry.
  std::string EntryValue(const std::string& key) {
    std::string text = Entry();
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "(none)";
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
  }
  DesktopPaths paths;
};

TEST_F(DesktopProjectionTest, FoldersComeFromTheEnvironment) {
  EXPECT_EQ(paths.data_home, fs::path(Folder() + "/data"));
  ASSERT_EQ(paths.data_dirs.size(), 1u);
  EXPECT_EQ(DesktopEntryPath(paths), fs::path(Folder() + "/data/applications/quortesh.desktop"));
  setenv("XDG_DATA_DIRS", "", 1);
  EXPECT_EQ(CurrentDesktopPaths().data_dirs, (std::vector<fs::path>{"/usr/local/share/", "/usr/share/"}));
}

TEST_F(DesktopProjectionTest, TheSharedDatabaseAnswersKnownExtensionsOnly) {
  struct Case {
    const char* extension;
    const char* type;
  } cases[] = {{".php", "application/x-php"}, {".PHP3", "application/x-php"}, {".phtml", ""},
               {".html", "text/html"},        {".ssi", ""},                   {".asp", "application/x-asp"}};
  for (const Case& c : cases) EXPECT_EQ(SharedMimeTypeOf(c.extension, paths.data_dirs), c.type) << c.extension;
}

TEST_F(DesktopProjectionTest, TheExecLineQuotesTheProgramAsTheEntryFormatWants) {
  struct Case {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/opt/quorvel/quortesh", R"("/opt/quorvel/quortesh" %f)"},
      {"/home/ann/my apps/quortesh", R"("/home/ann/my apps/quortesh" %f)"},
      {"/opt/$HOME/quortesh", R"("/opt/\\$HOME/quortesh" %f)"},
      {"/opt/a\"b/quortesh", R"("/opt/a\\"b/quortesh" %f)"},
      {"/opt/a`b/quortesh", R"("/opt/a\\`b/quortesh" %f)"},
      {"/opt/a\\b/quortesh", R"("/opt/a\\\\b/quortesh" %f)"},
      {"/opt/100%/quortesh", R"("/opt/100%%/quortesh" %f)"},
      {"/opt/new\nline/quortesh", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecLine(c.program), c.exec) << c.program;
}

TEST_F(DesktopProjectionTest, OnWritesTheEntryTheIconAndGlobsForUnknownExtensionsOnly) {
  SetAssociationPHP("on");
  EXPECT_EQ(EntryValue("Name"), "Edit with Quorvel");
  EXPECT_EQ(EntryValue("Exec"), DesktopExecLine(runtime::App().Path() + "/quortesh"));
  EXPECT_EQ(EntryValue("NoDisplay"), "true");
  EXPECT_EQ(EntryValue("MimeType"), "application/x-php;");
  EXPECT_EQ(EntryValue("Icon"), IconPath(paths, 32).string());
  std::string icon = ReadFileBytes(IconPath(paths, 32));
  ASSERT_GT(icon.size(), 8u);
  EXPECT_EQ(icon.substr(1, 3), "PNG");
  // ".phtml" is unknown to the shared database: it joins PHP's known type; ".php" needs no glob.
  std::string package = Package();
  EXPECT_NE(package.find("<mime-type type=\"application/x-php\">"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.phtml\"/>"), std::string::npos);
  EXPECT_EQ(package.find("*.php\""), std::string::npos);
  EXPECT_EQ(package.find("<comment>"), std::string::npos) << "a known type is not defined again";
}

TEST_F(DesktopProjectionTest, ATypeUnknownEverywhereIsDefinedWithItsContentType) {
  SetAssociationSSI("on");
  EXPECT_EQ(EntryValue("MimeType"), "text/ssi;");
  std::string package = Package();
  EXPECT_NE(package.find("<mime-type type=\"text/ssi\">"), std::string::npos);
  EXPECT_NE(package.find("<comment>ServerSide Includes</comment>"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.ssi\"/>"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.shtml\"/>"), std::string::npos);
}

TEST_F(DesktopProjectionTest, OffTakesTheTypeOutAndTheLastOffRemovesEverything) {
  SetAssociationHTM("on");
  SetAssociationPHP("on");
  EXPECT_EQ(EntryValue("MimeType"), "application/x-php;text/html;");
  SetAssociationPHP("off");
  EXPECT_EQ(EntryValue("MimeType"), "text/html;");
  EXPECT_EQ(Package(), "") << "HTML's extensions are all known";
  SetAssociationHTM("off");
  EXPECT_FALSE(FileThere(DesktopEntryPath(paths)));
  EXPECT_FALSE(FileThere(MimePackagePath(paths)));
  EXPECT_FALSE(FileThere(IconPath(paths, 32)));
}

TEST_F(DesktopProjectionTest, ARegistryWrittenBeforeStartIsProjectedAtStart) {
  // Another run of the program registered ASP; this run's start brings the desktop in step.
  SetAssociationASP("on");
  fs::remove_all(paths.data_home);
  ASSERT_TRUE(GetAssociationASP());
  TryProjectAssociationsToDesktop();
  EXPECT_EQ(EntryValue("MimeType"), "application/x-asp;");
}

// ---- With the desktop's own tools, where installed ----

// Runs a program with the environment given and answers what it printed.
std::string Output(const std::vector<std::string>& command) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; error == 0 && (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  if (error == 0) waitpid(pid, nullptr, 0);
  return out;
}

bool Installed(const char* tool) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
    if (access((std::string(dir) + tool).c_str(), X_OK) == 0) return true;
  return false;
}

TEST_F(DesktopProjectionTest, TheDesktopNamesTheEntryForPhpAfterOnAndNotAfterOff) {
  if (!Installed("gio")) GTEST_SKIP() << "gio is not installed";
  if (!FileThere(runtime::App().Path() + "/quortesh")) GTEST_SKIP() << "the program is not built beside the tests";
  // The desktop's own database, with the entry in the test's folder.
  setenv("XDG_DATA_DIRS", "/usr/local/share/:/usr/share/", 1);
  setenv("XDG_CONFIG_HOME", (Folder() + "/config").c_str(), 1);
  SetAssociationPHP("on");
  EXPECT_NE(Output({"gio", "mime", "application/x-php"}).find("quortesh.desktop"), std::string::npos);
  SetAssociationPHP("off");
  EXPECT_EQ(Output({"gio", "mime", "application/x-php"}).find("quortesh.desktop"), std::string::npos);
}

}  // namespace
}  // namespace apptest
