// Which key events of the X server are presses, repeats and releases for the program.
//
// The server's detectable auto-repeat makes a held key give presses without releases, so a
// press is a repeat only while the server holds the key down for the program: its own press came
// and no release since. Everything else is a new press, even when the program last saw the key
// go down (its release went to another window or program). Events another program sent
// (XSendEvent, as some tools and on-screen keyboards type) never come from the server's
// keyboard: a sent press is always a new press, and a sent release ends the key for the
// program while the server may still hold it down.
//
//   KeyPresses keys;
//   switch (keys.press(event.keycode, event.send_event, vk)) { case KeyPresses::Verdict::Repeat: ... }
//   for (UINT vk : keys.focus_in(keymap)) ...   // what went up while another window had the keyboard
#pragma once

#include <map>
#include <span>
#include <vector>

#include "winuser.h"

namespace platform::display {

class KeyPresses {
 public:
  enum class Verdict {
    Drop,             // nothing for the program
    Press,            // the key goes down
    Repeat,           // the held key repeats
    Release,          // the key goes up
    PressAndRelease,  // a press the server swallowed, then the release
  };

  // A key event of the server (`sent` false) or of another program. `vk` is the virtual key a
  // press goes as; a release goes as the key its press went as (`*vk`).
  Verdict press(unsigned keycode, bool sent, UINT vk);
  Verdict release(unsigned keycode, bool sent, UINT* vk);
  // Whether a key other than `keycode` is down for the program as `vk` (both Return keys, say).
  bool held_elsewhere(UINT vk, unsigned keycode) const;
  // The program got the keyboard back: `keymap` is the server's (XQueryKeymap). The keys the
  // program had down that are up now are forgotten; their virtual keys come back.
  std::vector<UINT> focus_in(std::span<const char, 32> keymap);

 private:
  struct Key {
    UINT vk = 0;
    bool down = false;           // down for the program
    bool server_down = false;    // the server's own press came, and no release of it since
    bool ended_by_sent = false;  // a sent release ended it for the program while the server held it
  };
  std::map<unsigned, Key> keys_;
};

}  // namespace platform::display
