// TextBox: a window of the platform's "EDIT" class. Assigning a different Text from code runs
// Change, as typing does; the same text runs nothing.
//
//   txtAuthor.Change.connect(this, &frmDocument::txtAuthor_Change);
//   txtAuthor.SetText(author);      // txtAuthor_Change runs
#pragma once

#include "runtime/forms/control.h"

namespace runtime::forms {

class TextBox : public Control {
 public:
  TextBox(Container& container, std::string_view name);

  std::string Text() const;
  void SetText(std::string text);
  LONG SelStart() const;
  void SetSelStart(LONG start);
  LONG SelLength() const;
  void SetSelLength(LONG length);
  std::string SelText() const;
  void SetSelText(std::string_view text);

  // Set before the form loads (the runtime raises kErrSetNotSupportedAtRunTime afterwards, as these
  // shape the window).
  bool MultiLine() const { return multi_line_; }
  void SetMultiLine(bool value);
  int ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(int value);
  int Alignment() const { return alignment_; }
  void SetAlignment(int value);
  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int value);
  bool HideSelection() const { return hide_selection_; }
  void SetHideSelection(bool value);

  bool Locked() const { return locked_; }
  void SetLocked(bool value);
  LONG MaxLength() const { return max_length_; }
  void SetMaxLength(LONG value);
  const std::string& PasswordChar() const { return password_char_; }
  void SetPasswordChar(std::string value);

  Event<void()> Change;

  void on_command(WORD code) override;
  LRESULT on_ctl_color(HDC dc) override;
  bool wants_return() const override { return multi_line_; }

 protected:
  LPCSTR window_class() const override { return "EDIT"; }
  DWORD window_style() const override;
  DWORD window_ex_style() const override;
  std::string window_text() const override { return text_; }
  void after_create() override;
  void before_destroy() override;
  void define_members(LateMembers& members) override;

 private:
  void design_only();

  std::string text_;
  bool multi_line_ = false;
  int scroll_bars_ = 0;
  int alignment_ = 0;
  int border_style_ = 1;
  bool hide_selection_ = true;
  bool locked_ = false;
  LONG max_length_ = 0;
  std::string password_char_;
  bool setting_text_ = false;
};

}  // namespace runtime::forms
