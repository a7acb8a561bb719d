// MessageBoxA: answered from the script, and run for real, driven by keys and clicks from the
// modal loop's idle turns: buttons per type, default button, Esc rules, access keys, the owner
// disabled and the box centred on it.
#include <gtest/gtest.h>

#include <cstring>

#include "controls_test_support.h"

using namespace controls_test;

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  // Each test starts with no scripted answers and a visible owner at 200,150, 500 by 400. Clearing
  // notices after the pump leaves only what the box causes.
  void SetUp() override {
    ptest_message_box_clear_script();
    owner = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 500, 400);
    ptest_pump_messages();
    clear_notices();
  }
  void TearDown() override {
    // The idle script is stopped before the owner is destroyed.
    stop_idle_script();
    DestroyWindow(owner);
  }
  HWND owner = nullptr;
};

// Looks up a control by id in the box currently shown.
HWND box_button(int id) { return GetDlgItem(ptest_current_message_box(), id); }

std::function<void()> key(UINT vk) {
  return [vk] { ptest_inject_key_press(vk); };
}

// Holds Alt down around the press, making a chord.
std::function<void()> alt_key(UINT vk) {
  return [vk] {
    ptest_inject_key(VK_MENU, TRUE);
    ptest_inject_key_press(vk);
    ptest_inject_key(VK_MENU, FALSE);
  };
}

}  // namespace

TEST_F(MessageBoxTest, ScriptedAnswerIsReturnedAndTheBoxRecorded) {
  int windows = ptest_window_count();
  int before = ptest_message_box_count();
  // With an answer scripted, the box returns it without creating a window, consumes the entry and
  // is still recorded.
  ptest_message_box_script(IDNO);
  EXPECT_EQ(MessageBoxA(owner, "Save changes before closing this file?\r\nNONE", "Quorvel",
                        MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1),
            IDNO);
  EXPECT_EQ(ptest_window_count(), windows);  // no window was shown
  EXPECT_EQ(ptest_message_box_count(), before + 1);
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  char text[128], caption[32];
  UINT style = 0;
  HWND who = nullptr;
  int answer = 0;
  ASSERT_TRUE(ptest_last_message_box(text, sizeof text, caption, sizeof caption, &style, &who, &answer));
  EXPECT_STREQ(text, "Save changes before closing this file?\r\nNONE");
  EXPECT_STREQ(caption, "Quorvel");
  // MB_DEFBUTTON1 is zero, so the recorded style equals the other two flags.
  EXPECT_EQ(style, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(who, owner);
  EXPECT_EQ(answer, IDNO);
  // A box without a caption is titled "Error"; a short buffer gets a cut, terminated text.
  ptest_message_box_script(IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "Hello", nullptr, MB_OK), IDOK);
  // A buffer of 3 holds two characters and the terminator.
  char small[3];
  ptest_last_message_box(small, sizeof small, caption, sizeof caption, nullptr, nullptr, nullptr);
  EXPECT_STREQ(small, "He");
  EXPECT_STREQ(caption, "Error");
}

TEST_F(MessageBoxTest, ScriptedAnswerThatTheBoxCannotGiveFails) {
  // IDYES is not a button of MB_OK, so the call returns 0 with ERROR_INVALID_PARAMETER, and the
  // entry is used up all the same.
  ptest_message_box_script(IDYES);
  SetLastError(0);
  EXPECT_EQ(MessageBoxA(owner, "Only OK here", "t", MB_OK), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ptest_message_box_script_left(), 0);
}

TEST_F(MessageBoxTest, RealBoxAnswersTheKeys) {
  struct Case {
    const char* name;
    UINT type;
    std::vector<std::function<void()>> keys;
    int want;
  };
  // Escape answers IDOK in an OK-only box and IDCANCEL where Cancel exists. In Yes/No it is
  // ignored, and 'N' then answers. MB_DEFBUTTON3 on two buttons falls back to the first. Two Tabs
  // from Yes reach Cancel, and Shift+Tab from OK wraps to Cancel. Access keys work with or without
  // Alt.
  std::vector<Case> cases = {
      {"ok enter", MB_OK, {key(VK_RETURN)}, IDOK},
      {"ok escape", MB_OK, {key(VK_ESCAPE)}, IDOK},
      {"okcancel escape", MB_OKCANCEL, {key(VK_ESCAPE)}, IDCANCEL},
      {"yesno escape ignored", MB_YESNO, {key(VK_ESCAPE), key('N')}, IDNO},
      {"default second", MB_YESNOCANCEL | MB_DEFBUTTON2, {key(VK_RETURN)}, IDNO},
      {"default past the end", MB_YESNO | MB_DEFBUTTON3, {key(VK_RETURN)}, IDYES},
      {"tab twice", MB_YESNOCANCEL, {key(VK_TAB), key(VK_TAB), key(VK_RETURN)}, IDCANCEL},
      {"shift tab",
       MB_OKCANCEL,
       {[] {
          ptest_inject_key(VK_SHIFT, TRUE);
          ptest_inject_key_press(VK_TAB);
          ptest_inject_key(VK_SHIFT, FALSE);
        },
        key(VK_RETURN)},
       IDCANCEL},
      {"alt access key", MB_ABORTRETRYIGNORE, {alt_key('R')}, IDRETRY},
      {"plain access key", MB_ABORTRETRYIGNORE, {key('I')}, IDIGNORE},
      {"arrow then space", MB_RETRYCANCEL, {key(VK_RIGHT), key(VK_SPACE)}, IDCANCEL},
  };
  for (auto& c : cases) {
    // The case's steps run one per idle turn of the box's modal loop.
    run_when_idle(c.keys);
    EXPECT_EQ(MessageBoxA(owner, "Question?", "Box", c.type), c.want) << c.name;
    // After each case the steps ran out in time, no box is left and the owner is enabled again.
    EXPECT_FALSE(idle_script_overran()) << c.name;
    EXPECT_EQ(ptest_current_message_box(), nullptr) << c.name;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
  }
}

TEST_F(MessageBoxTest, BoxIsCentredOnItsDisabledOwnerWithWrappedTextAndIcon) {
  std::string long_text(600, 'x');
  // A space at every eighth character (index 7, 15, and so on) gives the text points where it can
  // wrap.
  for (size_t i = 7; i < long_text.size(); i += 8) long_text[i] = ' ';
  bool checked = false;
  run_when_idle(
      {[&] {
         HWND box = ptest_current_message_box();
         ASSERT_NE(box, nullptr);
         checked = true;
         EXPECT_FALSE(IsWindowEnabled(owner));
         EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
         char cls[16];
         GetClassNameA(box, cls, sizeof cls);
         EXPECT_STREQ(cls, "#32770");
         RECT b, o;
         GetWindowRect(box, &b);
         GetWindowRect(owner, &o);
         EXPECT_NEAR((b.left + b.right) / 2, (o.left + o.right) / 2, 1);
         EXPECT_NEAR((b.top + b.bottom) / 2, (o.top + o.bottom) / 2, 1);
         // The text wraps to several lines inside a box narrower than the screen.
         HWND text = GetDlgItem(box, 0xFFFF);
         ASSERT_NE(text, nullptr);
         RECT tr;
         GetClientRect(text, &tr);
         EXPECT_GT(tr.bottom, 3 * 13);
         EXPECT_LT(b.right - b.left, GetSystemMetrics(SM_CXSCREEN));
         // The icon of the type, from the system's icons; the focus on the default.
         HWND icon = GetDlgItem(box, 20);
         ASSERT_NE(icon, nullptr);
         EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), LoadIconA(nullptr, IDI_HAND));
         EXPECT_EQ(GetFocus(), box_button(IDOK));
         EXPECT_EQ(SendMessageA(box_button(IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
       },
       key(VK_RETURN)});
  int beeps = ptest_message_beep_count();
  // MB_ICONSTOP brings the IDI_HAND icon and one beep of that type.
  EXPECT_EQ(MessageBoxA(owner, long_text.c_str(), "Wrapped", MB_OKCANCEL | MB_ICONSTOP), IDOK);
  EXPECT_TRUE(checked);
  EXPECT_EQ(ptest_message_beep_count(), beeps + 1);
  EXPECT_EQ(ptest_last_message_beep(), static_cast<UINT>(MB_ICONSTOP));
  // The owner heard that the box was idle.
  bool idle = false;
  // The box's loop sends the owner WM_ENTERIDLE with MSGF_DIALOGBOX.
  for (auto& n : notices()) idle |= n.message == WM_ENTERIDLE && n.hwnd == owner && n.wParam == MSGF_DIALOGBOX;
  EXPECT_TRUE(idle);
}

TEST_F(MessageBoxTest, ClickOnAButtonAnswersIt) {
  run_when_idle({[] {
    HWND no = box_button(IDNO);
    ASSERT_NE(no, nullptr);
    // The point 10,10 in the No button's client area, converted to screen coordinates.
    POINT p = screen_point(no, 10, 10);
    ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
  }});
  EXPECT_EQ(MessageBoxA(owner, "Click", "Box", MB_YESNO), IDNO);
  EXPECT_FALSE(idle_script_overran());
}

TEST_F(MessageBoxTest, TaskModalBoxDisablesEveryTopLevelWindowOfTheThread) {
  HWND second = make_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100);
  bool both_disabled = false;
  run_when_idle({[&] { both_disabled = !IsWindowEnabled(owner) && !IsWindowEnabled(second); }, key(VK_RETURN)});
  // With no owner, MB_TASKMODAL disables both top-level windows of the thread while the box is
  // shown and enables them again afterwards.
  EXPECT_EQ(MessageBoxA(nullptr, "Task", "Box", MB_OK | MB_TASKMODAL), IDOK);
  EXPECT_TRUE(both_disabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(second));
  DestroyWindow(second);
}

// The box's face must not be painted over a button that painted itself first: the edge of its
// OK button shows on the screen without any further repaint.
TEST_F(MessageBoxTest, ButtonsShowOnTheFirstPaint) {
  bool edge_drawn = false;
  run_when_idle({[&] {
                   HWND ok = box_button(IDOK);
                   ASSERT_NE(ok, nullptr);
                   RECT r{};
                   GetClientRect(ok, &r);
                   COLORREF face = GetSysColor(COLOR_BTNFACE);
                   // Any pixel on the OK button's bottom client row that differs from the face
                   // colour counts as its edge.
                   for (int x = 0; x < r.right; ++x) edge_drawn |= ptest_window_pixel(ok, x, r.bottom - 1) != face;
                 },
                 key(VK_RETURN)});
  EXPECT_EQ(MessageBoxA(owner, "Hello", "Box", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_TRUE(edge_drawn);
}
