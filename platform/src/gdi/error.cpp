/*
 * Sends the graphics layer's failure codes to SetLastError.
 */
#include "gdi/error.h"

#include "winbase.h"

namespace platform::gdi {

void set_error(DWORD code) { SetLastError(code); }

}  // namespace platform::gdi
