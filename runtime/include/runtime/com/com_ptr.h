// ComPtr<T>: one counted reference to a COM interface (the platform's, see platform/com_ptr.h).
#pragma once

#include "platform/com_ptr.h"

namespace runtime::com {

using platform::com::adopt;
using platform::com::ComPtr;

}  // namespace runtime::com
