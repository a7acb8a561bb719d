#include "peak_memory.h"

#include <fstream>
#include <string>
#include <string_view>

namespace testsupport {
namespace {

// A "Name:   123 kB" line of /proc/self/status; -1 when it is not there.
long status_kb(std::string_view name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':')
      return std::stol(line.substr(name.size() + 1));
  return -1;
}

}  // namespace

PeakMemory::PeakMemory() {
  // "5" resets the peak resident size to the present one.
  std::ofstream clear("/proc/self/clear_refs");
  measured_ = static_cast<bool>(clear << "5" << std::flush);
  resident_kb_ = status_kb("VmRSS");
  measured_ = measured_ && resident_kb_ >= 0;
}

long PeakMemory::grown_kb() const { return status_kb("VmHWM") - resident_kb_; }

}  // namespace testsupport
