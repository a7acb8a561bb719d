#include "vlErrors.h"

#include "runtime/error.h"

#include <string>

namespace vlcore {
namespace {

// Up to here a number is one of the runtime's own and is raised as it is.
constexpr LONG kLastPlainNumber = 1000;

struct Description {
  LONG number;
  std::string_view text;
};

constexpr Description kDescriptions[] = {
    {kErrCantSubclass, "Can't subclass window"},
    {kErrAlreadyHandled, "Message already handled by another class"},
    {kErrInvalidWindow, "Invalid window"},
    {kErrExternalWindow, "Can't modify external window"},
    {kErrTooManyTimers, "No more than 10 timers allowed per class"},
    {kErrCantCreateTimer, "Can't create system timer"},
};

}  // namespace

std::string_view WindowProcErrorDescription(LONG number) {
  for (const Description& d : kDescriptions)
    if (d.number == number) return d.text;
  return {};
}

void RaiseWindowProcError(LONG number) {
  if (number <= kLastPlainNumber) runtime::raise(number);
  runtime::raise(kObjectErrorBase + number, std::string(kWindowProcSource),
                 std::string(WindowProcErrorDescription(number)));
}

}  // namespace vlcore
