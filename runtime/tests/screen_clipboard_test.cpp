/*
 * Tests the Clipboard and Screen objects on the platform. Clipboard text comes back byte for byte,
 * quotes and non-ASCII text included, and an empty text reads back as empty. Screen sizes are the
 * system metrics in twips, at 15 per pixel. ActiveForm follows a shown form once messages are
 * pumped. Screen.MousePointer overrides each form's own pointer until it is set back to rtDefault.
 */
#include "runtime/forms/clipboard.h"
#include "runtime/forms/forms.h"

#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;

TEST(Clipboard, TextGoesThereAndBack) {
  Clipboard().Clear();
  EXPECT_FALSE(Clipboard().HasText());
  EXPECT_EQ(Clipboard().GetText(), "");
  Clipboard().SetText("<meta name=\"author\" content=\"Größe\">");
  EXPECT_TRUE(Clipboard().HasText());
  EXPECT_EQ(Clipboard().GetText(), "<meta name=\"author\" content=\"Größe\">");
  Clipboard().SetText("");
  EXPECT_EQ(Clipboard().GetText(), "");
}

TEST(Screen, MeasuresInTwipsAndKnowsTheActiveForm) {
  // Twips are 15 per pixel, so a screen 1920 pixels wide gives 28800.
  EXPECT_DOUBLE_EQ(Screen().Width(), GetSystemMetrics(SM_CXSCREEN) * 15.0);
  EXPECT_DOUBLE_EQ(Screen().Height(), GetSystemMetrics(SM_CYSCREEN) * 15.0);
  struct frmOne : Form {
    frmOne() : Form("frmOne") {}
  };
  ComPtr<frmOne> form = New<frmOne>();
  form->Show();
  // Activation arrives as window messages, so ActiveForm is checked only after they are pumped.
  ptest_pump_messages();
  EXPECT_EQ(Screen().ActiveForm(), form.get());
  form->Unload();
}

TEST(Screen, TheHourglassShowsOverEveryWindow) {
  struct frmOne : Form {
    frmOne() : Form("frmOne") { SetMousePointer(rtIbeam); }
  };
  ComPtr<frmOne> form = New<frmOne>();
  form->Show();
  HWND hwnd = form->hWnd();
  auto cursor_over_client = [&] {
    // Sends the WM_SETCURSOR that a mouse move over the client area would send. The cursor read
    // back is then the one the form's handler chose.
    SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  EXPECT_EQ(cursor_over_client(), LoadCursorA(nullptr, IDC_IBEAM)) << "the form's own pointer";
  Screen().SetMousePointer(rtHourglass);
  // The screen pointer changes the cursor at once, without waiting for a mouse move.
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT)) << "at once";
  EXPECT_EQ(cursor_over_client(), LoadCursorA(nullptr, IDC_WAIT));
  Screen().SetMousePointer(rtDefault);
  EXPECT_EQ(cursor_over_client(), LoadCursorA(nullptr, IDC_IBEAM));
  form->Unload();
}

}  // namespace
