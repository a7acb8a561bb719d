// Mutexes: ownership inside the process and named mutexes seen across processes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "windows.h"

namespace {

// Runs fn in a child process and returns its exit code.
template <class Fn>
int in_child(Fn fn) {
  // The child runs fn and leaves through _exit with its result as the exit code, so only the low
  // eight bits of that result reach the parent; a child that does not exit normally makes in_child
  // return -1.
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Mutex, NamedMutexExistsForASecondProcessUntilClosed) {
  HANDLE first = CreateMutexA(nullptr, FALSE, "Quorvel TESH_APPLICATION_MUTEX");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  auto child_sees = [] {
    HANDLE h = CreateMutexA(nullptr, FALSE, "Quorvel TESH_APPLICATION_MUTEX");
    // The child answers 1 only if the create succeeded and also found the name already in use.
    int existed = h && GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(h);
    return existed;
  };
  // While first is open, a separate process sees the name as existing; once the only handle is
  // closed, the child's create makes the mutex anew and answers 0.
  EXPECT_EQ(in_child(child_sees), 1);
  ASSERT_TRUE(CloseHandle(first));
  EXPECT_EQ(in_child(child_sees), 0);
}

TEST(Mutex, SecondCreateInTheSameProcessReportsExisting) {
  HANDLE a = CreateMutexA(nullptr, TRUE, "same");
  HANDLE b = CreateMutexA(nullptr, TRUE, "same");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(a, b);
  // The first create owns it once; the second did not take it again.
  EXPECT_TRUE(ReleaseMutex(a));
  EXPECT_FALSE(ReleaseMutex(b));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Mutex, NamesWithPathCharactersStayInsideTheLockFolder) {
  const std::string name = "../../escape/..\\name";
  HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(h, nullptr);
  std::string runtime = getenv("XDG_RUNTIME_DIR");
  // The ../ parts of the name must not create anything outside the runtime directory, yet another
  // process can still open the mutex under that same name.
  EXPECT_NE(access((runtime + "/../escape").c_str(), F_OK), 0);
  EXPECT_EQ(in_child([&] {
              HANDLE o = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
              return o != nullptr;
            }),
            1);
  CloseHandle(h);
  // Opening a name that was never created fails with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "never created"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Mutex, WaitTakesRecursivelyAndReleaseCounts) {
  HANDLE h = CreateMutexA(nullptr, FALSE, nullptr);
  // An unowned mutex is taken twice by the same thread without blocking; each take needs its own
  // release, and a third release fails.
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_FALSE(ReleaseMutex(h));
  CloseHandle(h);
  // After CloseHandle the handle is no longer valid, so waiting on it fails with
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}
