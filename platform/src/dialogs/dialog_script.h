// The scripted answers of the test-control interface and the record of the last dialog.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "commdlg.h"
#include "platform/testing_common_dialogs.h"

namespace platform::dialogs {

enum class AnswerKind { Cancel, File, Color, Font };

struct ScriptedAnswer {
  AnswerKind kind = AnswerKind::Cancel;
  // File
  std::string path;
  DWORD filter_index = 0;
  DWORD flags = 0;
  // Colour
  COLORREF color = 0;
  std::optional<std::array<COLORREF, 16>> custom;
  // Font
  std::string face;
  INT point_size = 0;
  LONG weight = 0;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
};

// Whether a dialog coming up now runs in scripted mode (answers wait or a callback is set).
bool scripted_mode();
std::optional<ScriptedAnswer> next_scripted_answer();
// Runs the test's shown-callback for a dialog that is up.
void notify_dialog_shown(HWND dialog);

// The record of the dialog that is up (or was last), filled as it runs.
PTEST_COMMON_DIALOG& last_dialog();
void begin_dialog_record(const char* kind);
void set_record_text(char* field, size_t size, std::string_view text);
template <size_t N>
void set_record_text(char (&field)[N], std::string_view text) {
  set_record_text(field, N, text);
}
void set_record_list(std::vector<std::string> entries);

}  // namespace platform::dialogs
