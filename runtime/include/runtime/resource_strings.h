// LoadResString: a text of the program's string table by number.
//
//   runtime::LoadResString(1003)   -> "Document saved"
//
// A number with no string raises 326, "Resource with identifier '1003' not found"; a string
// that is there but empty gives "".
#pragma once

#include <wintypes.h>

#include <string>

namespace runtime {

std::string LoadResString(LONG id);
// The same from another module's string table (a component's own resources).
std::string LoadResString(HMODULE module, LONG id);

}  // namespace runtime
