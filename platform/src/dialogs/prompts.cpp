#include "dialogs/prompts.h"

#include <string>

#include "dialogs/dialog_script.h"
#include "winuser.h"

namespace platform::dialogs {

#if __has_include("winuser_controls.h")
bool prompt(HWND over, std::string_view caption, std::string_view text, PromptKind kind) {
  set_record_text(last_dialog().last_prompt, text);
  const std::string caption_text(caption);
  const std::string body(text);
  const UINT type = kind == PromptKind::Question ? (MB_YESNO | MB_ICONWARNING) : (MB_OK | MB_ICONWARNING);
  const int answer = MessageBoxA(over, body.c_str(), caption_text.c_str(), type);
  return kind == PromptKind::Question ? answer == IDYES : true;
}
#else
// The message box comes with the platform's dialog controls; until they are built, the prompt
// is recorded and answered the safe way: a question (replace, create) is declined.
bool prompt(HWND, std::string_view, std::string_view text, PromptKind kind) {
  set_record_text(last_dialog().last_prompt, text);
  return kind != PromptKind::Question;
}
#endif

}  // namespace platform::dialogs
