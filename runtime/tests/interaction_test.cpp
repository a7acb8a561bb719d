/*
 * Tests the runtime's process and message-queue helpers. Environ reads environment variables by
 * name or by position counted from 1, and Shell starts a program with an argument list, turning
 * failures into runtime error numbers. DoEvents dispatches queued messages through a pump that can
 * be replaced. The DoEvents tests count through the global g_pumped, and the pump test puts the
 * previous pump back so later tests pump as before.
 */
#include "runtime/interaction.h"

#include "raised_error.h"
#include "test_folder.h"

#include <winbase.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

using namespace runtime;
using testsupport::raised_error;

TEST(Environ, ByNameAndByNumber) {
  SetEnvironmentVariableA("QUORVEL_RT_TEST", "value with blanks");
  EXPECT_EQ(Environ("QUORVEL_RT_TEST"), "value with blanks");
  EXPECT_EQ(Environ("quorvel_rt_test"), "value with blanks") << "names compare without regard to case";
  EXPECT_EQ(Environ("QUORVEL_NO_SUCH_VARIABLE"), "");
  bool found = false;
  // Positions start at 1 and each entry reads as name=value; the first empty result ends the walk.
  for (LONG n = 1; !Environ(n).empty(); ++n) found |= Environ(n) == "QUORVEL_RT_TEST=value with blanks";
  EXPECT_TRUE(found);
  // A position past the end gives an empty string rather than an error.
  EXPECT_EQ(Environ(100000), "");
  EXPECT_EQ(raised_error([] { Environ(0); }), 5);
}

TEST(Shell, AMissingProgramRaises53) {
  // Both an absolute path that does not exist and a bare name found nowhere give error 53.
  EXPECT_EQ(raised_error([] { Shell("/nonexistent/folder/tallyq"); }), 53);
  EXPECT_EQ(raised_error([] { Shell("quorvel-no-such-program-anywhere"); }), 53);
  // An empty command and the window style 5 both raise error 5.
  EXPECT_EQ(raised_error([] { Shell(""); }), 5);
  EXPECT_EQ(raised_error([] { Shell("/bin/sh", {}, static_cast<VbAppWinStyle>(5)); }), 5);
}

TEST(Shell, AFolderOrAFileThatIsNoProgramIsRefused) {
  // The root folder exists but is not a program.
  EXPECT_EQ(raised_error([] { Shell("/"); }), 70);
  std::string text = test_folder("shell") + "/notes.txt";
  std::ofstream(text) << "just text\n";
  // Mode 0644 has no execute bit.
  chmod(text.c_str(), 0644);
  if (geteuid() != 0) {
    EXPECT_EQ(raised_error([&] { Shell(text); }), 70);
  }
}

TEST(Shell, StartsTheProgramWithItsArgumentsUntouched) {
  // The child writes its arguments into a pipe made as a named FIFO; opening it for reading
  // waits until the child has opened it for writing, so nothing sleeps.
  std::string fifo = test_folder("shell") + "/out";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // With sh -c the word after the script becomes $0, the FIFO path, and the rest become $@, each
  // printed with a trailing bar. The arguments hold a blank, a dollar sign, a star and quotes,
  // which a shell in between would split, expand or strip.
  DWORD pid =
      Shell("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", fifo, "a b", "$HOME", "*", "\"q\""}, rtNormalFocus);
  EXPECT_GT(pid, 0u);
  // Reading to end of file also waits until the child has closed its end.
  std::ifstream in(fifo);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "a b|$HOME|*|\"q\"|");
}

// Counts WM_APP messages that reach CountingProc, or calls of the pump installed by the test.
int g_pumped = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) ++g_pumped;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(DoEvents, DefaultPumpDispatchesWaitingMessagesAndKeepsTheQuit) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "DoEventsCounter";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND hwnd = CreateWindowExA(0, "DoEventsCounter", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  g_pumped = 0;
  PostMessageA(hwnd, WM_APP, 0, 0);
  PostMessageA(hwnd, WM_APP, 0, 0);
  // WM_QUIT waits behind the two posts; DoEvents must dispatch the posts but leave the quit in the
  // queue with its exit code 3.
  PostQuitMessage(3);
  DoEvents();
  EXPECT_EQ(g_pumped, 2);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  DestroyWindow(hwnd);
}

TEST(DoEvents, RunsTheInstalledPump) {
  g_pumped = 0;
  // Returns the pump it replaces, which is put back at the end.
  DoEventsPump previous = set_do_events_pump([] { ++g_pumped; });
  DoEvents();
  DoEvents();
  EXPECT_EQ(g_pumped, 2);
  // With the pump cleared, DoEvents no longer calls the counting lambda.
  set_do_events_pump(nullptr);
  DoEvents();
  EXPECT_EQ(g_pumped, 2);
  set_do_events_pump(previous);  // the tests after this one pump as before
}

}  // namespace
