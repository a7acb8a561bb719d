/*
 * Tests the in-process server path end to end. A separate regsvr process registers the test
 * server; COM then finds Counter by CLSID and ProgID, calls it both early and late bound, turns
 * its error info into a runtime::Error, and unloads the library only once no object or lock keeps
 * it. Other tests cover refused creation (unknown class, wrong context, missing library file, a
 * class the server lacks), per-thread CoInitialize counting, and how a failed registration reports
 * its reason. ComServerTest initializes COM on the thread for each test and uninitializes it
 * afterwards.
 */
#include "dispatch_call.h"
#include "registry_text.h"
#include "test_counter.h"

#include <platform/testing_com.h>
#include <platform/testing_registry.h>
#include <winbase.h>
#include <winreg.h>

#include "runtime/com/server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// This is the POSIX process environment. Both spawn helpers pass it to the child unchanged.
extern char** environ;

using runtime::com::ComPtr;
using runtime::com::Variant;

namespace {

// Runs regsvr with the arguments and returns its exit status.
int run_regsvr(std::vector<std::string> args) {
  // The tool's path becomes argv[0] as well as the program to spawn.
  args.insert(args.begin(), REGSVR_TOOL);
  std::vector<char*> argv;
  // The char pointers point into args, which is a local copy that outlives the spawn. argv ends
  // with nullptr, as posix_spawn requires.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, REGSVR_TOOL, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that did not exit normally, for example one killed by a signal, reports -1, the same
  // value as a failed spawn.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ComServerTest : public ::testing::Test {
 protected:
  // Each test needs COM initialized on its thread, and TearDown balances this one CoInitialize.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(ComServerTest, RegisteredServerIsCreatedByClsidAndUnloadedWhenUnused) {
  ASSERT_EQ(run_regsvr({COM_TEST_SERVER}), 0);
  CLSID from_prog_id{};
  // The ProgID written by registration must map back to the CLSID that Counter declares.
  ASSERT_EQ(CLSIDFromProgID("quorvel.TestCounter", &from_prog_id), S_OK);
  EXPECT_EQ(from_prog_id, Counter::clsid);

  {
    ComPtr<ICounter> counter;
    ASSERT_EQ(CoCreateInstance(Counter::clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(counter.put())), S_OK);
    EXPECT_EQ(ptest_com_is_server_loaded(COM_TEST_SERVER), 1);
    ASSERT_EQ(counter->put_Value(12), S_OK);

    // Late bound by name through the same object.
    ComPtr<IDispatch> object = counter.as<IDispatch>();
    DispatchCall add;
    // ADD is looked up by name to get its DISPID and invoked as a method with two arguments. The
    // expected 18 also depends on the Value of 12 set just above.
    call(add, object.get(), dispid_of(object.get(), "ADD"), DISPATCH_METHOD, {Variant(3), Variant(2)});
    ASSERT_EQ(add.hr, S_OK);
    EXPECT_EQ(add.result.lVal, 18);

    // The server's error arrives with its number, source and description.
    HRESULT hr = counter->put_Value(-1);
    try {
      runtime::com::check(hr, counter.get(), IID_ICounter);
      FAIL();
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.number(), kNegativeValue);
      EXPECT_EQ(e.source(), kCounterSource);
      EXPECT_EQ(e.description(), "The value cannot be negative");
    }

    // CoFreeUnusedLibraries asks each loaded server whether it can unload. The live counter must
    // keep this one loaded.
    CoFreeUnusedLibraries();
    EXPECT_EQ(ptest_com_is_server_loaded(COM_TEST_SERVER), 1) << "an object of the server is alive";
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(Counter::clsid, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(factory.put())), S_OK);
    counter.reset();
    object.reset();
    // The lock is taken before factory is released. After counter and object are gone, the server
    // is therefore never left without a holder.
    factory->LockServer(TRUE);
    factory.reset();
    CoFreeUnusedLibraries();
    EXPECT_EQ(ptest_com_is_server_loaded(COM_TEST_SERVER), 1) << "the server is locked";
    // A class object is fetched again only to undo the lock. After LockServer(FALSE) and the end
    // of the scope, nothing holds the server, so the next CoFreeUnusedLibraries unloads it.
    ASSERT_EQ(CoGetClassObject(Counter::clsid, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(factory.put())), S_OK);
    factory->LockServer(FALSE);
  }
  CoFreeUnusedLibraries();
  EXPECT_EQ(ptest_com_is_server_loaded(COM_TEST_SERVER), 0);

  // Unregistering removes both the CLSID and the ProgID. Creation and ProgID lookup then fail with
  // their not-registered codes.
  ASSERT_EQ(run_regsvr({"-u", COM_TEST_SERVER}), 0);
  ComPtr<IUnknown> gone;
  EXPECT_EQ(CoCreateInstance(Counter::clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, gone.put_void()),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CLSIDFromProgID("quorvel.TestCounter", &from_prog_id), CO_E_CLASSSTRING);
}

TEST_F(ComServerTest, UnknownClassIsNotRegistered) {
  constexpr CLSID kUnknown = MakeGuid("{5B0C1F40-3D2A-4E11-9A61-7C2F0D3E4AFF}");
  // As in the object tests, the sentinel shows that a failed CoCreateInstance clears the out
  // pointer.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(kUnknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
}

TEST_F(ComServerTest, MissingServerFileAndOtherContexts) {
  ASSERT_EQ(run_regsvr({COM_TEST_SERVER}), 0);
  void* p = nullptr;
  // Only an in-process server is registered, so asking for a local server finds no class.
  EXPECT_EQ(CoCreateInstance(Counter::clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);

  // The InprocServer32 default value written here names a file that does not exist. The next
  // creation therefore fails on loading with CO_E_DLLNOTFOUND rather than as not registered.
  ASSERT_EQ(
      testsupport::WriteRegistryText(HKEY_CLASSES_ROOT, "CLSID\\{5B0C1F40-3D2A-4E11-9A61-7C2F0D3E4A10}\\InprocServer32",
                                     nullptr, "/nonexistent/quorvel/server.so"),
      ERROR_SUCCESS);
  EXPECT_EQ(CoCreateInstance(Counter::clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), CO_E_DLLNOTFOUND);

  // A class the server does not have.
  ASSERT_EQ(run_regsvr({COM_TEST_SERVER}), 0);
  // The real server file is registered under a CLSID it has no class for. The library loads, but
  // it has no class object to give, so the answer is CLASS_E_CLASSNOTAVAILABLE.
  ASSERT_EQ(
      testsupport::WriteRegistryText(HKEY_CLASSES_ROOT, "CLSID\\{5B0C1F40-3D2A-4E11-9A61-7C2F0D3E4A11}\\InprocServer32",
                                     nullptr, COM_TEST_SERVER),
      ERROR_SUCCESS);
  EXPECT_EQ(CoCreateInstance(MakeGuid("{5B0C1F40-3D2A-4E11-9A61-7C2F0D3E4A11}"), nullptr, CLSCTX_INPROC_SERVER,
                             IID_IUnknown, &p),
            CLASS_E_CLASSNOTAVAILABLE);
}

// Runs without the fixture, so the thread starts uninitialized. Calls nest per thread: a second
// initialization in the same mode returns S_FALSE and still counts, while asking for a
// multithreaded apartment on this thread fails with RPC_E_CHANGED_MODE.
TEST(ComApartment, InitializeCountsPerThread) {
  void* p = nullptr;
  EXPECT_EQ(CoCreateInstance(Counter::clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), CO_E_NOTINITIALIZED);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  // Two successful initializations were counted, so after one CoUninitialize COM is still up.
  // Creation gets past the initialization check and fails on the class instead.
  CoUninitialize();
  EXPECT_EQ(CoCreateInstance(Counter::clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  CoUninitialize();
  EXPECT_EQ(CoCreateInstance(Counter::clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), CO_E_NOTINITIALIZED);
  CoUninitialize();  // one too many does nothing
  // With the count back at zero, the thread may now join the multithreaded apartment.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

// Runs regsvr with the arguments and QUORVEL_REGISTRY naming `registry`; its exit status and
// what it wrote to stderr.
std::pair<int, std::string> run_regsvr_told(std::vector<std::string> args, const std::string& registry) {
  // The caller's registry variable is saved so that it can be put back after the child has run.
  const std::string saved = std::getenv("QUORVEL_REGISTRY") ? std::getenv("QUORVEL_REGISTRY") : "";
  setenv("QUORVEL_REGISTRY", registry.c_str(), 1);
  // The child's stderr goes to a file in the test temp directory, opened with O_TRUNC, so each run
  // reads only its own output.
  std::string told_path = std::string(std::getenv("QUORVEL_TEST_TMP")) + "/regsvr-stderr.txt";
  args.insert(args.begin(), REGSVR_TOOL);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, told_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // status stays -1 when the spawn fails, and also when the child did not exit normally.
  int status = -1;
  if (posix_spawn(&pid, REGSVR_TOOL, &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(pid, &status, 0);
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  setenv("QUORVEL_REGISTRY", saved.c_str(), 1);
  std::ifstream in(told_path);
  // Reads the whole stderr file into one string.
  return {status, std::string(std::istreambuf_iterator<char>(in), {})};
}

// A registration that fails says why in words, with the registry's reason and file, not only
// its code.
TEST(Regsvr, FailureIsToldInWordsWithTheRegistrysReason) {
  // A file of 8192 'x' bytes is not a usable registry database, so the tool must fail to open it
  // and say so.
  const std::string damaged = std::string(std::getenv("QUORVEL_TEST_TMP")) + "/damaged-registry.sqlite3";
  std::ofstream(damaged, std::ios::binary) << std::string(8192, 'x');
  auto [status, told] = run_regsvr_told({COM_TEST_SERVER}, damaged);
  EXPECT_EQ(status, 1);
  EXPECT_NE(told.find("could not be written"), std::string::npos) << told;
  EXPECT_NE(told.find("\"" + damaged + "\" cannot be used"), std::string::npos) << told;
  EXPECT_NE(told.find("damaged"), std::string::npos) << told;
}

// The registration keeps the registry's status of the write that failed as the last error, for
// its caller to tell (a key deleted by a racing unregistration gives ERROR_KEY_DELETED so).
TEST_F(ComServerTest, FailedRegistrationLeavesTheRegistrysReason) {
  // Making the CLSID key read-only makes the class registration's write fail. The flag is cleared
  // at the end so later tests can register.
  ptest_registry_set_readonly(HKEY_CLASSES_ROOT, "CLSID", TRUE);
  const CLSID clsid = {0x5a1b2c3d, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x00}};
  const runtime::com::ServerClass classes[] = {{clsid, "qtest.Failing", "Failing"}};
  // Clearing the last error first shows that ERROR_ACCESS_DENIED came from the failed write.
  SetLastError(0);
  EXPECT_EQ(runtime::com::register_server(classes, "/nowhere/failing.so"), SELFREG_E_CLASS);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ptest_registry_set_readonly(HKEY_CLASSES_ROOT, "CLSID", FALSE);
}

TEST(Regsvr, ReportsFailures) {
  // Each failure path must give a nonzero exit: a missing file, no argument at all, and a file
  // without the registration entry point, which here is the tool itself.
  EXPECT_NE(run_regsvr({"/nonexistent/server.so"}), 0);
  EXPECT_NE(run_regsvr({}), 0);
  // A library without the entry point.
  EXPECT_NE(run_regsvr({REGSVR_TOOL}), 0);
}

}  // namespace
