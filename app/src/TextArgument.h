// A text passed to a COM method by reference (BSTR*): the callee may read it and put another
// text in its place, which is freed with the argument.
#pragma once

#include "runtime/com/bstr.h"

#include "oleauto.h"

#include <string>
#include <string_view>

class TextArgument {
 public:
  explicit TextArgument(std::string_view text) : m_b(runtime::com::Bstr(text).detach()) {}
  TextArgument(const TextArgument&) = delete;
  TextArgument& operator=(const TextArgument&) = delete;
  ~TextArgument() { SysFreeString(m_b); }

  BSTR* ref() { return &m_b; }
  std::string str() const { return std::string(runtime::com::bstr_view(m_b)); }

 private:
  BSTR m_b;
};
