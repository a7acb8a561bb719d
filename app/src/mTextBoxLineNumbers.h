// The line numbers of the META preview: painted into a narrow picture box beside the editor,
// the numbers from the current line to the last selected line in the window-text colour and the
// others grey, with a grey separator on the right.
//
//   DrawLineNumbers(picLines, txtMetaElements);
#pragma once

#include "TextBoxEx.h"
#include "TranslateColor.h"

#include "runtime/forms/picture_box.h"

// Paints the numbers of the editor's visible lines. With bOnlyWhenChanged a gutter that shows
// these very numbers already (the same lines, selection and size) is left as it is: a key typed
// into a field changes one line of the preview, seldom its numbers.
void DrawLineNumbers(runtime::forms::PictureBox& picLines, TextBoxEx& txtBox, bool bOnlyWhenChanged = false);
