// Marks the server's entry points: exported, unmangled.
#pragma once

#define VLPAGES_EXPORT extern "C" __attribute__((visibility("default")))
