// CommandButton: a window of the platform's "BUTTON" class. Default makes it the button Enter
// presses on its form, Cancel the one Esc presses. Style 1 (graphical) draws its Picture above
// the caption.
#pragma once

#include "runtime/forms/control.h"

#include <olectl.h>

namespace runtime::forms {

class CommandButton : public Control {
 public:
  CommandButton(Container& container, std::string_view name);
  ~CommandButton() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Default() const;
  void SetDefault(bool value);
  bool Cancel() const;
  void SetCancel(bool value);
  // 0 standard, 1 graphical; set before the form loads.
  int Style() const { return style_; }
  void SetStyle(int style);
  IPictureDisp* Picture() const { return picture_.get(); }
  void SetPicture(IPictureDisp* picture);
  // Setting Value to true presses the button (runs Click).
  void SetValue(bool value);

  void on_command(WORD code) override;
  bool on_draw_item(const DRAWITEMSTRUCT& item) override;
  std::string_view access_caption() const override { return caption_; }

 protected:
  LPCSTR window_class() const override { return "BUTTON"; }
  DWORD window_style() const override;
  std::string window_text() const override { return caption_; }
  bool on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void define_members(LateMembers& members) override;

 private:
  std::string caption_;
  int style_ = 0;
  com::ComPtr<IPictureDisp> picture_;
};

}  // namespace runtime::forms
