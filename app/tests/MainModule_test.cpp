// The start-up and the single-instance protocol: the texts of the start-up, the mutex, the tag
// on the main window, and a second start against a first instance that is simulated by a
// window of this process (the platform enumerates the windows of this process and of others
// alike).
#include "MainModule.h"

#include "AppSettings.h"
#include "DesktopProjection.h"
#include "SettingsStore.h"
#include "ShellAssociation.h"
#include "Variabler.h"
#include "app_fixture.h"
#include "frmMain.h"
#include "registry_text.h"
#include "frmSplash.h"

#include "runtime/app.h"
#include "runtime/command_line.h"
#include "runtime/forms/forms_collection.h"

#include "platform/testing.h"
#include "store_lock.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using apptest::EngineTest;

// What the simulated first instance's window received.
struct Received {
  std::vector<std::string> payloads;
  int restores = 0;
  LRESULT answer = 1;  // what WM_COPYDATA answers: 0 refuses the page
};
// Set by SetUp and cleared by TearDown, so a window made by this file records nothing outside a
// test; while it is null the window procedure only forwards to DefWindowProcA.
thread_local Received* t_received = nullptr;

// Stands in for the first instance's main window. Each WM_COPYDATA is copied by its cbData length,
// not up to a zero byte, so a one-byte payload of zero arrives as a string holding that zero. The
// scripted answer becomes the value SendMessage returns to the second start.
LRESULT CALLBACK FirstInstanceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (t_received) {
    if (msg == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      t_received->payloads.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
      return t_received->answer;
    }
    // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are masked off
    // before comparing with SC_RESTORE.
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_RESTORE) ++t_received->restores;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeFirstInstanceWindow(bool visible) {
  // The class is registered once per process through the static initializer; later calls reuse the
  // atom. A failed registration leaves 0, which the expectation reports, and the window creation
  // below then fails as well.
  static const ATOM kClass = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FirstInstanceProc;
    wc.lpszClassName = "QuortestFirstInstance";
    return RegisterClassA(&wc);
  }();
  EXPECT_NE(kClass, 0);
  HWND hwnd = CreateWindowExA(0, "QuortestFirstInstance", "Quorvel TESH", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
  // Whether the window is visible decides what a second start without arguments does: it restores
  // a visible window and sends one zero byte to a hidden one.
  if (visible) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

// Takes the arguments by value so that argv[0] can be put in front without touching the caller's
// list. The count is passed explicitly, so argv carries no closing null pointer.
void SetArguments(std::vector<std::string> args) {
  args.insert(args.begin(), "quortesh");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  runtime::initialize(static_cast<int>(argv.size()), argv.data());
}

// The start seeds an empty author setting from this value, as
// EveryStartWritesVersionLocationAndSeedsAnEmptyAuthor checks.
void SetSetupUserName(const std::string& name) {
  ASSERT_EQ(testsupport::WriteRegistryText(HKEY_CURRENT_USER, "Software\\Microsoft\\MS Setup (ACME)\\User Info",
                                           "DefName", name),
            ERROR_SUCCESS);
}

class MainModuleTest : public EngineTest {
 protected:
  // Every test starts with its own record bound to the window procedure and with a command line
  // that has no arguments.
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    t_received = &received;
    SetArguments({});
  }
  // Undoes what a test may leave: the retry-wait hook goes back to the real wait, the exit code is
  // reset, the stashed first-instance handle is closed, and ReleaseInstance closes any mutex the
  // code under test took.
  void TearDown() override {
    SetHandOverRetryWait(nullptr);
    Variabler().g_iExitCode = 0;
    t_received = nullptr;
    if (firstMutex) CloseHandle(firstMutex);
    ReleaseInstance();
    EngineTest::TearDown();
  }
  // The mutex as the first instance holds it.
  void TakeMutexAsFirstInstance() {
    // The handle is moved out of g_hMutex into firstMutex, so the mutex stays held as by another
    // process while the code under test holds no handle of its own. A later Main then takes the
    // second-start path.
    ASSERT_TRUE(IsFirstInstance(InstanceMutexName()));
    firstMutex = Variabler().g_hMutex;
    Variabler().g_hMutex = nullptr;
  }

  Received received;
  HANDLE firstMutex = nullptr;
};

// The version text is the major number, a dot, a "0", the minor number and "a": 2 and 1 give
// "2.01a", and 3 and 12 give "3.012a". The build is padded to four digits, so 7 gives "0007",
// while 12345 keeps all five.
TEST(MainModuleTexts, StartUpTextsAndPayload) {
  struct Case {
    LONG major, minor;
    std::string version;
  };
  for (const Case& c : {Case{2, 1, "2.01a"}, Case{1, 0, "1.00a"}, Case{3, 12, "3.012a"}})
    EXPECT_EQ(VersionText(c.major, c.minor), c.version);
  struct Build {
    LONG revision;
    std::string text;
  };
  for (const Build& b :
       {Build{521, "0521"}, Build{7, "0007"}, Build{0, "0000"}, Build{1234, "1234"}, Build{12345, "12345"}})
    EXPECT_EQ(BuildText(b.revision), b.text);
  // An empty command line is handed over as one zero byte, the payload the hidden-window test
  // expects. Other text goes over as its bytes with no trailing zero.
  EXPECT_EQ(HandOverPayload(""), std::vector<BYTE>{0});
  const std::vector<BYTE> expected{'"', 'a', ' ', 'b', '"'};
  EXPECT_EQ(HandOverPayload("\"a b\""), expected);
  EXPECT_EQ(InstanceMutexName(), "Quorvel TESH_APPLICATION_MUTEX");
  EXPECT_EQ(InstancePropertyName(), "Quorvel TESH_APPLICATION");
}

TEST_F(MainModuleTest, TheMutexMakesOneFirstInstanceUntilItIsReleased) {
  EXPECT_TRUE(IsFirstInstance(InstanceMutexName()));
  HANDLE first = Variabler().g_hMutex;
  EXPECT_NE(first, nullptr);
  // With the first handle hidden, a second check finds the mutex taken, reports false and stores
  // no handle. Restoring the handle lets ReleaseInstance close it.
  Variabler().g_hMutex = nullptr;
  EXPECT_FALSE(IsFirstInstance(InstanceMutexName()));
  EXPECT_EQ(Variabler().g_hMutex, nullptr);
  Variabler().g_hMutex = first;
  ReleaseInstance();
  EXPECT_EQ(Variabler().g_hMutex, nullptr);
  ReleaseInstance();  // a second release closes nothing
  EXPECT_TRUE(IsFirstInstance(InstanceMutexName()));
}

// A window counts only if it carries the instance property with the value 1. A property of 2 is
// not found, and neither is a window without the property.
TEST_F(MainModuleTest, OnlyAWindowTaggedWithOneIsFound) {
  HWND plain = MakeFirstInstanceWindow(true);
  HWND other = MakeFirstInstanceWindow(true);
  FindPreviousInstance();
  EXPECT_EQ(Variabler().g_hOtherWindow, nullptr);
  SetPropA(other, InstancePropertyName().c_str(), reinterpret_cast<HANDLE>(2));
  EXPECT_FALSE(IsApplicationWindow(other));
  FindPreviousInstance();
  EXPECT_EQ(Variabler().g_hOtherWindow, nullptr);
  TagApplicationWindow(other);
  EXPECT_TRUE(IsApplicationWindow(other));
  EXPECT_FALSE(IsApplicationWindow(plain));
  FindPreviousInstance();
  EXPECT_EQ(Variabler().g_hOtherWindow, other);
  // In the EnumWindows convention a nonzero return continues the enumeration: the untagged window
  // returns 1, and the tagged one returns 0 so the search stops on it.
  EXPECT_EQ(EnumWindowsCallback(plain, 0), 1);
  EXPECT_EQ(EnumWindowsCallback(other, 0), 0);
  DestroyWindow(plain);
  DestroyWindow(other);
}

// A second start with an argument sends it through WM_COPYDATA and then ends. It creates no window
// or form and leaves the mutex released.
TEST_F(MainModuleTest, SecondStartHandsItsCommandLineOverAndShowsNothing) {
  TakeMutexAsFirstInstance();
  HWND first = MakeFirstInstanceWindow(true);
  TagApplicationWindow(first);
  ShowWindow(first, SW_MINIMIZE);
  SetArguments({"/home/ann/My Pages/index.htm"});
  const int windowsBefore = ptest_window_count();
  Main();
  ASSERT_EQ(received.payloads.size(), 1u);
  // The path contains a space, so it is handed over wrapped in double quotes. Paths without spaces
  // go over bare, as the cases in ARelativePathIsHandedOverWholeFromTheSecondStartsFolder show.
  EXPECT_EQ(received.payloads[0], "\"/home/ann/My Pages/index.htm\"");
  EXPECT_EQ(ptest_window_count(), windowsBefore);
  EXPECT_EQ(runtime::forms::Forms().Count(), 0);
  EXPECT_EQ(Variabler().g_hMutex, nullptr);
  DestroyWindow(first);
}

// With no argument and a visible window, nothing is sent. The window gets exactly one SC_RESTORE
// and becomes the foreground window.
TEST_F(MainModuleTest, SecondStartWithoutArgumentsOnlyRestoresAVisibleWindow) {
  TakeMutexAsFirstInstance();
  HWND first = MakeFirstInstanceWindow(true);
  TagApplicationWindow(first);
  ShowWindow(first, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(first));
  Main();
  EXPECT_TRUE(received.payloads.empty());
  EXPECT_EQ(received.restores, 1);
  EXPECT_FALSE(IsIconic(first));
  EXPECT_EQ(GetForegroundWindow(), first);
  DestroyWindow(first);
}

TEST_F(MainModuleTest, SecondStartWithoutArgumentsSendsOneZeroByteToAHiddenWindow) {
  TakeMutexAsFirstInstance();
  HWND first = MakeFirstInstanceWindow(false);
  TagApplicationWindow(first);
  Main();
  ASSERT_EQ(received.payloads.size(), 1u);
  EXPECT_EQ(received.payloads[0], std::string(1, '\0'));
  DestroyWindow(first);
}

// The first instance's window is not tagged yet, so the second start retries through the hook. The
// hook advances the test clock by each wait and tags a window during the fifth wait, so the fifth
// retry finds it. The relative argument is made whole from the current folder.
TEST_F(MainModuleTest, SecondStartDuringTheFirstOnesLoadWaitsForItsWindow) {
  TakeMutexAsFirstInstance();
  SetArguments({"page.html"});
  HWND first = nullptr;
  int waits = 0;
  const ULONGLONG start = GetTickCount64();
  SetHandOverRetryWait([&](DWORD ms) {
    ++waits;
    ptest_advance_clock(ms);
    // The first instance tags its window a little later.
    if (waits == 5) {
      first = MakeFirstInstanceWindow(true);
      TagApplicationWindow(first);
    }
  });
  Main();
  EXPECT_EQ(waits, 5);
  // Holds only because the hook advances the clock by exactly the requested milliseconds and
  // nothing else moves it in between.
  EXPECT_EQ(GetTickCount64() - start, 5 * kHandOverRetryStepMs);
  ASSERT_EQ(received.payloads.size(), 1u);
  EXPECT_EQ(received.payloads[0], std::filesystem::current_path().string() + "/page.html");
  DestroyWindow(first);
}

// With no window ever tagged, the wait count is kHandOverRetryMs divided by kHandOverRetryStepMs,
// and the elapsed test time equals the whole retry span. The one scripted OK answers the failure
// box, and a script left at 0 shows that the box was shown.
TEST_F(MainModuleTest, SecondStartGivesUpAfterTheBoundedWait) {
  TakeMutexAsFirstInstance();
  SetArguments({"page.html"});
  int waits = 0;
  const ULONGLONG start = GetTickCount64();
  SetHandOverRetryWait([&](DWORD ms) {
    ++waits;
    ptest_advance_clock(ms);
  });
  ptest_message_box_script(IDOK);
  Main();
  EXPECT_EQ(waits, static_cast<int>(kHandOverRetryMs / kHandOverRetryStepMs));
  EXPECT_EQ(GetTickCount64() - start, kHandOverRetryMs);
  EXPECT_TRUE(received.payloads.empty());
  EXPECT_EQ(runtime::forms::Forms().Count(), 0);
  // The user is told, and the start ends with a reason.
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  char text[1024] = {};
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(std::string(text).find(kHandOverFailed), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("page.html"), std::string::npos) << text;
  EXPECT_EQ(Variabler().g_iExitCode, kExitNotHandedOver);
}

// A second start started in another folder than the running instance names the page it means:
// its own folder's, whole.
TEST_F(MainModuleTest, ARelativePathIsHandedOverWholeFromTheSecondStartsFolder) {
  // Moves into a folder of its own so that relative arguments resolve there. Only the argument
  // with a space is quoted: "./" is dropped, Latin-1 bytes and a newline go over unchanged, and an
  // absolute path stays as given.
  TakeMutexAsFirstInstance();
  HWND first = MakeFirstInstanceWindow(true);
  TagApplicationWindow(first);
  const std::string folder = PathIn("elsewhere");
  std::filesystem::create_directories(folder + "/My Pages");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  struct Case {
    std::string argument, handed;
  };
  const Case cases[] = {
      {"page.html", folder + "/page.html"},
      {"./sub/page.html", folder + "/sub/page.html"},
      {"My Pages/a.htm", "\"" + folder + "/My Pages/a.htm\""},
      {"caf\xe9\nline.html", folder + "/caf\xe9\nline.html"},
      {"/already/whole.html", "/already/whole.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    received.payloads.clear();
    SetArguments({c.argument});
    Main();
    ASSERT_EQ(received.payloads.size(), 1u);
    EXPECT_EQ(received.payloads[0], c.handed);
    EXPECT_EQ(Variabler().g_iExitCode, 0);
  }
  std::filesystem::current_path(before);
  DestroyWindow(first);
}

// A running instance that does not take the page leaves the second start to say so.
TEST_F(MainModuleTest, APageTheRunningInstanceDidNotTakeIsToldByTheSecondStart) {
  TakeMutexAsFirstInstance();
  HWND first = MakeFirstInstanceWindow(true);
  TagApplicationWindow(first);
  // Answering 0 refuses the page. The payload still arrives once, and the second start itself
  // shows kHandOverFailed with the path and ends with kExitNotHandedOver.
  received.answer = 0;
  SetArguments({"/home/ann/page.html"});
  ptest_message_box_script(IDOK);
  Main();
  EXPECT_EQ(received.payloads.size(), 1u);
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  char text[1024] = {};
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(std::string(text).find(kHandOverFailed), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("/home/ann/page.html"), std::string::npos) << text;
  EXPECT_EQ(Variabler().g_iExitCode, kExitNotHandedOver);
  DestroyWindow(first);
}

// Another program holds the store's lock: the second start's hand-over does not wait on it.
TEST_F(MainModuleTest, ASecondStartHandsOverWhileAnotherProgramHoldsTheStoresLock) {
  TakeMutexAsFirstInstance();
  HWND first = MakeFirstInstanceWindow(true);
  TagApplicationWindow(first);
  // A 50 ms busy timeout keeps a locked store from stalling the test. The lock is held on the
  // store that QUORVEL_REGISTRY names. The hand-over still arrives with no box and exit code 0.
  ptest_registry_set_busy_timeout(50);
  testsupport::StoreLockHolder lock(std::getenv("QUORVEL_REGISTRY"));
  ASSERT_TRUE(lock.held());
  // The second start opens the store afresh, as a new process does.
  ptest_registry_reopen();
  SetArguments({"/home/ann/page.html"});
  const int boxes = ptest_message_box_count();
  Main();
  lock.Release();
  ptest_registry_set_busy_timeout(0);
  ASSERT_EQ(received.payloads.size(), 1u);
  EXPECT_EQ(received.payloads[0], "/home/ann/page.html");
  EXPECT_EQ(ptest_message_box_count(), boxes);
  EXPECT_EQ(Variabler().g_iExitCode, 0);
  DestroyWindow(first);
}

// A first start with the store locked says that another program holds the lock, not that the
// disk may be full.
TEST_F(MainModuleTest, AFirstStartOnALockedStoreSaysAnotherProgramHoldsItsLock) {
  // A first start on the locked store shows one box naming the lock and not the disk. It then ends
  // with kExitCannotStart, with no main window and no mutex.
  ptest_registry_set_busy_timeout(50);
  testsupport::StoreLockHolder lock(std::getenv("QUORVEL_REGISTRY"));
  ASSERT_TRUE(lock.held());
  ptest_registry_reopen();
  ptest_message_box_script(IDOK);
  Main();
  lock.Release();
  ptest_registry_set_busy_timeout(0);
  char text[2048] = {};
  ASSERT_TRUE(ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_NE(std::string(text).find("another program holds its lock"), std::string::npos) << text;
  EXPECT_EQ(std::string(text).find("disk"), std::string::npos) << text;
  EXPECT_EQ(Variabler().g_frmMain, nullptr);
  EXPECT_EQ(Variabler().g_hMutex, nullptr);
  EXPECT_EQ(Variabler().g_iExitCode, kExitCannotStart);
}

// The store removed as the program advises (or one of no bytes) holds no registrations of the
// program's component libraries: the start registers them again and its window comes up.
TEST_F(MainModuleTest, AStartAfterTheStoreWasRemovedRegistersItsComponentsAndWorks) {
  const std::string saved = std::getenv("QUORVEL_REGISTRY");
  struct Case {
    const char* name;
    bool zero_bytes;
  };
  for (const Case& c : {Case{"removed", false}, Case{"zero bytes", true}}) {
    SCOPED_TRACE(c.name);
    // The "removed" case names a file that is never created. The "zero bytes" case creates an
    // empty one. In both cases the start shows no box and brings up a visible main window.
    const std::string fresh = PathIn(std::string("fresh-") + (c.zero_bytes ? "empty" : "gone") + ".sqlite3");
    // The temporary stream creates or truncates the file and closes it at the end of the
    // statement, leaving a file of zero bytes.
    if (c.zero_bytes) std::ofstream(fresh, std::ios::binary);
    setenv("QUORVEL_REGISTRY", fresh.c_str(), 1);
    ptest_registry_reopen();
    const int boxes = ptest_message_box_count();
    Main();
    frmMain* main = Variabler().g_frmMain;
    EXPECT_EQ(ptest_message_box_count(), boxes);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(main->Unload());
  }
  setenv("QUORVEL_REGISTRY", saved.c_str(), 1);
  ptest_registry_reopen();
}

// The mutex is held as by another instance and no window is tagged, so each of the two Main calls
// waits out the retry on the test clock and shows one failure box; the two scripted OKs answer
// them. The settings are still written on each start. The author is seeded from the setup name
// only while it is empty, so the second name is ignored.
TEST_F(MainModuleTest, EveryStartWritesVersionLocationAndSeedsAnEmptyAuthor) {
  TakeMutexAsFirstInstance();
  SetSetupUserName("Ann Example");
  SetHandOverRetryWait([](DWORD ms) { ptest_advance_clock(ms); });
  AppSettings settings;
  settings.Set(kSettingAuthor, "");
  // No window answers: each start says so.
  ptest_message_box_script(IDOK);
  ptest_message_box_script(IDOK);
  Main();
  EXPECT_EQ(settings.Get(kSettingVersion), "2.01a");
  EXPECT_EQ(settings.Get(kSettingLocation), runtime::App().Path() + "/quortesh");
  EXPECT_EQ(settings.Get(kSettingAuthor), "Ann Example");
  EXPECT_EQ(Variabler().g_sBuild, "0521");
  // A stored author stays.
  SetSetupUserName("Someone Else");
  Main();
  EXPECT_EQ(settings.Get(kSettingAuthor), "Ann Example");
}

// The first start shows a tagged main window, holds the mutex, and leaves one form because the
// splash has gone. Unloading the window releases the mutex and clears g_frmMain, so the mutex can
// be taken again.
TEST_F(MainModuleTest, FirstStartShowsTheTaggedMainWindowAndItsUnloadReleasesTheMutex) {
  Main();
  frmMain* main = Variabler().g_frmMain;
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->Visible());
  EXPECT_TRUE(IsApplicationWindow(main->hWnd()));
  EXPECT_NE(Variabler().g_hMutex, nullptr);
  EXPECT_EQ(runtime::forms::Forms().Count(), 1);  // the splash went
  FindPreviousInstance();
  EXPECT_EQ(Variabler().g_hOtherWindow, main->hWnd());
  EXPECT_TRUE(main->Unload());
  EXPECT_EQ(Variabler().g_hMutex, nullptr);
  EXPECT_EQ(Variabler().g_frmMain, nullptr);
  EXPECT_TRUE(IsFirstInstance(InstanceMutexName()));
}

TEST_F(MainModuleTest, FirstStartBringsTheDesktopInStepWithARegistrationOfAnEarlierRun) {
  // An earlier run registered PHP; its desktop files are gone (another account, a cleaned home).
  SetAssociationPHP("on");
  const DesktopPaths paths = CurrentDesktopPaths();
  std::filesystem::remove_all(paths.data_home);
  Main();
  frmMain* main = Variabler().g_frmMain;
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(apptest::FileThere(DesktopEntryPath(paths).string()));
  EXPECT_TRUE(main->Unload());
}

// A store that cannot be used is told in words, with its file, before anything relies on it; the
// start then ends without a window and without taking the single-instance mutex.
TEST_F(MainModuleTest, DamagedSettingsStoreIsToldInWordsAndTheStartEnds) {
  const std::string saved = std::getenv("QUORVEL_REGISTRY");
  const std::string damaged = PathIn("damaged-store.sqlite3");
  // 8192 bytes of 'x' make a file the store cannot use. The problem text is taken before Main so
  // it can be compared with the box text word for word.
  std::ofstream(damaged, std::ios::binary) << std::string(8192, 'x');
  setenv("QUORVEL_REGISTRY", damaged.c_str(), 1);
  ptest_registry_reopen();
  const std::optional<std::string> problem = SettingsStoreProblem();
  ptest_message_box_script(IDOK);
  Main();
  char text[2048] = {};
  const bool asked = ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  // The working store is put back before the first ASSERT, because an ASSERT returns from the test
  // and would otherwise leave the damaged store to later tests.
  setenv("QUORVEL_REGISTRY", saved.c_str(), 1);
  ptest_registry_reopen();

  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("\"" + damaged + "\""), std::string::npos) << *problem;
  EXPECT_NE(problem->find("damaged"), std::string::npos) << *problem;
  ASSERT_TRUE(asked);
  EXPECT_EQ(std::string(text), *problem);
  EXPECT_EQ(Variabler().g_frmMain, nullptr);
  EXPECT_EQ(Variabler().g_hMutex, nullptr);
  EXPECT_EQ(runtime::forms::Forms().Count(), 0);
  EXPECT_FALSE(SettingsStoreProblem().has_value());
}

}  // namespace

namespace {

// What the first start's message box saw of the windows around it, and whether its key came.
struct StartBoxProbe {
  // key is the key injected into the box, and turns counts the idle calls seen for the box. The
  // window fields are captured on the first turn only.
  UINT key = 0;
  int turns = 0;
  HWND box{};
  HWND active{};
  HWND foreground{};
  HWND focus_top{};
  bool splash_shown_above = false;
};

// Runs from the modal loop's idle hook and ignores modal loops other than the current message box.
// On the first turn it records which windows are active, foreground and focused, then injects the
// key. Any later turn means the key did not close the box.
void WatchTheStartBox(HWND modal, UINT, void* context) {
  auto& probe = *static_cast<StartBoxProbe*>(context);
  if (modal != ptest_current_message_box()) return;
  if (probe.turns++ > 0) {
    // The key never reached the box: it is answered here so that the start can end.
    PostMessageA(modal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return;
  }
  probe.box = modal;
  probe.active = GetActiveWindow();
  probe.foreground = GetForegroundWindow();
  // The focused control is reduced to its top-level window, so focus on the box's button counts as
  // focus on the box.
  probe.focus_top = GetFocus() ? GetAncestor(GetFocus(), GA_ROOT) : HWND{};
  HWND splash = runtime::forms::default_instance<frmSplash>().hWnd();
  // Walks the z-order from the top down to the box. A visible splash met on the way stands above
  // the box.
  for (HWND top = GetWindow(modal, GW_HWNDFIRST); top && top != modal; top = GetWindow(top, GW_HWNDNEXT))
    if (top == splash && IsWindowVisible(splash)) probe.splash_shown_above = true;
  ptest_inject_key_press(probe.key);
}

}  // namespace

// A page that cannot be opened at start: its box stands above the splash, has the keyboard, and
// Return or Escape answers it.
TEST_F(MainModuleTest, AMessageBoxAtStartIsAboveTheSplashAndTakesTheKeys) {
  // Both Return and Escape are expected to give IDOK. The fixture page has no HEAD section, which
  // makes the start show its box.
  for (UINT key : {static_cast<UINT>(VK_RETURN), static_cast<UINT>(VK_ESCAPE)}) {
    SCOPED_TRACE(key);
    SetArguments({apptest::FixturePath("no_head.html")});
    StartBoxProbe probe;
    probe.key = key;
    const int boxes = ptest_message_box_count();
    ptest_set_modal_idle_proc(WatchTheStartBox, &probe);
    Main();
    ptest_set_modal_idle_proc(nullptr, nullptr);
    ASSERT_EQ(ptest_message_box_count(), boxes + 1);
    char text[512] = {};
    int answer = 0;
    ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, &answer);
    EXPECT_NE(std::string(text).find("No HEAD section in file..."), std::string::npos) << text;
    ASSERT_TRUE(probe.box);
    EXPECT_EQ(probe.active, probe.box);
    EXPECT_EQ(probe.foreground, probe.box);
    EXPECT_EQ(probe.focus_top, probe.box);
    EXPECT_FALSE(probe.splash_shown_above);
    // One turn means the idle hook ran once: the injected key closed the box before a second idle
    // call.
    EXPECT_EQ(probe.turns, 1) << "the key reached the box";
    EXPECT_EQ(answer, IDOK);
    frmMain* main = Variabler().g_frmMain;
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(runtime::forms::Forms().Count(), 1);  // the splash went
    EXPECT_TRUE(main->Unload());
  }
}
