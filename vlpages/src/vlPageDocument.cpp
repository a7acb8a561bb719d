/*
 * Implements the page class. CreatePage builds the page text with NewPageText and hands it to the
 * runtime's file replacement. VersionText joins the header's company, product and version
 * constants. Both methods check their out pointers and clear the out value, then do their work
 * inside runtime::com::boundary, whose HRESULT the caller gets; the tests read a raised runtime
 * error back from that failing HRESULT. dispatch_table gives each method a name and dispatch
 * identifier for late binding, and the class keeps no state between calls.
 */
#include "vlPageDocument.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/file_replace.h"

namespace vlpages {
namespace {

// Source name sent with each raised error; the tests expect it in the error they read back from a
// failed CreatePage.
constexpr const char* kSource = "vlpages.vlPageDocument";
constexpr std::string_view kLineEnd = "\r\n";

// The generator text stands inside double quotes: a quote would end it, a "<" start a tag.
std::string Quoted(std::string_view text) {
  std::string quoted;
  // Only the double quote and the less-than sign are replaced; every other character passes as it
  // is, so 'say "1"' becomes 'say &quot;1&quot;'.
  for (char c : text) {
    if (c == '"') quoted += "&quot;";
    else if (c == '<') quoted += "&lt;";
    else quoted += c;
  }
  return quoted;
}

}  // namespace

// Builds eight lines, each ended by CR LF: HTML, HEAD and an empty TITLE, the escaped generator
// META tag, then the closing HEAD, an empty BODY and the closing HTML. The tests compare these
// bytes exactly.
std::string NewPageText(std::string_view generator) {
  std::string page;
  for (std::string_view line :
       {std::string_view("<HTML>"), std::string_view("<HEAD>"), std::string_view("<TITLE></TITLE>")}) {
    page += line;
    page += kLineEnd;
  }
  page += "<META name=\"GENERATOR\" content=\"" + Quoted(generator) + "\">";
  page += kLineEnd;
  for (std::string_view line : {std::string_view("</HEAD>"), std::string_view("<BODY>"), std::string_view("</BODY>"),
                                std::string_view("</HTML>")}) {
    page += line;
    page += kLineEnd;
  }
  return page;
}

HRESULT vlPageDocument::CreatePage(BSTR* sPath, BSTR* sGenerator, VARIANT* result) {
  if (!sPath || !sGenerator || !result) return E_POINTER;
  // Sets *result to Empty before any work, so it is Empty after a failure as well as after a
  // success.
  VariantInit(result);
  return runtime::com::boundary([&] {
    const std::string_view path = runtime::com::bstr_view(*sPath);
    // The path is passed as given, and the whole page text is built before the call.
    runtime::ReplaceFileAtomically(path, NewPageText(runtime::com::bstr_view(*sGenerator)), std::nullopt, kSource);
  });
}

HRESULT vlPageDocument::VersionText(BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  // *text stays null until the version text is built, so a failure hands back no string.
  return runtime::com::boundary([&] {
    // With the constants 1, 0 and 4, the text ends in ", version 1.0.4".
    const std::string version = std::string(kCompanyName) + " - " + std::string(kProductName) + ", version " +
                                std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
                                std::to_string(kVersionRevision);
    *text = runtime::com::Bstr(version).detach();
  });
}

const runtime::com::DispatchTable<vlPageDocument>& vlPageDocument::dispatch_table() {
  using namespace runtime::com;
  // Built on the first call and shared by every object; the identifiers are the interface's enum
  // values 1 and 2.
  static const DispatchTable<vlPageDocument> table{
      method<&vlPageDocument::CreatePage>("CreatePage", dispidCreatePage, {"sPath", "sGenerator"}),
      method<&vlPageDocument::VersionText>("VersionText", dispidVersionText),
  };
  return table;
}

}  // namespace vlpages
