// What a 50 MB INI file costs through the profile functions: the first read (the file read and
// parsed), the reads after it (answered from the parsed copy), one write (the file rewritten
// once) and a read after the write, with the process's peak memory. Runs headless.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_folder.h"
#include "windows.h"

namespace {

constexpr size_t kFileBytes = size_t{50} << 20;
constexpr int kReads = 100;

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

std::string value_of(const std::string& path, const char* section, const char* key) {
  char buffer[256];
  DWORD n = GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, path.c_str());
  return std::string(buffer, n);
}

}  // namespace

int main() {
  setenv("QUORVEL_DISPLAY", "headless", 1);
  BenchFolder folder("ini_bench");
  const std::string path = folder.File("big.ini");
  std::string last_section;
  {
    std::ofstream out(path, std::ios::binary);
    size_t written = 0;
    for (int section = 0; written < kFileBytes; ++section) {
      last_section = "Section" + std::to_string(section);
      std::string block = "[Section" + std::to_string(section) + "]\n";
      for (int key = 0; key < 100; ++key)
        block += "Key" + std::to_string(key) + "=a value of a form's setting, number " + std::to_string(key) + "\n";
      out << block;
      written += block.size();
    }
  }
  // A file written earlier, as a form's INI file is when the form starts.
  const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  utimensat(AT_FDCWD, path.c_str(), past, 0);
  std::printf("file: %.1f MB, peak memory before: %.1f MB\n", double(kFileBytes) / 1e6, peak_mb());

  auto start = std::chrono::steady_clock::now();
  std::string first = value_of(path, "Section0", "Key1");
  const double first_ms = ms_since(start);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kReads; ++i) value_of(path, "Section0", "Key1");
  const double read_ms = ms_since(start) / kReads;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kReads; ++i) value_of(path, last_section.c_str(), "Key99");
  const double last_ms = ms_since(start) / kReads;
  start = std::chrono::steady_clock::now();
  const BOOL wrote = WritePrivateProfileStringA("Section0", "Key1", "changed", path.c_str());
  const double write_ms = ms_since(start);
  start = std::chrono::steady_clock::now();
  std::string after = value_of(path, "Section0", "Key1");
  const double after_ms = ms_since(start);
  std::printf("first read %.1f ms; each later read %.3f ms (first section), %.3f ms (last section)\n", first_ms,
              read_ms, last_ms);
  std::printf("write %.1f ms%s, read after the write %.3f ms (%s)\n", write_ms, wrote ? "" : " (FAILED)", after_ms,
              after == "changed" ? "ok" : "WRONG");
  std::printf("peak memory: %.1f MB\n", peak_mb());
  return first.empty() || !wrote || after != "changed";
}
