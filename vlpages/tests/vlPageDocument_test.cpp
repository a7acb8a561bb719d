// vlPageDocument: the new page it writes, how it replaces a file, its failures and its version
// text, early and late bound.
#include "vlpages_fixture.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include "oleauto.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vlpagestest {
namespace {

using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

// A text passed by reference.
class TextVariable {
 public:
  // Owns a BSTR made from the text and frees it when destroyed; copying is deleted so two objects
  // never free the same string.
  explicit TextVariable(std::string_view text) : m_b(Bstr(text).detach()) {}
  TextVariable(const TextVariable&) = delete;
  TextVariable& operator=(const TextVariable&) = delete;
  ~TextVariable() { SysFreeString(m_b); }
  // Gives the BSTR by address, as CreatePage takes its texts.
  BSTR* ref() { return &m_b; }

 private:
  BSTR m_b;
};

// Calls CreatePage with its texts by reference and a result that starts as a LONG, so the Empty
// check shows the method cleared it whether or not the call succeeded.
HRESULT CreatePage(vlPageDocument& pages, const std::string& path, const std::string& generator) {
  TextVariable p(path), g(generator);
  Variant result(LONG{-1});
  const HRESULT hr = pages.CreatePage(p.ref(), g.ref(), result.put());
  EXPECT_TRUE(result.is_empty());
  return hr;
}

using VlPageDocument = RegisteredPages;

TEST_F(VlPageDocument, CreatePageWritesAPageWithAHeadSection) {
  ComPtr<vlPageDocument> pages = Create();
  ASSERT_TRUE(pages);
  const std::string path = PathIn("new.html");
  // Expects the exact bytes: eight lines, each ended by CR LF, with the generator text inside the
  // META tag.
  ASSERT_EQ(CreatePage(*pages, path, "Quorvel TESH 1.0a"), S_OK);
  EXPECT_EQ(ReadFileBytes(path),
            "<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n<META name=\"GENERATOR\" content=\"Quorvel TESH 1.0a\">\r\n"
            "</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n");
  // The second call replaces the file just written, and the quotes in the generator come out as
  // entities.
  ASSERT_EQ(CreatePage(*pages, path, "say \"1\""), S_OK);
  EXPECT_NE(ReadFileBytes(path).find("content=\"say &quot;1&quot;\""), std::string::npos)
      << "a quote in the generator text cannot break its tag";
}

TEST_F(VlPageDocument, CreatePageReplacesAFileAndKeepsItsMode) {
  ComPtr<vlPageDocument> pages = Create();
  ASSERT_TRUE(pages);
  const std::string path = PathIn("old.html");
  // Writes an old file and gives it mode 0640, so the test can see the replacement keep that mode
  // rather than take the umask default.
  std::ofstream(path) << "old page";
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(CreatePage(*pages, path, "g"), S_OK);
  EXPECT_EQ(ReadFileBytes(path).rfind("<HTML>\r\n<HEAD>\r\n", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Only the replaced file should stay in the test folder; a leftover temporary would make the
  // count two.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PathIn(""))) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file stays";
}

TEST_F(VlPageDocument, AFailedCreateRaisesTheFileErrorWithItsSource) {
  ComPtr<vlPageDocument> pages = Create();
  ASSERT_TRUE(pages);
  std::filesystem::create_directory(PathIn("folder.html"));
  struct Case {
    std::string path;
    LONG number;
  };
  // A missing folder, a directory in the target's place and an empty path each fail with their own
  // error number.
  const Case cases[] = {
      {PathIn("missing/new.html"), runtime::kErrPathNotFound},
      {PathIn("folder.html"), runtime::kErrPathFileAccess},
      {"", runtime::kErrBadFileNameOrNumber},
  };
  for (const Case& c : cases) {
    const HRESULT hr = CreatePage(*pages, c.path, "g");
    ASSERT_TRUE(FAILED(hr)) << c.path;
    const runtime::Error e = runtime::com::error_from_hresult(hr);
    EXPECT_EQ(e.number(), c.number) << c.path;
    EXPECT_EQ(e.source(), "vlpages.vlPageDocument") << c.path;
  }
  // The directory is still there after the failed attempt.
  EXPECT_TRUE(std::filesystem::is_directory(PathIn("folder.html")));
}

TEST_F(VlPageDocument, VersionTextNamesCompanyProductAndVersion) {
  ComPtr<vlPageDocument> pages = Create();
  ASSERT_TRUE(pages);
  Bstr text;
  ASSERT_EQ(pages->VersionText(text.put()), S_OK);
  EXPECT_EQ(text.str(), "VORLANE - vlpages Page Component, version 1.0.4");
}

TEST_F(VlPageDocument, MembersAreReachedByNameInTheirOrder) {
  ComPtr<vlPageDocument> pages = Create();
  ASSERT_TRUE(pages);
  struct Case {
    const char* name;
    DISPID id;
  };
  // The lowercase "versiontext" shows that names are found regardless of case; the names map to
  // dispatch identifiers 1 and 2.
  for (const Case& c : {Case{"CreatePage", 1}, Case{"versiontext", 2}}) {
    std::string name = c.name;
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(pages->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  // VersionText takes no arguments, so an empty DISPPARAMS is enough, and the text comes back in
  // the result.
  DISPPARAMS none{};
  Variant result;
  ASSERT_EQ(pages->Invoke(_vlPageDocument::dispidVersionText, IID_NULL, 0, DISPATCH_METHOD, &none, result.put(),
                          nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.to_string(), "VORLANE - vlpages Page Component, version 1.0.4");

  // CreatePage late bound, with the path and the generator as texts.
  const std::string path = PathIn("late.html");
  // rgvarg holds the arguments last one first, so args[0] is the generator and args[1] the path.
  Variant args[] = {Variant("late generator"), Variant(path)};  // reversed, as Invoke takes them
  DISPPARAMS params{};
  params.rgvarg = args;
  params.cArgs = 2;
  Variant created;
  ASSERT_EQ(pages->Invoke(_vlPageDocument::dispidCreatePage, IID_NULL, 0, DISPATCH_METHOD, &params, created.put(),
                          nullptr, nullptr),
            S_OK);
  // The late-bound call writes the same page, with the generator text in its META tag.
  EXPECT_NE(ReadFileBytes(path).find("content=\"late generator\""), std::string::npos);
}

}  // namespace
}  // namespace vlpagestest
