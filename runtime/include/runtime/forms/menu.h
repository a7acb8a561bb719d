// Menu: an item of a form's menu bar or of one of its menus, defined in code. A caption's "&"
// marks the access key; a caption of "-" is a separator. A shortcut is shown after a tab
// ("&Open...\tCtrl+O") and works as an accelerator while the form is active. Click runs when the
// item is chosen (for an item with sub-items: when its menu opens).
//
//   Menu mnuFileTop{*this, "mnuFileTop"};                 // on the menu bar
//   Menu mnuFileOpen{mnuFileTop, "mnuFileOpen"};
//   mnuFileTop.SetCaption("&File");
//   mnuFileOpen.SetCaption("&Open...");
//   mnuFileOpen.SetShortcut('O', rtCtrlMask);
//   mnuFileOpen.Click.connect(this, &frmMain::mnuFileOpen_Click);
//   PopupMenu(mnuPopup);                                  // Form::PopupMenu, at the pointer
#pragma once

#include "runtime/forms/event.h"
#include "runtime/forms/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace runtime::forms {

class Form;

class Menu : public RuntimeObject {
 public:
  Menu(Form& form, std::string_view name);
  Menu(Menu& parent, std::string_view name);
  ~Menu() override;

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  std::string type_name() const override { return "Menu"; }

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // The accelerator: a virtual key and rtShiftMask/rtCtrlMask/rtAltMask; key 0 for none.
  void SetShortcut(UINT key, int shift);
  UINT ShortcutKey() const { return shortcut_key_; }
  int ShortcutShift() const { return shortcut_shift_; }
  // "Ctrl+O", "F5", "Shift+Del"; empty without a shortcut.
  std::string ShortcutText() const;

  Event<void()> Click;

  // ---- For the runtime ----
  Form& form() const { return form_; }
  Menu* parent() const { return parent_; }
  const std::vector<Menu*>& items() const { return items_; }
  bool is_separator() const { return caption_ == "-"; }
  // The text the platform's menu shows: caption, then a tab and the shortcut.
  std::string menu_text() const;
  // The command id of the item in its form's menus (unique per form).
  UINT command_id() const { return command_id_; }
  // Whether the item can run now: it and every menu above it visible and enabled.
  bool available() const;
  void set_index(int index) { index_ = index; }
  // Items list in the order they were declared; array elements stand where their array was.
  static double next_order();
  void set_order(double order);
  void copy_design_from(const Menu& model);
  void attach_loaded();
  void detach_loaded() {}
  // A menu item runs its click.
  void press() { Click.raise(); }

 protected:
  void define_members(LateMembers& members) override;

 private:
  void changed();

  Form& form_;
  Menu* parent_ = nullptr;
  std::string name_;
  int index_ = -1;
  std::string caption_;
  bool enabled_ = true;
  bool checked_ = false;
  bool visible_ = true;
  std::string tag_;
  UINT shortcut_key_ = 0;
  int shortcut_shift_ = 0;
  UINT command_id_ = 0;
  double order_ = 0;
  std::vector<Menu*> items_;
};

}  // namespace runtime::forms
