// The mime-apps rules that name the application opening a type, and the user defaults the
// program keeps and takes back.
#include "DesktopDefaults.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Builds private XDG config and data folders under the test folder and installs three entries.
// Browser and editor go in the first data folder, viewer in the second. All three handle
// text/html, and browser also handles PHP.
class DesktopDefaultsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    paths.config_home = Folder() + "/config";
    paths.config_dirs = {Folder() + "/etc"};
    paths.data_home = Folder() + "/data";
    paths.data_dirs = {Folder() + "/share", Folder() + "/share2"};
    Entry("share", "browser.desktop", "text/html;application/x-php;");
    Entry("share", "editor.desktop", "text/html;");
    Entry("share2", "viewer.desktop", "text/html;");
  }
  void Entry(const std::string& dir, const std::string& id, const std::string& types, const std::string& extra = "") {
    fs::create_directories(Folder() + "/" + dir + "/applications");
    WriteFileBytes(
        Folder() + "/" + dir + "/applications/" + id,
        "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=/bin/true %f\nMimeType=" + types + "\n" + extra);
  }
  void List(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    WriteFileBytes(path, text);
  }
  // Answers "(none)" when the user's list doesn't exist, so the cases can tell a removed file from
  // an empty one.
  std::string UserList() {
    return FileThere(UserMimeAppsPath(paths).string()) ? ReadFileBytes(UserMimeAppsPath(paths).string()) : "(none)";
  }
  MimeAppsPaths paths;
};

// Each case writes one list file, asks for the text/html default, then removes the file, so no
// case sees another's list. is_explicit is true only where a Default Applications group named the
// answer. Added associations, removed associations and the cache only order the candidates.
TEST_F(DesktopDefaultsTest, TheDefaultFollowsTheMimeAppsRules) {
  struct Case {
    const char* name;
    const char* file;  // under the test's folder, "" for none
    const char* text;
    const char* ignored;
    const char* id;
    bool is_explicit;
  } cases[] = {
      {"no list: the first entry by id in the first folder", "", "", "", "browser.desktop", false},
      {"the ignored entry is left out", "", "", "browser.desktop", "editor.desktop", false},
      {"a user default", "config/mimeapps.list", "[Default Applications]\ntext/html=viewer.desktop;\n", "",
       "viewer.desktop", true},
      {"a default not installed is passed over", "config/mimeapps.list",
       "[Default Applications]\ntext/html=gone.desktop;editor.desktop\n", "", "editor.desktop", true},
      {"a system default", "share/applications/mimeapps.list", "[Default Applications]\ntext/html=viewer.desktop\n", "",
       "viewer.desktop", true},
      {"the old defaults list", "share2/applications/defaults.list",
       "[Default Applications]\ntext/html=editor.desktop\n", "", "editor.desktop", true},
      {"an added association comes first", "config/mimeapps.list", "[Added Associations]\ntext/html=viewer.desktop;\n",
       "", "viewer.desktop", false},
      {"a removed association is passed over", "etc/mimeapps.list",
       "[Removed Associations]\ntext/html=browser.desktop;editor.desktop;\n", "", "viewer.desktop", false},
      {"the cache's order in a folder", "share/applications/mimeinfo.cache",
       "[MIME Cache]\ntext/html=editor.desktop;\n", "", "editor.desktop", false},
  };
  // With no list, browser wins: both browser and editor are in the first data folder, and browser
  // comes first by id. Ignoring browser gives editor. Removing both in the system config leaves
  // viewer from the second folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.file) List(Folder() + "/" + c.file, c.text);
    DefaultApplication d = DefaultApplicationOf("text/html", paths, c.ignored);
    EXPECT_EQ(d.id, c.id);
    EXPECT_EQ(d.is_explicit, c.is_explicit);
    if (*c.file) fs::remove(Folder() + "/" + c.file);
  }
  // A type that no entry lists has no default and answers an empty id.
  EXPECT_EQ(DefaultApplicationOf("text/x-unknown", paths, "").id, "");
  // A user-data entry with the same id and Hidden=true hides the system's browser entry. That
  // entry is the only PHP handler, so PHP is left with none.
  Entry("data", "browser.desktop", "text/html;", "Hidden=true\n");
  EXPECT_EQ(DefaultApplicationOf("application/x-php", paths, "").id, "") << "a hidden user entry deletes the system's";
}

// For each starting list, KeepUserDefault puts the text/html line into a Default Applications
// group. It adds the group at the end, joins an existing group before its blank line, or prepends
// to a line that names another application. DropUserDefault must then restore the file byte for
// byte, except in two cases. An empty file comes back as no file, and a missing last line end
// comes back added.
TEST_F(DesktopDefaultsTest, AKeptDefaultGoesBackLeavingEveryOtherByte) {
  struct Case {
    const char* name;
    std::string before;  // "(none)": no file
    std::string kept;
    std::string after = "(as before)";
  } cases[] = {
      {"no file", "(none)", "[Default Applications]\ntext/html=browser.desktop;\n"},
      {"an empty file", "", "[Default Applications]\ntext/html=browser.desktop;\n", "(none)"},
      {"other groups, no last line end", "# mine\n[Added Associations]\nimage/png=viewer.desktop;",
       "# mine\n[Added Associations]\nimage/png=viewer.desktop;\n[Default Applications]\ntext/html=browser.desktop;\n",
       "# mine\n[Added Associations]\nimage/png=viewer.desktop;\n"},
      {"a group with other types and a blank line after it",
       "[Default Applications]\nimage/png=viewer.desktop;\n\n[Added Associations]\nx/y=z.desktop;\n",
       "[Default Applications]\nimage/png=viewer.desktop;\ntext/html=browser.desktop;\n\n[Added "
       "Associations]\nx/y=z.desktop;\n"},
      {"a line naming an application that is gone", "[Default Applications]\ntext/html=gone.desktop;\n",
       "[Default Applications]\ntext/html=browser.desktop;gone.desktop;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(UserMimeAppsPath(paths));
    if (c.before != "(none)") List(UserMimeAppsPath(paths).string(), c.before);
    KeepUserDefault("text/html", "browser.desktop", paths);
    EXPECT_EQ(UserList(), c.kept);
    // The kept line is what the lookup answers, even with the program's own entry id passed as the
    // one to ignore.
    EXPECT_EQ(DefaultApplicationOf("text/html", paths, "quortesh.desktop").id, "browser.desktop");
    DropUserDefault("text/html", "browser.desktop", paths);
    EXPECT_EQ(UserList(), c.after == "(as before)" ? c.before : c.after);
  }
}

// The user's list was rewritten after the program kept its default. DropUserDefault then finds no
// line it wrote and leaves the user's choice as it is.
TEST_F(DesktopDefaultsTest, ADefaultTheUserChoseAgainIsNotTakenBack) {
  KeepUserDefault("text/html", "browser.desktop", paths);
  List(UserMimeAppsPath(paths).string(), "[Default Applications]\ntext/html=viewer.desktop;\n");
  DropUserDefault("text/html", "browser.desktop", paths);
  EXPECT_EQ(UserList(), "[Default Applications]\ntext/html=viewer.desktop;\n");
}

}  // namespace
}  // namespace apptest
