// The command bars' trace procedure. Trace texts say what the bars did; the shipped program
// keeps no log, so the procedure does nothing with them.
#pragma once

#include <string_view>

namespace mWinGeneral {

void TraceText(std::string_view sText);

}  // namespace mWinGeneral
