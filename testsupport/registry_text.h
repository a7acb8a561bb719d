// Text values in the test's registry, read and written past the code under test.
#pragma once

#include "winreg.h"

#include <optional>
#include <string>

namespace testsupport {

// Writes a REG_SZ value (name null: the key's default value) under root\path, creating the key.
LSTATUS WriteRegistryText(HKEY root, const std::string& path, const char* name, const std::string& text);
// A REG_SZ value without its terminator; nothing when the key or a text value is missing.
std::optional<std::string> ReadRegistryText(HKEY root, const std::string& path, const char* name);

}  // namespace testsupport
