/*
 * Tests cToolbar's button records, events, image lists, tooltips and sizing on a plain form.
 * ToolbarTest registers the library, starts COM, shows frmBars, creates the toolbar window, and
 * records ButtonClick positions and HotItemChange pairs. Its helpers add buttons by key, find a
 * button's screen centre for injected input, and read its command id. The tests check that lookups
 * by position or key agree with the toolbar window as buttons are inserted, removed, remade or
 * hidden, and that out-of-range lookups return empty values. They also check that the shared
 * tooltip gains and loses one tool per toolbar window.
 */
#include "cToolbar.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <platform/testing.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/app.h"
#include "runtime/error.h"
#include "runtime/forms/forms.h"
#include "server_registration.h"

namespace {

using namespace runtime::forms;
using runtime::com::Variant;

class frmBars : public Form {
 public:
  frmBars() : Form("frmBars") { SetClientSize(7500, 4500); }
  cToolbar tbrMain{*this, "tbrMain"};
};

// Wraps a position so that calls taking a button reference see a number, not a key.
Variant index(LONG i) { return Variant(i); }

class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::RunRegsvr({testsupport::BinaryFolder() + "/libvlcore.so"}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    form = New<frmBars>();
    form->Show();
    // The window exists before any button is added; several tests create it again to change its
    // settings or to start empty.
    bar().CreateToolbar(16, false, false, true);
    bar().ButtonClick.connect([this](LONG b) { clicks.push_back(b); });
    // The third argument of HotItemChange is dropped, and only the new and old positions are kept.
    bar().HotItemChange.connect([this](LONG n, LONG o, LONG) { hot_changes.push_back({n, o}); });
    ptest_pump_messages();
  }
  void TearDown() override {
    form->Unload();
    CoUninitialize();
  }
  cToolbar& bar() { return form->tbrMain; }
  HWND tb() { return bar().hwnd(); }
  // The tooltip comes first and the key last; a missing position appends the button, and its
  // caption is empty.
  void add(const std::string& key, LONG style = 0, const std::string& tip = "tip") {
    bar().AddButton(tip, 0, Variant::missing(), 0, "", style, key);
  }
  POINT centre(LONG i) {
    RECT r{};
    // TB_GETITEMRECT gives the button's rectangle in toolbar client coordinates, and its centre is
    // turned into the screen coordinates that injected mouse input needs.
    SendMessageA(tb(), TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tb(), &p);
    return p;
  }
  LONG command_of(LONG i) {
    TBBUTTON b{};
    // Remaking a button gives it a new command id, so several tests compare this value to tell a
    // remade button from a changed one.
    SendMessageA(tb(), TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    return b.idCommand;
  }
  runtime::com::ComPtr<frmBars> form;
  std::vector<LONG> clicks;
  std::vector<std::pair<LONG, LONG>> hot_changes;
};

TEST_F(ToolbarTest, ButtonsAreFoundByPositionOrByTheirCaseSensitiveKey) {
  add("tbNew");
  add("tbOpen");
  add("tbSave");
  // Keys match only with the same case, so "TBOPEN" finds nothing.
  EXPECT_EQ(bar().ButtonIndex(Variant("tbOpen")), 1);
  EXPECT_EQ(bar().ButtonIndex(Variant("TBOPEN")), -1);
  EXPECT_EQ(bar().ButtonIndex(Variant("2")), 2);  // a text that reads as a number is a position
  // Position 3 of three buttons, like 7 and 9 below, is out of range and gives -1, an empty key or
  // tip, false, or an empty variant rather than raising.
  EXPECT_EQ(bar().ButtonIndex(index(3)), -1);
  EXPECT_EQ(bar().ButtonKey(2), "tbSave");
  EXPECT_EQ(bar().ButtonKey(7), "");
  EXPECT_EQ(bar().ButtonToolTip(Variant("nothing")), "");
  EXPECT_FALSE(bar().ButtonEnabled(index(9)));
  EXPECT_EQ(bar().ButtonWidth(index(9)).type(), VT_EMPTY);
  // The comparison is exact, so drawing drop-down arrows must be the only extended style.
  EXPECT_EQ(SendMessageA(tb(), TB_GETEXTENDEDSTYLE, 0, 0), TBSTYLE_EX_DRAWDDARROWS);
  EXPECT_EQ(bar().ButtonCount(), 3);
}

TEST_F(ToolbarTest, InsertingAndRemovingKeepRecordsAndButtonsInStep) {
  add("a");
  add("b");
  // Position 0 inserts the button ahead of a and b, shifting their records to 1 and 2.
  bar().AddButton("first", 0, index(0), 0, "", 0, "front");
  EXPECT_EQ(bar().ButtonKey(0), "front");
  EXPECT_EQ(bar().ButtonKey(1), "a");
  EXPECT_EQ(bar().ButtonToolTip(index(0)), "first");
  bar().RemoveButton(Variant("a"));
  EXPECT_EQ(bar().ButtonKey(1), "b");
  // Removing position 0 twice empties the bar, and lookups on the empty bar return an empty key.
  bar().RemoveButton(index(0));
  bar().RemoveButton(index(0));
  EXPECT_EQ(bar().ButtonCount(), 0);
  EXPECT_EQ(bar().ButtonKey(0), "");
}

TEST_F(ToolbarTest, AnEmptyCaptionRemakesTheButtonInItsPlaceAsANewButton) {
  add("a");
  bar().AddButton("", 0, Variant::missing(), 0, "Text", BTNS_CHECK, "b");
  add("c");
  // Button 1 is checked and disabled first, so the remake can be seen to reset both.
  bar().SetButtonChecked(index(1), true);
  bar().SetButtonEnabled(index(1), false);
  LONG old_id = command_of(1);
  // An empty caption remakes button 1 in place: same key and position, but a new command id,
  // enabled, unchecked and with no caption.
  bar().SetButtonCaption(index(1), "");
  EXPECT_EQ(bar().ButtonKey(1), "b");
  EXPECT_NE(command_of(1), old_id);
  EXPECT_TRUE(bar().ButtonEnabled(index(1)));
  EXPECT_FALSE(bar().ButtonChecked(index(1)));
  EXPECT_EQ(bar().ButtonCaption(index(1)), "");
  // A caption through the button information keeps the button.
  LONG id = command_of(1);
  // A non-empty caption is set on the existing button and keeps its id; an 81-character caption
  // raises runtime::Error.
  bar().SetButtonCaption(index(1), "New text");
  EXPECT_EQ(command_of(1), id);
  EXPECT_EQ(bar().ButtonCaption(index(1)), "New text");
  EXPECT_THROW(bar().SetButtonCaption(index(1), std::string(81, 'x')), runtime::Error);
}

TEST_F(ToolbarTest, AClickRaisesButtonClickAndLeavesTheButtonAsItWas) {
  add("a");
  add("b");
  // A real left click at button 1's centre; after the pump, ButtonClick has fired once with
  // position 1.
  ptest_inject_click(PTEST_BUTTON_LEFT, centre(1).x, centre(1).y);
  ptest_pump_messages();
  EXPECT_EQ(clicks, std::vector<LONG>{1});
  EXPECT_FALSE(bar().ButtonPressed(index(1)));
}

TEST_F(ToolbarTest, HotItemChangesArriveAsPositions) {
  add("a");
  add("b");
  // Moving onto button 0 gives (0, -1), from no hot item, and moving on to button 1 gives (1, 0).
  ptest_inject_mouse_move(centre(0).x, centre(0).y);
  ptest_pump_messages();
  ptest_inject_mouse_move(centre(1).x, centre(1).y);
  ptest_pump_messages();
  ASSERT_EQ(hot_changes.size(), 2u);
  EXPECT_EQ(hot_changes[0], std::make_pair(LONG(0), LONG(-1)));
  EXPECT_EQ(hot_changes[1], std::make_pair(LONG(1), LONG(0)));
  EXPECT_TRUE(bar().ButtonHot(index(1)));
  // SetButtonHot(false) clears the hot state the mouse set.
  bar().SetButtonHot(index(1), false);
  EXPECT_FALSE(bar().ButtonHot(index(1)));
}

TEST_F(ToolbarTest, ImageListsAreStoredByKindAndBadValuesRaise) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  Variant handle(static_cast<LONG>(reinterpret_cast<LONG_PTR>(list)));
  // With no kind given, the list becomes the normal image list; the second argument names the
  // TB_SET* message to send.
  bar().SetImageList(handle);
  EXPECT_EQ(SendMessageA(tb(), TB_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(list));
  bar().SetImageList(handle, TB_SETHOTIMAGELIST);
  EXPECT_EQ(SendMessageA(tb(), TB_GETHOTIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(list));
  bar().SetImageList(Variant(LONG(0)), TB_SETDISABLEDIMAGELIST);  // 0: nothing sent
  EXPECT_EQ(SendMessageA(tb(), TB_GETDISABLEDIMAGELIST, 0, 0), 0);
  try {
    // A text that is not a number raises runtime::Error, whose source is "cToolbar." followed by
    // the program's EXE name.
    bar().SetImageList(Variant("not a list"));
    FAIL() << "no error";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(static_cast<ULONG>(e.number()), 0x80040419u);
    EXPECT_EQ(e.source(), "cToolbar." + runtime::App().EXEName());
  }
  ImageList_Destroy(list);
}

// Sends the parent a tooltip's text request, as a tooltip window would.
std::string ask_tip(HWND parent, HWND from, UINT_PTR id, UINT flags) {
  // The header carries from and id, as a tooltip sends them to the toolbar's parent.
  NMTTDISPINFOA nm{};
  nm.hdr = NMHDR{from, id, TTN_NEEDTEXTA};
  nm.uFlags = flags;
  char untouched[] = "untouched";
  // lpszText starts at a local buffer reading "untouched", so the result shows whether the handler
  // supplied text.
  nm.lpszText = untouched;
  SendMessageA(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&nm));
  return nm.lpszText ? nm.lpszText : "";
}

TEST_F(ToolbarTest, OnlyTheToolbarsOwnTooltipIsAnsweredFromTheRecords) {
  add("a", 0, "Open a page");
  add("b", 0, "");
  HWND own = reinterpret_cast<HWND>(SendMessageA(tb(), TB_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(own);
  HWND parent = form->hWnd();
  // The toolbar's own tooltip asks by command id without TTF_IDISHWND; only then is the button's
  // tip returned, and an empty tip leaves the buffer as it was.
  EXPECT_EQ(ask_tip(parent, own, static_cast<UINT_PTR>(command_of(0)), 0), "Open a page");
  EXPECT_EQ(ask_tip(parent, own, static_cast<UINT_PTR>(command_of(1)), 0), "untouched");  // an empty tip
  HWND shared = mToolbar::SharedTooltip();
  // Requests from the shared tooltip, or flagged TTF_IDISHWND, leave the text alone.
  EXPECT_EQ(ask_tip(parent, shared, static_cast<UINT_PTR>(command_of(0)), TTF_IDISHWND), "untouched");
  EXPECT_EQ(ask_tip(parent, own, static_cast<UINT_PTR>(command_of(0)), TTF_IDISHWND), "untouched");
}

TEST_F(ToolbarTest, ANewToolbarWindowStartsWithoutTheOldButtons) {
  add("a", 0, "old tip");
  bar().AddButton("", 0, Variant::missing(), 0, "Old caption", 0, "b");
  // A new window clears the records too, leaving no buttons and no keys.
  bar().CreateToolbar(16, false, false, true);
  EXPECT_EQ(bar().ButtonCount(), 0);
  EXPECT_EQ(bar().ButtonKey(0), "");
  bar().AddButton("", 0, Variant::missing(), 0, "Fresh", 0, "c");
  char text[32]{};
  // Reading the text by command id shows that the new button got its own caption, not an old one.
  SendMessageA(tb(), TB_GETBUTTONTEXTA, static_cast<WPARAM>(command_of(0)), reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Fresh");
  // The window carries kControlProperty, from which ToolbarFromPtr finds the cToolbar that owns
  // it.
  EXPECT_EQ(mToolbar::ToolbarFromPtr(reinterpret_cast<LONG_PTR>(GetPropA(tb(), cToolbar::kControlProperty))), &bar());
}

class frmTwoBars : public Form {
 public:
  frmTwoBars() : Form("frmTwoBars") { SetClientSize(7500, 4500); }
  cToolbar tbrFirst{*this, "tbrFirst"};
  cToolbar tbrSecond{*this, "tbrSecond"};
};

// The number of tools in the shared tooltip, one per toolbar window.
LRESULT SharedTools() { return SendMessageA(mToolbar::SharedTooltip(), TTM_GETTOOLCOUNT, 0, 0); }

// The shared tooltip holds a toolbar's window as a tool only while the window is there.
TEST_F(ToolbarTest, AToolbarsWindowLeavesTheSharedTooltipWithTheWindow) {
  runtime::com::ComPtr<frmTwoBars> two = New<frmTwoBars>();
  two->Show();
  // before includes the fixture's own toolbar, so the count falls to before - 1 only when every
  // toolbar window is gone.
  const LRESULT before = SharedTools();
  two->tbrFirst.CreateToolbar(16, false, false, true);
  two->tbrSecond.CreateToolbar(16, false, false, true);
  EXPECT_EQ(SharedTools(), before + 2);
  // A new window for the first replaces its old one in the tooltip too.
  two->tbrFirst.CreateToolbar(16, false, false, true);
  EXPECT_EQ(SharedTools(), before + 2);
  two->tbrFirst.DestroyToolBar();
  EXPECT_EQ(SharedTools(), before + 1);
  two->tbrFirst.DestroyToolBar();
  EXPECT_EQ(SharedTools(), before + 1) << "a second destroy removes nothing";
  // Unloading the form destroys tbrSecond's window and its tool.
  two->Unload();
  EXPECT_EQ(SharedTools(), before);
  // The fixture's own toolbar goes too, and with the last tool the tooltip.
  HWND tip = mToolbar::SharedTooltip();
  // When the fixture's toolbar goes, its tool is the last one, so the tooltip window is destroyed
  // with it.
  bar().DestroyToolBar();
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(SharedTools(), before - 1);
  // Counting made a new tooltip without tools; it goes with the test.
  DestroyWindow(mToolbar::SharedTooltip());
}

TEST_F(ToolbarTest, TheToolbarIsSizedToItsVisibleButtons) {
  // The image source is set before CreateToolbar, so the new window is made with it.
  bar().SetImageSource(cToolbar::eImageLists);  // with images the buttons have room for them
  bar().CreateToolbar(16, false, false, true);
  add("a");
  add("b");
  add("c");
  // With images, each button is 24 by 23 pixels, so three give 72; hiding one leaves 48, both for
  // ToolbarWidth and for the window itself.
  EXPECT_EQ(bar().ToolbarWidth(), 3 * 24);  // 16-pixel images in buttons of 24 by 23
  EXPECT_EQ(bar().ToolbarHeight(), 23);
  bar().SetButtonVisible(index(1), false);
  EXPECT_FALSE(bar().ButtonVisible(index(1)));
  EXPECT_EQ(bar().ToolbarWidth(), 2 * 24);
  RECT r{};
  GetWindowRect(tb(), &r);
  EXPECT_EQ(r.right - r.left, 2 * 24);
  EXPECT_EQ(bar().MaxButtonWidth(), 24);
  EXPECT_EQ(bar().MaxButtonHeight(), 23);
  // Without an image source the buttons are their padding alone.
  bar().SetImageSource(cToolbar::eNone);
  bar().CreateToolbar(16, false, false, true);
  add("d");
  // With no image source, a single button is 8 pixels wide.
  EXPECT_EQ(bar().ToolbarWidth(), 8);
}

TEST_F(ToolbarTest, SettingTheTextVisibilityItAlreadyHasChangesNothing) {
  bar().CreateToolbar(16, true, true, false);
  bar().AddButton("", 0, Variant::missing(), 0, "Open", 0, "a");
  LONG id = command_of(0);
  // Setting the visibility the text already has leaves the button as it is, so its command id is
  // unchanged.
  bar().SetButtonTextVisible(index(0), true);
  EXPECT_EQ(command_of(0), id);
  // Hiding the text remakes the button with a new id, but its caption record stays "Open".
  bar().SetButtonTextVisible(index(0), false);
  EXPECT_NE(command_of(0), id);
  EXPECT_FALSE(bar().ButtonTextVisible(index(0)));
  EXPECT_EQ(bar().ButtonCaption(index(0)), "Open");
}

}  // namespace
