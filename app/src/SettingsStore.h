// The settings store checked before the start-up relies on it: a store that cannot be used
// would otherwise reach the user only as the failure of the first settings object.
#pragma once

#include <optional>
#include <string>

// What the user is told when the store cannot be used: what is wrong, where the file is and
// what to do; nothing when the store can be used.
std::optional<std::string> SettingsStoreProblem();

// Tells the user about an unusable store in a message box; true when the store can be used.
bool CheckSettingsStore();
