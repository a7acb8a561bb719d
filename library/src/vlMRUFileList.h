// The recent-file list, newest first, stored through a vlRegistry. Creatable.
#pragma once

#include "vlcore/vlMRUFileList.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

#include <string>
#include <vector>

namespace vlcore {

// Entries live in m_sFile with capacity MaxFileCount, from 0 to vlMRUFileListMaxCapacity; AddFile
// moves a name to the front, and Save and Load write and read the values MaxCount, Count and File1
// to FileN.
class vlMRUFileList final : public runtime::com::Object<vlMRUFileList, _vlMRUFileList> {
 public:
  static constexpr CLSID clsid = CLSID_vlMRUFileList;

  HRESULT STDMETHODCALLTYPE get_MaxFileCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE put_MaxFileCount(LONG count) override;
  HRESULT STDMETHODCALLTYPE get_FileCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_file(LONG iIndex, BSTR* path) override;
  HRESULT STDMETHODCALLTYPE get_FileExists(LONG iIndex, VARIANT_BOOL* exists) override;
  HRESULT STDMETHODCALLTYPE get_MenuCaption(LONG iIndex, BSTR* caption) override;
  HRESULT STDMETHODCALLTYPE AddFile(BSTR sfileName) override;
  HRESULT STDMETHODCALLTYPE Save(_vlRegistry* cR, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE Load(_vlRegistry* cR, VARIANT_BOOL* result) override;

  static const runtime::com::DispatchTable<vlMRUFileList>& dispatch_table();

 private:
  // Clamps to 0..vlMRUFileListMaxCapacity, resizes the vector and lowers FileCount to fit; passing
  // the current capacity changes nothing.
  void SetMaxFileCount(LONG count);
  // Accepts 1 to MaxFileCount, not FileCount, so slots past the count read as empty or stale text
  // instead of raising.
  const std::string& Entry(LONG index) const;
  void SaveTo(_vlRegistry& registry) const;
  void LoadFrom(_vlRegistry& registry);

  // Kept true throughout: 0 <= m_lFileCount <= m_lMaxFileCount == m_sFile.size().
  LONG m_lMaxFileCount = 0;
  LONG m_lFileCount = 0;
  // Entry i of the list is m_sFile[i - 1]; entries beyond FileCount are "" or stale.
  std::vector<std::string> m_sFile;
};

}  // namespace vlcore
