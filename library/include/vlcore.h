// The interface of the component library vlcore: identifiers, enumerations and the dual
// interfaces of its classes. A program includes this header, creates the classes by class
// identifier (CoCreateInstance) and never links the library.
#pragma once

#include "vlcore/vlcore_enums.h"
#include "vlcore/vlcore_ids.h"

#include "vlcore/vlMRUFileList.h"
#include "vlcore/vlUtilGeneral.h"
#include "vlcore/vlRegistry.h"
#include "vlcore/vlScrollBars.h"
#include "vlcore/vlCTimer.h"
#include "vlcore/vlGSubclass.h"
#include "vlcore/vlISubclass.h"
#include "vlcore/vlPopupMenu.h"
#include "vlcore/vlCommonDialog.h"
#include "vlcore/vlInifile.h"
#include "vlcore/vlWRAXImageList.h"
