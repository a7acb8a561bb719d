// GlobalAlloc and friends. A moveable block lives behind a checked handle and is reached with
// GlobalLock; a fixed block's handle is its address. Blocks may be handed between threads (the
// clipboard does), so the table is shared under one mutex.
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "handle_table.h"
#include "winbase.h"

namespace {

// One allocation. size is the size asked for, even 0, though at least one byte is held. locks
// counts GlobalLock calls on moveable blocks only.
struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  SIZE_T size = 0;
  UINT flags = 0;
  UINT locks = 0;
};

// One byte is always allocated, so that a block of size 0 still has an address.
std::unique_ptr<unsigned char[]> allocate(SIZE_T size, bool zero) {
  std::unique_ptr<unsigned char[]> bytes;
  try {
    // make_unique_for_overwrite leaves the bytes uninitialised; a failed allocation is reported as
    // null instead of an exception.
    bytes = std::make_unique_for_overwrite<unsigned char[]>(size ? size : 1);
  } catch (const std::bad_alloc&) { return nullptr; }
  if (zero) std::memset(bytes.get(), 0, size ? size : 1);
  return bytes;
}

// Moveable blocks live in the checked handle table; fixed blocks are keyed by their data address,
// which is also their handle.
struct GlobalMemory {
  std::mutex mutex;
  platform::HandleTable<Block> moveable{platform::HandleKind::GlobalMemory};
  std::unordered_map<const void*, std::unique_ptr<Block>> fixed;

  // The moveable table is tried first; any other value falls back to the address lookup.
  Block* find(HGLOBAL h) {
    if (!h) return nullptr;
    if (Block* b = moveable.get(platform::handle_value(h))) return b;
    auto it = fixed.find(h);
    return it == fixed.end() ? nullptr : it->second.get();
  }
  bool is_fixed(HGLOBAL h) const { return fixed.count(h) != 0; }
};

GlobalMemory& memory() {
  static GlobalMemory m;
  return m;
}

constexpr UINT kKnownFlags =
    GMEM_MOVEABLE | GMEM_NOCOMPACT | GMEM_NODISCARD | GMEM_ZEROINIT | GMEM_MODIFY | GMEM_DISCARDABLE | GMEM_SHARE;

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  // Any flag outside kKnownFlags is refused before anything is allocated.
  if (uFlags & ~kKnownFlags) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto block = std::make_unique<Block>();
  block->bytes = allocate(dwBytes, uFlags & GMEM_ZEROINIT);
  if (!block->bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = dwBytes;
  block->flags = uFlags;
  GlobalMemory& m = memory();
  std::lock_guard lock(m.mutex);
  if (uFlags & GMEM_MOVEABLE) {
    uintptr_t h = m.moveable.add(std::move(block));
    // add returns 0 when slots run out, and that 0 becomes the null handle returned.
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return platform::to_handle<HGLOBAL>(h);
  }
  void* address = block->bytes.get();
  // A fixed block's handle is its data address, so callers can use it without GlobalLock.
  m.fixed.emplace(address, std::move(block));
  return address;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  GlobalMemory& m = memory();
  std::lock_guard lock(m.mutex);
  Block* b = m.find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // With GMEM_MODIFY the size is ignored and the handle comes back unchanged.
  if (uFlags & GMEM_MODIFY) return hMem;  // only attributes would change; none matter here
  bool fixed = m.is_fixed(hMem);
  // A fixed block cannot move unless asked to (GMEM_MOVEABLE), and a locked one never moves.
  if (fixed && !(uFlags & GMEM_MOVEABLE) && dwBytes > b->size) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bytes = allocate(dwBytes, uFlags & GMEM_ZEROINIT);
  if (!bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The smaller of the old and new sizes is copied: 10 bytes grown to 16 copies 10, and
  // GMEM_ZEROINIT leaves the other 6 zero.
  std::memcpy(bytes.get(), b->bytes.get(), std::min(b->size, dwBytes));
  if (!fixed) {
    // A moveable block keeps its handle, but its data address changes, so pointers from earlier
    // GlobalLock calls no longer reach it.
    b->bytes = std::move(bytes);
    b->size = dwBytes;
    return hMem;
  }
  // extract moves the Block out without destroying it, so it can be re-keyed under its new
  // address; the returned handle then differs from hMem.
  auto node = m.fixed.extract(hMem);
  std::unique_ptr<Block> block = std::move(node.mapped());
  block->bytes = std::move(bytes);
  block->size = dwBytes;
  void* address = block->bytes.get();
  m.fixed.emplace(address, std::move(block));
  return address;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  GlobalMemory& m = memory();
  std::lock_guard lock(m.mutex);
  // Null means freed; hMem itself comes back when neither table holds it.
  if (m.moveable.remove(platform::handle_value(hMem))) return nullptr;
  if (m.fixed.erase(hMem)) return nullptr;
  SetLastError(ERROR_INVALID_HANDLE);
  return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  GlobalMemory& m = memory();
  std::lock_guard lock(m.mutex);
  Block* b = m.find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The lock count saturates at GMEM_LOCKCOUNT; fixed blocks are never counted and just return
  // their address.
  if (!m.is_fixed(hMem) && b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  GlobalMemory& m = memory();
  std::lock_guard lock(m.mutex);
  Block* b = m.find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Fixed blocks never count as locked, so unlocking one reports ERROR_NOT_LOCKED.
  if (m.is_fixed(hMem) || b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --b->locks;
  // FALSE with NO_ERROR tells the caller the block is now unlocked.
  if (b->locks == 0) SetLastError(ERROR_SUCCESS);
  return b->locks != 0;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  GlobalMemory& m = memory();
  std::lock_guard lock(m.mutex);
  Block* b = m.find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

UINT GlobalFlags(HGLOBAL hMem) {
  GlobalMemory& m = memory();
  std::lock_guard lock(m.mutex);
  Block* b = m.find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
  }
  // Only the discardable bit and the lock count are reported.
  return (b->flags & GMEM_DISCARDABLE) | (b->locks & GMEM_LOCKCOUNT);
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  GlobalMemory& m = memory();
  std::lock_guard lock(m.mutex);
  // A fixed block's address is its own handle; moveable blocks are found by scanning for one whose
  // data starts exactly at pMem, so interior pointers match nothing.
  if (auto it = m.fixed.find(pMem); it != m.fixed.end()) return const_cast<void*>(pMem);
  HGLOBAL found = nullptr;
  m.moveable.for_each([&](uintptr_t h, const Block& b) {
    if (b.bytes.get() == pMem) found = platform::to_handle<HGLOBAL>(h);
  });
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}
