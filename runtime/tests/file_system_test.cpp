/*
 * Checks the runtime's whole-file operations (Kill, Name, FileCopy, FileLen, Dir, MkDir and RmDir)
 * against real files in a scratch folder, and asserts the error number each failure raises through
 * raised_error. The FileSystem fixture builds paths inside that folder and writes and reads raw
 * bytes with standard streams. Its TearDown closes every runtime file number, so a file a test
 * leaves open cannot make a later test's operations refuse it.
 */
#include "runtime/file_system.h"

#include "runtime/files.h"

#include "raised_error.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace runtime;
using testsupport::raised_error;

class FileSystem : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = test_folder("fs"); }
  void TearDown() override { Close(); }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    // The temporary stream flushes and closes at the end of this statement, so the bytes are on
    // disk before the runtime looks at the file; an existing file is truncated first.
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static bool exists(const std::string& p) { return std::filesystem::exists(p); }

  std::string folder_;
};

TEST_F(FileSystem, KillDeletesFilesAndRaises53WhenNoneMatches) {
  write("a.bak", "1");
  write("B.BAK", "2");
  write("c.htm", "3");
  write(".hidden.bak", "4");
  // One pattern call removes both .bak files, so the identical call further down finds nothing
  // left and raises 53.
  Kill(path("*.bak"));
  EXPECT_FALSE(exists(path("a.bak")));
  EXPECT_FALSE(exists(path("B.BAK"))) << "patterns compare without regard to case";
  EXPECT_TRUE(exists(path("c.htm")));
  EXPECT_TRUE(exists(path(".hidden.bak"))) << "hidden files are not matched";
  EXPECT_EQ(raised_error([&] { Kill(path("*.bak")); }), 53);
  EXPECT_EQ(raised_error([&] { Kill(path("missing.htm")); }), 53);
  // A folder passed to Kill is not deleted, and the call raises the same 53 as a name that is
  // missing.
  EXPECT_EQ(raised_error([&] { Kill(folder_); }), 53) << "Kill deletes no folder";
  Kill(path("c.htm"));
  EXPECT_FALSE(exists(path("c.htm")));
}

TEST_F(FileSystem, AFileThatIsOpenIsRefused) {
  std::string p = write("page.htm", "x");
  Open(p, OpenMode::Input, 1);
  // Number 1 holds page.htm open for Input, so Kill, Name and FileCopy each raise 75 and the file
  // survives until Close(1) releases it.
  EXPECT_EQ(raised_error([&] { Kill(p); }), 75);
  EXPECT_EQ(raised_error([&] { Name(p, path("other.htm")); }), 75);
  EXPECT_EQ(raised_error([&] { FileCopy(p, path("copy.htm")); }), 75);
  EXPECT_TRUE(exists(p));
  Close(1);
  Kill(p);
}

TEST_F(FileSystem, FileLen) {
  EXPECT_EQ(FileLen(write("five.txt", "12345")), 5);
  EXPECT_EQ(FileLen(write("empty.txt", "")), 0);
  EXPECT_EQ(raised_error([&] { FileLen(path("missing.txt")); }), 53);
  // The two failures raise different numbers: 53 when only the file is absent, 76 when the folder
  // on the path does not exist.
  EXPECT_EQ(raised_error([&] { FileLen(path("no/folder.txt")); }), 76);
}

TEST_F(FileSystem, FileCopyReplacesTheDestination) {
  // The length 8 keeps the embedded NUL and the byte after it, which a plain literal would cut off
  // at the \x00.
  std::string bytes("page \xe9\x00\xff", 8);
  std::string source = write("page.htm", bytes);
  // The target starts longer than the source, so a copy that overwrote without truncating would
  // leave the tail of the old backup behind.
  std::string target = write("page.bak", "an older and longer backup");
  FileCopy(source, target);
  EXPECT_EQ(read(target), bytes);
  EXPECT_EQ(read(source), bytes);
  EXPECT_EQ(raised_error([&] { FileCopy(path("missing.htm"), target); }), 53);
  EXPECT_EQ(raised_error([&] { FileCopy(source, path("no/folder/x.htm")); }), 76);
  EXPECT_EQ(read(target), bytes);
  // No temporary file is left behind.
  size_t files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder_)) files += entry.is_regular_file();
  // Only page.htm and page.bak may remain; any extra regular file would mean a copy left a work
  // file in the folder.
  EXPECT_EQ(files, 2u);
}

TEST_F(FileSystem, DirListsMatchesOneByOne) {
  write("b.htm", "");
  write("a.HTM", "");
  write("c.txt", "");
  write(".secret.htm", "");
  MkDir(path("sub.htm"));
  // Matches come back in name order regardless of case; sub.htm is a folder and .secret.htm is
  // hidden, so neither is listed without the matching attribute.
  EXPECT_EQ(Dir(path("*.htm")), "a.HTM");
  EXPECT_EQ(Dir(), "b.htm");
  // Once the matches are used up, Dir without a pattern keeps returning an empty string rather
  // than raising.
  EXPECT_EQ(Dir(), "");
  EXPECT_EQ(Dir(), "");
  EXPECT_EQ(Dir(path("?.txt")), "c.txt");
  EXPECT_EQ(Dir(path("c.txt")), "c.txt");
  EXPECT_EQ(Dir(path("missing.txt")), "");
  EXPECT_EQ(Dir(path("nowhere/*")), "");
  EXPECT_EQ(Dir(path("*.htm"), rtHidden), ".secret.htm");

  std::vector<std::string> all;
  // A trailing slash names every entry of the folder; with rtDirectory the list also holds the .
  // and .. entries and sub.htm, while .secret.htm stays out without rtHidden.
  for (std::string name = Dir(folder_ + "/", rtDirectory); !name.empty(); name = Dir()) all.push_back(name);
  EXPECT_EQ(all, (std::vector<std::string>{".", "..", "a.HTM", "b.htm", "c.txt", "sub.htm"}));
  EXPECT_EQ(Dir(path("*"), rtVolume), "");
}

TEST_F(FileSystem, DirWithoutAPatternFirstRaises5) {
  // Each thread keeps its own search; a new one has had no pattern, whatever the tests before
  // searched on this thread.
  std::thread([] { EXPECT_EQ(raised_error([] { Dir(); }), 5); }).join();
}

TEST_F(FileSystem, MkDirAndRmDir) {
  MkDir(path("new"));
  EXPECT_TRUE(std::filesystem::is_directory(path("new")));
  // Creating a folder that already exists raises 75, and creating one whose parent is missing
  // raises 76.
  EXPECT_EQ(raised_error([&] { MkDir(path("new")); }), 75);
  EXPECT_EQ(raised_error([&] { MkDir(path("missing/child")); }), 76);
  write("new/file.txt", "x");
  // A folder with a file in it cannot be removed (75); once Kill empties it RmDir succeeds, and
  // removing it again raises 76.
  EXPECT_EQ(raised_error([&] { RmDir(path("new")); }), 75);
  Kill(path("new/file.txt"));
  RmDir(path("new"));
  EXPECT_FALSE(exists(path("new")));
  EXPECT_EQ(raised_error([&] { RmDir(path("new")); }), 76);
}

TEST_F(FileSystem, NameRenamesWithoutReplacing) {
  std::string old_path = write("old.htm", "content");
  Name(old_path, path("new.htm"));
  EXPECT_FALSE(exists(old_path));
  EXPECT_EQ(read(path("new.htm")), "content");
  write("taken.htm", "keep");
  // Name never replaces an existing target: it raises 58 and taken.htm keeps its bytes.
  EXPECT_EQ(raised_error([&] { Name(path("new.htm"), path("taken.htm")); }), 58);
  EXPECT_EQ(read(path("taken.htm")), "keep");
  EXPECT_EQ(raised_error([&] { Name(path("missing.htm"), path("x.htm")); }), 53);
  EXPECT_EQ(raised_error([&] { Name(path("new.htm"), path("no/folder/x.htm")); }), 76);
}

}  // namespace
