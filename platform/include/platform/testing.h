// The platform's test-control interface: input injection, virtual clock, scripted dialogs,
// pixels. Each area declares its part in its own header.
#pragma once

#include "platform/testing_clock.h"
#include "platform/testing_com.h"
#include "platform/testing_registry.h"
#include "platform/testing_input.h"
#include "platform/testing_window.h"
#include "platform/testing_gdi.h"
#include "platform/testing_paint.h"
#include "platform/testing_dialogs.h"
#include "platform/testing_common_dialogs.h"
#include "platform/testing_menu.h"
#include "platform/testing_controls.h"
