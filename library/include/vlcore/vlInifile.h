// INI files and saved form positions: set Path, Section and Key, then read or write Value.
//
//   ini->put_Path(Bstr("/home/me/.config/tool.ini").get());
//   ini->put_Section(Bstr("Window").get());
//   ini->SaveFormPosition(form);          // Left, Top, Width, Height, Maximised
//   ini->LoadFormPosition(form, Variant(3000), Variant(3000));
//
// A bare file name (no "/") lies in the user's configuration folder. No member raises an error
// of its own; writes report through LastReturnCode and Success.
#pragma once

#include "oleauto.h"

struct _vlInifile : IDispatch {
  // The result of the last write or delete; reads leave it alone.
  virtual HRESULT STDMETHODCALLTYPE get_LastReturnCode(LONG* code) = 0;
  // True when LastReturnCode is not 0.
  virtual HRESULT STDMETHODCALLTYPE get_Success(VARIANT_BOOL* success) = 0;
  // The text a read answers for a missing key.
  virtual HRESULT STDMETHODCALLTYPE put_Default(BSTR text) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Default(BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Path(BSTR path) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Key(BSTR key) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Key(BSTR* key) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Section(BSTR section) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Section(BSTR* section) = 0;
  // The value of Key in Section, cut to 254 characters; Default when it is missing.
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
  // Writes it; NUL characters are removed first, in the caller's variable too.
  virtual HRESULT STDMETHODCALLTYPE put_Value(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteKey() = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteSection() = 0;
  // Read: the key names of Section, each followed by a NUL, however many there are. Write: the
  // text's lines ("key=value", separated by NULs or line breaks) become the section's entries.
  virtual HRESULT STDMETHODCALLTYPE get_INISection(BSTR* keys) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_INISection(BSTR contents) = 0;
  // The file's section names, each followed by a NUL.
  virtual HRESULT STDMETHODCALLTYPE get_Sections(BSTR* sections) = 0;
  // The key names of Section as a String array from 1 to *iCount (nothing when 0); empty
  // names are kept.
  virtual HRESULT STDMETHODCALLTYPE EnumerateCurrentSection(SAFEARRAY** sKey, LONG* iCount) = 0;
  // The section names the same way, empty names left out.
  virtual HRESULT STDMETHODCALLTYPE EnumerateAllSections(SAFEARRAY** sSections, LONG* iCount) = 0;
  // Writes the form's Left, Top, Width and Height (twips) and "Maximised" under Section; a
  // minimised form writes nothing, a maximised one only "Maximised" = "1".
  virtual HRESULT STDMETHODCALLTYPE SaveFormPosition(IDispatch* frmThis) = 0;
  // Moves the form to the stored place, at least lMinWidth x lMinHeight twips (3000 when
  // omitted) and 4 pixels inside the screen; missing or unreadable entries keep the form's own.
  virtual HRESULT STDMETHODCALLTYPE LoadFormPosition(IDispatch* frmThis, VARIANT lMinWidth, VARIANT lMinHeight) = 0;
  // sString as a Long, lDefault when it is not one.
  virtual HRESULT STDMETHODCALLTYPE CLngDefault(BSTR sString, LONG lDefault, LONG* result) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID {
    dispidLastReturnCode = 1,
    dispidSuccess = 2,
    dispidDefault = 3,
    dispidPath = 4,
    dispidKey = 5,
    dispidSection = 6,
    dispidValue = 7,
    dispidDeleteKey = 8,
    dispidDeleteSection = 9,
    dispidINISection = 10,
    dispidSections = 11,
    dispidEnumerateCurrentSection = 12,
    dispidEnumerateAllSections = 13,
    dispidSaveFormPosition = 14,
    dispidLoadFormPosition = 15,
    dispidCLngDefault = 16,
  };

 protected:
  ~_vlInifile() = default;
};
DECLARE_INTERFACE_IID(_vlInifile, "2CDC6C81-759B-11D3-9F15-0080AD2E8A32");
using vlInifile = _vlInifile;
