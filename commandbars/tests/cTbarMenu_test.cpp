/*
 * Tests cTbarMenu's drop-down loop against a real form, toolbar and root menu built by
 * MenuBarWindow. A script of input steps runs one step per WM_ENTERIDLE while a drop-down waits,
 * injecting keys or mouse input. A script that runs out cancels the drop-down. Parameterised cases
 * check the chosen command id, the current button before each step and the final state. Other
 * tests check that hidden buttons are stepped over, which messages the filter swallows and where
 * it moves, and where the window-menu button sits.
 */
#include "cTbarMenu.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <platform/testing.h>

#include <functional>
#include <string>
#include <vector>

#include "server_registration.h"

namespace {

// A top-level window with a menu-bar toolbar of three buttons (File, Edit, Help) and a root
// menu whose three drop-downs have items 101-102, 201 (with a submenu) and 301. On every idle
// moment of a drop-down it runs the next step of a script.
struct MenuBarWindow {
  // The window procedure has nothing else that leads back to its object, so the one live
  // MenuBarWindow is reached through this pointer. Only one may exist at a time.
  static MenuBarWindow*& current() {
    static MenuBarWindow* w = nullptr;
    return w;
  }
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MenuBarWindow* self = current();
    // WM_ENTERIDLE with MSGF_MENU arrives when a menu's loop is waiting for input. Each arrival
    // runs exactly one script step.
    if (self && msg == WM_ENTERIDLE && wParam == MSGF_MENU) self->idle();
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  HWND form{};
  HWND toolbar{};
  HMENU root{};
  cTbarMenu loop;
  std::vector<std::function<void()>> steps;
  size_t next_step = 0;
  std::vector<LONG> seen;  // the current button at each step

  MenuBarWindow() {
    // The static initialiser registers the window class only once per process, however many
    // windows the tests make.
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.lpszClassName = "MenuBarTestForm";
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    current() = this;
    form = CreateWindowExA(0, "MenuBarTestForm", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 500, 300, nullptr,
                           nullptr, nullptr, nullptr);
    toolbar =
        CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | TBSTYLE_FLAT | CCS_NORESIZE, 0,
                        0, 400, 24, form, nullptr, nullptr, nullptr);
    // The structure size is set before any button is added. A zero bitmap size makes the buttons
    // text only.
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(toolbar, TB_SETBITMAPSIZE, 0, 0);
    const char* captions[] = {"File", "Edit", "Help"};
    for (int i = 0; i < 3; ++i) {
      TBBUTTON b{};
      b.iBitmap = -1;
      // The command ids are 10, 11 and 12, so Help is 12, the id that TB_HIDEBUTTON hides in the
      // neighbour tests.
      b.idCommand = 10 + i;
      b.fsState = TBSTATE_ENABLED;
      b.fsStyle = TBSTYLE_AUTOSIZE;
      // The string pool takes a list of texts that ends with a second zero.
      std::string pool = std::string(captions[i]) + '\0';
      // TB_ADDSTRINGA returns the new string's index in the pool, and the button's iString uses
      // that index.
      b.iString = SendMessageA(toolbar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(pool.c_str()));
      SendMessageA(toolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
    }
    root = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "New");
    AppendMenuA(file, MF_STRING, 102, "Open");
    HMENU edit = CreatePopupMenu();
    HMENU more = CreatePopupMenu();
    AppendMenuA(more, MF_STRING, 211, "Deeper");
    // Edit's first item is the More submenu, so Enter right after Edit opens only opens More
    // instead of choosing a command.
    AppendMenuA(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "More");
    AppendMenuA(edit, MF_STRING, 201, "Undo");
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, 301, "About");
    AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
    AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "Edit");
    AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "Help");
    // The form is made active and given focus so the injected keys reach its menu loop.
    SetActiveWindow(form);
    SetFocus(form);
    ptest_pump_messages();
  }
  ~MenuBarWindow() {
    current() = nullptr;
    DestroyWindow(form);
    DestroyMenu(root);
  }

  void idle() {
    if (next_step >= steps.size()) {
      // A script that ran out ends the drop-down rather than waiting for ever.
      PostMessageA(form, WM_CANCELMODE, 0, 0);
      return;
    }
    // Records the current button before the step runs, so seen[i] is the state that input i acted
    // on.
    seen.push_back(loop.CurrentButton());
    steps[next_step++]();
  }

  POINT centre_of(LONG button) const {
    RECT r = loop.MenuButtonRect(button);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Converted to screen coordinates because the injected mouse input is given in screen points.
    ClientToScreen(toolbar, &p);
    return p;
  }

  // Begin, track and end must come in this order. The result is the chosen command id, or 0 when
  // nothing was chosen.
  LONG run(LONG first) {
    loop.BeginMenuLoop(form, toolbar, root);
    LONG id = loop.TrackMenuBar(first);
    loop.EndMenuLoop();
    return id;
  }
};

class TbarMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::RunRegsvr({testsupport::BinaryFolder() + "/libvlcore.so"}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  }
  void TearDown() override { CoUninitialize(); }
};

enum class Input { Right, Left, Esc, Enter, Down, MoveToHelp, ClickOpen };

struct LoopCase {
  const char* name;
  LONG first;
  std::vector<Input> inputs;
  std::vector<LONG> current;  // the open drop-down's button before each input
  LONG result;
  LONG state;
};

class TbarMenuLoopTest : public TbarMenuTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TbarMenuLoopTest, KeysAndMouseMoveBetweenTheDropDowns) {
  const LoopCase& c = GetParam();
  MenuBarWindow w;
  for (Input input : c.inputs)
    w.steps.push_back([&w, input] {
      switch (input) {
        case Input::Right: ptest_inject_key_press(VK_RIGHT); break;
        case Input::Left: ptest_inject_key_press(VK_LEFT); break;
        case Input::Esc: ptest_inject_key_press(VK_ESCAPE); break;
        case Input::Enter: ptest_inject_key_press(VK_RETURN); break;
        case Input::Down: ptest_inject_key_press(VK_DOWN); break;
        case Input::MoveToHelp: {
          POINT p = w.centre_of(2);
          ptest_inject_mouse_move(p.x, p.y);
          break;
        }
        case Input::ClickOpen: {
          POINT p = w.centre_of(w.loop.CurrentButton());
          ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, p.x, p.y);
          break;
        }
      }
    });
  EXPECT_EQ(w.run(c.first), c.result);
  EXPECT_EQ(w.seen, c.current);
  EXPECT_EQ(w.loop.State(), c.state);
  // In the hot state, the toolbar's hot item must be the loop's current button.
  if (c.state == cTbarMenu::eHot) { EXPECT_EQ(SendMessageA(w.toolbar, TB_GETHOTITEM, 0, 0), w.loop.CurrentButton()); }
  // Releases the left button so a pressed state from ClickOpen does not carry into later tests.
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, 0, 0);
  ptest_pump_messages();
}

// A drop-down opens with its first item highlighted, so Enter alone picks New (101). In the wrap
// case, Right from Help returns to File and Down moves from 101 to Open (102).
// RightMovesToTheNextMenu ends with 0 because Enter on Edit only opens More and the script then
// runs out.
INSTANTIATE_TEST_SUITE_P(
    Transitions, TbarMenuLoopTest,
    ::testing::Values(
        LoopCase{"EnterChoosesTheFirstItem", 0, {Input::Enter}, {0}, 101, cTbarMenu::eNormal},
        LoopCase{"RightMovesToTheNextMenu", 0, {Input::Right, Input::Enter}, {0, 1}, 0, cTbarMenu::eNormal},
        LoopCase{"RightOnTheLastWrapsToTheFirst",
                 2,
                 {Input::Right, Input::Down, Input::Enter},
                 {2, 0, 0},
                 102,
                 cTbarMenu::eNormal},
        LoopCase{"LeftOnTheFirstWrapsToTheLast", 0, {Input::Left, Input::Enter}, {0, 2}, 301, cTbarMenu::eNormal},
        // Edit's first item opens a submenu: Right opens it, and Left there closes it again.
        LoopCase{"RightOnASubmenuItemOpensIt",
                 1,
                 {Input::Right, Input::Left, Input::Down, Input::Enter},
                 {1, 1, 1, 1},
                 201,
                 cTbarMenu::eNormal},
        LoopCase{"EscLeavesTheButtonHot", 1, {Input::Esc}, {1}, 0, cTbarMenu::eHot},
        LoopCase{"AMouseMoveSwitchesMenus", 0, {Input::MoveToHelp, Input::Enter}, {0, 2}, 301, cTbarMenu::eNormal},
        LoopCase{"AClickOnTheOpenButtonEndsTheLoop", 0, {Input::ClickOpen}, {0}, 0, cTbarMenu::eNormal}),
    [](const auto& info) { return std::string(info.param.name); });

// After Esc leaves a button hot, the next tracking starts again from the normal state. Enter on
// Edit only opens More, so the run returns 0 and ends normal.
TEST_F(TbarMenuTest, TheNextDropDownAfterEscStartsNormally) {
  MenuBarWindow w;
  w.steps = {[] { ptest_inject_key_press(VK_ESCAPE); }};
  EXPECT_EQ(w.run(0), 0);
  EXPECT_EQ(w.loop.State(), cTbarMenu::eHot);
  w.steps = {[] { ptest_inject_key_press(VK_RETURN); }};
  w.next_step = 0;
  EXPECT_EQ(w.run(1), 0);  // Edit opens on its submenu item, which Enter only opens
  EXPECT_EQ(w.loop.State(), cTbarMenu::eNormal);
}

struct NeighbourCase {
  LONG start;
  bool left;
  bool help_hidden;
  LONG expected;
};

class TbarMenuNeighbourTest : public TbarMenuTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(TbarMenuNeighbourTest, HiddenButtonsAreSteppedOver) {
  const NeighbourCase& c = GetParam();
  MenuBarWindow w;
  w.loop.BeginMenuLoop(w.form, w.toolbar, w.root);
  // Command 12 is Help. With it hidden, Right from Edit wraps to File (0), and Left from File
  // lands on Edit (1).
  if (c.help_hidden) SendMessageA(w.toolbar, TB_HIDEBUTTON, 12, TRUE);
  EXPECT_EQ(w.loop.NextMenuButton(c.start, c.left), c.expected);
  w.loop.EndMenuLoop();
}

INSTANTIATE_TEST_SUITE_P(Order, TbarMenuNeighbourTest,
                         ::testing::Values(NeighbourCase{0, false, false, 1}, NeighbourCase{2, false, false, 0},
                                           NeighbourCase{0, true, false, 2}, NeighbourCase{1, false, true, 0},
                                           NeighbourCase{0, true, true, 1}));

// Messages of the drop-down's loop, one at a time, and what the filter makes of them.
struct FilterCase {
  const char* name;
  UINT message;
  WPARAM key;
  bool no_submenu;
  bool in_root;
  bool swallowed;
  LONG next;
};

class TbarMenuFilterTest : public TbarMenuTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TbarMenuFilterTest, TheFilterTakesOnlyTheMovesItOwns) {
  const FilterCase& c = GetParam();
  MenuBarWindow w;
  w.loop.BeginMenuLoop(w.form, w.toolbar, w.root);
  // Puts the loop straight into the dropped state on Edit without tracking a menu.
  // SetSelectionFlags then stands for where the highlighted item is.
  w.loop.SetMenuState(cTbarMenu::eDropped, 1);
  w.loop.SetSelectionFlags(c.no_submenu, c.in_root);
  MSG m{w.form, c.message, c.key, 0, 0, POINT{}};
  EXPECT_EQ(w.loop.FilterMenuInput(m), c.swallowed);
  EXPECT_EQ(w.loop.NextButton(), c.next);
  MSG posted{};
  // A move to another button is asked for by posting WM_CANCELMODE to the form. A swallowed Left
  // from Edit gives 0, and a swallowed Right gives 2. Removing the message here keeps it from
  // reaching later tests.
  EXPECT_EQ(PeekMessageA(&posted, w.form, WM_CANCELMODE, WM_CANCELMODE, PM_REMOVE) != 0, c.next != -1);
  // Back to normal before EndMenuLoop, so the loop ends from its usual state.
  w.loop.SetMenuState(cTbarMenu::eNormal, 1);
  w.loop.EndMenuLoop();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TbarMenuFilterTest,
    ::testing::Values(FilterCase{"LeftInTheRoot", WM_KEYDOWN, VK_LEFT, true, true, true, 0},
                      FilterCase{"LeftInASubmenuIsTheMenus", WM_KEYDOWN, VK_LEFT, true, false, false, -1},
                      FilterCase{"RightOnACommand", WM_KEYDOWN, VK_RIGHT, true, true, true, 2},
                      FilterCase{"RightOnASubmenuIsTheMenus", WM_KEYDOWN, VK_RIGHT, false, true, false, -1},
                      FilterCase{"EscIsLeftToTheMenu", WM_KEYDOWN, VK_ESCAPE, true, true, false, -1},
                      FilterCase{"OtherKeys", WM_KEYDOWN, VK_DOWN, true, true, false, -1},
                      FilterCase{"OtherMessages", WM_CHAR, 'a', true, true, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TbarMenuTest, TheWindowMenuButtonSitsLeftOfTheFirstButton) {
  MenuBarWindow w;
  w.loop.BeginMenuLoop(w.form, w.toolbar, w.root);
  RECT first = w.loop.MenuButtonRect(0);
  RECT system = w.loop.MenuButtonRect(cTbarMenu::kSystemMenuButton);
  // The window-menu button sits one caption height plus 4 to the left of File, with its bottom 2
  // above File's bottom.
  EXPECT_EQ(system.left, first.left - GetSystemMetrics(SM_CYCAPTION) - 4);
  EXPECT_EQ(system.bottom, first.bottom - 2);
  // Without an MDI client there is no maximised child, so the button is not shown.
  EXPECT_FALSE(w.loop.IsChildMaximized());
  // With no maximised child, a point on the window-menu button hits nothing (-1), while a point on
  // File hits button 0.
  EXPECT_EQ(w.loop.MenuButtonFromPoint(POINT{system.left + 1, 2}), -1);
  EXPECT_EQ(w.loop.MenuButtonFromPoint(POINT{first.left + 1, 2}), 0);
  w.loop.EndMenuLoop();
}

}  // namespace
