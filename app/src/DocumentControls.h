// Whether the forms runtime offers the text box and check box the document window is made of.
// Until it does, the program has no document windows: the main window says so when asked for
// one (frmMain::CreateDocument).
#pragma once

#if __has_include("runtime/forms/text_box.h") && __has_include("runtime/forms/check_box.h")
#define QUORTESH_DOCUMENT_WINDOWS 1
#include "runtime/forms/check_box.h"
#include "runtime/forms/text_box.h"
#else
#define QUORTESH_DOCUMENT_WINDOWS 0
#endif
