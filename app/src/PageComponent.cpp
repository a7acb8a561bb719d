/*
 * Forwards page creation and version queries to one in-process vlPageDocument, made on first use
 * by Document() and kept in m_cPages; check raises on any failing result.
 */
#include "PageComponent.h"

#include "TextArgument.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"

void PageComponent::CreatePage(std::string_view sPath, std::string_view sGenerator) {
  TextArgument path(sPath), generator(sGenerator);
  runtime::com::Variant result;
  runtime::com::check(Document().CreatePage(path.ref(), generator.ref(), result.put()));
}

std::string PageComponent::VersionText() {
  runtime::com::Bstr text;
  runtime::com::check(Document().VersionText(text.put()));
  return text.str();
}

vlPageDocument& PageComponent::Document() {
  // Only the first call creates the instance; later calls reuse it.
  if (!m_cPages)
    runtime::com::check(
        CoCreateInstance(CLSID_vlPageDocument, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cPages.put())));
  return *m_cPages;
}
