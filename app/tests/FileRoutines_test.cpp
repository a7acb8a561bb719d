// The file routines of the main window against a document window and main window kept in
// memory, with real pages on disk, real settings and the real page component.
#include "FileRoutines.h"
#include "Variabler.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace apptest {
namespace {

using D = DocumentField;
using B = DocumentBox;

const std::string kPage =
    "<html>\r\n<head>\r\n<title>Home</title>\r\n<meta name=\"keywords\" content=\"old\">\r\n"
    "<meta name=\"robots\" content=\"nofollow\">\r\n</head>\r\n<body>x</body>\r\n</html>\r\n";
// kPage saved with the keywords "new".
const std::string kSavedPage =
    "<html>\r\n<HEAD>\r\n<META name=\"keywords\" content=\"new\">\r\n<META name=\"robots\" content=\"nofollow\">\r\n"
    "<META name=\"distribution\" content=\"global\">\r\n<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">\r\n"
    "<title>Home</title>\r\n</HEAD>\r\n<body>x</body>\r\n</html>\r\n";

// The display path: one blank and the path, shortened as the recent-file list shortens it.
std::string Shortened(const std::string& path) {
  if (path.size() <= 32) return " " + path;
  size_t keep = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] == '/' && path.size() - i <= 33) {
      keep = i;
      break;
    }
  if (keep == std::string::npos) keep = path.find('/');
  return " ..." + path.substr(keep);
}

class FileRoutines : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    Host().Settings().Set(kSettingVersion, "1.0a");
  }

  // Opens a page without the dialog; the window it made, or null.
  FakeDocument* Open(const std::string& path) {
    const size_t before = Host().DocumentCount();
    Variabler().g_bShowOpenDialog = false;
    Variabler().g_sOpenPath = path;
    Routine_FileOpen(Host());
    return Host().DocumentCount() > before ? Host().Document(Host().DocumentCount() - 1) : nullptr;
  }

  // File > Save on the active window.
  bool Save(FakeDocument& document) {
    Variabler().g_sSourcePath = document.FileLabel();
    Variabler().g_sTargetPath = document.FileLabel();
    return Routine_FileSave(Host());
  }
};

TEST_F(FileRoutines, NewDocumentHasItsDefaults) {
  Host().Settings().Set(kSettingAuthor, "Ann");
  Host().Settings().Set(kSettingDefaultCharset, "on");
  Variabler().g_bModified = true;
  Routine_FileNew(Host());
  ASSERT_EQ(Host().DocumentCount(), 1u);
  FakeDocument& d = *Host().Document(0);
  EXPECT_TRUE(d.Shown());
  EXPECT_EQ(Host().m_iCommandsEnabled, 1);
  EXPECT_EQ(d.Caption(), "Unsaved HTML Document");
  EXPECT_EQ(d.ControlCaption(DocumentCaption::lblCharset), "Charset:");
  EXPECT_EQ(d.ControlCaption(DocumentCaption::chkCharset), "USE DEFAULT CHARSET");
  EXPECT_EQ(d.ControlCaption(DocumentCaption::lblDescription), "Description:");
  EXPECT_EQ(d.ControlCaption(DocumentCaption::lblKeywords), "Keywords:");
  EXPECT_EQ(d.ControlCaption(DocumentCaption::lblAuthor), "Author:");
  EXPECT_EQ(d.ControlCaption(DocumentCaption::lblRobots), "Robots:");
  EXPECT_EQ(d.FieldText(D::txtDescription), "Description of your homepage");
  EXPECT_EQ(d.FieldText(D::txtKeywords), "Keywords, seperated, with, commas");
  EXPECT_EQ(d.FieldText(D::txtAuthor), "Ann");
  EXPECT_EQ(d.FileLabel(), "NONE");
  EXPECT_EQ(d.DisplayLabel(), "NONE");
  EXPECT_EQ(d.BoxValue(B::chkCharset), 1);
  EXPECT_EQ(Host().PanelIcon(StatusPanel::fil), kIconNone);
  EXPECT_EQ(Host().PanelText(StatusPanel::fil), "NONE");
  EXPECT_EQ(Host().PanelText(StatusPanel::msg), "Unsaved HTML Document");
  EXPECT_GT(d.EditTails(), 0) << "filling ran the window's handlers";
  EXPECT_FALSE(Variabler().g_bModified) << "and the flag was cleared after them";
}

TEST_F(FileRoutines, DefaultCharsetChecksTheBoxOnlyForOn) {
  for (const char* stored : {"ON", "On", "", "off"}) {
    Host().Settings().Set(kSettingDefaultCharset, stored);
    Routine_FileNew(Host());
    EXPECT_EQ(Host().Document(Host().DocumentCount() - 1)->BoxValue(B::chkCharset), 0) << stored;
  }
}

TEST_F(FileRoutines, OpenFillsANewWindowFromThePage) {
  const std::string path = PathIn("page.html");
  WriteFileBytes(path,
                 "<html><HEAD><title>Home page</title>\r\n"
                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
                 "<meta name=\"description\" content=\"About us\">\r\n<meta name=\"author\" content=\"Ann\">\r\n"
                 "<meta name=\"robots\" content=\"NOINDEX, NOFOLLOW\">\r\n</head></html>");
  Variabler().g_bModified = true;
  FakeDocument* d = Open(path);
  ASSERT_TRUE(d);
  EXPECT_TRUE(Host().m_messages.empty());
  EXPECT_EQ(d->Caption(), "Home page");
  EXPECT_EQ(d->FileLabel(), path);
  EXPECT_EQ(d->DisplayLabel(), Shortened(path));
  EXPECT_EQ(d->FieldText(D::txtDescription), "About us");
  EXPECT_EQ(d->FieldText(D::txtKeywords), "No, keywords");
  EXPECT_EQ(d->FieldText(D::txtAuthor), "Ann");
  EXPECT_EQ(d->BoxValue(B::chkCharset), 1);
  EXPECT_EQ(d->BoxValue(B::chkNoIndex), 1);
  EXPECT_EQ(d->BoxValue(B::chkNoFollow), 1);
  EXPECT_EQ(d->BoxValue(B::chkNoImageIndex), 0);
  EXPECT_EQ(d->BoxValue(B::chkNoImageClick), 0);
  EXPECT_EQ(Host().PanelText(StatusPanel::msg), "Document opened... (" + path + ")");
  EXPECT_EQ(Host().PanelText(StatusPanel::fil), Shortened(path));
  EXPECT_EQ(Host().PanelIcon(StatusPanel::fil), kIconNone);
  EXPECT_EQ(Host().m_recent, std::vector<std::string>{path});
  EXPECT_EQ(Host().m_busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(Host().m_progress.back(), 1);
  EXPECT_FALSE(Variabler().g_bModified);
}

TEST_F(FileRoutines, OpenOfAPageWithManyLinesRunsTheProgressTo1500) {
  std::string page = "<head></head>\r\n";
  for (int i = 0; i < 2000; ++i) page += "text\r\n";
  WriteFileBytes(PathIn("long.html"), page);
  ASSERT_TRUE(Open(PathIn("long.html")));
  EXPECT_EQ(Host().m_progress, (std::vector<LONG>{1500, 1})) << "the end steps put the bar back";
}

TEST_F(FileRoutines, TheLastOfSeveralExclusiveRobotsWordsWins) {
  WriteFileBytes(PathIn("page.html"), "<head><meta name=\"robots\" content=\"noimageclick,noindex\"></head>");
  FakeDocument* d = Open(PathIn("page.html"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->BoxValue(B::chkNoIndex), 1);
  EXPECT_EQ(d->BoxValue(B::chkNoImageClick), 0);
}

TEST_F(FileRoutines, OpenWithTheDialogAsksAndACancelChangesNothing) {
  Variabler().g_bShowOpenDialog = true;
  Variabler().g_sSavedMessage = "before";
  Host().AnswerDialog("");
  Routine_FileOpen(Host());
  ASSERT_EQ(Host().m_dialogs.size(), 1u);
  const FileDialogRequest& r = Host().m_dialogs[0];
  EXPECT_FALSE(r.bSave);
  EXPECT_EQ(r.sTitle, "Open...");
  EXPECT_TRUE(r.bFileMustExist);
  EXPECT_EQ(r.sFilter,
            "HyperText Markup Language|*.htm;*.html|Active Server Pages|*.asp|Pre Hypertext Processor|"
            "*.php;*.php3;*.phtml|ServerSide Includes|*.shtml;*.ssi|All Files (*.*)|*.*");
  EXPECT_EQ(Host().DocumentCount(), 0u);
  EXPECT_EQ(Host().PanelIcon(StatusPanel::fil), kIconNone);
  EXPECT_EQ(Host().PanelText(StatusPanel::msg), "before");
  EXPECT_TRUE(Host().m_busy.empty());
  EXPECT_TRUE(Host().m_recent.empty());

  WriteFileBytes(PathIn("chosen.html"), kPage);
  Host().AnswerDialog(PathIn("chosen.html"));
  Routine_FileOpen(Host());
  ASSERT_EQ(Host().DocumentCount(), 1u);
  EXPECT_EQ(Host().Document(0)->FileLabel(), PathIn("chosen.html"));
}

TEST_F(FileRoutines, AFailedOpenTellsTheUserAndOpensNoWindow) {
  WriteFileBytes(PathIn("binary.html"), std::string("<head>\0", 7));
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {FixturePath("no_head.html"), "No HEAD section in file...\r\n" + FixturePath("no_head.html")},
      {FixturePath("header_only.html"), "No HEAD section in file...\r\n" + FixturePath("header_only.html")},
      {PathIn("missing.html"), "The page could not be read...\r\n" + PathIn("missing.html") + "\r\nFile not found"},
      {PathIn("binary.html"),
       "The page could not be read...\r\n" + PathIn("binary.html") + "\r\nThe file is not a text file"},
      {FixturePath("unfinished_value.html"),
       "The page could not be read...\r\n" + FixturePath("unfinished_value.html") +
           "\r\nA META value has no closing double quote (at byte 51)"},
  };
  for (const Case& c : cases) {
    Host().m_messages.clear();
    Host().m_busy.clear();
    Variabler().g_bModified = true;
    EXPECT_EQ(Open(c.path), nullptr) << c.path;
    ASSERT_EQ(Host().m_messages.size(), 1u) << c.path;
    EXPECT_EQ(Host().m_messages[0].sText, c.message);
    EXPECT_EQ(Host().m_messages[0].uStyle, kMessageCritical);
    EXPECT_EQ(Host().m_recent.back(), c.path) << "the page still enters the recent files";
    EXPECT_EQ(Host().m_busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(Host().m_progress.back(), 1);
    EXPECT_TRUE(Variabler().g_bModified) << "nothing was opened";
  }
  EXPECT_EQ(Host().DocumentCount(), 0u);
}

TEST_F(FileRoutines, SaveRewritesThePageAndKeepsABackup) {
  const std::string path = PathIn("page.html");
  WriteFileBytes(path, kPage);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  FakeDocument* d = Open(path);
  ASSERT_TRUE(d);
  d->SetFieldText(D::txtKeywords, "new");
  ASSERT_TRUE(Variabler().g_bModified);
  EXPECT_TRUE(Save(*d));
  EXPECT_TRUE(Host().m_messages.empty());
  EXPECT_EQ(ReadFileBytes(path), kSavedPage);
  EXPECT_EQ(ReadFileBytes(PathIn("page.bak")), kPage) << "the backup is the page as it was, byte for byte";
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(PathIn("page.bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the backup is no more readable than the page";
  EXPECT_EQ(d->Caption(), "Home");
  EXPECT_EQ(d->FileLabel(), path);
  EXPECT_EQ(d->DisplayLabel(), Shortened(path));
  EXPECT_EQ(Host().PanelIcon(StatusPanel::fil), kIconDocument);
  EXPECT_EQ(Host().PanelText(StatusPanel::msg), "Document saved... (" + path + ")");
  EXPECT_FALSE(Variabler().g_bModified);

  EXPECT_TRUE(Save(*d));
  EXPECT_EQ(ReadFileBytes(path), kSavedPage) << "a second save gives the same bytes, no empty line more";
}

TEST_F(FileRoutines, BackupIsOffOnlyForExactlyOff) {
  struct Case {
    const char* stored;
    bool backup;
  };
  const Case cases[] = {{"off", false}, {"Off", true}, {"OFF", true}, {"", true}, {"on", true}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "page" + std::to_string(n++);
    WriteFileBytes(PathIn(name + ".html"), kPage);
    Host().Settings().Set(kSettingBackupFiles, c.stored);
    FakeDocument* d = Open(PathIn(name + ".html"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(Save(*d));
    EXPECT_EQ(FileThere(PathIn(name + ".bak")), c.backup) << '"' << c.stored << '"';
  }
}

TEST_F(FileRoutines, APageNamedLikeItsBackupKeepsBoth) {
  const std::string path = PathIn("page.bak");
  WriteFileBytes(path, kPage);
  FakeDocument* d = Open(path);
  ASSERT_TRUE(d);
  d->SetFieldText(D::txtKeywords, "new");
  EXPECT_TRUE(Save(*d));
  EXPECT_EQ(ReadFileBytes(path), kSavedPage);
  EXPECT_EQ(ReadFileBytes(path + ".bak"), kPage);
}

TEST_F(FileRoutines, AFailedSaveLeavesThePageAndTheWindowAsTheyWere) {
  const std::string path = PathIn("page.html");
  WriteFileBytes(path, kPage);
  FakeDocument* d = Open(path);
  ASSERT_TRUE(d);
  d->SetFieldText(D::txtKeywords, "new");
  const std::string message = Host().PanelText(StatusPanel::msg);

  // The backup cannot be written: a folder stands where it goes.
  std::filesystem::create_directory(PathIn("page.bak"));
  EXPECT_FALSE(Save(*d));
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText,
            "The backup copy could not be written, so the page was not saved...\r\n" + PathIn("page.bak") +
                "\r\nPath/File access error");
  EXPECT_EQ(ReadFileBytes(path), kPage);
  std::filesystem::remove(PathIn("page.bak"));

  // The page cannot be written whole: the file size limit stops it half-way, as a full disk does.
  Host().m_messages.clear();
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = kPage.size() + 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = Save(*d);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText, "The page could not be written...\r\n" + path + "\r\nDisk full");
  EXPECT_EQ(ReadFileBytes(path), kPage);
  EXPECT_EQ(ReadFileBytes(PathIn("page.bak")), kPage) << "the backup written before stays";

  // The page is gone.
  Host().m_messages.clear();
  std::filesystem::remove(path);
  EXPECT_FALSE(Save(*d));
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText, "The page could not be read...\r\n" + path + "\r\nFile not found");
  EXPECT_FALSE(FileThere(path));

  // The page lost its HEAD section since it was opened.
  Host().m_messages.clear();
  WriteFileBytes(path, Fixture("header_only.html"));
  EXPECT_FALSE(Save(*d));
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText, "No HEAD section in file...\r\n" + path);
  EXPECT_EQ(ReadFileBytes(path), Fixture("header_only.html"));

  EXPECT_TRUE(Variabler().g_bModified);
  EXPECT_EQ(Host().PanelText(StatusPanel::msg), message);
  EXPECT_EQ(Host().m_busy.back(), false);
  EXPECT_EQ(Host().m_progress.back(), 1);
}

TEST_F(FileRoutines, SaveWithoutADocumentDoesNothing) {
  EXPECT_FALSE(Routine_FileSave(Host()));
  EXPECT_FALSE(Routine_FileSaveAs(Host()));
  EXPECT_TRUE(Host().m_busy.empty());
  EXPECT_TRUE(Host().m_dialogs.empty());
}

TEST_F(FileRoutines, SaveAsOfANewDocumentHasThePageComponentMakeThePage) {
  Host().Settings().Set(kSettingAuthor, "Ann");
  Routine_FileNew(Host());
  FakeDocument& d = *Host().Document(0);
  const std::string path = PathIn("new.html");
  Variabler().g_bNewPage = true;
  Host().AnswerDialog(path);
  EXPECT_TRUE(Routine_FileSaveAs(Host()));
  ASSERT_EQ(Host().m_dialogs.size(), 1u);
  const FileDialogRequest& r = Host().m_dialogs[0];
  EXPECT_TRUE(r.bSave);
  EXPECT_EQ(r.sTitle, "Save As...");
  EXPECT_EQ(r.sDefaultExt, "html");
  EXPECT_TRUE(r.bOverwritePrompt);
  EXPECT_EQ(r.sFilter,
            "HyperText Markup Language|*.htm;*.html|Active Server Pages|*.asp|Pre Hypertext Processor|"
            "*.phtml;*.php;*.php3|ServerSide Includes|*.shtml;*.ssi|All Files (*.*)|*.*");
  EXPECT_EQ(ReadFileBytes(path),
            "<HTML>\r\n<HEAD>\r\n<META name=\"author\" content=\"Ann\">\r\n"
            "<META name=\"distribution\" content=\"global\">\r\n<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">"
            "\r\n<TITLE></TITLE>\r\n<META name=\"GENERATOR\" content=\"Quorvel TESH 1.0a\">\r\n</HEAD>\r\n<BODY>\r\n"
            "</BODY>\r\n</HTML>\r\n");
  EXPECT_EQ(d.FileLabel(), path);
  EXPECT_EQ(d.Caption(), "Unsaved HTML Document") << "source and target are the same file";
  EXPECT_EQ(Host().m_recent, std::vector<std::string>{path});
  EXPECT_FALSE(Variabler().g_bSaveAsCancelled);
  EXPECT_FALSE(Variabler().g_bModified);
}

TEST_F(FileRoutines, SaveAsOfAWindowWithoutAFileMakesThePageEvenWithoutTheFlag) {
  Routine_FileNew(Host());
  Variabler().g_bNewPage = false;
  Host().AnswerDialog(PathIn("new.html"));
  EXPECT_TRUE(Routine_FileSaveAs(Host()));
  EXPECT_TRUE(Host().m_messages.empty());
  EXPECT_EQ(ReadFileBytes(PathIn("new.html")).rfind("<HTML>\r\n<HEAD>\r\n<META name=\"distribution\"", 0), 0u);
}

TEST_F(FileRoutines, SaveAsOfAPageWritesTheNewPathAndLeavesTheOldPage) {
  const std::string oldPath = PathIn("old.html");
  const std::string newPath = PathIn("copy.html");
  WriteFileBytes(oldPath, kPage);
  FakeDocument* d = Open(oldPath);
  ASSERT_TRUE(d);
  d->SetFieldText(D::txtKeywords, "new");
  Variabler().g_bNewPage = false;
  Host().AnswerDialog(newPath);
  EXPECT_TRUE(Routine_FileSaveAs(Host()));
  EXPECT_EQ(ReadFileBytes(newPath), kSavedPage);
  EXPECT_EQ(ReadFileBytes(oldPath), kPage);
  EXPECT_EQ(ReadFileBytes(PathIn("old.bak")), kPage);
  EXPECT_EQ(d->Caption(), newPath);
  EXPECT_EQ(d->FileLabel(), newPath);
}

TEST_F(FileRoutines, ACancelledSaveAsWritesNothing) {
  Routine_FileNew(Host());
  Variabler().g_bNewPage = true;
  Variabler().g_sSavedMessage = "before";
  Host().AnswerDialog("");
  EXPECT_FALSE(Routine_FileSaveAs(Host()));
  EXPECT_TRUE(Variabler().g_bSaveAsCancelled);
  EXPECT_EQ(Host().PanelText(StatusPanel::msg), "before");
  EXPECT_EQ(Host().PanelIcon(StatusPanel::fil), kIconNone);
  EXPECT_TRUE(Host().m_busy.empty());
}

TEST_F(FileRoutines, AMissingPageComponentStopsSaveAsBeforeAnythingIsWritten) {
  ASSERT_EQ(RunRegsvr({"-u", BinaryFolder() + "/libvlpages.so"}), 0);
  Routine_FileNew(Host());
  Variabler().g_bNewPage = true;
  Host().AnswerDialog(PathIn("new.html"));
  EXPECT_FALSE(Routine_FileSaveAs(Host()));
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText.rfind("The new page could not be made...\r\n" + PathIn("new.html"), 0), 0u)
      << Host().m_messages[0].sText;
  EXPECT_FALSE(FileThere(PathIn("new.html")));
  EXPECT_EQ(Host().Document(0)->FileLabel(), "NONE");
  EXPECT_TRUE(Variabler().g_bSaveAsCancelled) << "so that a close prompt keeps the window open";
}

TEST_F(FileRoutines, PreviewShowsTheActiveWindowsBlock) {
  EXPECT_FALSE(MetaPreview(Host()).has_value());
  Routine_FileNew(Host());
  EXPECT_EQ(MetaPreview(Host()).value(),
            "<META name=\"distribution\" content=\"global\">\r\n"
            "<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">");
}

}  // namespace
}  // namespace apptest
