#include "runtime/forms/msg_box.h"

#include "runtime/app.h"
#include "runtime/forms/constants.h"

#include <winuser.h>

#include <cstdio>
#include <string>

namespace runtime::forms {
namespace {

// The answer of the box's default button, for a platform without message boxes.
[[maybe_unused]] int default_answer(int buttons) {
  static constexpr int kAnswers[6][3] = {
      {vbOK, vbOK, vbOK},           {vbOK, vbCancel, vbCancel},   {vbAbort, vbRetry, vbIgnore},
      {vbYes, vbNo, vbCancel},      {vbYes, vbNo, vbNo},          {vbRetry, vbCancel, vbCancel},
  };
  int kind = buttons & 7;
  int which = (buttons >> 8) & 3;
  if (kind > 5) kind = 0;
  if (which > 2) which = 0;
  return kAnswers[kind][which];
}

}  // namespace

int MsgBox(std::string_view prompt, int buttons, std::string_view title) {
  std::string text(prompt);
  std::string caption = title.empty() ? App().Title() : std::string(title);
#if __has_include("winuser_controls.h")
  return MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), static_cast<UINT>(buttons));
#else
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return default_answer(buttons);
#endif
}

}  // namespace runtime::forms
