/*
 * Tests the TabControl through a fixture that shows a form with one tab control and records its
 * BeforeClick, TabClick and TabRightClick events as strings in order. A flag decides whether
 * BeforeClick cancels the change. The tests reach tabs by one-based index, by key or by numeric
 * text through the control, and they check the tab window directly with TCM_* messages, whose
 * indexes are zero-based. Clicks and keys are injected as real input and then pumped, so they go
 * through the same window messages a user would cause. A second form loads saved styles to test
 * ReadProperties, and a design-mode form tests the placeholder tab.
 */
#include "TabControl.h"

#include "component_library_test.h"
#include "raised_error.h"

#include "runtime/app.h"
#include "runtime/error.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/user_control.h"

#include <commctrl.h>
#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using runtime::com::Variant;
using testsupport::raised;
using testsupport::Raised;

class frmTabs : public Form {
 public:
  frmTabs() : Form("frmTabs") {
    SetClientSize(6000, 4500);
    TabControl1.Move(120, 120, 5055, 2775);
  }
  TabControl TabControl1{*this, "TabControl1"};
};

class frmSaved : public Form {
 public:
  frmSaved() : Form("frmSaved") {
    SetClientSize(6000, 4500);
    TabControl1.Move(0, 0, 4500, 3000);
    // These saved styles must appear on the window built when the form is shown, and TabAlign 2
    // must give TCS_BOTTOM.
    TabControl1.SetSavedProperties({{"HotTrack", Variant(true)},
                                    {"Buttons", Variant(true)},
                                    {"FlatButtons", Variant(true)},
                                    {"FlatSeparators", Variant(true)},
                                    {"TabAlign", Variant(LONG(2))}});
  }
  TabControl TabControl1{*this, "TabControl1"};
};

// Error numbers are offsets from one base: the tests expect kErr(1) for a tab that does not exist
// and kErr(4) for a refused image list.
constexpr LONG kErr(int n) { return static_cast<LONG>(0x80040418u + static_cast<unsigned>(n)); }

class TabControlTest : public ComponentLibraryTest {
 protected:
  void SetUp() override {
    ComponentLibraryTest::SetUp();
    // If the base setup failed, form stays null; TearDown checks for that before it unloads.
    if (HasFatalFailure()) return;
    form = New<frmTabs>();
    form->Show();
    ptest_pump_messages();
    tabs().BeforeClick.connect([this](LONG lTab, bool& bCancel) {
      events.push_back("BeforeClick " + std::to_string(lTab));
      // The handler writes the fixture's cancel flag into bCancel, so a test can set cancel before
      // acting to veto the change.
      bCancel = cancel;
    });
    tabs().TabClick.connect([this](LONG lTab) { events.push_back("TabClick " + std::to_string(lTab)); });
    tabs().TabRightClick.connect([this] { events.push_back("TabRightClick"); });
  }
  void TearDown() override {
    // The form is unloaded before the base teardown runs, so the control's windows are gone before
    // the library is torn down.
    if (form) form->Unload();
    form.reset();
    ComponentLibraryTest::TearDown();
  }
  TabControl& tabs() { return form->TabControl1; }
  HWND window() { return tabs().TabCtrlhWnd(); }
  void add_abc() {
    // Keys a, b and c carry item data 10, 20 and 30, which the later tests read back by key.
    tabs().AddTab("Alpha", -1, Variant(LONG(-1)), "a", 10);
    tabs().AddTab("Beta", -1, Variant(LONG(-1)), "b", 20);
    tabs().AddTab("Gamma", -1, Variant(LONG(-1)), "c", 30);
    ptest_pump_messages();
  }
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    // Tab indexes are one-based, 1 up to TabCount.
    for (LONG i = 1; i <= tabs().TabCount(); ++i) out.push_back(tabs().TabKey(i).to_string());
    return out;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (LONG i = 1; i <= tabs().TabCount(); ++i) out.push_back(tabs().TabText(Variant(i)));
    return out;
  }
  void click_tab(int index, int button = PTEST_BUTTON_LEFT) {
    RECT r{};
    // TCM_GETITEMRECT takes a zero-based index, so click_tab(2) clicks the third tab and raises
    // TabClick 3.
    SendMessageA(window(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window(), &p);
    ptest_inject_click(button, p.x, p.y);
    ptest_pump_messages();
  }

  ComPtr<frmTabs> form;
  std::vector<std::string> events;
  bool cancel = false;
};

TEST_F(TabControlTest, TheTabWindowFillsTheControlWithTheBaseStyle) {
  ASSERT_TRUE(window());
  EXPECT_EQ(GetParent(window()), tabs().hwnd());
  RECT r{};
  GetClientRect(window(), &r);
  // At 15 twips per pixel, with integer division, the control's 5055 by 2775 twips is 337 by 185
  // pixels.
  EXPECT_EQ(r.right, 5055 / 15);
  EXPECT_EQ(r.bottom, 2775 / 15);
  auto style = static_cast<DWORD>(GetWindowLongA(window(), GWL_STYLE));
  // The mask keeps only the upper 16 bits of the style and leaves the tab-specific low bits out of
  // this check.
  EXPECT_EQ(style & 0xFFFF0000u, 0x54000000u);
  EXPECT_EQ(tabs().MsgResponse(), TabControl::kMsgResponsePreprocess);
  EXPECT_EQ(tabs().TabCount(), 0);
  EXPECT_EQ(tabs().SelectedTab(), 0);
}

TEST_F(TabControlTest, IndexForTabTakesNumbersNumericTextAndExactKeys) {
  add_abc();
  EXPECT_EQ(tabs().IndexForTab("b"), 2);
  EXPECT_EQ(tabs().IndexForTab(Variant(LONG(3))), 3);
  EXPECT_EQ(tabs().IndexForTab("2"), 2);
  // Errors carry as their source the EXE name followed by ".cTabCtrl".
  const std::string source = runtime::App().EXEName() + ".cTabCtrl";
  struct Case {
    Variant key;
    std::string description;
  } cases[] = {{Variant("B"), "TabIndex B does not exist"},
               {Variant(LONG(4)), "TabIndex 4 does not exist"},
               {Variant(LONG(0)), "TabIndex 0 does not exist"}};
  for (const Case& c : cases) {
    Raised e = raised([&] { tabs().IndexForTab(c.key); });
    EXPECT_EQ(e.number, kErr(1)) << c.description;
    EXPECT_EQ(e.source, source);
    EXPECT_EQ(e.description, c.description);
    // SetTabItemData resolves its key the same way and raises the same error.
    EXPECT_EQ(raised([&] { tabs().SetTabItemData(c.key, 1); }).number, kErr(1)) << c.description;
  }
  EXPECT_EQ(raised([&] { tabs().TabKey(4); }).description, "TabIndex 4 does not exist");
}

TEST_F(TabControlTest, AddTabInsertsBeforeANumberOrAKeyAndAppendsForMinusOne) {
  add_abc();
  // A number inserts before that index, so index 1 puts the new tab first.
  tabs().AddTab("First", -1, Variant(LONG(1)), "first");
  EXPECT_EQ(keys(), (std::vector<std::string>{"first", "a", "b", "c"}));
  tabs().AddTab("Before c", -1, Variant("c"), "bc");
  EXPECT_EQ(keys(), (std::vector<std::string>{"first", "a", "b", "bc", "c"}));
  EXPECT_EQ(tabs().IndexForTab("c"), 5);
  tabs().AddTab("Last", -1, Variant(LONG(-1)), "last");
  EXPECT_EQ(texts(), (std::vector<std::string>{"First", "Alpha", "Beta", "Before c", "Gamma", "Last"}));
  // An unknown key raises the error instead of appending.
  EXPECT_EQ(raised([&] { tabs().AddTab("x", -1, Variant("nope")); }).number, kErr(1));
  // A position the window refuses stores no key; the next tab is added as usual.
  tabs().AddTab("Refused", -1, Variant(LONG(0)), "refused");
  EXPECT_EQ(tabs().TabCount(), 6);
  tabs().AddTab("Next", -1, Variant(LONG(-1)), "next");
  EXPECT_EQ(tabs().TabKey(7).to_string(), "next");
  // A position past the end lands at the end with its key beside it.
  tabs().AddTab("Far", -1, Variant(LONG(40)), "far");
  EXPECT_EQ(tabs().TabKey(8).to_string(), "far");
  EXPECT_EQ(tabs().TabText("far"), "Far");
}

TEST_F(TabControlTest, ImageAndItemDataAreReadAndWrittenByKey) {
  add_abc();
  EXPECT_EQ(tabs().TabItemData("b"), 20);
  tabs().SetTabItemData("b", 99);
  EXPECT_EQ(tabs().TabItemData(Variant(LONG(2))), 99);
  EXPECT_EQ(tabs().TabImage("a"), -1);
  tabs().SetTabImage("a", 2);
  EXPECT_EQ(tabs().TabImage("a"), 2);
  std::string longer(300, 'y');
  tabs().AddTab(longer, -1, Variant(LONG(-1)), "long");
  // A 300-character caption is stored as 254 characters.
  EXPECT_EQ(tabs().TabText("long").size(), 254u);
}

TEST_F(TabControlTest, RemovingTheSelectedTabSelectsTheOneNowInItsPlace) {
  add_abc();
  // Passing true selects the tab without raising any event.
  tabs().SelectTab(Variant(LONG(2)), true);
  events.clear();
  tabs().RemoveTab("b");
  EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c"}));
  // Once b is removed, c moves up to index 2 and becomes selected; only TabClick is raised, with
  // no BeforeClick.
  EXPECT_EQ(tabs().SelectedTab(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"TabClick 2"}));
  events.clear();
  tabs().RemoveTab("c");  // the selected last tab: the new last one
  EXPECT_EQ(tabs().SelectedTab(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"TabClick 1"}));
  tabs().AddTab("Delta", -1, Variant(LONG(-1)), "d");
  events.clear();
  tabs().RemoveTab("d");  // not selected: nothing changes
  EXPECT_EQ(tabs().SelectedTab(), 1);
  EXPECT_TRUE(events.empty());
  // RemoveAllTabs also clears the keys, so even index 1 then raises kErr(1).
  tabs().RemoveAllTabs();
  EXPECT_EQ(tabs().TabCount(), 0);
  EXPECT_EQ(raised([&] { tabs().TabKey(1); }).number, kErr(1));
}

TEST_F(TabControlTest, SelectTabRaisesBeforeClickForTheTabLeftThenTabClick) {
  add_abc();
  tabs().SelectTab(Variant(LONG(2)), true);
  EXPECT_TRUE(events.empty());
  tabs().SelectTab(Variant(LONG(1)));
  // BeforeClick carries the tab being left (2) and TabClick carries the tab chosen (1).
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 2", "TabClick 1"}));
  events.clear();
  tabs().SelectTab(Variant(LONG(1)));
  // Selecting the tab that is already selected still raises both events.
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 1", "TabClick 1"}));
  events.clear();
  cancel = true;
  tabs().SelectTab("c");
  // A cancel keeps the selection at 1 and stops the event sequence after BeforeClick.
  EXPECT_EQ(tabs().SelectedTab(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 1"}));
}

TEST_F(TabControlTest, ClicksRaiseTheEventsAndACancelKeepsTheTab) {
  add_abc();
  click_tab(2);
  // The first tab was selected after add_abc, so the click on the third tab reports leaving 1 for
  // 3.
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 1", "TabClick 3"}));
  EXPECT_EQ(tabs().SelectedTab(), 3);
  events.clear();
  cancel = true;
  click_tab(0);
  EXPECT_EQ(tabs().SelectedTab(), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 3"}));
  events.clear();
  click_tab(1, PTEST_BUTTON_RIGHT);
  // A right click raises TabRightClick only, with no index and no selection change.
  EXPECT_EQ(events, (std::vector<std::string>{"TabRightClick"}));
}

TEST_F(TabControlTest, KeysMoveTheSelectionThroughTheSameEvents) {
  add_abc();
  SetFocus(window());
  ptest_inject_key_press(VK_RIGHT);
  ptest_pump_messages();
  EXPECT_EQ(tabs().SelectedTab(), 2);
  ptest_inject_key(VK_LCONTROL, TRUE);
  // Ctrl+Tab is injected while the control key is held, and it moves the selection from 2 to 3.
  ptest_inject_key_press(VK_TAB);
  ptest_inject_key(VK_LCONTROL, FALSE);
  ptest_pump_messages();
  EXPECT_EQ(tabs().SelectedTab(), 3);
  // Arrow and Ctrl+Tab changes raise the same BeforeClick and TabClick pair that a click raises.
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeClick 1", "TabClick 2", "BeforeClick 2", "TabClick 3"}));
}

TEST_F(TabControlTest, TheClientAreaLiesInsideTheControlBelowTheTabsInTwips) {
  add_abc();
  EXPECT_GT(tabs().ClientLeft(), 120);
  // 15 pixels are 225 twips, so the client area must start more than 345 twips down.
  EXPECT_GT(tabs().ClientTop(), 120 + 15 * 15);  // below a row of tabs at least 15 pixels high
  EXPECT_LT(tabs().ClientLeft() + tabs().ClientWidth(), 120 + 5055);
  EXPECT_LT(tabs().ClientTop() + tabs().ClientHeight(), 120 + 2775);
  // ClientLeft is a pixel value converted to twips, so it is a multiple of 15.
  EXPECT_EQ(tabs().ClientLeft() % 15, 0);
}

TEST_F(TabControlTest, StylesWaitForRebuildExceptFlatSeparatorsAndTabsSurviveIt) {
  add_abc();
  tabs().SetTabImage("b", 1);
  // Buttons only changes the style used for the next build, so the current window still lacks
  // TCS_BUTTONS.
  tabs().SetButtons(true);
  EXPECT_FALSE(GetWindowLongA(window(), GWL_STYLE) & TCS_BUTTONS);
  // FlatSeparators goes straight to the extended style of the current window.
  tabs().SetFlatSeparators(true);
  EXPECT_EQ(SendMessageA(window(), TCM_GETEXTENDEDSTYLE, 0, 0), TCS_EX_FLATSEPARATORS);
  HWND before = window();
  tabs().SetTabAlign(TabControl::kAlignBottom);
  // Rebuild destroys the old window and creates a new one, copying captions, keys, images, item
  // data and font.
  tabs().Rebuild();
  EXPECT_NE(window(), before);
  EXPECT_FALSE(IsWindow(before));
  auto style = static_cast<DWORD>(GetWindowLongA(window(), GWL_STYLE));
  EXPECT_TRUE(style & TCS_BUTTONS);
  EXPECT_TRUE(style & TCS_BOTTOM);
  EXPECT_EQ(SendMessageA(window(), TCM_GETEXTENDEDSTYLE, 0, 0), TCS_EX_FLATSEPARATORS);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(tabs().TabImage("b"), 1);
  EXPECT_EQ(tabs().TabItemData("c"), 30);
  EXPECT_TRUE(SendMessageA(window(), WM_GETFONT, 0, 0));
}

TEST_F(TabControlTest, ImageListTakesALongHandleAndRefusesOtherNumbers) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  // The handle is passed as a LONG Variant; that is the only form the control accepts.
  tabs().SetImageList(Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(list))));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(window(), TCM_GETIMAGELIST, 0, 0)), list);
  // A SHORT or a string raises kErr(4) with the description "Invalid Image List.".
  Raised e = raised([&] { tabs().SetImageList(Variant(SHORT(5))); });
  EXPECT_EQ(e.number, kErr(4));
  EXPECT_EQ(e.description, "Invalid Image List.");
  EXPECT_EQ(raised([&] { tabs().SetImageList(Variant("list")); }).number, kErr(4));
  // Clearing the list before destroying it leaves the window with no handle to a list that no
  // longer exists.
  tabs().SetImageList(Variant(LONG(0)));
  ImageList_Destroy(list);
}

TEST_F(TabControlTest, TheFontGoesToTheWindowWithItsPointSize) {
  tabs().SetFont(Font{.Name = "Tahoma", .Size = 8.25});
  auto font = reinterpret_cast<HFONT>(SendMessageA(window(), WM_GETFONT, 0, 0));
  ASSERT_TRUE(font);
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  // 8.25 points at 96 dpi give a height of -11 pixels, negative because it is a character height.
  EXPECT_EQ(lf.lfHeight, -MulDiv(8, 96, 72));
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  EXPECT_EQ(lf.lfCharSet, 0);
}

using TabControlSaved = ComponentLibraryTest;

TEST_F(TabControlSaved, ReadPropertiesBuildsTheWindowWithTheSavedStyles) {
  auto form = New<frmSaved>();
  form->Show();
  ptest_pump_messages();
  TabControl& tabs = form->TabControl1;
  auto style = static_cast<DWORD>(GetWindowLongA(tabs.TabCtrlhWnd(), GWL_STYLE));
  EXPECT_TRUE(style & TCS_HOTTRACK);
  EXPECT_TRUE(style & TCS_BUTTONS);
  EXPECT_TRUE(style & TCS_FLATBUTTONS);
  EXPECT_TRUE(style & TCS_BOTTOM);
  EXPECT_EQ(SendMessageA(tabs.TabCtrlhWnd(), TCM_GETEXTENDEDSTYLE, 0, 0), TCS_EX_FLATSEPARATORS);
  PropertyBag bag = tabs.SaveProperties();
  // SaveProperties writes back the styles that were read, so a later load gives the same window.
  EXPECT_TRUE(bag.ReadProperty("HotTrack", Variant(false)).to_bool());
  EXPECT_EQ(bag.ReadProperty("TabAlign", Variant(LONG(0))).to_long(), 2);
  form->Unload();
}

TEST(TabControlDesign, TheDesignerShowsOneTab) {
  auto form = New<frmTabs>();
  form->set_design_mode(true);
  form->Show();
  ptest_pump_messages();
  // In design mode the control shows one placeholder tab captioned "Tab Control".
  EXPECT_EQ(form->TabControl1.TabCount(), 1);
  EXPECT_EQ(form->TabControl1.TabText(Variant(LONG(1))), "Tab Control");
  form->Unload();
}

}  // namespace
