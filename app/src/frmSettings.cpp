/*
 * A modal settings dialog with three tab pages: the author name, the default charset and backup
 * switches, and the shell file-type associations. The constructor lays out the controls and
 * connects their handlers. Form_Load fills them from the settings store and the association
 * queries, then builds the tab images and tabs. Every Change or Click handler calls EnableApply.
 * Apply and OK both write through WriteSettings, which gathers each failure into one message box;
 * only a full success greys Apply or lets OK unload. ShowProgramSettings makes a fresh instance
 * for each opening.
 */
#include "frmSettings.h"

#include "AppStrings.h"
#include "SettingsStore.h"
#include "ShellAssociation.h"

#include "vlcore/vlcore_ids.h"

#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/msg_box.h"
#include "runtime/forms/pictures.h"

#include <objbase.h>
#include <olectl.h>
#include <winuser.h>

#include <array>
#include <string>
#include <vector>

using namespace runtime::forms;
using runtime::com::ComPtr;
using runtime::com::Variant;

namespace {

// The client area's size, in the same units as the Move calls in LayOutControls.
constexpr double kClientWidth = 5295;
constexpr double kClientHeight = 3450;
constexpr std::string_view kEllipsis = "...";
constexpr int kChecked = rtChecked;
constexpr int kUnchecked = rtUnchecked;

const Font kDialogFont{.Name = "Tahoma", .Size = 9};
const Font kTabFont{.Name = "Tahoma", .Size = 8.25};
const Font kTypeBoxFont{.Name = "Tahoma", .Size = 8.25};

// The tabs in their order: caption, key, item data, image.
struct TabEntry {
  AppString caption;
  const char* key;
  LONG item_data;
  LONG image;
};
// TabControl1_TabClick maps the 1-based tab number to a page by this order: tab 1 shows Picture3,
// tab 2 Picture1, tab 3 Picture2. Reordering these entries needs a matching change there and in
// the ShowPage call of Form_Load. The image field indexes the list built from kTabIcons, in that
// array's order.
constexpr TabEntry kTabs[] = {
    {kStrSettingsEditor, "EDITOR", 3000, 2},
    {kStrSettingsGeneral, "GENERAL", 1000, 0},
    {kStrSettingsExtensions, "FILES", 2000, 1},
};
// The icon resources of the tab images 0, 1 and 2, and the back colour they are added with.
constexpr int kTabIcons[] = {8, 19, 20};
constexpr LONG kTabIconBackColour = 0xFFFF00;
constexpr LONG kTabIconSize = 16;

// One control and the rectangle it is moved to; the table in LayOutControls is walked once.
struct Placement {
  Control& control;
  double left, top, width, height;
};

}  // namespace

// Key preview lets Form_KeyDown see Ctrl+Tab and Ctrl+PgUp/PgDn before the focused control does.
frmSettings::frmSettings() : Form("frmSettings") {
  SetBorderStyle(rtFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetStartUpPosition(rtStartUpOwner);
  SetKeyPreview(true);
  SetClientSize(kClientWidth, kClientHeight);
  LayOutControls();
  ConnectHandlers();
}

frmSettings::~frmSettings() = default;

void frmSettings::LayOutControls() {
  TabControl1.Move(120, 120, 5055, 2775);
  // Hot tracking and the tab font are given as saved properties of the tab control, the font as a
  // standard font object's IDispatch.
  TabControl1.SetSavedProperties(
      {{"HotTrack", Variant(true)}, {"Font", Variant(static_cast<IDispatch*>(make_std_font(kTabFont).get()))}});
  for (PictureBox* page : {&Picture1, &Picture2, &Picture3}) page->SetBorderStyle(0);
  Picture1.Move(120, 480, 4815, 2055);
  Picture2.Move(120, 480, 4815, 2175);
  Picture3.Move(120, 480, 4815, 2175);
  const Placement placements[] = {
      {lblAuthor2, 240, 240, 3015, 255},     {txtAuthor2, 240, 480, 4215, 285}, {chkCharset, 240, 1320, 4215, 255},
      {chkBackupFiles, 240, 240, 3015, 255}, {Label1, 240, 240, 4695, 375},     {chkHTM, 240, 600, 4455, 255},
      {chkASP, 240, 960, 3975, 255},         {chkPHP, 240, 1320, 4455, 255},    {chkSSI, 240, 1680, 4335, 255},
      {btnOK, 2040, 3000, 975, 375},         {btnApply, 3120, 3000, 975, 375},  {btnCancel, 4200, 3000, 975, 375},
  };
  for (const Placement& p : placements) p.control.Move(p.left, p.top, p.width, p.height);
  // An etched rule: a dark line with a white one just below it.
  Line1.set_points(240, 1020, 4440, 1020);
  // Fifteen units below Line1, so the pair reads as one etched rule.
  Line2.set_points(240, 1035, 4440, 1035);
  Line2.SetBorderColor(rtWhite);
  for (Control* c : std::initializer_list<Control*>{&lblAuthor2, &chkCharset, &chkBackupFiles, &Label1, &btnOK,
                                                    &btnApply, &btnCancel})
    c->SetFont(kDialogFont);
  for (CheckBox* box : {&chkHTM, &chkASP, &chkPHP, &chkSSI}) box->SetFont(kTypeBoxFont);
  btnOK.SetDefault(true);
  // Esc is CANCEL, as in every dialog of the program.
  btnCancel.SetCancel(true);
  // OK, APPLY, CANCEL, the tabs, then the Files, General and Editor pages.
  Control* order[] = {&btnOK,  &btnApply, &btnCancel,      &TabControl1, &chkHTM,    &chkASP,
                      &chkPHP, &chkSSI,   &chkBackupFiles, &txtAuthor2,  &chkCharset};
  // Tab indexes are handed out from 0 in the array's order, so the array alone sets the tab order.
  int index = 0;
  for (Control* c : order) c->SetTabIndex(index++);
}

void frmSettings::ConnectHandlers() {
  TabControl1.TabClick.connect(this, &frmSettings::TabControl1_TabClick);
  chkASP.Click.connect(this, &frmSettings::chkASP_Click);
  chkBackupFiles.Click.connect(this, &frmSettings::chkBackupFiles_Click);
  chkCharset.Click.connect(this, &frmSettings::chkCharset_Click);
  chkHTM.Click.connect(this, &frmSettings::chkHTM_Click);
  chkPHP.Click.connect(this, &frmSettings::chkPHP_Click);
  chkSSI.Click.connect(this, &frmSettings::chkSSI_Click);
  txtAuthor2.Change.connect(this, &frmSettings::txtAuthor2_Change);
  btnApply.Click.connect(this, &frmSettings::btnApply_Click);
  btnOK.Click.connect(this, &frmSettings::btnOK_Click);
  btnCancel.Click.connect(this, &frmSettings::btnCancel_Click);
}

// ---- Opening ----

void frmSettings::Form_Load() {
  SetCaption(ResText(kStrSettingsTitle) + std::string(kEllipsis));
  btnOK.SetCaption(ResText(kStrButtonOK));
  btnApply.SetCaption(ResText(kStrButtonApply));
  btnCancel.SetCaption(ResText(kStrButtonCancel));
  lblAuthor2.SetCaption(ResText(kStrSettingsAuthor) + ":");
  chkBackupFiles.SetCaption(ResText(kStrSettingsBackup) + ".");
  chkCharset.SetCaption(ResText(kStrSettingsCharset) + ".");
  txtAuthor2.SetText(m_cSettings.Get(kSettingAuthor));
  // The backup switch is read here but only set on its box after the tabs are built.
  const std::string backup = m_cSettings.Get(kSettingBackupFiles);
  // DefaultCharsetChecked turns the stored text into the box's state.
  chkCharset.SetValue(DefaultCharsetChecked(m_cSettings.Get(kSettingDefaultCharset)) ? kChecked : kUnchecked);
  Label1.SetCaption("Associate file types with these extentions:");
  chkHTM.SetCaption("HyperText Markup Language (*.HTM, *.HTML)");
  chkASP.SetCaption("Active Server Pages (*.ASP)");
  chkPHP.SetCaption("Pre HyperText Processor (*.PHP, *.PHP3, *.PHTML)");
  chkSSI.SetCaption("ServerSide Includes (*.SHTML, *.SSI)");
  BuildTabImages();
  for (const TabEntry& tab : kTabs)
    TabControl1.AddTab(ResText(tab.caption), tab.image, Variant(LONG(-1)), tab.key, tab.item_data);
  // Called only after the tabs are added, since the display area depends on the tab row.
  FitPagesToTabBody();
  chkBackupFiles.SetValue(BackupEnabled(backup) ? kChecked : kUnchecked);
  chkASP.SetValue(GetAssociationASP() ? kChecked : kUnchecked);
  chkPHP.SetValue(GetAssociationPHP() ? kChecked : kUnchecked);
  chkSSI.SetValue(GetAssociationSSI() ? kChecked : kUnchecked);
  chkHTM.SetValue(GetAssociationHTM() ? kChecked : kUnchecked);
  // The first tab is Editor, so its page, Picture3, is the one shown at opening.
  ShowPage(Picture3);
  // The pages lie over the tab control's body.
  for (PictureBox* page : {&Picture1, &Picture2, &Picture3}) page->ZOrder(0);
  // Filling the controls ran their Change and Click handlers.
  btnApply.SetEnabled(false);
}

// The icons are loaded first, then the list is sized to 16 by 16 at the system's colour depth and
// created. Create must run before any AddFromHandle. A picture that is null or yields no IPicture
// is still added, with handle 0, so the images stay at the positions kTabs refers to.
void frmSettings::BuildTabImages() {
  runtime::com::check(
      CoCreateInstance(CLSID_vlWRAXImageList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cIml.put())));
  std::vector<ComPtr<IPictureDisp>> pictures;
  for (int id : kTabIcons) pictures.push_back(LoadResPicture(id, rtResIcon));
  runtime::com::check(m_cIml->put_IconSizeX(kTabIconSize));
  runtime::com::check(m_cIml->put_IconSizeY(kTabIconSize));
  eilColourDepth depth = vlILC_COLOR32;
  runtime::com::check(m_cIml->get_SystemColourDepth(&depth));
  runtime::com::check(m_cIml->put_ColourDepth(depth));
  VARIANT_BOOL created = VARIANT_FALSE;
  runtime::com::check(m_cIml->Create(&created));
  for (const ComPtr<IPictureDisp>& picture : pictures) {
    ComPtr<IPicture> icon;
    OLE_HANDLE handle = 0;
    if (picture && SUCCEEDED(picture->QueryInterface(IID_PPV_ARGS(icon.put())))) icon->get_Handle(&handle);
    VARIANT_BOOL added = VARIANT_FALSE;
    runtime::com::check(m_cIml->AddFromHandle(static_cast<LONG>(handle), vlIMAGE_ICON, Variant::missing(),
                                              kTabIconBackColour, Variant::missing(), &added));
  }
  LONG list = 0;
  runtime::com::check(m_cIml->get_hIml(&list));
  TabControl1.SetImageList(Variant(list));
}

// ---- Pages ----

// The pages fill the tab control's display area, which lies inside the frame of its body, so
// the frame shows whole around the page; the tab row's height is known once the tabs are in.
void frmSettings::FitPagesToTabBody() {
  // With no display area yet, the pages keep the places LayOutControls gave them.
  const LONG width = TabControl1.ClientWidth(), height = TabControl1.ClientHeight();
  if (width <= 0 || height <= 0) return;
  for (PictureBox* page : {&Picture1, &Picture2, &Picture3})
    page->Move(TabControl1.ClientLeft(), TabControl1.ClientTop(), width, height);
}

void frmSettings::ShowPage(PictureBox& page) {
  for (PictureBox* p : {&Picture1, &Picture2, &Picture3}) p->SetVisible(p == &page);
}

void frmSettings::TabControl1_TabClick(LONG lTab) {
  switch (lTab) {
    case 1: ShowPage(Picture3); break;
    case 2: ShowPage(Picture1); break;
    case 3: ShowPage(Picture2); break;
    default: break;
  }
}

// Ctrl+Tab and Ctrl+PgDn turn to the next page from anywhere in the dialog, Ctrl+Shift+Tab and
// Ctrl+PgUp to the previous one.
void frmSettings::Form_KeyDown(int& KeyCode, int Shift) {
  // Without Ctrl, or with no tabs, the key goes on to the control as usual.
  if (!(Shift & rtCtrlMask) || TabControl1.TabCount() == 0) return;
  bool backwards = false;
  switch (KeyCode) {
    case VK_TAB: backwards = (Shift & rtShiftMask) != 0; break;
    case VK_NEXT: backwards = false; break;
    case VK_PRIOR: backwards = true; break;
    default: return;
  }
  const LONG count = TabControl1.TabCount();
  // A selection below 1 counts as the first tab.
  const LONG current = std::max<LONG>(TabControl1.SelectedTab(), 1);
  // The 1-based number wraps at both ends: with 3 tabs, backwards from 1 gives (1 + 3 - 2) % 3 + 1
  // = 3, and forwards from 3 gives 3 % 3 + 1 = 1.
  const LONG next = backwards ? (current + count - 2) % count + 1 : current % count + 1;
  TabControl1.SelectTab(Variant(next));
  // Zeroing KeyCode keeps the focused control from acting on the key as well.
  KeyCode = 0;
}

// ---- Changes ----

void frmSettings::chkASP_Click() { EnableApply(); }
void frmSettings::chkBackupFiles_Click() { EnableApply(); }
void frmSettings::chkCharset_Click() { EnableApply(); }
void frmSettings::chkHTM_Click() { EnableApply(); }
void frmSettings::chkPHP_Click() { EnableApply(); }
void frmSettings::chkSSI_Click() { EnableApply(); }
void frmSettings::txtAuthor2_Change() { EnableApply(); }

// ---- Writing ----

bool frmSettings::WriteSettings() {
  const std::string text = txtAuthor2.Text();
  // An empty author box stores the program's default author text, never an empty value.
  const std::string author = text.empty() ? ResText(kStrDefaultAuthor) : text;
  // Any state but unchecked counts as on for these two switches, unlike the type boxes below,
  // which count as on only when exactly checked.
  const std::string_view backup = OnOffText(chkBackupFiles.Value() != kUnchecked);
  std::vector<std::string> refusals;
  std::string why;  // the store's own reason, taken at the first failure it caused
  // Each write runs in its own try, so one failure does not stop the later writes. Only
  // runtime::Error is caught, and its description is collected; other exceptions leave
  // WriteSettings. The store's reason is taken once, at the first failure.
  auto attempt = [&refusals, &why](auto&& write) {
    try {
      write();
    } catch (const runtime::Error& e) {
      refusals.push_back(e.description());
      if (why.empty()) why = SettingsStoreFailureReason();
    }
  };
  // The user's own settings do not wait on the shell's registry.
  attempt([&] {
    m_cSettings.Set(kSettingDefaultCharset, OnOffText(chkCharset.Value() != kUnchecked));
    m_cSettings.Set(kSettingAuthor, author);
    m_cSettings.Set(kSettingBackupFiles, backup);
  });
  struct TypeBox {
    PageType type;
    CheckBox& box;
  };
  const std::array<TypeBox, 4> types{
      {{PageType::ASP, chkASP}, {PageType::PHP, chkPHP}, {PageType::SSI, chkSSI}, {PageType::HTM, chkHTM}}};
  // Every registration is written before anything is removed, each type on its own.
  for (const TypeBox& t : types)
    if (t.box.Value() == kChecked) attempt([&] { SetAssociation(t.type, kOn); });
  for (const TypeBox& t : types)
    if (t.box.Value() != kChecked) attempt([&] { SetAssociation(t.type, kOff); });
  // Any failure gives one message listing every description, plus the store's reason when one was
  // given.
  if (refusals.empty()) return true;
  std::string prompt = "Some settings could not be stored:";
  for (const std::string& r : refusals) prompt += "\r\n" + r;
  if (!why.empty()) prompt += "\r\n\r\nThey could not be kept, because " + why + ".";
  MsgBox(prompt, rtOKOnly | rtExclamation, ResText(kStrSettingsTitle));
  return false;
}

void frmSettings::btnApply_Click() {
  // On a failure Apply stays enabled, so the user can try again.
  if (!WriteSettings()) return;
  // The focus leaves the button before it goes grey, to the one Enter presses.
  if (GetFocus() == btnApply.hWnd()) btnOK.SetFocus();
  btnApply.SetEnabled(false);
}

void frmSettings::btnOK_Click() {
  // A failed write keeps the dialog open with the user's entries.
  if (WriteSettings()) Unload();
}

void frmSettings::btnCancel_Click() { Unload(); }

void ShowProgramSettings(Form& owner) {
  // Each opening starts from the stored values.
  ComPtr<frmSettings> dialog = New<frmSettings>();
  dialog->Show(rtModal, &owner);
  // The dialog is unloaded only if it is still loaded when the modal Show returns, so an Unload
  // already done by OK or Cancel is not repeated.
  if (dialog->IsLoaded()) dialog->Unload();
}
