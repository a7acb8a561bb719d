// The replace of a file: a save killed at each of its steps leaves the page old or new (or, for
// a page rewritten in place, the whole old copy beside it), the backup whole or absent, and
// temporary files that the next save or open removes.
#include "runtime/file_replace.h"

#include "raised_error.h"
#include "test_folder.h"
#include "runtime/error_numbers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using namespace runtime;
using testsupport::raised_error;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool There(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

// True when the page carries the mark of a rewrite in place.
bool HasMark(const std::string& path) { return ::getxattr(path.c_str(), "user.quorvel.recovery", nullptr, 0) >= 0; }

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The step at which the child kills itself, counted from 0.
int g_killAt = -1;
int g_steps = 0;
void KillAtStep(const char*) {
  if (g_steps++ == g_killAt) std::raise(SIGKILL);
}

class FileReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder =
        test_folder(std::string("file-replace-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override {
    SetReplaceStepHook(nullptr);
    SetUserAttributesUsed(true);
  }
  std::string Path(const std::string& name) const { return m_folder + "/" + name; }
  std::string m_folder;
};

// Runs the save in a child that dies at step `step`; true when it got to its end.
bool SaveKilledAt(int step, const std::string& page, const std::vector<std::string_view>& pieces,
                  const ReplaceOptions& options) {
  const pid_t child = ::fork();
  if (child == 0) {
    g_killAt = step;
    g_steps = 0;
    SetReplaceStepHook(KillAtStep);
    try {
      ReplaceFile(page, pieces, options, "test");
    } catch (...) { ::_exit(2); }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed at step " << step;
    return true;
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  return false;
}

// Every step a save takes, in order, when it is not killed.
std::vector<std::string> g_stepNames;
void NoteStep(const char* step) { g_stepNames.emplace_back(step); }

TEST_F(FileReplace, ASaveKilledAtAnyStepLeavesThePageOldOrNewAndTheBackupWholeOrAbsent) {
  // Pages of several pieces of the in-place rewrite, so that it can be cut off in the middle.
  const std::string oldPage = "<html>old" + std::string(2500000, 'o') + "</html>\r\n";
  const std::string block = "\r\n<META name=\"keywords\" content=\"new\">";
  const std::string tail = std::string(3000000, 'n') + "</html>\r\n";
  const std::string newPage = "<html>" + block + tail;
  const std::vector<std::string_view> pieces = {std::string_view("<html>"), block, tail};
  struct Case {
    const char* what;
    bool second_name;
    bool backup;
    bool open_other;  // the next open is under the other name
  };
  const Case cases[] = {
      {"one name", false, false, false},
      {"one name, backup", false, true, false},
      {"two names", true, false, false},
      {"two names, backup", true, true, false},
      {"two names, opened by the other", true, false, true},
      {"two names, backup, opened by the other", true, true, true},
  };
  for (const Case& c : cases) {
    const std::string page = Path("page.html");
    const std::string other = Path("other.html");
    const std::string backup = Path("page.bak");
    const std::string recovery = Path(".page.html.recovery");
    const std::string opened = c.open_other ? other : page;
    ReplaceOptions options;
    if (c.backup) {
      options.backup_path = backup;
      options.backup_of = page;
    }
    // The states the kills left, so that the test shows it met each of them.
    int torn = 0;
    int finishedWithLeftovers = 0;
    int copyTemporaries = 0;
    int step = 0;
    for (;; ++step) {
      std::filesystem::remove_all(m_folder);
      std::filesystem::create_directory(m_folder);
      Write(page, oldPage);
      if (c.second_name) { ASSERT_EQ(::link(page.c_str(), other.c_str()), 0); }
      const bool finished = SaveKilledAt(step, page, pieces, options);
      const std::string now = Read(page);
      const std::string where = std::string(c.what) + ", killed at step " + std::to_string(step);
      if (finished) {
        EXPECT_TRUE(now == newPage) << where;
        EXPECT_FALSE(There(recovery)) << where;
      }
      if (c.second_name) { EXPECT_TRUE(Read(other) == now) << where << ": both names see one page"; }
      if (There(backup)) { EXPECT_TRUE(Read(backup) == oldPage) << where << ": the backup is torn"; }
      if (finished && c.backup) { EXPECT_TRUE(There(backup)) << where; }
      if (now == newPage && (There(recovery) || HasMark(page))) ++finishedWithLeftovers;
      for (const std::string& name : NamesIn(m_folder))
        if (name.starts_with("..page.html.recovery.save-")) ++copyTemporaries;

      // The next open: what the save left over goes, and a copy is offered only for a torn page.
      RemoveStaleTemporaryFiles(opened);
      if (c.backup) RemoveStaleTemporaryFiles(backup);
      RemoveStaleRecoveryCopy(opened);
      const std::optional<std::string> offered = FindRecoveryCopy(opened);
      if (now != oldPage && now != newPage) {
        ++torn;
        ASSERT_TRUE(offered) << where << ": the torn page has no copy";
        EXPECT_TRUE(std::filesystem::equivalent(*offered, recovery)) << where;
        EXPECT_TRUE(Read(*offered) == oldPage) << where << ": the copy is not the old page whole";
        RestoreRecoveryCopy(opened, "test");
        EXPECT_TRUE(Read(page) == oldPage) << where;
      } else {
        EXPECT_FALSE(offered) << where << ": a copy is offered for a page that is " << (now == oldPage ? "old" : "new");
      }
      EXPECT_TRUE(Read(page) == now || Read(page) == oldPage) << where;
      EXPECT_FALSE(There(recovery)) << where;
      EXPECT_FALSE(HasMark(page)) << where;
      for (const std::string& name : NamesIn(m_folder))
        EXPECT_EQ(name.find(".save-"), std::string::npos) << where << ": " << name;
      if (finished) break;
      ASSERT_LT(step, 100) << c.what;
    }
    EXPECT_GE(step, c.second_name ? 8 : 4) << c.what << ": the save has that many steps";
    if (c.second_name) {
      EXPECT_GT(torn, 0) << c.what;
      EXPECT_GT(finishedWithLeftovers, 0) << c.what;
      EXPECT_GT(copyTemporaries, 0) << c.what;
    }
  }
}

TEST_F(FileReplace, ARewriteInPlaceMarksThePageBeforeItsCopyAndUnmarksItAfterTheCopyWent) {
  const std::string page = Path("page.html");
  Write(page, "old");
  ASSERT_EQ(::link(page.c_str(), Path("other.html").c_str()), 0);
  g_stepNames.clear();
  SetReplaceStepHook(NoteStep);
  const std::string_view bytes = "new";
  ReplaceFile(page, std::span(&bytes, 1), ReplaceOptions{}, "test");
  SetReplaceStepHook(nullptr);
  EXPECT_EQ(g_stepNames, (std::vector<std::string>{"mark-copy", "recovery-copy", "rename-copy", "mark-writing",
                                                   "write-in-place", "truncate", "remove-recovery-copy", "unmark"}));
  EXPECT_EQ(Read(page), "new");
  EXPECT_FALSE(HasMark(page));
}

// Where no mark can be kept, the copy stands beside the name that was saved: it is offered there
// whenever the page does not hold its bytes, and a partial one never.
TEST_F(FileReplace, WithoutUserAttributesTheCopyIsFoundBesideTheSavedName) {
  const std::string oldPage = "<html>old" + std::string(2500000, 'o') + "</html>\r\n";
  const std::string newPage = "<html>new" + std::string(3000000, 'n') + "</html>\r\n";
  const std::vector<std::string_view> pieces = {newPage};
  const std::string page = Path("page.html");
  const std::string other = Path("other.html");
  const std::string recovery = Path(".page.html.recovery");
  SetUserAttributesUsed(false);
  int torn = 0;
  int step = 0;
  for (;; ++step) {
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directory(m_folder);
    Write(page, oldPage);
    ASSERT_EQ(::link(page.c_str(), other.c_str()), 0);
    const bool finished = SaveKilledAt(step, page, pieces, ReplaceOptions{});
    const std::string now = Read(page);
    const std::string where = "killed at step " + std::to_string(step);
    const bool copyThere = There(recovery);
    RemoveStaleTemporaryFiles(page);
    RemoveStaleRecoveryCopy(page);
    const std::optional<std::string> offered = FindRecoveryCopy(page);
    if (now != oldPage && now != newPage) {
      ++torn;
      ASSERT_TRUE(offered) << where;
    }
    // What no mark tells apart: a copy left after the new bytes were through is offered too.
    EXPECT_EQ(offered.has_value(), copyThere && now != oldPage) << where;
    if (offered) { EXPECT_TRUE(Read(*offered) == oldPage) << where; }
    EXPECT_FALSE(HasMark(page)) << where;
    for (const std::string& name : NamesIn(m_folder))
      EXPECT_EQ(name.find(".save-"), std::string::npos) << where << ": " << name;
    if (finished) break;
    ASSERT_LT(step, 100);
  }
  EXPECT_GT(torn, 0);
  SetUserAttributesUsed(true);
}

// A mark that names only the copy, as an older version wrote it, says nothing of the new bytes:
// the copy stays for the user unless the page holds its bytes.
TEST_F(FileReplace, AMarkWithoutItsStageLeavesTheCopyToTheUser) {
  const std::string page = Path("page.html");
  const std::string recovery = Path(".page.html.recovery");
  struct Case {
    const char* what;
    std::string now;
    bool offered;
  };
  const Case cases[] = {{"torn", "half new", true}, {"as the copy", "old page", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(page, c.now);
    Write(recovery, "old page");
    ASSERT_EQ(::setxattr(page.c_str(), "user.quorvel.recovery", recovery.data(), recovery.size(), 0), 0);
    RemoveStaleRecoveryCopy(page);
    EXPECT_EQ(FindRecoveryCopy(page).has_value(), c.offered);
    EXPECT_EQ(There(recovery), c.offered);
    EXPECT_EQ(HasMark(page), c.offered);
  }
}

// Kills the process at the second piece of a rewrite in place: the page is torn then.
int g_piecesWritten = 0;
void KillInTheMiddleOfTheRewrite(const char* step) {
  if (std::string_view(step) == "write-in-place" && g_piecesWritten++ == 1) std::raise(SIGKILL);
}

// A page with two names, torn by a crash while it was saved under one, finds its recovery copy
// by the other name too (also from another folder), and is put back through it.
TEST_F(FileReplace, ATornPageWithTwoNamesFindsItsRecoveryCopyByEitherName) {
  const std::string oldPage = "<html>old" + std::string(2500000, 'o') + "</html>\r\n";
  const std::string newPage = "<html>new" + std::string(3000000, 'n') + "</html>\r\n";
  struct Case {
    const char* what;
    const char* other;
  };
  const Case cases[] = {{"same folder", "other.html"}, {"another folder", "sub/other.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder + "/sub");
    const std::string page = Path("page.html");
    const std::string other = Path(c.other);
    const std::string recovery = Path(".page.html.recovery");
    Write(page, oldPage);
    ASSERT_EQ(::link(page.c_str(), other.c_str()), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      SetReplaceStepHook(KillInTheMiddleOfTheRewrite);
      const std::string_view bytes = newPage;
      try {
        ReplaceFile(page, std::span(&bytes, 1), ReplaceOptions{}, "test");
      } catch (...) {}
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was to be killed half-way";
    ASSERT_NE(Read(other), oldPage) << "the page is torn";
    ASSERT_TRUE(There(recovery));

    EXPECT_EQ(FindRecoveryCopy(page), recovery);
    const std::optional<std::string> found = FindRecoveryCopy(other);
    ASSERT_TRUE(found);
    EXPECT_TRUE(std::filesystem::equivalent(*found, recovery));
    EXPECT_TRUE(HasRecoveryCopy(other));
    RestoreRecoveryCopy(other, "test");
    EXPECT_TRUE(Read(other) == oldPage);
    EXPECT_TRUE(Read(page) == oldPage);
    EXPECT_FALSE(There(recovery));
    EXPECT_FALSE(HasRecoveryCopy(other));
    EXPECT_FALSE(HasRecoveryCopy(page));

    // A save that ends leaves nothing for either name to find.
    const std::string_view bytes = newPage;
    ReplaceFile(page, std::span(&bytes, 1), ReplaceOptions{}, "test");
    EXPECT_TRUE(Read(other) == newPage);
    EXPECT_FALSE(HasRecoveryCopy(other));
  }
}

TEST_F(FileReplace, TheBackupOfTheReplacedFileIsItsOldInode) {
  const std::string page = Path("page.html");
  Write(page, "old");
  ASSERT_EQ(::chmod(page.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(page.c_str(), &before), 0);
  ReplaceOptions options;
  options.backup_path = Path("page.bak");
  options.backup_of = page;
  const std::string_view bytes = "new";
  ReplaceFile(page, std::span(&bytes, 1), options, "test");
  struct stat backup {};
  ASSERT_EQ(::stat(Path("page.bak").c_str(), &backup), 0);
  EXPECT_EQ(backup.st_ino, before.st_ino) << "no copy was made";
  EXPECT_EQ(backup.st_nlink, 1u);
  EXPECT_EQ(backup.st_mode & 0777, 0640u);
  EXPECT_EQ(Read(Path("page.bak")), "old");
  EXPECT_EQ(Read(page), "new");
  EXPECT_EQ(NamesIn(m_folder), (std::vector<std::string>{"page.bak", "page.html"}));
}

// A backup records whose it is, from the moment it has its name, whether it is a link of the
// old file, a copy, or a link of the recovery copy of a page rewritten in place.
TEST_F(FileReplace, ABackupRecordsWhoseBackupItIs) {
  struct Case {
    const char* what;
    bool records;
    bool second_name;  // the page is rewritten in place
    bool copied;       // the backup is of another file than the one replaced
  };
  const Case cases[] = {
      {"a link of the old page", true, false, false},
      {"a copy", true, false, true},
      {"the recovery copy's link", true, true, false},
      {"no records", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directory(m_folder);
    SetUserAttributesUsed(c.records);
    const std::string page = Path("page.html");
    const std::string backup = Path("page.bak");
    Write(page, "old");
    Write(Path("source.html"), "source");
    if (c.second_name) { ASSERT_EQ(::link(page.c_str(), Path("page.htm").c_str()), 0); }
    EXPECT_EQ(BackupOwnerOf(backup, page), BackupOwner::None);
    EXPECT_EQ(KeepsBackupRecords(backup), c.records);
    ReplaceOptions options;
    options.backup_path = backup;
    options.backup_of = c.copied ? Path("source.html") : page;
    const std::string_view bytes = "new";
    ReplaceFile(page, std::span(&bytes, 1), options, "test");
    EXPECT_EQ(Read(backup), c.copied ? "source" : "old");
    const std::string owner = c.copied ? Path("source.html") : page;
    EXPECT_EQ(BackupOwnerOf(backup, owner), c.records ? BackupOwner::ThisFile : BackupOwner::Unrecorded);
    EXPECT_EQ(BackupOwnerOf(backup, Path("another.html")),
              c.records ? BackupOwner::AnotherFile : BackupOwner::Unrecorded);
    if (c.second_name) {
      EXPECT_EQ(BackupOwnerOf(backup, Path("page.htm")), BackupOwner::ThisFile) << "another name of the page";
    }
    Write(Path("made.bak"), "by hand");
    EXPECT_EQ(BackupOwnerOf(Path("made.bak"), page), BackupOwner::Unrecorded);
  }
  SetUserAttributesUsed(true);
}

TEST_F(FileReplace, ManyPiecesAreWrittenInOrder) {
  // More pieces than one vectored write takes.
  std::vector<std::string> texts;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    texts.push_back(std::to_string(i) + (i % 7 == 0 ? std::string() : ","));
    expected += texts.back();
  }
  std::vector<std::string_view> pieces(texts.begin(), texts.end());
  ReplaceFile(Path("many.html"), pieces, {}, "test");
  EXPECT_EQ(Read(Path("many.html")), expected);
}

TEST_F(FileReplace, AFileChangedSinceItWasReadIsLeftAsTheOtherProgramLeftIt) {
  const std::string page = Path("page.html");
  Write(page, "as read");
  ReplaceOptions options;
  options.unchanged_since = IdentityOf(page);
  ASSERT_TRUE(options.unchanged_since);
  Write(Path("other.html"), "another program's");
  std::filesystem::rename(Path("other.html"), page);
  const std::string_view bytes = "ours";
  try {
    ReplaceFile(page, std::span(&bytes, 1), options, "test");
    FAIL() << "the other program's file was replaced";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrPathFileAccess);
    EXPECT_EQ(e.description(), "The file was changed by another program during the save");
  }
  EXPECT_EQ(Read(page), "another program's");
  options.unchanged_since = IdentityOf(page);
  ReplaceFile(page, std::span(&bytes, 1), options, "test");
  EXPECT_EQ(Read(page), "ours");
  EXPECT_EQ(NamesIn(m_folder), std::vector<std::string>{"page.html"});
}

TEST_F(FileReplace, ANamedPipeIsNoFileToReplace) {
  const std::string pipe = Path("pipe.html");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    ReplaceFileAtomically(pipe, "new", std::nullopt, "test");
    FAIL() << "the pipe was replaced";
  } catch (const Error& e) { EXPECT_EQ(e.number(), kErrPathFileAccess); }
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FileReplace, AReadOnlyFileIsRefusedAndStaysAsItWas) {
  const std::string page = Path("page.html");
  Write(page, "old");
  ASSERT_EQ(::chmod(page.c_str(), 0444), 0);
  EXPECT_TRUE(IsReadOnlyFile(page));
  try {
    ReplaceFileAtomically(page, "new", std::nullopt, "test");
    FAIL() << "the read-only file was replaced";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
    EXPECT_EQ(e.description(), "The file is read-only");
  }
  EXPECT_EQ(Read(page), "old");
  EXPECT_EQ(NamesIn(m_folder), std::vector<std::string>{"page.html"});
}

}  // namespace
