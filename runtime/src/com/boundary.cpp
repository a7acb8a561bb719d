/*
 * Converts between the runtime's Error exceptions and COM error reporting in both directions.
 * Going out, an error or the exception in flight becomes an HRESULT plus the thread's error
 * object; coming in, an Error is built from a failed HRESULT with the thread's error object or
 * from an EXCEPINFO. Where no description comes with it, the standard text for the error number is
 * used, else "Automation error".
 */
#include "runtime/com/boundary.h"

#include "runtime/com/bstr.h"
#include "runtime/com/com_ptr.h"

#include <string>

namespace runtime::com {
namespace {

constexpr const char* kAutomationError = "Automation error";

std::string description_for(HRESULT hr) {
  std::string text = standard_error_description(error_number_from_hresult(hr));
  return text.empty() ? kAutomationError : text;
}

}  // namespace

HRESULT set_error_info(HRESULT hr, std::string_view source, std::string_view description, REFIID iid) noexcept {
  try {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put()))) return hr;
    std::string source_text(source), description_text(description);
    create->SetGUID(iid);
    create->SetSource(source_text.data());
    create->SetDescription(description_text.data());
    if (auto info = create.as<IErrorInfo>()) SetErrorInfo(0, info.get());
  } catch (...) {
    // Out of memory while describing the error: the HRESULT alone still tells it.
  }
  return hr;
}

HRESULT set_error_info(const Error& error, REFIID iid) noexcept {
  return set_error_info(error.hresult(), error.source(), error.description(), iid);
}

// Must run inside a catch handler, because the bare rethrow with no exception in flight calls
// std::terminate; bad_alloc is caught before std::exception, which it derives from.
HRESULT hresult_from_current_exception(REFIID iid) noexcept {
  try {
    throw;
  } catch (const Error& error) { return set_error_info(error, iid); } catch (const std::bad_alloc&) {
    return set_error_info(E_OUTOFMEMORY, {}, standard_error_description(7), iid);
  } catch (const std::exception& e) {
    return set_error_info(E_UNEXPECTED, {}, std::string("Unexpected failure: ") + e.what(), iid);
  } catch (...) { return set_error_info(E_UNEXPECTED, {}, "Unexpected failure", iid); }
}

// GetErrorInfo hands over and clears the thread's error object, so a second call finds none.
Error error_from_hresult(HRESULT hr) {
  LONG number = error_number_from_hresult(hr);
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) == S_OK && info) {
    Bstr source, description;
    info->GetSource(source.put());
    info->GetDescription(description.put());
    std::string text = description.str();
    if (text.empty()) text = description_for(hr);
    return Error(number, source.str(), std::move(text));
  }
  return Error(number, {}, description_for(hr));
}

Error error_from_excepinfo(EXCEPINFO& info) {
  // Filled in at most once: clearing the pointer keeps a second conversion of the same EXCEPINFO
  // from calling it again.
  if (info.pfnDeferredFillIn) {
    info.pfnDeferredFillIn(&info);
    info.pfnDeferredFillIn = nullptr;
  }
  HRESULT hr = info.scode ? info.scode : hresult_from_error_number(info.wCode);
  if (SUCCEEDED(hr)) hr = E_FAIL;
  Bstr source = Bstr::adopt(info.bstrSource);
  Bstr description = Bstr::adopt(info.bstrDescription);
  Bstr help = Bstr::adopt(info.bstrHelpFile);
  // The strings now belong to the Bstr objects and are freed with them; the nulled fields keep the
  // caller from freeing them again.
  info.bstrSource = info.bstrDescription = info.bstrHelpFile = nullptr;
  std::string text = description.str();
  if (text.empty()) text = description_for(hr);
  return Error(error_number_from_hresult(hr), source.str(), std::move(text));
}

HRESULT check(HRESULT hr) {
  if (FAILED(hr)) throw error_from_hresult(hr);
  return hr;
}

HRESULT check(HRESULT hr, IUnknown* object, REFIID iid) {
  if (SUCCEEDED(hr)) return hr;
  ComPtr<ISupportErrorInfo> support;
  // The thread's error object is used only when the object states it supports error info for this
  // interface; a null object never does.
  if (object && SUCCEEDED(object->QueryInterface(IID_ISupportErrorInfo, support.put_void())) &&
      support->InterfaceSupportsErrorInfo(iid) == S_OK)
    throw error_from_hresult(hr);
  // The thread's error object, if any, is not this call's.
  SetErrorInfo(0, nullptr);
  LONG number = error_number_from_hresult(hr);
  throw Error(number, {}, description_for(hr));
}

}  // namespace runtime::com
