// The main window on real windows: its stored placement (read at load, written at unload), the
// receiving side of the single-instance hand-over, and the File commands without a document.
#include "frmMain.h"

#include <sys/stat.h>

#include "AppSettings.h"
#include "CommandPath.h"
#include "MainModule.h"
#include "Variabler.h"
#include "app_fixture.h"
#include "frame_input.h"
#include "icon_probe.h"
#include "main_window_fixture.h"

#include "runtime/com/bstr.h"
#include "runtime/com/com_ptr.h"
#include "runtime/command_line.h"
#include "runtime/conversion.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/message_loop.h"

#include "platform/testing.h"
#include "store_lock.h"
#include "windows.h"

#include "runtime/interaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using runtime::forms::rtMaximized;
using runtime::forms::rtMinimized;
using runtime::forms::rtNormal;

// The desktop entry's icons in the program's resources.
constexpr int kDesktopIcon32 = 101;
constexpr int kDesktopIcon16 = 102;

class frmMainTest : public apptest::MainWindowTest {
 protected:
  // The window's answer: TRUE once it took the bytes.
  LRESULT SendHandOver(std::string_view bytes) {
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = const_cast<char*>(bytes.data());
    return SendMessageA(main->hWnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }
};

struct PlacementCase {
  const char* name;
  std::optional<std::string> left, top, height, width, state;
  bool applied;
  bool maximized;
};

TEST_F(frmMainTest, StoredPlacementRules) {
  const PlacementCase cases[] = {
      {"all stored", "1500", "900", "6000", "9000", "normal", true, false},
      {"no state", "1500", "900", "6000", "9000", std::nullopt, true, false},
      {"maximized wins over a size", "1500", "900", "6000", "9000", "maximized", false, true},
      {"maximized alone", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "maximized", false, true},
      {"not a number reads as 0", "x", "", "6000", "9000", "normal", true, false},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [name, value] :
         {std::pair{kSettingLeft, c.left}, std::pair{kSettingTop, c.top}, std::pair{kSettingHeight, c.height},
          std::pair{kSettingWidth, c.width}, std::pair{kSettingWindowState, c.state}})
      settings.Set(name, value.value_or(""));
    frmMain& window = ShowMain();
    EXPECT_EQ(window.WindowState(), c.maximized ? rtMaximized : rtNormal);
    if (c.applied) {
      EXPECT_EQ(window.Left(), runtime::Val(c.left.value_or("")));
      EXPECT_EQ(window.Top(), runtime::Val(c.top.value_or("")));
      EXPECT_EQ(window.Height(), 6000);
      EXPECT_EQ(window.Width(), 9000);
    } else {
      EXPECT_NE(window.Width(), 9000);
    }
    // Closing maximised keeps the stored position and size of the last normal close.
    main->SetWindowState(rtNormal);
    main->Unload();
    main.reset();
  }
}

TEST_F(frmMainTest, NoPlacementKeepsTheDesignedSize) {
  frmMain& window = ShowMain();
  EXPECT_EQ(window.WindowState(), rtNormal);
  EXPECT_EQ(window.ScaleWidth(), 10830);
  // The menu bar, added to the frame after its size was designed, takes its height off the client.
  EXPECT_LE(window.ScaleHeight(), 7620);
  EXPECT_GE(window.ScaleHeight(), 7620 - (GetSystemMetrics(SM_CYMENU) + 1) * 15);
}

// A frame with no room for the docked status bar (0 twips high, or minimised) must not make the
// bar and the frame's layout resize each other without end.
TEST_F(frmMainTest, AStoredWidthWithoutHeightLeavesTheSmallestHeight) {
  settings.Set(kSettingLeft, "1500");
  settings.Set(kSettingTop, "900");
  settings.Set(kSettingWidth, "9000");
  frmMain& window = ShowMain();
  EXPECT_EQ(window.Left(), 1500);
  EXPECT_EQ(window.Width(), 9000);
  EXPECT_LT(window.Height(), 1500);
}

TEST_F(frmMainTest, UnloadStoresThePlacementOfANormalOrMaximisedWindow) {
  frmMain& window = ShowMain();
  window.Move(1500, 900, 9000, 6000);
  window.Unload();
  EXPECT_EQ(settings.Get(kSettingLeft), "1500");
  EXPECT_EQ(settings.Get(kSettingTop), "900");
  EXPECT_EQ(settings.Get(kSettingHeight), "6000");
  EXPECT_EQ(settings.Get(kSettingWidth), "9000");
  EXPECT_EQ(settings.Get(kSettingWindowState), "normal");

  ShowMain().SetWindowState(rtMaximized);
  main->Unload();
  EXPECT_EQ(settings.Get(kSettingWindowState), "maximized");
  EXPECT_EQ(settings.Get(kSettingWidth), "9000");
}

TEST_F(frmMainTest, AMinimisedWindowStoresNoPlacement) {
  settings.Set(kSettingWidth, "9000");
  settings.Set(kSettingWindowState, "normal");
  ShowMain().SetWindowState(rtMinimized);
  main->Unload();
  EXPECT_EQ(settings.Get(kSettingWindowState), "normal");
  EXPECT_EQ(settings.Get(kSettingWidth), "9000");
}

// The panes stand where they stand after any later resize from the first show on, and a
// minimise and restore brings every one of them back.
TEST_F(frmMainTest, ThePanesFitFromTheFirstShowAndComeBackWholeAfterAMinimise) {
  settings.Set(kSettingToolbar, "on");
  settings.Set(kSettingViewMeta, "on");
  frmMain& window = ShowMain();
  auto panes = [&] {
    std::vector<RECT> rects;
    for (HWND pane : {window.picBar.hWnd(), window.picBar2.hWnd(), window.picMetaElements.hWnd(),
                      window.wraxStatus.hWnd(), window.cToolbarHost.hWnd()}) {
      RECT r{};
      GetWindowRect(pane, &r);
      rects.push_back(r);
    }
    return rects;
  };
  EXPECT_DOUBLE_EQ(window.picBar.Height(), window.cToolbarHost.Height());
  const std::vector<RECT> first = panes();
  ShowWindow(window.hWnd(), SW_MINIMIZE);
  ptest_pump_messages();
  ShowWindow(window.hWnd(), SW_RESTORE);
  ptest_pump_messages();
  const std::vector<RECT> restored = panes();
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(EqualRect(&first[i], &restored[i]));
  }
  EXPECT_TRUE(IsWindowVisible(window.picBar2.hWnd()));
  EXPECT_TRUE(IsWindowVisible(window.picMetaElements.hWnd()));
}

TEST_F(frmMainTest, LoadSetsTheCaptionAndThePanesFromTheSettings) {
  settings.Set(kSettingVersion, "2.01a");
  settings.Set(kSettingToolbar, "on");
  settings.Set(kSettingViewMeta, "off");
  frmMain& window = ShowMain();
  EXPECT_EQ(window.Caption(), "Quorvel TESH 2.01a");
  EXPECT_TRUE(window.picBar2.Visible());
  EXPECT_FALSE(window.picMetaElements.Visible());
  EXPECT_FALSE(window.picTools.Visible());
  EXPECT_TRUE(IsApplicationWindow(window.hWnd()));
  // An empty command line disables the document commands.
  EXPECT_FALSE(window.MenuItemEnabled("mnuFile(3)"));
  EXPECT_FALSE(window.MenuItemEnabled("mnuFile(2)"));
  EXPECT_FALSE(window.MenuItemEnabled("mnuFile(4)"));
  EXPECT_FALSE(window.MenuItemEnabled("mnuView(1)"));
}

TEST_F(frmMainTest, HandOverOfBlanksOrOneZeroByteOnlyActivates) {
  for (std::string_view payload : {std::string_view("   "), std::string_view("\0", 1)}) {
    frmMain& window = ShowMain();
    window.Routine_EnableDocCommands();
    Variabler().g_sOpenPath = "before";
    SendHandOver(payload);
    ptest_pump_messages();
    EXPECT_EQ(window.PendingHandOvers(), 0u);
    EXPECT_EQ(Variabler().g_sOpenPath, "before");
    // The documents stay usable: nothing disabled them.
    EXPECT_TRUE(window.MenuItemEnabled("mnuFile(3)"));
    EXPECT_EQ(GetForegroundWindow(), window.hWnd());
    window.Unload();
    main.reset();
  }
}

TEST_F(frmMainTest, HandOverOpensThePathWithoutItsQuotes) {
  frmMain& window = ShowMain();
  const std::string path = PathIn("missing page.html");
  SendHandOver("\"" + path + "\"");
  // Nothing runs inside the sender's wait.
  EXPECT_EQ(window.PendingHandOvers(), 1u);
  // The page is not there: the open says so.
  ptest_message_box_script(IDOK);
  ptest_pump_messages();
  EXPECT_EQ(window.PendingHandOvers(), 0u);
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  EXPECT_EQ(Variabler().g_sOpenPath, path);
  EXPECT_FALSE(Variabler().g_bShowOpenDialog);
}

// A hand-over that names no page it can open says so in a message box, whatever it holds.
TEST_F(frmMainTest, AHandOverThatCannotBeOpenedSaysSo) {
  frmMain& window = ShowMain();
  ASSERT_EQ(::mkfifo(PathIn("pipe.html").c_str(), 0600), 0);
  const std::string payloads[] = {
      PathIn("pipe.html"),
      PathIn("page") + std::string("\0", 1) + ".html",
      std::string(64 * 1024, 'x'),
      PathIn("caf\xe9\xff.html"),
  };
  for (const std::string& payload : payloads) {
    const int before = ptest_message_box_count();
    SendHandOver(payload);
    ptest_message_box_script(IDOK);
    ptest_pump_messages();
    EXPECT_EQ(window.PendingHandOvers(), 0u);
    EXPECT_EQ(ptest_message_box_count(), before + 1) << payload.size();
    EXPECT_EQ(ptest_message_box_script_left(), 0);
  }
}

TEST_F(frmMainTest, HandOverDuringAModalLoopWaitsUntilItEnds) {
  frmMain& window = ShowMain();
  // A message box or modal dialog disables the window it is modal to.
  EnableWindow(window.hWnd(), FALSE);
  SendHandOver(PathIn("first.html"));
  SendHandOver(PathIn("second.html"));
  ptest_advance_clock(frmMain::kHandOverTimerMs);
  ptest_pump_messages();
  EXPECT_EQ(window.PendingHandOvers(), 2u);
  EXPECT_EQ(Variabler().g_sOpenPath, "");
  EnableWindow(window.hWnd(), TRUE);
  ptest_message_box_script(IDOK);
  ptest_message_box_script(IDOK);
  ptest_advance_clock(frmMain::kHandOverTimerMs);
  ptest_pump_messages();
  EXPECT_EQ(window.PendingHandOvers(), 0u);
  EXPECT_EQ(Variabler().g_sOpenPath, PathIn("second.html"));
}

TEST_F(frmMainTest, AnEmptyHandOverIsIgnored) {
  frmMain& window = ShowMain();
  COPYDATASTRUCT data{};
  // Nothing was taken, and the window says so.
  EXPECT_EQ(SendMessageA(window.hWnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), FALSE);
  ptest_pump_messages();
  EXPECT_EQ(window.PendingHandOvers(), 0u);
}

TEST_F(frmMainTest, SaveAndCloseWithoutADocumentDoNothing) {
  frmMain& window = ShowMain();
  const int formsBefore = runtime::forms::Forms().Count();
  window.ChooseMenuItem("mnuFile(3)");
  window.ChooseMenuItem("mnuFile(9)");
  window.ChooseMenuItem("mnuFile(2)");
  EXPECT_EQ(runtime::forms::Forms().Count(), formsBefore);
  EXPECT_FALSE(window.Routine_FileSaveAs());
}

}  // namespace

namespace {

// A message box that runs for real: while it waits, a hand-over arrives; it is opened only
// after the box has been answered.
struct ModalProbe {
  frmMain* window = nullptr;
  int idleCalls = 0;
  size_t pendingInsideBox = 0;
  std::string openPathInsideBox;
  LRESULT answer = FALSE;
};

// Named whole, as every start of the program hands a page over; it is not there.
constexpr const char* kInsidePage = "/nowhere/at/all/inside.html";

void WhileTheBoxWaits(HWND /*modal*/, UINT /*msgf*/, void* context) {
  auto* probe = static_cast<ModalProbe*>(context);
  ++probe->idleCalls;
  if (probe->idleCalls == 1) {
    const std::string bytes = kInsidePage;
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = const_cast<char*>(bytes.data());
    probe->answer = SendMessageA(probe->window->hWnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  } else if (probe->idleCalls == 2) {
    ptest_advance_clock(frmMain::kHandOverTimerMs);
  } else if (probe->idleCalls == 3) {
    probe->pendingInsideBox = probe->window->PendingHandOvers();
    probe->openPathInsideBox = Variabler().g_sOpenPath;
    ptest_inject_key_press(VK_RETURN);
  }
}

TEST_F(frmMainTest, HandOverDuringARealMessageBoxOpensAfterItCloses) {
  frmMain& window = ShowMain();
  ModalProbe probe;
  probe.window = &window;
  ptest_set_modal_idle_proc(WhileTheBoxWaits, &probe);
  EXPECT_EQ(window.ShowMessage("Wait", MB_OK), IDOK);
  ptest_set_modal_idle_proc(nullptr, nullptr);
  EXPECT_GE(probe.idleCalls, 3);
  EXPECT_EQ(probe.answer, TRUE);
  EXPECT_EQ(probe.pendingInsideBox, 1u);
  EXPECT_EQ(probe.openPathInsideBox, "");
  ptest_message_box_script(IDOK);  // the page is not there
  ptest_advance_clock(frmMain::kHandOverTimerMs);
  ptest_pump_messages();
  EXPECT_EQ(window.PendingHandOvers(), 0u);
  EXPECT_EQ(Variabler().g_sOpenPath, kInsidePage);
}

// Presses Enter once the settings dialog's OK button takes the focus.
bool g_bEnterInjected = false;
LRESULT CALLBACK PressEnterOnOk(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent && sent->message == WM_SETFOCUS && !g_bEnterInjected) {
    char text[16] = {};
    GetWindowTextA(sent->hwnd, text, sizeof text);
    if (std::string(text) == "OK") {
      g_bEnterInjected = true;
      ptest_inject_key_press(VK_RETURN);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(frmMainTest, F9OpensProgramSettingsAndItsOkStoresTheValues) {
  frmMain& window = ShowMain();
  auto caption = [&](std::string_view key) {
    BSTR text = nullptr;
    window.Menu().get_Caption(window.MenuIndex(key), &text);
    std::string result(runtime::com::bstr_view(text));
    SysFreeString(text);
    return result;
  };
  EXPECT_EQ(caption("mnuTool(0)"), "&Program Settings...");
  EXPECT_EQ(caption("mnuToolTOP"), "&Tools");
  settings.Set(kSettingAuthor, "Dee Stored");
  ASSERT_EQ(settings.Get(kSettingBackupFiles), "");
  g_bEnterInjected = false;
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, PressEnterOnOk, nullptr, GetCurrentThreadId());
  ptest_inject_key_press(VK_F9);
  runtime::forms::pump_waiting_messages();
  UnhookWindowsHookEx(hook);
  EXPECT_TRUE(g_bEnterInjected) << "the dialog showed its OK button";
  // OK wrote every value the dialog holds: the missing backup switch as "on".
  EXPECT_EQ(settings.Get(kSettingBackupFiles), "on");
  EXPECT_EQ(settings.Get(kSettingAuthor), "Dee Stored");
  EXPECT_TRUE(IsWindowEnabled(window.hWnd()));
}

// While the settings dialog is up, the main window and everything in it are out of reach:
// toolbar New and Save, the menu bar, the keyboard shortcuts. Esc then closes the dialog.
struct ModalClicks {
  frmMain* window = nullptr;
  HWND dialog{};
};
ModalClicks g_tModalClicks;

POINT ButtonCentre(HWND toolbar, LONG index) {
  RECT r{};
  SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(toolbar, &p);
  return p;
}

LRESULT CALLBACK ClickTheOwnerWhileSettingsIsUp(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent && sent->message == WM_SETFOCUS && !g_tModalClicks.dialog) {
    char text[16] = {};
    GetWindowTextA(sent->hwnd, text, sizeof text);
    HWND top = GetAncestor(sent->hwnd, GA_ROOT);
    if (std::string(text) == "OK" && top != g_tModalClicks.window->hWnd()) {
      g_tModalClicks.dialog = top;
      frmMain& w = *g_tModalClicks.window;
      for (LONG button : {0L, 2L}) {  // New, Save
        POINT p = ButtonCentre(w.tbrMain.hwnd(), button);
        ptest_inject_click(0, p.x, p.y);
      }
      POINT file = ButtonCentre(w.tbrMenu.hwnd(), 0);
      ptest_inject_click(0, file.x, file.y);
      ptest_inject_key(VK_LCONTROL, TRUE);
      ptest_inject_key_press('N');
      ptest_inject_key(VK_LCONTROL, FALSE);
      // One Esc closes the dialog; the others would close what a click wrongly opened.
      for (int i = 0; i < 3; ++i) ptest_inject_key_press(VK_ESCAPE);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(frmMainTest, WhileSettingsIsUpTheMainWindowTakesNoInputAndEscClosesIt) {
  frmMain& window = ShowMain();
  ASSERT_TRUE(window.Documents().empty());
  const int boxes = ptest_message_box_count();
  PTEST_COMMON_DIALOG before{};
  const BOOL had_dialog = ptest_last_common_dialog(&before);
  g_tModalClicks = ModalClicks{&window, HWND{}};
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, ClickTheOwnerWhileSettingsIsUp, nullptr, GetCurrentThreadId());
  ptest_inject_key_press(VK_F9);
  runtime::forms::pump_waiting_messages();
  UnhookWindowsHookEx(hook);
  ASSERT_TRUE(g_tModalClicks.dialog) << "the settings dialog showed its OK button";
  EXPECT_FALSE(IsWindowVisible(g_tModalClicks.dialog)) << "Esc closed the dialog";
  EXPECT_TRUE(window.Documents().empty());
  EXPECT_EQ(ptest_message_box_count(), boxes);
  PTEST_COMMON_DIALOG after{};
  EXPECT_EQ(ptest_last_common_dialog(&after), had_dialog);
  EXPECT_EQ(after.hwnd, before.hwnd) << "no file dialog was opened";
  EXPECT_TRUE(IsWindowEnabled(window.hWnd()));
}

}  // namespace

#include "frmDocument.h"

namespace {

// The keyboard goes to the page handed over, also when another window had it before.
TEST_F(frmMainTest, AHandedOverPageTakesTheKeyboard) {
  const std::string first = PathIn("first.html"), second = PathIn("second.html");
  apptest::WriteFileBytes(first, apptest::Fixture("head_attributes.html"));
  apptest::WriteFileBytes(second, apptest::Fixture("head_attributes.html"));
  frmMain& window = ShowMain();
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    HWND other = CreateWindowExA(0, "STATIC", "another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    ptest_pump_messages();
    ASSERT_EQ(GetForegroundWindow(), other);
    SendHandOver(path);
    ptest_pump_messages();
    EXPECT_EQ(GetForegroundWindow(), window.hWnd());
    ASSERT_FALSE(window.Documents().empty());
    frmDocument* document = window.Documents().back();
    EXPECT_EQ(window.ActiveForm(), document);
    EXPECT_EQ(document->FileLabel(), path);
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == document->hWnd() || IsChild(document->hWnd(), focus));
    // A key reaches the document: Tab walks its fields.
    ptest_inject_key_press(VK_TAB);
    runtime::DoEvents();
    EXPECT_TRUE(IsChild(document->hWnd(), GetFocus()));
    EXPECT_NE(GetFocus(), focus);
    DestroyWindow(other);
  }
}

// The questions of the open and the save are real message boxes with Yes and No (and Cancel).
TEST_F(frmMainTest, TheFileQuestionsAreAnsweredThroughMessageBoxes) {
  const std::string path = PathIn("page.html");
  // A save killed as it began to write the page over: the page is torn, its copy beside it.
  apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
  ASSERT_TRUE(apptest::KillRewriteInPlace(path, apptest::Fixture("head_attributes.html") + std::string(4096, ' '), 0));
  ASSERT_NE(apptest::ReadFileBytes(path), apptest::Fixture("head_attributes.html"));
  settings.Set(kSettingBackupFiles, "off");
  frmMain& window = ShowMain();
  // The copy an interrupted save left: put it back.
  ptest_message_box_script(IDYES);
  window.Routine_OpenFromCommandLine("\"" + path + "\"");
  ptest_pump_messages();
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  ASSERT_EQ(window.Documents().size(), 1u);
  EXPECT_EQ(apptest::ReadFileBytes(path), apptest::Fixture("head_attributes.html"));
  EXPECT_FALSE(apptest::FileThere(PathIn(".page.html.recovery")));

  // Changed on disk since: No leaves it, Yes writes over it.
  apptest::WriteFileBytes(path, "<html><head><meta name=\"generator\" content=\"other\"></head></html>");
  const std::string other = apptest::ReadFileBytes(path);
  ptest_message_box_script(IDNO);
  window.ChooseMenuItem("mnuFile(3)");
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  EXPECT_EQ(apptest::ReadFileBytes(path), other);
  ptest_message_box_script(IDYES);
  window.ChooseMenuItem("mnuFile(3)");
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  EXPECT_NE(apptest::ReadFileBytes(path).find("<META name=\"distribution\""), std::string::npos);
  EXPECT_NE(apptest::ReadFileBytes(path).find("content=\"other\""), std::string::npos);
}

// A page named on the command line opens in a document window, the author typed into its field
// is saved into the page, and the window then closes without a question.
TEST_F(frmMainTest, OpenTypeAndSaveAPageThroughTheWindows) {
  const std::string path = PathIn("page.html");
  apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
  settings.Set(kSettingBackupFiles, "off");
  frmMain& window = ShowMain();
  window.Routine_OpenFromCommandLine("\"" + path + "\"");
  ptest_pump_messages();
  ASSERT_EQ(window.Documents().size(), 1u);
  frmDocument& doc = *window.Documents().front();
  EXPECT_EQ(doc.FileLabel(), path);
  EXPECT_FALSE(doc.Modified());

  // The new window takes the focus on its first control in tab order, and Tab goes on from there.
  EXPECT_EQ(GetFocus(), doc.chkCharset.hWnd());
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  EXPECT_EQ(GetFocus(), doc.txtDescription.hWnd());
  // Away and back: the main window's activation gives the document its focus back.
  HWND other =
      CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  ptest_pump_messages();
  SetActiveWindow(window.hWnd());
  ptest_pump_messages();
  EXPECT_EQ(GetFocus(), doc.txtDescription.hWnd());
  DestroyWindow(other);
  doc.txtAuthor.SetFocus();
  ptest_pump_messages();
  EXPECT_EQ(Variabler().g_sFocusedField, "Author");
  SendMessageA(doc.txtAuthor.hWnd(), EM_SETSEL, 0, -1);
  for (char c : std::string("Ann Typed")) ptest_inject_char(static_cast<unsigned char>(c));
  ptest_pump_messages();
  EXPECT_EQ(doc.FieldText(DocumentField::txtAuthor), "Ann Typed");
  EXPECT_TRUE(doc.Modified());
  EXPECT_NE(window.PreviewText().find("<META name=\"author\" content=\"Ann Typed\">"), std::string::npos);

  window.ChooseMenuItem("mnuFile(3)");
  EXPECT_FALSE(doc.Modified());
  const std::string saved = apptest::ReadFileBytes(path);
  EXPECT_NE(saved.find("<META name=\"author\" content=\"Ann Typed\">"), std::string::npos);
  EXPECT_FALSE(apptest::FileThere(path + ".bak"));

  const int boxes = ptest_message_box_count();
  window.ChooseMenuItem("mnuFile(2)");
  EXPECT_EQ(ptest_message_box_count(), boxes);
  EXPECT_TRUE(window.Documents().empty());
}

// File > Save and a close prompt's Yes save alike: a page that has no file yet goes to Save As
// and is made at the chosen name, an opened one is written over itself without a dialog.
TEST_F(frmMainTest, ANewPageGoesToSaveAsAndAnOpenedOneIsSavedOverItself) {
  struct Case {
    const char* what;
    bool newPage;
    bool closePrompt;
  };
  const Case cases[] = {
      {"File > Save, new page", true, false},
      {"File > Save, opened page", false, false},
      {"close prompt, new page", true, true},
      {"close prompt, opened page", false, true},
  };
  settings.Set(kSettingBackupFiles, "off");
  frmMain& window = ShowMain();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathIn("page" + std::to_string(++n) + ".html");
    if (c.newPage) {
      window.Routine_FileNew();
      // The Save As dialog's answer.
      ptest_script_open_file_dialog(path.c_str(), 1, 0);
    } else {
      apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
      window.Routine_OpenFromCommandLine("\"" + path + "\"");
      // An answer no dialog may take.
      ptest_script_dialog_cancel();
    }
    ptest_pump_messages();
    ASSERT_EQ(window.Documents().size(), 1u);
    frmDocument& doc = *window.Documents().front();
    doc.SetFieldText(DocumentField::txtAuthor, "Ann Saved");
    ASSERT_TRUE(doc.Modified());
    if (c.closePrompt) {
      ptest_message_box_script(IDYES);
      EXPECT_TRUE(doc.Unload());
      EXPECT_EQ(ptest_message_box_script_left(), 0);
    } else {
      window.ChooseMenuItem("mnuFile(3)");
      EXPECT_EQ(doc.FileLabel(), path);
      EXPECT_FALSE(doc.Modified());
    }
    // A window a failed save kept goes without a question.
    if (doc.IsLoaded()) {
      doc.MarkSaved();
      doc.Unload();
    }
    EXPECT_EQ(ptest_pending_dialog_answers(), c.newPage ? 0 : 1);
    ptest_clear_dialog_scripts();
    EXPECT_NE(apptest::ReadFileBytes(path).find("<META name=\"author\" content=\"Ann Saved\">"), std::string::npos);
    EXPECT_TRUE(window.Documents().empty());
  }
}

TEST_F(frmMainTest, ANewPagesPreviewIsTheTwoDefaultLinesBesideTheGutter) {
  settings.Set(kSettingViewMeta, "on");
  frmMain& window = ShowMain();
  window.Routine_FileNew();
  ptest_pump_messages();
  EXPECT_EQ(window.txtMetaElements.LineCount(), 2);
  const std::string text = window.PreviewText();
  EXPECT_EQ(text.find("<META name=\"distribution\""), 0u) << text;
  EXPECT_NE(text.find("\r\n<META name=\"FORMATTER\""), std::string::npos) << text;
  EXPECT_TRUE(window.txtMetaElements.Locked());
  EXPECT_EQ(window.txtMetaElements.LeftMargin(), 375 / 15 + 2) << "the text starts right of the gutter";
  RECT gutter{}, editor{};
  GetWindowRect(window.picLines.hWnd(), &gutter);
  GetWindowRect(window.txtMetaElements.hwnd(), &editor);
  EXPECT_EQ(gutter.left, editor.left + 1);
  EXPECT_EQ(gutter.top, editor.top + 1);
  // Typing in a field shows in the preview at once.
  frmDocument& doc = *window.Documents().front();
  doc.txtDescription.SetFocus();
  ptest_pump_messages();
  for (char c : std::string("Fresh")) ptest_inject_char(static_cast<unsigned char>(c));
  ptest_pump_messages();
  EXPECT_NE(window.PreviewText().find("content=\"Fresh"), std::string::npos) << window.PreviewText();
  EXPECT_EQ(window.txtMetaElements.LineCount(), 3);
  ptest_message_box_script(IDNO);  // the close asks about the typed text
  window.Unload();
}

// The gutter's dark numbers follow the selection's first and last line, whichever way the
// selection changes: Shift+Down, a Shift+click, or Select All from the preview's own menu.
TEST_F(frmMainTest, TheGutterFollowsEverySelectionChange) {
  const std::string path = PathIn("tags.html");
  apptest::WriteFileBytes(path,
                          "<html><head><title>T</title>\n<meta name=\"description\" content=\"d\">\n"
                          "<meta name=\"keywords\" content=\"k\">\n<meta name=\"author\" content=\"a\">\n"
                          "<meta name=\"robots\" content=\"noindex, nofollow\">\n</head><body></body></html>\n");
  settings.Set(kSettingViewMeta, "on");
  frmMain& window = ShowMain();
  window.Routine_OpenFromCommandLine("\"" + path + "\"");
  ptest_pump_messages();
  TextBoxEx& preview = window.txtMetaElements;
  ASSERT_GE(preview.LineCount(), 6) << window.PreviewText();
  HWND gutter = window.picLines.hWnd();
  HDC measure = GetDC(gutter);
  HGDIOBJ old = SelectObject(measure, runtime::forms::font_handle(window.picLines.Font()));
  RECT measured{};
  DrawTextA(measure, "Hy", -1, &measured, DT_CALCRECT);
  SelectObject(measure, old);
  ReleaseDC(gutter, measure);
  const int lineHeight = measured.bottom - measured.top;
  ASSERT_GT(lineHeight, 0);
  // D: a dark number, g: a grey one, for the first six rows of the gutter as the screen shows it.
  auto rows = [&] {
    ptest_advance_clock(100);
    ptest_pump_messages();
    HDC dc = GetDC(gutter);
    RECT client{};
    GetClientRect(gutter, &client);
    std::string shown;
    const int visible = std::min<int>(6, client.bottom / lineHeight);
    for (int i = 0; i < visible; ++i) {
      RECT row{2, i * lineHeight, client.right - 2, (i + 1) * lineHeight};
      const int dark = ptest_count_pixels(dc, &row, GetSysColor(COLOR_WINDOWTEXT));
      const int grey = ptest_count_pixels(dc, &row, GetSysColor(COLOR_BTNSHADOW));
      shown += dark > 0 && grey == 0 ? 'D' : (grey > 0 && dark == 0 ? 'g' : '?');
    }
    ReleaseDC(gutter, dc);
    return shown;
  };
  // The rows the gutter shows of the six expected.
  auto seen = [&](std::string_view want) { return std::string(want.substr(0, rows().size())); };
  // A place well inside a line of the preview (a few characters in), on the screen.
  auto line_point = [&](LONG line) {
    const auto index = SendMessageA(preview.hwnd(), EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    const auto pos = static_cast<ULONG>(SendMessageA(preview.hwnd(), EM_POSFROMCHAR, static_cast<WPARAM>(index), 0));
    POINT at{static_cast<LONG>(pos & 0xFFFF) + 30, static_cast<LONG>(pos >> 16) + lineHeight / 2};
    ClientToScreen(preview.hwnd(), &at);
    return at;
  };

  SetFocus(preview.hwnd());
  ptest_inject_key(VK_CONTROL, TRUE);
  ptest_inject_key_press(VK_HOME);
  ptest_inject_key(VK_CONTROL, FALSE);
  runtime::DoEvents();
  EXPECT_EQ(rows(), seen("Dggggg"));
  ptest_inject_key(VK_SHIFT, TRUE);
  ptest_inject_key_press(VK_DOWN);
  ptest_inject_key_press(VK_DOWN);
  ptest_inject_key(VK_SHIFT, FALSE);
  runtime::DoEvents();
  EXPECT_EQ(rows(), seen("DDgggg")) << "Shift+Down twice selects lines 1 and 2";

  const POINT third = line_point(2), fifth = line_point(4);
  ptest_inject_click(PTEST_BUTTON_LEFT, third.x, third.y);
  runtime::DoEvents();
  EXPECT_EQ(rows(), seen("ggDggg"));
  ptest_inject_key(VK_SHIFT, TRUE);
  ptest_inject_click(PTEST_BUTTON_LEFT, fifth.x, fifth.y);
  ptest_inject_key(VK_SHIFT, FALSE);
  runtime::DoEvents();
  EXPECT_EQ(rows(), seen("ggDDDg")) << "a Shift+click from line 3 to line 5";

  // The preview's own menu opens at the right click; Up and Return, already waiting, choose its
  // last item, Select All.
  ptest_inject_click(PTEST_BUTTON_RIGHT, third.x, third.y);
  ptest_inject_key_press(VK_UP);
  ptest_inject_key_press(VK_RETURN);
  runtime::DoEvents();
  ASSERT_EQ(preview.SelLength(), static_cast<LONG>(preview.Text().size())) << "Select All chosen";
  EXPECT_EQ(rows(), seen("DDDDDD")) << "Select All darkens every number";
  window.Unload();
}

}  // namespace

// File > Open asks with the open dialog, owned by the dialog host; the chosen page opens, a
// cancel opens nothing and leaves no host loaded.
// The same icon as the program's desktop entry (its 16 and 32 pixel resources).
TEST_F(frmMainTest, TheMainWindowCarriesTheProgramsIcon) {
  frmMain& window = ShowMain();
  HICON small = apptest::ProgramIcon(kDesktopIcon16, 16);
  HICON big = apptest::ProgramIcon(kDesktopIcon32, 32);
  EXPECT_NE(apptest::ExpectIcons(window.hWnd(), small, big), nullptr);
  for (HICON icon : {small, big})
    if (icon) DestroyIcon(icon);
}

TEST_F(frmMainTest, OpenAsksWithTheOpenDialog) {
  const std::string path = PathIn("chosen.html");
  apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
  frmMain& window = ShowMain();

  ptest_script_dialog_cancel();
  window.ChooseMenuItem("mnuFile(1)");
  ptest_pump_messages();
  EXPECT_TRUE(window.Documents().empty());

  // The dialog comes up with its read-only box shown.
  bool read_only_box = false;
  ptest_on_common_dialog_shown(
      [](HWND dialog, void* seen) {
        EnumChildWindows(
            dialog,
            [](HWND child, LPARAM found) -> BOOL {
              char text[64] = {};
              GetWindowTextA(child, text, sizeof text);
              if (std::string_view(text) == "Open as &read-only" && IsWindowVisible(child))
                *reinterpret_cast<bool*>(found) = true;
              return TRUE;
            },
            reinterpret_cast<LPARAM>(seen));
      },
      &read_only_box);
  ptest_script_open_file_dialog(path.c_str(), 1, 0);
  window.ChooseMenuItem("mnuFile(1)");
  ptest_pump_messages();
  ptest_on_common_dialog_shown(nullptr, nullptr);
  EXPECT_TRUE(read_only_box);
  ASSERT_EQ(window.Documents().size(), 1u);
  EXPECT_EQ(window.Documents().front()->FileLabel(), path);
  PTEST_COMMON_DIALOG info{};
  ASSERT_TRUE(ptest_last_common_dialog(&info));
  EXPECT_STREQ(info.title, "Open...");
  EXPECT_EQ(ptest_pending_dialog_answers(), 0);
}

// The page was deleted after the open: Save offers Save As, whose dialog starts in the page's
// folder with the page's name, so that a bare name lands beside the page and not in the folder
// the program runs in.
TEST_F(frmMainTest, SaveAsOfADeletedPageStartsInItsFolderWithItsName) {
  const std::string folder = PathIn("site/pages");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/page.html";
  apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
  settings.Set(kSettingBackupFiles, "off");
  frmMain& window = ShowMain();
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Folder());
  window.Routine_OpenFromCommandLine("\"" + path + "\"");
  ptest_pump_messages();
  ASSERT_EQ(window.Documents().size(), 1u);
  std::filesystem::remove(path);

  ptest_message_box_script(IDYES);
  ptest_script_open_file_dialog("rescued.html", 0, 0);
  window.ChooseMenuItem("mnuFile(3)");
  ptest_pump_messages();
  std::filesystem::current_path(before);
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  EXPECT_EQ(ptest_pending_dialog_answers(), 0);
  PTEST_COMMON_DIALOG info{};
  ASSERT_TRUE(ptest_last_common_dialog(&info));
  EXPECT_STREQ(info.kind, "save");
  EXPECT_EQ(std::string(info.initial_dir), folder);
  EXPECT_EQ(std::string(info.initial_name), "page.html");
  EXPECT_TRUE(apptest::FileThere(folder + "/rescued.html"));
  EXPECT_FALSE(apptest::FileThere(PathIn("rescued.html")));
  EXPECT_EQ(window.Documents().front()->FileLabel(), folder + "/rescued.html");
}

// Save As from the menu: a page with a file starts beside it with its name, a page that was
// never saved starts in the program's folder with an empty name box.
TEST_F(frmMainTest, SaveAsStartsBesideThePageAndANewPageWhereTheProgramRuns) {
  const std::string folder = PathIn("site");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/index.html";
  apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
  frmMain& window = ShowMain();
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Folder());
  struct Case {
    const char* what;
    bool new_page;
    std::string folder;
    std::string name;
  };
  const Case cases[] = {
      {"a page with a file", false, folder, "index.html"},
      {"a new page", true, Folder(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.new_page) window.Routine_FileNew();
    else window.Routine_OpenFromCommandLine("\"" + path + "\"");
    ptest_pump_messages();
    ptest_script_dialog_cancel();
    window.ChooseMenuItem("mnuFile(9)");
    ptest_pump_messages();
    PTEST_COMMON_DIALOG info{};
    ASSERT_TRUE(ptest_last_common_dialog(&info));
    EXPECT_STREQ(info.kind, "save");
    EXPECT_EQ(std::string(info.initial_dir), c.folder);
    EXPECT_EQ(std::string(info.initial_name), c.name);
  }
  std::filesystem::current_path(before);
}

namespace {

// A name without its folder would mean this instance's folder, not the sender's: it is refused
// in words, and nothing of this folder is opened in its place.
TEST_F(frmMainTest, AHandedOverRelativeNameIsRefusedInWords) {
  frmMain& window = ShowMain();
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(PathIn(""));
  apptest::WriteFileBytes(PathIn("page.html"), apptest::Fixture("head_attributes.html"));
  Variabler().g_sOpenPath = "before";
  ptest_message_box_script(IDOK);
  SendHandOver("page.html");
  ptest_pump_messages();
  std::filesystem::current_path(before);
  EXPECT_EQ(ptest_message_box_script_left(), 0);
  char text[1024] = {};
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(std::string(text).find("without its folder"), std::string::npos) << text;
  EXPECT_EQ(Variabler().g_sOpenPath, "before");
  EXPECT_TRUE(window.Documents().empty());
}

// Names with Latin-1 bytes or a newline are handed over and opened as they are.
TEST_F(frmMainTest, HandedOverNamesWithLatin1BytesOrANewlineOpen) {
  frmMain& window = ShowMain();
  for (const std::string name : {"caf\xe9 cr\xe8me.html", "two\nlines.html"}) {
    SCOPED_TRACE(name);
    const std::string path = PathIn(name);
    apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
    const int boxes = ptest_message_box_count();
    const size_t documents = window.Documents().size();
    EXPECT_EQ(SendHandOver(AbsoluteCommand(path)), TRUE);
    ptest_pump_messages();
    EXPECT_EQ(ptest_message_box_count(), boxes);
    ASSERT_EQ(window.Documents().size(), documents + 1);
    EXPECT_EQ(window.Documents().back()->FileLabel(), path);
  }
}

// Exit while another program holds the store's lock: the program ends after the store's short
// wait, and says which settings it could not keep and why.
TEST_F(frmMainTest, ExitOnALockedStoreEndsAndSaysWhatWasNotKept) {
  frmMain& window = ShowMain();
  ptest_registry_set_busy_timeout(50);
  testsupport::StoreLockHolder lock(std::getenv("QUORVEL_REGISTRY"));
  ASSERT_TRUE(lock.held());
  ptest_message_box_script(IDOK);
  const int boxes = ptest_message_box_count();
  EXPECT_TRUE(window.Unload());
  lock.Release();
  ptest_registry_set_busy_timeout(0);
  EXPECT_FALSE(window.IsLoaded());
  EXPECT_EQ(ptest_message_box_count(), boxes + 1);
  char text[2048] = {};
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(std::string(text).find("The recent files could not be kept"), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("The window's place and size could not be kept"), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("another program holds its lock"), std::string::npos) << text;
  EXPECT_EQ(Variabler().g_hMutex, nullptr);
}

}  // namespace

// Without a window manager the minimised main window is a strip at the bottom left whose
// buttons act as the frame's: restore, maximise and close. The strip shows the restore button
// where the minimise button was.
TEST_F(frmMainTest, TheMinimisedStripsButtonsRestoreMaximiseAndClose) {
  enum class Outcome { Restored, Maximized, Closed };
  struct Case {
    const char* name;
    LRESULT button;
    Outcome outcome;
  };
  // One window throughout: closing it comes last.
  const Case cases[] = {{"restore", HTMINBUTTON, Outcome::Restored},
                        {"maximise", HTMAXBUTTON, Outcome::Maximized},
                        {"close", HTCLOSE, Outcome::Closed}};
  frmMain& window = ShowMain();
  const HWND h = window.hWnd();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowWindow(h, SW_RESTORE);
    ptest_pump_messages();
    RECT normal{};
    GetWindowRect(h, &normal);
    ShowWindow(h, SW_MINIMIZE);
    ptest_pump_messages();
    ASSERT_TRUE(IsIconic(h));
    RECT strip{}, work{};
    GetWindowRect(h, &strip);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(strip.left, work.left);
    EXPECT_EQ(strip.bottom, work.bottom);
    const RECT face = apptest::FramePartRect(h, c.button);
    ASSERT_FALSE(IsRectEmpty(&face));
    if (c.button == HTMINBUTTON) {
      EXPECT_EQ(apptest::FramePixels(h, face),
                apptest::DrawnCaptionButton(DFCS_CAPTIONRESTORE, face.right - face.left, face.bottom - face.top));
    }
    const POINT p = apptest::FramePartMiddle(h, c.button);
    ptest_advance_clock(2000);  // not a double click
    ptest_inject_click(PTEST_BUTTON_LEFT, p.x, p.y);
    ptest_pump_messages();
    switch (c.outcome) {
      case Outcome::Restored: {
        ASSERT_TRUE(IsWindow(h));
        EXPECT_FALSE(IsIconic(h));
        EXPECT_FALSE(IsZoomed(h));
        RECT now{};
        GetWindowRect(h, &now);
        EXPECT_TRUE(EqualRect(&now, &normal));
        EXPECT_EQ(window.WindowState(), rtNormal);
        break;
      }
      case Outcome::Maximized:
        ASSERT_TRUE(IsWindow(h));
        EXPECT_TRUE(IsZoomed(h));
        EXPECT_EQ(window.WindowState(), rtMaximized);
        break;
      case Outcome::Closed:
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(window.IsLoaded());
        break;
    }
  }
}
