/*
 * Reads and writes ANSI text (CF_TEXT) on the system clipboard. OpenedClipboard opens the
 * clipboard when it is built and closes it when the call leaves, even by an exception. Clipboard()
 * hands out one shared object.
 */
#include "runtime/forms/clipboard.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <winbase.h>
#include <winuser.h>

#include <cstring>

namespace runtime::forms {
namespace {

// The clipboard open for the scope of one call.
class OpenedClipboard {
 public:
  OpenedClipboard() {
    // No owner window is given to OpenClipboard.
    if (!OpenClipboard(nullptr)) raise(kErrCantOpenClipboard, {}, "Can't open Clipboard");
  }
  ~OpenedClipboard() { CloseClipboard(); }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

}  // namespace

void ClipboardObject::Clear() {
  OpenedClipboard open;
  EmptyClipboard();
}

void ClipboardObject::SetText(std::string_view text) {
  // One extra byte holds the terminating NUL; SetClipboardData takes movable global memory.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!memory) raise(kErrOutOfMemory);
  auto* bytes = static_cast<char*>(GlobalLock(memory));
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  GlobalUnlock(memory);
  // The clipboard is opened only after the memory is filled, so a failed allocation never touches
  // it.
  OpenedClipboard open;
  EmptyClipboard();
  // The clipboard owns the memory once it took it.
  if (!SetClipboardData(CF_TEXT, memory)) {
    GlobalFree(memory);
    raise(kErrCantOpenClipboard, {}, "Can't open Clipboard");
  }
}

std::string ClipboardObject::GetText() const {
  // When no text is there, the clipboard is never opened.
  if (!IsClipboardFormatAvailable(CF_TEXT)) return {};
  OpenedClipboard open;
  HANDLE memory = GetClipboardData(CF_TEXT);
  if (!memory) return {};
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  if (!bytes) return {};
  size_t size = GlobalSize(memory);
  // strnlen is bounded by the block size, so a block with no NUL stops at its end.
  std::string text(bytes, strnlen(bytes, size));
  GlobalUnlock(memory);
  return text;
}

bool ClipboardObject::HasText() const { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }

ClipboardObject& Clipboard() {
  static ClipboardObject clipboard;
  return clipboard;
}

}  // namespace runtime::forms
