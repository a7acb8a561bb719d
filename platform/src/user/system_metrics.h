// What the window manager adds to the system metrics of the graphics side: the double-click
// time and where minimised windows are parked.
#pragma once

namespace platform::user {

constexpr unsigned kDefaultDoubleClickTime = 500;
// Where a minimised top-level window is parked.
constexpr int kMinimizedPosition = -32000;

}  // namespace platform::user
