#include "gdi/error.h"

#if __has_include("winbase.h")
#include "winbase.h"
#define QUORVEL_HAVE_LAST_ERROR 1
#endif

namespace platform::gdi {

void set_error(DWORD code) {
#ifdef QUORVEL_HAVE_LAST_ERROR
  SetLastError(code);
#else
  (void)code;  // the kernel's last-error slot is not part of this build yet
#endif
}

}  // namespace platform::gdi
