// The runtime error numbers of failed file system calls.
#pragma once

#include <wintypes.h>

#include <string>
#include <string_view>

namespace runtime::internal {

// The classic number for an errno value. A missing file or folder (ENOENT) counts as
// `missing`, which the caller chooses (53 File not found or 76 Path not found).
LONG file_error_number(int error, LONG missing);
[[noreturn]] void raise_file_error(int error, LONG missing);

// 53 when the folder of `path` exists (so the file itself is missing), else 76.
LONG missing_file_or_path(std::string_view path);

// The folder part of a path ("." when it has none; "/" for a file in the root).
std::string folder_of(std::string_view path);

}  // namespace runtime::internal
