/*
 * Implements the keyed image list behind its automation interface: a common-controls image list
 * held in m_hIml, beside m_sKey, one text key per image position. Every method that takes a key or
 * a number resolves it through ItemIndexOf. Every method that changes the images calls SyncKeys or
 * SwapKeys, so the key vector is resized and reordered as the list was, with the list's own count
 * as the authority. All adds end in AddImage, which copies the image, can place it before the
 * image vKeyAfter names, and gives it its key unless another image already holds it. Create or
 * Clear must build the list first, and that fixes its image size and colour depth; late-bound
 * callers arrive through dispatch_table and the Disp wrappers, which turn Long arguments into the
 * enumerations.
 */
#include "vlWRAXImageList.h"

#include "vlErrors.h"
#include "vlHandles.h"
#include "vlInstance.h"

#include "olectl.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser_draw.h"

#include "platform/gdi_scope.h"
#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/constants.h"
#include "runtime/error.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vlcore {
namespace {

using runtime::com::Variant;

// The description put_ItemKey raises with kErrDuplicateKey.
constexpr std::string_view kDuplicateKeyText = "This key is already associated with an element of this collection";

// The image list's initial capacity and its growth step, passed to ImageList_Create.
constexpr int kInitialImages = 4;
constexpr int kGrowBy = 4;
// What a Long of the add methods says: -1 (True) added, 0 not.
constexpr LONG kAdded = -1;
// The -1 and 0 follow the Boolean convention of the Long results, so callers can test them as True
// and False.
constexpr LONG kNotAdded = 0;
// Serves two roles: as an argument it asks for a colour to be chosen automatically, and as a
// result of RgbOf or TopLeftColour it means no colour could be found.
constexpr LONG kNoColour = -1;
// The flag LoadImageA is given for the system's own images (module 0).
constexpr UINT kSystemImageLoad = 4;
// The background of AddFromPictureBox when its colour cannot be translated.
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
// An index no image can have, so KeyTaken given it excludes no image from the search.
constexpr size_t kNoImage = std::numeric_limits<size_t>::max();

[[noreturn]] void RaiseSubscript() { runtime::raise(runtime::kErrSubscriptOutOfRange, std::string(kImageListSource)); }

// Follows one level of a by-reference Variant; a null pointer, or any other type, returns v
// itself.
const VARIANT& Deref(const VARIANT& v) { return v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal ? *v.pvarVal : v; }

// The form an optional argument takes when the caller leaves it out.
bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// An optional argument left out, or passed as an uninitialised Variant.
bool IsOmitted(const VARIANT& value) {
  // Dereferenced first, so a Variant passed by reference that holds Missing or Empty also counts
  // as omitted.
  const VARIANT& v = Deref(value);
  return IsMissing(v) || v.vt == VT_EMPTY;
}

// A number, or a text that reads as one, as a whole number (halves to even); false for
// anything else and for a number beyond the Long range (which names no image either).
bool WholeNumberOf(const VARIANT& value, LONG& number) {
  // Example: 2.5 gives 2, the text "3.5" gives 4, and the text "abc" gives false.
  const VARIANT& v = Deref(value);
  if (!runtime::com::is_number(v)) {
    // Only a text may stand in for a number; an object, a date or a null gives false.
    if ((v.vt & ~VT_BYREF) != VT_BSTR) return false;
    Variant asDouble;
    // The text must read as a Double; the result is discarded and only the success is used.
    if (FAILED(VariantChangeType(asDouble.put(), &v, 0, VT_R8))) return false;
  }
  Variant whole;
  // The conversion to Long does the rounding and fails for values outside the Long range.
  if (FAILED(VariantChangeType(whole.put(), &v, 0, VT_I4))) return false;
  number = whole.lVal;
  return true;
}

bool IsNumberZero(const VARIANT& value) {
  LONG n = 0;
  // Only a true numeric zero counts: the text "0" gives false, so AddImage passes it to
  // ItemIndexOf as a key.
  return runtime::com::is_number(Deref(value)) && WholeNumberOf(value, n) && n == 0;
}

// The key text of a value: empty for an omitted or empty one.
std::string KeyTextOf(const VARIANT& value) {
  if (IsOmitted(value)) return {};
  return Variant(Deref(value)).to_string();
}

// An empty key or one of spaces only; such keys are never taken, so any number of images may share
// them.
bool IsBlank(std::string_view key) { return key.find_first_not_of(' ') == std::string_view::npos; }

bool Truth(const VARIANT& value) {
  // An omitted flag is false rather than an error.
  if (IsOmitted(value)) return false;
  return Variant(Deref(value)).to_bool();
}

// A property of an object, read late bound.
Variant PropertyOf(IDispatch* object, const char* name) {
  // The member is looked up by name and then read as a property get with no arguments.
  if (!object) runtime::raise(runtime::kErrObjectVariableNotSet);
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
    runtime::raise(runtime::kErrNoSuchMember);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant result;
  EXCEPINFO info{};
  HRESULT hr =
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result.put(), &info, nullptr);
  // An exception raised by the object comes back with its own source and description; other
  // failures go through check.
  if (hr == DISP_E_EXCEPTION) throw runtime::com::error_from_excepinfo(info);
  runtime::com::check(hr);
  return result;
}

// The colour of a bitmap's top-left pixel, read through a memory context of the display;
// -1 when any step fails (a bitmap selected elsewhere, say).
LONG TopLeftColour(HBITMAP bitmap) {
  // The display context is needed only to make a compatible memory context and is deleted once
  // that exists.
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return kNoColour;
  HDC memory = CreateCompatibleDC(display);
  DeleteDC(display);
  if (!memory) return kNoColour;
  LONG colour = kNoColour;
  // Selection fails when the bitmap is already selected into another context; the result is then
  // -1.
  HGDIOBJ previous = SelectObject(memory, bitmap);
  if (previous && previous != HGDI_ERROR) {
    COLORREF pixel = GetPixel(memory, 0, 0);
    if (pixel != CLR_INVALID) colour = static_cast<LONG>(pixel);
    // The previous object goes back before DeleteDC, so the bitmap is not left selected in a
    // deleted context.
    SelectObject(memory, previous);
  }
  DeleteDC(memory);
  return colour;
}

// Frees what LoadImageA returned with the call that matches its type; other types are left alone.
void DeleteLoaded(HANDLE image, LONG iType) {
  switch (iType) {
    case vlIMAGE_BMP: DeleteObject(image); break;
    case vlIMAGE_ICON: DestroyIcon(static_cast<HICON>(image)); break;
    case vlIMAGE_CURSOR: DestroyCursor(static_cast<HCURSOR>(image)); break;
    default: break;
  }
}

// A picture object owning the handle; null when none could be made (the handle is then still
// the caller's).
IPictureDisp* PictureOf(PICTDESC& description) {
  IPictureDisp* picture = nullptr;
  // fOwn is TRUE: releasing the picture destroys the handle.
  if (FAILED(OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&picture))))
    return nullptr;
  return picture;
}

IPictureDisp* IconPicture(HICON icon) {
  // A null handle gives a null picture without calling OLE.
  if (!icon) return nullptr;
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.picType = PICTYPE_ICON;
  description.icon.hicon = icon;
  return PictureOf(description);
}

IPictureDisp* BitmapPicture(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.picType = PICTYPE_BITMAP;
  description.bmp.hbitmap = bitmap;
  description.bmp.hpal = nullptr;
  return PictureOf(description);
}

// A picture made from a copy the list made for it: the copy is freed when no picture holds it.
IPictureDisp* IconPictureOrFree(HICON icon) {
  IPictureDisp* picture = IconPicture(icon);
  if (!picture && icon) DestroyIcon(icon);
  return picture;
}

}  // namespace

// Frees the image list and clears the keys.
vlWRAXImageList::~vlWRAXImageList() { DestroyList(); }

HRESULT vlWRAXImageList::put_OwnerHDC(LONG hdc) {
  // Stored only, never deleted; get_ImagePictureStrip uses it as the reference context for its
  // memory context and bitmap.
  m_hdcOwner = HandleOf<HDC>(hdc);
  return S_OK;
}

// Reports the display's bits per pixel as the enumeration value, for example 32 on a 32-bit
// display, or 0 when no display context can be made.
HRESULT vlWRAXImageList::get_SystemColourDepth(eilColourDepth* depth) {
  if (!depth) return E_POINTER;
  return runtime::com::boundary([&] {
    int bits = 0;
    if (HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
      bits = GetDeviceCaps(display, BITSPIXEL);
      DeleteDC(display);
    }
    *depth = static_cast<eilColourDepth>(bits);
  });
}

HRESULT vlWRAXImageList::SwapOrCopyImage(VARIANT vKeySrc, VARIANT vKeyDst, eilSwapTypes eSwap) {
  return runtime::com::boundary([&] {
    // Without a list the call does nothing, even for bad keys.
    if (!m_hIml) return;
    // Both keys are resolved before the operation is checked, so a bad key raises even when eSwap
    // is unknown.
    const int source = ItemIndexOf(vKeySrc);
    const int destination = ItemIndexOf(vKeyDst);
    UINT flags = 0;
    switch (eSwap) {
      case eilSwap: flags = ILCF_SWAP; break;
      // ILCF_MOVE copies the source image onto the destination index and leaves the source in
      // place.
      case eilCopy: flags = ILCF_MOVE; break;
      default: return;  // no such operation
    }
    // The keys follow the images only when the list did what was asked.
    if (!ImageList_Copy(m_hIml, destination, m_hIml, source, flags)) return;
    SwapKeys(static_cast<size_t>(source), static_cast<size_t>(destination));
  });
}

HRESULT vlWRAXImageList::Create(VARIANT_BOOL* created) {
  if (!created) return E_POINTER;
  // MakeList throws away any existing list and its keys first.
  return runtime::com::boundary([&] { *created = runtime::com::variant_bool(MakeList()); });
}

HRESULT vlWRAXImageList::Destroy() {
  DestroyList();
  return S_OK;
}

HRESULT vlWRAXImageList::DrawImage(VARIANT vKey, LONG hdc, SHORT xPixels, SHORT yPixels, VARIANT bSelected,
                                   VARIANT bCut, VARIANT bDisabled, LONG oCutDitherColour, LONG hExternalIml) {
  return runtime::com::boundary([&] {
    // The key or number is resolved against this list even when hExternalIml names another list,
    // so an index this list lacks raises.
    const int index = ItemIndexOf(vKey);
    HIMAGELIST list = hExternalIml ? HandleOf<HIMAGELIST>(hExternalIml) : m_hIml;
    HDC target = HandleOf<HDC>(hdc);
    const bool selected = Truth(bSelected);
    const bool cut = Truth(bCut);
    const bool disabled = Truth(bDisabled);
    UINT flags = ILD_TRANSPARENT;
    // Selected and cut images are drawn blended half-and-half with the foreground colour.
    if (selected || cut) flags |= ILD_BLEND50;
    if (cut) {
      // An OLE colour, so a system colour is allowed; one that cannot be translated falls back to
      // the window colour.
      LONG dither = RgbOf(oCutDitherColour);
      if (dither == kNoColour) dither = static_cast<LONG>(GetSysColor(COLOR_WINDOW));
      // Cut wins over disabled; CLR_NONE leaves the background transparent, and the dither colour
      // is the blend colour.
      ImageList_DrawEx(list, index, target, xPixels, yPixels, 0, 0, CLR_NONE, static_cast<COLORREF>(dither), flags);
    } else if (disabled) {
      // The disabled look is always drawn from this list.
      HICON icon = ImageList_GetIcon(m_hIml, index, ILD_NORMAL);
      if (!icon) return;
      // Drawn at the current icon size, not at the list's own size if the two have since differed;
      // the icon copy is destroyed after drawing.
      DrawStateA(target, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, xPixels, yPixels, m_lIconSizeX,
                 m_lIconSizeY, DST_ICON | DSS_DISABLED);
      DestroyIcon(icon);
    } else {
      // Drawn at the list's own image size with its mask.
      ImageList_Draw(list, index, target, xPixels, yPixels, flags);
    }
  });
}

HRESULT vlWRAXImageList::get_IconSizeX(LONG* pixels) {
  if (!pixels) return E_POINTER;
  *pixels = m_lIconSizeX;
  return S_OK;
}

HRESULT vlWRAXImageList::put_IconSizeX(LONG pixels) {
  // Changes the size for the next Create or Clear and for AddFromPictureBox, strips and disabled
  // drawing; the existing list keeps its size.
  m_lIconSizeX = pixels;
  return S_OK;
}

HRESULT vlWRAXImageList::get_IconSizeY(LONG* pixels) {
  if (!pixels) return E_POINTER;
  *pixels = m_lIconSizeY;
  return S_OK;
}

HRESULT vlWRAXImageList::put_IconSizeY(LONG pixels) {
  m_lIconSizeY = pixels;
  return S_OK;
}

HRESULT vlWRAXImageList::get_ColourDepth(eilColourDepth* depth) {
  if (!depth) return E_POINTER;
  *depth = m_eColourDepth;
  return S_OK;
}

HRESULT vlWRAXImageList::put_ColourDepth(eilColourDepth depth) {
  // Takes effect only when Create or Clear next builds the list.
  m_eColourDepth = depth;
  return S_OK;
}

HRESULT vlWRAXImageList::get_ImageCount(SHORT* count) {
  if (!count) return E_POINTER;
  return runtime::com::boundary([&] {
    const int n = Count();
    // A count above 32767 cannot be returned as an Integer and raises an overflow.
    if (n > std::numeric_limits<SHORT>::max()) runtime::raise(runtime::kErrOverflow, std::string(kImageListSource));
    *count = static_cast<SHORT>(n);
  });
}

HRESULT vlWRAXImageList::RemoveImage(VARIANT vKey) {
  return runtime::com::boundary([&] {
    if (!m_hIml) return;
    // Resolved before anything changes, so a bad key raises with the list untouched.
    const size_t index = static_cast<size_t>(ItemIndexOf(vKey));
    // Syncing first gives every image a key slot, so the erase below removes the right one.
    // Example: keys a, b, c; removing "b" removes image 2 and leaves keys a, c.
    SyncKeys();
    // A removal the list refuses leaves the images, and so the keys, as they were.
    if (!ImageList_Remove(m_hIml, static_cast<int>(index))) return;
    if (index < m_sKey.size()) m_sKey.erase(m_sKey.begin() + static_cast<std::ptrdiff_t>(index));
    // Brings the vector back to the list's new count in case the list removed something other than
    // the one image.
    SyncKeys();
  });
}

HRESULT vlWRAXImageList::get_KeyExists(BSTR sKey, VARIANT_BOOL* exists) {
  if (!exists) return E_POINTER;
  return runtime::com::boundary([&] {
    *exists = VARIANT_FALSE;
    // The comparison is exact and case-sensitive; an empty text reports True whenever any image
    // has no key.
    const std::string_view key = runtime::com::bstr_view(sKey);
    const int count = Count();
    // With no images nothing can match, and the keys are not touched.
    if (count == 0) return;
    SyncKeys();
    for (size_t i = 0; i < static_cast<size_t>(count) && i < m_sKey.size(); ++i)
      if (m_sKey[i] == key) {
        *exists = VARIANT_TRUE;
        return;
      }
  });
}

HRESULT vlWRAXImageList::get_ItemIndex(VARIANT vKey, LONG* index) {
  if (!index) return E_POINTER;
  // The result is ItemIndexOf's 0-based index, while get_ItemKey and put_ItemKey take 1-based
  // numbers.
  return runtime::com::boundary([&] { *index = ItemIndexOf(vKey); });
}

HRESULT vlWRAXImageList::get_ItemKey(LONG iIndex, VARIANT* key) {
  if (!key) return E_POINTER;
  // Initialised first, so the caller's Variant is Empty if the call raises.
  VariantInit(key);
  return runtime::com::boundary([&] {
    // iIndex is 1-based: with 3 images, 1 to 3 are valid and 0 or 4 raise.
    if (iIndex < 1 || iIndex > Count()) RaiseSubscript();
    // An image past the end of the vector has no key yet and reads as an empty text.
    const size_t index = static_cast<size_t>(iIndex - 1);
    *key = Variant(index < m_sKey.size() ? m_sKey[index] : std::string()).detach();
  });
}

HRESULT vlWRAXImageList::put_ItemKey(LONG iIndex, VARIANT key) {
  return runtime::com::boundary([&] {
    if (iIndex < 1 || iIndex > Count()) RaiseSubscript();
    const size_t index = static_cast<size_t>(iIndex - 1);
    const std::string text = KeyTextOf(key);
    SyncKeys();
    // The image's own index is excluded, so setting a key again on the same image is allowed; a
    // blank key is never a duplicate.
    if (KeyTaken(text, index))
      runtime::raise(runtime::kErrDuplicateKey, std::string(kImageListSource), std::string(kDuplicateKeyText));
    SetItemKey(index, text);
  });
}

HRESULT vlWRAXImageList::get_ItemPicture(VARIANT vKey, IPictureDisp** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  return runtime::com::boundary([&] {
    // Without a list the count is 0, so any key raises here before the list is used.
    const int index = ItemIndexOf(vKey);
    *picture = IconPictureOrFree(ImageList_GetIcon(m_hIml, index, ILD_TRANSPARENT));
  });
}

// The icon is a fresh copy that the caller must destroy; 0 when the copy fails.
HRESULT vlWRAXImageList::get_ItemCopyOfIcon(VARIANT vKey, LONG* hIcon) {
  if (!hIcon) return E_POINTER;
  return runtime::com::boundary([&] {
    const int index = ItemIndexOf(vKey);
    *hIcon = LongOf(ImageList_GetIcon(m_hIml, index, ILD_TRANSPARENT));
  });
}

HRESULT vlWRAXImageList::Clear() {
  // Builds a new empty list from the current size and depth, even when none existed, and drops
  // every key.
  return runtime::com::boundary([&] { MakeList(); });
}

HRESULT vlWRAXImageList::AddFromFile(BSTR sfileName, ImageTypes iType, VARIANT vKey, VARIANT_BOOL bMapSysColors,
                                     LONG lBackColor, VARIANT vKeyAfter, LONG* added) {
  if (!added) return E_POINTER;
  return runtime::com::boundary([&] {
    *added = kNotAdded;
    // Without a list nothing is loaded and 0 is returned.
    if (!m_hIml) return;
    const std::string file(runtime::com::bstr_view(sfileName));
    UINT flags = LR_LOADFROMFILE;
    // With cx and cy 0, LoadImageA loads the file at its own size.
    if (bMapSysColors) flags |= LR_LOADMAP3DCOLORS;
    *added = AddLoaded(LibraryInstance(), file.c_str(), iType, 0, 0, flags, vKey, lBackColor, vKeyAfter);
  });
}

HRESULT vlWRAXImageList::AddFromResourceID(LONG lID, LONG hInst, ImageTypes iType, VARIANT vKey,
                                           VARIANT_BOOL bMapSysColors, LONG lBackColor, VARIANT vKeyAfter,
                                           LONG* added) {
  if (!added) return E_POINTER;
  return runtime::com::boundary([&] {
    *added = kNotAdded;
    if (!m_hIml) return;
    // Icons and cursors are loaded at the list's icon size; bitmaps at their own size.
    const bool iconSized = iType == vlIMAGE_ICON || iType == vlIMAGE_CURSOR;
    const int cx = iconSized ? m_lIconSizeX : 0;
    const int cy = iconSized ? m_lIconSizeY : 0;
    UINT flags = 0;
    if (bMapSysColors) flags |= LR_LOADMAP3DCOLORS;
    // hInst 0 switches to the system's own images, whose numbers lID then names.
    if (hInst == 0) flags |= kSystemImageLoad;
    *added =
        AddLoaded(HandleOf<HINSTANCE>(hInst), MAKEINTRESOURCEA(lID), iType, cx, cy, flags, vKey, lBackColor, vKeyAfter);
  });
}

HRESULT vlWRAXImageList::AddFromHandle(LONG hImage, ImageTypes iType, VARIANT vKey, LONG lBackColor, VARIANT vKeyAfter,
                                       VARIANT_BOOL* added) {
  if (!added) return E_POINTER;
  return runtime::com::boundary([&] {
    *added = runtime::com::variant_bool(AddImage(HandleOf<HANDLE>(hImage), iType, vKey, lBackColor, vKeyAfter));
  });
}

HRESULT vlWRAXImageList::AddFromPictureBox(LONG hdc, IDispatch* pic, VARIANT vKey, LONG LeftPixels, LONG TopPixels,
                                           LONG lBackColor, LONG* added) {
  if (!added) return E_POINTER;
  return runtime::com::boundary([&] {
    *added = kNotAdded;
    // Without a list nothing is read from pic.
    if (!m_hIml) return;
    if (!pic) runtime::raise(runtime::kErrObjectVariableNotSet);
    HDC source = HandleOf<HDC>(hdc);
    // The copy is made from the context hdc names, at icon size, starting at LeftPixels and
    // TopPixels.
    HDC memory = CreateCompatibleDC(source);
    if (!memory) return;
    HBITMAP bitmap = CreateCompatibleBitmap(source, m_lIconSizeX, m_lIconSizeY);
    if (!bitmap) {
      DeleteDC(memory);
      return;
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // Whatever the late-bound reads raise, the context and bitmap go.
    struct Cleanup {
      HDC memory;
      HBITMAP bitmap;
      HGDIOBJ previous;
      ~Cleanup() {
        if (previous) SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
      }
    } cleanup{memory, bitmap, previous};

    COLORREF back = kLightGrey;
    // An automatic colour is the top-left pixel of pic's own hDC; a colour that cannot be
    // translated leaves light grey.
    if (lBackColor == kNoColour) {
      back = GetPixel(HandleOf<HDC>(PropertyOf(pic, "hDC").to_long()), 0, 0);
    } else if (LONG rgb = RgbOf(lBackColor); rgb != kNoColour) {
      back = static_cast<COLORREF>(rgb);
    }
    const RECT whole{0, 0, m_lIconSizeX, m_lIconSizeY};
    // The fill also becomes the mask colour below, so uncovered areas end up transparent.
    platform::fill_solid(memory, whole, back);

    BITMAP size{};
    const Variant picture = PropertyOf(pic, "Picture");
    // Without a picture, or when its bitmap cannot be measured, the size stays 0 and nothing is
    // copied, leaving only the background.
    if (picture.vt == VT_DISPATCH && picture.pdispVal) {
      HBITMAP shown = HandleOf<HBITMAP>(PropertyOf(picture.pdispVal, "Handle").to_long());
      if (shown && GetObjectA(shown, sizeof size, &size) != sizeof size) size = BITMAP{};
    }
    // The image takes at most its own size from the picture, and nothing beyond the picture.
    const LONG width = std::min<LONG>(m_lIconSizeX, size.bmWidth - LeftPixels);
    const LONG height = std::min<LONG>(m_lIconSizeY, size.bmHeight - TopPixels);
    if (width > 0 && height > 0) BitBlt(memory, 0, 0, width, height, source, LeftPixels, TopPixels, SRCCOPY);

    // The bitmap leaves the memory context before it is added; clearing previous stops the cleanup
    // selecting again.
    SelectObject(memory, previous);
    cleanup.previous = nullptr;
    *added = AddImage(bitmap, vlIMAGE_BMP, vKey, static_cast<LONG>(back), Variant::missing()) ? kAdded : kNotAdded;
  });
}

HRESULT vlWRAXImageList::get_hIml(LONG* himl) {
  // The handle stays owned by this object and is 0 when there is no list.
  if (!himl) return E_POINTER;
  *himl = LongOf(m_hIml);
  return S_OK;
}

HRESULT vlWRAXImageList::get_ImagePictureStrip(VARIANT vStartKey, VARIANT vEndKey, LONG oBackColor,
                                               IPictureDisp** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  return runtime::com::boundary([&] {
    if (!m_hIml) return;
    const int count = Count();
    // Omitted start and end keys mean the first and last image.
    const int first = IsOmitted(vStartKey) ? 0 : ItemIndexOf(vStartKey);
    const int last = IsOmitted(vEndKey) ? count - 1 : ItemIndexOf(vEndKey);
    // A range of a single image, or a list of one image, gives no picture.
    if (last <= first) return;
    HDC memory = CreateCompatibleDC(m_hdcOwner);
    if (!memory) return;
    // The bitmap spans the whole list, and each image is drawn at the column of its own index, so
    // images outside the range leave background. Example: 5 images of 16 pixels with start 2 and
    // end 3 give an 80-pixel strip with images at x = 16 and x = 32.
    HBITMAP strip = CreateCompatibleBitmap(m_hdcOwner, count * m_lIconSizeX, m_lIconSizeY);
    if (!strip) {
      DeleteDC(memory);
      return;
    }
    HGDIOBJ previous = SelectObject(memory, strip);
    LONG back = RgbOf(oBackColor);
    // An untranslatable colour falls back to the button face colour.
    if (back == kNoColour) back = static_cast<LONG>(GetSysColor(COLOR_BTNFACE));
    const RECT whole{0, 0, count * m_lIconSizeX, m_lIconSizeY};
    platform::fill_solid(memory, whole, static_cast<COLORREF>(back));
    for (int i = first; i <= last; ++i) ImageList_Draw(m_hIml, i, memory, i * m_lIconSizeX, 0, ILD_TRANSPARENT);
    SelectObject(memory, previous);
    DeleteDC(memory);
    *picture = BitmapPicture(strip);
    // The picture owns the strip; when none could be made, the bitmap is freed here.
    if (!*picture) DeleteObject(strip);
  });
}

HRESULT vlWRAXImageList::IconToPicture(LONG hIcon, IPictureDisp** picture) {
  if (!picture) return E_POINTER;
  *picture = IconPicture(HandleOf<HICON>(hIcon));
  return S_OK;
}

HRESULT vlWRAXImageList::BitmapToPicture(LONG hBmp, IPictureDisp** picture) {
  if (!picture) return E_POINTER;
  *picture = BitmapPicture(HandleOf<HBITMAP>(hBmp));
  return S_OK;
}

HRESULT vlWRAXImageList::TranslateColor(LONG clr, LONG* hPal, LONG* rgb) {
  if (!rgb) return E_POINTER;
  *rgb = RgbOf(clr, hPal ? HandleOf<HPALETTE>(*hPal) : nullptr);
  return S_OK;
}

// ---- Late binding ------------------------------------------------------------------------------

HRESULT vlWRAXImageList::DispSystemColourDepth(LONG* depth) {
  // The default is what the caller receives when the property read fails.
  eilColourDepth value = vlILC_COLOR;
  HRESULT hr = get_SystemColourDepth(&value);
  *depth = value;
  return hr;
}

HRESULT vlWRAXImageList::DispSwapOrCopyImage(VARIANT vKeySrc, VARIANT vKeyDst, LONG eSwap) {
  return SwapOrCopyImage(vKeySrc, vKeyDst, static_cast<eilSwapTypes>(eSwap));
}

HRESULT vlWRAXImageList::DispGetColourDepth(LONG* depth) {
  *depth = m_eColourDepth;
  return S_OK;
}

HRESULT vlWRAXImageList::DispPutColourDepth(LONG depth) { return put_ColourDepth(static_cast<eilColourDepth>(depth)); }

HRESULT vlWRAXImageList::DispAddFromFile(BSTR sfileName, LONG iType, VARIANT vKey, VARIANT_BOOL bMapSysColors,
                                         LONG lBackColor, VARIANT vKeyAfter, LONG* added) {
  return AddFromFile(sfileName, static_cast<ImageTypes>(iType), vKey, bMapSysColors, lBackColor, vKeyAfter, added);
}

HRESULT vlWRAXImageList::DispAddFromResourceID(LONG lID, LONG hInst, LONG iType, VARIANT vKey,
                                               VARIANT_BOOL bMapSysColors, LONG lBackColor, VARIANT vKeyAfter,
                                               LONG* added) {
  return AddFromResourceID(lID, hInst, static_cast<ImageTypes>(iType), vKey, bMapSysColors, lBackColor, vKeyAfter,
                           added);
}

HRESULT vlWRAXImageList::DispAddFromHandle(LONG hImage, LONG iType, VARIANT vKey, LONG lBackColor, VARIANT vKeyAfter,
                                           VARIANT_BOOL* added) {
  return AddFromHandle(hImage, static_cast<ImageTypes>(iType), vKey, lBackColor, vKeyAfter, added);
}

// ---- Private helpers -----------------------------------------------------------------------------

int vlWRAXImageList::Count() const { return m_hIml ? std::max(ImageList_GetImageCount(m_hIml), 0) : 0; }

// A whole number from 1 to the count is taken as a 1-based position; any other value is looked up
// as a key text. Example: with 3 images the number 7 is looked up as the key "7", and the text "2"
// names image 2, so a key "2" is unreachable while there are at least 2 images.
int vlWRAXImageList::ItemIndexOf(const VARIANT& vKey) const {
  const int count = Count();
  LONG number = 0;
  if (WholeNumberOf(vKey, number) && number >= 1 && number <= count) return number - 1;
  // An omitted key names no image.
  if (IsOmitted(vKey)) RaiseSubscript();
  Variant text;
  // A value that cannot become a text, such as an object, raises.
  if (FAILED(VariantChangeType(text.put(), &Deref(vKey), 0, VT_BSTR))) RaiseSubscript();
  // An empty text names the first image that has no key.
  const std::string_view key = runtime::com::bstr_view(text.bstrVal);
  // The first matching image wins; images beyond the key vector have no entry and are never
  // matched.
  for (size_t i = 0; i < static_cast<size_t>(count) && i < m_sKey.size(); ++i)
    if (m_sKey[i] == key) return static_cast<int>(i);
  RaiseSubscript();
}

bool vlWRAXImageList::MakeList() {
  // Runs first, so a failed creation leaves no list and no keys.
  DestroyList();
  // The mask is always requested, since bitmaps are added with a mask colour.
  HIMAGELIST list = ImageList_Create(m_lIconSizeX, m_lIconSizeY, static_cast<UINT>(m_eColourDepth) | ILC_MASK,
                                     kInitialImages, kGrowBy);
  // A handle of -1 is also treated as failure.
  if (!list || list == HandleOf<HIMAGELIST>(-1)) return false;
  m_hIml = list;
  return true;
}

void vlWRAXImageList::DestroyList() {
  // The keys go with the list, so a new list never inherits them.
  if (m_hIml) ImageList_Destroy(m_hIml);
  m_hIml = nullptr;
  m_sKey.clear();
}

bool vlWRAXImageList::AddImage(HANDLE hImage, LONG iType, const VARIANT& vKey, LONG lBackColor,
                               const VARIANT& vKeyAfter) {
  // Returns false rather than raising when there is no list or no image.
  if (!m_hIml || !hImage) return false;
  const int count = Count();
  int position = -1;
  // Resolved before anything is added, so a bad vKeyAfter raises with the list unchanged; an
  // omitted vKeyAfter, a numeric 0 or an empty list appends.
  if (count > 0 && !IsOmitted(vKeyAfter) && !IsNumberZero(vKeyAfter)) position = ItemIndexOf(vKeyAfter);
  const std::string key = KeyTextOf(vKey);
  SyncKeys();
  // A key that names another image already is not given to the new one, but the image is
  // still added, so that the indexes of the images added after it stay where the caller
  // expects them; the caller hears of the duplicate through the debug output.
  const bool taken = KeyTaken(key, kNoImage);

  int added = -1;
  switch (iType) {
    case vlIMAGE_BMP: {
      HBITMAP bitmap = static_cast<HBITMAP>(hImage);
      // A given colour is used as RGB without OLE translation; -1 takes the bitmap's top-left
      // pixel as the mask colour.
      const LONG mask = lBackColor == kNoColour ? TopLeftColour(bitmap) : lBackColor;
      added = ImageList_AddMasked(m_hIml, bitmap, static_cast<COLORREF>(mask));
      break;
    }
    case vlIMAGE_ICON:
    case vlIMAGE_CURSOR: added = ImageList_AddIcon(m_hIml, static_cast<HICON>(hImage)); break;
    default: break;
  }
  // Gives the new image an empty key slot before it moves.
  SyncKeys();
  if (added < 0) return false;

  size_t at = static_cast<size_t>(added);
  // The new image takes the named image's place, and that image and those after it move down one
  // place. Example: images a, b, c with vKeyAfter "b" give a, new, b, c.
  if (position >= 0 && position < added) {
    // Move the new image down to its place by swapping neighbours; the keys move with the
    // images, so a swap the list refuses leaves the image, with its key, where it got to.
    for (int j = added - 1; j >= position; --j) {
      if (!ImageList_Copy(m_hIml, j, m_hIml, j + 1, ILCF_SWAP)) break;
      SwapKeys(static_cast<size_t>(j), static_cast<size_t>(j + 1));
      at = static_cast<size_t>(j);
    }
  }
  // SetItemKey checks the key again and leaves the slot empty when another image holds it.
  SetItemKey(at, key);
  SyncKeys();
  if (taken) ReportTakenKey(key, at);
  return true;
}

LONG vlWRAXImageList::AddLoaded(HINSTANCE module, LPCSTR name, LONG iType, int cx, int cy, UINT flags,
                                const VARIANT& vKey, LONG lBackColor, const VARIANT& vKeyAfter) {
  // The type value is passed to LoadImageA as its image type.
  HANDLE image = LoadImageA(module, name, static_cast<UINT>(iType), cx, cy, flags);
  if (!image) return kNotAdded;
  // Frees the loaded image on every path, including when AddImage raises, since the list keeps its
  // own copy.
  struct Loaded {
    HANDLE image;
    LONG iType;
    ~Loaded() { DeleteLoaded(image, iType); }
  } loaded{image, iType};
  return AddImage(image, iType, vKey, lBackColor, vKeyAfter) ? kAdded : kNotAdded;
}

bool vlWRAXImageList::KeyTaken(std::string_view key, size_t except) const {
  // Blank keys never count as taken.
  if (IsBlank(key)) return false;
  // Only positions that are both images and key slots are searched.
  const size_t images = std::min(static_cast<size_t>(Count()), m_sKey.size());
  for (size_t i = 0; i < images; ++i)
    if (i != except && m_sKey[i] == key) return true;
  return false;
}

void vlWRAXImageList::ReportTakenKey(std::string_view key, size_t index) const {
  std::string text = std::string(kImageListSource) + ": the key \"";
  text += key;
  // The number in the message is 1-based, as scripts count images.
  text += "\" is taken; image " + std::to_string(index + 1) + " was added without a key\n";
  OutputDebugStringA(text.c_str());
}

void vlWRAXImageList::SetItemKey(size_t index, const std::string& key) {
  if (!m_hIml) return;
  // Grows the vector to cover the index, so a slot always exists even before SyncKeys.
  if (m_sKey.size() < index + 1) m_sKey.resize(index + 1);
  // A key another image holds is dropped silently and the slot keeps its old text; a blank key
  // always goes in, which clears a key.
  if (KeyTaken(key, index)) return;
  m_sKey[index] = key;
}

void vlWRAXImageList::SyncKeys() {
  if (!m_hIml) return;
  const int count = Count();
  // The list's count decides the size: extra slots are cut, missing ones get empty keys, and with
  // no images the vector is left as it is.
  if (count > 0 && m_sKey.size() != static_cast<size_t>(count)) m_sKey.resize(static_cast<size_t>(count));
}

void vlWRAXImageList::SwapKeys(size_t a, size_t b) {
  // Synced first, so both indexes have slots; an index still out of range swaps nothing.
  SyncKeys();
  if (a < m_sKey.size() && b < m_sKey.size()) std::swap(m_sKey[a], m_sKey[b]);
}

LONG vlWRAXImageList::RgbOf(LONG colour, HPALETTE palette) const {
  COLORREF rgb = 0;
  // Accepts RGB values and system colours, such as the defaults in the dispatch table; with a
  // palette, OLE resolves against it.
  if (FAILED(OleTranslateColor(static_cast<OLE_COLOR>(colour), palette, &rgb))) return kNoColour;
  return static_cast<LONG>(rgb);
}

const runtime::com::DispatchTable<vlWRAXImageList>& vlWRAXImageList::dispatch_table() {
  using namespace runtime::com;
  using Self = vlWRAXImageList;
  // Built once, on first use. An optional argument without a default arrives as Missing, which
  // IsOmitted treats as left out; colour defaults are OLE colours that RgbOf translates.
  static const DispatchTable<Self> table{
      property_put<&Self::put_OwnerHDC>("OwnerHDC", dispidOwnerHDC, {"hdc"}),
      property_get<&Self::DispSystemColourDepth>("SystemColourDepth", dispidSystemColourDepth),
      method<&Self::DispSwapOrCopyImage>("SwapOrCopyImage", dispidSwapOrCopyImage,
                                         {"vKeySrc", "vKeyDst", opt("eSwap", Variant(static_cast<LONG>(eilSwap)))}),
      method<&Self::Create>("Create", dispidCreate),
      method<&Self::Destroy>("Destroy", dispidDestroy),
      method<&Self::DrawImage>("DrawImage", dispidDrawImage,
                               {"vKey", "hdc", "xPixels", "yPixels", opt("bSelected", Variant(false)),
                                opt("bCut", Variant(false)), opt("bDisabled", Variant(false)),
                                opt("oCutDitherColour", Variant(static_cast<LONG>(runtime::forms::rtWindowBackground))),
                                opt("hExternalIml", Variant(LONG{0}))}),
      property_get<&Self::get_IconSizeX>("IconSizeX", dispidIconSizeX),
      property_put<&Self::put_IconSizeX>("IconSizeX", dispidIconSizeX),
      property_get<&Self::get_IconSizeY>("IconSizeY", dispidIconSizeY),
      property_put<&Self::put_IconSizeY>("IconSizeY", dispidIconSizeY),
      property_get<&Self::DispGetColourDepth>("ColourDepth", dispidColourDepth),
      property_put<&Self::DispPutColourDepth>("ColourDepth", dispidColourDepth),
      property_get<&Self::get_ImageCount>("ImageCount", dispidImageCount),
      method<&Self::RemoveImage>("RemoveImage", dispidRemoveImage, {"vKey"}),
      property_get<&Self::get_KeyExists>("KeyExists", dispidKeyExists, {"sKey"}),
      property_get<&Self::get_ItemIndex>("ItemIndex", dispidItemIndex, {"vKey"}),
      property_get<&Self::get_ItemKey>("ItemKey", dispidItemKey, {"iIndex"}),
      property_put<&Self::put_ItemKey>("ItemKey", dispidItemKey, {"iIndex"}),
      property_get<&Self::get_ItemPicture>("ItemPicture", dispidItemPicture, {"vKey"}),
      property_get<&Self::get_ItemCopyOfIcon>("ItemCopyOfIcon", dispidItemCopyOfIcon, {"vKey"}),
      method<&Self::Clear>("Clear", dispidClear),
      method<&Self::DispAddFromFile>("AddFromFile", dispidAddFromFile,
                                     {"sfileName", "iType", opt("vKey"), opt("bMapSysColors", Variant(false)),
                                      opt("lBackColor", Variant(kNoColour)), opt("vKeyAfter")}),
      method<&Self::DispAddFromResourceID>("AddFromResourceID", dispidAddFromResourceID,
                                           {"lID", "hInst", "iType", opt("vKey"), opt("bMapSysColors", Variant(false)),
                                            opt("lBackColor", Variant(kNoColour)), opt("vKeyAfter")}),
      method<&Self::DispAddFromHandle>(
          "AddFromHandle", dispidAddFromHandle,
          {"hImage", "iType", opt("vKey"), opt("lBackColor", Variant(kNoColour)), opt("vKeyAfter")}),
      method<&Self::AddFromPictureBox>("AddFromPictureBox", dispidAddFromPictureBox,
                                       {"hdc", "pic", opt("vKey"), opt("LeftPixels", Variant(LONG{0})),
                                        opt("TopPixels", Variant(LONG{0})), opt("lBackColor", Variant(kNoColour))}),
      property_get<&Self::get_hIml>("hIml", dispidhIml),
      property_get<&Self::get_ImagePictureStrip>(
          "ImagePictureStrip", dispidImagePictureStrip,
          {opt("vStartKey"), opt("vEndKey"),
           opt("oBackColor", Variant(static_cast<LONG>(runtime::forms::rtButtonFace)))}),
      method<&Self::IconToPicture>("IconToPicture", dispidIconToPicture, {"hIcon"}),
      method<&Self::BitmapToPicture>("BitmapToPicture", dispidBitmapToPicture, {"hBmp"}),
      method<&Self::TranslateColor>("TranslateColor", dispidTranslateColor, {"clr", opt("hPal", Variant(LONG{0}))}),
  };
  return table;
}

}  // namespace vlcore
