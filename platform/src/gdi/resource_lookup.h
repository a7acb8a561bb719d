// Resource seam: where the image loaders get the bytes of a module's resources.
//
// The module and resource engineer's FindResourceA/LoadResource plug in with
// set_resource_lookup; until then (and after it, for what it does not find) the lookup answers
// from resources registered by tests (ptest_register_resource), else "not found". Names and
// types are numbers (IS_INTRESOURCE) or texts, compared case-insensitively as on Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "wintypes.h"

namespace platform::gdi {

using ResourceBytes = std::span<const uint8_t>;
using ResourceLookup = std::optional<ResourceBytes> (*)(HINSTANCE module, LPCSTR type, LPCSTR name);

// The bytes of resource `name` of `type` in `module`; they stay valid while the module is
// loaded. Nothing when there is no such resource.
std::optional<ResourceBytes> find_resource_bytes(HINSTANCE module, LPCSTR type, LPCSTR name);
void set_resource_lookup(ResourceLookup lookup);

}  // namespace platform::gdi
