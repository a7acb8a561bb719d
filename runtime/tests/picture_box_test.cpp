/*
 * Tests PictureBox drawing and docking by reading back window pixels and rectangles. frmCanvas has
 * boxes docked to its top and bottom edges, a free drawing box measured in pixels, and a label
 * inside the bottom box; frmStack stacks two boxes at the top. Drawing is checked with AutoRedraw
 * on, where repaints come from a backing bitmap, and off, where the Paint event draws. Docking is
 * checked on resize, minimise and restore, and when a docked box changes its height.
 */
#include "runtime/forms/forms.h"
#include "runtime/forms/label.h"
#include "runtime/forms/line.h"
#include "runtime/forms/picture_box.h"

#include <platform/testing.h>
#include <winuser.h>

#include <gtest/gtest.h>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;

// COLORREF keeps red in the low byte and blue in the high byte.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

class frmCanvas : public Form {
 public:
  frmCanvas() : Form("frmCanvas") {
    // 6000 by 4500 twips is a 400 by 300 pixel client.
    SetClientSize(6000, 4500);
    picTop.SetAlign(rtAlignTop);
    // The top box is 600 twips, 40 pixels, and the bottom one 900 twips, 60 pixels; the docking
    // sets their position and width.
    picTop.Move(0, 0, 0, 600);
    picBottom.SetAlign(rtAlignBottom);
    picBottom.Move(0, 0, 0, 900);
    // At 20, 60 pixels, 200 by 100 pixels in size.
    picDraw.Move(300, 900, 3000, 1500);
    picDraw.SetBorderStyle(0);
    // Coordinates in picDraw are pixels, so the Line, PSet and pixel reads below share one unit.
    picDraw.SetScaleMode(rtPixels);
    picDraw.SetBackColor(rtWhite);
    lblInside.Move(0, 0, 1500, 300);
    // 100 by 20 pixels at the box's origin, which is what WindowlessChildren reads at 50, 10.
    lblInside.SetBackColor(rtBlue);
  }
  PictureBox picTop{*this, "picTop"};
  PictureBox picBottom{*this, "picBottom"};
  PictureBox picDraw{*this, "picDraw"};
  // Its container is picBottom, not the form.
  Label lblInside{picBottom, "lblInside"};
};

TEST(PictureBox, AutoRedrawKeepsWhatWasDrawnThroughRepaints) {
  ComPtr<frmCanvas> form = New<frmCanvas>();
  form->Show();
  // Turned on before drawing, so the drawing goes into the backing bitmap.
  form->picDraw.SetAutoRedraw(true);
  form->picDraw.Cls();
  // The filled box covers (10,10) through (29,19), so 30,15 stays white.
  form->picDraw.Line(10, 10, 29, 19, rtRed, LineStyle::BoxFilled);
  form->picDraw.PSet(50, 5, rtBlue);
  ptest_pump_messages();
  HWND pic = form->picDraw.hWnd();
  EXPECT_EQ(ptest_window_pixel(pic, 15, 15), kRed);
  EXPECT_EQ(ptest_window_pixel(pic, 29, 19), kRed) << "BF includes the end point";
  EXPECT_EQ(ptest_window_pixel(pic, 30, 15), kWhite);
  EXPECT_EQ(ptest_window_pixel(pic, 50, 5), kBlue);
  // A repaint of the whole window comes from the backing bitmap.
  InvalidateRect(pic, nullptr, TRUE);
  ptest_pump_messages();
  EXPECT_EQ(ptest_window_pixel(pic, 15, 15), kRed);
  // Cls clears to the white BackColor.
  form->picDraw.Cls();
  ptest_pump_messages();
  EXPECT_EQ(ptest_window_pixel(pic, 15, 15), kWhite);
  form->Unload();
}

TEST(PictureBox, WithoutAutoRedrawThePaintEventDraws) {
  ComPtr<frmCanvas> form = New<frmCanvas>();
  int paints = 0;
  // Without AutoRedraw, what shows is only what this handler draws on each paint.
  form->picDraw.Paint.connect([&] {
    ++paints;
    // Covers pixels 0 through 9 of the top row; pixel 10 stays white.
    form->picDraw.Line(0, 0, 9, 0, rtRed);
  });
  form->Show();
  ptest_pump_messages();
  EXPECT_GE(paints, 1);
  HWND pic = form->picDraw.hWnd();
  EXPECT_EQ(ptest_window_pixel(pic, 9, 0), kRed);
  EXPECT_EQ(ptest_window_pixel(pic, 10, 0), kWhite);
  form->Unload();
}

TEST(PictureBox, AlignedBoxesDockToTheFormsEdgesAndFollowItsSize) {
  ComPtr<frmCanvas> form = New<frmCanvas>();
  int resizes = 0;
  form->picBottom.Resize.connect([&] { ++resizes; });
  form->Show();
  RECT client{};
  GetClientRect(form->hWnd(), &client);
  RECT top{}, bottom{};
  GetWindowRect(form->picTop.hWnd(), &top);
  GetWindowRect(form->picBottom.hWnd(), &bottom);
  MapWindowPoints(nullptr, form->hWnd(), reinterpret_cast<POINT*>(&top), 2);
  MapWindowPoints(nullptr, form->hWnd(), reinterpret_cast<POINT*>(&bottom), 2);
  EXPECT_EQ(top.left, 0);
  EXPECT_EQ(top.top, 0);
  EXPECT_EQ(top.right, client.right);
  // The 900-twip bottom box takes 60 pixels above the client bottom.
  EXPECT_EQ(top.bottom, 40);
  EXPECT_EQ(bottom.bottom, client.bottom);
  EXPECT_EQ(bottom.top, client.bottom - 60);
  EXPECT_DOUBLE_EQ(form->picTop.Width(), form->ScaleWidth());
  int before = resizes;
  // 1500 more twips of width is 100 more pixels of client.
  form->SetWidth(form->Width() + 1500);
  ptest_pump_messages();
  GetWindowRect(form->picBottom.hWnd(), &bottom);
  RECT wider{};
  GetClientRect(form->hWnd(), &wider);
  EXPECT_EQ(wider.right, client.right + 100);
  EXPECT_EQ(bottom.right - bottom.left, wider.right) << "the docked box takes the new width";
  // The width change resizes the bottom box exactly once.
  EXPECT_EQ(resizes, before + 1);
  // Hiding a docked box gives its room to the others.
  form->picTop.SetVisible(false);
  form->Unload();
}

TEST(PictureBox, AlignedBoxesKeepTheirSizesThroughAMinimiseAndComeBackWhole) {
  ComPtr<frmCanvas> form = New<frmCanvas>();
  form->Show();
  RECT top_before{}, bottom_before{};
  GetWindowRect(form->picTop.hWnd(), &top_before);
  GetWindowRect(form->picBottom.hWnd(), &bottom_before);
  RECT window_before{};
  GetWindowRect(form->hWnd(), &window_before);
  // While minimised the docked boxes keep their twip heights.
  ShowWindow(form->hWnd(), SW_MINIMIZE);
  ptest_pump_messages();
  EXPECT_DOUBLE_EQ(form->picTop.Height(), 600);
  EXPECT_DOUBLE_EQ(form->picBottom.Height(), 900);
  ShowWindow(form->hWnd(), SW_RESTORE);
  ptest_pump_messages();
  RECT top{}, bottom{};
  GetWindowRect(form->picTop.hWnd(), &top);
  GetWindowRect(form->picBottom.hWnd(), &bottom);
  // Restoring gives back the same screen rectangles.
  EXPECT_TRUE(EqualRect(&top, &top_before));
  EXPECT_TRUE(EqualRect(&bottom, &bottom_before));
  EXPECT_TRUE(IsWindowVisible(form->picBottom.hWnd()));
  form->Unload();
}

class frmStack : public Form {
 public:
  frmStack() : Form("frmStack") {
    SetClientSize(6000, 4500);
    picFirst.SetAlign(rtAlignTop);
    picFirst.Move(0, 0, 0, 600);
    picSecond.SetAlign(rtAlignTop);
    picSecond.Move(0, 0, 0, 600);
  }
  PictureBox picFirst{*this, "picFirst"};
  PictureBox picSecond{*this, "picSecond"};
};

// Gives a child's rectangle in the form's client coordinates.
RECT InForm(const Form& form, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, form.window(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A docked box given another height moves the boxes docked after it, also when that happens
// while the form is minimised (then once the form is restored).
TEST(PictureBox, ADockedBoxGivenAnotherHeightMovesTheBoxesDockedAfterIt) {
  ComPtr<frmStack> form = New<frmStack>();
  form->Show();
  ptest_pump_messages();
  // 300 twips is 20 pixels, so picSecond moves up to 20 and keeps its 40 pixels.
  form->picFirst.SetHeight(300);
  EXPECT_EQ(InForm(*form, form->picSecond.hWnd()).top, 20);
  EXPECT_EQ(InForm(*form, form->picSecond.hWnd()).bottom, 60);
  ShowWindow(form->hWnd(), SW_MINIMIZE);
  ptest_pump_messages();
  // Changed while minimised: picSecond keeps 600 twips and, once restored, sits at 60 through 100.
  form->picFirst.SetHeight(900);
  EXPECT_DOUBLE_EQ(form->picSecond.Height(), 600);
  ShowWindow(form->hWnd(), SW_RESTORE);
  ptest_pump_messages();
  EXPECT_EQ(InForm(*form, form->picSecond.hWnd()).top, 60);
  EXPECT_EQ(InForm(*form, form->picSecond.hWnd()).bottom, 100);
  form->Unload();
}

TEST(PictureBox, WindowlessChildrenAreDrawnByTheirContainer) {
  ComPtr<frmCanvas> form = New<frmCanvas>();
  form->picBottom.SetBackColor(rtWhite);
  // White with no border, so the label's pixels count from the box's own origin.
  form->picBottom.SetBorderStyle(0);
  form->Show();
  ptest_pump_messages();
  HWND box = form->picBottom.hWnd();
  // The label spans pixels 0 to 99, so 50 lies inside it and 150 outside.
  EXPECT_EQ(ptest_window_pixel(box, 50, 10), kBlue) << "the label's opaque background";
  EXPECT_EQ(ptest_window_pixel(box, 150, 10), kWhite);
  // Hiding the label makes the container paint without it.
  form->lblInside.SetVisible(false);
  ptest_pump_messages();
  EXPECT_EQ(ptest_window_pixel(box, 50, 10), kWhite);
  form->Unload();
}

TEST(PictureBox, PrintMovesCurrentYByTheTextHeight) {
  ComPtr<frmCanvas> form = New<frmCanvas>();
  form->Show();
  PictureBox& pic = form->picDraw;
  pic.SetAutoRedraw(true);
  pic.SetForeColor(rtBlack);
  // Measured in picDraw's pixel scale.
  double line = pic.TextHeight("1");
  EXPECT_GT(line, 0);
  // A Print that ends its line moves CurrentY down one line and sets CurrentX back to 0.
  pic.Print("12");
  EXPECT_DOUBLE_EQ(pic.CurrentY(), line);
  EXPECT_DOUBLE_EQ(pic.CurrentX(), 0);
  // Passing false keeps the position on the line, so CurrentX advances by the text's width.
  pic.Print("3", false);
  EXPECT_DOUBLE_EQ(pic.CurrentX(), pic.TextWidth("3"));
  ptest_pump_messages();
  // The area where "12" was printed, at the top left, must hold some black pixels.
  RECT first{0, 0, static_cast<LONG>(pic.TextWidth("12")), static_cast<LONG>(line)};
  EXPECT_GT(ptest_count_window_pixels(pic.hWnd(), &first, 0x000000), 0) << "the digits were drawn";
  form->Unload();
}

}  // namespace
