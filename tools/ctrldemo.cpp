// ctrldemo: the standard controls at work in an MDI frame — two documents, each with an edit
// control, check boxes and a button that shows a message box. A right click on a document opens
// a popup menu with an owner-drawn item and a submenu; Tab moves between a document's controls.
// Above the documents a rebar holds a flat toolbar of the standard images (with tips, a check
// group and a drop-down button) and a band with a caption and an edit.
//
//   ctrldemo                 shows the frame until it is closed
//   ctrldemo --seconds N     closes it after N seconds
//   ctrldemo --png OUT.png   paints it without a display and saves it as a PNG file
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "commctrl.h"
#include "platform/testing_paint.h"
#include "platform/testing_window.h"
#include "windows.h"

#include "demo_options.h"

namespace {

// Both class names are registered in register_classes. The document class is the one
// create_document asks the MDI client for.
constexpr char kFrameClass[] = "QuorvelCtrlDemoFrame";
constexpr char kDocumentClass[] = "QuorvelCtrlDemoDocument";
// Set only by main for --seconds. frame_proc destroys the frame when this timer fires.
constexpr UINT_PTR kCloseTimer = 1;
// Passed to the MDI client in CLIENTCREATESTRUCT as the id of its first child window.
constexpr UINT kFirstDocumentId = 100;

// Controls of a document.
constexpr int kEditId = 10;
// Child ids of each document's controls, also used by GetDlgItem in layout_document and
// document_proc and by CheckDlgButton.
constexpr int kCheckBackupId = 11;
constexpr int kCheckCharsetId = 12;
constexpr int kHelloId = 13;

// Commands of the popup menu.
constexpr UINT kCmdHello = 200;
// These arrive as WM_COMMAND at the window the popup was opened for. kCmdHello shares its handler
// with the Say hello button.
constexpr UINT kCmdOwnerDrawn = 201;
constexpr UINT kCmdCascade = 202;
constexpr UINT kCmdTile = 203;
// Used by measure_item as the owner-drawn item's height.
constexpr int kOwnerDrawnHeight = 22;

// The command bar: toolbar buttons, and the band ids of the rebar.
constexpr int kCmdNew = 300;
// Of the toolbar commands, frame_proc acts only on kCmdNew and kCmdFind. The rest reach
// DefFrameProcA.
constexpr int kCmdOpen = 301;
constexpr int kCmdSave = 302;
constexpr int kCmdCut = 303;
constexpr int kCmdCopy = 304;
constexpr int kCmdPaste = 305;
constexpr int kCmdLeft = 306;
constexpr int kCmdRight = 307;
constexpr int kCmdFind = 308;
// Band ids. kFindBand is turned into a band index with RB_IDTOINDEX each time the band is shown or
// hidden.
constexpr UINT kToolbarBand = 1;
constexpr UINT kFindBand = 2;

// Set while the frame is created. g_client is needed by create_document, by the Cascade and Tile
// commands and by run_messages. WM_DESTROY clears only the rebar and the toolbar.
HWND g_client = nullptr;
HWND g_rebar = nullptr;
HWND g_toolbar = nullptr;

// The message box is modal and owned by owner, so this returns only after it closes.
void show_hello(HWND owner, const char* what) {
  std::string text = std::string("Hello from ") + what + ".";
  MessageBoxA(owner, text.c_str(), "Control demo", MB_OK | MB_ICONINFORMATION);
}

// Builds a fresh menu on each call, with the submenu attached as the Arrange item. It is called by
// documents on a right click and by the frame for the toolbar's drop-down.
void show_popup(HWND hwnd, POINT screen) {
  HMENU arrange = CreatePopupMenu();
  AppendMenuA(arrange, MF_STRING, kCmdCascade, "&Cascade");
  AppendMenuA(arrange, MF_STRING, kCmdTile, "&Tile");
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, kCmdHello, "Say &hello\tCtrl+H");
  // With MF_OWNERDRAW the last argument is the item's value, not its text. The item's size and
  // look come from measure_item and draw_item through the owner's WM_MEASUREITEM and WM_DRAWITEM.
  AppendMenuA(menu, MF_OWNERDRAW, kCmdOwnerDrawn, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(1)));
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(arrange), "&Arrange");
  // Without TPM_RETURNCMD the chosen item is sent to hwnd as WM_COMMAND. The call returns once the
  // menu has closed, so destroying the menu right after is allowed.
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd, nullptr);
  DestroyMenu(menu);  // takes the submenu with it
}

// Only menu items are measured. None of the controls here is owner-drawn.
void measure_item(MEASUREITEMSTRUCT* mis) {
  if (mis->CtlType != ODT_MENU) return;
  mis->itemWidth = 150;
  mis->itemHeight = kOwnerDrawnHeight;
}

// The owner-drawn item: a colour swatch and a label, highlighted like the other items.
void draw_item(const DRAWITEMSTRUCT* dis) {
  // The background follows the selection state, so the item highlights like its neighbours.
  if (dis->CtlType != ODT_MENU) return;
  bool selected = dis->itemState & ODS_SELECTED;
  FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  // The swatch spans from 4 to 18 px past the item's left edge and is inset 4 px top and bottom.
  // At the 22 px height that makes it 14 by 14.
  RECT swatch{dis->rcItem.left + 4, dis->rcItem.top + 4, dis->rcItem.left + 18, dis->rcItem.bottom - 4};
  HBRUSH colour = CreateSolidBrush(RGB(0x34, 0x65, 0xA4));
  FillRect(dis->hDC, &swatch, colour);
  // The created brush is deleted right after use. The brush from GetSysColorBrush above is a
  // system brush and is not deleted.
  DeleteObject(colour);
  SetBkMode(dis->hDC, TRANSPARENT);
  SetTextColor(dis->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  RECT text = dis->rcItem;
  // The label starts 26 px in, 8 px past the swatch's right edge at 18.
  text.left += 26;
  DrawTextA(dis->hDC, "Drawn by the owner", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// Controls start at 10 by 10 and get their real places from layout_document on WM_SIZE. The id
// travels in the HMENU argument, as it does for child windows. WM_SETFONT gives each control the
// GUI font.
HWND make_control(HWND parent, const char* cls, const char* text, DWORD style, int id) {
  HWND hwnd = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return hwnd;
}

// Called from WM_CREATE, so the controls already exist when WM_SIZE lays them out.
void create_document_controls(HWND hwnd) {
  HWND edit =
      make_control(hwnd, "EDIT", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL, kEditId);
  SetWindowTextA(edit,
                 "Type here, select with Shift and the arrows,\r\ncopy with Ctrl+C and paste into the other document.");
  make_control(hwnd, "BUTTON", "&Backup files", WS_TABSTOP | BS_AUTOCHECKBOX, kCheckBackupId);
  make_control(hwnd, "BUTTON", "Use default &charset", WS_TABSTOP | BS_AUTOCHECKBOX, kCheckCharsetId);
  make_control(hwnd, "BUTTON", "Say &hello", WS_TABSTOP | BS_PUSHBUTTON, kHelloId);
  // The backup box starts checked, the charset box unchecked.
  CheckDlgButton(hwnd, kCheckBackupId, BST_CHECKED);
}

// Lays the controls out for a client area of width by height pixels, with 8 px margins and 22 px
// rows.
void layout_document(HWND hwnd, int width, int height) {
  constexpr int kMargin = 8;
  constexpr int kRow = 22;
  // The edit gets what is left after three margins and two rows. A height of 200 gives 200 - 24 -
  // 44 = 132, and it never drops below one row (22).
  int edit_height = height - 3 * kMargin - 2 * kRow;
  if (edit_height < kRow) edit_height = kRow;
  MoveWindow(GetDlgItem(hwnd, kEditId), kMargin, kMargin, width - 2 * kMargin, edit_height, TRUE);
  // The check boxes sit one margin below the edit, side by side.
  int y = kMargin + edit_height + kMargin;
  MoveWindow(GetDlgItem(hwnd, kCheckBackupId), kMargin, y, 120, kRow, TRUE);
  MoveWindow(GetDlgItem(hwnd, kCheckCharsetId), kMargin + 128, y, 160, kRow, TRUE);
  // The button takes a second row, 4 px lower and 2 px taller than the check boxes.
  MoveWindow(GetDlgItem(hwnd, kHelloId), kMargin, y + kRow + 4, 100, kRow + 2, TRUE);
}

LRESULT CALLBACK document_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: create_document_controls(hwnd); return 0;
    // WM_SIZE breaks out of the switch after the layout rather than returning, so DefMDIChildProcA
    // still sees it.
    case WM_SIZE:
      layout_document(hwnd, LOWORD(lParam), HIWORD(lParam));
      break;  // DefMDIChildProcA keeps the maximised state
    // Focus given to the document goes straight on to its edit, so typing after activation lands
    // there.
    case WM_SETFOCUS: SetFocus(GetDlgItem(hwnd, kEditId)); return 0;
    case WM_CONTEXTMENU:
      // The point is in screen coordinates. The short casts keep negative values, such as those
      // left of the primary monitor.
      show_popup(hwnd, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_MEASUREITEM: measure_item(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DRAWITEM: draw_item(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    // Commands from the controls and from the popup menu both arrive here, told apart by the id in
    // the low word.
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kHelloId:
        case kCmdHello: show_hello(hwnd, "the document"); return 0;
        case kCmdOwnerDrawn: show_hello(hwnd, "the owner-drawn item"); return 0;
        // Cascade and Tile act on all documents, so they go to the MDI client rather than to this
        // window.
        case kCmdCascade: SendMessageA(g_client, WM_MDICASCADE, 0, 0); return 0;
        case kCmdTile: SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0); return 0;
      }
      // Unhandled commands fall through to DefMDIChildProcA.
      break;
  }
  return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Declared ahead because frame_proc, defined before it, creates documents.
HWND create_document(const char* title, int x, int y);

// CCS_NORESIZE and CCS_NOPARENTALIGN leave the toolbar's place and size to the rebar band that
// holds it. TBSTYLE_LIST puts text beside the images.
HWND create_toolbar(HWND parent) {
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                            WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | TBSTYLE_LIST | CCS_NORESIZE |
                                CCS_NODIVIDER | CCS_NOPARENTALIGN,
                            0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
  if (!tb) return nullptr;
  // DRAWDDARROWS gives the drop-down button its separate arrow. MIXEDBUTTONS shows text only on
  // buttons marked BTNS_SHOWTEXT.
  SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
  SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
  SendMessageA(tb, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  // The double-zero-ended list adds two strings, and the result is the index of the first. So New
  // is texts and Open is texts + 1.
  INT_PTR texts = SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("New\0Open\0"));
  // A text of -1 means the button has no string.
  auto button = [](int image, int id, BYTE style, INT_PTR text = -1) {
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = id;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = style;
    b.iString = text;
    return b;
  };
  TBBUTTON buttons[] = {
      button(STD_FILENEW, kCmdNew, BTNS_BUTTON | BTNS_SHOWTEXT | BTNS_AUTOSIZE, texts),
      button(STD_FILEOPEN, kCmdOpen, BTNS_DROPDOWN | BTNS_SHOWTEXT | BTNS_AUTOSIZE, texts + 1),
      button(STD_FILESAVE, kCmdSave, BTNS_BUTTON),
      button(0, 0, BTNS_SEP),
      button(STD_CUT, kCmdCut, BTNS_BUTTON),
      button(STD_COPY, kCmdCopy, BTNS_BUTTON),
      button(STD_PASTE, kCmdPaste, BTNS_BUTTON),
      button(0, 0, BTNS_SEP),
      button(STD_UNDO, kCmdLeft, BTNS_CHECKGROUP),
      button(STD_REDOW, kCmdRight, BTNS_CHECKGROUP),
      button(0, 0, BTNS_SEP),
      button(STD_FIND, kCmdFind, BTNS_CHECK),
  };
  SendMessageA(tb, TB_ADDBUTTONSA, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
  // The check group starts with Align left chosen.
  SendMessageA(tb, TB_CHECKBUTTON, kCmdLeft, TRUE);
  // Paste starts disabled, as its tip says.
  SendMessageA(tb, TB_ENABLEBUTTON, kCmdPaste, FALSE);
  SendMessageA(tb, TB_CHECKBUTTON, kCmdFind, TRUE);  // the find band shows at first
  return tb;
}

// The band's minimum size is taken from the child's current window rectangle, so the child must be
// sized before this call. The band is appended at the end, and its text is used only when given.
void add_band(HWND rebar, UINT id, HWND child, const char* text, int cx, UINT style) {
  RECT r{};
  GetWindowRect(child, &r);
  REBARBANDINFOA band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | (text ? RBBIM_TEXT : 0);
  band.fStyle = style;
  band.hwndChild = child;
  band.cxMinChild = static_cast<UINT>(r.right - r.left);
  band.cyMinChild = static_cast<UINT>(r.bottom - r.top);
  band.cx = static_cast<UINT>(cx);
  band.wID = id;
  band.lpText = const_cast<LPSTR>(text);
  SendMessageA(rebar, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
}

// The rebar along the top, the documents below it.
void layout_frame(HWND hwnd) {
  RECT c{};
  GetClientRect(hwnd, &c);
  int top = 0;
  // The rebar is told to resize itself to the frame first. Its new height then pushes the MDI
  // client down.
  if (g_rebar) {
    SendMessageA(g_rebar, WM_SIZE, 0, 0);
    RECT r{};
    GetWindowRect(g_rebar, &r);
    top = r.bottom - r.top;
  }
  // The MDI client takes the rest of the client area below the rebar.
  if (g_client) MoveWindow(g_client, 0, top, c.right, c.bottom - top, TRUE);
}

void create_command_bar(HWND frame) {
  g_rebar = CreateWindowExA(WS_EX_TOOLWINDOW, REBARCLASSNAMEA, "",
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | CCS_NODIVIDER | CCS_TOP |
                                RBS_VARHEIGHT | RBS_BANDBORDERS,
                            0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
  if (!g_rebar) return;
  g_toolbar = create_toolbar(g_rebar);
  if (g_toolbar) {
    // TB_SETPARENT sends the toolbar's notifications and commands to the frame rather than to the
    // rebar. on_frame_notify and frame_proc's WM_COMMAND depend on this.
    SendMessageA(g_toolbar, TB_SETPARENT, reinterpret_cast<WPARAM>(frame), 0);
    SIZE size{};
    // TB_GETMAXSIZE gives the size of all the buttons together. The toolbar is sized to it so
    // add_band reads that size as the band's minimum.
    SendMessageA(g_toolbar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    SetWindowPos(g_toolbar, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    // The band is 20 px wider than the buttons.
    add_band(g_rebar, kToolbarBand, g_toolbar, nullptr, size.cx + 20, RBBS_CHILDEDGE);
  }
  // The edit is made 120 by 22, and that rectangle becomes the find band's minimum child size.
  HWND find = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 120, 22,
                              g_rebar, nullptr, nullptr, nullptr);
  if (find) add_band(g_rebar, kFindBand, find, "Find", 200, RBBS_CHILDEDGE);
}

// Tip texts by command id. Ids not listed give nullptr, and lpszText is then left as it was.
const char* tip_of(UINT_PTR id) {
  switch (id) {
    case kCmdNew: return "New document";
    case kCmdOpen: return "Open (the arrow drops a menu down)";
    case kCmdSave: return "Save";
    case kCmdCut: return "Cut";
    case kCmdCopy: return "Copy";
    case kCmdPaste: return "Paste (nothing to paste)";
    case kCmdLeft: return "Align left";
    case kCmdRight: return "Align right";
    case kCmdFind: return "Show the find band";
  }
  return nullptr;
}

// Notifications reach the frame from the rebar, which is its child, and from the toolbar, through
// TB_SETPARENT.
LRESULT on_frame_notify(HWND hwnd, LPARAM lParam) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  switch (hdr->code) {
    // When the rebar wraps or unwraps bands its height changes, and the MDI client must move with
    // it.
    case RBN_HEIGHTCHANGE: layout_frame(hwnd); return 0;
    case TTN_NEEDTEXTA:
      if (const char* tip = tip_of(hdr->idFrom))
        reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = const_cast<LPSTR>(tip);
      return 0;
    case TBN_DROPDOWN: {
      auto* nm = reinterpret_cast<NMTOOLBARA*>(lParam);
      // rcButton is in toolbar client coordinates, so the button's bottom-left corner is converted
      // to the screen to open the menu just below it.
      POINT at{nm->rcButton.left, nm->rcButton.bottom};
      ClientToScreen(hdr->hwndFrom, &at);
      show_popup(hwnd, at);
      return TBDDRET_DEFAULT;
    }
  }
  return 0;
}

LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      // No window menu is given, so the client lists its documents in no menu.
      CLIENTCREATESTRUCT ccs{nullptr, kFirstDocumentId};
      g_client = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0, hwnd,
                                 nullptr, nullptr, &ccs);
      // Returning -1 makes CreateWindowExA fail for the frame, which main reports.
      if (!g_client) return -1;
      create_command_bar(hwnd);
      return 0;
    }
    case WM_SIZE: layout_frame(hwnd); return 0;
    case WM_NOTIFY: return on_frame_notify(hwnd, lParam);
    case WM_COMMAND:
      // Checking lParam ensures the command came from the toolbar rather than from a menu or
      // accelerator with the same number.
      if (LOWORD(wParam) == kCmdNew && reinterpret_cast<HWND>(lParam) == g_toolbar) {
        create_document("New document", 40, 40);
        return 0;
      }
      if (LOWORD(wParam) == kCmdFind && reinterpret_cast<HWND>(lParam) == g_toolbar) {
        // By the time WM_COMMAND arrives the check button has already toggled, so the state read
        // here is the new one.
        bool show = SendMessageA(g_toolbar, TB_ISBUTTONCHECKED, kCmdFind, 0) != 0;
        SendMessageA(g_rebar, RB_SHOWBAND, SendMessageA(g_rebar, RB_IDTOINDEX, kFindBand, 0), show);
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kCloseTimer) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // PostQuitMessage ends the loop in run_messages.
      g_rebar = g_toolbar = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  // DefFrameProcA needs the MDI client to handle the frame's default MDI behaviour.
  return DefFrameProcA(hwnd, g_client, msg, wParam, lParam);
}

// Documents are created by the MDI client at 380 by 240. The result is the new child, or null when
// creation fails.
HWND create_document(const char* title, int x, int y) {
  MDICREATESTRUCTA mcs{};
  mcs.szClass = kDocumentClass;
  mcs.szTitle = title;
  mcs.x = x;
  mcs.y = y;
  mcs.cx = 380;
  mcs.cy = 240;
  return reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

bool register_classes() {
  WNDCLASSA frame{};
  frame.lpfnWndProc = frame_proc;
  frame.lpszClassName = kFrameClass;
  frame.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour index plus one stands for the colour's brush in a window class.
  frame.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
  WNDCLASSA document{};
  document.style = CS_DBLCLKS;
  document.lpfnWndProc = document_proc;
  document.lpszClassName = kDocumentClass;
  document.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  document.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  // The document class is registered only if the frame class was.
  return RegisterClassA(&frame) && RegisterClassA(&document);
}

// Tab and the access keys move within the active document; Ctrl+F4 and Ctrl+F6 go to the frame.
void run_messages() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (TranslateMDISysAccel(g_client, &msg)) continue;
    HWND active = reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0));
    if (active && IsDialogMessageA(active, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  // Unreadable options end the program with status 2, the other failures with 1.
  if (!ParseDemoOptions(argc, argv, "ctrldemo", options)) return 2;
  if (!register_classes()) {
    std::fprintf(stderr, "ctrldemo: cannot register the window classes\n");
    return 1;
  }
  HWND frame = CreateWindowExA(0, kFrameClass, "Quorvel control demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                               820, 560, nullptr, nullptr, nullptr, nullptr);
  if (!frame) {
    std::fprintf(stderr, "ctrldemo: cannot create the window\n");
    return 1;
  }
  ShowWindow(frame, SW_SHOWNORMAL);
  // The documents are created after the frame is shown and before its first paint is forced.
  create_document("First document", 10, 10);
  create_document("Second document", 400, 60);
  UpdateWindow(frame);

  if (!options.png.empty()) {
    // Queued messages are handled first so every window has painted before the frame is saved. The
    // program then ends without a message loop.
    ptest_pump_messages();
    bool saved = ptest_save_window_png(frame, options.png.c_str());
    DestroyWindow(frame);
    if (!saved) {
      std::fprintf(stderr, "ctrldemo: cannot write %s\n", options.png.c_str());
      return 1;
    }
    return 0;
  }
  // The timer takes milliseconds, so N seconds becomes N * 1000.
  if (options.seconds > 0) SetTimer(frame, kCloseTimer, UINT(options.seconds) * 1000, nullptr);
  run_messages();
  return 0;
}
