#include "vlClassTable.h"

#include "vlCTimer.h"
#include "vlCommonDialog.h"
#include "vlGSubclass.h"
#include "vlInifile.h"
#include "vlMRUFileList.h"
#include "vlPopupMenu.h"
#include "vlRegistry.h"
#include "vlScrollBars.h"
#include "vlUtilGeneral.h"
#include "vlWRAXImageList.h"

#include "vlcore/vlISubclass.h"

#include "runtime/com/class_factory.h"

namespace vlcore {
namespace {

using runtime::com::get_class_object;

// One line per class, in the library's project order. A class named here is answered by
// DllGetClassObject and written by DllRegisterServer (with its interfaces) without more code.
const ClassEntry kClasses[] = {
    {CLSID_vlMRUFileList, "vlMRUFileList", IID__vlMRUFileList, nullptr, &get_class_object<vlMRUFileList>},
    {CLSID_vlUtilGeneral, "vlUtilGeneral", IID__vlUtilGeneral, nullptr, &get_class_object<vlUtilGeneral>},
    {CLSID_vlRegistry, "vlRegistry", IID__vlRegistry, nullptr, &get_class_object<vlRegistry>},
    {CLSID_vlScrollBars, "vlScrollBars", IID__vlScrollBars, &IID___vlScrollBars, &get_class_object<vlScrollBars>},
    {CLSID_vlCTimer, "vlCTimer", IID__vlCTimer, &IID___vlCTimer, &get_class_object<vlCTimer>},
    {CLSID_vlGSubclass, "vlGSubclass", IID__vlGSubclass, nullptr, &get_class_object<vlGSubclass>},
    // Defines the interface that subclass clients implement; nothing creates it.
    {CLSID_vlISubclass, "vlISubclass", IID__vlISubclass, nullptr, nullptr},
    {CLSID_vlPopupMenu, "vlPopupMenu", IID__vlPopupMenu, &IID___vlPopupMenu, &get_class_object<vlPopupMenu>},
    {CLSID_vlCommonDialog, "vlCommonDialog", IID__vlCommonDialog, nullptr, &get_class_object<vlCommonDialog>},
    {CLSID_vlInifile, "vlInifile", IID__vlInifile, nullptr, &get_class_object<vlInifile>},
    {CLSID_vlWRAXImageList, "vlWRAXImageList", IID__vlWRAXImageList, nullptr, &get_class_object<vlWRAXImageList>},
};

}  // namespace

std::span<const ClassEntry> Classes() { return kClasses; }

const ClassEntry* FindClass(REFCLSID clsid) {
  for (const ClassEntry& c : kClasses)
    if (c.clsid == clsid) return &c;
  return nullptr;
}

}  // namespace vlcore
