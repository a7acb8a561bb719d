// How the controls read the key argument of their members: a number, or a text that reads as
// one, names an item by its 1-based position; any other text is an item's key.
#pragma once

#include "runtime/com/variant.h"

#include <string>

// Whether the key names a position: a number of any kind, or a text that reads as a number.
bool KeyIsPosition(const runtime::com::Variant& vKey);
// The key as an error text shows it: numbers and texts as the runtime writes them.
std::string KeyText(const runtime::com::Variant& vKey);
