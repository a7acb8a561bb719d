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

// The size of the dialog at 96 dpi; callers centre it by placing its owner.
constexpr SIZE kFileDialogSize{427, 287};

bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string current_folder() {
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  return ec ? std::string("/") : folder;
}

class FileDialog final : public ModalDialog {
 public:
  FileDialog(const OPENFILENAMEA& ofn, bool save, std::string title)
      : ModalDialog(ofn.hwndOwner, std::move(title), kFileDialogSize), ofn_(ofn), save_(save) {
    filters_ = parse_filters(ofn.lpstrFilter);
    if (ofn.lpstrCustomFilter && ofn.nMaxCustFilter > 0) {
      std::vector<FileFilter> custom = parse_filters(ofn.lpstrCustomFilter, ofn.nMaxCustFilter);
      if (!custom.empty()) custom_pattern_ = custom.front().patterns;
    }
    filter_index_ = ofn.nFilterIndex;
    if (filter_index_ == 0 && custom_pattern_.empty()) filter_index_ = 1;
    if (filter_index_ > filters_.size()) filter_index_ = filters_.empty() ? 0 : 1;
    read_only_ = (ofn.Flags & OFN_READONLY) != 0;

    const std::string_view initial(ofn.lpstrFile);
    const std::string_view initial_folder = folder_of(initial);
    name_ = std::string(file_title_of(initial));
    if (!initial_folder.empty() && is_folder(resolved_path(current_folder(), initial_folder)))
      folder_ = resolved_path(current_folder(), initial_folder);
    else if (ofn.lpstrInitialDir && is_folder(resolved_path(current_folder(), ofn.lpstrInitialDir)))
      folder_ = resolved_path(current_folder(), ofn.lpstrInitialDir);
    else
      folder_ = current_folder();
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
  void on_create() override {
    PTEST_COMMON_DIALOG& record = last_dialog();
    set_record_text(record.initial_dir, folder_);
    set_record_text(record.initial_name, name_);
    record.filter_index = filter_index_;
    refresh_list();
  }

  void on_ok() override { submit(name_); }

  void apply_answer(const ScriptedAnswer& answer) override {
    if (answer.kind == AnswerKind::Cancel) {
      end(false);
      return;
    }
    if (answer.kind != AnswerKind::File) {
      refuse();
      return;
    }
    if (answer.filter_index != 0 && answer.filter_index <= filters_.size()) choose_filter(answer.filter_index);
    if (!(ofn_.Flags & OFN_HIDEREADONLY)) read_only_ = (answer.flags & OFN_READONLY) != 0;
    name_ = answer.path;
    submit(name_);
  }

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
    entries_ = list_folder(folder_, patterns(), (ofn_.Flags & OFN_FORCESHOWHIDDEN) != 0);
    std::vector<std::string> shown;
    shown.reserve(entries_.size());
    for (const FolderEntry& e : entries_) shown.push_back(e.folder ? "[" + e.name + "]" : e.name);
    set_record_text(last_dialog().folder, folder_);
    set_record_list(std::move(shown));
  }

  void refuse() { ++last_dialog().refused; }

  bool warn(const std::string& text) {
    prompt(hwnd(), title(), text, PromptKind::Warning);
    refuse();
    return false;
  }

  // What the file-name box holds when the user presses Open or Save.
  void submit(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (text.empty()) {
      refuse();
      return;
    }
    if (is_pattern(text)) {
      // "*.txt" (or "sub/*.txt") becomes the list's filter, as the user asked to see those.
      const std::string_view folder = folder_of(text);
      if (!folder.empty()) {
        const std::string target = resolved_path(folder_, folder);
        if (!is_folder(target)) {
          warn(std::string(text) + "\nPath does not exist.\nCheck the path and try again.");
          return;
        }
        folder_ = target;
      }
      custom_pattern_ = std::string(file_title_of(text));
      filter_index_ = 0;
      refresh_list();
      name_.clear();
      refuse();
      return;
    }
    std::string path = resolved_path(folder_, text);
    if (is_folder(path)) {
      enter_folder(path);
      name_.clear();
      refuse();
      return;
    }
    if (ofn_.lpstrDefExt && *ofn_.lpstrDefExt && file_title_of(path).find('.') == std::string_view::npos)
      path += "." + std::string(ofn_.lpstrDefExt);
    if (check(path)) {
      chosen_ = std::move(path);
      end(true);
    }
  }

  bool check(const std::string& path) {
    const std::string_view name = file_title_of(path);
    if (ofn_.Flags & OFN_NOVALIDATE) return true;
    if (!valid_file_name(name))
      return warn(std::string(name) + "\nThe file name is not valid.");
    const bool file_exists = exists(path);
    if ((ofn_.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !is_folder(std::string(folder_of(path))))
      return warn(std::string(path) + "\nPath does not exist.\nCheck the path and try again.");
    if ((ofn_.Flags & OFN_FILEMUSTEXIST) && !file_exists)
      return warn(std::string(name) + "\nFile not found.\nCheck the file name and try again.");
    if (save_ && file_exists && (ofn_.Flags & OFN_OVERWRITEPROMPT) &&
        !prompt(hwnd(), "Confirm Save As", std::string(name) + " already exists.\nDo you want to replace it?",
                PromptKind::Question)) {
      refuse();
      return false;
    }
    if (!file_exists && (ofn_.Flags & OFN_CREATEPROMPT) &&
        !prompt(hwnd(), title(), std::string(name) + "\nThis file does not exist.\nDo you want to create it?",
                PromptKind::Question)) {
      refuse();
      return false;
    }
    return true;
  }

  const OPENFILENAMEA& ofn_;
  bool save_;
  std::vector<FileFilter> filters_;
  std::string custom_pattern_;
  DWORD filter_index_ = 1;
  bool read_only_ = false;
  std::string folder_;
  std::string name_;
  std::vector<FolderEntry> entries_;
  std::string chosen_;
};

DWORD check_arguments(const OPENFILENAMEA* ofn) {
  if (!ofn) return CDERR_INITIALIZATION;
  if (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)
    return CDERR_STRUCTSIZE;
  if (DWORD error = owner_error(ofn->hwndOwner)) return error;
  const Customisation asked{(ofn->Flags & OFN_ENABLEHOOK) != 0,
                            reinterpret_cast<const void*>(ofn->lpfnHook),
                            (ofn->Flags & OFN_ENABLETEMPLATE) != 0,
                            ofn->lpTemplateName,
                            (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) != 0,
                            ofn->hInstance};
  if (DWORD error = customisation_error(asked)) return error;
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return CDERR_INITIALIZATION;
  // The initial name must end inside the buffer the caller declared.
  const void* end = std::memchr(ofn->lpstrFile, '\0', ofn->nMaxFile);
  if (!end) return FNERR_INVALIDFILENAME;
  const std::string_view initial(ofn->lpstrFile);
  const std::string_view name = file_title_of(initial);
  if (!name.empty() && !is_pattern(name) && !valid_file_name(name)) return FNERR_INVALIDFILENAME;
  return 0;
}

// Writes the chosen path into the caller's record; false (with the extended error set) when
// the buffer is too small for it.
bool write_result(OPENFILENAMEA& ofn, const FileDialog& dialog) {
  const std::string& path = dialog.chosen();
  if (path.size() + 1 > ofn.nMaxFile || path.size() > 0xFFFF) {
    // The size needed, terminator included, goes into the first bytes of the buffer.
    if (ofn.nMaxFile >= sizeof(WORD)) {
      const WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(ofn.lpstrFile, &needed, sizeof needed);
    }
    set_extended_error(FNERR_BUFFERTOOSMALL);
    return false;
  }
  std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
  const std::string_view title = file_title_of(path);
  ofn.nFileOffset = static_cast<WORD>(path.size() - title.size());
  ofn.nFileExtension = static_cast<WORD>(extension_offset(path));
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
    const size_t n = std::min<size_t>(title.size(), ofn.nMaxFileTitle - 1);
    std::memcpy(ofn.lpstrFileTitle, title.data(), n);
    ofn.lpstrFileTitle[n] = '\0';
  }
  ofn.nFilterIndex = dialog.filter_index();
  ofn.Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
  if (ofn.lpstrDefExt) {
    const std::string_view extension =
        ofn.nFileExtension ? std::string_view(path).substr(ofn.nFileExtension) : std::string_view{};
    if (!same_without_case(extension, ofn.lpstrDefExt)) ofn.Flags |= OFN_EXTENSIONDIFFERENT;
  }
  if (dialog.read_only())
    ofn.Flags |= OFN_READONLY;
  else
    ofn.Flags &= ~static_cast<DWORD>(OFN_READONLY);
  if (!(ofn.Flags & OFN_NOCHANGEDIR)) {
    const std::string folder(folder_of(path));
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
      // The folder was checked a moment ago; losing it now leaves the current folder as it was.
    }
  }
  return true;
}

BOOL run_file_dialog(LPOPENFILENAMEA ofn, bool save) {
  set_extended_error(0);
  if (DWORD error = check_arguments(ofn)) {
    set_extended_error(error);
    return FALSE;
  }
  begin_dialog_record(save ? "save" : "open");
  std::string title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  FileDialog dialog(*ofn, save, std::move(title));
  const bool confirmed = dialog.run();
  if (!dialog.created()) {
    set_extended_error(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  if (!confirmed) return FALSE;
  return write_result(*ofn, dialog) ? TRUE : FALSE;
}

}  // namespace
}  // namespace platform::dialogs

PLATFORM_API BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn) {
  return platform::dialogs::run_file_dialog(lpofn, false);
}

PLATFORM_API BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn) {
  return platform::dialogs::run_file_dialog(lpofn, true);
}
