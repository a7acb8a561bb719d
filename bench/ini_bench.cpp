// What a 50 MB INI file costs through the profile functions: the first read (the file read and
// parsed), the reads after it (answered from the parsed copy), one write (the file rewritten
// once) and a read after the write, with the process's peak memory. Then a file of 200,000
// sections (or as many as the first argument says) and one of a section with as many keys,
// listed as a caller lists them, the buffer doubled until the list fits. Runs headless.
//
//   build/bin/ini_bench          # the 50 MB file, then 200,000 sections and keys
//   build/bin/ini_bench 25000    # 25,000 sections and keys
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// A file written earlier, as a form's INI file is when the form starts.
void age(const std::string& path) {
  const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  utimensat(AT_FDCWD, path.c_str(), past, 0);
}

constexpr int kDefaultListed = 200'000;
constexpr DWORD kFirstListBuffer = 8192;

// The names of the list, asked for with a buffer that doubles until the list fits (a cut
// list answers nSize - 2), as the library's INI class asks; answers how many there are.
size_t list(const std::string& path, const char* section, bool names_call) {
  std::string buffer;
  for (DWORD size = kFirstListBuffer;; size *= 2) {
    buffer.assign(size, '\0');
    const DWORD n = names_call ? GetPrivateProfileSectionNamesA(buffer.data(), size, path.c_str())
                               : GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, path.c_str());
    if (n == size - 2) continue;
    size_t count = 0;
    for (DWORD i = 0; i < n; ++i) count += buffer[i] == '\0';
    return count;
  }
}

void report_list(const char* what, const std::string& path, const char* section, bool names_call, int expected) {
  auto start = std::chrono::steady_clock::now();
  const size_t first = list(path, section, names_call);
  const double first_ms = ms_since(start);
  start = std::chrono::steady_clock::now();
  const size_t again = list(path, section, names_call);
  const double again_ms = ms_since(start);
  const bool right = first == size_t(expected) && again == first;
  std::printf("%s: %zu listed in %.1f ms, %.1f ms again%s\n", what, first, first_ms, again_ms,
              right ? "" : " (WRONG COUNT)");
}

// A file of `count` sections, each with one key, and one of a section with `count` keys.
bool measure_lists(const BenchFolder& folder, int count) {
  const std::string sections = folder.File("sections.ini");
  const std::string keys = folder.File("keys.ini");
  {
    std::ofstream out(sections, std::ios::binary);
    for (int i = 0; i < count; ++i) out << "[Section" << i << "]\nKey=value\n";
    std::ofstream many(keys, std::ios::binary);
    many << "[Main]\n";
    for (int i = 0; i < count; ++i) many << "Key" << i << "=value\n";
  }
  age(sections);
  age(keys);
  std::printf("\n%d sections, %d keys in a section (the first listing of each file reads and parses it):\n", count,
              count);
  report_list("sections (section names)", sections, nullptr, true, count);
  report_list("sections (string, no section)", sections, nullptr, false, count);
  report_list("keys (string, no key)", keys, "Main", false, count);
  return list(sections, nullptr, true) == size_t(count) && list(keys, "Main", false) == size_t(count);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QUORVEL_DISPLAY", "headless", 1);
  const int listed = argc > 1 ? std::atoi(argv[1]) : kDefaultListed;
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
  age(path);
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
  const bool lists = measure_lists(folder, listed);
  return first.empty() || !wrote || after != "changed" || !lists;
}
