// The outside page component vlpages as the program uses it: one vlPageDocument, created by
// class identifier on first use.
#pragma once

#include "vlpages.h"

#include "runtime/com/com_ptr.h"

#include <string>
#include <string_view>

class PageComponent {
 public:
  // Writes a new page with a HEAD section at the path. Raises the component's error, or the
  // error of creating it when it is not registered.
  void CreatePage(std::string_view sPath, std::string_view sGenerator);
  std::string VersionText();

 private:
  vlPageDocument& Document();

  runtime::com::ComPtr<vlPageDocument> m_cPages;
};
