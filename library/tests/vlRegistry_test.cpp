// Registry access: the value-type table (the type written, the bytes stored, the value read and
// ValueType after it), keys, enumerations, file-type association, errors and late binding.
#include "library_fixture.h"

#include "platform/registry_key.h"
#include "platform/testing.h"

#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

using namespace std::string_literals;

// Packs error number 26001 into the low word of a failure code: 26001 is 0x6591, so the code is
// 0x800A6591, and ErrorOf reports 26001 back as the number.
constexpr HRESULT kRegistryError = static_cast<HRESULT>(0x800A0000u | 26001u);
// The source text that every registry-failure row and the late-bound exception expect to see.
constexpr const char* kSource = "vlcore.cRegistry";
// Each test below writes its values and sub-keys beneath this key of the current user; value names
// are numbered per row so that rows do not see each other's data.
constexpr const char* kSection = "Software\\Vorlane\\RegistryTest";

// A variant as text, so that expectations and failures read plainly: "I4 42", "BSTR text",
// "UI1[] 01 02 03", "EMPTY".
std::string Describe(const VARIANT& v) {
  // Two hex digits and the terminator fit; snprintf always writes the terminator within sizeof
  // hex.
  char hex[4];
  switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I2: return "I2 " + std::to_string(v.iVal);
    case VT_I4: return "I4 " + std::to_string(v.lVal);
    case VT_BOOL: return v.boolVal ? "BOOL True" : "BOOL False";
    case VT_BSTR: return "BSTR " + std::string(runtime::com::bstr_view(v.bstrVal));
    // Only a one-dimensional byte array is handled; the count comes from the first bound, and the
    // bytes are read straight from pvData without locking.
    case VT_ARRAY | VT_UI1: {
      std::string text = "UI1[]";
      LONG lower = -1;
      SafeArrayGetLBound(v.parray, 1, &lower);
      // The lower bound is shown only when it is not 0, so an array built by Bytes prints as
      // "UI1[] 01 02".
      if (lower != 0) text += " from " + std::to_string(lower);
      const auto* bytes = static_cast<const BYTE*>(v.parray->pvData);
      for (ULONG i = 0; i < v.parray->rgsabound[0].cElements; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += " "s + hex;
      }
      return text;
    }
    // Any other type shows its number, so an unexpected type still gives a readable failure rather
    // than a crash.
    default: return "VT " + std::to_string(v.vt);
  }
}

// Builds a zero-based byte array. An empty vector still yields an empty array rather than no
// array, which is what the "no bytes" write row needs.
Variant Bytes(std::vector<BYTE> bytes) {
  Variant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  // memcpy is skipped for an empty vector, whose data() may be null.
  if (!bytes.empty()) std::memcpy(v.parray->pvData, bytes.data(), bytes.size());
  return v;
}

// The ASSERT inside a void helper ends only this helper on failure, not the calling test; the key
// object goes out of scope at the end, so the key is not left open.
void MakeKey(const std::string& section, HKEY root = HKEY_CURRENT_USER) {
  platform::RegKey key;
  ASSERT_EQ(key.create(root, section.c_str()), ERROR_SUCCESS);
}

bool KeyThere(const std::string& section, HKEY root = HKEY_CURRENT_USER) {
  platform::RegKey key;
  // The key is opened only to test for it; a failure for any reason counts as absent.
  return key.open(root, section.c_str(), KEY_QUERY_VALUE) == ERROR_SUCCESS;
}

// The table slot the registry gives the next key it opens. It hands out the slot of the key
// closed last, so a call that leaves a key open moves the next slot on.
uintptr_t NextKeySlot() {
  // Keeps the low 19 bits of the handle, so handles that differ only in their upper bits compare
  // as the same slot.
  constexpr uintptr_t kSlotBits = (uintptr_t{1} << 19) - 1;
  HKEY key = nullptr;
  // Returns 0 when Software cannot be opened; callers treat 0 as "no slot learnt".
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
  uintptr_t slot = reinterpret_cast<uintptr_t>(key) & kSlotBits;
  // The key is closed again at once, so calling this does not itself move the next slot on.
  RegCloseKey(key);
  return slot;
}

// The names held by a String array from 1, checked to run from 1.
std::vector<std::string> Names(SAFEARRAY* array) {
  std::vector<std::string> names;
  // A null array, as the enumerations leave for an empty or missing key, gives an empty list.
  if (!array) return names;
  LONG lower = 0;
  SafeArrayGetLBound(array, 1, &lower);
  // A wrong lower bound is reported, but the names are still collected so that the failure also
  // shows them.
  EXPECT_EQ(lower, 1);
  const BSTR* slots = static_cast<const BSTR*>(array->pvData);
  // Each slot is read in order from pvData; a null BSTR becomes an empty name.
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) names.emplace_back(runtime::com::bstr_view(slots[i]));
  return names;
}

// A String array variable of the caller, freed when it goes.
struct ArrayVariable {
  SAFEARRAY* array = nullptr;
  ArrayVariable() = default;
  explicit ArrayVariable(std::vector<std::string> names) {
    // The vector runs from 1, like the arrays that the enumerations hand back, so Names accepts it
    // unchanged.
    array = SafeArrayCreateVector(VT_BSTR, 1, static_cast<ULONG>(names.size()));
    BSTR* slots = static_cast<BSTR*>(array->pvData);
    for (size_t i = 0; i < names.size(); ++i)
      slots[i] = SysAllocStringLen(names[i].data(), static_cast<UINT>(names[i].size()));
  }
  // Copying is forbidden so that no two objects destroy the same array.
  ArrayVariable(const ArrayVariable&) = delete;
  ArrayVariable& operator=(const ArrayVariable&) = delete;
  // SafeArrayDestroy also frees the BSTRs held in the slots. An enumeration may replace `array`
  // with its own result, and that result is then freed here instead.
  ~ArrayVariable() { SafeArrayDestroy(array); }
};

class VlRegistry : public RegisteredLibrary {
 protected:
  // The base SetUp may fail fatally; returning then keeps the environment untouched.
  void SetUp() override {
    RegisteredLibrary::SetUp();
    if (HasFatalFailure()) return;
    // The expand-string rows depend on this value: %VLTEST_DIR%/x must expand to /srv/pages/x.
    ASSERT_TRUE(SetEnvironmentVariableA("VLTEST_DIR", "/srv/pages"));
  }

  // Sets root, section and value name in that order and checks each one. A null object is returned
  // unchanged so that the caller's ASSERT_TRUE stops the test.
  ComPtr<vlRegistry> NewRegistry(const std::string& section = kSection, const std::string& value = "",
                                 ERegistryClassConstants root = vlHKEY_CURRENT_USER) {
    ComPtr<vlRegistry> r = Create<vlRegistry>(CLSID_vlRegistry);
    if (!r) return r;
    EXPECT_EQ(r->put_ClassKey(root), S_OK);
    EXPECT_EQ(r->put_SectionKey(Bstr(section).get()), S_OK);
    EXPECT_EQ(r->put_ValueKey(Bstr(value).get()), S_OK);
    return r;
  }

  // The value starts empty, so a read that leaves it untouched shows as "EMPTY".
  static Variant Read(vlRegistry* r) {
    Variant value;
    EXPECT_EQ(r->get_Value(value.put()), S_OK);
    return value;
  }

  static LONG TypeOf(vlRegistry* r) {
    // Preset to vlREG_NONE; the check on the return code makes a failed read visible, not only a
    // wrong type.
    ERegistryValueTypes type = vlREG_NONE;
    EXPECT_EQ(r->get_ValueType(&type), S_OK);
    return type;
  }

  // Runs any member that reports through one VARIANT_BOOL. Only VARIANT_TRUE counts as true, so a
  // member that leaves the preset VARIANT_FALSE reads as false.
  static bool Call(vlRegistry* r, HRESULT (STDMETHODCALLTYPE vlRegistry::*member)(VARIANT_BOOL*)) {
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ((r->*member)(&result), S_OK);
    return result == VARIANT_TRUE;
  }
};

TEST_F(VlRegistry, StartsWithEveryFieldZeroOrEmpty) {
  ComPtr<vlRegistry> r = Create<vlRegistry>(CLSID_vlRegistry);
  ASSERT_TRUE(r);
  // Preset to a nonzero root so that the check below proves get_ClassKey wrote 0.
  ERegistryClassConstants root = vlHKEY_USERS;
  EXPECT_EQ(r->get_ClassKey(&root), S_OK);
  EXPECT_EQ(root, 0);
  Bstr section, value;
  EXPECT_EQ(r->get_SectionKey(section.put()), S_OK);
  EXPECT_EQ(r->get_ValueKey(value.put()), S_OK);
  EXPECT_EQ(section.str(), "");
  EXPECT_EQ(value.str(), "");
  EXPECT_EQ(TypeOf(r.get()), vlREG_NONE);
  Variant fallback;
  EXPECT_EQ(r->get_Default(fallback.put()), S_OK);
  EXPECT_EQ(Describe(fallback), "EMPTY");
  // No root key yet: nothing can be found.
  VARIANT_BOOL exists = VARIANT_TRUE;
  EXPECT_EQ(r->get_KeyExists(&exists), S_OK);
  EXPECT_EQ(exists, VARIANT_FALSE);
}

// Each row: ValueType and value given to Value write, what the registry then holds (nothing
// when `stored` is empty), and what Value read returns with the ValueType it leaves.
struct WriteCase {
  // Shown by SCOPED_TRACE, so that a failing row names itself.
  const char* name;
  ERegistryValueTypes valueType;
  Variant given;
  // Left empty when the write must store nothing at all; the test then checks that no value of
  // that name exists.
  std::optional<Stored> stored;
  std::string read;
  // The ValueType after the read; it differs from valueType when the read finds a different stored
  // type, for example REG_SZ instead of REG_EXPAND_SZ.
  LONG typeAfterRead;
};

TEST_F(VlRegistry, ValueWriteChoosesTheTypeAndBytesAndReadsBack) {
  // The byte strings use the s suffix so that embedded and trailing NULs are kept. The DWORD rows
  // are little-endian: 0x01020304 is 16909060 and is stored as 04 03 02 01. SHORT -2 widens to FE
  // FF FF FF.
  const std::vector<WriteCase> cases = {
      {"plain text", vlREG_SZ, Variant("C:\\Temp"), Stored{REG_SZ, "C:\\Temp\0"s}, "BSTR C:\\Temp", vlREG_SZ},
      {"text written plain stays unexpanded", vlREG_SZ, Variant("%VLTEST_DIR%/x"), Stored{REG_SZ, "%VLTEST_DIR%/x\0"s},
       "BSTR %VLTEST_DIR%/x", vlREG_SZ},
      {"expand string with a reference", vlREG_EXPAND_SZ, Variant("%VLTEST_DIR%/x"),
       Stored{REG_EXPAND_SZ, "%VLTEST_DIR%/x\0"s}, "BSTR /srv/pages/x", vlREG_EXPAND_SZ},
      {"adjacent percent signs make no reference", vlREG_EXPAND_SZ, Variant("100%%"), Stored{REG_SZ, "100%%\0"s},
       "BSTR 100%%", vlREG_SZ},
      {"expand type without a reference", vlREG_EXPAND_SZ, Variant("plain"), Stored{REG_SZ, "plain\0"s}, "BSTR plain",
       vlREG_SZ},
      {"empty text", vlREG_SZ, Variant(""), Stored{REG_SZ, "\0"s}, "BSTR ", vlREG_SZ},
      {"number as text", vlREG_SZ, Variant(LONG{42}), Stored{REG_SZ, "42\0"s}, "BSTR 42", vlREG_SZ},
      {"three bytes", vlREG_BINARY, Bytes({1, 2, 0xFF}), Stored{REG_BINARY, "\x01\x02\xFF"s}, "UI1[] 01 02 FF",
       vlREG_BINARY},
      {"no bytes", vlREG_BINARY, Bytes({}), Stored{REG_BINARY, ""}, "UI1[]", vlREG_BINARY},
      {"Long", vlREG_DWORD, Variant(LONG{0x01020304}), Stored{REG_DWORD, "\x04\x03\x02\x01"s}, "I4 16909060",
       vlREG_DWORD},
      {"Integer", vlREG_DWORD, Variant(SHORT{-2}), Stored{REG_DWORD, "\xFE\xFF\xFF\xFF"s}, "I4 -2", vlREG_DWORD},
      {"big-endian is written in machine order", vlREG_DWORD_BIG_ENDIAN, Variant(LONG{0x102}),
       Stored{REG_DWORD, "\x02\x01\x00\x00"s}, "I4 258", vlREG_DWORD},
      {"text as DWORD writes nothing", vlREG_DWORD, Variant("5"), std::nullopt, "BSTR unread", vlREG_DWORD},
      {"Double as DWORD writes nothing", vlREG_DWORD, Variant(1.5), std::nullopt, "BSTR unread", vlREG_DWORD},
      {"no type writes nothing", vlREG_NONE, Variant("x"), std::nullopt, "BSTR unread", vlREG_NONE},
      {"multi-string writes nothing", vlREG_MULTI_SZ, Variant("x"), std::nullopt, "BSTR unread", vlREG_MULTI_SZ},
  };
  // Each row gets its own value name (Value1, Value2, …), so a row that writes nothing cannot read
  // back an earlier row's value.
  int row = 0;
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "Value" + std::to_string(++row);
    ComPtr<vlRegistry> r = NewRegistry(kSection, name);
    ASSERT_TRUE(r);
    // A row that writes nothing then reads this default, which is why those rows expect "BSTR
    // unread".
    ASSERT_EQ(r->put_Default(Variant("unread")), S_OK);
    ASSERT_EQ(r->put_ValueType(c.valueType), S_OK);
    ASSERT_EQ(r->put_Value(c.given), S_OK);
    std::optional<Stored> stored = StoredValue(kSection, name);
    // Presence is checked fatally first; type and bytes are compared only when a value was stored.
    ASSERT_EQ(stored.has_value(), c.stored.has_value());
    if (stored) {
      EXPECT_EQ(stored->type, c.stored->type);
      EXPECT_EQ(stored->bytes, c.stored->bytes);
    }
    // Read runs before TypeOf because reading is what sets ValueType to the stored type.
    EXPECT_EQ(Describe(Read(r.get())), c.read);
    EXPECT_EQ(TypeOf(r.get()), c.typeAfterRead);
  }
}

// Each row: a value stored as it is, and what Value read returns with the ValueType it leaves.
struct ReadCase {
  const char* name;
  DWORD type;
  std::string bytes;
  std::string read;
};

TEST_F(VlRegistry, ValueReadReturnsEachStoredTypeAndSetsValueType) {
  // The rows cover stored types with no text or number form, which come back as bytes. A DWORD
  // shorter than four bytes is read as far as it goes: 01 02 is 0x0201, 513. Big-endian 00 00 01
  // 02 is 0x102, 258. The multi-string drops only its final NUL.
  const std::vector<ReadCase> cases = {
      {"text", REG_SZ, "abc\0"s, "BSTR abc"},
      {"empty value", REG_SZ, "", "BSTR "},
      {"text without terminator", REG_SZ, "abc", "BSTR abc"},
      {"multi-string", REG_MULTI_SZ, "a\0b\0\0"s, "BSTR a\0b\0"s},
      {"expand string", REG_EXPAND_SZ, "%VLTEST_DIR%/x\0"s, "BSTR /srv/pages/x"},
      {"unknown variable stays", REG_EXPAND_SZ, "%VLTEST_NOT_SET%/x\0"s, "BSTR %VLTEST_NOT_SET%/x"},
      {"empty expand string", REG_EXPAND_SZ, "", "BSTR "},
      {"DWORD", REG_DWORD, "\x04\x03\x02\x01"s, "I4 16909060"},
      {"negative DWORD", REG_DWORD, "\xFF\xFF\xFF\xFF"s, "I4 -1"},
      {"short DWORD", REG_DWORD, "\x01\x02"s, "I4 513"},
      {"big-endian DWORD", REG_DWORD_BIG_ENDIAN, "\x00\x00\x01\x02"s, "I4 258"},
      {"binary", REG_BINARY, "\x01\x00\x03"s, "UI1[] 01 00 03"},
      {"empty binary", REG_BINARY, "", "UI1[]"},
      {"no type", REG_NONE, "xy", "UI1[] 78 79"},
      {"link", REG_LINK, "\x01"s, "UI1[] 01"},
      {"resource list", REG_RESOURCE_LIST, "\x02\x03"s, "UI1[] 02 03"},
      {"quad word", REG_QWORD, "\x01\x00\x00\x00\x00\x00\x00\x00"s, "UI1[] 01 00 00 00 00 00 00 00"},
  };
  int row = 0;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "Stored" + std::to_string(++row);
    // Each row stores under a fresh name, Stored1, Stored2 and so on, before a new object is
    // pointed at it.
    Store(kSection, name, c.type, c.bytes);
    ComPtr<vlRegistry> r = NewRegistry(kSection, name);
    ASSERT_TRUE(r);
    EXPECT_EQ(Describe(Read(r.get())), c.read);
    // After a read, ValueType equals the raw type that was stored, including REG_LINK, REG_QWORD
    // and the other types that are returned as bytes.
    EXPECT_EQ(TypeOf(r.get()), static_cast<LONG>(c.type));
  }
}

TEST_F(VlRegistry, MissingValueOrKeyReturnsDefaultAndLeavesValueType) {
  // Only the first section exists; the second tests a missing key, which the read must not create.
  MakeKey(kSection);
  for (const char* section : {kSection, "Software\\Vorlane\\NoSuchKey"}) {
    SCOPED_TRACE(section);
    ComPtr<vlRegistry> r = NewRegistry(section, "Missing");
    ASSERT_TRUE(r);
    // A type set before the read must survive a read that finds nothing.
    ASSERT_EQ(r->put_ValueType(vlREG_BINARY), S_OK);
    // Until a default is given, a miss returns EMPTY rather than raising an error.
    EXPECT_EQ(Describe(Read(r.get())), "EMPTY");
    ASSERT_EQ(r->put_Default(Variant(LONG{7})), S_OK);
    EXPECT_EQ(Describe(Read(r.get())), "I4 7");
    EXPECT_EQ(TypeOf(r.get()), vlREG_BINARY);
  }
  // Reading a value of a missing key left no key behind.
  EXPECT_FALSE(KeyThere("Software\\Vorlane\\NoSuchKey"));
}

TEST_F(VlRegistry, DefaultValueOfTheKeyIsTheEmptyValueName) {
  // An empty value name addresses the key's unnamed default value.
  ComPtr<vlRegistry> r = NewRegistry(kSection, "");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->put_ValueType(vlREG_SZ), S_OK);
  ASSERT_EQ(r->put_Value(Variant("default text")), S_OK);
  std::optional<Stored> stored = StoredValue(kSection, "");
  ASSERT_TRUE(stored);
  // The write stores the text together with its NUL terminator.
  EXPECT_EQ(stored->bytes, "default text\0"s);
  EXPECT_EQ(Describe(Read(r.get())), "BSTR default text");
}

TEST_F(VlRegistry, KeysAreTestedCreatedAndDeleted) {
  const std::string path = std::string(kSection) + "\\A\\B";
  ComPtr<vlRegistry> r = NewRegistry(path);
  ASSERT_TRUE(r);
  VARIANT_BOOL exists = VARIANT_TRUE;
  ASSERT_EQ(r->get_KeyExists(&exists), S_OK);
  EXPECT_EQ(exists, VARIANT_FALSE);
  // CreateKey makes the two missing levels A and B in one call.
  EXPECT_TRUE(Call(r.get(), &vlRegistry::CreateKey));
  EXPECT_TRUE(KeyThere(path));
  EXPECT_TRUE(Call(r.get(), &vlRegistry::CreateKey)) << "an existing key opens";
  ASSERT_EQ(r->get_KeyExists(&exists), S_OK);
  EXPECT_EQ(exists, VARIANT_TRUE);
  // Only the last level, B, is deleted; its parent A stays.
  EXPECT_TRUE(Call(r.get(), &vlRegistry::DeleteKey));
  EXPECT_FALSE(KeyThere(path));
  EXPECT_TRUE(KeyThere(std::string(kSection) + "\\A"));
}

TEST_F(VlRegistry, DeleteValueRemovesOnlyThatValue) {
  Store(kSection, "Gone", REG_SZ, "x\0"s);
  Store(kSection, "Kept", REG_SZ, "y\0"s);
  // The lowercase name still finds "Gone", because registry value names are compared without
  // regard to case.
  ComPtr<vlRegistry> r = NewRegistry(kSection, "gone");
  ASSERT_TRUE(r);
  EXPECT_TRUE(Call(r.get(), &vlRegistry::DeleteValue));
  EXPECT_FALSE(StoredValue(kSection, "Gone"));
  EXPECT_TRUE(StoredValue(kSection, "Kept"));
}

// Each row sets up the registry, points a registry object somewhere and runs one member that
// must fail with the registry error (kRegistryError), the source text and exactly this description.
struct ErrorCase {
  const char* name;
  std::string section;
  std::string value;
  ERegistryClassConstants root;
  // A plain function pointer, so each row can pick one of the four Run helpers below.
  HRESULT (*run)(vlRegistry* r);
  // Compared whole, so a change in quoting or punctuation of the message makes the row fail.
  std::string description;
};

HRESULT RunCreateKey(vlRegistry* r) {
  VARIANT_BOOL done = VARIANT_FALSE;
  // The result flag is not checked; only the returned code matters to the error rows.
  return r->CreateKey(&done);
}
HRESULT RunDeleteKey(vlRegistry* r) {
  VARIANT_BOOL done = VARIANT_FALSE;
  return r->DeleteKey(&done);
}
HRESULT RunDeleteValue(vlRegistry* r) {
  VARIANT_BOOL done = VARIANT_FALSE;
  return r->DeleteValue(&done);
}
HRESULT RunWriteText(vlRegistry* r) {
  // The return of put_ValueType is ignored; the row judges only the write.
  r->put_ValueType(vlREG_SZ);
  return r->put_Value(Variant("new text"));
}

TEST_F(VlRegistry, FailuresRaise26001WithTheirTexts) {
  const std::string locked = "Software\\Vorlane\\Locked";
  // Locked, Parent\Child and Present are set up before the cases run, and the last checks prove
  // that no failing call changed them.
  MakeKey(locked);
  MakeKey(std::string(kSection) + "\\Parent\\Child");
  Store(kSection, "Present", REG_SZ, "x\0"s);
  // readOnly stays in scope for the whole loop, so every row sees the key in the same state.
  ReadOnlyKey readOnly(HKEY_CURRENT_USER, locked);
  const std::string parent = std::string(kSection) + "\\Parent";
  const std::vector<ErrorCase> cases = {
      {"creating below a read-only key", locked + "\\New", "", vlHKEY_CURRENT_USER, RunCreateKey,
       "Failed to create registry Key: 'Software\\Vorlane\\Locked\\New"},
      {"creating without a root key", kSection, "", ERegistryClassConstants{0}, RunCreateKey,
       "Failed to create registry Key: 'Software\\Vorlane\\RegistryTest"},
      {"deleting a key with sub-keys", parent, "", vlHKEY_CURRENT_USER, RunDeleteKey,
       "Failed to delete registry Key: 'HKEY_CURRENT_USER',Section: '" + parent},
      {"deleting a missing key", "Software\\Vorlane\\Never", "", vlHKEY_CURRENT_USER, RunDeleteKey,
       "Failed to delete registry Key: 'HKEY_CURRENT_USER',Section: 'Software\\Vorlane\\Never"},
      {"deleting a value of a missing key", "Software\\Vorlane\\Never", "Present", vlHKEY_CURRENT_USER, RunDeleteValue,
       "Failed to open key 'HKEY_CURRENT_USER',Section: 'Software\\Vorlane\\Never' for delete access"},
      {"deleting a value of a read-only key", locked, "Present", vlHKEY_CURRENT_USER, RunDeleteValue,
       "Failed to open key 'HKEY_CURRENT_USER',Section: 'Software\\Vorlane\\Locked' for delete access"},
      {"deleting a missing value", kSection, "Absent", vlHKEY_CURRENT_USER, RunDeleteValue,
       "Failed to delete registry Key: 'HKEY_CURRENT_USER',Section: 'Software\\Vorlane\\RegistryTest'"
       ",Key: 'Absent"},
      {"writing below a read-only key", locked, "Name", vlHKEY_CURRENT_USER, RunWriteText,
       "Failed to set registry value Key: 'HKEY_CURRENT_USER',Section: 'Software\\Vorlane\\Locked'"
       ",Key: 'Name' to value: 'new text'"},
      {"writing without a root key", kSection, "Name", ERegistryClassConstants{0}, RunWriteText,
       "Failed to set registry value Key: '(root key 0)',Section: 'Software\\Vorlane\\RegistryTest'"
       ",Key: 'Name' to value: 'new text'"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<vlRegistry> r = NewRegistry(c.section, c.value, c.root);
    ASSERT_TRUE(r);
    HRESULT hr = c.run(r.get());
    // Fatal, so that ErrorOf is only asked about a code that is known to be the registry error.
    ASSERT_EQ(hr, kRegistryError);
    runtime::Error e = ErrorOf(hr);
    EXPECT_EQ(e.number(), 26001);
    EXPECT_EQ(e.source(), kSource);
    EXPECT_EQ(e.description(), c.description);
  }
  EXPECT_FALSE(KeyThere(locked + "\\New"));
  EXPECT_TRUE(KeyThere(parent + "\\Child"));
  EXPECT_TRUE(StoredValue(kSection, "Present"));
}

TEST_F(VlRegistry, TheRootKeyShowsByTheNameAUserReads) {
  ReadOnlyKey readOnly(HKEY_CLASSES_ROOT, ".locked");
  // The classes root appears in the message as HKEY_CLASSES_ROOT, and the Long 12 appears as the
  // text '12'.
  ComPtr<vlRegistry> r = NewRegistry(".locked", "", vlHKEY_CLASSES_ROOT);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->put_ValueType(vlREG_DWORD), S_OK);
  HRESULT hr = r->put_Value(Variant(LONG{12}));
  ASSERT_EQ(hr, kRegistryError);
  EXPECT_EQ(ErrorOf(hr).description(),
            "Failed to set registry value Key: 'HKEY_CLASSES_ROOT',Section: '.locked',Key: '' to "
            "value: '12'");
}

TEST_F(VlRegistry, BinaryWriteOfANonArrayRaises26001WithoutTexts) {
  // Both a String and a Long are rejected for a binary write.
  for (const Variant& given : {Variant("text"), Variant(LONG{3})}) {
    SCOPED_TRACE(Describe(given));
    ComPtr<vlRegistry> r = NewRegistry(kSection, "Binary");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->put_ValueType(vlREG_BINARY), S_OK);
    HRESULT hr = r->put_Value(given);
    ASSERT_EQ(hr, kRegistryError);
    runtime::Error e = ErrorOf(hr);
    // This failure has no source, and its description is the runtime's generic text rather than
    // one of the registry messages.
    EXPECT_EQ(e.source(), "");
    EXPECT_EQ(e.description(), "Application-defined or object-defined error");
    // Neither kind of input stores anything under the name.
    EXPECT_FALSE(StoredValue(kSection, "Binary"));
  }
}

TEST_F(VlRegistry, RefusedWriteOfAnOpenedKeyRaisesNothing) {
  // The key opens for writing, but the value name is too long for the registry to take.
  ComPtr<vlRegistry> r = NewRegistry(kSection, std::string(20000, 'n'));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->put_ValueType(vlREG_SZ), S_OK);
  // The write returns S_OK although no value is stored: only a failure to open the key is raised.
  EXPECT_EQ(r->put_Value(Variant("x")), S_OK);
  EXPECT_TRUE(KeyThere(kSection));
}

TEST_F(VlRegistry, EveryMemberClosesTheKeysItOpensAlsoOnFailure) {
  Store(kSection, "Present", REG_SZ, "x\0"s);
  MakeKey(std::string(kSection) + "\\Sub");
  // The slot is learnt after the setup, so setup keys that were closed properly do not count.
  const uintptr_t slot = NextKeySlot();
  ASSERT_NE(slot, 0u);
  // Each step names a member and the value name it runs against. Results are ignored, since only
  // leaked key handles are being looked for.
  struct Step {
    const char* name;
    std::string value;
    std::function<void(vlRegistry*)> run;
  };
  // The order matters: the missing-value delete runs before Present is deleted, and the binary
  // write tries again on the name that the text write has just written.
  const std::vector<Step> steps = {
      {"KeyExists", "",
       [](vlRegistry* r) {
         VARIANT_BOOL b;
         r->get_KeyExists(&b);
       }},
      {"CreateKey", "",
       [](vlRegistry* r) {
         VARIANT_BOOL b;
         r->CreateKey(&b);
       }},
      {"Value read", "Present",
       [](vlRegistry* r) {
         Variant v;
         r->get_Value(v.put());
       }},
      {"Value write", "Written",
       [](vlRegistry* r) {
         r->put_ValueType(vlREG_SZ);
         r->put_Value(Variant("w"));
       }},
      {"binary write of a non-array", "Written",
       [](vlRegistry* r) {
         r->put_ValueType(vlREG_BINARY);
         r->put_Value(Variant("w"));
       }},
      {"DeleteValue of a missing value", "Absent",
       [](vlRegistry* r) {
         VARIANT_BOOL b;
         r->DeleteValue(&b);
       }},
      {"DeleteValue", "Present",
       [](vlRegistry* r) {
         VARIANT_BOOL b;
         r->DeleteValue(&b);
       }},
      {"EnumerateValues", "",
       [](vlRegistry* r) {
         // The empty variable gives the enumeration nowhere to free an old array; any array it
         // fills is freed when `names` goes.
         ArrayVariable names;
         LONG count = 0;
         VARIANT_BOOL b;
         r->EnumerateValues(&names.array, &count, &b);
       }},
      {"EnumerateSections", "",
       [](vlRegistry* r) {
         ArrayVariable names;
         LONG count = 0;
         VARIANT_BOOL b;
         r->EnumerateSections(&names.array, &count, &b);
       }},
  };
  // A new object per step, so nothing one step leaves open can be blamed on another step.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ComPtr<vlRegistry> r = NewRegistry(kSection, step.value);
    ASSERT_TRUE(r);
    step.run(r.get());
    // Clears the error info that failing steps leave on the thread before the slot is checked.
    SetErrorInfo(0, nullptr);
    // If a member left a key open, the next key to open gets a different slot and the step fails
    // here.
    EXPECT_EQ(NextKeySlot(), slot);
  }
}

TEST_F(VlRegistry, EnumerateValuesListsNamesFromOneInCreationOrder) {
  Store(kSection, "Zeta", REG_SZ, "1\0"s);
  // Values of different types are listed alike; only their names matter.
  Store(kSection, "alpha", REG_DWORD, "\x01\x00\x00\x00"s);
  Store(kSection, "Mittelwert \xC3\xA4", REG_BINARY, "");
  // A sub-key is not a value and must not be listed.
  MakeKey(std::string(kSection) + "\\NotAValue");
  ComPtr<vlRegistry> r = NewRegistry(kSection);
  ASSERT_TRUE(r);
  // Stale contents that the enumeration must replace: two names go in, three come out.
  ArrayVariable names({"left", "over"});
  // Preset to -1 so that the count of 3 must come from the call.
  LONG count = -1;
  VARIANT_BOOL result = VARIANT_FALSE;
  ASSERT_EQ(r->EnumerateValues(&names.array, &count, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(count, 3);
  // The names come in the order they were stored, not sorted ("Zeta" first), and the UTF-8 name
  // comes back unchanged.
  EXPECT_EQ(Names(names.array), (std::vector<std::string>{"Zeta", "alpha", "Mittelwert \xC3\xA4"}));
}

TEST_F(VlRegistry, EnumerateSectionsListsDirectSubKeysIncludingLongestNames) {
  // 255 characters is the registry's limit for a key name, so this is the longest sub-key name
  // that can exist.
  const std::string longest(255, 'k');
  // "beta\\deeper" makes a grandchild, which must not be counted; beta itself is also created by
  // it.
  for (const std::string& sub : {"beta"s, "Alpha"s, longest, "beta\\deeper"s})
    MakeKey(std::string(kSection) + "\\" + sub);
  Store(kSection, "NotAKey", REG_SZ, "x\0"s);
  ComPtr<vlRegistry> r = NewRegistry(kSection);
  ASSERT_TRUE(r);
  ArrayVariable names;
  LONG count = 0;
  VARIANT_BOOL result = VARIANT_FALSE;
  ASSERT_EQ(r->EnumerateSections(&names.array, &count, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  // Only the three direct sub-keys count; the value NotAKey and the grandchild deeper do not.
  EXPECT_EQ(count, 3);
  // The expected order is not the order of creation, in which beta came before Alpha.
  EXPECT_EQ(Names(names.array), (std::vector<std::string>{"Alpha", "beta", longest}));
}

TEST_F(VlRegistry, EnumerationsOfAnEmptyOrMissingKeyGiveAnErasedArray) {
  // An empty key enumerates to nothing and succeeds; a missing one reports failure.
  struct Case {
    const char* key;
    bool exists;
    VARIANT_BOOL result;
  };
  // The existing key is made empty; the missing key is never made.
  const Case cases[] = {{kSection, true, VARIANT_TRUE}, {"Software\\Vorlane\\NoSuchKey", false, VARIANT_FALSE}};
  for (const Case& c : cases) {
    // MakeKey is called only for the key that should exist.
    if (c.exists) MakeKey(c.key);
    ComPtr<vlRegistry> r = NewRegistry(c.key);
    ASSERT_TRUE(r);
    for (bool sections : {false, true}) {
      SCOPED_TRACE(std::string(c.key) + (sections ? ": sections" : ": values"));
      // The stale array, count and result are all preset to values the call must overwrite: the
      // array must end null, the count 0, and the result the opposite of its preset.
      ArrayVariable names({"stale"});
      LONG count = 9;
      // The result starts as the opposite of the expected one, so the check below proves that the
      // call wrote it.
      VARIANT_BOOL result = c.result == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE;
      HRESULT hr = sections ? r->EnumerateSections(&names.array, &count, &result)
                            : r->EnumerateValues(&names.array, &count, &result);
      // A missing key reports false through `result`, not through a failing code.
      ASSERT_EQ(hr, S_OK);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(count, 0);
      EXPECT_EQ(names.array, nullptr);
    }
  }
}

TEST_F(VlRegistry, EnumerateSectionsRaisesItsOwnNumberForAFailureInside) {
  MakeKey(std::string(kSection) + "\\Sub");
  ComPtr<vlRegistry> r = NewRegistry(kSection);
  ASSERT_TRUE(r);
  // Locking the caller's array makes the enumeration unable to replace it.
  ArrayVariable names({"held"});
  ASSERT_EQ(SafeArrayLock(names.array), S_OK);
  LONG count = 0;
  VARIANT_BOOL result = VARIANT_FALSE;
  HRESULT hr = r->EnumerateSections(&names.array, &count, &result);
  // 27050 is 0x69AA, so the code is 0x800469AA as the next check spells out.
  EXPECT_EQ(hr, ObjectError(27050));
  EXPECT_EQ(static_cast<DWORD>(hr), 0x800469AAu);
  runtime::Error e = ErrorOf(hr);
  EXPECT_EQ(e.source(), kSource);
  EXPECT_EQ(e.description(), "This array is fixed or temporarily locked");

  // The same failure in EnumerateValues is the runtime's own error.
  hr = r->EnumerateValues(&names.array, &count, &result);
  // The runtime's number 10 is raised here, not the 27050 of EnumerateSections.
  EXPECT_EQ(ErrorOf(hr).number(), 10);
  // Unlocked before `names` goes, since SafeArrayDestroy cannot free an array that is still
  // locked.
  ASSERT_EQ(SafeArrayUnlock(names.array), S_OK);
}

TEST_F(VlRegistry, CreateEXEAssociationRegistersTheFileType) {
  ComPtr<vlRegistry> r = Create<vlRegistry>(CLSID_vlRegistry);
  ASSERT_TRUE(r);
  // A text ValueType, so that the association writes its texts; the keys-only case below leaves
  // ValueType unset.
  ASSERT_EQ(r->put_ValueType(vlREG_SZ), S_OK);
  ASSERT_EQ(r->CreateEXEAssociation(Bstr("/opt/quorvel/quortesh").get(), Bstr("Quorvel.Page").get(),
                                    Bstr("Web page").get(), Bstr("htm").get(), 2),
            S_OK);
  // The executable path is followed by "%1" in quotes; the same command is written under both the
  // extension and the type name.
  const std::string command = "/opt/quorvel/quortesh \"%1\"";
  EXPECT_EQ(ReadClassesRoot(".htm").text, "Quorvel.Page");
  EXPECT_EQ(ReadClassesRoot(".htm\\shell\\open\\command").text, command);
  EXPECT_EQ(ReadClassesRoot("Quorvel.Page").text, "Web page");
  EXPECT_EQ(ReadClassesRoot("Quorvel.Page\\shell\\open\\command").text, command);
  // The icon index 2 is appended after a comma.
  EXPECT_EQ(ReadClassesRoot("Quorvel.Page\\DefaultIcon").text, "/opt/quorvel/quortesh,2");

  // The members leave the object pointed at the last key written, the DefaultIcon key under the
  // classes root.
  ERegistryClassConstants root = vlHKEY_USERS;
  ASSERT_EQ(r->get_ClassKey(&root), S_OK);
  EXPECT_EQ(root, vlHKEY_CLASSES_ROOT);
  Bstr section, value;
  ASSERT_EQ(r->get_SectionKey(section.put()), S_OK);
  ASSERT_EQ(r->get_ValueKey(value.put()), S_OK);
  EXPECT_EQ(section.str(), "Quorvel.Page\\DefaultIcon");
  EXPECT_EQ(value.str(), "");
}

TEST_F(VlRegistry, CreateEXEAssociationWithoutIconOrWithoutTextType) {
  ComPtr<vlRegistry> r = Create<vlRegistry>(CLSID_vlRegistry);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->put_ValueType(vlREG_SZ), S_OK);
  ASSERT_EQ(
      r->CreateEXEAssociation(Bstr("/bin/ed").get(), Bstr("Ed.Text").get(), Bstr("Text").get(), Bstr("txt").get(), -1),
      S_OK);
  EXPECT_EQ(ReadClassesRoot("Ed.Text").text, "Text");
  EXPECT_FALSE(ClassesRootKeyExists("Ed.Text\\DefaultIcon"));
  Bstr section;
  ASSERT_EQ(r->get_SectionKey(section.put()), S_OK);
  // Without an icon, the command key is the last one written, and the section is left pointing at
  // it.
  EXPECT_EQ(section.str(), "Ed.Text\\shell\\open\\command");

  // With a value type that writes no text only the keys come into being.
  ComPtr<vlRegistry> keysOnly = Create<vlRegistry>(CLSID_vlRegistry);
  ASSERT_TRUE(keysOnly);
  // ValueType is never set on this object, so it stays vlREG_NONE. Icon index 0, unlike -1, still
  // creates the DefaultIcon key.
  ASSERT_EQ(keysOnly->CreateEXEAssociation(Bstr("/bin/vi").get(), Bstr("Vi.Text").get(), Bstr("Text").get(),
                                           Bstr("vtx").get(), 0),
            S_OK);
  for (const char* key :
       {".vtx", ".vtx\\shell\\open\\command", "Vi.Text", "Vi.Text\\shell\\open\\command", "Vi.Text\\DefaultIcon"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(ClassesRootKeyExists(key));
    // Each key exists but holds no default value text.
    EXPECT_FALSE(ReadClassesRoot(key).found);
  }
}

TEST_F(VlRegistry, MembersWorkLateBoundByName) {
  Store(kSection, "First", REG_SZ, "1\0"s);
  Store(kSection, "Second", REG_SZ, "2\0"s);
  ComPtr<vlRegistry> r = Create<vlRegistry>(CLSID_vlRegistry);
  ASSERT_TRUE(r);
  ComPtr<IDispatch> d = r.as<IDispatch>();
  ASSERT_TRUE(d);
  // Each property is set by its name through IDispatch, with the enum value passed as a Long.
  ASSERT_EQ(CallByName(d.get(), "ClassKey", DISPATCH_PROPERTYPUT, {Variant(LONG{vlHKEY_CURRENT_USER})}), S_OK);
  ASSERT_EQ(CallByName(d.get(), "SectionKey", DISPATCH_PROPERTYPUT, {Variant(kSection)}), S_OK);
  ASSERT_EQ(CallByName(d.get(), "ValueKey", DISPATCH_PROPERTYPUT, {Variant("Third")}), S_OK);
  ASSERT_EQ(CallByName(d.get(), "ValueType", DISPATCH_PROPERTYPUT, {Variant(LONG{vlREG_DWORD})}), S_OK);
  // Writes a third value, so the enumeration below finds three names.
  ASSERT_EQ(CallByName(d.get(), "Value", DISPATCH_PROPERTYPUT, {Variant(LONG{3})}), S_OK);
  Variant value;
  // The lowercase "value" still binds, since names are looked up without regard to case.
  ASSERT_EQ(CallByName(d.get(), "value", DISPATCH_PROPERTYGET, {}, value.put()), S_OK);
  EXPECT_EQ(Describe(value), "I4 3");
  Variant type;
  ASSERT_EQ(CallByName(d.get(), "ValueType", DISPATCH_PROPERTYGET, {}, type.put()), S_OK);
  // REG_DWORD is 4; the type comes back as a Long.
  EXPECT_EQ(Describe(type), "I4 4");
  Variant exists;
  ASSERT_EQ(CallByName(d.get(), "KeyExists", DISPATCH_PROPERTYGET, {}, exists.put()), S_OK);
  EXPECT_EQ(Describe(exists), "BOOL True");

  // The enumerations fill the caller's variables: a String array and a Long, or Variants.
  ArrayVariable names;
  LONG count = 0;
  Variant namesRef;
  // BYREF to the caller's SAFEARRAY*, so the call can replace the array that `names` owns.
  namesRef.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  namesRef.pparray = &names.array;
  Variant countRef;
  countRef.vt = VT_BYREF | VT_I4;
  countRef.plVal = &count;
  Variant result;
  ASSERT_EQ(CallByName(d.get(), "EnumerateValues", DISPATCH_METHOD, {namesRef, countRef}, result.put()), S_OK);
  EXPECT_EQ(Describe(result), "BOOL True");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Names(names.array), (std::vector<std::string>{"First", "Second", "Third"}));

  // One child key, so the sections call has exactly one name to return.
  MakeKey(std::string(kSection) + "\\Child");
  Variant namesVariable, countVariable;
  Variant namesInVariant;
  namesInVariant.vt = VT_BYREF | VT_VARIANT;
  namesInVariant.pvarVal = &namesVariable;
  Variant countInVariant;
  countInVariant.vt = VT_BYREF | VT_VARIANT;
  countInVariant.pvarVal = &countVariable;
  ASSERT_EQ(CallByName(d.get(), "EnumerateSections", DISPATCH_METHOD, {namesInVariant, countInVariant}, result.put()),
            S_OK);
  EXPECT_EQ(Describe(countVariable), "I4 1");
  // Through a Variant the names come back as a String array, and the count as an I4.
  ASSERT_EQ(namesVariable.vt, VT_ARRAY | VT_BSTR);
  EXPECT_EQ(Names(namesVariable.parray), (std::vector<std::string>{"Child"}));

  // A raised error arrives as an exception with number, source and description.
  ASSERT_EQ(CallByName(d.get(), "SectionKey", DISPATCH_PROPERTYPUT, {Variant("Software\\Vorlane\\Never")}), S_OK);
  EXCEPINFO info{};
  // Through IDispatch a raised error is reported as DISP_E_EXCEPTION, with its details in info.
  ASSERT_EQ(CallByName(d.get(), "DeleteKey", DISPATCH_METHOD, {}, result.put(), &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, kRegistryError);
  EXPECT_EQ(std::string(runtime::com::bstr_view(info.bstrSource)), kSource);
  EXPECT_EQ(std::string(runtime::com::bstr_view(info.bstrDescription)),
            "Failed to delete registry Key: 'HKEY_CURRENT_USER',Section: 'Software\\Vorlane\\Never");
  // The caller owns the strings in EXCEPINFO and frees them. The help file is freed too, since
  // SysFreeString accepts null.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
}

}  // namespace
}  // namespace vltest
