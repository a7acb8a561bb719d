// Test support for the page component: registers libvlpages.so with the regsvr tool into the
// test's own registry, initialises COM, and gives each test a folder of its own.
#pragma once

#include "vlpages.h"

#include "runtime/com/com_ptr.h"

#include "server_registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlpagestest {

using testsupport::BinaryFolder;
using testsupport::RunRegsvr;
std::string ServerPath();
std::string GuidText(const GUID& guid);

// A string value under HKEY_CLASSES_ROOT (name null: the default value); found is false when
// the key or the value is missing.
struct RegText {
  bool found = false;
  std::string text;
};
RegText ReadClassesRoot(const std::string& path, const char* name = nullptr);

std::string ReadFileBytes(const std::string& path);

class RegisteredPages : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  runtime::com::ComPtr<vlPageDocument> Create();
  std::string PathIn(const std::string& name) const { return m_sFolder + "/" + name; }

 private:
  std::string m_sFolder;
};

}  // namespace vlpagestest
