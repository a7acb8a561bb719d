// Registering the program's in-process servers (vlcore, vlpages) into the current registry with
// the regsvr tool built next to the running program.
#pragma once

#include <string>
#include <vector>

namespace apptest {

// The folder of the running program (build/bin).
std::string BinaryFolder();
// Runs build/bin/regsvr with the arguments; its exit status (-1 when it did not run).
int RunRegsvr(const std::vector<std::string>& args);

}  // namespace apptest
