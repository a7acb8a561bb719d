/*
 * In-memory doubles of a document window and the main window for running the file routines.
 * FakeHost owns each document it creates, records busy, progress, dialog and message calls, and
 * answers file dialogs and message boxes from queues. FakeDocument keeps fields, boxes and
 * captions in maps. A real change to a field or box runs EditTail, which marks the host's status
 * panels and refreshes the preview through MetaPreview. A document's destructor calls
 * ForgetDocument on itself.
 */
#include "memory_host.h"

#include "FileRoutines.h"

namespace apptest {

namespace {

// Only one of these three boxes may be checked at a time.
bool IsExclusiveRobotsBox(DocumentBox box) {
  return box == DocumentBox::chkNoIndex || box == DocumentBox::chkNoImageIndex || box == DocumentBox::chkNoImageClick;
}

}  // namespace

std::string FakeDocument::FieldText(DocumentField field) const {
  const auto it = m_fields.find(field);
  // An unset field reads as empty, so setting "" on it counts as no change.
  return it == m_fields.end() ? std::string() : it->second;
}

void FakeDocument::SetFieldText(DocumentField field, std::string_view sText) {
  // An unchanged value returns early and runs no edit tail.
  if (FieldText(field) == sText) return;
  m_fields[field] = sText;
  EditTail();
}

int FakeDocument::BoxValue(DocumentBox box) const {
  const auto it = m_boxes.find(box);
  return it == m_boxes.end() ? 0 : it->second;
}

void FakeDocument::SetBoxValue(DocumentBox box, int iValue) {
  if (BoxValue(box) == iValue) return;
  m_boxes[box] = iValue;
  // Clearing the others calls SetBoxValue with 0, so the recursion stops one level down. With
  // chkNoIndex checked, checking chkNoImageIndex runs two edit tails: one for the cleared box,
  // then one for the checked box.
  if (iValue == 1 && IsExclusiveRobotsBox(box))
    for (DocumentBox other : {DocumentBox::chkNoIndex, DocumentBox::chkNoImageIndex, DocumentBox::chkNoImageClick})
      if (other != box) SetBoxValue(other, 0);
  EditTail();
}

void FakeDocument::SetControlCaption(DocumentCaption control, std::string_view sText) { m_captions[control] = sText; }

std::string FakeDocument::ControlCaption(DocumentCaption control) const {
  const auto it = m_captions.find(control);
  return it == m_captions.end() ? std::string() : it->second;
}

void FakeDocument::EditTail() {
  ++m_iEditTails;
  m_host.SetPanelIcon(StatusPanel::fil, kIconChanged);
  m_host.SetPanelText(StatusPanel::msg, "Remember to save...");
  // When MetaPreview gives nothing, the preview from the last edit that gave one is kept.
  if (const std::optional<std::string> preview = MetaPreview(m_host)) m_sPreview = *preview;
}

// The routines keep the page a window read until the window goes.
FakeDocument::~FakeDocument() { ForgetDocument(*this); }

IDocumentWindow* FakeHost::ActiveDocument() {
  // The search runs newest first, so the latest created document that is shown is the active one;
  // with none shown the result is null.
  for (auto it = m_documents.rbegin(); it != m_documents.rend(); ++it)
    if ((*it)->Shown()) return it->get();
  return nullptr;
}

IDocumentWindow& FakeHost::CreateDocument() {
  m_documents.push_back(std::make_unique<FakeDocument>(*this));
  // Each document sits behind a unique_ptr, so the returned reference stays valid as the vector
  // grows.
  return *m_documents.back();
}

void FakeHost::SetBusy(bool bBusy) { m_busy.push_back(bBusy); }

std::string FakeHost::AskFileName(const FileDialogRequest& request) {
  m_dialogs.push_back(request);
  // With no queued answer the dialog is counted as unexpected and answered with an empty path,
  // which is a cancel.
  if (m_answers.empty()) {
    ++m_iUnexpectedDialogs;
    return {};
  }
  std::string answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

int FakeHost::ShowMessage(std::string_view sText, UINT uStyle) {
  m_messages.push_back({std::string(sText), uStyle});
  if (m_messageAnswers.empty()) return 1;  // IDOK
  const int answer = m_messageAnswers.front();
  m_messageAnswers.pop_front();
  return answer;
}

}  // namespace apptest
