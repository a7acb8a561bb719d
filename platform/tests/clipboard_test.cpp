// The clipboard and the global memory it holds: opening rules and error codes, ownership and
// WM_DESTROYCLIPBOARD, the text formats made from each other, delayed rendering, and
// GlobalAlloc / GlobalLock / GlobalUnlock / GlobalFree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// Fills a new moveable block and unlocks it again, so the handle goes to SetClipboardData with a
// lock count of zero.
HGLOBAL block_of(const void* bytes, size_t size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(mem), bytes, size);
  GlobalUnlock(mem);
  return mem;
}

// Counts the terminating zero, so "x" makes a 2-byte block.
HGLOBAL text_block(const std::string& s) { return block_of(s.c_str(), s.size() + 1); }

// Two bytes per UTF-16 code unit plus a two-byte terminator: u"w" gives (1 + 1) * 2 = 4 bytes.
HGLOBAL utf16_block(const std::u16string& s) { return block_of(s.c_str(), (s.size() + 1) * 2); }

// Stops at the first zero but never reads past GlobalSize bytes, so a block without a terminator
// still gives a bounded string.
std::string text_in(HANDLE h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s(p, strnlen(p, GlobalSize(h)));
  GlobalUnlock(h);
  return s;
}

std::u16string utf16_in(HANDLE h) {
  const char16_t* p = static_cast<const char16_t*>(GlobalLock(h));
  std::u16string s(p);
  GlobalUnlock(h);
  return s;
}

// Asserts each step of open, empty, set and close; SetClipboardData must return the very handle it
// was given, and the caller does not free the block afterwards.
void set_text(HWND owner, UINT format, HGLOBAL mem) {
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_EQ(SetClipboardData(format, mem), mem);
  ASSERT_TRUE(CloseClipboard());
}

}  // namespace

// SetLastError(0) first, so the code checked after CloseClipboard was set by that call; the block
// is freed here because SetClipboardData refused it.
TEST(ClipboardTest, CallsNeedTheClipboardOpenByTheCaller) {
  SetLastError(0);
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
  HGLOBAL mem = text_block("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, mem), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
  GlobalFree(mem);
  EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4321))));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

// While this thread holds the clipboard open, a second thread is denied; join makes the captured
// values safe to read.
TEST(ClipboardTest, AnotherThreadCannotOpenItMeanwhile) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL other = TRUE;
  DWORD error = 0;
  std::thread([&] {
    other = OpenClipboard(nullptr);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(other);
  EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
  CloseClipboard();
}

TEST(ClipboardTest, TextFormatsAreMadeFromEachOther) {
  // Latin-1 bytes that are no UTF-8 survive the trip through UTF-16 unchanged.
  const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 latin1:\xE9!";
  // The same text as the narrow string, with its stray byte carried as one code unit, so
  // converting back restores the original bytes.
  const std::u16string wide = u"caf\u00E9 \u20AC \U0001F600 latin1:\xDCE9!";
  // Each pass sets one text format and checks that the other two are made from it, both as
  // available formats and in content.
  for (UINT set : {UINT(CF_TEXT), UINT(CF_UNICODETEXT), UINT(CF_OEMTEXT)}) {
    set_text(nullptr, set, set == CF_UNICODETEXT ? utf16_block(wide) : text_block(text));
    for (UINT f : {UINT(CF_TEXT), UINT(CF_UNICODETEXT), UINT(CF_OEMTEXT)}) EXPECT_TRUE(IsClipboardFormatAvailable(f));
    EXPECT_EQ(CountClipboardFormats(), 3);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(EnumClipboardFormats(0), set) << "the format set comes first";
    HANDLE a = GetClipboardData(CF_TEXT);
    HANDLE u = GetClipboardData(CF_UNICODETEXT);
    HANDLE o = GetClipboardData(CF_OEMTEXT);
    ASSERT_TRUE(a && u && o);
    EXPECT_EQ(text_in(a), text) << set;
    EXPECT_EQ(utf16_in(u), wide) << set;
    EXPECT_EQ(text_in(o), text) << set;
    EXPECT_EQ(GetClipboardData(CF_TEXT), a) << "a synthesized format is made once";
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    CloseClipboard();
  }
}

TEST(ClipboardTest, EnumListsEveryFormatOnceThenZero) {
  // Format names match regardless of case and get ids from 0xC000 up; the stored name keeps the
  // first spelling, and its length of 19 leaves out the terminator.
  UINT custom = RegisterClipboardFormatA("Quorvel Test Format");
  ASSERT_GE(custom, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("quorvel test FORMAT"), custom);
  char name[64] = {};
  EXPECT_EQ(GetClipboardFormatNameA(custom, name, sizeof name), 19);
  EXPECT_STREQ(name, "Quorvel Test Format");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(custom, text_block("data"));
  SetClipboardData(CF_UNICODETEXT, utf16_block(u"w"));
  std::vector<UINT> seen;
  // Each call gets the previous format, starting from 0, until 0 comes back; a normal end leaves
  // ERROR_SUCCESS. Set formats come in the order set, then CF_TEXT and CF_OEMTEXT made from
  // CF_UNICODETEXT.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) seen.push_back(f);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  std::vector<UINT> want{custom, UINT(CF_UNICODETEXT), UINT(CF_TEXT), UINT(CF_OEMTEXT)};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(text_in(GetClipboardData(custom)), "data");
  CloseClipboard();
}

TEST(ClipboardTest, EmptyingTellsTheOldOwnerAndTakesOwnership) {
  HWND first = make_top_level("first");
  HWND second = make_top_level("second");
  clear_log();
  set_text(first, CF_TEXT, text_block("one"));
  EXPECT_EQ(GetClipboardOwner(), first);
  EXPECT_TRUE(logged_among({WM_DESTROYCLIPBOARD}).empty());
  ASSERT_TRUE(OpenClipboard(second));
  EXPECT_EQ(GetOpenClipboardWindow(), second);
  // A new opener emptying the clipboard sends WM_DESTROYCLIPBOARD once to the previous owner,
  // becomes the owner and drops all data.
  EmptyClipboard();
  auto got = logged_among({WM_DESTROYCLIPBOARD});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, first);
  EXPECT_EQ(GetClipboardOwner(), second);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  // The owner going away leaves the data, without an owner.
  ASSERT_TRUE(OpenClipboard(second));
  SetClipboardData(CF_TEXT, text_block("kept"));
  CloseClipboard();
  DestroyWindow(second);
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(text_in(GetClipboardData(CF_TEXT)), "kept");
  CloseClipboard();
  DestroyWindow(first);
}

namespace {

// Counts render requests, so the test can see the owner was asked only once.
int g_render_requests = 0;

LRESULT CALLBACK render_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Sets the data while the requester holds the clipboard open; this window does not open it.
  if (msg == WM_RENDERFORMAT && wParam == CF_TEXT) {
    ++g_render_requests;
    SetClipboardData(CF_TEXT, text_block("rendered late"));
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST(ClipboardTest, DelayedFormatIsRenderedByItsOwnerOnDemand) {
  g_render_requests = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = render_proc;
  wc.lpszClassName = "ClipboardRenderer";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "ClipboardRenderer", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  // A null handle announces CF_TEXT for delayed rendering; it still counts as available, and so do
  // the formats made from it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Asking for CF_UNICODETEXT makes the owner render CF_TEXT, which is then converted; the later
  // CF_TEXT request reuses it, so the count stays 1.
  HANDLE u = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(utf16_in(u), u"rendered late");
  EXPECT_EQ(text_in(GetClipboardData(CF_TEXT)), "rendered late");
  EXPECT_EQ(g_render_requests, 1);
  CloseClipboard();
  DestroyWindow(owner);
}

TEST(ClipboardTest, GlobalMemoryLocksAndFrees) {
  HGLOBAL mem = GlobalAlloc(GHND, 10);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(GlobalSize(mem), 10u);
  unsigned char* p = static_cast<unsigned char*>(GlobalLock(mem));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[9], 0);  // GMEM_ZEROINIT
  EXPECT_EQ(GlobalLock(mem), p);
  EXPECT_EQ(GlobalFlags(mem) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(mem));
  // Unlocking down to zero returns FALSE yet writes ERROR_SUCCESS over the 12345; one unlock more
  // fails with ERROR_NOT_LOCKED.
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalHandle(p), mem);
  // The block may move, so the returned handle replaces mem.
  mem = GlobalReAlloc(mem, 100, GMEM_MOVEABLE);
  EXPECT_EQ(GlobalSize(mem), 100u);
  EXPECT_EQ(GlobalFree(mem), nullptr);
  EXPECT_EQ(GlobalFree(mem), mem);  // a stale handle is refused
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalLock(mem), nullptr);
  // A fixed block is its own address.
  HGLOBAL fixed = GlobalAlloc(GPTR, 4);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(GlobalSize(fixed), 4u);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}
