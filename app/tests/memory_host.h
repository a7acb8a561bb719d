// A document window and a main window that keep in memory what the program's engine does to
// them: the tests and the benchmarks run the real file routines against these.
#pragma once

#include "AppSettings.h"
#include "DocumentHost.h"
#include "DocumentWindow.h"
#include "PageComponent.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace apptest {

// A document window as the engine sees it. Setting a field or a different box value runs the
// window's edit tail (the modified flag and "Remember to save..."), as frmDocument's handlers
// do; checking one of the exclusive robots boxes clears the other two.
class FakeDocument final : public IDocumentWindow {
 public:
  explicit FakeDocument(IDocumentHost& host) : m_host(host) {}
  FakeDocument(const FakeDocument&) = delete;
  FakeDocument& operator=(const FakeDocument&) = delete;
  ~FakeDocument();

  std::string Caption() const override { return m_sCaption; }
  void SetCaption(std::string_view sText) override { m_sCaption = sText; }
  std::string FileLabel() const override { return m_sFile; }
  void SetFileLabel(std::string_view sText) override { m_sFile = sText; }
  void SetDisplayLabel(std::string_view sText) override { m_sDisplay = sText; }
  std::string FieldText(DocumentField field) const override;
  void SetFieldText(DocumentField field, std::string_view sText) override;
  int BoxValue(DocumentBox box) const override;
  void SetBoxValue(DocumentBox box, int iValue) override;
  void SetControlCaption(DocumentCaption control, std::string_view sText) override;
  void Show() override { m_bShown = true; }

  std::string DisplayLabel() const { return m_sDisplay; }
  std::string ControlCaption(DocumentCaption control) const;
  bool Shown() const { return m_bShown; }
  int EditTails() const { return m_iEditTails; }
  // The preview as the last edit showed it, as the document window's handlers refresh it.
  const std::string& ShownPreview() const { return m_sPreview; }

 private:
  void EditTail();

  IDocumentHost& m_host;
  std::string m_sCaption;
  std::string m_sFile;
  std::string m_sDisplay;
  std::map<DocumentField, std::string> m_fields;
  std::map<DocumentBox, int> m_boxes;
  std::map<DocumentCaption, std::string> m_captions;
  std::string m_sPreview;
  bool m_bShown = false;
  int m_iEditTails = 0;
};

struct ShownMessage {
  std::string sText;
  UINT uStyle = 0;
};

// The main window as the engine sees it.
class FakeHost final : public IDocumentHost {
 public:
  IDocumentWindow* ActiveDocument() override;
  IDocumentWindow& CreateDocument() override;
  void EnableDocumentCommands() override { ++m_iCommandsEnabled; }
  void SetBusy(bool bBusy) override;
  void SetProgress(LONG lPosition) override { m_progress.push_back(lPosition); }
  void SetPanelText(StatusPanel panel, std::string_view sText) override { m_panelText[panel] = sText; }
  void SetPanelIcon(StatusPanel panel, int iImage) override { m_panelIcon[panel] = iImage; }
  std::string AskFileName(const FileDialogRequest& request) override;
  void AddRecentFile(std::string_view sPath) override { m_recent.emplace_back(sPath); }
  int ShowMessage(std::string_view sText, UINT uStyle) override;
  AppSettings& Settings() override { return m_settings; }
  PageComponent& Pages() override { return m_pages; }

  // The answers the next file dialogs give ("" is a cancel); a dialog beyond them is counted in
  // m_iUnexpectedDialogs and cancelled.
  void AnswerDialog(std::string path) { m_answers.push_back(std::move(path)); }
  // The buttons the next message boxes are answered with (IDYES 6, IDNO 7, IDCANCEL 2); a box
  // beyond them is answered with IDOK (1).
  void AnswerMessage(int button) { m_messageAnswers.push_back(button); }

  FakeDocument* Document(size_t i) { return i < m_documents.size() ? m_documents[i].get() : nullptr; }
  size_t DocumentCount() const { return m_documents.size(); }
  std::string PanelText(StatusPanel panel) { return m_panelText[panel]; }
  int PanelIcon(StatusPanel panel) { return m_panelIcon[panel]; }

  std::vector<LONG> m_progress;
  std::vector<std::string> m_recent;
  std::vector<ShownMessage> m_messages;
  std::vector<FileDialogRequest> m_dialogs;
  std::vector<bool> m_busy;
  int m_iCommandsEnabled = 0;
  int m_iUnexpectedDialogs = 0;

 private:
  std::vector<std::unique_ptr<FakeDocument>> m_documents;
  std::map<StatusPanel, std::string> m_panelText;
  std::map<StatusPanel, int> m_panelIcon;
  std::deque<std::string> m_answers;
  std::deque<int> m_messageAnswers;
  AppSettings m_settings;
  PageComponent m_pages;
};

}  // namespace apptest
