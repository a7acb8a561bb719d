#include "user/primary_selection.h"

#include <mutex>

#include "user/display_backend.h"

namespace platform::user {
namespace {

// The display asks for the text from its event thread, which may not be the one that set it.
struct Primary {
  std::mutex mutex;
  std::optional<std::string> own;
};

Primary& primary() {
  static Primary p;
  return p;
}

}  // namespace

void set_primary_selection(std::string_view text) {
  {
    std::lock_guard<std::mutex> lock(primary().mutex);
    primary().own = std::string(text);
  }
  display().claim_primary();
}

std::optional<std::string> primary_selection_text() {
  {
    std::lock_guard<std::mutex> lock(primary().mutex);
    if (primary().own) return primary().own;
  }
  return display().read_foreign_primary();
}

void primary_selection_lost_to_display() {
  std::lock_guard<std::mutex> lock(primary().mutex);
  primary().own.reset();
}

std::optional<std::string> primary_text_for_display() {
  std::lock_guard<std::mutex> lock(primary().mutex);
  return primary().own;
}

}  // namespace platform::user
