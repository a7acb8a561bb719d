// The file routines of the main window against a document window and main window kept in
// memory, with real pages on disk, real settings and the real page component.
#include "FileRoutines.h"
#include "MetaReader.h"
#include "PageCharset.h"
#include "Variabler.h"
#include "app_fixture.h"

#include "runtime/file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

// Message box answers: IDYES, IDNO, IDCANCEL.
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;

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

  // Writes the page to page.html and opens it.
  FakeDocument* OpenPage(std::string_view bytes) {
    WriteFileBytes(PathIn("page.html"), bytes);
    return Open(PathIn("page.html"));
  }

  // File > Save on the active window.
  bool Save(FakeDocument& document) {
    Variabler().g_sSourcePath = document.FileLabel();
    Variabler().g_sTargetPath = document.FileLabel();
    return Routine_FileSave(Host());
  }

  // File > Save in a child process that kills itself before step `step` (from 0) of the replace;
  // true when it was killed, false when the save got to its end.
  bool SaveKilledAtStep(FakeDocument& document, int step) {
    const pid_t child = ::fork();
    if (child == 0) {
      g_killAtStep = step;
      runtime::SetReplaceStepHook(KillAtStep);
      ::_exit(Save(document) ? 0 : 2);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) ADD_FAILURE() << "no child";
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed at step " << step;
      return false;
    }
    return true;
  }

 private:
  static inline int g_killAtStep = 0;
  static void KillAtStep(const char*) {
    if (g_killAtStep-- == 0) std::raise(SIGKILL);
  }
};

TEST_F(FileRoutines, NewDocumentHasItsDefaults) {
  Host().Settings().Set(kSettingAuthor, "Ann");
  Host().Settings().Set(kSettingDefaultCharset, "on");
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

// A robots value of a megabyte sets the boxes as its words say, without a change of the window
// per word.
TEST_F(FileRoutines, AHugeRobotsValueSetsEachBoxOnce) {
  std::string robots;
  while (robots.size() < (size_t{1} << 20)) robots += "noindex, noimageindex, nofollow, ";
  robots += "noimageclick, noindex";
  WriteFileBytes(PathIn("page.html"), "<head><meta name=\"robots\" content=\"" + robots + "\"></head>");
  FakeDocument* d = Open(PathIn("page.html"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->BoxValue(B::chkNoIndex), 1) << "the last exclusive word wins";
  EXPECT_EQ(d->BoxValue(B::chkNoImageIndex), 0);
  EXPECT_EQ(d->BoxValue(B::chkNoImageClick), 0);
  EXPECT_EQ(d->BoxValue(B::chkNoFollow), 1);
  EXPECT_LT(d->EditTails(), 30);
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
  // 2 GB of zero bytes, sparse: refused from its first bytes.
  WriteFileBytes(PathIn("zeros.html"), "");
  ASSERT_EQ(::truncate(PathIn("zeros.html").c_str(), off_t{2} << 30), 0);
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
      {PathIn("zeros.html"),
       "The page could not be read...\r\n" + PathIn("zeros.html") + "\r\nThe file is not a text file"},
      {FixturePath("unfinished_value.html"), "The page could not be read...\r\n" +
                                                 FixturePath("unfinished_value.html") +
                                                 "\r\nA META value has no closing double quote (at byte 51)"},
  };
  for (const Case& c : cases) {
    Host().m_messages.clear();
    Host().m_busy.clear();
    EXPECT_EQ(Open(c.path), nullptr) << c.path;
    ASSERT_EQ(Host().m_messages.size(), 1u) << c.path;
    EXPECT_EQ(Host().m_messages[0].sText, c.message);
    EXPECT_EQ(Host().m_messages[0].uStyle, kMessageCritical);
    EXPECT_TRUE(Host().m_recent.empty()) << "a page that did not open is not a recent one: " << c.path;
    EXPECT_EQ(Host().m_busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(Host().m_progress.back(), 1);
  }
  EXPECT_EQ(Host().DocumentCount(), 0u);
}

// A Latin-1 page shows its letters, and a typed en dash, which ISO-8859-1 has no byte for, is
// written as a character reference that reads back as the dash.
TEST_F(FileRoutines, ALatin1PageShowsItsLettersAndTakesAnEnDash) {
  const std::string path = PathIn("latin1.html");
  WriteFileBytes(path, Fixture("latin1_declared.html"));
  FakeDocument* d = Open(path);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption(), "Caf\u00e9 cr\u00e8me");
  EXPECT_EQ(d->FieldText(D::txtDescription), "Caf\u00e9 cr\u00e8me");
  EXPECT_EQ(d->FieldText(D::txtAuthor), "Ren\u00e9");
  d->SetFieldText(D::txtDescription, "Caf\u00e9 \u2013 cr\u00e8me");
  ASSERT_TRUE(Save(*d));
  EXPECT_TRUE(Host().m_messages.empty());
  const std::string saved = ReadFileBytes(path);
  EXPECT_NE(saved.find("<META name=\"description\" content=\"Caf\xe9 &#8211; cr\xe8me\">"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<META name=\"author\" content=\"Ren\xe9\">"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<body>\xe0 la carte</body>"), std::string::npos);
  FakeDocument* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FieldText(D::txtDescription), "Caf\u00e9 \u2013 cr\u00e8me");
}

// A save nobody edited writes every value back as its bytes, entities and all; a typed "&copy;"
// comes back as typed.
TEST_F(FileRoutines, ASaveWithoutEditsKeepsEveryValuesBytes) {
  const std::string path = PathIn("entities.html");
  WriteFileBytes(path, Fixture("entities.html"));
  FakeDocument* d = Open(path);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->FieldText(D::txtDescription), "Tom & Jerry, &copy;");
  ASSERT_TRUE(Save(*d));
  std::string saved = ReadFileBytes(path);
  for (std::string_view value : {"content=\"Tom &amp; Jerry, &amp;copy;\"",
                                 "content=\"caf&eacute;, &#8211;, &#x2014;, &copy 2024, &notit;, a&b\"",
                                 "content=\"&quot;Ann&quot; &lt;ann&gt;\""})
    EXPECT_NE(saved.find(value), std::string::npos) << value << " in " << saved;
  ASSERT_TRUE(Save(*d)) << "a second save keeps them too";
  EXPECT_EQ(ReadFileBytes(path), saved);
  d->SetFieldText(D::txtKeywords, "&copy;");
  ASSERT_TRUE(Save(*d));
  saved = ReadFileBytes(path);
  EXPECT_NE(saved.find("<META name=\"keywords\" content=\"&amp;copy;\">"), std::string::npos) << saved;
  FakeDocument* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FieldText(D::txtKeywords), "&copy;");
  EXPECT_EQ(again->FieldText(D::txtDescription), "Tom & Jerry, &copy;");
}

// Declaring ISO-8859-1 over a page whose letters are in another encoding asks first, naming the
// encoding; No (the default) keeps the page's own declaration, writes none and clears the box,
// so that the preview shows what was saved. A plain ASCII page and a page of windows-1252 or
// ISO-8859-1 letters are not asked about.
TEST_F(FileRoutines, TheCharsetBoxOnAPageOfAnotherEncodingAsksFirst) {
  const std::string declaration = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">";
  const std::string koi8r =
      "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">\n"
      "<meta name=\"description\" "
      "content=\"\xf0\xd2\xc9\xd7\xc5\xd4\">\n</head>\n<body>\xf0\xd2\xc9\xd7\xc5\xd4</body>\n"
      "</html>\n";
  const std::string windows1252 =
      "<html>\n<head>\n<meta charset=\"windows-1252\">\n</head>\n<body>\x96</body>\n</html>\n";
  struct Case {
    const char* what;
    std::string page;
    std::string own;  // the page's own declaration
    std::vector<int> answers;
    const char* encoding;  // the one the question names, null when none is asked
    bool declared;
  };
  const Case cases[] = {
      {"UTF-8, no, the default", Fixture("utf8_meta_charset.html"), "<meta charset=\"utf-8\">", {}, "UTF-8", false},
      {"UTF-8, no", Fixture("utf8_meta_charset.html"), "<meta charset=\"utf-8\">", {kNo}, "UTF-8", false},
      {"UTF-8, yes", Fixture("utf8_meta_charset.html"), "<meta charset=\"utf-8\">", {kYes}, "UTF-8", true},
      {"KOI8-R, no", koi8r, "charset=koi8-r", {}, "KOI8-R", false},
      {"KOI8-R, yes", koi8r, "charset=koi8-r", {kYes}, "KOI8-R", true},
      {"plain ASCII",
       "<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n</html>\n",
       "<meta charset=\"utf-8\">",
       {},
       nullptr,
       true},
      {"windows-1252 letters", windows1252, "<meta charset=\"windows-1252\">", {}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathIn("page.html");
    FakeDocument* d = OpenPage(c.page);
    ASSERT_NE(d, nullptr);
    d->SetBoxValue(B::chkCharset, 1);
    EXPECT_NE(d->ShownPreview().find(declaration), std::string::npos);
    Host().m_messages.clear();
    for (int answer : c.answers) Host().AnswerMessage(answer);
    ASSERT_TRUE(Save(*d));
    ASSERT_EQ(Host().m_messages.size(), c.encoding ? 1u : 0u);
    if (c.encoding) {
      EXPECT_EQ(Host().m_messages[0].sText, std::string("This page is written in ") + c.encoding +
                                                "; declaring ISO-8859-1 would garble its non-ASCII text. Save with "
                                                "the declaration anyway?");
      EXPECT_EQ(Host().m_messages[0].uStyle & 0x100u, 0x100u) << "No is the default";
    }
    const std::string saved = ReadFileBytes(path);
    EXPECT_EQ(saved.find(declaration) != std::string::npos, c.declared) << saved;
    EXPECT_EQ(saved.find(c.own) != std::string::npos, !c.declared) << saved;
    EXPECT_EQ(d->BoxValue(B::chkCharset), c.declared ? 1 : 0);
    EXPECT_EQ(MetaPreview(Host()).value().find(declaration) != std::string::npos, c.declared);
    if (!c.declared) { EXPECT_EQ(ReadMetaTags(saved).sDescription, ReadMetaTags(c.page).sDescription); }
  }
}

// The preview, as the window shows it once a page is open and after a key, is, line for line,
// the block the save then writes, read in the page's encoding: references as they are written, a
// Latin-1 page's robots line from the start, a letter that the page's encoding cannot hold as the
// reference the save writes.
TEST_F(FileRoutines, ThePreviewIsTheBlockTheSaveWrites) {
  struct Case {
    const char* what;
    std::string page;
    const char* typed;  // into the keywords, or null for none
  };
  const Case cases[] = {
      {"references",
       "<html>\r\n<head>\r\n<meta name=\"description\" content=\"Tools &amp; hardware &#8211; since 1901 "
       "&copy;\">\r\n</head>\r\n</html>\r\n",
       nullptr},
      {"a Latin-1 page's robots line",
       "<html>\r\n<head>\r\n<meta charset=\"iso-8859-1\">\r\n<meta name=\"author\" content=\"Ren\xe9\">\r\n"
       "<meta name=\"robots\" content=\"index, follow\">\r\n</head>\r\n<body>\xe0</body>\r\n</html>\r\n",
       nullptr},
      {"a typed dash in a Latin-1 page",
       "<html>\r\n<head>\r\n<meta charset=\"iso-8859-1\">\r\n</head>\r\n<body>\xe0</body>\r\n</html>\r\n",
       "caf\u00e9 \u2013"},
      {"a typed word in an ASCII page without a declaration",
       "<html>\r\n<head>\r\n<title>Caf&eacute; M&uuml;nchen</title>\r\n</head>\r\n</html>\r\n", "M\u00fcller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathIn("page.html");
    FakeDocument* d = OpenPage(c.page);
    ASSERT_NE(d, nullptr);
    if (c.typed) d->SetFieldText(D::txtKeywords, c.typed);
    const std::string preview = d->ShownPreview();
    ASSERT_TRUE(Save(*d));
    const std::string saved = ReadFileBytes(path);
    // The block: the lines after the HEAD start tag, as many as the preview has.
    const size_t lines = static_cast<size_t>(std::count(preview.begin(), preview.end(), '\n')) + 1;
    size_t from = saved.find("<HEAD>\r\n") + 8;
    std::string block;
    for (size_t i = 0; i < lines; ++i) {
      const size_t end = saved.find("\r\n", from);
      if (!block.empty()) block += "\r\n";
      block += saved.substr(from, end - from);
      from = end + 2;
    }
    EXPECT_EQ(DecodeText(block, EncodingOf(saved)), preview);
    EXPECT_EQ(MetaPreview(Host()).value(), preview) << "and the same after the save";
    if (c.typed) { EXPECT_EQ(ReadMetaTags(saved).sKeywords, c.typed); }
  }
  EXPECT_TRUE(IsAscii(ReadFileBytes(PathIn("page.html")))) << "the ASCII page stays ASCII";
}

// Opening and saving a page without an edit gives the same bytes twice as once, and leaves its
// look-alike tags, its later tags of a name and its other robots words as they stand.
TEST_F(FileRoutines, OpenAndSaveWithoutAnEditTwiceIsOnce) {
  const std::string page =
      "<!-- template: <head> goes below -->\r\n<html>\r\n<head>\r\n"
      "<!-- <meta name=\"description\" content=\"old one\"> -->\r\n"
      "<meta name=\"description\" content=\"live one\">\r\n<meta name=\"description\" content=\"second\">\r\n"
      "<script>var s = '<meta name=\"author\" content=\"in script\">';</script>\r\n"
      "<style>/* <meta name=\"keywords\" content=\"css\"> */</style>\r\n"
      "<meta name=\"author\" content=\"Ann\">\r\n<meta name=\"robots\" content=\"noarchive, nofollow, "
      "max-snippet:50\">\r\n"
      "</head>\r\n<body><meta name=\"author\" content=\"Body author\"></body>\r\n</html>\r\n";
  const std::string path = PathIn("page.html");
  WriteFileBytes(path, page);
  FakeDocument* d = Open(path);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->FieldText(D::txtDescription), "live one");
  EXPECT_EQ(d->FieldText(D::txtAuthor), "Ann");
  EXPECT_EQ(d->BoxValue(B::chkNoFollow), 1);
  ASSERT_TRUE(Save(*d));
  const std::string once = ReadFileBytes(path);
  for (std::string_view kept :
       {"<!-- template: <head> goes below -->", "<!-- <meta name=\"description\" content=\"old one\"> -->",
        "<meta name=\"description\" content=\"second\">", "var s = '<meta name=\"author\" content=\"in script\">';",
        "/* <meta name=\"keywords\" content=\"css\"> */", "content=\"noarchive, nofollow, max-snippet:50\"",
        "<body><meta name=\"author\" content=\"Body author\"></body>"})
    EXPECT_NE(once.find(kept), std::string::npos) << kept << " in " << once;
  FakeDocument* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FieldText(D::txtAuthor), "Ann") << "the body's author is not joined to the head's";
  ASSERT_TRUE(Save(*again));
  EXPECT_EQ(ReadFileBytes(path), once);
  again->SetBoxValue(B::chkNoIndex, 1);
  ASSERT_TRUE(Save(*again));
  EXPECT_NE(ReadFileBytes(path).find("content=\"noarchive, nofollow, max-snippet:50, noindex\""), std::string::npos);
}

TEST_F(FileRoutines, SaveRewritesThePageAndKeepsABackup) {
  const std::string path = PathIn("page.html");
  WriteFileBytes(path, kPage);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  FakeDocument* d = Open(path);
  ASSERT_TRUE(d);
  d->SetFieldText(D::txtKeywords, "new");
  EXPECT_TRUE(Save(*d));
  EXPECT_TRUE(Host().m_messages.empty());
  EXPECT_EQ(ReadFileBytes(path), kSavedPage);
  EXPECT_EQ(ReadFileBytes(PathIn("page.bak")), kPage) << "the backup is the page as it was, byte for byte";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(PathIn("page.bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the backup is no more readable than the page";
  EXPECT_EQ(d->Caption(), "Home");
  EXPECT_EQ(d->FileLabel(), path);
  EXPECT_EQ(d->DisplayLabel(), Shortened(path));
  EXPECT_EQ(Host().PanelIcon(StatusPanel::fil), kIconDocument);
  EXPECT_EQ(Host().PanelText(StatusPanel::msg), "Document saved... (" + path + ")");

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

// Two pages of one usual backup name ("twin.htm", "twin.html": "twin.bak") each keep their
// own backup: the first saved takes the usual name where the folder keeps records, the other
// its own name with ".bak"; where the folder keeps none, both take their own names. A backup
// made before records were kept is a page's own when no twin shares its name.
TEST_F(FileRoutines, TwinPagesNeverShareABackup) {
  const std::string htm = "<html><head><title>htm</title></head><body>one</body></html>";
  const std::string html = "<html><head><title>html</title></head><body>two</body></html>";
  struct Case {
    const char* what;
    bool records;
    const char* before;  // an unrecorded "twin.bak" there before
    const char* htmBackup;
    const char* htmlBackup;
  };
  const Case cases[] = {
      {"records", true, nullptr, "twin.bak", "twin.html.bak"},
      {"records, an old backup", true, "old backup", "twin.htm.bak", "twin.html.bak"},
      {"no records", false, nullptr, "twin.htm.bak", "twin.html.bak"},
      {"no records, an old backup", false, "old backup", "twin.htm.bak", "twin.html.bak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    runtime::SetUserAttributesUsed(c.records);
    WriteFileBytes(PathIn("twin.htm"), htm);
    WriteFileBytes(PathIn("twin.html"), html);
    if (c.before) WriteFileBytes(PathIn("twin.bak"), c.before);
    // Each page is opened, edited and saved (the save takes the window opened last).
    const auto save = [&](const char* name, const char* keywords) {
      FakeDocument* d = Open(PathIn(name));
      if (!d) return false;
      d->SetFieldText(D::txtKeywords, keywords);
      return Save(*d);
    };
    ASSERT_TRUE(save("twin.htm", "first"));
    ASSERT_TRUE(save("twin.html", "second"));
    EXPECT_EQ(ReadFileBytes(PathIn(c.htmBackup)), htm);
    EXPECT_EQ(ReadFileBytes(PathIn(c.htmlBackup)), html);
    // Each later save replaces its own backup and only that.
    const std::string savedHtm = ReadFileBytes(PathIn("twin.htm"));
    ASSERT_TRUE(save("twin.htm", "again"));
    EXPECT_EQ(ReadFileBytes(PathIn(c.htmBackup)), savedHtm);
    EXPECT_EQ(ReadFileBytes(PathIn(c.htmlBackup)), html);
    if (c.before) { EXPECT_EQ(ReadFileBytes(PathIn("twin.bak")), c.before) << "another's backup, maybe"; }
    if (!c.records && !c.before) { EXPECT_FALSE(FileThere(PathIn("twin.bak"))); }
    EXPECT_TRUE(Host().m_messages.empty());
  }
  runtime::SetUserAttributesUsed(true);
}

// A page without a twin keeps its backup under the usual name, one made before records were
// kept included, beside files of other kinds with the same name and under another name of the
// same page.
TEST_F(FileRoutines, APageWithoutATwinKeepsItsUsualBackup) {
  struct Case {
    const char* what;
    bool records;
    const char* before;     // a "page.bak" there before
    const char* neighbour;  // another file beside the page
    bool linked;            // the neighbour is another name of the page
  };
  const Case cases[] = {
      {"records", true, nullptr, nullptr, false},
      {"records, an old backup", true, "old backup", nullptr, false},
      {"no records, an old backup", false, "old backup", nullptr, false},
      {"a style sheet of the same name", false, "old backup", "page.css", false},
      {"another name of the page", true, nullptr, "page.htm", true},
      {"another name of the page, no records", false, "old backup", "page.htm", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    runtime::SetUserAttributesUsed(c.records);
    const std::string path = PathIn("page.html");
    WriteFileBytes(path, kPage);
    if (c.before) WriteFileBytes(PathIn("page.bak"), c.before);
    if (c.neighbour && c.linked) { ASSERT_EQ(::link(path.c_str(), PathIn(c.neighbour).c_str()), 0); }
    if (c.neighbour && !c.linked) WriteFileBytes(PathIn(c.neighbour), "body { color: black }");
    FakeDocument* d = Open(path);
    ASSERT_TRUE(d);
    d->SetFieldText(D::txtKeywords, "new");
    ASSERT_TRUE(Save(*d));
    EXPECT_EQ(ReadFileBytes(PathIn("page.bak")), kPage);
    EXPECT_FALSE(FileThere(PathIn("page.html.bak")));
    if (c.linked) {
      // Saved under its other name, the page backs up to the same file.
      FakeDocument* again = Open(PathIn(c.neighbour));
      ASSERT_TRUE(again);
      again->SetFieldText(D::txtKeywords, "newer");
      ASSERT_TRUE(Save(*again));
      EXPECT_EQ(ReadFileBytes(PathIn("page.bak")), kSavedPage);
      EXPECT_FALSE(FileThere(PathIn("page.htm.bak")));
    }
  }
  runtime::SetUserAttributesUsed(true);
}

// Both names a page's backup may take hold other pages' backups: the save stops and says so.
TEST_F(FileRoutines, ASaveWhoseBackupNamesAreOtherPagesBackupsStops) {
  const std::string path = PathIn("twin.html");
  WriteFileBytes(PathIn("other.html"), kPage);
  FakeDocument* other = Open(PathIn("other.html"));
  ASSERT_TRUE(other);
  // The backups of "other.html", renamed to the two names of the twin's backup.
  for (const char* name : {"twin.bak", "twin.html.bak"}) {
    ASSERT_TRUE(Save(*other));
    std::filesystem::rename(PathIn("other.bak"), PathIn(name));
  }
  WriteFileBytes(path, kPage);
  FakeDocument* d = Open(path);
  ASSERT_TRUE(d);
  d->SetFieldText(D::txtKeywords, "new");
  Host().m_messages.clear();
  EXPECT_FALSE(Save(*d));
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText, "The backup copy could not be written, so the page was not saved...\r\n" +
                                            PathIn("twin.html.bak") + "\r\nThat name holds the backup of another page");
  EXPECT_EQ(ReadFileBytes(path), kPage);
  EXPECT_EQ(ReadFileBytes(PathIn("twin.bak")), kPage);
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
  EXPECT_EQ(Host().m_messages[0].sText, "The backup copy could not be written, so the page was not saved...\r\n" +
                                            PathIn("page.bak") + "\r\nPath/File access error");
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

  // The page is gone, and the user does not save it elsewhere.
  Host().m_messages.clear();
  std::filesystem::remove(path);
  Host().AnswerMessage(kNo);
  EXPECT_FALSE(Save(*d));
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText,
            "The page is no longer there, so it was not saved...\r\n" + path + "\r\nSave it under another name?");
  EXPECT_FALSE(FileThere(path));
  EXPECT_TRUE(Host().m_dialogs.empty());

  // The page lost its HEAD section since it was opened.
  Host().m_messages.clear();
  WriteFileBytes(path, Fixture("header_only.html"));
  EXPECT_FALSE(Save(*d));
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText, "No HEAD section in file...\r\n" + path);
  EXPECT_EQ(ReadFileBytes(path), Fixture("header_only.html"));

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
  // A page without a file has no folder to start in.
  EXPECT_EQ(r.sInitDir, "");
  EXPECT_EQ(r.sFileName, "");
  EXPECT_EQ(ReadFileBytes(path),
            "<HTML>\r\n<HEAD>\r\n<META name=\"author\" content=\"Ann\">\r\n"
            "<META name=\"distribution\" content=\"global\">\r\n<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">"
            "\r\n<TITLE></TITLE>\r\n<META name=\"GENERATOR\" content=\"Quorvel TESH 1.0a\">\r\n</HEAD>\r\n<BODY>\r\n"
            "</BODY>\r\n</HTML>\r\n");
  EXPECT_EQ(d.FileLabel(), path);
  EXPECT_EQ(d.Caption(), "Unsaved HTML Document") << "source and target are the same file";
  EXPECT_EQ(Host().m_recent, std::vector<std::string>{path});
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

// The page was deleted after the open: the window still holds its bytes, so the edits go to
// another name, by Save (which offers Save As) or by Save As itself.
TEST_F(FileRoutines, APageDeletedAfterTheOpenIsSavedUnderAnotherName) {
  struct Case {
    const char* what;
    bool save_as;
  };
  const Case cases[] = {{"Save, then Save As", false}, {"Save As", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathIn("page.html");
    const std::string newPath = PathIn(std::string("kept-") + (c.save_as ? "as" : "save") + ".html");
    Host().m_messages.clear();
    WriteFileBytes(path, kPage);
    FakeDocument* d = Open(path);
    ASSERT_TRUE(d);
    d->SetFieldText(D::txtKeywords, "new");
    std::filesystem::remove(path);
    std::filesystem::remove(PathIn("page.bak"));
    Variabler().g_bNewPage = false;
    Host().AnswerDialog(newPath);
    if (c.save_as) {
      EXPECT_TRUE(Routine_FileSaveAs(Host()));
      EXPECT_TRUE(Host().m_messages.empty());
    } else {
      Host().AnswerMessage(kYes);
      EXPECT_TRUE(Save(*d));
      ASSERT_EQ(Host().m_messages.size(), 1u);
      EXPECT_EQ(Host().m_messages[0].sText,
                "The page is no longer there, so it was not saved...\r\n" + path + "\r\nSave it under another name?");
    }
    EXPECT_EQ(ReadFileBytes(newPath), kSavedPage);
    // The dialog starts beside the page, with its name.
    ASSERT_FALSE(Host().m_dialogs.empty());
    EXPECT_EQ(Host().m_dialogs.back().sInitDir, Folder());
    EXPECT_EQ(Host().m_dialogs.back().sFileName, "page.html");
    EXPECT_FALSE(FileThere(path));
    EXPECT_FALSE(FileThere(PathIn("page.bak"))) << "a page that is gone has nothing to back up";
    EXPECT_EQ(d->FileLabel(), newPath);
    EXPECT_EQ(Host().m_busy.back(), false);
    // The page saved under the new name is the one the next save writes over.
    d->SetFieldText(D::txtKeywords, "newer");
    EXPECT_TRUE(Save(*d));
    EXPECT_NE(ReadFileBytes(newPath).find("content=\"newer\""), std::string::npos);
  }
}

// Save As of a page that has a file starts in the page's folder with its name; a name the
// dialog would refuse or take for a pattern is left out of the name box.
TEST_F(FileRoutines, SaveAsOfAPageStartsInItsFolderWithItsName) {
  struct Case {
    const char* what;
    std::string page;
    std::string folder;
    std::string name;
  };
  const Case cases[] = {
      {"a page", "/srv/pages/index.html", "/srv/pages", "index.html"},
      {"a page at the root", "/index.html", "/", "index.html"},
      {"a name with blanks and Latin-1 bytes", "/srv/caf\xe9 cr\xe8me.html", "/srv", "caf\xe9 cr\xe8me.html"},
      {"a name with a question mark", "/srv/what?.html", "/srv", ""},
      {"a name with a star", "/srv/a*b.html", "/srv", ""},
      {"a name with a newline", "/srv/two\nlines.html", "/srv", ""},
      {"no file", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileDialogRequest r = SaveDialogRequest(c.page);
    EXPECT_TRUE(r.bSave);
    EXPECT_EQ(r.sInitDir, c.folder);
    EXPECT_EQ(r.sFileName, c.name);
  }
  // Through Save As of an open page.
  const std::string path = PathIn("page.html");
  WriteFileBytes(path, kPage);
  ASSERT_TRUE(Open(path));
  Variabler().g_bNewPage = false;
  Host().AnswerDialog("");
  EXPECT_FALSE(Routine_FileSaveAs(Host()));
  ASSERT_EQ(Host().m_dialogs.size(), 1u);
  EXPECT_EQ(Host().m_dialogs[0].sInitDir, Folder());
  EXPECT_EQ(Host().m_dialogs[0].sFileName, "page.html");
}

TEST_F(FileRoutines, ACancelledSaveAsWritesNothing) {
  Routine_FileNew(Host());
  Variabler().g_bNewPage = true;
  Variabler().g_sSavedMessage = "before";
  Host().AnswerDialog("");
  EXPECT_FALSE(Routine_FileSaveAs(Host()));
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
}

TEST_F(FileRoutines, PreviewShowsTheActiveWindowsBlock) {
  EXPECT_FALSE(MetaPreview(Host()).has_value());
  Routine_FileNew(Host());
  EXPECT_EQ(MetaPreview(Host()).value(),
            "<META name=\"distribution\" content=\"global\">\r\n"
            "<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">");
}

TEST_F(FileRoutines, AReadOnlyPageIsRefusedAndNothingChanges) {
  const std::string path = PathIn("page.html");
  WriteFileBytes(path, kPage);
  FakeDocument* d = Open(path);
  ASSERT_TRUE(d);
  d->SetFieldText(D::txtKeywords, "new");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(Save(*d));
  ASSERT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText, "The page is read-only, so it was not saved...\r\n" + path);
  EXPECT_EQ(ReadFileBytes(path), kPage);
  EXPECT_FALSE(FileThere(PathIn("page.bak"))) << "not even the backup is written";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// Another program changed the page, or put another file in its place, after the window read it:
// the save asks, and writes over it only when told to.
TEST_F(FileRoutines, APageChangedOnDiskIsWrittenOverOnlyWhenTheUserSaysSo) {
  const std::string path = PathIn("page.html");
  const std::string other = "<html><head><meta name=\"generator\" content=\"other\"></head></html>";
  struct Case {
    const char* what;
    bool replace_file;
    int answer;
    bool saved;
  };
  const Case cases[] = {
      {"changed, cancelled", false, kNo, false},
      {"replaced by another file, cancelled", true, kNo, false},
      {"changed, written over", false, kYes, true},
      {"replaced, written over", true, kYes, true},
  };
  for (const Case& c : cases) {
    Host().m_messages.clear();
    WriteFileBytes(path, kPage);
    FakeDocument* d = Open(path);
    ASSERT_TRUE(d) << c.what;
    d->SetFieldText(D::txtKeywords, "new");
    if (c.replace_file) {
      WriteFileBytes(PathIn("other.html"), other + "   ");
      std::filesystem::rename(PathIn("other.html"), path);
    } else {
      WriteFileBytes(path, other);
    }
    const std::string before = ReadFileBytes(path);
    Host().AnswerMessage(c.answer);
    EXPECT_EQ(Save(*d), c.saved) << c.what;
    ASSERT_EQ(Host().m_messages.size(), 1u) << c.what;
    EXPECT_EQ(Host().m_messages[0].sText, "The page has been changed on disk since it was read...\r\n" + path +
                                              "\r\nSave over the changes made there?")
        << c.what;
    if (c.saved) {
      EXPECT_NE(ReadFileBytes(path).find("<meta name=\"generator\" content=\"other\">"), std::string::npos) << c.what;
      EXPECT_NE(ReadFileBytes(path).find("content=\"new\""), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(ReadFileBytes(path), before) << c.what;
    }
  }
  // A page saved by the window itself is its own version: the next save asks nothing.
  Host().m_messages.clear();
  FakeDocument* d = Host().Document(Host().DocumentCount() - 1);
  d->SetFieldText(D::txtKeywords, "newer");
  EXPECT_TRUE(Save(*d));
  EXPECT_TRUE(Host().m_messages.empty());
}

// Each failed open says what and why, and none blocks.
TEST_F(FileRoutines, FailedOpensSayWhatAndWhy) {
  ASSERT_EQ(::mkfifo(PathIn("pipe.html").c_str(), 0600), 0);
  std::filesystem::create_directory(PathIn("folder.html"));
  const std::string longPath = PathIn(std::string(5000, 'a') + ".html");
  const std::string handedOver = std::string(64 * 1024, 'b');
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {PathIn("pipe.html"),
       "The page could not be read...\r\n" + PathIn("pipe.html") + "\r\nThe path names a named pipe, not a page file"},
      {PathIn("folder.html"),
       "The page could not be read...\r\n" + PathIn("folder.html") + "\r\nThe path names a folder, not a page file"},
      {PathIn("caf\xe9\xff.html"),
       "The page could not be read...\r\n" + PathIn("caf\\xE9\\xFF.html") + "\r\nFile not found"},
      {PathIn(std::string("nul\0after.html", 14)),
       "The page could not be read...\r\n" + PathIn("nul\\x00after.html") + "\r\nThe path holds a zero byte"},
      {longPath, "The page could not be read...\r\n" + longPath.substr(0, 160) + "..." +
                     longPath.substr(longPath.size() - 80) + " (" + std::to_string(longPath.size()) +
                     " bytes)\r\nThe path is too long (" + std::to_string(longPath.size()) +
                     " bytes; a path has at most 4096)"},
      {handedOver, "The page could not be read...\r\n" + handedOver.substr(0, 160) + "..." + handedOver.substr(0, 80) +
                       " (65536 bytes)\r\nThe path is too long (65536 bytes; a path has at most 4096)"},
      {PathIn(std::string(300, 'c')), "The page could not be read...\r\n" +
                                          PathIn(std::string(300, 'c')).substr(0, 160) + "..." + std::string(80, 'c') +
                                          " (" + std::to_string(PathIn(std::string(300, 'c')).size()) +
                                          " bytes)\r\nThe path or one of its names is too long"},
  };
  for (const Case& c : cases) {
    Host().m_messages.clear();
    EXPECT_EQ(Open(c.path), nullptr) << c.message;
    ASSERT_EQ(Host().m_messages.size(), 1u) << c.message;
    EXPECT_EQ(Host().m_messages[0].sText, c.message);
    EXPECT_EQ(Host().m_messages[0].uStyle, kMessageCritical);
  }
}

// A page of a few pieces of a rewrite in place, with its keywords: a save of the shorter
// keywords "new" over "older" killed after its first piece leaves text of both.
std::string BigPage(const std::string& keywords) {
  return "<html>\r\n<head>\r\n<title>Home</title>\r\n<meta name=\"keywords\" content=\"" + keywords +
         "\">\r\n</head>\r\n<body>" + std::string(3 << 20, 'x') + "</body>\r\n</html>\r\n";
}

// An interrupted rewrite in place left the page torn and its old bytes beside it: the open
// offers them.
TEST_F(FileRoutines, AnOpenOffersTheCopyAnInterruptedSaveLeft) {
  const std::string path = PathIn("page.html");
  const std::string recovery = PathIn(".page.html.recovery");
  const std::string oldPage = BigPage("older");
  struct Case {
    int answer;
    bool opened;
    bool restored;
  };
  const Case cases[] = {{kYes, true, true}, {kNo, true, false}, {kCancel, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Host().m_messages.clear();
    WriteFileBytes(path, oldPage);
    ASSERT_TRUE(KillRewriteInPlace(path, BigPage("new"), 1));
    const std::string torn = ReadFileBytes(path);
    ASSERT_NE(torn, oldPage);
    ASSERT_NE(torn, BigPage("new"));
    Host().AnswerMessage(c.answer);
    FakeDocument* d = Open(path);
    EXPECT_EQ(d != nullptr, c.opened);
    ASSERT_GE(Host().m_messages.size(), 1u);
    EXPECT_EQ(Host().m_messages[0].sText,
              "A save of this page was interrupted...\r\n" + path +
                  "\r\nThe page as it was before that save is kept in\r\n" + recovery +
                  "\r\nPut it back before the page is opened? (No opens the page as it is and keeps the copy.)");
    EXPECT_TRUE(ReadFileBytes(path) == (c.restored ? oldPage : torn));
    EXPECT_EQ(FileThere(recovery), !c.restored);
    if (d) { EXPECT_EQ(d->FieldText(D::txtKeywords), c.restored ? "older" : "new"); }
    if (FileThere(recovery)) runtime::RemoveRecoveryCopy(path);
  }
}

// A save killed at each of its steps, under either name of a page of two names: the next open
// asks only while the page is torn, Yes puts back the page as it was, and nothing of the save is
// left after the open.
TEST_F(FileRoutines, TheOpenAfterAKilledSaveAsksOnlyWhileThePageIsTorn) {
  const std::string path = PathIn("page.html");
  const std::string other = PathIn("other.html");
  const std::string oldPage = BigPage("older");
  struct Case {
    const char* what;
    bool openOther;
  };
  const Case cases[] = {{"the saved name", false}, {"the other name", true}};
  // The page as every one of these saves writes it.
  const auto setUp = [&]() -> FakeDocument* {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    WriteFileBytes(path, oldPage);
    EXPECT_EQ(::link(path.c_str(), other.c_str()), 0);
    FakeDocument* d = Open(path);
    if (d) d->SetFieldText(D::txtKeywords, "new");
    return d;
  };
  FakeDocument* first = setUp();
  ASSERT_TRUE(first);
  ASSERT_TRUE(Save(*first));
  const std::string newPage = ReadFileBytes(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int asked = 0;
    for (int step = 0;; ++step) {
      SCOPED_TRACE("killed at step " + std::to_string(step));
      FakeDocument* d = setUp();
      ASSERT_TRUE(d);
      const bool killed = SaveKilledAtStep(*d, step);
      const std::string now = ReadFileBytes(path);
      const bool torn = now != oldPage && now != newPage;
      Host().m_messages.clear();
      Host().AnswerMessage(kYes);
      ASSERT_TRUE(Open(c.openOther ? other : path));
      EXPECT_EQ(Host().m_messages.size(), torn ? 1u : 0u);
      if (torn) ++asked;
      EXPECT_TRUE(ReadFileBytes(path) == (torn ? oldPage : now));
      for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        const std::string name = entry.path().filename();
        EXPECT_TRUE(name == "page.html" || name == "other.html" || name == "page.bak") << name << " is left";
      }
      if (FileThere(PathIn("page.bak"))) { EXPECT_TRUE(ReadFileBytes(PathIn("page.bak")) == oldPage); }
      if (!killed) break;
      ASSERT_LT(step, 100);
    }
    EXPECT_GT(asked, 0);
  }
}

// Kills the process as a rewrite in place writes its first piece: the room for the new page is
// taken (zero bytes past the old page's end), no new byte is written yet.
void KillAtTheFirstPieceInPlace(const char* step) {
  if (std::string_view(step) == "write-in-place") std::raise(SIGKILL);
}

// A page with two names, torn by a crash during a save under one of them, is offered for
// restore when it is opened by the other.
TEST_F(FileRoutines, ATornLinkedPageOpenedByItsOtherNameIsOfferedForRestore) {
  const std::string path = PathIn("page.html");
  const std::string other = PathIn("other.html");
  const std::string recovery = PathIn(".page.html.recovery");
  WriteFileBytes(path, kPage);
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    runtime::SetReplaceStepHook(KillAtTheFirstPieceInPlace);
    const std::string longer = kSavedPage + std::string(4096, 'x');
    const std::string_view bytes = longer;
    try {
      runtime::ReplaceFile(path, std::span(&bytes, 1), runtime::ReplaceOptions{}, "test");
    } catch (...) {}
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save was to be killed";
  ASSERT_NE(ReadFileBytes(other), kPage) << "the page is torn";
  ASSERT_TRUE(FileThere(recovery));

  Host().AnswerMessage(kYes);
  FakeDocument* d = Open(other);
  ASSERT_GE(Host().m_messages.size(), 1u);
  EXPECT_EQ(Host().m_messages[0].sText,
            "A save of this page was interrupted...\r\n" + other +
                "\r\nThe page as it was before that save is kept in\r\n" + recovery +
                "\r\nPut it back before the page is opened? (No opens the page as it is and keeps the copy.)");
  ASSERT_TRUE(d) << "the page as it was is opened";
  EXPECT_EQ(Host().m_messages.size(), 1u);
  EXPECT_EQ(d->FieldText(D::txtKeywords), "old");
  EXPECT_EQ(ReadFileBytes(other), kPage);
  EXPECT_EQ(ReadFileBytes(path), kPage);
  EXPECT_FALSE(FileThere(recovery));
}

// A copy the user kept at the open goes only when the user says so at the save.
TEST_F(FileRoutines, ASaveLetsAKeptRecoveryCopyGoOnlyWhenTheUserSaysSo) {
  const std::string path = PathIn("page.html");
  const std::string recovery = PathIn(".page.html.recovery");
  WriteFileBytes(path, BigPage("older"));
  ASSERT_TRUE(KillRewriteInPlace(path, BigPage("new"), 1));
  const std::string torn = ReadFileBytes(path);
  Host().AnswerMessage(kNo);  // open the page as it is, keep the copy
  FakeDocument* d = Open(path);
  ASSERT_TRUE(d);
  ASSERT_TRUE(FileThere(recovery));
  d->SetFieldText(D::txtKeywords, "newest");
  for (int answer : {kNo, kYes}) {
    Host().m_messages.clear();
    Host().AnswerMessage(answer);
    EXPECT_EQ(Save(*d), answer == kYes);
    ASSERT_EQ(Host().m_messages.size(), 1u);
    EXPECT_EQ(Host().m_messages[0].sText,
              "A save of this page was interrupted before, and the page as it was then is still kept in...\r\n" +
                  recovery + "\r\nSave now and let that copy go?");
    EXPECT_EQ(FileThere(recovery), answer == kNo);
    EXPECT_EQ(ReadFileBytes(path) == torn, answer == kNo);
  }
  EXPECT_EQ(ReadMetaTags(ReadFileBytes(path)).sKeywords, "newest");
  Host().m_messages.clear();
  EXPECT_TRUE(Open(path));
  EXPECT_TRUE(Host().m_messages.empty()) << "nothing is left to offer";
}

// Temporary files of saves that died go at the next open; the one a running save holds stays.
TEST_F(FileRoutines, StaleTemporaryFilesGoAtTheNextOpen) {
  const std::string path = PathIn("page.html");
  WriteFileBytes(path, kPage);
  WriteFileBytes(PathIn(".page.html.save-AbC123"), "half a page");
  WriteFileBytes(PathIn(".page.html.save-running"), "x");  // not the shape of ours
  WriteFileBytes(PathIn(".page.html.save-Held00"), "being written");
  const int held = ::open(PathIn(".page.html.save-Held00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_TRUE(Open(path));
  EXPECT_FALSE(FileThere(PathIn(".page.html.save-AbC123")));
  EXPECT_TRUE(FileThere(PathIn(".page.html.save-Held00"))) << "a running save holds it";
  EXPECT_TRUE(FileThere(PathIn(".page.html.save-running")));
  ::close(held);
}

}  // namespace
}  // namespace apptest
