// The page a command line names, and the same page named from any folder: a start resolves a
// relative name against its own folder before it opens the page or hands it to the instance
// already running (whose folder is another).
//
//   CommandPath("\"My Pages/a.htm\"")      == "My Pages/a.htm"
//   AbsoluteCommand("a.htm") (in /home/ann) == "/home/ann/a.htm"
#pragma once

#include <string>
#include <string_view>

// The command line without the blanks around it and without one pair of enclosing quotes.
std::string CommandPath(std::string_view sCommand);

// A path that starts at the root: a relative one joined to the process's current folder (its
// leading "./" steps dropped); an absolute or empty one stays as it is.
std::string AbsolutePath(std::string_view sPath);

// The command line naming the same page as `sCommand` from any folder, quoted as the runtime
// quotes an argument (when it holds a blank or a tab); "" when it names no page.
std::string AbsoluteCommand(std::string_view sCommand);
