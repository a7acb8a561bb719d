// The main window's Edit, Insert, View, Window and Help commands through the menu dispatch,
// with the outside programs' calls recorded in place of starting them, and the about box.
#include "frmMain.h"

#include "AppSettings.h"
#include "OutsidePrograms.h"
#include "Variabler.h"
#include "app_fixture.h"
#include "frmAbout.h"
#include "main_window_fixture.h"
#include "frmDocument.h"

#include "runtime/com/variant.h"
#include "runtime/forms/clipboard.h"
#include "runtime/forms/forms_collection.h"

#include "platform/testing.h"
#include "platform/testing_common_dialogs.h"
#include "platform/testing_dialogs.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using runtime::forms::Clipboard;

class frmMainCommandsTest : public apptest::MainWindowTest {
 protected:
  void SetUp() override {
    apptest::MainWindowTest::SetUp();
    // Each start of an outside program is recorded in calls instead of being run; TearDown clears
    // the starter again.
    SetProgramStarter([this](const ProgramCall& call) { calls.push_back(call); });
  }
  void TearDown() override {
    SetProgramStarter(nullptr);
    apptest::MainWindowTest::TearDown();
  }
  frmDocument& OpenPage(const std::string& name) {
    const std::string path = PathIn(name);
    // Writes the fixture page under the given name in the test's folder and opens it as a command
    // line would, the path in quotes so that spaces and quotes in the name keep it one argument;
    // the new document is taken as the last listed.
    apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
    main->Routine_OpenFromCommandLine("\"" + path + "\"");
    ptest_pump_messages();
    return *main->Documents().back();
  }
  std::string LastMessage() {
    char text[512] = {};
    char caption[128] = {};
    UINT style = 0;
    HWND owner = nullptr;
    int answer = 0;
    // Empty when no message box has come up.
    if (!ptest_last_message_box(text, sizeof text, caption, sizeof caption, &style, &owner, &answer)) return "";
    return text;
  }
  bool Checked(std::string_view key) {
    VARIANT_BOOL checked = VARIANT_FALSE;
    // The check mark of the item found by its menu key.
    main->Menu().get_Checked(main->MenuIndex(key), &checked);
    return checked != VARIANT_FALSE;
  }
  // The "Location" value under the page-source editor's own key.
  static void SetEditorLocation(const std::string& location) {
    HKEY key = nullptr;
    // Creates the key if it is absent; the value is written with its terminating zero, counted in
    // the size as REG_SZ needs.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vorlane\\Tallyquill", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Location", 0, REG_SZ, reinterpret_cast<const BYTE*>(location.c_str()),
                   static_cast<DWORD>(location.size() + 1));
    RegCloseKey(key);
  }
  std::vector<ProgramCall> calls;
};

TEST_F(frmMainCommandsTest, TheEditCommandsActOnTheFieldNamedFocusedEvenWithTheFocusElsewhere) {
  frmMain& window = ShowMain();
  Clipboard().SetText("kept");
  // No document: nothing.
  Variabler().g_sFocusedField = "Description";
  window.ChooseMenuItem("mnuEdit(2)");
  EXPECT_EQ(Clipboard().GetText(), "kept");
  frmDocument& doc = OpenPage("edit.html");
  doc.txtDescription.SetText("first words");
  doc.txtKeywords.SetText("keys");
  // No field had the focus yet, or a name of another case: nothing.
  for (const char* name : {"", "description", "KEYWORDS"}) {
    // The name must match exactly, case included, and an empty name matches no field.
    Variabler().g_sFocusedField = name;
    SendMessageA(doc.txtDescription.hWnd(), EM_SETSEL, 0, -1);
    window.ChooseMenuItem("mnuEdit(2)");
    EXPECT_EQ(Clipboard().GetText(), "kept") << name;
  }
  // The description is named; the focus is on a check box.
  doc.txtDescription.SetFocus();
  ptest_pump_messages();
  // Focusing the field records its name, and moving the focus to a check box does not clear it, so
  // Cut and Undo below still act on the description.
  EXPECT_EQ(Variabler().g_sFocusedField, "Description");
  doc.chkNoIndex.SetFocus();
  ptest_pump_messages();
  SendMessageA(doc.txtDescription.hWnd(), EM_SETSEL, 0, 5);
  window.ChooseMenuItem("mnuEdit(1)");  // Cut
  EXPECT_EQ(doc.txtDescription.Text(), " words");
  EXPECT_EQ(Clipboard().GetText(), "first");
  window.ChooseMenuItem("mnuEdit(0)");  // Undo
  EXPECT_EQ(doc.txtDescription.Text(), "first words");
  // Copy from keywords and paste into the author.
  Variabler().g_sFocusedField = "Keywords";
  SendMessageA(doc.txtKeywords.hWnd(), EM_SETSEL, 0, -1);
  window.ChooseMenuItem("mnuEdit(2)");
  Variabler().g_sFocusedField = "Author";
  SendMessageA(doc.txtAuthor.hWnd(), EM_SETSEL, 0, -1);
  window.ChooseMenuItem("mnuEdit(3)");
  EXPECT_EQ(doc.txtAuthor.Text(), "keys");
  // The author was changed, so the close at tear-down asks; No closes without saving.
  ptest_message_box_script(IDNO);  // the page changed: no save at the end
}

TEST_F(frmMainCommandsTest, CopyMetaPutsThePreviewOnTheClipboardWithOrWithoutADocument) {
  frmMain& window = ShowMain();
  // With no document open, the preview text set here is what Copy Meta copies.
  window.SetPreviewText("<meta name=\"author\" content=\"Ann\">");
  window.ChooseMenuItem("mnuEdit(4)");
  EXPECT_EQ(Clipboard().GetText(), "<meta name=\"author\" content=\"Ann\">");
  OpenPage("copy.html");
  window.ChooseMenuItem("mnuEdit(4)");
  // With a page open, the clipboard matches the preview the window now shows, which is not empty.
  EXPECT_EQ(Clipboard().GetText(), window.PreviewText());
  EXPECT_NE(window.PreviewText(), "");
}

TEST_F(frmMainCommandsTest, InsertAuthorPutsTheStandardAuthorInTheFieldAndMarksThePage) {
  frmMain& window = ShowMain();
  // The quotes are kept as typed in the field but written as &quot; in the meta preview.
  settings.Set(kSettingAuthor, "Dee \"Quoted\" Writer");
  window.ChooseMenuItem("mnuInsert(0)");  // no document: nothing
  frmDocument& doc = OpenPage("author.html");
  EXPECT_FALSE(doc.Modified());
  window.ChooseMenuItem("mnuInsert(0)");
  EXPECT_EQ(doc.txtAuthor.Text(), "Dee \"Quoted\" Writer");
  EXPECT_TRUE(doc.Modified());
  EXPECT_NE(window.PreviewText().find("Dee &quot;Quoted&quot; Writer"), std::string::npos) << window.PreviewText();
  ptest_message_box_script(IDNO);
}

TEST_F(frmMainCommandsTest, ViewMetaTogglesFromTheStoredValueWhichOnlyCountsExactlyOn) {
  // "On" with a capital does not count as on, so the panel starts hidden; the first toggle stores
  // lowercase "on" and shows it, the second stores "off".
  settings.Set(kSettingViewMeta, "On");
  frmMain& window = ShowMain();
  EXPECT_FALSE(window.picMetaElements.Visible());
  window.ChooseMenuItem("mnuView(0)");
  EXPECT_EQ(settings.Get(kSettingViewMeta), "on");
  EXPECT_TRUE(window.picMetaElements.Visible());
  EXPECT_TRUE(Checked("mnuView(0)"));
  window.ChooseMenuItem("mnuView(0)");
  EXPECT_EQ(settings.Get(kSettingViewMeta), "off");
  EXPECT_FALSE(window.picMetaElements.Visible());
  EXPECT_FALSE(Checked("mnuView(0)"));
}

TEST_F(frmMainCommandsTest, WindowArrangesTheDocumentsByPositionAndIgnoresOthers) {
  frmMain& window = ShowMain();
  frmDocument& first = OpenPage("one.html");
  frmDocument& second = OpenPage("two.html");
  auto place = [](frmDocument& doc) {
    RECT r{};
    GetWindowRect(doc.hWnd(), &r);
    return r;
  };
  // By the comments below, position 0 cascades, 1 tiles one above the other and 2 side by side.
  window.ChooseMenuItem("mnuWindow(2)");  // tile vertically: side by side
  RECT a = place(first), b = place(second);
  EXPECT_EQ(a.top, b.top);
  EXPECT_NE(a.left, b.left);
  window.ChooseMenuItem("mnuWindow(1)");  // tile horizontally: one above the other
  a = place(first), b = place(second);
  EXPECT_EQ(a.left, b.left);
  EXPECT_NE(a.top, b.top);
  // Called directly with a position past the last item and with a key that is not a number: the
  // windows stay where the last tiling put them.
  window.Routine_MenuWindow(0, "mnuWindow(4)");
  window.Routine_MenuWindow(0, "mnuWindow(x)");
  EXPECT_EQ(place(first).left, a.left);
  EXPECT_EQ(place(second).top, b.top);
  window.ChooseMenuItem("mnuWindow(0)");  // cascade: offset both ways
  a = place(first), b = place(second);
  EXPECT_NE(a.left, b.left);
  EXPECT_NE(a.top, b.top);
}

TEST_F(frmMainCommandsTest, OutOfRangePositionsDoNothing) {
  frmMain& window = ShowMain();
  // Positions past each menu's last item: no program is started, no message box comes up and no
  // form is loaded.
  const int forms = runtime::forms::Forms().Count();
  const int boxes = ptest_message_box_count();
  window.Routine_MenuEdit(0, "mnuEdit(5)");
  window.Routine_MenuInsert(0, "mnuInsert(1)");
  window.Routine_MenuView(0, "mnuView(3)");
  window.Routine_MenuTools(0, "mnuTool(1)");
  window.Routine_MenuHelp(0, "mnuHelp(6)");
  window.Routine_MenuHelp(0, "mnuHelp(9)");
  window.Routine_MenuHelp(0, "mnuHelp(10)");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ptest_message_box_count(), boxes);
  EXPECT_EQ(runtime::forms::Forms().Count(), forms);
}

TEST_F(frmMainCommandsTest, FullCodeSavesThenStartsThePageSourceEditorWithThePageAsOneArgument) {
  frmMain& window = ShowMain();
  window.ChooseMenuItem("mnuView(1)");  // no document: nothing
  EXPECT_TRUE(calls.empty());
  // The page name has spaces and quotes; the editor must get the full path unchanged as a single
  // argument.
  frmDocument& doc = OpenPage("my \"odd\" page.html");
  // The edit makes the page modified; Full Code saves it before starting the editor, so the file
  // holds the text and the page is no longer modified.
  doc.txtAuthor.SetText("Saved First");
  SetEditorLocation("/opt/tally quill/tallyq");
  window.ChooseMenuItem("mnuView(1)");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (ProgramCall{"/opt/tally quill/tallyq", {PathIn("my \"odd\" page.html")}}));
  EXPECT_FALSE(doc.Modified());
  EXPECT_NE(apptest::ReadFileBytes(PathIn("my \"odd\" page.html")).find("Saved First"), std::string::npos);
}

TEST_F(frmMainCommandsTest, FullCodeWithAnotherCaseTakesTheTextEditorOrSaysThereIsNone) {
  const std::string bin = PathIn("bin");
  std::filesystem::create_directories(bin);
  apptest::WriteFileBytes(bin + "/mousepad", "#!/bin/sh\n");
  chmod((bin + "/mousepad").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH holds only a folder with a mousepad script, and the XDG folders point into the test's
  // folder, so no editor of the real system is found.
  setenv("PATH", bin.c_str(), 1);
  setenv("XDG_CONFIG_HOME", PathIn("config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", PathIn("etc").c_str(), 1);
  setenv("XDG_DATA_DIRS", PathIn("share").c_str(), 1);
  frmMain& window = ShowMain();
  OpenPage("page.html");
  // A location whose name differs from the page-source editor's in case is not taken for it, so
  // the text editor found on PATH is started.
  SetEditorLocation("/opt/TALLYQ.EXE");
  window.ChooseMenuItem("mnuView(1)");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (ProgramCall{bin + "/mousepad", {PathIn("page.html")}}));
  // No editor anywhere: a message box, the page saved.
  std::filesystem::remove(bin + "/mousepad");
  // With the script removed there is no editor; the message box is answered, nothing is started
  // and the page is still saved.
  ptest_message_box_script(IDOK);
  window.ChooseMenuItem("mnuView(1)");
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_NE(LastMessage().find("No text editor was found"), std::string::npos) << LastMessage();
  // The environment is put back for the rest of the test.
  setenv("PATH", oldPath.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) unsetenv(name);
}

TEST_F(frmMainCommandsTest, FullCodeOnANewPageCancelledStartsNothing) {
  frmMain& window = ShowMain();
  window.ChooseMenuItem("mnuFile(0)");
  ptest_pump_messages();
  // A new page has no file, so Full Code asks for one; the dialog is cancelled and no program is
  // started.
  ptest_script_dialog_cancel();
  window.ChooseMenuItem("mnuView(1)");
  EXPECT_TRUE(calls.empty());
  ptest_message_box_script(IDNO);
}

TEST_F(frmMainCommandsTest, AFailingStartIsShownAndTheProgramGoesOn) {
  // The real starter fails on a missing file; the failure is shown in a message box and the
  // program keeps running with its one document.
  SetProgramStarter(nullptr);  // the real start
  frmMain& window = ShowMain();
  OpenPage("page.html");
  SetEditorLocation("/nonexistent/tallyq");
  ptest_message_box_script(IDOK);
  window.ChooseMenuItem("mnuView(1)");
  EXPECT_NE(LastMessage().find("The editor could not be started: /nonexistent/tallyq: File not found"),
            std::string::npos)
      << LastMessage();
  EXPECT_TRUE(window.IsLoaded());
  EXPECT_EQ(window.Documents().size(), 1u);
}

TEST_F(frmMainCommandsTest, HelpOpensTheHelpValueAndTheLinksAsOneArgumentOfTheOpener) {
  frmMain& window = ShowMain();
  ptest_message_box_script(IDOK);
  window.ChooseMenuItem("mnuHelp(0)");  // nothing writes "Help": a message says so
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(LastMessage().find("No help file"), std::string::npos);
  // A help path with quotes and an option-like word inside it must reach xdg-open as a single,
  // unsplit argument, started maximised with the focus.
  settings.Set(kSettingHelp, "/usr/share/help/my help.html\" --crafted \"x");
  window.ChooseMenuItem("mnuHelp(0)");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].program, "xdg-open");
  EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"/usr/share/help/my help.html\" --crafted \"x"});
  EXPECT_EQ(calls[0].style, runtime::rtMaximizedFocus);
  calls.clear();
  // Items 1 to 4 open the four fixed addresses, in order.
  for (const char* key : {"mnuHelp(1)", "mnuHelp(2)", "mnuHelp(3)", "mnuHelp(4)"}) window.ChooseMenuItem(key);
  ASSERT_EQ(calls.size(), 4u);
  const std::string_view addresses[] = {kHomepageAddress, kMessageboardAddress, kBlockingPagesAddress,
                                        kMakerSiteAddress};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(calls[i], (ProgramCall{"xdg-open", {std::string(addresses[i])}}));
  // With no opener at all, the reason is shown.
  SetProgramStarter([](const ProgramCall&) { runtime::raise(53); });
  ptest_message_box_script(IDOK);
  window.ChooseMenuItem("mnuHelp(1)");
  EXPECT_NE(LastMessage().find("gio: File not found"), std::string::npos) << LastMessage();
}

// The about box, read when its OK button takes the focus, then closed with Enter.
struct AboutProbe {
  // Six per showing, in order: title, version line, the uses label, the item count, the first two
  // items joined by "|", and the OK caption.
  std::vector<std::string> texts;
  // Per showing: the widest component line with the list's indent on both sides, the list's
  // client width, and whether the list and the OK button lie inside the box.
  std::vector<std::pair<LONG, LONG>> line_widths;
  std::vector<bool> inside;
  // How many times the box was read and closed.
  int shown = 0;
};

// The widest line of a list box in its own font, with the 2-pixel indent on both sides.
LONG WidestListLine(HWND list) {
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  HDC dc = GetDC(list);
  // The list's own font is selected into its DC, so the measured widths are those the list draws;
  // the old object is selected back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  for (int i = 0; i < count; ++i) {
    char text[512]{};
    const int length =
        static_cast<int>(SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, length, &size);
    widest = std::max(widest, static_cast<LONG>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // Adds the 2-pixel indent on both sides: a widest item of 300 pixels gives 304.
  return widest + 4;
}
// Global because a hook procedure gets no context; set only while the about test's hook is
// installed.
AboutProbe* g_pAboutProbe = nullptr;

LRESULT CALLBACK ReadAboutAndClose(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // The hook sees every message sent on this thread; when the about box's OK button gets
  // WM_SETFOCUS, the box is up, so it is read then.
  if (code == HC_ACTION && sent && sent->message == WM_SETFOCUS && g_pAboutProbe) {
    for (runtime::forms::Form* form : runtime::forms::Forms()) {
      auto* about = dynamic_cast<frmAbout*>(form);
      if (!about || about->btnOK.hWnd() != sent->hwnd) continue;
      AboutProbe& probe = *g_pAboutProbe;
      probe.texts.push_back(about->lblTitle.Caption());
      probe.texts.push_back(about->lblVersion.Caption());
      probe.texts.push_back(about->lblUses.Caption());
      probe.texts.push_back(std::to_string(about->ListUsers.ListCount()));
      probe.texts.push_back(about->ListUsers.List(0) + "|" + about->ListUsers.List(1));
      probe.texts.push_back(about->btnOK.Caption());
      RECT list{}, box{}, button{};
      GetClientRect(about->ListUsers.hWnd(), &list);
      probe.line_widths.emplace_back(WidestListLine(about->ListUsers.hWnd()), list.right);
      GetClientRect(about->hWnd(), &box);
      GetWindowRect(about->ListUsers.hWnd(), &list);
      GetWindowRect(about->btnOK.hWnd(), &button);
      MapWindowPoints(nullptr, about->hWnd(), reinterpret_cast<POINT*>(&list), 2);
      MapWindowPoints(nullptr, about->hWnd(), reinterpret_cast<POINT*>(&button), 2);
      // Inside means neither the list nor the button passes the box's right edge and the button
      // does not start left of the list.
      probe.inside.push_back(list.right <= box.right && button.right <= box.right && button.left >= list.left);
      ++probe.shown;
      // Enter closes the modal box, so ChooseMenuItem returns and the next showing can begin.
      ptest_inject_key_press(VK_RETURN);
    }
  }
  // Each message is passed on, whether or not it was the one looked for.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(frmMainCommandsTest, TheAboutBoxShowsTheSameTextsEachTime) {
  settings.Set(kSettingVersion, "2.01a");
  Variabler().g_sBuild = "0521";
  frmMain& window = ShowMain();
  AboutProbe probe;
  g_pAboutProbe = &probe;
  // Hooks this thread only, where the modal box runs.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, ReadAboutAndClose, nullptr, GetCurrentThreadId());
  window.ChooseMenuItem("mnuHelp(5)");
  window.ChooseMenuItem("mnuHelp(5)");
  UnhookWindowsHookEx(hook);
  g_pAboutProbe = nullptr;
  ASSERT_EQ(probe.shown, 2);
  // Twelve texts, six per showing, so the second showing can be compared item by item with the
  // first.
  ASSERT_EQ(probe.texts.size(), 12u);
  EXPECT_EQ(probe.texts[0], "Quorvel TESH 2.01a");
  // The version line starts with the stored version, a dot, the build and an opening parenthesis;
  // what follows is not checked.
  EXPECT_EQ(probe.texts[1].rfind("Version 2.01a.0521 (", 0), 0u) << probe.texts[1];
  EXPECT_EQ(probe.texts[2], "Using these components...");
  EXPECT_EQ(probe.texts[3], "2");
  EXPECT_EQ(probe.texts[5], "OK");
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(probe.texts[i], probe.texts[i + 6]);
  AppSettings library;
  // The two component lines are the page server's version text and the library's version.
  EXPECT_EQ(probe.texts[4], window.Pages().VersionText() + "|" + library.LibraryVersion());
  // The main window is enabled again once the modal box has closed.
  EXPECT_TRUE(IsWindowEnabled(window.hWnd()));
  // Each component line shows whole, its version at the end included, inside the box.
  ASSERT_EQ(probe.line_widths.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(probe.line_widths[i].first, probe.line_widths[i].second);
    EXPECT_TRUE(probe.inside[i]);
  }
}

TEST_F(frmMainCommandsTest, TheAboutBoxWithThePageComponentUnregisteredSaysSoAndDoesNotOpen) {
  // Unregistering the page server from the test's registry leaves the about box without its
  // component: a message says so and no form is loaded.
  ASSERT_EQ(apptest::RunRegsvr({"-u", apptest::BinaryFolder() + "/libvlpages.so"}), 0);
  frmMain& window = ShowMain();
  const int forms = runtime::forms::Forms().Count();
  ptest_message_box_script(IDOK);
  window.ChooseMenuItem("mnuHelp(5)");
  EXPECT_NE(LastMessage().find("the page component is not available"), std::string::npos) << LastMessage();
  EXPECT_EQ(runtime::forms::Forms().Count(), forms);
  EXPECT_TRUE(window.IsLoaded());
}

}  // namespace
