// A fresh folder inside the test's private temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string test_folder(const std::string& name) {
  const char* root = std::getenv("QUORVEL_TEST_TMP");
  std::filesystem::path folder = std::filesystem::path(root ? root : "/tmp") / name;
  // Emptied first: another test of the same process may have used the name.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}
