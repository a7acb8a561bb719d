// The line numbers of the META preview: painted into a narrow picture box beside the editor,
// the numbers from the current line to the last selected line in the window-text colour and the
// others grey, with a grey separator on the right.
//
//   DrawLineNumbers(picLines, txtMetaElements);
#pragma once

#include "TextBoxEx.h"
#include "TranslateColor.h"

#include "runtime/forms/picture_box.h"

// Paints the numbers of the editor's visible lines; nothing is kept between paints.
void DrawLineNumbers(runtime::forms::PictureBox& picLines, TextBoxEx& txtBox);
