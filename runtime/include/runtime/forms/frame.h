// Frame: a window of its own class that groups controls under an etched border with a caption.
#pragma once

#include "runtime/forms/container.h"
#include "runtime/forms/control.h"

namespace runtime::forms {

class Frame : public Control, public Container {
 public:
  Frame(Container& container, std::string_view name);

  // Control and Container both declare form(); this override answers with the Control's form,
  // which resolves the ambiguity between the two bases.
  Form& form() override { return Control::form(); }
  // The frame's own window is what it offers as the container window to the controls placed in it.
  HWND container_window() override { return hWnd(); }
  Container* as_container() override { return this; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int style);

  std::string_view access_caption() const override { return caption_; }
  // Returning true makes the "&" access key in the caption pass the focus on, as Label's does.
  bool access_key_passes_focus() const override { return true; }

 protected:
  LPCSTR window_class() const override;
  // WS_CLIPCHILDREN keeps the frame's own painting of its border and caption from drawing over its
  // child windows.
  DWORD window_style() const override { return WS_CLIPCHILDREN; }
  std::string window_text() const override { return caption_; }
  void after_create() override;
  void before_destroy() override;
  bool on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void paint_window() override;
  void define_members(LateMembers& members) override;

 private:
  std::string caption_;
  int border_style_ = 1;
};

}  // namespace runtime::forms
