// The forms runtime in one include: forms, MDI forms, controls, menus, events, late binding,
// Screen, MsgBox, Clipboard and pictures.
#pragma once

#include "runtime/forms/constants.h"
#include "runtime/forms/container.h"
#include "runtime/forms/control.h"
#include "runtime/forms/event.h"
#include "runtime/forms/font.h"
#include "runtime/forms/form.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/handler.h"
#include "runtime/forms/late_bound.h"
#include "runtime/forms/late_members.h"
#include "runtime/forms/message_loop.h"
#include "runtime/forms/msg_box.h"
#include "runtime/forms/object.h"
#include "runtime/forms/property_bag.h"
#include "runtime/forms/screen.h"
#include "runtime/forms/user_control.h"
