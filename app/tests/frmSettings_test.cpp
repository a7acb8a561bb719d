// The settings dialog on real windows: what it reads when it opens, what APPLY, OK, CANCEL and
// the close box store, the pages behind the tabs, and a refused registry write.
#include "frmSettings.h"

#include "AppSettings.h"
#include "DesktopProjection.h"
#include "ShellAssociation.h"
#include "app_fixture.h"

#include "runtime/com/com_ptr.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/message_loop.h"

#include "platform/testing.h"
#include "store_lock.h"
#include "windows.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace apptest {
namespace {

using runtime::forms::New;
using runtime::forms::rtChecked;
using runtime::forms::rtUnchecked;

constexpr const char* kMissing = "(missing)";

std::string Stored(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vorlane\\Quorvel TESH", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return kMissing;
  char data[256] = {};
  DWORD size = sizeof data - 1, type = 0;
  LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::string(data) : kMissing;
}

class frmSettingsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("XDG_DATA_DIRS", FixturePath("mime-share").c_str(), 1);
  }
  void TearDown() override {
    if (dialog && dialog->IsLoaded()) dialog->Unload();
    dialog.reset();
    EngineTest::TearDown();
  }
  frmSettings& Open() {
    dialog = New<frmSettings>();
    dialog->Show();
    ptest_pump_messages();
    return *dialog;
  }
  void Press(runtime::forms::CommandButton& button) {
    button.SetValue(true);
    ptest_pump_messages();
  }

  AppSettings settings;
  runtime::com::ComPtr<frmSettings> dialog;
};

TEST_F(frmSettingsTest, OpensWithTheStoredValuesAndApplyDisabled) {
  settings.Set(kSettingAuthor, "Ann Author");
  settings.Set(kSettingDefaultCharset, "on");
  settings.Set(kSettingBackupFiles, "off");
  SetAssociationPHP("on");
  frmSettings& d = Open();
  EXPECT_EQ(d.Caption(), "Program Settings...");
  EXPECT_EQ(d.txtAuthor2.Text(), "Ann Author");
  EXPECT_EQ(d.chkCharset.Value(), rtChecked);
  EXPECT_EQ(d.chkBackupFiles.Value(), rtUnchecked);
  EXPECT_EQ(d.chkPHP.Value(), rtChecked);
  EXPECT_EQ(d.chkASP.Value(), rtUnchecked);
  EXPECT_FALSE(d.btnApply.Enabled());
  EXPECT_EQ(d.lblAuthor2.Caption(), "Standard Author:");
  EXPECT_EQ(d.chkBackupFiles.Caption(), "Backup files.");
  // The tabs, their keys, item data and images.
  TabControl& tabs = d.TabControl1;
  ASSERT_EQ(tabs.TabCount(), 3);
  EXPECT_EQ(tabs.TabText("EDITOR"), "Editor");
  EXPECT_EQ(tabs.TabText("GENERAL"), "General");
  EXPECT_EQ(tabs.TabText("FILES"), "File extentions");
  EXPECT_EQ(tabs.TabItemData("FILES"), 2000);
  EXPECT_EQ(tabs.TabImage("EDITOR"), 2);
  EXPECT_TRUE(GetWindowLongA(tabs.TabCtrlhWnd(), GWL_STYLE) & TCS_HOTTRACK);
  HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessageA(tabs.TabCtrlhWnd(), TCM_GETIMAGELIST, 0, 0));
  ASSERT_TRUE(list);
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  EXPECT_TRUE(d.Picture3.Visible());
  EXPECT_FALSE(d.Picture1.Visible());
  EXPECT_FALSE(d.Picture2.Visible());
}

TEST_F(frmSettingsTest, CancelWritesNothing) {
  frmSettings& d = Open();
  d.txtAuthor2.SetText("Someone");
  d.chkBackupFiles.SetValue(rtUnchecked);
  EXPECT_TRUE(d.btnApply.Enabled());
  Press(d.btnCancel);
  EXPECT_FALSE(d.IsLoaded());
  EXPECT_EQ(Stored("Author"), kMissing);
  EXPECT_EQ(Stored("Backup Files"), kMissing);
  EXPECT_EQ(Stored("DefaultCharset"), kMissing);
}

TEST_F(frmSettingsTest, TheCloseBoxDiscardsTheChangesToo) {
  frmSettings& d = Open();
  d.txtAuthor2.SetText("Someone");
  SendMessageA(d.hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ptest_pump_messages();
  EXPECT_FALSE(d.IsLoaded());
  EXPECT_EQ(Stored("Author"), kMissing);
}

TEST_F(frmSettingsTest, ApplyStoresTheTextsTheReadersExpect) {
  settings.Set(kSettingDefaultCharset, "On");  // another case: the box shows unchecked
  frmSettings& d = Open();
  EXPECT_EQ(d.chkCharset.Value(), rtUnchecked);
  EXPECT_EQ(d.chkBackupFiles.Value(), rtChecked) << "a missing value means backups on";
  d.txtAuthor2.SetText("");
  Press(d.btnApply);
  EXPECT_EQ(Stored("Author"), "Your name goes here");
  EXPECT_EQ(d.txtAuthor2.Text(), "") << "the box keeps showing what was typed";
  EXPECT_EQ(Stored("DefaultCharset"), "off");
  EXPECT_EQ(Stored("Backup Files"), "on");
  EXPECT_FALSE(d.btnApply.Enabled());
  EXPECT_TRUE(d.IsLoaded());
}

TEST_F(frmSettingsTest, ApplyHandsTheFocusToOkBeforeItGoesGrey) {
  frmSettings& d = Open();
  d.chkCharset.SetValue(rtChecked);
  d.btnApply.SetFocus();
  ASSERT_EQ(GetFocus(), d.btnApply.hWnd());
  Press(d.btnApply);
  EXPECT_FALSE(d.btnApply.Enabled());
  EXPECT_EQ(GetFocus(), d.btnOK.hWnd());
}

TEST_F(frmSettingsTest, TypingAndDeletingAgainLeavesApplyEnabled) {
  frmSettings& d = Open();
  SetFocus(d.txtAuthor2.hWnd());
  ptest_inject_char('x');
  ptest_pump_messages();
  ptest_inject_key_press(VK_BACK);
  ptest_pump_messages();
  EXPECT_TRUE(d.btnApply.Enabled());
}

TEST_F(frmSettingsTest, OkStoresTheAuthorAndCloses) {
  frmSettings& d = Open();
  d.txtAuthor2.SetText("Bea Writer");
  Press(d.btnOK);
  EXPECT_FALSE(d.IsLoaded());
  EXPECT_EQ(Stored("Author"), "Bea Writer");
}

TEST_F(frmSettingsTest, TabsShowTheirPages) {
  frmSettings& d = Open();
  struct Case {
    const char* key;
    runtime::forms::PictureBox* shown;
  } cases[] = {{"GENERAL", &d.Picture1}, {"FILES", &d.Picture2}, {"EDITOR", &d.Picture3}};
  for (const Case& c : cases) {
    d.TabControl1.SelectTab(c.key);
    for (runtime::forms::PictureBox* page : {&d.Picture1, &d.Picture2, &d.Picture3})
      EXPECT_EQ(page->Visible(), page == c.shown) << c.key << " " << page->Name();
  }
  // Ctrl+Tab turns the page from a control on it.
  SetFocus(d.txtAuthor2.hWnd());
  ptest_inject_key(VK_LCONTROL, TRUE);
  ptest_inject_key_press(VK_TAB);
  ptest_inject_key(VK_LCONTROL, FALSE);
  runtime::forms::pump_waiting_messages();  // with the form's own key handling
  EXPECT_EQ(d.TabControl1.SelectedTab(), 2);
  EXPECT_TRUE(d.Picture1.Visible());
}

// Each page lies inside the tab control's display area: the body's frame shows on all four
// sides, whichever page is up (its outer line; the inner one at the top and left is drawn in
// the light colour, which may be the face's own).
TEST_F(frmSettingsTest, ThePagesLeaveTheTabBodysFrameShowingAllRound) {
  frmSettings& d = Open();
  const HWND dialog = d.hWnd();
  const HWND tabs = d.TabControl1.TabCtrlhWnd();
  ASSERT_TRUE(tabs);
  RECT body{};
  GetWindowRect(tabs, &body);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&body), 2);
  RECT display = body;
  SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  // The frame keeps as far inside the body at the top as at the sides; the tabs stand above it.
  body.top = display.top - (display.left - body.left);
  const int mid_x = (body.left + body.right) / 2, mid_y = (body.top + body.bottom) / 2;
  struct Probe {
    const char* side;
    POINT outer;
  };
  const Probe probes[] = {
      {"left", {body.left, mid_y}},
      {"right", {body.right - 1, mid_y}},
      {"bottom", {mid_x, body.bottom - 1}},
      {"top, right of the tabs", {body.right - 10, body.top}},
  };
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  for (const char* key : {"GENERAL", "FILES", "EDITOR"}) {
    d.TabControl1.SelectTab(key);
    ptest_pump_messages();
    for (const Probe& p : probes) {
      SCOPED_TRACE(std::string(key) + " " + p.side);
      EXPECT_NE(ptest_window_pixel(dialog, p.outer.x, p.outer.y), face);
    }
  }
  // The pages fill the display area.
  RECT page{};
  GetWindowRect(d.Picture1.hWnd(), &page);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&page), 2);
  EXPECT_EQ(page.left, display.left);
  EXPECT_EQ(page.top, display.top);
  EXPECT_EQ(page.right, display.right);
  EXPECT_EQ(page.bottom, display.bottom);
}

TEST_F(frmSettingsTest, TickingAndUntickingPhpRegistersAndRemovesIt) {
  frmSettings& d = Open();
  const DesktopPaths paths = CurrentDesktopPaths();
  d.chkPHP.SetValue(rtChecked);
  Press(d.btnApply);
  EXPECT_TRUE(GetAssociationPHP());
  EXPECT_NE(ReadFileBytes(DesktopEntryPath(paths).string()).find("MimeType=application/x-php;"), std::string::npos);
  // Every APPLY writes again; the second one finds the registration in place.
  d.chkASP.SetValue(rtChecked);
  d.chkASP.SetValue(rtUnchecked);
  Press(d.btnApply);
  EXPECT_TRUE(GetAssociationPHP());
  EXPECT_FALSE(GetAssociationASP());
  d.chkPHP.SetValue(rtUnchecked);
  Press(d.btnApply);
  EXPECT_FALSE(GetAssociationPHP());
  EXPECT_FALSE(FileThere(DesktopEntryPath(paths).string()));
}

TEST_F(frmSettingsTest, ARefusedRegistryWriteKeepsTheUserSettingsAndTheDialog) {
  frmSettings& d = Open();
  d.txtAuthor2.SetText("Cid Keeps");
  d.chkBackupFiles.SetValue(rtUnchecked);
  d.chkASP.SetValue(rtChecked);
  d.chkPHP.SetValue(rtChecked);
  ptest_registry_set_readonly(HKEY_CURRENT_USER, "Software\\Classes\\.php", TRUE);
  ptest_message_box_script(IDOK);
  const int boxes = ptest_message_box_count();
  Press(d.btnOK);
  ptest_registry_set_readonly(HKEY_CURRENT_USER, "Software\\Classes\\.php", FALSE);
  EXPECT_EQ(ptest_message_box_count(), boxes + 1);
  char text[512] = {};
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(std::string(text).find("Failed to set registry value"), std::string::npos) << text;
  // The dialog stays open with APPLY on; the user settings and the other type were written.
  EXPECT_TRUE(d.IsLoaded());
  EXPECT_TRUE(d.btnApply.Enabled());
  EXPECT_EQ(Stored("Author"), "Cid Keeps");
  EXPECT_EQ(Stored("Backup Files"), "off");
  EXPECT_TRUE(GetAssociationASP());
  EXPECT_FALSE(GetAssociationPHP());
}

// Another program holds the store's lock: OK answers after the store's short wait, says which
// settings were not kept and why, and keeps the dialog open with what the user typed.
TEST_F(frmSettingsTest, OkOnAStoreLockedByAnotherProgramSaysWhyAndKeepsTheDialog) {
  frmSettings& d = Open();
  d.txtAuthor2.SetText("Dot Waits");
  ptest_registry_set_busy_timeout(50);
  testsupport::StoreLockHolder lock(std::getenv("QUORVEL_REGISTRY"));
  ASSERT_TRUE(lock.held());
  ptest_message_box_script(IDOK);
  const int boxes = ptest_message_box_count();
  Press(d.btnOK);
  lock.Release();
  ptest_registry_set_busy_timeout(0);
  EXPECT_EQ(ptest_message_box_count(), boxes + 1);
  char text[2048] = {};
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(std::string(text).find("Some settings could not be stored:"), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("another program holds its lock"), std::string::npos) << text;
  // The settings' key as a user reads it, not the number of its root.
  EXPECT_NE(std::string(text).find("Failed to set registry value Key: 'HKEY_CURRENT_USER',Section: "
                                   "'Software\\Vorlane\\Quorvel TESH',Key: 'DefaultCharset' to value: "),
            std::string::npos)
      << text;
  EXPECT_EQ(std::string(text).find("2147483"), std::string::npos) << text;
  EXPECT_TRUE(d.IsLoaded());
  EXPECT_EQ(d.txtAuthor2.Text(), "Dot Waits");
  EXPECT_NE(Stored("Author"), "Dot Waits");
  // Once the lock is gone, OK keeps the settings.
  Press(d.btnOK);
  EXPECT_FALSE(d.IsLoaded());
  EXPECT_EQ(Stored("Author"), "Dot Waits");
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

std::vector<COLORREF> TabPixels(HWND tab) {
  RECT r{};
  GetClientRect(tab, &r);
  RECT strip{0, 0, r.right, std::min<LONG>(r.bottom, 24)};  // the row of the tabs
  std::vector<COLORREF> pixels(static_cast<size_t>(strip.right * strip.bottom));
  UpdateWindow(tab);
  ptest_window_pixels(tab, &strip, pixels.data(), pixels.size());
  return pixels;
}

void PressKey(UINT vk, bool control = false) {
  if (control) ptest_inject_key(VK_LCONTROL, TRUE);
  ptest_inject_key_press(vk);
  if (control) ptest_inject_key(VK_LCONTROL, FALSE);
  runtime::forms::pump_waiting_messages();  // with the form's own key handling
}

TEST_F(frmSettingsTest, EscIsCancel) {
  frmSettings& d = Open();
  d.txtAuthor2.SetText("Someone");
  SetFocus(d.txtAuthor2.hWnd());
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(d.IsLoaded());
  EXPECT_EQ(Stored("Author"), kMissing);
}

// Tab reaches the tab control: it shows the focus mark, the arrows turn its pages, and
// Ctrl+PgDn / Ctrl+PgUp turn them from anywhere in the dialog.
TEST_F(frmSettingsTest, TheTabControlTakesTheFocusTheArrowsAndCtrlPageKeys) {
  frmSettings& d = Open();
  HWND tab = d.TabControl1.TabCtrlhWnd();
  ASSERT_TRUE(tab);
  SetFocus(d.btnCancel.hWnd());
  runtime::forms::pump_waiting_messages();
  const std::vector<COLORREF> unfocused = TabPixels(tab);
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), tab);
  EXPECT_NE(TabPixels(tab), unfocused) << "the focus mark is drawn";
  ASSERT_EQ(d.TabControl1.SelectedTab(), 1);
  struct Case {
    UINT vk;
    bool control;
    LONG tab;
    runtime::forms::PictureBox* shown;
  } cases[] = {
      {VK_RIGHT, false, 2, &d.Picture1}, {VK_RIGHT, false, 3, &d.Picture2}, {VK_LEFT, false, 2, &d.Picture1},
      {VK_NEXT, true, 3, &d.Picture2},   {VK_NEXT, true, 1, &d.Picture3},   {VK_PRIOR, true, 3, &d.Picture2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vk << (c.control ? " with Ctrl" : ""));
    PressKey(c.vk, c.control);
    EXPECT_EQ(d.TabControl1.SelectedTab(), c.tab);
    EXPECT_TRUE(c.shown->Visible());
  }
  // From a button too.
  SetFocus(d.btnOK.hWnd());
  PressKey(VK_PRIOR, true);
  EXPECT_EQ(d.TabControl1.SelectedTab(), 2);
}

}  // namespace
}  // namespace apptest
