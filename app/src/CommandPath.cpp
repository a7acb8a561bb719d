#include "CommandPath.h"

#include "runtime/strings.h"

#include <unistd.h>

#include <climits>
#include <vector>

std::string CommandPath(std::string_view sCommand) {
  std::string path = runtime::Trim(sCommand);
  if (!path.empty() && path.front() == '"') path.erase(0, 1);
  if (!path.empty() && path.back() == '"') path.pop_back();
  return path;
}

std::string AbsolutePath(std::string_view sPath) {
  if (sPath.empty() || sPath.front() == '/') return std::string(sPath);
  while (sPath.starts_with("./")) {
    sPath.remove_prefix(2);
    while (sPath.starts_with('/')) sPath.remove_prefix(1);
  }
  std::vector<char> folder(PATH_MAX);
  // A folder that cannot be named (removed meanwhile, or deeper than PATH_MAX) leaves the name
  // as it is: opening it then says what is wrong.
  if (!getcwd(folder.data(), folder.size())) return std::string(sPath);
  std::string path(folder.data());
  if (path.back() != '/') path += '/';
  if (sPath == ".") sPath = {};
  return path + std::string(sPath);
}

std::string AbsoluteCommand(std::string_view sCommand) {
  const std::string path = AbsolutePath(CommandPath(sCommand));
  if (path.find_first_of(" \t") != std::string::npos) return '"' + path + '"';
  return path;
}
