// Replacing a file in one step: the new bytes go into a temporary file beside it, which is
// flushed to the disk and renamed over the old one, so that a failure or a crash leaves the old
// file or the new one, never a torn one.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Replaces (or creates) the file with `bytes`. The new file gets `mode` when given, else the
// permission bits of the file it replaces, else the usual mode of a new file. A symbolic link
// is followed: the file it names is replaced and the link stays. A file with several names (hard
// links), or of an owner that the new file cannot be given, is rewritten in place instead, after
// its room on the disk is taken, and keeps its mode. Failures raise, with `source`,
// 52 (empty name), 61 "Disk full", 70 "Permission denied", 75 "Path/File access error" (also
// for a folder of that name) or 76 "Path not found"; the temporary file is then gone.
void ReplaceFileAtomically(std::string_view path, std::string_view bytes, std::optional<mode_t> mode,
                           const std::string& source);

}  // namespace runtime
