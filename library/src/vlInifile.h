// INI files through the private-profile functions, and a form's position stored under the
// current section. Creatable.
#pragma once

#include "vlcore/vlInifile.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace vlcore {

// A creatable object whose Path, Section, Key and Default properties are backed by the four string
// fields below; the value, key and section operations act on the file, section and key those
// fields name.
class vlInifile final : public runtime::com::Object<vlInifile, _vlInifile> {
 public:
  static constexpr CLSID clsid = CLSID_vlInifile;

  HRESULT STDMETHODCALLTYPE get_LastReturnCode(LONG* code) override;
  HRESULT STDMETHODCALLTYPE get_Success(VARIANT_BOOL* success) override;
  HRESULT STDMETHODCALLTYPE put_Default(BSTR text) override;
  HRESULT STDMETHODCALLTYPE get_Default(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE put_Path(BSTR path) override;
  HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) override;
  HRESULT STDMETHODCALLTYPE put_Key(BSTR key) override;
  HRESULT STDMETHODCALLTYPE get_Key(BSTR* key) override;
  HRESULT STDMETHODCALLTYPE put_Section(BSTR section) override;
  HRESULT STDMETHODCALLTYPE get_Section(BSTR* section) override;
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_Value(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE DeleteKey() override;
  HRESULT STDMETHODCALLTYPE DeleteSection() override;
  HRESULT STDMETHODCALLTYPE get_INISection(BSTR* keys) override;
  HRESULT STDMETHODCALLTYPE put_INISection(BSTR contents) override;
  HRESULT STDMETHODCALLTYPE get_Sections(BSTR* sections) override;
  HRESULT STDMETHODCALLTYPE EnumerateCurrentSection(SAFEARRAY** sKey, LONG* iCount) override;
  HRESULT STDMETHODCALLTYPE EnumerateAllSections(SAFEARRAY** sSections, LONG* iCount) override;
  HRESULT STDMETHODCALLTYPE SaveFormPosition(IDispatch* frmThis) override;
  HRESULT STDMETHODCALLTYPE LoadFormPosition(IDispatch* frmThis, VARIANT lMinWidth, VARIANT lMinHeight) override;
  HRESULT STDMETHODCALLTYPE CLngDefault(BSTR sString, LONG lDefault, LONG* result) override;

  // The name and dispatch-identifier table through which late-bound callers reach the members; the
  // static function returns one table for the whole class.
  static const runtime::com::DispatchTable<vlInifile>& dispatch_table();

 private:
  // ReadValue and WriteValue act on the value of the current key in the current section of the
  // current file.
  std::string ReadValue() const;
  void WriteValue(std::string_view value);
  // A list of names read with a NULL section or key, the buffer grown until the list fits.
  std::string ReadList(const char* section) const;
  // Turns a list from ReadList into separate names; keepEmpty chooses whether empty entries stay
  // in the result.
  std::vector<std::string> Names(const std::string& list, bool keepEmpty) const;
  // SavePosition and LoadPosition do the work of SaveFormPosition and LoadFormPosition, with the
  // minimum sizes already turned from VARIANT into LONG.
  void SavePosition(IDispatch* form);
  void LoadPosition(IDispatch* form, LONG minWidth, LONG minHeight);

  std::string m_sPath;
  std::string m_sSection;
  std::string m_sKey;
  std::string m_sDefault;
  // The code read back through LastReturnCode; it starts at 0 before any call has run.
  LONG m_lLastReturnCode = 0;
};

}  // namespace vlcore
