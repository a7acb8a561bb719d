/*
 * Keeps the program's open forms in one process-wide list and its default instances in a map keyed
 * by form type. Both hold a counted reference: add and store_default_instance AddRef the form, and
 * remove and release_default_instance Release it, so a form stays alive while it is listed.
 */
#include "runtime/forms/forms_collection.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <algorithm>
#include <map>

namespace runtime::forms {
namespace {

// Holds one default instance per form type; each pointer owns the reference taken in
// store_default_instance.
struct DefaultInstances {
  std::map<std::type_index, Form*> forms;  // each holds a reference
};

DefaultInstances& defaults() {
  static DefaultInstances instances;
  return instances;
}

}  // namespace

Form& FormsCollection::Item(int index) const {
  if (index < 0 || index >= Count()) raise(kErrSubscriptOutOfRange);
  return *forms_[static_cast<size_t>(index)];
}

void FormsCollection::add(Form& form) {
  // Adding a form that is already listed does nothing, so the list holds at most one reference to
  // each form.
  if (contains(form)) return;
  form.AddRef();
  forms_.push_back(&form);
}

void FormsCollection::remove(Form& form) {
  auto it = std::find(forms_.begin(), forms_.end(), &form);
  if (it == forms_.end()) return;
  forms_.erase(it);
  form.Release();
}

bool FormsCollection::contains(const Form& form) const {
  return std::find(forms_.begin(), forms_.end(), &form) != forms_.end();
}

FormsCollection& Forms() {
  static FormsCollection forms;
  return forms;
}

namespace forms_detail {

Form* find_default_instance(std::type_index type) {
  auto it = defaults().forms.find(type);
  return it == defaults().forms.end() ? nullptr : it->second;
}

void store_default_instance(std::type_index type, Form& form) {
  form.AddRef();
  form.set_default_instance(true);
  defaults().forms[type] = &form;
}

}  // namespace forms_detail

void release_default_instance(Form& form) {
  if (!form.is_default_instance()) return;
  // The search goes by value because the form does not know its type key; the first match is
  // erased and released.
  for (auto it = defaults().forms.begin(); it != defaults().forms.end(); ++it) {
    if (it->second != &form) continue;
    defaults().forms.erase(it);
    form.set_default_instance(false);
    form.Release();
    return;
  }
}

}  // namespace runtime::forms
