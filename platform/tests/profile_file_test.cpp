// How the profile functions treat the file itself: what is not a regular file is refused in
// bounded time, a file of many sections or keys is listed in bounded time, the parsed copy
// answers reads until anyone changes the file, and a write clears the copies killed writers
// left beside it, never one a live writer holds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

using file_test::slurp;
using file_test::spit;

// Gives the file a modification time well in the past, as a file written earlier has.
void age(const std::string& path, time_t seconds = 1'000'000'000) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string read_value(const std::string& path, const char* section, const char* key) {
  char buffer[64];
  DWORD n = GetPrivateProfileStringA(section, key, "(none)", buffer, sizeof buffer, path.c_str());
  return std::string(buffer, n);
}

// What the process read and wrote through read() and write() so far (/proc/self/io).
struct IoCounts {
  long long read = -1;
  long long written = -1;
};
IoCounts io_counts() {
  IoCounts counts;
  std::ifstream in("/proc/self/io");
  for (std::string name; in >> name;) {
    long long value = 0;
    in >> value;
    if (name == "rchar:") counts.read = value;
    if (name == "wchar:") counts.written = value;
  }
  return counts;
}

class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::string(std::getenv("QUORVEL_TEST_TMP")) + "/" + info->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    path_ = folder_ + "/settings.ini";
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string folder_;
  std::string path_;
};

// ---- What is not a regular file ----

// Runs `calls` in a child that an alarm ends when they do not come back in time; answers the
// child's exit code, or -1 when it did not end on its own.
int run_bounded(const std::function<int()>& calls) {
  constexpr unsigned kSecondsAllowed = 20;
  const pid_t child = fork();
  if (child == 0) {
    alarm(kSecondsAllowed);
    _exit(calls());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ProfileFileTest, ANamedPipeOrADeviceIsRefusedInBoundedTime) {
  const std::string fifo = folder_ + "/pipe.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {{"named pipe", fifo}, {"/dev/zero", "/dev/zero"}, {"a folder", folder_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0: refused as it should be; 1: a read answered other than the default; 2: a write passed.
    const int code = run_bounded([&] {
      char buffer[16];
      if (GetPrivateProfileStringA("A", "B", "dflt", buffer, sizeof buffer, c.path.c_str()) != 4) return 1;
      if (GetLastError() != ERROR_ACCESS_DENIED) return 1;
      if (GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, c.path.c_str()) != 0) return 1;
      if (WritePrivateProfileStringA("A", "B", "v", c.path.c_str())) return 2;
      if (WritePrivateProfileStringA("A", "B", nullptr, c.path.c_str())) return 2;
      return 0;
    });
    EXPECT_EQ(code, 0) << (code == -1 ? "the calls did not come back" : "the path was not refused");
  }
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the pipe is left as it was";
}

// ---- Long lists ----

// The names of a list asked for as a caller asks, the buffer doubled from 8 KB until the list
// fits (a cut list answers nSize - 2).
std::vector<std::string> list_growing(const std::string& path, const char* section, bool names_call) {
  std::string buffer;
  for (DWORD size = 8192;; size *= 2) {
    buffer.assign(size, '\0');
    const DWORD n = names_call ? GetPrivateProfileSectionNamesA(buffer.data(), size, path.c_str())
                               : GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, path.c_str());
    if (n == size - 2) continue;
    std::vector<std::string> names;
    for (size_t at = 0; at < n; at = buffer.find('\0', at) + 1) names.emplace_back(buffer.c_str() + at);
    return names;
  }
}

// 200,000 sections, and a section of 200,000 keys, are listed in time linear in their number
// however the caller grows the buffer (well under a second; the bound is twenty): the sections
// are not compared with every name seen before, and a list cut to the buffer costs what the
// buffer holds.
TEST_F(ProfileFileTest, TwoHundredThousandSectionsOrKeysAreListedInBoundedTime) {
  constexpr int kCount = 200'000;
  const std::string sections = folder_ + "/sections.ini";
  const std::string keys = folder_ + "/keys.ini";
  {
    std::ofstream out(sections, std::ios::binary);
    for (int i = 0; i < kCount; ++i) out << "[Section" << i << "]\nKey=value\n";
    out << "[SECTION7]\nagain=the same section\n";
    std::ofstream many(keys, std::ios::binary);
    many << "[Main]\n";
    for (int i = 0; i < kCount; ++i) many << "Key" << i << "=value\n";
    many << "[Other]\nOutside=1\n";
  }
  struct Case {
    const char* name;
    std::string path;
    const char* section;
    bool names_call;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"section names", sections, nullptr, true, "Section0", "Section199999"},
      {"string without a section", sections, nullptr, false, "Section0", "Section199999"},
      {"string without a key", keys, "main", false, "Key0", "Key199999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file just written, and the same file as an earlier one.
    for (bool aged : {false, true}) {
      if (aged) age(c.path);
      // 0: listed whole; 1: a wrong list.
      const int code = run_bounded([&] {
        const std::vector<std::string> names = list_growing(c.path, c.section, c.names_call);
        const bool whole = names.size() == size_t{kCount} && names.front() == c.first && names.back() == c.last;
        return whole ? 0 : 1;
      });
      EXPECT_EQ(code, 0) << (code == -1 ? "the list did not come in time" : "the list is not whole");
    }
  }
}

// ---- The parsed copy ----

TEST_F(ProfileFileTest, ReadsAfterTheFirstReadNothingOfTheFileAndAWriteWritesItOnce) {
  std::string text = "[Main]\nkey=first\n[Filler]\n";
  while (text.size() < (1u << 20)) text += "line" + std::to_string(text.size()) + "=some filler text\n";
  spit(path_, text);
  age(path_);
  if (io_counts().read < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
  EXPECT_EQ(read_value(path_, "Main", "key"), "first");
  const IoCounts after_first = io_counts();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(read_value(path_, "Main", "key"), "first");
  const IoCounts after_reads = io_counts();
  EXPECT_LT(after_reads.read - after_first.read, 64 * 1024) << "the reads after the first read the file again";
  ASSERT_TRUE(WritePrivateProfileStringA("Main", "key", "second", path_.c_str()));
  const IoCounts after_write = io_counts();
  EXPECT_LT(after_write.read - after_reads.read, 64 * 1024) << "the write read the file again";
  EXPECT_GE(after_write.written - after_reads.written, static_cast<long long>(text.size()));
  EXPECT_LT(after_write.written - after_reads.written, static_cast<long long>(2 * text.size()));
  EXPECT_EQ(read_value(path_, "Main", "key"), "second");
  EXPECT_LT(io_counts().read - after_write.read, 64 * 1024) << "the read after the write read the file again";
  EXPECT_NE(slurp(path_).find("key=second\n"), std::string::npos);
}

TEST_F(ProfileFileTest, AChangeByAnyoneElseIsReadAnew) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
    const char* expected;
  };
  const Case cases[] = {
      {"a write through another process (a new file renamed in)",
       [](const std::string& path) {
         const pid_t child = fork();
         if (child == 0) _exit(WritePrivateProfileStringA("A", "x", "22", path.c_str()) ? 0 : 1);
         int status = 0;
         waitpid(child, &status, 0);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       },
       "22"},
      {"a write in place of the same size with a new modification time",
       [](const std::string& path) {
         const int fd = open(path.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(pwrite(fd, "3", 1, std::strlen("[A]\nx=")), 1);
         close(fd);
         age(path, 1'100'000'000);
       },
       "3"},
      {"a write in place of another size",
       [](const std::string& path) {
         const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(write(fd, "[A]\nx=four\n", 11), 11);
         close(fd);
         age(path);
       },
       "four"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spit(path_, "[A]\nx=1\n");
    age(path_);
    ASSERT_EQ(read_value(path_, "A", "x"), "1");
    c.change(path_);
    EXPECT_EQ(read_value(path_, "A", "x"), c.expected);
    // A write edits what the file holds now, not the old copy.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "new", path_.c_str()));
    EXPECT_EQ(slurp(path_), std::string("[A]\nx=") + c.expected + "\ny=new\n");
  }
}

// ---- Leftovers of killed writers ----

TEST_F(ProfileFileTest, AWriteRemovesStaleCopiesAndKeepsALiveWritersCopy) {
  spit(path_, "[A]\nx=1\n");
  const std::string stale1 = folder_ + "/.settings.ini.new-a1B2c3";
  const std::string stale2 = folder_ + "/.settings.ini.new-ZZZZZZ";
  const std::string live = folder_ + "/.settings.ini.new-L1vE00";
  const std::vector<std::string> kept = {
      live,
      folder_ + "/.other.ini.new-a1B2c3",       // another file's
      folder_ + "/.settings.ini.new-toolong1",  // not a name this platform makes
      folder_ + "/settings.ini.new-a1B2c3",
  };
  for (const std::string& p : {stale1, stale2}) spit(p, "[A]\nx=half a wri");
  for (const std::string& p : kept) spit(p, "someone's");
  // A writer still at work holds its copy locked (another open of it, as another process has).
  const int live_fd = open(live.c_str(), O_RDONLY);
  ASSERT_GE(live_fd, 0);
  ASSERT_EQ(flock(live_fd, LOCK_EX | LOCK_NB), 0);
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", path_.c_str()));
  EXPECT_FALSE(fs::exists(stale1));
  EXPECT_FALSE(fs::exists(stale2));
  for (const std::string& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(slurp(path_), "[A]\nx=2\n");
  close(live_fd);
  // Once its writer is gone, the next write takes it for a leftover too.
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "3", path_.c_str()));
  EXPECT_FALSE(fs::exists(live));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left.size(), 4u) << "the file and the three names that are no leftovers of it";
}

TEST_F(ProfileFileTest, AWriterKilledBeforeItsRenameLosesNothingAndItsCopyGoesAtTheNextWrite) {
  spit(path_, "[A]\nx=1\n");
  // The child stops itself while it writes: its copy exists, locked, when it is killed.
  const pid_t child = fork();
  if (child == 0) {
    const std::string copy = folder_ + "/.settings.ini.new-K1ll3d";
    const int fd = open(copy.c_str(), O_WRONLY | O_CREAT, 0600);
    flock(fd, LOCK_EX);
    (void)write(fd, "[A]\nx=", 6);
    raise(SIGSTOP);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "1", path_.c_str()));
  EXPECT_TRUE(fs::exists(folder_ + "/.settings.ini.new-K1ll3d")) << "a live writer's copy stays";
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WritePrivateProfileStringA("A", "z", "1", path_.c_str()));
  EXPECT_FALSE(fs::exists(folder_ + "/.settings.ini.new-K1ll3d"));
  EXPECT_EQ(slurp(path_), "[A]\nx=1\ny=1\nz=1\n");
}

}  // namespace
