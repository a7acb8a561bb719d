// A control array: elements of one kind under one name, addressed by Index, designed ones made
// with the form and more loaded at run time (Load ctl(i)). Handlers connected through handle()
// receive the element's Index first and reach every element, the ones loaded later included.
//
//   ControlArray<Menu> mnuFile{mnuFileTop, "mnuFile"};
//   mnuFile.add(0).SetCaption("&New");             // designed elements
//   mnuFile.handle(&Menu::Click, [this](int Index) { mnuFile_Click(Index); });
//   mnuFile.Load(5);                               // at run time
//   mnuFile(5).SetCaption("1 index.htm");
#pragma once

#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/event.h"
#include "runtime/forms/container.h"
#include "runtime/forms/form.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace runtime::forms {

// The element kind's hooks: what a run-time loaded element copies and how it shows. A control
// takes its properties from the lowest element and starts hidden (Control::copy_design_from).
template <class T>
struct ControlArrayTraits {
  static void loaded(T& element, T* model) {
    if (model) element.copy_design_from(*model);
    element.attach_loaded();
  }
};

template <class T, class Parent = Container>
class ControlArray {
 public:
  ControlArray(Parent& parent, std::string name) : parent_(parent), name_(std::move(name)) {
    if constexpr (requires { T::next_order(); }) order_ = T::next_order();
    Form& owner = form_of(parent_);
    owner.publish_member({name_,
                          [this](com::Args& args) -> com::Variant {
                            if (args.size() == 0 || args.missing(0))
                              raise(kErrWrongArgumentCount, {},
                                    "Wrong number of arguments or invalid property assignment");
                            return com::Variant((*this)(args.i4(0)).dispatch());
                          },
                          nullptr});
  }
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  // A designed element (made with the form).
  T& add(int index) { return make(index, false); }

  // Load ctl(index): a new element at run time; 360 when it exists already.
  T& Load(int index) {
    if (elements_.count(index)) raise(kErrObjectAlreadyLoaded, {}, "Object already loaded");
    T* model = elements_.empty() ? nullptr : elements_.begin()->second.element.get();
    T& element = make(index, true);
    ControlArrayTraits<T>::loaded(element, model);
    return element;
  }
  // Unload ctl(index): only elements loaded at run time can go (362).
  void Unload(int index) {
    auto it = elements_.find(index);
    if (it == elements_.end())
      raise(kErrNoSuchArrayElement, {}, "Control array element '" + std::to_string(index) + "' doesn't exist");
    if (!it->second.loaded) raise(kErrCantUnloadDesignedControl, {}, "Can't unload controls created at design time");
    it->second.element->detach_loaded();
    elements_.erase(it);
  }

  // ctl(index); 340 for an element that does not exist.
  T& operator()(int index) const {
    auto it = elements_.find(index);
    if (it == elements_.end())
      raise(kErrNoSuchArrayElement, {}, "Control array element '" + std::to_string(index) + "' doesn't exist");
    return *it->second.element;
  }
  bool exists(int index) const { return elements_.count(index) != 0; }
  int Count() const { return static_cast<int>(elements_.size()); }
  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? 0 : elements_.rbegin()->first; }
  const std::string& Name() const { return name_; }

  template <class F>
  void for_each(F&& f) const {
    for (auto& [index, entry] : elements_) f(*entry.element);
  }

  // Connects a handler that gets the element's Index before the event's own arguments.
  template <class C, class... A, class F>
  void handle(Event<void(A...)> C::*event, F handler) {
    static_assert(std::is_base_of_v<C, T>);
    auto connect = [event, handler](T& element, int index) {
      (element.*event).connect([handler, index](A... args) { handler(index, std::forward<A>(args)...); });
    };
    for (auto& [index, entry] : elements_) connect(*entry.element, index);
    connectors_.push_back(connect);
  }

 private:
  struct Entry {
    std::unique_ptr<T> element;
    bool loaded;
  };

  static Form& form_of(Parent& parent) {
    if constexpr (std::is_base_of_v<Form, Parent>) return parent;
    else return parent.form();
  }

  T& make(int index, bool loaded) {
    if (index < 0 || index > 32767) raise(kErrInvalidProcedureCall);
    if (elements_.count(index)) raise(kErrObjectAlreadyLoaded, {}, "Object already loaded");
    auto element = std::make_unique<T>(parent_, name_);
    element->set_index(index);
    // Elements take their array's place among their siblings (menu items), by index.
    if constexpr (requires { element->set_order(0.0); }) element->set_order(order_ + (index + 1) / 65536.0);
    T& result = *element;
    elements_[index] = Entry{std::move(element), loaded};
    for (auto& connect : connectors_) connect(result, index);
    return result;
  }

  Parent& parent_;
  std::string name_;
  double order_ = 0;
  std::map<int, Entry> elements_;
  std::vector<std::function<void(T&, int)>> connectors_;
};

}  // namespace runtime::forms
