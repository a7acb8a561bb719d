/*
 * Implements a menu item that belongs to a form and may sit under a parent item, forming a tree
 * whose child lists are ordered by an order number. Each item registers with its form when
 * constructed and unregisters when destroyed. Every property setter reports the change to the form
 * through menus_changed. AddRef and Release forward to the owning form, so a COM reference to an
 * item keeps the form alive. Shortcut text is built from the modifier mask and a key name and
 * appended to the caption after a tab.
 */
#include "runtime/forms/menu.h"

#include "runtime/forms/constants.h"
#include "runtime/forms/form.h"

#include <winuser.h>

#include <algorithm>

namespace runtime::forms {
namespace {

// Command ids count up from here, one per item constructed, shared by every form.
constexpr UINT kFirstMenuCommand = 0x7000;

// Ids are never reused, even after items are destroyed.
UINT next_command_id() {
  static UINT next = kFirstMenuCommand;
  return next++;
}

std::string key_name(UINT key) {
  // Letters and digits name themselves, since their virtual-key codes equal their uppercase ASCII
  // codes.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  // F1 through F16: VK_F1 + 3 gives "F4".
  if (key >= VK_F1 && key <= VK_F1 + 15) return "F" + std::to_string(key - VK_F1 + 1);
  switch (key) {
    case VK_DELETE: return "Del";
    case VK_INSERT: return "Ins";
    case VK_BACK: return "Bksp";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_TAB: return "Tab";
    case VK_SPACE: return "Space";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    // Any other key shows its code, e.g. 186 gives "#186".
    default: return "#" + std::to_string(key);
  }
}

}  // namespace

// One counter for all menus, so items get orders 1, 2, 3 in construction order.
double Menu::next_order() {
  static double next = 0;
  return next += 1;
}

Menu::Menu(Form& form, std::string_view name)
    : form_(form), name_(name), caption_(name), command_id_(next_command_id()), order_(next_order()) {
  form_.register_menu(*this);
}

Menu::Menu(Menu& parent, std::string_view name)
    : form_(parent.form_),
      parent_(&parent),
      name_(name),
      caption_(name),
      command_id_(next_command_id()),
      order_(next_order()) {
  // Appended at the end, since its fresh order is higher than any order next_order has issued
  // before.
  parent_->items_.push_back(this);
  form_.register_menu(*this);
}

void Menu::set_order(double order) {
  order_ = order;
  // A top-level item only records its order.
  if (!parent_) return;
  auto& items = parent_->items_;
  std::erase(items, this);
  // Re-inserted before the first sibling with a higher order, so ties put it after equal siblings;
  // e.g. siblings at 1, 2, 3 and set_order(2.5) place it between 2 and 3.
  auto at = std::find_if(items.begin(), items.end(), [&](const Menu* m) { return m->order_ > order_; });
  items.insert(at, this);
}

Menu::~Menu() {
  // Leaving the parent's list first means the parent keeps no pointer to a destroyed item.
  if (parent_) std::erase(parent_->items_, this);
  form_.unregister_menu(*this);
}

// Counts go to the form, so the item itself is not freed through these.
ULONG STDMETHODCALLTYPE Menu::AddRef() { return form_.AddRef(); }
ULONG STDMETHODCALLTYPE Menu::Release() { return form_.Release(); }

void Menu::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
}

void Menu::SetEnabled(bool enabled) {
  enabled_ = enabled;
  changed();
}

void Menu::SetChecked(bool checked) {
  checked_ = checked;
  changed();
}

void Menu::SetVisible(bool visible) {
  visible_ = visible;
  changed();
}

void Menu::SetShortcut(UINT key, int shift) {
  shortcut_key_ = key;
  // Bits other than shift, ctrl and alt are dropped.
  shortcut_shift_ = shift & (rtShiftMask | rtCtrlMask | rtAltMask);
  changed();
}

std::string Menu::ShortcutText() const {
  // Key 0 means no shortcut, whatever the modifiers.
  if (shortcut_key_ == 0) return {};
  std::string text;
  // Modifiers always appear as Ctrl, Alt, Shift: ctrl and shift with 'S' give "Ctrl+Shift+S".
  if (shortcut_shift_ & rtCtrlMask) text += "Ctrl+";
  if (shortcut_shift_ & rtAltMask) text += "Alt+";
  if (shortcut_shift_ & rtShiftMask) text += "Shift+";
  return text + key_name(shortcut_key_);
}

std::string Menu::menu_text() const {
  std::string shortcut = ShortcutText();
  // The tab puts the shortcut in the menu's right-hand column, e.g. "Open\tCtrl+O".
  return shortcut.empty() ? caption_ : caption_ + "\t" + shortcut;
}

bool Menu::available() const {
  // Usable only if this item and every ancestor are both visible and enabled.
  for (const Menu* m = this; m; m = m->parent_)
    if (!m->visible_ || !m->enabled_) return false;
  return true;
}

void Menu::copy_design_from(const Menu& model) {
  caption_ = model.caption_;
  enabled_ = model.enabled_;
  // A copy always starts unchecked; name, shortcut and tag are left as they are.
  checked_ = false;
  visible_ = model.visible_;
}

void Menu::attach_loaded() { changed(); }

void Menu::changed() { form_.menus_changed(); }

void Menu::define_members(LateMembers& m) {
  m.property<std::string>("Name", [this] { return name_; });
  m.property<LONG>("Index", [this] { return index_; });
  m.property<std::string>(
      "Caption", [this] { return caption_; }, [this](std::string v) { SetCaption(std::move(v)); });
  m.property<bool>(
      "Enabled", [this] { return enabled_; }, [this](bool v) { SetEnabled(v); });
  m.property<bool>(
      "Checked", [this] { return checked_; }, [this](bool v) { SetChecked(v); });
  m.property<bool>(
      "Visible", [this] { return visible_; }, [this](bool v) { SetVisible(v); });
  m.property<std::string>(
      "Tag", [this] { return tag_; }, [this](std::string v) { SetTag(std::move(v)); });
  // Using the object with no member name reads or writes Caption.
  m.set_default("Caption");
}

}  // namespace runtime::forms
