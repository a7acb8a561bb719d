// The shell registration of the four page types under HKEY_CLASSES_ROOT (the per-user classes
// key): each registered type points its extensions to the program's class, whose shell verb
// "&Edit with Quorvel" starts the program with the file, and (except HTML) whose default icon is
// the program's. Every writer call also brings the desktop's view of it up to date
// (DesktopProjection).
//
//   if (GetAssociation(PageType::PHP)) ...          // the test behind the settings dialog's box
//   SetAssociation(PageType::PHP, "on");             // registers; any other text only removes
//
// Registry failures raise the library's registry error (kErrRegistry) to the caller.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class PageType { ASP, PHP, SSI, HTM };

struct PageTypeInfo {
  PageType type;
  std::span<const std::string_view> extensions;  // the first one is tested
  std::string_view class_key;
  std::string_view content_type;
  std::string_view description;
  bool default_icon;  // HTML keeps the system's icon
};

// The four types, in the order the settings dialog writes them.
std::span<const PageTypeInfo> PageTypes();
const PageTypeInfo& PageTypeOf(PageType type);

inline constexpr std::string_view kVerbKey = "shell\\Edit_with_Quorvel";
inline constexpr std::string_view kVerbText = "&Edit with Quorvel";

// The program file the icon and the command name: the program's folder joined to "quortesh".
std::string ProgramFile();
// The values written: the icon ("<program>,0") and the command ("\"<program>\" %1").
std::string IconValue();
std::string CommandValue();

// Whether the type counts as registered: its first extension points to its class with its
// content type, and the class carries the program's verb.
bool GetAssociation(PageType type);
// "on" (exactly) writes the whole registration; any other text removes the icon (not for HTML)
// and the verb of a type that counts as registered. Writes come before removals, so a refused
// write leaves a registered type as it was.
void SetAssociation(PageType type, std::string_view sState);

// The dialog's routines by their names.
inline bool GetAssociationASP() { return GetAssociation(PageType::ASP); }
inline bool GetAssociationPHP() { return GetAssociation(PageType::PHP); }
inline bool GetAssociationSSI() { return GetAssociation(PageType::SSI); }
inline bool GetAssociationHTM() { return GetAssociation(PageType::HTM); }
inline void SetAssociationASP(std::string_view s) { SetAssociation(PageType::ASP, s); }
inline void SetAssociationPHP(std::string_view s) { SetAssociation(PageType::PHP, s); }
inline void SetAssociationSSI(std::string_view s) { SetAssociation(PageType::SSI, s); }
inline void SetAssociationHTM(std::string_view s) { SetAssociation(PageType::HTM, s); }
