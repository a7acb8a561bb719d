// GetOpenFileNameA and GetSaveFileNameA: the open and save dialogs.
//
// The dialog shows one folder: its sub-folders first, then the files that match the chosen
// filter. A name typed into the file-name box (or answered by a test script) is checked as
// the flags ask: a pattern refilters the list, a folder is entered, a name must exist, may ask
// to be replaced, gets the default extension.
#include "commdlg.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "dialogs/customisation.h"
#include "dialogs/extended_error.h"
#include "dialogs/file_filter.h"
#include "dialogs/file_names.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/prompts.h"

namespace platform::dialogs {
namespace {

// The size of the dialog at 96 dpi; callers centre it by placing its owner. A dialog without
// the read-only box is shorter by its row, so no empty band is left under Cancel.
constexpr SIZE kFileDialogSize{427, 287};
// Taken off the height when OFN_HIDEREADONLY hides the read-only box.
constexpr LONG kReadOnlyRowHeight = 23;
// Control ids that on_command uses to tell notifications apart; IDOK and IDCANCEL serve the two
// buttons.
constexpr int kIdFolder = 1001;
constexpr int kIdUp = 1002;
constexpr int kIdList = 1003;
constexpr int kIdName = 1004;
constexpr int kIdType = 1005;
constexpr int kIdReadOnly = 1006;
// Opens a folder row in the list, closed by "]", so the folder docs shows as "[docs]".
constexpr char kFolderMark[] = "[";

// Equal-length strings compared with A-Z folded to a-z; used for the default-extension test.
bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Falls back to "/" when the working directory cannot be read.
std::string current_folder() {
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  return ec ? std::string("/") : folder;
}

SIZE dialog_size(DWORD flags) {
  SIZE size = kFileDialogSize;
  if (flags & OFN_HIDEREADONLY) size.cy -= kReadOnlyRowHeight;
  return size;
}

class FileDialog final : public ModalDialog {
 public:
  // Everything is taken from the caller's record before the window exists; on_create then shows
  // it. ofn_ is a reference, so the record must outlive the dialog.
  FileDialog(const OPENFILENAMEA& ofn, bool save, std::string title)
      : ModalDialog(ofn.hwndOwner, std::move(title), dialog_size(ofn.Flags)), ofn_(ofn), save_(save) {
    filters_ = parse_filters(ofn.lpstrFilter);
    if (ofn.lpstrCustomFilter && ofn.nMaxCustFilter > 0) {
      std::vector<FileFilter> custom = parse_filters(ofn.lpstrCustomFilter, ofn.nMaxCustFilter);
      // Only the first pair of the custom filter counts, and only its patterns; filter index 0
      // selects them.
      if (!custom.empty()) custom_pattern_ = custom.front().patterns;
    }
    filter_index_ = ofn.nFilterIndex;
    // Index 0 asks for the custom filter; with none it becomes the first filter.
    if (filter_index_ == 0 && custom_pattern_.empty()) filter_index_ = 1;
    // An index past the list falls back to the first filter, or to 0 when there are none; 5 with
    // three filters becomes 1.
    if (filter_index_ > filters_.size()) filter_index_ = filters_.empty() ? 0 : 1;
    read_only_ = (ofn.Flags & OFN_READONLY) != 0;

    // check_arguments has already made sure this name ends in a NUL within nMaxFile bytes.
    const std::string_view initial(ofn.lpstrFile);
    const std::string_view initial_folder = folder_of(initial);
    name_ = std::string(file_title_of(initial));
    // The folder part of the initial name wins over lpstrInitialDir, which wins over the working
    // directory; each must name an existing folder to be used.
    if (!initial_folder.empty() && is_folder(resolved_path(current_folder(), initial_folder)))
      folder_ = resolved_path(current_folder(), initial_folder);
    else if (ofn.lpstrInitialDir && is_folder(resolved_path(current_folder(), ofn.lpstrInitialDir)))
      folder_ = resolved_path(current_folder(), ofn.lpstrInitialDir);
    else folder_ = current_folder();
    // An initial name such as "*.log" becomes the custom filter instead of a name, leaving the
    // name box empty.
    if (is_pattern(name_)) {
      custom_pattern_ = name_;
      filter_index_ = 0;
      name_.clear();
    }
  }

  const std::string& chosen() const { return chosen_; }
  bool read_only() const { return read_only_; }
  DWORD filter_index() const { return filter_index_; }

 private:
  // Records the starting folder, name and filter for tests before the controls exist; refresh_list
  // then fills the list and the record's folder and entries.
  void on_create() override {
    PTEST_COMMON_DIALOG& record = last_dialog();
    set_record_text(record.initial_dir, folder_);
    set_record_text(record.initial_name, name_);
    record.filter_index = filter_index_;
    build_controls();
    refresh_list();
  }

  // Look in (a path line and Up), the list, the name box with the default button, the type
  // list with Cancel, and the read-only box unless hidden; the tab order follows.
  void build_controls() {
    add_control("STATIC", "Look in:", SS_LEFT, RECT{8, 11, 68, 27}, -1);
    folder_line_ = add_control("STATIC", "", SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS, RECT{70, 11, 360, 27}, kIdFolder);
    add_control("BUTTON", "&Up", BS_PUSHBUTTON | WS_TABSTOP, RECT{368, 7, 413, 30}, kIdUp);
    list_ = add_control("LISTBOX", "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                        RECT{8, 36, 413, 166}, kIdList);
    add_control("STATIC", "File &name:", SS_LEFT, RECT{8, 176, 90, 192}, -1);
    name_box_ =
        add_control("EDIT", name_.c_str(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, RECT{92, 173, 322, 194}, kIdName);
    add_control("BUTTON", save_ ? "&Save" : "&Open", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{330, 172, 413, 195}, IDOK);
    add_control("STATIC", "Files of &type:", SS_LEFT, RECT{8, 204, 90, 220}, -1);
    type_box_ =
        add_control("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, RECT{92, 201, 322, 330}, kIdType);
    // The combo entries follow filters_, so combo index i is filter index i + 1.
    for (const FileFilter& f : filters_)
      SendMessageA(type_box_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    // With the custom filter (index 0) no combo entry is selected.
    if (filter_index_ >= 1) SendMessageA(type_box_, CB_SETCURSEL, filter_index_ - 1, 0);
    add_control("BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, RECT{330, 200, 413, 223}, IDCANCEL);
    if (!(ofn_.Flags & OFN_HIDEREADONLY)) {
      read_only_box_ = add_control("BUTTON", "Open as &read-only", BS_AUTOCHECKBOX | WS_TABSTOP,
                                   RECT{92, 228, 322, 246}, kIdReadOnly);
      SendMessageA(read_only_box_, BM_SETCHECK, read_only_ ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    set_initial_focus(name_box_);
  }

  std::string name_text() const {
    // Without the box, name_ stands for its text.
    if (!name_box_) return name_;
    const int length = GetWindowTextLengthA(name_box_);
    // Room for the terminator, then cut to the count actually copied.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(name_box_, text.data(), length + 1)));
    return text;
  }

  void set_name_text(const std::string& text) {
    name_ = text;
    if (name_box_) SetWindowTextA(name_box_, text.c_str());
  }

  // The entry selected in the list, null for none.
  const FolderEntry* selected_entry() const {
    if (!list_) return nullptr;
    const LRESULT i = SendMessageA(list_, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL is negative when nothing is selected; list rows are added in entries_ order, so
    // a row index maps straight to an entry.
    if (i < 0 || static_cast<size_t>(i) >= entries_.size()) return nullptr;
    return &entries_[static_cast<size_t>(i)];
  }

  void on_ok() override {
    // Enter in the list opens the folder selected there; anywhere else it takes the name box.
    if (list_ && GetFocus() == list_) {
      // Enter on a file row falls through to the name box, which LBN_SELCHANGE has already filled
      // with that name.
      if (const FolderEntry* e = selected_entry(); e && e->folder) {
        enter_folder(resolved_path(folder_, e->name));
        return;
      }
    }
    submit(name_text());
  }

  bool on_command(WPARAM wp, LPARAM) override {
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    if (id == kIdUp && code == BN_CLICKED) {
      // Up moves to the parent folder; at "/" folder_of returns "/", so Up stays at the root.
      enter_folder(std::string(folder_of(folder_).empty() ? "/" : folder_of(folder_)));
      return true;
    }
    if (id == kIdList && code == LBN_SELCHANGE) {
      // Selecting a file copies its name into the box; selecting a folder leaves the box alone.
      if (const FolderEntry* e = selected_entry(); e && !e->folder) set_name_text(e->name);
      return true;
    }
    if (id == kIdList && code == LBN_DBLCLK) {
      if (const FolderEntry* e = selected_entry()) {
        // A double click enters a folder or submits a file name as if typed.
        if (e->folder) enter_folder(resolved_path(folder_, e->name));
        else submit(e->name);
      }
      return true;
    }
    if (id == kIdType && code == CBN_SELCHANGE) {
      const LRESULT i = SendMessageA(type_box_, CB_GETCURSEL, 0, 0);
      // Combo index i is filter i + 1; a negative CB_ERR is ignored.
      if (i >= 0) choose_filter(static_cast<DWORD>(i) + 1);
      return true;
    }
    if (id == kIdReadOnly && code == BN_CLICKED) {
      read_only_ = SendMessageA(read_only_box_, BM_GETCHECK, 0, 0) == BST_CHECKED;
      return true;
    }
    return false;
  }

  // A scripted file answer goes through the same submit path as a typed name, so every check and
  // prompt still applies; an answer of another kind is counted as refused and the dialog stays up.
  void apply_answer(const ScriptedAnswer& answer) override {
    if (answer.kind == AnswerKind::Cancel) {
      end(false);
      return;
    }
    if (answer.kind != AnswerKind::File) {
      refuse();
      return;
    }
    // An answered filter index of 0 or past the list keeps the current filter.
    if (answer.filter_index != 0 && answer.filter_index <= filters_.size()) {
      if (type_box_) SendMessageA(type_box_, CB_SETCURSEL, answer.filter_index - 1, 0);
      choose_filter(answer.filter_index);
    }
    // The answer's read-only flag counts only while the box is shown.
    if (!(ofn_.Flags & OFN_HIDEREADONLY)) {
      read_only_ = (answer.flags & OFN_READONLY) != 0;
      if (read_only_box_) SendMessageA(read_only_box_, BM_SETCHECK, read_only_ ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    set_name_text(answer.path);
    submit(answer.path);
  }

  // Index 0 is the custom pattern, 1 onward index filters_, anything else shows every file.
  std::string_view patterns() const {
    if (filter_index_ == 0) return custom_pattern_;
    if (filter_index_ <= filters_.size()) return filters_[filter_index_ - 1].patterns;
    return "*";
  }

  void choose_filter(DWORD index) {
    filter_index_ = index;
    refresh_list();
  }

  void enter_folder(std::string folder) {
    folder_ = std::move(folder);
    refresh_list();
  }

  void refresh_list() {
    // OFN_FORCESHOWHIDDEN lets names starting with a dot into the list.
    entries_ = list_folder(folder_, patterns(), (ofn_.Flags & OFN_FORCESHOWHIDDEN) != 0);
    std::vector<std::string> shown;
    shown.reserve(entries_.size());
    for (const FolderEntry& e : entries_) shown.push_back(e.folder ? kFolderMark + e.name + "]" : e.name);
    if (list_) {
      SendMessageA(list_, LB_RESETCONTENT, 0, 0);
      for (const std::string& text : shown)
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The test record follows every refresh, so its folder and entries always match what is shown.
    if (folder_line_) SetWindowTextA(folder_line_, folder_.c_str());
    set_record_text(last_dialog().folder, folder_);
    set_record_list(std::move(shown));
  }

  // Counts submits that did not close the dialog, for tests to read.
  void refuse() { ++last_dialog().refused; }

  // Always returns false, so check can return warn(...) directly.
  bool warn(const std::string& text) {
    prompt(hwnd(), title(), text, PromptKind::Warning);
    refuse();
    return false;
  }

  // What the file-name box holds when the user presses Open or Save.
  void submit(std::string text) {
    // Surrounding double quotes are dropped, so "\"report\"" is treated as report; the pattern
    // test still runs on what is left.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (text.empty()) {
      refuse();
      return;
    }
    if (is_pattern(text)) {
      // "*.txt" (or "sub/*.txt") becomes the list's filter, as the user asked to see those.
      const std::string_view folder = folder_of(text);
      // A folder part is resolved against the shown folder and must exist before the list moves
      // there.
      if (!folder.empty()) {
        const std::string target = resolved_path(folder_, folder);
        if (!is_folder(target)) {
          warn(std::string(text) + "\nPath does not exist.\nCheck the path and try again.");
          return;
        }
        folder_ = target;
      }
      // Only the part after the last '/' becomes the filter; the box shows it and the dialog stays
      // open.
      custom_pattern_ = std::string(file_title_of(text));
      filter_index_ = 0;
      refresh_list();
      set_name_text(custom_pattern_);
      refuse();
      return;
    }
    // Relative names resolve against the shown folder; a name that is a folder is entered instead
    // of closing the dialog.
    std::string path = resolved_path(folder_, text);
    if (is_folder(path)) {
      enter_folder(path);
      set_name_text("");
      refuse();
      return;
    }
    // The default extension is added only when the title has no dot: "notes" with "txt" becomes
    // "notes.txt", while "a.b" stays as it is.
    if (ofn_.lpstrDefExt && *ofn_.lpstrDefExt && file_title_of(path).find('.') == std::string_view::npos)
      path += "." + std::string(ofn_.lpstrDefExt);
    if (check(path)) {
      chosen_ = std::move(path);
      end(true);
    }
  }

  // Returns true to accept the path; OFN_NOVALIDATE skips every test, the replace and create
  // prompts included.
  bool check(const std::string& path) {
    const std::string_view name = file_title_of(path);
    if (ofn_.Flags & OFN_NOVALIDATE) return true;
    if (!valid_file_name(name)) return warn(std::string(name) + "\nThe file name is not valid.");
    const bool file_exists = exists(path);
    // Either existence flag requires the folder of the resolved path to exist.
    if ((ofn_.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !is_folder(std::string(folder_of(path))))
      return warn(std::string(path) + "\nPath does not exist.\nCheck the path and try again.");
    if ((ofn_.Flags & OFN_FILEMUSTEXIST) && !file_exists)
      return warn(std::string(name) + "\nFile not found.\nCheck the file name and try again.");
    // The replace prompt is only for save; answering no keeps the dialog up.
    if (save_ && file_exists && (ofn_.Flags & OFN_OVERWRITEPROMPT) &&
        !prompt(hwnd(), "Confirm Save As", std::string(name) + " already exists.\nDo you want to replace it?",
                PromptKind::Question)) {
      refuse();
      return false;
    }
    // OFN_CREATEPROMPT asks before a missing file is accepted, for open and save alike.
    if (!file_exists && (ofn_.Flags & OFN_CREATEPROMPT) &&
        !prompt(hwnd(), title(), std::string(name) + "\nThis file does not exist.\nDo you want to create it?",
                PromptKind::Question)) {
      refuse();
      return false;
    }
    return true;
  }

  // Points at the caller's record, which run_file_dialog keeps alive for the whole run and then
  // writes the result into.
  const OPENFILENAMEA& ofn_;
  bool save_;
  std::vector<FileFilter> filters_;
  std::string custom_pattern_;
  // 0 selects custom_pattern_; 1 onward select filters_[index - 1].
  DWORD filter_index_ = 1;
  bool read_only_ = false;
  std::string folder_;
  std::string name_;
  // In the same order as the list rows.
  std::vector<FolderEntry> entries_;
  // Set only when a submit passes check, just before end(true).
  std::string chosen_;
  // The control handles stay null until build_controls, and the helpers test them so they also
  // work before the window exists.
  HWND folder_line_{};
  HWND list_{};
  HWND name_box_{};
  HWND type_box_{};
  HWND read_only_box_{};
};

// Returns the extended error of the first failing check, 0 when all pass; the order decides which
// error is reported when several apply.
DWORD check_arguments(const OPENFILENAMEA* ofn) {
  if (!ofn) return CDERR_INITIALIZATION;
  // Both the full record and the shorter version-400 layout are accepted.
  if (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)
    return CDERR_STRUCTSIZE;
  if (DWORD error = owner_error(ofn->hwndOwner)) return error;
  const Customisation asked{(ofn->Flags & OFN_ENABLEHOOK) != 0,           reinterpret_cast<const void*>(ofn->lpfnHook),
                            (ofn->Flags & OFN_ENABLETEMPLATE) != 0,       ofn->lpTemplateName,
                            (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) != 0, ofn->hInstance};
  if (DWORD error = customisation_error(asked)) return error;
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return CDERR_INITIALIZATION;
  // The initial name must end inside the buffer the caller declared.
  const void* end = std::memchr(ofn->lpstrFile, '\0', ofn->nMaxFile);
  // A name with no NUL inside nMaxFile bytes is refused instead of being read past the buffer.
  if (!end) return FNERR_INVALIDFILENAME;
  const std::string_view initial(ofn->lpstrFile);
  const std::string_view name = file_title_of(initial);
  // An initial pattern is allowed, since the constructor turns it into the filter.
  if (!name.empty() && !is_pattern(name) && !valid_file_name(name)) return FNERR_INVALIDFILENAME;
  return 0;
}

// Writes the chosen path into the caller's record; false (with the extended error set) when
// the buffer is too small for it.
bool write_result(OPENFILENAMEA& ofn, const FileDialog& dialog) {
  const std::string& path = dialog.chosen();
  // A path over 0xFFFF also counts as too long, since the offsets are stored as WORD.
  if (path.size() + 1 > ofn.nMaxFile || path.size() > 0xFFFF) {
    // The size needed, terminator included, goes into the first bytes of the buffer.
    if (ofn.nMaxFile >= sizeof(WORD)) {
      // A 300-character path in a 100-byte buffer stores 301 in its first two bytes; a buffer
      // under two bytes gets nothing.
      const WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(ofn.lpstrFile, &needed, sizeof needed);
    }
    set_extended_error(FNERR_BUFFERTOOSMALL);
    return false;
  }
  std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
  const std::string_view title = file_title_of(path);
  // For "/home/a.txt" nFileOffset is 6 and nFileExtension is 8.
  ofn.nFileOffset = static_cast<WORD>(path.size() - title.size());
  ofn.nFileExtension = static_cast<WORD>(extension_offset(path));
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
    // The title is cut to nMaxFileTitle - 1 bytes and always terminated.
    const size_t n = std::min<size_t>(title.size(), ofn.nMaxFileTitle - 1);
    std::memcpy(ofn.lpstrFileTitle, title.data(), n);
    ofn.lpstrFileTitle[n] = '\0';
  }
  ofn.nFilterIndex = dialog.filter_index();
  // Recomputed on each success: with a default extension, a chosen extension that differs ignoring
  // case sets the flag; a title with no extension (offset equal to the path length) or ending in a
  // dot yields an empty extension and so differs too.
  ofn.Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
  if (ofn.lpstrDefExt && *ofn.lpstrDefExt) {
    const std::string_view extension =
        ofn.nFileExtension ? std::string_view(path).substr(ofn.nFileExtension) : std::string_view{};
    if (!same_without_case(extension, ofn.lpstrDefExt)) ofn.Flags |= OFN_EXTENSIONDIFFERENT;
  }
  if (dialog.read_only()) ofn.Flags |= OFN_READONLY;
  else ofn.Flags &= ~static_cast<DWORD>(OFN_READONLY);
  // Unless OFN_NOCHANGEDIR is set, the process working directory moves to the chosen folder, which
  // changes where later relative paths resolve.
  if (!(ofn.Flags & OFN_NOCHANGEDIR)) {
    const std::string folder(folder_of(path));
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
      // The folder was checked a moment ago; losing it now leaves the current folder as it was.
    }
  }
  return true;
}

// Clearing first leaves 0 after a cancel, while argument failures, a failed window and a too-small
// buffer leave their own code.
BOOL run_file_dialog(LPOPENFILENAMEA ofn, bool save) {
  set_extended_error(0);
  if (DWORD error = check_arguments(ofn)) {
    set_extended_error(error);
    return FALSE;
  }
  // Started only after the arguments pass, so a rejected call leaves the previous record as it
  // was.
  begin_dialog_record(save ? "save" : "open");
  // No title, or an empty one, gives the dialog its own.
  std::string title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  FileDialog dialog(*ofn, save, std::move(title));
  const bool confirmed = dialog.run();
  // A window that was never created is reported as a dialog failure, told apart from a cancel.
  if (!dialog.created()) {
    set_extended_error(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  if (!confirmed) return FALSE;
  return write_result(*ofn, dialog) ? TRUE : FALSE;
}

}  // namespace
}  // namespace platform::dialogs

PLATFORM_API BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn) { return platform::dialogs::run_file_dialog(lpofn, false); }

PLATFORM_API BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn) { return platform::dialogs::run_file_dialog(lpofn, true); }
