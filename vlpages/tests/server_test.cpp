// The page component's in-process server: registration into the test's registry, the type
// library and both interfaces, creation by class identifier and ProgID, unregistration.
#include "vlpages_fixture.h"

#include "objbase.h"

#include <filesystem>

namespace vlpagestest {
namespace {

// Compares paths with links and dot parts resolved, falling back to the text as given when
// resolving fails, so a registered path and ServerPath match however each was spelled.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  auto result = std::filesystem::canonical(path, ec);
  return ec ? path : result.string();
}

using VlpagesServer = RegisteredPages;

// The class key's default value is the class name, its InprocServer32 value names this server, and
// the ProgID resolves back to the same class identifier.
TEST_F(VlpagesServer, RegistersTheClassWithThisFileAndAProgId) {
  const std::string key = "CLSID\\" + GuidText(CLSID_vlPageDocument);
  EXPECT_EQ(ReadClassesRoot(key).text, "vlPageDocument");
  const RegText server = ReadClassesRoot(key + "\\InprocServer32");
  ASSERT_TRUE(server.found);
  EXPECT_EQ(Canonical(server.text), Canonical(ServerPath()));
  EXPECT_EQ(ReadClassesRoot(key + "\\ProgID").text, "vlpages.vlPageDocument");
  CLSID fromProgId{};
  EXPECT_EQ(CLSIDFromProgID("vlpages.vlPageDocument", &fromProgId), S_OK);
  EXPECT_EQ(fromProgId, CLSID_vlPageDocument);
}

TEST_F(VlpagesServer, RegistersTheTypeLibraryAndBothInterfaces) {
  const std::string lib = "TypeLib\\{B537A639-6D0A-11D3-9F15-0080AD2E8A32}\\1.0";
  EXPECT_TRUE(ReadClassesRoot(lib).found);
  // Under the library's version key, the subkey 409 (the locale 0x409 written in hex) holds the
  // platform subkey, whose value is the server file.
  EXPECT_EQ(Canonical(ReadClassesRoot(lib + "\\409\\linux64").text), Canonical(ServerPath()));
  struct Case {
    const char* iid;
    const char* name;
  };
  // Each interface key holds the interface's name and points at the library identifier and version
  // 1.0.
  for (const Case& c : {Case{"{A9D9C961-8082-11D3-9F15-0080AD2E8A32}", "_vlPageDocument"},
                        Case{"{A9D9C962-8082-11D3-9F15-0080AD2E8A32}", "vlIPAO"}}) {
    const std::string key = std::string("Interface\\") + c.iid;
    EXPECT_EQ(ReadClassesRoot(key).text, c.name);
    EXPECT_EQ(ReadClassesRoot(key + "\\TypeLib").text, "{B537A639-6D0A-11D3-9F15-0080AD2E8A32}");
    EXPECT_EQ(ReadClassesRoot(key + "\\TypeLib", "Version").text, "1.0");
  }
  // Ties the header's identifiers to the text registered above, so a GUID changed in the header
  // fails here.
  EXPECT_EQ(GuidText(IID_vlIPAO), "{A9D9C962-8082-11D3-9F15-0080AD2E8A32}");
  EXPECT_EQ(GuidText(IID__vlPageDocument), "{A9D9C961-8082-11D3-9F15-0080AD2E8A32}");
  EXPECT_EQ(GuidText(CLSID_vlPageDocument), "{90C604A7-6FB0-11D3-9F15-0080AD2E8A32}");
}

TEST_F(VlpagesServer, CreatesTheClassAndAnswersItsInterfaces) {
  runtime::com::ComPtr<IDispatch> dispatch;
  ASSERT_EQ(CoCreateInstance(CLSID_vlPageDocument, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dispatch.put())), S_OK);
  runtime::com::ComPtr<vlPageDocument> pages;
  EXPECT_EQ(dispatch->QueryInterface(IID_PPV_ARGS(pages.put())), S_OK);
  runtime::com::ComPtr<vlIPAO> accelerators;
  // Creation by class identifier works and the class answers its own interface, but it declines
  // vlIPAO.
  EXPECT_EQ(dispatch->QueryInterface(IID_PPV_ARGS(accelerators.put())), E_NOINTERFACE)
      << "the component declares vlIPAO for the text editor control to implement";
}

TEST_F(VlpagesServer, UnregisteringRemovesWhatRegistrationWrote) {
  // Runs the registration tool in unregister mode on the same server. The fixture's SetUp
  // registers again before every test, so no other test depends on running before this one.
  ASSERT_EQ(RunRegsvr({"-u", ServerPath()}), 0);
  EXPECT_FALSE(ReadClassesRoot("CLSID\\" + GuidText(CLSID_vlPageDocument) + "\\InprocServer32").found);
  EXPECT_FALSE(ReadClassesRoot("vlpages.vlPageDocument\\CLSID").found);
  EXPECT_FALSE(ReadClassesRoot("Interface\\" + GuidText(IID_vlIPAO)).found);
  EXPECT_FALSE(ReadClassesRoot("TypeLib\\" + GuidText(LIBID_vlpages) + "\\1.0").found);
  runtime::com::ComPtr<vlPageDocument> pages;
  // With the class key gone, creation fails as class not registered.
  EXPECT_EQ(CoCreateInstance(CLSID_vlPageDocument, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(pages.put())),
            REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace vlpagestest
