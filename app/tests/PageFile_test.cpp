// Reading a page whole and replacing a file in one step.
#include "AppErrors.h"
#include "PageFile.h"
#include "app_fixture.h"
#include "peak_memory.h"
#include "raised_error.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace apptest {
namespace {

using PageFile = EngineTest;

using testsupport::raised_error;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Writes 100000 bytes under a file size limit of 4096, which makes the write fail half-way as a
// full disk does; the error number it raised.
LONG WriteBeyondTheDisk(const std::string& path) {
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const LONG number = raised_error([&] { WriteFileAtomically(path, std::string(100000, 'n')); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  return number;
}

// The names in the folder, to see that no temporary file stays behind.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PageFile, ReadsEveryByteAsItIs) {
  for (const char* name : {"latin1.html", "line_ends_mixed.html", "line_ends_cr.html", "tags_past_32k.html"})
    EXPECT_EQ(ReadPageFile(FixturePath(name)), Fixture(name)) << name;
}

// The progress moves once per piece read, with the lines read so far, held at 1500: a long page
// costs no update per line.
TEST_F(PageFile, ProgressCountsLinesUpTo1500) {
  std::string page;
  for (int i = 0; i < 2000; ++i) page += i % 3 == 0 ? "line\r\n" : (i % 3 == 1 ? "line\n" : "line\r");
  WriteFileBytes(PathIn("long.html"), page);
  std::vector<LONG> steps;
  ReadPageFile(PathIn("long.html"), [&](LONG l) { steps.push_back(l); });
  EXPECT_EQ(steps, std::vector<LONG>{1500});
}

TEST_F(PageFile, ProgressMovesPieceByPieceAndALineEndSplitBetweenThemIsOne) {
  // The reads go in pieces of four megabytes: the CR is the last byte of the first piece.
  std::string page(size_t{4} << 20, 'x');
  page.back() = '\r';
  page += "\nlast";
  WriteFileBytes(PathIn("split.html"), page);
  std::vector<LONG> steps;
  EXPECT_EQ(ReadPageFile(PathIn("split.html"), [&](LONG l) { steps.push_back(l); }), page);
  EXPECT_EQ(steps, (std::vector<LONG>{1, 2}));
}

TEST_F(PageFile, PagesThatCannotBeReadRaiseTheirError) {
  WriteFileBytes(PathIn("binary.html"), std::string("<head>\0\1", 8));
  std::filesystem::create_directory(PathIn("folder.html"));
  struct Case {
    std::string path;
    LONG number;
  };
  const Case cases[] = {
      {PathIn("missing.html"), runtime::kErrFileNotFound},
      {PathIn("nofolder/page.html"), runtime::kErrPathNotFound},
      {PathIn("folder.html"), runtime::kErrPathFileAccess},
      {PathIn("binary.html"), kErrPageNotText},
      {"", runtime::kErrBadFileNameOrNumber},
  };
  for (const Case& c : cases) EXPECT_EQ(raised_error([&] { ReadPageFile(c.path); }), c.number) << c.path;
}

// A file of 2 GB of zero bytes (sparse: it costs no disk) is refused as not text from its first
// bytes, at the cost of one piece, not of room for the whole file. The bounds are generous: the
// refusal takes a few milliseconds and a few megabytes.
TEST_F(PageFile, AHugeFileThatIsNotTextIsRefusedFromItsFirstBytes) {
  constexpr off_t kHugeFile = off_t{2} << 30;
  constexpr long kMemoryBoundKb = 64 * 1024;
  constexpr auto kTimeBound = std::chrono::seconds(10);
  const std::string path = PathIn("zeros.html");
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kHugeFile), 0);
    ::close(fd);
  }
  const testsupport::PeakMemory peak;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(raised_error([&] { ReadPage(path); }), kErrPageNotText);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeBound);
  if (peak.measured()) { EXPECT_LT(peak.grown_kb(), kMemoryBoundKb); }
}

TEST_F(PageFile, ReplacingKeepsTheModeAndLeavesNoTemporaryFile) {
  const std::string page = PathIn("page.html");
  WriteFileBytes(page, "old");
  ASSERT_EQ(::chmod(page.c_str(), 0640), 0);
  WriteFileAtomically(page, "new bytes \xe9\r\n");
  EXPECT_EQ(ReadFileBytes(page), "new bytes \xe9\r\n");
  EXPECT_EQ(ModeOf(page), 0640u);
  WriteFileAtomically(PathIn("given.html"), "x", 0600);
  EXPECT_EQ(ModeOf(PathIn("given.html")), 0600u);
  WriteFileAtomically(page, "again", 0604);
  EXPECT_EQ(ModeOf(page), 0604u) << "a given mode wins";
  EXPECT_EQ(NamesIn(Folder()), (std::vector<std::string>{"given.html", "page.html"}));
}

TEST_F(PageFile, ANewFileGetsTheUsualMode) {
  const mode_t mask = ::umask(022);
  WriteFileAtomically(PathIn("new.html"), "x");
  ::umask(mask);
  EXPECT_EQ(ModeOf(PathIn("new.html")), 0644u);
}

TEST_F(PageFile, ASymbolicLinkStaysALink) {
  WriteFileBytes(PathIn("real.html"), "old");
  ASSERT_EQ(::symlink("real.html", PathIn("link.html").c_str()), 0);
  WriteFileAtomically(PathIn("link.html"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(PathIn("link.html")));
  EXPECT_EQ(ReadFileBytes(PathIn("real.html")), "new");
}

TEST_F(PageFile, AFileWithSeveralNamesIsRewrittenForAllOfThem) {
  const std::string page = PathIn("page.html");
  WriteFileBytes(page, "the old page, longer than the new one");
  ASSERT_EQ(::link(page.c_str(), PathIn("other.html").c_str()), 0);
  ASSERT_EQ(::chmod(page.c_str(), 0640), 0);
  WriteFileAtomically(page, "new");
  EXPECT_EQ(ReadFileBytes(PathIn("other.html")), "new");
  EXPECT_EQ(ModeOf(page), 0640u);
  EXPECT_EQ(NamesIn(Folder()), (std::vector<std::string>{"other.html", "page.html"}));

  // Out of room, the linked file keeps its old text.
  const LONG number = WriteBeyondTheDisk(page);
  EXPECT_EQ(number, runtime::kErrDiskFull);
  EXPECT_EQ(ReadFileBytes(PathIn("other.html")), "new");
}

TEST_F(PageFile, AnotherUsersPageStaysTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  const std::string page = PathIn("page.html");
  WriteFileBytes(page, "old");
  ASSERT_EQ(::chown(page.c_str(), 4321, 4322), 0);
  WriteFileAtomically(page, "new");
  struct stat st {};
  ASSERT_EQ(::stat(page.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(ReadFileBytes(page), "new");
}

TEST_F(PageFile, AFailedWriteLeavesTheOldFile) {
  const std::string page = PathIn("page.html");
  WriteFileBytes(page, "the old page");
  const LONG number = WriteBeyondTheDisk(page);
  EXPECT_EQ(number, runtime::kErrDiskFull);
  EXPECT_EQ(ReadFileBytes(page), "the old page");
  EXPECT_EQ(NamesIn(Folder()), (std::vector<std::string>{"page.html"}));
}

TEST_F(PageFile, AReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  const std::string folder = PathIn("locked");
  std::filesystem::create_directory(folder);
  WriteFileBytes(folder + "/page.html", "the old page");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const LONG number = raised_error([&] { WriteFileAtomically(folder + "/page.html", "new"); });
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(number, runtime::kErrPermissionDenied);
  EXPECT_EQ(ReadFileBytes(folder + "/page.html"), "the old page");
}

TEST_F(PageFile, WritesThatCannotBeginRaiseTheirError) {
  std::filesystem::create_directory(PathIn("folder.html"));
  struct Case {
    std::string path;
    LONG number;
  };
  const Case cases[] = {
      {PathIn("nofolder/page.html"), runtime::kErrPathNotFound},
      {PathIn("folder.html"), runtime::kErrPathFileAccess},
      {"", runtime::kErrBadFileNameOrNumber},
  };
  for (const Case& c : cases) EXPECT_EQ(raised_error([&] { WriteFileAtomically(c.path, "x"); }), c.number) << c.path;
}

}  // namespace
}  // namespace apptest
