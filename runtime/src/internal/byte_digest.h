// A 64-bit digest of a run of bytes fed in pieces of any size, the same however they are cut:
// a rewrite in place records the digest of its new bytes, so that the next open tells a page
// that holds them all from a torn one. It guards against accidents, not against an adversary.
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime::internal {

class ByteDigest {
 public:
  void Add(std::string_view bytes);
  // The digest of all the bytes added so far, their count included.
  uint64_t Value() const;

 private:
  void AddWord(uint64_t word);

  uint64_t m_state = 0x243F6A8885A308D3u;
  uint64_t m_count = 0;
  // The bytes of a word not yet complete, in their order.
  unsigned char m_pending[8] = {};
  size_t m_pendingCount = 0;
};

}  // namespace runtime::internal
