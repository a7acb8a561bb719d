#include "vlpages_fixture.h"

#include "objbase.h"
#include "windows.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vlpagestest {

std::string ServerPath() { return BinaryFolder() + "/libvlpages.so"; }

std::string GuidText(const GUID& guid) {
  char text[39];
  StringFromGUID2(guid, text, sizeof text);
  return text;
}

RegText ReadClassesRoot(const std::string& path, const char* name) {
  RegText result;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return result;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
      data.resize(size);
      while (!data.empty() && data.back() == '\0') data.pop_back();
      result.found = true;
      result.text = data;
    }
  }
  RegCloseKey(key);
  return result;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "reading " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RegisteredPages::SetUp() {
  ASSERT_EQ(RunRegsvr({ServerPath()}), 0) << "registering " << ServerPath();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const char* tmp = std::getenv("QUORVEL_TEST_TMP");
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
