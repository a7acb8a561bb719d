// Writing a page file in one step: a temporary file beside it, flushed to the disk, renamed
// over the old one.
#pragma once

#include <string_view>

namespace vlpages {

// Replaces (or creates) the file; a replaced file's permission bits stay, a symbolic link stays
// a link to the new file. Failures raise the runtime's file errors (61 "Disk full", 70
// "Permission denied", 75 "Path/File access error", 76 "Path not found") with `source`.
void ReplaceFile(std::string_view path, std::string_view bytes, const char* source);

}  // namespace vlpages
