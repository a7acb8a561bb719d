// The library's error numbers, source texts and the raiser shared by subclassing and timers.
#pragma once

#include "runtime/error.h"
#include "wintypes.h"

#include <string_view>

namespace vlcore {

using runtime::kObjectErrorBase;

// Subclassing.
inline constexpr LONG kErrCantSubclass = 13081;
inline constexpr LONG kErrAlreadyHandled = 13082;
inline constexpr LONG kErrInvalidWindow = 13083;
inline constexpr LONG kErrExternalWindow = 13084;
// The registry: raised as it is, not added to the object-error base; listing sub-keys that fails
// is added to it.
inline constexpr LONG kErrRegistry = 26001;
inline constexpr LONG kErrEnumerateSections = 27050;
// Timers (EErrorTimer).
inline constexpr LONG kErrTooManyTimers = 13651;
inline constexpr LONG kErrCantCreateTimer = 13652;

// Source texts: the library's file name and a class word.
inline constexpr std::string_view kWindowProcSource = "vlcore.WindowProc";
inline constexpr std::string_view kRegistrySource = "vlcore.cRegistry";
inline constexpr std::string_view kPopupMenuSource = "vlcore.cPopupMenu";
inline constexpr std::string_view kImageListSource = "vlcore.wraxImageList";

// The description the subclass and timer raiser gives a number; "" for one it does not know.
std::string_view WindowProcErrorDescription(LONG number);

// The subclass and timer raiser: a number up to 1000 is raised as it is, without description
// or source; a larger one as the object-error base plus the number, with the source
// "vlcore.WindowProc" and the number's description.
[[noreturn]] void RaiseWindowProcError(LONG number);

}  // namespace vlcore
