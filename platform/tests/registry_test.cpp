/*
 * Checks, through the Win32-style registry calls, how the registry behaves: value types and sizes,
 * case-insensitive names, path parsing, key creation and deletion, enumeration order, handle
 * lifetime, access rights and read-only marks, persistence in an SQLite file, and how failures of
 * that file are reported. The helpers at the top wrap the raw calls: read_value does the two-step
 * size-then-data query and checks that the call stays inside the size it reported, and
 * enumerated_names walks indexes until ERROR_NO_MORE_ITEMS. Tests choose the store through the
 * QUORVEL_REGISTRY variable and ptest_registry_reopen, which closes the current connection so the
 * next call opens the file anew. Tests that fork use pairs of pipes so that parent and child reach
 * agreed points in a fixed order.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "file_test_support.h"
#include "fixtures.h"
#include "platform/registry_key.h"
#include "platform/registry_store.h"
#include "platform/testing.h"
#include "store_lock.h"
#include "windows.h"

namespace {

using Key = platform::RegKey;

// Creates or opens path below root with the given rights and writes the resulting handle into key;
// disposition, when given, receives whether the key was made or already existed.
LSTATUS create_key(HKEY root, const char* path, Key& key, REGSAM sam = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
  return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, key.put(), disposition);
}

// Stores the bytes exactly as given, with no terminator added, so tests can write data whose
// length or content does not match its type.
LSTATUS set_bytes(HKEY key, const char* name, DWORD type, std::string_view bytes) {
  return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size()));
}

// Copies the text and appends one NUL so the stored size counts the terminator; a 3-character text
// is stored as 4 bytes.
LSTATUS set_text(HKEY key, const char* name, std::string_view text) {
  std::string data(text);
  data += '\0';
  return set_bytes(key, name, REG_SZ, data);
}

// Result of read_value: the status of the last query, the type it reported, and the bytes it
// returned, with any terminator left in place.
struct Stored {
  LSTATUS status = ERROR_SUCCESS;
  DWORD type = 0;
  std::string data;
};

// Reads a value the usual way: ask for the size, then read into a buffer of that size.
Stored read_value(HKEY key, const char* name) {
  Stored out;
  DWORD size = 0;
  out.status = RegQueryValueExA(key, name, nullptr, &out.type, nullptr, &size);
  if (out.status != ERROR_SUCCESS) return out;
  // One byte past the reported size is prefilled with a marker, so a write beyond that size shows
  // up at the check below.
  std::vector<BYTE> buffer(size + 1, 0xEE);
  // The second query is given exactly the reported size; on success it must report that same size
  // back.
  DWORD read_size = size;
  out.status = RegQueryValueExA(key, name, nullptr, &out.type, buffer.data(), &read_size);
  EXPECT_EQ(read_size, size);
  EXPECT_EQ(buffer[size], 0xEE) << "wrote past the size it reported";
  out.data.assign(reinterpret_cast<const char*>(buffer.data()), read_size);
  return out;
}

// Drops exactly one trailing NUL, so "ab\0" gives "ab", while data with no terminator keeps all
// its bytes and data ending in two NULs keeps one.
std::string text_of(const Stored& stored) {
  std::string text = stored.data;
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// The names an enumeration function gives for index 0, 1, ... until ERROR_NO_MORE_ITEMS.
template <class Enumerate>
std::vector<std::string> enumerated_names(Enumerate enumerate) {
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[512];
    // The length is reset for each index because the call overwrites it with the length of the
    // name it returned, without the terminator.
    DWORD length = sizeof name;
    LSTATUS status = enumerate(i, name, &length);
    if (status == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(status, ERROR_SUCCESS);
    // Stopping on any other error keeps a failing call from looping forever over the same index.
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::string> subkey_names(HKEY key) {
  return enumerated_names([&](DWORD i, char* name, DWORD* length) {
    return RegEnumKeyExA(key, i, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

std::vector<std::string> value_names(HKEY key) {
  return enumerated_names([&](DWORD i, char* name, DWORD* length) {
    return RegEnumValueA(key, i, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

// Folder for the test's scratch files, taken from the environment of the test run.
std::string test_folder() { return std::getenv("QUORVEL_TEST_TMP"); }

// Points the registry at another file for the rest of the test.
void use_registry_file(const std::string& path) {
  // Overwrites any earlier setting; the reopen afterwards makes the next registry call use this
  // path.
  setenv("QUORVEL_REGISTRY", path.c_str(), 1);
  ptest_registry_reopen();
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // Keeps only the permission, setuid, setgid and sticky bits, so results compare directly with
  // values such as 0600.
  return st.st_mode & 07777;
}

}  // namespace

TEST(RegistryValues, EveryTypeRoundTripsByteForByte) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Types", key), ERROR_SUCCESS);
  struct Case {
    const char* name;
    DWORD type;
    std::string bytes;
  };
  // Each case pairs a type with bytes that need not suit it: text without a terminator, embedded
  // NULs, 300 bytes, and a type number outside the named ones. The store must return every one
  // unchanged.
  const Case cases[] = {
      {"none", REG_NONE, std::string("\x01\x02", 2)},
      {"empty none", REG_NONE, ""},
      {"text", REG_SZ, std::string("C:\\Temp\0", 8)},
      {"text without terminator", REG_SZ, "abc"},
      {"empty text", REG_SZ, std::string("\0", 1)},
      {"latin-1 text", REG_SZ, std::string("caf\xE9\0", 5)},
      {"expand", REG_EXPAND_SZ, std::string("%TEMP%\\x\0", 9)},
      {"binary", REG_BINARY, std::string("\x00\xFF\x00\x7F", 4)},
      {"dword", REG_DWORD, std::string("\x02\x01\x00\x00", 4)},
      {"big-endian dword", REG_DWORD_BIG_ENDIAN, std::string("\x00\x00\x01\x02", 4)},
      {"link", REG_LINK, std::string("l\0i\0", 4)},
      {"multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
      {"resource list", REG_RESOURCE_LIST, std::string("\x09\x08", 2)},
      {"full resource descriptor", REG_FULL_RESOURCE_DESCRIPTOR, "xyz"},
      {"requirements list", REG_RESOURCE_REQUIREMENTS_LIST, std::string(300, '\x5A')},
      {"qword", REG_QWORD, std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8)},
      {"type of its own", 0x12345u, "custom"},
  };
  // All values are written before any is read, so each read also shows that later writes left the
  // earlier values alone.
  for (const Case& c : cases) ASSERT_EQ(set_bytes(key.get(), c.name, c.type, c.bytes), ERROR_SUCCESS) << c.name;
  for (const Case& c : cases) {
    // type starts at a value no case uses, so the check below proves that the call wrote it.
    DWORD type = 0xDEAD, size = 0;
    // A query with no buffer reports only the type and size; the size must be the exact byte
    // count, with no terminator added for text types.
    EXPECT_EQ(RegQueryValueExA(key.get(), c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, c.bytes.size()) << c.name;
    Stored stored = read_value(key.get(), c.name);
    EXPECT_EQ(stored.status, ERROR_SUCCESS) << c.name;
    EXPECT_EQ(stored.type, c.type) << c.name;
    EXPECT_EQ(stored.data, c.bytes) << c.name;
  }
}

TEST(RegistryValues, ShortBufferGetsMoreDataAndTheSizeNeeded) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Sizes", key), ERROR_SUCCESS);
  ASSERT_EQ(set_text(key.get(), "Author", "Ada Lovelace"), ERROR_SUCCESS);
  BYTE buffer[8];
  DWORD size = sizeof buffer;
  DWORD type = 0;
  // An 8-byte buffer is too small for the 12-character text plus its terminator, so the call fails
  // with ERROR_MORE_DATA and puts the needed size, 13, into size.
  EXPECT_EQ(RegQueryValueExA(key.get(), "Author", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 13u);
  EXPECT_EQ(type, REG_SZ);

  BYTE exact[13];
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueExA(key.get(), "Author", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(exact), "Ada Lovelace");

  // With no buffer and no size, the call only checks that the value exists.
  EXPECT_EQ(RegQueryValueExA(key.get(), "Author", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // A buffer passed without a size to say how large it is gets refused.
  EXPECT_EQ(RegQueryValueExA(key.get(), "Author", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(key.get(), "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryValues, DefaultValueIsNamedByNullOrEmptyName) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Default", key), ERROR_SUCCESS);
  // A new key has no default value, so the query through the empty name finds nothing.
  EXPECT_EQ(read_value(key.get(), "").status, ERROR_FILE_NOT_FOUND);
  // The older form reads a missing default value as the empty text.
  char text[16] = "unchanged";
  LONG size = sizeof text;
  EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Quorvel\\Default", text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "");
  // The size here is a LONG and counts the terminator, so the empty text reports 1.
  EXPECT_EQ(size, 1);

  // A null name and an empty name both reach the default value, so the second write replaces the
  // first and the key ends up with one value, named by the empty string.
  ASSERT_EQ(set_text(key.get(), nullptr, "by null"), ERROR_SUCCESS);
  EXPECT_EQ(text_of(read_value(key.get(), "")), "by null");
  ASSERT_EQ(set_text(key.get(), "", "by empty"), ERROR_SUCCESS);
  EXPECT_EQ(text_of(read_value(key.get(), nullptr)), "by empty");
  EXPECT_EQ(value_names(key.get()), std::vector<std::string>{""});

  // The older setter creates the missing subkey Sub and sets its default value; its data length
  // argument is 0, so the stored size comes from the text itself.
  ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Quorvel\\Default\\Sub", REG_SZ, "older form", 0), ERROR_SUCCESS);
  size = sizeof text;
  EXPECT_EQ(RegQueryValueA(key.get(), "Sub", text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "older form");
  // Ten characters of text plus the terminator gives 11.
  EXPECT_EQ(size, 11);
}

TEST(RegistryValues, DeletingAValueRemovesOnlyIt) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Delete", key), ERROR_SUCCESS);
  ASSERT_EQ(set_text(key.get(), "Keep", "1"), ERROR_SUCCESS);
  ASSERT_EQ(set_text(key.get(), "Drop", "2"), ERROR_SUCCESS);
  // Value names compare without case, so the upper-case spelling deletes "Drop" and the second
  // delete finds nothing.
  EXPECT_EQ(RegDeleteValueA(key.get(), "DROP"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key.get(), "Drop"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value_names(key.get()), std::vector<std::string>{"Keep"});
}

TEST(RegistryNames, CompareWithoutCaseAndKeepTheFirstSpelling) {
  Key key;
  DWORD disposition = 0;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\MixedCase", key, KEY_ALL_ACCESS, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  Key again;
  // The second spelling differs only in ASCII case, so it must open the same key rather than make
  // a second one.
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "SOFTWARE\\quorvel\\MIXEDCASE", again, KEY_ALL_ACCESS, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  ASSERT_EQ(set_text(key.get(), "ValueName", "first"), ERROR_SUCCESS);
  // Writing through the other handle with another spelling replaces the data but leaves the name
  // as it was first written.
  ASSERT_EQ(set_text(again.get(), "VALUENAME", "second"), ERROR_SUCCESS);
  EXPECT_EQ(value_names(key.get()), std::vector<std::string>{"ValueName"});
  EXPECT_EQ(text_of(read_value(key.get(), "valuename")), "second");

  Key parent;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\QUORVEL", 0, KEY_READ, parent.put()), ERROR_SUCCESS);
  auto names = subkey_names(parent.get());
  // Counting matches shows that the second spelling did not add a sibling key.
  EXPECT_EQ(std::count(names.begin(), names.end(), "MixedCase"), 1);

  // Only ASCII letters fold: these two are different keys.
  Key upper, lower;
  ASSERT_EQ(create_key(parent.get(), "\xC3\x84", upper, KEY_ALL_ACCESS, &disposition), ERROR_SUCCESS);
  ASSERT_EQ(create_key(parent.get(), "\xC3\xA4", lower, KEY_ALL_ACCESS, &disposition), ERROR_SUCCESS);
  // Only the second create's disposition is checked: a new key there means the second name did not
  // fold onto the first.
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
}

TEST(RegistryNames, BackslashesSeparateNames) {
  struct Case {
    const char* path;
    LSTATUS status;
  };
  // One or two trailing backslashes are accepted and name the same key. A leading backslash, an
  // empty name between two backslashes, or a lone backslash gives ERROR_BAD_PATHNAME for both
  // create and open.
  const Case cases[] = {
      {"Software\\Quorvel\\Paths\\A", ERROR_SUCCESS},
      {"Software\\Quorvel\\Paths\\A\\", ERROR_SUCCESS},  // a trailing backslash is ignored
      {"Software\\Quorvel\\Paths\\A\\\\", ERROR_SUCCESS},
      {"\\Software\\Quorvel\\Paths\\A", ERROR_BAD_PATHNAME},
      {"Software\\\\Quorvel", ERROR_BAD_PATHNAME},
      {"\\", ERROR_BAD_PATHNAME},
  };
  for (const Case& c : cases) {
    Key created;
    EXPECT_EQ(create_key(HKEY_CURRENT_USER, c.path, created), c.status) << c.path;
    Key opened;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.path, 0, KEY_READ, opened.put()), c.status) << c.path;
    // A failed open must leave no handle behind.
    if (c.status != ERROR_SUCCESS) { EXPECT_EQ(opened.get(), nullptr); }
  }
  Key paths;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\Paths", 0, KEY_READ, paths.put()), ERROR_SUCCESS);
  // The three accepted paths all name A, so Paths holds a single subkey.
  EXPECT_EQ(subkey_names(paths.get()), std::vector<std::string>{"A"});
}

TEST(RegistryKeys, CreateMakesTheIntermediateKeys) {
  Key deep;
  DWORD disposition = 0;
  // One call makes One, Two and Three; the disposition describes the deepest key.
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\One\\Two\\Three", deep, KEY_ALL_ACCESS, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  Key two;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\One\\Two", 0, KEY_READ, two.put()), ERROR_SUCCESS);
  EXPECT_EQ(subkey_names(two.get()), std::vector<std::string>{"Three"});
  Key missing;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\One\\Nope", 0, KEY_READ, missing.put()),
            ERROR_FILE_NOT_FOUND);
  // A failed open leaves the handle empty.
  EXPECT_EQ(missing.get(), nullptr);
}

TEST(RegistryKeys, ClassesRootIsTheUsersSoftwareClasses) {
  Key through_root;
  // The key is created through HKEY_CLASSES_ROOT and then opened under the current user's
  // Software\Classes with a different case.
  ASSERT_EQ(create_key(HKEY_CLASSES_ROOT, ".qtest", through_root), ERROR_SUCCESS);
  ASSERT_EQ(set_text(through_root.get(), "", "qtestfile"), ERROR_SUCCESS);
  Key through_user;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\.QTEST", 0, KEY_ALL_ACCESS, through_user.put()),
            ERROR_SUCCESS);
  EXPECT_EQ(text_of(read_value(through_user.get(), "")), "qtestfile");

  // The reverse direction: a value written under the user's classes is read back through
  // HKEY_CLASSES_ROOT.
  ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Classes\\qtestfile\\shell\\open\\command", REG_SZ,
                         "/usr/bin/quortesh \"%1\"", 0),
            ERROR_SUCCESS);
  char command[64];
  LONG size = sizeof command;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "qtestfile\\shell\\open\\command", command, &size), ERROR_SUCCESS);
  EXPECT_STREQ(command, "/usr/bin/quortesh \"%1\"");

  // The classes key always stays, so HKEY_CLASSES_ROOT never dangles.
  EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, nullptr), ERROR_SUCCESS);
  // Deleting the tree with a null subkey removes everything below the classes key but leaves the
  // key itself, which stays empty and can still be opened.
  EXPECT_TRUE(subkey_names(HKEY_CLASSES_ROOT).empty());
  // Neither the classes key nor any tree that holds it may be deleted.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Classes"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software"), ERROR_ACCESS_DENIED);
  Key classes;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, classes.put()), ERROR_SUCCESS);
}

TEST(RegistryEnumeration, KeysByUpperCasedNameAndValuesByCreation) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Order", key), ERROR_SUCCESS);
  // The subkeys are created out of order and in mixed case, so the check below shows that
  // enumeration order is not creation order.
  for (const char* name : {"b", "_x", "A", "c"}) {
    Key sub;
    ASSERT_EQ(create_key(key.get(), name, sub), ERROR_SUCCESS);
  }
  // Upper-cased, "_" (0x5F) sorts after the letters.
  EXPECT_EQ(subkey_names(key.get()), (std::vector<std::string>{"A", "b", "c", "_x"}));

  // Values, unlike keys, enumerate in the order they were first written.
  for (const char* name : {"zeta", "alpha", "Mid"}) ASSERT_EQ(set_text(key.get(), name, name), ERROR_SUCCESS);
  ASSERT_EQ(set_text(key.get(), "ALPHA", "rewritten"), ERROR_SUCCESS);  // keeps its place
  EXPECT_EQ(value_names(key.get()), (std::vector<std::string>{"zeta", "alpha", "Mid"}));

  char name[8];
  DWORD length = sizeof name;
  // Four subkeys and three values exist, so indexes 4 and 3 are one past the end.
  EXPECT_EQ(RegEnumKeyExA(key.get(), 4, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegEnumValueA(key.get(), 3, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // The older enumerator takes the buffer size as a plain count, not a pointer, and returns the
  // same first name.
  EXPECT_EQ(RegEnumKeyA(key.get(), 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "A");
}

TEST(RegistryEnumeration, NamesOf255CharactersWork) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Long", key), ERROR_SUCCESS);
  // A name of exactly 255 characters is the longest accepted; the capital first letter lets the
  // read-back show that the spelling is kept.
  std::string longest(255, 'k');
  longest.front() = 'K';
  Key sub;
  ASSERT_EQ(create_key(key.get(), longest.c_str(), sub), ERROR_SUCCESS);
  Key too_long;
  // At 256 characters the name is one too long and is refused.
  EXPECT_EQ(create_key(key.get(), std::string(256, 'k').c_str(), too_long), ERROR_INVALID_PARAMETER);

  char name[256];
  // 256 bytes hold 255 characters and a terminator; on success, length gives the characters
  // without the terminator.
  DWORD length = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(length, 255u);
  EXPECT_EQ(std::string(name), longest);
  length = 255;  // no room for the terminator
  EXPECT_EQ(RegEnumKeyExA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  // Value names are not held to the 255-character limit of key names, so a 300-character name is
  // stored.
  std::string value_name(300, 'v');
  ASSERT_EQ(set_text(key.get(), value_name.c_str(), "x"), ERROR_SUCCESS);
  char short_name[16];
  length = sizeof short_name;
  // A 16-byte buffer is far too short for the 300-character name, so the name alone gives
  // ERROR_MORE_DATA.
  EXPECT_EQ(RegEnumValueA(key.get(), 0, short_name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // 301 bytes fit the 300-character name and its terminator, but one data byte cannot hold "x"
  // plus its terminator. The call therefore reports ERROR_MORE_DATA, sets data_size to the 2 bytes
  // needed and still fills in the type.
  std::vector<char> room(301);
  length = 301;
  BYTE data[1];
  DWORD data_size = 1;
  DWORD type = 0;
  EXPECT_EQ(RegEnumValueA(key.get(), 0, room.data(), &length, nullptr, &type, data, &data_size), ERROR_MORE_DATA);
  EXPECT_EQ(data_size, 2u);
  EXPECT_EQ(type, REG_SZ);
}

TEST(RegistryEnumeration, InfoCountsSubKeysValuesAndLongestNames) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Info", key), ERROR_SUCCESS);
  for (const char* name : {"ab", "abcdef", "a"}) {
    Key sub;
    ASSERT_EQ(create_key(key.get(), name, sub), ERROR_SUCCESS);
  }
  ASSERT_EQ(set_text(key.get(), "short", "0123456789"), ERROR_SUCCESS);
  ASSERT_EQ(set_bytes(key.get(), "a much longer name", REG_BINARY, "xyz"), ERROR_SUCCESS);
  // max_class starts at 9 and cls holds text, so the checks below prove that the call overwrote
  // them with zero and an empty string.
  DWORD subkeys = 0, max_subkey = 0, values = 0, max_value_name = 0, max_value = 0, max_class = 9;
  char cls[4] = "cls";
  DWORD class_length = sizeof cls;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyA(key.get(), cls, &class_length, nullptr, &subkeys, &max_subkey, &max_class, &values,
                             &max_value_name, &max_value, nullptr, &written),
            ERROR_SUCCESS);
  // There are three subkeys, and the longest subkey name has 6 characters. There are two values,
  // and the longest value name has 18 characters. The largest data is 11 bytes (ten digits plus a
  // terminator), which beats the 3 binary bytes.
  EXPECT_EQ(subkeys, 3u);
  EXPECT_EQ(max_subkey, 6u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(max_value_name, 18u);
  EXPECT_EQ(max_value, 11u);
  EXPECT_EQ(max_class, 0u);
  EXPECT_EQ(class_length, 0u);
  EXPECT_STREQ(cls, "");
  // The last-write time must be set; a zero high part would mean no time was recorded.
  EXPECT_NE(written.dwHighDateTime, 0u);
}

TEST(RegistryKeys, DeleteRefusesAKeyWithSubKeys) {
  Key child;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Parent\\Child", child), ERROR_SUCCESS);
  // A key that has a subkey cannot be deleted; once the child is gone, the parent can be deleted
  // under another case spelling.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quorvel\\Parent"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quorvel\\Parent\\Child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\quorvel\\PARENT"), ERROR_SUCCESS);
  Key gone;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\Parent", 0, KEY_READ, gone.put()),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quorvel\\Parent"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);  // a root key stays
}

TEST(RegistryKeys, DeleteTreeTakesEverythingBelow) {
  Key leaf;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Tree\\A\\B", leaf), ERROR_SUCCESS);
  ASSERT_EQ(set_text(leaf.get(), "v", "1"), ERROR_SUCCESS);
  Key tree;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\Tree", 0, KEY_ALL_ACCESS, tree.put()), ERROR_SUCCESS);
  ASSERT_EQ(set_text(tree.get(), "top", "1"), ERROR_SUCCESS);
  // A null subkey empties the key opened as tree but keeps the key, so the same handle can still
  // enumerate it.
  EXPECT_EQ(RegDeleteTreeA(tree.get(), nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(subkey_names(tree.get()).empty());
  EXPECT_TRUE(value_names(tree.get()).empty());
  // Deleting the now empty key by path makes the handle stale, and later calls report
  // ERROR_KEY_DELETED rather than an invalid handle.
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Quorvel\\Tree"), ERROR_SUCCESS);
  EXPECT_EQ(read_value(tree.get(), "top").status, ERROR_KEY_DELETED);
}

TEST(RegistryHandles, StaleAndForeignHandlesGiveInvalidHandle) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Stale", key), ERROR_SUCCESS);
  // release takes the handle out of Key, so the test can close it by hand and keep using the
  // closed value.
  HKEY stale = key.release();
  ASSERT_EQ(RegCloseKey(stale), ERROR_SUCCESS);
  // A new key may take the slot; the old handle still names nothing.
  Key reused;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Other", reused), ERROR_SUCCESS);
  // Writing, reading, a second close and opening a subkey through the closed handle all fail, even
  // though a new key has been opened since.
  EXPECT_EQ(set_text(stale, "v", "x"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(read_value(stale, "v").status, ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(stale), ERROR_INVALID_HANDLE);
  Key sub;
  EXPECT_EQ(RegOpenKeyExA(stale, "x", 0, KEY_READ, sub.put()), ERROR_INVALID_HANDLE);
  // A handle value made up by the test is refused the same way.
  HKEY foreign = reinterpret_cast<HKEY>(0x1234);
  EXPECT_EQ(RegQueryInfoKeyA(foreign, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);  // the root keys stay usable
  EXPECT_EQ(RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
}

TEST(RegistryHandles, HandleOfADeletedKeyFails) {
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Doomed", key), ERROR_SUCCESS);
  ASSERT_EQ(set_text(key.get(), "v", "x"), ERROR_SUCCESS);
  // The key is deleted by path while key still holds a handle to it.
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quorvel\\Doomed"), ERROR_SUCCESS);
  EXPECT_EQ(set_text(key.get(), "v", "y"), ERROR_KEY_DELETED);
  EXPECT_EQ(read_value(key.get(), "v").status, ERROR_KEY_DELETED);
  Key sub;
  // Creating a subkey below a deleted key fails too.
  EXPECT_EQ(create_key(key.get(), "Child", sub), ERROR_KEY_DELETED);
  // Recreating the key makes a new key; the old handle does not come back to life.
  Key recreated;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Doomed", recreated), ERROR_SUCCESS);
  EXPECT_EQ(read_value(key.get(), "v").status, ERROR_KEY_DELETED);
  // Closing a handle to a deleted key still succeeds.
  EXPECT_EQ(RegCloseKey(key.release()), ERROR_SUCCESS);
}

TEST(RegistryAccess, HandleRightsLimitWhatItMayDo) {
  Key setup;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Rights", setup), ERROR_SUCCESS);
  ASSERT_EQ(set_text(setup.get(), "v", "x"), ERROR_SUCCESS);
  Key reader;
  // A KEY_READ handle can read values but can neither set nor delete them.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\Rights", 0, KEY_READ, reader.put()), ERROR_SUCCESS);
  EXPECT_EQ(text_of(read_value(reader.get(), "v")), "x");
  EXPECT_EQ(set_text(reader.get(), "v", "y"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(reader.get(), "v"), ERROR_ACCESS_DENIED);
  Key writer;
  // A KEY_SET_VALUE handle is the reverse: it can write, but reading and enumerating are refused.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\Rights", 0, KEY_SET_VALUE, writer.put()),
            ERROR_SUCCESS);
  EXPECT_EQ(set_text(writer.get(), "v", "y"), ERROR_SUCCESS);
  EXPECT_EQ(read_value(writer.get(), "v").status, ERROR_ACCESS_DENIED);
  char name[8];
  DWORD length = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(writer.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
  // The write made through the set-only handle is visible through the full-access handle.
  EXPECT_EQ(text_of(read_value(setup.get(), "v")), "y");
}

TEST(RegistryAccess, ReadOnlyKeyRefusesWritesWithAccessDenied) {
  Key locked;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked\\Inner", locked), ERROR_SUCCESS);
  ASSERT_EQ(set_text(locked.get(), "v", "before"), ERROR_SUCCESS);
  // The mark is set on Locked and also covers Inner below it.
  ptest_registry_set_readonly(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked", TRUE);

  EXPECT_EQ(set_text(locked.get(), "v", "after"), ERROR_ACCESS_DENIED);  // opened before the mark
  EXPECT_EQ(RegDeleteValueA(locked.get(), "v"), ERROR_ACCESS_DENIED);
  // Deleting Inner, or a tree that contains Locked, is refused as well.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked\\Inner"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Quorvel"), ERROR_ACCESS_DENIED);
  Key denied;
  // Opening for writing is refused, and so is creating with write rights, whether or not the key
  // exists; creating a new subkey is refused even with read rights only.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked", 0, KEY_WRITE, denied.put()),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked\\Inner", denied), ERROR_ACCESS_DENIED);
  EXPECT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked\\New", denied, KEY_READ), ERROR_ACCESS_DENIED);
  // The older setter, which writes the default value, is refused too.
  EXPECT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked", REG_SZ, "x", 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(denied.get(), nullptr);

  Key reader;
  // Creating an existing key with read rights only amounts to an open, and that is allowed.
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked\\Inner", reader, KEY_READ), ERROR_SUCCESS);
  EXPECT_EQ(text_of(read_value(reader.get(), "v")), "before");
  Key most;
  // MAXIMUM_ALLOWED opens the marked key, but the resulting handle still cannot write.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked", 0, MAXIMUM_ALLOWED, most.put()),
            ERROR_SUCCESS);
  EXPECT_EQ(set_text(most.get(), "v", "x"), ERROR_ACCESS_DENIED);
  // Keys beside it are not affected.
  Key beside;
  // A sibling whose name merely starts with "Locked" is not below the marked key, so it can be
  // created.
  EXPECT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\LockedNot", beside), ERROR_SUCCESS);

  ptest_registry_set_readonly(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked", FALSE);
  // Clearing the mark lets the handle opened before it write again, and the change shows through
  // the read handle.
  EXPECT_EQ(set_text(locked.get(), "v", "after"), ERROR_SUCCESS);
  EXPECT_EQ(text_of(read_value(reader.get(), "v")), "after");

  // A mark through HKEY_CLASSES_ROOT covers the same key under HKEY_CURRENT_USER.
  ptest_registry_set_readonly(HKEY_CLASSES_ROOT, ".locked", TRUE);
  EXPECT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Classes\\.locked", denied), ERROR_ACCESS_DENIED);
  Key open_class;
  // Another classes key, one that carries no mark, stays writable.
  EXPECT_EQ(create_key(HKEY_CLASSES_ROOT, ".open", open_class), ERROR_SUCCESS);
}

TEST(RegistryStorage, ValuesPersistAcrossReopening) {
  {
    Key key;
    // The inner scope closes the key before the reopen below.
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Vorlane\\Quorvel TESH", key), ERROR_SUCCESS);
    ASSERT_EQ(set_text(key.get(), "Author", "Grace Hopper"), ERROR_SUCCESS);
    ASSERT_EQ(set_bytes(key.get(), "Count", REG_DWORD, std::string("\x07\x00\x00\x00", 4)), ERROR_SUCCESS);
  }
  Key held;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vorlane", 0, KEY_READ, held.put()), ERROR_SUCCESS);
  // Reopening while held is open shows what happens to handles from the earlier connection.
  ptest_registry_reopen();
  EXPECT_EQ(read_value(held.get(), "x").status, ERROR_INVALID_HANDLE);  // handles end with the database
  EXPECT_EQ(RegCloseKey(held.release()), ERROR_INVALID_HANDLE);

  Key key;
  // The path is given in lower case after the reopen, to show that names read back from the file
  // still compare without case.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\vorlane\\quorvel tesh", 0, KEY_READ, key.put()), ERROR_SUCCESS);
  EXPECT_EQ(text_of(read_value(key.get(), "Author")), "Grace Hopper");
  Stored count = read_value(key.get(), "Count");
  EXPECT_EQ(count.type, REG_DWORD);
  EXPECT_EQ(count.data, std::string("\x07\x00\x00\x00", 4));
}

TEST(RegistryStorage, DatabaseFileIsPrivateToTheUser) {
  // The query makes the registry open or create its file, so a file exists for the mode check.
  ASSERT_EQ(RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(mode_of(std::getenv("QUORVEL_REGISTRY")), 0600u);

  // The default place, under the configuration folder.
  unsetenv("QUORVEL_REGISTRY");
  // With the variable removed, the reopen makes the registry use its default location.
  ptest_registry_reopen();
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel", key), ERROR_SUCCESS);
  // The default file is registry.sqlite3 in a quorvel folder under XDG_CONFIG_HOME; the folder
  // must be 0700 and the file 0600.
  std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/quorvel";
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(folder + "/registry.sqlite3"), 0600u);
  // SQLite's write-ahead log and shared-memory files may or may not exist at this point, so they
  // are checked only when present.
  for (const char* side : {"-wal", "-shm"}) {
    std::string file = folder + "/registry.sqlite3" + side;
    if (std::filesystem::exists(file)) { EXPECT_EQ(mode_of(file), 0600u) << side; }
  }
}

TEST(RegistryStorage, NewDatabaseRecordsTheUsersFullName) {
  // The expected name is the part of the GECOS field before its first comma, or the whole field
  // when it has no comma; if that part is empty, the login name is used instead. For example, a
  // field "A B,room" gives "A B".
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
  std::string expected = gecos.substr(0, gecos.find(','));
  if (expected.empty()) expected = pw->pw_name;

  const char* path = "Software\\Microsoft\\MS Setup (ACME)\\User Info";
  Key info;
  // The registry is expected to have created this key and its value when it first made the
  // database.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, info.put()), ERROR_SUCCESS);
  Stored name = read_value(info.get(), "DefName");
  EXPECT_EQ(name.type, REG_SZ);
  // The name is stored as REG_SZ with its terminator.
  EXPECT_EQ(name.data, expected + '\0');

  // Only a new database is seeded: a removed name stays removed.
  ASSERT_EQ(RegDeleteValueA(info.get(), "DefName"), ERROR_SUCCESS);
  ptest_registry_reopen();
  Key again;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, again.put()), ERROR_SUCCESS);
  // After the reopen the removed value is still gone, because seeding happens only for a database
  // the registry creates.
  EXPECT_EQ(read_value(again.get(), "DefName").status, ERROR_FILE_NOT_FOUND);
}

namespace {

// Number of values each writer adds; with two writers, the key ends up with 600.
constexpr int kValuesEach = 300;
constexpr const char* kSharedKey = "Software\\Quorvel\\Shared";

// Writes the values the way the settings code does: open the key, write, close, each time.
int write_values(const char* prefix) {
  // Failures are counted rather than asserted, so the forked child can report them through its
  // exit code.
  int failures = 0;
  for (int i = 0; i < kValuesEach; ++i) {
    Key key;
    if (create_key(HKEY_CURRENT_USER, kSharedKey, key) != ERROR_SUCCESS) {
      ++failures;
      continue;
    }
    // Names such as "parent0" or "child299" keep the two writers' values apart.
    std::string name = std::string(prefix) + std::to_string(i);
    DWORD data = static_cast<DWORD>(i);
    if (RegSetValueExA(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) !=
        ERROR_SUCCESS)
      ++failures;
  }
  return failures;
}

}  // namespace

TEST(RegistryStorage, TwoProcessesWritingAtOnceLoseNothing) {
  {
    Key key;
    // The key exists before the fork, so neither writer is the one that creates it.
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, kSharedKey, key), ERROR_SUCCESS);
  }
  int child_ready[2], parent_ready[2];
  ASSERT_EQ(pipe(child_ready), 0);
  ASSERT_EQ(pipe(parent_ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  char token = 'x';
  if (child == 0) {
    // Both start writing only when both are ready, so that the writes overlap.
    bool synced = write(child_ready[1], &token, 1) == 1 && read(parent_ready[0], &token, 1) == 1;
    // If the handshake fails, the child reports failure without writing anything.
    int failures = synced ? write_values("child") : 1;
    // _exit ends the child at once, without running exit handlers, so it does not go on through
    // the rest of the test program; its status is 0 only when all its writes succeeded.
    _exit(failures == 0 ? 0 : 1);
  }
  // The parent reads the child's token and then sends its own, which the child is waiting for, so
  // neither side starts writing before both are ready.
  ASSERT_EQ(read(child_ready[0], &token, 1), 1);
  ASSERT_EQ(write(parent_ready[1], &token, 1), 1);
  EXPECT_EQ(write_values("parent"), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's writes failed";
  for (int fd : {child_ready[0], child_ready[1], parent_ready[0], parent_ready[1]}) close(fd);

  Key key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSharedKey, 0, KEY_READ, key.put()), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // Every value from both writers must be present: 2 × 300 = 600.
  EXPECT_EQ(values, 2u * kValuesEach);
  for (const char* prefix : {"parent", "child"}) {
    for (int i = 0; i < kValuesEach; ++i) {
      std::string name = std::string(prefix) + std::to_string(i);
      Stored stored = read_value(key.get(), name.c_str());
      ASSERT_EQ(stored.status, ERROR_SUCCESS) << name;
      DWORD data = 0;
      // Each value is a 4-byte REG_DWORD holding its own index.
      std::memcpy(&data, stored.data.data(), sizeof data);
      EXPECT_EQ(data, static_cast<DWORD>(i)) << name;
    }
  }
}

TEST(RegistryStorage, ChildOfAProcessWithTheDatabaseOpenLosesNothing) {
  {
    Key key;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, kSharedKey, key), ERROR_SUCCESS);  // open while forking
  }
  int child_ready[2], parent_done[2];
  ASSERT_EQ(pipe(child_ready), 0);
  ASSERT_EQ(pipe(parent_done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  char token = 'x';
  if (child == 0) {
    Key key;
    // The child writes "first" so that it has its own connection open before the parent closes its
    // connection.
    bool ok = create_key(HKEY_CURRENT_USER, kSharedKey, key) == ERROR_SUCCESS &&
              set_text(key.get(), "first", "1") == ERROR_SUCCESS;
    // The parent closes its connection while this process still has the database open.
    ok = ok && write(child_ready[1], &token, 1) == 1 && read(parent_done[0], &token, 1) == 1;
    ok = ok && write_values("child") == 0;
    _exit(ok ? 0 : 1);
  }
  ASSERT_EQ(read(child_ready[0], &token, 1), 1);
  // The parent closes its connection while the child still holds one, and only then lets the child
  // continue.
  ptest_registry_reopen();
  ASSERT_EQ(write(parent_done[1], &token, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's writes failed";
  for (int fd : {child_ready[0], child_ready[1], parent_done[0], parent_done[1]}) close(fd);

  // A fresh connection reads what the child wrote.
  ptest_registry_reopen();
  Key key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSharedKey, 0, KEY_READ, key.put()), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // The child's "first" plus its 300 numbered values make 301; the parent writes nothing in this
  // test.
  EXPECT_EQ(values, 1u + kValuesEach);
}

TEST(RegistryFailures, FileThatIsNotADatabaseFailsCleanlyAndStaysAsItWas) {
  std::string fixture = testsupport::FixturePath("registry_not_a_database.sqlite3");
  std::string copy = test_folder() + "/not-a-database.sqlite3";
  // Working on a copy keeps the fixture itself unchanged.
  std::filesystem::copy_file(fixture, copy);
  std::string before = file_test::slurp(copy);
  ASSERT_FALSE(before.empty());
  use_registry_file(copy);

  Key key;
  // Each call fails with ERROR_REGISTRY_CORRUPT and hands back no handle.
  EXPECT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel", key), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(key.get(), nullptr);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.put()), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, "x").status, ERROR_REGISTRY_CORRUPT);
  // Closing a root key still succeeds while the store is broken.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  // The failed calls must not have rewritten the file: its bytes must match those read before.
  EXPECT_EQ(file_test::slurp(copy), before);
}

TEST(RegistryFailures, DamagedDatabaseFailsCleanly) {
  std::string path = test_folder() + "/damaged.sqlite3";
  use_registry_file(path);
  {
    Key key;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Bulk", key), ERROR_SUCCESS);
    // 100 values of 200 bytes each make the file well over 8192 bytes, so there is data past the
    // first 4096 bytes to damage.
    for (int i = 0; i < 100; ++i)
      ASSERT_EQ(set_text(key.get(), ("value" + std::to_string(i)).c_str(), std::string(200, 'd')), ERROR_SUCCESS);
  }
  ptest_registry_reopen();  // the last connection folds the log into the file
  {
    std::string bytes = file_test::slurp(path);
    ASSERT_GT(bytes.size(), 8192u);
    std::fill(bytes.begin() + 4096, bytes.end(), '\xFF');  // every page after the first
    // The file is rewritten in full with the damaged bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  Key key;
  // Both open and create report the damage instead of returning a handle.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel\\Bulk", 0, KEY_READ, key.put()),
            ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Bulk", key), ERROR_REGISTRY_CORRUPT);
}

TEST(RegistryFailures, UnopenableFileFailsCleanly) {
  std::string folder = test_folder() + "/a-folder-not-a-file";
  std::filesystem::create_directory(folder);
  // A folder at the file's path cannot be opened as the database file, which gives
  // ERROR_REGISTRY_IO_FAILED.
  use_registry_file(folder);
  Key key;
  EXPECT_EQ(create_key(HKEY_CURRENT_USER, "Software", key), ERROR_REGISTRY_IO_FAILED);

  // Once the file can be used, the registry works again.
  use_registry_file(test_folder() + "/good.sqlite3");
  EXPECT_EQ(create_key(HKEY_CURRENT_USER, "Software", key), ERROR_SUCCESS);
}

namespace {

TEST(RegistryDefaultText, ReadsTextDefaultsOnly) {
  struct Case {
    const char* path;
    DWORD type;
    std::string_view bytes;
    bool give_type;
    std::string expected;
  };
  // Text comes back up to its first NUL, so "one\0two" gives "one". Expandable text comes back
  // only when the caller passes a pointer for the type. A number, empty data or a missing key each
  // give the empty string.
  const Case cases[] = {
      {"Software\\DefaultText\\Plain", REG_SZ, std::string_view("text\0", 5), false, "text"},
      {"Software\\DefaultText\\Cut", REG_SZ, std::string_view("one\0two\0", 8), false, "one"},
      {"Software\\DefaultText\\Expand", REG_EXPAND_SZ, std::string_view("%HOME%\0", 7), false, ""},
      {"Software\\DefaultText\\ExpandTaken", REG_EXPAND_SZ, std::string_view("%HOME%\0", 7), true, "%HOME%"},
      {"Software\\DefaultText\\Number", REG_DWORD, std::string_view("\1\0\0\0", 4), true, ""},
      {"Software\\DefaultText\\Empty", REG_SZ, std::string_view(), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Key key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, c.path), ERROR_SUCCESS);
    ASSERT_EQ(set_bytes(key.get(), nullptr, c.type, c.bytes), ERROR_SUCCESS);
    DWORD type = 0;
    EXPECT_EQ(platform::default_value_text(HKEY_CURRENT_USER, c.path, c.give_type ? &type : nullptr), c.expected);
    // The type is compared only in cases where text came back.
    if (c.give_type && !c.expected.empty()) { EXPECT_EQ(type, c.type); }
  }
  EXPECT_EQ(platform::default_value_text(HKEY_CURRENT_USER, "Software\\DefaultText\\Missing"), "");
}

}  // namespace

namespace {

// Runs `steps` in a child process of an ordinary user (the superuser writes read-only files, so
// a child of the superuser becomes "nobody"), in a folder that user may write; the child's exit
// code is the number of the first step that failed, 0 when all held.
int run_as_ordinary_user(const std::vector<std::function<bool(const std::string&)>>& steps) {
  // mkdtemp replaces the six X characters with a unique suffix and creates the folder.
  char folder_template[] = "/tmp/quorvel-store-XXXXXX";
  const char* folder = mkdtemp(folder_template);
  if (!folder) return -1;
  // The folder is made writable by everyone, so the user the child switches to can create files in
  // it.
  chmod(folder, 0777);
  pid_t child = fork();
  if (child == 0) {
    // The group is dropped before the user, because after setuid the process could no longer
    // change its group; exit code 100 marks a failure to switch.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    // Steps receive the folder and run in order; if step i fails the child exits with i + 1, so a
    // failure of the first step is reported as 1.
    for (size_t i = 0; i < steps.size(); ++i)
      if (!steps[i](folder)) _exit(static_cast<int>(i + 1));
    _exit(0);
  }
  int status = 0;
  // After the child ends, the folder and everything the steps left in it are removed.
  waitpid(child, &status, 0);
  std::filesystem::remove_all(folder);
  // -1 means the folder could not be made, and -2 means the child did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Creates or opens the key with write rights, closes any handle at once, and returns only the
// status.
LSTATUS create_in(const char* subkey) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                   &key, nullptr);
  // The handle is closed only when the call produced one.
  if (key) RegCloseKey(key);
  return status;
}

bool mode_is(const std::string& path, mode_t mode) {
  struct stat st {};
  // Works like mode_of, but a missing file gives false instead of a test failure, so it can run
  // inside a child's step.
  return stat(path.c_str(), &st) == 0 && (st.st_mode & 07777) == mode;
}

std::string store_file(const std::string& folder) { return folder + "/store.sqlite3"; }

// Points the registry at a new store in the folder and writes a first key there.
bool start_store_in(const std::string& folder) {
  // Each run gets its own store file in its folder, and the reopen makes the next call create that
  // file.
  setenv("QUORVEL_REGISTRY", store_file(folder).c_str(), 1);
  ptest_registry_reopen();
  return create_in("Software\\Quorvel\\First") == ERROR_SUCCESS;
}

}  // namespace

// A start with a read-only store is refused without leaving SQLite's side files read-only, and
// the same process uses the store again once it is writable.
TEST(RegistryFailures, ReadOnlyStoreIsRefusedAndUsableAgainOnceWritable) {
  // store_file is copied into a local function pointer that the step lambdas capture.
  const auto file = store_file;
  // Steps, in order: start a store; close the connection and make the file read-only; a create
  // must be refused with ERROR_ACCESS_DENIED; any side file left behind must be 0600; make the
  // file writable again; the same create must now succeed.
  int failed = run_as_ordinary_user({
      start_store_in,
      [&](const std::string& f) {
        ptest_registry_reopen();
        // The reopen closes the connection first, so the next call has to open the read-only file
        // anew.
        return chmod(file(f).c_str(), 0444) == 0;
      },
      [&](const std::string&) { return create_in("Software\\Quorvel\\Second") == ERROR_ACCESS_DENIED; },
      [&](const std::string& f) {
        for (const char* side : {"-wal", "-shm"})
          if (access((file(f) + side).c_str(), F_OK) == 0 && !mode_is(file(f) + side, 0600)) return false;
        return true;
      },
      [&](const std::string& f) { return chmod(file(f).c_str(), 0600) == 0; },
      [&](const std::string&) { return create_in("Software\\Quorvel\\Second") == ERROR_SUCCESS; },
  });
  EXPECT_EQ(failed, 0) << "step " << failed << " failed";
}

// Side files an earlier start left read-only do not keep a writable store unusable.
TEST(RegistryFailures, ReadOnlySideFilesOfAnEarlierStartAreRepaired) {
  const auto file = store_file;
  int failed = run_as_ordinary_user({
      [&](const std::string& f) {
        // After the store is made and its connection closed, empty side files are created and made
        // read-only, as an earlier start could have left them.
        if (!start_store_in(f)) return false;
        ptest_registry_reopen();
        for (const char* side : {"-wal", "-shm"}) {
          std::ofstream(file(f) + side, std::ios::binary | std::ios::trunc);
          if (chmod((file(f) + side).c_str(), 0444) != 0) return false;
        }
        return true;
      },
      [&](const std::string&) { return create_in("Software\\Quorvel\\Second") == ERROR_SUCCESS; },
      [&](const std::string& f) { return mode_is(file(f) + "-shm", 0600); },
  });
  EXPECT_EQ(failed, 0) << "step " << failed << " failed";
}

TEST(RegistryFailures, StoreStateNamesTheFileAndSaysWhatIsWrong) {
  std::string fixture = testsupport::FixturePath("registry_not_a_database.sqlite3");
  std::string copy = test_folder() + "/named.sqlite3";
  std::filesystem::copy_file(fixture, copy);
  use_registry_file(copy);
  char path[512], reason[256];
  // For a file that is not a database, the call returns ERROR_REGISTRY_CORRUPT, fills path with
  // the file's path and fills reason with text that mentions damage.
  EXPECT_EQ(platform_registry_store(path, sizeof path, reason, sizeof reason), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(std::string(path), copy);
  EXPECT_NE(std::string(reason).find("damaged"), std::string::npos) << reason;

  use_registry_file(test_folder() + "/fine.sqlite3");
  // For a healthy file the call succeeds and the reason is empty.
  EXPECT_EQ(platform_registry_store(path, sizeof path, reason, sizeof reason), ERROR_SUCCESS);
  EXPECT_STREQ(reason, "");
}

// Another program holding the store's lock (a database tool's BEGIN EXCLUSIVE) makes a call
// wait only the busy timeout and then fail in words; the calls after it do not wait the whole
// timeout each, and once the lock is gone the store is used again.
TEST(RegistryFailures, AStoreLockedByAnotherProgramFailsSoonAndSaysWhy) {
  const std::string file = test_folder() + "/locked.sqlite3";
  use_registry_file(file);
  Key key;
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked", key), ERROR_SUCCESS);
  ASSERT_EQ(set_text(key.get(), "Before", "kept"), ERROR_SUCCESS);
  // The busy timeout is shortened to 50 so that each locked write gives up soon; it is set back to
  // 0 at the end.
  ptest_registry_set_busy_timeout(50);
  // The holder takes the store's lock and keeps it until Release.
  testsupport::StoreLockHolder lock(file);
  ASSERT_TRUE(lock.held());

  char path[512], reason[256];
  for (const char* name : {"First", "Second", "Third"}) {
    SCOPED_TRACE(name);
    // Each write fails with ERROR_LOCK_VIOLATION, and the last-failure query names the file and
    // gives the same reason on every attempt.
    EXPECT_EQ(set_text(key.get(), name, "lost"), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(platform_registry_store_failure(path, sizeof path, reason, sizeof reason), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(std::string(path), file);
    EXPECT_STREQ(reason, "another program holds its lock");
  }
  // Reading goes on beside the other program's lock, and reached the store.
  EXPECT_EQ(text_of(read_value(key.get(), "Before")), "kept");
  // The successful read clears the last recorded failure.
  EXPECT_EQ(platform_registry_store_failure(path, sizeof path, reason, sizeof reason), ERROR_SUCCESS);
  EXPECT_STREQ(reason, "");

  // A start meets the lock when it opens the store.
  key.reset();
  ptest_registry_reopen();
  EXPECT_EQ(platform_registry_store(path, sizeof path, reason, sizeof reason), ERROR_LOCK_VIOLATION);
  EXPECT_STREQ(reason, "another program holds its lock");

  // Once the lock is released, the store opens again and writes and reads succeed.
  lock.Release();
  EXPECT_EQ(platform_registry_store(path, sizeof path, reason, sizeof reason), ERROR_SUCCESS);
  ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Quorvel\\Locked", key), ERROR_SUCCESS);
  EXPECT_EQ(set_text(key.get(), "After", "kept"), ERROR_SUCCESS);
  EXPECT_EQ(text_of(read_value(key.get(), "After")), "kept");
  ptest_registry_set_busy_timeout(0);
  // Points the registry at a file other than the one the lock was held on.
  use_registry_file(test_folder() + "/fine.sqlite3");
}
