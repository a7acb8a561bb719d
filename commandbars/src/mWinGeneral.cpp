/*
 * Accepts trace texts and drops them; the procedure body is empty.
 */
#include "mWinGeneral.h"

namespace mWinGeneral {

void TraceText(std::string_view) {}

}  // namespace mWinGeneral
