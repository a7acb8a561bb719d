// formdemo: one form of the forms runtime built in code — text boxes with labels, check boxes, a
// default button that asks for a page with the open dialog, a cancel button that closes the
// form, a menu with a shortcut and a status line that tells the last event it heard. Tab moves
// between the controls, Enter presses Open..., Esc presses Close, Alt+F opens the File menu.
//
//   formdemo                     shows the form until it is closed
//   formdemo --seconds N         closes it after N seconds (an open dialog or box goes first)
//   formdemo --open-dialog       opens the open dialog as soon as the form shows
//   formdemo --png OUT.png       paints it without a display and saves it as a PNG file; with
//                                --open-dialog the screen with the form and the dialog is saved
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commdlg.h"
#include "objbase.h"
#include "platform/testing_common_dialogs.h"
#include "platform/testing_paint.h"
#include "platform/testing_window.h"
#include "runtime/forms/forms.h"
#include "windows.h"

#include "demo_options.h"

using namespace runtime::forms;

namespace {

constexpr UINT_PTR kCloseTimer = 1;
// Once time is up, how often the form looks again whether its dialog has gone.
constexpr UINT kCloseRetryMs = 100;
// Posted to the form to open the dialog once the message loop runs.
constexpr UINT kOpenDialogMessage = WM_APP + 1;
constexpr DWORD kMaxPath = 4096;
constexpr char kTitle[] = "Quorvel form demo";
constexpr char kPageFilter[] = "Web pages (*.htm;*.html)\0*.htm;*.html\0All files (*.*)\0*.*\0";

// The layout, twips: labels and boxes on the left, the buttons in a column on the right.
constexpr double kMargin = 120;
constexpr double kLabelWidth = 1140;
constexpr double kBoxLeft = kMargin + kLabelWidth + kMargin;
constexpr double kBoxWidth = 4800;
constexpr double kButtonLeft = kBoxLeft + kBoxWidth + 2 * kMargin;
constexpr double kButtonWidth = 1215;
constexpr double kButtonHeight = 375;
constexpr double kClientWidth = kButtonLeft + kButtonWidth + kMargin;
constexpr double kBoxHeight = 315;
constexpr double kDescriptionLines = 3;
constexpr double kLineHeight = 225;
constexpr double kRowGap = 105;
constexpr double kLabelDrop = 45;  // a label's text sits on its box's text line
constexpr double kCheckHeight = 285;
constexpr double kStatusHeight = 285;

std::string on_off(int value) { return value == rtChecked ? "on" : "off"; }

class frmDemo : public Form {
 public:
  frmDemo() : Form("frmDemo") {
    SetCaption(kTitle);
    SetBorderStyle(rtFixedSingle);
    SetMaxButton(false);
    SetStartUpPosition(rtStartUpScreen);
    LayOutControls();
    DefineMenus();
    ConnectHandlers();
  }

  // Asks for a page; the chosen path goes into the path box, a cancel leaves the box alone.
  void OpenPage() {
    std::string path(kMaxPath, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hWnd();
    ofn.lpstrFilter = kPageFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = kMaxPath;
    ofn.lpstrTitle = "Open a page";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    dialog_open_ = true;
    BOOL chosen = GetOpenFileNameA(&ofn);
    dialog_open_ = false;
    if (chosen) {
      path.resize(path.find('\0'));
      txtPath.SetText(path);
      Report("Opened " + path);
    } else if (DWORD error = CommDlgExtendedError()) {
      char text[64];
      std::snprintf(text, sizeof text, "The open dialog failed (error 0x%lX)", static_cast<unsigned long>(error));
      Report(text);
    } else {
      Report("Open cancelled; the path is unchanged");
    }
  }

  // Closes the form after `seconds`, taking down a dialog or message box that is up then.
  void CloseAfter(int seconds) { SetTimer(hWnd(), kCloseTimer, static_cast<UINT>(seconds) * 1000, nullptr); }

  Label lblTitle{*this, "lblTitle"};
  TextBox txtTitle{*this, "txtTitle"};
  Label lblDescription{*this, "lblDescription"};
  TextBox txtDescription{*this, "txtDescription"};
  Label lblPath{*this, "lblPath"};
  TextBox txtPath{*this, "txtPath"};
  CheckBox chkBackup{*this, "chkBackup"};
  CheckBox chkCharset{*this, "chkCharset"};
  CommandButton cmdOpen{*this, "cmdOpen"};
  CommandButton cmdClose{*this, "cmdClose"};
  Label lblStatus{*this, "lblStatus"};

  Menu mnuFile{*this, "mnuFile"};
  Menu mnuFileOpen{mnuFile, "mnuFileOpen"};
  Menu mnuFileSep{mnuFile, "mnuFileSep"};
  Menu mnuFileExit{mnuFile, "mnuFileExit"};
  Menu mnuHelp{*this, "mnuHelp"};
  Menu mnuHelpAbout{mnuHelp, "mnuHelpAbout"};

 protected:
  LRESULT window_proc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
      case WM_TIMER:
        if (wParam != kCloseTimer) break;
        TimeIsUp();
        return 0;
      case kOpenDialogMessage: OpenPage(); return 0;
    }
    return Form::window_proc(msg, wParam, lParam);
  }

 private:
  void LayOutControls() {
    struct Row {
      Label& label;
      TextBox& box;
      const char* caption;
      double height;
    };
    const Row rows[] = {
        {lblTitle, txtTitle, "&Title:", kBoxHeight},
        {lblDescription, txtDescription, "&Description:", kBoxHeight + (kDescriptionLines - 1) * kLineHeight},
        {lblPath, txtPath, "Pa&th:", kBoxHeight},
    };
    txtDescription.SetMultiLine(true);
    txtDescription.SetScrollBars(rtVertical);
    double top = kMargin;
    for (const Row& row : rows) {
      row.label.SetCaption(row.caption);
      row.label.Move(kMargin, top + kLabelDrop, kLabelWidth, kBoxHeight - kLabelDrop);
      row.box.Move(kBoxLeft, top, kBoxWidth, row.height);
      top += row.height + kRowGap;
    }
    txtTitle.SetText("My home page");

    top += kRowGap;
    chkBackup.SetCaption("Make a &backup");
    chkBackup.Move(kBoxLeft, top, kBoxWidth / 2, kCheckHeight);
    chkBackup.SetValue(rtChecked);
    chkCharset.SetCaption("Write the &charset");
    chkCharset.Move(kBoxLeft + kBoxWidth / 2, top, kBoxWidth / 2, kCheckHeight);
    top += kCheckHeight + 2 * kRowGap;

    cmdOpen.SetCaption("&Open...");
    cmdOpen.SetDefault(true);
    cmdOpen.Move(kButtonLeft, kMargin, kButtonWidth, kButtonHeight);
    cmdClose.SetCaption("Close");
    cmdClose.SetCancel(true);
    cmdClose.Move(kButtonLeft, kMargin + kButtonHeight + kRowGap, kButtonWidth, kButtonHeight);

    lblStatus.SetBorderStyle(rtFixedSingle);
    lblStatus.Move(kMargin, top, kClientWidth - 2 * kMargin, kStatusHeight);
    lblStatus.SetCaption(" Ready");
    SetClientSize(kClientWidth, top + kStatusHeight + kMargin);
  }

  void DefineMenus() {
    mnuFile.SetCaption("&File");
    mnuFileOpen.SetCaption("&Open...");
    mnuFileOpen.SetShortcut('O', rtCtrlMask);
    mnuFileSep.SetCaption("-");
    mnuFileExit.SetCaption("E&xit");
    mnuHelp.SetCaption("&Help");
    mnuHelpAbout.SetCaption("&About...");
  }

  void ConnectHandlers() {
    txtTitle.Change.connect([this] { Report("Title: " + txtTitle.Text()); });
    txtDescription.Change.connect([this] { Report("Description: " + txtDescription.Text()); });
    txtPath.Change.connect([this] { Report("Path: " + txtPath.Text()); });
    chkBackup.Click.connect([this] { Report("Make a backup: " + on_off(chkBackup.Value())); });
    chkCharset.Click.connect([this] { Report("Write the charset: " + on_off(chkCharset.Value())); });
    cmdOpen.Click.connect(this, &frmDemo::OpenPage);
    cmdClose.Click.connect([this] { Unload(); });
    mnuFileOpen.Click.connect(this, &frmDemo::OpenPage);
    mnuFileExit.Click.connect([this] { Unload(); });
    mnuHelpAbout.Click.connect([this] {
      MsgBox("A form of the Quorvel forms runtime, built in code.", rtOKOnly | rtInformation, "About formdemo");
      Report("About closed");
    });
  }

  void Report(const std::string& what) { lblStatus.SetCaption(" " + what); }

  // A dialog or message box of the form is asked to close first; the timer then comes back
  // soon to unload the form once it has gone.
  void TimeIsUp() {
    HWND popup = GetWindow(window(), GW_ENABLEDPOPUP);
    if (dialog_open_ || (popup && popup != window())) {
      if (popup && popup != window()) PostMessageA(popup, WM_CLOSE, 0, 0);
      SetTimer(window(), kCloseTimer, kCloseRetryMs, nullptr);
      return;
    }
    KillTimer(window(), kCloseTimer);
    Unload();
  }

  bool dialog_open_ = false;
};

struct ScreenShot {
  std::string path;
  bool saved = false;
};

// The dialog is up and painted: the screen with the form and the dialog goes into the file.
// Nothing is scripted for the dialog, so it is cancelled when this returns.
void save_screen_with_dialog(HWND, void* context) {
  auto* shot = static_cast<ScreenShot*>(context);
  ptest_pump_messages();
  shot->saved = ptest_save_screen_png(shot->path.c_str());
}

int save_png(frmDemo& form, const DemoOptions& options) {
  bool saved = false;
  if (options.own_switch) {  // --open-dialog
    ScreenShot shot{options.png};
    ptest_on_common_dialog_shown(save_screen_with_dialog, &shot);
    form.OpenPage();
    ptest_clear_dialog_scripts();
    saved = shot.saved;
  } else {
    ptest_pump_messages();
    saved = ptest_save_window_png(form.hWnd(), options.png.c_str());
  }
  form.Unload();
  if (!saved) {
    std::fprintf(stderr, "formdemo: cannot write %s\n", options.png.c_str());
    return 1;
  }
  return 0;
}

int run_demo(const DemoOptions& options) {
  runtime::com::ComPtr<frmDemo> form = New<frmDemo>();
  form->Show();
  if (!form->IsLoaded()) {
    std::fprintf(stderr, "formdemo: cannot show the form\n");
    return 1;
  }
  if (!options.png.empty()) return save_png(*form, options);
  if (options.seconds > 0) form->CloseAfter(options.seconds);
  if (options.own_switch /* --open-dialog */) PostMessageA(form->hWnd(), kOpenDialogMessage, 0, 0);
  return run();
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  if (!ParseDemoOptions(argc, argv, "formdemo", options, "--open-dialog")) return 2;
  if (FAILED(CoInitialize(nullptr))) {
    std::fprintf(stderr, "formdemo: cannot start COM\n");
    return 1;
  }
  int code = 1;
  if (!start([&] { code = run_demo(options); })) code = 1;
  CoUninitialize();
  return code;
}
