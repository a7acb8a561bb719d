// The recent-file list: adding, moving to the front, a full list, menu captions, and the list
// stored in the registry and loaded back, also from a damaged store.
#include "library_fixture.h"

#include "platform/testing.h"

#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

using namespace std::string_literals;

// The settings key under the current user that every test here reads and writes.
constexpr const char* kSettingsKey = "Software\\Vorlane\\Quorvel TESH";
// The failure the list returns for an index or size it cannot take; the first test checks that its
// error number is 9.
constexpr HRESULT kSubscriptOutOfRange = static_cast<HRESULT>(0x800A0009u);

std::optional<Stored> StoredValue(const std::string& name) { return vltest::StoredValue(kSettingsKey, name); }

void Store(const std::string& name, DWORD type, const std::string& bytes) {
  vltest::Store(kSettingsKey, name, type, bytes);
}

// A text value is stored with its terminating NUL, as REG_SZ data is.
void StoreText(const std::string& name, const std::string& text) { Store(name, REG_SZ, text + '\0'); }

// The LONG's raw bytes in host order become the REG_DWORD data.
void StoreNumber(const std::string& name, LONG number) {
  Store(name, REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number));
}

class VlMRUFileList : public RegisteredLibrary {
 protected:
  // A count of 0 skips the setter, leaving the list's own starting maximum, which the first test
  // shows is 0.
  ComPtr<vlMRUFileList> NewList(LONG maxFileCount) {
    ComPtr<vlMRUFileList> list = Create<vlMRUFileList>(CLSID_vlMRUFileList);
    if (list && maxFileCount) { EXPECT_EQ(list->put_MaxFileCount(maxFileCount), S_OK); }
    return list;
  }

  // A registry object pointed at the program's settings key, as the main window points one.
  ComPtr<vlRegistry> SettingsRegistry(const char* section = kSettingsKey) {
    // Points the object at the current user's hive and the given section path.
    ComPtr<vlRegistry> r = Create<vlRegistry>(CLSID_vlRegistry);
    if (!r) return r;
    EXPECT_EQ(r->put_ClassKey(vlHKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(r->put_SectionKey(Bstr(section).get()), S_OK);
    return r;
  }

  static void Add(vlMRUFileList* list, const std::string& path) { EXPECT_EQ(list->AddFile(Bstr(path).get()), S_OK); }

  static LONG Max(vlMRUFileList* list) {
    LONG n = -1;
    EXPECT_EQ(list->get_MaxFileCount(&n), S_OK);
    return n;
  }

  static LONG Count(vlMRUFileList* list) {
    LONG n = -1;
    EXPECT_EQ(list->get_FileCount(&n), S_OK);
    return n;
  }

  // The entries in use, most recent first.
  static std::vector<std::string> Files(vlMRUFileList* list) {
    // Indexes start at 1, and Count is read again on each pass of the loop.
    std::vector<std::string> files;
    for (LONG i = 1; i <= Count(list); ++i) {
      Bstr path;
      EXPECT_EQ(list->get_file(i, path.put()), S_OK);
      files.push_back(path.str());
    }
    return files;
  }

  static std::string Caption(vlMRUFileList* list, LONG index) {
    Bstr caption;
    EXPECT_EQ(list->get_MenuCaption(index, caption.put()), S_OK);
    return caption.str();
  }

  static bool Exists(vlMRUFileList* list, LONG index) {
    VARIANT_BOOL exists = VARIANT_FALSE;
    EXPECT_EQ(list->get_FileExists(index, &exists), S_OK);
    return exists == VARIANT_TRUE;
  }

  // The Boolean result comes back separately from the HRESULT. A call can succeed and still report
  // that nothing was saved.
  static bool Save(vlMRUFileList* list, vlRegistry* r) {
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(list->Save(r, &result), S_OK);
    return result == VARIANT_TRUE;
  }

  static bool Load(vlMRUFileList* list, vlRegistry* r) {
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(list->Load(r, &result), S_OK);
    return result == VARIANT_TRUE;
  }
};

using Paths = std::vector<std::string>;

TEST_F(VlMRUFileList, NewListHasNoRoomAndRefusesEveryIndex) {
  // With maximum 0, every index is refused, including 1, and adding a file fails too.
  ComPtr<vlMRUFileList> list = NewList(0);
  ASSERT_TRUE(list);
  EXPECT_EQ(Max(list.get()), 0);
  EXPECT_EQ(Count(list.get()), 0);
  Bstr path;
  for (LONG index : {0, 1, -1}) {
    SCOPED_TRACE(index);
    HRESULT hr = list->get_file(index, path.put());
    EXPECT_EQ(hr, kSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf(hr).number(), 9);
  }
  // Adding needs room for a first entry.
  EXPECT_EQ(list->AddFile(Bstr("/pages/a.htm").get()), kSubscriptOutOfRange);
  // Clears the error object left by the failed AddFile, so it cannot be taken for a later call's
  // error.
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(Count(list.get()), 0);
}

TEST_F(VlMRUFileList, AddingMovesToTheFrontAndAFullListLosesItsOldest) {
  ComPtr<vlMRUFileList> list = NewList(3);
  ASSERT_TRUE(list);
  Add(list.get(), "/pages/A.htm");
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/A.htm"}));
  Add(list.get(), "/pages/B.htm");
  Add(list.get(), "/pages/C.htm");
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/C.htm", "/pages/B.htm", "/pages/A.htm"}));
  // The same path added again moves up.
  Add(list.get(), "/pages/B.htm");
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/B.htm", "/pages/C.htm", "/pages/A.htm"}));
  // The list is full at 3, so adding D pushes out A, the oldest entry.
  Add(list.get(), "/pages/D.htm");
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/D.htm", "/pages/B.htm", "/pages/C.htm"}));
  // The first entry added again changes nothing.
  Add(list.get(), "/pages/D.htm");
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/D.htm", "/pages/B.htm", "/pages/C.htm"}));
  // The last moves to the front.
  Add(list.get(), "/pages/C.htm");
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/C.htm", "/pages/D.htm", "/pages/B.htm"}));
  EXPECT_EQ(Count(list.get()), 3);
}

// Paths that differ only in letter case name two pages, and each keeps its own entry.
TEST_F(VlMRUFileList, PathsThatDifferOnlyInCaseAreTwoEntries) {
  ComPtr<vlMRUFileList> list = NewList(4);
  ASSERT_TRUE(list);
  // Comparison is case-sensitive: "a.html" and "A.html" are separate entries. Re-adding "a.html"
  // moves it to the front, and "/PAGES/a.html" is a third entry.
  Add(list.get(), "/pages/a.html");
  Add(list.get(), "/pages/A.html");
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/A.html", "/pages/a.html"}));
  Add(list.get(), "/pages/a.html");
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/a.html", "/pages/A.html"}));
  Add(list.get(), "/PAGES/a.html");
  EXPECT_EQ(Files(list.get()), (Paths{"/PAGES/a.html", "/pages/a.html", "/pages/A.html"}));
  EXPECT_EQ(Count(list.get()), 3);
}

TEST_F(VlMRUFileList, FileExistsTellsOnlyWhetherAnEntryHoldsAPath) {
  ComPtr<vlMRUFileList> list = NewList(3);
  ASSERT_TRUE(list);
  // The path does not exist on disk, yet slot 1 reports true. Slots 2 and 3 are within the maximum
  // but empty. Slot 4 is past the maximum and fails.
  Add(list.get(), "/no/such/file/anywhere.htm");
  EXPECT_TRUE(Exists(list.get(), 1));
  EXPECT_FALSE(Exists(list.get(), 2));
  EXPECT_FALSE(Exists(list.get(), 3));
  VARIANT_BOOL exists = VARIANT_FALSE;
  EXPECT_EQ(list->get_FileExists(4, &exists), kSubscriptOutOfRange);
  EXPECT_EQ(list->get_MenuCaption(4, Bstr().put()), kSubscriptOutOfRange);
}

TEST_F(VlMRUFileList, MaxFileCountKeepsWhatFitsAndCutsTheCountInUse) {
  ComPtr<vlMRUFileList> list = NewList(5);
  ASSERT_TRUE(list);
  for (const char* path : {"/p/1", "/p/2", "/p/3", "/p/4", "/p/5"}) Add(list.get(), path);
  // Shrinking from 5 to 3 keeps the three newest entries. Growing back to 4 does not restore
  // "/p/2".
  ASSERT_EQ(list->put_MaxFileCount(3), S_OK);
  EXPECT_EQ(Max(list.get()), 3);
  EXPECT_EQ(Count(list.get()), 3);
  EXPECT_EQ(Files(list.get()), (Paths{"/p/5", "/p/4", "/p/3"}));
  ASSERT_EQ(list->put_MaxFileCount(4), S_OK);
  EXPECT_EQ(Count(list.get()), 3);
  EXPECT_FALSE(Exists(list.get(), 4));

  struct Case {
    LONG given;
    LONG kept;
  };
  // A negative maximum becomes 0. Anything above the library's cap, including the LONG maximum,
  // becomes the cap. The count never stays above the new maximum.
  for (const Case& c : {Case{-5, 0}, Case{vlMRUFileListMaxCapacity + 1, vlMRUFileListMaxCapacity},
                        Case{0x7FFFFFFF, vlMRUFileListMaxCapacity}, Case{0, 0}}) {
    SCOPED_TRACE(c.given);
    ASSERT_EQ(list->put_MaxFileCount(c.given), S_OK);
    EXPECT_EQ(Max(list.get()), c.kept);
    EXPECT_LE(Count(list.get()), c.kept);
  }
}

// One caption check: the path, the 1-based slot it is moved to, and the full caption expected
// there.
struct CaptionCase {
  const char* name;
  std::string path;
  LONG index;
  std::string caption;
};

TEST_F(VlMRUFileList, MenuCaptionShortensLongPathsAtASlash) {
  // The caption is "&n)  " followed by the path. A path of up to 32 bytes is kept whole. A longer
  // one becomes "..." plus the tail from the leftmost slash within its last 33 bytes. For example,
  // the 51-byte "/mnt/Program Files/…/index.htm" has its last 33 bytes starting at the slash
  // before "Some Application".
  const std::string thirtyTwo = "/home/ada/pages/2024/indexes.htm";
  ASSERT_EQ(thirtyTwo.size(), 32u);
  std::string wide = "/srv/";
  // 20 two-byte sequences, so the path is 55 bytes. Its last 33 bytes begin inside that run, and
  // the only slash in them is the one before "index.htm".
  for (int i = 0; i < 20; ++i) wide += "\xC3\xA4";
  wide += "/index.htm";
  const std::string folder = std::filesystem::current_path().string();
  const std::vector<CaptionCase> cases = {
      {"short path", "/home/ada/index.htm", 1, "&1)  /home/ada/index.htm"},
      {"32 characters", thirtyTwo, 1, "&1)  " + thirtyTwo},
      {"the tail from the leftmost slash within the last 33 characters",
       "/mnt/Program Files/Some Application/Pages/index.htm", 2, "&2)  .../Some Application/Pages/index.htm"},
      // A bare name is kept whole from the process's folder, whose slashes are all far from
      // the end.
      {"a bare name", std::string(40, 'n'), 1, "&1)  ..." + folder + "/" + std::string(40, 'n')},
      {"backslashes are no separators", "/C:\\Program Files\\Some Application\\Pages\\index.htm", 1,
       "&1)  .../C:\\Program Files\\Some Application\\Pages\\index.htm"},
      {"no slash near the end: from the leftmost slash", "/a/" + std::string(40, 'f'), 3,
       "&3)  .../a/" + std::string(40, 'f')},
      {"every slash near the end: whole", "/0123456789abcde/ghijklmnopqrstuv", 1,
       "&1)  /0123456789abcde/ghijklmnopqrstuv"},
      {"lengths count bytes", wide, 1, "&1)  .../index.htm"},
  };
  ComPtr<vlMRUFileList> list = NewList(3);
  ASSERT_TRUE(list);
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fill the list so that the path lands at the index of the case.
    for (LONG i = c.index; i < 3; ++i) Add(list.get(), "/filler/" + std::to_string(i));
    Add(list.get(), c.path);
    for (LONG i = 1; i < c.index; ++i) Add(list.get(), "/later/" + std::to_string(i));
    EXPECT_EQ(Caption(list.get(), c.index), c.caption);
  }
}

TEST_F(VlMRUFileList, SavedListIsStoredAndLoadsBack) {
  ComPtr<vlMRUFileList> list = NewList(3);
  ASSERT_TRUE(list);
  // An earlier, longer list left a value behind.
  StoreText("File5", "/old/five.htm");
  for (const char* path : {"/pages/A.htm", "/pages/100% done.htm", "/pages/%HOME%/c.htm"}) Add(list.get(), path);
  ComPtr<vlRegistry> r = SettingsRegistry();
  ASSERT_TRUE(r);
  EXPECT_TRUE(Save(list.get(), r.get()));

  struct Expected {
    const char* name;
    DWORD type;
    std::string bytes;
  };
  // Counts are stored as four-byte DWORDs. Files are numbered most recent first, and "%" is stored
  // as written, not expanded.
  for (const Expected& e :
       {Expected{"MaxCount", REG_DWORD, "\x03\x00\x00\x00"s}, Expected{"Count", REG_DWORD, "\x03\x00\x00\x00"s},
        Expected{"File1", REG_SZ, "/pages/%HOME%/c.htm\0"s}, Expected{"File2", REG_SZ, "/pages/100% done.htm\0"s},
        Expected{"File3", REG_SZ, "/pages/A.htm\0"s}, Expected{"File5", REG_SZ, "/old/five.htm\0"s}}) {
    SCOPED_TRACE(e.name);
    std::optional<Stored> stored = StoredValue(e.name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, e.type);
    EXPECT_EQ(stored->bytes, e.bytes);
  }
  EXPECT_FALSE(StoredValue("File4"));

  // Loading restores the maximum from the store and the same order as the list that was saved.
  ComPtr<vlMRUFileList> loaded = NewList(0);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(Load(loaded.get(), SettingsRegistry().get()));
  EXPECT_EQ(Max(loaded.get()), 3);
  EXPECT_EQ(Files(loaded.get()), Files(list.get()));
  EXPECT_EQ(Caption(loaded.get(), 2), "&2)  /pages/100% done.htm");
}

TEST_F(VlMRUFileList, EmptyListSavesItsCountsOnly) {
  ComPtr<vlMRUFileList> list = NewList(3);
  ASSERT_TRUE(list);
  EXPECT_TRUE(Save(list.get(), SettingsRegistry().get()));
  // An empty list stores a Count of 0 and no file values.
  EXPECT_EQ(StoredValue("Count")->bytes, "\0\0\0\0"s);
  EXPECT_FALSE(StoredValue("File1"));
  ComPtr<vlMRUFileList> loaded = NewList(0);
  EXPECT_TRUE(Load(loaded.get(), SettingsRegistry().get()));
  EXPECT_EQ(Max(loaded.get()), 3);
  EXPECT_EQ(Count(loaded.get()), 0);
}

TEST_F(VlMRUFileList, LoadWithoutAStoredListChangesNothing) {
  ComPtr<vlMRUFileList> list = NewList(2);
  ASSERT_TRUE(list);
  Add(list.get(), "/pages/kept.htm");
  // A key that does not exist counts as a successful load, and the list keeps its maximum and its
  // entries.
  EXPECT_TRUE(Load(list.get(), SettingsRegistry("Software\\Vorlane\\Nothing Here").get()));
  EXPECT_EQ(Max(list.get()), 2);
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/kept.htm"}));

  // A key without "MaxCount" leaves a new list at maximum 0; the caller sets it next.
  StoreText("Unrelated", "x");
  ComPtr<vlMRUFileList> fresh = NewList(0);
  EXPECT_TRUE(Load(fresh.get(), SettingsRegistry().get()));
  EXPECT_EQ(Max(fresh.get()), 0);
  EXPECT_EQ(Count(fresh.get()), 0);
  ASSERT_EQ(fresh->put_MaxFileCount(3), S_OK);
  Add(fresh.get(), "/pages/first.htm");
  EXPECT_EQ(Files(fresh.get()), (Paths{"/pages/first.htm"}));
}

// Older versions stored the name as it was given: a bare name means a page only in the folder
// it was opened from, so the list drops it on load and the entries after it move up; a name
// added now is kept whole, joined to the process's folder.
TEST_F(VlMRUFileList, BareNamesAreDroppedOnLoadAndRelativeNamesAreAddedWhole) {
  // The stored list has four entries. "page.htm" and "sub/c.htm" do not begin with a slash and are
  // dropped, so b and d move up to slots 1 and 2.
  StoreNumber("MaxCount", 4);
  StoreNumber("Count", 4);
  StoreText("File1", "page.htm");
  StoreText("File2", "/pages/b.htm");
  StoreText("File3", "sub/c.htm");
  StoreText("File4", "/pages/d.htm");
  ComPtr<vlMRUFileList> list = NewList(0);
  ASSERT_TRUE(list);
  EXPECT_TRUE(Load(list.get(), SettingsRegistry().get()));
  EXPECT_EQ(Max(list.get()), 4);
  EXPECT_EQ(Files(list.get()), (Paths{"/pages/b.htm", "/pages/d.htm"}));
  EXPECT_EQ(Caption(list.get(), 1), "&1)  /pages/b.htm");
  EXPECT_EQ(Caption(list.get(), 2), "&2)  /pages/d.htm");
  EXPECT_FALSE(Exists(list.get(), 3));

  const std::string folder = std::filesystem::current_path().string();
  // New names are joined to the current folder: "./new.htm" loses its "./" prefix, and
  // "sub/rel.htm" is kept as written under the folder.
  Add(list.get(), "./new.htm");
  Add(list.get(), "sub/rel.htm");
  EXPECT_EQ(Files(list.get()), (Paths{folder + "/sub/rel.htm", folder + "/new.htm", "/pages/b.htm", "/pages/d.htm"}));
  // What is saved loads back whole, from any folder.
  EXPECT_TRUE(Save(list.get(), SettingsRegistry().get()));
  // The two joined paths are now the newest, so "/pages/b.htm" is saved as File3 of 4.
  EXPECT_EQ(StoredValue("Count")->bytes, "\x04\x00\x00\x00"s);
  EXPECT_EQ(StoredValue("File3")->bytes, "/pages/b.htm\0"s);
  ComPtr<vlMRUFileList> loaded = NewList(0);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(Load(loaded.get(), SettingsRegistry().get()));
  EXPECT_EQ(Files(loaded.get()), Files(list.get()));
}

// Each row is a damaged store; the list loads what it can and the main window's start-up
// (load, maximum 3, menu from every entry, save at the end) keeps working.
struct CorruptCase {
  // One damaged store: the stored maximum and count, then the maximum and entries the load is
  // expected to give.
  const char* name;
  LONG maxCount;
  LONG count;
  LONG loadedMax;
  Paths loaded;
};

TEST_F(VlMRUFileList, DamagedStoredListStillLoadsAndSavesSoundly) {
  // A count above the maximum loads only up to the maximum. A maximum above the cap is cut to the
  // cap. A negative maximum loads as 0 with no entries, and a negative count loads no entries
  // under a valid maximum.
  const std::vector<CorruptCase> cases = {
      {"count above the maximum", 3, 5, 3, {"/f/1", "/f/2", "/f/3"}},
      {"maximum above the cap", 1000000, 2, vlMRUFileListMaxCapacity, {"/f/1", "/f/2"}},
      {"negative maximum", -1, 2, 0, {}},
      {"negative count", 3, -4, 3, {}},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    StoreNumber("MaxCount", c.maxCount);
    StoreNumber("Count", c.count);
    for (int i = 1; i <= 5; ++i) StoreText("File" + std::to_string(i), "/f/" + std::to_string(i));

    ComPtr<vlMRUFileList> list = NewList(0);
    ASSERT_TRUE(list);
    EXPECT_TRUE(Load(list.get(), SettingsRegistry().get()));
    EXPECT_EQ(Max(list.get()), c.loadedMax);
    EXPECT_EQ(Files(list.get()), c.loaded);

    // Replays the main window's start-up: maximum 3, a caption for every slot in use, one new
    // file, then a save.
    ASSERT_EQ(list->put_MaxFileCount(3), S_OK);
    const LONG count = Count(list.get());
    EXPECT_LE(count, 3);
    for (LONG i = 1; i <= count; ++i) {
      EXPECT_TRUE(Exists(list.get(), i));
      EXPECT_EQ(Caption(list.get(), i).substr(0, 5), "&" + std::to_string(i) + ")  ");
    }
    Add(list.get(), "/f/new");
    EXPECT_TRUE(Save(list.get(), SettingsRegistry().get()));
    EXPECT_EQ(StoredValue("MaxCount")->bytes, "\x03\x00\x00\x00"s);
    LONG stored = 0;
    // Copies the stored DWORD bytes back into a LONG. The expected count is the loaded entries
    // plus the new file, capped at 3.
    std::memcpy(&stored, StoredValue("Count")->bytes.data(), sizeof stored);
    EXPECT_EQ(stored, std::min<LONG>(c.loaded.size() + 1, 3));
  }
}

TEST_F(VlMRUFileList, UnreadableStoreReportsFailureAndKeepsWhatWasRead) {
  StoreNumber("MaxCount", 3);
  // Count is stored as text instead of a DWORD. The load reports failure but keeps the MaxCount of
  // 3 it had already read, with no entries.
  StoreText("Count", "many");
  ComPtr<vlMRUFileList> list = NewList(0);
  ASSERT_TRUE(list);
  EXPECT_FALSE(Load(list.get(), SettingsRegistry().get()));
  EXPECT_EQ(Max(list.get()), 3);
  EXPECT_EQ(Count(list.get()), 0);
  // A null registry makes the load report failure.
  EXPECT_FALSE(Load(list.get(), nullptr));
}

TEST_F(VlMRUFileList, SaveThatCannotWriteReportsFailure) {
  // While the key is read-only, both saves report failure, including the one with a null registry.
  // The key is made writable again before the check, which shows that not even MaxCount was
  // stored.
  ptest_registry_set_readonly(HKEY_CURRENT_USER, kSettingsKey, TRUE);
  ComPtr<vlMRUFileList> list = NewList(3);
  ASSERT_TRUE(list);
  Add(list.get(), "/pages/a.htm");
  EXPECT_FALSE(Save(list.get(), SettingsRegistry().get()));
  EXPECT_FALSE(Save(list.get(), nullptr));
  ptest_registry_set_readonly(HKEY_CURRENT_USER, kSettingsKey, FALSE);
  EXPECT_FALSE(StoredValue("MaxCount"));
}

TEST_F(VlMRUFileList, MembersWorkLateBoundByName) {
  ComPtr<vlMRUFileList> list = NewList(0);
  ASSERT_TRUE(list);
  ComPtr<IDispatch> d = list.as<IDispatch>();
  ASSERT_TRUE(d);
  ASSERT_EQ(CallByName(d.get(), "MaxFileCount", DISPATCH_PROPERTYPUT, {Variant(LONG{3})}), S_OK);
  ASSERT_EQ(CallByName(d.get(), "AddFile", DISPATCH_METHOD, {Variant("/pages/late.htm")}), S_OK);
  Variant value;
  ASSERT_EQ(CallByName(d.get(), "FileCount", DISPATCH_PROPERTYGET, {}, value.put()), S_OK);
  EXPECT_EQ(value.to_long(), 1);
  ASSERT_EQ(CallByName(d.get(), "File", DISPATCH_PROPERTYGET, {Variant(LONG{1})}, value.put()), S_OK);
  EXPECT_EQ(value.to_string(), "/pages/late.htm");
  // The index is passed as the text "1" and is accepted. FileExists comes back as a VT_BOOL.
  ASSERT_EQ(CallByName(d.get(), "MenuCaption", DISPATCH_PROPERTYGET, {Variant("1")}, value.put()), S_OK);
  EXPECT_EQ(value.to_string(), "&1)  /pages/late.htm");
  ASSERT_EQ(CallByName(d.get(), "FileExists", DISPATCH_PROPERTYGET, {Variant(LONG{2})}, value.put()), S_OK);
  EXPECT_EQ(value.vt, VT_BOOL);
  EXPECT_FALSE(value.to_bool());

  ComPtr<vlRegistry> r = SettingsRegistry();
  ASSERT_TRUE(r);
  // The registry object is passed as an IDispatch, and the save's Boolean result comes back
  // through value.
  ASSERT_EQ(CallByName(d.get(), "Save", DISPATCH_METHOD, {Variant(static_cast<IDispatch*>(r.get()))}, value.put()),
            S_OK);
  EXPECT_TRUE(value.to_bool());
  EXPECT_EQ(StoredValue("File1")->bytes, "/pages/late.htm\0"s);
  ASSERT_EQ(CallByName(d.get(), "Load", DISPATCH_METHOD, {Variant(static_cast<IDispatch*>(r.get()))}, value.put()),
            S_OK);
  EXPECT_TRUE(value.to_bool());
}

}  // namespace
}  // namespace vltest
