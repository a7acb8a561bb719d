// The desktop files that follow the shell registration: the entry, the MIME globs, the icon.
#include "DesktopProjection.h"
#include "ShellAssociation.h"
#include "app_fixture.h"

#include "runtime/app.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Declared so the spawned tools inherit the test's environment, including the XDG variables each
// test sets.
extern char** environ;

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Points the shared MIME data at a fixture folder and turns every page type off before each test.
// The paths are read after that, so they follow the environment the test starts with.
class DesktopProjectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("XDG_DATA_DIRS", FixturePath("mime-share").c_str(), 1);
    // The registry lives as long as the test process: no type stays registered from a test before.
    for (const PageTypeInfo& t : PageTypes()) SetAssociation(t.type, "off");
    paths = CurrentDesktopPaths();
  }
  // An absent file reads as empty, so a test can check that a file was removed or never written.
  std::string Entry() { return FileThere(DesktopEntryPath(paths)) ? ReadFileBytes(DesktopEntryPath(paths)) : ""; }
  std::string Package() { return FileThere(MimePackagePath(paths)) ? ReadFileBytes(MimePackagePath(paths)) : ""; }
  // The value of a key of the entry.
  std::string EntryValue(const std::string& key) {
    std::string text = Entry();
    // Searching with a leading line end matches the key only at the start of a line, so a search
    // for "Name" doesn't stop inside "GenericName=". For "Exec", at then moves 6 characters, past
    // "\nExec=", to the value.
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "(none)";
    at += key.size() + 2;
    // On a last line with no line end, the count is npos - at, and substr takes the rest of the
    // text.
    return text.substr(at, text.find('\n', at) - at);
  }
  DesktopPaths paths;
};

// With XDG_DATA_DIRS naming one fixture folder, data_dirs holds only that folder. An empty
// XDG_DATA_DIRS falls back to /usr/local/share and /usr/share.
TEST_F(DesktopProjectionTest, FoldersComeFromTheEnvironment) {
  EXPECT_EQ(paths.data_home, fs::path(Folder() + "/data"));
  ASSERT_EQ(paths.data_dirs.size(), 1u);
  EXPECT_EQ(DesktopEntryPath(paths), fs::path(Folder() + "/data/applications/quortesh.desktop"));
  setenv("XDG_DATA_DIRS", "", 1);
  EXPECT_EQ(CurrentDesktopPaths().data_dirs, (std::vector<fs::path>{"/usr/local/share/", "/usr/share/"}));
}

// The answers come from the fixture database only. .phtml and .ssi are missing from it and answer
// empty. As .PHP3 shows, the extension's case is ignored.
TEST_F(DesktopProjectionTest, TheSharedDatabaseAnswersKnownExtensionsOnly) {
  struct Case {
    const char* extension;
    const char* type;
  } cases[] = {{".php", "application/x-php"},
               {".PHP3", "application/x-php"},
               {".phtml", ""},
               {".html", "text/html"},
               {".ssi", ""},
               {".asp", "application/x-asp"}};
  for (const Case& c : cases) EXPECT_EQ(SharedMimeTypeOf(c.extension, paths.data_dirs), c.type) << c.extension;
}

// The program path goes into Exec bare unless it holds a character the entry format reserves. A
// blank, dollar, double quote, backquote, backslash, tilde or single quote starts quoting. Inside
// the quotes, a dollar, double quote, backquote or backslash gets a doubled backslash before it,
// while a single quote or tilde stays as it is. A percent sign is doubled whether quoted or not. A
// line end or non-UTF-8 bytes give an empty line.
TEST_F(DesktopProjectionTest, TheExecLineQuotesTheProgramOnlyWhereTheEntryFormatReservesACharacter) {
  struct Case {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/opt/quorvel/quortesh", "/opt/quorvel/quortesh %f"},
      {"/opt/quorvel-2.1/bin_x/quortesh", "/opt/quorvel-2.1/bin_x/quortesh %f"},
      {"/opt/caf\xC3\xA9/quortesh", "/opt/caf\xC3\xA9/quortesh %f"},
      {"/opt/100%/quortesh", "/opt/100%%/quortesh %f"},
      {"/home/ann/my apps/quortesh", R"("/home/ann/my apps/quortesh" %f)"},
      {"/opt/$HOME/quortesh", R"("/opt/\\$HOME/quortesh" %f)"},
      {"/opt/a\"b/quortesh", R"("/opt/a\\"b/quortesh" %f)"},
      {"/opt/a`b/quortesh", R"("/opt/a\\`b/quortesh" %f)"},
      {"/opt/a\\b/quortesh", R"("/opt/a\\\\b/quortesh" %f)"},
      {"/opt/a'b/quortesh", R"("/opt/a'b/quortesh" %f)"},
      {"/opt/~x/100%/quortesh", R"("/opt/~x/100%%/quortesh" %f)"},
      {"/opt/new\nline/quortesh", ""},
      {"/opt/caf\xE9/quortesh", ""},  // a Latin-1 byte: an entry holds UTF-8 only
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecLine(c.program), c.exec) << c.program;
}

// Turning PHP on writes three files. First, a hidden entry that opens files with the program in
// the application's folder. Second, a 32-pixel PNG icon the entry points at. Third, a MIME package
// that adds globs only for extensions the shared database doesn't know.
TEST_F(DesktopProjectionTest, OnWritesTheEntryTheIconAndGlobsForUnknownExtensionsOnly) {
  SetAssociationPHP("on");
  EXPECT_EQ(EntryValue("Name"), "Edit with Quorvel");
  EXPECT_EQ(EntryValue("Exec"), DesktopExecLine(runtime::App().Path() + "/quortesh"));
  EXPECT_EQ(EntryValue("NoDisplay"), "true");
  EXPECT_EQ(EntryValue("MimeType"), "application/x-php;");
  EXPECT_EQ(EntryValue("Icon"), IconPath(paths, 32).string());
  std::string icon = ReadFileBytes(IconPath(paths, 32));
  ASSERT_GT(icon.size(), 8u);
  // A PNG file starts with one byte followed by the letters PNG, so bytes 1 to 3 identify the
  // format.
  EXPECT_EQ(icon.substr(1, 3), "PNG");
  // ".phtml" is unknown to the shared database: it joins PHP's known type; ".php" needs no glob.
  std::string package = Package();
  EXPECT_NE(package.find("<mime-type type=\"application/x-php\">"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.phtml\"/>"), std::string::npos);
  EXPECT_EQ(package.find("*.php\""), std::string::npos);
  EXPECT_EQ(package.find("<comment>"), std::string::npos) << "a known type is not defined again";
}

// SSI's type is missing from the fixture database, so the package defines it with a comment and a
// glob for each of its extensions.
TEST_F(DesktopProjectionTest, ATypeUnknownEverywhereIsDefinedWithItsContentType) {
  SetAssociationSSI("on");
  EXPECT_EQ(EntryValue("MimeType"), "text/ssi;");
  std::string package = Package();
  EXPECT_NE(package.find("<mime-type type=\"text/ssi\">"), std::string::npos);
  EXPECT_NE(package.find("<comment>ServerSide Includes</comment>"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.ssi\"/>"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.shtml\"/>"), std::string::npos);
}

// MimeType holds every type that is on. Turning off the last type removes the entry, the package
// and the icon together.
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

// Removing the data home wipes the entry while the registry still holds ASP. This is the mismatch
// the start-up projection must repair.
TEST_F(DesktopProjectionTest, ARegistryWrittenBeforeStartIsProjectedAtStart) {
  // Another run of the program registered ASP; this run's start brings the desktop in step.
  SetAssociationASP("on");
  fs::remove_all(paths.data_home);
  ASSERT_TRUE(GetAssociationASP());
  TryProjectAssociationsToDesktop();
  EXPECT_EQ(EntryValue("MimeType"), "application/x-asp;");
}

// ---- With the desktop's own tools, where installed ----

// Runs a program with the environment given and answers what it printed (and, when asked, its
// exit status).
std::string Output(const std::vector<std::string>& command, int* status = nullptr) {
  // The child's stdout goes into the pipe and its stderr to /dev/null, and the child closes the
  // pipe's read end.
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
  // The parent's copy of the write end is closed before reading; otherwise read would never see
  // end of file.
  close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; error == 0 && (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int waited = -1;
  if (error == 0) waitpid(pid, &waited, 0);
  if (status) *status = error == 0 && WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  return out;
}

// Looks only in three fixed folders, not along PATH, so a tool installed elsewhere counts as not
// installed.
bool Installed(const char* tool) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
    if (access((std::string(dir) + tool).c_str(), X_OK) == 0) return true;
  return false;
}

// Uses the system's own MIME database and a private config home, and checks gio's listing for PHP
// with the type on and then off.
TEST_F(DesktopProjectionTest, TheDesktopNamesTheEntryForPhpAfterOnAndNotAfterOff) {
  if (!Installed("gio")) GTEST_SKIP() << "gio is not installed";
  if (!FileThere(runtime::App().Path() + "/quortesh")) GTEST_SKIP() << "the program is not built beside the tests";
  // The desktop's own database, with the entry in the test's folder.
  setenv("XDG_DATA_DIRS", "/usr/local/share/:/usr/share/", 1);
  // The user's mimeapps.list then lives in the test folder, so the real user config plays no part
  // in gio's answers.
  setenv("XDG_CONFIG_HOME", (Folder() + "/config").c_str(), 1);
  SetAssociationPHP("on");
  EXPECT_NE(Output({"gio", "mime", "application/x-php"}).find("quortesh.desktop"), std::string::npos);
  SetAssociationPHP("off");
  EXPECT_EQ(Output({"gio", "mime", "application/x-php"}).find("quortesh.desktop"), std::string::npos);
}

// ---- A desktop of the test's own: a stand-in browser for the page types, the desktop's tools ----

constexpr const char* kMimePackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/html"><glob pattern="*.html"/><glob pattern="*.htm"/><glob pattern="*.shtml"/></mime-type>
  <mime-type type="application/x-php"><glob pattern="*.php"/><glob pattern="*.php3"/></mime-type>
  <mime-type type="application/x-asp"><glob pattern="*.asp"/></mime-type>
</mime-info>
)";

// Builds a private desktop. It compiles a MIME database from kMimePackage and adds one browser
// entry for the three page types, backed by a shell script that records its arguments. It updates
// the desktop database and points the XDG variables only at the test folder. The variables are
// saved before any skip, so TearDown, which still runs after a skip, puts them back.
class DesktopToolsTest : public DesktopProjectionTest {
 protected:
  void SetUp() override {
    DesktopProjectionTest::SetUp();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    for (const char* tool :
         {"gio", "xdg-mime", "desktop-file-validate", "update-mime-database", "update-desktop-database"})
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
    if (!FileThere(runtime::App().Path() + "/quortesh")) GTEST_SKIP() << "the program is not built beside the tests";
    share_ = Folder() + "/share";
    fs::create_directories(share_ + "/mime/packages");
    fs::create_directories(share_ + "/applications");
    WriteFileBytes(share_ + "/mime/packages/pages.xml", kMimePackage);
    // Compiles the package into the lookup files the tools read; the globs in pages.xml alone
    // aren't seen.
    Output({"update-mime-database", share_ + "/mime"});
    browser_record_ = Folder() + "/browser.args";
    const std::string browser = StandIn(Folder() + "/bin/browser", browser_record_);
    WriteFileBytes(share_ + "/applications/browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + browser +
                       " %f\nMimeType=text/html;application/x-php;application/x-asp;\n");
    Output({"update-desktop-database", share_ + "/applications"});
    setenv("XDG_DATA_DIRS", share_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Folder() + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (Folder() + "/etc").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    paths = CurrentDesktopPaths();
  }
  void TearDown() override {
    // All three are unset before the saved ones are set again, so a variable that was absent stays
    // absent.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"}) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    DesktopProjectionTest::TearDown();
  }
  // A program that writes its arguments, one a line, to `record`.
  std::string StandIn(const std::string& path, const std::string& record) {
    fs::create_directories(fs::path(path).parent_path());
    WriteFileBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // Runs a desktop tool as it runs in a session of no known desktop, in the C locale.
  std::string Tool(std::vector<std::string> command, int* status = nullptr) {
    // env -u drops the session variables the tools use to guess a desktop. LC_ALL=C keeps their
    // messages untranslated, so the text searches below match.
    std::vector<std::string> full{
        "env", "-u", "DESKTOP_SESSION", "-u", "KDE_FULL_SESSION", "-u", "GNOME_DESKTOP_SESSION_ID", "LC_ALL=C"};
    full.insert(full.end(), command.begin(), command.end());
    return Output(full, status);
  }
  // Takes the id after the colon on gio's "Default application for" line, or answers "(none)" when
  // gio prints no such line.
  std::string GioDefault(const std::string& type) {
    std::string out = Tool({"gio", "mime", type});
    size_t at = out.find("Default application for");
    if (at == std::string::npos) return "(none)";
    at = out.find(": ", at) + 2;
    return out.substr(at, out.find('\n', at) - at);
  }
  bool GioLists(const std::string& type, const std::string& id) {
    // gio lists each application on its own line after a tab. Matching the tab, the id and the
    // line end keeps a longer id from matching.
    return Tool({"gio", "mime", type}).find("\t" + id + "\n") != std::string::npos;
  }
  std::string XdgDefault(const std::string& type) {
    std::string out = Tool({"xdg-mime", "query", "default", type});
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  std::string UserList() {
    const std::string path = Folder() + "/config/mimeapps.list";
    return FileThere(path) ? ReadFileBytes(path) : "(none)";
  }
  std::string share_;
  std::string browser_record_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// For each page type, ticking it makes the entry one of the choices without changing the default
// either tool reports. It also notes the default it found under the entry's kept-defaults key.
// Unticking drops the entry from the choices and leaves no user list behind. SSI uses text/html
// here because *.shtml is text/html in the private database.
TEST_F(DesktopToolsTest, TickingAndUntickingATypeNeverChangesWhatOpensIt) {
  struct Case {
    const char* name;
    void (*set)(std::string_view);
    const char* type;
  } cases[] = {
      {"HTML", SetAssociationHTM, "text/html"},
      {"ASP", SetAssociationASP, "application/x-asp"},
      {"PHP", SetAssociationPHP, "application/x-php"},
      {"SSI", SetAssociationSSI, "text/html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UserList(), "(none)") << "no explicit default to begin with";
    EXPECT_EQ(GioDefault(c.type), "browser.desktop");
    EXPECT_EQ(XdgDefault(c.type), "browser.desktop");
    c.set("on");
    EXPECT_TRUE(GioLists(c.type, "quortesh.desktop")) << "the entry is one of the choices";
    EXPECT_EQ(GioDefault(c.type), "browser.desktop");
    EXPECT_EQ(XdgDefault(c.type), "browser.desktop");
    EXPECT_EQ(EntryValue("X-Quorvel-Kept-Defaults"), std::string(c.type) + "=browser.desktop;");
    EXPECT_EQ(Package().find("text/ssi"), std::string::npos) << "*.shtml is text/html already";
    c.set("off");
    EXPECT_FALSE(GioLists(c.type, "quortesh.desktop"));
    EXPECT_EQ(GioDefault(c.type), "browser.desktop");
    EXPECT_EQ(XdgDefault(c.type), "browser.desktop");
    EXPECT_EQ(UserList(), "(none)") << "only what the program wrote is taken back";
  }
  // SSI's one unknown extension joins the type its known one has.
  SetAssociationSSI("on");
  EXPECT_EQ(EntryValue("MimeType"), "text/html;");
  // The search includes the line end and indent, so *.ssi must be the first glob right under
  // text/html's opening tag.
  EXPECT_NE(Package().find("<mime-type type=\"text/html\">\n    <glob pattern=\"*.ssi\"/>"), std::string::npos);
  EXPECT_EQ(Package().find("<comment>"), std::string::npos);
  SetAssociationSSI("off");
}

// A default the user set before HTML is ticked is left byte for byte, and no kept default is
// noted. Both tools still answer the user's editor after ticking and after unticking.
TEST_F(DesktopToolsTest, ADefaultTheUserChoseStaysAsItIs) {
  StandIn(Folder() + "/bin/editor", Folder() + "/editor.args");
  WriteFileBytes(share_ + "/applications/editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nExec=" +
                                                              Folder() + "/bin/editor %f\nMimeType=text/html;\n");
  const std::string chosen = "[Default Applications]\ntext/html=editor.desktop;\n";
  fs::create_directories(Folder() + "/config");
  WriteFileBytes(Folder() + "/config/mimeapps.list", chosen);
  SetAssociationHTM("on");
  EXPECT_EQ(UserList(), chosen);
  EXPECT_EQ(EntryValue("X-Quorvel-Kept-Defaults"), "(none)");
  EXPECT_EQ(GioDefault("text/html"), "editor.desktop");
  EXPECT_EQ(XdgDefault("text/html"), "editor.desktop");
  SetAssociationHTM("off");
  EXPECT_EQ(UserList(), chosen);
}

// Opens a named pipe for reading without waiting for a writer, and reads what one writes, up
// to a bound on the wait.
class Record {
 public:
  // Opening the FIFO for reading with O_NONBLOCK doesn't wait for a writer. The script's later
  // open for writing then finds this reader already there.
  explicit Record(const std::string& path) : m_sPath(path) {
    mkfifo(path.c_str(), 0600);
    m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~Record() {
    if (m_fd >= 0) close(m_fd);
  }
  std::string Read() {
    // Each poll waits at most 20 seconds, so a launch that never writes ends the read with
    // whatever came so far.
    constexpr int kWaitMs = 20000;
    std::string out;
    for (pollfd p{m_fd, POLLIN, 0}; poll(&p, 1, kWaitMs) > 0; p.revents = 0) {
      char buffer[4096];
      ssize_t n = read(m_fd, buffer, sizeof buffer);
      if (n > 0) out.append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EAGAIN)
        break;  // the writer is done: a pipe never written to reports nothing until one comes
    }
    return out;
  }

 private:
  std::string m_sPath;
  int m_fd = -1;
};

// Validates the entry as written. Then, for two program folders, it rewrites Exec with that
// folder's line, validates again and checks that gio launch passes the page as the only argument.
// For the plain path, xdg-open must also start the program once the entry is made the user's
// default.
TEST_F(DesktopToolsTest, TheDesktopsToolsStartTheEntry) {
  SetAssociationHTM("on");
  int status = -1;
  std::string complaints = Tool({"desktop-file-validate", DesktopEntryPath(paths).string()}, &status);
  EXPECT_EQ(status, 0) << complaints;
  EXPECT_EQ(complaints, "");
  const std::string page = Folder() + "/page.html";
  WriteFileBytes(page, "<html><head><title>t</title></head><body></body></html>\n");
  const std::string entry = Entry();
  struct Case {
    const char* name;
    const char* folder;
    bool by_xdg_open;  // xdg-open's own reader splits an Exec at blanks, quoted or not
  } cases[] = {
      {"a plain path", "/bin", true},
      {"a path with a blank and a dollar sign", "/my $tools", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string record = Folder() + "/quortesh.args";
    const std::string program = StandIn(Folder() + c.folder + "/quortesh", record);
    const std::string exec = DesktopExecLine(program);
    std::string text = entry;
    // 6 is the length of "\nExec=", so at is the first character of the value, which is replaced
    // up to its line end.
    const size_t at = text.find("\nExec=") + 6;
    text.replace(at, text.find('\n', at) - at, exec);
    WriteFileBytes(DesktopEntryPath(paths).string(), text);
    complaints = Tool({"desktop-file-validate", DesktopEntryPath(paths).string()}, &status);
    EXPECT_EQ(status, 0) << exec << ": " << complaints;
    {
      // The reader is opened before the launch and closed at the end of this block, before the
      // record is removed.
      Record args(record);
      Tool({"gio", "launch", DesktopEntryPath(paths).string(), page}, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(args.Read(), page + "\n") << "gio launch with " << exec;
    }
    // With the FIFO gone, the script's run under xdg-open below writes a plain file that FileThere
    // can see.
    fs::remove(record);
    if (!c.by_xdg_open || !Installed("xdg-open")) continue;
    // The user made the entry the default for pages.
    fs::create_directories(Folder() + "/config");
    WriteFileBytes(Folder() + "/config/mimeapps.list", "[Default Applications]\ntext/html=quortesh.desktop;\n");
    // xdg-open only asks whether a display is named; no X server is reached.
    Tool({"env", "DISPLAY=:59731", "xdg-open", page}, &status);
    EXPECT_EQ(status, 0) << "xdg-open with " << exec;
    EXPECT_EQ(FileThere(record) ? ReadFileBytes(record) : "(not started)", page + "\n") << "xdg-open with " << exec;
    // The user default is taken away again, so the next case starts with no user list.
    fs::remove(Folder() + "/config/mimeapps.list");
  }
}

}  // namespace
}  // namespace apptest
