/*
 * Tests the wraxStatusBar control end to end by hosting it on a form, driving it through its C++
 * members, late-bound calls and injected input, and checking the results in the native status
 * window with SB_ messages. Each StatusBarTest registers the library, shows a frmMain holding the
 * bar and an image-list user control, and pumps messages before the test body runs. Helpers read
 * parts, texts and rectangles back from the status window, and errors are caught with raised and
 * compared by number, source and description. DrawnPanelsTest runs on the virtual clock with Caps
 * Lock and Num Lock cleared, so a test moves the bar's timer-driven panels forward with
 * ptest_advance_clock and ptest_pump_messages.
 */
#include "wraxStatusBar.h"

#include "component_library_test.h"
#include "raised_error.h"

#include "runtime/app.h"
#include "runtime/date_time.h"
#include "runtime/format.h"
#include "runtime/error.h"
#include "runtime/forms/user_control.h"
#include "runtime/forms/forms.h"

#include <commctrl.h>
#include <platform/testing.h>
#include <wingdi.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using runtime::com::Variant;
using testsupport::raised;
using testsupport::Raised;

// At 15 twips per pixel, the 6000-twip client width of both forms gives every layout below a bar
// 400 pixels wide.
constexpr int kClientWidth = 400;  // pixels: 6000 twips

// Stands in for the common-controls image-list control: it makes its list when it first draws.
class ucImageList : public UserControl {
 public:
  ucImageList(Container& container, std::string_view name) : UserControl(container, name, "ImageList") {}
  // The list is created by Draw and belongs to this control, so it is destroyed here. A control
  // whose Draw never ran holds null and frees nothing.
  ~ucImageList() override {
    if (list) ImageList_Destroy(list);
  }
  // Stays null until the first Draw, and is answered through hImageList as a LONG.
  HIMAGELIST list = nullptr;
  // Counts Draw calls, so a test can check that the bar draws the control exactly once when it
  // takes the control's list.
  int draws = 0;
  // When set, reading hImageList raises runtime error 91 instead of answering the handle.
  bool broken = false;

 private:
  void define_members(LateMembers& m) override {
    // The base members are defined first and these are added to them.
    UserControl::define_members(m);
    // ListImages(1) answers an object whose Draw makes the list; here the control itself.
    m.method("ListImages", [this](runtime::com::Args&) { return Variant(dispatch()); });
    // Only the first call creates the list, and later calls just count. The 24-pixel image width
    // is what the bar uses as icon room, so a 100-pixel panel with an icon comes out 124 pixels
    // wide.
    m.method("Draw", [this](runtime::com::Args&) {
      ++draws;
      if (!list) {
        list = ImageList_Create(24, 24, ILC_COLOR32, 1, 1);
        HBITMAP image = CreateBitmap(24, 24, 1, 32, nullptr);
        // ImageList_Add copies the bitmap into the list, so the bitmap can be deleted right after.
        ImageList_Add(list, image, nullptr);
        DeleteObject(image);
      }
      return Variant();
    });
    // Answers the list handle in the same LONG form that handle_value produces for a list handed
    // in directly.
    m.property<LONG>("hImageList", [this] {
      if (broken) runtime::raise(91);
      return static_cast<LONG>(reinterpret_cast<LONG_PTR>(list));
    });
  }
};

class frmMain : public Form {
 public:
  // 6000 by 4500 twips is a client area of 400 by 300 pixels.
  frmMain() : Form("frmMain") { SetClientSize(6000, 4500); }
  wraxStatusBar wraxStatus{*this, "wraxStatus"};
  ucImageList imlIcons{*this, "imlIcons"};
};

class frmSaved : public Form {
 public:
  // The saved properties are set before the form is shown, so the bar reads them when it
  // initializes rather than through its setters.
  frmSaved() : Form("frmSaved") {
    SetClientSize(6000, 4500);
    wraxStatus.SetAlign(rtAlignBottom);
    // The bag holds SizeGrip first and SimpleMode last. PropertiesAreReadInOrder expects them to
    // end with Saved text shown in simple mode and saved back under these names in this order.
    wraxStatus.SetSavedProperties({{"SizeGrip", Variant(false)},
                                   {"BackColor", Variant(LONG(0x00FFFF))},
                                   {"SimpleText", Variant("Saved text")},
                                   {"SimpleStyle", Variant(LONG(0))},
                                   {"SimpleMode", Variant(true)}});
  }
  wraxStatusBar wraxStatus{*this, "wraxStatus"};
};

std::vector<int> parts(HWND status) {
  int edges[256]{};
  // SB_GETPARTS fills up to 256 right edges and returns the count of parts. The buffer therefore
  // also holds the 255 parts of the largest bar a test builds.
  auto n = static_cast<int>(SendMessageA(status, SB_GETPARTS, 256, reinterpret_cast<LPARAM>(edges)));
  return std::vector<int>(edges, edges + n);
}

std::string part_text(HWND status, int part) {
  char buffer[512]{};
  // Part numbers start at 0, one less than panel indexes. Part 255 is the simple-mode part, which
  // is where the simple text is read.
  SendMessageA(status, SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// The room the layout leaves the last of several panels for the size grip: three quarters of
// the bar's 21 pixels, rounded down.
constexpr LONG kBarHeight = 21;
// Worked: 21 times three quarters is 15.75, which rounds down to 15 pixels.
constexpr LONG kGripRoom = 15;

// An image list of 16-by-16 images made from one plain bitmap.
HIMAGELIST make_image_list(int images) {
  // The single strip bitmap is 16 times images wide, and ImageList_Add cuts it into that many
  // 16-pixel images. The caller owns the list; the fixture's list field gets it destroyed in
  // TearDown.
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, images, 1);
  HBITMAP strip = CreateBitmap(16 * images, 16, 1, 32, nullptr);
  ImageList_Add(list, strip, nullptr);
  DeleteObject(strip);
  return list;
}

// Gives the list in the long handle form that SetImageList accepts besides an image-list object.
Variant handle_value(HIMAGELIST list) { return Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(list))); }

class StatusBarTest : public ComponentLibraryTest {
 protected:
  void SetUp() override {
    ComponentLibraryTest::SetUp();
    // If registration or CoInitialize failed, no form is made. TearDown still runs and finds form
    // null.
    if (HasFatalFailure()) return;
    form = New<frmMain>();
    form->Show();
    // Pumping lets the shown form create and lay out the bar before a test reads its windows.
    ptest_pump_messages();
  }
  void TearDown() override {
    // The form is unloaded before the list the bar was given is destroyed, and COM is released
    // last.
    if (form) form->Unload();
    form.reset();
    if (list) ImageList_Destroy(list);
    ComponentLibraryTest::TearDown();
  }
  wraxStatusBar& bar() { return form->wraxStatus; }
  // This is the native status window inside the control; bar().hWnd() is the control's own window
  // around it.
  HWND status() { return form->wraxStatus.hWndStatus(); }

  ComPtr<frmMain> form;
  // An image list a test made; TearDown destroys it if set.
  HIMAGELIST list = nullptr;
};

TEST_F(StatusBarTest, ANewInstanceDocksAtTheBottomWithTheStatusWindowsHeight) {
  ASSERT_TRUE(status());
  EXPECT_EQ(bar().Align(), rtAlignBottom);
  RECT window{}, client{};
  GetWindowRect(status(), &window);
  GetClientRect(form->hWnd(), &client);
  // Height is in twips, so a 21-pixel status window reads as 315.
  EXPECT_DOUBLE_EQ(bar().Height(), (window.bottom - window.top) * 15.0);
  RECT own{};
  GetWindowRect(bar().hWnd(), &own);
  // Two points convert the screen rectangle to the form's client coordinates, so its bottom can be
  // compared with the client bottom.
  MapWindowPoints(nullptr, form->hWnd(), reinterpret_cast<POINT*>(&own), 2);
  EXPECT_EQ(own.bottom, client.bottom);
  EXPECT_EQ(own.right - own.left, kClientWidth);
  RECT status_client{};
  GetClientRect(status(), &status_client);
  EXPECT_EQ(status_client.right, kClientWidth) << "the status window fills the control";
  DWORD style = static_cast<DWORD>(GetWindowLongA(status(), GWL_STYLE));
  EXPECT_TRUE(style & SBARS_SIZEGRIP);
  EXPECT_TRUE(style & SBARS_TOOLTIPS);
  EXPECT_TRUE(style & WS_VISIBLE);
}

TEST_F(StatusBarTest, PanelIndexResolvesNumbersNumericTextsAndKeys) {
  bar().AddPanel(0, "A", "", -1, 50, false, false, 0, "a");
  bar().AddPanel(0, "B", "", -1, 50, false, false, 0, "b");
  bar().AddPanel(0, "C", "", -1, 50, false, false, 0, "c");
  // A key resolves to its position, and "3" resolves as a number because no panel has that key.
  // The double 2.0 resolves as a whole number.
  EXPECT_EQ(bar().PanelIndex("b"), 2);
  EXPECT_EQ(bar().PanelIndex(LONG(3)), 3);
  EXPECT_EQ(bar().PanelIndex("3"), 3);
  EXPECT_EQ(bar().PanelIndex(2.0), 2);
  struct Case {
    Variant key;
    std::string description;
  };
  // "B" fails because it is a panel's text, not its lowercase key, and 0.25 is not a whole
  // position. Each failure names the key in the description.
  const Case cases[] = {
      {Variant(LONG(0)), "Invalid Panel Index: 0"}, {Variant(LONG(4)), "Invalid Panel Index: 4"},
      {Variant("B"), "Invalid Panel Index: B"},     {Variant("nope"), "Invalid Panel Index: nope"},
      {Variant(0.25), "Invalid Panel Index: 0.25"},
  };
  const std::string source = runtime::App().EXEName() + ".wraxStatusBar";
  for (const Case& c : cases) {
    Raised e = raised([&] { bar().PanelIndex(c.key); });
    EXPECT_EQ(e.number, static_cast<LONG>(0x8004041Au)) << c.description;
    EXPECT_EQ(e.source, source) << c.description;
    EXPECT_EQ(e.description, c.description);
    // Every member taken by key raises the same error and changes nothing.
    EXPECT_EQ(raised([&] { bar().SetPanelText(c.key, "x"); }).number, static_cast<LONG>(0x8004041Au));
  }
  // Shows that none of the failing SetPanelText calls above changed panel b.
  EXPECT_EQ(bar().PanelText("b"), "B");
  EXPECT_EQ(raised([&] { bar().PanelKey(0); }).description, "Invalid Panel Index: 0");
  EXPECT_EQ(raised([&] { bar().SetPanelKey(4, "d"); }).description, "Invalid Panel Index: 4");
  // A numeric key is stored as its text, so it reads back as "9".
  bar().SetPanelKey(3, LONG(9));
  EXPECT_EQ(bar().PanelKey(3), "9");
}

TEST_F(StatusBarTest, TheFirstOfTwoPanelsWithOneKeyIsFound) {
  bar().AddPanel(0, "first", "", -1, 50, false, false, 0, "same");
  bar().AddPanel(0, "second", "", -1, 50, false, false, 0, "same");
  // With duplicate keys, the lookup stops at the first match in panel order.
  EXPECT_EQ(bar().PanelIndex("same"), 1);
  EXPECT_EQ(bar().PanelText("same"), "first");
}

TEST_F(StatusBarTest, The256thPanelRaisesTooManyPanels) {
  // 255 panels of 2 pixels each are accepted, which fills the bar to its limit.
  for (int i = 0; i < 255; ++i) bar().AddPanel(0, "", "", -1, 2);
  Raised e = raised([&] { bar().AddPanel(0, "one more"); });
  EXPECT_EQ(e.number, static_cast<LONG>(0x8004041Bu));
  EXPECT_EQ(e.description, "Too many panels.");
  EXPECT_EQ(e.source, runtime::App().EXEName() + ".wraxStatusBar");
  // The refused panel is neither counted nor given a part in the window.
  EXPECT_EQ(bar().PanelCount(), 255);
  EXPECT_EQ(parts(status()).size(), 255u);
}

TEST_F(StatusBarTest, AddingBeforeAKeyMovesThatPanelUpWithItsIconAndText) {
  // Two images make index 1 valid for panel B.
  list = make_image_list(2);
  bar().SetImageList(handle_value(list));
  bar().AddPanel(0, "A", "tip a", -1, 50, false, false, 0, "a");
  bar().AddPanel(0, "B", "tip b", 1, 50, false, false, 0, "b");
  // The icon handle is made from image 1 of the list, and the later checks follow this same handle
  // as the panel moves.
  HICON icon_b = bar().PanelhIcon("b");
  ASSERT_TRUE(icon_b);
  // The last argument names the panel to insert before, so N takes B's position 2 and B moves to 3
  // with its icon.
  bar().AddPanel(0, "N", "", -1, 50, false, false, 0, "n", Variant("b"));
  EXPECT_EQ(bar().PanelIndex("n"), 2);
  EXPECT_EQ(bar().PanelIndex("b"), 3);
  EXPECT_EQ(bar().PanelhIcon("b"), icon_b);
  EXPECT_EQ(bar().PanelhIcon("n"), nullptr);
  // The window shows each panel in its own part.
  EXPECT_EQ(part_text(status(), 1), "N");
  EXPECT_EQ(part_text(status(), 2), "B");
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(status(), SB_GETICON, 2, 0)), icon_b);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(status(), SB_GETICON, 1, 0)), nullptr);
  // A key before that does not resolve adds nothing.
  EXPECT_EQ(raised([&] { bar().AddPanel(0, "X", "", -1, 50, false, false, 0, "x", Variant("zz")); }).number,
            static_cast<LONG>(0x8004041Au));
  EXPECT_EQ(bar().PanelCount(), 3);
  // Removing a panel moves the later ones down, in the window too, and frees its icon.
  bar().RemovePanel("n");
  EXPECT_EQ(part_text(status(), 1), "B");
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(status(), SB_GETICON, 1, 0)), icon_b);
  bar().RemovePanel("b");
  ICONINFO info{};
  // GetIconInfo fails on a destroyed icon. If it succeeds anyway, the bitmaps it hands out are
  // deleted so the check leaks nothing.
  EXPECT_FALSE(GetIconInfo(icon_b, &info)) << "the removed panel's icon was destroyed";
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
}

TEST_F(StatusBarTest, PanelsAreLaidOutFromTheirWidthsTheSpringAndTheGripRoom) {
  ASSERT_DOUBLE_EQ(bar().Height(), kBarHeight * 15.0);
  struct Panel {
    LONG min_width;
    bool spring;
  };
  struct Case {
    const char* name;
    Panel first, second;
    std::vector<int> parts;  // the right edges the window holds
    LONG widths[2];
  };
  // Worked: when the first panel springs it takes 400 - 50 - 15 = 335 pixels and the last gets 50
  // + 15 = 65. In the third case the edges are 300 and 300 + 200 + 15 = 515, past the 400-pixel
  // bar.
  const Case cases[] = {
      {"none springs: the last panel takes the free width",
       {200, false},
       {50, false},
       {200, kClientWidth},
       {200, kClientWidth - 200}},
      {"the first springs: the last keeps its grip room",
       {200, true},
       {50, false},
       {kClientWidth - 50 - kGripRoom, kClientWidth},
       {kClientWidth - 50 - kGripRoom, 50 + kGripRoom}},
      {"wider than the bar: the panels run past its edge",
       {300, false},
       {200, true},
       {300, 500 + kGripRoom},
       {300, 200 + kGripRoom}},
  };
  int resizes = 0;
  // The connection lasts for all three cases, and resizes is reset before each one.
  bar().Resize.connect([&] { ++resizes; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (bar().PanelCount() > 0) bar().RemovePanel(1);
    resizes = 0;
    // Each case starts from an empty bar, so the layout depends only on these two panels.
    for (const Panel& p : {c.first, c.second}) bar().AddPanel(0, "", "", -1, p.min_width, p.spring);
    EXPECT_EQ(parts(status()), c.parts);
    EXPECT_EQ(bar().PanelWidth(1), c.widths[0]);
    EXPECT_EQ(bar().PanelWidth(2), c.widths[1]);
    EXPECT_GT(resizes, 0) << "every layout ends with Resize";
    // The rectangles the window reports end at the layout's edges.
    LONG left = 0, top = 0, right = 0, bottom = 0;
    // Panel 2 is part 1 in the window, which is why the SB_GETRECT call below asks for part 1.
    bar().GetPanelRect(2, &left, &top, &right, &bottom);
    RECT part{};
    SendMessageA(status(), SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
    EXPECT_EQ(left, part.left);
    EXPECT_EQ(top, part.top);
    EXPECT_EQ(right, part.right);
    EXPECT_EQ(bottom, part.bottom);
    EXPECT_EQ(right, c.parts[1]);
  }
}

TEST_F(StatusBarTest, OnePanelSpringsAtATimeAndWithNoneTheLastStretchesAgain) {
  bar().AddPanel(0, "", "", -1, 200);
  bar().AddPanel(0, "", "", -1, 50);
  bar().SetPanelSpring(1, true);
  EXPECT_TRUE(bar().PanelSpring(1));
  // Worked: with 200 + 50 in a 400-pixel bar, the spring gives the first panel 335 and leaves the
  // last 65 including the grip room.
  EXPECT_EQ(bar().PanelWidth(2), 50 + kGripRoom);
  EXPECT_EQ(parts(status()), (std::vector<int>{kClientWidth - 50 - kGripRoom, kClientWidth}));
  // With no panel springing, the last panel takes the remaining 200 and gets no separate grip
  // room.
  bar().SetPanelSpring(1, false);
  EXPECT_EQ(parts(status()), (std::vector<int>{200, kClientWidth})) << "the last panel stretches again";
  // Only one panel springs.
  bar().SetPanelSpring(1, true);
  // Setting the spring on panel 2 clears it on panel 1.
  bar().SetPanelSpring(2, true);
  EXPECT_FALSE(bar().PanelSpring(1));
  EXPECT_TRUE(bar().PanelSpring(2));
}

TEST_F(StatusBarTest, TheGripRoomStaysWithTheGripSwitchedOff) {
  bar().AddPanel(0, "", "", -1, 300);
  bar().AddPanel(0, "", "", -1, 200, true);
  // The style keeps its other bits.
  DWORD before = static_cast<DWORD>(GetWindowLongA(status(), GWL_STYLE));
  bar().SetSizeGrip(false);
  DWORD after = static_cast<DWORD>(GetWindowLongA(status(), GWL_STYLE));
  // Only the SBARS_SIZEGRIP bit is cleared; the tooltip and visible bits stay.
  EXPECT_EQ(after, before & ~static_cast<DWORD>(SBARS_SIZEGRIP));
  bar().SetPanelIdealWidth(1, 10);  // a layout, without measuring
  // The springing last panel still gets 200 + 15, ending at 515 even though the grip is off.
  EXPECT_EQ(parts(status()), (std::vector<int>{300, 500 + kGripRoom}));
}

TEST_F(StatusBarTest, OnlyFittingOrAnIconChangesAFittedPanelsWidth) {
  list = make_image_list(2);
  bar().SetImageList(handle_value(list));
  bar().AddPanel(0, "Hello", "", -1, 10, false, true);
  bar().AddPanel(0, "", "", -1, 50);
  // A fitted panel's width is its measured ideal width, taken from the text "Hello" in the bar's
  // font.
  LONG fitted = bar().PanelWidth(1);
  EXPECT_EQ(fitted, bar().PanelIdealWidth(1));
  EXPECT_GT(fitted, 12);
  // The window shows the new text, but the stored width is not measured again.
  bar().SetPanelText(1, "A much longer text than before");
  EXPECT_EQ(bar().PanelWidth(1), fitted) << "a new text is not measured";
  EXPECT_EQ(part_text(status(), 0), "A much longer text than before");
  // Switching fitting off brings back the minimum width of 10.
  bar().SetPanelFitToContents(1, false);
  EXPECT_EQ(bar().PanelWidth(1), 10);
  // Switching fitting on again measures the current, longer text.
  bar().SetPanelFitToContents(1, true);
  LONG longer = bar().PanelWidth(1);
  EXPECT_GT(longer, fitted);
  // Image 0 of a 16-pixel list adds 16 pixels of room and gives the panel an icon handle.
  bar().SetPanelIcon(1, 0);
  EXPECT_EQ(bar().PanelWidth(1), longer + 16) << "the icon's room";
  EXPECT_EQ(bar().PanelIcon(1), 0);
  EXPECT_TRUE(bar().PanelhIcon(1));
}

TEST_F(StatusBarTest, AnIconHandedInWithoutAnImageListGetsNoRoom) {
  HIMAGELIST icons = make_image_list(1);
  // ImageList_GetIcon makes an icon that does not depend on the list, so the list can be destroyed
  // straight away.
  HICON icon = ImageList_GetIcon(icons, 0, ILD_NORMAL);
  ImageList_Destroy(icons);
  bar().AddPanel(0, "", "", -1, 100);
  bar().AddPanel(0, "", "", -1, 50);
  bar().SetPanelhIcon(1, icon);
  EXPECT_EQ(bar().PanelhIcon(1), icon);
  EXPECT_EQ(bar().PanelIcon(1), -1) << "the image index stays";
  // Without an image list there is no icon room, so the width stays at the minimum of 100.
  EXPECT_EQ(bar().PanelWidth(1), 100);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(status(), SB_GETICON, 0, 0)), icon);
  // Handing in the panel's own icon again keeps it alive.
  bar().SetPanelhIcon(1, icon);
  ICONINFO info{};
  // If the icon is still alive its bitmaps are returned, and they are deleted after the check.
  EXPECT_TRUE(GetIconInfo(icon, &info));
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
}

TEST_F(StatusBarTest, RemovingTheOnlyPanelLeavesThePartsAndRaisesNoResize) {
  bar().AddPanel(0, "", "", -1, 100);
  std::vector<int> before = parts(status());
  int resizes = 0;
  bar().Resize.connect([&] { ++resizes; });
  // RemovePanel answers an empty Variant.
  EXPECT_TRUE(bar().RemovePanel(1).is_empty());
  EXPECT_EQ(bar().PanelCount(), 0);
  // The window keeps the edges it had, since no new layout is sent for an empty bar.
  EXPECT_EQ(parts(status()), before);
  EXPECT_EQ(resizes, 0);
}

TEST_F(StatusBarTest, TextsTipsAndStylesReachTheWindow) {
  bar().AddPanel(0, "file", "the file", -1, 100, false, false, 0, "fil");
  bar().AddPanel(0, "", "", -1, 100, false, false, 77, "msg");
  EXPECT_EQ(part_text(status(), 0), "file");
  char tip[64]{};
  // The low word of wParam is the part and the high word is the buffer size.
  SendMessageA(status(), SB_GETTIPTEXTA, MAKEWPARAM(0, sizeof tip), reinterpret_cast<LPARAM>(tip));
  EXPECT_STREQ(tip, "the file");
  EXPECT_EQ(bar().PanelToolTipText("fil"), "the file");
  bar().SetPanelStyle("fil", 0x200);
  // With no buffer, SB_GETTEXTA answers the text length in the low word ("file" is 4) and the
  // part's style in the high word.
  auto answer = static_cast<DWORD>(SendMessageA(status(), SB_GETTEXTA, 0, 0));
  EXPECT_EQ(HIWORD(answer), 0x200u) << "raised";
  EXPECT_EQ(LOWORD(answer), 4u);
  // An owner-drawn panel hands the window its item data.
  bar().SetPanelStyle("msg", wraxStatusBar::kStyleOwnerDraw);
  // For an owner-drawn part, SB_GETTEXTA answers the item data given as the eighth AddPanel
  // argument, here 77.
  EXPECT_EQ(SendMessageA(status(), SB_GETTEXTA, 1, 0), 77);
  bar().SetPanelText("msg", "ignored by the window");
  EXPECT_EQ(SendMessageA(status(), SB_GETTEXTA, 1, 0), 77);
  // The bar keeps the text even though the window shows only item data.
  EXPECT_EQ(bar().PanelText("msg"), "ignored by the window");
  // The simple text takes the simple style from the next write on.
  bar().SetSimpleStyle(0x100);
  bar().SetSimpleText("Loading...");
  // Part 255 answers the simple part, whose style is the one set before the text was written.
  answer = static_cast<DWORD>(SendMessageA(status(), SB_GETTEXTA, 255, 0));
  EXPECT_EQ(HIWORD(answer), 0x100u);
  EXPECT_EQ(part_text(status(), 255), "Loading...");
  bar().SetSimpleMode(true);
  EXPECT_TRUE(SendMessageA(status(), SB_ISSIMPLE, 0, 0));
  bar().SetSimpleMode(false);
  EXPECT_FALSE(SendMessageA(status(), SB_ISSIMPLE, 0, 0));
}

TEST_F(StatusBarTest, AKeyStatePanelIsFittedToItsText) {
  bar().AddPanel(wraxStatusBar::kStyleCaps, "ignored", "", -1, 500);
  // A key-state style replaces the given text with the key's name and turns fitting on.
  EXPECT_EQ(bar().PanelText(1), "CAPS");
  EXPECT_TRUE(bar().PanelFitToContents(1));
  RECT r{0, 0, 0, 0};
  // The text is measured in the bar's device context, the same font the bar measures with.
  DrawTextA(bar().hDC(), "CAPS", 4, &r, DT_CALCRECT);
  // Worked: if "CAPS" measures 30 pixels, the minimum width is 38 and the ideal width is 42.
  EXPECT_EQ(bar().PanelMinWidth(1), r.right + 8);
  EXPECT_EQ(bar().PanelIdealWidth(1), r.right + 12);
}

TEST_F(StatusBarTest, TheImageListTakesAHandleOrRaises1049) {
  list = make_image_list(3);
  bar().SetImageList(handle_value(list));
  bar().AddPanel(0, "", "", 2, 100);
  bar().AddPanel(0, "", "", -1, 50);
  // Worked: a 100-pixel minimum plus 16 pixels of room for image 2.
  EXPECT_EQ(bar().PanelWidth(1), 116);
  // A string is neither a handle nor an object, so SetImageList raises this error.
  Raised e = raised([&] { bar().SetImageList(Variant("not a list")); });
  EXPECT_EQ(e.number, static_cast<LONG>(0x80040419u));
  EXPECT_EQ(e.description, "ImageList property expects ImageList object or long hImageList handle.");
  EXPECT_EQ(e.source, runtime::App().EXEName() + ".wraxStatusBar");
  // The list was dropped before the error: a later layout gives icons no room.
  bar().SetPanelIdealWidth(1, 100);
  EXPECT_EQ(bar().PanelWidth(1), 100);
  // An object that is no image-list control raises too.
  EXPECT_EQ(raised([&] { bar().SetImageList(Variant(form->dispatch())); }).number, static_cast<LONG>(0x80040419u));
}

TEST_F(StatusBarTest, FontBackColorAndEnabledReachTheWindow) {
  bar().AddPanel(0, "Some text", "", -1, 10, false, true);
  bar().AddPanel(0, "", "", -1, 50);
  LONG small = bar().PanelIdealWidth(1);
  bar().SetFont(Font{.Name = "Arial", .Size = 20});
  auto font = reinterpret_cast<HFONT>(SendMessageA(status(), WM_GETFONT, 0, 0));
  ASSERT_TRUE(font);
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  // A 20-point font has a negative pixel height; at 96 dpi, MulDiv(20, 96, 72) rounds to 27, so
  // lfHeight is -27.
  EXPECT_EQ(lf.lfHeight, -MulDiv(20, GetDeviceCaps(bar().hDC(), LOGPIXELSY), 72));
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  // Changing the font remeasures every panel, so the fitted text's ideal width grows.
  EXPECT_GT(bar().PanelIdealWidth(1), small) << "all panels are measured again in the new font";
  EXPECT_EQ(bar().Font().Name, "Arial");
  bar().SetFont(Font{.Name = "Arial", .Size = 8});
  // GetObjectA answers 0 because the old font handle no longer exists.
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), 0) << "the previous font was deleted";
  bar().SetBackColor(0x8000000Fu);
  // The system colour value reads back exactly as it was written.
  EXPECT_EQ(bar().BackColor(), 0x8000000Fu);
  bar().SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(status()));
  EXPECT_FALSE(bar().Enabled());
  bar().SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(status()));
}

TEST_F(StatusBarTest, LateBindingReachesThePanelMembers) {
  Late status_bar = Late(form->dispatch()).get("wraxStatus");
  EXPECT_EQ(TypeName(status_bar.object()), "wraxStatusBar");
  // Missing variants stand for omitted optional arguments; AddPanel's order is style, text, tip,
  // icon, minimum width, spring, fit, item data and key.
  Variant missing = Variant::missing();
  status_bar.call("AddPanel", {missing, missing, missing, Variant(LONG(-1)), Variant(LONG(150)), missing, missing,
                               missing, Variant("fil")});
  status_bar.call("AddPanel", {missing, missing, missing, Variant(LONG(-1)), Variant(LONG(100)), Variant(true), missing,
                               missing, Variant("msg")});
  EXPECT_EQ(status_bar.get("PanelCount").to_long(), 2);
  // A property put sends the index argument first and the new value last.
  late_invoke(status_bar.object(), "PanelText", DISPATCH_PROPERTYPUT, {Variant("msg"), Variant("Ready...")});
  EXPECT_EQ(bar().PanelText("msg"), "Ready...");
  EXPECT_EQ(status_bar.get("PanelText", {Variant("msg")}).to_string(), "Ready...");
  EXPECT_EQ(status_bar.get("PanelIndex", {Variant("msg")}).to_long(), 2);
  EXPECT_TRUE(status_bar.get("PanelSpring", {Variant(LONG(2))}).to_bool());
  EXPECT_EQ(status_bar.get("Align").to_long(), rtAlignBottom);
  // GetPanelRect fills the caller's by-reference variables: a Long, a Variant, and skips a missing one.
  LONG left = -1, bottom = -1;
  Variant top;
  // Each by-reference variant points at the test's own storage, so the call writes straight into
  // left, top or bottom.
  auto by_reference = [](VARTYPE type, void* where) {
    Variant v;
    v.vt = static_cast<VARTYPE>(type | VT_BYREF);
    v.byref = where;
    return v;
  };
  // The right slot is missing and is skipped; left and bottom are Longs and top is a Variant.
  late_invoke(status_bar.object(), "GetPanelRect", DISPATCH_METHOD,
              {Variant("msg"), by_reference(VT_I4, &left), by_reference(VT_VARIANT, &top), missing,
               by_reference(VT_I4, &bottom)});
  LONG expected[4] = {};
  bar().GetPanelRect("msg", &expected[0], &expected[1], &expected[2], &expected[3]);
  EXPECT_EQ(left, expected[0]);
  EXPECT_EQ(top.to_long(), expected[1]);
  // The Variant slot receives a Long value.
  EXPECT_EQ(top.vt, VT_I4);
  EXPECT_EQ(bottom, expected[3]);
  EXPECT_GT(bottom, expected[1]);
  // An error of the control reaches the late-bound caller as the runtime error it was.
  Raised e = raised([&] { status_bar.get("PanelText", {Variant("none")}); });
  EXPECT_EQ(e.number, static_cast<LONG>(0x8004041Au));
  EXPECT_EQ(e.description, "Invalid Panel Index: none");
}

using StatusBarSaved = ComponentLibraryTest;

TEST_F(StatusBarSaved, PropertiesAreReadInOrder) {
  ComPtr<frmSaved> form = New<frmSaved>();
  form->Show();
  wraxStatusBar& bar = form->wraxStatus;
  HWND status = bar.hWndStatus();
  ASSERT_TRUE(status);
  // The SizeGrip false from the bag reached the window style.
  EXPECT_FALSE(static_cast<DWORD>(GetWindowLongA(status, GWL_STYLE)) & SBARS_SIZEGRIP);
  EXPECT_FALSE(bar.SizeGrip());
  EXPECT_TRUE(SendMessageA(status, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(part_text(status, 255), "Saved text");
  EXPECT_EQ(bar.SimpleStyle(), 0);
  EXPECT_EQ(bar.BackColor(), 0x00FFFFu);
  // With no font in the bag, the default 8-point font is used and still handed to the window.
  EXPECT_EQ(bar.Font().Name, "MS Sans Serif") << "no saved font reads the default font";
  EXPECT_DOUBLE_EQ(bar.Font().Size, 8);
  ASSERT_TRUE(SendMessageA(status, WM_GETFONT, 0, 0));
  PropertyBag saved = bar.SaveProperties();
  // Every property set differently from its default is written, in the order the bag had them.
  EXPECT_EQ(saved.Names(),
            (std::vector<std::string>{"SizeGrip", "BackColor", "SimpleText", "SimpleStyle", "SimpleMode"}));
  // BackColor is always written, even with the system colour that reads as the default.
  bar.SetBackColor(0x8000000Fu);
  bar.SetSizeGrip(true);
  bar.SetSimpleText("");
  bar.SetSimpleStyle(256);
  bar.SetSimpleMode(false);
  // This shows the defaults: SizeGrip true, empty SimpleText, SimpleStyle 256 and SimpleMode
  // false.
  EXPECT_EQ(bar.SaveProperties().Names(), std::vector<std::string>{"BackColor"});
  form->Unload();
}

TEST(wraxStatusBar, InADesignerThereIsNoStatusWindowOnlyAPlaceholder) {
  ComPtr<frmMain> form = New<frmMain>();
  // In design mode the bar makes no status window, but it still keeps panels and paints a
  // placeholder.
  form->set_design_mode(true);
  form->wraxStatus.SetBackColor(rtWhite);
  form->wraxStatus.Move(0, 0, 6000, 375);  // the designed size; no status window sets it
  form->Show();
  ptest_pump_messages();
  wraxStatusBar& bar = form->wraxStatus;
  EXPECT_FALSE(bar.hWndStatus());
  bar.AddPanel(0, "kept", "", -1, 100);
  EXPECT_EQ(bar.PanelText(1), "kept");
  RECT client{};
  GetClientRect(bar.hWnd(), &client);
  ASSERT_GT(client.bottom, 0);
  // The shadow pixels show the drawn part edge, and the button-text pixels show the drawn control
  // name.
  int edge = ptest_count_window_pixels(bar.hWnd(), &client, GetSysColor(COLOR_BTNSHADOW));
  int text = ptest_count_window_pixels(bar.hWnd(), &client, GetSysColor(COLOR_BTNTEXT));
  EXPECT_GT(edge, 0) << "drawn as a status bar part";
  EXPECT_GT(text, 0) << "with the control's name";
  form->Unload();
}

TEST_F(StatusBarTest, AnImageListControlHandsOverTheListItDrawsFirst) {
  ucImageList& control = form->imlIcons;
  // The bar asks the control for ListImages, calls Draw once to make the list, and then reads
  // hImageList.
  bar().SetImageList(Variant(control.dispatch()));
  EXPECT_EQ(control.draws, 1);
  ASSERT_TRUE(control.list);
  bar().AddPanel(0, "", "", 0, 100);
  bar().AddPanel(0, "", "", -1, 50);
  // Worked: 100 plus the 24-pixel icon width of the control's list.
  EXPECT_EQ(bar().PanelWidth(1), 124) << "the icon room is the list's icon width";
  EXPECT_TRUE(bar().PanelhIcon(1));
  // A control whose list cannot be read leaves no list and raises nothing.
  control.broken = true;
  // A number of 0 means no runtime error left the call.
  EXPECT_EQ(raised([&] { bar().SetImageList(Variant(control.dispatch())); }).number, 0);
  bar().SetPanelIdealWidth(1, 0);
  // The new layout gives no icon room, because no list was kept.
  EXPECT_EQ(bar().PanelWidth(1), 100);
}

// Counts the paints of a status window.
struct PaintSpy {
  // Static so the plain window procedure can reach the count and the previous procedure.
  static inline int paints = 0;
  static inline WNDPROC original = nullptr;
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) ++paints;
    // Every message is passed on, so the window behaves as before while its paints are counted.
    return CallWindowProcA(original, hwnd, msg, wParam, lParam);
  }
  static void attach(HWND hwnd) {
    paints = 0;
    // The count starts at 0, and the procedure replaced here is kept for chaining.
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&proc)));
  }
};

RECT part_rect(HWND status, int part) {
  RECT r{};
  SendMessageA(status, SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&r));
  return r;
}

// Counts button-text pixels inside one part, which is how the tests tell drawn text from greyed or
// empty text.
int text_pixels(HWND status, int part) {
  RECT r = part_rect(status, part);
  return ptest_count_window_pixels(status, &r, GetSysColor(COLOR_BTNTEXT));
}

POINT screen_point(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

class DrawnPanelsTest : public StatusBarTest {
 protected:
  void SetUp() override {
    // The clock and key states are set before the form is made, so the bar's first check of the
    // keys finds both off.
    ptest_use_virtual_clock(TRUE);
    for (UINT vk : {VK_CAPITAL, VK_NUMLOCK}) ptest_set_key_state(vk, FALSE, FALSE);
    StatusBarTest::SetUp();
  }
};

TEST_F(DrawnPanelsTest, AKeyStatePanelIsGreyedWhileItsKeyIsOffAndFollowsTheKey) {
  bar().AddPanel(0, "", "", -1, 100);
  bar().AddPanel(wraxStatusBar::kStyleCaps);
  bar().AddPanel(wraxStatusBar::kStyleNum);
  ptest_pump_messages();
  RECT caps = part_rect(status(), 1);
  EXPECT_EQ(text_pixels(status(), 1), 0) << "off: drawn embossed and greyed";
  int shadow_off = ptest_count_window_pixels(status(), &caps, GetSysColor(COLOR_BTNSHADOW));
  // As these tests use it, the second flag means held down and the third means toggled on.
  ptest_set_key_state(VK_CAPITAL, FALSE, TRUE);
  // Advancing the virtual clock lets the bar's timer run and recheck the keys.
  ptest_advance_clock(250);
  ptest_pump_messages();
  EXPECT_GT(text_pixels(status(), 1), 0) << "toggled on: normal text";
  EXPECT_LT(ptest_count_window_pixels(status(), &caps, GetSysColor(COLOR_BTNSHADOW)), shadow_off)
      << "the greyed text's shadow is gone";
  EXPECT_EQ(text_pixels(status(), 2), 0) << "NUM is still off";
  // Held down counts as on too.
  ptest_set_key_state(VK_CAPITAL, FALSE, FALSE);
  ptest_set_key_state(VK_NUMLOCK, TRUE, FALSE);
  ptest_advance_clock(250);
  ptest_pump_messages();
  EXPECT_EQ(text_pixels(status(), 1), 0);
  EXPECT_GT(text_pixels(status(), 2), 0);
  // Num Lock is left off for the tests that follow.
  ptest_set_key_state(VK_NUMLOCK, FALSE, FALSE);
}

TEST_F(DrawnPanelsTest, ATickWithoutAChangeRepaintsNothing) {
  bar().AddPanel(wraxStatusBar::kStyleNum);
  ptest_pump_messages();
  PaintSpy::attach(status());
  ptest_advance_clock(250);
  ptest_pump_messages();
  // An unchanged key state leads to no paint at all.
  EXPECT_EQ(PaintSpy::paints, 0);
  ptest_set_key_state(VK_NUMLOCK, FALSE, TRUE);
  ptest_advance_clock(250);
  ptest_pump_messages();
  // Exactly one paint, with nothing left invalid, shows that the change was drawn straight away.
  EXPECT_EQ(PaintSpy::paints, 1) << "the change is drawn at once";
  EXPECT_FALSE(ptest_window_needs_paint(status()));
  ptest_set_key_state(VK_NUMLOCK, FALSE, FALSE);
}

TEST_F(DrawnPanelsTest, AClockPanelShowsTheDateASpaceAndTheTime) {
  bar().AddPanel(wraxStatusBar::kStyleDateTime);
  // The date and time are read right after AddPanel, so both should show the same minute.
  std::string expected =
      runtime::Format(runtime::Now(), "Medium Date") + " " + runtime::Format(runtime::Now(), "Short Time");
  EXPECT_EQ(bar().PanelText(1), expected);
  EXPECT_TRUE(bar().PanelFitToContents(1));
}

TEST_F(DrawnPanelsTest, OnlyAnOwnerDrawnPanelRaisesDrawItem) {
  struct Drawn {
    LONG panel;
    RECT rect;
  };
  std::vector<Drawn> drawn;
  bar().DrawItem.connect([&](HDC dc, LONG panel, LONG l, LONG t, LONG r, LONG b) {
    EXPECT_TRUE(dc);
    drawn.push_back({panel, RECT{l, t, r, b}});
  });
  bar().AddPanel(wraxStatusBar::kStyleCaps);
  bar().AddPanel(wraxStatusBar::kStyleOwnerDraw, "", "", -1, 80, false, false, 5, "od");
  // AddPanel may already have drawn the panels, so the record is cleared before the forced
  // repaint.
  drawn.clear();
  InvalidateRect(status(), nullptr, TRUE);
  ptest_pump_messages();
  ASSERT_EQ(drawn.size(), 1u);
  // Panel 2 is the owner-drawn one; the CAPS panel drew without raising the event.
  EXPECT_EQ(drawn[0].panel, 2);
  RECT part = part_rect(status(), 1);
  EXPECT_GE(drawn[0].rect.left, part.left);
  EXPECT_LE(drawn[0].rect.right, part.right);
  EXPECT_GT(drawn[0].rect.right, drawn[0].rect.left);
}

TEST_F(DrawnPanelsTest, ClicksNameThePanelTheButtonAndThePointInTwips) {
  bar().AddPanel(0, "", "", -1, 100);
  bar().AddPanel(0, "", "", -1, 100);
  struct Clicked {
    LONG panel;
    float x, y;
    LONG button;
    bool twice;
  };
  std::vector<Clicked> clicks;
  bar().Click.connect([&](LONG i, float x, float y, LONG b) { clicks.push_back({i, x, y, b, false}); });
  bar().DblClick.connect([&](LONG i, float x, float y, LONG b) { clicks.push_back({i, x, y, b, true}); });
  RECT second = part_rect(status(), 1);
  POINT at = screen_point(status(), second.left + 10, second.top + 3);
  ptest_inject_click(PTEST_BUTTON_LEFT, at.x, at.y);
  ptest_pump_messages();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].panel, 2);
  // Click positions are in twips, 15 per pixel.
  EXPECT_FLOAT_EQ(clicks[0].x, (second.left + 10) * 15.0f);
  EXPECT_FLOAT_EQ(clicks[0].y, (second.top + 3) * 15.0f);
  // Button 1 is the left button and 2 is the right.
  EXPECT_EQ(clicks[0].button, 1);
  EXPECT_FALSE(clicks[0].twice);
  // Between two parts no panel is hit.
  clicks.clear();
  // The right edge of part 0 is the border between the parts, where no panel is hit and panel 0 is
  // reported.
  POINT gap = screen_point(status(), part_rect(status(), 0).right, second.top + 3);
  // Moving the clock on keeps this click from pairing with the one before it as a double click.
  ptest_advance_clock(1000);
  ptest_inject_click(PTEST_BUTTON_RIGHT, gap.x, gap.y);
  ptest_pump_messages();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].panel, 0);
  EXPECT_EQ(clicks[0].button, 2);
  // A right double click.
  clicks.clear();
  ptest_advance_clock(1000);
  ptest_inject_click(PTEST_BUTTON_RIGHT, at.x, at.y);
  ptest_inject_click(PTEST_BUTTON_RIGHT, at.x, at.y);
  ptest_pump_messages();
  auto twice = std::find_if(clicks.begin(), clicks.end(), [](const Clicked& c) { return c.twice; });
  ASSERT_NE(twice, clicks.end());
  EXPECT_EQ(twice->panel, 2);
  EXPECT_EQ(twice->button, 2);
  // The two right clicks make exactly one double click.
  EXPECT_EQ(std::count_if(clicks.begin(), clicks.end(), [](const Clicked& c) { return c.twice; }), 1);
}

TEST_F(DrawnPanelsTest, TheSubclassMembersAnswerByName) {
  bar().AddPanel(0, "", "", -1, 100);
  bar().AddPanel(0, "", "", -1, 100);
  Late status_bar = Late(form->dispatch()).get("wraxStatus");
  EXPECT_EQ(status_bar.get("MsgResponse").to_long(), emrPostProcess);
  status_bar.put("MsgResponse", Variant(LONG(emrConsume)));
  // MsgResponse always reads emrPostProcess.
  EXPECT_EQ(status_bar.get("MsgResponse").to_long(), emrPostProcess) << "writing it is ignored";
  std::vector<std::pair<LONG, LONG>> doubles;  // panel, button
  bar().DblClick.connect([&](LONG i, float, float, LONG b) { doubles.emplace_back(i, b); });
  RECT second = part_rect(status(), 1);
  POINT at = screen_point(status(), second.left + 10, second.top + 3);
  // The double click names its panel from the cursor position, so the cursor is placed over part 1
  // first.
  SetCursorPos(at.x, at.y);
  // The notification's address travels as a 64-bit integer.
  NMHDR header{status(), 0, static_cast<UINT>(NM_RDBLCLK)};
  auto by_name = [&](UINT msg) {
    Variant address;
    address.vt = VT_I8;
    // The NMHDR pointer is carried as an 8-byte integer.
    address.llVal = reinterpret_cast<LONG_PTR>(&header);
    const LONG own = static_cast<LONG>(reinterpret_cast<LONG_PTR>(bar().hWnd()));
    return status_bar.call("WindowProc", {Variant(own), Variant(LONG(msg)), Variant(LONG(0)), address});
  };
  // WindowProc answers 0 and raises DblClick for panel 2 with the right button.
  EXPECT_EQ(by_name(WM_NOTIFY).to_long(), 0);
  EXPECT_EQ(doubles, (std::vector<std::pair<LONG, LONG>>{{2, 2}}));
  // Another window's notification and another message are no click of the bar's.
  header.hwndFrom = bar().hWnd();
  // A notification from the bar's own window rather than the status window raises nothing.
  EXPECT_EQ(by_name(WM_NOTIFY).to_long(), 0);
  header.hwndFrom = status();
  // Another message, even with the same header, raises nothing.
  EXPECT_EQ(by_name(WM_COMMAND).to_long(), 0);
  EXPECT_EQ(doubles.size(), 1u);
}

TEST_F(DrawnPanelsTest, TheTimerEventIsNeverRaised) {
  int timers = 0;
  bar().Timer.connect([&] { ++timers; });
  // A time panel keeps the bar's timer running, yet eight ticks raise no Timer event.
  bar().AddPanel(wraxStatusBar::kStyleTime);
  for (int i = 0; i < 8; ++i) {
    ptest_advance_clock(250);
    ptest_pump_messages();
  }
  EXPECT_EQ(timers, 0);
}

}  // namespace
