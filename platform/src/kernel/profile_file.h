// Where a profile file lives and how it is read and replaced. A write locks the file, reads it,
// edits it and renames a complete new copy over it before it lets go, so two writers at once
// lose nothing and a crash leaves the old file or the new one, never a torn one; the next write
// removes the copies a killed writer left. Only regular files are read or written (a named pipe
// or a device would block or never end), and a parsed copy of each file spares re-reading it
// while it stays the same (kernel/profile_cache.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kernel/profile_text.h"
#include "wintypes.h"

namespace platform::kernel {

// A bare file name (no "/") lies in the user's configuration folder, as the system keeps such
// files in a folder of its own; any other path is used as given. NULL names "win.ini".
std::string profile_file_path(const char* name);

// Runs `use` on the file's text; on a file that cannot be read (the answer says why: a missing
// file answers ERROR_FILE_NOT_FOUND) it runs on an empty text.
DWORD read_profile_file(const std::string& path, const std::function<void(const ProfileText&)>& use);

// Runs `edit` on the file's text under the lock and replaces the file when it answers true. A
// missing file is made only when `create` (a missing configuration folder with it); without,
// there is nothing to edit and the call succeeds. Answers ERROR_SUCCESS or the error.
DWORD update_profile_file(const std::string& path, bool create, const std::function<bool(ProfileText&)>& edit);

}  // namespace platform::kernel
