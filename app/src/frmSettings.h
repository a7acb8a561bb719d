// frmSettings: the Program Settings dialog. Three pages behind a tab control: Editor (the
// standard author, the default-charset switch), General (backup files) and File extentions (the
// shell registration of the four page types). It reads the stored values when it opens and
// writes them all on APPLY and OK; CANCEL and the close box discard the changes.
//
//   ShowProgramSettings(main);    // modal, centred on its owner
//
// Writing keeps the user settings apart from the registrations: the settings are stored first,
// then each type is registered or removed; a refusal of either is reported in a message box and
// the dialog stays open with what was stored kept.
#pragma once

#include "AppSettings.h"
#include "TabControl.h"

#include "vlcore/vlWRAXImageList.h"

#include "runtime/com/com_ptr.h"
#include "runtime/forms/check_box.h"
#include "runtime/forms/command_button.h"
#include "runtime/forms/form.h"
#include "runtime/forms/label.h"
#include "runtime/forms/line.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/text_box.h"

class frmSettings : public runtime::forms::Form {
 public:
  frmSettings();
  ~frmSettings() override;

  TabControl TabControl1{*this, "TabControl1"};
  // The pages, laid over the tab control's body: General, File extentions, Editor.
  runtime::forms::PictureBox Picture1{*this, "Picture1"};
  runtime::forms::PictureBox Picture2{*this, "Picture2"};
  runtime::forms::PictureBox Picture3{*this, "Picture3"};
  runtime::forms::Label lblAuthor2{Picture3, "lblAuthor2"};
  runtime::forms::TextBox txtAuthor2{Picture3, "txtAuthor2"};
  runtime::forms::Line Line1{Picture3, "Line1"};
  runtime::forms::Line Line2{Picture3, "Line2"};
  runtime::forms::CheckBox chkCharset{Picture3, "chkCharset"};
  runtime::forms::CheckBox chkBackupFiles{Picture1, "chkBackupFiles"};
  runtime::forms::Label Label1{Picture2, "Label1"};
  runtime::forms::CheckBox chkHTM{Picture2, "chkHTM"};
  runtime::forms::CheckBox chkASP{Picture2, "chkASP"};
  runtime::forms::CheckBox chkPHP{Picture2, "chkPHP"};
  runtime::forms::CheckBox chkSSI{Picture2, "chkSSI"};
  runtime::forms::CommandButton btnOK{*this, "btnOK"};
  runtime::forms::CommandButton btnApply{*this, "btnApply"};
  runtime::forms::CommandButton btnCancel{*this, "btnCancel"};

  // Writes every value (the same steps for APPLY and OK); false when something was refused,
  // after the message box that says what.
  bool WriteSettings();

 private:
  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

  void TabControl1_TabClick(LONG lTab);
  void chkASP_Click();
  void chkBackupFiles_Click();
  void chkCharset_Click();
  void chkHTM_Click();
  void chkPHP_Click();
  void chkSSI_Click();
  void txtAuthor2_Change();
  void btnApply_Click();
  void btnOK_Click();
  void btnCancel_Click();

  void LayOutControls();
  void ConnectHandlers();
  void BuildTabImages();
  void FitPagesToTabBody();
  void ShowPage(runtime::forms::PictureBox& page);
  void EnableApply() { btnApply.SetEnabled(true); }

  AppSettings m_cSettings;
  runtime::com::ComPtr<vlWRAXImageList> m_cIml;
};

// Opens the dialog modally over `owner`, freshly loaded from the stored values. Tools > Program
// Settings, F9 and the toolbar's settings button call this.
void ShowProgramSettings(runtime::forms::Form& owner);
