// Menu objects and items: building, changing, finding by command and position, state bits, the
// window menu, and the errors of stale handles and missing items.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// The all-ones value, (UINT)-1, that GetMenuItemID, GetMenuState, CheckMenuItem and
// GetMenuDefaultItem return here when there is no such item or no default item.
constexpr UINT kNotFound = 0xFFFFFFFFu;

// Reads an item's text by command or by position, depending on the flags; the zero fill keeps the
// result terminated if the call writes nothing, and text longer than 63 characters is cut.
std::string text_of(HMENU menu, UINT item, UINT flags) {
  char buffer[64] = {};
  GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
  return buffer;
}

// File (New, Open, Recent > (A, B)), Edit (Cut grayed, separator, Copy checked).
struct Sample {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  HMENU edit = CreatePopupMenu();
  // Recent is filled before it is attached to File, and File and Edit before they are attached to
  // the bar; each submenu handle travels as the item id through UINT_PTR, which is how MF_POPUP
  // items carry their submenu. Sample has no destructor, so tests destroy menus themselves or
  // through a window.
  Sample() {
    AppendMenuA(recent, MF_STRING, 31, "&A");
    AppendMenuA(recent, MF_STRING, 32, "&B");
    AppendMenuA(file, MF_STRING, 10, "&New\tCtrl+N");
    AppendMenuA(file, MF_STRING, 11, "&Open");
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
    AppendMenuA(edit, MF_STRING | MF_GRAYED, 20, "Cu&t");
    // The separator sits at position 1 of Edit with id 0; several tests look it up by position.
    AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(edit, MF_STRING | MF_CHECKED, 21, "&Copy");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  }
};

}  // namespace

TEST(MenuApi, CountsIdsAndSubmenus) {
  Sample s;
  EXPECT_EQ(GetMenuItemCount(s.bar), 2);
  EXPECT_EQ(GetMenuItemCount(s.file), 3);
  EXPECT_EQ(GetSubMenu(s.bar, 0), s.file);
  // Position 0 of File is New, a plain command, so it has no submenu.
  EXPECT_EQ(GetSubMenu(s.file, 0), HMENU{});
  EXPECT_EQ(GetMenuItemID(s.file, 1), 11u);
  EXPECT_EQ(GetMenuItemID(s.file, 2), kNotFound);  // a submenu opener has no command
  // File has only three items, so position 3 is past the end.
  EXPECT_EQ(GetMenuItemID(s.file, 3), kNotFound);
  EXPECT_EQ(GetMenuItemID(s.edit, 1), 0u);  // a separator's id
}

TEST(MenuApi, StateBitsAndPopupCounts) {
  Sample s;
  // For a popup opener the high byte of the GetMenuState result holds the number of items in its
  // submenu: File has 3, so the bar's position 0 gives (3u << 8) | MF_POPUP, and Recent has 2.
  struct Case {
    HMENU menu;
    UINT item;
    UINT flags;
    UINT expected;
  } cases[] = {
      {s.edit, 20, MF_BYCOMMAND, MF_GRAYED},
      {s.edit, 1, MF_BYPOSITION, MF_SEPARATOR},
      {s.edit, 21, MF_BYCOMMAND, MF_CHECKED},
      {s.bar, 31, MF_BYCOMMAND, 0},  // found in a submenu of a submenu
      {s.bar, 0, MF_BYPOSITION, (3u << 8) | MF_POPUP},
      {s.file, 2, MF_BYPOSITION, (2u << 8) | MF_POPUP},
      {s.bar, 99, MF_BYCOMMAND, kNotFound},
      {s.file, 3, MF_BYPOSITION, kNotFound},
  };
  // The item value is streamed so that a failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(GetMenuState(c.menu, c.item, c.flags), c.expected) << c.item;
}

TEST(MenuApi, StringsByCommandAndPosition) {
  Sample s;
  // By command the search starts at the bar and goes down through File to find id 10; the tab and
  // the accelerator text are part of the returned string.
  EXPECT_EQ(text_of(s.bar, 10, MF_BYCOMMAND), "&New\tCtrl+N");
  EXPECT_EQ(text_of(s.bar, 1, MF_BYPOSITION), "&Edit");
  // With a null buffer and zero size, only the length comes back, without the terminator: "&Open"
  // is 5 characters.
  EXPECT_EQ(GetMenuStringA(s.file, 11, nullptr, 0, MF_BYCOMMAND), 5);
  char small[4];
  // A 4-byte buffer holds 3 characters and the terminator, so "&Open" is cut to "&Op" and the
  // return counts the 3 copied.
  EXPECT_EQ(GetMenuStringA(s.file, 11, small, sizeof small, MF_BYCOMMAND), 3);
  EXPECT_STREQ(small, "&Op");
  // A separator has no text, so nothing is copied.
  EXPECT_EQ(GetMenuStringA(s.edit, 1, small, sizeof small, MF_BYPOSITION), 0);  // separator
}

TEST(MenuApi, ModifyByPositionAndByCommand) {
  Sample s;
  // One call by position replaces the id, the text and the state: Open at position 1 becomes
  // Close, with id 15, grayed.
  ASSERT_TRUE(ModifyMenuA(s.file, 1, MF_BYPOSITION | MF_STRING | MF_GRAYED, 15, "&Close"));
  EXPECT_EQ(GetMenuItemID(s.file, 1), 15u);
  EXPECT_EQ(GetMenuState(s.file, 15, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(text_of(s.file, 1, MF_BYPOSITION), "&Close");
  // By command through the bar: the item lives in a submenu.
  ASSERT_TRUE(ModifyMenuA(s.bar, 32, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 33, "&C"));
  // The changed item keeps its place at position 1 of Recent, even though it was found through the
  // bar.
  EXPECT_EQ(GetMenuItemID(s.recent, 1), 33u);
  EXPECT_EQ(GetMenuState(s.recent, 1, MF_BYPOSITION), static_cast<UINT>(MF_CHECKED));
  // The error is cleared first so the check below sees the value set by the failing call and not
  // an older one.
  SetLastError(0);
  EXPECT_FALSE(ModifyMenuA(s.bar, 4242, MF_BYCOMMAND | MF_STRING, 1, "x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
}

TEST(MenuApi, PopupItemIsFoundByItsSubmenuHandle) {
  Sample s;
  // A popup opener has no command id, but a by-command lookup also matches its submenu handle, so
  // the handle is cast to UINT and passed as the item.
  UINT as_id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(s.recent));
  EXPECT_EQ(GetMenuState(s.bar, as_id, MF_BYCOMMAND), (2u << 8) | MF_POPUP);
  // Turning the opener into an owner-drawn popup item keeps its submenu.
  ASSERT_TRUE(ModifyMenuA(s.bar, as_id, MF_BYCOMMAND | MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(s.recent),
                          reinterpret_cast<LPCSTR>(77)));
  // The same submenu was passed back, so it survives the change.
  EXPECT_TRUE(IsMenu(s.recent));
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA | MIIM_FTYPE | MIIM_SUBMENU;
  // The opener is read back by position 2 of File, since the by-command search through the bar
  // found it inside File.
  ASSERT_TRUE(GetMenuItemInfoA(s.file, 2, TRUE, &info));
  // With MF_OWNERDRAW, the string argument of ModifyMenuA is stored as the item data, so the 77
  // passed as LPCSTR comes back here.
  EXPECT_EQ(info.dwItemData, 77u);
  EXPECT_EQ(info.fType, static_cast<UINT>(MFT_OWNERDRAW));
  EXPECT_EQ(info.hSubMenu, s.recent);
}

TEST(MenuApi, ModifyReplacingASubmenuDestroysTheOldOne) {
  Sample s;
  // The opener at position 2 becomes a plain command item, and the submenu it held is destroyed
  // with it, unlike the case above where the same submenu was passed again.
  ASSERT_TRUE(ModifyMenuA(s.file, 2, MF_BYPOSITION | MF_STRING, 40, "&Plain"));
  EXPECT_FALSE(IsMenu(s.recent));
}

TEST(MenuApi, InsertRemoveDelete) {
  Sample s;
  // By command, the new item goes before the item with that id, so File becomes New, Save, Open,
  // Recent.
  ASSERT_TRUE(InsertMenuA(s.file, 11, MF_BYCOMMAND | MF_STRING, 12, "&Save"));  // before Open
  EXPECT_EQ(GetMenuItemID(s.file, 1), 12u);
  // A position past the end appends, so File has five items and Exit sits at position 4.
  ASSERT_TRUE(InsertMenuA(s.file, 0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 13, "E&xit"));
  EXPECT_EQ(GetMenuItemID(s.file, 4), 13u);
  HMENU recent = s.recent;
  // After the two inserts, Recent is at position 3.
  ASSERT_TRUE(RemoveMenu(s.file, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(recent));  // removing keeps the submenu
  // File now holds New, Save, Open, Exit, so the re-appended Recent lands at position 4.
  ASSERT_TRUE(AppendMenuA(s.file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent"));
  ASSERT_TRUE(DeleteMenu(s.file, 4, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(recent));  // deleting destroys it
  // Only four items remain after the delete, so position 9 does not exist.
  EXPECT_FALSE(DeleteMenu(s.file, 9, MF_BYPOSITION));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
}

TEST(MenuApi, DestroyIsRecursiveAndHandlesAreChecked) {
  Sample s;
  // Destroying the bar also destroys File, Recent and Edit, which it reaches through its popup
  // items.
  ASSERT_TRUE(DestroyMenu(s.bar));
  for (HMENU m : {s.bar, s.file, s.recent, s.edit}) EXPECT_FALSE(IsMenu(m));
  // Each call is judged failed by its own return convention: FALSE for the BOOL calls, -1 for the
  // count and kNotFound for the state.
  struct Call {
    const char* name;
    bool failed;
  } calls[] = {
      {"DestroyMenu", !DestroyMenu(s.bar)},
      {"AppendMenuA", !AppendMenuA(s.file, MF_STRING, 1, "x")},
      {"GetMenuItemCount", GetMenuItemCount(s.edit) == -1},
      {"GetMenuState", GetMenuState(s.edit, 0, MF_BYPOSITION) == kNotFound},
      {"SetMenuDefaultItem", !SetMenuDefaultItem(s.file, 0, TRUE)},
  };
  for (const Call& c : calls) { EXPECT_TRUE(c.failed) << c.name; }
  SetLastError(0);
  EXPECT_EQ(GetMenuItemCount(s.edit), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  SetLastError(0);
  // A destroyed menu cannot be attached as a submenu either, and the error names the bad handle.
  EXPECT_FALSE(AppendMenuA(CreatePopupMenu(), MF_POPUP, reinterpret_cast<UINT_PTR>(s.file), "x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

TEST(MenuApi, CheckEnableAndRadio) {
  Sample s;
  // CheckMenuItem returns the previous check state: Copy starts checked, so unchecking returns
  // MF_CHECKED, and checking again returns MF_UNCHECKED, which is 0.
  EXPECT_EQ(CheckMenuItem(s.edit, 21, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(s.edit, 21, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(s.edit, 99, MF_BYCOMMAND), kNotFound);
  // EnableMenuItem also returns the previous state; Cut was created grayed.
  EXPECT_EQ(EnableMenuItem(s.edit, 20, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  // Position 0 is Cut, which was just enabled, so MF_DISABLED now sets it to disabled without
  // gray.
  EXPECT_EQ(EnableMenuItem(s.edit, 0, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(s.edit, 0, MF_BYPOSITION), static_cast<UINT>(MF_DISABLED));
  EXPECT_EQ(EnableMenuItem(s.edit, 42, MF_BYCOMMAND), -1);

  HMENU m = CreatePopupMenu();
  // Four items, ids 1 to 4 at positions 0 to 3; only id 1 starts checked.
  for (UINT id = 1; id <= 4; ++id) AppendMenuA(m, MF_STRING | (id == 1 ? MF_CHECKED : 0), id, "x");
  // Checks id 2 within ids 1 to 3 and clears the others in that range; the checked item also
  // becomes a radio-check item.
  ASSERT_TRUE(CheckMenuRadioItem(m, 1, 3, 2, MF_BYCOMMAND));
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfoA(m, 2, FALSE, &info));
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(info.fState & MFS_CHECKED);
  EXPECT_EQ(GetMenuState(m, 1, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // A range whose first item comes after its last is rejected.
  EXPECT_FALSE(CheckMenuRadioItem(m, 3, 1, 2, MF_BYPOSITION));
  // By position, 0 to 3 covers all four items and position 3 is id 4, so id 2 loses its check.
  ASSERT_TRUE(CheckMenuRadioItem(m, 0, 3, 3, MF_BYPOSITION));
  EXPECT_TRUE(GetMenuState(m, 4, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(m, 2, MF_BYCOMMAND) & MF_CHECKED);
  DestroyMenu(m);
}

TEST(MenuApi, ItemInfoRoundTrip) {
  HMENU m = CreatePopupMenu();
  char text[] = "&Print\tCtrl+P";
  MENUITEMINFOA in{};
  in.cbSize = sizeof in;
  in.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_STATE | MIIM_FTYPE;
  in.wID = 7;
  in.dwTypeData = text;
  in.dwItemData = 0x1234;
  in.fState = MFS_DEFAULT | MFS_CHECKED;
  in.fType = MFT_RADIOCHECK;
  // TRUE means by position, and position 0 is the only place in the empty menu.
  ASSERT_TRUE(InsertMenuItemA(m, 0, TRUE, &in));
  MENUITEMINFOA out{};
  out.cbSize = sizeof out;
  out.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_STATE | MIIM_FTYPE;
  // out.dwTypeData is null from the zero initialisation; 13 is the text's length without the
  // terminator: 6 for "&Print", 1 for the tab, 6 for "Ctrl+P".
  ASSERT_TRUE(GetMenuItemInfoA(m, 7, FALSE, &out));
  EXPECT_EQ(out.cch, 13u);  // no buffer: only the length
  char buffer[8];
  out.dwTypeData = buffer;
  // cch gives the buffer size on input; 8 bytes take 7 characters and the terminator, so the text
  // is cut to "&Print\t" and cch comes back as 7.
  out.cch = sizeof buffer;
  ASSERT_TRUE(GetMenuItemInfoA(m, 0, TRUE, &out));
  EXPECT_STREQ(buffer, "&Print\t");
  EXPECT_EQ(out.cch, 7u);
  EXPECT_EQ(out.dwItemData, 0x1234u);
  EXPECT_EQ(out.fState, static_cast<UINT>(MFS_DEFAULT | MFS_CHECKED));
  EXPECT_EQ(out.fType, static_cast<UINT>(MFT_RADIOCHECK));
  // MFS_DEFAULT makes the item the menu's default: asked by command (FALSE) the answer is id 7,
  // asked by position it is 0.
  EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), 7u);
  EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), 0u);

  // MIIM_TYPE is the older form and does not mix with the newer fields.
  MENUITEMINFOA both{};
  both.cbSize = sizeof both;
  both.fMask = MIIM_TYPE | MIIM_STRING;
  SetLastError(0);
  EXPECT_FALSE(SetMenuItemInfoA(m, 0, TRUE, &both));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  MENUITEMINFOA bad{};
  // A cbSize of 3 is too small for the structure, so the call is rejected before anything is read.
  bad.cbSize = 3;
  EXPECT_FALSE(GetMenuItemInfoA(m, 0, TRUE, &bad));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  MENUITEMINFOA sep{};
  sep.cbSize = sizeof sep;
  // MIIM_TYPE on its own is accepted, and MFT_SEPARATOR turns item 7 into a separator.
  sep.fMask = MIIM_TYPE;
  sep.fType = MFT_SEPARATOR;
  ASSERT_TRUE(SetMenuItemInfoA(m, 7, FALSE, &sep));
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  DestroyMenu(m);
}

TEST(MenuApi, DefaultItem) {
  Sample s;
  // No item starts with the default state.
  EXPECT_EQ(GetMenuDefaultItem(s.file, FALSE, 0), kNotFound);
  ASSERT_TRUE(SetMenuDefaultItem(s.file, 11, FALSE));
  // Set by command id 11 (Open), read back by position, which is 1.
  EXPECT_EQ(GetMenuDefaultItem(s.file, TRUE, 0), 1u);
  // Setting New by position moves the default, so at most one item holds it.
  ASSERT_TRUE(SetMenuDefaultItem(s.file, 0, TRUE));
  EXPECT_EQ(GetMenuDefaultItem(s.file, FALSE, 0), 10u);
  EXPECT_EQ(GetMenuState(s.file, 11, MF_BYCOMMAND) & MF_DEFAULT, 0u);  // one default only
  EnableMenuItem(s.file, 0, MF_BYPOSITION | MF_GRAYED);
  // A grayed default is skipped unless GMDI_USEDISABLED is given.
  EXPECT_EQ(GetMenuDefaultItem(s.file, FALSE, 0), kNotFound);
  EXPECT_EQ(GetMenuDefaultItem(s.file, FALSE, GMDI_USEDISABLED), 10u);
  // This value clears the default rather than naming an item.
  ASSERT_TRUE(SetMenuDefaultItem(s.file, 0xFFFFFFFF, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(s.file, FALSE, GMDI_USEDISABLED), kNotFound);
  // No item has id 77, so nothing is set.
  EXPECT_FALSE(SetMenuDefaultItem(s.file, 77, FALSE));
}

TEST(MenuApi, CheckMarkDimensions) {
  // The width is packed in the low word and the height in the high word.
  LONG d = GetMenuCheckMarkDimensions();
  EXPECT_EQ(LOWORD(d), GetSystemMetrics(SM_CXMENUCHECK));
  EXPECT_EQ(HIWORD(d), GetSystemMetrics(SM_CYMENUCHECK));
}

TEST(MenuApi, SystemMenuIsAPerWindowCopy) {
  HWND a = make_top_level("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = make_top_level("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HMENU ma = GetSystemMenu(a, FALSE);
  ASSERT_TRUE(IsMenu(ma));
  // A second call without revert returns the same copy.
  EXPECT_EQ(GetSystemMenu(a, FALSE), ma);
  HMENU mb = GetSystemMenu(b, FALSE);
  EXPECT_NE(ma, mb);
  // The 0 is the separator's id, between Maximize and Close.
  const UINT ids[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  ASSERT_EQ(GetMenuItemCount(ma), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetMenuItemID(ma, i), ids[i]) << i;
  EXPECT_EQ(text_of(ma, SC_CLOSE, MF_BYCOMMAND), "&Close\tAlt+F4");
  // Both windows are neither minimised nor maximised, so Restore is grayed and Maximize is
  // enabled.
  EXPECT_TRUE(GetMenuState(ma, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);  // not minimised or maximised
  EXPECT_FALSE(GetMenuState(ma, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
  // A changed copy stays changed until it is reverted.
  DeleteMenu(ma, SC_MOVE, MF_BYCOMMAND);
  // The copy keeps the deletion across calls.
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(a, FALSE)), 6);
  // Reverting returns null and destroys the changed copy; the next call builds a fresh one with
  // all seven items.
  EXPECT_EQ(GetSystemMenu(a, TRUE), HMENU{});
  EXPECT_FALSE(IsMenu(ma));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(a, FALSE)), 7);
  // Destroying b takes its copy with it.
  DestroyWindow(b);
  EXPECT_FALSE(IsMenu(mb));  // the copy goes with its window
}

TEST(MenuApi, SetMenuGivesTheWindowABarAndTheMenuGoesWithIt) {
  HWND w = make_top_level("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  RECT before{};
  GetClientRect(w, &before);
  Sample s;
  ASSERT_TRUE(SetMenu(w, s.bar));
  EXPECT_EQ(GetMenu(w), s.bar);
  RECT after{};
  GetClientRect(w, &after);
  // The client top stays at 0 in client coordinates, so the drop in bottom is the height the bar
  // takes, one SM_CYMENU.
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  HWND child = make_child(w);
  SetLastError(0);
  // Only a top-level window can hold a menu bar.
  EXPECT_FALSE(SetMenu(child, s.file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CHILD_WINDOW_MENU));
  SetLastError(0);
  // A value that is not a menu is refused, and the window keeps its bar.
  EXPECT_FALSE(SetMenu(w, reinterpret_cast<HMENU>(0x12345)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  // The window owns its bar from SetMenu on, so destroying the window destroys the bar and its
  // submenus.
  DestroyWindow(w);
  EXPECT_FALSE(IsMenu(s.bar));
  EXPECT_FALSE(IsMenu(s.file));
}

TEST(MenuApi, TopLevelWindowCreatedWithAMenuShowsItAsItsBar) {
  Sample s;
  // For a top-level window, the hMenu argument becomes the bar.
  HWND w =
      CreateWindowExA(0, recording_class(), "w", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, s.bar, nullptr, nullptr);
  ASSERT_TRUE(w);
  EXPECT_EQ(GetMenu(w), s.bar);
  DestroyWindow(w);
  EXPECT_FALSE(IsMenu(s.bar));
  SetLastError(0);
  // A top-level window whose hMenu is not a menu is not created.
  EXPECT_EQ(CreateWindowExA(0, recording_class(), "w", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                            reinterpret_cast<HMENU>(0x4444), nullptr, nullptr),
            HWND{});
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  // A child's hMenu is its id, not a menu.
  HWND parent = make_top_level();
  // The same 0x4444 that was refused above is accepted for a child.
  EXPECT_TRUE(make_child(parent, 0x4444));
}
