// The custom number and date formats behind runtime::Format.
#pragma once

#include "runtime/date_time.h"

#include <string>
#include <string_view>

namespace runtime::internal {

// A custom number format of up to three sections (positive;negative;zero).
std::string format_number(double value, std::string_view format);
// A custom date format.
std::string format_date(DateTime value, std::string_view format);
// True when the format holds date or time parts and no digit placeholders.
bool is_date_format(std::string_view format);

}  // namespace runtime::internal
