// Test support for the program's engine: registers vlcore and vlpages with the regsvr tool into
// the test's own registry, initialises COM, and gives each test a folder of its own, fixture
// pages and the in-memory main window of memory_host.h.
#pragma once

#include "fixtures.h"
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
// The fixture pages (tests/fixtures): a path, or the bytes of one (a page that cannot be read
// fails the test).
using testsupport::Fixture;
using testsupport::FixturePath;

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
bool FileThere(const std::string& path);

// Leaves the page as a save that was killed while it rewrote the page in place leaves it: a
// child process saves `bytes` over it under a second name that goes again after, and kills
// itself before writing piece `piece` (0: before the first byte changes, with the room for the
// new bytes taken) of the pieces the rewrite writes. False when the save was not killed.
bool KillRewriteInPlace(const std::string& page, std::string_view bytes, int piece);

// Registers the servers into the test's own registry file, initialises COM, resets the
// program's state and makes a folder. The tear-down puts back what a test may leave behind in
// the program: loaded forms, the single-instance lock, the hand-over wait and the program-wide
// variables; the test support then puts back the platform's state and the environment, so that
// the next test starts as a process of its own would.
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
  std::unique_ptr<FakeHost> m_host;
  bool m_bComInitialised = false;
};

}  // namespace apptest
