#include "FileRoutines.h"

#include "AppErrors.h"
#include "AppStrings.h"
#include "MetaReader.h"
#include "PageFile.h"
#include "PageRewrite.h"
#include "Variabler.h"

#include "vlcore/vlMRUFileList.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/com_ptr.h"
#include "runtime/error.h"
#include "runtime/strings.h"

#include "objbase.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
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
constexpr std::string_view kWriteFailed = "The page could not be written";
constexpr std::string_view kCreateFailed = "The new page could not be made";

std::string WithEllipsis(LONG id) { return ResText(id) + std::string(kEllipsis); }

std::string DoneMessage(LONG id, std::string_view path) {
  return WithEllipsis(id) + " (" + std::string(path) + ")";
}

void ShowFailure(IDocumentHost& host, std::string_view headline, std::string_view path, const runtime::Error& e) {
  std::string text(headline);
  text += kEllipsis;
  text += kLineBreak;
  text += path;
  if (!e.description().empty()) {
    text += kLineBreak;
    text += e.description();
  }
  host.ShowMessage(text, kMessageCritical);
}

void ShowNoHeadSection(IDocumentHost& host, std::string_view path) {
  host.ShowMessage(WithEllipsis(kStrNoHeadSection) + std::string(kLineBreak) + std::string(path), kMessageCritical);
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
  ~BusyScope() {
    m_host.SetProgress(kProgressStart);
    m_host.SetBusy(false);
  }

 private:
  IDocumentHost& m_host;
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
  // The window's handlers ran while it was filled; the status and the flag are set last.
  host.SetPanelIcon(StatusPanel::fil, kIconNone);
  host.SetPanelText(StatusPanel::fil, noFile);
  host.SetPanelText(StatusPanel::msg, document.Caption());
  Variabler().g_bModified = false;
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

// Fills a new window from a page that has been read and scanned completely.
void FillDocument(IDocumentHost& host, std::string_view path, const MetaTags& tags) {
  // Everything that may fail comes before the window is made.
  const std::string display = DisplayPath(path);
  const std::string description = tags.sDescription.empty() ? ResText(kStrNoDescription) : tags.sDescription;
  const std::string keywords = tags.sKeywords.empty() ? ResText(kStrNoKeywords) : tags.sKeywords;
  const std::string author = tags.sAuthor.empty() ? ResText(kStrNoAuthor) : tags.sAuthor;
  const std::string opened = DoneMessage(kStrDocumentOpened, path);

  IDocumentWindow& document = NewDocument(host);
  document.SetFileLabel(path);
  document.SetBoxValue(DocumentBox::chkCharset, tags.bCharset ? 1 : 0);
  document.SetFieldText(DocumentField::txtDescription, description);
  document.SetFieldText(DocumentField::txtKeywords, keywords);
  document.SetFieldText(DocumentField::txtAuthor, author);
  for (DocumentBox box : {DocumentBox::chkNoIndex, DocumentBox::chkNoFollow, DocumentBox::chkNoImageIndex,
                          DocumentBox::chkNoImageClick})
    document.SetBoxValue(box, 0);
  // In the order the words stand in the value: the window's robots rules let the last of the
  // exclusive ones win.
  for (RobotsWord word : RobotsWords(tags.sRobots)) document.SetBoxValue(BoxOf(word), 1);
  document.SetCaption(tags.sTitle);
  host.SetPanelText(StatusPanel::msg, opened);
  document.SetDisplayLabel(display);
  host.SetPanelIcon(StatusPanel::fil, kIconNone);
  host.SetPanelText(StatusPanel::fil, display);
  Variabler().g_bModified = false;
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
  BusyScope busy(host);
  try {
    // The page enters the recent files before it is read, also when it turns out not to be one.
    host.AddRecentFile(path);
    const std::string page = ReadPageFile(path, ProgressOf(host));
    if (!HasHeadSection(page)) {
      ShowNoHeadSection(host, path);
      return;
    }
    const MetaTags tags = ReadMetaTags(page);
    FillDocument(host, path, tags);
  } catch (const runtime::Error& e) {
    ShowFailure(host, kReadFailed, path, e);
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

bool SaveDocument(IDocumentHost& host, IDocumentWindow& document) {
  VariablerState& v = Variabler();
  const std::string source = v.g_sSourcePath;
  const std::string target = runtime::Trim(v.g_sTargetPath);
  BusyScope busy(host);
  std::string_view stage = kReadFailed;
  std::string stagePath = source;
  try {
    const std::string page = ReadPageFile(source, ProgressOf(host));
    const MetaBlockValues values = DocumentBlockValues(document, host.Settings());
    std::string rewritten;
    try {
      rewritten = RewritePage(page, values);
    } catch (const runtime::Error& e) {
      if (e.number() != kErrPageNoHeadSection) throw;
      ShowNoHeadSection(host, source);
      return false;
    }
    const std::optional<mode_t> sourceMode = FileMode(source);
    if (BackupEnabled(host.Settings().Get(kSettingBackupFiles))) {
      std::string backup = BackupPath(document.FileLabel());
      // A page whose own name ends in ".bak" keeps its backup beside it, not in its place.
      if (backup == runtime::Trim(source)) backup += ".bak";
      stage = kBackupFailed;
      stagePath = backup;
      WriteFileAtomically(backup, page, sourceMode);
    }
    const std::string display = DisplayPath(target);
    const std::string saved = DoneMessage(kStrDocumentSaved, target);
    stage = kWriteFailed;
    stagePath = target;
    std::optional<mode_t> targetMode = FileMode(target);
    WriteFileAtomically(target, rewritten, targetMode ? targetMode : sourceMode);

    if (v.g_sSourcePath != v.g_sTargetPath) document.SetCaption(v.g_sTargetPath);
    document.SetFileLabel(target);
    document.SetDisplayLabel(display);
    host.SetPanelText(StatusPanel::fil, display);
    host.SetPanelIcon(StatusPanel::fil, kIconDocument);
    host.SetPanelText(StatusPanel::msg, saved);
    v.g_bModified = false;
    return true;
  } catch (const runtime::Error& e) {
    ShowFailure(host, stage, stagePath, e);
    return false;
  }
}

bool SaveDocumentAs(IDocumentHost& host, IDocumentWindow& document) {
  VariablerState& v = Variabler();
  const std::string path = host.AskFileName(SaveDialogRequest());
  if (path.empty()) {
    host.SetPanelIcon(StatusPanel::fil, kIconNone);
    host.SetPanelText(StatusPanel::msg, v.g_sSavedMessage);
    v.g_bSaveAsCancelled = true;
    return false;
  }
  // The flag stands for a window whose file label is text 111; either makes the page first, so
  // that a caller that forgot the flag does not save from a file named "NONE".
  if (v.g_bNewPage || document.FileLabel() == ResText(kStrNoFile)) {
    try {
      host.Pages().CreatePage(path, std::string(kAppTitle) + " " + host.Settings().Get(kSettingVersion));
      document.SetFileLabel(path);
      host.AddRecentFile(path);
    } catch (const runtime::Error& e) {
      ShowFailure(host, kCreateFailed, path, e);
      v.g_bSaveAsCancelled = true;
      return false;
    }
  }
  v.g_sSourcePath = document.FileLabel();
  v.g_sTargetPath = path;
  const bool saved = SaveDocument(host, document);
  v.g_bSaveAsCancelled = !saved;
  return saved;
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
  return values;
}

std::optional<std::string> MetaPreview(IDocumentHost& host) {
  IDocumentWindow* document = host.ActiveDocument();
  if (!document) return std::nullopt;
  return MetaBlockPreviewText(DocumentBlockValues(*document, host.Settings()));
}

std::string DisplayPath(std::string_view path) {
  runtime::com::ComPtr<vlMRUFileList> list;
  runtime::com::check(
      CoCreateInstance(CLSID_vlMRUFileList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(list.put())));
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

FileDialogRequest SaveDialogRequest() {
  FileDialogRequest request;
  request.bSave = true;
  request.sTitle = WithEllipsis(kStrSaveAsTitle);
  request.sFilter = kSaveFilter;
  request.sDefaultExt = kSaveDefaultExt;
  request.bOverwritePrompt = true;
  return request;
}
