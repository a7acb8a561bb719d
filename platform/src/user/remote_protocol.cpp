/*
 * Encodes and decodes length-prefixed messages between processes, decides which window messages
 * may cross between them, and finds the user's socket folder and the pid behind each socket name.
 * A Writer starts every body with the version and the kind (answer bit ORed in) and appends fields
 * in native byte order; frame() puts the body's 32-bit length in front. A Reader takes fields in
 * the same order. After its first short read it fails every later one and returns zeros, so a
 * caller can check ok() once at the end. read_header reads the two fields the Writer puts first.
 */
#include "user/remote_protocol.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace platform::user::remote {

Writer::Writer(Kind kind, bool answer) {
  uint16_t version = kVersion;
  uint16_t k = static_cast<uint16_t>(static_cast<uint16_t>(kind) | (answer ? kAnswerBit : 0));
  raw(&version, sizeof version);
  raw(&k, sizeof k);
}

void Writer::raw(const void* p, size_t n) {
  auto b = static_cast<const uint8_t*>(p);
  body_.insert(body_.end(), b, b + n);
}

Writer& Writer::u32(uint32_t v) {
  raw(&v, sizeof v);
  return *this;
}

Writer& Writer::u64(uint64_t v) {
  raw(&v, sizeof v);
  return *this;
}

// The size is cut to 32 bits to make the length prefix.
Writer& Writer::bytes(std::span<const uint8_t> b) {
  u32(static_cast<uint32_t>(b.size()));
  raw(b.data(), b.size());
  return *this;
}

Writer& Writer::text(std::string_view s) {
  return bytes(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

std::vector<uint8_t> Writer::frame() const {
  uint32_t length = static_cast<uint32_t>(body_.size());
  std::vector<uint8_t> out(sizeof length + body_.size());
  std::memcpy(out.data(), &length, sizeof length);
  if (!body_.empty()) std::memcpy(out.data() + sizeof length, body_.data(), body_.size());
  return out;
}

bool Reader::take(void* out, size_t n) {
  // pos_ only ever advances by checked amounts, so the subtraction cannot wrap. Once ok_ is false
  // it stays false.
  if (!ok_ || body_.size() - pos_ < n) {
    ok_ = false;
    return false;
  }
  std::memcpy(out, body_.data() + pos_, n);
  pos_ += n;
  return true;
}

uint16_t Reader::u16() {
  uint16_t v = 0;
  take(&v, sizeof v);
  return v;
}

uint32_t Reader::u32() {
  uint32_t v = 0;
  take(&v, sizeof v);
  return v;
}

uint64_t Reader::u64() {
  uint64_t v = 0;
  take(&v, sizeof v);
  return v;
}

// limit caps a declared length before it is trusted. The span views the reader's buffer and is
// valid only as long as that buffer.
std::span<const uint8_t> Reader::bytes(size_t limit) {
  uint32_t n = u32();
  if (!ok_ || n > limit || body_.size() - pos_ < n) {
    ok_ = false;
    return {};
  }
  auto out = body_.subspan(pos_, n);
  pos_ += n;
  return out;
}

std::string Reader::text(size_t limit) {
  auto b = bytes(limit);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// The kind is read even when the version does not match, but the result is then false.
bool read_header(Reader& r, uint16_t* kind) {
  uint16_t version = r.u16();
  *kind = r.u16();
  return r.ok() && version == kVersion;
}

bool message_crosses_processes(UINT msg, WPARAM wParam) {
  switch (msg) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_COPYDATA: return true;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before the comparison.
      switch (wParam & 0xFFF0) {
        case SC_RESTORE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_CLOSE: return true;
      }
      return false;
  }
  // Application and registered messages carry numbers by agreement between the two programs.
  // Below them, system and control messages may carry addresses, so only the ones above pass.
  return msg >= WM_APP && msg <= 0xFFFF;
}

std::optional<std::string> socket_folder() {
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  if (!base || base[0] != '/') return std::nullopt;
  std::string folder = std::string(base) + "/quorvel-windows";
  // An existing folder is accepted here and checked below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st {};
  // lstat: a symlink planted in place of the folder is refused, not followed.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return std::nullopt;
  // A folder of ours with the wrong mode is set back to owner-only.
  if ((st.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0) return std::nullopt;
  return folder;
}

// Each socket is named by the pid of its process.
std::string socket_path(const std::string& folder, int pid) { return folder + "/" + std::to_string(pid); }

// Accepts only plain decimal of at most 9 digits, so it fits an int, with no sign, leading zero or
// trailing text. "4711" gives 4711, while "0123" and "12x" give 0.
int pid_of_socket_name(std::string_view name) {
  if (name.empty() || name.size() > 9) return 0;
  int pid = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (ec != std::errc{} || end != name.data() + name.size() || pid <= 0 || name[0] == '0') return 0;
  return pid;
}

}  // namespace platform::user::remote
