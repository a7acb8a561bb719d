/*
 * Looks up resource bytes in the module's compiled resources first, then in a process-wide map
 * that tests fill and empty. The map is keyed by the module handle's value plus the type and name
 * normalised by key_of. Spans returned from the map point into its stored vectors and stay valid
 * until that entry is replaced or the map is cleared.
 */
#include "gdi/resource_lookup.h"

#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <tuple>
#include <vector>

#include "platform/testing_gdi.h"
#include "winres.h"
#include "winuser_draw.h"

namespace platform::gdi {

namespace {

// A resource name or type as a comparable key: "#n" for numbers, the upper-cased text otherwise.
std::string key_of(LPCSTR name) {
  // The number 5 becomes "#5", the same key the text "#5" keeps below, so a numeric id and its
  // text form find one entry.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(unsigned(reinterpret_cast<uintptr_t>(name)));
  std::string s(name);
  if (s.size() > 1 && s[0] == '#') return s;  // "#123" names the number 123, as on Windows
  for (char& c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

using Key = std::tuple<uintptr_t, std::string, std::string>;

std::map<Key, std::vector<uint8_t>>& test_resources() {
  static std::map<Key, std::vector<uint8_t>> resources;
  return resources;
}

}  // namespace

std::optional<ResourceBytes> find_resource_bytes(HINSTANCE module, LPCSTR type, LPCSTR name) {
  if (!type || !name) return std::nullopt;
  if (HRSRC info = FindResourceA(module, name, type)) {
    HGLOBAL loaded = LoadResource(module, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, info);
    // A compiled resource with no data or zero size falls through to the test map.
    if (data && size) return ResourceBytes(static_cast<const uint8_t*>(data), size);
  }
  auto& resources = test_resources();
  auto it = resources.find(Key{reinterpret_cast<uintptr_t>(module), key_of(type), key_of(name)});
  if (it == resources.end()) return std::nullopt;
  return ResourceBytes(it->second.data(), it->second.size());
}

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL ptest_register_resource(HINSTANCE module, LPCSTR type, LPCSTR name, const void* data, size_t size) {
  // Null data is accepted only with size 0, which registers an empty resource.
  if (!type || !name || (!data && size)) return FALSE;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Registering the same key again replaces the stored bytes. The bytes are copied into the
  // vector, so the caller's buffer need not outlive the call.
  test_resources()[Key{reinterpret_cast<uintptr_t>(module), key_of(type), key_of(name)}] =
      std::vector<uint8_t>(bytes, bytes + size);
  return TRUE;
}

void ptest_clear_resources(void) { test_resources().clear(); }
