// A typed event of a form or control: the program connects its handler, the runtime raises it.
// Arguments that the handler may change are references (Cancel, KeyAscii).
//
//   Event<void()> Change;                          // in TextBox
//   Event<void(int& KeyAscii)> KeyPress;
//   txtAuthor.Change.connect([this] { txtAuthor_Change(); });
//   txtAuthor.Change.connect(this, &frmDocument::txtAuthor_Change);
//
// raise() runs every handler through call_handler (handler.h): an error leaving one is shown in
// the runtime's error box and the next handler still runs. A handler connected or disconnected
// while the event is raised takes effect from the next raise.
#pragma once

#include "runtime/forms/handler.h"

#include <functional>
#include <memory>
#include <vector>

namespace runtime::forms {

template <class Signature>
class Event;

template <class... A>
class Event<void(A...)> {
 public:
  using Handler = std::function<void(A...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Returns a number that disconnect() takes.
  int connect(Handler handler) {
    handlers_.push_back({++last_id_, std::make_shared<Handler>(std::move(handler))});
    return last_id_;
  }
  template <class T>
  int connect(T* object, void (T::*member)(A...)) {
    return connect([object, member](A... args) { (object->*member)(std::forward<A>(args)...); });
  }
  void disconnect(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void disconnect_all() { handlers_.clear(); }
  bool connected() const { return !handlers_.empty(); }

  void raise(A... args) const {
    std::vector<std::shared_ptr<Handler>> snapshot;
    snapshot.reserve(handlers_.size());
    for (const Entry& e : handlers_) snapshot.push_back(e.handler);
    for (const auto& h : snapshot) call_handler([&] { (*h)(args...); });
  }
  void operator()(A... args) const { raise(args...); }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Entry> handlers_;
  int last_id_ = 0;
};

}  // namespace runtime::forms
