#include "display/x11/x11_key_presses.h"

namespace platform::display {

KeyPresses::Verdict KeyPresses::press(unsigned keycode, bool sent, UINT vk) {
  Key& key = keys_[keycode];
  if (!sent && key.server_down) {
    if (key.down) {
      key.vk = vk;
      return Verdict::Repeat;
    }
    // The server repeats a press that a sent release already ended: nothing is held any more.
    if (key.ended_by_sent) return Verdict::Drop;
  }
  key = Key{vk, true, key.server_down || !sent, false};
  return Verdict::Press;
}

KeyPresses::Verdict KeyPresses::release(unsigned keycode, bool sent, UINT* vk) {
  auto it = keys_.find(keycode);
  if (it == keys_.end()) return Verdict::Drop;
  Key& key = it->second;
  *vk = key.vk;
  if (key.down) {
    key.down = false;
    if (sent && key.server_down) key.ended_by_sent = true;
    else keys_.erase(it);
    return Verdict::Release;
  }
  if (sent) return Verdict::Drop;
  // The server still held the key when a sent release ended it, so it took the key's next
  // press for the same press and dropped it: this release is all that is left of that press.
  const bool swallowed = key.server_down && key.ended_by_sent;
  keys_.erase(it);
  return swallowed ? Verdict::PressAndRelease : Verdict::Drop;
}

bool KeyPresses::held_elsewhere(UINT vk, unsigned keycode) const {
  for (const auto& [code, key] : keys_)
    if (code != keycode && key.down && key.vk == vk) return true;
  return false;
}

std::vector<UINT> KeyPresses::focus_in(std::span<const char, 32> keymap) {
  std::vector<UINT> released;
  for (auto it = keys_.begin(); it != keys_.end();) {
    const unsigned code = it->first;
    const bool held = code < 256 && (keymap[code / 8] >> (code % 8)) & 1;
    if (held) {
      ++it;
      continue;
    }
    if (it->second.down) released.push_back(it->second.vk);
    it = keys_.erase(it);
  }
  // A virtual key that another key still holds down stays down.
  std::erase_if(released, [this](UINT vk) { return held_elsewhere(vk, ~0u); });
  return released;
}

}  // namespace platform::display
