// CheckBox: a window of the platform's "BUTTON" class. Value 0 unchecked, 1 checked, 2 grayed.
// A click of the user toggles it; assigning a different Value from code runs Click as a click
// does, and assigning the value it already has runs nothing.
#pragma once

#include "runtime/forms/control.h"

namespace runtime::forms {

class CheckBox : public Control {
 public:
  CheckBox(Container& container, std::string_view name);

  int Value() const { return value_; }
  void SetValue(int value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // 0 the box on the left of the caption, 1 on the right.
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);

  void on_command(WORD code) override;
  LRESULT on_ctl_color(HDC dc) override;
  // The access key toggles the box as a click does.
  void press() override;
  std::string_view access_caption() const override { return caption_; }

 protected:
  LPCSTR window_class() const override { return "BUTTON"; }
  DWORD window_style() const override;
  std::string window_text() const override { return caption_; }
  void after_create() override;
  void define_members(LateMembers& members) override;

 private:
  int value_ = 0;
  std::string caption_;
  int alignment_ = 0;
};

}  // namespace runtime::forms
