// The recent-file list: paths newest first, their menu texts, and their store in the registry
// through a vlRegistry pointed at the settings key.
#pragma once

#include "oleauto.h"
#include "vlcore/vlRegistry.h"

struct _vlMRUFileList : IDispatch {
  // The capacity; 0 at creation. Writing keeps the entries that fit; the entries in use are
  // cut to the new capacity. A value below 0 is taken as 0, one above
  // vlMRUFileListMaxCapacity as that.
  virtual HRESULT STDMETHODCALLTYPE get_MaxFileCount(LONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MaxFileCount(LONG count) = 0;
  // The entries in use, never above MaxFileCount.
  virtual HRESULT STDMETHODCALLTYPE get_FileCount(LONG* count) = 0;
  // Entry iIndex (1 is the most recent); an index outside 1 to MaxFileCount raises "Subscript out
  // of range".
  virtual HRESULT STDMETHODCALLTYPE get_file(LONG iIndex, BSTR* path) = 0;
  // True when entry iIndex holds a path (the disk is not asked).
  virtual HRESULT STDMETHODCALLTYPE get_FileExists(LONG iIndex, VARIANT_BOOL* exists) = 0;
  // The menu text of entry iIndex: "&", the index, ")  " and the path, shortened at a "/"
  // with a leading "..." when it is longer than 32 characters.
  virtual HRESULT STDMETHODCALLTYPE get_MenuCaption(LONG iIndex, BSTR* caption) = 0;
  // Puts the path first; an entry equal to it without regard to case moves up, else the
  // list grows, or the oldest entry goes when the list is full.
  virtual HRESULT STDMETHODCALLTYPE AddFile(BSTR sfileName) = 0;
  // Writes "MaxCount", "Count" (REG_DWORD) and "File1".. (REG_SZ) under cR's ClassKey and
  // SectionKey. *result is False when a write failed on the way.
  virtual HRESULT STDMETHODCALLTYPE Save(vlRegistry* cR, VARIANT_BOOL* result) = 0;
  // Reads the list back from there; a missing key changes nothing. A stored count beyond the
  // stored capacity is cut to it. *result is False when a read failed on the way.
  virtual HRESULT STDMETHODCALLTYPE Load(vlRegistry* cR, VARIANT_BOOL* result) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID {
    dispidMaxFileCount = 1,
    dispidFileCount = 2,
    dispidfile = 3,
    dispidFileExists = 4,
    dispidMenuCaption = 5,
    dispidAddFile = 6,
    dispidSave = 7,
    dispidLoad = 8,
  };

 protected:
  ~_vlMRUFileList() = default;
};
DECLARE_INTERFACE_IID(_vlMRUFileList, "2CDC6C4C-759B-11D3-9F15-0080AD2E8A32");
using vlMRUFileList = _vlMRUFileList;

// The largest capacity a list takes, so that a damaged stored "MaxCount" cannot ask for a
// list of millions of entries.
inline constexpr LONG vlMRUFileListMaxCapacity = 100;
