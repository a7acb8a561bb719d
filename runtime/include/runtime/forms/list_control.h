// What ListBox and ComboBox share: the list of items with their ItemData, kept by the runtime
// and mirrored into the platform's window, Sorted insertion, ListIndex and the Click of a new
// selection.
#pragma once

#include "runtime/forms/control.h"

#include <string>
#include <vector>

namespace runtime::forms {

class ListControl : public Control {
 public:
  // -1 appends (or, when Sorted, puts the item in its place).
  void AddItem(std::string item, int index = -1);
  void RemoveItem(int index);
  void Clear();
  std::string List(int index) const;
  void SetList(int index, std::string text);
  int ListCount() const { return static_cast<int>(items_.size()); }
  // -1 when nothing is selected. Assigning a different index runs Click.
  int ListIndex() const { return list_index_; }
  void SetListIndex(int index);
  LONG ItemData(int index) const;
  void SetItemData(int index, LONG data);
  // The index the last AddItem put its item at.
  int NewIndex() const { return new_index_; }
  // Set before the form loads.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);

  void on_command(WORD code) override;
  LRESULT on_ctl_color(HDC dc) override;

 protected:
  struct Messages {
    UINT add, insert, remove, reset, set_data, set_current, get_current;
    WORD selection_changed, double_click;
  };
  ListControl(Container& container, std::string_view name, std::string_view type_name, const Messages& messages);

  void after_create() override;
  void define_members(LateMembers& members) override;
  // A new selection from the user (the window's own notification).
  virtual void selection_changed();

 private:
  struct Item {
    std::string text;
    LONG data = 0;
  };
  void check_index(int index) const;

  Messages messages_;
  std::vector<Item> items_;
  int list_index_ = -1;
  int new_index_ = -1;
  bool sorted_ = false;
};

}  // namespace runtime::forms
