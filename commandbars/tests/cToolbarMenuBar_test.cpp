/*
 * Tests cToolbar as a menu bar built from a vlPopupMenu object. The fixture creates the popup menu
 * through COM and fills it with four top-level items, each with one child. It connects the
 * toolbar's ButtonClick signal and a ClickSink on the menu's Click event, then subclasses the form
 * with IdleProc. A dropped-down menu runs its own modal loop, so IdleProc steers it at
 * WM_ENTERIDLE: it types one queued key or else cancels the menu, and no test stays inside the
 * loop. The tests cover building the buttons, routing a chosen command to Click, Alt-key handling,
 * the keyboard mode left after Esc, and access-key parsing.
 */
#include <commctrl.h>
#include <gtest/gtest.h>
#include <platform/testing.h>

#include <functional>
#include <string>
#include <vector>

#include "cToolbar.h"
#include "runtime/com/bstr.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/forms/forms.h"
#include "server_registration.h"
#include "vlcore/vlPopupMenu.h"
#include "vlcore/vlcore_ids.h"

namespace {

using namespace runtime::forms;
using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

class frmMenuBar : public Form {
 public:
  frmMenuBar() : Form("frmMenuBar") { SetClientSize(7500, 4500); }
  cToolbar tbrMenu{*this, "tbrMenu"};
};

// Counts the popup menu's Click events.
class ClickSink final : public runtime::com::Object<ClickSink, __vlPopupMenu> {
 public:
  // Item numbers from each Click, in arrival order.
  std::vector<LONG> clicks;
  static const runtime::com::DispatchTable<ClickSink>& dispatch_table() {
    using namespace runtime::com;
    // A single method, Click, under the menu's dispatch id, taking one VARIANT.
    static const DispatchTable<ClickSink> table{
        Member<ClickSink>{"Click",
                          __vlPopupMenu::dispidClick,
                          MemberKind::Method,
                          {VT_VARIANT},
                          [](ClickSink& self, Args& args, VARIANT&) -> HRESULT {
                            Variant item;
                            // The argument may arrive by reference, so VariantCopyInd copies the
                            // value it points to before it is read as a long.
                            VariantCopyInd(item.put(), &args[0]);
                            self.clicks.push_back(item.to_long());
                            return S_OK;
                          }},
    };
    return table;
  }
};

// The form's procedure, with a hook at each idle moment of a drop-down.
WNDPROC g_formProc = nullptr;
// The key to type once at the next menu idle moment; zero means cancel the menu instead.
UINT g_idleKey = 0;
int g_formEscapes = 0;  // Esc presses that reached the form's window
LRESULT CALLBACK IdleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) ++g_formEscapes;
  // WM_ENTERIDLE with MSGF_MENU arrives when a menu's modal loop is idle. std::exchange clears the
  // key so it is typed only once, and the next idle moment posts WM_CANCELMODE, which ends the
  // loop.
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU) {
    if (g_idleKey) ptest_inject_key_press(std::exchange(g_idleKey, 0));
    else PostMessageA(hwnd, WM_CANCELMODE, 0, 0);
  }
  // Every message, counted or not, goes on to the form's own procedure saved in g_formProc.
  return CallWindowProcA(g_formProc, hwnd, msg, wParam, lParam);
}

class ToolbarMenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::RunRegsvr({testsupport::BinaryFolder() + "/libvlcore.so"}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    form = New<frmMenuBar>();
    form->Show();
    // The popup menu is created in process, and its owner is set to the form's window.
    ASSERT_TRUE(
        SUCCEEDED(CoCreateInstance(CLSID_vlPopupMenu, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(menu.put()))));
    menu->put_hWndOwner(static_cast<LONG>(reinterpret_cast<LONG_PTR>(form->hWnd())));
    // Items are numbered from 1 in the order added, and the second argument is the parent's
    // number, 0 for top level: File 1, New 2, Edit 3, Undo 4, Tools 5, Settings 6, Help 7, About
    // 8.
    add("&File", 0, "file");
    add("&New", 1, "new");
    add("&Edit", 0, "edit");
    add("&Undo", 3, "undo");
    add("&Tools", 0, "tools");
    add("&Settings", 5, "settings");
    add("&Help", 0, "help");
    add("&About", 7, "about");
    form->tbrMenu.ButtonClick.connect([this](LONG b) { clicked.push_back(b); });
    sink = runtime::com::make<ClickSink>();
    // The sink is advised on the menu's __vlPopupMenu connection point, and the cookie is kept for
    // Unadvise in TearDown.
    ComPtr<IConnectionPointContainer> container = menu.as<IConnectionPointContainer>();
    ASSERT_TRUE(SUCCEEDED(container->FindConnectionPoint(IID___vlPopupMenu, point.put())));
    ASSERT_TRUE(SUCCEEDED(point->Advise(sink->identity(), &cookie)));
    // SetWindowLongPtrA returns the form's previous procedure, which IdleProc forwards to.
    g_formProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(form->hWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(IdleProc)));
    ptest_pump_messages();
  }
  void TearDown() override {
    // Teardown runs in reverse: the form's procedure is restored and the sink unadvised before the
    // form unloads, and every COM pointer is released before CoUninitialize.
    SetWindowLongPtrA(form->hWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_formProc));
    point->Unadvise(cookie);
    form->Unload();
    point.reset();
    menu.reset();
    sink.reset();
    CoUninitialize();
  }
  void add(const char* caption, LONG parent, const char* key) {
    LONG index = 0;
    // The new item's number comes back in index and is not used; the numbering above depends only
    // on the order of calls.
    menu->AddItem(Bstr(caption).get(), Bstr("").get(), 0, parent, -1, VARIANT_FALSE, VARIANT_TRUE, Bstr(key).get(),
                  &index);
  }
  void build() {
    // The buttons are rebuilt from the menu, and pending messages are pumped before the checks.
    form->tbrMenu.CreateFromMenu(menu.get());
    ptest_pump_messages();
  }

  ComPtr<frmMenuBar> form;
  ComPtr<_vlPopupMenu> menu;
  ComPtr<ClickSink> sink;
  ComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
  std::vector<LONG> clicked;
};

TEST_F(ToolbarMenuBarTest, EveryTopLevelItemBecomesAButtonWithItsSubmenu) {
  // Item 3 is Edit, so its button, at position 1, must come out disabled.
  menu->put_Enabled(3, VARIANT_FALSE);
  build();
  cToolbar& bar = form->tbrMenu;
  // Only the four top-level items become buttons; their children stay in the submenus.
  ASSERT_EQ(bar.ButtonCount(), 4);
  EXPECT_EQ(bar.ButtonCaption(Variant(static_cast<LONG>(0))), "&File");
  EXPECT_EQ(bar.ButtonKey(1), "edit");
  EXPECT_EQ(bar.ButtonCaption(Variant(static_cast<LONG>(3))), "&Help");
  EXPECT_FALSE(bar.ButtonEnabled(Variant(static_cast<LONG>(1))));
  EXPECT_TRUE(bar.ButtonEnabled(Variant(static_cast<LONG>(2))));
  // Building again leaves only the menu's buttons.
  build();
  // A second build replaces the buttons rather than adding four more.
  EXPECT_EQ(bar.ButtonCount(), 4);
}

TEST_F(ToolbarMenuBarTest, TheChosenCommandReachesThePopupMenusClick) {
  build();
  // The key is queued before any menu opens, so the first drop-down below receives it.
  g_idleKey = VK_RETURN;
  SendMessageA(form->hWnd(), WM_COMMAND, static_cast<WPARAM>(SendMessageA(form->tbrMenu.hwnd(), TB_GETBUTTON, 0, 0)),
               0);  // not the toolbar's: ignored
  EXPECT_TRUE(clicked.empty());
  // pMenuClick(2) drops down the Tools submenu; Return at its first idle moment chooses Settings,
  // and the sink hears item 6.
  form->tbrMenu.pMenuClick(2);
  ptest_pump_messages();
  ASSERT_EQ(sink->clicks.size(), 1u);
  EXPECT_EQ(sink->clicks[0], 6);  // Tools > Settings
}

// One Alt-key case: the test's name, the virtual key, whether HandleAltKey reports it handled, and
// the button then clicked (-1 when none).
struct AltCase {
  const char* name;
  LONG key;
  bool handled;
  LONG button;
};

class ToolbarAltKeyTest : public ToolbarMenuBarTest, public ::testing::WithParamInterface<AltCase> {};

TEST_P(ToolbarAltKeyTest, OnlyLettersDigitsAndFunctionKeysOpenMenus) {
  const AltCase& c = GetParam();
  build();
  bool handled = false;
  // HandleAltKey reports through its out parameter; when handled, the matching button's
  // ButtonClick fires with its position.
  form->tbrMenu.HandleAltKey(c.key, handled);
  ptest_pump_messages();
  EXPECT_EQ(handled, c.handled);
  if (c.handled) {
    EXPECT_EQ(clicked, std::vector<LONG>{c.button});
  } else {
    EXPECT_TRUE(clicked.empty());
  }
}

// The buttons are File 0, Edit 1, Tools 2 and Help 3, so F opens 0, H opens 3 and F5 opens Tools,
// while Q and F1 match no button.
INSTANTIATE_TEST_SUITE_P(
    Keys, ToolbarAltKeyTest,
    ::testing::Values(AltCase{"LetterF", 'F', true, 0}, AltCase{"LetterH", 'H', true, 3},
                      AltCase{"LetterWithoutAButton", 'Q', false, -1}, AltCase{"Digit", '1', false, -1},
                      // F5 counts as T, as the menus of this family always had it.
                      AltCase{"F5IsT", VK_F5, true, 2}, AltCase{"F1IsP", VK_F1, false, -1},
                      AltCase{"F12IsNoLetter", VK_F12, false, -1},
                      // Keypad 6 has the code of 'f' and 4 that of 'd': Alt and the keypad type characters.
                      AltCase{"Numpad6", VK_NUMPAD6, false, -1}, AltCase{"Numpad8", VK_NUMPAD8, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolbarMenuBarTest, AltKeysAreLeftToAnotherActiveWindowOrADisabledForm) {
  build();
  bool handled = true;
  // While another top-level window is active, the form's toolbar must leave Alt+F alone.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  SetActiveWindow(other);
  form->tbrMenu.HandleAltKey('F', handled);
  EXPECT_FALSE(handled);
  DestroyWindow(other);
  SetActiveWindow(form->hWnd());
  // A modal box disables its owner: the owner keeps no menu keys.
  EnableWindow(form->hWnd(), FALSE);
  // handled starts true each time, so the call itself must clear it.
  handled = true;
  form->tbrMenu.HandleAltKey('F', handled);
  EXPECT_FALSE(handled);
  EnableWindow(form->hWnd(), TRUE);
  EXPECT_TRUE(clicked.empty());
}

TEST_F(ToolbarMenuBarTest, AltAndTheLetterThroughTheKeyboardDropTheMenuDown) {
  build();
  SetActiveWindow(form->hWnd());
  SetFocus(form->hWnd());
  // Alt is held while E is pressed and released, as a user types it. Button 1, Edit, is clicked,
  // and IdleProc then cancels the drop-down because no key is queued.
  ptest_inject_key(VK_MENU, TRUE);
  ptest_inject_key_press('E');
  ptest_inject_key(VK_MENU, FALSE);
  ptest_pump_messages();
  EXPECT_EQ(clicked, std::vector<LONG>{1});
}

// Esc closes the drop-down and leaves its button hot; a second Esc, a click elsewhere or the
// form losing the activation ends that keyboard mode.
TEST_F(ToolbarMenuBarTest, KeyboardModeAfterEscEndsWithEscAClickOrTheFocusLeaving) {
  // Each case names one way out of keyboard mode.
  struct Case {
    const char* name;
    std::function<void(frmMenuBar&)> leave;
  };
  const Case cases[] = {
      {"second Esc", [](frmMenuBar&) { ptest_inject_key_press(VK_ESCAPE); }},
      {"click elsewhere",
       [](frmMenuBar& f) {
         POINT p{200, 200};
         ClientToScreen(f.hWnd(), &p);
         ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
       }},
      {"focus leaving",
       [](frmMenuBar&) {
         HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                      nullptr, nullptr, nullptr);
         SetActiveWindow(other);
         ptest_pump_messages();
         DestroyWindow(other);
       }},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round restores activation and focus, since the previous case may have moved them.
    SetActiveWindow(form->hWnd());
    SetFocus(form->hWnd());
    ptest_pump_messages();
    // An Esc typed at the drop-down's first idle moment closes it, leaving the toolbar in keyboard
    // mode with Edit's button hot.
    g_idleKey = VK_ESCAPE;
    form->tbrMenu.pMenuClick(1);
    ptest_pump_messages();
    // The menu loop object outlives the drop-down, so the same object is checked after leaving.
    const cTbarMenu* loop = form->tbrMenu.MenuLoop();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->InKeyboardMode());
    EXPECT_EQ(loop->State(), cTbarMenu::eHot);
    // TB_GETHOTITEM gives 1, the Edit button, until the mode ends and it gives -1.
    EXPECT_EQ(SendMessageA(form->tbrMenu.hwnd(), TB_GETHOTITEM, 0, 0), 1);
    // Esc presses are counted only from here, so the Esc that leaves the bar in the first case can
    // be told apart.
    g_formEscapes = 0;
    c.leave(*form);
    ptest_pump_messages();
    EXPECT_FALSE(loop->InKeyboardMode());
    EXPECT_EQ(loop->State(), cTbarMenu::eNormal);
    EXPECT_EQ(SendMessageA(form->tbrMenu.hwnd(), TB_GETHOTITEM, 0, 0), -1);
    EXPECT_EQ(g_formEscapes, 0) << "the Esc that leaves the bar is the bar's own";
    // No keyboard mode may stay attached after a case, so the next round starts clean.
    EXPECT_FALSE(mToolbar::KeyboardModeAttached());
  }
  // Without keyboard mode an Esc is the form's again.
  SetActiveWindow(form->hWnd());
  SetFocus(form->hWnd());
  // With keyboard mode ended, one plain Esc reaches the form's procedure.
  ptest_inject_key_press(VK_ESCAPE);
  ptest_pump_messages();
  EXPECT_EQ(g_formEscapes, 1);
}

struct AccessCase {
  const char* caption;
  const char* key;
};

class AccessKeyTest : public ::testing::TestWithParam<AccessCase> {};

// AccessKeyOf returns the marked letter in upper case, as "&help" gives "H". A caption without a
// mark, one ending in "&", or an empty caption gives an empty string.
TEST_P(AccessKeyTest, TheFirstSingleAmpersandMarksTheKey) {
  EXPECT_EQ(cToolbar::AccessKeyOf(GetParam().caption), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Captions, AccessKeyTest,
                         ::testing::Values(AccessCase{"&File", "F"}, AccessCase{"E&dit", "D"}, AccessCase{"&help", "H"},
                                           AccessCase{"Tools", ""}, AccessCase{"Tools&", ""},
                                           AccessCase{"&&Plain &Key", ""}, AccessCase{"", ""}));

}  // namespace
