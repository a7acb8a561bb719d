/*
 * Tests how a form's Menu objects become a Win32 menu bar and how window messages reach their
 * Click handlers. frmMenus declares its menus as members, each constructed with the form or a
 * parent Menu, and the positions the tests expect follow the declaration order. A ControlArray of
 * Menu is a group of items whose shared handler receives the element index. The tests read the
 * built bar back through the user32 menu functions, and they send WM_INITMENUPOPUP and WM_COMMAND
 * to the form's window in place of the user.
 */
#include "runtime/forms/control_array.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/menu.h"

#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;

class frmMenus : public Form {
 public:
  frmMenus() : Form("frmMenus") {
    mnuFile.SetCaption("&File");
    mnuFileOpen.SetCaption("&Open...");
    mnuFileOpen.SetShortcut('O', rtCtrlMask);
    // A caption of - makes the item a separator, checked at position 1 of the File menu.
    mnuFileSep.SetCaption("-");
    mnuFileExit.SetCaption("E&xit");
    // Element 0 of the array exists from the start; more elements come from Load.
    mnuRecent.add(0).SetCaption("1 index.htm");
    mnuPopup.SetCaption("Popup");
    // mnuPopup is hidden, so neither it nor its child mnuCopy appears on the bar.
    mnuPopup.SetVisible(false);
    mnuCopy.SetCaption("&Copy");
    mnuFile.Click.connect([this] { clicks.push_back("File"); });
    mnuFileOpen.Click.connect([this] { clicks.push_back("Open"); });
    // handle connects one Click handler for all elements, called with the element's Index.
    mnuRecent.handle(&Menu::Click, [this](int Index) { clicks.push_back("Recent " + std::to_string(Index)); });
  }
  Menu mnuFile{*this, "mnuFile"};
  Menu mnuFileOpen{mnuFile, "mnuFileOpen"};
  Menu mnuFileSep{mnuFile, "mnuFileSep"};
  ControlArray<Menu, Menu> mnuRecent{mnuFile, "mnuRecent"};
  Menu mnuFileExit{mnuFile, "mnuFileExit"};
  Menu mnuPopup{*this, "mnuPopup"};
  Menu mnuCopy{mnuPopup, "mnuCopy"};
  std::vector<std::string> clicks;
};

std::string item_text(HMENU menu, int position) {
  char buffer[128] = {};
  // Returns an item's caption at a position, including the & markers and any tab-separated
  // shortcut text.
  GetMenuStringA(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
  return buffer;
}

TEST(FormMenus, TheMenuBarShowsTheVisibleTopLevelItems) {
  ComPtr<frmMenus> form = New<frmMenus>();
  form->Show();
  HMENU bar = GetMenu(form->hWnd());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 1) << "the hidden popup menu is not on the bar";
  EXPECT_EQ(item_text(bar, 0), "&File");
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  // SetShortcut('O', rtCtrlMask) shows as Ctrl+O after a tab.
  EXPECT_EQ(item_text(file, 0), "&Open...\tCtrl+O");
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(item_text(file, 2), "1 index.htm");
  // A change builds the bar again; a loaded array element joins it.
  form->mnuFileOpen.SetEnabled(false);
  // The new element takes position 3, after element 0 and before Exit, and the disabled Open item
  // shows as grayed.
  form->mnuRecent.Load(1).SetCaption("2 about.htm");
  file = GetSubMenu(GetMenu(form->hWnd()), 0);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(item_text(file, 3), "2 about.htm");
  EXPECT_TRUE(GetMenuState(file, 0, MF_BYPOSITION) & MF_GRAYED);
  form->Unload();
}

// A form with a menu bar keeps the client area it was designed with; the bar adds to its
// height, and a form whose items are all hidden has no bar to make room for.
TEST(FormMenus, TheDesignedClientAreaLiesBelowTheMenuBar) {
  struct Case {
    bool menu_visible;
    bool has_bar;
  };
  // With the File menu hidden no item is visible, so the window gets no bar at all.
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    ComPtr<frmMenus> form = New<frmMenus>();
    form->SetClientSize(3000, 2000);
    form->mnuFile.SetVisible(c.menu_visible);
    // The designed height is reported even before the window exists.
    EXPECT_DOUBLE_EQ(form->ScaleHeight(), 2000);
    form->Load();
    EXPECT_EQ(GetMenu(form->hWnd()) != nullptr, c.has_bar);
    RECT client{};
    GetClientRect(form->hWnd(), &client);
    // At 15 units a pixel, 3000 by 2000 gives 200 by 133 pixels, the height truncated from 133.3,
    // with or without the bar.
    EXPECT_EQ(client.right, 200) << "menu visible " << c.menu_visible;
    EXPECT_EQ(client.bottom, 133) << "menu visible " << c.menu_visible;
    form->SetClientSize(2400, 1500);
    GetClientRect(form->hWnd(), &client);
    // Resizing after Load follows the same rule: 2400 by 1500 gives 160 by 100.
    EXPECT_EQ(client.right, 160) << "menu visible " << c.menu_visible;
    EXPECT_EQ(client.bottom, 100) << "menu visible " << c.menu_visible;
    form->Unload();
  }
}

TEST(FormMenus, ChoosingAnItemRunsItsClickAndOpeningAMenuRunsTheParents) {
  ComPtr<frmMenus> form = New<frmMenus>();
  form->Show();
  HMENU file = GetSubMenu(GetMenu(form->hWnd()), 0);
  // Opening the File popup runs mnuFile's Click, which is why File comes first in clicks.
  SendMessageA(form->hWnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  SendMessageA(form->hWnd(), WM_COMMAND, GetMenuItemID(file, 0), 0);
  // Position 2 holds element 0 of mnuRecent, so its handler records Recent 0.
  SendMessageA(form->hWnd(), WM_COMMAND, GetMenuItemID(file, 2), 0);
  EXPECT_EQ(form->clicks, (std::vector<std::string>{"File", "Open", "Recent 0"}));
  form->Unload();
}

}  // namespace
