#include "app_fixture.h"

#include "Variabler.h"

#include "objbase.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace apptest {

std::string FixturePath(std::string_view name) {
  const char* folder = std::getenv("QUORVEL_TEST_FIXTURES");
  return std::string(folder ? folder : "fixtures") + "/" + std::string(name);
}

std::string Fixture(std::string_view name) { return ReadFileBytes(FixturePath(name)); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "reading " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "writing " << path;
}

bool FileThere(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

void EngineTest::SetUp() {
  ASSERT_EQ(RunRegsvr({BinaryFolder() + "/libvlcore.so"}), 0);
  ASSERT_EQ(RunRegsvr({BinaryFolder() + "/libvlpages.so"}), 0);
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  Variabler() = VariablerState{};
  const char* tmp = std::getenv("QUORVEL_TEST_TMP");
  std::string pattern = std::string(tmp ? tmp : "/tmp") + "/pages-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  m_sFolder = pattern;
  // The desktop files the program writes go to the test's folder, never to the user's.
  setenv("XDG_DATA_HOME", (m_sFolder + "/data").c_str(), 1);
  m_host = std::make_unique<FakeHost>();
}

void EngineTest::TearDown() {
  EXPECT_EQ(m_host->m_iUnexpectedDialogs, 0) << "a file dialog nobody expected";
  m_host.reset();
  Variabler() = VariablerState{};
  CoUninitialize();
}

}  // namespace apptest
