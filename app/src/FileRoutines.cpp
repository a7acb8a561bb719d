#include "FileRoutines.h"

#include "AppErrors.h"
#include "AppStrings.h"
#include "MetaReader.h"
#include "PageBackup.h"
#include "PageCharset.h"
#include "PageFile.h"
#include "PageRewrite.h"
#include "ShownPath.h"
#include "Variabler.h"

#include "vlcore/vlMRUFileList.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/com_ptr.h"
#include "runtime/error.h"
#include "runtime/file_replace.h"
#include "runtime/strings.h"

#include "objbase.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// The block read as the section it stands in.
const std::string kBlockHead = "<head>";
constexpr std::string_view kEllipsis = "...";
constexpr std::string_view kLabelColon = ":";
constexpr LONG kProgressStart = 1;
// The recent-file list's menu caption begins with "&", the number, ")" and a blank before the
// blank and the shortened path that the display path keeps.
constexpr LONG kMenuCaptionPrefix = 4;

constexpr std::string_view kOpenFilter =
    "HyperText Markup Language|*.htm;*.html|Active Server Pages|*.asp|Pre Hypertext Processor|*.php;*.php3;*.phtml|"
    "ServerSide Includes|*.shtml;*.ssi|All Files (*.*)|*.*";
constexpr std::string_view kSaveFilter =
    "HyperText Markup Language|*.htm;*.html|Active Server Pages|*.asp|Pre Hypertext Processor|*.phtml;*.php;*.php3|"
    "ServerSide Includes|*.shtml;*.ssi|All Files (*.*)|*.*";
constexpr std::string_view kSaveDefaultExt = "html";

// Headlines of the failure messages; the path and the reason follow on lines of their own.
constexpr std::string_view kReadFailed = "The page could not be read";
constexpr std::string_view kBackupFailed = "The backup copy could not be written, so the page was not saved";
constexpr std::string_view kBackupNameTaken = "That name holds the backup of another page";
constexpr std::string_view kWriteFailed = "The page could not be written";
constexpr std::string_view kCreateFailed = "The new page could not be made";
constexpr std::string_view kReadOnlyPage = "The page is read-only, so it was not saved";
constexpr std::string_view kChangedOnDisk = "The page has been changed on disk since it was read";
constexpr std::string_view kSaveOverChanges = "Save over the changes made there?";
constexpr std::string_view kSaveInterrupted = "A save of this page was interrupted";
constexpr std::string_view kRecoveryKept = "The page as it was before that save is kept in";
constexpr std::string_view kRecoveryQuestion =
    "Put it back before the page is opened? (No opens the page as it is and keeps the copy.)";
constexpr std::string_view kRestoreFailed = "The page could not be put back";
constexpr std::string_view kRecoveryStillKept =
    "A save of this page was interrupted before, and the page as it was then is still kept in";
constexpr std::string_view kLetRecoveryGo = "Save now and let that copy go?";
constexpr std::string_view kPageGone = "The page is no longer there, so it was not saved";
constexpr std::string_view kSaveElsewhere = "Save it under another name?";
// The question before the block's ISO-8859-1 declaration replaces another encoding's: the
// encoding's name goes between the two parts.
constexpr std::string_view kDeclareLatin1Over = "This page is written in ";
constexpr std::string_view kDeclareLatin1Garbles =
    "; declaring ISO-8859-1 would garble its non-ASCII text. Save with the declaration anyway?";
// The source of the errors of the backup, so that its failure is told apart from the page's.
constexpr const char* kSourceBackup = "quortesh.Backup";

// A path longer than this names no file.
constexpr size_t kPathMax = 4096;

// The questions: Yes and No with No the default, and Yes, No and Cancel.
constexpr UINT kQuestionYesNo = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
constexpr UINT kQuestionYesNoCancel = MB_YESNOCANCEL | MB_ICONEXCLAMATION;

// What each document window's page was when it was read or last saved, so that a save can
// tell whether another program changed it meanwhile, and its bytes: a save of the unchanged
// page need not read it again, and a page deleted meanwhile can still be saved elsewhere.
struct ReadPageVersion {
  std::string path;
  runtime::FileIdentity identity;
  std::shared_ptr<const PageText> text;
};
std::map<const IDocumentWindow*, ReadPageVersion>& ReadVersions() {
  static std::map<const IDocumentWindow*, ReadPageVersion> versions;
  return versions;
}

// The values each document window's page holds, as read or last saved: a save writes a value
// the user left as it was back as its bytes. And the form its block takes, for each state of the
// charset box, as the save would find it (worked out once a page).
struct KeptPageValues {
  PageValue description;
  PageValue keywords;
  PageValue author;
  PageValue robots;
  std::optional<PageForm> forms[2];
};
std::map<const IDocumentWindow*, KeptPageValues>& KeptValues() {
  static std::map<const IDocumentWindow*, KeptPageValues> kept;
  return kept;
}

// A value of the page as its field shows it: `shown` is the text the field was filled with.
PageValue Kept(std::string shown, bool present, std::string bytes) {
  if (!present) return {};
  return PageValue{std::move(shown), std::move(bytes), true};
}

// The robots text of the boxes that the page's robots value checks.
std::string RobotsOfValue(std::string_view robots) {
  const RobotsBoxes boxes = RobotsBoxesOf(robots);
  MetaBlockValues values;
  values.bNoIndex = boxes.bNoIndex;
  values.bNoFollow = boxes.bNoFollow;
  values.bNoImageIndex = boxes.bNoImageIndex;
  values.bNoImageClick = boxes.bNoImageClick;
  return RobotsValue(values);
}

std::string WithEllipsis(LONG id) { return ResText(id) + std::string(kEllipsis); }

std::string DoneMessage(LONG id, std::string_view path) { return WithEllipsis(id) + " (" + std::string(path) + ")"; }

// The headline, the path on a line of its own, and the reason when there is one.
std::string MessageText(std::string_view headline, std::string_view path, std::string_view reason = {}) {
  std::string text(headline);
  text += kEllipsis;
  text += kLineBreak;
  text += ShownPath(path);
  if (!reason.empty()) {
    text += kLineBreak;
    text += reason;
  }
  return text;
}

void ShowFailure(IDocumentHost& host, std::string_view headline, std::string_view path, const runtime::Error& e) {
  host.ShowMessage(MessageText(headline, path, e.description()), kMessageCritical);
}

void ShowNoHeadSection(IDocumentHost& host, std::string_view path) {
  host.ShowMessage(WithEllipsis(kStrNoHeadSection) + std::string(kLineBreak) + ShownPath(path), kMessageCritical);
}

// A path that can name no file is refused before it enters the recent files.
std::string PathProblem(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return "The path holds a zero byte";
  if (path.size() > kPathMax)
    return "The path is too long (" + std::to_string(path.size()) + " bytes; a path has at most " +
           std::to_string(kPathMax) + ")";
  return {};
}

// A leftover copy of the page from an interrupted save: the user decides whether it goes back.
// False when the open stops here.
bool OfferRecoveryCopy(IDocumentHost& host, const std::string& path) {
  // Found by the page's inode too: a page with several names may have been saved under another.
  const std::optional<std::string> copy = runtime::FindRecoveryCopy(path);
  if (!copy) return true;
  std::string text = MessageText(kSaveInterrupted, path);
  text += kLineBreak;
  text += kRecoveryKept;
  text += kLineBreak;
  text += ShownPath(*copy);
  text += kLineBreak;
  text += kRecoveryQuestion;
  const int answer = host.ShowMessage(text, kQuestionYesNoCancel);
  if (answer == IDNO) return true;
  if (answer != IDYES) return false;
  try {
    runtime::RestoreRecoveryCopy(path, kSourcePageFile);
  } catch (const runtime::Error& e) {
    ShowFailure(host, kRestoreFailed, path, e);
    return false;
  }
  return true;
}

LineProgress ProgressOf(IDocumentHost& host) {
  return [&host](LONG lPosition) { host.SetProgress(lPosition); };
}

// Puts the hourglass and the progress band back however the routine ends.
class BusyScope {
 public:
  explicit BusyScope(IDocumentHost& host) : m_host(host) { m_host.SetBusy(true); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { End(); }
  // Ends it before the scope does, for a routine that hands over to another.
  void End() {
    if (m_bEnded) return;
    m_bEnded = true;
    m_host.SetProgress(kProgressStart);
    m_host.SetBusy(false);
  }

 private:
  IDocumentHost& m_host;
  bool m_bEnded = false;
};

void SetLabelCaptions(IDocumentWindow& document) {
  document.SetControlCaption(DocumentCaption::lblCharset, ResText(kStrLabelCharset) + std::string(kLabelColon));
  document.SetControlCaption(DocumentCaption::chkCharset, ResText(kStrCharsetBox));
  document.SetControlCaption(DocumentCaption::lblDescription, ResText(kStrLabelDescription) + std::string(kLabelColon));
  document.SetControlCaption(DocumentCaption::lblKeywords, ResText(kStrLabelKeywords) + std::string(kLabelColon));
  document.SetControlCaption(DocumentCaption::lblAuthor, ResText(kStrLabelAuthor) + std::string(kLabelColon));
  document.SetControlCaption(DocumentCaption::lblRobots, ResText(kStrLabelRobots) + std::string(kLabelColon));
}

// A new window with its defaults. The settings are read before the window is made, so a
// failure there leaves no window behind.
IDocumentWindow& NewDocument(IDocumentHost& host) {
  const std::string author = host.Settings().Get(kSettingAuthor);
  const bool charset = DefaultCharsetChecked(host.Settings().Get(kSettingDefaultCharset));
  const std::string noFile = ResText(kStrNoFile);
  const std::string description = ResText(kStrDefaultDescription);
  const std::string keywords = ResText(kStrDefaultKeywords);

  IDocumentWindow& document = host.CreateDocument();
  ReadVersions().erase(&document);
  KeptValues().erase(&document);
  document.SetCaption(kUnsavedCaption);
  SetLabelCaptions(document);
  document.SetFieldText(DocumentField::txtDescription, description);
  document.SetFieldText(DocumentField::txtKeywords, keywords);
  document.SetFieldText(DocumentField::txtAuthor, author);
  document.SetFileLabel(noFile);
  document.SetDisplayLabel(noFile);
  document.SetBoxValue(DocumentBox::chkCharset, charset ? 1 : 0);
  document.Show();
  host.EnableDocumentCommands();
  // The window's handlers ran while it was filled; the status is set last.
  host.SetPanelIcon(StatusPanel::fil, kIconNone);
  host.SetPanelText(StatusPanel::fil, noFile);
  host.SetPanelText(StatusPanel::msg, document.Caption());
  return document;
}

DocumentBox BoxOf(RobotsWord word) {
  switch (word) {
    case RobotsWord::NoIndex: return DocumentBox::chkNoIndex;
    case RobotsWord::NoFollow: return DocumentBox::chkNoFollow;
    case RobotsWord::NoImageIndex: return DocumentBox::chkNoImageIndex;
    case RobotsWord::NoImageClick: return DocumentBox::chkNoImageClick;
  }
  return DocumentBox::chkNoIndex;
}

// The last occurrence of each word, in the order of the value. Checking the boxes in this order
// ends in the same state as checking one per occurrence (the last exclusive word wins), with at
// most four changes of the window however long the value is.
std::vector<RobotsWord> LastOfEachWord(const std::vector<RobotsWord>& words) {
  std::vector<RobotsWord> last;
  for (auto it = words.rbegin(); it != words.rend(); ++it)
    if (std::find(last.begin(), last.end(), *it) == last.end()) last.push_back(*it);
  std::reverse(last.begin(), last.end());
  return last;
}

// Fills a new window from a page that has been read and scanned completely.
void FillDocument(IDocumentHost& host, std::string_view path, const MetaTags& tags,
                  const runtime::FileIdentity& identity, std::shared_ptr<const PageText> text) {
  // Everything that may fail comes before the window is made.
  const std::string display = DisplayPath(path);
  const std::string description = tags.sDescription.empty() ? ResText(kStrNoDescription) : tags.sDescription;
  const std::string keywords = tags.sKeywords.empty() ? ResText(kStrNoKeywords) : tags.sKeywords;
  const std::string author = tags.sAuthor.empty() ? ResText(kStrNoAuthor) : tags.sAuthor;
  const std::string opened = DoneMessage(kStrDocumentOpened, path);
  const std::vector<RobotsWord> robots = LastOfEachWord(RobotsWords(tags.sRobots));

  IDocumentWindow& document = NewDocument(host);
  ReadVersions()[&document] = ReadPageVersion{std::string(path), identity, std::move(text)};
  // What the page holds, before the fields are filled: their handlers show the preview, which
  // writes the page's own values back as they stand.
  KeptValues()[&document] = KeptPageValues{Kept(description, tags.bDescriptionTag, tags.sDescriptionBytes),
                                           Kept(keywords, tags.bKeywordsTag, tags.sKeywordsBytes),
                                           Kept(author, tags.bAuthorTag, tags.sAuthorBytes),
                                           Kept(RobotsOfValue(tags.sRobots), tags.bRobotsTag, tags.sRobotsBytes),
                                           {}};
  document.SetFileLabel(path);
  document.SetBoxValue(DocumentBox::chkCharset, tags.bCharset ? 1 : 0);
  document.SetFieldText(DocumentField::txtDescription, description);
  document.SetFieldText(DocumentField::txtKeywords, keywords);
  document.SetFieldText(DocumentField::txtAuthor, author);
  for (DocumentBox box :
       {DocumentBox::chkNoIndex, DocumentBox::chkNoFollow, DocumentBox::chkNoImageIndex, DocumentBox::chkNoImageClick})
    document.SetBoxValue(box, 0);
  // In the order the words stand in the value: the window's robots rules let the last of the
  // exclusive ones win.
  for (RobotsWord word : robots) document.SetBoxValue(BoxOf(word), 1);
  document.SetCaption(tags.sTitle);
  host.SetPanelText(StatusPanel::msg, opened);
  document.SetDisplayLabel(display);
  host.SetPanelIcon(StatusPanel::fil, kIconNone);
  host.SetPanelText(StatusPanel::fil, display);
}

}  // namespace

void Routine_FileNew(IDocumentHost& host) { NewDocument(host); }

void Routine_FileOpen(IDocumentHost& host) {
  VariablerState& v = Variabler();
  std::string path;
  if (v.g_bShowOpenDialog) {
    path = host.AskFileName(OpenDialogRequest());
    if (path.empty()) {
      host.SetPanelIcon(StatusPanel::fil, kIconNone);
      host.SetPanelText(StatusPanel::msg, v.g_sSavedMessage);
      return;
    }
  } else {
    path = v.g_sOpenPath;
  }
  if (const std::string problem = PathProblem(path); !problem.empty()) {
    host.ShowMessage(MessageText(kReadFailed, path, problem), kMessageCritical);
    return;
  }
  BusyScope busy(host);
  try {
    // What a save that died left goes first, under whichever name of the page it was saved.
    runtime::RemoveStaleTemporaryFiles(path);
    for (const std::string& backup : BackupPathsOf(path)) runtime::RemoveStaleTemporaryFiles(backup);
    runtime::RemoveStaleRecoveryCopy(path);
    if (!OfferRecoveryCopy(host, path)) return;
    PageRead page = ReadPage(path, ProgressOf(host));
    if (!HasHeadSection(page.text.view())) {
      ShowNoHeadSection(host, path);
      return;
    }
    const MetaTags tags = ReadMetaTags(page.text.view());
    FillDocument(host, path, tags, page.identity, std::make_shared<const PageText>(std::move(page.text)));
    // Only a page that opened is a recent one.
    host.AddRecentFile(path);
  } catch (const runtime::Error& e) { ShowFailure(host, kReadFailed, path, e); } catch (const std::exception& e) {
    host.ShowMessage(MessageText(kReadFailed, path, e.what()), kMessageCritical);
  }
}

bool Routine_FileSave(IDocumentHost& host) {
  IDocumentWindow* document = host.ActiveDocument();
  return document && SaveDocument(host, *document);
}

bool Routine_FileSaveAs(IDocumentHost& host) {
  IDocumentWindow* document = host.ActiveDocument();
  return document && SaveDocumentAs(host, *document);
}

namespace {

// True when the page may be written over: it is as it was read, or the user says so.
bool MayWriteOver(IDocumentHost& host, const IDocumentWindow& document, const std::string& source,
                  const runtime::FileIdentity& now) {
  const auto it = ReadVersions().find(&document);
  if (it == ReadVersions().end() || it->second.path != source || it->second.identity == now) return true;
  std::string text = MessageText(kChangedOnDisk, source);
  text += kLineBreak;
  text += kSaveOverChanges;
  return host.ShowMessage(text, kQuestionYesNo) == IDYES;
}

// A copy that an interrupted save left and the user kept goes only when the user says so: a
// save makes it stale, and a rewrite in place would put its own copy in its place.
bool MayLetRecoveryCopyGo(IDocumentHost& host, const std::string& target) {
  const std::optional<std::string> copy = runtime::FindRecoveryCopy(target);
  if (!copy) return true;
  std::string text = MessageText(kRecoveryStillKept, *copy);
  text += kLineBreak;
  text += kLetRecoveryGo;
  if (host.ShowMessage(text, kQuestionYesNo) != IDYES) return false;
  runtime::RemoveRecoveryCopy(target);
  return true;
}

// True when nothing is at the path any more (a link that names nothing counts as nothing).
bool IsGone(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// The bytes a save rewrites: those the window read or last saved when the page is still that
// version of it (or is gone), else the page as it is now.
struct SaveSource {
  std::shared_ptr<const PageText> text;
  runtime::FileIdentity identity;
  bool gone = false;
};
SaveSource ReadSaveSource(IDocumentHost& host, const IDocumentWindow& document, const std::string& source) {
  const auto it = ReadVersions().find(&document);
  if (it != ReadVersions().end() && it->second.path == source && it->second.text) {
    const std::optional<runtime::FileIdentity> now = runtime::IdentityOf(source);
    if (now && *now == it->second.identity) return {it->second.text, it->second.identity, false};
    if (!now && IsGone(source)) return {it->second.text, {}, true};
  }
  PageRead page = ReadPage(source, ProgressOf(host));
  return {std::make_shared<const PageText>(std::move(page.text)), page.identity, false};
}

// The page was deleted since the window read it: its bytes are still here, so the edits can
// go to another name.
bool OfferSaveElsewhere(IDocumentHost& host, IDocumentWindow& document, const std::string& source) {
  std::string text = MessageText(kPageGone, source);
  text += kLineBreak;
  text += kSaveElsewhere;
  if (host.ShowMessage(text, kQuestionYesNo) != IDYES) return false;
  Variabler().g_bNewPage = false;
  return SaveDocumentAs(host, document);
}

// The block's ISO-8859-1 declaration over a page whose letters are in another encoding (UTF-8,
// KOI8-R, ...) would garble them in every browser: the user decides. No (the default) unchecks
// the box and saves without the block's declaration, so that the page's own stays and the
// preview shows what was saved.
bool MayDeclareLatin1(IDocumentHost& host, IDocumentWindow& document, std::string_view page) {
  PageEncoding encoding;
  if (!Latin1DeclarationGarbles(page, &encoding)) return true;
  const std::string question = std::string(kDeclareLatin1Over) + encoding.sWrite + std::string(kDeclareLatin1Garbles);
  if (host.ShowMessage(question, kQuestionYesNo) == IDYES) return true;
  document.SetBoxValue(DocumentBox::chkCharset, 0);
  return false;
}

// After a save the page holds the block's values: they are what a later save keeps.
void KeepSavedValues(const IDocumentWindow& document, const MetaBlockValues& values, const RewrittenPage& saved) {
  const MetaTags block = ReadMetaTags(kBlockHead + *saved.block, saved.form.encoding);
  KeptPageValues& kept = KeptValues()[&document];
  kept = KeptPageValues{Kept(values.sDescription, block.bDescriptionTag, block.sDescriptionBytes),
                        Kept(values.sKeywords, block.bKeywordsTag, block.sKeywordsBytes),
                        Kept(values.sAuthor, block.bAuthorTag, block.sAuthorBytes),
                        Kept(RobotsOfValue(block.sRobots), block.bRobotsTag, block.sRobotsBytes),
                        {}};
}

// ---- The save, in its steps: check, prepare, write, publish ----

struct SavePaths {
  std::string source;  // the page the window shows
  std::string target;  // where it goes: the same page, or the Save As name
};

// A step's answer: what the next step needs, or none when the save stops here with `saved` as
// its answer (the step has told the user why, or the user said no).
template <class T>
struct SaveStep {
  std::optional<T> next;
  bool saved = false;
};
template <class T>
SaveStep<T> Stop(bool saved = false) {
  return SaveStep<T>{std::nullopt, saved};
}

// What the write needs: the new page in one run of bytes (it goes out in large writes, and the
// window keeps it for the next save), how to replace the file, and what the window keeps after.
struct SavePlan {
  SaveSource page;
  MetaBlockValues values;
  RewrittenPage rewritten;
  std::shared_ptr<const PageText> written;
  runtime::ReplaceOptions options;
  std::optional<mode_t> sourceMode;
  std::string backup;
};

// The page may be written, and its bytes are here; a page deleted since the window read it is
// offered to another name.
SaveStep<SaveSource> CheckSave(IDocumentHost& host, IDocumentWindow& document, const SavePaths& paths,
                               BusyScope& busy) {
  // The rename needs only the folder's permission: a page the user may not write is refused
  // here, before anything changes.
  if (runtime::IsReadOnlyFile(paths.target)) {
    host.ShowMessage(MessageText(kReadOnlyPage, paths.target), kMessageCritical);
    return Stop<SaveSource>();
  }
  SaveSource page = ReadSaveSource(host, document, paths.source);
  if (page.gone && paths.source == paths.target) {
    busy.End();
    return Stop<SaveSource>(OfferSaveElsewhere(host, document, paths.source));
  }
  return {std::move(page)};
}

// The block's values and the rewritten page, the user's word on a declaration, on a page changed
// meanwhile and on a recovery copy, and the backup.
SaveStep<SavePlan> PrepareSave(IDocumentHost& host, IDocumentWindow& document, const SavePaths& paths,
                               SaveSource page) {
  MetaBlockValues values = DocumentBlockValues(document, host.Settings());
  if (values.bCharset && !MayDeclareLatin1(host, document, page.text->view())) values.bCharset = false;
  std::optional<RewrittenPage> rewritten = RewritePageUnderHead(page.text->view(), values);
  if (!rewritten) {
    ShowNoHeadSection(host, paths.source);
    return Stop<SavePlan>();
  }
  if (!page.gone && !MayWriteOver(host, document, paths.source, page.identity)) return Stop<SavePlan>();
  if (!MayLetRecoveryCopyGo(host, paths.target)) return Stop<SavePlan>();
  SavePlan plan{std::move(page), std::move(values), std::move(*rewritten), {}, {}, FileMode(paths.source), {}};
  // A page that is gone leaves nothing to back up.
  if (!plan.page.gone && BackupEnabled(host.Settings().Get(kSettingBackupFiles))) {
    // Never over another page's backup.
    const std::optional<std::string> backup = ChooseBackupPath(document.FileLabel());
    if (!backup) {
      host.ShowMessage(MessageText(kBackupFailed, BackupPathsOf(document.FileLabel()).back(), kBackupNameTaken),
                       kMessageCritical);
      return Stop<SavePlan>();
    }
    plan.backup = *backup;
    plan.options.backup_path = plan.backup;
    plan.options.backup_of = paths.source;
    plan.options.backup_error_source = kSourceBackup;
  }
  plan.written = std::make_shared<const PageText>(JoinedPageText(plan.rewritten.pieces));
  return {std::move(plan)};
}

// The page replaced in one go, after its backup. A failure of the backup raises with the
// backup's source, so that the save can tell it from the page's.
void WriteSave(const SavePaths& paths, SavePlan& plan) {
  const std::optional<mode_t> targetMode = FileMode(paths.target);
  plan.options.mode = targetMode ? targetMode : plan.sourceMode;
  // What the window read is what the save writes over, up to the moment it does.
  if (paths.source == paths.target) plan.options.unchanged_since = plan.page.identity;
  const std::string_view bytes = plan.written->view();
  runtime::ReplaceFile(paths.target, std::span(&bytes, 1), plan.options, kSourcePageFile);
}

// What the window, the status bar and the program keep of the saved page.
void PublishSave(IDocumentHost& host, IDocumentWindow& document, const SavePaths& paths, SavePlan& plan) {
  if (const auto identity = runtime::IdentityOf(paths.target))
    ReadVersions()[&document] = ReadPageVersion{paths.target, *identity, std::move(plan.written)};
  else ReadVersions().erase(&document);
  KeepSavedValues(document, plan.values, plan.rewritten);

  VariablerState& v = Variabler();
  const std::string display = DisplayPath(paths.target);
  if (v.g_sSourcePath != v.g_sTargetPath) document.SetCaption(v.g_sTargetPath);
  document.SetFileLabel(paths.target);
  document.SetDisplayLabel(display);
  host.SetPanelText(StatusPanel::fil, display);
  host.SetPanelIcon(StatusPanel::fil, kIconDocument);
  host.SetPanelText(StatusPanel::msg, DoneMessage(kStrDocumentSaved, paths.target));
}

}  // namespace

void ForgetDocument(const IDocumentWindow& document) {
  ReadVersions().erase(&document);
  KeptValues().erase(&document);
}

bool SaveDocument(IDocumentHost& host, IDocumentWindow& document) {
  const VariablerState& v = Variabler();
  const SavePaths paths{v.g_sSourcePath, runtime::Trim(v.g_sTargetPath)};
  BusyScope busy(host);
  std::optional<SavePlan> plan;
  try {
    SaveStep<SaveSource> page = CheckSave(host, document, paths, busy);
    if (!page.next) return page.saved;
    SaveStep<SavePlan> prepared = PrepareSave(host, document, paths, std::move(*page.next));
    if (!prepared.next) return prepared.saved;
    plan = std::move(prepared.next);
  } catch (const runtime::Error& e) {
    ShowFailure(host, kReadFailed, paths.source, e);
    return false;
  }
  try {
    WriteSave(paths, *plan);
    PublishSave(host, document, paths, *plan);
    return true;
  } catch (const runtime::Error& e) {
    if (e.source() == kSourceBackup) ShowFailure(host, kBackupFailed, plan->backup, e);
    else ShowFailure(host, kWriteFailed, paths.target, e);
    return false;
  }
}

bool SaveDocumentAs(IDocumentHost& host, IDocumentWindow& document) {
  VariablerState& v = Variabler();
  const bool bHasFile = !v.g_bNewPage && document.FileLabel() != ResText(kStrNoFile);
  const std::string path = host.AskFileName(SaveDialogRequest(bHasFile ? document.FileLabel() : std::string()));
  if (path.empty()) {
    host.SetPanelIcon(StatusPanel::fil, kIconNone);
    host.SetPanelText(StatusPanel::msg, v.g_sSavedMessage);
    return false;
  }
  // The flag stands for a window whose file label is kStrNoFile; either makes the page first, so
  // that a caller that forgot the flag does not save from a file named "NONE".
  if (!bHasFile) {
    try {
      host.Pages().CreatePage(path, std::string(kAppTitle) + " " + host.Settings().Get(kSettingVersion));
      document.SetFileLabel(path);
      host.AddRecentFile(path);
    } catch (const runtime::Error& e) {
      ShowFailure(host, kCreateFailed, path, e);
      return false;
    }
  }
  v.g_sSourcePath = document.FileLabel();
  v.g_sTargetPath = path;
  return SaveDocument(host, document);
}

MetaBlockValues DocumentBlockValues(const IDocumentWindow& document, AppSettings& settings) {
  MetaBlockValues values;
  values.bCharset = document.BoxValue(DocumentBox::chkCharset) == 1;
  values.sDescription = document.FieldText(DocumentField::txtDescription);
  values.sKeywords = document.FieldText(DocumentField::txtKeywords);
  values.sAuthor = document.FieldText(DocumentField::txtAuthor);
  values.bNoIndex = document.BoxValue(DocumentBox::chkNoIndex) == 1;
  values.bNoFollow = document.BoxValue(DocumentBox::chkNoFollow) == 1;
  values.bNoImageIndex = document.BoxValue(DocumentBox::chkNoImageIndex) == 1;
  values.bNoImageClick = document.BoxValue(DocumentBox::chkNoImageClick) == 1;
  values.sVersion = settings.Get(kSettingVersion);
  if (const auto it = KeptValues().find(&document); it != KeptValues().end()) {
    values.keptDescription = it->second.description;
    values.keptKeywords = it->second.keywords;
    values.keptAuthor = it->second.author;
    values.keptRobots = it->second.robots;
  }
  return values;
}

BlockForm DocumentBlockForm(const IDocumentWindow& document, const MetaBlockValues& values) {
  std::optional<PageForm>& form = KeptValues()[&document].forms[values.bCharset ? 1 : 0];
  if (!form) {
    const auto it = ReadVersions().find(&document);
    const bool read = it != ReadVersions().end() && it->second.text;
    form = SavedPageForm(read ? it->second.text->view() : std::string_view(), values.bCharset);
  }
  return BlockFormOf(*form, values);
}

std::optional<std::string> MetaPreview(IDocumentHost& host) {
  IDocumentWindow* document = host.ActiveDocument();
  if (!document) return std::nullopt;
  const MetaBlockValues values = DocumentBlockValues(*document, host.Settings());
  return MetaBlockPreviewText(values, DocumentBlockForm(*document, values));
}

std::string DisplayPath(std::string_view path) {
  runtime::com::ComPtr<vlMRUFileList> list;
  runtime::com::check(CoCreateInstance(CLSID_vlMRUFileList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(list.put())));
  runtime::com::check(list->put_MaxFileCount(1));
  runtime::com::check(list->AddFile(runtime::com::Bstr(path).get()));
  runtime::com::Bstr caption;
  runtime::com::check(list->get_MenuCaption(1, caption.put()));
  return runtime::Mid(caption.view(), kMenuCaptionPrefix + 1);
}

FileDialogRequest OpenDialogRequest() {
  FileDialogRequest request;
  request.sTitle = WithEllipsis(kStrOpenTitle);
  request.sFilter = kOpenFilter;
  request.bFileMustExist = true;
  return request;
}

FileDialogRequest SaveDialogRequest(std::string_view sPagePath) {
  FileDialogRequest request;
  request.bSave = true;
  request.sTitle = WithEllipsis(kStrSaveAsTitle);
  request.sFilter = kSaveFilter;
  request.sDefaultExt = kSaveDefaultExt;
  request.bOverwritePrompt = true;
  // A bare name typed into the dialog lands beside the page, not in the folder the program
  // was started from. A name the dialog would refuse (a control character) or take for a
  // pattern ("*", "?") stays out of its name box, so that the dialog still comes up.
  if (!sPagePath.empty()) {
    const std::filesystem::path page{std::string(sPagePath)};
    request.sInitDir = page.parent_path().string();
    request.sFileName = page.filename().string();
    if (std::ranges::any_of(request.sFileName,
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?'; }))
      request.sFileName.clear();
  }
  return request;
}
