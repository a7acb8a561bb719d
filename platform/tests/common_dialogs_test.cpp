// The common dialogs: argument checks and their extended errors, filters, titles and
// extensions, scripted answers through the same checks as typed ones, the dialog window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/testing.h"
#include "window_test_support.h"
#include "windows.h"

namespace fs = std::filesystem;
using namespace window_test;

namespace {

// Each filter is a description then a pattern, each ending in NUL, with one more NUL at the end.
// Filter index 1 is the first pair, so the default patterns are *.htm;*.html.
constexpr char kPageFilter[] =
    "HyperText Markup Language\0*.htm;*.html\0Active Server Pages\0*.asp\0All Files (*.*)\0*.*\0";

// A folder of pages under the test's temporary HOME.
struct Pages {
  std::string root;
  Pages() {
    root = std::string(std::getenv("HOME")) + "/pages";
    fs::create_directories(root + "/sub");
    // Builds root/sub and four one-byte files: two pages whose extensions differ in case, one .asp
    // and one .txt, so each filter has files to include and to leave out.
    for (const char* name : {"b.html", "A.HTM", "c.asp", "notes.txt"}) std::ofstream(root + "/" + name) << "x";
  }
  std::string path(const char* name) const { return root + "/" + name; }
};

// The OPENFILENAMEA points into this object's own buffers, so a request must stay where it was
// built. A copy would keep pointing at the original's file, title and init_dir.
struct FileRequest {
  char file[MAX_PATH] = {};
  char title[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  explicit FileRequest(const std::string& folder, DWORD flags = 0) {
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kPageFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    // nMaxFile counts characters including the terminator, which for char is sizeof file.
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = flags;
    // The initial folder is pointed at this member copy, so it stays valid after the caller's
    // string goes away.
    init_dir = folder;
    ofn.lpstrInitialDir = init_dir.c_str();
  }
  std::string init_dir;
};

// Fetches the record of the most recent dialog and fails the test if there is none.
PTEST_COMMON_DIALOG last() {
  PTEST_COMMON_DIALOG info{};
  EXPECT_TRUE(ptest_last_common_dialog(&info));
  return info;
}

// Answers entry i of the last dialog's list, or an empty string when there is no such entry.
std::string list_entry(int i) {
  char buffer[256];
  return ptest_common_dialog_list_entry(i, buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

TEST(CommonDialogs, ArgumentChecksGiveTheirExtendedErrors) {
  Pages pages;
  struct Case {
    const char* what;
    // spoil changes one field of an otherwise valid request, so each row exercises exactly one
    // check.
    void (*spoil)(FileRequest&);
    DWORD error;
  } cases[] = {
      {"struct size", [](FileRequest& r) { r.ofn.lStructSize = 12; }, CDERR_STRUCTSIZE},
      {"no buffer", [](FileRequest& r) { r.ofn.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
      {"zero buffer", [](FileRequest& r) { r.ofn.nMaxFile = 0; }, CDERR_INITIALIZATION},
      {"unterminated", [](FileRequest& r) { std::memset(r.file, 'a', 8), r.ofn.nMaxFile = 8; }, FNERR_INVALIDFILENAME},
      {"control character", [](FileRequest& r) { std::strcpy(r.file, "a\tb"); }, FNERR_INVALIDFILENAME},
      {"hook without procedure", [](FileRequest& r) { r.ofn.Flags |= OFN_ENABLEHOOK; }, CDERR_NOHOOK},
      {"template without instance", [](FileRequest& r) { r.ofn.Flags |= OFN_ENABLETEMPLATE; }, CDERR_NOHINSTANCE},
      {"stale owner", [](FileRequest& r) { r.ofn.hwndOwner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7777)); },
       CDERR_DIALOGFAILURE},
  };
  for (const Case& c : cases) {
    FileRequest request(pages.root);
    c.spoil(request);
    // A cancel is scripted so that a row whose check wrongly passes still ends the dialog, with
    // FALSE and extended error 0.
    ptest_script_dialog_cancel();
    EXPECT_FALSE(GetOpenFileNameA(&request.ofn)) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    // Scripts that were not used are dropped so they cannot answer the next row.
    ptest_clear_dialog_scripts();
  }
  // The older, shorter record is accepted.
  FileRequest older(pages.root);
  // With the older record size, the scripted cancel gives FALSE and no extended error.
  older.ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  ptest_script_dialog_cancel();
  EXPECT_FALSE(GetOpenFileNameA(&older.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST(CommonDialogs, ScriptedOpenFillsNameTitleOffsetsAndFilterIndex) {
  Pages pages;
  FileRequest request(pages.root, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  // Answers c.asp with filter index 2 and no extra flags.
  ptest_script_open_file_dialog("c.asp", 2, 0);
  ASSERT_TRUE(GetOpenFileNameA(&request.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  const std::string chosen = pages.path("c.asp");
  EXPECT_EQ(std::string(request.file), chosen);
  EXPECT_STREQ(request.title, "c.asp");
  // Offsets into the full path: for c.asp the name starts 5 characters before the end, and the
  // extension starts 3 before the end, just after the dot.
  EXPECT_EQ(request.ofn.nFileOffset, chosen.size() - 5);
  EXPECT_EQ(request.ofn.nFileExtension, chosen.size() - 3);
  EXPECT_EQ(request.ofn.nFilterIndex, 2u);
  // The current folder follows the choice unless OFN_NOCHANGEDIR.
  EXPECT_EQ(fs::current_path().string(), pages.root);
}

TEST(CommonDialogs, ListShowsFoldersFirstThenMatchingFiles) {
  Pages pages;
  FileRequest request(pages.root);
  ptest_script_dialog_cancel();
  EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  PTEST_COMMON_DIALOG info = last();
  EXPECT_STREQ(info.kind, "open");
  EXPECT_STREQ(info.initial_dir, pages.root.c_str());
  // With filter 1, sub is listed first as [sub], then the two pages. c.asp and notes.txt are left
  // out. A.HTM is listed, so the extension match ignores case.
  ASSERT_EQ(info.listed, 3);
  EXPECT_EQ(list_entry(0), "[sub]");
  EXPECT_EQ(list_entry(1), "A.HTM");
  EXPECT_EQ(list_entry(2), "b.html");
}

TEST(CommonDialogs, TypedPatternRefiltersAndFolderIsEntered) {
  Pages pages;
  FileRequest request(pages.root);
  // A typed pattern and a typed folder name are each refused as the dialog's answer: the pattern
  // refilters the list and the name enters sub. The cancel then ends the dialog.
  ptest_script_open_file_dialog("*.txt", 0, 0);
  ptest_script_open_file_dialog("sub", 0, 0);
  ptest_script_dialog_cancel();
  EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
  PTEST_COMMON_DIALOG info = last();
  EXPECT_EQ(info.refused, 2);
  EXPECT_STREQ(info.folder, pages.path("sub").c_str());
  // sub is empty, so nothing is listed there.
  EXPECT_EQ(info.listed, 0);
}

TEST(CommonDialogs, MustExistRefusesAMissingFileAndTakesTheNextAnswer) {
  Pages pages;
  FileRequest request(pages.root, OFN_FILEMUSTEXIST);
  // This OK answers the File not found box raised for the first name.
  ptest_message_box_script(IDOK);
  ptest_script_open_file_dialog("missing.html", 0, 0);
  ptest_script_open_file_dialog("b.html", 0, 0);
  ASSERT_TRUE(GetOpenFileNameA(&request.ofn));
  EXPECT_EQ(std::string(request.file), pages.path("b.html"));
  PTEST_COMMON_DIALOG info = last();
  EXPECT_EQ(info.refused, 1);
  EXPECT_NE(std::string(info.last_prompt).find("File not found"), std::string::npos);
  HWND box_owner{};
  ASSERT_TRUE(ptest_last_message_box(nullptr, 0, nullptr, 0, nullptr, &box_owner, nullptr));
  EXPECT_EQ(box_owner, info.hwnd);  // over the dialog
}

TEST(CommonDialogs, PathMustExistRefusesAMissingFolder) {
  Pages pages;
  FileRequest request(pages.root, OFN_PATHMUSTEXIST);
  ptest_message_box_script(IDOK);
  // The folder nowhere does not exist, so the only answer is refused and no scripted answer is
  // left.
  ptest_script_open_file_dialog("nowhere/new.html", 0, 0);
  EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // no answer left: cancelled
  EXPECT_NE(std::string(last().last_prompt).find("Path does not exist"), std::string::npos);
}

TEST(CommonDialogs, SaveAddsDefaultExtensionAndFlagsADifferentOne) {
  Pages pages;
  FileRequest request(pages.root, OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);
  // The default extension is given without a dot, and the dialog adds it to fresh.
  request.ofn.lpstrDefExt = "html";
  const fs::path before = fs::current_path();
  ptest_script_open_file_dialog("fresh", 0, 0);
  ASSERT_TRUE(GetSaveFileNameA(&request.ofn));
  EXPECT_EQ(std::string(request.file), pages.path("fresh.html"));
  EXPECT_FALSE(request.ofn.Flags & OFN_EXTENSIONDIFFERENT);
  EXPECT_EQ(fs::current_path(), before);
  // request is reused, so the Flags this call leaves are the ones checked below. A name with its
  // own extension is kept as typed and marked as differing from lpstrDefExt.
  ptest_script_open_file_dialog("other.txt", 0, 0);
  ASSERT_TRUE(GetSaveFileNameA(&request.ofn));
  EXPECT_EQ(std::string(request.file), pages.path("other.txt"));
  EXPECT_TRUE(request.ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST(CommonDialogs, OverwritePromptAsksBeforeReplacing) {
  Pages pages;
  FileRequest request(pages.root, OFN_OVERWRITEPROMPT);
  // No keeps the dialog up; Yes takes the name.
  ptest_message_box_script(IDNO);
  // Box answers are used in order: the first b.html gets No and the second gets Yes.
  ptest_message_box_script(IDYES);
  ptest_script_open_file_dialog("b.html", 0, 0);
  ptest_script_open_file_dialog("b.html", 0, 0);
  ASSERT_TRUE(GetSaveFileNameA(&request.ofn));
  EXPECT_EQ(std::string(request.file), pages.path("b.html"));
  EXPECT_EQ(last().refused, 1);
  // Two boxes were shown, one for each name.
  EXPECT_EQ(ptest_message_box_count(), 2);
  char text[256];
  char caption[64];
  UINT style = 0;
  ASSERT_TRUE(ptest_last_message_box(text, sizeof text, caption, sizeof caption, &style, nullptr, nullptr));
  EXPECT_NE(std::string(text).find("b.html already exists"), std::string::npos);
  EXPECT_STREQ(caption, "Confirm Save As");
  // The low four bits of the style hold the button set.
  EXPECT_EQ(style & 0xF, static_cast<UINT>(MB_YESNO));
  // Without the flag nothing is asked.
  FileRequest quiet(pages.root);
  ptest_script_open_file_dialog("b.html", 0, 0);
  ASSERT_TRUE(GetSaveFileNameA(&quiet.ofn));
  // The count stays at 2, so the save without the flag showed no box.
  EXPECT_EQ(ptest_message_box_count(), 2);
}

// The dialog starts in the folder of the name it is given, else in the initial folder, else in
// the current one; its name box and "Look in" line show them, and a bare name answered there
// lands in that folder.
TEST(CommonDialogs, StartsInTheFolderOfTheNameElseTheInitialFolderElseTheCurrentOne) {
  Pages pages;
  const fs::path before = fs::current_path();
  // The current folder is moved to sub so that the current-folder fallback can be told apart from
  // root.
  fs::current_path(pages.path("sub"));
  struct Case {
    const char* what;
    std::string file;
    std::string initial_dir;
    std::string folder;
    std::string name;
  };
  // A name with a folder beats the initial folder. A bare name uses the initial folder. The
  // relative ".." resolves against the current folder, sub/.. = root. A folder that is gone falls
  // back to the next choice, and with nothing given the current folder, sub, is used.
  const Case cases[] = {
      {"the name's folder wins", pages.path("page.html"), pages.path("sub"), pages.root, "page.html"},
      {"a bare name in the initial folder", "page.html", pages.root, pages.root, "page.html"},
      {"a relative initial folder", "", "..", pages.root, ""},
      {"a name whose folder is gone", pages.path("gone/page.html"), pages.root, pages.root, "page.html"},
      {"an initial folder that is gone", "", pages.path("gone"), pages.path("sub"), ""},
      {"nothing given", "", "", pages.path("sub"), ""},
  };
  struct Shown {
    std::string folder_line;
    std::string name_box;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // OFN_NOCHANGEDIR keeps the current folder at sub for every row.
    FileRequest request(c.initial_dir, OFN_NOCHANGEDIR);
    std::strcpy(request.file, c.file.c_str());
    Shown shown;
    // Once the dialog is up, the hook reads the Look in line (1001) and the name box (1004) into
    // shown through the context pointer.
    ptest_on_common_dialog_shown(
        [](HWND dialog, void* context) {
          auto& seen = *static_cast<Shown*>(context);
          char text[MAX_PATH] = {};
          GetDlgItemTextA(dialog, 1001, text, sizeof text);
          seen.folder_line = text;
          GetDlgItemTextA(dialog, 1004, text, sizeof text);
          seen.name_box = text;
        },
        &shown);
    ptest_script_open_file_dialog("bare.html", 0, 0);
    ASSERT_TRUE(GetSaveFileNameA(&request.ofn));
    // The hook is removed so that later dialogs do not write into this iteration's shown.
    ptest_on_common_dialog_shown(nullptr, nullptr);
    PTEST_COMMON_DIALOG info = last();
    EXPECT_EQ(std::string(info.initial_dir), c.folder);
    EXPECT_EQ(std::string(info.initial_name), c.name);
    EXPECT_EQ(shown.folder_line, c.folder);
    EXPECT_EQ(shown.name_box, c.name);
    // The bare answer lands in the folder the dialog started in.
    EXPECT_EQ(std::string(request.file), c.folder + "/bare.html");
  }
  fs::current_path(before);
}

TEST(CommonDialogs, NameLongerThanTheBufferIsRefusedWithTheSizeNeeded) {
  Pages pages;
  // Ten characters cannot hold the full path of b.html.
  char small[10] = {};
  FileRequest request(pages.root);
  request.ofn.lpstrFile = small;
  request.ofn.nMaxFile = sizeof small;
  ptest_script_open_file_dialog("b.html", 0, 0);
  EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD needed = 0;
  // On FNERR_BUFFERTOOSMALL, the first two bytes of the buffer hold the size needed in characters,
  // terminator included.
  std::memcpy(&needed, small, sizeof needed);
  EXPECT_EQ(needed, pages.path("b.html").size() + 1);
}

TEST(CommonDialogs, ReadOnlyBoxReportsItsState) {
  Pages pages;
  FileRequest request(pages.root);
  // The third argument is the state of the read-only box in the answer.
  ptest_script_open_file_dialog("b.html", 0, OFN_READONLY);
  ASSERT_TRUE(GetOpenFileNameA(&request.ofn));
  EXPECT_TRUE(request.ofn.Flags & OFN_READONLY);
  // A hidden box cannot be ticked.
  FileRequest hidden(pages.root, OFN_HIDEREADONLY);
  ptest_script_open_file_dialog("b.html", 0, OFN_READONLY);
  ASSERT_TRUE(GetOpenFileNameA(&hidden.ofn));
  EXPECT_FALSE(hidden.ofn.Flags & OFN_READONLY);
}

// Without the read-only box the dialog is shorter by its row.
TEST(CommonDialogs, DialogIsModalAndComesUpAtItsOwner) {
  struct Case {
    DWORD flags;
    LONG height;
  };
  // The two heights differ by 287 - 264 = 23 pixels.
  for (const Case& c : {Case{0, 287}, Case{OFN_HIDEREADONLY, 264}}) {
    Pages pages;
    HWND owner = make_top_level("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 80, 600, 400);
    FileRequest request(pages.root, c.flags);
    request.ofn.hwndOwner = owner;
    request.ofn.lpstrTitle = "Open...";
    ptest_script_dialog_cancel();
    EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
    PTEST_COMMON_DIALOG info = last();
    EXPECT_STREQ(info.title, "Open...");
    EXPECT_EQ(info.owner, owner);
    EXPECT_TRUE(info.owner_disabled);
    // The dialog's top-left corner is placed at the owner's, 120,80.
    EXPECT_EQ(info.rect.left, 120);
    EXPECT_EQ(info.rect.top, 80);
    EXPECT_EQ(info.rect.right - info.rect.left, 427);
    EXPECT_EQ(info.rect.bottom - info.rect.top, c.height) << "flags " << c.flags;
    // The owner was disabled during the modal loop and is enabled again afterwards, and the dialog
    // window is destroyed.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(info.hwnd));
    DestroyWindow(owner);
  }
}

TEST(CommonDialogs, FileTitleAnswersSizeOrInvalid) {
  char buffer[16];
  // 0 means the title was copied.
  EXPECT_EQ(GetFileTitleA("/a/b/page.html", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "page.html");
  // Too small a buffer, or none, answers the size needed: page.html is 9 characters plus the
  // terminator, which is 10.
  EXPECT_EQ(GetFileTitleA("/a/b/page.html", buffer, 5), 10);
  EXPECT_EQ(GetFileTitleA("/a/b/page.html", nullptr, 0), 10);
  // A path ending in a separator, a wildcard or an empty name each give a negative result.
  EXPECT_LT(GetFileTitleA("/a/b/", buffer, sizeof buffer), 0);
  EXPECT_LT(GetFileTitleA("*.html", buffer, sizeof buffer), 0);
  EXPECT_LT(GetFileTitleA("", buffer, sizeof buffer), 0);
}

TEST(CommonDialogs, ColourDialogReturnsTheColourAndUpdatesCustomColoursInPlace) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  // CC_RGBINIT makes rgbResult the starting colour.
  cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
  COLORREF defined[16];
  for (int i = 0; i < 16; ++i) defined[i] = RGB(i, 0, 0);
  // The scripted answer brings its own sixteen custom colours, RGB(i,0,0) for slot i, and they
  // replace custom in place.
  ptest_script_choose_color(RGB(10, 20, 30), defined);
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  EXPECT_EQ(custom[15], RGB(15, 0, 0));
  // Without the define-custom part the user cannot change them.
  cc.Flags |= CC_PREVENTFULLOPEN;
  // The zeros in other are offered, but with CC_PREVENTFULLOPEN slot 15 keeps RGB(15,0,0).
  COLORREF other[16] = {};
  ptest_script_choose_color(RGB(9, 9, 9), other);
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(custom[15], RGB(15, 0, 0));
  // A cancel leaves the colour as it was.
  ptest_script_dialog_cancel();
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // rgbResult keeps 9,9,9 from the previous accepted answer.
  EXPECT_EQ(cc.rgbResult, RGB(9, 9, 9));
}

TEST(CommonDialogs, ColourDialogChecksItsRecord) {
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc - 1;
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  cc.lStructSize = sizeof cc;
  EXPECT_FALSE(ChooseColorA(&cc));  // no custom colours
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST(CommonDialogs, ColourDialogPicksTheClickedCell) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  ptest_on_common_dialog_shown(
      [](HWND dialog, void*) {
        // The first basic colour cell, then Enter.
        POINT p{12, 24};
        // The cell's client coordinates are converted to screen coordinates for the injected
        // click.
        ClientToScreen(dialog, &p);
        ptest_inject_click(0, p.x, p.y);
        ptest_inject_key_press(VK_RETURN);
      },
      nullptr);
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 128, 128));
}

TEST(CommonDialogs, FontDialogFillsTheLogFontSizeAndType) {
  LOGFONTA lf{};
  // A character height in pixels, negative as LOGFONT uses it.
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
  // The face is given in lower case and stored with its listed spelling. 120 is in tenths of a
  // point, the 12 points that an lfHeight of -16 stands for.
  ptest_script_choose_font("dejavu sans mono", 120, FW_BOLD, TRUE, TRUE, FALSE, RGB(0, 0, 255));
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans Mono");
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(cf.iPointSize, 120);
  // nFontType combines the screen bit with the bold and italic bits of the answer.
  EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE);
  EXPECT_EQ(cf.rgbColors, RGB(0, 0, 255));
  // At least one face was listed.
  EXPECT_GT(last().listed, 0);
}

TEST(CommonDialogs, FontDialogKeepsSizesInsideTheLimit) {
  LOGFONTA lf{};
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_LIMITSIZE | CF_FORCEFONTEXIST;
  // Limits are whole points, 8..12, while answers are in tenths. 200 (20 points) is refused, an
  // unknown face is refused under CF_FORCEFONTEXIST, and 100 (10 points) is accepted.
  cf.nSizeMin = 8;
  cf.nSizeMax = 12;
  ptest_message_box_script(IDOK);
  ptest_message_box_script(IDOK);
  ptest_script_choose_font("DejaVu Sans", 200, FW_NORMAL, FALSE, TRUE, FALSE, 0);
  ptest_script_choose_font("No Such Face", 100, FW_NORMAL, FALSE, FALSE, FALSE, 0);
  ptest_script_choose_font("DejaVu Sans", 100, FW_NORMAL, FALSE, TRUE, FALSE, 0);
  ASSERT_TRUE(ChooseFontA(&cf));
  // Two refusals, each answered by one of the OK boxes scripted above.
  EXPECT_EQ(last().refused, 2);
  EXPECT_EQ(cf.iPointSize, 100);
  EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | REGULAR_FONTTYPE);
  EXPECT_EQ(lf.lfUnderline, 0);  // no effects part
}

TEST(CommonDialogs, FontDialogArgumentErrors) {
  LOGFONTA lf{};
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_LIMITSIZE;
  // A minimum above the maximum is rejected.
  cf.nSizeMin = 12;
  cf.nSizeMax = 8;
  EXPECT_FALSE(ChooseFontA(&cf));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CFERR_MAXLESSTHANMIN));
  cf.Flags = CF_PRINTERFONTS;  // and no printer device context
  EXPECT_FALSE(ChooseFontA(&cf));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CFERR_NOFONTS));
  cf.Flags = CF_SCREENFONTS;
  // A missing LOGFONT is an initialization error.
  cf.lpLogFont = nullptr;
  EXPECT_FALSE(ChooseFontA(&cf));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST(CommonDialogs, PrintAndPageSetupFailWithoutPrinter) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  // With no printer, the dialog warns in a box and fails with PDERR_NODEFAULTPRN. hDC stays null
  // despite PD_RETURNDC.
  pd.Flags = PD_RETURNDC;
  ptest_message_box_script(IDOK);
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_NODEFAULTPRN));
  EXPECT_NE(std::string(last().last_prompt).find("No printers"), std::string::npos);
  EXPECT_EQ(pd.hDC, nullptr);
  pd.Flags = PD_NOWARNING;
  EXPECT_FALSE(PrintDlgA(&pd));
  // PD_NOWARNING shows no box, so the last prompt is empty.
  EXPECT_STREQ(last().last_prompt, "");
  // A record size that is not the structure's is reported as CDERR_STRUCTSIZE.
  pd.lStructSize = 66;
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));

  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
  ptest_message_box_script(IDOK);
  EXPECT_FALSE(PageSetupDlgA(&psd));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_NODEFAULTPRN));
  // A page setup hook is asked for but lpfnPageSetupHook is not set.
  psd.Flags = PSD_ENABLEPAGESETUPHOOK;
  EXPECT_FALSE(PageSetupDlgA(&psd));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_NOHOOK));
}

namespace {
// Injects each byte as a typed character. The byte is cast to unsigned char so high bytes are not
// passed as negative values.
void type_text(const char* text) {
  for (const char* p = text; *p; ++p) ptest_inject_char(static_cast<unsigned char>(*p));
}
}  // namespace

TEST(CommonDialogs, TypedNameAndEnterChooseTheFile) {
  Pages pages;
  FileRequest request(pages.root, OFN_FILEMUSTEXIST);
  // The hook drives the shown dialog with injected keys, so the name passes through the same
  // checks as typed input.
  ptest_on_common_dialog_shown(
      [](HWND dialog, void*) {
        // The focus starts in the file-name box.
        char cls[32] = {};
        GetClassNameA(GetFocus(), cls, sizeof cls);
        EXPECT_STREQ(cls, "Edit");
        EXPECT_EQ(GetParent(GetFocus()), dialog);
        type_text("c.asp");
        ptest_inject_key_press(VK_RETURN);
      },
      nullptr);
  ASSERT_TRUE(GetOpenFileNameA(&request.ofn));
  EXPECT_EQ(std::string(request.file), pages.path("c.asp"));
  ptest_clear_dialog_scripts();
}

// The ids of the dialogs' controls that the tests below drive.
constexpr int kFileFolderLine = 1001;
constexpr int kFileUpButton = 1002;
constexpr int kFileList = 1003;
// The colour and font dialog ids reuse the file dialog's numbers, and each applies only to its own
// dialog.
constexpr int kColourDefineButton = 1001;
constexpr int kColourAddButton = 1002;
constexpr int kColourRedEdit = 1003;
constexpr int kFontStyleList = 1002;

// Runs a dialog (`run` opens it) and gives the test a turn each time the dialog's loop waits for
// input: turn(dialog, step) for steps 0, 1, ...; once a turn answers false the dialog is closed.
// Answers what `run` returned and how many turns were taken.
struct TurnsTaken {
  BOOL result;
  // Counts every call of turn, including the call that answered false.
  int turns;
};

template <class Run>
TurnsTaken with_turns(std::function<bool(HWND dialog, int step)> turn, Run run) {
  // turn is moved into a local Context, and its address is the idle callback's argument. The
  // callback is therefore cleared right after run returns, before Context goes out of scope.
  struct Context {
    std::function<bool(HWND, int)> turn;
    int step = 0;
  } context{std::move(turn)};
  ptest_set_modal_idle_proc(
      [](HWND dialog, UINT, void* p) {
        auto* c = static_cast<Context*>(p);
        // step is incremented after the call, so the first turn sees 0. An answer of false posts
        // WM_CLOSE to the dialog.
        if (!c->turn(dialog, c->step++)) PostMessageA(dialog, WM_CLOSE, 0, 0);
      },
      &context);
  BOOL result = run();
  ptest_set_modal_idle_proc(nullptr, nullptr);
  return {result, context.step};
}

TEST(CommonDialogs, TypedPatternRefiltersTheListWindow) {
  Pages pages;
  FileRequest request(pages.root);
  int before = -1, after = -1;
  // Step 0 counts the list and types a pattern. Step 1 counts again and presses Esc. A third turn,
  // if one came, would close the dialog.
  TurnsTaken taken = with_turns(
      [&](HWND dialog, int step) {
        HWND list = GetDlgItem(dialog, kFileList);
        switch (step) {
          case 0:
            before = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
            type_text("*.txt");
            ptest_inject_key_press(VK_RETURN);
            return true;
          case 1:
            after = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
            ptest_inject_key_press(VK_ESCAPE);
            return true;
          default: return false;
        }
      },
      [&] { return GetOpenFileNameA(&request.ofn); });
  EXPECT_FALSE(taken.result);
  EXPECT_EQ(before, 3);  // [sub], A.HTM, b.html
  EXPECT_EQ(after, 2);   // [sub], notes.txt
  // Esc ended the dialog before a third turn.
  EXPECT_EQ(taken.turns, 2);
}

TEST(CommonDialogs, EnterInTheListEntersAFolderAndUpReturns) {
  Pages pages;
  FileRequest request(pages.root);
  std::string folder;
  TurnsTaken taken = with_turns(
      [&](HWND dialog, int step) {
        HWND list = GetDlgItem(dialog, kFileList);
        switch (step) {
          case 0:
            // Folders are listed first, so index 0 is [sub].
            SendMessageA(list, LB_SETCURSEL, 0, 0);  // [sub]
            SetFocus(list);
            ptest_inject_key_press(VK_RETURN);
            return true;
          case 1: {
            char text[4096] = {};
            GetWindowTextA(GetDlgItem(dialog, kFileFolderLine), text, sizeof text);
            folder = text;
            // A BN_CLICKED from the Up button goes back to root before Esc ends the dialog.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileUpButton, BN_CLICKED), 0);
            ptest_inject_key_press(VK_ESCAPE);
            return true;
          }
          default: return false;
        }
      },
      [&] { return GetOpenFileNameA(&request.ofn); });
  EXPECT_FALSE(taken.result);
  EXPECT_EQ(folder, pages.path("sub"));
  EXPECT_STREQ(last().folder, pages.root.c_str());
}

TEST(CommonDialogs, DefineCustomColoursPartAddsTheTypedColour) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  int width = -1;
  TurnsTaken taken = with_turns(
      [&](HWND dialog, int step) {
        switch (step) {
          case 0:
            // Opens the define part. The red edit's text is selected, so typing 200 replaces it.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kColourDefineButton, BN_CLICKED), 0);
            SetFocus(GetDlgItem(dialog, kColourRedEdit));
            SendMessageA(GetDlgItem(dialog, kColourRedEdit), EM_SETSEL, 0, -1);
            type_text("200");
            return true;
          case 1: {
            RECT r;
            GetWindowRect(dialog, &r);
            width = r.right - r.left;
            // Add puts the typed colour into the first custom slot, then OK accepts it.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kColourAddButton, BN_CLICKED), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
          }
          default: return false;
        }
      },
      [&] { return ChooseColorA(&cc); });
  ASSERT_TRUE(taken.result);
  // The width with the define part open.
  EXPECT_EQ(width, 455);
  EXPECT_EQ(cc.rgbResult, RGB(200, 0, 0));
  EXPECT_EQ(custom[0], RGB(200, 0, 0));
}

TEST(CommonDialogs, FontDialogStyleListChosenWithKeys) {
  LOGFONTA lf{};
  lf.lfHeight = -16;  // 12 points
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  int before = -1;
  TurnsTaken taken = with_turns(
      [&](HWND dialog, int step) {
        // Only one turn is needed, because the keys pressed below end the dialog.
        if (step > 0) return false;
        HWND styles = GetDlgItem(dialog, kFontStyleList);
        before = static_cast<int>(SendMessageA(styles, LB_GETCURSEL, 0, 0));
        SetFocus(styles);
        // Two steps down from Regular at 0 reach index 2, which the expectations below take as
        // Bold.
        ptest_inject_key_press(VK_DOWN);
        ptest_inject_key_press(VK_DOWN);
        ptest_inject_key_press(VK_RETURN);
        return true;
      },
      [&] { return ChooseFontA(&cf); });
  ASSERT_TRUE(taken.result);
  EXPECT_EQ(before, 0);  // Regular
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(cf.iPointSize, 120);
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE);
}

TEST(CommonDialogs, EmptyTitleAndDefaultExtensionCountAsNone) {
  Pages pages;
  FileRequest request(pages.root);
  // Empty strings count as none: the default title Save As is shown, and no extension is added or
  // compared.
  request.ofn.lpstrTitle = "";
  request.ofn.lpstrDefExt = "";
  ptest_script_open_file_dialog("c.asp", 0, 0);
  ASSERT_TRUE(GetSaveFileNameA(&request.ofn));
  EXPECT_STREQ(last().title, "Save As");
  EXPECT_FALSE(request.ofn.Flags & OFN_EXTENSIONDIFFERENT);
  ptest_script_open_file_dialog("noext", 0, 0);
  ASSERT_TRUE(GetSaveFileNameA(&request.ofn));
  EXPECT_EQ(std::string(request.file), pages.path("noext"));
  EXPECT_EQ(request.ofn.nFileExtension, pages.path("noext").size());  // at the terminator
}

// The overwrite question answered No (the key N): the dialog gets its focus back on the name
// box with the name selected, so that the next name typed replaces it and no letter of it acts
// as a button's access key. The page the user kept is never written.
TEST(CommonDialogs, OverwriteRefusedGivesTheFocusBackToTheNameBox) {
  Pages pages;
  FileRequest request(pages.root, OFN_OVERWRITEPROMPT);
  // The name box's id.
  constexpr int kFileName = 1004;
  int boxes = 0;
  HWND focus_after{};
  HWND name_box{};
  DWORD selection = 0;
  TurnsTaken taken = with_turns(
      [&](HWND modal, int step) {
        // Turns also come while the message box waits. A turn in the box answers N.
        if (modal == ptest_current_message_box()) {
          // Only one question is expected; any later one is refused as well.
          ++boxes;
          ptest_inject_key_press('N');
          return true;
        }
        // Step 0 types an existing name, and Enter raises the overwrite question.
        if (step == 0) {
          type_text("b.html");
          ptest_inject_key_press(VK_RETURN);
          return true;
        }
        // The first turn back in the dialog after the box records the focus and the selection,
        // then types a new name over the selected one.
        if (!name_box) {
          name_box = GetDlgItem(modal, kFileName);
          focus_after = GetFocus();
          selection = static_cast<DWORD>(SendMessageA(name_box, EM_GETSEL, 0, 0));
          // "s" and "n" are the access keys of Save and of the name's label.
          type_text("fresh.html");
          ptest_inject_key_press(VK_RETURN);
          return true;
        }
        return false;
      },
      [&] { return GetSaveFileNameA(&request.ofn); });
  ASSERT_TRUE(taken.result);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(focus_after, name_box);
  // The selection covers the whole old name, from 0 to 6.
  EXPECT_EQ(LOWORD(selection), 0);
  EXPECT_EQ(HIWORD(selection), std::string("b.html").size());
  EXPECT_EQ(std::string(request.file), pages.path("fresh.html"));
  // b.html still holds the "x" that Pages wrote.
  std::ifstream kept(pages.path("b.html"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "x");
}

// Letters typed into an edit of a dialog are its text; only with Alt do they reach the access
// keys of the buttons.
TEST(CommonDialogs, LettersInTheNameBoxAreTextAndAltLettersAreAccessKeys) {
  Pages pages;
  FileRequest request(pages.root);
  constexpr int kFileName = 1004;
  std::string typed;
  TurnsTaken taken = with_turns(
      [&](HWND dialog, int step) {
        switch (step) {
          // The slash stays as text in the name box. No folder is entered because Enter is never
          // pressed.
          case 0: type_text("sub/"); return true;
          case 1: {
            char text[64] = {};
            GetWindowTextA(GetDlgItem(dialog, kFileName), text, sizeof text);
            typed = text;
            // Alt+U is the Up button's key.
            ptest_inject_key(VK_MENU, TRUE);
            // Alt+U goes up from root to its parent, which is the folder checked below.
            ptest_inject_key_press('U');
            ptest_inject_key(VK_MENU, FALSE);
            return true;
          }
          default: return false;
        }
      },
      [&] { return GetOpenFileNameA(&request.ofn); });
  EXPECT_FALSE(taken.result);
  EXPECT_EQ(typed, "sub/");
  EXPECT_STREQ(last().folder, fs::path(pages.root).parent_path().string().c_str());
}
