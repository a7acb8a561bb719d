#include "user/display_backend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "gdi/display.h"

namespace platform::user {
namespace {

std::vector<DisplayBackendFactory>& factories() {
  static std::vector<DisplayBackendFactory> list;
  return list;
}

std::unique_ptr<DisplayBackend> choose_backend() {
  const char* forced = std::getenv("QUORVEL_DISPLAY");
  if (!(forced && std::strcmp(forced, "headless") == 0)) {
    for (auto& factory : factories())
      if (auto backend = factory()) return backend;
  }
  return make_headless_backend();
}

}  // namespace

void register_display_backend(DisplayBackendFactory factory) { factories().push_back(std::move(factory)); }

DisplayBackend& display() {
  static std::unique_ptr<DisplayBackend> backend = [] {
    auto chosen = choose_backend();
    // The graphics side reports the same screen in its metrics.
    RECT screen = chosen->screen_rect();
    gdi::set_display_geometry(SIZE{screen.right - screen.left, screen.bottom - screen.top}, chosen->work_area());
    return chosen;
  }();
  return *backend;
}

}  // namespace platform::user
