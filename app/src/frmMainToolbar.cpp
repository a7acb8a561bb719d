// frmMain's command bars: the main toolbar with its 17 buttons from the image list, the rebar in
// picBar2 with the toolbar, the progress band and the logo, the band area's layout, the
// toolbar's dispatch (each button runs what its menu item runs), its part of the document
// commands' enabling, and View > Toolbar.
#include "frmMain.h"

#include "AppSettings.h"
#include "AppStrings.h"

#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"
#include "runtime/forms/handler.h"
#include "runtime/forms/screen.h"

#include <array>
#include <string>

using runtime::com::Variant;

namespace {

constexpr std::string_view kEllipsis = "...";
constexpr LONG kToolbarIcon = 5;

// The toolbar: 16-pixel buttons from the image list, no list style, no text, wrappable.
constexpr SHORT kButtonSize = 16;
constexpr LONG kStyleButton = 0;
constexpr LONG kStyleSeparator = 1;
constexpr LONG kSaveButton = 2;
constexpr LONG kMetaButton = 11;

// One button: its key, tip (a string-table text, with "..." when it opens a dialog), image,
// style, and the key of the menu item whose command it runs.
struct ToolbarButton {
  const char* key;
  LONG tip;
  bool ellipsis;
  SHORT image;
  LONG style;
  std::string_view command;
};

constexpr std::array<ToolbarButton, 17> kButtons{{
    {"tbNew", kStrTipNew, false, 1, kStyleButton, "mnuFile(0)"},
    {"tbLoad", kStrTipOpen, true, 2, kStyleButton, "mnuFile(1)"},
    {"tbSave", kStrTipSave, true, 3, kStyleButton, "mnuFile(3)"},
    {"", 0, false, -1, kStyleSeparator, ""},
    {"tbCut", kStrTipCut, false, 14, kStyleButton, "mnuEdit(1)"},
    {"tbCopy", kStrTipCopy, false, 15, kStyleButton, "mnuEdit(2)"},
    {"tbPaste", kStrTipPaste, false, 16, kStyleButton, "mnuEdit(3)"},
    {"tbCopyMETA", kStrTipCopyMetaTags, false, 17, kStyleButton, "mnuEdit(4)"},
    {"tbUndo", kStrTipUndo, false, 13, kStyleButton, "mnuEdit(0)"},
    {"", 0, false, -1, kStyleSeparator, ""},
    {"tbAuthor", kStrTipStandardAuthor, false, 4, kStyleButton, "mnuInsert(0)"},
    {"tbMeta", kStrTipMetaTags, false, 5, kStyleButton, "mnuView(0)"},
    {"", 0, false, -1, kStyleSeparator, ""},
    {"tbSettings", kStrTipSettings, false, 7, kStyleButton, "mnuTool(0)"},
    {"", 0, false, -1, kStyleSeparator, ""},
    {"tbLink", kStrTipHomepage, false, 10, kStyleButton, "mnuHelp(1)"},
    {"tbHelp", kStrTipHelp, false, 8, kStyleButton, "mnuHelp(0)"},
}};

// The rebar: the toolbar band is never narrower than this, in pixels.
constexpr LONG kToolbarMinWidth = 64;
constexpr double kProgressWidth = 240;  // pixels
constexpr double kProgressHeight = 16;
// The bands are known by the data they were added with: the user drags them into another
// order and onto other rows, so a band's place among them names no band.
constexpr std::string_view kToolbarBandData = "Toolbar";
constexpr std::string_view kProgressBandData = "ProgressBar";
constexpr LONG kImageSourceFile = 1;
// The band area stands this much lower than the rebar's own height, in twips.
constexpr double kBandAreaTrim = 30;

// The logo: a band of our own colours with the program's name, in pixels.
constexpr double kLogoWidth = 112;
constexpr double kLogoHeight = 22;
constexpr OLE_COLOR kLogoDark = 0x6B3A1Fu;   // deep blue (BGR)
constexpr OLE_COLOR kLogoLight = 0xD9A35Cu;  // light blue
constexpr OLE_COLOR kLogoText = 0xFFFFFFu;
constexpr std::string_view kLogoCaption = "Quorvel TESH";
constexpr int kScalePixels = 3;

OLE_COLOR Blend(OLE_COLOR from, OLE_COLOR to, double f) {
  auto channel = [&](int shift) {
    const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    return static_cast<OLE_COLOR>(a + (b - a) * f) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

double TwipsPerPixel() { return runtime::forms::Screen().TwipsPerPixelY(); }

}  // namespace

// ---- Building -----------------------------------------------------------------------------

void frmMain::BuildMainToolbar() {
  tbrMain.SetImageSource(cToolbar::eImageLists);
  tbrMain.SetImageStandardBitmapType(0);
  tbrMain.CreateToolbar(kButtonSize, false, false, true);
  LONG himl = 0;
  runtime::com::check(m_cIml->get_hIml(&himl));
  tbrMain.SetImageList(Variant(himl));
  for (const ToolbarButton& button : kButtons) {
    std::string tip;
    if (button.tip) tip = ResText(button.tip) + (button.ellipsis ? std::string(kEllipsis) : std::string());
    tbrMain.AddButton(tip, button.image, Variant::missing(), 0, "", button.style, button.key);
  }
  tbrMain.ButtonClick.connect([this](LONG lButton) {
    // A failing command shows the runtime's error box, as a menu command does.
    runtime::forms::call_handler([&] { cToolbar_ButtonClick(lButton); });
  });
}

void frmMain::BuildRebar() {
  cReBar1.SetImageSource(kImageSourceFile);
  cReBar1.CreateRebar(picBar2.hWnd());
  cReBar1.AddBandByHwnd(tbrMain.hwnd(), "", true, false, Variant(kToolbarBandData));
  cReBar1.SetBandChildMinWidth(cReBar1.BandCount() - 1, kToolbarMinWidth);
  // The band takes its child's size as its own, so the bar is given one first.
  const double t = TwipsPerPixel();
  ProgressBar1.Move(0, 0, kProgressWidth * t, kProgressHeight * t);
  cReBar1.AddBandByHwnd(ProgressBar1.hWnd(), "", true, true, Variant(kProgressBandData));
  DrawLogo();
  cReBar1.AddBandByHwnd(piclogo.hWnd(), "", true, true);
  // Nothing answers a chevron's press, so no band shows one that would look as if it did.
  for (LONG band = 0; band < cReBar1.BandCount(); ++band) cReBar1.SetBandChevron(band, false);
  cReBar1.HeightChanged.connect(
      [this](LONG& lNewHeight) { runtime::forms::call_handler([&] { cReBar1_HeightChanged(lNewHeight); }); });
  picBar2.Resize.connect([this] { runtime::forms::call_handler([&] { picBar2_Resize(); }); });
  picBar2_Resize();
}

// The logo is drawn once into the picture box's own bitmap: a gradient and the program's name.
void frmMain::DrawLogo() {
  const double t = TwipsPerPixel();
  piclogo.SetBorderStyle(0);
  piclogo.Move(0, 0, kLogoWidth * t, kLogoHeight * t);
  piclogo.SetAutoRedraw(true);
  piclogo.SetScaleMode(kScalePixels);
  for (int x = 0; x < static_cast<int>(kLogoWidth); ++x)
    piclogo.Line(x, 0, x, kLogoHeight, Blend(kLogoDark, kLogoLight, x / (kLogoWidth - 1)));
  runtime::forms::Font font;
  font.Name = "Tahoma";
  font.Size = 9;
  font.Bold = true;
  font.Italic = true;
  piclogo.SetFont(font);
  piclogo.SetForeColor(kLogoText);
  piclogo.SetCurrentX((kLogoWidth - piclogo.TextWidth(kLogoCaption)) / 2);
  piclogo.SetCurrentY((kLogoHeight - piclogo.TextHeight(kLogoCaption)) / 2);
  piclogo.Print(kLogoCaption, false);
}

// ---- Layout -------------------------------------------------------------------------------

// The pane's resize settles its height. A reported height that equals the pane's height already
// causes no resize, which would leave the pane taller than the rebar: it is settled here then.
void frmMain::cReBar1_HeightChanged(LONG& lNewHeight) {
  picBar2.SetHeight(lNewHeight * TwipsPerPixel());
  picBar2_Resize();
}

// The pane settles at the rebar's height less the trim; setting the same height again changes
// nothing, so the resize this causes ends here.
void frmMain::picBar2_Resize() {
  cReBar1.RebarSize();
  const double height = cReBar1.RebarHeight() * TwipsPerPixel() - kBandAreaTrim;
  if (height > 0 && height != picBar2.Height()) picBar2.SetHeight(height);
}

void frmMain::SetProgressBandVisible(bool bVisible) {
  cReBar1.SetBandVisible(cReBar1.BandIndexForData(Variant(kProgressBandData)), bVisible);
}

void frmMain::ApplyToolbarViewSettings() { SetMetaButtonChecked(PaneShown(m_cUtil.Get(kSettingViewMeta))); }

// The META button shows whether the preview pane is on.
void frmMain::SetMetaButtonChecked(bool bChecked) { tbrMain.SetButtonChecked(Variant(kMetaButton), bChecked); }

void frmMain::SetToolbarDocCommandsEnabled(bool bEnabled) { tbrMain.SetButtonEnabled(Variant(kSaveButton), bEnabled); }

// The bands give their windows back and the toolbar goes before the image list it draws from.
void frmMain::ReleaseCommandBars() {
  cReBar1.HeightChanged.disconnect_all();
  cReBar1.DestroyRebar();
  tbrMain.ButtonClick.disconnect_all();
  tbrMain.DestroyToolBar();
}

// ---- Dispatch -----------------------------------------------------------------------------

std::string_view frmMain::ToolbarButtonCommand(LONG lButton) {
  if (lButton < 0 || lButton >= static_cast<LONG>(kButtons.size())) return {};
  return kButtons[static_cast<size_t>(lButton)].command;
}

// Through the menu's own dispatch, so that a button and its item can never do different things
// (Open with its status texts, Save with Save As for a page without a file).
void frmMain::cToolbar_ButtonClick(LONG lButton) {
  const std::string_view command = ToolbarButtonCommand(lButton);
  if (command.empty()) return;
  LONG item = MenuIndex(command);
  if (item) m_cMenu_Click(item);
}

// Decided from the stored value, as the load decides: shown only for exactly "on".
void frmMain::Routine_ViewToolbar() {
  const LONG item = MenuIndex("mnuView(2)");
  if (PaneShown(m_cUtil.Get(kSettingToolbar))) {
    m_cUtil.Set(kSettingToolbar, OnOffText(false));
    picBar2.SetVisible(false);
    if (item) {
      runtime::com::check(m_cMenu->put_ItemIcon(item, -1));
      runtime::com::check(m_cMenu->put_Checked(item, VARIANT_FALSE));
    }
  } else {
    m_cUtil.Set(kSettingToolbar, OnOffText(true));
    picBar2.SetVisible(true);
    picBar2_Resize();
    if (item) {
      runtime::com::check(m_cMenu->put_Checked(item, VARIANT_TRUE));
      runtime::com::check(m_cMenu->put_ItemIcon(item, kToolbarIcon));
    }
  }
}
