/*
 * Tests the ProgressBar control on a host form with three instances: a fresh one, one loaded from
 * saved properties and one loaded from an empty bag. Each test creates the form, loads or shows
 * it, and unloads it at the end so that the bar windows go away. Spy replaces a bar's window
 * procedure to count the messages the control sends it, and it can refuse PBM_SETRANGE32 to test
 * the 16-bit fallback. The small helpers read range, position and styles straight from the window,
 * so the checks compare the control's fields with what the common control really holds.
 */
#include "ProgressBar.h"
#include "TranslateColor.h"

#include "runtime/forms/forms.h"

#include <commctrl.h>
#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using runtime::com::Variant;

class frmHost : public Form {
 public:
  frmHost() : Form("frmHost") {
    SetClientSize(6000, 3000);
    pbNew.Move(150, 150, 3000, 300);
    pbSaved.Move(150, 600, 3000, 300);
    // As the main window's design saves its progress bar.
    pbSaved.SetSavedProperties({{"Smooth", Variant(true)},
                                {"BackColor", Variant(static_cast<LONG>(0x80000004u))},
                                {"Min", Variant(LONG(1))},
                                {"Max", Variant(LONG(1500))}});
    pbEmpty.Move(150, 1200, 1500, 450);
    // An empty bag gives the loaded-from-nothing case, where every property takes its read default
    // (Min reads 0, BackColor reads its system default).
    pbEmpty.SetSavedProperties(PropertyBag{});
  }
  ProgressBar pbNew{*this, "pbNew"};
  ProgressBar pbSaved{*this, "pbSaved"};
  ProgressBar pbEmpty{*this, "pbEmpty"};
};

// Records the messages a progress window gets; can play a common-controls library without
// 32-bit ranges.
struct Spy {
  // Spy state is static, so it covers one window at a time; each attach clears the record and
  // overwrites original with the newly attached window's procedure.
  static inline std::vector<UINT> seen;
  static inline WNDPROC original = nullptr;
  static inline bool without_range32 = false;

  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    seen.push_back(msg);
    // Returning 0 makes the 32-bit range message fail as it would on an older library, without
    // passing it on, so the window's range stays unchanged until the control falls back.
    if (without_range32 && msg == PBM_SETRANGE32) return 0;
    return CallWindowProcA(original, hwnd, msg, wParam, lParam);
  }
  static void attach(HWND hwnd, bool old_library = false) {
    seen.clear();
    without_range32 = old_library;
    // SetWindowLongPtrA returns the previous procedure, which proc forwards every message to, so
    // the bar still behaves normally while it is being recorded.
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&proc)));
  }
  static long count(UINT msg) { return std::count(seen.begin(), seen.end(), msg); }
};

// A nonzero wParam asks PBM_GETRANGE for the low limit and zero asks for the high limit.
LONG range_low(HWND bar) { return static_cast<LONG>(SendMessageA(bar, PBM_GETRANGE, 1, 0)); }
LONG range_high(HWND bar) { return static_cast<LONG>(SendMessageA(bar, PBM_GETRANGE, 0, 0)); }
LONG bar_pos(HWND bar) { return static_cast<LONG>(SendMessageA(bar, PBM_GETPOS, 0, 0)); }
DWORD style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
DWORD ex_style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)); }

// The fields of a new instance (Min 1) differ from what its window holds (0 to 100), because a new
// bar sends nothing until a property is written.
TEST(ProgressBar, ANewInstanceKeepsItsInitialRangeAndALoadedOneReadsMinZero) {
  ComPtr<frmHost> form = New<frmHost>();
  form->Load();
  EXPECT_EQ(form->pbNew.Min(), 1);
  EXPECT_EQ(form->pbNew.Max(), 100);
  EXPECT_EQ(form->pbNew.Step(), 1);
  EXPECT_EQ(form->pbNew.ForeColor(), 0x8000000Du);
  EXPECT_EQ(form->pbNew.BorderStyle(), 1);
  // BackColor takes the form's background, so a new bar saves the colour of the form it sits on.
  EXPECT_EQ(form->pbNew.BackColor(), form->BackColor()) << "the ambient background, kept for saving";
  // The new bar keeps its own defaults: neither range nor colours were sent.
  HWND bar = form->pbNew.hwnd();
  ASSERT_TRUE(bar);
  EXPECT_EQ(range_low(bar), 0);
  EXPECT_EQ(range_high(bar), 100);
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBARCOLOR, 0, 0)), static_cast<COLORREF>(CLR_DEFAULT));
  // pbEmpty was loaded, so Min goes through the read default and reaches the window as 0.
  EXPECT_EQ(form->pbEmpty.Min(), 0) << "no saved Min reads 0";
  EXPECT_EQ(range_low(form->pbEmpty.hwnd()), 0);
  EXPECT_EQ(form->pbEmpty.BackColor(), 0x8000000Fu);
  form->Unload();
}

TEST(ProgressBar, TheSavedPropertiesReachTheWindow) {
  ComPtr<frmHost> form = New<frmHost>();
  form->Load();
  ProgressBar& pb = form->pbSaved;
  HWND bar = pb.hwnd();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(style(bar) & PBS_SMOOTH);
  EXPECT_FALSE(style(bar) & PBS_VERTICAL);
  EXPECT_EQ(range_low(bar), 1);
  EXPECT_EQ(range_high(bar), 1500);
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_MENU));
  // The saved bar colour is the one Initialize set, so nothing was sent for it.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBARCOLOR, 0, 0)), static_cast<COLORREF>(CLR_DEFAULT));
  // The default BorderStyle of 1 shows as a static edge on the bar window itself.
  EXPECT_TRUE(ex_style(bar) & WS_EX_STATICEDGE);
  // The bar fills the control: 3000 by 300 twips are 200 by 20 pixels.
  RECT r{};
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 20);
  form->Unload();
}

TEST(ProgressBar, WritingTheSamePositionTwiceSendsOneSetPos) {
  ComPtr<frmHost> form = New<frmHost>();
  form->Load();
  ProgressBar& pb = form->pbSaved;
  std::vector<std::string> reported;
  pb.PropertyChangeReported.connect([&](const std::string& name) { reported.push_back(name); });
  // The spy is attached after Load, so it records only what the two SetPosition calls send.
  Spy::attach(pb.hwnd());
  pb.SetPosition(40);
  // The second write of an equal value is skipped entirely: no message and no second change
  // report.
  pb.SetPosition(40);
  EXPECT_EQ(Spy::count(PBM_SETPOS), 1);
  EXPECT_EQ(bar_pos(pb.hwnd()), 40);
  EXPECT_EQ(reported, std::vector<std::string>{"Position"});
  // Position is reported as a change but left out of the saved properties.
  EXPECT_FALSE(pb.SaveProperties().Contains("Position")) << "the position is reported but not saved";
  form->Unload();
}

TEST(ProgressBar, ChangingSmoothOrOrientationRecreatesTheWindowWithItsState) {
  struct Case {
    const char* what;
    bool smooth;
    LONG orientation;
    DWORD styles;
  };
  // Each case changes Smooth, Orientation or both; the vertical case keeps Smooth true, so there
  // only the orientation change forces the new window.
  const Case cases[] = {
      {"smooth off", false, 0, 0},
      {"vertical", true, 1, PBS_SMOOTH | PBS_VERTICAL},
      {"vertical blocks", false, 1, PBS_VERTICAL},
  };
  for (const Case& c : cases) {
    ComPtr<frmHost> form = New<frmHost>();
    form->Load();
    ProgressBar& pb = form->pbSaved;
    // This state is set before the change so that the check can see it carried over to the
    // replacement window.
    pb.SetPosition(700);
    pb.SetForeColor(rtRed);
    pb.SetBorderStyle(0);
    HWND before = pb.hwnd();
    pb.SetSmooth(c.smooth);
    pb.SetOrientation(c.orientation);
    HWND bar = pb.hwnd();
    ASSERT_TRUE(bar) << c.what;
    // A style change destroys the old bar and creates a new one, so any HWND saved before the
    // change is stale.
    EXPECT_NE(bar, before) << c.what;
    EXPECT_FALSE(IsWindow(before)) << c.what;
    EXPECT_EQ(style(bar) & (PBS_SMOOTH | PBS_VERTICAL), c.styles) << c.what;
    EXPECT_EQ(range_low(bar), 1) << c.what;
    EXPECT_EQ(range_high(bar), 1500) << c.what;
    EXPECT_EQ(bar_pos(bar), 700) << c.what;
    EXPECT_EQ(pb.Position(), 700) << c.what;
    // rtRed reaches the window as COLORREF 0x0000FF, red in the 0x00BBGGRR layout.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBARCOLOR, 0, 0)), COLORREF(0x0000FF)) << c.what;
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_MENU)) << c.what;
    EXPECT_FALSE(ex_style(bar) & WS_EX_STATICEDGE) << c.what << ": the border stays as it was";
    // hWnd() is the control's own window and hwnd() the bar inside it; the new bar must be a child
    // of the control again.
    EXPECT_EQ(GetParent(bar), pb.hWnd()) << c.what;
    form->Unload();
  }
}

TEST(ProgressBar, ALargeMaxIsAppliedWholeOrFallsBackToSixteenBits) {
  struct Case {
    const char* what;
    bool old_library;
    LONG low, high;
  };
  // 70000 does not fit in 16 bits; truncated to 16 bits it keeps 70000 & 0xFFFF = 4464, which is
  // what the old-library case reads back as the high limit.
  const Case cases[] = {
      {"32-bit ranges", false, 1, 70000},
      {"16-bit ranges only", true, 1, 70000 & 0xFFFF},
  };
  for (const Case& c : cases) {
    ComPtr<frmHost> form = New<frmHost>();
    form->Load();
    ProgressBar& pb = form->pbSaved;
    Spy::attach(pb.hwnd(), c.old_library);
    pb.SetMax(70000);
    // The property keeps the whole value even when the window could only take the truncated one.
    EXPECT_EQ(pb.Max(), 70000) << c.what;
    EXPECT_EQ(range_low(pb.hwnd()), c.low) << c.what;
    EXPECT_EQ(range_high(pb.hwnd()), c.high) << c.what;
    EXPECT_EQ(Spy::count(PBM_SETRANGE), c.old_library ? 1 : 0) << c.what;
    form->Unload();
  }
}

TEST(ProgressBar, BorderStylePutsTheEdgeOnTheBarOrOnTheControl) {
  struct Case {
    LONG border;
    bool bar_edge;
    bool control_edge;
  };
  // BorderStyle 1 puts a static edge on the bar and 2 puts a client edge on the control; 0 and 3
  // give neither.
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
  ComPtr<frmHost> form = New<frmHost>();
  form->Show();
  ProgressBar& pb = form->pbNew;
  for (const Case& c : cases) {
    pb.SetBorderStyle(c.border);
    EXPECT_EQ((ex_style(pb.hwnd()) & WS_EX_STATICEDGE) != 0, c.bar_edge) << c.border;
    EXPECT_EQ((ex_style(pb.hWnd()) & WS_EX_CLIENTEDGE) != 0, c.control_edge) << c.border;
    // The control window never takes the static edge; that edge belongs to the bar alone.
    EXPECT_EQ((ex_style(pb.hWnd()) & WS_EX_STATICEDGE) != 0, false) << c.border;
  }
  // The client edge takes room from the control's client area; the bar follows at the next resize.
  pb.SetBorderStyle(2);
  RECT client{};
  GetClientRect(pb.hWnd(), &client);
  // 3000 twips is 200 pixels, so a client edge leaves less than 200 pixels of client width.
  EXPECT_LT(client.right, 200);
  form->Unload();
}

TEST(ProgressBar, StepItMovesTheBarAndLeavesPositionWithAWindow) {
  ComPtr<frmHost> form = New<frmHost>();
  form->Load();
  ProgressBar& pb = form->pbSaved;
  pb.SetStep(25);
  pb.SetPosition(100);
  pb.StepIt();
  // StepIt moves the window by Step (100 + 25 = 125) but leaves the Position field at 100.
  EXPECT_EQ(bar_pos(pb.hwnd()), 125);
  EXPECT_EQ(pb.Position(), 100);
  form->Unload();
  // Without a window (the form is not loaded) only the field grows.
  ProgressBar& idle = form->pbNew;
  LONG before = idle.Position();
  idle.SetStep(5);
  idle.StepIt();
  // After Unload, pbNew has no window, so StepIt adds Step to the field instead: before + 5.
  EXPECT_EQ(idle.Position(), before + 5);
  EXPECT_FALSE(idle.hwnd());
}

TEST(ProgressBar, TheBarFollowsTheControlsSize) {
  ComPtr<frmHost> form = New<frmHost>();
  form->Show();
  ProgressBar& pb = form->pbNew;
  pb.Move(150, 150, 4500, 450);
  RECT r{};
  GetWindowRect(pb.hwnd(), &r);
  // 4500 by 450 twips at 15 twips per pixel is 300 by 30 pixels, so the bar is resized with the
  // control.
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 30);
  form->Unload();
  EXPECT_FALSE(pb.hwnd()) << "the window goes with the instance";
}

TEST(ProgressBar, SavingLeavesOutTheDefaults) {
  ComPtr<frmHost> form = New<frmHost>();
  form->Load();
  // A new instance differs from the saved defaults only in Min (1 against 0).
  EXPECT_EQ(form->pbNew.SaveProperties().Names(), std::vector<std::string>{"Min"});
  PropertyBag saved = form->pbSaved.SaveProperties();
  // Names come back in the order the properties were saved, and each one differs from its default.
  EXPECT_EQ(saved.Names(), (std::vector<std::string>{"Smooth", "BackColor", "Min", "Max"}));
  EXPECT_EQ(saved.ReadProperty("Max").to_long(), 1500);
  form->pbSaved.SetBorderStyle(0);
  // Reading with a default of 1 shows that 0 was written, since BorderStyle 0 is not the default.
  EXPECT_EQ(form->pbSaved.SaveProperties().ReadProperty("BorderStyle", Variant(LONG(1))).to_long(), 0);
  form->Unload();
}

TEST(ProgressBar, ColoursThatDoNotTranslateAreSentAsMinusOne) {
  struct Case {
    LONG colour;
    LONG rgb;
  };
  // A plain RGB value passes through, a known system colour index becomes GetSysColor, and an
  // index with no system colour becomes -1.
  const Case cases[] = {
      {0x00123456, 0x00123456},
      {static_cast<LONG>(0x8000000Fu), static_cast<LONG>(GetSysColor(COLOR_BTNFACE))},
      {static_cast<LONG>(0x800000FFu), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateColor(c.colour), c.rgb) << std::hex << c.colour;
  ComPtr<frmHost> form = New<frmHost>();
  form->Load();
  form->pbSaved.SetForeColor(0x800000FFu);
  // The -1 from TranslateColor reaches the window unchanged and reads back as 0xFFFFFFFF.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(form->pbSaved.hwnd(), PBM_GETBARCOLOR, 0, 0)), 0xFFFFFFFFu);
  form->Unload();
}

TEST(ProgressBar, LateBindingAnswersTheMembersAndPositionIsTheDefault) {
  ComPtr<frmHost> form = New<frmHost>();
  form->Load();
  Late pb = Late(form->dispatch()).get("pbSaved");
  EXPECT_EQ(TypeName(pb.object()), "ProgressBar");
  // The hwnd property is the bar window, narrowed to a LONG.
  EXPECT_EQ(pb.get("hwnd").to_long(), static_cast<LONG>(reinterpret_cast<LONG_PTR>(form->pbSaved.hwnd())));
  pb.put("Position", Variant(LONG(300)));
  pb.call("StepIt");
  // StepIt moves the window from 300 to 301 and leaves the Position field at 300, which the
  // default-member read below confirms.
  EXPECT_EQ(bar_pos(form->pbSaved.hwnd()), 301) << "the bar steps by Step, 1, not by the window's own 10";
  EXPECT_EQ(pb.get("Max").to_long(), 1500);
  EXPECT_TRUE(pb.get("Smooth").to_bool());
  EXPECT_EQ(pb.get("Name").to_string(), "pbSaved");
  Variant value;
  DISPPARAMS none{};
  // DISPID_VALUE is the default member; a property get with no arguments must return Position.
  ASSERT_EQ(form->pbSaved.dispatch()->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, value.put(),
                                             nullptr, nullptr),
            S_OK);
  EXPECT_EQ(value.to_long(), 300);
  form->Unload();
}

}  // namespace
