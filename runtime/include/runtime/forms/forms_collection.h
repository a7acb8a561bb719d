// The loaded forms, new form objects and the default instance of each form class.
//
//   auto doc = New<frmDocument>();          // Initialize runs; a ComPtr holds the object
//   doc->Show();                            // Load runs; Forms() holds it while it is loaded
//   frmMain& main = default_instance<frmMain>();   // made on first use, and again after Unload
//   for (Form* f : Forms()) ...
#pragma once

#include "runtime/com/com_ptr.h"
#include "runtime/forms/form.h"

#include <typeindex>
#include <vector>

namespace runtime::forms {

class FormsCollection {
 public:
  int Count() const { return static_cast<int>(forms_.size()); }
  // From 0, in the order the forms were loaded.
  Form& Item(int index) const;

  auto begin() const { return forms_.begin(); }
  auto end() const { return forms_.end(); }

  // The runtime adds a form when it loads and removes it when it unloads.
  void add(Form& form);
  void remove(Form& form);
  bool contains(const Form& form) const;

 private:
  std::vector<Form*> forms_;  // each holds a reference while it is in the collection
};

FormsCollection& Forms();

// A new form object with one reference; its Form_Initialize has run.
template <class T, class... A>
com::ComPtr<T> New(A&&... args) {
  com::ComPtr<T> form;
  form.attach(new T(std::forward<A>(args)...));
  form->initialize();
  return form;
}

namespace forms_detail {
Form* find_default_instance(std::type_index type);
void store_default_instance(std::type_index type, Form& form);
}  // namespace forms_detail

// The form class's default instance: created (and initialized) on first use; an Unload of it
// lets it go, so the next use creates a fresh one.
template <class T>
T& default_instance() {
  if (Form* found = forms_detail::find_default_instance(typeid(T))) return static_cast<T&>(*found);
  com::ComPtr<T> form = New<T>();
  forms_detail::store_default_instance(typeid(T), *form);
  return *form;
}

// Drops the default instance of a class if it exists (the runtime does it after its Unload).
void release_default_instance(Form& form);

}  // namespace runtime::forms
