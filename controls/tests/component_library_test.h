// A test of controls that watch their windows and keep their timers through the component
// library: each test registers the library into its own registry and has COM for itself.
#pragma once

#include "server_registration.h"

#include <objbase.h>

#include <gtest/gtest.h>

class ComponentLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::RunRegsvr({testsupport::BinaryFolder() + "/libvlcore.so"}), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  }
  void TearDown() override { CoUninitialize(); }
};
