// Opening and saving one big page the way the program does it: File > Open fills a document
// window from the page, the fields are edited, File > Save writes the backup and the rewritten
// page. The windows are the in-memory ones of the engine's tests; the files, the settings and
// the file routines are the real ones. Prints MB/s of the open and of the save and the peak
// memory of the process.
//
//   open_save_bench          a 64 MB page
//   open_save_bench MB       a page of MB megabytes
#include "FileRoutines.h"
#include "Variabler.h"
#include "bench_folder.h"
#include "memory_host.h"
#include "server_registration.h"

#include "objbase.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr size_t kMegabyte = 1 << 20;

// Writes a page whose head holds old META tags and whose body is many lines of markup with bytes
// that are not UTF-8. It goes out line by line, so that making it costs no memory of its own.
void WritePage(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "<html>\r\n<head lang=\"en\">\r\n<title>Benchmark</title>\r\n"
      << "<meta name=\"keywords\" content=\"one, two, three\">\r\n<meta name=\"author\" content=\"Ann\">\r\n"
      << "<meta name=\"description\" content=\"a > b\">\r\n</head>\r\n<body>\r\n";
  const std::string line = "<p>Some text of the page, with <b>markup</b> and \xe9 bytes.</p>\r\n";
  for (size_t written = 0; written < bytes; written += line.size()) out << line;
  out << "</body>\r\n</html>\r\n";
  if (!out.flush()) {
    std::fprintf(stderr, "open_save_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss counts kilobytes
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 64;
  if (megabytes <= 0) {
    std::fprintf(stderr, "usage: open_save_bench [MB]\n");
    return 2;
  }
  // A folder of its own for the page, and a registry of its own for the settings.
  BenchFolder folder("open-save-bench");
  setenv("QUORVEL_REGISTRY", folder.File("registry.sqlite3").c_str(), 1);
  const std::string path = folder.File("page.html");
  WritePage(path, static_cast<size_t>(megabytes) * kMegabyte);
  const double size = static_cast<double>(std::filesystem::file_size(path)) / kMegabyte;
  const double before = PeakMegabytes();

  // The settings are read through vlcore's registry class.
  for (const char* server : {"/libvlcore.so", "/libvlpages.so"})
    if (testsupport::RunRegsvr({testsupport::BinaryFolder() + server}) != 0) {
      std::fprintf(stderr, "open_save_bench: cannot register %s\n", server);
      return 1;
    }
  if (FAILED(CoInitialize(nullptr))) return 1;

  apptest::FakeHost host;
  Variabler().g_bShowOpenDialog = false;
  Variabler().g_sOpenPath = path;
  auto start = std::chrono::steady_clock::now();
  Routine_FileOpen(host);
  const double open = Seconds(start);
  apptest::FakeDocument* document = host.Document(0);
  if (!document || !host.m_messages.empty()) {
    std::fprintf(stderr, "open_save_bench: the page did not open%s%s\n", host.m_messages.empty() ? "" : ": ",
                 host.m_messages.empty() ? "" : host.m_messages.front().sText.c_str());
    return 1;
  }

  document->SetFieldText(DocumentField::txtKeywords, "new, words");
  document->SetBoxValue(DocumentBox::chkNoFollow, 1);
  Variabler().g_sSourcePath = document->FileLabel();
  Variabler().g_sTargetPath = document->FileLabel();
  start = std::chrono::steady_clock::now();
  const bool saved = Routine_FileSave(host);
  const double save = Seconds(start);
  if (!saved) {
    std::fprintf(stderr, "open_save_bench: the page was not saved\n");
    return 1;
  }

  std::printf("page  %8.1f MB\n", size);
  std::printf("open  %8.1f MB/s  (%.3f s)\n", size / open, open);
  std::printf("save  %8.1f MB/s  (%.3f s, backup included)\n", size / save, save);
  std::printf("peak  %8.1f MB    (%.1f MB before the open)\n", PeakMegabytes(), before);
  return 0;
}
