// The page component's one class: creates new page files and tells its version. Creatable;
// stateless.
#pragma once

#include "vlpages.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

#include <string>
#include <string_view>

namespace vlpages {

inline constexpr std::string_view kCompanyName = "VORLANE";
inline constexpr std::string_view kProductName = "vlpages Page Component";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 4;

// The text of a new page: CR LF line ends, the generator text as its generator META tag.
std::string NewPageText(std::string_view generator);

class vlPageDocument final : public runtime::com::Object<vlPageDocument, _vlPageDocument> {
 public:
  static constexpr CLSID clsid = CLSID_vlPageDocument;

  HRESULT STDMETHODCALLTYPE CreatePage(BSTR* sPath, BSTR* sGenerator, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE VersionText(BSTR* text) override;

  static const runtime::com::DispatchTable<vlPageDocument>& dispatch_table();
};

}  // namespace vlpages
