// Bstr: owns one BSTR (UTF-8 bytes, may hold zeros) and frees it on destruction.
//
//   Bstr name("vlcore");                 // copy of the text
//   return boundary([&] { *pbstr = Bstr(m_sName).detach(); });   // hand out as [out] BSTR*
//   Bstr got; obj->get_Name(got.put());  // receive an [out] BSTR*
//   std::string text = got.str();
#pragma once

#include <oleauto.h>

#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace runtime::com {

class Bstr {
 public:
  Bstr() noexcept = default;
  // Copies the bytes; throws std::bad_alloc when out of memory.
  explicit Bstr(std::string_view text) : b_(alloc(text)) {}
  Bstr(const Bstr& other) : b_(other.b_ ? alloc(other.view()) : nullptr) {}
  Bstr(Bstr&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
  ~Bstr() { SysFreeString(b_); }

  Bstr& operator=(Bstr other) noexcept {
    std::swap(b_, other.b_);
    return *this;
  }

  // Takes over a BSTR the caller owns.
  static Bstr adopt(BSTR b) noexcept {
    Bstr result;
    result.b_ = b;
    return result;
  }

  BSTR get() const noexcept { return b_; }
  // Frees the held string and returns the slot for an [out] BSTR* parameter.
  BSTR* put() noexcept {
    reset();
    return &b_;
  }
  // The slot for an [in, out] BSTR* parameter: the callee reads the held string and may free it
  // and put another in its place.
  BSTR* in_out() noexcept { return &b_; }
  [[nodiscard]] BSTR detach() noexcept { return std::exchange(b_, nullptr); }
  // A new BSTR with the same bytes, owned by the caller.
  BSTR copy() const { return b_ ? alloc(view()) : nullptr; }
  void reset() noexcept { SysFreeString(std::exchange(b_, nullptr)); }

  size_t size() const noexcept { return SysStringByteLen(b_); }
  bool empty() const noexcept { return size() == 0; }
  std::string_view view() const noexcept { return b_ ? std::string_view(b_, size()) : std::string_view(); }
  std::string str() const { return std::string(view()); }

 private:
  static BSTR alloc(std::string_view text) {
    if (text.size() > kMaxBytes) throw std::bad_alloc();
    BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!b) throw std::bad_alloc();
    return b;
  }

  static constexpr size_t kMaxBytes = 0x7FFFFFF0u;  // what SysAllocStringLen accepts

  BSTR b_ = nullptr;
};

// The bytes of a BSTR the caller does not own; null is the empty string.
inline std::string_view bstr_view(BSTR b) noexcept {
  return b ? std::string_view(b, SysStringByteLen(b)) : std::string_view();
}

}  // namespace runtime::com
