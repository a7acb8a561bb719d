// The program's start as a user waits for it: a headless `quortesh` with a page, from the
// moment it is started to its main window's first painted frame (reported through the frame
// probe, QUORVEL_FRAME_PROBE), and the hand-over: a second start with another page, from its
// start until it has handed the page to the first and ended. Each figure is the median of
// several runs, with the best of the first three, the fastest and slowest; pages of 1 KB, of a 1 MB title and of a 1 MB
// robots value. Every run has its own registry, settings and socket folder.
//
//   startup_bench          9 runs of each
//   startup_bench RUNS     RUNS runs of each
#include "bench_folder.h"
#include "server_registration.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProbeFd = 3;
constexpr int kFrameWaitMs = 60000;
constexpr size_t kMegabyte = 1 << 20;
constexpr std::string_view kMainTitle = "Quorvel TESH";

struct Page {
  const char* name;
  std::string file;
};

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "startup_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

std::string Repeated(std::string_view unit, size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += unit;
  s.resize(bytes);
  return s;
}

// A page of about 1 KB, one whose title is a megabyte, and one whose robots value is.
std::vector<Page> WritePages(const BenchFolder& folder) {
  const std::string body =
      "<body>\n" + Repeated("<p>Lorem ipsum dolor sit amet, consectetur.</p>\n", 800) + "\n</body>\n</html>\n";
  std::vector<Page> pages = {{"1 KB page", folder.File("small.html")},
                             {"1 MB title", folder.File("title.html")},
                             {"1 MB robots value", folder.File("robots.html")}};
  WriteFile(pages[0].file,
            "<html>\n<head>\n<title>Small</title>\n<meta name=\"description\" content=\"d\">\n"
            "</head>\n" +
                body);
  WriteFile(pages[1].file,
            "<html>\n<head>\n<title>" + Repeated("A long title ", kMegabyte) + "</title>\n</head>\n" + body);
  WriteFile(pages[2].file, "<html>\n<head>\n<title>Robots</title>\n<meta name=\"robots\" content=\"" +
                               Repeated("noindex, nofollow, noimageindex, noimageclick, ", kMegabyte) +
                               "\">\n</head>\n" + body);
  return pages;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A started program; killed and reaped when it goes.
class Program {
 public:
  Program(const std::string& exe, const std::string& page, bool probe) {
    int fds[2] = {-1, -1};
    if (probe && pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (probe) posix_spawn_file_actions_adddup2(&actions, fds[1], kProbeFd);
    std::vector<std::string> owned{exe, page};
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    started_ = Clock::now();
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (probe) {
      close(fds[1]);
      probe_ = fds[0];
    }
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (probe_ >= 0) close(probe_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Clock::time_point started() const { return started_; }
  // When the probe reported a first frame of a window whose title starts with `title`.
  std::optional<Clock::time_point> FrameOf(std::string_view title) {
    const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kFrameWaitMs);
    for (;;) {
      for (const auto& [line, at] : seen_) {
        const size_t tab = line.rfind('\t');
        if (tab != std::string::npos && line.compare(tab + 1, title.size(), title) == 0) return at;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
      if (left <= 0 || probe_ < 0) return std::nullopt;
      pollfd p{probe_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      char chunk[1024];
      const ssize_t n = read(probe_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      const Clock::time_point now = Clock::now();
      buffer_.append(chunk, static_cast<size_t>(n));
      for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos; buffer_.erase(0, nl + 1))
        seen_.emplace_back(buffer_.substr(0, nl), now);
    }
  }
  // Waits for the program to end; false when it did not end in time.
  bool Ended(Clock::time_point& at) {
    const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kFrameWaitMs);
    while (Clock::now() < give_up) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        at = Clock::now();
        pid_ = 0;
        return true;
      }
      poll(nullptr, 0, 1);
    }
    return false;
  }

 private:
  pid_t pid_ = 0;
  int probe_ = -1;
  Clock::time_point started_;
  std::string buffer_;
  std::vector<std::pair<std::string, Clock::time_point>> seen_;
};

struct Figures {
  std::vector<double> splash, main, handover;
  int splash_first = 0;
};

constexpr size_t kBestOf = 3;

double BestOfThree(const std::vector<double>& ms) {
  return *std::min_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(std::min(kBestOf, ms.size())));
}

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void Print(const char* what, const std::vector<double>& ms) {
  if (ms.empty()) {
    std::printf("  %-34s no figure\n", what);
    return;
  }
  const auto [fastest, slowest] = std::minmax_element(ms.begin(), ms.end());
  std::printf("  %-34s median %7.1f ms   best of 3 %7.1f ms   fastest %7.1f ms   slowest %7.1f ms\n", what, Median(ms),
              BestOfThree(ms), *fastest, *slowest);
}

// A line for scripts/bench: figure NAME BEST MEDIAN.
void PrintFigure(const char* name, const std::vector<double>& ms) {
  if (!ms.empty()) std::printf("figure %s %.1f %.1f\n", name, BestOfThree(ms), Median(ms));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  BenchFolder folder("startup-bench");
  const std::string exe = testsupport::BinaryFolder() + "/quortesh";
  const std::string bin = testsupport::BinaryFolder();
  unsetenv("DISPLAY");
  setenv("QUORVEL_DISPLAY", "headless", 1);
  setenv("QUORVEL_FRAME_PROBE", std::to_string(kProbeFd).c_str(), 1);
  const std::vector<Page> pages = WritePages(folder);
  // One registration, copied for each run.
  const std::string registered = folder.File("registered.sqlite3");
  setenv("QUORVEL_REGISTRY", registered.c_str(), 1);
  if (testsupport::RunRegsvr({bin + "/libvlcore.so"}) != 0 || testsupport::RunRegsvr({bin + "/libvlpages.so"}) != 0) {
    std::fprintf(stderr, "startup_bench: the component libraries could not be registered\n");
    return 1;
  }
  std::printf("startup_bench: %d runs of each, headless\n", runs);
  for (const Page& page : pages) {
    Figures f;
    for (int i = 0; i < runs; ++i) {
      const std::string run =
          folder.File(("run" + std::to_string(i) + "-" + std::to_string(&page - pages.data())).c_str());
      std::filesystem::create_directories(run + "/home");
      std::filesystem::create_directories(run + "/runtime");
      std::filesystem::permissions(run + "/runtime", std::filesystem::perms::owner_all);
      setenv("HOME", (run + "/home").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (run + "/home/.config").c_str(), 1);
      setenv("XDG_RUNTIME_DIR", (run + "/runtime").c_str(), 1);
      std::filesystem::copy_file(registered, run + "/registry.sqlite3");
      setenv("QUORVEL_REGISTRY", (run + "/registry.sqlite3").c_str(), 1);
      Program first(exe, page.file, true);
      const std::optional<Clock::time_point> shown = first.FrameOf(kMainTitle);
      if (!shown) {
        std::fprintf(stderr, "startup_bench: the main window never showed (%s)\n", page.name);
        return 1;
      }
      f.main.push_back(Milliseconds(first.started(), *shown));
      if (std::optional<Clock::time_point> splash = first.FrameOf("frmSplash")) {
        f.splash.push_back(Milliseconds(first.started(), *splash));
        if (*splash <= *shown) ++f.splash_first;
      }
      Program second(exe, pages[0].file, false);
      Clock::time_point ended;
      if (second.Ended(ended)) f.handover.push_back(Milliseconds(second.started(), ended));
    }
    std::printf("%s:\n", page.name);
    Print("start to the splash's first frame", f.splash);
    Print("start to the main window's frame", f.main);
    Print("second start's hand-over", f.handover);
    std::printf("  splash painted before the main window in %d of %d runs\n", f.splash_first, runs);
    if (&page == pages.data()) {
      PrintFigure("start-1KB", f.main);
      PrintFigure("hand-over", f.handover);
    }
  }
  return 0;
}
