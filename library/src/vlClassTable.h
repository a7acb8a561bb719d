// The library's public classes, one entry each: what the class factory creates and what
// registration writes.
#pragma once

#include "wintypes.h"

#include <span>

namespace vlcore {

// Creates a new object of the class and returns its interface riid in *ppv.
using ObjectCreator = HRESULT (*)(REFIID riid, void** ppv);

struct ClassEntry {
  const CLSID& clsid;
  const char* name;             // the class name; the ProgID is "vlcore." followed by it
  const IID& defaultInterface;  // named "_" followed by the class name
  const IID* eventInterface;    // named "__" followed by the class name; null when none
  ObjectCreator create;         // null for a class that cannot be created
};

std::span<const ClassEntry> Classes();

// The entry of a class identifier, or null.
const ClassEntry* FindClass(REFCLSID clsid);

}  // namespace vlcore
