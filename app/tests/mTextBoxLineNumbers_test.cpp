/*
 * Tests DrawLineNumbers, which paints a line-number gutter in a picture box beside a text box. The
 * fixture builds a form with a locked multiline text box of 30 lines and a borderless picture box
 * laid over its left margin. It measures one text row in the picture box's font, and Rows redraws
 * the gutter and sorts each row band by counting window-text and button-shadow pixels. The cases
 * set selections and scroll positions and compare the pattern of dark and grey rows, and one case
 * checks the partial row at the bottom and the separator column.
 */
#include "mTextBoxLineNumbers.h"

#include "app_fixture.h"

#include "runtime/forms/forms.h"
#include "runtime/forms/picture_box.h"

#include <platform/testing.h>
#include <wingdi.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;

class frmGutter : public Form {
 public:
  frmGutter() : Form("frmGutter") {
    SetClientSize(6000, 3000);
    picLines.Move(15, 15, 375, 1500);
    picLines.SetBorderStyle(0);
    txtPreview.Move(0, 0, 5000, 2500);
    txtPreview.SetSavedProperties({{"MultiLine", true}, {"ScrollBars", LONG(3)}, {"Locked", true}});
  }
  TextBoxEx txtPreview{*this, "txtPreview"};
  PictureBox picLines{*this, "picLines"};
};

class LineNumbers : public apptest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // After a fatal failure in the base setup no form is built, and TearDown copes with the null
    // form.
    if (HasFatalFailure()) return;
    form = New<frmGutter>();
    form->Show();
    // The gutter lies over the editor's left margin, as the main window's layout puts it.
    form->picLines.ZOrder(0);
    // The shown form handles its pending messages before the text is set and the font is measured.
    ptest_pump_messages();
    std::string text;
    for (int i = 1; i <= 30; ++i) text += (i > 1 ? "\r\n" : "") + std::string("<META line ") + std::to_string(i) + ">";
    form->txtPreview.SetText(text);
    HDC dc = GetDC(form->picLines.hWnd());
    HGDIOBJ old = SelectObject(dc, font_handle(form->picLines.Font()));
    RECT measured{};
    // DT_CALCRECT only measures, and the height of the measured rectangle is taken as one gutter
    // row.
    DrawTextA(dc, "Hy", -1, &measured, DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(form->picLines.hWnd(), dc);
    lineHeight = measured.bottom - measured.top;
  }
  void TearDown() override {
    // Unload runs only for a loaded form, because SetUp may have stopped before the form was made.
    if (form && form->IsLoaded()) form->Unload();
    form.reset();
    EngineTest::TearDown();
  }
  // Which of the first visible rows are painted dark (window text) and which grey.
  std::string Rows(int count) {
    // The gutter is redrawn before each reading, so the pixels follow the current selection and
    // scroll position.
    DrawLineNumbers(form->picLines, form->txtPreview);
    HDC dc = form->picLines.hDC();
    RECT client{};
    GetClientRect(form->picLines.window(), &client);
    std::string rows;
    for (int i = 0; i < count; ++i) {
      // Each band leaves 2 pixels free at both sides: with lineHeight 15, row 2 spans y 30 to 45.
      RECT row{2, i * lineHeight, client.right - 2, (i + 1) * lineHeight};
      int dark = ptest_count_pixels(dc, &row, GetSysColor(COLOR_WINDOWTEXT));
      int grey = ptest_count_pixels(dc, &row, GetSysColor(COLOR_BTNSHADOW));
      // A band with both colours or with neither gives '?', so an empty row never passes as dark
      // or grey.
      rows += dark > 0 && grey == 0 ? 'D' : (grey > 0 && dark == 0 ? 'g' : '?');
    }
    return rows;
  }
  void Select(LONG start, LONG length) {
    form->txtPreview.SetSelStart(start);
    form->txtPreview.SetSelLength(length);
  }
  LONG LineStart(LONG line) {
    // EM_LINEINDEX gives the character index of a line's first character.
    return static_cast<LONG>(SendMessageA(form->txtPreview.hwnd(), EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  }
  ComPtr<frmGutter> form;
  LONG lineHeight = 0;
};

TEST_F(LineNumbers, TheSelectedLinesAreDarkAndTheRestGrey) {
  ASSERT_GT(lineHeight, 0);
  // A selection from the start of firstLine to `into` characters into lastLine (0-based lines).
  struct Case {
    const char* what;
    LONG firstLine, lastLine, into;
    const char* rows;
  };
  const Case cases[] = {
      {"lines 3 to 5", 2, 4, 3, "ggDDDg"},
      {"one character", 2, 2, 1, "ggDggg"},
      {"no selection", 0, 0, 0, "Dggggg"},
  };
  for (const Case& c : cases) {
    Select(LineStart(c.firstLine), LineStart(c.lastLine) + c.into - LineStart(c.firstLine));
    EXPECT_EQ(Rows(6), c.rows) << c.what;
  }
}

TEST_F(LineNumbers, ACurrentLineAboveTheFirstVisibleLeavesAllGrey) {
  Select(LineStart(1), LineStart(6) - LineStart(1));
  SendMessageA(form->txtPreview.hwnd(), EM_LINESCROLL, 0, 3);
  ASSERT_EQ(form->txtPreview.FirstVisibleLine(), 3);
  EXPECT_EQ(Rows(4), "gggg");
}

TEST_F(LineNumbers, OnlyWholeRowsAreDrawnAndTheSeparatorIsGrey) {
  DrawLineNumbers(form->picLines, form->txtPreview);
  HDC dc = form->picLines.hDC();
  RECT client{};
  GetClientRect(form->picLines.window(), &client);
  // Integer division: a client height of 100 with lineHeight 15 gives 6 whole rows, so y 90 to 100
  // must hold no grey.
  const int rows = client.bottom / lineHeight;
  RECT below{2, rows * lineHeight, client.right - 2, client.bottom};
  EXPECT_EQ(ptest_count_pixels(dc, &below, GetSysColor(COLOR_BTNSHADOW)), 0) << "a row that does not fit stays empty";
  RECT separator{client.right - 1, 0, client.right, client.bottom};
  // The separator is the rightmost pixel column and must be grey in every one of its client.bottom
  // pixels.
  EXPECT_EQ(ptest_count_pixels(dc, &separator, GetSysColor(COLOR_BTNSHADOW)), client.bottom);
}

}  // namespace
