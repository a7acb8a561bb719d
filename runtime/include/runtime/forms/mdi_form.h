// MDIForm: the program's frame window with an "MDIClient" area that holds its MDI child forms
// (forms with MDIChild true). Aligned picture boxes dock to its edges and the client takes the
// rest. Closing it asks the frame and then every child (QueryUnload with rtFormMDIForm), unloads
// the children one by one and the frame last; a Cancel anywhere stops the whole close.
//
//   class frmMain : public runtime::forms::MDIForm {
//    public:
//     frmMain() : MDIForm("frmMain") {}
//     PictureBox picBar{*this, "picBar"};
//    protected:
//     void MDIForm_Load() override { ... }
//     void MDIForm_Unload(int& Cancel) override { ... }
//   };
#pragma once

#include "runtime/forms/form.h"

namespace runtime::forms {

// Arrange
inline constexpr int rtCascade = 0;
inline constexpr int rtTileHorizontal = 1;
inline constexpr int rtTileVertical = 2;
inline constexpr int rtArrangeIcons = 3;

class MDIForm : public Form {
 public:
  explicit MDIForm(std::string_view type_name);
  ~MDIForm() override;

  // The active MDI child, or null.
  Form* ActiveForm() const;
  void Arrange(int arrangement);
  // Children are shown when they load.
  bool AutoShowChildren() const { return auto_show_children_; }
  void SetAutoShowChildren(bool value) { auto_show_children_ = value; }
  // The "MDIClient" window (0 while the frame is not loaded).
  HWND client_window() const { return client_; }
  // The loaded children, in the order they were loaded.
  std::vector<Form*> children() const;

  bool unload_with_mode(int mode) override;
  bool pre_translate(MSG& msg) override;

  // The program's MDI form (a program has one), or null.
  static MDIForm* instance();

 protected:
  virtual void MDIForm_Initialize() {}
  virtual void MDIForm_Load() {}
  virtual void MDIForm_Resize() {}
  virtual void MDIForm_Activate() {}
  virtual void MDIForm_Deactivate() {}
  virtual void MDIForm_QueryUnload(int& Cancel, int UnloadMode) {}
  virtual void MDIForm_Unload(int& Cancel) {}
  virtual void MDIForm_Terminate() {}

  void Form_Initialize() override { MDIForm_Initialize(); }
  void Form_Load() override { MDIForm_Load(); }
  void Form_Resize() override { MDIForm_Resize(); }
  void Form_Activate() override { MDIForm_Activate(); }
  void Form_Deactivate() override { MDIForm_Deactivate(); }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override { MDIForm_QueryUnload(Cancel, UnloadMode); }
  void Form_Unload(int& Cancel) override { MDIForm_Unload(Cancel); }
  void Form_Terminate() override { MDIForm_Terminate(); }

  DWORD window_style() const override;
  HWND create_form_window(DWORD style, DWORD ex_style, RECT outer) override;
  LRESULT default_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  void layout() override;
  void define_members(LateMembers& members) override;

 private:
  HWND client_ = nullptr;
  bool auto_show_children_ = true;
};

}  // namespace runtime::forms
