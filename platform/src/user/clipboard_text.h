// The conversions the clipboard makes between its text formats. CF_TEXT and CF_OEMTEXT are UTF-8
// (the platform's ANSI and OEM code pages), CF_UNICODETEXT UTF-16. Bytes that are not UTF-8 go
// to UTF-16 as the lone surrogates U+DC80..U+DCFF and come back from them as the same bytes, so
// a Latin-1 text makes the round trip unchanged.
#pragma once

#include <string>
#include <string_view>

namespace platform::user {

std::u16string utf16_of_text(std::string_view text);
std::string text_of_utf16(std::u16string_view text);

}  // namespace platform::user
