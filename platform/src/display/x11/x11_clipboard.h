// The bridge between the platform clipboard and the X selection CLIPBOARD. When the process puts
// something on its clipboard it takes the selection with a hidden window of its own and answers
// other programs' requests for TARGETS, UTF8_STRING, TEXT and STRING. When another program holds
// the selection, its text is asked for (UTF8_STRING, then STRING) and waited for a bounded time.
// Transfers are bounded in size; INCR (transfers in pieces) is not spoken, so a larger text is
// refused on both sides instead of being cut.
//
// The same bridge serves the selection PRIMARY (the text last selected, which a middle click
// pastes), with the platform's primary selection as its source.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>

namespace platform::display {

class X11Clipboard {
 public:
  // What the process offers when another program asks; nullopt for nothing.
  using Source = std::function<std::optional<std::string>()>;
  X11Clipboard(Display* dpy, ::Window root, const char* selection, Source source);
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // Whether the event is the bridge's (it goes to its hidden window).
  bool handles(const XEvent& ev) const;
  // Answers a request or notes the loss of the selection; true when the selection was lost to
  // another program (the platform clipboard must then let its contents go).
  bool on_event(XEvent& ev);

  void claim();
  bool foreign_owner_present();
  std::optional<std::string> read_foreign();

 private:
  void answer_request(const XSelectionRequestEvent& req);
  std::optional<std::string> convert(Atom target);
  size_t max_transfer() const;

  Display* dpy_;
  Source source_;
  ::Window window_;
  Atom selection_, targets_, utf8_string_, text_, string_, incr_, property_;
  bool owner_ = false;
};

}  // namespace platform::display
