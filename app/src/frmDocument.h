// frmDocument: the document window of one open page, an MDI child of the main window. It holds
// the page's file path and display name in two hidden labels, the three META text fields and the
// five check boxes, and implements IDocumentWindow for the META engine. Every edit refreshes
// the main window's preview, shows "Remember to save..." and marks the window modified; closing
// a modified window asks whether to save it.
//
// The main window reaches m_cEditAuthor, m_cEditDescription, m_cEditKeywords, lblFile, lblFile2,
// txtDescription, txtKeywords, txtAuthor and the five check boxes by name (late bound).
#pragma once

#include "DocumentWindow.h"
#include "cTextBoxEdit.h"

#include "runtime/com/com_ptr.h"
#include "runtime/forms/check_box.h"
#include "runtime/forms/form.h"
#include "runtime/forms/label.h"
#include "runtime/forms/text_box.h"
#include "runtime/forms/picture_box.h"

#include <string>
#include <string_view>

class frmDocument : public runtime::forms::Form, public IDocumentWindow {
 public:
  frmDocument();
  ~frmDocument() override;

  runtime::com::ComPtr<cTextBoxEdit> m_cEditAuthor;
  runtime::com::ComPtr<cTextBoxEdit> m_cEditDescription;
  runtime::com::ComPtr<cTextBoxEdit> m_cEditKeywords;

  runtime::forms::PictureBox picContents{*this, "picContents"};
  runtime::forms::Label lblCharset{picContents, "lblCharset"};
  runtime::forms::CheckBox chkCharset{picContents, "chkCharset"};
  runtime::forms::Label lblDescription{picContents, "lblDescription"};
  runtime::forms::TextBox txtDescription{picContents, "txtDescription"};
  runtime::forms::Label lblKeywords{picContents, "lblKeywords"};
  runtime::forms::TextBox txtKeywords{picContents, "txtKeywords"};
  runtime::forms::Label lblAuthor{picContents, "lblAuthor"};
  runtime::forms::TextBox txtAuthor{picContents, "txtAuthor"};
  runtime::forms::Label lblRobots{picContents, "lblRobots"};
  runtime::forms::CheckBox chkNoIndex{picContents, "chkNoIndex"};
  runtime::forms::CheckBox chkNoFollow{picContents, "chkNoFollow"};
  runtime::forms::CheckBox chkNoImageIndex{picContents, "chkNoImageIndex"};
  runtime::forms::CheckBox chkNoImageClick{picContents, "chkNoImageClick"};
  runtime::forms::Label lblFile{picContents, "lblFile"};
  runtime::forms::Label lblFile2{picContents, "lblFile2"};

  // The window's own unsaved edits, so that its close asks whatever the others hold.
  bool Modified() const { return m_bModified; }
  // The page was filled or saved: nothing unsaved.
  void MarkSaved() { m_bModified = false; }

  // ---- IDocumentWindow ----
  std::string Caption() const override { return Form::Caption(); }
  void SetCaption(std::string_view sText) override { Form::SetCaption(std::string(sText)); }
  std::string FileLabel() const override { return lblFile.Caption(); }
  void SetFileLabel(std::string_view sText) override { lblFile.SetCaption(std::string(sText)); }
  void SetDisplayLabel(std::string_view sText) override { lblFile2.SetCaption(std::string(sText)); }
  std::string FieldText(DocumentField field) const override;
  void SetFieldText(DocumentField field, std::string_view sText) override;
  int BoxValue(DocumentBox box) const override;
  void SetBoxValue(DocumentBox box, int iValue) override;
  void SetControlCaption(DocumentCaption control, std::string_view sText) override;
  void Show() override { Form::Show(); }

 private:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;

  void chkCharset_Click();
  void chkNoFollow_Click();
  void chkNoIndex_Click();
  void chkNoImageIndex_Click();
  void chkNoImageClick_Click();
  void txtDescription_Change();
  void txtKeywords_Change();
  void txtAuthor_Change();
  void txtDescription_GotFocus();
  void txtKeywords_GotFocus();
  void txtAuthor_GotFocus();

  void LayOutControls();
  void ConnectHandlers();
  void PublishMembers();
  // Checking `own` clears and disables the two partners (first-named first); unchecking
  // enables them again.
  void ExcludeRobots(runtime::forms::CheckBox& own, runtime::forms::CheckBox& first, runtime::forms::CheckBox& second);
  // The end of every Change and Click handler.
  void EditTail();
  // Makes this window the active document, restored, before a question about its page.
  void BringForward();

  runtime::forms::TextBox& Field(DocumentField field);
  const runtime::forms::TextBox& Field(DocumentField field) const;
  runtime::forms::CheckBox& Box(DocumentBox box);
  const runtime::forms::CheckBox& Box(DocumentBox box) const;

  bool m_bModified = false;
};
