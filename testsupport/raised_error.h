// Which runtime error a block raised, for the tests of the runtime and of the layers above it
// (their programs link the runtime): the block runs, and the error leaving it is kept, all zero
// and empty when none did.
//
//   EXPECT_EQ(raised_error([] { Close(0); }), 52);                          // the number alone
//   Raised e = raised([&] { bar().PanelIndex("none"); });                  // all three parts
//   EXPECT_EQ(e.description, "Invalid Panel Index: none");
#pragma once

#include "runtime/error.h"

#include <string>
#include <utility>

namespace testsupport {

struct Raised {
  LONG number = 0;
  std::string source;
  std::string description;
};

template <class Body>
Raised raised(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const runtime::Error& e) { return {e.number(), e.source(), e.description()}; }
  return {};
}

template <class Body>
LONG raised_error(Body&& body) {
  return raised(std::forward<Body>(body)).number;
}

}  // namespace testsupport
