// The US keyboard: scan codes of the virtual keys and the characters they type.
#pragma once

#include "winuser.h"

namespace platform::user {

struct KeyInfo {
  UINT scan = 0;
  bool extended = false;
};

KeyInfo key_info(UINT vk);
// The virtual key of a scan code (generic: VK_SHIFT), or 0.
UINT key_of_scan(UINT scan, bool extended, bool specific);
// The character a key types with the given key state (256 bytes), or 0 when it types none.
UINT key_character(UINT vk, bool extended, const BYTE* key_state);

}  // namespace platform::user
