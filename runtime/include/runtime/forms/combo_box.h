// ComboBox: a window of the platform's "COMBOBOX" class. Style 0 drop-down combo, 1 simple
// combo, 2 drop-down list (the text is the selected item's). Click when the selection changes,
// Change when the edit part's text changes.
#pragma once

#include "runtime/forms/list_control.h"

namespace runtime::forms {

class ComboBox : public ListControl {
 public:
  ComboBox(Container& container, std::string_view name);

  // Set before the form loads.
  int Style() const { return style_; }
  void SetStyle(int style);
  std::string Text() const;
  // With style 2 the text must be one of the items (it selects it); 383 otherwise.
  void SetText(std::string text);

  Event<void()> Change;

  void on_command(WORD code) override;

 protected:
  LPCSTR window_class() const override { return "COMBOBOX"; }
  DWORD window_style() const override;
  std::string window_text() const override { return text_; }
  RECT window_rect() const override;
  void before_destroy() override;
  void define_members(LateMembers& members) override;

 private:
  int style_ = 0;
  std::string text_;
  bool setting_text_ = false;
};

}  // namespace runtime::forms
