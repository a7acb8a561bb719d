// The main window's menu: the tree and its stand-in menu bar, the dispatch by key, the File
// commands by mouse and by shortcut, and the recent files in the File menu.
#include "frmMain.h"

#include "AppSettings.h"
#include "MainModule.h"
#include "Variabler.h"
#include "app_fixture.h"
#include "main_window_fixture.h"
#include "frmDocument.h"

#include "runtime/com/bstr.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"
#include "runtime/command_line.h"
#include "runtime/forms/forms_collection.h"

#include "platform/testing.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using runtime::com::Bstr;
using runtime::com::Variant;

std::string Text(BSTR text) {
  std::string result(runtime::com::bstr_view(text));
  SysFreeString(text);
  return result;
}

class frmMainMenuTest : public apptest::MainWindowTest {
 protected:
  void CloseMain() {
    main->Unload();
    main.reset();
    ReleaseInstance();
  }
  std::string Key(LONG index) {
    BSTR key = nullptr;
    main->Menu().get_ItemKey(index, &key);
    return Text(key);
  }
  std::string Caption(LONG index) {
    BSTR caption = nullptr;
    main->Menu().get_Caption(index, &caption);
    return Text(caption);
  }
  LONG Count() {
    LONG count = 0;
    main->Menu().get_Count(&count);
    return count;
  }
  std::string Message() { return main->wraxStatus.PanelText(Variant("msg")); }
  // The keys of the File menu's items in the order the menu shows them.
  std::vector<std::string> FileMenuKeys() {
    std::vector<std::string> keys;
    LONG holder = 0;
    main->Menu().get_hMenu(main->MenuIndex("mnuFile(0)"), &holder);
    HMENU file = reinterpret_cast<HMENU>(static_cast<LONG_PTR>(holder));
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
      const LONG id = static_cast<LONG>(GetMenuItemID(file, i));
      LONG index = 0;
      main->Menu().get_ItemForID(id, &index);
      keys.push_back(index ? Key(index) : "?");
    }
    return keys;
  }
  std::string RecentCaption(int digit) {
    const LONG index = main->MenuIndex("mnuFile(" + std::to_string(digit) + ")");
    return index ? Caption(index) : std::string("(none)");
  }
  // A recent-file caption: its number, then the path (shortened at a "/" when long).
  static bool Names(const std::string& caption, int position, const std::string& path) {
    const std::string start = "&" + std::to_string(position) + ")  ";
    const std::string name = path.substr(path.rfind('/'));
    return caption.rfind(start, 0) == 0 && caption.size() >= name.size() &&
           caption.compare(caption.size() - name.size(), name.size(), name) == 0;
  }
  std::string NewPage(const std::string& name) {
    const std::string path = PathIn(name);
    apptest::WriteFileBytes(path, apptest::Fixture("head_attributes.html"));
    return path;
  }
  void Open(const std::string& path) {
    main->Routine_OpenFromCommandLine("\"" + path + "\"");
    ptest_pump_messages();
  }
};

TEST_F(frmMainMenuTest, TheTreeAndTheMenuBar) {
  frmMain& window = ShowMain();
  EXPECT_EQ(Count(), 46);
  // The window has no menu of its own: the menu bar is a toolbar of the top-level items, in
  // the toolbar host's row, with the Window menu's button hidden.
  EXPECT_EQ(GetMenu(window.hWnd()), nullptr);
  const char* tops[] = {"&File", "&Edit", "&Insert", "&View", "&Tools", "&Window", "&Help"};
  ASSERT_EQ(window.tbrMenu.ButtonCount(), 7);
  for (LONG i = 0; i < 7; ++i) {
    EXPECT_EQ(window.tbrMenu.ButtonCaption(Variant(i)), tops[i]);
    EXPECT_EQ(window.tbrMenu.ButtonVisible(Variant(i)), i != 5);
  }
  EXPECT_EQ(GetParent(window.tbrMenu.hwnd()), window.cToolbarHost.hWnd());
  EXPECT_EQ(Caption(3), "&Open...");
  EXPECT_EQ(Key(10), "mnuFileInsert");
  EXPECT_EQ(Key(7), "mnuFile(9)");
  // The Help menu's two submenus start with a titled separator repeating their caption.
  for (LONG submenu : {37, 41}) {
    LONG parent = 0;
    main->Menu().get_ItemParentIndex(submenu + 1, &parent);
    EXPECT_EQ(parent, submenu);
    VARIANT_BOOL header = VARIANT_FALSE;
    main->Menu().get_Header(submenu + 1, &header);
    EXPECT_EQ(header, VARIANT_TRUE);
    EXPECT_EQ(Caption(submenu + 1), Caption(submenu));
  }
  for (LONG index : {11, 35, 45, 46}) {
    VARIANT_BOOL bold = VARIANT_FALSE;
    main->Menu().get_Default(index, &bold);
    EXPECT_EQ(bold, VARIANT_TRUE) << index;
  }
  LONG icon = 0;
  main->Menu().get_ItemIcon(main->MenuIndex("mnuFile(0)"), &icon);
  EXPECT_EQ(icon, 1);
  SHORT images = 0;
  window.ImageList().get_ImageCount(&images);
  EXPECT_EQ(images, 18);
}

TEST_F(frmMainMenuTest, ViewItemsFollowTheSettings) {
  settings.Set(kSettingToolbar, "on");
  settings.Set(kSettingViewMeta, "off");
  ShowMain();
  const LONG toolbar = main->MenuIndex("mnuView(2)");
  VARIANT_BOOL checked = VARIANT_FALSE;
  LONG icon = -1;
  main->Menu().get_Checked(toolbar, &checked);
  main->Menu().get_ItemIcon(toolbar, &icon);
  EXPECT_EQ(checked, VARIANT_TRUE);
  EXPECT_EQ(icon, 5);
  main->Menu().get_Checked(main->MenuIndex("mnuView(0)"), &checked);
  EXPECT_EQ(checked, VARIANT_FALSE);
  CloseMain();
  settings.Set(kSettingToolbar, "off");
  settings.Set(kSettingViewMeta, "on");
  ShowMain();
  main->Menu().get_Checked(main->MenuIndex("mnuView(2)"), &checked);
  main->Menu().get_ItemIcon(main->MenuIndex("mnuView(2)"), &icon);
  EXPECT_EQ(checked, VARIANT_FALSE);
  EXPECT_EQ(icon, -1);
  main->Menu().get_Checked(main->MenuIndex("mnuView(0)"), &checked);
  EXPECT_EQ(checked, VARIANT_TRUE);
}

// What each key does when its item is chosen.
TEST_F(frmMainMenuTest, DispatchByKey) {
  frmMain& window = ShowMain();
  struct Case {
    const char* key;
    const char* message;  // the message panel afterwards; null: unchanged
  } cases[] = {
      {"mnuFile(4)", nullptr},  // Properties (BETA) does nothing
      {"mnuFile(9)", nullptr},  // Save As without a document does nothing
      {"mnuFile(3)", nullptr},  // Save without a document does nothing
      {"mnuFile(2)", nullptr},
      {"mnuFileInsert", nullptr},
      {"mnuFileTOP", nullptr},
      // The document commands do nothing without a document.
      {"mnuEdit(0)", nullptr},
      {"mnuEdit(3)", nullptr},
      {"mnuInsert(0)", nullptr},
      {"mnuView(1)", nullptr},
      {"mnuWindow(1)", nullptr},
  };
  const int forms = runtime::forms::Forms().Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    window.SetPanelText(StatusPanel::msg, "before");
    EXPECT_TRUE(window.ChooseMenuItem(c.key));
    ptest_pump_messages();
    EXPECT_EQ(Message(), c.message ? c.message : "before");
    EXPECT_EQ(runtime::forms::Forms().Count(), forms);
    EXPECT_TRUE(window.IsLoaded());
  }
  // New opens a document window.
  window.ChooseMenuItem("mnuFile(0)");
  ptest_pump_messages();
  EXPECT_EQ(window.Documents().size(), 1u);
  // Exit unloads the window.
  window.ChooseMenuItem("mnuFile(5)");
  ptest_pump_messages();
  EXPECT_FALSE(window.IsLoaded());
}

// Ctrl+O and File > Open run the same steps: the open dialog, with the status panels saying so.
TEST_F(frmMainMenuTest, ShortcutsWorkAndNotWhileADialogIsUp) {
  frmMain& window = ShowMain();
  SetActiveWindow(window.hWnd());
  ptest_pump_messages();
  const std::string path = NewPage("short.html");
  ptest_script_open_file_dialog(path.c_str(), 1, 0);
  ptest_inject_key(VK_CONTROL, TRUE);
  ptest_inject_key('O', TRUE);
  ptest_inject_key('O', FALSE);
  ptest_inject_key(VK_CONTROL, FALSE);
  ptest_pump_messages();
  ASSERT_EQ(window.Documents().size(), 1u);
  EXPECT_EQ(ptest_pending_dialog_answers(), 0);
  // While a message box is up, Alt+Q does not unload the window behind it.
  struct Probe {
    frmMain* window;
    int calls = 0;
    bool loadedInside = false;
  } probe{&window};
  ptest_set_modal_idle_proc(
      [](HWND, UINT, void* context) {
        auto* p = static_cast<Probe*>(context);
        if (++p->calls == 1) {
          ptest_inject_key(VK_MENU, TRUE);
          ptest_inject_key('Q', TRUE);
          ptest_inject_key('Q', FALSE);
          ptest_inject_key(VK_MENU, FALSE);
        } else if (p->calls == 3) {
          p->loadedInside = p->window->IsLoaded();
          ptest_inject_key_press(VK_RETURN);
        }
      },
      &probe);
  window.ShowMessage("Wait", MB_OK);
  ptest_set_modal_idle_proc(nullptr, nullptr);
  EXPECT_GE(probe.calls, 3);
  EXPECT_TRUE(probe.loadedInside);
  ptest_pump_messages();
  EXPECT_TRUE(window.IsLoaded());
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// The Edit shortcuts still reach the focused field: Ctrl+C copies its selection.
TEST_F(frmMainMenuTest, EditCommandsActOnTheFocusedField) {
  frmMain& window = ShowMain();
  Open(NewPage("edit.html"));
  ASSERT_EQ(window.Documents().size(), 1u);
  frmDocument& doc = *window.Documents().front();
  doc.txtAuthor.SetFocus();
  ptest_pump_messages();
  HWND field = doc.txtAuthor.hWnd();
  ASSERT_EQ(GetFocus(), field);
  SetWindowTextA(field, "copied words");
  SendMessageA(field, EM_SETSEL, 0, -1);
  ptest_inject_key(VK_CONTROL, TRUE);
  ptest_inject_key('C', TRUE);
  ptest_inject_key('C', FALSE);
  ptest_inject_key(VK_CONTROL, FALSE);
  ptest_pump_messages();
  EXPECT_EQ(ClipboardText(), "copied words");
  // Cut by the menu takes the selection out of the field.
  SendMessageA(field, EM_SETSEL, 0, 7);
  window.ChooseMenuItem("mnuEdit(1)");
  char left[64] = {};
  GetWindowTextA(field, left, sizeof left);
  EXPECT_STREQ(left, "words");
  EXPECT_EQ(ClipboardText(), "copied ");
  ptest_message_box_script(IDNO);  // the page changed: no save at the end
}

TEST_F(frmMainMenuTest, AnErrorInACommandIsShownAndTheProgramGoesOn) {
  frmMain& window = ShowMain();
  runtime::com::ComPtr<IConnectionPointContainer> container;
  window.Menu().QueryInterface(IID_PPV_ARGS(container.put()));
  ASSERT_TRUE(container);
  runtime::com::ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(IID___vlPopupMenu, point.put()), S_OK);
  runtime::com::ComPtr<IEnumConnections> sinks;
  ASSERT_EQ(point->EnumConnections(sinks.put()), S_OK);
  CONNECTDATA data{};
  ASSERT_EQ(sinks->Next(1, &data, nullptr), S_OK);
  runtime::com::ComPtr<IDispatch> sink;
  data.pUnk->QueryInterface(IID_PPV_ARGS(sink.put()));
  data.pUnk->Release();
  ASSERT_TRUE(sink);
  // A Click for an item that is not there: the key read fails with "Subscript out of range".
  Variant item(LONG{999});
  DISPPARAMS params{item.get(), nullptr, 1, 0};
  ptest_message_box_script(IDOK);
  const int boxes = ptest_message_box_count();
  EXPECT_EQ(sink->Invoke(__vlPopupMenu::dispidClick, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(ptest_message_box_count(), boxes + 1);
  EXPECT_TRUE(window.IsLoaded());
}

TEST_F(frmMainMenuTest, RecentFilesInTheFileMenu) {
  ShowMain();
  // With an empty list the File menu has no recent-file separator.
  EXPECT_EQ(main->MenuIndex("mnuFileMRU"), 0);
  const std::string a = NewPage("a.html");
  const std::string b = NewPage("b.html");
  const std::string c = NewPage("c.html");
  const std::string d = NewPage("d.html");
  Open(a);
  Open(b);
  EXPECT_EQ(FileMenuKeys(), (std::vector<std::string>{"mnuFile(0)", "mnuFile(1)", "mnuFile(2)", "", "mnuFile(3)",
                                                      "mnuFile(9)", "", "mnuFile(4)", "mnuFileInsert", "mnuFile(6)",
                                                      "mnuFile(7)", "mnuFileMRU", "mnuFile(5)"}));
  EXPECT_TRUE(Names(RecentCaption(6), 1, b)) << RecentCaption(6);
  EXPECT_TRUE(Names(RecentCaption(7), 2, a)) << RecentCaption(7);
  // Opening a page already in the list moves it to the front; a fourth drops the oldest.
  Open(a);
  EXPECT_TRUE(Names(RecentCaption(6), 1, a)) << RecentCaption(6);
  EXPECT_TRUE(Names(RecentCaption(7), 2, b)) << RecentCaption(7);
  Open(c);
  Open(d);
  EXPECT_TRUE(Names(RecentCaption(6), 1, d)) << RecentCaption(6);
  EXPECT_TRUE(Names(RecentCaption(7), 2, c)) << RecentCaption(7);
  EXPECT_TRUE(Names(RecentCaption(8), 3, a)) << RecentCaption(8);
  // A vanished file gets no item at the next update, and no stale caption stays.
  std::remove(c.c_str());
  Open(d);
  EXPECT_TRUE(Names(RecentCaption(6), 1, d)) << RecentCaption(6);
  EXPECT_EQ(RecentCaption(7), "(none)");
  EXPECT_TRUE(Names(RecentCaption(8), 3, a)) << RecentCaption(8);
  // Choosing a recent file opens the path its caption names.
  const size_t before = main->Documents().size();
  main->ChooseMenuItem("mnuFile(8)");
  ptest_pump_messages();
  EXPECT_EQ(main->Documents().size(), before + 1);
  EXPECT_EQ(Variabler().g_sOpenPath, a);
  EXPECT_TRUE(Names(RecentCaption(6), 1, a)) << RecentCaption(6);
}

TEST_F(frmMainMenuTest, ARecentNameWithTabAmpersandAndBarsShowsAsItIs) {
  ShowMain();
  const std::string odd = NewPage("R&D\tx|y^z.html");
  Open(odd);
  const LONG index = main->MenuIndex("mnuFile(6)");
  ASSERT_NE(index, 0);
  // Shown: the second "&" doubled, the TAB as a blank; no shortcut and no column break.
  const std::string caption = Caption(index);
  EXPECT_NE(caption.find("R&&D x|y^z.html"), std::string::npos) << caption;
  EXPECT_EQ(caption.find('\t'), std::string::npos);
  LONG height = 0;
  main->Menu().get_MenuItemHeight(index, &height);
  EXPECT_GT(height, 6);
  // No shortcut: Ctrl+... of the name's letters does nothing, and the item starts no column.
  LONG holder = 0;
  main->Menu().get_hMenu(index, &holder);
  const UINT state =
      GetMenuState(reinterpret_cast<HMENU>(static_cast<LONG_PTR>(holder)), static_cast<UINT>(9), MF_BYPOSITION);
  EXPECT_EQ(state & (MF_MENUBARBREAK | MF_MENUBREAK), 0u);
  // The list keeps the name as it is: the item opens it.
  main->ChooseMenuItem("mnuFile(6)");
  ptest_pump_messages();
  EXPECT_EQ(Variabler().g_sOpenPath, odd);
  // It survives the save at unload and the load at the next start.
  CloseMain();
  ShowMain();
  EXPECT_NE(Caption(main->MenuIndex("mnuFile(6)")).find("R&&D x|y^z.html"), std::string::npos);
}

}  // namespace
