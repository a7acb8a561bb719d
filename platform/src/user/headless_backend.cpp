// The headless display: a virtual 1280 x 1024 screen without desktop bars, so its work area is
// the whole screen (the graphics side's default too). Windows are recorded, nothing is shown;
// waiting is a poll on the thread's wake descriptor.
#include <poll.h>

#include <map>
#include <mutex>
#include <string>

#include "user/display_backend.h"

namespace platform::user {
namespace {

constexpr LONG kScreenWidth = 1280;
constexpr LONG kScreenHeight = 1024;

class HeadlessBackend final : public DisplayBackend {
 public:
  const char* name() const override { return "headless"; }
  RECT screen_rect() const override { return RECT{0, 0, kScreenWidth, kScreenHeight}; }
  RECT work_area() const override { return RECT{0, 0, kScreenWidth, kScreenHeight}; }

  DisplayWindowId create_window(const DisplayWindowInfo& info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    DisplayWindowId id = ++last_id_;
    windows_[id] = Record{info.rect, false, std::string(info.title)};
    return id;
  }
  void destroy_window(DisplayWindowId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(id);
  }
  void show_window(DisplayWindowId id, bool visible) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = windows_.find(id); it != windows_.end()) it->second.visible = visible;
  }
  void move_window(DisplayWindowId id, const RECT& rect) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = windows_.find(id); it != windows_.end()) it->second.rect = rect;
  }
  void set_title(DisplayWindowId id, std::string_view title) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = windows_.find(id); it != windows_.end()) it->second.title.assign(title);
  }
  void restack(DisplayWindowId, DisplayWindowId) override {}
  void present(DisplayWindowId, const uint32_t*, int, int, int, const RECT&) override {}
  void warp_cursor(POINT) override {}

  void process_events() override {}
  void wait_events(int wake_fd, int timeout_ms) override {
    pollfd fd{wake_fd, POLLIN, 0};
    poll(&fd, wake_fd >= 0 ? 1 : 0, timeout_ms);
  }

 private:
  struct Record {
    RECT rect;
    bool visible;
    std::string title;
  };
  // Windows of several threads may come and go at once.
  std::mutex mutex_;
  std::map<DisplayWindowId, Record> windows_;
  DisplayWindowId last_id_ = 0;
};

}  // namespace

std::unique_ptr<DisplayBackend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform::user
