// The settings store checked before the start-up relies on it: a store that cannot be used
// would otherwise reach the user only as the failure of the first settings object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the user is told when the store cannot be used: what is wrong, where the file is and
// what to do; nothing when the store can be used.
std::optional<std::string> SettingsStoreProblem();

// Tells the user about an unusable store in a message box; true when the store can be used.
bool CheckSettingsStore();

// Why the latest settings call failed on the store itself, in words ("the settings store
// \"...\" cannot be used: another program holds its lock"); "" when it reached the store.
std::string SettingsStoreFailureReason();

// "<sWhat> could not be kept, because <why>.": why from the store, else `sDescription` (the
// error the failed write raised).
std::string SettingsNotKeptText(std::string_view sWhat, std::string_view sDescription);
