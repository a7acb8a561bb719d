#include "MainModule.h"

#include "AppSettings.h"
#include "CommandPath.h"
#include "ComponentRegistration.h"
#include "DesktopProjection.h"
#include "SettingsStore.h"
#include "ShownPath.h"
#include "TextArgument.h"
#include "Variabler.h"
#include "frmMain.h"
#include "frmSplash.h"

#include "vlcore/vlRegistry.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/app.h"
#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/command_line.h"
#include "runtime/error.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/msg_box.h"

#include "objbase.h"
#include "windows.h"

#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr std::string_view kMutexSuffix = "_APPLICATION_MUTEX";
constexpr std::string_view kPropertySuffix = "_APPLICATION";
// Where the program file is, joined to the folder the runtime reports.
constexpr std::string_view kProgramFile = "/quortesh";
constexpr std::string_view kSetupUserKey = "Software\\Microsoft\\MS Setup (ACME)\\User Info";
constexpr std::string_view kSetupUserValue = "DefName";
constexpr LONG kBuildDigits = 4;
const HANDLE kTagValue = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1));

RetryWait& RetryWaiter() {
  static RetryWait wait = [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return wait;
}

// The user name setup programs record; "" when there is none.
std::string SetupUserName() {
  runtime::com::ComPtr<vlRegistry> registry;
  runtime::com::check(CoCreateInstance(CLSID_vlRegistry, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(registry.put())));
  runtime::com::check(registry->put_ClassKey(vlHKEY_CURRENT_USER));
  runtime::com::check(registry->put_SectionKey(runtime::com::Bstr(kSetupUserKey).get()));
  runtime::com::check(registry->put_ValueKey(runtime::com::Bstr(kSetupUserValue).get()));
  runtime::com::check(registry->put_ValueType(vlREG_SZ));
  runtime::com::Variant value;
  runtime::com::check(registry->get_Value(value.put()));
  if (value.vt != VT_BSTR) return {};
  return std::string(runtime::com::bstr_view(value.bstrVal));
}

void WriteStartSettings() {
  VariablerState& v = Variabler();
  const runtime::Application& app = runtime::App();
  v.g_sBuild = BuildText(app.Revision());
  AppSettings settings;
  settings.Set(kSettingVersion, VersionText(app.Major(), app.Minor()));
  settings.Set(kSettingLocation, app.Path() + std::string(kProgramFile));
  if (settings.Get(kSettingAuthor).empty()) settings.Set(kSettingAuthor, SetupUserName());
}

void StartFirstInstance() {
  VariablerState& v = Variabler();
  // A registration written by an earlier run (or edited since) reaches the desktop's files.
  TryProjectAssociationsToDesktop();
  frmSplash& splash = runtime::forms::default_instance<frmSplash>();
  splash.Show();
  splash.Refresh();
  // The main window's load already reaches the window through g_frmMain.
  frmMain& main = runtime::forms::default_instance<frmMain>();
  v.g_frmMain = &main;
  main.Show();
  // The splash goes once the main window is on screen, not only created.
  main.Refresh();
  splash.Unload();
}

// The second start's own word when its page did not reach the running instance: the user's
// double click must never do nothing without a word.
void TellNotHandedOver(std::string_view sCommand, std::string_view sReason) {
  std::string text = std::string(kHandOverFailed) + "...";
  const std::string path = CommandPath(sCommand);
  if (!path.empty()) text += "\r\n" + ShownPath(path);
  text += "\r\n" + std::string(sReason);
  runtime::forms::MsgBox(text, runtime::forms::rtExclamation | runtime::forms::rtOKOnly, kAppTitle);
  Variabler().g_iExitCode = kExitNotHandedOver;
}

std::string NotDeliveredReason(DWORD error, size_t cbPayload) {
  switch (error) {
    case ERROR_TIMEOUT:
      return std::string(kAppTitle) + " did not answer within " + std::to_string(kHandOverTimeoutMs / 1000) +
             " seconds.";
    case ERROR_INVALID_PARAMETER:
      return "The path is too long to be handed over (" + std::to_string(cbPayload) + " bytes).";
    default: return std::string(kAppTitle) + " could not be reached; it may have ended.";
  }
}

// Hands the command line to the running instance; why it did not get there, if it did not.
std::optional<std::string> HandOver(HWND other, const std::string& command) {
  if (command.empty() && IsWindowVisible(other)) {
    ActivateWindow(other);
    return std::nullopt;
  }
  std::vector<BYTE> payload = HandOverPayload(command);
  COPYDATASTRUCT data{};
  data.dwData = 0;
  data.cbData = static_cast<DWORD>(payload.size());
  data.lpData = payload.data();
  DWORD_PTR result = 0;
  SetLastError(ERROR_SUCCESS);
  const LRESULT sent = SendMessageTimeoutA(other, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                                           kHandOverTimeoutMs, &result);
  if (sent && result) return std::nullopt;
  if (!sent) return NotDeliveredReason(GetLastError(), payload.size());
  return std::string(kAppTitle) + " did not take it.";
}

// A second start writes what every start writes when the store lets it; the hand-over does not
// depend on it (the running instance keeps the settings), so a store it cannot use is not told.
void WriteStartSettingsOfSecondStart() {
  if (SettingsStoreProblem()) return;
  try {
    if (!RegisterMissingComponents(runtime::App().Path()).empty()) return;
    WriteStartSettings();
  } catch (const runtime::Error&) {}
}

// The component libraries lie beside the program; their registrations go with a removed store.
bool CheckComponents() {
  const std::vector<std::string> failures = RegisterMissingComponents(runtime::App().Path());
  if (failures.empty()) return true;
  std::string text = std::string(kAppTitle) +
                     " cannot start: its component libraries are not registered and could "
                     "not be registered again:";
  for (const std::string& f : failures) text += "\r\n" + f;
  runtime::forms::MsgBox(text, runtime::forms::rtCritical | runtime::forms::rtOKOnly, kAppTitle);
  return false;
}

}  // namespace

std::string InstanceMutexName() { return std::string(kAppTitle) + std::string(kMutexSuffix); }
std::string InstancePropertyName() { return std::string(kAppTitle) + std::string(kPropertySuffix); }

void Main() {
  VariablerState& v = Variabler();
  if (!IsFirstInstance(InstanceMutexName())) {
    // The page goes over first: that needs only the window system, while the start's settings
    // need the store and the component libraries, which the running instance need not wait for.
    // The running instance works in another folder: a relative name means this start's folder.
    const std::string command = AbsoluteCommand(runtime::Command());
    std::optional<std::string> notHandedOver;
    // The mutex is there: its holder may still be loading, before its window is tagged, so a
    // command line is not given up at the first look.
    if (!FindPreviousInstanceWithin(kHandOverRetryMs))
      notHandedOver = std::string(kAppTitle) + " is starting or running, but its window did not appear within " +
                      std::to_string(kHandOverRetryMs / 1000) + " seconds.";
    else notHandedOver = HandOver(v.g_hOtherWindow, command);
    WriteStartSettingsOfSecondStart();
    if (notHandedOver) TellNotHandedOver(command, *notHandedOver);
    return;
  }
  // Said in words here, not as the failure of the first settings object.
  if (!CheckSettingsStore() || !CheckComponents()) {
    ReleaseInstance();
    v.g_iExitCode = kExitCannotStart;
    return;
  }
  WriteStartSettings();
  StartFirstInstance();
}

bool IsFirstInstance(std::string_view sMutexName) {
  VariablerState& v = Variabler();
  const std::string name(sMutexName);
  v.g_hMutex = CreateMutexA(nullptr, TRUE, name.c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (v.g_hMutex) CloseHandle(v.g_hMutex);
    v.g_hMutex = nullptr;
    return false;
  }
  return true;
}

void FindPreviousInstance() {
  Variabler().g_hOtherWindow = nullptr;
  EnumWindows(EnumWindowsCallback, 0);
}

BOOL CALLBACK EnumWindowsCallback(HWND hwnd, LPARAM /*lParam*/) {
  if (IsApplicationWindow(hwnd)) {
    Variabler().g_hOtherWindow = hwnd;
    return 0;
  }
  return 1;
}

bool IsApplicationWindow(HWND hwnd) { return GetPropA(hwnd, InstancePropertyName().c_str()) == kTagValue; }

void TagApplicationWindow(HWND hwnd) { SetPropA(hwnd, InstancePropertyName().c_str(), kTagValue); }

void ActivateWindow(HWND hwnd) {
  if (IsIconic(hwnd)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetForeground(hwnd);
}

void SetForeground(HWND hwnd) { SetForegroundWindow(hwnd); }

void ReleaseInstance() {
  VariablerState& v = Variabler();
  if (v.g_hMutex) CloseHandle(v.g_hMutex);
  v.g_hMutex = nullptr;
}

std::string VersionText(LONG lMajor, LONG lMinor) {
  return std::to_string(lMajor) + ".0" + std::to_string(lMinor) + "a";
}

std::string BuildText(LONG lRevision) {
  std::string text = std::to_string(lRevision);
  if (static_cast<LONG>(text.size()) < kBuildDigits) text.insert(0, kBuildDigits - text.size(), '0');
  return text;
}

std::vector<BYTE> HandOverPayload(std::string_view sCommand) {
  if (sCommand.empty()) return {0};
  return {sCommand.begin(), sCommand.end()};
}

void SetHandOverRetryWait(RetryWait wait) {
  RetryWaiter() =
      wait ? std::move(wait) : RetryWait([](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

bool FindPreviousInstanceWithin(DWORD ms) {
  const ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    FindPreviousInstance();
    if (Variabler().g_hOtherWindow) return true;
    if (GetTickCount64() >= deadline) return false;
    RetryWaiter()(kHandOverRetryStepMs);
  }
}
