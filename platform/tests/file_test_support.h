// Whole files for the tests that look at what the platform wrote: read one into a string, write
// one from a string.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace file_test {

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace file_test
