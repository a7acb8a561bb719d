#include "fCdlg.h"

#include "vlcore/vlcore_ids.h"

#include "runtime/com/boundary.h"
#include "runtime/error.h"
#include "runtime/forms/screen.h"

#include "objbase.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<DialogRect, 4> kDialogPixels{{
    {0, 0, 427, 287},
    {48, 48, 439, 328},
    {20, 88, 402, 345},
    {0, 0, 455, 326},
}};
// The host is moved, never shown, with the smallest size a form takes.
constexpr double kHostSize = 1;

LONG ToTwips(LONG pixels, double twipsPerPixel) { return static_cast<LONG>(std::lround(pixels * twipsPerPixel)); }

}  // namespace

fCdlg::fCdlg() : Form("fCdlg") {
  SetBorderStyle(runtime::forms::rtBSNone);
  SetShowInTaskbar(false);
  SetClientSize(kHostSize, kHostSize);
}

DialogRect fCdlg::DialogPixels(int iType) { return kDialogPixels.at(static_cast<size_t>(iType)); }

void fCdlg::SetDialogType(int iType) {
  if (iType < 0 || iType >= static_cast<int>(kDialogPixels.size())) return;
  const DialogRect& px = kDialogPixels[static_cast<size_t>(iType)];
  const double tx = runtime::forms::Screen().TwipsPerPixelX();
  const double ty = runtime::forms::Screen().TwipsPerPixelY();
  m_tDialog = {ToTwips(px.lLeft, tx), ToTwips(px.lTop, ty), ToTwips(px.lWidth, tx), ToTwips(px.lHeight, ty)};
}

runtime::com::ComPtr<vlCommonDialog> fCdlg::cdlg() {
  PlaceForDialog();
  // The hidden host is owned by the form the dialog belongs to, so that the dialog, owned by
  // the host, stays with that form on the desktop. An owner not loaded has no window to tie
  // to, and asking for one would load it.
  if (HWND host = hWnd(); host && m_frmOwner && m_frmOwner->window())
    SetWindowLongPtrA(host, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_frmOwner->window()));
  runtime::com::ComPtr<vlCommonDialog> dialog;
  runtime::com::check(
      CoCreateInstance(CLSID_vlCommonDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put())));
  return dialog;
}

void fCdlg::Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) { m_frmOwner = nullptr; }

// Errors on the way are of no consequence: the dialog then comes up where the host stands.
void fCdlg::PlaceForDialog() {
  LONG l = 0, t = 0, w = 0, h = 0;
  if (m_frmOwner) {
    try {
      l = static_cast<LONG>(m_frmOwner->Left());
      t = static_cast<LONG>(m_frmOwner->Top());
      w = static_cast<LONG>(m_frmOwner->Width());
      h = static_cast<LONG>(m_frmOwner->Height());
    } catch (const runtime::Error&) {}
  }
  // Integer division truncates toward zero, as the halving does.
  const LONG left = l - m_tDialog.lLeft + (w - m_tDialog.lWidth) / 2;
  const LONG top = t - m_tDialog.lTop + (h - m_tDialog.lHeight) / 2;
  try {
    Move(left, top, kHostSize, kHostSize);
  } catch (const runtime::Error&) {}
}
