// Clipboard: the program's text on the platform clipboard (CF_TEXT, UTF-8).
//
//   Clipboard().Clear();
//   Clipboard().SetText(txtMetaElements.Text());
#pragma once

#include <string>
#include <string_view>

namespace runtime::forms {

class ClipboardObject {
 public:
  // Empties the clipboard.
  void Clear();
  // Puts the text on the clipboard in place of what was there.
  void SetText(std::string_view text);
  // The clipboard's text; "" when it holds none.
  std::string GetText() const;
  // Whether the clipboard holds text.
  bool HasText() const;
};

ClipboardObject& Clipboard();

}  // namespace runtime::forms
