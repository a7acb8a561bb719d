// The dialog host: the expected dialog rectangles and where the host goes so that a dialog of
// that size comes up centred on its owner.
#include "fCdlg.h"

#include "app_fixture.h"

#include "runtime/forms/form.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/screen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Owner : public runtime::forms::Form {
 public:
  Owner() : Form("Owner") {}
};

LONG Twips(LONG pixels, double perPixel) { return static_cast<LONG>(std::lround(pixels * perPixel)); }

class fCdlgTest : public apptest::EngineTest {};

TEST_F(fCdlgTest, PlacesTheHostSoTheDialogIsCentredOnTheOwner) {
  const double tx = runtime::forms::Screen().TwipsPerPixelX();
  const double ty = runtime::forms::Screen().TwipsPerPixelY();
  auto owner = runtime::forms::New<Owner>();
  owner->Move(1500, 1200, 9000, 6000);
  for (int type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    auto host = runtime::forms::New<fCdlg>();
    host->SetOwner(owner.get());
    host->SetDialogType(type);
    const DialogRect px = fCdlg::DialogPixels(type);
    const DialogRect tw{Twips(px.lLeft, tx), Twips(px.lTop, ty), Twips(px.lWidth, tx), Twips(px.lHeight, ty)};
    EXPECT_EQ(host->DialogTwips(), tw);
    ASSERT_NE(host->hWnd(), nullptr);
    EXPECT_NE(host->cdlg().get(), nullptr);
    // The window stands on whole pixels.
    EXPECT_NEAR(host->Left(), 1500 - tw.lLeft + (9000 - tw.lWidth) / 2, tx);
    EXPECT_NEAR(host->Top(), 1200 - tw.lTop + (6000 - tw.lHeight) / 2, ty);
    EXPECT_FALSE(host->Visible());
    host->Unload();
  }
  EXPECT_EQ(fCdlg::DialogPixels(0), (DialogRect{0, 0, 427, 287}));
  EXPECT_EQ(fCdlg::DialogPixels(1), (DialogRect{48, 48, 439, 328}));
  EXPECT_EQ(fCdlg::DialogPixels(2), (DialogRect{20, 88, 402, 345}));
  EXPECT_EQ(fCdlg::DialogPixels(3), (DialogRect{0, 0, 455, 326}));
}

TEST_F(fCdlgTest, AnUnknownTypeKeepsThePreviousRectangle) {
  auto host = runtime::forms::New<fCdlg>();
  EXPECT_EQ(host->DialogTwips(), DialogRect{});
  host->SetDialogType(2);
  const DialogRect two = host->DialogTwips();
  host->SetDialogType(4);
  EXPECT_EQ(host->DialogTwips(), two);
  host->SetDialogType(-1);
  EXPECT_EQ(host->DialogTwips(), two);
}

TEST_F(fCdlgTest, EveryReadGivesANewDialogObjectAndUnloadForgetsTheOwner) {
  auto owner = runtime::forms::New<Owner>();
  owner->Move(3000, 3000, 6000, 4500);
  auto host = runtime::forms::New<fCdlg>();
  host->SetOwner(owner.get());
  host->SetDialogType(0);
  host->hWnd();
  auto first = host->cdlg();
  auto second = host->cdlg();
  EXPECT_NE(first.get(), second.get());
  host->Unload();
  // Without an owner the dialog's rectangle is placed against an owner of zero size.
  host->hWnd();
  host->cdlg();
  EXPECT_NEAR(host->Left(), -host->DialogTwips().lWidth / 2, runtime::forms::Screen().TwipsPerPixelX());
  host->Unload();
}

// The host follows a loaded owner on the desktop; an owner not yet loaded is not loaded for it.
TEST_F(fCdlgTest, TheHostIsOwnedByALoadedOwnerAndLoadsNoOther) {
  auto owner = runtime::forms::New<Owner>();
  auto host = runtime::forms::New<fCdlg>();
  host->SetOwner(owner.get());
  host->cdlg();
  EXPECT_FALSE(owner->IsLoaded());
  EXPECT_EQ(GetWindow(host->hWnd(), GW_OWNER), nullptr);
  HWND ownerWindow = owner->hWnd();
  host->cdlg();
  EXPECT_EQ(GetWindow(host->hWnd(), GW_OWNER), ownerWindow);
  host->Unload();
  owner->Unload();
}

}  // namespace
