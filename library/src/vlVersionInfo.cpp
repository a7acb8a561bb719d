/*
 * Holds the library's version record and the runtime phrase, and joins the company name, product
 * name and that phrase into the type library's help text.
 */
#include "vlVersionInfo.h"

namespace vlcore {

const VersionInfo kVersionInfo = {
    .major = 1,
    .minor = 1,
    .revision = 19,
    .fileVersion = "1.01.0019",
    .productVersion = "1.01.0019",
    .companyName = "VORLANE",
    .fileDescription = "Orvex Studio",
    .productName = "vlcore Utility Library",
    .internalName = "vlcore",
    .originalFilename = "vlcore.dll",
    .selfRegister = true,
};

const char kRuntimePhrase[] = "for the Quorvel Forms Runtime";

std::string TypeLibHelpText() {
  // Starts from std::string so that the plain char pointers after it concatenate.
  return std::string(kVersionInfo.companyName) + " - " + kVersionInfo.productName + " " + kRuntimePhrase;
}

}  // namespace vlcore
