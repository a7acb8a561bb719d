// The wire format between processes that reach each other's top-level windows. A frame is a
// 32-bit body length followed by the body: a 16-bit version, a 16-bit kind and the kind's fields
// in the machine's byte order (both ends run on the same machine). Every length is bounded and
// every field is read through Reader, which refuses to read past the end; a frame that does not
// parse is a broken peer and its connection is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "winuser.h"

namespace platform::user::remote {

constexpr uint16_t kVersion = 1;
// The largest WM_COPYDATA payload that crosses; a larger one is refused before anything is sent.
constexpr size_t kMaxCopyData = 64 * 1024;
// Room for the fixed fields of the largest request beside its payload.
constexpr size_t kMaxFrameBody = kMaxCopyData + 256;
constexpr size_t kMaxText = 4096;         // window text and class name in an answer
constexpr size_t kMaxPropertyName = 255;  // a property name in a request
constexpr uint32_t kMaxListed = 1024;     // top-level windows one process reports

enum class Kind : uint16_t {
  List = 1,      // -> u32 count, u32 handle values
  Info = 2,      // u32 hwnd -> u32 alive, u32 style, u32 thread, text, class
  GetProp = 3,   // u32 hwnd, name -> u32 alive, u64 value
  Send = 4,      // u32 hwnd, u32 msg, u64 wParam, u64 lParam, payload -> u32 ok, u32 error, u64 result
  Post = 5,      // u32 hwnd, u32 msg, u64 wParam, u64 lParam -> u32 ok, u32 error
  Activate = 6,  // u32 hwnd -> u32 ok
};
constexpr uint16_t kAnswerBit = 0x8000;

class Writer {
 public:
  explicit Writer(Kind kind, bool answer = false);
  Writer& u32(uint32_t v);
  Writer& u64(uint64_t v);
  // A byte string: a 32-bit length and the bytes.
  Writer& bytes(std::span<const uint8_t> b);
  Writer& text(std::string_view s);
  // The whole frame, length prefix included.
  std::vector<uint8_t> frame() const;

 private:
  void raw(const void* p, size_t n);
  std::vector<uint8_t> body_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> body) : body_(body) {}
  bool ok() const { return ok_; }
  // Every field was read and nothing is left over.
  bool done() const { return ok_ && pos_ == body_.size(); }
  uint16_t u16();
  uint32_t u32();
  uint64_t u64();
  // A byte string of at most `limit` bytes; a longer one fails the reader.
  std::span<const uint8_t> bytes(size_t limit);
  std::string text(size_t limit);

 private:
  bool take(void* out, size_t n);
  std::span<const uint8_t> body_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Reads the header of a body: false when the version is not ours.
bool read_header(Reader& r, uint16_t* kind);

// Whether a message may cross to another process: its parameters are numbers, or it is
// WM_COPYDATA, whose payload is copied. Messages that carry an address are refused.
bool message_crosses_processes(UINT msg, WPARAM wParam);

// The folder of the user's window sockets, made 0700 and checked to be the user's own directory
// (not a symlink). Empty when there is no usable runtime folder.
std::optional<std::string> socket_folder();
std::string socket_path(const std::string& folder, int pid);
// The pid a socket file name stands for, or 0 when the name is not one of ours.
int pid_of_socket_name(std::string_view name);

}  // namespace platform::user::remote
