// The hand-over's wire format over any bytes, as the stream one connection carries: frames of
// a 32-bit length and a body, each answered by the server's own code against a top-level window
// of this process tagged as the program's main window. A malformed frame ends the connection
// (the server closes it); every other request gets exactly one whole answer frame of its kind.
#include "user/remote_protocol.h"
#include "user/remote_window.h"
#include "fuzz_check.h"

#include "windows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kMarker = "Quorvel TESH_APPLICATION";
// A peer that is no process: the sender windows it names stay unreachable.
constexpr int kPeerPid = 0;

// Headless, with a socket folder of its own, so that the window's server touches nothing else.
bool Prepare() {
  setenv("QUORVEL_DISPLAY", "headless", 1);
  char folder[] = "/tmp/quorvel-handover-fuzz-XXXXXX";
  if (mkdtemp(folder)) setenv("XDG_RUNTIME_DIR", folder, 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "HandoverFuzzWindow";
  return RegisterClassA(&wc) != 0;
}

HWND Window() {
  static HWND window{};
  if (!IsWindow(window)) {
    window = CreateWindowExA(0, "HandoverFuzzWindow", "Quorvel TESH", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
    SetPropA(window, kMarker, reinterpret_cast<HANDLE>(1));
  }
  return window;
}

// What the window's procedure left posted, so that nothing piles up between inputs.
void Pump() {
  MSG msg;
  for (int i = 0; i < 64 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&msg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::user;
  static const bool prepared = Prepare();
  FUZZ_CHECK(prepared);
  FUZZ_CHECK(Window());
  std::span<const uint8_t> rest(data, size);
  while (rest.size() >= sizeof(uint32_t)) {
    uint32_t length;
    std::memcpy(&length, rest.data(), sizeof length);
    if (length > remote::kMaxFrameBody || rest.size() - sizeof length < length) break;
    const std::span<const uint8_t> body = rest.subspan(sizeof length, length);
    rest = rest.subspan(sizeof length + length);
    remote::Reader request(body);
    uint16_t kind = 0;
    const bool ours = remote::read_header(request, &kind);
    const auto answer = answer_remote_request(body, kPeerPid);
    if (!answer) break;
    FUZZ_CHECK(ours);
    FUZZ_CHECK(answer->size() >= sizeof(uint32_t));
    uint32_t answer_length;
    std::memcpy(&answer_length, answer->data(), sizeof answer_length);
    FUZZ_CHECK(answer_length == answer->size() - sizeof answer_length);
    FUZZ_CHECK(answer_length <= remote::kMaxFrameBody);
    remote::Reader reply(std::span<const uint8_t>(*answer).subspan(sizeof answer_length));
    uint16_t reply_kind = 0;
    FUZZ_CHECK(remote::read_header(reply, &reply_kind));
    FUZZ_CHECK(reply_kind == (kind | remote::kAnswerBit));
    Pump();
  }
  Pump();
  return 0;
}
