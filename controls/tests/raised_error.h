// What a control raised: a block runs, and the runtime error leaving it is kept (all zero and
// empty when none did).
#pragma once

#include "runtime/error.h"

#include <functional>
#include <string>

struct Raised {
  LONG number = 0;
  std::string source;
  std::string description;
};

inline Raised raised(const std::function<void()>& body) {
  try {
    body();
  } catch (const runtime::Error& e) { return {e.number(), e.source(), e.description()}; }
  return {};
}
