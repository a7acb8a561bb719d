// INI files by class identifier: values, deletes, key and section lists however long, the
// section's contents written, CLngDefault, late binding, and form positions saved and loaded
// (minimised, maximised, off the screen, too large, corrupt).
#include "library_fixture.h"

#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/conversion.h"
#include "runtime/forms/form.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/late_bound.h"
#include "runtime/forms/screen.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::Bstr;
using runtime::com::bstr_view;
using runtime::com::ComPtr;
using runtime::com::Variant;

// Reads the whole file in binary mode, so expected contents are compared byte for byte, with no
// line-ending translation. A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the file with exactly these bytes. Tests use it to seed an INI file before the class
// reads it.
void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The smallest concrete form, with its name handed to the base class. It gives the form-position
// tests a real form to move, show and resize.
class PlainForm : public runtime::forms::Form {
 public:
  PlainForm() : Form("PlainForm") {}
};

// Gives each test its own empty INI file, named after the test, with an instance whose Path and
// Section are already set. The helpers below wrap the instance's BSTR properties so tests read as
// plain strings.
class vlInifileTest : public RegisteredLibrary {
 protected:
  // The base fixture is set up first. The old file is then removed, so nothing left by an earlier
  // run is read back. Path and Section are set last, so every helper works on the "Main" section
  // unless a test changes it.
  void SetUp() override {
    RegisteredLibrary::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's own name becomes the file name, so no two tests share a file.
    m_sPath = std::string(std::getenv("QUORVEL_TEST_TMP")) + "/" + info->name() + ".ini";
    std::remove(m_sPath.c_str());
    m_cIni = Create<_vlInifile>(CLSID_vlInifile);
    ASSERT_TRUE(m_cIni);
    Put(&_vlInifile::put_Path, m_sPath);
    Put(&_vlInifile::put_Section, "Main");
  }
  // The instance is released before the base fixture is torn down.
  void TearDown() override {
    m_cIni = nullptr;
    RegisteredLibrary::TearDown();
  }

  // Calls a BSTR property setter through a member pointer and requires S_OK. Because it is an
  // ASSERT inside a void helper, a failure ends only this call, not the test.
  void Put(HRESULT (STDMETHODCALLTYPE _vlInifile::*put)(BSTR), std::string_view text) {
    ASSERT_EQ((m_cIni.get()->*put)(Bstr(text).get()), S_OK);
  }
  // Uses EXPECT rather than ASSERT, because the helper has to return a value.
  std::string Get(HRESULT (STDMETHODCALLTYPE _vlInifile::*get)(BSTR*)) {
    Bstr out;
    EXPECT_EQ((m_cIni.get()->*get)(out.put()), S_OK);
    return out.str();
  }
  // put_Value takes its BSTR by address, so the class may rewrite the caller's string, as the NUL
  // test shows. The detached string is freed here after the call, whatever the call left in it.
  void Write(std::string_view key, std::string_view value) {
    Put(&_vlInifile::put_Key, key);
    BSTR text = Bstr(value).detach();
    EXPECT_EQ(m_cIni->put_Value(&text), S_OK);
    SysFreeString(text);
  }
  // Sets the current Key as a side effect. Later reads of get_Key see the last key that was read.
  std::string Read(std::string_view key) {
    Put(&_vlInifile::put_Key, key);
    return Get(&_vlInifile::get_Value);
  }
  // Starts at -1, so a getter that fails cannot pass for 0 or 1.
  LONG LastReturnCode() {
    LONG code = -1;
    EXPECT_EQ(m_cIni->get_LastReturnCode(&code), S_OK);
    return code;
  }

  std::string m_sPath;
  ComPtr<_vlInifile> m_cIni;
};

TEST_F(vlInifileTest, StartsEmptyAndWritesAndReadsValues) {
  // A fresh instance reports 0 and Success false until its first call.
  EXPECT_EQ(LastReturnCode(), 0);
  VARIANT_BOOL success = VARIANT_TRUE;
  EXPECT_EQ(m_cIni->get_Success(&success), S_OK);
  EXPECT_EQ(success, VARIANT_FALSE);
  Write("Name", "Quorvel");
  EXPECT_EQ(LastReturnCode(), 1);
  EXPECT_EQ(m_cIni->get_Success(&success), S_OK);
  EXPECT_EQ(success, VARIANT_TRUE);
  // The key is looked up without regard to letter case: "Name" was written and "NAME" finds it.
  EXPECT_EQ(Read("NAME"), "Quorvel");
  EXPECT_EQ(Slurp(m_sPath), "[Main]\nName=Quorvel\n");
  Put(&_vlInifile::put_Default, "none");
  // A missing key gives the Default. The read also leaves Key set to "Missing", which is checked
  // below.
  EXPECT_EQ(Read("Missing"), "none");
  EXPECT_EQ(Get(&_vlInifile::get_Default), "none");
  EXPECT_EQ(Get(&_vlInifile::get_Path), m_sPath);
  EXPECT_EQ(Get(&_vlInifile::get_Section), "Main");
  EXPECT_EQ(Get(&_vlInifile::get_Key), "Missing");
}

// 300 characters are written and only the first 254 come back.
TEST_F(vlInifileTest, ALongValueComesBackCutTo254Characters) {
  const std::string longText(300, 'x');
  Write("Long", longText);
  EXPECT_EQ(Read("Long"), std::string(254, 'x'));
}

// The five-character value "a\0b\0c" is stored as "abc", and the caller's BSTR is rewritten in
// place to "abc" as well.
TEST_F(vlInifileTest, ValueWithNulsIsStoredWithoutThemAndTheCallersVariableLosesThemToo) {
  Put(&_vlInifile::put_Key, "K");
  BSTR text = Bstr(std::string_view("a\0b\0c", 5)).detach();
  ASSERT_EQ(m_cIni->put_Value(&text), S_OK);
  EXPECT_EQ(bstr_view(text), "abc");
  SysFreeString(text);
  EXPECT_EQ(Read("K"), "abc");
}

// DeleteKey with "a" removes the key written as "A", so key matching ignores case here too.
// DeleteSection then removes the header and all its keys, leaving an empty file.
TEST_F(vlInifileTest, DeletesKeysAndSections) {
  Write("A", "1");
  Write("B", "2");
  Put(&_vlInifile::put_Key, "a");
  EXPECT_EQ(m_cIni->DeleteKey(), S_OK);
  EXPECT_EQ(LastReturnCode(), 1);
  EXPECT_EQ(Slurp(m_sPath), "[Main]\nB=2\n");
  EXPECT_EQ(m_cIni->DeleteSection(), S_OK);
  EXPECT_EQ(LastReturnCode(), 1);
  EXPECT_EQ(Slurp(m_sPath), "");
}

// Setting INISection replaces the body of [Main] with the CRLF-separated pairs, written with LF
// endings. The blank line and [Other] stay as they were.
TEST_F(vlInifileTest, WritingTheSectionWritesItsContentsInsteadOfDeletingIt) {
  Spit(m_sPath, "[Main]\nold=1\n\n[Other]\nz=9\n");
  Put(&_vlInifile::put_INISection, "x=1\r\ny=2\r\n");
  EXPECT_EQ(LastReturnCode(), 1);
  EXPECT_EQ(Slurp(m_sPath), "[Main]\nx=1\ny=2\n\n[Other]\nz=9\n");
  // Reading INISection gives the key names each ended by a NUL, not the values.
  EXPECT_EQ(Get(&_vlInifile::get_INISection), std::string("x\0y\0", 4));
}

// Each key name is at least 16 characters plus a NUL, so 1500 of them take at least 25,500 bytes,
// well above the 8192 asserted below. The section list is likewise over that size, so both lists
// have to be fetched past any first buffer.
TEST_F(vlInifileTest, KeyAndSectionListsLongerThanTheFirstBufferComeWhole) {
  std::string file = "[Main]\n";
  std::string keys;
  std::string sections;
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "SomeLongKeyName" + std::to_string(i);
    file += name + "=1\n";
    keys += name + '\0';
  }
  for (int i = 0; i < 1200; ++i) {
    const std::string name = "SectionNumber" + std::to_string(i);
    file += "[" + name + "]\n";
    // [Main] comes first in the file, so "Main" heads the expected section list.
    if (i == 0) sections += std::string("Main") + '\0';
    sections += name + '\0';
  }
  ASSERT_GT(keys.size(), 8192u);
  ASSERT_GT(sections.size(), 8192u);
  Spit(m_sPath, file);
  EXPECT_EQ(Get(&_vlInifile::get_INISection), keys);
  EXPECT_EQ(Get(&_vlInifile::get_Sections), sections);
  SAFEARRAY* names = nullptr;
  LONG count = 0;
  // The class fills the SAFEARRAY and the count; the caller owns the array and destroys it.
  ASSERT_EQ(m_cIni->EnumerateCurrentSection(&names, &count), S_OK);
  EXPECT_EQ(count, 1500);
  SafeArrayDestroy(names);
}

// 200,000 sections, and a section of 200,000 keys, come whole through the class in bounded time
// (well under a second each; the bound is ten seconds): the list is not built again for every
// buffer the class tries.
TEST_F(vlInifileTest, TwoHundredThousandSectionsOrKeysAreListedInBoundedTime) {
  // [Main] holds 200,000 keys. Sections 1 to 199,999 follow, for 200,000 sections in all, counting
  // Main.
  constexpr int kCount = 200'000;
  constexpr auto kBound = std::chrono::seconds(10);
  std::string file = "[Main]\n";
  for (int i = 0; i < kCount; ++i) file += "Key" + std::to_string(i) + "=1\n";
  for (int i = 1; i < kCount; ++i) file += "[Section" + std::to_string(i) + "]\n";
  Spit(m_sPath, file);
  auto start = std::chrono::steady_clock::now();
  SAFEARRAY* names = nullptr;
  LONG count = 0;
  ASSERT_EQ(m_cIni->EnumerateAllSections(&names, &count), S_OK);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
  EXPECT_EQ(count, kCount);
  SafeArrayDestroy(names);
  names = nullptr;
  start = std::chrono::steady_clock::now();
  // Late bound, by the member's name.
  const std::string sections = runtime::forms::Late(m_cIni.get()).value("Sections").to_string();
  EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
  // "Main" and "Section1" are each ended by a NUL. "Section199999" is 13 characters plus its NUL,
  // which is the 14 compared.
  EXPECT_TRUE(sections.starts_with(std::string("Main\0Section1\0", 14)));
  EXPECT_TRUE(sections.ends_with(std::string("Section199999\0", 14)));
  start = std::chrono::steady_clock::now();
  ASSERT_EQ(m_cIni->EnumerateCurrentSection(&names, &count), S_OK);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
  EXPECT_EQ(count, kCount);
  SafeArrayDestroy(names);
}

// Copies the BSTR items of a one-dimensional array and checks that the array is 1-based. A null
// array gives an empty vector. If a bound cannot be read, the starting values 0 and -1 make the
// loop run zero times. Each item fetched is a copy and is freed after conversion.
std::vector<std::string> Strings(SAFEARRAY* array) {
  std::vector<std::string> out;
  if (!array) return out;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  EXPECT_EQ(low, 1);
  for (LONG i = low; i <= high; ++i) {
    BSTR item = nullptr;
    SafeArrayGetElement(array, &i, &item);
    out.emplace_back(bstr_view(item));
    SysFreeString(item);
  }
  return out;
}

// "=2" is a key with an empty name and is listed. "[]" is an empty section name and is skipped, so
// there are two sections, not three.
TEST_F(vlInifileTest, EnumeratesKeysKeepingEmptyNamesAndSectionsWithout) {
  Spit(m_sPath, "[Main]\na=1\n=2\nb=3\n[]\n[Two]\n");
  SAFEARRAY* keys = nullptr;
  LONG count = 0;
  ASSERT_EQ(m_cIni->EnumerateCurrentSection(&keys, &count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Strings(keys), (std::vector<std::string>{"a", "", "b"}));
  SafeArrayDestroy(keys);
  SAFEARRAY* sections = nullptr;
  ASSERT_EQ(m_cIni->EnumerateAllSections(&sections, &count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Strings(sections), (std::vector<std::string>{"Main", "Two"}));
  SafeArrayDestroy(sections);
  Put(&_vlInifile::put_Section, "Nowhere");
  // A two-element array is passed in for a section that does not exist. The class leaves the
  // pointer null and the count 0.
  keys = SafeArrayCreateVector(VT_BSTR, 1, 2);
  ASSERT_EQ(m_cIni->EnumerateCurrentSection(&keys, &count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(keys, nullptr);  // erased
}

TEST_F(vlInifileTest, LateBoundMembersWorkByName) {
  runtime::forms::Late ini(m_cIni.get());
  ini.put("Key", Variant("Colour"));
  ini.put("Value", Variant("red"));
  EXPECT_EQ(ini.value("Value").to_string(), "red");
  // A value with NULs set by name loses them here too, just as it does through put_Value.
  ini.put("Value", Variant(std::string_view("r\0e\0d", 5)));
  EXPECT_EQ(ini.value("Value").to_string(), "red");
  EXPECT_EQ(ini.value("LastReturnCode").to_long(), 1);
  EXPECT_TRUE(ini.value("Success").to_bool());
  // With one argument, "12" converts to 12. With a fallback given, text that is no number gives
  // the fallback, 5.
  EXPECT_EQ(ini.call("CLngDefault", {Variant("12")}).to_long(), 12);
  EXPECT_EQ(ini.call("CLngDefault", {Variant("x"), Variant(LONG{5})}).to_long(), 5);
  // The enumeration hands back through the caller's Variants.
  Variant keys;
  Variant count(LONG{0});
  // Both arguments are VT_BYREF references to the test's own Variants, so the callee writes the
  // array and the count straight into keys and count.
  VARIANT keysRef{};
  keysRef.vt = VT_VARIANT | VT_BYREF;
  keysRef.pvarVal = keys.get();
  VARIANT countRef{};
  countRef.vt = VT_VARIANT | VT_BYREF;
  countRef.pvarVal = count.get();
  ini.call("EnumerateCurrentSection", {Variant(keysRef), Variant(countRef)});
  EXPECT_EQ(count.to_long(), 1);
  // The only key in the section is the one written by name above, so the array holds just
  // "Colour".
  ASSERT_EQ(keys.vt, VT_ARRAY | VT_BSTR);
  EXPECT_EQ(Strings(keys.parray), (std::vector<std::string>{"Colour"}));
}

TEST_F(vlInifileTest, CLngDefaultGivesTheDefaultForTextThatIsNoLong) {
  struct Case {
    const char* text;
    LONG fallback;
    LONG expected;
  };
  // Spaces around the number are ignored, "&H10" is read as hex 16, and 2.5 gives 2, so a half
  // does not round up. An empty string, letters, trailing letters and 99999999999 (above the LONG
  // maximum of 2147483647) all give the fallback.
  const Case cases[] = {
      {"42", 0, 42}, {" -7 ", 0, -7}, {"&H10", 0, 16}, {"2.5", 0, 2},
      {"", 9, 9},    {"abc", 9, 9},   {"12abc", 9, 9}, {"99999999999", 3, 3},
  };
  for (const Case& c : cases) {
    LONG result = 0;
    EXPECT_EQ(m_cIni->CLngDefault(Bstr(c.text).get(), c.fallback, &result), S_OK);
    // The case's text is streamed, so a failure names the input that caused it.
    EXPECT_EQ(result, c.expected) << '"' << c.text << '"';
  }
}

// Switches to the "Window" section and makes a fresh form. Screen size and twips-per-pixel are
// read once, so expected positions follow the screen the test runs on.
class vlInifileFormTest : public vlInifileTest {
 protected:
  void SetUp() override {
    vlInifileTest::SetUp();
    Put(&_vlInifile::put_Section, "Window");
    m_frm = runtime::forms::New<PlainForm>();
    m_dTx = runtime::forms::Screen().TwipsPerPixelX();
    m_dTy = runtime::forms::Screen().TwipsPerPixelY();
    m_dSW = runtime::forms::Screen().Width();
    m_dSH = runtime::forms::Screen().Height();
  }
  void TearDown() override {
    if (m_frm) m_frm->Unload();
    m_frm = nullptr;
    vlInifileTest::TearDown();
  }
  // The minimum size defaults to 3000 by 3000 twips.
  void Load(LONG minWidth = 3000, LONG minHeight = 3000) {
    EXPECT_EQ(m_cIni->LoadFormPosition(m_frm->dispatch(), Variant(minWidth), Variant(minHeight)), S_OK);
  }
  // Whole pixels in twips, as forms stand.
  double X(int pixels) const { return pixels * m_dTx; }
  double Y(int pixels) const { return pixels * m_dTy; }

  ComPtr<PlainForm> m_frm;
  // The 15 twips per pixel is only a starting value; SetUp replaces it with the screen's own.
  double m_dTx = 15, m_dTy = 15, m_dSW = 0, m_dSH = 0;
};

// Saving writes Maximised, Left, Top, Width and Height as twip values. Neither saving nor loading
// changes the Key or Default the caller had set.
TEST_F(vlInifileFormTest, SavesTheNormalPositionAndRestoresIt) {
  m_frm->Move(X(100), Y(50), X(400), Y(300));
  Put(&_vlInifile::put_Key, "Untouched");
  EXPECT_EQ(m_cIni->SaveFormPosition(m_frm->dispatch()), S_OK);
  EXPECT_EQ(Get(&_vlInifile::get_Key), "Untouched");
  EXPECT_EQ(Read("Maximised"), "0");
  EXPECT_EQ(Read("Left"), runtime::CStr(X(100)));
  EXPECT_EQ(Read("Height"), runtime::CStr(Y(300)));
  m_frm->Move(X(10), Y(10), X(250), Y(250));
  Put(&_vlInifile::put_Key, "Untouched");
  Put(&_vlInifile::put_Default, "mine");
  Load();
  EXPECT_EQ(Get(&_vlInifile::get_Key), "Untouched");
  EXPECT_EQ(Get(&_vlInifile::get_Default), "mine");
  EXPECT_DOUBLE_EQ(m_frm->Left(), X(100));
  EXPECT_DOUBLE_EQ(m_frm->Top(), Y(50));
  EXPECT_DOUBLE_EQ(m_frm->Width(), X(400));
  EXPECT_DOUBLE_EQ(m_frm->Height(), Y(300));
}

// When the form is minimised (state 1), saving leaves the file byte for byte as it was. When it is
// maximised (state 2), saving sets only the flag and keeps the last normal Left. Loading with the
// flag set makes the form maximised again.
TEST_F(vlInifileFormTest, AMinimisedFormWritesNothingAndAMaximisedOneOnlyTheFlag) {
  m_frm->Move(X(100), Y(50), X(400), Y(300));
  ASSERT_EQ(m_cIni->SaveFormPosition(m_frm->dispatch()), S_OK);
  const std::string normal = Slurp(m_sPath);
  m_frm->Show();
  m_frm->SetWindowState(1);
  ASSERT_EQ(m_cIni->SaveFormPosition(m_frm->dispatch()), S_OK);
  EXPECT_EQ(Slurp(m_sPath), normal);
  m_frm->SetWindowState(2);
  ASSERT_EQ(m_cIni->SaveFormPosition(m_frm->dispatch()), S_OK);
  EXPECT_EQ(Read("Maximised"), "1");
  EXPECT_EQ(Read("Left"), runtime::CStr(X(100)));  // the last normal place stays
  m_frm->SetWindowState(0);
  Load();
  EXPECT_EQ(m_frm->WindowState(), 2);
}

// With nothing stored, the 20-by-20-pixel form at 0,0 grows to the 3000-twip minimum and moves in
// to a 4-pixel margin from the screen edge.
TEST_F(vlInifileFormTest, NoStoredKeysKeepTheFormRaisedToTheMinimumAndInsideTheMargin) {
  m_frm->Move(0, 0, X(20), Y(20));
  Load(3000, 3000);
  EXPECT_DOUBLE_EQ(m_frm->Left(), X(4));
  EXPECT_DOUBLE_EQ(m_frm->Top(), Y(4));
  EXPECT_DOUBLE_EQ(m_frm->Width(), 3000);
  EXPECT_DOUBLE_EQ(m_frm->Height(), 3000);
}

TEST_F(vlInifileFormTest, StoredPlacesAreBroughtBackOntoTheScreen) {
  struct Case {
    const char* name;
    std::string left, top, width, height;
    double expectLeft, expectTop, expectWidth, expectHeight;
  };
  // Off the right edge: Left becomes sw − X(4) − X(300), so the 300-pixel form ends 4 pixels short
  // of the edge. Too large: Width becomes sw − X(8), keeping a 4-pixel margin on both sides. A
  // value that cannot be read, including the over-range "99999999999", leaves the form's own size
  // and place.
  const double sw = m_dSW, sh = m_dSH;
  const Case cases[] = {
      {"off the right and bottom edges (a larger screen before)", runtime::CStr(sw + X(200)),
       runtime::CStr(sh + Y(100)), runtime::CStr(X(300)), runtime::CStr(Y(200)), sw - X(4) - X(300), sh - Y(4) - Y(200),
       X(300), Y(200)},
      {"off the left and top", runtime::CStr(-X(500)), runtime::CStr(-Y(500)), runtime::CStr(X(300)),
       runtime::CStr(Y(200)), X(4), Y(4), X(300), Y(200)},
      {"larger than the screen", "0", "0", runtime::CStr(sw * 2), runtime::CStr(sh * 2), X(4), Y(4), sw - X(8),
       sh - Y(8)},
      {"near the limits of a Long", "2147483000", "2147483000", "2147483000", "2147483000", X(4), Y(4), sw - X(8),
       sh - Y(8)},
      {"corrupt entries keep the form's own", "left!", "", "wide", "99999999999", X(30), Y(40), X(300), Y(250)},
  };
  for (const Case& c : cases) {
    // The form is reset before each case, so no case starts from where the previous one put the
    // form.
    m_frm->Move(X(30), Y(40), X(300), Y(250));
    Write("Left", c.left);
    Write("Top", c.top);
    Write("Width", c.width);
    Write("Height", c.height);
    Load();
    EXPECT_DOUBLE_EQ(m_frm->Left(), c.expectLeft) << c.name;
    EXPECT_DOUBLE_EQ(m_frm->Top(), c.expectTop) << c.name;
    EXPECT_DOUBLE_EQ(m_frm->Width(), c.expectWidth) << c.name;
    EXPECT_DOUBLE_EQ(m_frm->Height(), c.expectHeight) << c.name;
  }
}

// The minimum width is the whole screen, which cannot fit inside the 4-pixel margins. Left and
// Width therefore stay as they were.
TEST_F(vlInifileFormTest, AFormThatCannotReachItsMinimumInsideTheScreenStaysWhereItIs) {
  m_frm->Move(X(30), Y(40), X(300), Y(250));
  Write("Width", runtime::CStr(m_dSW * 2));
  Load(static_cast<LONG>(m_dSW), 3000);
  EXPECT_DOUBLE_EQ(m_frm->Left(), X(30));
  EXPECT_DOUBLE_EQ(m_frm->Width(), X(300));
}

// The write first makes LastReturnCode 1, so the 0 seen later proves that the save and the load
// each reset it. Another vlInifile object, or null, is not a form: the call still returns S_OK and
// leaves Key alone.
TEST_F(vlInifileFormTest, AnObjectThatIsNoFormRaisesNothing) {
  Write("Left", "100");
  ASSERT_EQ(LastReturnCode(), 1);
  ComPtr<_vlInifile> other = Create<_vlInifile>(CLSID_vlInifile);
  Put(&_vlInifile::put_Key, "Kept");
  EXPECT_EQ(m_cIni->SaveFormPosition(other.get()), S_OK);
  EXPECT_EQ(LastReturnCode(), 0);
  EXPECT_EQ(Get(&_vlInifile::get_Key), "Kept");
  EXPECT_EQ(m_cIni->LoadFormPosition(nullptr, Variant::missing(), Variant::missing()), S_OK);
  EXPECT_EQ(LastReturnCode(), 0);
}

}  // namespace
}  // namespace vltest
