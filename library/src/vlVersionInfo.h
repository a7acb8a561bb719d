// The library's version information: the numbers and texts of its version resource
// (resources/vlcore.rcs), also kept here for the code that reports them.
#pragma once

#include "wintypes.h"

#include <string>

namespace vlcore {

struct VersionInfo {
  WORD major;
  WORD minor;
  WORD revision;
  const char* fileVersion;  // as the resource shows it, "1.01.0019"
  const char* productVersion;
  const char* companyName;
  const char* fileDescription;
  const char* productName;
  const char* internalName;
  const char* originalFilename;
  bool selfRegister;  // the file registers itself (DllRegisterServer)
};

extern const VersionInfo kVersionInfo;

// Names the runtime the library was built for; ends both the type library's help text and the
// version text.
extern const char kRuntimePhrase[];

// The type library's help text: company name, " - ", product name and the runtime phrase.
std::string TypeLibHelpText();

}  // namespace vlcore
