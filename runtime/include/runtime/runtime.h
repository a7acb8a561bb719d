// Everything of the runtime that is not a form or a control: strings and conversions, Format,
// dates, file numbers and the file system, App and Command, Err, the string table, Environ,
// Shell and DoEvents.
#pragma once

#include "runtime/app.h"
#include "runtime/command_line.h"
#include "runtime/conversion.h"
#include "runtime/date_time.h"
#include "runtime/err.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/file_system.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/interaction.h"
#include "runtime/resource_strings.h"
#include "runtime/strings.h"
