// Sizes of the classic window frame and the screen, as GetSystemMetrics reports them.
#pragma once

namespace platform::user {

constexpr int kBorderWidth = 1;
constexpr int kDialogFrameWidth = 3;
constexpr int kSizingFrameWidth = 4;
constexpr int kEdgeWidth = 2;
constexpr int kCaptionHeight = 19;
constexpr int kSmallCaptionHeight = 15;
constexpr int kMenuBarHeight = 19;
constexpr int kScrollBarSize = 16;
constexpr int kCaptionButtonWidth = 18;
constexpr int kCaptionButtonHeight = 18;
constexpr int kMinTrackWidth = 112;
constexpr int kMinTrackHeight = 27;
constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 24;
constexpr int kDoubleClickWidth = 4;
constexpr int kDoubleClickHeight = 4;
constexpr unsigned kDefaultDoubleClickTime = 500;
// Where a minimised top-level window is parked.
constexpr int kMinimizedPosition = -32000;

}  // namespace platform::user
