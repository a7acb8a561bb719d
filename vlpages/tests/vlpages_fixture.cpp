/*
 * Helpers the page tests share: the server's path, GUID text, registry reads and file reads. The
 * fixture's SetUp registers the server, starts COM and makes a fresh temporary folder for each
 * test.
 */
#include "vlpages_fixture.h"

#include "objbase.h"
#include "windows.h"
#include "registry_text.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vlpagestest {

std::string ServerPath() { return BinaryFolder() + "/libvlpages.so"; }

std::string GuidText(const GUID& guid) {
  // 38 characters for a GUID in braces, plus the ending null.
  char text[39];
  StringFromGUID2(guid, text, sizeof text);
  return text;
}

RegText ReadClassesRoot(const std::string& path, const char* name) {
  std::optional<std::string> text = testsupport::ReadRegistryText(HKEY_CLASSES_ROOT, path, name);
  // A value that is missing reads as not found, with empty text.
  return text ? RegText{true, *text} : RegText{};
}

std::string ReadFileBytes(const std::string& path) {
  // Binary mode keeps the CR LF line ends as they were written.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "reading " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RegisteredPages::SetUp() {
  ASSERT_EQ(RunRegsvr({ServerPath()}), 0) << "registering " << ServerPath();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const char* tmp = std::getenv("QUORVEL_TEST_TMP");
  // QUORVEL_TEST_TMP, when set, moves the test folders out of /tmp.
  std::string pattern = std::string(tmp ? tmp : "/tmp") + "/pages-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  m_sFolder = pattern;
}

void RegisteredPages::TearDown() { CoUninitialize(); }

runtime::com::ComPtr<vlPageDocument> RegisteredPages::Create() {
  runtime::com::ComPtr<vlPageDocument> page;
  EXPECT_EQ(CoCreateInstance(CLSID_vlPageDocument, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(page.put())), S_OK);
  return page;
}

}  // namespace vlpagestest
