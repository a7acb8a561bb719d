// The number of the runtime error a call raises, 0 when it raises none.
#pragma once

#include "runtime/error.h"

#include <filesystem>
#include <cstdlib>
#include <string>

template <class Body>
LONG raised_error(Body&& body) {
  try {
    body();
  } catch (const runtime::Error& e) { return e.number(); }
  return 0;
}

// A fresh folder inside the test process's private temporary folder.
inline std::string test_folder(const std::string& name) {
  const char* root = std::getenv("QUORVEL_TEST_TMP");
  std::filesystem::path folder = std::filesystem::path(root ? root : "/tmp") / name;
  // Emptied first: another test of the same process may have used the name.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}
