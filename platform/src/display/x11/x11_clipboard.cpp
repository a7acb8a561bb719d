// An X selection (CLIPBOARD or PRIMARY) for the platform clipboard or primary selection.
#include "display/x11/x11_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace platform::display {
namespace {

// The most text taken or given in one transfer.
constexpr size_t kMaxTransferBytes = size_t(16) << 20;
// How long another program may take to answer a request for its text.
constexpr int kAnswerTimeoutMs = 1000;

std::string latin1_to_utf8(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// STRING is Latin-1: characters beyond it become '?', bytes that are not UTF-8 stay as they are.
std::string utf8_to_latin1(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += char(c);
      ++i;
    } else if (c >= 0xC2 && c <= 0xC3 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      out += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
      i += 2;
    } else if (c >= 0xC4 && c <= 0xF4) {
      size_t n = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      out += '?';
      i += std::min(n, s.size() - i);
    } else {
      out += char(c);
      ++i;
    }
  }
  return out;
}

}  // namespace

X11Clipboard::X11Clipboard(Display* dpy, ::Window root, const char* selection, Source source)
    : dpy_(dpy), source_(std::move(source)) {
  window_ = XCreateSimpleWindow(dpy_, root, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(dpy_, window_, PropertyChangeMask);
  selection_ = XInternAtom(dpy_, selection, False);
  targets_ = XInternAtom(dpy_, "TARGETS", False);
  utf8_string_ = XInternAtom(dpy_, "UTF8_STRING", False);
  text_ = XInternAtom(dpy_, "TEXT", False);
  string_ = XA_STRING;
  incr_ = XInternAtom(dpy_, "INCR", False);
  property_ = XInternAtom(dpy_, "QUORVEL_CLIPBOARD", False);
}

X11Clipboard::~X11Clipboard() = default;  // the window goes with the connection

bool X11Clipboard::handles(const XEvent& ev) const {
  switch (ev.type) {
    case SelectionRequest: return ev.xselectionrequest.owner == window_;
    case SelectionClear: return ev.xselectionclear.window == window_;
    case SelectionNotify: return ev.xselection.requestor == window_;
    case PropertyNotify: return ev.xproperty.window == window_;
  }
  return false;
}

bool X11Clipboard::on_event(XEvent& ev) {
  switch (ev.type) {
    case SelectionRequest: answer_request(ev.xselectionrequest); return false;
    case SelectionClear:
      if (ev.xselectionclear.selection != selection_ || !owner_) return false;
      owner_ = false;
      return true;
  }
  return false;  // a late answer to a request that timed out
}

void X11Clipboard::claim() {
  XSetSelectionOwner(dpy_, selection_, window_, CurrentTime);
  owner_ = XGetSelectionOwner(dpy_, selection_) == window_;
  XFlush(dpy_);
}

bool X11Clipboard::foreign_owner_present() {
  ::Window owner = XGetSelectionOwner(dpy_, selection_);
  return owner != None && owner != window_;
}

size_t X11Clipboard::max_transfer() const {
  long request_units = XExtendedMaxRequestSize(dpy_);
  if (request_units == 0) request_units = XMaxRequestSize(dpy_);
  // A property change must fit in one request, with room for the request's own header.
  size_t limit = size_t(request_units) * 4;
  limit = limit > 1024 ? limit - 1024 : 0;
  return std::min(limit, kMaxTransferBytes);
}

void X11Clipboard::answer_request(const XSelectionRequestEvent& req) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = req.display;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  reply.property = None;
  Atom property = req.property != None ? req.property : req.target;  // as old clients ask
  if (req.selection == selection_ && owner_) {
    if (req.target == targets_) {
      Atom list[] = {targets_, utf8_string_, text_, string_};
      XChangeProperty(dpy_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), 4);
      reply.property = property;
    } else if (req.target == utf8_string_ || req.target == text_ || req.target == string_) {
      std::optional<std::string> text = source_();
      if (text && req.target == string_) text = utf8_to_latin1(*text);
      if (text && text->size() <= max_transfer()) {
        XChangeProperty(dpy_, req.requestor, property, req.target == string_ ? string_ : utf8_string_, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(text->data()), int(text->size()));
        reply.property = property;
      }
    }
  }
  XEvent ev{};
  ev.xselection = reply;
  XSendEvent(dpy_, req.requestor, False, NoEventMask, &ev);
  XFlush(dpy_);
}

std::optional<std::string> X11Clipboard::read_foreign() {
  if (!foreign_owner_present()) return std::nullopt;
  if (auto text = convert(utf8_string_)) return text;
  if (auto text = convert(string_)) return latin1_to_utf8(*text);
  return std::nullopt;
}

std::optional<std::string> X11Clipboard::convert(Atom target) {
  XDeleteProperty(dpy_, window_, property_);
  XConvertSelection(dpy_, selection_, target, property_, window_, CurrentTime);
  XFlush(dpy_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  XEvent ev;
  // Only the answer is taken out of the queue; every other event waits for the event loop.
  while (!XCheckTypedWindowEvent(dpy_, window_, SelectionNotify, &ev)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
    poll(&fd, 1, int(left.count()));
    XEventsQueued(dpy_, QueuedAfterReading);
  }
  if (ev.xselection.property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long words = long(kMaxTransferBytes / 4);
  if (XGetWindowProperty(dpy_, window_, property_, 0, words, True, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success)
    return std::nullopt;
  std::optional<std::string> text;
  // A transfer in pieces (INCR) or one beyond the bound is refused rather than cut.
  if (data && type != incr_ && format == 8 && after == 0 && (type == utf8_string_ || type == string_))
    text = std::string(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return text;
}

}  // namespace platform::display
