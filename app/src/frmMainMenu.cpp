// frmMain's command surfaces: the image list, the menu tree in the popup menu m_cMenu with the
// menu bar made from it, the status panels, the menu dispatch, the File commands and the recent
// files in the File menu.
#include "frmMain.h"
#include "frmMainMenuEvents.h"

#include "AppSettings.h"
#include "AppStrings.h"
#include "Variabler.h"
#include "frmDocument.h"
#include "frmSettings.h"

#include "vlcore/vlcore_ids.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"
#include "runtime/conversion.h"
#include "runtime/strings.h"
#include "runtime/forms/handler.h"
#include "runtime/forms/pictures.h"

#include "objbase.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

using runtime::com::Bstr;
using runtime::com::check;
using runtime::com::Variant;

namespace {

constexpr std::string_view kEllipsis = "...";
constexpr char kTab = '\t';
constexpr std::string_view kPanelFile = "fil";
constexpr std::string_view kPanelMessage = "msg";
constexpr LONG kFilePanelWidth = 200;
constexpr LONG kMessagePanelWidth = 64;
constexpr LONG kFilePanelIcon = 9;
constexpr LONG kOpenIcon = 2;
constexpr LONG kToolbarIcon = 5;

// The pictures: resources 1 to 18, image n of the list being picture n + 1; picture 6 is a
// bitmap whose cyan is its mask.
constexpr int kPictureCount = 18;
constexpr int kBitmapPicture = 6;
constexpr LONG kPictureMaskColour = 0xFFFF00;
constexpr LONG kIconSize = 16;

// The recent files take the File menu's digits 6 to 8.
constexpr LONG kRecentDigitOffset = 5;
constexpr std::string_view kRecentSeparatorKey = "mnuFileMRU";
constexpr std::string_view kExitKey = "mnuFile(5)";

// The menu captions of the string table.
enum MenuText : LONG {
  kMenuFile = 2000,
  kMenuNew,
  kMenuOpen,
  kMenuSave,
  kMenuClose,
  kMenuProperties,
  kMenuExit,
  kMenuEdit,
  kMenuUndo,
  kMenuCut,
  kMenuCopy,
  kMenuPaste,
  kMenuCopyMeta,
  kMenuInsert,
  kMenuStandardAuthor,
  kMenuView,
  kMenuMetaTags,
  kMenuFullCode,
  kMenuToolbar,
  kMenuTools,
  kMenuProgramSettings,
  kMenuWindow,
  kMenuCascade,
  kMenuTileHorizontally,
  kMenuTileVertically,
  kMenuArrangeIcons,
  kMenuHelp,
  kMenuIndex,
  kMenuStudio,
  kMenuHomepage,
  kMenuMessageboard,
  kMenuOtherSites,
  kMenuBlockingPages,
  kMenuVorlane,
  kMenuAbout,
};

// One item of the menu tree: its caption (a string-table text, or a fixed text when the
// number is 0), what follows it, the key of the submenu that holds it ("" at the top), its icon,
// its key, its check mark and whether it is drawn bold (the menu's default items).
struct MenuRow {
  LONG text;
  const char* fixed;
  const char* before;  // put before the text ("-" for a titled separator)
  const char* after;   // put after it ("...", a TAB and the shortcut)
  std::string_view parent;
  LONG icon;
  std::string_view key;
  bool checked;
  bool bold;
};

constexpr std::array<MenuRow, 46> kMenuTree{{
    {kMenuFile, nullptr, "", "", "", -1, "mnuFileTOP", false, false},
    {kMenuNew, nullptr, "", "\tCtrl+N", "mnuFileTOP", 1, "mnuFile(0)", false, false},
    {kMenuOpen, nullptr, "", "...\tCtrl+O", "mnuFileTOP", 2, "mnuFile(1)", false, false},
    {kMenuClose, nullptr, "", "", "mnuFileTOP", -1, "mnuFile(2)", false, false},
    {0, "-", "", "", "mnuFileTOP", -1, "", false, false},
    {kMenuSave, nullptr, "", "...\tCtrl+S", "mnuFileTOP", 3, "mnuFile(3)", false, false},
    {0, "Save As", "", "...", "mnuFileTOP", -1, "mnuFile(9)", false, false},
    {0, "-", "", "", "mnuFileTOP", -1, "", false, false},
    {kMenuProperties, nullptr, "", "", "mnuFileTOP", 12, "mnuFile(4)", false, false},
    {0, "-", "", "", "mnuFileTOP", -1, "mnuFileInsert", false, false},
    {kMenuExit, nullptr, "", "\tAlt+Q", "mnuFileTOP", 11, "mnuFile(5)", false, true},
    {kMenuEdit, nullptr, "", "", "", -1, "mnuEditTOP", false, false},
    {kMenuUndo, nullptr, "", "\tCtrl+Z", "mnuEditTOP", 13, "mnuEdit(0)", false, false},
    {0, "-", "", "", "mnuEditTOP", -1, "", false, false},
    {kMenuCut, nullptr, "", "\tCtrl+X", "mnuEditTOP", 14, "mnuEdit(1)", false, false},
    {kMenuCopy, nullptr, "", "\tCtrl+C", "mnuEditTOP", 15, "mnuEdit(2)", false, false},
    {kMenuPaste, nullptr, "", "\tCtrl+V", "mnuEditTOP", 16, "mnuEdit(3)", false, false},
    {0, "-", "", "", "mnuEditTOP", -1, "", false, false},
    {0, "Copy META Element Tags", "", "\tCtrl+M", "mnuEditTOP", 17, "mnuEdit(4)", false, false},
    {kMenuInsert, nullptr, "", "", "", -1, "mnuInsertTOP", false, false},
    {kMenuStandardAuthor, nullptr, "", "\tCtrl+I", "mnuInsertTOP", 4, "mnuInsert(0)", false, false},
    {kMenuView, nullptr, "", "", "", -1, "mnuViewTOP", false, false},
    {kMenuMetaTags, nullptr, "", "\tF8", "mnuViewTOP", 5, "mnuView(0)", false, false},
    {kMenuFullCode, nullptr, "", "\tCtrl+F", "mnuViewTOP", -1, "mnuView(1)", false, false},
    {0, "-", "", "", "mnuViewTOP", -1, "", false, false},
    {kMenuToolbar, nullptr, "", "", "mnuViewTOP", 6, "mnuView(2)", true, false},
    {kMenuTools, nullptr, "", "", "", -1, "mnuToolTOP", false, false},
    {kMenuProgramSettings, nullptr, "", "...\tF9", "mnuToolTOP", 7, "mnuTool(0)", false, false},
    {kMenuWindow, nullptr, "", "", "", -1, "mnuWindowTOP", false, false},
    {kMenuCascade, nullptr, "", "", "mnuWindowTOP", -1, "mnuWindow(0)", false, false},
    {kMenuTileHorizontally, nullptr, "", "", "mnuWindowTOP", -1, "mnuWindow(1)", false, false},
    {kMenuTileVertically, nullptr, "", "", "mnuWindowTOP", -1, "mnuWindow(2)", false, false},
    {kMenuArrangeIcons, nullptr, "", "", "mnuWindowTOP", -1, "mnuWindow(3)", false, false},
    {kMenuHelp, nullptr, "", "", "", -1, "mnuHelpTOP", false, false},
    {kMenuIndex, nullptr, "", "\tF1", "mnuHelpTOP", 8, "mnuHelp(0)", false, true},
    {0, "-", "", "", "mnuHelpTOP", -1, "", false, false},
    {kMenuStudio, nullptr, "", "", "mnuHelpTOP", -1, "mnuHelpStudio", false, false},
    {kMenuStudio, nullptr, "-", "", "mnuHelpStudio", -1, "", false, false},
    {kMenuHomepage, nullptr, "", "", "mnuHelpStudio", 10, "mnuHelp(1)", false, false},
    {kMenuMessageboard, nullptr, "", "", "mnuHelpStudio", 10, "mnuHelp(2)", false, false},
    {kMenuOtherSites, nullptr, "", "", "mnuHelpTOP", -1, "mnuHelpSites", false, false},
    {kMenuOtherSites, nullptr, "-", "", "mnuHelpSites", -1, "", false, false},
    {kMenuBlockingPages, nullptr, "", "", "mnuHelpSites", 10, "mnuHelp(3)", false, false},
    {0, "-", "", "", "mnuHelpTOP", -1, "", false, false},
    {kMenuVorlane, nullptr, "", "", "mnuHelpTOP", 10, "mnuHelp(4)", false, true},
    {kMenuAbout, nullptr, "", "...", "mnuHelpTOP", -1, "mnuHelp(5)", false, true},
}};

// The position of the row with that key, counted from 1 as the menu counts its items; 0 for "".
constexpr LONG MenuRowIndex(std::string_view key) {
  if (key.empty()) return 0;
  for (size_t i = 0; i < kMenuTree.size(); ++i)
    if (kMenuTree[i].key == key) return static_cast<LONG>(i + 1);
  return -1;
}

// A submenu is added before its items.
constexpr bool ParentsComeFirst() {
  for (size_t i = 0; i < kMenuTree.size(); ++i) {
    const LONG parent = MenuRowIndex(kMenuTree[i].parent);
    if (parent < 0 || parent > static_cast<LONG>(i)) return false;
  }
  return true;
}
static_assert(ParentsComeFirst());

// The menus by the start of their keys, in the order they are compared.
struct MenuRoute {
  std::string_view prefix;
  void (frmMain::*routine)(LONG, const std::string&);
};
const std::array<MenuRoute, 7> kMenuRoutes{{
    {"mnuFile", &frmMain::Routine_MenuFile},
    {"mnuEdit", &frmMain::Routine_MenuEdit},
    {"mnuInsert", &frmMain::Routine_MenuInsert},
    {"mnuView", &frmMain::Routine_MenuView},
    {"mnuTool", &frmMain::Routine_MenuTools},
    {"mnuWindow", &frmMain::Routine_MenuWindow},
    {"mnuHelp", &frmMain::Routine_MenuHelp},
}};

std::string WithEllipsis(LONG id) { return ResText(id) + std::string(kEllipsis); }

// A recent file's caption shows its path as it is: a second "&" is doubled so that it shows
// as itself, and a TAB shows as a blank. The caption is given to the menu as it is, so "|" and
// "^" start no column either. The list itself keeps the path unchanged.
std::string RecentCaption(std::string_view caption) {
  std::string shown;
  bool accessKey = false;
  for (char c : caption) {
    if (c == '&') {
      shown += accessKey ? "&&" : "&";
      accessKey = true;
    } else if (c == kTab) {
      shown += ' ';
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string BstrText(BSTR text) {
  std::string result(runtime::com::bstr_view(text));
  SysFreeString(text);
  return result;
}

bool FileOnDisk(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

// The digit of a command key: "mnuFile(3)" has 3. Only a key that is the menu's name, "(", one
// digit and ")" names a command; the tops, separators and "mnuFileInsert" name none (-1).
LONG CommandDigit(std::string_view key, std::string_view prefix) {
  if (key.size() != prefix.size() + 3 || key.substr(0, prefix.size()) != prefix) return -1;
  const char open = key[prefix.size()];
  const char digit = key[prefix.size() + 1];
  const char close = key[prefix.size() + 2];
  if (open != '(' || close != ')' || digit < '0' || digit > '9') return -1;
  return digit - '0';
}

// ---- Building ---------------------------------------------------------------------------

void frmMain::Routine_BuildImageList() {
  check(CoCreateInstance(CLSID_vlWRAXImageList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cIml.put())));
  check(m_cIml->put_IconSizeX(kIconSize));
  check(m_cIml->put_IconSizeY(kIconSize));
  eilColourDepth depth = vlILC_COLOR32;
  check(m_cIml->get_SystemColourDepth(&depth));
  check(m_cIml->put_ColourDepth(depth));
  VARIANT_BOOL created = VARIANT_FALSE;
  check(m_cIml->Create(&created));
  for (int picture = 1; picture <= kPictureCount; ++picture) {
    const bool bitmap = picture == kBitmapPicture;
    runtime::com::ComPtr<IPictureDisp> loaded =
        runtime::forms::LoadResPicture(picture, bitmap ? runtime::forms::rtResBitmap : runtime::forms::rtResIcon);
    runtime::com::ComPtr<IPicture> pic = loaded.as<IPicture>();
    OLE_HANDLE handle = 0;
    if (pic) pic->get_Handle(&handle);
    VARIANT_BOOL added = VARIANT_FALSE;
    m_cIml->AddFromHandle(static_cast<LONG>(handle), bitmap ? vlIMAGE_BMP : vlIMAGE_ICON, Variant::missing(),
                          kPictureMaskColour, Variant::missing(), &added);
  }
}

void frmMain::Routine_BuildToolbars() {
  BuildMainToolbar();
  check(CoCreateInstance(CLSID_vlPopupMenu, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cMenu.put())));
  m_cMenuEvents = runtime::com::make<MenuEvents>(*this);
  runtime::com::ComPtr<IConnectionPointContainer> container = m_cMenu.as<IConnectionPointContainer>();
  check(container->FindConnectionPoint(IID___vlPopupMenu, m_cMenuPoint.put()));
  check(m_cMenuPoint->Advise(m_cMenuEvents->identity(), &m_dwMenuCookie));
  check(m_cMenu->put_hWndOwner(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hWnd()))));
  Routine_BuildMenu();
  tbrMenu.CreateFromMenu(m_cMenu.get());
  cToolbarHost.SetMDIToolbar(true);
  cToolbarHost.Capture(tbrMenu);
  BuildRebar();
}

void frmMain::Routine_BuildMenu() {
  check(m_cMenu->put_GradientHighlight(VARIANT_TRUE));
  check(m_cMenu->put_HeaderStyle(ecnmHeaderCaptionBar));
  LONG himl = 0;
  check(m_cIml->get_hIml(&himl));
  check(m_cMenu->put_ImageList(Variant(himl)));
  for (const MenuRow& row : kMenuTree) {
    const std::string caption =
        std::string(row.before) + (row.text ? ResText(row.text) : std::string(row.fixed)) + row.after;
    LONG index = 0;
    check(m_cMenu->AddItem(Bstr(caption).get(), Bstr("").get(), 0, MenuRowIndex(row.parent), row.icon,
                           runtime::com::variant_bool(row.checked), VARIANT_TRUE, Bstr(row.key).get(), &index));
  }
  // The defaults are set once every item is in, as the menu measures its bold items then.
  for (const MenuRow& row : kMenuTree)
    if (row.bold) check(m_cMenu->put_Default(MenuRowIndex(row.key), VARIANT_TRUE));
}

void frmMain::ReleaseMenu() {
  // The menu bar lets the popup menu go before the menu does.
  cToolbarHost.ReleaseCaptures();
  tbrMenu.CreateFromMenu(nullptr);
  if (m_cMenuEvents) m_cMenuEvents->Disconnect();
  if (m_cMenuPoint) m_cMenuPoint->Unadvise(m_dwMenuCookie);
  m_cMenuPoint.reset();
  m_cMenuEvents.reset();
  if (m_cMenu) m_cMenu->DestroySubClass();
  m_cMenu.reset();
  m_cIml.reset();
}

void frmMain::Routine_InitStatusBar() {
  LONG himl = 0;
  if (m_cIml) check(m_cIml->get_hIml(&himl));
  wraxStatus.SetImageList(Variant(himl));
  wraxStatus.AddPanel(0, WithEllipsis(kStrNoDocumentOpen), "", kFilePanelIcon, kFilePanelWidth, false, false, 0,
                      std::string(kPanelFile));
  wraxStatus.AddPanel(0, "", "", -1, kMessagePanelWidth, false, false, 0, std::string(kPanelMessage));
}

// View > Toolbar carries its check mark and picture while the toolbar shows; View > META
// Element Tags its check mark while the preview shows.
void frmMain::ApplyViewMenuSettings() {
  if (!m_cMenu) return;
  const LONG toolbar = MenuIndex("mnuView(2)");
  const LONG meta = MenuIndex("mnuView(0)");
  const bool toolbarShown = PaneShown(m_cUtil.Get(kSettingToolbar));
  if (toolbar) {
    check(m_cMenu->put_Checked(toolbar, runtime::com::variant_bool(toolbarShown)));
    check(m_cMenu->put_ItemIcon(toolbar, toolbarShown ? kToolbarIcon : -1));
  }
  if (meta) check(m_cMenu->put_Checked(meta, runtime::com::variant_bool(PaneShown(m_cUtil.Get(kSettingViewMeta)))));
}

// ---- Items by key -----------------------------------------------------------------------

LONG frmMain::MenuIndex(std::string_view sKey) {
  if (!m_cMenu || sKey.empty()) return 0;
  LONG count = 0;
  m_cMenu->get_Count(&count);
  // Keys are matched as text: a key such as "2" must not be read as an index.
  for (LONG i = 1; i <= count; ++i) {
    BSTR key = nullptr;
    if (SUCCEEDED(m_cMenu->get_ItemKey(i, &key)) && BstrText(key) == sKey) return i;
  }
  return 0;
}

void frmMain::SetMenuItemEnabled(std::string_view sKey, bool bEnabled) {
  if (const LONG index = MenuIndex(sKey)) check(m_cMenu->put_Enabled(index, runtime::com::variant_bool(bEnabled)));
}

bool frmMain::MenuItemEnabled(std::string_view sKey) {
  const LONG index = MenuIndex(sKey);
  VARIANT_BOOL enabled = VARIANT_FALSE;
  if (index) m_cMenu->get_Enabled(index, &enabled);
  return enabled != VARIANT_FALSE;
}

bool frmMain::ChooseMenuItem(std::string_view sKey) {
  const LONG index = MenuIndex(sKey);
  if (!index) return false;
  LONG id = 0;
  check(m_cMenu->get_IDForItem(index, &id));
  check(m_cMenu->EmulateMenuClick(id));
  return true;
}

// ---- Dispatch -----------------------------------------------------------------------------

void frmMain::m_cMenu_Click(LONG& ItemNumber) {
  if (!m_cMenu) return;
  BSTR text = nullptr;
  check(m_cMenu->get_ItemKey(ItemNumber, &text));
  const std::string key = BstrText(text);
  for (const MenuRoute& route : kMenuRoutes) {
    if (key.compare(0, route.prefix.size(), route.prefix) != 0) continue;
    (this->*route.routine)(ItemNumber, key);
    return;
  }
}

void frmMain::Routine_MenuFile(LONG /*lItemNumber*/, const std::string& sKey) {
  switch (const LONG digit = CommandDigit(sKey, "mnuFile")) {
    case 0: Routine_FileNew(); break;
    case 1: Routine_MenuFileOpen(); break;
    case 2: Routine_FileClose(); break;
    case 3: Routine_SaveActiveDocument(); break;
    case 4: break;  // Properties (BETA) does nothing
    case 5: Unload(); break;
    case 6:
    case 7:
    case 8: OpenRecentFile(digit - kRecentDigitOffset); break;
    case 9: Routine_MenuFileSaveAs(); break;
    default: break;
  }
}

void frmMain::Routine_MenuFileOpen() {
  VariablerState& v = Variabler();
  v.g_sSavedMessage = wraxStatus.PanelText(Variant(kPanelMessage));
  SetPanelIcon(StatusPanel::fil, kOpenIcon);
  SetPanelText(StatusPanel::msg, WithEllipsis(kStrOpeningDocument));
  v.g_bShowOpenDialog = true;
  Routine_FileOpen();
}

void frmMain::OpenRecentFile(LONG lPosition) {
  VariablerState& v = Variabler();
  v.g_sSavedMessage = wraxStatus.PanelText(Variant(kPanelMessage));
  SetPanelIcon(StatusPanel::fil, kOpenIcon);
  SetPanelText(StatusPanel::msg, WithEllipsis(kStrOpeningDocument));
  BSTR path = nullptr;
  check(m_MRU->get_file(lPosition, &path));
  v.g_sOpenPath = BstrText(path);
  v.g_bShowOpenDialog = false;
  Routine_FileOpen();
}

void frmMain::Routine_MenuFileSaveAs() {
  frmDocument* document = ActiveDocumentWindow();
  // Without a document window there is nothing to save.
  if (!document) return;
  Variabler().g_bNewPage = document->FileLabel() == ResText(kStrNoFile);
  Routine_FileSaveAs();
}

// ---- Recent files -------------------------------------------------------------------------

// Each update takes the recent-file items out and puts in one for each entry whose file is
// still there, newest first, between "mnuFileInsert" and the separator "mnuFileMRU" before
// Exit: a caption always names the path its click opens.
void frmMain::Routine_UpdateMRUMenu() {
  if (!m_MRU || !m_cMenu) return;
  LONG count = 0;
  check(m_MRU->get_FileCount(&count));
  if (count < 1) return;
  VariablerState& v = Variabler();
  if (!v.g_bMRUSeparator) {
    LONG index = 0;
    check(m_cMenu->InsertItem(Bstr("-").get(), Variant(kExitKey), Bstr("").get(), 0, -1, VARIANT_FALSE, VARIANT_TRUE,
                              Bstr(kRecentSeparatorKey).get(), &index));
  }
  for (LONG digit = 6; digit <= 8; ++digit) {
    const std::string key = "mnuFile(" + std::to_string(digit) + ")";
    while (const LONG index = MenuIndex(key)) check(m_cMenu->RemoveItem(Variant(index)));
  }
  for (LONG i = 1; i <= count; ++i) {
    BSTR path = nullptr;
    check(m_MRU->get_file(i, &path));
    if (!FileOnDisk(BstrText(path))) continue;
    BSTR menuCaption = nullptr;
    check(m_MRU->get_MenuCaption(i, &menuCaption));
    const std::string key = "mnuFile(" + std::to_string(i + kRecentDigitOffset) + ")";
    LONG index = 0;
    // The item is made with a caption of no syntax and then given its text as it is.
    check(m_cMenu->InsertItem(Bstr("&" + std::to_string(i) + ")").get(), Variant(kRecentSeparatorKey), Bstr("").get(),
                              0, -1, VARIANT_FALSE, VARIANT_TRUE, Bstr(key).get(), &index));
    if (index) check(m_cMenu->put_Caption(index, Bstr(RecentCaption(BstrText(menuCaption))).get()));
  }
  v.g_bMRUSeparator = true;
}
