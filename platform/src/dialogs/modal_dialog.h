// The window every common dialog runs in: a top-level dialog frame owned by the caller's
// top-level window, placed at the owner's top-left corner (on the screen's work area when it
// has no owner), with the owner disabled while it runs its own message loop.
#pragma once

#include <string>

#include "dialogs/dialog_script.h"
#include "winuser.h"

namespace platform::dialogs {

class ModalDialog {
 public:
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Creates the window, runs the loop until the dialog ends; true when it was confirmed.
  // False with created() false when the window could not be made.
  bool run();
  bool created() const { return created_; }
  HWND hwnd() const { return hwnd_; }

 protected:
  ModalDialog(HWND owner, std::string title, SIZE size);
  virtual ~ModalDialog();

  void end(bool confirmed);
  const std::string& title() const { return title_; }
  // A child control in the dialog's font, in the tab order of creation.
  HWND add_control(const char* window_class, const char* text, DWORD style, RECT r, int id);
  // The control that gets the focus when the dialog comes up.
  void set_initial_focus(HWND control) { initial_focus_ = control; }
  void resize(SIZE size);

  // Builds the content once the window exists.
  virtual void on_create() {}
  virtual void on_paint(HDC) {}
  // Enter: the default button; checks the input and ends the dialog when it passes.
  virtual void on_ok() = 0;
  virtual void on_click(POINT) {}
  virtual void on_double_click(POINT) {}
  virtual bool on_command(WPARAM, LPARAM) { return false; }
  virtual bool on_key(UINT) { return false; }
  // A scripted answer of the test-control interface.
  virtual void apply_answer(const ScriptedAnswer& answer) = 0;

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  RECT placement() const;
  // The control that had the focus, kept across a nested box that disables the dialog (which
  // takes the focus away) and given back when the dialog is active again.
  void remember_focus();
  void restore_focus();

  HWND owner_;
  std::string title_;
  SIZE size_;
  HWND hwnd_{};
  HWND initial_focus_{};
  HWND saved_focus_{};
  bool created_ = false;
  bool done_ = false;
  bool confirmed_ = false;
};

// The top-level window a dialog is owned by (the given window's root), null for none.
HWND dialog_owner(HWND given);

}  // namespace platform::dialogs
