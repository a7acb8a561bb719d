// The library's own module handle, for loading images and resources through the platform.
#pragma once

#include "wintypes.h"

namespace vlcore {

HINSTANCE LibraryInstance();

}  // namespace vlcore
