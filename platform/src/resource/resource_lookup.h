// Internal access to compiled resources, for the image loaders and the string table.
#pragma once

#include <cstdint>
#include <span>

#include "wintypes.h"

namespace platform {

// The bytes of resource (type, name) of a module (0 = the program), empty when it has none.
std::span<const uint8_t> find_resource_bytes(HMODULE module, LPCSTR type, LPCSTR name);

}  // namespace platform
