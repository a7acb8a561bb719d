// One keystroke in a document field up to the repainted META preview, on the program's real
// windows (headless): a page whose description is 4 KB is opened in the main window with the
// META pane shown, and a character typed at the end of the description runs the field's
// change, the preview's new text and its line numbers, and the paint of both. Prints the
// instructions (user and kernel, from the processor's counter, where the system offers it) and
// the CPU time of one key; bench/keystroke_instructions counts the instructions with callgrind
// where there is no counter.
//
//   build/bin/keystroke_bench [KEYS]
#include "AppSettings.h"
#include "MainModule.h"
#include "Variabler.h"
#include "bench_folder.h"
#include "frmDocument.h"
#include "frmMain.h"
#include "server_registration.h"

#include "runtime/forms/forms.h"
#include "runtime/runtime.h"

#include <linux/perf_event.h>
#include <objbase.h>
#include <platform/testing.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <valgrind/callgrind.h>
#include <winuser.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

constexpr size_t kDescriptionBytes = 4096;
constexpr long kDefaultKeys = 200;
constexpr int kWarmUpKeys = 12;

// The processor's count of retired instructions of this process, or none where the system
// does not let a program read it.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_hv = 1;
    m_fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (m_fd < 0) {
      attr.exclude_kernel = 1;  // a system that counts only the program's own instructions
      m_fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
  }
  ~InstructionCounter() {
    if (m_fd >= 0) close(m_fd);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;
  bool available() const { return m_fd >= 0; }
  void start() {
    if (m_fd < 0) return;
    ioctl(m_fd, PERF_EVENT_IOC_RESET, 0);
    ioctl(m_fd, PERF_EVENT_IOC_ENABLE, 0);
  }
  long long stop() {
    if (m_fd < 0) return 0;
    ioctl(m_fd, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    if (read(m_fd, &count, sizeof count) != sizeof count) return 0;
    return count;
  }

 private:
  int m_fd = -1;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void WritePage(const std::string& path) {
  std::string description;
  for (int i = 0; description.size() < kDescriptionBytes; ++i) description += "word" + std::to_string(i) + " ";
  description.resize(kDescriptionBytes);
  std::ofstream out(path, std::ios::binary);
  out << "<html>\r\n<head>\r\n<title>Keystroke</title>\r\n<meta name=\"description\" content=\"" << description
      << "\">\r\n<meta name=\"keywords\" content=\"one, two\">\r\n<meta name=\"author\" content=\"Ann\">\r\n"
      << "</head>\r\n<body><p>Body</p></body>\r\n</html>\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const long keys = argc > 1 ? std::strtol(argv[1], nullptr, 10) : kDefaultKeys;
  if (keys <= 0) {
    std::fprintf(stderr, "usage: keystroke_bench [KEYS]\n");
    return 2;
  }
  setenv("QUORVEL_DISPLAY", "headless", 1);
  BenchFolder folder("keystroke-bench");
  setenv("QUORVEL_REGISTRY", folder.File("registry.sqlite3").c_str(), 1);
  const std::string path = folder.File("page.html");
  WritePage(path);
  for (const char* server : {"/libvlcore.so", "/libvlpages.so"})
    if (testsupport::RunRegsvr({testsupport::BinaryFolder() + server}) != 0) {
      std::fprintf(stderr, "keystroke_bench: cannot register %s\n", server);
      return 1;
    }
  char name[] = "quortesh";
  char* args[] = {name};
  runtime::initialize(1, args);
  if (FAILED(CoInitialize(nullptr))) return 1;
  {
    AppSettings settings;
    settings.Set(kSettingViewMeta, "on");
  }
  {
    runtime::com::ComPtr<frmMain> main = runtime::forms::New<frmMain>();
    Variabler().g_frmMain = main.get();
    main->Show();
    main->Routine_OpenFromCommandLine(path);
    ptest_pump_messages();
    if (main->Documents().size() != 1) {
      std::fprintf(stderr, "keystroke_bench: the page did not open\n");
      return 1;
    }
    frmDocument& document = *main->Documents().front();
    document.txtDescription.SetFocus();
    HWND field = document.txtDescription.hWnd();
    SendMessageA(field, EM_SETSEL, kDescriptionBytes, kDescriptionBytes);
    ptest_pump_messages();
    // A few keys first, so that fonts and caches made on first use do not count.
    for (int i = 0; i < kWarmUpKeys; ++i) {
      ptest_inject_char(i % 6 == 5 ? ' ' : 'a' + static_cast<UINT>(i % 26));
      ptest_pump_messages();
    }
    const size_t before = main->PreviewText().size();

    InstructionCounter counter;
    long long instructions = 0;
    double cpu = 0;
    // Under callgrind (bench/keystroke_instructions) only the keys are counted.
    CALLGRIND_TOGGLE_COLLECT;
    for (long i = 0; i < keys; ++i) {
      const double start = CpuSeconds();
      counter.start();
      // The key as the window system gives it, then everything it causes, painting included.
      ptest_inject_char(i % 6 == 5 ? ' ' : 'a' + static_cast<UINT>(i % 26));  // words, as typed
      ptest_pump_messages();
      instructions += counter.stop();
      cpu += CpuSeconds() - start;
    }
    CALLGRIND_TOGGLE_COLLECT;
    const size_t after = main->PreviewText().size();
    if (after != before + static_cast<size_t>(keys)) {
      std::fprintf(stderr, "keystroke_bench: the preview did not follow the keys (%zu -> %zu)\n", before, after);
      return 1;
    }
    std::printf("one key in a 4 KB description up to the repainted preview (%ld keys):\n", keys);
    if (counter.available()) std::printf("  %lld instructions per key\n", instructions / keys);
    else
      std::printf(
          "  instructions: the processor's counter is not readable here; bench/keystroke_instructions counts them\n");
    std::printf("  %.3f ms CPU per key\n", cpu * 1000.0 / static_cast<double>(keys));
    ptest_message_box_script(IDNO);  // the close asks about the typed text
    main->Unload();
  }
  CoUninitialize();
  return 0;
}
