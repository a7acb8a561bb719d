// frmAbout: the about box. It shows the program's title and version with its build and maker,
// the components the program is built on (the page component's and the library's version
// texts), an author line and a picture drawn of plain shapes; OK closes it.
//
//   ShowAbout(main);    // modal over the main window, loaded afresh each time
//
// The page component is created before the box opens: when it cannot be (not installed or not
// registered) a message box says so and the box does not open.
#pragma once

#include "AppSettings.h"
#include "PageComponent.h"

#include "runtime/forms/command_button.h"
#include "runtime/forms/form.h"
#include "runtime/forms/label.h"
#include "runtime/forms/list_box.h"
#include "runtime/forms/picture_box.h"

class frmAbout : public runtime::forms::Form {
 public:
  frmAbout();
  ~frmAbout() override;

  runtime::forms::PictureBox Picture1{*this, "Picture1"};
  runtime::forms::Label lblTitle{*this, "lblTitle"};
  runtime::forms::Label lblVersion{*this, "lblVersion"};
  runtime::forms::Label lblUses{*this, "lblUses"};
  runtime::forms::ListBox ListUsers{*this, "ListUsers"};
  runtime::forms::Label lblWrittenBy{*this, "lblWrittenBy"};
  runtime::forms::CommandButton btnOK{*this, "btnOK"};

  // The page component's version text, read before the box loads; raises the error of
  // creating the component.
  std::string PageComponentVersion() { return m_cPages.VersionText(); }

 private:
  void Form_Load() override;
  void Routine_ListComponents();
  void FitComponentList();
  void btnOK_Click();
  void DrawPicture();
  void LayOutControls();

  AppSettings m_cUtil;
  PageComponent m_cPages;
};

// Shows the about box modally over `owner`; when the page component is missing, a message box
// with the reason instead.
void ShowAbout(runtime::forms::Form& owner);
