#include "TextBoxEx.h"
#include "modCommon.h"
#include "modIPAO.h"

#include "server_registration.h"

#include "runtime/forms/clipboard.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/text_box.h"
#include "runtime/interaction.h"

#include <commctrl.h>
#include <objbase.h>
#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using runtime::com::Variant;

class frmEditor : public Form {
 public:
  frmEditor() : Form("frmEditor") {
    SetClientSize(6000, 4500);
    txtEdit.Move(120, 120, 4500, 2000);
    txtOther.Move(120, 3000, 3000, 285);
    mnuFile.SetCaption("&File");
    mnuFileTop.SetCaption("&Top");
    mnuFileTop.SetShortcut(VK_HOME, rtCtrlMask);
    mnuFileTop.Click.connect([this] { ++shortcuts; });
    txtEdit.Change.connect([this] { events.push_back("Change"); });
    txtEdit.LineChange.connect([this](LONG line, LONG column, LONG count) {
      events.push_back("LineChange " + std::to_string(line) + "," + std::to_string(column) + "," + std::to_string(count));
    });
    txtEdit.ColumnChange.connect([this](LONG line, LONG column, LONG count) {
      events.push_back("ColumnChange " + std::to_string(line) + "," + std::to_string(column) + "," +
                       std::to_string(count));
    });
    txtEdit.KeyDown.connect([this](SHORT& code, SHORT&) {
      events.push_back("KeyDown " + std::to_string(code));
      if (code == dropKey) code = 0;
    });
    txtEdit.KeyUp.connect([this](SHORT& code, SHORT&) { events.push_back("KeyUp " + std::to_string(code)); });
    txtEdit.KeyPress.connect([this](SHORT& ascii, SHORT&) { events.push_back("KeyPress " + std::to_string(ascii)); });
    txtEdit.MouseUp.connect([this](SHORT& button, SHORT&, float&, float&) {
      events.push_back("MouseUp " + std::to_string(button));
    });
    txtEdit.Click.connect([this](SHORT& button) { events.push_back("Click " + std::to_string(button)); });
  }
  TextBoxEx txtEdit{*this, "txtEdit"};
  TextBox txtOther{*this, "txtOther"};
  Menu mnuFile{*this, "mnuFile"};
  Menu mnuFileTop{mnuFile, "mnuFileTop"};
  std::vector<std::string> events;
  int shortcuts = 0;
  SHORT dropKey = -1;
};

class TextBoxExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::RunRegsvr({testsupport::BinaryFolder() + "/libvlcore.so"}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ptest_use_virtual_clock(TRUE);
  }
  void TearDown() override {
    if (form && form->IsLoaded()) form->Unload();
    form.reset();
    ptest_use_virtual_clock(FALSE);
    CoUninitialize();
  }
  // A form whose editor starts from these saved properties (none: a new instance).
  void Open(std::optional<PropertyBag> saved = std::nullopt) {
    form = New<frmEditor>();
    if (saved) form->txtEdit.SetSavedProperties(*saved);
    form->Show();
    ptest_pump_messages();
  }
  TextBoxEx& edit() { return form->txtEdit; }
  HWND ew() { return form->txtEdit.hwnd(); }
  void Tick(DWORD ms) {
    ptest_advance_clock(ms);
    ptest_pump_messages();
  }
  void Char(char c) { SendMessageA(ew(), WM_CHAR, static_cast<unsigned char>(c), 1); }
  std::vector<std::string> Events() {
    auto e = form->events;
    form->events.clear();
    return e;
  }
  ComPtr<frmEditor> form;
};

PropertyBag MultiLineBag(bool bLocked = false, LONG lScrollBars = 2) {
  return PropertyBag{{"MultiLine", true}, {"ScrollBars", lScrollBars}, {"Locked", bLocked}};
}

// ---- Saved properties -------------------------------------------------------------------------

TEST_F(TextBoxExTest, ANewInstanceSavesOnlyTheAlwaysWrittenProperties) {
  Open();
  PropertyBag bag = edit().SaveProperties();
  // The colours whose writing default is the RGB of a system colour are written while they
  // hold the system colour itself.
  EXPECT_EQ(bag.Names(), (std::vector<std::string>{"Appearance", "DisabledForeColor", "LockedBackColor",
                                                   "LockedForeColor", "MultiLine", "ScrollBars"}));
  EXPECT_EQ(edit().version(), "1.05");
  EXPECT_EQ(edit().BackColorValue(), static_cast<LONG>(0x80000005u));
  EXPECT_EQ(edit().LockedBackColor(), static_cast<LONG>(0x8000000Fu));
  EXPECT_TRUE(edit().AutoScrollH());
  EXPECT_TRUE(edit().HideSelection());
}

TEST_F(TextBoxExTest, EverySavedPropertyIsWrittenAndReadBack) {
  Font tahoma;
  tahoma.Name = "Tahoma";
  tahoma.Size = 10;
  PropertyBag saved{{"Alignment", LONG(2)},
                    {"Appearance", LONG(1)},
                    {"AutoHighLight", true},
                    {"AutoScrollH", false},
                    {"AutoScrollV", false},
                    {"BackColor", LONG(0x00FF00)},
                    {"BorderStyle", LONG(1)},
                    {"DisableContextMenu", true},
                    {"DisableColumnChangeEvent", true},
                    {"DisabledForeColor", LONG(0x0000FF)},
                    {"Enabled", false},
                    {"Font", Variant(make_std_font(tahoma).get())},
                    {"ForeColor", LONG(0x123456)},
                    {"HideSelection", false},
                    {"IgnoreChangeEvent", true},
                    {"Locked", true},
                    {"LockedBackColor", LONG(0xFFFFFF)},
                    {"LockedForeColor", LONG(0)},
                    {"MaxLength", LONG(500)},
                    {"MultiLine", true},
                    {"PasswordChar", "*"},
                    {"ScrollBars", LONG(3)},
                    {"Text", "saved text"},
                    {"Version", "9.99"},
                    {"TrapTab", true}};
  Open(saved);
  EXPECT_EQ(edit().Alignment(), 2);
  EXPECT_EQ(edit().Font().Name, "Tahoma");
  EXPECT_EQ(edit().Text(), "saved text");
  EXPECT_EQ(edit().MaxLength(), 500);
  EXPECT_EQ(SendMessageA(ew(), EM_GETLIMITTEXT, 0, 0), 500);
  PropertyBag written = edit().SaveProperties();
  std::vector<std::string> expected{"Alignment",       "Appearance",       "AutoHighLight",
                                    "AutoScrollH",     "AutoScrollV",      "BackColor",
                                    "BorderStyle",     "DisableColumnChangeEvent", "DisableContextMenu",
                                    "DisabledForeColor", "Enabled",        "Font",
                                    "ForeColor",       "HideSelection",    "IgnoreChangeEvent",
                                    "Locked",          "LockedBackColor",  "LockedForeColor",
                                    "MaxLength",       "MultiLine",        "PasswordChar",
                                    "ScrollBars",      "Text",             "TrapTab"};
  EXPECT_EQ(written.Names(), expected) << "24 keys in the writing order; Version is never written";
  for (const std::string& key : expected) {
    if (key == "Font") continue;
    EXPECT_TRUE(same_property_value(written.ReadProperty(key), saved.ReadProperty(key))) << key;
  }
  EXPECT_EQ(font_from_object(written.ReadProperty("Font").punkVal).Name, "Tahoma");
  EXPECT_EQ(edit().version(), "9.99");
  edit().Setversion("2.00");
  EXPECT_EQ(edit().version(), "9.99");
}

TEST_F(TextBoxExTest, AColourSavedAsTheCurrentSystemColourReadsBackAsTheSystemColour) {
  Open();
  edit().SetLockedBackColor(static_cast<LONG>(GetSysColor(COLOR_BTNFACE)));
  PropertyBag written = edit().SaveProperties();
  EXPECT_FALSE(written.Contains("LockedBackColor"));
}

// ---- The window -------------------------------------------------------------------------------

TEST_F(TextBoxExTest, TheStyleFollowsTheProperties) {
  struct Case {
    bool multiLine;
    LONG scrollBars, appearance, borderStyle;
    DWORD present, absent, exPresent, exAbsent;
  };
  const Case cases[] = {
      {true, 3, 0, 0, WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, 0, WS_EX_CLIENTEDGE, 0},
      {false, 3, 0, 0, ES_AUTOHSCROLL, WS_HSCROLL | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, 0, 0},
      {false, 0, 1, 1, WS_BORDER, 0, 0, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE},
      {false, 0, 2, 0, 0, WS_BORDER, WS_EX_STATICEDGE, WS_EX_CLIENTEDGE},
  };
  Open();
  for (const Case& c : cases) {
    edit().SetMultiLine(c.multiLine);
    edit().SetScrollBars(c.scrollBars);
    edit().SetBorderStyle(c.borderStyle);
    edit().SetAppearance(c.appearance);
    auto style = static_cast<DWORD>(GetWindowLongA(ew(), GWL_STYLE));
    auto ex = static_cast<DWORD>(GetWindowLongA(ew(), GWL_EXSTYLE));
    EXPECT_EQ(style & c.present, c.present) << c.multiLine << " " << c.scrollBars << " " << c.appearance;
    EXPECT_EQ(style & c.absent, 0u) << c.multiLine << " " << c.scrollBars << " " << c.appearance;
    EXPECT_EQ(ex & c.exPresent, c.exPresent) << c.appearance;
    EXPECT_EQ(ex & c.exAbsent, 0u) << c.appearance;
  }
}

TEST_F(TextBoxExTest, AnAppearanceOutOfRangeRaisesError5AndChangesNothing) {
  Open();
  try {
    edit().SetAppearance(3);
    FAIL() << "no error";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_EQ(edit().Appearance(), 0);
}

TEST_F(TextBoxExTest, ARebuildKeepsATextOver64KBAndTheSelection) {
  Open(MultiLineBag());
  std::string text;
  for (int i = 0; text.size() < 100000; ++i) text += "<meta name=\"line\" content=\"" + std::to_string(i) + "\">\r\n";
  edit().SetText(text);
  edit().SetSelStart(70000);
  edit().SetSelLength(12);
  HWND before = ew();
  edit().SetScrollBars(3);
  EXPECT_NE(ew(), before) << "a new window";
  EXPECT_EQ(edit().Text(), text) << "nothing cut at 65535 characters";
  EXPECT_EQ(edit().SelStart(), 70000);
  EXPECT_EQ(edit().SelLength(), 12);
  EXPECT_EQ(edit().TextInRange(99990).to_string(), text.substr(99990));
}

TEST_F(TextBoxExTest, TextInRangeTable) {
  Open();
  edit().SetText("abcdef");
  struct Case {
    LONG start, end;
    const char* expected;  // null: Empty
  };
  for (const Case& c : {Case{2, 0, "cdef"}, Case{1, 3, "bc"}, Case{1, 6, nullptr}, Case{-1, 0, nullptr}}) {
    Variant v = edit().TextInRange(c.start, c.end);
    if (c.expected) EXPECT_EQ(v.to_string(), c.expected) << c.start << "," << c.end;
    else EXPECT_EQ(v.vt, VT_EMPTY) << c.start << "," << c.end;
  }
}

TEST_F(TextBoxExTest, SelectionMembers) {
  Open();
  edit().SetText("0123456789abc");
  edit().SetSelStart(5);
  EXPECT_EQ(edit().SelLength(), 0);
  edit().SetSelLength(3);
  EXPECT_EQ(edit().SelText(), "567");
  edit().SetTextAppend("XYZ");
  EXPECT_EQ(edit().Text(), "0123456789abcXYZ");
  EXPECT_EQ(edit().SelStart(), 5) << "TextAppend leaves the selection";
  EXPECT_EQ(edit().SelLength(), 3);
  edit().SetLeftMargin(30);
  EXPECT_EQ(edit().LeftMargin(), 30);
  edit().SetRightMargin(7);
  EXPECT_EQ(edit().LeftMargin(), 30);
  EXPECT_EQ(edit().RightMargin(), 7);
}

TEST_F(TextBoxExTest, AWideControlKeepsItsWidthWithoutAnOverflow) {
  Open(MultiLineBag());
  // 3000 pixels is 45000 twips, more than a 16-bit number holds.
  edit().Extender().SetWidth(45000);
  ptest_pump_messages();
  RECT r{};
  GetWindowRect(ew(), &r);
  EXPECT_EQ(r.right - r.left, 3000);
}

TEST_F(TextBoxExTest, LockedChangesTheColoursWithoutANewWindow) {
  Open();
  HWND before = ew();
  edit().SetLockedBackColor(0x00FFFF);
  edit().SetLocked(true);
  EXPECT_EQ(ew(), before);
  HDC dc = GetDC(ew());
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(GetParent(ew()), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ew())));
  EXPECT_NE(brush, nullptr);
  EXPECT_EQ(GetBkColor(dc), COLORREF(0x00FFFF));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_GRAYTEXT));
  ReleaseDC(ew(), dc);
}

// ---- Delayed events ---------------------------------------------------------------------------

TEST_F(TextBoxExTest, TwoCharactersWithin25msRaiseOneChangeAfterTheLast) {
  Open(MultiLineBag());
  Events();
  Char('a');
  Tick(10);
  Char('b');
  Tick(24);
  for (const std::string& e : Events()) EXPECT_NE(e, "Change") << "too early";
  Tick(1);
  std::vector<std::string> events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Change"), 1);
  EXPECT_EQ(edit().Text(), "ab");
}

TEST_F(TextBoxExTest, AKeyUpWithin25msOfTheCharacterLosesNoChange) {
  Open(MultiLineBag());
  Events();
  Char('a');
  Tick(5);
  SendMessageA(ew(), WM_KEYUP, 'A', 1);
  Tick(25);
  std::vector<std::string> events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "Change"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "LineChange 0,1,1"), events.end())
      << "the first caret check reports the line";
}

TEST_F(TextBoxExTest, CaretChecksTellTheLineOrTheColumn) {
  Open(MultiLineBag());
  edit().SetText("first\r\nsecond");
  ::SetFocus(ew());
  edit().SetSelStart(0);
  SendMessageA(ew(), WM_KEYUP, VK_RIGHT, 1);
  Tick(25);
  EXPECT_EQ(Events().back(), "LineChange 0,0,2");
  SendMessageA(ew(), WM_KEYDOWN, VK_RIGHT, 1);
  SendMessageA(ew(), WM_KEYUP, VK_RIGHT, 1);
  Tick(25);
  EXPECT_EQ(Events().back(), "ColumnChange 0,1,2");
  SendMessageA(ew(), WM_KEYDOWN, VK_DOWN, 1);
  SendMessageA(ew(), WM_KEYUP, VK_DOWN, 1);
  Tick(25);
  EXPECT_EQ(Events().back(), "LineChange 1,1,2");
  edit().SetDisableColumnChangeEvent(true);
  SendMessageA(ew(), WM_KEYDOWN, VK_RIGHT, 1);
  SendMessageA(ew(), WM_KEYUP, VK_RIGHT, 1);
  Tick(25);
  for (const std::string& e : Events()) EXPECT_EQ(e.find("ColumnChange"), std::string::npos);
}

TEST_F(TextBoxExTest, AControlThatEndsWhileItsTimerWaitsRaisesNothing) {
  Open(MultiLineBag());
  int changes = 0;
  edit().Change.connect([&] { ++changes; });
  Char('a');
  form->Unload();
  Tick(100);
  EXPECT_EQ(changes, 0);
}

TEST_F(TextBoxExTest, ATypedCharacterRaisesKeyDownTwiceThenKeyPress) {
  Open(MultiLineBag());
  ::SetFocus(ew());
  Events();
  SendMessageA(ew(), WM_KEYDOWN, 'A', 1);
  Char('a');
  EXPECT_EQ(Events(), (std::vector<std::string>{"KeyDown 65", "KeyDown 65", "KeyPress 97"}));
}

// ---- Locked filtering -------------------------------------------------------------------------

TEST_F(TextBoxExTest, LockedFiltersEveryEditingKeyAndMessage) {
  Open(MultiLineBag(true));
  edit().SetText("keep me");
  struct Case {
    const char* what;
    UINT msg;
    WPARAM wParam;
    bool shift;
  };
  const Case cases[] = {{"a typed character", WM_CHAR, 'x', false},
                        {"Backspace", WM_CHAR, '\b', false},
                        {"Ctrl+V", WM_CHAR, 0x16, false},
                        {"Ctrl+X", WM_CHAR, 0x18, false},
                        {"Delete", WM_KEYDOWN, VK_DELETE, false},
                        {"Shift+Delete", WM_KEYDOWN, VK_DELETE, true},
                        {"Shift+Insert", WM_KEYDOWN, VK_INSERT, true},
                        {"WM_PASTE", WM_PASTE, 0, false},
                        {"WM_CLEAR", WM_CLEAR, 0, false},
                        {"WM_CUT", WM_CUT, 0, false}};
  runtime::forms::Clipboard().SetText("pasted");
  for (const Case& c : cases) {
    edit().SetSelStart(0);
    edit().SetSelLength(4);
    ptest_set_key_state(VK_SHIFT, c.shift, FALSE);
    SendMessageA(ew(), c.msg, c.wParam, 1);
    ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
    EXPECT_EQ(edit().Text(), "keep me") << c.what;
  }
  EXPECT_EQ(runtime::forms::Clipboard().GetText(), "keep") << "a locked cut is a copy";
  EXPECT_FALSE(edit().CanEditPerform(WM_CUT));
  EXPECT_TRUE(edit().CanEditPerform(WM_COPY));
  EXPECT_FALSE(edit().CanEditPerform(WM_PASTE));
}

// ---- Tab indentation --------------------------------------------------------------------------

TEST_F(TextBoxExTest, TabIndentsAndShiftTabOutdentsTheSelectedLines) {
  struct Case {
    const char* what;
    const char* text;
    LONG selStart, selLength;
    bool shift;
    const char* expected;
    LONG expectStart, expectLength;  // -1: not checked
  };
  const Case cases[] = {
      {"caret at column 2", "ab", 2, 0, false, "ab  ", -1, -1},
      {"caret at column 4", "abcd", 4, 0, false, "abcd    ", -1, -1},
      {"three lines", "one\r\ntwo\r\nthree", 0, 15, false, "    one\r\n    two\r\n    three", 0, 27},
      {"from the middle of a line", "one\r\ntwo", 1, 6, false, "    one\r\n    two", 0, 16},
      {"a last line of one character", "one\r\nx", 0, 6, false, "    one\r\n    x", -1, -1},
      {"ending at a line start", "one\r\ntwo\r\nthree", 0, 10, false, "    one\r\n    two\r\nthree", -1, -1},
      {"outdent", "    one\r\ntwo\r\n    three", 0, 23, true, "one\r\ntwo\r\nthree", 0, 15},
      {"a lone line feed kept", "one\ntwo", 0, 7, false, "    one\n    two", -1, -1},
  };
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"TrapTab", true}});
  for (const Case& c : cases) {
    edit().SetText(c.text);
    ::SetFocus(ew());
    SendMessageA(ew(), EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selStart + c.selLength);
    ptest_set_key_state(VK_SHIFT, c.shift, FALSE);
    ptest_inject_key_press(VK_TAB);
    runtime::DoEvents();
    ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
    EXPECT_EQ(edit().Text(), c.expected) << c.what;
    if (c.expectStart >= 0) {
      EXPECT_EQ(edit().SelStart(), c.expectStart) << c.what;
      EXPECT_EQ(edit().SelLength(), c.expectLength) << c.what;
    }
  }
  EXPECT_EQ(form->ActiveControl(), &form->txtEdit) << "Tab never moved the focus";
}

TEST_F(TextBoxExTest, IndentationOfWrappedLinesWorksOnTheTextsOwnLines) {
  // No horizontal scrolling: the long line wraps onto several display lines.
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"AutoScrollH", false}, {"TrapTab", true}});
  std::string longLine;
  for (int i = 0; i < 30; ++i) longLine += "word" + std::to_string(i) + " ";
  const std::string text = longLine + "\r\nshort\r\nlast";
  edit().SetText(text);
  ASSERT_GT(edit().LineCount(), 3) << "the first line wraps";
  ::SetFocus(ew());
  SendMessageA(ew(), EM_SETSEL, 0, static_cast<LPARAM>(text.size()));
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  EXPECT_EQ(edit().Text(), "    " + longLine + "\r\n    short\r\n    last") << "no character lost";
}

TEST_F(TextBoxExTest, ALockedEditorSwallowsTabWithoutIndenting) {
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"TrapTab", true}, {"Locked", true}});
  edit().SetText("one\r\ntwo");
  ::SetFocus(ew());
  SendMessageA(ew(), EM_SETSEL, 0, 8);
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  EXPECT_EQ(edit().Text(), "one\r\ntwo");
  EXPECT_EQ(form->ActiveControl(), &form->txtEdit);
}

TEST_F(TextBoxExTest, WithoutTrapTabKeyTabMovesTheFocus) {
  Open(MultiLineBag());
  ::SetFocus(ew());
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  EXPECT_EQ(form->ActiveControl(), &form->txtOther);
}

// ---- Keys before the host ---------------------------------------------------------------------

TEST_F(TextBoxExTest, NavigationKeysReachTheControlBeforeTheFormsShortcuts) {
  Open(MultiLineBag());
  edit().SetText("one\r\ntwo");
  ::SetFocus(ew());
  edit().SetSelStart(8);
  Events();
  ptest_inject_key(VK_CONTROL, TRUE);
  ptest_inject_key_press(VK_HOME);
  ptest_inject_key(VK_CONTROL, FALSE);
  runtime::DoEvents();
  EXPECT_EQ(form->shortcuts, 0) << "the control took Ctrl+Home first";
  EXPECT_EQ(edit().SelStart(), 0);
  const std::vector<std::string> expected{"KeyDown 17", "KeyDown 36", "KeyDown 36", "KeyUp 36", "KeyUp 36", "KeyUp 17"};
  EXPECT_EQ(Events(), expected) << "the control's own key-up at once, then the real one";
}

TEST_F(TextBoxExTest, AKeyDownHandlerThatDropsTheKeyLeavesItToTheForm) {
  Open(MultiLineBag());
  edit().SetText("one\r\ntwo");
  ::SetFocus(ew());
  edit().SetSelStart(8);
  form->dropKey = VK_HOME;
  ptest_inject_key(VK_CONTROL, TRUE);
  ptest_inject_key_press(VK_HOME);
  ptest_inject_key(VK_CONTROL, FALSE);
  runtime::DoEvents();
  EXPECT_EQ(form->shortcuts, 1);
}

// ---- The hook record --------------------------------------------------------------------------

TEST_F(TextBoxExTest, TheHookRecordAnswersItselfAndForwardsOtherQueries) {
  Open();
  HWND own = edit().hWnd();
  EXPECT_EQ(IPAOHookPropertyName(own), "m_IPAOHookStruct_ID:" + std::to_string(reinterpret_cast<LONG_PTR>(own)));
  IOleInPlaceActiveObject* record = IPAOHookRecord(own);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(GetPropA(own, IPAOHookPropertyName(own).c_str()), record);
  ComPtr<IOleInPlaceActiveObject> same;
  ASSERT_EQ(record->QueryInterface(IID_IOleInPlaceActiveObject, same.put_void()), S_OK);
  EXPECT_EQ(same.get(), record);
  ComPtr<IOleWindow> window;
  ASSERT_EQ(record->QueryInterface(IID_IOleWindow, window.put_void()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(window.get()), static_cast<IUnknown*>(edit().InPlaceActiveObject()))
      << "the control's own object answers";
  HWND answered = nullptr;
  EXPECT_EQ(record->GetWindow(&answered), S_OK);
  EXPECT_EQ(answered, own);
}

TEST_F(TextBoxExTest, TheFocusHandsTheRecordToTheFormAndTheEndTakesItBack) {
  Open();
  ::SetFocus(ew());
  IOleInPlaceActiveObject* record = IPAOHookRecord(edit().hWnd());
  EXPECT_EQ(form->ActiveObject(), record);
  HWND own = edit().hWnd();
  form->Unload();
  EXPECT_EQ(form->ActiveObject(), nullptr) << "the host lets go before the record stops";
  EXPECT_EQ(GetPropA(own, IPAOHookPropertyName(own).c_str()), nullptr);
}

class frmTwo : public Form {
 public:
  frmTwo() : Form("frmTwo") { SetClientSize(6000, 4500); }
  TextBoxEx txtOne{*this, "txtOne"};
  TextBoxEx txtTwo{*this, "txtTwo"};
};

TEST_F(TextBoxExTest, TwoEditorsHaveTwoRecords) {
  ComPtr<frmTwo> two = New<frmTwo>();
  two->Show();
  IOleInPlaceActiveObject* one = IPAOHookRecord(two->txtOne.hWnd());
  IOleInPlaceActiveObject* other = IPAOHookRecord(two->txtTwo.hWnd());
  EXPECT_NE(one, nullptr);
  EXPECT_NE(other, nullptr);
  EXPECT_NE(one, other);
  two->Unload();
}

// ---- The context menu -------------------------------------------------------------------------

std::vector<UINT> g_menuStates;

LRESULT CALLBACK ReadMenuAndClose(int code, WPARAM wParam, LPARAM lParam) {
  if (HWND popup = ptest_active_menu_window(); popup && g_menuStates.empty()) {
    auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) g_menuStates.push_back(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
    EndMenu();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A right click into the editor; a menu that opens is read into g_menuStates and closed.
void RightClickReadingTheMenu(HWND editor) {
  g_menuStates.clear();
  HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, ReadMenuAndClose, nullptr, GetCurrentThreadId());
  RECT r{};
  GetWindowRect(editor, &r);
  ptest_inject_click(PTEST_BUTTON_RIGHT, r.left + 20, r.top + 10);
  runtime::DoEvents();
  UnhookWindowsHookEx(hook);
}

TEST_F(TextBoxExTest, TheLockedMenuOffersCopyAndSelectAllOnly) {
  Open(MultiLineBag(true));
  edit().SetText("some text");
  ::SetFocus(ew());
  edit().SetSelStart(0);
  edit().SetSelLength(4);
  runtime::forms::Clipboard().SetText("something");
  Events();
  RightClickReadingTheMenu(ew());
  ASSERT_EQ(g_menuStates.size(), 8u);
  const bool enabled[] = {false, false, false, true, false, false, false, true};
  for (size_t i = 0; i < 8; ++i) {
    if (i == 1 || i == 6) {
      EXPECT_TRUE(g_menuStates[i] & MF_SEPARATOR);
      continue;
    }
    EXPECT_EQ((g_menuStates[i] & MF_GRAYED) == 0, enabled[i]) << "item " << i;
  }
  std::vector<std::string> events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "MouseUp 2"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "Click 2"), events.end());
}

TEST_F(TextBoxExTest, DisableContextMenuShowsNoMenu) {
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"Locked", true}, {"DisableContextMenu", true}});
  edit().SetText("some text");
  Events();
  RightClickReadingTheMenu(ew());
  EXPECT_TRUE(g_menuStates.empty());
  std::vector<std::string> events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "Click 2"), events.end());
}

// ---- modCommon --------------------------------------------------------------------------------

TEST(ModCommon, WordsOfALong) {
  LONG l = MakeLong(1, -1);
  EXPECT_EQ(static_cast<ULONG>(l), 0x0001FFFFu);
  EXPECT_EQ(LoWord(l), -1);
  EXPECT_EQ(HiWord(l), 1);
  LONG n = MakeLong(-1, 0);
  EXPECT_LT(n, 0);
  EXPECT_EQ(LoWord(n), 0);
  EXPECT_TRUE(IsNewShell());
}

TEST(ModCommon, ShiftStateAddsTheHeldKeys) {
  ptest_set_key_state(VK_CONTROL, TRUE, FALSE);
  ptest_set_key_state(VK_MENU, TRUE, FALSE);
  EXPECT_EQ(GetShiftState(), 6);
  ptest_set_key_state(VK_CONTROL, FALSE, FALSE);
  ptest_set_key_state(VK_MENU, FALSE, FALSE);
  EXPECT_EQ(GetShiftState(), 0);
}

}  // namespace
namespace {

TEST_F(TextBoxExTest, AClickFromAnotherControlPlacesTheCaretWithoutSelectingAll) {
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"Locked", true}, {"AutoHighLight", true}});
  edit().SetText("one\r\ntwo\r\nthree");
  form->txtOther.SetFocus();
  ptest_pump_messages();
  Events();
  RECT r{};
  GetWindowRect(ew(), &r);
  ptest_inject_click(PTEST_BUTTON_LEFT, r.left + 10, r.top + 20);
  ptest_pump_messages();
  Tick(25);
  EXPECT_EQ(GetFocus(), ew());
  EXPECT_EQ(edit().SelLength(), 0) << "AutoHighLight selects all only for the keyboard";
  EXPECT_EQ(Events(), (std::vector<std::string>{"MouseUp 1", "Click 1", "LineChange 1,1,3"}));
  form->txtOther.SetFocus();
  ptest_pump_messages();
  ptest_set_key_state(VK_SHIFT, TRUE, FALSE);
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
  EXPECT_EQ(GetFocus(), ew());
  EXPECT_EQ(edit().SelLength(), 15) << "tabbing in selects all";
}

}  // namespace
