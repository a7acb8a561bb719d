// fCdlg: the hidden form that owns the common dialogs. Before it hands out a dialog object it
// moves its own window so that a dialog of the expected size, which the system places relative
// to its owner, comes up centred on the calling form.
//
//   fCdlg& host = runtime::forms::default_instance<fCdlg>();
//   host.SetOwner(this);
//   host.SetDialogType(0);
//   HWND owner = host.hWnd();
//   ComPtr<vlCommonDialog> dlg = host.cdlg();
//   ... the dialog call with `owner` ...
//   host.Unload();
#pragma once

#include "vlcore/vlCommonDialog.h"

#include "runtime/com/com_ptr.h"
#include "runtime/forms/form.h"

struct DialogRect {
  LONG lLeft = 0, lTop = 0, lWidth = 0, lHeight = 0;
  bool operator==(const DialogRect&) const = default;
};

class fCdlg : public runtime::forms::Form {
 public:
  fCdlg();

  // The form to centre on (by reference: the caller's form outlives the dialog).
  void SetOwner(runtime::forms::Form* owner) { m_frmOwner = owner; }
  // 0 to 3 select the expected dialog rectangle; other values keep the one there is.
  void SetDialogType(int iType);
  // Moves the host window, then a new dialog object (a new one on every call).
  runtime::com::ComPtr<vlCommonDialog> cdlg();

  // The expected rectangle in twips, relative to the owner.
  DialogRect DialogTwips() const { return m_tDialog; }
  // The pixel rectangles of the four dialog types.
  static DialogRect DialogPixels(int iType);

 private:
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void PlaceForDialog();

  runtime::forms::Form* m_frmOwner = nullptr;
  DialogRect m_tDialog;
};
