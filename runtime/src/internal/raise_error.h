// How the runtime's functions raise their errors: the classic number, the runtime's text for
// it and the program's name as the source, as the classic runtime reports its own errors.
#pragma once

#include <wintypes.h>

#include <string>

namespace runtime::internal {

[[noreturn]] void raise_error(LONG number);
[[noreturn]] void raise_error(LONG number, std::string description);

}  // namespace runtime::internal
