// The settings: how each value's text is read, and reading and writing through vlcore under
// the program's key.
#include "AppSettings.h"
#include "app_fixture.h"

#include "windows.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

// Each stored text is read four ways, and only the exact lower-case texts switch a value from its
// default. Backup stays on unless the text is exactly "off". The charset box and the pane need
// "on", and maximized needs "maximized". Other case, a trailing blank and the empty string all
// give the defaults.
TEST(AppSettingsRules, OnlyExactTextsSwitch) {
  struct Case {
    const char* stored;
    bool backup;
    bool charset;
    bool pane;
    bool maximized;
  };
  const Case cases[] = {
      {"off", false, false, false, false},      {"Off", true, false, false, false},
      {"OFF", true, false, false, false},       {"", true, false, false, false},
      {"on", true, true, true, false},          {"ON", true, false, false, false},
      {"on ", true, false, false, false},       {"maximized", true, false, false, true},
      {"Maximized", true, false, false, false}, {"normal", true, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackupEnabled(c.stored), c.backup) << '"' << c.stored << '"';
    EXPECT_EQ(DefaultCharsetChecked(c.stored), c.charset) << '"' << c.stored << '"';
    EXPECT_EQ(PaneShown(c.stored), c.pane) << '"' << c.stored << '"';
    EXPECT_EQ(WindowMaximized(c.stored), c.maximized) << '"' << c.stored << '"';
  }
  EXPECT_EQ(OnOffText(true), "on");
  EXPECT_EQ(OnOffText(false), "off");
}

using AppSettingsStore = EngineTest;

// Reads a value straight from the registry, without AppSettings. It answers a marker text when the
// key or the value is missing, or when the value isn't REG_SZ.
std::string StoredText(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vorlane\\Quorvel TESH", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return "(no key)";
  char data[256] = {};
  // One byte is held back, so the zeroed buffer stays terminated even when the stored data fills
  // the rest without a terminator of its own.
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return "(no value)";
  return type == REG_SZ ? std::string(data) : "(not a string)";
}

TEST_F(AppSettingsStore, ValuesLiveAsStringsUnderTheProgramsKey) {
  AppSettings settings;
  EXPECT_EQ(settings.Get(kSettingBackupFiles), "") << "a missing value reads as empty";
  settings.Set(kSettingBackupFiles, OnOffText(false));
  settings.Set(kSettingAuthor, "Ann Example");
  EXPECT_EQ(StoredText("Backup Files"), "off");
  EXPECT_EQ(StoredText("Author"), "Ann Example");
  // A second instance reads what the first one wrote, so the values reach the store and are not
  // only held in the object.
  AppSettings other;
  EXPECT_EQ(other.Get(kSettingBackupFiles), "off");
  EXPECT_EQ(other.Get("author"), "Ann Example") << "names are case-insensitive";
}

}  // namespace
}  // namespace apptest
