// Test support for the main window: a fresh command line, the window shown and pumped, and
// everything it holds released afterwards (the single-instance lock included).
#pragma once

#include "AppSettings.h"
#include "MainModule.h"
#include "Variabler.h"
#include "app_fixture.h"
#include "frmMain.h"

#include "runtime/com/com_ptr.h"
#include "runtime/command_line.h"
#include "runtime/forms/forms_collection.h"

#include "platform/testing.h"

namespace apptest {

class MainWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    char name[] = "quortesh";
    char* argv[] = {name};
    runtime::initialize(1, argv);
  }
  void TearDown() override {
    if (main && main->IsLoaded()) main->Unload();
    main.reset();
    ReleaseInstance();
    EngineTest::TearDown();
  }
  frmMain& ShowMain() {
    main = runtime::forms::New<frmMain>();
    Variabler().g_frmMain = main.get();
    main->Show();
    ptest_pump_messages();
    return *main;
  }

  AppSettings settings;
  runtime::com::ComPtr<frmMain> main;
};

}  // namespace apptest
