// Opening and saving one big page the way the program does it: File > Open fills a document
// window from the page, the fields are edited, File > Save writes the backup and the rewritten
// page. The windows are the in-memory ones of the engine's tests; the files, the settings and
// the file routines are the real ones. Prints MB/s of the open and of the save and the peak
// memory of the process (each time the best of the first three runs and the median of all
// five), and beside them anchors timed in the same run on the same file in the same way: `cat`
// of it, `grep -c -i '<meta'` over it and a durable copy (`dd bs=1M conv=fsync`), with the
// ratios open/grep, save/durable copy and peak/page. Last, the open of a page of 5000 META tags
// without values of their own (a reader that gave each the next value grew without bound).
// The lines that begin with "figure" are for scripts/bench.
//
//   open_save_bench          a 64 MB page
//   open_save_bench MB       a page of MB megabytes
#include "FileRoutines.h"
#include "Variabler.h"
#include "bench_folder.h"
#include "memory_host.h"
#include "server_registration.h"

#include "objbase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>
#include <fcntl.h>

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
  out.close();
  // On the disk before anything is timed, so that no timing pays for this write.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each figure is taken this many times; the best of the first three and the median of all.
constexpr int kRuns = 5;
constexpr int kBestOf = 3;

struct Timing {
  std::vector<double> runs;

  void Add(double seconds) { runs.push_back(seconds); }
  double Best() const { return *std::min_element(runs.begin(), runs.begin() + std::min<size_t>(kBestOf, runs.size())); }
  double Median() const {
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

// The seconds a shell command takes, its output going to `output`, timed as the program's own
// figures are, on a warm cache too. (grep stops at its first match when its output is
// /dev/null, so the count goes to a file.)
Timing CommandSeconds(const std::string& command, const std::string& output = "/dev/null") {
  Timing timing;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system((command + " >'" + output + "' 2>&1").c_str()) != 0) {
      std::fprintf(stderr, "open_save_bench: `%s` failed\n", command.c_str());
      std::exit(1);
    }
    timing.Add(Seconds(start));
  }
  return timing;
}

// A page of 5000 description tags without a content attribute, then one with a value.
void WriteValuelessPage(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "<html>\r\n<head>\r\n";
  for (int i = 0; i < 5000; ++i) out << "<meta name=\"description\" lang=\"en\" data-note=\"no value here\">\r\n";
  out << "<meta name=\"author\" content=\"" << std::string(200, 'a') << "\">\r\n</head>\r\n</html>\r\n";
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

  // The anchors that read the page run first, on the file as it stands, and warm the cache for
  // the open as for themselves.
  const Timing cat = CommandSeconds("cat '" + path + "'");
  const Timing grep = CommandSeconds("grep -c -i '<meta' '" + path + "'", folder.File("count.txt"));

  // The program's figures are taken the same way: opens into a main window of their own each
  // (the window before goes first, as a user closes one page before opening the next), then
  // saves of the last window.
  Variabler().g_bShowOpenDialog = false;
  Timing open;
  std::unique_ptr<apptest::FakeHost> last;
  for (int i = 0; i < kRuns; ++i) {
    last.reset();
    last = std::make_unique<apptest::FakeHost>();
    Variabler().g_sOpenPath = path;
    const auto start = std::chrono::steady_clock::now();
    Routine_FileOpen(*last);
    open.Add(Seconds(start));
  }
  apptest::FakeHost& host = *last;
  apptest::FakeDocument* document = host.Document(0);
  if (!document || !host.m_messages.empty()) {
    std::fprintf(stderr, "open_save_bench: the page did not open%s%s\n", host.m_messages.empty() ? "" : ": ",
                 host.m_messages.empty() ? "" : host.m_messages.front().sText.c_str());
    return 1;
  }

  document->SetFieldText(DocumentField::txtKeywords, "new, words");
  document->SetBoxValue(DocumentBox::chkNoFollow, 1);
  Timing save;
  for (int i = 0; i < kRuns; ++i) {
    Variabler().g_sSourcePath = document->FileLabel();
    Variabler().g_sTargetPath = document->FileLabel();
    const auto start = std::chrono::steady_clock::now();
    const bool saved = Routine_FileSave(host);
    save.Add(Seconds(start));
    if (!saved) {
      std::fprintf(stderr, "open_save_bench: the page was not saved\n");
      return 1;
    }
  }

  // The durable copy of the same page, as it stands after the saves.
  const Timing dd = CommandSeconds("dd if='" + path + "' of='" + folder.File("copy.html") + "' bs=1M conv=fsync");
  const double peak = PeakMegabytes();

  apptest::FakeHost valueless;
  const std::string valuelessPath = folder.File("valueless.html");
  WriteValuelessPage(valuelessPath);
  Variabler().g_sOpenPath = valuelessPath;
  const auto start = std::chrono::steady_clock::now();
  Routine_FileOpen(valueless);
  const double valuelessOpen = Seconds(start);
  if (!valueless.Document(0) || !valueless.m_messages.empty()) {
    std::fprintf(stderr, "open_save_bench: the page of valueless tags did not open\n");
    return 1;
  }

  std::printf("page  %8.1f MB\n", size);
  std::printf("open  %8.1f MB/s  (best of %d %.3f s, median of %d %.3f s)\n", size / open.Best(), kBestOf, open.Best(),
              kRuns, open.Median());
  std::printf("save  %8.1f MB/s  (best of %d %.3f s, median of %d %.3f s, backup included)\n", size / save.Best(),
              kBestOf, save.Best(), kRuns, save.Median());
  std::printf("peak  %8.1f MB    (%.1f MB before the open)\n", peak, before);
  std::printf("cat   %8.3f s     grep -c -i '<meta'  %.3f s     dd bs=1M conv=fsync  %.3f s   (best of %d)\n",
              cat.Best(), grep.Best(), dd.Best(), kBestOf);
  std::printf("cat   %8.3f s     grep -c -i '<meta'  %.3f s     dd bs=1M conv=fsync  %.3f s   (median of %d)\n",
              cat.Median(), grep.Median(), dd.Median(), kRuns);
  std::printf("open/grep  %5.2f   median %5.2f   (target at most 1.5)\n", open.Best() / grep.Best(),
              open.Median() / grep.Median());
  std::printf("save/dd    %5.2f   median %5.2f   (target at most 2)\n", save.Best() / dd.Best(),
              save.Median() / dd.Median());
  std::printf("peak/page  %5.2f   (target at most 2.5; the whole process's peak)\n", peak / size);
  // figure NAME BEST MEDIAN ANCHOR
  std::printf("figure open/grep %.3f %.3f grep=%.3fs\n", open.Best() / grep.Best(), open.Median() / grep.Median(),
              grep.Median());
  std::printf("figure save/dd %.3f %.3f dd=%.3fs\n", save.Best() / dd.Best(), save.Median() / dd.Median(), dd.Median());
  std::printf("figure peak/page %.3f %.3f page=%.0fMB\n", peak / size, peak / size, size);
  std::printf("5000 valueless META tags (%.0f KB): open %.3f s\n",
              static_cast<double>(std::filesystem::file_size(valuelessPath)) / 1024.0, valuelessOpen);
  return 0;
}
