/*
 * Folds a stream of bytes into a 64-bit value, eight bytes at a time. Add keeps up to seven
 * leftover bytes in m_pending, so the same bytes give the same value however they are split across
 * calls. Value finishes on a copy, so more bytes can be added afterwards.
 */
#include "internal/byte_digest.h"

#include <bit>
#include <cstring>

namespace runtime::internal {
namespace {

constexpr uint64_t kWordFactor = 0x9E3779B97F4A7C15u;
constexpr uint64_t kStateFactor = 0xC2B2AE3D27D4EB4Fu;
constexpr uint64_t kStateAdd = 0x165667B19E3779F9u;
constexpr int kStateTurn = 27;

// Every bit of the result depends on every bit of the state.
uint64_t Spread(uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDu;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53u;
  value ^= value >> 33;
  return value;
}

uint64_t WordAt(const unsigned char* bytes) {
  uint64_t word = 0;
  // memcpy reads a word at any alignment, in the host's byte order.
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

void ByteDigest::AddWord(uint64_t word) {
  m_state = std::rotl(m_state ^ (word * kWordFactor), kStateTurn) * kStateFactor + kStateAdd;
}

void ByteDigest::Add(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t left = bytes.size();
  m_count += left;
  // Tops up a partial word first: with 5 bytes pending, an Add of 10 bytes uses 3 to complete the
  // word, and the other 7 are left waiting in m_pending.
  while (m_pendingCount != 0 && left != 0) {
    m_pending[m_pendingCount++] = *at++;
    --left;
    if (m_pendingCount == sizeof m_pending) {
      AddWord(WordAt(m_pending));
      m_pendingCount = 0;
    }
  }
  for (; left >= sizeof m_pending; at += sizeof m_pending, left -= sizeof m_pending) AddWord(WordAt(at));
  if (left == 0) return;
  std::memcpy(m_pending + m_pendingCount, at, left);
  m_pendingCount += left;
}

uint64_t ByteDigest::Value() const {
  // Working on a copy leaves the running state untouched.
  ByteDigest last = *this;
  // The tail, padded with zero bytes; the count tells "ab" from "ab\0".
  unsigned char tail[8] = {};
  if (m_pendingCount != 0) {
    std::memcpy(tail, m_pending, m_pendingCount);
    last.AddWord(WordAt(tail));
  }
  // The total length is folded in last.
  last.AddWord(m_count);
  return Spread(last.m_state);
}

}  // namespace runtime::internal
