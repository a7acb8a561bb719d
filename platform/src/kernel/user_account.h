// The account of the user running the process, from the system's account database.
#pragma once

#include <string>

namespace platform {

// The login name; falls back to $USER when the account database has no entry.
std::string user_login_name();

// The full name: the account's comment field up to its first comma, or the login name when
// that is empty.
std::string user_full_name();

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config; "" when there is no home folder either.
std::string user_config_folder();

}  // namespace platform
