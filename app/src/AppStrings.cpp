/*
 * Each call loads its string-table text by number through the runtime.
 */
#include "AppStrings.h"

#include "runtime/resource_strings.h"

std::string ResText(LONG id) { return runtime::LoadResString(id); }
