// The main window's command bars on real windows: the toolbar's buttons and the rebar's bands,
// the band area's height, the buttons' dispatch by mouse, Save's enabling, the progress band
// while a page is read, and View > Toolbar with its stored choice.
#include "frmMain.h"

#include "AppSettings.h"
#include "MainModule.h"
#include "Variabler.h"
#include "app_fixture.h"
#include "main_window_fixture.h"
#include "frmDocument.h"

#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"

#include "platform/testing.h"
#include "windows.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using runtime::com::Variant;

class frmMainToolbarTest : public apptest::MainWindowTest {
 protected:
  void Restart() {
    main->Unload();
    main.reset();
    ReleaseInstance();
    ShowMain();
  }
  // A real click in the middle of the button, through the mouse input.
  void ClickButton(LONG index) {
    RECT r{};
    ASSERT_TRUE(
        SendMessageA(main->tbrMain.hwnd(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(main->tbrMain.hwnd(), &p);
    ptest_inject_click(0, p.x, p.y);
    ptest_pump_messages();
  }
  bool MenuChecked(std::string_view key) {
    VARIANT_BOOL checked = VARIANT_FALSE;
    main->Menu().get_Checked(main->MenuIndex(key), &checked);
    return checked != VARIANT_FALSE;
  }
  LONG MenuIcon(std::string_view key) {
    LONG icon = 0;
    main->Menu().get_ItemIcon(main->MenuIndex(key), &icon);
    return icon;
  }
  std::string Message() { return main->wraxStatus.PanelText(Variant("msg")); }
};

struct ButtonCase {
  LONG index;
  const char* key;
  const char* tip;
  LONG image;
  const char* command;  // the menu item whose command the button runs
};

const ButtonCase kButtonCases[] = {
    {0, "tbNew", "New", 1, "mnuFile(0)"},
    {1, "tbLoad", "Open...", 2, "mnuFile(1)"},
    {2, "tbSave", "Save...", 3, "mnuFile(3)"},
    {3, "", "", -1, ""},
    {4, "tbCut", "Cut", 14, "mnuEdit(1)"},
    {5, "tbCopy", "Copy", 15, "mnuEdit(2)"},
    {6, "tbPaste", "Paste", 16, "mnuEdit(3)"},
    {7, "tbCopyMETA", "Copy META Element Tags", 17, "mnuEdit(4)"},
    {8, "tbUndo", "Undo", 13, "mnuEdit(0)"},
    {9, "", "", -1, ""},
    {10, "tbAuthor", "Standard Author", 4, "mnuInsert(0)"},
    {11, "tbMeta", "META Element Tags", 5, "mnuView(0)"},
    {12, "", "", -1, ""},
    {13, "tbSettings", "Program Settings", 7, "mnuTool(0)"},
    {14, "", "", -1, ""},
    {15, "tbLink", "Quorvel Homepage", 10, "mnuHelp(1)"},
    {16, "tbHelp", "Help", 8, "mnuHelp(0)"},
};

TEST_F(frmMainToolbarTest, TheSeventeenButtonsAndWhatEachRuns) {
  frmMain& window = ShowMain();
  ASSERT_EQ(window.tbrMain.ButtonCount(), 17);
  for (const ButtonCase& c : kButtonCases) {
    SCOPED_TRACE(c.index);
    const Variant button(c.index);
    EXPECT_EQ(window.tbrMain.ButtonKey(c.index), c.key);
    EXPECT_EQ(window.tbrMain.ButtonToolTip(button), c.tip);
    EXPECT_EQ(window.tbrMain.ButtonImage(button), c.image);
    EXPECT_EQ(frmMain::ToolbarButtonCommand(c.index), c.command);
    // Every command the toolbar names is an item of the menu tree.
    if (*c.command) { EXPECT_NE(window.MenuIndex(c.command), 0); }
  }
  EXPECT_EQ(frmMain::ToolbarButtonCommand(-1), "");
  EXPECT_EQ(frmMain::ToolbarButtonCommand(17), "");
}

TEST_F(frmMainToolbarTest, TheRebarHoldsTheToolbarTheProgressBarAndTheLogo) {
  settings.Set(kSettingToolbar, "on");
  frmMain& window = ShowMain();
  cReBar& bar = window.cReBar1;
  ASSERT_EQ(bar.BandCount(), 3);
  EXPECT_EQ(GetParent(bar.RebarHwnd()), window.picBar2.hWnd());
  EXPECT_EQ(bar.BandData(bar.BandIDForIndex(0)).to_string(), "Toolbar");
  EXPECT_EQ(bar.BandData(bar.BandIDForIndex(1)).to_string(), "ProgressBar");
  EXPECT_EQ(bar.BandChildMinWidth(0), 64);
  const HWND children[] = {window.tbrMain.hwnd(), window.ProgressBar1.hWnd(), window.piclogo.hWnd()};
  for (LONG band = 0; band < 3; ++band) {
    REBARBANDINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = RBBIM_CHILD | RBBIM_STYLE;
    ASSERT_TRUE(
        SendMessageA(bar.RebarHwnd(), RB_GETBANDINFOA, static_cast<WPARAM>(band), reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.hwndChild, children[band]) << band;
    EXPECT_TRUE(info.fStyle & RBBS_BREAK) << band;
    EXPECT_EQ((info.fStyle & RBBS_FIXEDSIZE) != 0, band > 0) << band;
  }
  // The progress band waits for a page; the toolbar and the logo show.
  EXPECT_FALSE(bar.BandVisible(1));
  EXPECT_TRUE(bar.BandVisible(0));
  EXPECT_TRUE(bar.BandVisible(2));
  EXPECT_TRUE(IsWindowVisible(window.tbrMain.hwnd()));
  EXPECT_TRUE(IsWindowVisible(window.piclogo.hWnd()));
  // The logo is drawn: its pixels are not all the button face.
  RECT logo{};
  GetClientRect(window.piclogo.hWnd(), &logo);
  const int area = logo.right * logo.bottom;
  ASSERT_GT(area, 0);
  EXPECT_LT(ptest_count_window_pixels(window.piclogo.hWnd(), nullptr, GetSysColor(COLOR_BTNFACE)), area / 2);
}

// The band area is the rebar's height plus 4 pixels, less 30 twips, and follows the bands.
TEST_F(frmMainToolbarTest, TheBandAreaFollowsTheRebarsHeight) {
  settings.Set(kSettingToolbar, "on");
  frmMain& window = ShowMain();
  const double t = 15;
  const auto expected = [&] { return window.cReBar1.RebarHeight() * t - 30; };
  const LONG rows = static_cast<LONG>(SendMessageA(window.cReBar1.RebarHwnd(), RB_GETBARHEIGHT, 0, 0));
  EXPECT_GT(rows, 0);
  EXPECT_EQ(window.picBar2.Height(), expected());
  EXPECT_EQ(window.picBar2.Height(), (rows + 2) * t);
  const double twoRows = window.picBar2.Height();
  window.cReBar1.SetBandVisible(1, true);
  ptest_pump_messages();
  EXPECT_GT(window.picBar2.Height(), twoRows);
  EXPECT_EQ(window.picBar2.Height(), expected());
  window.cReBar1.SetBandVisible(1, false);
  ptest_pump_messages();
  EXPECT_EQ(window.picBar2.Height(), twoRows);
  // A wider window gives the rebar the pane's whole width.
  window.SetWidth(window.Width() + 1500);
  ptest_pump_messages();
  RECT pane{}, rebar{};
  GetClientRect(window.picBar2.hWnd(), &pane);
  GetWindowRect(window.cReBar1.RebarHwnd(), &rebar);
  EXPECT_EQ(rebar.right - rebar.left, pane.right);
}

// New by mouse opens a document window, as File > New does, and Save follows the document
// commands: disabled without a page, enabled once one is open.
TEST_F(frmMainToolbarTest, NewAndSaveByMouseWorkAsTheMenuDoes) {
  const std::string path = PathIn("page.html");
  apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
  settings.Set(kSettingToolbar, "on");
  settings.Set(kSettingBackupFiles, "off");
  frmMain& window = ShowMain();
  EXPECT_FALSE(window.tbrMain.ButtonEnabled(Variant(LONG(2))));
  EXPECT_TRUE(window.tbrMain.ButtonEnabled(Variant(LONG(0))));
  // A disabled Save does nothing when clicked.
  ClickButton(2);
  EXPECT_TRUE(window.Documents().empty());

  ClickButton(0);
  ASSERT_EQ(window.Documents().size(), 1u);
  EXPECT_TRUE(window.tbrMain.ButtonEnabled(Variant(LONG(2))));
  EXPECT_TRUE(window.MenuItemEnabled("mnuFile(3)"));
  window.Routine_DisableDocCommands();
  EXPECT_FALSE(window.tbrMain.ButtonEnabled(Variant(LONG(2))));
  window.Routine_EnableDocCommands();
  EXPECT_TRUE(window.tbrMain.ButtonEnabled(Variant(LONG(2))));
  window.Documents().front()->Unload();
  ptest_pump_messages();

  window.Routine_OpenFromCommandLine("\"" + path + "\"");
  ptest_pump_messages();
  ASSERT_FALSE(window.Documents().empty());
  frmDocument& doc = *window.Documents().back();
  doc.txtAuthor.SetFocus();
  ptest_pump_messages();
  SendMessageA(doc.txtAuthor.hWnd(), EM_SETSEL, 0, -1);
  for (char c : std::string("Toolbar Saved")) ptest_inject_char(static_cast<unsigned char>(c));
  ptest_pump_messages();
  ASSERT_TRUE(doc.Modified());
  ClickButton(2);
  EXPECT_FALSE(doc.Modified());
  EXPECT_NE(apptest::ReadFileBytes(path).find("<META name=\"author\" content=\"Toolbar Saved\">"), std::string::npos);
}

// Open by mouse asks with the open dialog and says so in the status bar; a cancel puts the
// message back.
TEST_F(frmMainToolbarTest, OpenByMouseAsksWithTheOpenDialog) {
  const std::string path = PathIn("chosen.html");
  apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
  settings.Set(kSettingToolbar, "on");
  frmMain& window = ShowMain();
  window.SetPanelText(StatusPanel::msg, "before");
  ptest_script_dialog_cancel();
  ClickButton(1);
  EXPECT_TRUE(window.Documents().empty());
  EXPECT_EQ(Message(), "before");
  EXPECT_TRUE(Variabler().g_bShowOpenDialog);

  ptest_script_open_file_dialog(path.c_str(), 1, 0);
  ClickButton(1);
  ASSERT_EQ(window.Documents().size(), 1u);
  PTEST_COMMON_DIALOG info{};
  ASSERT_TRUE(ptest_last_common_dialog(&info));
  EXPECT_STREQ(info.title, "Open...");
}

// Each position the reader reports reaches the bar while the progress band shows; after the
// read the band is hidden again and the bar is back at its start.
struct ProgressWatch {
  HWND bar = nullptr;
  cReBar* rebar = nullptr;
  std::vector<LONG> positions;
  int shownWhileMoving = 0;
};
ProgressWatch* g_watch = nullptr;

LRESULT CALLBACK WatchProgress(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && g_watch && msg->message == PBM_SETPOS && GetParent(msg->hwnd) == g_watch->bar) {
    g_watch->positions.push_back(static_cast<LONG>(msg->wParam));
    // The band shows, with room for the bar in it.
    RECT band{}, bar{};
    // The band is found by its data: a drag may have put it elsewhere.
    const LONG index = g_watch->rebar->BandIndexForData(Variant("ProgressBar"));
    SendMessageA(g_watch->rebar->RebarHwnd(), RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
    GetClientRect(msg->hwnd, &bar);
    if (g_watch->rebar->BandVisible(index) && IsWindowVisible(msg->hwnd) && band.bottom > band.top && bar.bottom > 0)
      ++g_watch->shownWhileMoving;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A page of 1,300 lines of 10 kB, read in several pieces: the bar moves after each piece.
std::string WriteLinesPage(const std::string& path) {
  std::string page = "<html><head><title>Lines</title></head><body>\n";
  const std::string line = "<p>" + std::string(10000, 'x') + "</p>\n";
  for (int i = 0; i < 1300; ++i) page += line;
  page += "</body></html>\n";
  apptest::WriteFileBytes(path, page);
  return path;
}

// Opens the page with the progress bar watched.
ProgressWatch OpenWatched(frmMain& window, const std::string& path) {
  ProgressWatch watch;
  watch.bar = window.ProgressBar1.hWnd();
  watch.rebar = &window.cReBar1;
  g_watch = &watch;
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchProgress, nullptr, GetCurrentThreadId());
  EXPECT_NE(hook, nullptr);
  window.Routine_OpenFromCommandLine("\"" + path + "\"");
  if (hook) UnhookWindowsHookEx(hook);
  g_watch = nullptr;
  ptest_pump_messages();
  return watch;
}

TEST_F(frmMainToolbarTest, TheProgressBandShowsAndMovesWhileAPageIsRead) {
  const std::string path = WriteLinesPage(PathIn("lines.html"));
  settings.Set(kSettingToolbar, "on");
  frmMain& window = ShowMain();
  const ProgressWatch watch = OpenWatched(window, path);

  ASSERT_GE(watch.positions.size(), 3u);
  for (size_t i = 1; i + 1 < watch.positions.size(); ++i) EXPECT_GT(watch.positions[i], watch.positions[i - 1]);
  EXPECT_EQ(watch.positions[watch.positions.size() - 2], 1302);  // every line counted, the last one too
  EXPECT_EQ(watch.positions.back(), 1);                          // the end steps put it back
  EXPECT_EQ(watch.shownWhileMoving, static_cast<int>(watch.positions.size()));
  EXPECT_FALSE(window.cReBar1.BandVisible(1));
  EXPECT_EQ(window.ProgressBar1.Position(), 1);
  ASSERT_EQ(window.Documents().size(), 1u);
}

RECT RectInMain(HWND window, frmMain& main) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, main.hWnd(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The rows stand one under the other from the top, and the documents' area starts right under
// the band area: no grey gap, no row under the documents.
void ExpectBarsFlush(frmMain& window) {
  const RECT menu = RectInMain(window.picBar.hWnd(), window), bands = RectInMain(window.picBar2.hWnd(), window);
  const RECT documents = RectInMain(window.client_window(), window);
  EXPECT_EQ(menu.top, 0);
  EXPECT_EQ(menu.bottom - menu.top, std::lround(window.cToolbarHost.Height() / 15));
  EXPECT_EQ(bands.top, menu.bottom);
  EXPECT_EQ(bands.bottom - bands.top, window.cReBar1.RebarHeight() - 2) << "the band area follows the rebar";
  EXPECT_EQ(documents.top, bands.bottom);
}

// Drags a band by its gripper with the mouse, `rows` band heights down (up when negative).
void DragBand(frmMain& window, LONG band, int rows) {
  const HWND rebar = window.cReBar1.RebarHwnd();
  RECT r{};
  ASSERT_TRUE(SendMessageA(rebar, RB_GETRECT, static_cast<WPARAM>(band), reinterpret_cast<LPARAM>(&r)));
  POINT grip{r.left + 3, (r.top + r.bottom) / 2};
  ClientToScreen(rebar, &grip);
  const int step = (r.bottom - r.top) * rows + (rows > 0 ? 6 : -6);
  ptest_inject_mouse_move(grip.x, grip.y);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, grip.x, grip.y);
  ptest_inject_mouse_move(grip.x + 1, grip.y + step / 2);
  ptest_inject_mouse_move(grip.x + 2, grip.y + step);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, grip.x + 2, grip.y + step);
  ptest_pump_messages();
}

// Dragged onto the logo's row and back into a row of its own, the toolbar keeps its place on
// the screen, the documents' area stays flush under the bars, and a page read afterwards shows
// the progress band, not another one, and leaves the toolbar shown.
TEST_F(frmMainToolbarTest, AfterBandDragsTheBarsStayFlushAndAReadShowsTheProgressBand) {
  const std::string path = WriteLinesPage(PathIn("lines.html"));
  settings.Set(kSettingToolbar, "on");
  frmMain& window = ShowMain();
  ExpectBarsFlush(window);
  cReBar& bar = window.cReBar1;
  const auto toolbar_band = [&] { return bar.BandIndexForData(Variant("Toolbar")); };
  const auto toolbar_row_top = [&] {
    RECT r{};
    SendMessageA(bar.RebarHwnd(), RB_GETRECT, static_cast<WPARAM>(toolbar_band()), reinterpret_cast<LPARAM>(&r));
    return r.top;
  };
  const LONG rows = static_cast<LONG>(SendMessageA(bar.RebarHwnd(), RB_GETROWCOUNT, 0, 0));
  ASSERT_EQ(rows, 2) << "the toolbar's row and the logo's";

  const auto drag_to_rows = [&](LRESULT wanted) {
    // The first press after other input may be taken by the window's own handling (the shared
    // tooltip's relay among it); a second drag is the user's trying again.
    for (int tries = 0; tries < 2 && SendMessageA(bar.RebarHwnd(), RB_GETROWCOUNT, 0, 0) != wanted; ++tries)
      DragBand(window, toolbar_band(), 1);
  };
  drag_to_rows(1);
  EXPECT_EQ(SendMessageA(bar.RebarHwnd(), RB_GETROWCOUNT, 0, 0), 1) << "the toolbar shares the logo's row";
  {
    SCOPED_TRACE("onto the logo's row");
    ExpectBarsFlush(window);
  }
  const ProgressWatch first = OpenWatched(window, path);
  ASSERT_GE(first.positions.size(), 3u);
  EXPECT_EQ(first.shownWhileMoving, static_cast<int>(first.positions.size()));
  EXPECT_FALSE(bar.BandVisible(bar.BandIndexForData(Variant("ProgressBar"))));
  EXPECT_TRUE(bar.BandVisible(toolbar_band()));
  EXPECT_TRUE(IsWindowVisible(window.tbrMain.hwnd()));
  EXPECT_TRUE(IsWindowVisible(window.piclogo.hWnd()));
  {
    SCOPED_TRACE("after the read");
    ExpectBarsFlush(window);
  }

  drag_to_rows(2);
  EXPECT_EQ(SendMessageA(bar.RebarHwnd(), RB_GETROWCOUNT, 0, 0), 2) << "a row of its own again";
  EXPECT_GE(toolbar_row_top(), 0);
  {
    SCOPED_TRACE("back in a row of its own");
    ExpectBarsFlush(window);
  }
  const ProgressWatch second = OpenWatched(window, path);
  EXPECT_EQ(second.shownWhileMoving, static_cast<int>(second.positions.size()));
  EXPECT_TRUE(bar.BandVisible(toolbar_band()));
  EXPECT_TRUE(IsWindowVisible(window.tbrMain.hwnd()));
  ExpectBarsFlush(window);
  // View > Toolbar off and on shows it still.
  ASSERT_TRUE(window.ChooseMenuItem("mnuView(2)"));
  ASSERT_TRUE(window.ChooseMenuItem("mnuView(2)"));
  EXPECT_TRUE(IsWindowVisible(window.tbrMain.hwnd()));
  ExpectBarsFlush(window);
}

// No command answers a band's chevron, so no band has one.
TEST_F(frmMainToolbarTest, NoBandShowsAChevron) {
  settings.Set(kSettingToolbar, "on");
  frmMain& window = ShowMain();
  for (LONG band = 0; band < window.cReBar1.BandCount(); ++band) EXPECT_FALSE(window.cReBar1.BandChevron(band)) << band;
}

TEST_F(frmMainToolbarTest, ViewToolbarShowsAndHidesTheBandAreaAndRemembers) {
  settings.Set(kSettingToolbar, "");
  frmMain& window = ShowMain();
  // Nothing stored: the band area starts hidden, the item unchecked and without its picture.
  EXPECT_FALSE(window.picBar2.Visible());
  EXPECT_FALSE(MenuChecked("mnuView(2)"));
  EXPECT_EQ(MenuIcon("mnuView(2)"), -1);

  ASSERT_TRUE(window.ChooseMenuItem("mnuView(2)"));
  EXPECT_TRUE(window.picBar2.Visible());
  EXPECT_TRUE(IsWindowVisible(window.tbrMain.hwnd()));
  EXPECT_EQ(settings.Get(kSettingToolbar), "on");
  EXPECT_TRUE(MenuChecked("mnuView(2)"));
  EXPECT_EQ(MenuIcon("mnuView(2)"), 5);
  EXPECT_EQ(window.picBar2.Height(), window.cReBar1.RebarHeight() * 15 - 30);

  Restart();
  EXPECT_TRUE(main->picBar2.Visible());
  EXPECT_TRUE(MenuChecked("mnuView(2)"));
  ASSERT_TRUE(main->ChooseMenuItem("mnuView(2)"));
  EXPECT_FALSE(main->picBar2.Visible());
  EXPECT_EQ(settings.Get(kSettingToolbar), "off");
  EXPECT_FALSE(MenuChecked("mnuView(2)"));
  EXPECT_EQ(MenuIcon("mnuView(2)"), -1);

  Restart();
  EXPECT_FALSE(main->picBar2.Visible());
  // Only exactly "on" counts as shown: the next toggle shows the area.
  settings.Set(kSettingToolbar, "On");
  ASSERT_TRUE(main->ChooseMenuItem("mnuView(2)"));
  EXPECT_TRUE(main->picBar2.Visible());
  EXPECT_EQ(settings.Get(kSettingToolbar), "on");
}

// The META button carries the preview pane's state, from the start and with each toggle.
TEST_F(frmMainToolbarTest, TheMetaButtonFollowsTheStoredPane) {
  settings.Set(kSettingViewMeta, "on");
  ShowMain();
  EXPECT_TRUE(main->tbrMain.ButtonChecked(Variant(LONG(11))));
  settings.Set(kSettingViewMeta, "off");
  Restart();
  EXPECT_FALSE(main->tbrMain.ButtonChecked(Variant(LONG(11))));
  // View > META Element Tags and the button change together.
  ASSERT_TRUE(main->ChooseMenuItem("mnuView(0)"));
  EXPECT_TRUE(main->tbrMain.ButtonChecked(Variant(LONG(11))));
  EXPECT_TRUE(main->picMetaElements.Visible());
  main->cToolbar_ButtonClick(11);
  EXPECT_FALSE(main->tbrMain.ButtonChecked(Variant(LONG(11))));
  EXPECT_FALSE(main->picMetaElements.Visible());
  EXPECT_EQ(settings.Get(kSettingViewMeta), "off");
}

}  // namespace
