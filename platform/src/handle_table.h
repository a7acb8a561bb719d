// A table of objects reached by small handle values. A handle carries its kind, a generation and
// a slot index, so a stale handle (its object gone, the slot reused) or a handle of another kind
// is refused instead of reaching the wrong object. Values stay below 0x80000000, clear of the
// predefined registry keys, and are never 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

enum class HandleKind : uint32_t {
  Window = 1,
  Menu,
  Hook,
  Timer,
  Key,
  Dc,
  GdiObject,
  Icon,
  ImageList,
  Module,
  Kernel,
  Cursor,
  RemoteWindow,
  GlobalMemory,
};

template <class T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : kind_(static_cast<uint32_t>(kind)) {}

  // Stores the object and returns its handle value.
  uintptr_t add(std::unique_ptr<T> object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      if (index == 0) {  // slot 0 is never used, so no handle is 0
        slots_.emplace_back();
        index = 1;
      }
      if (index > kIndexMask) return 0;
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
    slot.object = std::move(object);
    ++count_;
    return encode(index, slot.generation);
  }

  // The object behind a handle, or nullptr when the handle is stale, foreign or 0.
  T* get(uintptr_t handle) const {
    const Slot* slot = find(handle);
    return slot ? slot->object.get() : nullptr;
  }

  // Removes the object and hands it back so the caller controls when it is destroyed.
  std::unique_ptr<T> remove(uintptr_t handle) {
    Slot* slot = const_cast<Slot*>(find(handle));
    if (!slot) return nullptr;
    std::unique_ptr<T> object = std::move(slot->object);
    free_.push_back(static_cast<uint32_t>(handle & kIndexMask));
    --count_;
    return object;
  }

  size_t size() const { return count_; }

  // Calls fn(handle, object) for every live object, in slot order.
  template <class Fn>
  void for_each(Fn&& fn) const {
    for (uint32_t i = 1; i < slots_.size(); ++i)
      if (slots_[i].object) fn(encode(i, slots_[i].generation), *slots_[i].object);
  }

 private:
  static constexpr uint32_t kIndexBits = 19;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kGenerationBits = 8;
  static constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;

  struct Slot {
    std::unique_ptr<T> object;
    uint32_t generation = 0;
  };

  uintptr_t encode(uint32_t index, uint32_t generation) const {
    return (uintptr_t(kind_) << (kIndexBits + kGenerationBits)) | (uintptr_t(generation) << kIndexBits) | index;
  }

  const Slot* find(uintptr_t handle) const {
    if (handle == 0 || handle > 0x7FFFFFFFu) return nullptr;
    if ((handle >> (kIndexBits + kGenerationBits)) != kind_) return nullptr;
    uint32_t index = handle & kIndexMask;
    uint32_t generation = (handle >> kIndexBits) & kGenerationMask;
    if (index == 0 || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (!slot.object || slot.generation != generation) return nullptr;
    return &slot;
  }

  uint32_t kind_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t count_ = 0;
};

template <class H>
inline uintptr_t handle_value(H h) {
  return reinterpret_cast<uintptr_t>(h);
}
template <class H>
inline H to_handle(uintptr_t v) {
  return reinterpret_cast<H>(v);
}

}  // namespace platform
