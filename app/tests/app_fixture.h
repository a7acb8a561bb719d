// Test support for the program's engine: registers vlcore and vlpages with the regsvr tool into
// the test's own registry, initialises COM, and gives each test a folder of its own, fixture
// pages and the in-memory main window of memory_host.h.
#pragma once

#include "memory_host.h"
#include "server_registration.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace apptest {

using testsupport::BinaryFolder;
using testsupport::RunRegsvr;

// The bytes of a fixture page (tests/fixtures).
std::string Fixture(std::string_view name);
std::string FixturePath(std::string_view name);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
bool FileThere(const std::string& path);

// The process environment as it was, put back whole (tests point XDG_*, PATH and the registry
// at folders of their own).
class SavedEnvironment {
 public:
  SavedEnvironment();
  void Restore() const;

 private:
  std::map<std::string, std::string> m_tValues;
};

// Registers the servers into a registry file of the test's own, initialises COM, resets the
// program's state and makes a folder. The tear-down puts back everything a test may leave
// behind in the process: loaded forms, the single-instance lock, scripted answers, modal
// callbacks, the environment and the program-wide variables, so that the next test starts as
// a process of its own would.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path in the test's own folder.
  std::string PathIn(std::string_view name) const { return m_sFolder + "/" + std::string(name); }
  const std::string& Folder() const { return m_sFolder; }
  // The main window; its COM objects go before COM is uninitialised.
  FakeHost& Host() { return *m_host; }

 private:
  std::string m_sFolder;
  std::string m_sRegistryFolder;
  std::unique_ptr<FakeHost> m_host;
  std::unique_ptr<SavedEnvironment> m_env;
  bool m_bComInitialised = false;
};

}  // namespace apptest
