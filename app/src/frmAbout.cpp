/*
 * Builds and runs the About box. The constructor sets the fixed dialog style and lays out the
 * controls. Form_Load fills the captions from the version setting, the build text in Variabler and
 * the application's company name, then lists the component versions and draws the picture.
 * FitComponentList widens the form and its texts so the longest component line shows whole, which
 * needs the lines to be added first. ShowAbout checks that the page component answers before
 * showing the box modally over its owner, and afterwards unloads it if it is still loaded.
 */
#include "frmAbout.h"

#include "AppStrings.h"
#include "Variabler.h"

#include "runtime/app.h"
#include "runtime/error.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/msg_box.h"
#include "runtime/forms/screen.h"

#include <platform/gdi_scope.h>
#include <winuser.h>

#include <algorithm>
#include <string>

using namespace runtime::forms;

namespace {

// The client area and the control positions are in twips, the unit FitComponentList converts its
// pixel shortfall into with TwipsPerPixelX.
constexpr double kClientWidth = 7815;
constexpr double kClientHeight = 3495;
constexpr std::string_view kEllipsis = "...";
// The list indents its lines this far; the same room is left after the longest, in pixels.
constexpr LONG kListTextIndent = 2;

const Font kTitleFont{.Name = "Arial Rounded MT Bold", .Size = 12};
const Font kVersionFont{.Name = "Tahoma", .Size = 8.25};
const Font kHeadingFont{.Name = "Arial", .Size = 9, .Bold = true};
const Font kListFont{.Name = "Tahoma", .Size = 8.25};
const Font kAuthorFont{.Name = "Arial", .Size = 8.25};
const Font kButtonFont{.Name = "Tahoma", .Size = 8.25};

// The picture's colours (0xBBGGRR).
constexpr OLE_COLOR kSkyTop = 0x6B3A1F;
constexpr OLE_COLOR kPageWhite = 0xFFFFFF;
constexpr OLE_COLOR kPageEdge = 0x8A7B6E;
constexpr OLE_COLOR kTextGrey = 0xC8C0BA;
constexpr OLE_COLOR kTagOrange = 0x1E7BF0;

}  // namespace

frmAbout::frmAbout() : Form("frmAbout") {
  SetBorderStyle(rtFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetStartUpPosition(rtStartUpOwner);
  SetClientSize(kClientWidth, kClientHeight);
  LayOutControls();
  btnOK.Click.connect(this, &frmAbout::btnOK_Click);
}

frmAbout::~frmAbout() = default;

void frmAbout::LayOutControls() {
  Picture1.SetBorderStyle(0);
  Picture1.Move(0, 0, 1695, kClientHeight);
  lblTitle.Move(1875, 240, 5775, 375);
  lblVersion.Move(1875, 660, 5775, 255);
  lblUses.Move(1875, 1080, 5775, 255);
  ListUsers.Move(1875, 1380, 5775, 855);
  lblWrittenBy.Move(1875, 2400, 5775, 255);
  btnOK.Move(6555, 2940, 1095, 375);
  lblTitle.SetFont(kTitleFont);
  lblVersion.SetFont(kVersionFont);
  lblUses.SetFont(kHeadingFont);
  ListUsers.SetFont(kListFont);
  lblWrittenBy.SetFont(kAuthorFont);
  btnOK.SetFont(kButtonFont);
  // OK is both the default and the cancel button, so Enter and Esc both close the box. OK takes
  // the focus first and the list next.
  btnOK.SetDefault(true);
  btnOK.SetCancel(true);
  btnOK.SetTabIndex(0);
  ListUsers.SetTabIndex(1);
}

void frmAbout::Form_Load() {
  const std::string version = m_cUtil.Get(kSettingVersion);
  SetCaption("About " + std::string(kAppTitle));
  btnOK.SetCaption(ResText(kStrButtonOK));
  // With version "2.1" and build "0042" this reads "Version 2.1.0042 (", then the company name and
  // ")".
  lblVersion.SetCaption("Version " + version + "." + Variabler().g_sBuild + " (" + runtime::App().CompanyName() + ")");
  lblTitle.SetCaption(std::string(kAppTitle) + " " + version);
  lblUses.SetCaption(ResText(kStrAboutComponents) + std::string(kEllipsis));
  lblWrittenBy.SetCaption(ResText(kStrAboutWrittenBy) + " " + runtime::App().CompanyName());
  Routine_ListComponents();
  DrawPicture();
}

void frmAbout::Routine_ListComponents() {
  // The lines are added before FitComponentList runs, so their widths can be measured.
  ListUsers.AddItem(m_cPages.VersionText());
  ListUsers.AddItem(m_cUtil.LibraryVersion());
  FitComponentList();
}

// Each component line ends with its version, the number the box is there to show, so each line
// shows whole: the list, the texts beside it and the box grow by what the longest line lacks,
// and the OK button keeps to the right edge.
void frmAbout::FitComponentList() {
  HWND list = ListUsers.hWnd();
  if (!list) return;
  platform::WindowDc dc(list);
  if (!dc) return;
  // The list's own font is selected into its DC, so the measured widths match what the list draws.
  platform::SelectInDc font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  for (int i = 0; i < ListUsers.ListCount(); ++i) {
    const std::string line = ListUsers.List(i);
    SIZE size{};
    if (GetTextExtentPoint32A(dc.get(), line.c_str(), static_cast<int>(line.size()), &size))
      widest = std::max(widest, static_cast<LONG>(size.cx));
  }
  RECT client{};
  GetClientRect(list, &client);
  // The room needed is the widest line plus the indent on both sides. For example, a widest line
  // of 400 pixels in a 380-pixel client area lacks 404 - 380 = 24 pixels, which at 15 twips per
  // pixel grows everything by 360 twips.
  const LONG lacking = widest + 2 * kListTextIndent - client.right;
  // A list that already fits leaves the form as it is, so the form never shrinks here.
  if (lacking <= 0) return;
  const double grow = lacking * Screen().TwipsPerPixelX();
  SetWidth(Width() + grow);
  for (Control* c : std::initializer_list<Control*>{&lblTitle, &lblVersion, &lblUses, &ListUsers, &lblWrittenBy})
    c->SetWidth(c->Width() + grow);
  // The button moves rather than widens, so it keeps its distance from the grown right edge.
  btnOK.SetLeft(btnOK.Left() + grow);
}

void frmAbout::btnOK_Click() { Unload(); }

// A page over a dark band, its text as grey bars and a tag's brackets in front: the program's
// work drawn of plain shapes.
void frmAbout::DrawPicture() {
  Picture1.SetScaleMode(3);
  Picture1.SetAutoRedraw(true);
  const double width = Picture1.ScaleWidth(), height = Picture1.ScaleHeight();
  for (int row = 0; row < static_cast<int>(height); ++row) {
    // From the deep blue at the top to a lighter one at the bottom.
    const int step = row * 96 / static_cast<int>(height > 0 ? height : 1);
    // step is added to blue in full, to green by half and to red by a third, so step 95 gives
    // 0xCA693E. Each component stays below 0x100 (blue peaks at 0xCA), so no sum carries into the
    // next component.
    const OLE_COLOR colour = kSkyTop + static_cast<OLE_COLOR>(step << 16) + static_cast<OLE_COLOR>((step / 2) << 8) +
                             static_cast<OLE_COLOR>(step / 3);
    Picture1.Line(0, row, width, row, colour);
  }
  // The page spans 18 to 82 percent of the width and 14 to 62 percent of the height. Its folded
  // corner is a quarter of the page's width, drawn as a diagonal across the top right.
  const double left = width * 0.18, top = height * 0.14, right = width * 0.82, bottom = height * 0.62;
  const double fold = (right - left) * 0.25;
  Picture1.Line(left, top, right, bottom, kPageWhite, LineStyle::BoxFilled);
  Picture1.Line(left, top, right, bottom, kPageEdge, LineStyle::Box);
  Picture1.Line(right - fold, top, right, top + fold, kPageEdge);
  // Up to five text bars are drawn, 12 units apart below the fold and alternately 8 and 14 short
  // of the right edge. A bar that would reach past the page's bottom ends the loop.
  for (int bar = 0; bar < 5; ++bar) {
    const double y = top + fold + 8 + bar * 12;
    if (y + 4 > bottom) break;
    const double end = bar % 2 ? right - 14 : right - 8;
    Picture1.Line(left + 8, y, end, y + 4, kTextGrey, LineStyle::BoxFilled);
  }
  Picture1.SetDrawWidth(4);
  const double mid = height * 0.76, span = height * 0.08;
  // The two brackets and the slash form a tag centred at 76 percent of the height, drawn 4 wide;
  // the width is set back to 1 afterwards.
  Picture1.Line(width * 0.38, mid - span, width * 0.22, mid, kTagOrange);
  Picture1.Line(width * 0.22, mid, width * 0.38, mid + span, kTagOrange);
  Picture1.Line(width * 0.62, mid - span, width * 0.78, mid, kTagOrange);
  Picture1.Line(width * 0.78, mid, width * 0.62, mid + span, kTagOrange);
  Picture1.Line(width * 0.55, mid - span, width * 0.45, mid + span, kTagOrange);
  Picture1.SetDrawWidth(1);
}

void ShowAbout(Form& owner) {
  runtime::com::ComPtr<frmAbout> box = New<frmAbout>();
  try {
    // The call only tests the page component. When it fails, the box is never shown and the user
    // gets the reason instead.
    box->PageComponentVersion();
  } catch (const runtime::Error& e) {
    MsgBox("The about box cannot be shown: the page component is not available (" + e.description() + ").",
           rtOKOnly | rtExclamation, kAppTitle);
    return;
  }
  box->Show(rtModal, &owner);
  // OK may already have unloaded the box, so only a box that is still loaded is unloaded here.
  if (box->IsLoaded()) box->Unload();
}
