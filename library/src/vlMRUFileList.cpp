#include "vlMRUFileList.h"

#include "vlcore/vlRegistry.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

namespace vlcore {
namespace {

using runtime::com::Bstr;
using runtime::com::bstr_view;
using runtime::com::check;
using runtime::com::Variant;

// Paths up to this length show whole in the menu.
constexpr size_t kMaxCaptionPath = 32;
// A shortened caption keeps the tail from a "/" at most this many characters from the end.
constexpr size_t kMaxCaptionTail = 33;
constexpr char kPathSeparator = '/';

// The list is read from any folder later: a relative name is joined to the process's folder
// now (an empty name, or one whose folder cannot be named, stays as it is).
std::string AbsoluteName(std::string_view name) {
  if (name.empty() || name.front() == kPathSeparator) return std::string(name);
  std::vector<char> folder(PATH_MAX);
  if (!getcwd(folder.data(), folder.size())) return std::string(name);
  std::string path(folder.data());
  if (path.back() != kPathSeparator) path += kPathSeparator;
  while (name.starts_with("./")) name.remove_prefix(2);
  return path + std::string(name);
}

// A long path loses its front up to a "/": the last assignment of the scan from the end wins,
// so the tail kept starts at the leftmost "/" within the last 33 characters, or at the
// leftmost "/" of the path when none is that close to the end.
std::string ShortenedPath(const std::string& path) {
  const size_t length = path.size();
  if (length <= kMaxCaptionPath) return path;
  std::string shown = path;
  size_t remembered = 0;  // 1-based position of a "/" close to the end; 0 for none yet
  for (size_t n = length; n >= 1; --n) {
    if (path[n - 1] != kPathSeparator) continue;
    if (length - n < kMaxCaptionTail) remembered = n;
    else shown = "..." + path.substr((remembered ? remembered : n) - 1);
  }
  return shown;
}

void SetText(_vlRegistry& registry, HRESULT (STDMETHODCALLTYPE _vlRegistry::*put)(BSTR), std::string_view text) {
  check((registry.*put)(Bstr(text).get()));
}

std::string FileValueName(LONG index) { return "File" + std::to_string(index); }

}  // namespace

HRESULT vlMRUFileList::get_MaxFileCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = m_lMaxFileCount;
  return S_OK;
}

HRESULT vlMRUFileList::put_MaxFileCount(LONG count) {
  return runtime::com::boundary([&] { SetMaxFileCount(count); });
}

// The count in use follows the capacity down: a list whose count outgrew its capacity would
// fail every later read of its entries.
void vlMRUFileList::SetMaxFileCount(LONG count) {
  count = std::clamp<LONG>(count, 0, vlMRUFileListMaxCapacity);
  if (count == m_lMaxFileCount) return;
  m_sFile.resize(static_cast<size_t>(count));
  m_lMaxFileCount = count;
  m_lFileCount = std::min(m_lFileCount, m_lMaxFileCount);
}

HRESULT vlMRUFileList::get_FileCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = m_lFileCount;
  return S_OK;
}

HRESULT vlMRUFileList::get_file(LONG iIndex, BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  return runtime::com::boundary([&] { *path = Bstr(Entry(iIndex)).detach(); });
}

const std::string& vlMRUFileList::Entry(LONG index) const {
  if (index < 1 || index > m_lMaxFileCount) runtime::raise(runtime::kErrSubscriptOutOfRange);
  return m_sFile[static_cast<size_t>(index - 1)];
}

HRESULT vlMRUFileList::get_FileExists(LONG iIndex, VARIANT_BOOL* exists) {
  if (!exists) return E_POINTER;
  return runtime::com::boundary([&] { *exists = runtime::com::variant_bool(!Entry(iIndex).empty()); });
}

HRESULT vlMRUFileList::get_MenuCaption(LONG iIndex, BSTR* caption) {
  if (!caption) return E_POINTER;
  *caption = nullptr;
  return runtime::com::boundary([&] {
    std::string text = "&" + std::to_string(iIndex) + ")  " + ShortenedPath(Entry(iIndex));
    *caption = Bstr(text).detach();
  });
}

HRESULT vlMRUFileList::AddFile(BSTR sfileName) {
  return runtime::com::boundary([&] {
    const std::string absolute = AbsoluteName(bstr_view(sfileName));
    const std::string_view name = absolute;
    // Paths compare exactly: on this system a.html and A.html are two pages.
    LONG position = 0;
    for (LONG i = 1; i <= m_lFileCount && position == 0; ++i)
      if (Entry(i) == name) position = i;
    if (position == 0) {
      if (m_lFileCount < m_lMaxFileCount) ++m_lFileCount;
      position = m_lFileCount;  // a full list loses its oldest entry
    }
    // An empty list (capacity 0) has no first entry: kErrSubscriptOutOfRange.
    Entry(1);
    for (LONG j = position - 1; j >= 1; --j)
      m_sFile[static_cast<size_t>(j)] = std::move(m_sFile[static_cast<size_t>(j - 1)]);
    m_sFile[0] = std::string(name);
  });
}

HRESULT vlMRUFileList::Save(_vlRegistry* cR, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    *result = VARIANT_FALSE;
    try {
      if (!cR) return;
      SaveTo(*cR);
      *result = VARIANT_TRUE;
    } catch (const runtime::Error&) {
      // What was written stays; the caller learns only that the save is incomplete.
    }
  });
}

void vlMRUFileList::SaveTo(_vlRegistry& registry) const {
  // A count above the capacity would make the list fail to load again.
  const LONG count = std::min(m_lFileCount, m_lMaxFileCount);
  check(registry.put_ValueType(vlREG_DWORD));
  SetText(registry, &_vlRegistry::put_ValueKey, "MaxCount");
  check(registry.put_Value(Variant(m_lMaxFileCount)));
  SetText(registry, &_vlRegistry::put_ValueKey, "Count");
  check(registry.put_Value(Variant(count)));
  check(registry.put_ValueType(vlREG_SZ));
  for (LONG i = 1; i <= count; ++i) {
    SetText(registry, &_vlRegistry::put_ValueKey, FileValueName(i));
    check(registry.put_Value(Variant(Entry(i))));
  }
}

HRESULT vlMRUFileList::Load(_vlRegistry* cR, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    *result = VARIANT_FALSE;
    try {
      if (!cR) return;
      LoadFrom(*cR);
      *result = VARIANT_TRUE;
    } catch (const runtime::Error&) {
      // What was read stays.
    }
  });
}

void vlMRUFileList::LoadFrom(_vlRegistry& registry) {
  SetText(registry, &_vlRegistry::put_ValueKey, "MaxCount");
  VARIANT_BOOL exists = VARIANT_FALSE;
  check(registry.get_KeyExists(&exists));
  if (!exists) return;
  Variant value;
  check(registry.put_ValueType(vlREG_DWORD));
  check(registry.get_Value(value.put()));
  SetMaxFileCount(value.to_long());
  if (m_lMaxFileCount <= 0) return;
  SetText(registry, &_vlRegistry::put_ValueKey, "Count");
  check(registry.get_Value(value.put()));
  // A damaged count must not reach past the entries the list has.
  m_lFileCount = std::clamp<LONG>(value.to_long(), 0, m_lMaxFileCount);
  check(registry.put_ValueType(vlREG_SZ));
  const LONG stored = m_lFileCount;
  m_lFileCount = 0;
  for (LONG i = 1; i <= stored; ++i) {
    SetText(registry, &_vlRegistry::put_ValueKey, FileValueName(i));
    check(registry.get_Value(value.put()));
    // A bare name (kept by an older version) names a page only in the folder it was opened
    // from: it is dropped, and the entries after it move up.
    std::string file = value.to_string();
    if (!file.starts_with(kPathSeparator)) continue;
    m_sFile[static_cast<size_t>(m_lFileCount++)] = std::move(file);
  }
}

const runtime::com::DispatchTable<vlMRUFileList>& vlMRUFileList::dispatch_table() {
  using namespace runtime::com;
  static const DispatchTable<vlMRUFileList> table{
      property_get<&vlMRUFileList::get_MaxFileCount>("MaxFileCount", dispidMaxFileCount),
      property_put<&vlMRUFileList::put_MaxFileCount>("MaxFileCount", dispidMaxFileCount),
      property_get<&vlMRUFileList::get_FileCount>("FileCount", dispidFileCount),
      property_get<&vlMRUFileList::get_file>("file", dispidfile, {"iIndex"}),
      property_get<&vlMRUFileList::get_FileExists>("FileExists", dispidFileExists, {"iIndex"}),
      property_get<&vlMRUFileList::get_MenuCaption>("MenuCaption", dispidMenuCaption, {"iIndex"}),
      method<&vlMRUFileList::AddFile>("AddFile", dispidAddFile, {"sfileName"}),
      method<&vlMRUFileList::Save>("Save", dispidSave, {"cR"}),
      method<&vlMRUFileList::Load>("Load", dispidLoad, {"cR"}),
  };
  return table;
}

}  // namespace vlcore
