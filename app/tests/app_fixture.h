// Test support for the program's engine: registers vlcore and vlpages with the regsvr tool into
// the test's own registry, initialises COM, and gives each test a folder of its own, fixture
// pages and a document window and main window that keep in memory what the engine does to them.
#pragma once

#include "DocumentHost.h"
#include "DocumentWindow.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace apptest {

std::string BinaryFolder();
// Runs build/bin/regsvr with the arguments; its exit status (-1 when it did not run).
int RunRegsvr(const std::vector<std::string>& args);
// The bytes of a fixture page (tests/fixtures).
std::string Fixture(std::string_view name);
std::string FixturePath(std::string_view name);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
bool FileThere(const std::string& path);

// A document window as the engine sees it. Setting a field or a different box value runs the
// window's edit tail (the modified flag and "Remember to save..."), as frmDocument's handlers
// do; checking one of the exclusive robots boxes clears the other two.
class FakeDocument final : public IDocumentWindow {
 public:
  explicit FakeDocument(IDocumentHost& host) : m_host(host) {}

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

 private:
  void EditTail();

  IDocumentHost& m_host;
  std::string m_sCaption;
  std::string m_sFile;
  std::string m_sDisplay;
  std::map<DocumentField, std::string> m_fields;
  std::map<DocumentBox, int> m_boxes;
  std::map<DocumentCaption, std::string> m_captions;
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

  // The answers the next file dialogs give ("" is a cancel).
  void AnswerDialog(std::string path) { m_answers.push_back(std::move(path)); }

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

 private:
  std::vector<std::unique_ptr<FakeDocument>> m_documents;
  std::map<StatusPanel, std::string> m_panelText;
  std::map<StatusPanel, int> m_panelIcon;
  std::deque<std::string> m_answers;
  AppSettings m_settings;
  PageComponent m_pages;
};

// Registers the servers, initialises COM, resets the program's state and makes a folder.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path in the test's own folder.
  std::string PathIn(std::string_view name) const { return m_sFolder + "/" + std::string(name); }
  const std::string& Folder() const { return m_sFolder; }
  // The main window; its COM objects go before COM is uninitialised.
  FakeHost& Host() { return *m_host; }

 private:
  std::string m_sFolder;
  std::unique_ptr<FakeHost> m_host;
};

}  // namespace apptest
