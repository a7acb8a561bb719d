/*
 * Keeps the items of a list-style control in its own vector, with each item's data value and the
 * selected index, and mirrors every change into the window when one exists. The Messages passed in
 * name the concrete control's window messages and notification codes, so the same code drives
 * either kind of list. Items added before the window exists are sent to it in after_create, and
 * the window's selection notifications update list_index_ and raise Click.
 */
#include "runtime/forms/list_control.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <wingdi.h>
#include <winuser.h>

#include <strings.h>

namespace runtime::forms {
namespace {}  // namespace

ListControl::ListControl(Container& container, std::string_view name, std::string_view type_name,
                         const Messages& messages)
    : Control(container, name, type_name), messages_(messages) {}

void ListControl::check_index(int index) const {
  if (index < 0 || index >= ListCount()) raise(kErrInvalidPropertyArrayIndex, {}, "Invalid property array index");
}

void ListControl::AddItem(std::string item, int index) {
  // An index of -1 appends the item, or finds its sorted place. An index equal to ListCount is
  // also allowed and appends.
  if (index < -1 || index > ListCount()) raise(kErrInvalidProcedureCall);
  if (index == -1) {
    index = ListCount();
    if (sorted_) {
      // Alphabetical without regard to case; equal items keep the order they came in.
      index = 0;
      // Because the test is <= 0, a new item goes after any equal ones. With "apple" and "Cherry"
      // listed, "banana" goes to index 1, and a second "apple" also goes to index 1.
      while (index < ListCount() && strcasecmp(items_[static_cast<size_t>(index)].text.c_str(), item.c_str()) <= 0)
        ++index;
    }
  }
  if (HWND hwnd = window())
    SendMessageA(hwnd, messages_.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.c_str()));
  items_.insert(items_.begin() + index, Item{std::move(item), 0});
  // Inserting at or before the selected item moves the selection down one, so it stays on the same
  // item.
  if (list_index_ >= index) ++list_index_;
  new_index_ = index;
}

void ListControl::RemoveItem(int index) {
  check_index(index);
  if (HWND hwnd = window()) SendMessageA(hwnd, messages_.remove, static_cast<WPARAM>(index), 0);
  items_.erase(items_.begin() + index);
  // Removing the selected item leaves nothing selected.
  if (list_index_ == index) list_index_ = -1;
  else if (list_index_ > index) --list_index_;
}

void ListControl::Clear() {
  if (HWND hwnd = window()) SendMessageA(hwnd, messages_.reset, 0, 0);
  items_.clear();
  list_index_ = -1;
}

std::string ListControl::List(int index) const {
  // An index out of range gives an empty string rather than an error.
  if (index < 0 || index >= ListCount()) return {};
  return items_[static_cast<size_t>(index)].text;
}

void ListControl::SetList(int index, std::string text) {
  check_index(index);
  bool selected = list_index_ == index;
  LONG data = items_[static_cast<size_t>(index)].data;
  if (HWND hwnd = window()) {
    // The text is replaced by removing and reinserting the row. That loses the row's data and
    // selection, so both are set again.
    SendMessageA(hwnd, messages_.remove, static_cast<WPARAM>(index), 0);
    SendMessageA(hwnd, messages_.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(hwnd, messages_.set_data, static_cast<WPARAM>(index), data);
    if (selected) SendMessageA(hwnd, messages_.set_current, static_cast<WPARAM>(index), 0);
  }
  items_[static_cast<size_t>(index)].text = std::move(text);
}

void ListControl::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) raise(kErrInvalidPropertyValue);
  // Setting the index that is already selected raises no Click.
  if (index == list_index_) return;
  list_index_ = index;
  if (HWND hwnd = window()) SendMessageA(hwnd, messages_.set_current, static_cast<WPARAM>(index), 0);
  Click.raise();
}

LONG ListControl::ItemData(int index) const {
  check_index(index);
  return items_[static_cast<size_t>(index)].data;
}

void ListControl::SetItemData(int index, LONG data) {
  check_index(index);
  items_[static_cast<size_t>(index)].data = data;
  if (HWND hwnd = window()) SendMessageA(hwnd, messages_.set_data, static_cast<WPARAM>(index), data);
}

void ListControl::SetSorted(bool value) {
  if (window()) raise(kErrSetNotSupportedAtRunTime, {}, "Property is read-only at run time");
  sorted_ = value;
}

void ListControl::after_create() {
  HWND hwnd = window();
  for (size_t i = 0; i < items_.size(); ++i) {
    SendMessageA(hwnd, messages_.insert, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(items_[i].text.c_str()));
    SendMessageA(hwnd, messages_.set_data, static_cast<WPARAM>(i), items_[i].data);
  }
  // An index of -1 leaves the new window with nothing selected.
  SendMessageA(hwnd, messages_.set_current, static_cast<WPARAM>(list_index_), 0);
}

void ListControl::selection_changed() {
  HWND hwnd = window();
  if (!hwnd) return;
  int current = static_cast<int>(SendMessageA(hwnd, messages_.get_current, 0, 0));
  // A negative answer from the window, as when nothing is selected, becomes -1.
  list_index_ = current < 0 ? -1 : current;
  Click.raise();
}

void ListControl::on_command(WORD code) {
  if (code == messages_.selection_changed) selection_changed();
  else if (code == messages_.double_click) DblClick.raise();
}

LRESULT ListControl::on_ctl_color(HDC dc) {
  SetTextColor(dc, ole_color_to_rgb(ForeColor()));
  SetBkColor(dc, ole_color_to_rgb(BackColor()));
  // The returned brush paints the control's background in BackColor.
  return reinterpret_cast<LRESULT>(back_brush());
}

void ListControl::define_members(LateMembers& m) {
  Control::define_members(m);
  m.method("AddItem", [this](com::Args& a) {
    // The index argument is optional and defaults to -1.
    AddItem(a.str(0), a.missing(1) ? -1 : a.i4(1));
    return com::Variant();
  });
  m.method("RemoveItem", [this](com::Args& a) {
    RemoveItem(a.i4(0));
    return com::Variant();
  });
  m.method("Clear", [this](com::Args&) {
    Clear();
    return com::Variant();
  });
  // List and ItemData take an index, so each is added with a getter and a setter that read the
  // index from the arguments.
  m.add(
      {"List", [this](com::Args& a) { return com::Variant(List(a.i4(0))); },
       [this](com::Args& a, const VARIANT& v) { SetList(a.i4(0), static_cast<const com::Variant&>(v).to_string()); }});
  m.add({"ItemData", [this](com::Args& a) { return com::Variant(ItemData(a.i4(0))); },
         [this](com::Args& a, const VARIANT& v) {
           SetItemData(a.i4(0), static_cast<const com::Variant&>(v).to_long());
         }});
  m.property<LONG>("ListCount", [this] { return ListCount(); });
  m.property<LONG>(
      "ListIndex", [this] { return list_index_; }, [this](LONG v) { SetListIndex(v); });
  m.property<LONG>("NewIndex", [this] { return new_index_; });
  m.property<bool>("Sorted", [this] { return sorted_; });
}

}  // namespace runtime::forms
