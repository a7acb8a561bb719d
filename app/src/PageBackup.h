// Where a page's backup goes, so that one page's backup never replaces another page's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The backup of a page: its usual name (BackupPath), unless that is the page itself, holds
// another page's backup (by the record every backup keeps), or holds a file without a record
// while another page of the folder has the same usual backup name (its twin, "twin.htm" beside
// "twin.html"); a backup made before records were kept is this page's when it has no twin. Then
// the page's own name followed by ".bak", which is no other page's usual name; a file there
// without a record is taken for this page's backup. Where the folder keeps no records, a page
// with a twin always takes its own name, so that the twins never meet. Nullopt when both names
// hold another page's backup.
std::optional<std::string> ChooseBackupPath(std::string_view page);

// Every name ChooseBackupPath may give the page's backup.
std::vector<std::string> BackupPathsOf(std::string_view page);
