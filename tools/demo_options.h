// The command line the demos share: --seconds N closes the demo after N seconds, --png OUT.png
// paints it without a display into a PNG file (and chooses the headless display for it). A demo
// may take one switch of its own besides.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

struct DemoOptions {
  int seconds = 0;
  std::string png;
  bool own_switch = false;  // the demo's own switch was given
};

// False, after printing the usage line, when the command line asks for something else.
inline bool ParseDemoOptions(int argc, char** argv, const char* program, DemoOptions& options,
                             std::string_view own_switch = {}) {
  bool ok = true;
  for (int i = 1; i < argc && ok; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      options.seconds = std::atoi(argv[++i]);
      ok = options.seconds > 0;
    } else if (arg == "--png" && i + 1 < argc) {
      options.png = argv[++i];
    } else if (!own_switch.empty() && arg == own_switch) {
      options.own_switch = true;
    } else {
      ok = false;
    }
  }
  if (!ok) {
    std::fprintf(stderr, "usage: %s [--seconds N]%s%.*s%s [--png OUT.png]\n", program, own_switch.empty() ? "" : " [",
                 static_cast<int>(own_switch.size()), own_switch.empty() ? "" : own_switch.data(),
                 own_switch.empty() ? "" : "]");
    return false;
  }
  if (!options.png.empty()) setenv("QUORVEL_DISPLAY", "headless", 1);
  return true;
}
