// page_bench [megabytes]: reads, scans, rewrites and writes a generated page of the given size
// (default 16 MB) and prints the time of each step, so that opening and saving can be seen to
// grow linearly with the page: run it with 8, 16 and 32.
#include "MetaBlock.h"
#include "MetaReader.h"
#include "PageFile.h"
#include "PageRewrite.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kMegabyte = 1 << 20;
constexpr int kDefaultMegabytes = 16;

// A page whose head holds many old META tags and a long comment, and a long body of lines.
std::string MakePage(size_t bytes) {
  std::string page = "<html>\r\n<head>\r\n<title>Benchmark</title>\r\n";
  const std::string tags =
      "<meta name=\"keywords\" content=\"one, two, three\">\r\n<meta name=\"generator\" content=\"g\">\r\n"
      "<meta name=\"description\" content=\"a > b\">\r\n";
  while (page.size() < bytes / 4) page += tags;
  page += "</head>\r\n<body>\r\n";
  const std::string line = "<p>Some text of the page, with <b>markup</b> and \xe9 bytes.</p>\r\n";
  while (page.size() < bytes) page += line;
  page += "</body>\r\n</html>\r\n";
  return page;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : kDefaultMegabytes;
  if (megabytes <= 0) {
    std::fprintf(stderr, "usage: page_bench [megabytes]\n");
    return 2;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "page-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  const std::string path = folder + "/page.html";
  const std::string page = MakePage(static_cast<size_t>(megabytes) * kMegabyte);
  WriteFileAtomically(path, page);

  MetaBlockValues values;
  values.sKeywords = "new";
  values.sVersion = "1.0a";

  auto start = std::chrono::steady_clock::now();
  long lines = 0;
  const std::string read = ReadPageFile(path, [&](LONG) { ++lines; });
  const double readTime = SecondsSince(start);

  start = std::chrono::steady_clock::now();
  const bool head = HasHeadSection(read);
  const MetaTags tags = ReadMetaTags(read);
  const double scanTime = SecondsSince(start);

  start = std::chrono::steady_clock::now();
  const std::string rewritten = RewritePage(read, values);
  const double rewriteTime = SecondsSince(start);

  start = std::chrono::steady_clock::now();
  WriteFileAtomically(path, rewritten);
  const double writeTime = SecondsSince(start);

  const double size = static_cast<double>(page.size()) / kMegabyte;
  std::printf("page %.1f MB, %ld progress steps (head %s, %zu keyword bytes, %.1f MB out)\n", size, lines,
              head ? "found" : "missing", tags.sKeywords.size(), static_cast<double>(rewritten.size()) / kMegabyte);
  std::printf("read     %8.3f s  %8.1f MB/s\n", readTime, size / readTime);
  std::printf("scan     %8.3f s  %8.1f MB/s\n", scanTime, size / scanTime);
  std::printf("rewrite  %8.3f s  %8.1f MB/s\n", rewriteTime, size / rewriteTime);
  std::printf("write    %8.3f s  %8.1f MB/s\n", writeTime, size / writeTime);
  std::filesystem::remove_all(folder);
  return 0;
}
