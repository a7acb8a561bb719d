/*
 * Chooses the process's display back end once, on first use, and publishes it through an atomic
 * pointer so that later calls skip the lock. Registered factories are tried in order unless
 * QUORVEL_DISPLAY is "headless"; the first one that returns non-null wins, and otherwise the
 * headless back end is used. The screen geometry is handed to the graphics side before the pointer
 * is published.
 */
#include "user/display_backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "gdi/display.h"

namespace platform::user {
namespace {

// A function-local static, so factories registered from static initialisers of other files find
// the list already built.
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

std::mutex g_choice_mutex;
std::unique_ptr<DisplayBackend> g_backend;  // guarded by g_choice_mutex
std::atomic<DisplayBackend*> g_in_use{nullptr};

}  // namespace

void register_display_backend(DisplayBackendFactory factory) { factories().push_back(std::move(factory)); }

DisplayBackend& display() {
  DisplayBackend* in_use = g_in_use.load(std::memory_order_acquire);
  if (in_use) return *in_use;
  std::lock_guard<std::mutex> lock(g_choice_mutex);
  if (!g_backend) {
    g_backend = choose_backend();
    // The graphics side reports the same screen in its metrics.
    RECT screen = g_backend->screen_rect();
    gdi::set_display_geometry(SIZE{screen.right - screen.left, screen.bottom - screen.top}, g_backend->work_area());
    g_in_use.store(g_backend.get(), std::memory_order_release);
  }
  return *g_backend;
}

void reset_display() {
  std::lock_guard<std::mutex> lock(g_choice_mutex);
  g_in_use.store(nullptr, std::memory_order_release);
  g_backend.reset();
}

}  // namespace platform::user
