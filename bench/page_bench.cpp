// Opening and saving a page: the read, the META scan, the rewrite and the atomic write of
// generated pages of 1 to 32 MB. Each reports its bytes per second and the fitted complexity,
// which must stay O(N): a step that builds its text quadratically shows at once.
#include "MetaBlock.h"
#include "MetaReader.h"
#include "PageFile.h"
#include "PageRewrite.h"
#include "bench_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int64_t kMegabyte = 1 << 20;

// A page whose head holds many old META tags (with a ">" inside a value) and whose body is many
// lines of markup with bytes that are not UTF-8.
std::string MakePage(int64_t bytes) {
  std::string page = "<html>\r\n<head lang=\"en\">\r\n<title>Benchmark</title>\r\n";
  const std::string tags =
      "<meta name=\"keywords\" content=\"one, two, three\">\r\n<meta name=\"generator\" content=\"g\">\r\n"
      "  <meta name=\"description\" content=\"a > b\">\r\n";
  while (static_cast<int64_t>(page.size()) < bytes / 4) page += tags;
  page += "</head>\r\n<body>\r\n";
  const std::string line = "<p>Some text of the page, with <b>markup</b> and \xe9 bytes.</p>\r\n";
  while (static_cast<int64_t>(page.size()) < bytes) page += line;
  page += "</body>\r\n</html>\r\n";
  return page;
}

MetaBlockValues Values() {
  MetaBlockValues values;
  values.sKeywords = "new";
  values.sAuthor = "Ann";
  values.bNoFollow = true;
  values.sVersion = "1.0a";
  return values;
}

void Finish(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.SetComplexityN(static_cast<int64_t>(bytes));
}

void BM_ReadPage(benchmark::State& state) {
  BenchFolder folder("page-bench");
  const std::string path = folder.File("page.html");
  const std::string page = MakePage(state.range(0) * kMegabyte);
  WriteFileAtomically(path, page);
  for (auto _ : state) {
    LONG last = 0;
    benchmark::DoNotOptimize(ReadPageFile(path, [&](LONG l) { last = l; }));
    benchmark::DoNotOptimize(last);
  }
  Finish(state, page.size());
}

void BM_ScanPage(benchmark::State& state) {
  const std::string page = MakePage(state.range(0) * kMegabyte);
  for (auto _ : state) {
    benchmark::DoNotOptimize(HasHeadSection(page));
    benchmark::DoNotOptimize(ReadMetaTags(page));
  }
  Finish(state, page.size());
}

void BM_RewritePage(benchmark::State& state) {
  const std::string page = MakePage(state.range(0) * kMegabyte);
  const MetaBlockValues values = Values();
  for (auto _ : state) benchmark::DoNotOptimize(RewritePage(page, values));
  Finish(state, page.size());
}

void BM_WritePage(benchmark::State& state) {
  BenchFolder folder("page-bench");
  const std::string path = folder.File("page.html");
  const std::string page = RewritePage(MakePage(state.range(0) * kMegabyte), Values());
  for (auto _ : state) WriteFileAtomically(path, page);
  Finish(state, page.size());
}

}  // namespace

BENCHMARK(BM_ReadPage)->RangeMultiplier(4)->Range(1, 32)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ScanPage)->RangeMultiplier(4)->Range(1, 32)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RewritePage)->RangeMultiplier(4)->Range(1, 32)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WritePage)->RangeMultiplier(4)->Range(1, 32)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
