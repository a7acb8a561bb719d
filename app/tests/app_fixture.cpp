#include "app_fixture.h"

#include "MainModule.h"
#include "Variabler.h"
#include "fCdlg.h"
#include "frmMain.h"
#include "frmSplash.h"

#include "runtime/forms/forms_collection.h"

#include "objbase.h"
#include "platform/testing.h"
#include "windows.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace apptest {

std::string FixturePath(std::string_view name) {
  const char* folder = std::getenv("QUORVEL_TEST_FIXTURES");
  return std::string(folder ? folder : "fixtures") + "/" + std::string(name);
}

std::string Fixture(std::string_view name) { return ReadFileBytes(FixturePath(name)); }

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

SavedEnvironment::SavedEnvironment() {
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    m_tValues.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
}

void SavedEnvironment::Restore() const {
  std::vector<std::string> added;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    if (!m_tValues.contains(name)) added.push_back(name);
  }
  for (const std::string& name : added) unsetenv(name.c_str());
  for (const auto& [name, value] : m_tValues) setenv(name.c_str(), value.c_str(), 1);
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

// What a test leaves in the platform's and the program's process-wide state. The forms go
// first (their unload may still read the scripted answers and the variables), unsaved edits
// forgotten so that no leftover document asks about them.
void ResetProcessState() {
  Variabler().g_bModified = false;
  ptest_message_box_clear_script();
  ptest_clear_dialog_scripts();
  ptest_set_modal_idle_proc(nullptr, nullptr);
  std::vector<runtime::com::ComPtr<runtime::forms::Form>> loaded;
  for (runtime::forms::Form* form : runtime::forms::Forms()) loaded.emplace_back(form);
  for (const auto& form : loaded) ADD_FAILURE() << "the test left form " << form->Name() << " loaded";
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
    if ((*it)->IsLoaded()) (*it)->Unload();
  loaded.clear();
  // A default instance that was made but never loaded holds its objects past COM otherwise.
  for (const std::type_index type :
       {std::type_index(typeid(frmMain)), std::type_index(typeid(frmSplash)), std::type_index(typeid(fCdlg))})
    if (runtime::forms::Form* form = runtime::forms::forms_detail::find_default_instance(type))
      runtime::forms::release_default_instance(*form);
  ReleaseInstance();
  SetHandOverRetryWait(nullptr);
  ptest_message_box_clear_script();
  ptest_clear_dialog_scripts();
  ptest_registry_set_busy_timeout(0);
}

}  // namespace

void EngineTest::SetUp() {
  m_env = std::make_unique<SavedEnvironment>();
  const char* tmp = std::getenv("QUORVEL_TEST_TMP");
  std::string pattern = std::string(tmp ? tmp : "/tmp") + "/pages-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  m_sFolder = pattern;
  // A registry of the test's own, beside its folder (tests list what is in the folder): what an
  // earlier test stored (settings, recent files, registrations) is not there, as in a process
  // of its own.
  m_sRegistryFolder = m_sFolder + ".registry";
  ASSERT_EQ(::mkdir(m_sRegistryFolder.c_str(), 0700), 0);
  setenv("QUORVEL_REGISTRY", (m_sRegistryFolder + "/registry.sqlite3").c_str(), 1);
  ptest_registry_reopen();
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
  if (m_env) m_env->Restore();
  ptest_registry_reopen();
  if (!m_sRegistryFolder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_sRegistryFolder, ec);
  }
}

}  // namespace apptest
