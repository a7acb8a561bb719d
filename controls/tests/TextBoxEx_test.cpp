/*
 * Drives a TextBoxEx editor on a small test form through window messages, injected input and
 * late-bound calls. It checks saved properties, window styles, delayed change and caret events,
 * locked filtering, Tab indentation, key routing ahead of form shortcuts, the per-window hook
 * record, the context menu and the design-time placeholder. The fixture registers the library,
 * starts COM and switches to a virtual clock, so Tick advances time and pumps messages to fire the
 * control's timers deterministically. frmEditor records each editor event as a string that Events
 * hands back and clears, so each check sees only what happened since the previous call. A few
 * plain tests cover helpers from modCommon.
 */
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
#include <string_view>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using runtime::com::Variant;

// Test form holding the editor under test, a second text box that can take focus, and a File menu
// whose Top item is bound to Ctrl+Home. Every handler connected in the constructor appends a line
// to events or bumps shortcuts, so tests read back event order and arguments as plain strings.
class frmEditor : public Form {
 public:
  frmEditor() : Form("frmEditor") {
    SetClientSize(6000, 4500);
    // Both boxes start at 120 across, but the editor ends at 2120 down and txtOther begins at
    // 3000, so a click inside the editor's rectangle cannot land on txtOther.
    txtEdit.Move(120, 120, 4500, 2000);
    txtOther.Move(120, 3000, 3000, 285);
    mnuFile.SetCaption("&File");
    mnuFileTop.SetCaption("&Top");
    // Ctrl+Home is the shortcut the key-routing tests press; shortcuts counts how often it reaches
    // the form rather than being taken by the editor.
    mnuFileTop.SetShortcut(VK_HOME, rtCtrlMask);
    mnuFileTop.Click.connect([this] { ++shortcuts; });
    txtEdit.Change.connect([this] { events.push_back("Change"); });
    txtEdit.LineChange.connect([this](LONG line, LONG column, LONG count) {
      events.push_back("LineChange " + std::to_string(line) + "," + std::to_string(column) + "," +
                       std::to_string(count));
    });
    txtEdit.ColumnChange.connect([this](LONG line, LONG column, LONG count) {
      events.push_back("ColumnChange " + std::to_string(line) + "," + std::to_string(column) + "," +
                       std::to_string(count));
    });
    // Both arguments are references: setting code to 0 when it equals dropKey clears the key, and
    // the drop test expects the form's shortcut to fire then.
    txtEdit.KeyDown.connect([this](SHORT& code, SHORT&) {
      events.push_back("KeyDown " + std::to_string(code));
      if (code == dropKey) code = 0;
    });
    txtEdit.KeyUp.connect([this](SHORT& code, SHORT&) { events.push_back("KeyUp " + std::to_string(code)); });
    txtEdit.KeyPress.connect([this](SHORT& ascii, SHORT&) { events.push_back("KeyPress " + std::to_string(ascii)); });
    txtEdit.MouseUp.connect(
        [this](SHORT& button, SHORT&, float&, float&) { events.push_back("MouseUp " + std::to_string(button)); });
    txtEdit.Click.connect([this](SHORT& button) { events.push_back("Click " + std::to_string(button)); });
  }
  TextBoxEx txtEdit{*this, "txtEdit"};
  TextBox txtOther{*this, "txtOther"};
  Menu mnuFile{*this, "mnuFile"};
  Menu mnuFileTop{mnuFile, "mnuFileTop"};
  // Every handler appends here in arrival order; read it through the fixture's Events so it is
  // cleared between checks.
  std::vector<std::string> events;
  // Counts Ctrl+Home presses that reached the form's menu item rather than the editor.
  int shortcuts = 0;
  // Key code the KeyDown handler zeroes; -1 by default, which none of the key codes the tests send
  // matches, so nothing is dropped unless a test sets it.
  SHORT dropKey = -1;
};

class TextBoxExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test registers the library and must get exit code 0, or it stops before COM is started.
    ASSERT_EQ(testsupport::RunRegsvr({testsupport::BinaryFolder() + "/libvlcore.so"}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // With the virtual clock, timers fire only when Tick advances time, so the 25 ms delays in the
    // event tests are exact rather than wall-clock dependent.
    ptest_use_virtual_clock(TRUE);
  }
  void TearDown() override {
    // Unloads a still-loaded form first, then drops the reference, then restores the real clock
    // and leaves COM, so the form's COM objects are released while COM is still initialised.
    if (form && form->IsLoaded()) form->Unload();
    form.reset();
    ptest_use_virtual_clock(FALSE);
    CoUninitialize();
  }
  // A form whose editor starts from these saved properties (none: a new instance).
  void Open(std::optional<PropertyBag> saved = std::nullopt) {
    // A fresh form each call; the saved properties are set before Show, so they are in place when
    // the editor is first shown, and the pump lets the messages from showing run before the test
    // acts.
    form = New<frmEditor>();
    if (saved) form->txtEdit.SetSavedProperties(*saved);
    form->Show();
    ptest_pump_messages();
  }
  TextBoxEx& edit() { return form->txtEdit; }
  // Read afresh on each call because some property changes replace the edit window (see
  // ARebuildKeepsATextOver64KBAndTheSelection), which would leave a stored handle stale.
  HWND ew() { return form->txtEdit.hwnd(); }
  // Advances the virtual clock and then runs queued messages, so any timer due within ms fires
  // before Tick returns.
  void Tick(DWORD ms) {
    ptest_advance_clock(ms);
    ptest_pump_messages();
  }
  // Sends a typed character straight to the edit window with a repeat count of 1; the unsigned
  // char cast keeps characters above 127 from becoming negative wParam values.
  void Char(char c) { SendMessageA(ew(), WM_CHAR, static_cast<unsigned char>(c), 1); }
  // Returns the events seen so far and clears them; tests also call it once just to discard events
  // raised while opening.
  std::vector<std::string> Events() {
    auto e = form->events;
    form->events.clear();
    return e;
  }
  // Held by the fixture so TearDown can unload it whatever a test left behind.
  ComPtr<frmEditor> form;
};

// Saved properties for a multi-line editor, unlocked and with ScrollBars 2 unless told otherwise.
PropertyBag MultiLineBag(bool bLocked = false, LONG lScrollBars = 2) {
  return PropertyBag{{"MultiLine", true}, {"ScrollBars", lScrollBars}, {"Locked", bLocked}};
}

// ---- Saved properties -------------------------------------------------------------------------

TEST_F(TextBoxExTest, ANewInstanceSavesOnlyTheAlwaysWrittenProperties) {
  // A fresh editor given no saved properties; the bag it writes must hold exactly these six names
  // and nothing else.
  Open();
  PropertyBag bag = edit().SaveProperties();
  // The colours whose writing default is the RGB of a system colour are written while they
  // hold the system colour itself.
  EXPECT_EQ(bag.Names(), (std::vector<std::string>{"Appearance", "DisabledForeColor", "LockedBackColor",
                                                   "LockedForeColor", "MultiLine", "ScrollBars"}));
  // version reports 1.05 here; a Version read from saved properties replaces it, as the next test
  // shows.
  EXPECT_EQ(edit().version(), "1.05");
  // BackColor and LockedBackColor start as system-colour values rather than plain RGB values.
  EXPECT_EQ(edit().BackColorValue(), static_cast<LONG>(0x80000005u));
  EXPECT_EQ(edit().LockedBackColor(), static_cast<LONG>(0x8000000Fu));
  EXPECT_TRUE(edit().AutoScrollH());
  EXPECT_TRUE(edit().HideSelection());
}

TEST_F(TextBoxExTest, EverySavedPropertyIsWrittenAndReadBack) {
  Font tahoma;
  tahoma.Name = "Tahoma";
  tahoma.Size = 10;
  // Every property the editor reads, including Version, which is read but never written back.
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
  // MaxLength must reach the edit window itself as its text limit, not only the stored property.
  EXPECT_EQ(SendMessageA(ew(), EM_GETLIMITTEXT, 0, 0), 500);
  PropertyBag written = edit().SaveProperties();
  std::vector<std::string> expected{"Alignment",
                                    "Appearance",
                                    "AutoHighLight",
                                    "AutoScrollH",
                                    "AutoScrollV",
                                    "BackColor",
                                    "BorderStyle",
                                    "DisableColumnChangeEvent",
                                    "DisableContextMenu",
                                    "DisabledForeColor",
                                    "Enabled",
                                    "Font",
                                    "ForeColor",
                                    "HideSelection",
                                    "IgnoreChangeEvent",
                                    "Locked",
                                    "LockedBackColor",
                                    "LockedForeColor",
                                    "MaxLength",
                                    "MultiLine",
                                    "PasswordChar",
                                    "ScrollBars",
                                    "Text",
                                    "TrapTab"};
  EXPECT_EQ(written.Names(), expected) << "24 keys in the writing order; Version is never written";
  for (const std::string& key : expected) {
    // Font is skipped here because the written value is a font object; it is compared by name
    // below instead.
    if (key == "Font") continue;
    EXPECT_TRUE(same_property_value(written.ReadProperty(key), saved.ReadProperty(key))) << key;
  }
  EXPECT_EQ(font_from_object(written.ReadProperty("Font").punkVal).Name, "Tahoma");
  // Version from the bag replaces the built-in 1.05, and a later Setversion leaves it unchanged.
  EXPECT_EQ(edit().version(), "9.99");
  edit().Setversion("2.00");
  EXPECT_EQ(edit().version(), "9.99");
}

TEST_F(TextBoxExTest, AColourSavedAsTheCurrentSystemColourReadsBackAsTheSystemColour) {
  Open();
  // Sets the RGB that COLOR_BTNFACE currently has, not the system colour itself; the written bag
  // must then omit LockedBackColor.
  edit().SetLockedBackColor(static_cast<LONG>(GetSysColor(COLOR_BTNFACE)));
  PropertyBag written = edit().SaveProperties();
  EXPECT_FALSE(written.Contains("LockedBackColor"));
}

// ---- The window -------------------------------------------------------------------------------

TEST_F(TextBoxExTest, TheStyleFollowsTheProperties) {
  // Each case names the style and extended-style bits that must be set and those that must be
  // cleared once the four properties are applied.
  struct Case {
    bool multiLine;
    LONG scrollBars, appearance, borderStyle;
    DWORD present, absent, exPresent, exAbsent;
  };
  // Multi-line with both scroll bars sets both scroll styles and both auto-scroll styles;
  // single-line with the same ScrollBars keeps only ES_AUTOHSCROLL; Appearance 1 with BorderStyle
  // 1 gives WS_BORDER and neither edge; Appearance 2 gives the static edge and no border.
  const Case cases[] = {
      {true, 3, 0, 0, WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, 0, WS_EX_CLIENTEDGE, 0},
      {false, 3, 0, 0, ES_AUTOHSCROLL, WS_HSCROLL | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, 0, 0},
      {false, 0, 1, 1, WS_BORDER, 0, 0, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE},
      {false, 0, 2, 0, 0, WS_BORDER, WS_EX_STATICEDGE, WS_EX_CLIENTEDGE},
  };
  Open();
  // All cases run on one editor in turn, so the absent bits also check that the previous case's
  // bits were removed.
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
    // 3 is out of range: the setter must throw runtime::Error 5 and leave Appearance at its
    // default 0.
    edit().SetAppearance(3);
    FAIL() << "no error";
  } catch (const runtime::Error& e) { EXPECT_EQ(e.number(), 5); }
  EXPECT_EQ(edit().Appearance(), 0);
}

TEST_F(TextBoxExTest, ARebuildKeepsATextOver64KBAndTheSelection) {
  Open(MultiLineBag());
  std::string text;
  // Lines of roughly 30 characters are added until the text reaches at least 100000 characters,
  // well past 65535.
  for (int i = 0; text.size() < 100000; ++i) text += "<meta name=\"line\" content=\"" + std::to_string(i) + "\">\r\n";
  edit().SetText(text);
  // The selection lies past 65535 as well, so it must survive the rebuild at its full offset.
  edit().SetSelStart(70000);
  edit().SetSelLength(12);
  HWND before = ew();
  // Changing ScrollBars replaces the edit window; text and selection must be carried over to the
  // new one.
  edit().SetScrollBars(3);
  EXPECT_NE(ew(), before) << "a new window";
  EXPECT_EQ(edit().Text(), text) << "nothing cut at 65535 characters";
  EXPECT_EQ(edit().SelStart(), 70000);
  EXPECT_EQ(edit().SelLength(), 12);
  // TextInRange with only a start reads to the end: from 99990 it returns the text's last
  // characters.
  EXPECT_EQ(edit().TextInRange(99990).to_string(), text.substr(99990));
}

TEST_F(TextBoxExTest, TextInRangeTable) {
  Open();
  edit().SetText("abcdef");
  struct Case {
    LONG start, end;
    const char* expected;  // null: Empty
  };
  // Worked cases on "abcdef": end 0 reads to the end, so (2,0) gives "cdef"; (1,3) gives "bc",
  // characters 1 and 2; (1,6) and a negative start give an Empty variant rather than a string.
  for (const Case& c : {Case{2, 0, "cdef"}, Case{1, 3, "bc"}, Case{1, 6, nullptr}, Case{-1, 0, nullptr}}) {
    Variant v = edit().TextInRange(c.start, c.end);
    if (c.expected) EXPECT_EQ(v.to_string(), c.expected) << c.start << "," << c.end;
    else EXPECT_EQ(v.vt, VT_EMPTY) << c.start << "," << c.end;
  }
}

TEST_F(TextBoxExTest, SelectionMembers) {
  Open();
  edit().SetText("0123456789abc");
  // Setting the start alone after new text leaves an empty selection.
  edit().SetSelStart(5);
  EXPECT_EQ(edit().SelLength(), 0);
  edit().SetSelLength(3);
  EXPECT_EQ(edit().SelText(), "567");
  // Appends "XYZ" after the 13 characters; the selection of 3 characters at 5 must stay where it
  // was.
  edit().SetTextAppend("XYZ");
  EXPECT_EQ(edit().Text(), "0123456789abcXYZ");
  EXPECT_EQ(edit().SelStart(), 5) << "TextAppend leaves the selection";
  EXPECT_EQ(edit().SelLength(), 3);
  edit().SetLeftMargin(30);
  EXPECT_EQ(edit().LeftMargin(), 30);
  // Setting one margin must not change the other.
  edit().SetRightMargin(7);
  EXPECT_EQ(edit().LeftMargin(), 30);
  EXPECT_EQ(edit().RightMargin(), 7);
}

TEST_F(TextBoxExTest, AWideControlKeepsItsWidthWithoutAnOverflow) {
  Open(MultiLineBag());
  // 3000 pixels is 45000 twips, more than a 16-bit number holds.
  edit().Extender().SetWidth(45000);
  // The extender's width change arrives as messages; the pump lets the window be resized before it
  // is measured.
  ptest_pump_messages();
  RECT r{};
  GetWindowRect(ew(), &r);
  EXPECT_EQ(r.right - r.left, 3000);
}

TEST_F(TextBoxExTest, LockedChangesTheColoursWithoutANewWindow) {
  Open();
  HWND before = ew();
  // Colour first, then Locked: switching to locked must recolour the existing window rather than
  // create a new one.
  edit().SetLockedBackColor(0x00FFFF);
  edit().SetLocked(true);
  EXPECT_EQ(ew(), before);
  HDC dc = GetDC(ew());
  // Asks the parent for the editor's colours the way Windows does before painting; the brush and
  // the DC colours show which colours are in use.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(GetParent(ew()), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ew())));
  EXPECT_NE(brush, nullptr);
  EXPECT_EQ(GetBkColor(dc), COLORREF(0x00FFFF));
  // The text colour expected is the current COLOR_GRAYTEXT, with LockedForeColor left at its
  // default.
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_GRAYTEXT));
  ReleaseDC(ew(), dc);
}

// ---- Delayed events ---------------------------------------------------------------------------

TEST_F(TextBoxExTest, TwoCharactersWithin25msRaiseOneChangeAfterTheLast) {
  Open(MultiLineBag());
  // Discards events raised while opening.
  Events();
  // Timeline: "a" at 0 ms, "b" at 10 ms; at 34 ms, 24 ms after "b", no Change yet; at 35 ms, 25 ms
  // after "b", exactly one Change, so each character restarts the 25 ms wait.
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
  // With ColumnChange disabled, another step right must raise none.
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
  // Unloads while the 25 ms change timer is pending; 100 ms later the Change handler connected
  // above must still not have run.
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
  // A key-down followed by its character yields KeyDown 65 twice and then KeyPress 97, the ASCII
  // code of "a".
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
  // Every way to edit through a message: a typed character, Backspace, the control characters
  // labelled Ctrl+V and Ctrl+X, Delete with and without Shift, Shift+Insert, and the three edit
  // messages.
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
  // The clipboard holds other text first, so any paste would show in the text, and the clipboard
  // check below shows whether a cut copied.
  runtime::forms::Clipboard().SetText("pasted");
  for (const Case& c : cases) {
    // Each case starts with "keep" selected.
    edit().SetSelStart(0);
    edit().SetSelLength(4);
    // Shift is held for just this message and released at once, so it cannot leak into the next
    // case.
    ptest_set_key_state(VK_SHIFT, c.shift, FALSE);
    SendMessageA(ew(), c.msg, c.wParam, 1);
    ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
    EXPECT_EQ(edit().Text(), "keep me") << c.what;
  }
  // One of the cut attempts still copied the selected "keep" to the clipboard without removing it
  // from the text.
  EXPECT_EQ(runtime::forms::Clipboard().GetText(), "keep") << "a locked cut is a copy";
  // CanEditPerform agrees: cut and paste are refused while locked, copy is allowed.
  EXPECT_FALSE(edit().CanEditPerform(WM_CUT));
  EXPECT_TRUE(edit().CanEditPerform(WM_COPY));
  EXPECT_FALSE(edit().CanEditPerform(WM_PASTE));
}

// ---- Tab indentation --------------------------------------------------------------------------

TEST_F(TextBoxExTest, TabIndentsAndShiftTabOutdentsTheSelectedLines) {
  // selStart and selLength are turned into an EM_SETSEL range of start to start plus length.
  struct Case {
    const char* what;
    const char* text;
    LONG selStart, selLength;
    bool shift;
    const char* expected;
    LONG expectStart, expectLength;  // -1: not checked
  };
  // Tab stops every 4 columns: a caret at column 2 adds 2 spaces, at column 4 adds 4. Three whole
  // lines of 15 characters gain 4 spaces each, 27 in all, and stay selected. A selection starting
  // inside a line covers that whole line, 0 to 16. A selection ending at a line's start leaves
  // that line alone. Shift+Tab takes the 4 leading spaces off lines that have them: 23 characters
  // become 15.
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
  // TrapTab makes Tab reach the editor instead of moving the focus.
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"TrapTab", true}});
  for (const Case& c : cases) {
    edit().SetText(c.text);
    ::SetFocus(ew());
    SendMessageA(ew(), EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selStart + c.selLength);
    ptest_set_key_state(VK_SHIFT, c.shift, FALSE);
    // The key goes through the injected input queue, so DoEvents must run before the text is
    // checked.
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
  // Ten words of 6 characters and twenty of 7 give 200 characters without a line break, long
  // enough to wrap.
  for (int i = 0; i < 30; ++i) longLine += "word" + std::to_string(i) + " ";
  const std::string text = longLine + "\r\nshort\r\nlast";
  edit().SetText(text);
  // More than 3 display lines for 3 text lines shows the first one wraps.
  ASSERT_GT(edit().LineCount(), 3) << "the first line wraps";
  ::SetFocus(ew());
  SendMessageA(ew(), EM_SETSEL, 0, static_cast<LPARAM>(text.size()));
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  // Indentation goes by the CRLF-separated lines, so the wrapped line gains one indent, not one
  // per display line.
  EXPECT_EQ(edit().Text(), "    " + longLine + "\r\n    short\r\n    last") << "no character lost";
}

TEST_F(TextBoxExTest, ALockedEditorSwallowsTabWithoutIndenting) {
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"TrapTab", true}, {"Locked", true}});
  edit().SetText("one\r\ntwo");
  ::SetFocus(ew());
  SendMessageA(ew(), EM_SETSEL, 0, 8);
  // Locked with TrapTab: the editor takes Tab, so focus stays, yet the text is left unchanged.
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  EXPECT_EQ(edit().Text(), "one\r\ntwo");
  EXPECT_EQ(form->ActiveControl(), &form->txtEdit);
}

TEST_F(TextBoxExTest, WithoutTrapTabKeyTabMovesTheFocus) {
  Open(MultiLineBag());
  ::SetFocus(ew());
  // Without TrapTab, Tab moves the focus on to txtOther.
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  EXPECT_EQ(form->ActiveControl(), &form->txtOther);
}

// With a limit, an indentation that would pass it does nothing but beep: no character is lost.
TEST_F(TextBoxExTest, AnIndentationPastMaxLengthBeepsAndKeepsTheText) {
  const std::string line(64, 'x');
  // 64 + 2 + 64 + 2 + 58 + 6 = 196 characters.
  const std::string lines = line + "\r\n" + line + "\r\n" + line.substr(0, 58) + "editor";
  struct Case {
    const char* what;
    LONG maxLength;
    std::string text;
    LONG selStart, selLength;
    bool indented;
  };
  // Worked numbers: "abcd" with the caret at column 4 needs 4 spaces, 8 characters, over a limit
  // of 6 but within 8; "one\r\ntwo" gains 4 spaces per line, 16 characters, within 18.
  const Case cases[] = {
      {"three long lines past the limit", 70, lines, 0, static_cast<LONG>(lines.size()), false},
      {"the caret's spaces past the limit", 6, "abcd", 4, 0, false},
      {"two lines that fit exactly", 18, "one\r\ntwo", 0, 8, true},
      {"the caret's spaces that fit", 8, "abcd", 4, 0, true},
  };
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"TrapTab", true}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit().SetMaxLength(c.maxLength);
    edit().SetText(c.text);
    ::SetFocus(ew());
    SendMessageA(ew(), EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selStart + c.selLength);
    // Beep count before the key; each case must add exactly one beep or none.
    const int beeps = ptest_message_beep_count();
    ptest_inject_key_press(VK_TAB);
    runtime::DoEvents();
    if (c.indented) {
      EXPECT_EQ(ptest_message_beep_count(), beeps);
      EXPECT_GT(edit().Text().size(), c.text.size());
      EXPECT_LE(edit().Text().size(), static_cast<size_t>(c.maxLength));
    } else {
      EXPECT_EQ(ptest_message_beep_count(), beeps + 1);
      EXPECT_EQ(edit().Text(), c.text);
      // A refused indent also keeps the selection as it was.
      EXPECT_EQ(edit().SelStart(), c.selStart);
      EXPECT_EQ(edit().SelLength(), c.selLength);
    }
  }
}

// ---- Keys before the host ---------------------------------------------------------------------

TEST_F(TextBoxExTest, NavigationKeysReachTheControlBeforeTheFormsShortcuts) {
  Open(MultiLineBag());
  edit().SetText("one\r\ntwo");
  ::SetFocus(ew());
  // Caret at 8, the end of "one\r\ntwo", so Ctrl+Home has somewhere to move.
  edit().SetSelStart(8);
  Events();
  // Ctrl is held around the Home press, making it match the form's Ctrl+Home shortcut.
  ptest_inject_key(VK_CONTROL, TRUE);
  ptest_inject_key_press(VK_HOME);
  ptest_inject_key(VK_CONTROL, FALSE);
  runtime::DoEvents();
  EXPECT_EQ(form->shortcuts, 0) << "the control took Ctrl+Home first";
  EXPECT_EQ(edit().SelStart(), 0);
  // Ctrl's key-down and key-up arrive once each, Home's twice each, in exactly this order.
  const std::vector<std::string> expected{"KeyDown 17", "KeyDown 36", "KeyDown 36", "KeyUp 36", "KeyUp 36", "KeyUp 17"};
  EXPECT_EQ(Events(), expected) << "the control's own key-up at once, then the real one";
}

TEST_F(TextBoxExTest, AKeyDownHandlerThatDropsTheKeyLeavesItToTheForm) {
  Open(MultiLineBag());
  edit().SetText("one\r\ntwo");
  ::SetFocus(ew());
  edit().SetSelStart(8);
  // Dropping VK_HOME in KeyDown gives the key up, so the form's shortcut must run once.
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
  // The window property name joins a fixed prefix with the handle in decimal, so each edit window
  // has its own name.
  EXPECT_EQ(IPAOHookPropertyName(own), "m_IPAOHookStruct_ID:" + std::to_string(reinterpret_cast<LONG_PTR>(own)));
  IOleInPlaceActiveObject* record = IPAOHookRecord(own);
  ASSERT_NE(record, nullptr);
  // The record is stored as that window property.
  EXPECT_EQ(GetPropA(own, IPAOHookPropertyName(own).c_str()), record);
  ComPtr<IOleInPlaceActiveObject> same;
  // Asking the record for its own interface returns the record itself.
  ASSERT_EQ(record->QueryInterface(IID_IOleInPlaceActiveObject, same.put_void()), S_OK);
  EXPECT_EQ(same.get(), record);
  ComPtr<IOleWindow> window;
  // Other interfaces are answered by the control's in-place active object, not by the record.
  ASSERT_EQ(record->QueryInterface(IID_IOleWindow, window.put_void()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(window.get()), static_cast<IUnknown*>(edit().InPlaceActiveObject()))
      << "the control's own object answers";
  HWND answered = nullptr;
  // GetWindow answers with the editor's own handle.
  EXPECT_EQ(record->GetWindow(&answered), S_OK);
  EXPECT_EQ(answered, own);
}

TEST_F(TextBoxExTest, TheFocusHandsTheRecordToTheFormAndTheEndTakesItBack) {
  Open();
  ::SetFocus(ew());
  IOleInPlaceActiveObject* record = IPAOHookRecord(edit().hWnd());
  // Focusing the editor makes its record the form's active object.
  EXPECT_EQ(form->ActiveObject(), record);
  HWND own = edit().hWnd();
  // Unload must clear the form's active object and remove the window property named after the
  // handle saved above.
  form->Unload();
  EXPECT_EQ(form->ActiveObject(), nullptr) << "the host lets go before the record stops";
  EXPECT_EQ(GetPropA(own, IPAOHookPropertyName(own).c_str()), nullptr);
}

// Form with two editors and nothing else, to check that each window gets a separate hook record.
class frmTwo : public Form {
 public:
  frmTwo() : Form("frmTwo") { SetClientSize(6000, 4500); }
  TextBoxEx txtOne{*this, "txtOne"};
  TextBoxEx txtTwo{*this, "txtTwo"};
};

TEST_F(TextBoxExTest, TwoEditorsHaveTwoRecords) {
  // Built directly rather than through Open, so the fixture's form stays null and this test
  // unloads its own form.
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

// Message-filter hook: the first time a menu window is active and nothing has been recorded, it
// stores each item's state by position and ends the menu, so the modal menu loop started by the
// right click returns; the empty check keeps later calls from recording twice.
LRESULT CALLBACK ReadMenuAndClose(int code, WPARAM wParam, LPARAM lParam) {
  if (HWND popup = ptest_active_menu_window(); popup && g_menuStates.empty()) {
    auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
      g_menuStates.push_back(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
    EndMenu();
  }
  // Every message is passed on; the hook never swallows one.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A right click into the editor; a menu that opens is read into g_menuStates and closed.
void RightClickReadingTheMenu(HWND editor) {
  // Clears old states so an empty result means no menu opened; the hook is installed for this
  // thread only, around the click and the messages it triggers, and removed afterwards.
  g_menuStates.clear();
  HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, ReadMenuAndClose, nullptr, GetCurrentThreadId());
  RECT r{};
  GetWindowRect(editor, &r);
  // Right click 20 pixels right and 10 down from the editor's top-left corner.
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
  // The clipboard holds text, so a disabled paste item is due to Locked, not to an empty
  // clipboard.
  runtime::forms::Clipboard().SetText("something");
  Events();
  RightClickReadingTheMenu(ew());
  ASSERT_EQ(g_menuStates.size(), 8u);
  // Eight items with separators at positions 1 and 6; only positions 3 and 7 may be enabled.
  const bool enabled[] = {false, false, false, true, false, false, false, true};
  for (size_t i = 0; i < 8; ++i) {
    if (i == 1 || i == 6) {
      EXPECT_TRUE(g_menuStates[i] & MF_SEPARATOR);
      continue;
    }
    EXPECT_EQ((g_menuStates[i] & MF_GRAYED) == 0, enabled[i]) << "item " << i;
  }
  // The right click must still raise MouseUp and Click with button 2.
  std::vector<std::string> events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "MouseUp 2"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "Click 2"), events.end());
}

TEST_F(TextBoxExTest, DisableContextMenuShowsNoMenu) {
  Open(PropertyBag{{"MultiLine", true}, {"ScrollBars", LONG(2)}, {"Locked", true}, {"DisableContextMenu", true}});
  edit().SetText("some text");
  Events();
  RightClickReadingTheMenu(ew());
  // With DisableContextMenu the hook never sees a menu, yet Click 2 is still raised.
  EXPECT_TRUE(g_menuStates.empty());
  std::vector<std::string> events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "Click 2"), events.end());
}

// ---- Members by name --------------------------------------------------------------------------

Variant CallByName(IDispatch* object, const char* name, WORD flags, std::vector<Variant> args = {},
                   HRESULT* failed = nullptr) {
  // Late-bound call helper: looks up the name, then invokes it with the given flags and arguments,
  // returning the result variant.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  EXPECT_EQ(hr, S_OK) << name;
  // DISPPARAMS lists arguments last to first, so they are copied in reverse.
  std::vector<VARIANT> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*it);
  // A property put needs the named argument DISPID_PROPERTYPUT; other calls pass no named
  // arguments.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(reversed.size()),
                    flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  Variant result;
  EXCEPINFO info{};
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.put(), &info, nullptr);
  // Invoke may fill the EXCEPINFO strings on failure; each is freed whether set or not.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  // With failed given, a failing call is reported to the caller instead of failing the test.
  if (failed) *failed = hr;
  else EXPECT_EQ(hr, S_OK) << name;
  return result;
}

// Every member of the control answers a late-bound call, and a written value reads back.
TEST_F(TextBoxExTest, EveryMemberAnswersByName) {
  Open(MultiLineBag());
  IDispatch* control = edit().dispatch();
  struct Case {
    const char* name;
    Variant written;  // empty: read only
    Variant expected;
  };
  // Writes run in order on one editor, so later reads depend on earlier writes: SelStart 2 and
  // SelLength 3 over the written Text select "cde", and the two-line Text gives LineCount 2.
  // version accepts a write yet reads back 1.05.
  const Case properties[] = {
      {"Appearance", Variant(LONG(2)), Variant(LONG(2))},
      {"BackColor", Variant(LONG(0x00FF00)), Variant(LONG(0x00FF00))},
      {"ForeColor", Variant(LONG(0x0000FF)), Variant(LONG(0x0000FF))},
      {"MultiLine", Variant(true), Variant(true)},
      {"ScrollBars", Variant(LONG(3)), Variant(LONG(3))},
      {"BorderStyle", Variant(LONG(1)), Variant(LONG(1))},
      {"Alignment", Variant(LONG(2)), Variant(LONG(2))},
      {"DisableColumnChangeEvent", Variant(true), Variant(true)},
      {"DisableContextMenu", Variant(true), Variant(true)},
      {"DisabledForeColor", Variant(LONG(0x808080)), Variant(LONG(0x808080))},
      {"Enabled", Variant(true), Variant(true)},
      {"HideSelection", Variant(false), Variant(false)},
      {"Locked", Variant(true), Variant(true)},
      {"LockedBackColor", Variant(LONG(0xFFFFFF)), Variant(LONG(0xFFFFFF))},
      {"LockedForeColor", Variant(LONG(0x000000)), Variant(LONG(0x000000))},
      {"MaxLength", Variant(LONG(500)), Variant(LONG(500))},
      {"AutoScrollH", Variant(false), Variant(false)},
      {"AutoScrollV", Variant(false), Variant(false)},
      {"Text", Variant("abcdef\r\nline two"), Variant("abcdef\r\nline two")},
      {"SelStart", Variant(LONG(2)), Variant(LONG(2))},
      {"SelLength", Variant(LONG(3)), Variant(LONG(3))},
      {"SelText", Variant(), Variant("cde")},
      {"AutoHighLight", Variant(true), Variant(true)},
      {"IgnoreChangeEvent", Variant(true), Variant(true)},
      {"IsDirty", Variant(true), Variant(true)},
      {"version", Variant("9.99"), Variant("1.05")},
      {"LeftMargin", Variant(LONG(9)), Variant(LONG(9))},
      {"RightMargin", Variant(LONG(7)), Variant(LONG(7))},
      {"PasswordChar", Variant(""), Variant("")},
      {"TrapTabKey", Variant(true), Variant(true)},
      {"LineCount", Variant(), Variant(LONG(2))},
      {"CurrentLine", Variant(), Variant(LONG(0))},
      {"FirstVisibleLine", Variant(), Variant(LONG(0))},
      {"hwnd", Variant(), Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(ew())))},
  };
  for (const Case& c : properties) {
    SCOPED_TRACE(c.name);
    // Read-only members skip the put and are only read.
    if (c.written.vt != VT_EMPTY) CallByName(control, c.name, DISPATCH_PROPERTYPUT, {c.written});
    if (std::string_view(c.name) == "hwnd")  // the writes above re-created the window
      EXPECT_EQ(CallByName(control, c.name, DISPATCH_PROPERTYGET).to_long(),
                static_cast<LONG>(reinterpret_cast<LONG_PTR>(ew())));
    else EXPECT_EQ(CallByName(control, c.name, DISPATCH_PROPERTYGET).to_string(), c.expected.to_string());
  }
  // Write only, methods and members with arguments.
  CallByName(control, "SelStart", DISPATCH_PROPERTYPUT, {Variant(LONG(1))});
  // After SelStart 1, the append adds "!" at the end and keeps the caret at 1.
  CallByName(control, "TextAppend", DISPATCH_PROPERTYPUT, {Variant("!")});
  EXPECT_EQ(edit().Text(), "abcdef\r\nline two!");
  EXPECT_EQ(edit().SelStart(), 1) << "the append leaves the selection";
  HRESULT hr = S_OK;
  // Reading the write-only TextAppend must fail; failed takes the HRESULT so the helper does not
  // flag it.
  CallByName(control, "TextAppend", DISPATCH_PROPERTYGET, {}, &hr);
  EXPECT_NE(hr, S_OK) << "TextAppend cannot be read";
  // TextInRange from 2 with the optional end omitted reads to the end.
  EXPECT_EQ(CallByName(control, "TextInRange", DISPATCH_METHOD, {Variant(LONG(2))}).to_string(), "cdef\r\nline two!");
  EXPECT_EQ(CallByName(control, "TextInRange", DISPATCH_METHOD, {Variant(LONG(1)), Variant(LONG(3))}).to_string(),
            "bc");
  EXPECT_EQ(CallByName(control, "TextInRange", DISPATCH_METHOD, {Variant(LONG(-1))}).vt, VT_EMPTY);
  EXPECT_EQ(CallByName(control, "LineForCharacterIndex", DISPATCH_METHOD, {Variant(LONG(9))}).to_long(), 1);
  LONG x = -1, y = -1;
  // GetPosFromChar returns x and y through by-reference arguments, so this call is built by hand:
  // refs[2] is the first argument, character index 8, and refs[0] the last, y.
  VARIANT refs[3];
  refs[2].vt = VT_I4;
  refs[2].lVal = 8;
  refs[1].vt = VT_I4 | VT_BYREF;
  refs[1].plVal = &x;
  refs[0].vt = VT_I4 | VT_BYREF;
  refs[0].plVal = &y;
  LPOLESTR name[] = {const_cast<LPOLESTR>("GetPosFromChar")};
  DISPID id = DISPID_UNKNOWN;
  ASSERT_EQ(control->GetIDsOfNames(IID_NULL, name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  DISPPARAMS params{refs, nullptr, 3, 0};
  ASSERT_EQ(control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  LONG ex = 0, ey = 0;
  // The direct call gives the coordinates the late-bound call must match.
  edit().GetPosFromChar(8, ex, ey);
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);
  EXPECT_GT(y, 0) << "character 8 starts the second line";
  // ScrollToLine with 2 puts the caret at 8, the start of the second text line.
  CallByName(control, "ScrollToLine", DISPATCH_METHOD, {Variant(LONG(2))});
  EXPECT_EQ(edit().SelStart(), 8);
  CallByName(control, "ScrollCaret", DISPATCH_METHOD);
  CallByName(control, "Refresh", DISPATCH_METHOD);
  // Locked was set true in the loop; it is cleared so the cut below can edit.
  CallByName(control, "Locked", DISPATCH_PROPERTYPUT, {Variant(false)});
  // From SelStart 8, four characters select "line", so the cut leaves "abcdef\r\n two!".
  CallByName(control, "SelLength", DISPATCH_PROPERTYPUT, {Variant(LONG(4))});
  EXPECT_TRUE(CallByName(control, "CanEditPerform", DISPATCH_METHOD, {Variant(LONG(WM_CUT))}).to_bool());
  CallByName(control, "EditPerform", DISPATCH_METHOD, {Variant(LONG(WM_CUT))});
  EXPECT_EQ(edit().Text(), "abcdef\r\n two!");
  // Only the variant type is checked for these two reads.
  EXPECT_EQ(CallByName(control, "CurrentColumn", DISPATCH_PROPERTYGET).vt, VT_I4);
  EXPECT_EQ(CallByName(control, "MsgResponse", DISPATCH_PROPERTYGET).vt, VT_I4);
  // The font: a copy at run time, and a new font given by name reaches the edit window.
  Variant font = CallByName(control, "Font", DISPATCH_PROPERTYGET);
  ASSERT_EQ(font.vt, VT_DISPATCH);
  Font big;
  big.Name = "Tahoma";
  big.Size = 14;
  CallByName(control, "Font", DISPATCH_PROPERTYPUT, {Variant(make_std_font(big).get())});
  EXPECT_EQ(edit().Font().Size, 14);
  // The handle the edit window reports through WM_GETFONT must be the one made from the control's
  // new font.
  EXPECT_EQ(SendMessageA(ew(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font_handle(edit().Font())));
  // Text is the default member.
  Variant value;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // DISPID_VALUE with no arguments reads the default member, which must equal Text.
  ASSERT_EQ(control->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.put(),
                            nullptr, nullptr),
            S_OK);
  EXPECT_EQ(value.to_string(), edit().Text());
}

// ---- Design mode ------------------------------------------------------------------------------

// At design time there is no edit window; the placeholder keeps the control one text line plus
// its border high, and shows the name the container knows it by.
TEST_F(TextBoxExTest, AtDesignTimeTheControlKeepsItsMinimumHeightAndRepaintsForANewName) {
  struct Case {
    const char* what;
    PropertyBag bag;
    LONG border;
  };
  // Border height in pixels added to one text line: 6 for either edge, 4 for flat with a frame, 2
  // for flat without one.
  const Case cases[] = {
      {"sunken edge", PropertyBag{{"Appearance", LONG(0)}}, 6},
      {"static edge", PropertyBag{{"Appearance", LONG(2)}}, 6},
      {"flat with a frame", PropertyBag{{"Appearance", LONG(1)}, {"BorderStyle", LONG(1)}}, 4},
      {"flat without a frame", PropertyBag{{"Appearance", LONG(1)}}, 2},
      {"flat with its text", PropertyBag{{"Appearance", LONG(1)}, {"Text", "Tall\nline"}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds its own form and puts it in design mode before applying the bag, so no edit
    // window exists; ew() is null and drawing uses hWnd instead.
    form = New<frmEditor>();
    form->set_design_mode(true);
    form->txtEdit.SetSavedProperties(c.bag);
    form->Show();
    ptest_pump_messages();
    EXPECT_EQ(ew(), nullptr);
    // The height is shrunk far below one text line; the control must grow back to its minimum.
    edit().SetHeight(15);  // one pixel
    ptest_pump_messages();
    HDC dc = GetDC(edit().hWnd());
    HGDIOBJ old = SelectObject(dc, font_handle(edit().Font()));
    // Text height is measured with the control's font on a sample: the saved text when there is
    // one, otherwise "HHHHWWWW".
    const std::string sample = edit().Text().empty() && c.bag.ReadProperty("Text", Variant("")).to_string().empty()
                                   ? "HHHHWWWW"
                                   : c.bag.ReadProperty("Text", Variant("")).to_string();
    SIZE size{};
    GetTextExtentPoint32A(dc, sample.c_str(), static_cast<int>(sample.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(edit().hWnd(), dc);
    RECT client{};
    GetClientRect(edit().hWnd(), &client);
    // Client height is border plus text height; for example a flat control without a frame and a
    // font measuring 16 pixels would give 2 + 16 = 18.
    EXPECT_EQ(client.bottom, c.border + size.cy);
    // A new display name repaints the placeholder over what was drawn on it; another ambient
    // change does not.
    constexpr COLORREF kRed = RGB(255, 0, 0);
    HDC screen = GetDC(edit().hWnd());
    HBRUSH red = CreateSolidBrush(kRed);
    // Paints the whole client area red, so a repaint shows as the red pixels vanishing.
    FillRect(screen, &client, red);
    DeleteObject(red);
    const int area = client.right * client.bottom;
    ASSERT_EQ(ptest_count_pixels(screen, &client, kRed), area);
    edit().AmbientChanged("BackColor");
    EXPECT_EQ(ptest_count_pixels(screen, &client, kRed), area);
    edit().AmbientChanged("DisplayName");
    EXPECT_EQ(ptest_count_pixels(screen, &client, kRed), 0);
    ReleaseDC(edit().hWnd(), screen);
    // Unloads and releases this case's form before the next case replaces it.
    form->Unload();
    form.reset();
  }
}

// ---- modCommon --------------------------------------------------------------------------------

TEST(ModCommon, WordsOfALong) {
  // MakeLong(1, -1) puts 1 in the high word and -1, 0xFFFF, in the low word, giving 0x0001FFFF;
  // LoWord reads the low word back as signed -1.
  LONG l = MakeLong(1, -1);
  EXPECT_EQ(static_cast<ULONG>(l), 0x0001FFFFu);
  EXPECT_EQ(LoWord(l), -1);
  EXPECT_EQ(HiWord(l), 1);
  // A high word of -1 sets the sign bit, so the LONG is negative, 0xFFFF0000, with a low word of
  // 0.
  LONG n = MakeLong(-1, 0);
  EXPECT_LT(n, 0);
  EXPECT_EQ(LoWord(n), 0);
  // IsNewShell must report true in the test environment.
  EXPECT_TRUE(IsNewShell());
}

TEST(ModCommon, ShiftStateAddsTheHeldKeys) {
  // Ctrl and Alt held give 6 and releasing both gives 0; the keys are released at the end so later
  // tests do not see them held.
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
  // Focus starts on txtOther, so the click arrives from another control.
  form->txtOther.SetFocus();
  ptest_pump_messages();
  Events();
  RECT r{};
  GetWindowRect(ew(), &r);
  // Left click 10 pixels right and 20 down from the editor's top-left corner.
  ptest_inject_click(PTEST_BUTTON_LEFT, r.left + 10, r.top + 20);
  ptest_pump_messages();
  // Tick lets the 25 ms caret check run, so its LineChange is among the events read below.
  Tick(25);
  EXPECT_EQ(GetFocus(), ew());
  EXPECT_EQ(edit().SelLength(), 0) << "AutoHighLight selects all only for the keyboard";
  EXPECT_EQ(Events(), (std::vector<std::string>{"MouseUp 1", "Click 1", "LineChange 1,1,3"}));
  form->txtOther.SetFocus();
  ptest_pump_messages();
  // Shift+Tab from txtOther brings focus back by keyboard; with AutoHighLight all 15 characters of
  // "one\r\ntwo\r\nthree" must then be selected.
  ptest_set_key_state(VK_SHIFT, TRUE, FALSE);
  ptest_inject_key_press(VK_TAB);
  runtime::DoEvents();
  ptest_set_key_state(VK_SHIFT, FALSE, FALSE);
  EXPECT_EQ(GetFocus(), ew());
  EXPECT_EQ(edit().SelLength(), 15) << "tabbing in selects all";
}

}  // namespace
