// Label: windowless text drawn by its container, with an "&" access key that moves the focus to
// the next control in the tab order.
#pragma once

#include "runtime/forms/control.h"

namespace runtime::forms {

class Label : public Control {
 public:
  Label(Container& container, std::string_view name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);
  // AutoSize fits the label to its caption (keeping the width when WordWrap is on).
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool value);
  // 0 transparent, 1 opaque (BackColor).
  int BackStyle() const { return back_style_; }
  void SetBackStyle(int style);
  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int style);

  void draw(HDC dc) override;
  std::string_view access_caption() const override { return caption_; }
  bool access_key_passes_focus() const override { return true; }
  void SetFont(const forms::Font& font) override;

 protected:
  void define_members(LateMembers& members) override;

 private:
  void fit();
  UINT text_format() const;

  std::string caption_;
  int alignment_ = 0;
  bool auto_size_ = false;
  bool word_wrap_ = false;
  int back_style_ = 1;
  int border_style_ = 0;
};

}  // namespace runtime::forms
