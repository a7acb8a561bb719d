// The outside programs the main window starts: the maker's page-source editor, the desktop's
// text editor, and the desktop's opener for the help file and the web links. Each is a program
// and an argument vector, started through the runtime's Shell (posix_spawn): no shell ever reads
// a path or a setting, so blanks and quotes in them stay inside their one argument.
//
//   ProgramCall call = PageSourceEditorCall(location, "/home/ann/my page.htm");
//   if (auto failure = StartProgram(call)) MsgBox(*failure);
#pragma once

#include "runtime/interaction.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProgramCall {
  std::string program;  // a path, or a name looked up in PATH
  std::vector<std::string> arguments;
  runtime::VbAppWinStyle style = runtime::rtNormalFocus;
  bool operator==(const ProgramCall&) const = default;
};

// The maker's page-source editor's settings key and program names.
inline constexpr std::string_view kEditorApp = "Tallyquill";
inline constexpr std::string_view kEditorProgram = "tallyq";
inline constexpr std::string_view kEditorProgramExe = "tallyq.exe";

// The web links' addresses.
inline constexpr std::string_view kHomepageAddress = "https://vorlane.example/quorvel-tesh/";
inline constexpr std::string_view kMessageboardAddress = "https://vorlane.example/forum/";
inline constexpr std::string_view kBlockingPagesAddress = "https://www.robotstxt.org/meta.html";
inline constexpr std::string_view kMakerSiteAddress = "https://vorlane.example/";

// True when the "Location" value names the page-source editor: it ends in "tallyq" or
// "tallyq.exe", compared exactly (case counts).
bool IsPageSourceEditor(std::string_view sLocation);
// The page-source editor with the page as its one argument.
ProgramCall PageSourceEditorCall(std::string_view sLocation, std::string_view sPage);

// Where the desktop keeps its default applications and its programs.
struct DesktopLookup {
  std::filesystem::path config_home;               // $XDG_CONFIG_HOME, else ~/.config
  std::vector<std::filesystem::path> config_dirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
  std::filesystem::path data_home;                 // $XDG_DATA_HOME, else ~/.local/share
  std::vector<std::filesystem::path> data_dirs;    // $XDG_DATA_DIRS, else /usr/local/share:/usr/share
  std::vector<std::filesystem::path> path;         // $PATH
};
DesktopLookup CurrentDesktopLookup();

// The words of a desktop entry's Exec value with the file's field codes (%f %F %u %U) made
// the page, as one argument; other field codes are dropped. Empty when the value is malformed.
std::vector<std::string> ExecArguments(std::string_view sExec, std::string_view sPage);
// The desktop's text editor for the page: the default application for text/plain (a desktop
// entry that needs no terminal), else the first common editor on PATH; none when neither exists.
std::optional<ProgramCall> TextEditorCall(std::string_view sPage, const DesktopLookup& lookup);

// The desktop's openers for a file or an address, in the order they are tried: xdg-open, then
// gio open.
std::vector<ProgramCall> OpenerCalls(std::string_view sTarget);

// A path that an outside program could read as an option ("-x") is given as "./-x".
std::string PathArgument(std::string_view sPath);

// Starts the program; the reason it could not start, or none when it started.
std::optional<std::string> StartProgram(const ProgramCall& call);
// Starts the first of the calls whose program exists; the reason when none started.
std::optional<std::string> StartFirstProgram(const std::vector<ProgramCall>& calls);

// What starts the programs: runtime::Shell, unless a test put its own in.
using ProgramStarter = std::function<void(const ProgramCall&)>;
void SetProgramStarter(ProgramStarter starter);
