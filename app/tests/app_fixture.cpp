#include "app_fixture.h"

#include "MainModule.h"
#include "Variabler.h"
#include "fCdlg.h"
#include "frmDocument.h"
#include "frmMain.h"
#include "frmSplash.h"

#include "runtime/file_replace.h"
#include "runtime/forms/forms_collection.h"

#include "objbase.h"
#include "platform/testing.h"
#include "windows.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace apptest {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "reading " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "writing " << path;
}

bool FileThere(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

int g_killAtPiece = 0;
void KillAtPiece(const char* step) {
  if (std::string_view(step) == "write-in-place" && g_killAtPiece-- == 0) std::raise(SIGKILL);
}

}  // namespace

bool KillRewriteInPlace(const std::string& page, std::string_view bytes, int piece) {
  // A page of two names is rewritten in place.
  const std::string second = page + "-second-name";
  if (::link(page.c_str(), second.c_str()) != 0) {
    ADD_FAILURE() << "no second name for " << page;
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    g_killAtPiece = piece;
    runtime::SetReplaceStepHook(KillAtPiece);
    try {
      runtime::ReplaceFile(page, std::span(&bytes, 1), runtime::ReplaceOptions{}, "test");
    } catch (...) {}
    ::_exit(0);
  }
  int status = 0;
  const bool waited = ::waitpid(child, &status, 0) == child;
  ::unlink(second.c_str());
  return waited && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

namespace {

// A message box that comes up with no answer scripted and no test driving it would wait for a
// user who is not there: the test fails and the box takes Enter (its default button).
void AnswerUnexpectedMessageBox(HWND, UINT msgf, void*) {
  if (msgf != MSGF_MESSAGEBOX) return;
  char text[1024] = {};
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  ADD_FAILURE() << "a message box nobody answered: " << text;
  ptest_inject_key_press(VK_RETURN);
}

// What a test leaves in the program's process-wide state; the test support puts the platform's
// back after the fixture (the registry, the environment, windows, scripted answers). The answers
// are cleared first and a leftover document's edits forgotten, so that its unload asks nothing.
void ResetProcessState() {
  ptest_message_box_clear_script();
  ptest_clear_dialog_scripts();
  ptest_set_modal_idle_proc(nullptr, nullptr);
  std::vector<runtime::com::ComPtr<runtime::forms::Form>> loaded;
  for (runtime::forms::Form* form : runtime::forms::Forms()) loaded.emplace_back(form);
  for (const auto& form : loaded) ADD_FAILURE() << "the test left form " << form->Name() << " loaded";
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
    if (!(*it)->IsLoaded()) continue;
    if (auto* document = dynamic_cast<frmDocument*>(it->get())) document->MarkSaved();
    (*it)->Unload();
  }
  loaded.clear();
  // A default instance that was made but never loaded holds its objects past COM otherwise.
  for (const std::type_index type :
       {std::type_index(typeid(frmMain)), std::type_index(typeid(frmSplash)), std::type_index(typeid(fCdlg))})
    if (runtime::forms::Form* form = runtime::forms::forms_detail::find_default_instance(type))
      runtime::forms::release_default_instance(*form);
  ReleaseInstance();
  SetHandOverRetryWait(nullptr);
}

}  // namespace

void EngineTest::SetUp() {
  const char* tmp = std::getenv("QUORVEL_TEST_TMP");
  std::string pattern = std::string(tmp ? tmp : "/tmp") + "/pages-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  m_sFolder = pattern;
  // The test support gave the test a registry of its own, beside this folder: the servers are
  // registered into it afresh.
  ASSERT_EQ(RunRegsvr({BinaryFolder() + "/libvlcore.so"}), 0);
  ASSERT_EQ(RunRegsvr({BinaryFolder() + "/libvlpages.so"}), 0);
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  m_bComInitialised = true;
  Variabler() = VariablerState{};
  // The desktop files the program writes go to the test's folder, never to the user's.
  setenv("XDG_DATA_HOME", (m_sFolder + "/data").c_str(), 1);
  // On the virtual clock a second start's waits for the first window must move it, or a
  // start that finds the lock taken and no window would look for ever.
  SetHandOverRetryWait([](DWORD ms) { ptest_advance_clock(ms); });
  ptest_set_modal_idle_proc(AnswerUnexpectedMessageBox, nullptr);
  m_host = std::make_unique<FakeHost>();
}

void EngineTest::TearDown() {
  if (m_host) { EXPECT_EQ(m_host->m_iUnexpectedDialogs, 0) << "a file dialog nobody expected"; }
  ResetProcessState();
  m_host.reset();
  Variabler() = VariablerState{};
  if (m_bComInitialised) CoUninitialize();
  m_bComInitialised = false;
}

}  // namespace apptest
