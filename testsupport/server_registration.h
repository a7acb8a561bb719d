// Registering in-process servers (vlcore, vlpages) into the current registry with the regsvr
// tool that the build puts next to the running test or benchmark.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The folder of the running program (build/bin).
std::string BinaryFolder();
// Runs build/bin/regsvr with the arguments; its exit status (-1 when it did not run).
int RunRegsvr(const std::vector<std::string>& args);

}  // namespace testsupport
