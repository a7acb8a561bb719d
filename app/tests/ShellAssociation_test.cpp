// The registration test and writers of the four page types under HKEY_CLASSES_ROOT.
#include "ShellAssociation.h"
#include "app_fixture.h"

#include "runtime/app.h"
#include "runtime/error.h"

#include "platform/testing.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace apptest {
namespace {

// Returned by Read when the key or value cannot be read, so an expected entry can require a key to
// be absent.
constexpr const char* kMissing = "(missing)";

// HKEY_CLASSES_ROOT is the per-user classes key.
std::string ClassesPath(const std::string& key) { return "Software\\Classes\\" + key; }

// Reads a string value, or the key's default value when `value` is "". At most 511 bytes are read,
// so the zero-filled buffer always ends in a zero before std::string(data) reads it. The value's
// type is not checked.
std::string Read(const std::string& key, const char* value = "") {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return kMissing;
  char data[512] = {};
  DWORD size = sizeof data - 1, type = 0;
  LSTATUS status = RegQueryValueExA(h, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(h);
  return status == ERROR_SUCCESS ? std::string(data) : kMissing;
}

// Creates the key if needed and stores `text` as REG_SZ. The size counts the terminating zero.
// Only the key's creation is asserted.
void Write(const std::string& key, const char* value, const std::string& text) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(h, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
  RegCloseKey(h);
}

// True when the key opens with query rights. The handle is closed again at once.
bool KeyThere(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// Runs the engine fixture's setup, then points XDG_DATA_DIRS at the fixture "mime-share"
// directory, overwriting any value already set.
class ShellAssociationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("XDG_DATA_DIRS", FixturePath("mime-share").c_str(), 1);
  }
};

// Turning PHP on maps all three extensions to "phpfile" with their content type. It writes the
// class description, the icon as the program path with ",0", and the edit verb with a command that
// quotes the program path before "%1". ASP stays unregistered.
TEST_F(ShellAssociationTest, OnWritesEveryKeyWithTheProgramsPaths) {
  SetAssociationPHP("on");
  const std::string program = runtime::App().Path() + "/quortesh";
  for (const char* ext : {".php", ".php3", ".phtml"}) {
    EXPECT_EQ(Read(ext), "phpfile") << ext;
    EXPECT_EQ(Read(ext, "Content Type"), "text/php") << ext;
  }
  EXPECT_EQ(Read("phpfile"), "Pre Hypertext Processor");
  EXPECT_EQ(Read("phpfile\\DefaultIcon"), program + ",0");
  EXPECT_EQ(Read("phpfile\\shell\\Edit_with_Quorvel"), "&Edit with Quorvel");
  EXPECT_EQ(Read("phpfile\\shell\\Edit_with_Quorvel\\command"), "\"" + program + "\" %1");
  EXPECT_TRUE(GetAssociationPHP());
  EXPECT_FALSE(GetAssociationASP());
}

// Each case prepares a registry, runs one writer and checks the test before and after and the
// values that matter.
struct Case {
  const char* name;
  std::function<void()> prepare;
  PageType type;
  const char* state;
  bool registered_before;
  bool registered_after;
  // A key's default value next to the data expected there. kMissing requires the key or value to
  // be absent.
  std::vector<std::pair<std::string, std::string>> expected;            // key (its default value), data
  // Checked only when a case lists them. The default is empty.
  std::vector<std::pair<std::string, std::string>> content_types = {};  // extension, "Content Type"
};

TEST_F(ShellAssociationTest, TheTestAndTheWritersOverTheEdgeCases) {
  auto register_asp = [] { SetAssociationASP("on"); };
  const std::string verb = "shell\\Edit_with_Quorvel";
  // The cases show how the writers treat keys already present. Turning HTML on keeps a system icon
  // but rewrites the class description. Turning PHP on moves extensions back from another class.
  // Only a lower-case "on" registers, and "On" removes. Turning off an unregistered type leaves
  // another class's verb. A content type in different case makes the type read as unregistered.
  const std::vector<Case> cases = {
      {"the system's html class without the verb",
       [] {
         Write(".htm", "", "htmlfile");
         Write(".htm", "Content Type", "text/html");
         Write("htmlfile", "", "HTML Document");
         Write("htmlfile\\DefaultIcon", "", "/usr/share/browser.png,1");
       },
       PageType::HTM,
       "on",
       false,
       true,
       {{"htmlfile", "HyperText Markup Language"},
        {"htmlfile\\DefaultIcon", "/usr/share/browser.png,1"},
        {".html", "htmlfile"},
        {"htmlfile\\" + verb, "&Edit with Quorvel"}}},
      {"html off keeps the system's icon",
       [] {
         SetAssociationHTM("on");
         Write("htmlfile\\DefaultIcon", "", "/usr/share/browser.png,1");
       },
       PageType::HTM,
       "off",
       true,
       false,
       {{"htmlfile\\DefaultIcon", "/usr/share/browser.png,1"}, {"htmlfile\\" + verb, kMissing}, {".htm", "htmlfile"}}},
      {"php pointing to another program's class",
       [] {
         Write(".php", "", "otherphp");
         Write(".php", "Content Type", "text/php");
         Write("otherphp\\" + std::string("shell\\Edit_with_Quorvel"), "", "&Edit with Quorvel");
       },
       PageType::PHP,
       "on",
       false,
       true,
       {{".php", "phpfile"}, {".php3", "phpfile"}, {".phtml", "phpfile"}}},
      {"a changed second extension still counts and is restored",
       [] {
         SetAssociationPHP("on");
         Write(".php3", "", "otherphp");
       },
       PageType::PHP,
       "on",
       true,
       true,
       {{".php3", "phpfile"}}},
      {"off leaves the extension and the description",
       register_asp,
       PageType::ASP,
       "off",
       true,
       false,
       {{".asp", "aspfile"},
        {"aspfile", "Active Server Pages"},
        {"aspfile\\DefaultIcon", kMissing},
        {"aspfile\\" + verb, kMissing},
        {"aspfile\\" + verb + "\\command", kMissing}},
       {{".asp", "text/asp"}}},
      {"\"On\" in other case only removes",
       register_asp,
       PageType::ASP,
       "On",
       true,
       false,
       {{"aspfile\\" + verb, kMissing}, {".asp", "aspfile"}}},
      {"off for a type not registered changes nothing, not even another class's verb",
       [] {
         Write(".ssi", "", "otherssi");
         Write("ssifile\\" + std::string("shell\\Edit_with_Quorvel"), "", "&Edit with Quorvel");
       },
       PageType::SSI,
       "off",
       false,
       false,
       {{".ssi", "otherssi"}, {"ssifile\\" + verb, "&Edit with Quorvel"}}},
      {"a content type in other case does not count",
       [] {
         SetAssociationSSI("on");
         Write(".ssi", "Content Type", "TEXT/SSI");
       },
       PageType::SSI,
       "off",
       false,
       false,
       {{"ssifile\\" + verb, "&Edit with Quorvel"}}},
  };
  for (const Case& c : cases) {
    // Every case starts from empty classes.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes");
    c.prepare();
    // The registration test runs before and after the writer, so each case checks both what it
    // detects and what it leaves.
    EXPECT_EQ(GetAssociation(c.type), c.registered_before) << c.name;
    SetAssociation(c.type, c.state);
    EXPECT_EQ(GetAssociation(c.type), c.registered_after) << c.name;
    for (const auto& [key, data] : c.expected) EXPECT_EQ(Read(key), data) << c.name << ": " << key;
    for (const auto& [key, data] : c.content_types) EXPECT_EQ(Read(key, "Content Type"), data) << c.name << ": " << key;
  }
}

TEST_F(ShellAssociationTest, ARefusedWriteLeavesARegisteredTypeRegistered) {
  SetAssociationPHP("on");
  // Making the icon key read-only makes the second "on" fail partway through, after registration
  // has already succeeded once.
  ptest_registry_set_readonly(HKEY_CURRENT_USER, ClassesPath("phpfile\\DefaultIcon").c_str(), TRUE);
  LONG number = 0;
  try {
    SetAssociationPHP("on");
  } catch (const runtime::Error& e) { number = e.number(); }
  // The key is made writable again before the checks, so a failing expectation does not leave a
  // read-only key behind.
  ptest_registry_set_readonly(HKEY_CURRENT_USER, ClassesPath("phpfile\\DefaultIcon").c_str(), FALSE);
  EXPECT_EQ(number, 26001);
  // Nothing was removed before the refusal: the verb, its command and the icon are still there.
  EXPECT_TRUE(GetAssociationPHP());
  EXPECT_TRUE(KeyThere("phpfile\\shell\\Edit_with_Quorvel\\command"));
  EXPECT_NE(Read("phpfile\\DefaultIcon"), kMissing);
}

}  // namespace
}  // namespace apptest
