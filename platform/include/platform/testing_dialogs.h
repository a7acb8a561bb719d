// Test control of message boxes and of the platform's modal loops.
//
// A message box answers from the script when an answer is queued: MessageBoxA then records the
// box and returns the first queued answer without showing a window. With no answer queued the
// box runs for real, modal, and the test drives it with injected keys or clicks from its idle
// procedure (below), which the box's modal loop calls whenever its queue runs dry.
#pragma once

#include "wintypes.h"

// Queues an answer (IDOK, IDCANCEL, IDYES, ...) for the next message box. An answer that is
// not one of that box's buttons makes MessageBoxA fail (0, ERROR_INVALID_PARAMETER), so a
// script that does not fit the box shows up in the test instead of passing unnoticed.
PLATFORM_API void ptest_message_box_script(int answer);
// Forgets the answers not yet taken.
PLATFORM_API void ptest_message_box_clear_script(void);
// Forgets the queued answers, the count, the last box and the beeps, as in a new thread.
PLATFORM_API void ptest_message_box_reset(void);
// How many answers are still queued.
PLATFORM_API int ptest_message_box_script_left(void);
// How many message boxes were asked for, scripted or shown.
PLATFORM_API int ptest_message_box_count(void);
// The last message box: its text, caption (as shown, "Error" when none was given), style, owner
// and answer. Texts are cut to the buffer and NUL-terminated; any pointer may be null. FALSE
// when no box was asked for yet.
PLATFORM_API BOOL ptest_last_message_box(char* text, int text_size, char* caption, int caption_size, UINT* style,
                                         HWND* owner, int* answer);
// The window of the message box running now (the innermost), 0 when none runs.
PLATFORM_API HWND ptest_current_message_box(void);

// MessageBeep calls so far and the type of the last one.
PLATFORM_API int ptest_message_beep_count(void);
PLATFORM_API UINT ptest_last_message_beep(void);

// Called by the platform's modal loops (scroll-bar tracking MSGF_SCROLLBAR, message boxes
// MSGF_MESSAGEBOX) each time their queue is empty, before they wait; `modal` is the window the
// loop runs for. A test injects its next input here. Null removes it. Per thread.
typedef void (*PTEST_MODAL_IDLE_PROC)(HWND modal, UINT msgf, void* context);
PLATFORM_API void ptest_set_modal_idle_proc(PTEST_MODAL_IDLE_PROC proc, void* context);
