#include "runtime/forms/msg_box.h"

#include "runtime/app.h"

#include <winuser.h>

#include <string>

namespace runtime::forms {

int MsgBox(std::string_view prompt, int buttons, std::string_view title) {
  std::string text(prompt);
  std::string caption = title.empty() ? App().Title() : std::string(title);
  // The box is modal to the window the user works in.
  return MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), static_cast<UINT>(buttons));
}

}  // namespace runtime::forms
