// Error objects: what a failed COM call says beyond its HRESULT (source, description), kept per
// thread between the failing method and its caller.
#include <oleauto.h>

#include <atomic>
#include <new>
#include <string>

#include "com/thread_state.h"
#include "platform/com_object.h"

namespace {

// One object serves both sides: the ICreateErrorInfo setters fill it and the IErrorInfo getters
// read it. The texts are held as std::string and copied on every get and every set.
class ErrorInfo final : public platform::com::Object<ErrorInfo, IErrorInfo, ICreateErrorInfo> {
 public:
  HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override {
    if (!pGUID) return E_INVALIDARG;
    *pGUID = guid_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* out) override { return copy_out(source_, out); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* out) override { return copy_out(description_, out); }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* out) override { return copy_out(help_file_, out); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = help_context_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) override {
    guid_ = rguid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR text) override { return copy_in(text, source_); }
  HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR text) override { return copy_in(text, description_); }
  HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR text) override { return copy_in(text, help_file_); }
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD context) override {
    help_context_ = context;
    return S_OK;
  }

 private:
  // Each get hands out a new BSTR that the caller must free. An unset field gives a zero-length
  // BSTR, not null.
  static HRESULT copy_out(const std::string& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  // Null text clears the field. An allocation failure becomes E_OUTOFMEMORY instead of an
  // exception leaving the method.
  static HRESULT copy_in(LPOLESTR text, std::string& field) {
    try {
      field = text ? std::string(text) : std::string();
    } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
    return S_OK;
  }

  GUID guid_ = GUID_NULL;
  std::string source_;
  std::string description_;
  std::string help_file_;
  DWORD help_context_ = 0;
};

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = nullptr;
  // detach passes the reference from make to the caller.
  try {
    *pperrinfo = platform::com::make<ErrorInfo>().detach();
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
  return S_OK;
}

HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
  if (dwReserved != 0) return E_INVALIDARG;
  // The object is stored on the calling thread's state, where GetErrorInfo on the same thread
  // takes it.
  com_state::set_error_info(perrinfo);
  return S_OK;
}

HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = nullptr;
  // This check comes after the output is cleared, so the caller's pointer is null on every
  // failure.
  if (dwReserved != 0) return E_INVALIDARG;
  *pperrinfo = com_state::take_error_info();
  // take_error_info empties the slot, so a second call answers S_FALSE.
  return *pperrinfo ? S_OK : S_FALSE;
}
