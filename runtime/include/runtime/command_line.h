// The program's arguments. The program hands its argc/argv to initialize() first thing in main;
// Command() then gives the runtime's text of the arguments.
//
//   int main(int argc, char** argv) { runtime::initialize(argc, argv); ... }
//   quortesh "/home/ann/My Pages/index.htm"   ->  Command() == "\"/home/ann/My Pages/index.htm\""
#pragma once

#include <string>
#include <vector>

namespace runtime {

// Keeps the arguments (argv[1] on) for Command() and arguments().
void initialize(int argc, char** argv);

// The arguments joined with one blank; an argument that is empty or holds a blank or a tab
// is wrapped in double quotes (other characters, double quotes included, stay as they are).
// Before initialize() it is built from the arguments the process was started with.
std::string Command();

// The arguments as they were given (argv[1] on).
std::vector<std::string> arguments();

}  // namespace runtime
