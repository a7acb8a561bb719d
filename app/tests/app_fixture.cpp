#include "app_fixture.h"

#include "Variabler.h"

#include "objbase.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace apptest {

int RunRegsvr(const std::vector<std::string>& args) {
  const std::string tool = BinaryFolder() + "/regsvr";
  std::vector<std::string> owned{tool};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

namespace {

bool IsExclusiveRobotsBox(DocumentBox box) {
  return box == DocumentBox::chkNoIndex || box == DocumentBox::chkNoImageIndex || box == DocumentBox::chkNoImageClick;
}

}  // namespace

std::string BinaryFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

std::string FixturePath(std::string_view name) {
  const char* folder = std::getenv("QUORVEL_TEST_FIXTURES");
  return std::string(folder ? folder : "fixtures") + "/" + std::string(name);
}

std::string Fixture(std::string_view name) { return ReadFileBytes(FixturePath(name)); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "reading " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "writing " << path;
}

bool FileThere(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

std::string FakeDocument::FieldText(DocumentField field) const {
  const auto it = m_fields.find(field);
  return it == m_fields.end() ? std::string() : it->second;
}

void FakeDocument::SetFieldText(DocumentField field, std::string_view sText) {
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
  Variabler().g_bModified = true;
}

IDocumentWindow* FakeHost::ActiveDocument() {
  for (auto it = m_documents.rbegin(); it != m_documents.rend(); ++it)
    if ((*it)->Shown()) return it->get();
  return nullptr;
}

IDocumentWindow& FakeHost::CreateDocument() {
  m_documents.push_back(std::make_unique<FakeDocument>(*this));
  return *m_documents.back();
}

void FakeHost::SetBusy(bool bBusy) { m_busy.push_back(bBusy); }

std::string FakeHost::AskFileName(const FileDialogRequest& request) {
  m_dialogs.push_back(request);
  if (m_answers.empty()) {
    ADD_FAILURE() << "a file dialog nobody expected: " << request.sTitle;
    return {};
  }
  std::string answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

int FakeHost::ShowMessage(std::string_view sText, UINT uStyle) {
  m_messages.push_back({std::string(sText), uStyle});
  return 1;  // IDOK
}

void EngineTest::SetUp() {
  ASSERT_EQ(RunRegsvr({BinaryFolder() + "/libvlcore.so"}), 0);
  ASSERT_EQ(RunRegsvr({BinaryFolder() + "/libvlpages.so"}), 0);
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  Variabler() = VariablerState{};
  const char* tmp = std::getenv("QUORVEL_TEST_TMP");
  std::string pattern = std::string(tmp ? tmp : "/tmp") + "/pages-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  m_sFolder = pattern;
  m_host = std::make_unique<FakeHost>();
}

void EngineTest::TearDown() {
  m_host.reset();
  Variabler() = VariablerState{};
  CoUninitialize();
}

}  // namespace apptest
