// The library's public classes, one entry each: what DllGetClassObject answers for and what
// registration writes.
#pragma once

#include "objbase.h"

#include <span>

namespace vlcore {

// Hands out the class factory of one class (null in a ClassEntry: the class is not creatable).
using ClassObjectGetter = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);

struct ClassEntry {
  const CLSID& clsid;
  const char* name;             // the class name; the ProgID is "vlcore." followed by it
  const IID& defaultInterface;  // named "_" followed by the class name
  const IID* eventInterface;    // named "__" followed by the class name; null when none
  ClassObjectGetter classObject;
};

std::span<const ClassEntry> Classes();

// The entry of a class identifier, or null.
const ClassEntry* FindClass(REFCLSID clsid);

}  // namespace vlcore
