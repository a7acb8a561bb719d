/*
 * Tests UserControl through ucGauge, a control that logs each event it gets and saves Level and
 * Caption. It is placed on frmGauges directly and inside a picture box. A load starts a new
 * instance: Initialize, then InitProperties without saved properties or ReadProperties with them,
 * then Resize. SaveProperties goes through WriteProperties, leaves defaults out, and its result is
 * what the next load reads. Other tests cover Show, Hide and Paint order, ambient properties,
 * geometry at 15 twips per pixel, docking, the DC, and late binding.
 */
#include "runtime/forms/forms.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/user_control.h"

#include "raised_error.h"

#include <platform/testing.h>
#include <wingdi.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using runtime::com::Variant;
using testsupport::raised_error;

// The level a new instance starts with, and also the default in both ReadProperties and
// WriteProperties. So a level of 3 is never stored and reads back as 3.
constexpr LONG kDefaultLevel = 3;

// A user control that records its events and keeps two saved properties.
class ucGauge : public UserControl {
 public:
  ucGauge(Container& container, std::string_view name) : UserControl(container, name, "ucGauge") {}

  LONG Level() const { return m_lLevel; }
  // An unchanged value returns early and reports nothing, so setting 4 twice reports Level once.
  void SetLevel(LONG value) {
    if (value == m_lLevel) return;
    m_lLevel = value;
    PropertyChanged("Level");
  }
  const std::string& Caption() const { return m_sCaption; }
  // Unlike SetLevel, this reports a change even when the text is the same.
  void SetCaption(std::string value) {
    m_sCaption = std::move(value);
    PropertyChanged("Caption");
  }

  std::vector<std::string> events;
  // A copy of Ambient taken in InitProperties or ReadProperties, so tests can see what the
  // container gave at load time.
  AmbientProperties ambient_at_start;
  HDC paint_dc = nullptr;

 private:
  void UserControl_Initialize() override {
    events.push_back("Initialize");
    m_lLevel = 1;  // the field before any property is applied
  }
  // Runs only for an instance with no saved properties. The caption starts as the ambient
  // DisplayName, which is the control's name, such as ucNew.
  void UserControl_InitProperties() override {
    events.push_back("InitProperties");
    ambient_at_start = Ambient();
    m_lLevel = kDefaultLevel;
    m_sCaption = Ambient().DisplayName;
  }
  // Each missing name falls back to the default that WriteProperties uses, so a bag without Level
  // gives kDefaultLevel.
  void UserControl_ReadProperties(PropertyBag& PropBag) override {
    events.push_back("ReadProperties");
    ambient_at_start = Ambient();
    m_lLevel = PropBag.ReadProperty("Level", Variant(kDefaultLevel)).to_long();
    m_sCaption = PropBag.ReadProperty("Caption", Variant("")).to_string();
  }
  // The defaults given here keep Level 3 and an empty Caption out of the bag.
  void UserControl_WriteProperties(PropertyBag& PropBag) override {
    events.push_back("WriteProperties");
    PropBag.WriteProperty("Level", Variant(m_lLevel), Variant(kDefaultLevel));
    PropBag.WriteProperty("Caption", Variant(m_sCaption), Variant(""));
  }
  void UserControl_Resize() override { events.push_back("Resize"); }
  void UserControl_Paint() override {
    events.push_back("Paint");
    // Kept so a test can check that Paint had a DC.
    paint_dc = hDC();
  }
  void UserControl_Show() override { events.push_back("Show"); }
  void UserControl_Hide() override { events.push_back("Hide"); }
  void UserControl_Terminate() override { events.push_back("Terminate"); }
  // The base members come first, so the extender's and UserControl's own names still resolve.
  // set_default makes Level the member a DISPID_VALUE call reaches.
  void define_members(LateMembers& m) override {
    UserControl::define_members(m);
    m.property<LONG>(
        "Level", [this] { return Level(); }, [this](LONG v) { SetLevel(v); });
    m.property<std::string>(
        "Caption", [this] { return Caption(); }, [this](std::string v) { SetCaption(v); });
    m.set_default("Level");
  }

  LONG m_lLevel = 0;
  std::string m_sCaption;
};

class frmGauges : public Form {
 public:
  frmGauges() : Form("frmGauges") {
    // 6000 by 4500 twips is a client area of 400 by 300 pixels.
    SetClientSize(6000, 4500);
    SetBackColor(rtWhite);
    ucNew.Move(150, 300, 1500, 450);
    ucSaved.Move(150, 900, 1500, 450);
    // Giving ucSaved saved properties sends it down the ReadProperties path, with Level 7 and
    // Caption saved.
    ucSaved.SetSavedProperties({{"Level", Variant(LONG(7))}, {"Caption", Variant("saved")}});
    // The width of 0 is not kept: the bottom alignment gives it the form's client width and keeps
    // the height of 375.
    ucDocked.Move(0, 0, 0, 375);
    ucDocked.SetAlign(rtAlignBottom);
    picHolder.Move(3000, 300, 2000, 2000);
    picHolder.SetBackColor(rtRed);
    // ucInner's position is in picHolder's space, since picHolder is its container.
    ucInner.Move(0, 0, 900, 300);
  }
  ucGauge ucNew{*this, "ucNew"};
  ucGauge ucSaved{*this, "ucSaved"};
  ucGauge ucDocked{*this, "ucDocked"};
  PictureBox picHolder{*this, "picHolder"};
  ucGauge ucInner{picHolder, "ucInner"};
};

// Maps the window's screen rectangle into its parent's client coordinates. The two corners are
// passed as two POINTs.
RECT rect_in_parent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// ucNew has no saved properties and takes InitProperties, while ucSaved takes ReadProperties. Each
// load ends with Resize.
TEST(UserControl, ANewInstanceGetsInitPropertiesAndASavedOneReadProperties) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->Load();
  using Events = std::vector<std::string>;
  EXPECT_EQ(form->ucNew.events, (Events{"Initialize", "InitProperties", "Resize"}));
  EXPECT_EQ(form->ucSaved.events, (Events{"Initialize", "ReadProperties", "Resize"}));
  EXPECT_EQ(form->ucNew.Level(), kDefaultLevel);
  EXPECT_EQ(form->ucNew.Caption(), "ucNew");
  EXPECT_EQ(form->ucSaved.Level(), 7);
  EXPECT_EQ(form->ucSaved.Caption(), "saved");
  EXPECT_FALSE(form->ucSaved.PropertiesChanged()) << "applying the saved properties is not a change";
  form->Unload();
}

// Show comes once and before the first Paint. A second Hide of a hidden form logs nothing, and
// Unload logs Hide then Terminate.
TEST(UserControl, ShowAndPaintFollowTheFormAndUnloadEndsTheInstance) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->Show();
  ptest_pump_messages();
  auto& events = form->ucNew.events;
  auto show = std::find(events.begin(), events.end(), "Show");
  auto paint = std::find(events.begin(), events.end(), "Paint");
  ASSERT_NE(show, events.end());
  ASSERT_NE(paint, events.end());
  EXPECT_LT(show, paint) << "Show comes before the first Paint";
  EXPECT_EQ(std::count(events.begin(), events.end(), "Show"), 1);
  events.clear();
  form->ucNew.SetVisible(false);
  EXPECT_EQ(events, std::vector<std::string>{"Hide"});
  form->ucNew.SetVisible(true);
  EXPECT_EQ(events, (std::vector<std::string>{"Hide", "Show"}));
  // Hiding the form hides its controls; showing it again shows them before they paint.
  events.clear();
  form->Hide();
  EXPECT_EQ(events, std::vector<std::string>{"Hide"});
  form->Hide();
  EXPECT_EQ(events, std::vector<std::string>{"Hide"}) << "a hidden form hides nothing again";
  form->Show();
  ptest_pump_messages();
  ASSERT_GE(events.size(), 2u);
  // After the form is shown again, the second logged event is Show.
  EXPECT_EQ(events[1], "Show");
  events.clear();
  form->Unload();
  EXPECT_EQ(events, (std::vector<std::string>{"Hide", "Terminate"}));
}

// Unload ends the instance. A Level set at run time is lost, and with nothing saved the next Load
// takes the InitProperties path again.
TEST(UserControl, EachLoadStartsANewInstance) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->Load();
  form->ucNew.SetLevel(9);
  form->Unload();
  form->ucNew.events.clear();
  form->Load();
  EXPECT_EQ(form->ucNew.events, (std::vector<std::string>{"Initialize", "InitProperties", "Resize"}));
  EXPECT_EQ(form->ucNew.Level(), kDefaultLevel) << "a change at run time is not saved";
  form->Unload();
}

TEST(UserControl, SavedPropertiesRoundTripWithoutTheirDefaults) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->Load();
  EXPECT_EQ(form->ucNew.Level(), kDefaultLevel);
  // The first save leaves Level out because it equals the default. The caption ucNew is stored
  // because it differs from the empty default.
  PropertyBag bag = form->ucNew.SaveProperties();
  EXPECT_FALSE(bag.Contains("Level")) << "the default level is not stored";
  EXPECT_EQ(bag.ReadProperty("Caption").to_string(), "ucNew");
  form->ucNew.SetLevel(5);
  EXPECT_TRUE(form->ucNew.PropertiesChanged());
  bag = form->ucNew.SaveProperties();
  EXPECT_EQ(bag.ReadProperty("Level").to_long(), 5);
  // SaveProperties clears the changed flag that SetLevel set. A later Load then reads this bag,
  // through ReadProperties.
  EXPECT_FALSE(form->ucNew.PropertiesChanged());
  form->Unload();
  // What was saved is what the next load reads.
  form->ucNew.events.clear();
  form->Load();
  EXPECT_EQ(form->ucNew.events, (std::vector<std::string>{"Initialize", "ReadProperties", "Resize"}));
  EXPECT_EQ(form->ucNew.Level(), 5);
  form->Unload();
}

TEST(UserControl, PropertyChangedIsReportedToTheContainer) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->Load();
  std::vector<std::string> reported;
  // Records each name the control reports through PropertyChangeReported.
  form->ucNew.PropertyChangeReported.connect([&](const std::string& name) { reported.push_back(name); });
  form->ucNew.SetLevel(4);
  form->ucNew.SetLevel(4);
  form->ucNew.SetCaption("x");
  EXPECT_EQ(reported, (std::vector<std::string>{"Level", "Caption"}));
  form->Unload();
}

// Ambient properties come from the immediate container: the form's font and white back colour, and
// its name as DisplayName. Inside picHolder, BackColor is the box's red.
TEST(UserControl, AmbientPropertiesComeFromTheContainer) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->SetFont(Font{.Name = "Tahoma", .Size = 9});
  form->Load();
  const AmbientProperties& ambient = form->ucNew.ambient_at_start;
  EXPECT_TRUE(ambient.UserMode);
  EXPECT_EQ(ambient.DisplayName, "ucNew");
  EXPECT_EQ(ambient.BackColor, rtWhite);
  EXPECT_EQ(ambient.Font.Name, "Tahoma");
  EXPECT_EQ(form->ucInner.ambient_at_start.BackColor, rtRed) << "inside a picture box, the box's colour";
  form->Unload();
}

// In design mode UserMode is false, both at load and when read again later.
TEST(UserControl, AFormInADesignerGivesUserModeFalse) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->set_design_mode(true);
  form->Load();
  EXPECT_FALSE(form->ucNew.ambient_at_start.UserMode);
  EXPECT_FALSE(form->ucNew.Ambient().UserMode);
  form->Unload();
}

// Twips map to pixels at 15 to one: 150 and 300 twips are 10 and 20 pixels, and 1500 by 450 is 100
// by 30. The extender reports twips, and Container is the immediate holder while Parent is the
// form.
TEST(UserControl, ExtenderGeometryIsInTheContainersScale) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->Show();
  ucGauge& uc = form->ucNew;
  RECT r = rect_in_parent(uc.hWnd());
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 30);
  EXPECT_DOUBLE_EQ(uc.Extender().Left(), 150);
  EXPECT_DOUBLE_EQ(uc.Extender().Width(), 1500);
  EXPECT_EQ(&uc.Extender().Container(), static_cast<Container*>(form.get()));
  EXPECT_EQ(&form->ucInner.Extender().Container(), static_cast<Container*>(&form->picHolder));
  EXPECT_EQ(&form->ucInner.Extender().Parent(), form.get());
  // The control's own scale: twips by default, pixels on request.
  EXPECT_DOUBLE_EQ(uc.ScaleWidth(), 1500);
  EXPECT_DOUBLE_EQ(uc.ScaleHeight(), 450);
  uc.SetScaleMode(rtPixels);
  EXPECT_DOUBLE_EQ(uc.ScaleWidth(), 100);
  EXPECT_DOUBLE_EQ(uc.ScaleHeight(), 30);
  // An unknown scale mode raises 380 and leaves the mode as it was.
  EXPECT_EQ(raised_error([&] { uc.SetScaleMode(7); }), 380);
  // Moving to 300 twips and a width of 3000 gives 20 and 200 pixels. ScaleWidth follows in the
  // pixel mode set above.
  uc.Extender().Move(300, 300, 3000, 600);
  r = rect_in_parent(uc.hWnd());
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_DOUBLE_EQ(uc.ScaleWidth(), 200);
  form->Unload();
}

TEST(UserControl, AlignDocksLikeAPictureBoxAndFollowsItsOwnHeight) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->Show();
  RECT client{};
  GetClientRect(form->hWnd(), &client);
  ucGauge& uc = form->ucDocked;
  RECT r = rect_in_parent(uc.hWnd());
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(r.bottom, client.bottom);
  // A height of 375 twips is 25 pixels, docked to the bottom edge and across the full client
  // width.
  EXPECT_EQ(r.top, client.bottom - 25);
  // The control changing its own height stays docked to the bottom edge.
  uc.SetHeight(600);
  r = rect_in_parent(uc.hWnd());
  EXPECT_EQ(r.bottom, client.bottom);
  // A height of 600 twips is 40 pixels, and the bottom edge stays on the client bottom.
  EXPECT_EQ(r.top, client.bottom - 40);
  // And it follows the form's width.
  form->SetWidth(form->Width() + 1500);
  ptest_pump_messages();
  GetClientRect(form->hWnd(), &client);
  r = rect_in_parent(uc.hWnd());
  EXPECT_EQ(r.right, client.right);
  // Align 5 raises 380, and an alignment set through the extender docks to the top.
  EXPECT_EQ(raised_error([&] { uc.SetAlign(5); }), 380);
  uc.Extender().SetAlign(rtAlignTop);
  r = rect_in_parent(uc.hWnd());
  EXPECT_EQ(r.top, 0);
  form->Unload();
}

// hDC has the control's font selected, and the selected font follows a later SetFont.
TEST(UserControl, HdcHoldsTheControlsFont) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->ucNew.SetFont(Font{.Name = "Arial", .Size = 10});
  form->Show();
  ptest_pump_messages();
  HDC dc = form->ucNew.hDC();
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font_handle(Font{.Name = "Arial", .Size = 10}));
  EXPECT_TRUE(form->ucNew.paint_dc) << "Paint had a DC";
  form->ucNew.SetFont(Font{.Name = "Arial", .Size = 12});
  EXPECT_EQ(GetCurrentObject(form->ucNew.hDC(), OBJ_FONT), font_handle(Font{.Name = "Arial", .Size = 12}));
  form->Unload();
}

// The control erases its background with its own back colour, so a pixel near its corner is the
// blue set here.
TEST(UserControl, TheControlErasesWithItsBackColor) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->ucNew.SetBackColor(rtBlue);
  form->Show();
  ptest_pump_messages();
  EXPECT_EQ(ptest_window_pixel(form->ucNew.hWnd(), 5, 5), COLORREF(0xFF0000));
  form->Unload();
}

// One late-bound object reaches both the control's members (Caption and Level) and the extender's
// (Name, Top, Tag and Container). TypeName gives ucGauge for both the control's and the extender's
// dispatch, and user_control_of maps the extender back to the control.
TEST(UserControl, LateBindingReachesTheControlsAndTheExtendersMembers) {
  ComPtr<frmGauges> form = New<frmGauges>();
  form->Load();
  Late gauge = Late(form->dispatch()).get("ucSaved");
  EXPECT_EQ(gauge.get("Caption").to_string(), "saved");
  gauge.put("Level", Variant(LONG(8)));
  EXPECT_EQ(form->ucSaved.Level(), 8);
  EXPECT_EQ(gauge.get("Name").to_string(), "ucSaved");
  EXPECT_DOUBLE_EQ(gauge.get("Top").variant().to_double(), 900);
  gauge.put("Tag", Variant("t"));
  EXPECT_EQ(form->ucSaved.Extender().Tag(), "t");
  EXPECT_EQ(TypeName(gauge.get("Container").object()), "frmGauges");
  EXPECT_EQ(TypeName(Late(form->dispatch()).get("ucInner").get("Container").object()), "PictureBox");
  EXPECT_EQ(TypeName(form->ucSaved.dispatch()), "ucGauge");
  EXPECT_EQ(TypeName(form->ucSaved.Extender().dispatch()), "ucGauge");
  EXPECT_EQ(user_control_of(form->ucSaved.Extender().dispatch()), &form->ucSaved);
  // An unknown member raises 438.
  EXPECT_EQ(raised_error([&] { gauge.get("NoSuchMember"); }), 438);
  // The default member.
  Variant value;
  DISPPARAMS none{};
  // A property get on DISPID_VALUE reaches Level, the member set_default named, which is now 8.
  ASSERT_EQ(form->ucSaved.dispatch()->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, value.put(),
                                             nullptr, nullptr),
            S_OK);
  EXPECT_EQ(value.to_long(), 8);
  form->Unload();
}

}  // namespace
