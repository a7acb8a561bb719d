// frmMain's sink of the popup menu's events (a private part of frmMain, shared by its two
// source files).
#pragma once

#include "frmMain.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"
#include "runtime/forms/handler.h"

// The digit of a command key: "mnuFile(3)" has 3. Only a key that is the menu's name, "(", one
// digit and ")" names a command; the tops, separators and "mnuFileInsert" name none (-1).
LONG CommandDigit(std::string_view key, std::string_view prefix);

// The popup menu's events: Click runs the dispatch. An error in a command is shown in the
// runtime's error box and the program goes on; the menu holds no reference on the window.
class frmMain::MenuEvents final : public runtime::com::Object<MenuEvents, __vlPopupMenu> {
 public:
  explicit MenuEvents(frmMain& owner) : m_frmOwner(&owner) {}
  void Disconnect() { m_frmOwner = nullptr; }

  static const runtime::com::DispatchTable<MenuEvents>& dispatch_table() {
    using namespace runtime::com;
    static const DispatchTable<MenuEvents> table{
        Member<MenuEvents>{"Click",
                           __vlPopupMenu::dispidClick,
                           MemberKind::Method,
                           {VT_VARIANT},
                           [](MenuEvents& self, Args& args, VARIANT&) -> HRESULT {
                             runtime::com::Variant item;
                             VariantCopyInd(item.put(), &args[0]);
                             LONG ItemNumber = 0;
                             runtime::forms::call_handler([&] {
                               ItemNumber = item.to_long();
                               if (self.m_frmOwner) self.m_frmOwner->m_cMenu_Click(ItemNumber);
                             });
                             return S_OK;
                           }},
    };
    return table;
  }

 private:
  frmMain* m_frmOwner;
};
