// How a module's compiled resources reach the platform. The build turns a module's resource
// script into a source file that defines a table of these entries and registers it when the
// module is loaded; FindResourceA then finds it by the module's handle.
#pragma once

#include "wintypes.h"

struct PLATFORM_RESOURCE_ENTRY {
  ULONG_PTR type_id;      // numeric type (RT_ value), or 0 when type_name is used
  const char* type_name;  // text type, or nullptr
  ULONG_PTR id;           // numeric name, or 0 when name is used
  const char* name;       // text name, or nullptr
  const BYTE* data;
  size_t size;
};

// anchor: the address of any object inside the registering module.
PLATFORM_API void platform_register_resources(const void* anchor, const PLATFORM_RESOURCE_ENTRY* entries, size_t count);
PLATFORM_API void platform_unregister_resources(const void* anchor);
