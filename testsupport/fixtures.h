// The fixtures of the running test program: the files of its layer's tests/fixtures folder in
// the source tree, which the build names (quorvel_add_tests), so that the program finds them
// however it is started: by ctest, by hand from the build folder, or from anywhere else.
//
//   HBITMAP b = LoadImageA(nullptr, testsupport::FixturePath("bitmap_24bpp.bmp").c_str(), ...);
//   std::string page = testsupport::Fixture("head_attributes.html");
#pragma once

#ifndef QUORVEL_TEST_FIXTURE_FOLDER
#error "QUORVEL_TEST_FIXTURE_FOLDER comes from quorvel_add_tests: only a test program reads fixtures"
#endif

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string FixturePath(std::string_view name) {
  return std::string(QUORVEL_TEST_FIXTURE_FOLDER) + "/" + std::string(name);
}

// The bytes of a fixture. One that cannot be read ends the test as a failure, through an
// exception that the test framework reports, rather than handing the test an empty file to trip
// over (an empty page or image list would take the test, or the whole program, down with it).
inline std::string Fixture(std::string_view name) {
  const std::string path = FixturePath(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("the fixture " + path + " cannot be read");
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error("the fixture " + path + " cannot be read whole");
  return bytes;
}

}  // namespace testsupport
