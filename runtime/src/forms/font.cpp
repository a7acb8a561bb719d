/*
 * Converts the runtime's Font value into what Windows and OLE use, a platform font description and
 * LOGFONT, a cached GDI font handle and an OLE standard font, and reads a Font back from any
 * object that has IFont. Sizes are points; OLE keeps them as CY fixed point with four decimals, so
 * they are multiplied by 10000 one way and divided the other: 8.25 points is 82500.
 */
#include "runtime/forms/font.h"

#include "runtime/com/bstr.h"

#include <winbase.h>
#include <winuser.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace runtime::forms {
namespace {

constexpr double kCyPerPoint = 10000.0;  // a CY font size holds points times 10000

// The fonts made so far; a program uses a handful, so a list is enough. They live as long as
// the program: windows hold them until their last message.
struct FontCache {
  // Looked up by Font equality, in order; handles are never deleted.
  std::vector<std::pair<Font, HFONT>> fonts;
};

FontCache& cache() {
  static FontCache fonts;
  return fonts;
}

}  // namespace

platform::FontDescription description_of(const Font& font) {
  return {.name = font.Name,
          .size_cy = std::llround(font.Size * kCyPerPoint),
          .weight = font.Bold ? FW_BOLD : FW_NORMAL,
          .italic = font.Italic,
          .underline = font.Underline,
          .strikethrough = font.Strikethrough,
          .charset = static_cast<BYTE>(font.Charset)};
}

LOGFONTA logfont_of(const Font& font) { return platform::logfont_for_screen(description_of(font)); }

// An equal Font returns the handle made before; a failed creation isn't cached, returns null and
// is tried again next time.
HFONT font_handle(const Font& font) {
  for (auto& [known, handle] : cache().fonts)
    if (known == font) return handle;
  LOGFONTA lf = logfont_of(font);
  HFONT handle = CreateFontIndirectA(&lf);
  if (handle) cache().fonts.emplace_back(font, handle);
  return handle;
}

// The name lives as a BSTR for this call; if creation fails the result stays empty.
com::ComPtr<IFontDisp> make_std_font(const Font& font) {
  com::Bstr name(font.Name);
  FONTDESC desc{};
  desc.cbSizeofstruct = sizeof(desc);
  desc.lpstrName = name.get();
  desc.cySize.int64 = std::llround(font.Size * kCyPerPoint);
  desc.sWeight = static_cast<SHORT>(font.Bold ? FW_BOLD : FW_NORMAL);
  desc.sCharset = static_cast<SHORT>(font.Charset);
  desc.fItalic = font.Italic;
  desc.fUnderline = font.Underline;
  desc.fStrikethrough = font.Strikethrough;
  com::ComPtr<IFontDisp> result;
  OleCreateFontIndirect(&desc, IID_IFontDisp, result.put_void());
  return result;
}

// Starts from a default Font and overwrites only what the object reports successfully; a null
// object or one without IFont gives the default.
Font font_from_object(IUnknown* object) {
  Font font;
  if (!object) return font;
  IFont* f = nullptr;
  if (FAILED(object->QueryInterface(IID_IFont, reinterpret_cast<void**>(&f))) || !f) return font;
  com::Bstr name;
  if (SUCCEEDED(f->get_Name(name.put()))) font.Name = name.str();
  CY size{};
  if (SUCCEEDED(f->get_Size(&size))) font.Size = static_cast<double>(size.int64) / kCyPerPoint;
  BOOL b = FALSE;
  if (SUCCEEDED(f->get_Bold(&b))) font.Bold = b;
  if (SUCCEEDED(f->get_Italic(&b))) font.Italic = b;
  if (SUCCEEDED(f->get_Underline(&b))) font.Underline = b;
  if (SUCCEEDED(f->get_Strikethrough(&b))) font.Strikethrough = b;
  SHORT charset = 0;
  if (SUCCEEDED(f->get_Charset(&charset))) font.Charset = charset;
  f->Release();
  return font;
}

}  // namespace runtime::forms
