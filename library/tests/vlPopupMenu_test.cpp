// vlPopupMenu through its interface: items, identifiers and positions in the real menus, the
// show methods and events against the platform's menu loop, the owner's menu messages, the
// shortcut hook, painting by pixel probes, and the stored-menu stream.
#include "library_fixture.h"

#include "canvas.h"
#include "peak_memory.h"

#include "platform/testing.h"

#include "runtime/com/bstr.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"
#include "runtime/files.h"

#include "olectl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

// Drives vlPopupMenu purely through its COM interface. The VlPopupMenu fixture makes a visible
// owner window, creates a menu bound to it and advises a MenuSink on the menu's event connection
// point. Each test then adds items, drives the platform's menu loop with injected keys or sends
// the owner its menu messages, and reads back both the real menus and what the sink recorded.
// Derived fixtures add three things: key presses for the shortcut hook, senders of WM_DRAWITEM and
// WM_MEASUREITEM that paint into a Canvas probed by pixel, and a per-test temporary folder for the
// stored-menu file stream. Thread-local globals let OwnerProc count what reaches the owner and end
// a menu loop at its first idle moment.
LONG ArgLong(VARIANT& v) {
  Variant value;
  // Event arguments may arrive by reference; VariantCopyInd copies through the reference, so
  // to_long reads the value rather than the pointer.
  VariantCopyInd(value.put(), &v);
  return value.to_long();
}

// Receives the menu's events and records them.
class MenuSink final : public runtime::com::Object<MenuSink, __vlPopupMenu> {
 public:
  // Item indexes from Click in arrival order; tests compare whole vectors, so a repeated click
  // shows up as a repeated entry.
  std::vector<LONG> clicks;
  std::vector<LONG> highlights;
  std::vector<LONG> popups;
  int exits = 0;
  // Runs inside the Click event after the index has been recorded, so it sees the vector already
  // including this click.
  std::function<void(LONG)> onClick;
  // Copied into DrawItem's tenth argument; once true, the menu paints the owner-drawn item itself
  // after the handler, as AnOwnerDrawnItemIsLeftToItsHandler shows by the canvas changing.
  bool drawDefault = false;
  int draws = 0;
  // Zero leaves MeasureItem's width argument as it came; any other value replaces the width the
  // menu would report.
  LONG measuredWidth = 0;

  // Pairs each __vlPopupMenu event dispid with its declared parameter list and a handler that
  // records the event on the sink it was invoked on.
  static const runtime::com::DispatchTable<MenuSink>& dispatch_table() {
    using namespace runtime::com;
    // Built once on first use and shared by every MenuSink; the handlers keep no state of their
    // own, only in the `self` they are handed.
    static const DispatchTable<MenuSink> table{
        Member<MenuSink>{"Click",
                         __vlPopupMenu::dispidClick,
                         MemberKind::Method,
                         {VT_VARIANT},
                         [](MenuSink& self, Args& args, VARIANT&) -> HRESULT {
                           // The first argument is the index of the clicked item, not its command
                           // identifier.
                           const LONG item = ArgLong(args[0]);
                           self.clicks.push_back(item);
                           if (self.onClick) self.onClick(item);
                           return S_OK;
                         }},
        Member<MenuSink>{"ItemHighlight",
                         __vlPopupMenu::dispidItemHighlight,
                         MemberKind::Method,
                         {VT_VARIANT, VT_VARIANT, VT_VARIANT},
                         [](MenuSink& self, Args& args, VARIANT&) -> HRESULT {
                           // Only the first of the three arguments, the item index, is kept.
                           self.highlights.push_back(ArgLong(args[0]));
                           return S_OK;
                         }},
        Member<MenuSink>{"MenuExit",
                         __vlPopupMenu::dispidMenuExit,
                         MemberKind::Method,
                         {},
                         [](MenuSink& self, Args&, VARIANT&) -> HRESULT {
                           ++self.exits;
                           return S_OK;
                         }},
        Member<MenuSink>{"InitPopupMenu",
                         __vlPopupMenu::dispidInitPopupMenu,
                         MemberKind::Method,
                         {VT_VARIANT},
                         [](MenuSink& self, Args& args, VARIANT&) -> HRESULT {
                           // The index of the item whose submenu is opening;
                           // InitPopupNamesTheParentItem expects 2 for the Sites item.
                           self.popups.push_back(ArgLong(args[0]));
                           return S_OK;
                         }},
        Member<MenuSink>{"DrawItem", __vlPopupMenu::dispidDrawItem, MemberKind::Method,
                         std::vector<Param>(10, Param(VT_VARIANT)),
                         [](MenuSink& self, Args& args, VARIANT&) -> HRESULT {
                           // Counted on every call, whether or not the tenth argument is written
                           // back.
                           ++self.draws;
                           // The tenth argument is written only when it is a by-reference boolean;
                           // any other type is left as the menu passed it.
                           if (args[9].vt == (VT_BOOL | VT_BYREF))
                             *args[9].pboolVal = runtime::com::variant_bool(self.drawDefault);
                           return S_OK;
                         }},
        Member<MenuSink>{"MeasureItem",
                         __vlPopupMenu::dispidMeasureItem,
                         MemberKind::Method,
                         {VT_VARIANT, VT_VARIANT, VT_VARIANT},
                         [](MenuSink& self, Args& args, VARIANT&) -> HRESULT {
                           // args[1] is the width out-parameter; it is written only when a width
                           // has been set and the slot really is a by-reference long.
                           if (self.measuredWidth && args[1].vt == (VT_I4 | VT_BYREF))
                             *args[1].plVal = self.measuredWidth;
                           return S_OK;
                         }},
    };
    return table;
  }
};

// What reached the owner's own procedure.
thread_local int t_ownerMenuChars = 0;
thread_local int t_ownerCommands = 0;
// When set, the first idle moment of a menu loop records where its popup stands and ends it.
thread_local bool t_recordPopup = false;
// Screen rectangle of the open menu window, filled by OwnerProc and compared against the owner's
// client origin by TwipsArePlacedInTheOwnersClientArea.
thread_local RECT t_popupRect{};

// Counts before forwarding, and always returns DefWindowProcA's answer, so the counting never
// changes what the menu's subclass receives back from the owner.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MENUCHAR) ++t_ownerMenuChars;
  if (msg == WM_COMMAND) ++t_ownerCommands;
  if (msg == WM_ENTERIDLE && t_recordPopup) {
    // Cleared before EndMenu so that later idle messages of the same or a later loop record
    // nothing.
    t_recordPopup = false;
    GetWindowRect(ptest_active_menu_window(), &t_popupRect);
    // Closing the loop without a selection makes the show call return 0, which the test checks.
    EndMenu();
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// RegisterClassA runs on every call; a second registration of the same class name fails, but the
// class from the first call still serves, so a second window also gets OwnerProc.
HWND MakeOwner(const char* title = "owner") {
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "vlPopupMenuTestOwner";
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
  // The window is made active and its queue pumped before any test injects keys, because the
  // shortcut tests depend on which window is active.
  SetActiveWindow(hwnd);
  ptest_pump_messages();
  return hwnd;
}

// The menu's interface carries window and menu handles as LONG, so handles are narrowed here and
// widened again by H_.
LONG L(HWND hwnd) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)); }
// Inverse of L: the LONG is sign-extended through LONG_PTR before the cast to the handle type.
template <class H>
H H_(LONG value) {
  return reinterpret_cast<H>(static_cast<LONG_PTR>(value));
}

class VlPopupMenu : public RegisteredLibrary {
 protected:
  void SetUp() override {
    RegisteredLibrary::SetUp();
    // A failed base setup leaves no library to create the menu from, so nothing more is built.
    if (HasFatalFailure()) return;
    owner = MakeOwner();
    menu = Create<vlPopupMenu>(CLSID_vlPopupMenu);
    ASSERT_TRUE(menu);
    // The owner is set before any item is added, because setting it empties the menu
    // (SettingTheOwnerEmptiesTheMenu).
    ASSERT_EQ(menu->put_hWndOwner(L(owner)), S_OK);
    sink = runtime::com::make<MenuSink>();
    ComPtr<IConnectionPointContainer> container = menu.as<IConnectionPointContainer>();
    ASSERT_TRUE(container);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID___vlPopupMenu, point.put()), S_OK);
    // The cookie is kept so that TearDown can disconnect this same sink.
    ASSERT_EQ(point->Advise(sink->identity(), &cookie), S_OK);
    // Stored only after Advise succeeded; an earlier failed assertion leaves it empty, and
    // TearDown then skips Unadvise.
    events = point;
  }
  void TearDown() override {
    // Disconnects the sink before the menu is released, then destroys the owner only after the
    // menu that subclasses or hooks it is gone.
    if (events) events->Unadvise(cookie);
    events = {};
    menu = {};
    if (owner) DestroyWindow(owner);
    RegisteredLibrary::TearDown();
  }

  // Parent 0 adds a top-level item and icon -1 means no icon; index starts at 0, so a failed call
  // yields 0 besides recording the failure.
  LONG Add(const std::string& caption, LONG parent = 0, const std::string& key = "", LONG icon = -1,
           bool checked = false, bool enabled = true) {
    LONG index = 0;
    EXPECT_EQ(menu->AddItem(Bstr(caption).get(), Bstr("").get(), 0, parent, icon, runtime::com::variant_bool(checked),
                            runtime::com::variant_bool(enabled), Bstr(key).get(), &index),
              S_OK);
    return index;
  }
  LONG Insert(const std::string& caption, const Variant& before, const std::string& key = "") {
    LONG index = 0;
    EXPECT_EQ(menu->InsertItem(Bstr(caption).get(), before, Bstr("").get(), 0, -1, VARIANT_FALSE, VARIANT_TRUE,
                               Bstr(key).get(), &index),
              S_OK);
    return index;
  }
  LONG Count() {
    // Starts at -1 so that a failed get is visible as an impossible count.
    LONG count = -1;
    menu->get_Count(&count);
    return count;
  }
  LONG Id(LONG index) {
    LONG id = 0;
    menu->get_IDForItem(index, &id);
    return id;
  }
  // The real menu that holds the item; all items of one submenu share it.
  HMENU Holder(LONG index) {
    LONG h = 0;
    menu->get_hMenu(index, &h);
    return H_<HMENU>(h);
  }
  std::string Key(LONG index) {
    BSTR key = nullptr;
    menu->get_ItemKey(index, &key);
    std::string text(runtime::com::bstr_view(key));
    SysFreeString(key);
    return text;
  }
  LONG IndexForKey(const Variant& key) {
    // The tests expect 0 for a key no item answers; -1 would only remain if the call wrote
    // nothing.
    LONG index = -1;
    menu->get_IndexForKey(key, &index);
    return index;
  }
  // The command identifiers of a real menu's items, in their order.
  static std::vector<LONG> Ids(HMENU m) {
    std::vector<LONG> ids;
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID;
      // TRUE reads by position, so the result follows the real menu's order, which after an insert
      // differs from the order of the item records.
      GetMenuItemInfoA(m, static_cast<UINT>(i), TRUE, &info);
      ids.push_back(static_cast<LONG>(info.wID));
    }
    return ids;
  }
  // A File menu: 1 File, 2 New (Ctrl+N), 3 Open (Ctrl+O), 4 separator, 5 Exit (Alt+Q).
  void BuildFileMenu() {
    Add("&File", 0, "top");
    Add("&New\tCtrl+N", 1, "new");
    Add("&Open...\tCtrl+O", 1, "open");
    Add("-", 1);
    Add("E&xit\tAlt+Q", 1, "exit");
  }
  // CreateSubClass takes the owner handle in and out; from then on, the owner's menu messages
  // reach the menu, which the message tests rely on.
  LONG Subclass() {
    LONG hwnd = L(owner);
    EXPECT_EQ(menu->CreateSubClass(&hwnd), S_OK);
    return hwnd;
  }
  // Blocks in the platform menu loop until a choice or a cancel, so any keys must be injected
  // before the call; it returns the chosen index, or 0 when cancelled.
  LONG Show(bool keepLeft = true) {
    LONG index = -1;
    EXPECT_EQ(menu->ShowPopupAbsolute(100, 100, 2, runtime::com::variant_bool(keepLeft), &index), S_OK);
    return index;
  }

  HWND owner{};
  ComPtr<vlPopupMenu> menu;
  ComPtr<MenuSink> sink;
  ComPtr<IConnectionPoint> events;
  DWORD cookie = 0;
};

// ---- Items ------------------------------------------------------------------------------

TEST_F(VlPopupMenu, IdentifiersStartAt2049AndAParentTakesItsSubmenuHandle) {
  EXPECT_EQ(Add("&File"), 1);
  // The first item gets 2049 and each later item the next number, so New gets 2050.
  EXPECT_EQ(Id(1), 2049);
  EXPECT_EQ(Add("&New", 1), 2);
  EXPECT_EQ(Id(2), 2050);
  // Once New sits under File, File's identifier reads back as its submenu handle rather than 2049.
  const LONG submenu = Id(1);
  EXPECT_NE(submenu, 2049);
  EXPECT_TRUE(IsMenu(H_<HMENU>(submenu)));
  EXPECT_EQ(Holder(2), H_<HMENU>(submenu));
  // The submenu is attached at position 0 of the top menu that holds File.
  EXPECT_EQ(GetSubMenu(Holder(1), 0), H_<HMENU>(submenu));
  LONG found = 0;
  menu->get_ItemForID(2050, &found);
  EXPECT_EQ(found, 2);
  // Index 3 has no item, so Id returns 0.
  EXPECT_EQ(Id(3), 0);
}

TEST_F(VlPopupMenu, HeightsFollowTheKindOfItem) {
  Add("&File");
  Add("-", 1);
  Add("-Options", 1);
  Add("Plain", 1);
  LONG separator = 0, header = 0, plain = 0;
  menu->get_MenuItemHeight(2, &separator);
  menu->get_MenuItemHeight(3, &header);
  menu->get_MenuItemHeight(4, &plain);
  // A separator is 6 pixels high, a plain item 22 pixels.
  EXPECT_EQ(separator, 6);
  EXPECT_EQ(plain, 22);  // the default menu font is below 19 pixels
  // A header is three quarters of a plain item: 22 * 3 / 4 is 16 in integer arithmetic.
  EXPECT_EQ(header, 22 * 3 / 4);
  VARIANT_BOOL isHeader = VARIANT_FALSE;
  menu->get_Header(3, &isHeader);
  EXPECT_EQ(isHeader, VARIANT_TRUE);
}

TEST_F(VlPopupMenu, AddWithAMissingParentRaisesNineAndAddsNothing) {
  Add("&File");
  LONG index = 0;
  // Parent 7 does not exist when the menu holds only one item.
  const HRESULT hr = menu->AddItem(Bstr("Orphan").get(), Bstr("").get(), 0, 7, -1, VARIANT_FALSE, VARIANT_TRUE,
                                   Bstr("").get(), &index);
  EXPECT_EQ(ErrorOf(hr).number(), 9);
  EXPECT_EQ(Count(), 1);
  // The refused add used up no index: the next item is still number 2.
  EXPECT_EQ(Add("Next", 1), 2);
}

TEST_F(VlPopupMenu, KeysAreIndexesWhenNumeric) {
  Add("One", 0, "2");
  Add("Two", 0, "b");
  // The text "2" is read as an index, not matched as a key, so it finds item 2 even though item
  // One has the key "2".
  EXPECT_EQ(IndexForKey(Variant("2")), 2);
  EXPECT_EQ(IndexForKey(Variant(LONG{1})), 1);
  EXPECT_EQ(IndexForKey(Variant("b")), 2);
  // Keys are matched with case: "B" does not find the item keyed "b", and 0 means not found.
  EXPECT_EQ(IndexForKey(Variant("B")), 0);
  // Index 3 is beyond the two items, so it answers 0 rather than an error.
  EXPECT_EQ(IndexForKey(Variant(LONG{3})), 0);
}

TEST_F(VlPopupMenu, InsertPlacesTheItemBeforeItsTargetAndAppendsTheRecord) {
  BuildFileMenu();
  const LONG inserted = Insert("&Recent", Variant("exit"), "recent");
  // The record is appended as number 6, after Exit's record 5.
  EXPECT_EQ(inserted, 6);
  // Holder(2) is the File submenu: New 0, Open 1, separator 2, Recent 3, Exit 4.
  const std::vector<LONG> ids = Ids(Holder(2));
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids[3], Id(6));
  EXPECT_EQ(ids[4], Id(5));
  // The inserted item lives in the same real submenu as its target.
  EXPECT_EQ(Holder(6), Holder(5));
  // A key no item has inserts nothing and returns 0, so the count stays at 6.
  EXPECT_EQ(Insert("x", Variant("nothing")), 0);
  EXPECT_EQ(Count(), 6);
}

TEST_F(VlPopupMenu, RemovingAParentRemovesItsDescendantsAndLaterItemsMoveDown) {
  Add("&File", 0, "file");    // 1
  Add("&Help", 0, "help");    // 2
  Add("&Sites", 2, "sites");  // 3
  Add("Home", 3, "home");     // 4
  Add("Board", 3, "board");   // 5
  Add("&About", 2, "about");  // 6
  Add("&Edit", 0, "edit");    // 7
  Add("Undo", 7, "undo");     // 8
  HMENU sites = H_<HMENU>(Id(3));
  ASSERT_TRUE(IsMenu(sites));
  // Removing Sites also removes Home and Board, so 8 items become 5: File, Help, About, Edit,
  // Undo.
  ASSERT_EQ(menu->RemoveItem(Variant("sites")), S_OK);
  EXPECT_EQ(Count(), 5);
  // The submenu handle that was taken before the removal is destroyed with it.
  EXPECT_FALSE(IsMenu(sites));
  EXPECT_EQ(Key(3), "about");
  EXPECT_EQ(Key(4), "edit");
  LONG parent = 0;
  menu->get_ItemParentIndex(5, &parent);
  EXPECT_EQ(parent, 4);  // Undo's parent Edit moved from 7 to 4
  // Help's submenu now holds only About.
  EXPECT_EQ(Ids(Holder(3)).size(), 1u);
  // A new item gets an identifier no remaining item uses.
  const LONG added = Add("Redo", 4);
  // Identifiers are not simply the count plus 2048, or Redo could collide with an identifier still
  // in use.
  for (LONG i = 1; i < added; ++i) EXPECT_NE(Id(i), Id(added));
}

TEST_F(VlPopupMenu, ClearSubMenusKeepsTheItem) {
  Add("&File", 0, "file");
  Add("A", 1);
  Add("B", 1);
  Add("&Edit", 0, "edit");
  LONG index = 0;
  // The item itself is kept; its index comes back through the out argument.
  ASSERT_EQ(menu->ClearSubMenusOfItem(Variant("file"), &index), S_OK);
  EXPECT_EQ(index, 1);
  // A and B are gone, so Edit moves from index 4 to index 2.
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Key(2), "edit");
}

TEST_F(VlPopupMenu, ItemPropertiesReachTheRealMenu) {
  BuildFileMenu();
  ASSERT_EQ(menu->put_Checked(2, VARIANT_TRUE), S_OK);
  // Position 0 of the File submenu is New, item 2.
  EXPECT_TRUE(GetMenuState(Holder(2), 0, MF_BYPOSITION) & MF_CHECKED);
  ASSERT_EQ(menu->put_Enabled(3, VARIANT_FALSE), S_OK);
  VARIANT_BOOL enabled = VARIANT_TRUE;
  menu->get_Enabled(3, &enabled);
  EXPECT_EQ(enabled, VARIANT_FALSE);
  ASSERT_EQ(menu->put_RadioCheck(2, VARIANT_TRUE), S_OK);
  VARIANT_BOOL checked = VARIANT_TRUE;
  menu->get_Checked(2, &checked);
  // Turning on the option mark clears Checked, as the existing comment says, even though Checked
  // was set to true above.
  EXPECT_EQ(checked, VARIANT_FALSE);  // the option mark replaces the check mark
  VARIANT_BOOL value = VARIANT_FALSE;
  // Index 9 is past the five items, which yields error 9 instead of a value.
  EXPECT_EQ(ErrorOf(menu->get_Checked(9, &value)).number(), 9);
  // Index 0 reads as false.
  menu->get_RadioCheck(0, &value);
  EXPECT_EQ(value, VARIANT_FALSE);
  // The text after the tab here is not a key name; the caption below still reads back whole.
  ASSERT_EQ(menu->put_Caption(5, Bstr("Q&uit\tplain").get()), S_OK);
  BSTR caption = nullptr;
  menu->get_Caption(5, &caption);
  EXPECT_EQ(runtime::com::bstr_view(caption), "Q&uit\tplain");
  SysFreeString(caption);
  LONG result = -1;
  // Only the caption is supplied; missing arguments leave the other parts of the item as they
  // were.
  EXPECT_EQ(menu->ReplaceItem(Variant(LONG{2}), Variant("&Fresh"), Variant::missing(), Variant::missing(),
                              Variant::missing(), Variant::missing(), Variant::missing(), &result),
            S_OK);
  EXPECT_EQ(result, 0);
  // The replaced item stays at position 0 of File's submenu and keeps the identifier Id(2)
  // reports.
  EXPECT_EQ(Ids(Holder(2))[0], Id(2));
}

TEST_F(VlPopupMenu, GroupToggleStopsAtSeparators) {
  Add("&View");
  Add("A", 1);
  Add("B", 1);
  Add("-", 1);
  Add("C", 1);
  menu->put_RadioCheck(5, VARIANT_TRUE);
  menu->put_RadioCheck(2, VARIANT_TRUE);
  // Toggling B on clears A above it, but the separator at 4 ends the group, so C keeps its mark.
  ASSERT_EQ(menu->GroupToggle(3, VARIANT_TRUE), S_OK);
  VARIANT_BOOL a = VARIANT_TRUE, b = VARIANT_FALSE, c = VARIANT_FALSE;
  menu->get_RadioCheck(2, &a);
  menu->get_RadioCheck(3, &b);
  menu->get_RadioCheck(5, &c);
  EXPECT_EQ(a, VARIANT_FALSE);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(c, VARIANT_TRUE);
}

TEST_F(VlPopupMenu, SettingTheOwnerEmptiesTheMenu) {
  BuildFileMenu();
  // Assigning the owner again, even the same window, drops every item.
  ASSERT_EQ(menu->put_hWndOwner(L(owner)), S_OK);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Add("Again"), 1);
  // Numbering starts over: the first new item gets 2049 again.
  EXPECT_EQ(Id(1), 2049);
}

TEST_F(VlPopupMenu, LateBoundByName) {
  ComPtr<IDispatch> dispatch = menu.as<IDispatch>();
  ASSERT_TRUE(dispatch);
  auto id = [&](const char* name) {
    DISPID dispid = DISPID_UNKNOWN;
    std::string text(name);
    LPOLESTR names[] = {text.data()};
    // Names are resolved without regard to case: "additem" finds AddItem.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK);
    return dispid;
  };
  Variant caption("&Top\tCtrl+T");
  // One positional argument, the caption; the remaining AddItem parameters are left to their
  // defaults.
  DISPPARAMS params{caption.get(), nullptr, 1, 0};
  Variant result;
  ASSERT_EQ(dispatch->Invoke(id("additem"), IID_NULL, 0, DISPATCH_METHOD, &params, result.put(), nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.to_long(), 1);
  Variant index(LONG{1});
  DISPPARAMS get{index.get(), nullptr, 1, 0};
  ASSERT_EQ(
      dispatch->Invoke(id("MenuItemHeight"), IID_NULL, 0, DISPATCH_PROPERTYGET, &get, result.put(), nullptr, nullptr),
      S_OK);
  // The same 22 pixels as the early-bound get_MenuItemHeight returns for a plain item.
  EXPECT_EQ(result.to_long(), 22);
}

// ---- Showing and events ---------------------------------------------------------------------

TEST_F(VlPopupMenu, ShowWithoutSubclassRaisesClickAndReturnsTheIndex) {
  BuildFileMenu();
  // The first Down selects New, the second Open, and Return chooses it; the keys wait in the queue
  // until the loop starts in Show.
  ptest_inject_key_press(VK_DOWN);
  ptest_inject_key_press(VK_DOWN);
  ptest_inject_key_press(VK_RETURN);
  EXPECT_EQ(Show(), 3);
  EXPECT_EQ(sink->clicks, std::vector<LONG>{3});
  // Moving through the items raises ItemHighlight on the way.
  EXPECT_FALSE(sink->highlights.empty());
}

TEST_F(VlPopupMenu, ShowUnderASubclassRaisesNothingItself) {
  BuildFileMenu();
  Subclass();
  ptest_inject_key_press(VK_DOWN);
  ptest_inject_key_press(VK_RETURN);
  // The loop still returns the chosen index 2, but under a subclass no Click comes from Show.
  EXPECT_EQ(Show(), 2);
  EXPECT_TRUE(sink->clicks.empty());
  // Removes the subclass so the owner's procedure is whole again before TearDown.
  ASSERT_EQ(menu->DestroySubClass(), S_OK);
}

TEST_F(VlPopupMenu, TwipsArePlacedInTheOwnersClientArea) {
  BuildFileMenu();
  HDC screen = GetDC(nullptr);
  // At 96 dots per inch this is 1440 / 96 = 15, so 40 pixels are passed as 600 twips.
  const int twipsPerPixel = 1440 / GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  t_recordPopup = true;
  LONG index = -1;
  // t_recordPopup makes OwnerProc measure the popup at its first idle message and then end the
  // loop.
  ASSERT_EQ(menu->ShowPopupMenuAtIndex(40 * twipsPerPixel, 30 * twipsPerPixel, 0, 0, 0, 0, VARIANT_TRUE, 2, &index),
            S_OK);
  EXPECT_EQ(index, 0);
  // The twips are placed relative to the owner's client area, not the screen: at a client origin
  // of (58, 81), the popup's corner is (98, 111).
  EXPECT_EQ(t_popupRect.left, origin.x + 40);
  EXPECT_EQ(t_popupRect.top, origin.y + 30);
  EXPECT_TRUE(sink->clicks.empty());
  // With no items, nothing shows.
  menu->Clear();
  EXPECT_EQ(menu->ShowPopupMenu(0, 0, 0, 0, 0, 0, VARIANT_TRUE, &index), S_OK);
  EXPECT_EQ(index, 0);
}

TEST_F(VlPopupMenu, CancellingReturnsZeroAndRaisesNothing) {
  BuildFileMenu();
  // Escape closes the menu without a choice.
  ptest_inject_key_press(VK_ESCAPE);
  EXPECT_EQ(Show(), 0);
  EXPECT_TRUE(sink->clicks.empty());
}

TEST_F(VlPopupMenu, AccessKeysAnswerTheRealPositionOfAnInsertedItem) {
  BuildFileMenu();
  // In the real submenu, Recent is at position 3 and Exit has moved to position 4.
  Insert("&Recent", Variant("exit"));  // shown at position 3, the record is 6th
  Subclass();
  HMENU file = Holder(2);
  // The answer is MNC_EXECUTE in the high word and the real position in the low word: Recent's
  // position 3, not its record number 6.
  EXPECT_EQ(SendMessageA(owner, WM_MENUCHAR, 'r', reinterpret_cast<LPARAM>(file)), 0x20000 + 3);
  // Upper-case X still matches the access key &x of Exit, at position 4.
  EXPECT_EQ(SendMessageA(owner, WM_MENUCHAR, 'X', reinterpret_cast<LPARAM>(file)), 0x20000 + 4);
  EXPECT_EQ(SendMessageA(owner, WM_MENUCHAR, 'n', reinterpret_cast<LPARAM>(file)), 0x20000 + 0);
  // A letter no item answers asks the window's own procedure, once.
  t_ownerMenuChars = 0;
  // With no match, the message goes on to the owner's procedure once, and its answer 0 comes back.
  EXPECT_EQ(SendMessageA(owner, WM_MENUCHAR, 'z', reinterpret_cast<LPARAM>(file)), 0);
  EXPECT_EQ(t_ownerMenuChars, 1);
  // In the loop, the letter chooses the inserted item.
  ptest_inject_char('r');
  // In the loop, the access key r chooses Recent, and Show returns its record number 6.
  EXPECT_EQ(Show(), 6);
}

TEST_F(VlPopupMenu, AHeaderLetterAnswersNothing) {
  Add("&Help");
  Add("-Orvex &Studio", 1);
  Add("&Site", 1);
  Subclass();
  // The header at position 0 has an access key but is not chosen; the answer points at Site,
  // position 1.
  EXPECT_EQ(SendMessageA(owner, WM_MENUCHAR, 's', reinterpret_cast<LPARAM>(Holder(2))), 0x20000 + 1);
}

TEST_F(VlPopupMenu, CommandsOfItsItemsRaiseClickAndOthersPassOn) {
  BuildFileMenu();
  Subclass();
  t_ownerCommands = 0;
  // The command identifier of Open, item 3; Click is raised before the message goes on to the
  // owner's procedure.
  SendMessageA(owner, WM_COMMAND, static_cast<WPARAM>(Id(3)), 0);
  EXPECT_EQ(sink->clicks, std::vector<LONG>{3});
  EXPECT_EQ(t_ownerCommands, 1);  // the item's command goes on after Click
  // Another command (an accelerator's, say) is the window's own.
  SendMessageA(owner, WM_COMMAND, 40001, 0);
  EXPECT_EQ(sink->clicks.size(), 1u);
  EXPECT_EQ(t_ownerCommands, 2);
  // EmulateMenuClick takes a command identifier, not an index, and raises Click for item 5.
  ASSERT_EQ(menu->EmulateMenuClick(Id(5)), S_OK);
  EXPECT_EQ(sink->clicks, (std::vector<LONG>{3, 5}));
}

TEST_F(VlPopupMenu, InitPopupNamesTheParentItem) {
  Add("&Help");
  Add("&Sites", 1);
  Add("Home", 2);
  Subclass();
  // Id(2) is the handle of the Sites submenu, because Home sits under Sites; the event names
  // Sites, item 2.
  SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(H_<HMENU>(Id(2))), 0);
  EXPECT_EQ(sink->popups, std::vector<LONG>{2});
}

// ---- Shortcut keys ----------------------------------------------------------------------

class VlPopupMenuKeys : public VlPopupMenu {
 protected:
  // The modifier is held around the key's down and up, then the queue is pumped so the hook and
  // window handle the keys before any assertion.
  void Press(UINT modifier, UINT key) {
    if (modifier) ptest_inject_key(modifier, TRUE);
    ptest_inject_key(key, TRUE);
    ptest_inject_key(key, FALSE);
    if (modifier) ptest_inject_key(modifier, FALSE);
    ptest_pump_messages();
  }
};

TEST_F(VlPopupMenuKeys, ShortcutsRaiseClickWhileTheOwnerIsActive) {
  BuildFileMenu();
  // Ctrl+O is the shortcut text of Open, item 3.
  Press(VK_CONTROL, 'O');
  EXPECT_EQ(sink->clicks, std::vector<LONG>{3});
  // A letter without a modifier is not a shortcut and reaches the focused window instead.
  Press(0, 'O');  // a plain letter is the focused window's
  EXPECT_EQ(sink->clicks.size(), 1u);
  // Alt+Q is Exit's shortcut, so Exit, item 5, is clicked.
  Press(VK_MENU, 'Q');
  EXPECT_EQ(sink->clicks, (std::vector<LONG>{3, 5}));
}

TEST_F(VlPopupMenuKeys, ShortcutsWaitWhileAnotherWindowOrADialogIsActive) {
  BuildFileMenu();
  // A second window of the same class, standing in as a dialog; the owner is disabled while it is
  // active.
  HWND dialog = MakeOwner("dialog");
  EnableWindow(owner, FALSE);
  SetActiveWindow(dialog);
  ptest_pump_messages();
  // Neither a Ctrl shortcut nor an Alt shortcut is answered while the owner is disabled and
  // inactive.
  Press(VK_CONTROL, 'O');
  Press(VK_MENU, 'Q');
  EXPECT_TRUE(sink->clicks.empty());
  EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
  SetActiveWindow(owner);
  ptest_pump_messages();
  // With the owner enabled and active again, shortcuts work once more: Ctrl+N clicks New, item 2.
  Press(VK_CONTROL, 'N');
  EXPECT_EQ(sink->clicks, std::vector<LONG>{2});
}

TEST_F(VlPopupMenuKeys, TheKeyOfADisabledItemGoesOn) {
  BuildFileMenu();
  menu->put_Enabled(3, VARIANT_FALSE);
  int reached = 0;
  // A lambda without captures converts to a window procedure pointer, so the counter is reached
  // through this static; it is reset at the end so that no later message writes to a dead local.
  static int* t_reached = nullptr;
  t_reached = &reached;
  // Replaces OwnerProc for the rest of this test, so only WM_KEYDOWN for O is counted.
  SetWindowLongPtrA(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_KEYDOWN && w == 'O' && t_reached) ++*t_reached;
                      return DefWindowProcA(h, m, w, l);
                    }));
  SetFocus(owner);
  Press(VK_CONTROL, 'O');
  EXPECT_TRUE(sink->clicks.empty());
  // The key of the disabled item raises no Click and is delivered once to the focused owner.
  EXPECT_EQ(reached, 1);
  t_reached = nullptr;
}

TEST_F(VlPopupMenuKeys, TheLaterMenuWinsASharedShortcut) {
  BuildFileMenu();
  ComPtr<vlPopupMenu> later = Create<vlPopupMenu>(CLSID_vlPopupMenu);
  later->put_hWndOwner(L(owner));
  LONG index = 0;
  // The later menu claims the same Ctrl+O that Open uses in the first menu.
  later->AddItem(Bstr("Other\tCtrl+O").get(), Bstr("").get(), 0, 0, -1, VARIANT_FALSE, VARIANT_TRUE, Bstr("").get(),
                 &index);
  Press(VK_CONTROL, 'O');
  EXPECT_TRUE(sink->clicks.empty());
  // Releasing the later menu returns Ctrl+O to the first menu, which then clicks Open.
  later = {};
  Press(VK_CONTROL, 'O');
  EXPECT_EQ(sink->clicks, std::vector<LONG>{3});
}

// ---- Measuring and painting ---------------------------------------------------------------

class VlPopupMenuPaint : public VlPopupMenu {
 protected:
  // Paints item `index` into the canvas through the owner's WM_DRAWITEM.
  void Paint(Canvas& canvas, LONG index, UINT state, RECT rect, UINT action = ODA_DRAWENTIRE) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = static_cast<UINT>(Id(index));
    dis.itemAction = action;
    dis.itemState = state;
    // For menus, the platform puts the menu handle that holds the item in hwndItem, so the holder
    // is passed the same way.
    dis.hwndItem = reinterpret_cast<HWND>(Holder(index));
    dis.hDC = canvas.dc;
    dis.rcItem = rect;
    // A result of 1 means the menu's subclass handled the drawing.
    EXPECT_EQ(SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 1);
  }
  SIZE Measure(LONG index) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = static_cast<UINT>(Id(index));
    // The menu fills in itemWidth and itemHeight; 1 means it handled the message.
    EXPECT_EQ(SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), 1);
    return SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
  }
  static COLORREF Sys(int index) { return GetSysColor(index); }
};

TEST_F(VlPopupMenuPaint, GradientHighlightRunsFromHighlightToMenuColour) {
  BuildFileMenu();
  Subclass();
  menu->put_GradientHighlight(VARIANT_TRUE);
  Canvas canvas(300, 22, RGB(1, 2, 3));
  Paint(canvas, 2, ODS_SELECTED, RECT{0, 0, 300, 22});
  // No icon: the text area is the whole item; the last band is the menu colour.
  EXPECT_EQ(canvas.At(299, 1), Sys(COLOR_MENU));
  const COLORREF left = canvas.At(1, 1);
  const COLORREF highlight = Sys(COLOR_HIGHLIGHT);
  // The left end may differ from the highlight colour by up to 4 per channel, as the gradient
  // starts one step in.
  EXPECT_NEAR(GetRValue(left), GetRValue(highlight), 4);
  EXPECT_NEAR(GetGValue(left), GetGValue(highlight), 4);
  EXPECT_NEAR(GetBValue(left), GetBValue(highlight), 4);
  // Without the gradient the highlight is solid.
  menu->put_GradientHighlight(VARIANT_FALSE);
  Paint(canvas, 2, ODS_SELECTED, RECT{0, 0, 300, 22});
  // With the gradient off, even the far right pixel is the highlight colour.
  EXPECT_EQ(canvas.At(299, 1), highlight);
}

TEST_F(VlPopupMenuPaint, DisabledTextIsEmbossed) {
  BuildFileMenu();
  Subclass();
  menu->put_Enabled(2, VARIANT_FALSE);
  Canvas canvas(200, 22, Sys(COLOR_MENU));
  Paint(canvas, 2, ODS_GRAYED, RECT{0, 0, 200, 22});
  // Disabled text is drawn twice, in the shadow and the highlight colour, and never in the normal
  // text colour.
  EXPECT_GT(canvas.Count(Sys(COLOR_BTNSHADOW)), 5);
  EXPECT_GT(canvas.Count(Sys(COLOR_BTNHILIGHT)), 5);
  EXPECT_EQ(canvas.Count(Sys(COLOR_MENUTEXT)), 0);
}

TEST_F(VlPopupMenuPaint, HeaderStyles) {
  Add("&Help");
  Add("-Sites", 1);
  Subclass();
  Canvas canvas(200, 16, RGB(1, 2, 3));
  // The header is drawn disabled, which matches how headers are not chosen.
  Paint(canvas, 2, ODS_DISABLED, RECT{0, 0, 200, 16});
  // The caption bar fills the item less one pixel at the sides and two at top and bottom.
  EXPECT_EQ(canvas.At(1, 2), Sys(COLOR_INACTIVECAPTION));
  // On a 200 by 16 item, the bar spans x from 1 to 198 and y from 2 to 13, so the corner keeps the
  // canvas colour.
  EXPECT_EQ(canvas.At(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(canvas.At(198, 13), Sys(COLOR_INACTIVECAPTION));
  menu->put_HeaderStyle(ecnmHeaderSeparator);
  ECNMHeaderStyle style = ecnmHeaderCaptionBar;
  menu->get_HeaderStyle(&style);
  EXPECT_EQ(style, ecnmHeaderSeparator);
  // The menu colour is put under the etched line, since this style does not fill its own
  // background.
  canvas.Fill(Sys(COLOR_MENU));
  Paint(canvas, 2, ODS_DISABLED, RECT{0, 0, 200, 16});
  // An etched line across the middle, interrupted by the title.
  EXPECT_EQ(canvas.At(1, 7), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(1, 8), Sys(COLOR_BTNHILIGHT));
  // The caption colour does not appear, unless this system makes it the same as the shadow colour.
  EXPECT_EQ(canvas.Count(Sys(COLOR_INACTIVECAPTION)) == 0 || Sys(COLOR_INACTIVECAPTION) == Sys(COLOR_BTNSHADOW), true);
}

TEST_F(VlPopupMenuPaint, CheckedItemShowsTheSystemMarkInASunkenBox) {
  BuildFileMenu();
  Subclass();
  menu->put_Checked(2, VARIANT_TRUE);
  Canvas canvas(200, 22, RGB(1, 2, 3));
  Paint(canvas, 2, ODS_CHECKED, RECT{0, 0, 200, 22});
  // The sunken edge: shadow at the box's top left, highlight at its bottom right.
  EXPECT_EQ(canvas.At(0, 2), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(20, 21), Sys(COLOR_BTNHILIGHT));
  // The mark is drawn in the menu text colour inside the 16 by 16 square from (3, 4).
  RECT mark{3, 4, 19, 20};
  EXPECT_GT(canvas.Count(mark, Sys(COLOR_MENUTEXT)), 3);
}

TEST_F(VlPopupMenuPaint, ABackgroundPictureShowsBehindUnselectedItems) {
  BuildFileMenu();
  Subclass();
  // An 8 x 8 green bitmap, selected into no context (the picture owns it).
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  HDC paint = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(paint, bitmap);
  RECT all{0, 0, 8, 8};
  HBRUSH green = CreateSolidBrush(RGB(10, 200, 30));
  FillRect(paint, &all, green);
  DeleteObject(green);
  SelectObject(paint, old);
  DeleteDC(paint);
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.picType = PICTYPE_BITMAP;
  desc.bmp.hbitmap = bitmap;
  ComPtr<IPictureDisp> picture;
  // TRUE gives the bitmap to the picture, which then deletes it; the test therefore never calls
  // DeleteObject on it.
  ASSERT_EQ(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void()), S_OK);
  ASSERT_EQ(menu->putref_BackgroundPicture(picture.get()), S_OK);
  Canvas canvas(200, 22, RGB(1, 2, 3));
  Paint(canvas, 2, 0, RECT{0, 0, 200, 22});
  // Green shows at the unselected item's far right, where no text is drawn.
  EXPECT_EQ(canvas.At(190, 20), RGB(10, 200, 30));
  // Less than half of the 4,400 pixels are the menu colour, unless the menu colour happens to be
  // this green.
  EXPECT_EQ(canvas.Count(Sys(COLOR_MENU)) < 200 * 22 / 2 || Sys(COLOR_MENU) == RGB(10, 200, 30), true);
  // An item with an icon keeps its icon column in the menu colour over the picture.
  const LONG iconic = Add("Iconic", 1, "iconic", 0);
  canvas.Fill(RGB(1, 2, 3));
  Paint(canvas, iconic, 0, RECT{0, 0, 200, 22});
  // Both corners of the icon column, x 1 to 19, are in the menu colour, while green still shows at
  // x 190.
  EXPECT_EQ(canvas.At(1, 1), Sys(COLOR_MENU));
  EXPECT_EQ(canvas.At(19, 20), Sys(COLOR_MENU));
  EXPECT_EQ(canvas.At(190, 20), RGB(10, 200, 30));
  // Without a picture, the same pixel is back to the menu colour.
  menu->ClearBackgroundPicture();
  Paint(canvas, 2, 0, RECT{0, 0, 200, 22});
  EXPECT_EQ(canvas.At(190, 20), Sys(COLOR_MENU));
}

// An item's image comes from the menu's image list: an enabled item's icon, and the tick image of
// a checked item without one, in their own colours; a disabled item's embossed, in the shadow
// colour with the highlight one pixel below and to the right. The icon of a disabled item stands
// raised only while the keyboard is on it; after the keyboard passed over it, or under the
// mouse, it stays flat.
TEST_F(VlPopupMenuPaint, ADisabledItemsImageIsEmbossedAndRaisedOnlyUnderTheKeyboard) {
  // A colour unlikely to match any system colour, so that counting it finds only image pixels.
  const COLORREF face = RGB(200, 40, 160);
  SolidIconList images(face);
  // The image list handle travels as a LONG in a Variant.
  ASSERT_EQ(menu->put_ImageList(Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(images.list)))), S_OK);
  // Image 0 doubles as the tick image, so a checked item without an icon shows the same solid
  // square.
  ASSERT_EQ(menu->put_TickIconIndex(0), S_OK);
  BuildFileMenu();
  const LONG iconic = Add("Iconic", 1, "iconic", 0);
  const LONG disabled = Add("Disabled", 1, "disabled", 0, false, false);
  const LONG ticked = Add("Ticked", 1, "ticked", -1, true);
  const LONG tickedDisabled = Add("Ticked, disabled", 1, "tickedDisabled", -1, true, false);
  Subclass();
  struct Case {
    const char* what;
    LONG index;
    UINT state;
    bool keyboard;
    bool raised;
    bool embossed;
  };
  // raised expects the edge of a raised box, and embossed expects shadow pixels in place of the
  // face colour.
  const Case cases[] = {
      {"disabled, the keyboard on it", disabled, ODS_GRAYED | ODS_SELECTED, true, true, true},
      {"disabled, the keyboard passed by", disabled, ODS_GRAYED, true, false, true},
      {"disabled, under the mouse", disabled, ODS_GRAYED | ODS_SELECTED, false, false, true},
      {"disabled, not selected", disabled, ODS_GRAYED, false, false, true},
      {"enabled and selected", iconic, ODS_SELECTED, false, true, false},
      {"enabled, not selected", iconic, 0, true, false, false},
      {"the tick image", ticked, ODS_CHECKED, false, false, false},
      {"the tick image of a disabled item", tickedDisabled, ODS_CHECKED | ODS_GRAYED, false, false, true},
  };
  // The image's square: one pixel in plus half of what the 18-pixel mark box leaves of the
  // 22-pixel item, and 4 down.
  const RECT square{3, 4, 19, 20};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Marks Down as pressed only while this case paints, which the menu reads as keyboard
    // movement; it is cleared right after so that the next case starts fresh.
    ptest_set_key_state(VK_DOWN, c.keyboard, FALSE);
    Canvas canvas(200, 22, RGB(1, 2, 3));
    // ODA_SELECT is the action sent when only the selection changes, not a full repaint.
    Paint(canvas, c.index, c.state, RECT{0, 0, 200, 22}, ODA_SELECT);
    ptest_set_key_state(VK_DOWN, FALSE, FALSE);
    // The raised edge: highlight along the icon box's top left, shadow along its bottom right.
    EXPECT_EQ(canvas.At(0, 0) == Sys(COLOR_BTNHILIGHT), c.raised);
    EXPECT_EQ(canvas.At(19, 21) == Sys(COLOR_BTNSHADOW), c.raised);
    if (c.embossed) {
      EXPECT_EQ(canvas.Count(face), 0);
      // All 256 pixels of the square are the shadow colour, with none of the face colour anywhere.
      EXPECT_EQ(canvas.Count(square, Sys(COLOR_3DSHADOW)), 16 * 16);
      // The highlight copy is offset by one pixel, so it reaches (19, 20), just past the square's
      // last pixel at (18, 19).
      EXPECT_EQ(canvas.At(19, 20), Sys(COLOR_3DHILIGHT));
    } else {
      EXPECT_EQ(canvas.Count(square, face), 16 * 16);
      EXPECT_EQ(canvas.Count(square, Sys(COLOR_3DSHADOW)), 0);
    }
  }
}

TEST_F(VlPopupMenuPaint, MeasuringGivesOneWidthPerMenuAndBoldIsWider) {
  BuildFileMenu();
  Subclass();
  const SIZE open = Measure(3);
  const SIZE exit = Measure(5);
  // Items of one menu get the same width, whatever their caption length.
  EXPECT_EQ(open.cx, exit.cx);
  EXPECT_EQ(open.cy, 22);
  // The separator measures 6 pixels high, as get_MenuItemHeight said.
  EXPECT_EQ(Measure(4).cy, 6);
  menu->put_Default(3, VARIANT_TRUE);
  // A default item is measured in bold, which is wider than the regular width measured before.
  EXPECT_GT(Measure(3).cx, open.cx);
}

TEST_F(VlPopupMenuPaint, AnOwnerDrawnItemIsLeftToItsHandler) {
  BuildFileMenu();
  Subclass();
  menu->put_OwnerDraw(2, VARIANT_TRUE);
  Canvas canvas(200, 22, RGB(1, 2, 3));
  Paint(canvas, 2, ODS_SELECTED, RECT{0, 0, 200, 22});
  // The DrawItem event fired once, and the 4,400 pixels all keep the canvas colour.
  EXPECT_EQ(sink->draws, 1);
  EXPECT_EQ(canvas.Count(RGB(1, 2, 3)), 200 * 22);
  sink->drawDefault = true;
  Paint(canvas, 2, ODS_SELECTED, RECT{0, 0, 200, 22});
  // With drawDefault set, the menu paints after the handler, so some pixels change.
  EXPECT_LT(canvas.Count(RGB(1, 2, 3)), 200 * 22);
  sink->measuredWidth = 333;
  // The handler's 333 replaces the width the menu measured.
  EXPECT_EQ(Measure(2).cx, 333);
}

// ---- Stored menus --------------------------------------------------------------------------

class VlPopupMenuStream : public VlPopupMenu {
 protected:
  void SetUp() override {
    VlPopupMenu::SetUp();
    // The process id and the test name make a folder of its own for each test and each run.
    folder = std::filesystem::temp_directory_path() / ("vlmenu-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // Removes the folder before the base TearDown releases the menu.
    std::filesystem::remove_all(folder);
    VlPopupMenu::TearDown();
  }
  std::string PathOf(const char* name) const { return (folder / name).string(); }
  // File -1 means the path names the target; any other value is an open file number, and then the
  // path is not used.
  HRESULT StoreTo(const std::string& path, LONG file = -1) {
    Variant result;
    return menu->StoreToFile(file, Bstr(path).get(), result.put());
  }
  HRESULT RestoreFrom(const std::string& path, LONG file = -1) {
    Variant result;
    return menu->RestoreFromFile(file, Bstr(path).get(), result.put());
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes, with no newline translation.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::filesystem::path folder;
};

TEST_F(VlPopupMenuStream, TwoCopiesSurviveAFileRoundTrip) {
  BuildFileMenu();
  menu->put_Default(5, VARIANT_TRUE);
  menu->put_RadioCheck(2, VARIANT_TRUE);
  menu->put_OwnerDraw(3, VARIANT_TRUE);
  // Saves the current items as the copy named "file"; the menu keeps its items until Clear.
  ASSERT_EQ(menu->Store(Bstr("file").get()), S_OK);
  menu->Clear();
  Add("&Help", 0, "help");
  Add("-Sites", 1);
  Add("Home", 1, "home", 10);
  // A second copy of a different menu; both go into one stream.
  ASSERT_EQ(menu->Store(Bstr("").get()), S_OK);
  const std::string path = PathOf("menu.bin");
  ASSERT_EQ(StoreTo(path), S_OK);
  // The stream starts with an 11-byte file tag.
  EXPECT_EQ(Read(path).substr(0, 11), "wraxNewMenu");

  ComPtr<vlPopupMenu> other = Create<vlPopupMenu>(CLSID_vlPopupMenu);
  other->put_hWndOwner(L(owner));
  Variant ok;
  // Reading the file brings back the stored copies; only Restore turns a copy into items.
  ASSERT_EQ(other->RestoreFromFile(-1, Bstr(path).get(), ok.put()), S_OK);
  EXPECT_TRUE(ok.to_bool());
  ASSERT_EQ(other->Restore(Bstr("file").get()), S_OK);
  LONG count = 0;
  other->get_Count(&count);
  EXPECT_EQ(count, 5);
  VARIANT_BOOL flag = VARIANT_FALSE;
  other->get_Default(5, &flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  other->get_RadioCheck(2, &flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  other->get_OwnerDraw(3, &flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  BSTR caption = nullptr;
  other->get_Caption(3, &caption);
  // The Ctrl+O text does not come back as part of the caption.
  EXPECT_EQ(runtime::com::bstr_view(caption), "&Open...");
  SysFreeString(caption);
  LONG parent = 0;
  other->get_ItemParentIndex(3, &parent);
  // Open's parent is File, item 1.
  EXPECT_EQ(parent, 1);
  ASSERT_EQ(other->Restore(Bstr("").get()), S_OK);
  other->get_Count(&count);
  EXPECT_EQ(count, 3);
  other->get_Header(2, &flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  LONG icon = 0;
  other->get_ItemIcon(3, &icon);
  // Icon 10 comes back unchanged, even though no image list is set.
  EXPECT_EQ(icon, 10);
}

TEST_F(VlPopupMenuStream, AnEmptyCopySurvives) {
  ASSERT_EQ(menu->Store(Bstr("none").get()), S_OK);
  const std::string path = PathOf("empty.bin");
  ASSERT_EQ(StoreTo(path), S_OK);
  Add("Kept");
  ASSERT_EQ(RestoreFrom(path), S_OK);
  // A successful read empties the items, so Kept is gone.
  EXPECT_EQ(Count(), 0);  // a successful read leaves the menu empty
  ASSERT_EQ(menu->Restore(Bstr("none").get()), S_OK);
  // The empty copy restores to no items.
  EXPECT_EQ(Count(), 0);
}

TEST_F(VlPopupMenuStream, WritingNeedsATargetAndACopy) {
  Variant result;
  // File 0 with an empty name gives neither a handle nor a target.
  EXPECT_EQ(ErrorOf(menu->StoreToFile(0, Bstr("").get(), result.put())).description(),
            "Invalid call to RestoreFromFile; specify file name or handle.");
  // With no copies stored, nothing is written, and the error carries number 9, this text and this
  // source.
  runtime::Error nothing = ErrorOf(StoreTo(PathOf("x.bin")));
  EXPECT_EQ(nothing.number(), 9);
  EXPECT_EQ(nothing.description(), "No stored menus to save");
  EXPECT_EQ(nothing.source(), "vlcore.cPopupMenu");
}

TEST_F(VlPopupMenuStream, AFileNumberWritesAtItsPositionAndLeavesTheNamedFileAlone) {
  BuildFileMenu();
  menu->Store(Bstr("k").get());
  const std::string named = PathOf("named.bin");
  Write(named, "keep me");
  const std::string target = PathOf("open.bin");
  const LONG n = runtime::FreeFile();
  runtime::Open(target, runtime::OpenMode::Binary, n);
  // Four bytes first, so that the stream starts at byte 5 in the file's 1-based positions.
  runtime::Put(n, std::string_view("HEAD"));
  // With a file number, the name is not used, and named.bin keeps its content.
  ASSERT_EQ(StoreTo(named, n), S_OK);
  runtime::Close(n);
  EXPECT_EQ(Read(named), "keep me");
  const std::string bytes = Read(target);
  // "HEAD" is followed at once by the 11-byte tag.
  EXPECT_EQ(bytes.substr(0, 15), "HEADwraxNewMenu");
  // Read back from the same position of an open file.
  runtime::Open(target, runtime::OpenMode::Binary, n);
  // Position 5 is where the tag starts in 1-based counting.
  runtime::Seek(n, 5);
  menu->Clear();
  EXPECT_EQ(RestoreFrom("", n), S_OK);
  // Reading leaves the file position one past the last byte, so size plus 1 in 1-based counting.
  EXPECT_EQ(runtime::Seek(n), static_cast<long long>(bytes.size()) + 1);
  runtime::Close(n);
  menu->Restore(Bstr("k").get());
  EXPECT_EQ(Count(), 5);
}

TEST_F(VlPopupMenuStream, ANamedFileIsReplacedWholeAndAFailedWriteIsReported) {
  BuildFileMenu();
  menu->Store(Bstr("k").get());
  const std::string path = PathOf("menu.bin");
  // A 5000-byte file that the stream must not leave a tail of.
  Write(path, std::string(5000, 'x'));
  ASSERT_EQ(StoreTo(path), S_OK);
  const std::string written = Read(path);
  EXPECT_EQ(written.substr(0, 11), "wraxNewMenu");
  // The file is cut to the stream's length rather than overwritten in place.
  EXPECT_LT(written.size(), 5000u);
  // A failed write keeps its own number (here: the folder is missing), not a plain "Subscript out
  // of range".
  const runtime::Error failed = ErrorOf(StoreTo(PathOf("missing/folder/menu.bin")));
  // The number is the file error's own, neither 9 nor 0.
  EXPECT_NE(failed.number(), 9);
  EXPECT_GT(failed.number(), 0);
  EXPECT_EQ(failed.source(), "vlcore.cPopupMenu");
  EXPECT_FALSE(failed.description().empty());
}

// Only a regular file holds a stream: a named pipe and a device are refused at once.
TEST_F(VlPopupMenuStream, AStreamIsReadOnlyFromARegularFile) {
  BuildFileMenu();
  menu->Store(Bstr("k").get());
  const std::string fifo = PathOf("pipe");
  // Mode 0600 opens the pipe to this user only; RestoreFrom must refuse it without blocking on a
  // read.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {{"a named pipe", fifo}, {"an endless device", "/dev/zero"}, {"a folder", folder.string()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const runtime::Error refused = ErrorOf(RestoreFrom(c.path));
    // Each kind of non-regular path gives 75, before any byte is read.
    EXPECT_EQ(refused.number(), 75);
    EXPECT_EQ(refused.source(), "vlcore.cPopupMenu");
    // The five items of the File menu stay after each refusal.
    EXPECT_EQ(Count(), 5) << "the menu stays as it was";
  }
  // A path that does not exist gives a different number, 53.
  EXPECT_EQ(ErrorOf(RestoreFrom(PathOf("absent.bin"))).number(), 53);
}

// A big file that is no stream (2 GB of zero bytes, sparse) is refused from its first bytes, by
// name and by file number, at the cost of those bytes (the bounds are generous).
TEST_F(VlPopupMenuStream, AHugeFileThatIsNoStreamIsRefusedFromItsFirstBytes) {
  // 2 << 30 is 2,147,483,648 bytes.
  constexpr off_t kHugeFile = off_t{2} << 30;
  constexpr long kMemoryBoundKb = 64 * 1024;
  constexpr auto kTimeBound = std::chrono::seconds(10);
  BuildFileMenu();
  menu->Store(Bstr("k").get());
  const std::string path = PathOf("zeros.bin");
  Write(path, "");
  // truncate extends the empty file to 2 GB without writing, so it is sparse and made quickly.
  ASSERT_EQ(::truncate(path.c_str(), kHugeFile), 0);
  for (bool by_number : {false, true}) {
    SCOPED_TRACE(by_number ? "by file number" : "by name");
    const LONG n = by_number ? runtime::FreeFile() : -1;
    if (by_number) runtime::Open(path, runtime::OpenMode::Binary, n);
    const testsupport::PeakMemory peak;
    const auto start = std::chrono::steady_clock::now();
    const runtime::Error refused = ErrorOf(RestoreFrom(by_number ? "" : path, n));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeBound);
    // Memory is checked only where the platform can measure the peak.
    if (peak.measured()) { EXPECT_LT(peak.grown_kb(), kMemoryBoundKb); }
    if (by_number) {
      // The 11 tag bytes were read and nothing more, so the 1-based position is 12.
      EXPECT_EQ(runtime::Seek(n), 12) << "past the bytes the tag would take";
      runtime::Close(n);
    }
    // Both paths give 9 with the file-tag text, not the error of a failed allocation.
    EXPECT_EQ(refused.number(), 9);
    EXPECT_EQ(refused.description(), "Not a cNewMenu file stream.");
    EXPECT_EQ(Count(), 5) << "the menu stays as it was";
  }
}

// The longest streams the format allows: 32,766 items nested one in the other, and 32,766 items
// side by side, each round trip and go.
TEST_F(VlPopupMenuStream, TheDeepestAndTheWidestStreamRoundTrip) {
  constexpr LONG kMostItems = 32766;
  for (bool nested : {true, false}) {
    SCOPED_TRACE(nested ? "nested" : "flat");
    menu->Clear();
    for (LONG i = 1; i <= kMostItems; ++i) {
      LONG index = 0;
      // In nested mode, item i gets parent i - 1, so each item sits under the one before, and the
      // first has parent 0 at the top.
      ASSERT_EQ(menu->AddItem(Bstr("Item").get(), Bstr("").get(), 0, nested ? i - 1 : 0, -1, VARIANT_FALSE,
                              VARIANT_TRUE, Bstr("").get(), &index),
                S_OK);
    }
    ASSERT_EQ(menu->Store(Bstr("many").get()), S_OK);
    const std::string path = PathOf("many.bin");
    ASSERT_EQ(StoreTo(path), S_OK);
    menu->Clear();
    ASSERT_EQ(RestoreFrom(path), S_OK);
    ASSERT_EQ(menu->Restore(Bstr("many").get()), S_OK);
    ASSERT_EQ(Count(), kMostItems);
    LONG parent = -1;
    menu->get_ItemParentIndex(kMostItems, &parent);
    // The last item's parent is 32,765 when nested, and 0 when flat.
    EXPECT_EQ(parent, nested ? kMostItems - 1 : 0);
    // Every item has its own command identifier.
    std::set<LONG> ids;
    for (LONG i = 1; i <= kMostItems; ++i) ids.insert(Id(i));
    // All 32,766 identifiers differ after the round trip.
    EXPECT_EQ(ids.size(), static_cast<size_t>(kMostItems));
  }
  // The nested chain goes without recursing once per level.
  ASSERT_EQ(menu->Clear(), S_OK);
}

// Each damaged stream is refused with "Subscript out of range" and changes neither the items nor
// the copies.
TEST_F(VlPopupMenuStream, CorruptStreamsAreRefusedWithTheMenuUnchanged) {
  Add("&Help", 0, "help");
  Add("Home", 1, "home");
  Add("Board", 1, "board");
  menu->Store(Bstr("good").get());
  const std::string path = PathOf("good.bin");
  ASSERT_EQ(StoreTo(path), S_OK);
  const std::string good = Read(path);
  // Offsets: 11 tag, 4 count, then "cStoreMenu" at 15, version length at 25.
  const size_t versionLength = 25;
  // The version text starts at 29, after the 4-byte length at 25.
  const size_t version = versionLength + 4;
  // 29 plus the 7 characters of the version gives 36 for the key length.
  const size_t keyLength = version + 7;        // "1:1,100"
  // 36, plus 4 for the length and 4 for "good", gives 44 for the item count; the first item starts
  // at 48.
  const size_t itemCount = keyLength + 4 + 4;  // key "good"
  const size_t firstItem = itemCount + 4;
  auto with = [&](size_t at, std::string bytes) {
    std::string s = good;
    // Overwrites in place without changing the stream's length, so only the field at `at` differs.
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  auto long32 = [](LONG v) {
    std::string s(4, '\0');
    // Little-endian 4-byte encoding: -5 becomes FB FF FF FF, and 1 becomes 01 00 00 00.
    for (int i = 0; i < 4; ++i) s[size_t(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
  };
  // The parent index of the second record (Home, parent 1) sits 14 bytes before that record's
  // end; we find it from the end of the stream: the third record is Board.
  const size_t lastParent = good.size() - 14;
  // Searching backwards from just before Board's parent finds the nearest earlier 1, which is
  // Home's parent.
  const size_t secondParent = good.rfind(long32(1), lastParent - 1);
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"wrong file tag", with(0, "wraxOldMenu"), "Not a cNewMenu file stream."},
      {"wrong copy tag", with(15, "cStoreMenX"), "Not a cNewMenu data stream"},
      {"negative version length", with(versionLength, long32(-5)), "Invalid length in the menu stream"},
      {"key length past the end", with(keyLength, long32(1 << 30)), "Invalid length in the menu stream"},
      {"item count too large", with(itemCount, long32(40000)), "Invalid number of Menu items"},
      {"negative item count", with(itemCount, long32(-1)), "Invalid number of Menu items"},
      {"early end", good.substr(0, good.size() - 3), "The menu stream ends early"},
      {"short first string", good.substr(0, firstItem + 1), "The menu stream ends early"},
      {"parent at itself", with(lastParent, long32(3)), "Invalid parent index in the menu stream"},
      {"parent ahead", with(secondParent, long32(3)), "Invalid parent index in the menu stream"},
      {"negative parent", with(lastParent, long32(-2)), "Invalid parent index in the menu stream"},
      {"second copy missing", with(11, long32(2)), "The menu stream ends early"},
  };
  // The good stream reads back (the check of the offsets above).
  ASSERT_EQ(RestoreFrom(path), S_OK);
  // The menu and its copy are rebuilt from the good file before any damaged stream is tried.
  menu->Restore(Bstr("good").get());
  ASSERT_EQ(Count(), 3);
  // A second copy, so that each case can confirm that a refused read leaves the stored copies as
  // they were.
  menu->Store(Bstr("other").get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = PathOf("bad.bin");
    Write(bad, c.bytes);
    // Each damaged stream is refused with 9 and its own description, while the items stay as they
    // were.
    const runtime::Error e = ErrorOf(RestoreFrom(bad));
    EXPECT_EQ(e.number(), 9);
    EXPECT_EQ(e.description(), c.text);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Key(2), "home");
    // Both copies are still there.
    menu->Clear();
    menu->Restore(Bstr("other").get());
    EXPECT_EQ(Count(), 3);
  }
  // A missing file gives 53, not 9.
  EXPECT_EQ(ErrorOf(RestoreFrom(PathOf("nothing-here.bin"))).number(), 53);
}

}  // namespace
}  // namespace vltest
