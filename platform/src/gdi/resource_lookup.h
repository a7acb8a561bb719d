// Resource seam: where the image loaders get the bytes of a module's resources. The lookup asks
// the module's compiled resources (FindResourceA, LoadResource), then the resources a test
// registered (ptest_register_resource), else answers "not found". Names and types are numbers
// (IS_INTRESOURCE) or texts, compared case-insensitively as on Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "wintypes.h"

namespace platform::gdi {

using ResourceBytes = std::span<const uint8_t>;

// The bytes of resource `name` of `type` in `module`; they stay valid while the module is
// loaded. Nothing when there is no such resource.
std::optional<ResourceBytes> find_resource_bytes(HINSTANCE module, LPCSTR type, LPCSTR name);

}  // namespace platform::gdi
