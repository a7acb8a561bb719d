// Test control of the common dialogs: scripted answers and what the last dialog showed.
//
// Answers wait in one queue per process, taken in order by the dialogs that come up. A dialog
// that comes up while answers wait (or while a shown-callback is set) runs in scripted mode:
// whenever its message queue is empty it takes the next answer, and an answer goes through the
// same checks as the user's own (a file that must exist, the replace prompt, a typed pattern
// that refilters, a size outside the allowed range), so a refused answer leaves the dialog up
// for the next one. A scripted dialog that has no answer left is cancelled. A dialog that comes
// up with nothing scripted waits for the user.
#pragma once

#include "commdlg.h"
#include "wintypes.h"

// Open or save: the name typed into the file-name box (absolute, or relative to the folder the
// dialog shows; a folder enters it; a pattern such as "*.txt" refilters), the 1-based filter
// pair chosen (0 keeps the dialog's own choice) and the state of the read-only check box
// (OFN_READONLY in flags).
PLATFORM_API void ptest_script_open_file_dialog(LPCSTR path, DWORD filter_index, DWORD flags);
// Any dialog: the Cancel button.
PLATFORM_API void ptest_script_dialog_cancel(void);
// Colour: the colour chosen; custom (16 colours, or null) are the custom colours the user
// defined in the define-custom part (ignored when the dialog prevents opening it).
PLATFORM_API void ptest_script_choose_color(COLORREF color, const COLORREF* custom);
// Font: face, style and size as chosen (size in tenths of a point; weight 700 or more is bold),
// underline and strike-out and the colour of the effects part.
PLATFORM_API void ptest_script_choose_font(LPCSTR face, INT point_size, LONG weight, BOOL italic, BOOL underline,
                                           BOOL strike_out, COLORREF color);
// Drops the answers not taken yet and the shown-callback.
PLATFORM_API void ptest_clear_dialog_scripts(void);
// Answers not taken yet.
PLATFORM_API int ptest_pending_dialog_answers(void);

// Called once a dialog's window is up, before it takes input; the test may inject keys (they
// reach the dialog's focus) or inspect the window.
typedef void (*PTEST_DIALOG_SHOWN)(HWND dialog, void* context);
PLATFORM_API void ptest_on_common_dialog_shown(PTEST_DIALOG_SHOWN callback, void* context);

// What the last common dialog of the process showed.
struct PTEST_COMMON_DIALOG {
  char kind[16];            // "open", "save", "color", "font", "print", "pagesetup"
  char title[260];          // its caption
  char initial_dir[4096];   // the folder it came up in (open and save)
  char folder[4096];        // the folder it showed last
  char last_prompt[1024];   // the text of the last message box it put up, "" for none
  HWND owner;               // the owner window it was given (after the top-level walk)
  HWND hwnd;                // its own window (destroyed by now)
  RECT rect;                // its window rectangle on the screen
  BOOL owner_disabled;      // whether the owner was disabled while it was up
  DWORD filter_index;       // the filter pair it came up with (open and save)
  int refused;              // answers it refused (checks failed, pattern, folder)
  int listed;               // entries its file or font list showed last
  char initial_name[4096];  // the name it came up with in its file-name or face box
  LONG initial_height;      // font: the LOGFONT height it came up with (0 without one)
};
PLATFORM_API BOOL ptest_last_common_dialog(struct PTEST_COMMON_DIALOG* info);
// Entry i (0-based) of the list the last dialog showed ("[name]" for a folder), into buffer.
PLATFORM_API BOOL ptest_common_dialog_list_entry(int index, LPSTR buffer, int size);
