// Dialog keyboard navigation through IsDialogMessageA on a "#32770" dialog built in code: Tab
// order, arrow keys in a group with automatic radio buttons, Enter and the default button,
// Esc, access keys, the controls' WM_GETDLGCODE answers, and the dialog item functions.
#include <gtest/gtest.h>

#include "controls_test_support.h"

using namespace controls_test;

namespace {

enum : int { kStatic = 10, kCheck = 11, kRadio1 = 21, kRadio2 = 22, kRadio3 = 23, kKeeper = 30 };

std::vector<std::pair<int, int>>& commands() {
  static std::vector<std::pair<int, int>> list;  // (id, code)
  return list;
}

INT_PTR CALLBACK recording_dialog(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND) {
    commands().emplace_back(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// A control that keeps Tab for itself (as a multi-line edit does) and records its keys.
std::vector<UINT>& keeper_keys() {
  static std::vector<UINT> keys;
  return keys;
}

LRESULT CALLBACK keeper_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETDLGCODE) return DLGC_WANTTAB | DLGC_WANTCHARS;
  if (msg == WM_KEYDOWN) keeper_keys().push_back(static_cast<UINT>(wParam));
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* keeper_class() {
  static bool done = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = keeper_proc;
    wc.lpszClassName = "TabKeeper";
    return RegisterClassA(&wc) != 0;
  }();
  (void)done;
  return "TabKeeper";
}

class DialogNavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    commands().clear();
    keeper_keys().clear();
    dlg = CreateWindowExA(WS_EX_CONTROLPARENT, DIALOG_CLASS_NAME, "Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100,
                          100, 320, 260, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dlg, nullptr);
    SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&recording_dialog));
    name = make_control("STATIC", "&Name:", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 60, 16, dlg, kStatic);
    check = make_control("BUTTON", "&Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 10, 30,
                         100, 20, dlg, kCheck);
    r1 = make_control("BUTTON", "One", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 10, 60, 100,
                      20, dlg, kRadio1);
    r2 = make_control("BUTTON", "Two", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 80, 100, 20, dlg, kRadio2);
    r3 = make_control("BUTTON", "Three", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 100, 100, 20, dlg, kRadio3);
    ok = make_control("BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 10, 180, 75, 23,
                      dlg, IDOK);
    cancel = make_control("BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 100, 180, 75, 23, dlg,
                          IDCANCEL);
    SendMessageA(r1, BM_SETCHECK, BST_CHECKED, 0);
    ShowWindow(dlg, SW_SHOW);
    SetFocus(check);
    pump();
    commands().clear();
  }
  void TearDown() override { DestroyWindow(dlg); }
  // The dialog's own message loop: everything goes through IsDialogMessageA.
  void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageA(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }
  void press(UINT vk, bool shift = false) {
    if (shift) ptest_inject_key(VK_SHIFT, TRUE);
    ptest_inject_key_press(vk);
    if (shift) ptest_inject_key(VK_SHIFT, FALSE);
    pump();
  }
  HWND dlg = nullptr, name = nullptr, check = nullptr, r1 = nullptr, r2 = nullptr, r3 = nullptr, ok = nullptr,
       cancel = nullptr;
};

}  // namespace

TEST_F(DialogNavTest, TabWalksTheTabStopsInZOrderAndWraps) {
  // The radio group is one stop: the checked button.
  std::vector<HWND> forward;
  for (int i = 0; i < 5; ++i) {
    press(VK_TAB);
    forward.push_back(GetFocus());
  }
  EXPECT_EQ(forward, (std::vector<HWND>{r1, ok, cancel, check, r1}));
  std::vector<HWND> back;
  for (int i = 0; i < 3; ++i) {
    press(VK_TAB, true);
    back.push_back(GetFocus());
  }
  EXPECT_EQ(back, (std::vector<HWND>{check, cancel, ok}));
  // Disabled and hidden controls are passed over.
  EnableWindow(ok, FALSE);
  ShowWindow(cancel, SW_HIDE);
  EXPECT_EQ(GetNextDlgTabItem(dlg, r1, FALSE), check);
  EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, FALSE), check);
  EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, TRUE), r1);
}

TEST_F(DialogNavTest, ArrowsMoveInsideTheGroupAndChooseAutoRadioButtons) {
  SetFocus(r1);
  pump();
  press(VK_DOWN);
  EXPECT_EQ(GetFocus(), r2);
  EXPECT_EQ(SendMessageA(r2, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  press(VK_DOWN);
  press(VK_DOWN);  // wraps to the first of the group, never into the buttons below
  EXPECT_EQ(GetFocus(), r1);
  EXPECT_EQ(SendMessageA(r1, BM_GETCHECK, 0, 0), BST_CHECKED);
  press(VK_UP);
  EXPECT_EQ(GetFocus(), r3);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, r3, FALSE), r1);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, r1, TRUE), r3);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, ok, FALSE), cancel);
  // Each move clicked the radio button it reached.
  std::vector<std::pair<int, int>> want = {
      {kRadio2, BN_CLICKED}, {kRadio3, BN_CLICKED}, {kRadio1, BN_CLICKED}, {kRadio3, BN_CLICKED}};
  EXPECT_EQ(commands(), want);
}

TEST_F(DialogNavTest, EnterPressesTheDefaultAndEscapeCancels) {
  press(VK_RETURN);  // focus on the check box: the dialog's default, IDOK
  press(VK_ESCAPE);
  std::vector<std::pair<int, int>> want = {{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}};
  EXPECT_EQ(commands(), want);
  // DM_SETDEFID moves the default, and the look with it.
  commands().clear();
  SendMessageA(dlg, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
  EXPECT_EQ(GetWindowLongA(cancel, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  press(VK_RETURN);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0].first, IDCANCEL);
  // A focused push button is the one Enter presses, and it looks like the default meanwhile.
  commands().clear();
  SetFocus(check);
  press(VK_TAB);
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), ok);
  EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(cancel, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  press(VK_RETURN);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0].first, IDOK);
  // Back on a control that is no button, the dialog's default comes back.
  press(VK_TAB);
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), check);
  EXPECT_EQ(GetWindowLongA(cancel, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

TEST_F(DialogNavTest, AccessKeysClickButtonsAndStaticsPassTheFocusOn) {
  ptest_inject_key(VK_MENU, TRUE);
  ptest_inject_key_press('C');
  ptest_inject_key(VK_MENU, FALSE);
  pump();
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  SetFocus(ok);
  pump();
  press('N');  // the static's key: the focus goes to the next tab stop after it
  EXPECT_EQ(GetFocus(), check);
}

TEST_F(DialogNavTest, ControlThatWantsTabKeepsIt) {
  HWND keeper = make_control(keeper_class(), "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 130, 100, 20, dlg, kKeeper);
  SetFocus(keeper);
  pump();
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), keeper);
  EXPECT_EQ(keeper_keys(), (std::vector<UINT>{VK_TAB}));
  press(VK_DOWN);  // arrows it does not want move on in its group
  EXPECT_NE(GetFocus(), keeper);
}

TEST_F(DialogNavTest, ItemFunctionsReachControlsByIdentifier) {
  EXPECT_EQ(GetDlgItem(dlg, kCheck), check);
  EXPECT_EQ(GetDlgCtrlID(check), kCheck);
  SetLastError(0);
  EXPECT_EQ(GetDlgItem(dlg, 999), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
  EXPECT_TRUE(SetDlgItemTextA(dlg, kStatic, "&Label"));
  char text[16];
  EXPECT_EQ(GetDlgItemTextA(dlg, kStatic, text, sizeof text), 6u);
  EXPECT_STREQ(text, "&Label");
  EXPECT_EQ(SendDlgItemMessageA(dlg, kCheck, BM_SETCHECK, BST_CHECKED, 0), 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), static_cast<UINT>(BST_CHECKED));
  struct Case {
    const char* text;
    BOOL is_signed;
    UINT want;
    BOOL ok;
  };
  const Case cases[] = {{"42", FALSE, 42, TRUE}, {" -7 ", TRUE, static_cast<UINT>(-7), TRUE},
                        {"-7", FALSE, 0, FALSE}, {"12x", TRUE, 0, FALSE},
                        {"", TRUE, 0, FALSE},    {"99999999999", TRUE, 0, FALSE}};
  for (const Case& c : cases) {
    SetDlgItemTextA(dlg, kStatic, c.text);
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(dlg, kStatic, &translated, c.is_signed), c.want) << c.text;
    EXPECT_EQ(translated, c.ok) << c.text;
  }
  SetDlgItemInt(dlg, kStatic, static_cast<UINT>(-12), TRUE);
  GetDlgItemTextA(dlg, kStatic, text, sizeof text);
  EXPECT_STREQ(text, "-12");
}

TEST_F(DialogNavTest, CloseBoxAsksForCancel) {
  SendMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
  pump();
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0], std::make_pair(static_cast<int>(IDCANCEL), static_cast<int>(BN_CLICKED)));
  EXPECT_TRUE(IsWindow(dlg));
}
