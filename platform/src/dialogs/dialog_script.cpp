// The scripted answers of the common dialogs (platform/testing_common_dialogs.h).
#include "dialogs/dialog_script.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace platform::dialogs {
namespace {

// Process-wide state shared by the test-control functions and the running dialogs; the queue,
// callback and context are read and written under the mutex, while last and list are touched
// without it.
struct ScriptState {
  std::mutex mutex;
  // Answers wait in order: push appends at the back and next_scripted_answer takes the front.
  std::deque<ScriptedAnswer> answers;
  PTEST_DIALOG_SHOWN callback = nullptr;
  void* context = nullptr;
  PTEST_COMMON_DIALOG last{};
  // The shown list entries of the last dialog; last.listed holds their count.
  std::vector<std::string> list;
};

// A function-local static, so the state is built on first use.
ScriptState& state() {
  static ScriptState s;
  return s;
}

void push(ScriptedAnswer answer) {
  std::lock_guard lock(state().mutex);
  state().answers.push_back(std::move(answer));
}

}  // namespace

bool scripted_mode() {
  std::lock_guard lock(state().mutex);
  // Scripted as soon as an answer waits or a shown-callback is set, even when the queue is empty.
  return !state().answers.empty() || state().callback;
}

std::optional<ScriptedAnswer> next_scripted_answer() {
  std::lock_guard lock(state().mutex);
  if (state().answers.empty()) return std::nullopt;
  ScriptedAnswer answer = std::move(state().answers.front());
  state().answers.pop_front();
  return answer;
}

// The callback and context are copied under the lock and the call is made after it is released, so
// the callback may itself call the locking test functions without blocking on the non-recursive
// mutex.
void notify_dialog_shown(HWND dialog) {
  PTEST_DIALOG_SHOWN callback;
  void* context;
  {
    std::lock_guard lock(state().mutex);
    callback = state().callback;
    context = state().context;
  }
  if (callback) callback(dialog, context);
}

PTEST_COMMON_DIALOG& last_dialog() { return state().last; }

void begin_dialog_record(const char* kind) {
  // Resets the whole record and list, so fields the new dialog never sets read as zero or empty.
  state().last = PTEST_COMMON_DIALOG{};
  state().list.clear();
  set_record_text(state().last.kind, kind);
}

void set_record_text(char* field, size_t size, std::string_view text) {
  // Copies at most size - 1 bytes and always terminates, so size must be at least 1; for example
  // size 4 and "abcdef" store "abc".
  const size_t n = std::min(size - 1, text.size());
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

void set_record_list(std::vector<std::string> entries) {
  // Only the count goes into the record; the strings stay here for ptest_common_dialog_list_entry.
  state().last.listed = static_cast<int>(entries.size());
  state().list = std::move(entries);
}

}  // namespace platform::dialogs

using namespace platform::dialogs;

PLATFORM_API void ptest_script_open_file_dialog(LPCSTR path, DWORD filter_index, DWORD flags) {
  ScriptedAnswer answer;
  answer.kind = AnswerKind::File;
  answer.path = path ? path : "";
  answer.filter_index = filter_index;
  answer.flags = flags;
  push(std::move(answer));
}

// A default-built answer has kind Cancel.
PLATFORM_API void ptest_script_dialog_cancel(void) { push(ScriptedAnswer{}); }

PLATFORM_API void ptest_script_choose_color(COLORREF color, const COLORREF* custom) {
  ScriptedAnswer answer;
  answer.kind = AnswerKind::Color;
  answer.color = color;
  if (custom) {
    answer.custom.emplace();
    // Exactly 16 custom colours are copied, so custom must point at that many.
    std::copy(custom, custom + 16, answer.custom->begin());
  }
  push(std::move(answer));
}

PLATFORM_API void ptest_script_choose_font(LPCSTR face, INT point_size, LONG weight, BOOL italic, BOOL underline,
                                           BOOL strike_out, COLORREF color) {
  ScriptedAnswer answer;
  answer.kind = AnswerKind::Font;
  answer.face = face ? face : "";
  answer.point_size = point_size;
  answer.weight = weight;
  answer.italic = italic;
  answer.underline = underline;
  answer.strike_out = strike_out;
  answer.color = color;
  push(std::move(answer));
}

// Drops waiting answers and the callback but keeps the last dialog record and its list.
PLATFORM_API void ptest_clear_dialog_scripts(void) {
  std::lock_guard lock(state().mutex);
  state().answers.clear();
  state().callback = nullptr;
  state().context = nullptr;
}

PLATFORM_API int ptest_pending_dialog_answers(void) {
  std::lock_guard lock(state().mutex);
  return static_cast<int>(state().answers.size());
}

PLATFORM_API void ptest_on_common_dialog_shown(PTEST_DIALOG_SHOWN callback, void* context) {
  std::lock_guard lock(state().mutex);
  state().callback = callback;
  state().context = context;
}

PLATFORM_API BOOL ptest_last_common_dialog(PTEST_COMMON_DIALOG* info) {
  // A record whose kind is empty counts as none; the zero-initialised state starts that way.
  if (!info || state().last.kind[0] == '\0') return FALSE;
  *info = state().last;
  return TRUE;
}

PLATFORM_API BOOL ptest_common_dialog_list_entry(int index, LPSTR buffer, int size) {
  // Refuses a null or empty buffer and an index outside the current list; a longer entry is cut to
  // size - 1 characters.
  if (!buffer || size <= 0 || index < 0 || index >= static_cast<int>(state().list.size())) return FALSE;
  set_record_text(buffer, static_cast<size_t>(size), state().list[static_cast<size_t>(index)]);
  return TRUE;
}
