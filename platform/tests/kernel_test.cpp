/*
 * Checks the Windows-style kernel calls against what Linux itself reports. It covers the
 * per-thread last error, process and thread ids against getpid and gettid, and tick counts against
 * the test clock moved by ptest_advance_clock. It also covers environment lookup and expansion
 * with case-insensitive names, module names and handles against /proc/self/exe and dlopen, and the
 * user name against the passwd entry. The module tests load libptest_module.so and libplatform.so
 * by name, so the loader's search must find both, and the malformed-module test writes its file
 * under the directory named by QUORVEL_TEST_TMP. Variables set with setenv stay set for later
 * tests in the same process, and kernel objects are exercised through add_kernel_object and
 * CloseHandle, with a counting subclass showing when an object is destroyed.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "../src/kernel/kernel_objects.h"
#include "platform/testing.h"
#include "windows.h"

namespace {

// Loaded only by name, so the dynamic loader's search decides which file is opened; the tests
// expect it to export ptest_module_answer, returning 42, and ptest_module_self.
constexpr const char* kTestModule = "libptest_module.so";

// readlink writes no terminator, so the returned byte count sets the string's length; on failure
// the result is empty, which the module tests assert against before comparing paths.
std::string real_program_path() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The call's return value is used as the length, so a failed lookup, which returns 0, gives an
// empty string rather than leftover buffer bytes.
std::string module_file_name(HMODULE module) {
  char buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(module, buffer, sizeof buffer);
  return std::string(buffer, n);
}

// Comparing the sizes first keeps text.size() - tail.size() from wrapping round when the tail is
// the longer string.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The main thread's 42 must survive the other thread's SetLastError(7); a shared value would read
// 7 after the join.
TEST(LastError, IsKeptPerThread) {
  SetLastError(42);
  DWORD seen_by_other = 0;
  std::thread other([&] {
    SetLastError(7);
    seen_by_other = GetLastError();
  });
  other.join();
  EXPECT_EQ(seen_by_other, 7u);
  EXPECT_EQ(GetLastError(), 42u);
}

// The ids come straight from the Linux process and thread, so a second thread must see its own
// nonzero id, different from the main thread's.
TEST(ProcessIdentity, IdsAreTheLinuxProcessAndThreadIds) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  EXPECT_EQ(GetCurrentThreadId(), static_cast<DWORD>(gettid()));
  DWORD other_id = 0;
  std::thread other([&] { other_id = GetCurrentThreadId(); });
  other.join();
  EXPECT_NE(other_id, GetCurrentThreadId());
  EXPECT_NE(other_id, 0u);
}

// The virtual clock moves only when the test advances it, so the 64-bit count rises by exactly
// 1500. The 32-bit difference is taken as a DWORD so it still equals 1500 if the count wraps past
// 2^32, and the last check requires GetTickCount to be the low 32 bits of GetTickCount64.
TEST(TickCount, FollowsTheVirtualClock) {
  ULONGLONG start = GetTickCount64();
  DWORD start32 = GetTickCount();
  ptest_advance_clock(1500);
  EXPECT_EQ(GetTickCount64(), start + 1500);
  EXPECT_EQ(static_cast<DWORD>(GetTickCount() - start32), 1500u);
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(GetTickCount64()));
}

TEST(ExpandEnvironmentStrings, ExpandsKnownNamesAndKeepsUnknownOnes) {
  setenv("QTEST_VAR", "alpha", 1);
  setenv("QTEST_Empty", "", 1);
  setenv("QTEST_PATHLIKE", "/opt/q", 1);
  struct Case {
    const char* source;
    std::string expected;
  };
  // Names match without regard to case, so QTEST_Empty is found as QTEST_EMPTY and expands to
  // nothing. An unknown reference is copied with both percent signs, and its closing percent is
  // not reused: in "%QTEST_UNKNOWN%QTEST_VAR%" the trailing "QTEST_VAR%" never becomes a
  // reference. "%%" and a lone percent stay as written.
  const Case cases[] = {
      {"%QTEST_VAR%", "alpha"},
      {"%qtest_var%", "alpha"},
      {"%Qtest_Var%\\x", "alpha\\x"},
      {"x%QTEST_VAR%y%QTEST_PATHLIKE%z", "xalphay/opt/qz"},
      {"%QTEST_EMPTY%end", "end"},
      {"%QTEST_UNKNOWN%", "%QTEST_UNKNOWN%"},
      {"%QTEST_UNKNOWN%QTEST_VAR%", "%QTEST_UNKNOWN%QTEST_VAR%"},
      {"100%%", "100%%"},
      {"50% off", "50% off"},
      {"%", "%"},
      {"no references", "no references"},
      {"", ""},
  };
  // Each result counts the terminator, so "alpha" gives 6. A null buffer with size 0 is the size
  // query and must give the same count as a real expansion.
  for (const Case& c : cases) {
    char buffer[256];
    DWORD n = ExpandEnvironmentStringsA(c.source, buffer, sizeof buffer);
    EXPECT_EQ(n, c.expected.size() + 1) << c.source;
    EXPECT_EQ(std::string(buffer), c.expected) << c.source;
    EXPECT_EQ(ExpandEnvironmentStringsA(c.source, nullptr, 0), c.expected.size() + 1) << c.source;
  }
}

TEST(ExpandEnvironmentStrings, ShortBufferReturnsTheSizeNeeded) {
  setenv("QTEST_VAR", "alpha", 1);
  const char* source = "[%QTEST_VAR%]";  // expands to "[alpha]", 8 bytes with the terminator
  char exact[8];
  EXPECT_EQ(ExpandEnvironmentStringsA(source, exact, sizeof exact), 8u);
  EXPECT_STREQ(exact, "[alpha]");

  // Seven bytes hold six characters and the terminator, so "[alpha" is written while the return is
  // still the 8 bytes needed; the dots show the old contents were replaced.
  char shorter[7] = "......";
  EXPECT_EQ(ExpandEnvironmentStringsA(source, shorter, sizeof shorter), 8u);
  EXPECT_STREQ(shorter, "[alpha");  // what fits, still terminated

  // A null source fails with 0 and sets ERROR_INVALID_PARAMETER, with nothing expanded.
  EXPECT_EQ(ExpandEnvironmentStringsA(nullptr, exact, sizeof exact), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(EnvironmentVariable, ReadsByCaseInsensitiveNameWithWindowsSizes) {
  setenv("QTEST_Mixed", "value", 1);
  char buffer[16];
  // Success returns the length without the terminator, 5 for "value". A buffer too small, even one
  // of exactly 5 bytes, returns the size needed including the terminator, 6, as does the
  // null-buffer query.
  EXPECT_EQ(GetEnvironmentVariableA("qtest_mixed", buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "value");
  EXPECT_EQ(GetEnvironmentVariableA("QTEST_MIXED", buffer, 5), 6u);  // needs the terminator
  EXPECT_EQ(GetEnvironmentVariableA("QTEST_MIXED", nullptr, 0), 6u);

  // Cleared first so the check proves the failed lookup itself set ERROR_ENVVAR_NOT_FOUND.
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableA("QTEST_NOT_SET_ANYWHERE", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  // Setting the value under a different case updates the variable already spelled QTEST_Mixed
  // instead of adding a second one, and a null value removes it.
  ASSERT_TRUE(SetEnvironmentVariableA("QTEST_MIXED", "changed"));
  EXPECT_STREQ(std::getenv("QTEST_Mixed"), "changed");  // the existing spelling is updated
  ASSERT_TRUE(SetEnvironmentVariableA("qtest_mixed", nullptr));
  EXPECT_EQ(std::getenv("QTEST_Mixed"), nullptr);
}

// A null module and the handle from GetModuleHandleA(nullptr) both name the running program, and
// repeated calls return the same handle.
TEST(ModuleFileName, NamesTheProgramForNull) {
  std::string program = real_program_path();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(module_file_name(nullptr), program);
  HMODULE self = GetModuleHandleA(nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(module_file_name(self), program);
  EXPECT_EQ(GetModuleHandleA(nullptr), self);
}

TEST(ModuleFileName, TruncatesToTheBufferAsWindowsDoes) {
  std::string program = real_program_path();
  const DWORD length = static_cast<DWORD>(program.size());
  struct Case {
    DWORD size;
    DWORD result;
    std::string text;
    DWORD error;  // 0: last error left as it was
  };
  // With length + 1 bytes the whole path fits and the last error is left alone. A smaller size
  // gets size - 1 characters and a terminator, returns the size itself and sets
  // ERROR_INSUFFICIENT_BUFFER: size 5 gives the first 4 characters and 5, and size 1 gives an
  // empty string and 1.
  const Case cases[] = {
      {length + 1, length, program, 0},
      {length, length, program.substr(0, length - 1), ERROR_INSUFFICIENT_BUFFER},
      {5, 5, program.substr(0, 4), ERROR_INSUFFICIENT_BUFFER},
      {1, 1, "", ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    // The eight extra '#' bytes past the size given to the call reveal any write beyond it,
    // checked at index c.size.
    std::string buffer(c.size + 8, '#');
    // Cleared first so that a case expecting 0 proves the call did not touch the error.
    SetLastError(0);
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), c.size);
    EXPECT_EQ(n, c.result) << c.size;
    EXPECT_EQ(std::string(buffer.c_str()), c.text) << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer of " << c.size;
    EXPECT_EQ(GetLastError(), c.error) << c.size;
  }
  // Size 0 writes nothing, returns 0 and sets ERROR_INSUFFICIENT_BUFFER.
  char none[1];
  EXPECT_EQ(GetModuleFileNameA(nullptr, none, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// FROM_ADDRESS maps an address to the module holding it. GetTickCount's code lies in
// libplatform.so, a different module from the program, and looking that library up by base name
// must give the same handle.
TEST(ModuleHandle, FindsTheLibraryOfAnAddress) {
  HMODULE platform = nullptr;
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(&GetTickCount), &platform));
  ASSERT_NE(platform, nullptr);
  EXPECT_NE(platform, GetModuleHandleA(nullptr));
  EXPECT_TRUE(ends_with(module_file_name(platform), "/libplatform.so")) << module_file_name(platform);
  EXPECT_EQ(GetModuleHandleA("libplatform.so"), platform);

  // Static so it lives in the program's own data rather than on the stack, and so maps to the
  // program's handle.
  static int in_program = 0;
  HMODULE program = nullptr;
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(&in_program), &program));
  EXPECT_EQ(program, GetModuleHandleA(nullptr));
}

// Asking to pin and to leave the count unchanged at once is refused with ERROR_INVALID_PARAMETER,
// and the output is reset from its dummy value 1 to null; a null output pointer is refused the
// same way.
TEST(ModuleHandle, RefusesBadArgumentsAndUnknownModules) {
  HMODULE module = reinterpret_cast<HMODULE>(1);
  EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr,
                                  &module));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(module, nullptr);
  EXPECT_FALSE(GetModuleHandleExA(0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // An unknown name and an address no module covers, here 16, both fail with ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(GetModuleHandleA("libnothing-by-this-name.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(16), &module));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// Each LoadLibraryA of a loaded module returns the same handle and adds a load, so two FreeLibrary
// calls are needed. After the first the file name is still reported, and after the second the
// module is gone from the process.
TEST(LoadLibrary, LoadsCountsAndUnloadsAModule) {
  HMODULE first = LoadLibraryA(kTestModule);
  ASSERT_NE(first, nullptr) << GetLastError();
  HMODULE second = LoadLibraryA(kTestModule);
  EXPECT_EQ(second, first);
  EXPECT_EQ(GetModuleHandleA(kTestModule), first);
  std::string path = module_file_name(first);
  EXPECT_TRUE(ends_with(path, std::string("/") + kTestModule)) << path;

  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(first, "ptest_module_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // The module finds itself from one of its own addresses.
  auto self = reinterpret_cast<HMODULE (*)()>(GetProcAddress(first, "ptest_module_self"));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self(), first);

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(module_file_name(first), path);  // one load still holds it
  EXPECT_TRUE(FreeLibrary(first));
  // RTLD_NOLOAD only finds an object that is already loaded, so null means the module really left
  // the process.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr) << "still loaded";

  // The handle is stale now.
  char buffer[16];
  // A freed handle fails everywhere: the lookups fail with ERROR_MOD_NOT_FOUND, and a third
  // FreeLibrary fails with ERROR_INVALID_HANDLE.
  EXPECT_EQ(GetModuleFileNameA(first, buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(first, "ptest_module_answer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A missing file gives ERROR_MOD_NOT_FOUND, while an existing file of plain text under a .so name
// gives ERROR_BAD_EXE_FORMAT.
TEST(LoadLibrary, ReportsMissingAndMalformedModules) {
  EXPECT_EQ(LoadLibraryA("libnothing-by-this-name.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  std::string text_file = std::string(std::getenv("QUORVEL_TEST_TMP")) + "/notalibrary.so";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(text_file) << "plain text, not a shared object\n";
  EXPECT_EQ(LoadLibraryA(text_file.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

TEST(GetProcAddress, FindsOnlyTheModulesOwnExports) {
  // LoadLibraryA on a library the program is linked with returns its handle, and GetProcAddress
  // must find that library's own export.
  HMODULE platform = LoadLibraryA("libplatform.so");
  ASSERT_NE(platform, nullptr);
  auto tick = reinterpret_cast<DWORD (*)()>(GetProcAddress(platform, "GetTickCount"));
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(tick(), GetTickCount());

  struct Case {
    LPCSTR name;
    const char* why;
  };
  // Each lookup must fail with ERROR_PROC_NOT_FOUND. The cases are an undefined name, a symbol
  // that only a dependency defines (so the search stays within the module), and the pointer value
  // 1, which is an ordinal rather than a name.
  const Case cases[] = {
      {"NoSuchFunctionAnywhere", "not defined"},
      {"sqlite3_open", "defined by a library the module uses, not by the module"},
      {reinterpret_cast<LPCSTR>(1), "an ordinal"},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(platform, c.name), nullptr) << c.why;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << c.why;
  }
  // Libraries the program was linked with stay loaded whatever FreeLibrary is told.
  EXPECT_TRUE(FreeLibrary(platform));
  EXPECT_EQ(GetModuleHandleA("libplatform.so"), platform);
  EXPECT_NE(GetProcAddress(platform, "GetTickCount"), nullptr);
}

TEST(UserName, IsTheLoginNameWithWindowsSizes) {
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  std::string login = pw->pw_name;
  char buffer[256];
  DWORD size = sizeof buffer;
  // The size is passed in and out and counts the terminator; on success it becomes the login
  // length plus 1.
  ASSERT_TRUE(GetUserNameA(buffer, &size));
  EXPECT_EQ(std::string(buffer), login);
  EXPECT_EQ(size, login.size() + 1);

  // A buffer of exactly the login's length leaves no room for the terminator, so the call fails
  // and writes back the size it needs.
  DWORD small = static_cast<DWORD>(login.size());
  EXPECT_FALSE(GetUserNameA(buffer, &small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(small, login.size() + 1);
}

TEST(CloseHandle, RefusesHandlesThatNameNoKernelObject) {
  HMODULE module = GetModuleHandleA(nullptr);
  // A module handle is refused like the invalid values, so CloseHandle accepts only handles from
  // the kernel object table.
  HANDLE cases[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x1234), reinterpret_cast<HANDLE>(module)};
  for (HANDLE h : cases) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h)) << h;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << h;
  }
}

namespace {

// Counts its live instances through a caller's int, so a test sees the moment the last shared_ptr
// lets go; the int must outlive every instance.
class CountedObject : public platform::KernelObject {
 public:
  explicit CountedObject(int& alive) : alive_(alive) { ++alive_; }
  ~CountedObject() override { --alive_; }

 private:
  int& alive_;
};

}  // namespace

// add_kernel_object takes shared ownership and returns a handle. find_kernel_object_as hands back
// another shared_ptr, so after CloseHandle drops the handle the object lives until that reference
// is reset. A second close of the same handle fails with ERROR_INVALID_HANDLE.
TEST(CloseHandle, ClosesAKernelObjectOnceAndKeepsItWhileInUse) {
  int alive = 0;
  HANDLE h = platform::add_kernel_object(std::make_shared<CountedObject>(alive));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(alive, 1);
  std::shared_ptr<CountedObject> in_use = platform::find_kernel_object_as<CountedObject>(h);
  ASSERT_NE(in_use, nullptr);

  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(platform::find_kernel_object(h), nullptr);
  EXPECT_EQ(alive, 1);  // a call still using it keeps it
  in_use.reset();
  EXPECT_EQ(alive, 0);

  SetLastError(0);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A null string measures 0. The lstrcpynA count includes the terminator, so 4 copies "abc", and
// the destination pointer is returned.
TEST(StringHelpers, CopyAndMeasureByBytes) {
  EXPECT_EQ(lstrlenA("abc"), 3);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(lstrcpynA(buffer, "abcdef", 4), buffer);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(lstrcpynA(buffer, "hi", 8), buffer);
  EXPECT_STREQ(buffer, "hi");
}
