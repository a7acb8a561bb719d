#include "internal/raise_error.h"

#include "runtime/app.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <utility>

namespace runtime::internal {
namespace {

// Texts of the file errors that the shared table of runtime texts does not hold.
std::string own_description(LONG number) {
  switch (number) {
    case kErrBadRecordLength: return "Bad record length";
    case kErrBadRecordNumber: return "Bad record number";
    case kErrRenameAcrossDrives: return "Can't rename with different drive";
    default: return {};
  }
}

}  // namespace

void raise_error(LONG number) { raise_error(number, own_description(number)); }

void raise_error(LONG number, std::string description) {
  runtime::raise(number, App().EXEName(), std::move(description));
}

}  // namespace runtime::internal
