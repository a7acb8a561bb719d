/*
 * Checks Err, the error state each thread keeps. try_call clears Err and runs its function. On a
 * runtime error, or bad_alloc as error 7, it stores the error and returns false. Other exceptions
 * pass through. Raise both fills Err and throws. Clear also empties the last DLL error.
 */
#include "runtime/err.h"

#include "runtime/conversion.h"
#include "runtime/strings.h"

#include <winbase.h>
#include <winerror.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using runtime::Err;

TEST(Err, TryCallStoresTheCaughtError) {
  LONG n = 0;
  // The text "twelve" cannot become a Long, so this is error 13.
  EXPECT_FALSE(runtime::try_call([&] { n = runtime::CLng("twelve"); }));
  EXPECT_EQ(Err().Number(), 13);
  EXPECT_EQ(Err().Description(), "Type mismatch");
  EXPECT_EQ(Err().Source(), "runtime_tests") << "the runtime's own errors name the program";
  EXPECT_TRUE(runtime::try_call([&] { n = runtime::CLng("12"); }));
  EXPECT_EQ(n, 12);
  EXPECT_EQ(Err().Number(), 0) << "each call starts with a clear Err";
}

TEST(Err, RaiseFillsErrAndThrows) {
  try {
    Err().Raise(runtime::kObjectErrorBase + 1049, "quortesh.wraxStatusBar", "Invalid panel");
    FAIL();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), runtime::kObjectErrorBase + 1049);
    EXPECT_EQ(e.source(), "quortesh.wraxStatusBar");
  }
  EXPECT_EQ(Err().Number(), runtime::kObjectErrorBase + 1049);
  EXPECT_EQ(Err().Description(), "Invalid panel");
  // Raise with only a number takes its standard text and the program's name as source.
  EXPECT_FALSE(runtime::try_call([] { Err().Raise(9); }));
  EXPECT_EQ(Err().Description(), "Subscript out of range");
  EXPECT_EQ(Err().Source(), "runtime_tests");
  Err().Clear();
  EXPECT_EQ(Err().Number(), 0);
  EXPECT_EQ(Err().Source(), "");
  EXPECT_EQ(Err().Description(), "");
}

TEST(Err, OtherExceptionsPassThrough) {
  EXPECT_THROW(runtime::try_call([] { throw std::logic_error("bug"); }), std::logic_error);
  // Running out of memory is stored as error 7 rather than thrown on.
  EXPECT_FALSE(runtime::try_call([] { throw std::bad_alloc(); }));
  EXPECT_EQ(Err().Number(), 7);
}

TEST(Err, LastDllErrorIsTheThreadsLastError) {
  SetLastError(ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Err().LastDllError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  Err().Clear();
  // Clear resets the thread's last error as well.
  EXPECT_EQ(Err().LastDllError(), 0u);
}

TEST(Err, EachThreadHasItsOwn) {
  // Mid with start 0 is an invalid call, error 5, on this thread only; a new thread starts with
  // Err clear.
  EXPECT_FALSE(runtime::try_call([] { runtime::Mid("a", 0); }));
  LONG other = -1;
  std::thread([&] { other = Err().Number(); }).join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(Err().Number(), 5);
}

}  // namespace
