// The common dialogs class: filters converted and answered, cancelled dialogs, custom colours,
// the font dialog's flags and heights, the name length limit, failures told from cancels.
#include "library_fixture.h"

#include "platform/testing.h"

#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"

#include "olectl.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;
using namespace std::string_literals;

// The value is given a name so tests compare the HRESULT directly.
constexpr HRESULT kInvalidProcedureCall = static_cast<HRESULT>(0x800A0005u);

// A caller's variables for the open and save dialogs.
struct FileArgs {
  // Each BSTR is detached into the struct, which owns it, and the destructor frees whatever the
  // six fields hold at that time, including strings the dialog methods wrote back.
  BSTR filename = Bstr("").detach();
  BSTR fileTitle = Bstr("").detach();
  VARIANT_BOOL mustExist = VARIANT_TRUE;
  VARIANT_BOOL multiSelect = VARIANT_FALSE;
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  VARIANT_BOOL hideReadOnly = VARIANT_FALSE;
  BSTR filter;
  LONG filterIndex = 1;
  BSTR initDir;
  BSTR title = Bstr("").detach();
  BSTR defaultExt = Bstr("").detach();
  LONG owner = -1;
  LONG flags = 0;

  // filter and initDir have no defaults and come from the constructor.
  FileArgs(const std::string& filterText, const std::string& folder)
      : filter(Bstr(filterText).detach()), initDir(Bstr(folder).detach()) {}
  ~FileArgs() {
    for (BSTR b : {filename, fileTitle, filter, initDir, title, defaultExt}) SysFreeString(b);
  }
  // The filter checks expect embedded NUL characters, as in "Text\0*.txt", so the whole BSTR
  // length must be kept.
  std::string text(BSTR b) const { return std::string(runtime::com::bstr_view(b)); }
};

class CommonDialogTest : public RegisteredLibrary {
 protected:
  void SetUp() override {
    RegisteredLibrary::SetUp();
    dialog = Create<_vlCommonDialog>(CLSID_vlCommonDialog);
    // $HOME/pages gets two small files, so open dialogs that require existing files find
    // index.html and notes.txt.
    folder = std::string(std::getenv("HOME")) + "/pages";
    std::filesystem::create_directories(folder);
    for (const char* name : {"index.html", "notes.txt"}) std::ofstream(folder + "/" + name) << "x";
  }
  void TearDown() override {
    // Scripts are cleared so leftover answers do not carry into the next test. Then every scripted
    // message-box answer must have been used.
    ptest_clear_dialog_scripts();
    EXPECT_EQ(ptest_message_box_script_left(), 0);
    // The dialog object is released before the base TearDown uninitialises COM.
    dialog = nullptr;
    RegisteredLibrary::TearDown();
  }

  bool Open(FileArgs& a) {
    VARIANT_BOOL result = VARIANT_FALSE;
    // The call itself must succeed; the returned bool is the dialog's outcome, false on cancel.
    EXPECT_EQ(dialog->VBGetOpenFileName(&a.filename, &a.fileTitle, &a.mustExist, &a.multiSelect, &a.readOnly,
                                        &a.hideReadOnly, &a.filter, &a.filterIndex, &a.initDir, &a.title, &a.defaultExt,
                                        &a.owner, &a.flags, &result),
              S_OK);
    return result != VARIANT_FALSE;
  }
  bool Save(FileArgs& a, VARIANT_BOOL overwritePrompt = VARIANT_TRUE) {
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(dialog->VBGetSaveFileName(&a.filename, &a.fileTitle, &overwritePrompt, &a.filter, &a.filterIndex,
                                        &a.initDir, &a.title, &a.defaultExt, &a.owner, &a.flags, &result),
              S_OK);
    return result != VARIANT_FALSE;
  }
  LONG APIReturn() {
    // The -99 start value shows up if the getter failed to write.
    LONG v = -99;
    EXPECT_EQ(dialog->get_APIReturn(&v), S_OK);
    return v;
  }
  LONG ExtendedError() {
    LONG v = -99;
    EXPECT_EQ(dialog->get_ExtendedError(&v), S_OK);
    return v;
  }
  LONG Custom(SHORT i) {
    LONG v = 0;
    EXPECT_EQ(dialog->get_CustomColor(i, &v), S_OK);
    return v;
  }
  bool ChooseColor(LONG& color, VARIANT_BOOL fullOpen = VARIANT_FALSE, LONG owner = -1) {
    VARIANT_BOOL any = VARIANT_TRUE, disable = VARIANT_FALSE, result = VARIANT_FALSE;
    LONG flags = 0;
    EXPECT_EQ(dialog->VBChooseColor(&color, &any, &fullOpen, &disable, &owner, &flags, &result), S_OK);
    return result != VARIANT_FALSE;
  }

  ComPtr<_vlCommonDialog> dialog;
  std::string folder;
};

// cySize is a currency value scaled by 10000, so 100000 means 10 points.
ComPtr<IDispatch> MakeFont(const char* name, LONGLONG sizeTimes10000, bool bold = false) {
  FONTDESC fd{sizeof fd,    const_cast<LPOLESTR>(name),
              {},           static_cast<SHORT>(bold ? FW_BOLD : FW_NORMAL),
              ANSI_CHARSET, FALSE,
              FALSE,        FALSE};
  fd.cySize.int64 = sizeTimes10000;
  ComPtr<IDispatch> font;
  EXPECT_EQ(OleCreateFontIndirect(&fd, IID_IDispatch, reinterpret_cast<void**>(font.put())), S_OK);
  return font;
}

Variant Property(IDispatch* object, const char* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant result;
  EXPECT_EQ(
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result.put(), nullptr, nullptr),
      S_OK);
  return result;
}

TEST_F(CommonDialogTest, DefaultFilterKeepsItsLeadingSpaceThroughDispatch) {
  // Only the file name given: every other argument takes its default, the filter too.
  ptest_script_open_file_dialog((folder + "/index.html").c_str(), 1, 0);
  BSTR filename = Bstr("").detach();
  Variant byRef;
  // A by-reference BSTR lets the method write the chosen name back into filename.
  byRef.vt = VT_BSTR | VT_BYREF;
  byRef.pbstrVal = &filename;
  LPOLESTR names[] = {const_cast<LPOLESTR>("VBGetOpenFileName")};
  DISPID id = 0;
  ASSERT_EQ(dialog->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  // Only one positional argument is passed, so every later parameter takes its default.
  DISPPARAMS params{byRef.get(), nullptr, 1, 0};
  Variant result;
  ASSERT_EQ(dialog->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.put(), nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(std::string(runtime::com::bstr_view(filename)), folder + "/index.html");
  SysFreeString(filename);
  // Clearing vt stops byRef from referring to the freed filename.
  byRef.vt = VT_EMPTY;

  // The same default through the interface: the chosen pair comes back with its space.
  FileArgs a("All (*.*)| *.*", folder);
  ptest_script_open_file_dialog("index.html", 1, 0);
  ASSERT_TRUE(Open(a));
  EXPECT_EQ(a.text(a.filter), "All (*.*)\0 *.*"s);
}

// Description and pattern may be split by a bar or a colon. After success, filter holds only the
// chosen pair; index 2 gives "Text\0*.txt".
TEST_F(CommonDialogTest, FilterPairsSplitAtBarsAndColons) {
  struct Case {
    const char* filter;
    DWORD chosen;
    std::string pair;
  } cases[] = {
      {"Pages|*.htm;*.html|Text|*.txt", 2, "Text\0*.txt"s},
      {"Pages:*.htm;*.html|Text:*.txt", 2, "Text\0*.txt"s},
      {"Pages|*.htm;*.html|Text|*.txt", 1, "Pages\0*.htm;*.html"s},
  };
  for (const Case& c : cases) {
    FileArgs a(c.filter, folder);
    const char* name = c.chosen == 2 ? "notes.txt" : "index.html";
    ptest_script_open_file_dialog(name, c.chosen, 0);
    ASSERT_TRUE(Open(a)) << c.filter;
    EXPECT_EQ(a.filterIndex, static_cast<LONG>(c.chosen)) << c.filter;
    EXPECT_EQ(a.text(a.filter), c.pair) << c.filter;
    EXPECT_EQ(a.text(a.filename), folder + "/" + name);
    EXPECT_EQ(a.text(a.fileTitle), name);
    EXPECT_EQ(APIReturn(), 1);
  }
}

TEST_F(CommonDialogTest, CancelledOpenAndSaveEmptyTheirOutputs) {
  FileArgs open("Pages|*.html", folder);
  ptest_script_dialog_cancel();
  EXPECT_FALSE(Open(open));
  // A cancelled open sets filterIndex to -1, while a cancelled save sets it to 0; both return
  // false.
  EXPECT_EQ(open.filterIndex, -1);
  EXPECT_EQ(open.text(open.filename), "");
  EXPECT_EQ(open.text(open.filter), "");
  EXPECT_EQ(open.flags, 0);
  EXPECT_EQ(APIReturn(), 0);
  EXPECT_EQ(ExtendedError(), 0);

  FileArgs save("Pages|*.html", folder);
  ptest_script_dialog_cancel();
  EXPECT_FALSE(Save(save));
  EXPECT_EQ(save.filterIndex, 0);
}

TEST_F(CommonDialogTest, SaveAsksBeforeReplacingAndAddsTheDefaultExtension) {
  FileArgs a("Pages|*.htm;*.html", folder);
  // The old string is freed first because FileArgs owns it.
  SysFreeString(a.defaultExt);
  a.defaultExt = Bstr("html").detach();
  ptest_script_open_file_dialog("new page", 1, 0);
  ASSERT_TRUE(Save(a));
  // "new page" has no extension, so the default "html" is appended.
  EXPECT_EQ(a.text(a.filename), folder + "/new page.html");
  EXPECT_TRUE(a.flags & OFN_HIDEREADONLY);
  EXPECT_TRUE(a.flags & OFN_OVERWRITEPROMPT);

  // Answering No to the replace prompt for the existing index.html makes Save return false. The
  // prompt text is then read back.
  ptest_message_box_script(IDNO);
  ptest_script_open_file_dialog("index.html", 1, 0);
  EXPECT_FALSE(Save(a));
  PTEST_COMMON_DIALOG info{};
  ASSERT_TRUE(ptest_last_common_dialog(&info));
  EXPECT_NE(std::string(info.last_prompt).find("already exists"), std::string::npos);
}

TEST_F(CommonDialogTest, ReadOnlyBecomesTrueWhenTheBoxWasTicked) {
  FileArgs a("All|*.*", folder);
  // The scripted dialog returns with OFN_READONLY set, which must come back as readOnly true.
  ptest_script_open_file_dialog("notes.txt", 1, OFN_READONLY);
  ASSERT_TRUE(Open(a));
  EXPECT_EQ(a.readOnly, VARIANT_TRUE);
}

// A name as long as a deep folder's path goes into the dialog whole; one past the longest path
// the system takes is refused.
TEST_F(CommonDialogTest, ALongNameKeepsItsTerminatorAndOnePastThePathLimitIsRefused) {
  FileArgs a("All|*.*", folder);
  SysFreeString(a.filename);
  // At 300 characters, the name must reach the dialog whole, with its terminator.
  a.filename = Bstr(std::string(300, 'n')).detach();
  ptest_script_dialog_cancel();
  EXPECT_FALSE(Open(a));
  EXPECT_EQ(ExtendedError(), 0);  // a cancel, not an unterminated name
  PTEST_COMMON_DIALOG info{};
  ASSERT_TRUE(ptest_last_common_dialog(&info));
  EXPECT_EQ(std::string(info.initial_name), std::string(300, 'n'));

  SysFreeString(a.filename);
  // 4097 characters is one past the 4096-character path limit this test assumes, so the call fails
  // before any dialog is shown.
  a.filename = Bstr(std::string(4097, 'n')).detach();
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(dialog->VBGetOpenFileName(&a.filename, &a.fileTitle, &a.mustExist, &a.multiSelect, &a.readOnly,
                                      &a.hideReadOnly, &a.filter, &a.filterIndex, &a.initDir, &a.title, &a.defaultExt,
                                      &a.owner, &a.flags, &result),
            kInvalidProcedureCall);
  // ErrorOf is called only to consume the thread's error object, so it does not remain for later
  // calls.
  ErrorOf(kInvalidProcedureCall);
  EXPECT_EQ(ptest_pending_dialog_answers(), 0);
}

TEST_F(CommonDialogTest, SignExtendedFlagReachesTheDialogAsItsOwnBit) {
  FileArgs a("All|*.*", folder);
  // The flag is stored in a signed LONG and must reach the dialog as just its own bit. The
  // neighbouring flags checked below must stay clear.
  a.flags = vlOFN_NOREADONLYRETURN;
  ptest_script_open_file_dialog("notes.txt", 1, 0);
  ASSERT_TRUE(Open(a));
  EXPECT_TRUE(a.flags & OFN_NOREADONLYRETURN);
  EXPECT_FALSE(a.flags & OFN_NOTESTFILECREATE);
  EXPECT_FALSE(a.flags & OFN_EXPLORER);
}

TEST_F(CommonDialogTest, FileTitleOfAPath) {
  // The file title is the last path component; a path ending in a slash gives an empty title.
  BSTR path = Bstr("/srv/www/index.html").detach();
  BSTR title = nullptr;
  ASSERT_EQ(dialog->VBGetFileTitle(&path, &title), S_OK);
  EXPECT_EQ(std::string(runtime::com::bstr_view(title)), "index.html");
  SysFreeString(title);
  SysFreeString(path);
  path = Bstr("/srv/www/").detach();
  ASSERT_EQ(dialog->VBGetFileTitle(&path, &title), S_OK);
  EXPECT_EQ(std::string(runtime::com::bstr_view(title)), "");
  SysFreeString(title);
  SysFreeString(path);
}

TEST_F(CommonDialogTest, CustomColoursStartAsSystemColoursAndIgnoreOtherIndexes) {
  // Indexes 0 to 15 start as GetSysColor(i). Indexes outside that range read -1, and writes to
  // them are ignored.
  for (SHORT i = 0; i < 16; ++i) EXPECT_EQ(Custom(i), static_cast<LONG>(GetSysColor(i))) << i;
  EXPECT_EQ(Custom(16), -1);
  EXPECT_EQ(Custom(-1), -1);
  EXPECT_EQ(dialog->put_CustomColor(16, 0x123456), S_OK);
  EXPECT_EQ(Custom(16), -1);
  EXPECT_EQ(dialog->put_CustomColor(3, 0x123456), S_OK);
  EXPECT_EQ(Custom(3), 0x123456);
}

TEST_F(CommonDialogTest, CustomColoursPersistIntoTheNextDialog) {
  COLORREF defined[16];
  // Slot i gets RGB(i*10, 5, 7), so slot 15 is RGB(150, 5, 7) and slot 0 is RGB(0, 5, 7).
  for (int i = 0; i < 16; ++i) defined[i] = RGB(i * 10, 5, 7);
  ptest_script_choose_color(RGB(1, 2, 3), defined);
  LONG color = 0;
  ASSERT_TRUE(ChooseColor(color, VARIANT_TRUE));
  EXPECT_EQ(color, static_cast<LONG>(RGB(1, 2, 3)));
  EXPECT_EQ(Custom(15), static_cast<LONG>(RGB(150, 5, 7)));

  // The next dialog is offered them: clicking the first custom cell picks it.
  ptest_on_common_dialog_shown(
      [](HWND hwnd, void*) {
        POINT p{12, 189};
        ClientToScreen(hwnd, &p);
        // The click with button 0 picks the cell, and Return confirms the dialog.
        ptest_inject_click(0, p.x, p.y);
        ptest_inject_key_press(VK_RETURN);
      },
      nullptr);
  ASSERT_TRUE(ChooseColor(color));
  // RGB(0, 5, 7) is custom slot 0 from the first dialog, which shows the colours carried over.
  EXPECT_EQ(color, static_cast<LONG>(RGB(0, 5, 7)));
  // The shown-callback is cleared so it does not click in the cancelled dialog below.
  ptest_clear_dialog_scripts();

  ptest_script_dialog_cancel();
  EXPECT_FALSE(ChooseColor(color));
  // A cancel reports -1 and leaves the stored custom colours alone.
  EXPECT_EQ(color, -1);
  EXPECT_EQ(Custom(15), static_cast<LONG>(RGB(150, 5, 7)));
}

TEST_F(CommonDialogTest, ColourDialogFailureDoesNotLingerAfterACancel) {
  LONG color = 0;
  ptest_script_dialog_cancel();
  // An owner that is not a window makes the dialog fail, which ExtendedError records. The
  // following plain cancel must reset both APIReturn and ExtendedError to 0.
  EXPECT_FALSE(ChooseColor(color, VARIANT_FALSE, 0x7777));  // not a window
  EXPECT_EQ(ExtendedError(), static_cast<LONG>(CDERR_DIALOGFAILURE));
  EXPECT_FALSE(ChooseColor(color));
  EXPECT_EQ(APIReturn(), 0);
  EXPECT_EQ(ExtendedError(), 0);
}

TEST_F(CommonDialogTest, ChooseFontWithTheDefaultPrinterUsesScreenFontsOnly) {
  ComPtr<IDispatch> font = MakeFont("DejaVu Sans", 100000);
  LONG printerDC = -1, owner = -1, color = 0, minSize = 0, maxSize = 0, flags = 0;
  VARIANT_BOOL result = VARIANT_TRUE;
  ptest_script_dialog_cancel();
  ASSERT_EQ(dialog->VBChooseFont(font.get(), &printerDC, &owner, &color, &minSize, &maxSize, &flags, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  // A printerDC of -1 comes back as 0, and the flags are only those for screen fonts.
  EXPECT_EQ(printerDC, 0);
  EXPECT_EQ(flags, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);

  // A colour turns the effects on, a size limit the limit; hook, template and apply go.
  printerDC = -1;
  color = 0xFF;
  minSize = 8;
  maxSize = 20;
  // Hook and apply are removed and fixed-pitch is kept. The non-zero colour adds CF_EFFECTS, and
  // the size limits add CF_LIMITSIZE.
  flags = CF_ENABLEHOOK | CF_APPLY | CF_FIXEDPITCHONLY;
  ptest_script_dialog_cancel();
  ASSERT_EQ(dialog->VBChooseFont(font.get(), &printerDC, &owner, &color, &minSize, &maxSize, &flags, &result), S_OK);
  EXPECT_EQ(flags, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_LIMITSIZE | CF_FIXEDPITCHONLY);
}

TEST_F(CommonDialogTest, FontHeightRoundsHalvesToEven) {
  // At 15 twips a pixel: 10.125 points are 13.5 pixels, 9.375 points 12.5 pixels.
  struct Case {
    LONGLONG size;
    LONG height;
  } cases[] = {{101250, -14}, {93750, -12}, {100000, -13}, {82500, -11}};
  for (const Case& c : cases) {
    ComPtr<IDispatch> font = MakeFont("DejaVu Sans", c.size);
    LONG printerDC = -1, owner = -1, color = 0, minSize = 0, maxSize = 0, flags = 0;
    VARIANT_BOOL result = VARIANT_TRUE;
    ptest_script_dialog_cancel();
    ASSERT_EQ(dialog->VBChooseFont(font.get(), &printerDC, &owner, &color, &minSize, &maxSize, &flags, &result), S_OK);
    PTEST_COMMON_DIALOG info{};
    ASSERT_TRUE(ptest_last_common_dialog(&info));
    EXPECT_EQ(info.initial_height, c.height) << c.size;
    EXPECT_STREQ(info.initial_name, "DejaVu Sans");
  }
}

TEST_F(CommonDialogTest, ConfirmedFontGoesIntoTheFontObject) {
  ComPtr<IDispatch> font = MakeFont("DejaVu Sans", 100000);
  LONG printerDC = -1, owner = -1, color = 0x00FF00, minSize = 0, maxSize = 0, flags = 0;
  VARIANT_BOOL result = VARIANT_FALSE;
  // The scripted choice is DejaVu Sans Mono at 140, which must come back as Size 14.0, bold, with
  // italic and underline set and colour 0x0000FF.
  ptest_script_choose_font("DejaVu Sans Mono", 140, FW_BOLD, TRUE, TRUE, FALSE, 0x0000FF);
  ASSERT_EQ(dialog->VBChooseFont(font.get(), &printerDC, &owner, &color, &minSize, &maxSize, &flags, &result), S_OK);
  ASSERT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(Property(font.get(), "Name").to_string(), "DejaVu Sans Mono");
  EXPECT_DOUBLE_EQ(Property(font.get(), "Size").to_double(), 14.0);
  EXPECT_TRUE(Property(font.get(), "Bold").to_bool());
  EXPECT_TRUE(Property(font.get(), "Italic").to_bool());
  EXPECT_TRUE(Property(font.get(), "Underline").to_bool());
  EXPECT_EQ(color, 0x0000FF);
}

TEST_F(CommonDialogTest, PrintAndPageSetupFailuresAreToldFromCancels) {
  LONG hdc = 0;
  VARIANT_BOOL result = VARIANT_TRUE;
  // Two message boxes are expected, each answered OK. TearDown fails the test if either answer is
  // left unused.
  ptest_message_box_script(IDOK);
  ptest_message_box_script(IDOK);
  ASSERT_EQ(dialog->VBPrintDlg(&hdc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, &result),
            S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(APIReturn(), 0);
  // With no default printer, the dialog records a failure, not a cancel.
  EXPECT_EQ(ExtendedError(), static_cast<LONG>(PDERR_NODEFAULTPRN));

  // The page-setup dialog records its failure too.
  LONG left = 1, units = epsuMillimeters;
  result = VARIANT_TRUE;
  ASSERT_EQ(
      dialog->VBPageSetupDlg(nullptr, nullptr, nullptr, nullptr, nullptr, &left, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &units, nullptr, nullptr, &result),
      S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(ExtendedError(), static_cast<LONG>(PDERR_NODEFAULTPRN));
  // After the failure, the left margin the caller passed is left unchanged.
  EXPECT_EQ(left, 1);

  // A page number beyond 16 bits is the caller's error.
  LONG from = 70000;
  EXPECT_EQ(dialog->VBPrintDlg(&hdc, nullptr, nullptr, &from, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, &result),
            static_cast<HRESULT>(0x800A0006u));
  // Called only to consume the thread's error object left by the failed call.
  ErrorOf(static_cast<HRESULT>(0x800A0006u));
}

TEST_F(CommonDialogTest, DialogHookWithoutTargetAnswersEmpty) {
  // Starting from 1 shows that the call overwrites the result with empty.
  Variant result(1);
  ASSERT_EQ(dialog->DialogHook(0, 0x0110, 0, 0, result.put()), S_OK);
  EXPECT_EQ(result.vt, VT_EMPTY);
}

}  // namespace
}  // namespace vltest

namespace vltest {
namespace {

TEST_F(CommonDialogTest, LongFaceNameIsCutAndKeepsItsTerminator) {
  const std::string longName(40, 'F');
  ComPtr<IDispatch> font = MakeFont(longName.c_str(), 100000);
  LONG printerDC = -1, owner = -1, color = 0, minSize = 0, maxSize = 0, flags = 0;
  VARIANT_BOOL result = VARIANT_TRUE;
  ptest_script_dialog_cancel();
  ASSERT_EQ(dialog->VBChooseFont(font.get(), &printerDC, &owner, &color, &minSize, &maxSize, &flags, &result), S_OK);
  PTEST_COMMON_DIALOG info{};
  ASSERT_TRUE(ptest_last_common_dialog(&info));
  // The 40-character face name is cut to LF_FACESIZE - 1 characters, leaving room for the
  // terminator.
  EXPECT_EQ(std::string(info.initial_name), std::string(LF_FACESIZE - 1, 'F'));
}

}  // namespace
}  // namespace vltest
