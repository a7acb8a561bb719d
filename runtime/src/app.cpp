/*
 * Answers the App object's questions about the running program: its folder, its file name without
 * extension, its version numbers and version-resource strings, and a title the program may set.
 * The file facts come from the executable's path and version resource, read once on the first
 * question and kept for the process. Without a version resource the numbers and strings keep their
 * defaults. The title is kept apart under its own lock and falls back to the file name until
 * SetTitle is called; rtest_forget_title returns it to that state.
 */
#include "runtime/app.h"
#include "runtime/testing_process.h"

#include <winbase.h>
#include <winres.h>

#include <climits>
#include <cstdio>
#include <vector>

namespace runtime {
namespace {

// Retries with a doubled buffer while the returned length fills the whole buffer, since a name
// that fits leaves room after its last character; zero means the call failed and gives an empty
// path.
std::string program_file() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string version_text(const std::vector<BYTE>& block, const std::string& language, const char* name) {
  std::string sub = "\\StringFileInfo\\" + language + "\\" + name;
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), sub.c_str(), &value, &length) || !value || length == 0) return {};
  // The length counts the terminator.
  return std::string(static_cast<const char*>(value), length - 1);
}

}  // namespace

const Application::Facts& Application::facts() const {
  std::call_once(loaded_, [this] {
    std::string file = program_file();
    size_t slash = file.rfind('/');
    if (slash != std::string::npos) {
      // A file directly under the root keeps "/" as its folder; "/usr/bin/tool.bin" gives path
      // "/usr/bin" and name "tool".
      facts_.path = slash == 0 ? "/" : file.substr(0, slash);
      facts_.exe_name = file.substr(slash + 1);
    } else {
      facts_.exe_name = file;
    }
    // The extension is what follows the last "." of the file name (a leading "." is no extension).
    size_t dot = facts_.exe_name.rfind('.');
    if (dot != std::string::npos && dot > 0) facts_.exe_name.resize(dot);

    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    // Returning here leaves every version field at its default, while path and name are already
    // set.
    if (size == 0) return;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA(file.c_str(), handle, size, block.data())) return;
    LPVOID value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\", &value, &length) && value && length >= sizeof(VS_FIXEDFILEINFO)) {
      const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
      facts_.major = HIWORD(fixed->dwFileVersionMS);
      facts_.minor = LOWORD(fixed->dwFileVersionMS);
      facts_.revision = LOWORD(fixed->dwFileVersionLS);
    }
    // Key used when the resource has no translation table; otherwise the first language and code
    // page pair is formatted as eight hex digits, so 0x0407 and 0x04E4 become "040704E4".
    std::string language = "040904B0";
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length) && value && length >= 4) {
      const auto* words = static_cast<const WORD*>(value);
      char text[16];
      std::snprintf(text, sizeof text, "%04X%04X", words[0], words[1]);
      language = text;
    }
    facts_.company = version_text(block, language, "CompanyName");
    facts_.product = version_text(block, language, "ProductName");
    facts_.description = version_text(block, language, "FileDescription");
    facts_.copyright = version_text(block, language, "LegalCopyright");
    facts_.trademarks = version_text(block, language, "LegalTrademarks");
    facts_.comments = version_text(block, language, "Comments");
  });
  return facts_;
}

// A title set to an empty string still counts as set and comes back empty. EXEName is called after
// the lock is released, so loading the facts never runs under the title lock.
std::string Application::Title() const {
  {
    std::lock_guard guard(title_lock_);
    if (title_set_) return title_;
  }
  return EXEName();
}

void Application::SetTitle(std::string title) {
  std::lock_guard guard(title_lock_);
  title_ = std::move(title);
  title_set_ = true;
}

std::string Application::Path() const { return facts().path; }
std::string Application::EXEName() const { return facts().exe_name; }
LONG Application::Major() const { return facts().major; }
LONG Application::Minor() const { return facts().minor; }
LONG Application::Revision() const { return facts().revision; }
std::string Application::CompanyName() const { return facts().company; }
std::string Application::ProductName() const { return facts().product; }
std::string Application::FileDescription() const { return facts().description; }
std::string Application::LegalCopyright() const { return facts().copyright; }
std::string Application::LegalTrademarks() const { return facts().trademarks; }
std::string Application::Comments() const { return facts().comments; }

HINSTANCE Application::hInstance() const { return GetModuleHandleA(nullptr); }

void rtest_forget_title() {
  Application& app = App();
  std::lock_guard guard(app.title_lock_);
  app.title_.clear();
  app.title_set_ = false;
}

Application& App() {
  static Application app;
  return app;
}

}  // namespace runtime
