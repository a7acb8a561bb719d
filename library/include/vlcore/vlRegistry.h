// Registry access by root key, section key, value key and value type. Every member opens the
// key it needs and closes it again: the object holds no open key between calls.
#pragma once

#include "oleauto.h"
#include "vlcore/vlcore_enums.h"

struct _vlRegistry : IDispatch {
  // True when SectionKey can be opened under ClassKey for reading its values.
  virtual HRESULT STDMETHODCALLTYPE get_KeyExists(VARIANT_BOOL* exists) = 0;
  // Creates SectionKey (with the keys above it) or opens it when it is there; True on success,
  // the registry error (kErrRegistry) on failure.
  virtual HRESULT STDMETHODCALLTYPE CreateKey(VARIANT_BOOL* created) = 0;
  // Deletes SectionKey, which must have no sub-keys; True on success, kErrRegistry on failure.
  virtual HRESULT STDMETHODCALLTYPE DeleteKey(VARIANT_BOOL* deleted) = 0;
  // Deletes the value ValueKey of SectionKey; True on success, kErrRegistry on failure.
  virtual HRESULT STDMETHODCALLTYPE DeleteValue(VARIANT_BOOL* deleted) = 0;
  // Reading returns the value ValueKey by the type it has, and sets ValueType to that type:
  // a text for REG_SZ and REG_MULTI_SZ (a multi-string as stored, each string followed by its
  // zero byte, without the list's final one), the expanded text for REG_EXPAND_SZ, a Long for
  // REG_DWORD and REG_DWORD_BIG_ENDIAN, and an array of bytes from 0 for every other type.
  // A value that cannot be read returns Default and leaves ValueType alone.
  // Writing creates SectionKey when missing (kErrRegistry when it cannot) and writes by
  // ValueType: REG_SZ the text as it is; REG_EXPAND_SZ an expand string when the text holds
  // a %NAME% reference, else a plain string; REG_BINARY a byte array (anything else raises
  // kErrRegistry); REG_DWORD and REG_DWORD_BIG_ENDIAN an Integer or Long as REG_DWORD (other values
  // write nothing); any other type writes nothing. A refused write raises nothing.
  virtual HRESULT STDMETHODCALLTYPE get_Value(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Value(VARIANT value) = 0;
  // The value names of SectionKey in *sKeyNames, a String array from 1 to *iKeyCount (erased,
  // count 0, when there are none). False when the key could not be opened.
  virtual HRESULT STDMETHODCALLTYPE EnumerateValues(SAFEARRAY** sKeyNames, LONG* iKeyCount, VARIANT_BOOL* result) = 0;
  // The same for the sub-keys of SectionKey; a failure on the way raises
  // kErrEnumerateSections (object-error base + 27050).
  virtual HRESULT STDMETHODCALLTYPE EnumerateSections(SAFEARRAY** sSect, LONG* iSectCount, VARIANT_BOOL* result) = 0;
  // Registers a file type under HKEY_CLASSES_ROOT through Value writes with the current
  // ValueType: ".ext" -> class name, the class's description, open commands
  // (sExePath "%1") for both, and the class's default icon when lDefaultIconIndex >= 0.
  // ClassKey, SectionKey and ValueKey keep the last values used.
  virtual HRESULT STDMETHODCALLTYPE CreateEXEAssociation(BSTR sExePath, BSTR sClassName, BSTR sClassDescription,
                                                         BSTR sAssociation, LONG lDefaultIconIndex) = 0;
  // How Value writes; reading Value sets it to the type found. REG_NONE at creation.
  virtual HRESULT STDMETHODCALLTYPE get_ValueType(ERegistryValueTypes* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ValueType(ERegistryValueTypes type) = 0;
  // The root key; 0 (none) at creation.
  virtual HRESULT STDMETHODCALLTYPE get_ClassKey(ERegistryClassConstants* root) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ClassKey(ERegistryClassConstants root) = 0;
  // The "\"-separated path below the root.
  virtual HRESULT STDMETHODCALLTYPE get_SectionKey(BSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_SectionKey(BSTR path) = 0;
  // The value name; "" is the key's default value.
  virtual HRESULT STDMETHODCALLTYPE get_ValueKey(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ValueKey(BSTR name) = 0;
  // What reading Value returns when the value cannot be read; Empty at creation.
  virtual HRESULT STDMETHODCALLTYPE get_Default(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Default(VARIANT value) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID {
    dispidKeyExists = 1,
    dispidCreateKey = 2,
    dispidDeleteKey = 3,
    dispidDeleteValue = 4,
    dispidValue = 5,
    dispidEnumerateValues = 6,
    dispidEnumerateSections = 7,
    dispidCreateEXEAssociation = 8,
    dispidValueType = 9,
    dispidClassKey = 10,
    dispidSectionKey = 11,
    dispidValueKey = 12,
    dispidDefault = 13,
  };

 protected:
  ~_vlRegistry() = default;
};
DECLARE_INTERFACE_IID(_vlRegistry, "2CDC6C49-759B-11D3-9F15-0080AD2E8A32");
using vlRegistry = _vlRegistry;
