// The program's own component libraries, registered again when their registrations are gone: a
// settings store the user removed (as the program advises for a damaged one), or a new empty
// one, holds none, and every object the program makes would fail with "Component can't create
// object".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The libraries the program creates its objects from, each found beside the program.
inline constexpr std::string_view kComponentLibraries[] = {"libvlcore.so", "libvlpages.so"};

// Registers each library of `sFolder` whose class cannot be created because it is not registered
// (or its registered file is gone). The libraries that could not be registered, as
// "file: reason" texts; empty when every class can be created.
std::vector<std::string> RegisterMissingComponents(std::string_view sFolder);
