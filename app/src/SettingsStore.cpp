/*
 * Turns the settings store's status into text for the user. SettingsStoreProblem asks the platform
 * store whether it can be used and builds a message with its path, the reason, the error number
 * and a remedy; CheckSettingsStore shows that message in a critical box and returns false.
 * SettingsStoreFailureReason and SettingsNotKeptText report a later failure to keep settings,
 * preferring the store's own reason to the caller's description.
 */
#include "SettingsStore.h"

#include "AppSettings.h"

#include "runtime/forms/constants.h"
#include "runtime/forms/msg_box.h"

#include "platform/registry_store.h"
#include "winerror.h"

#include <string_view>

namespace {

constexpr DWORD kPathRoom = 4096;
constexpr DWORD kReasonRoom = 512;

// What the user can do about each kind of failure.
std::string_view Remedy(LSTATUS status) {
  // Any status without a case of its own gets the general folder and disk advice.
  switch (status) {
    case ERROR_REGISTRY_CORRUPT:
      return "Restore the file from a backup, or remove it to start again with new settings (a new store is made "
             "at the next start).";
    case ERROR_ACCESS_DENIED: return "Make the file and its folder writable for you, then start again.";
    case ERROR_LOCK_VIOLATION:
      return "Close the other program that has the store open for writing (a database tool, for example), then "
             "start again.";
    default: return "Check that its folder can be made and written and that the disk is not full, then start again.";
  }
}

}  // namespace

std::optional<std::string> SettingsStoreProblem() {
  // Both buffers start zero-filled, so one that the call leaves unwritten reads as an empty
  // string.
  char path[kPathRoom] = {};
  char reason[kReasonRoom] = {};
  const LSTATUS status = platform_registry_store(path, sizeof path, reason, sizeof reason);
  if (status == ERROR_SUCCESS) return std::nullopt;
  // The parts are separated by CR LF pairs, with a blank line between them.
  std::string text = std::string(kAppTitle) + " cannot start: its settings store cannot be used, because " + reason +
                     ".\r\n\r\nThe store is the file \"" + path + "\" (error " + std::to_string(status) + ").\r\n\r\n" +
                     std::string(Remedy(status));
  return text;
}

std::string SettingsStoreFailureReason() {
  char path[kPathRoom] = {};
  char reason[kReasonRoom] = {};
  const LSTATUS status = platform_registry_store_failure(path, sizeof path, reason, sizeof reason);
  // An empty result tells SettingsNotKeptText that the store has no failure to report.
  if (status == ERROR_SUCCESS) return {};
  return std::string("the settings store \"") + path + "\" cannot be used: " + reason;
}

std::string SettingsNotKeptText(std::string_view sWhat, std::string_view sDescription) {
  std::string why = SettingsStoreFailureReason();
  // With no store failure, SettingsNotKeptText("The window size", "the disk is full") gives "The
  // window size could not be kept, because the disk is full."
  if (why.empty()) why = std::string(sDescription);
  return std::string(sWhat) + " could not be kept, because " + why + ".";
}

bool CheckSettingsStore() {
  std::optional<std::string> problem = SettingsStoreProblem();
  if (!problem) return true;
  runtime::forms::MsgBox(*problem, runtime::forms::rtCritical | runtime::forms::rtOKOnly, kAppTitle);
  return false;
}
