/*
 * Tests the text profile functions (`GetPrivateProfileStringA`, `WritePrivateProfileStringA` and
 * the whole-section calls) against real files in a temporary folder. The fixture gives each test
 * its own file, named after the test, and removes any leftover copy first. Most tests are tables
 * of cases that write a file with `spit`, make one call, and then compare either the returned
 * count and buffer or the whole file read back by `slurp`. Other tests cover a missing file,
 * NUL-separated lists and how they are cut, refused line breaks, bare file names, the file mode
 * after a write and concurrent writers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "file_test_support.h"
#include "windows.h"

namespace {

// Reads the variable on every call, and every test file path is built under the folder it names.
std::string temp_root() { return std::getenv("QUORVEL_TEST_TMP"); }

using file_test::slurp;
using file_test::spit;

// A successful `stat` means something exists at the path; the missing-file test uses this to show
// that deletes create no file.
bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Each test works on `<temp>/<test name>.ini`, so tests never share a file.
class ProfileTest : public ::testing::Test {
 protected:
  // The file is removed before every test, so each test starts with no file unless it writes one.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = temp_root() + "/" + info->name() + ".ini";
    std::remove(path_.c_str());
  }
  std::string path_;
};

// The sample mixes LF and CR LF lines and includes a comment, padded and quoted values, a blank
// line and a key with no "=".
constexpr char kSample[] =
    "; settings of the sample\n"
    "[Main]\n"
    "Name = Quorvel  \n"
    "quoted=\"  padded  \"\n"
    "\n"
    "[Window]\r\n"
    "Left=120\r\n"
    "Bare\r\n";

TEST_F(ProfileTest, ReadsValuesAsTheTableSays) {
  spit(path_, kSample);
  // `size` is passed as nSize; `answer` is the expected return value and `expected` the text up to
  // the first NUL.
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    DWORD size;
    std::string expected;
    DWORD answer;
  };
  // Cut example: nSize 5 leaves room for four characters plus the NUL, so "Quorvel" reads as
  // "Quor" and the call returns 4. A null default with nSize 1 yields "" and 0.
  const Case cases[] = {
      {"Main", "Name", "x", 64, "Quorvel", 7},
      {"MAIN", "NAME", "x", 64, "Quorvel", 7},       // names without regard to case
      {"main", "quoted", "", 64, "  padded  ", 10},  // one pair of quotes goes
      {"Window", "left", "", 64, "120", 3},          // CR LF lines read like LF ones
      {"Window", "Bare", "d", 64, "", 0},            // a key without "="
      {"Window", "Top", "77  ", 64, "77", 2},        // the default loses its trailing blanks
      {"Nowhere", "Left", "none", 64, "none", 4},
      {"Main", "Name", "", 5, "Quor", 4},  // cut: nSize - 1
      {"Main", "Name", nullptr, 1, "", 0},
  };
  for (const Case& c : cases) {
    char buffer[64];
    // The '#' fill makes the comparison show whether the call wrote its own terminator at the
    // right place.
    std::memset(buffer, '#', sizeof buffer);
    DWORD n = GetPrivateProfileStringA(c.section, c.key, c.fallback, buffer, c.size, path_.c_str());
    EXPECT_EQ(n, c.answer) << c.section << "/" << c.key;
    EXPECT_EQ(std::string(buffer), c.expected) << c.section << "/" << c.key;
  }
}

// With no file the default comes back with its length (4 for "dflt") and the last error is
// file-not-found. Deleting a key or a section then still succeeds and leaves no file behind.
TEST_F(ProfileTest, AMissingFileReadsTheDefaultAndDeletingCreatesNothing) {
  char buffer[16];
  EXPECT_EQ(GetPrivateProfileStringA("A", "B", "dflt", buffer, sizeof buffer, path_.c_str()), 4u);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(WritePrivateProfileStringA("A", "B", nullptr, path_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, path_.c_str()));
  EXPECT_FALSE(exists(path_));
}

TEST_F(ProfileTest, WritesEditOnlyTheirLines) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // Each case starts from `before` and compares the whole file after one write. Replacing a value
  // keeps the key's spelling, drops the blanks around "=" and drops the rest of the old line. A
  // new key goes after the section's last entry and before its trailing blank line. A new section
  // gets a blank line before it, and a missing final newline is added.
  const Case cases[] = {
      {"new file", "", "S", "K", "v", "[S]\nK=v\n"},
      {"replace keeps the key's spelling", "[s]\nKey = old ; not a comment\n", "S", "KEY", "new", "[s]\nKey=new\n"},
      {"new key after the last entry", "[A]\nx=1\n\n[B]\ny=2\n", "a", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
      {"new section after a blank line", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"delete key", "[A]\n;keep\nx=1\ny=2\n", "A", "X", nullptr, "[A]\n;keep\ny=2\n"},
      {"delete section", "; top\n[A]\nx=1\n[B]\ny=2\n", "a", nullptr, nullptr, "; top\n[B]\ny=2\n"},
      {"comments and blanks kept", "; c1\n\n[A]\n; c2\nx=1\n\n; c3\n", "A", "x", "9",
       "; c1\n\n[A]\n; c2\nx=9\n\n; c3\n"},
      {"CR LF file stays CR LF", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
      {"byte order mark kept", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n"},
  };
  for (const Case& c : cases) {
    // The cases share `path_`, so each one clears the file before writing its own `before`.
    std::remove(path_.c_str());
    if (!c.before.empty()) spit(path_, c.before);
    EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, path_.c_str())) << c.name;
    EXPECT_EQ(slurp(path_), c.after) << c.name;
  }
}

// Only the `Latin` line may change: the padded key, the non-ASCII bytes, the blank line and the
// unterminated last line must all come back byte for byte.
TEST_F(ProfileTest, ACrLfFileKeepsEveryByteOutsideTheChangedLine) {
  const std::string before =
      "; made elsewhere\r\n[Main]\r\n  Spaced Key  =  a  \r\nLatin=\xE9t\xE9\r\n\r\n[Other]\r\nz=1";
  spit(path_, before);
  ASSERT_TRUE(WritePrivateProfileStringA("main", "latin", "new", path_.c_str()));
  EXPECT_EQ(slurp(path_), "; made elsewhere\r\n[Main]\r\n  Spaced Key  =  a  \r\nLatin=new\r\n\r\n[Other]\r\nz=1");
}

// A list holds names separated by NULs plus one extra NUL, and the answer leaves out that last
// NUL. For example, "One\0Two\0\0" is 9 bytes and answers 8. The later "[one]" header adds no
// name, and its key `c` is never listed under "ONE".
TEST_F(ProfileTest, ListsHaveADoubleTerminatorAndAreCutToTheBuffer) {
  spit(path_, "[One]\na=1\nbb=2\n[Two]\n[one]\nc=3\n");
  struct Case {
    const char* section;  // nullptr lists the sections
    DWORD size;
    std::string expected;  // with its NULs
    DWORD answer;
  };
  // Cut example: with nSize 6 the text keeps nSize - 2 = 4 bytes ("One\0") and still ends in two
  // NULs, so the answer is 4. A section with no keys, or a missing section, gives a single NUL and
  // 0.
  const Case cases[] = {
      {nullptr, 64, std::string("One\0Two\0\0", 9), 8},
      {nullptr, 6, std::string("One\0\0\0", 6), 4},  // cut: nSize - 2, still two NULs
      {"ONE", 64, std::string("a\0bb\0\0", 6), 5},
      {"One", 4, std::string("a\0\0\0", 4), 2},
      {"Two", 64, std::string("\0", 1), 0},
      {"Missing", 64, std::string("\0", 1), 0},
  };
  for (const Case& c : cases) {
    // Comparing `expected.size()` raw bytes checks the embedded NULs as well, which
    // `std::string(char*)` would stop at.
    std::vector<char> buffer(c.size, '#');
    DWORD n = GetPrivateProfileStringA(c.section, nullptr, "", buffer.data(), c.size, path_.c_str());
    EXPECT_EQ(n, c.answer) << (c.section ? c.section : "(sections)") << " " << c.size;
    EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected)
        << (c.section ? c.section : "(sections)") << " " << c.size;
  }
  // Listing section names directly must give the same bytes as a null section in
  // `GetPrivateProfileStringA`.
  std::vector<char> names(64);
  EXPECT_EQ(GetPrivateProfileSectionNamesA(names.data(), 64, path_.c_str()), 8u);
  EXPECT_EQ(std::string(names.data(), 9), std::string("One\0Two\0\0", 9));
}

// The list of sections and the lookups follow every edit: a section made, a key written before
// a later section, a section deleted, a section's lines replaced by a header of its own.
TEST_F(ProfileTest, TheSectionsFollowEveryEdit) {
  // "[a]" differs from "[A]" only in case, so the list starts as just A and B.
  spit(path_, "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n");
  auto names = [&] {
    char buffer[128];
    const DWORD n = GetPrivateProfileSectionNamesA(buffer, sizeof buffer, path_.c_str());
    return std::string(buffer, n);
  };
  auto value = [&](const char* section, const char* key) {
    char buffer[32];
    const DWORD n = GetPrivateProfileStringA(section, key, "-", buffer, sizeof buffer, path_.c_str());
    return std::string(buffer, n);
  };
  EXPECT_EQ(names(), std::string("A\0B\0", 4));
  ASSERT_TRUE(WritePrivateProfileStringA("C", "w", "4", path_.c_str()));
  EXPECT_EQ(names(), std::string("A\0B\0C\0", 6));
  ASSERT_TRUE(WritePrivateProfileStringA("A", "v", "5", path_.c_str()));
  EXPECT_EQ(value("B", "y"), "2");
  EXPECT_EQ(value("c", "w"), "4");
  // Deleting "a" removes the first matching section, "[A]" with x and v. The later "[a]" section
  // remains, keeps its spelling in the list, and answers lookups made for "A".
  ASSERT_TRUE(WritePrivateProfileStringA("a", nullptr, nullptr, path_.c_str()));
  EXPECT_EQ(names(), std::string("B\0a\0C\0", 6)) << "the second spelling now comes first";
  EXPECT_EQ(value("A", "z"), "3");
  // The replacement data for B holds a "[D]" header line, so a section D now begins right after
  // B's entry. A key later written to D lands there and not under B.
  ASSERT_TRUE(WritePrivateProfileSectionA("B", "y=2\0[D]\0", path_.c_str()));
  EXPECT_EQ(names(), std::string("B\0D\0a\0C\0", 8));
  ASSERT_TRUE(WritePrivateProfileStringA("D", "u", "6", path_.c_str()));
  EXPECT_EQ(value("D", "u"), "6");
  EXPECT_EQ(value("B", "u"), "-");
}

TEST_F(ProfileTest, SectionsReadAndWriteAsWholes) {
  // Reading a section drops its comment and the blanks around "=" and keeps "y" as it stands. The
  // answer 6 counts "x=1\0y\0" without the final NUL.
  spit(path_, "[A]\n; gone with the old entries\nx = 1\ny\n\n[B]\nz=2\n");
  char buffer[64];
  EXPECT_EQ(GetPrivateProfileSectionA("a", buffer, sizeof buffer, path_.c_str()), 6u);
  EXPECT_EQ(std::string(buffer, 7), std::string("x=1\0y\0\0", 7));
  // Rewriting A replaces all of its old lines, the comment included, but keeps the blank line
  // before "[B]". A new section C is appended after a blank line, and null data removes B together
  // with its lines.
  ASSERT_TRUE(WritePrivateProfileSectionA("A", "p=1\0q=2\0", path_.c_str()));
  EXPECT_EQ(slurp(path_), "[A]\np=1\nq=2\n\n[B]\nz=2\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("C", "r=3\0", path_.c_str()));
  EXPECT_EQ(slurp(path_), "[A]\np=1\nq=2\n\n[B]\nz=2\n\n[C]\nr=3\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("b", nullptr, path_.c_str()));
  EXPECT_EQ(slurp(path_), "[A]\np=1\nq=2\n\n[C]\nr=3\n");
}

// A value or section name holding CR or LF is refused with ERROR_INVALID_PARAMETER, as is a null
// section name, and the file is left unchanged.
TEST_F(ProfileTest, LineBreaksInNamesOrValuesAreRefused) {
  spit(path_, "[A]\nx=1\n");
  EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1\n[Evil]\ny=2", path_.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WritePrivateProfileStringA("A\r\n[B]", "x", "1", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "x", "1", path_.c_str()));
  EXPECT_EQ(slurp(path_), "[A]\nx=1\n");
}

// A name with no folder resolves under `XDG_CONFIG_HOME` for both writing and reading. The read
// answers 1, for "v". The file lies outside the test folder, so the test deletes it itself.
TEST_F(ProfileTest, ABareFileNameLivesInTheConfigurationFolder) {
  ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "v", "profile_test_bare.ini"));
  const std::string expected = std::string(std::getenv("XDG_CONFIG_HOME")) + "/profile_test_bare.ini";
  EXPECT_EQ(slurp(expected), "[S]\nK=v\n");
  char buffer[8];
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", buffer, sizeof buffer, "profile_test_bare.ini"), 1u);
  std::remove(expected.c_str());
}

TEST_F(ProfileTest, AWriteKeepsTheFileModeAndReplacesTheFile) {
  spit(path_, "[A]\nx=1\n");
  chmod(path_.c_str(), 0640);
  struct stat before {};
  stat(path_.c_str(), &before);
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", path_.c_str()));
  struct stat after {};
  stat(path_.c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed into place, never rewritten in place
}

// Four threads each write 25 distinct keys into one section of the same file without checking
// results. Afterwards every key must read back as "1" with the answer 1, so no write may drop
// another writer's keys.
TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
  constexpr int kWriters = 4;
  constexpr int kKeysEach = 25;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        WritePrivateProfileStringA("Shared", key.c_str(), "1", path_.c_str());
      }
    });
  for (std::thread& t : writers) t.join();
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeysEach; ++k) {
      const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      char buffer[4];
      EXPECT_EQ(GetPrivateProfileStringA("Shared", key.c_str(), "", buffer, sizeof buffer, path_.c_str()), 1u) << key;
    }
}

}  // namespace
