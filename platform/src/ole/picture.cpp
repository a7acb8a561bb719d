// Picture objects: a bitmap or an icon with its size in HIMETRIC, drawn into any DC, reached
// through IPicture and late bound through IPictureDisp.
#include <olectl.h>
#include <winbase.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <new>

#include "ole/dispatch_support.h"
#include "platform/com_object.h"
#include "ole/screen_metrics.h"

namespace {

using platform::ole::DispatchArgs;
using platform::ole::DispatchName;

// The names GetIDsOfNames accepts, compared ignoring ASCII case.
constexpr std::array<DispatchName, 6> kPictureNames{{
    {"Handle", DISPID_PICT_HANDLE},
    {"hPal", DISPID_PICT_HPAL},
    {"Type", DISPID_PICT_TYPE},
    {"Width", DISPID_PICT_WIDTH},
    {"Height", DISPID_PICT_HEIGHT},
    {"Render", DISPID_PICT_RENDER},
}};
// Render's ten parameters; the last one, the bounds, may be left off in a late-bound call.
constexpr UINT kRenderArgs = 10;

template <class H>
OLE_HANDLE to_ole_handle(H handle) {
  // Handles pass through uintptr_t because OLE_HANDLE is an integer type.
  return OLE_HANDLE(reinterpret_cast<uintptr_t>(handle));
}
template <class H>
H from_ole_handle(OLE_HANDLE value) {
  return reinterpret_cast<H>(uintptr_t(value));
}

bool bitmap_size(HBITMAP hbm, SIZE& size) {
  BITMAP bm{};
  // A null, non-bitmap or unreadable handle answers false and leaves size untouched.
  if (!hbm || GetObjectType(hbm) != OBJ_BITMAP || GetObjectA(hbm, sizeof bm, &bm) == 0) return false;
  size = SIZE{bm.bmWidth, bm.bmHeight};
  return true;
}

// An icon's size from its bitmaps; a monochrome icon's mask holds the AND and XOR halves.
bool icon_size(HICON icon, SIZE& size) {
  ICONINFO info{};
  // GetIconInfo gives the caller copies of the icon's bitmaps, which is why both are deleted
  // below.
  if (!icon || !GetIconInfo(icon, &info)) return false;
  bool ok;
  if (info.hbmColor) {
    ok = bitmap_size(info.hbmColor, size);
  } else {
    ok = bitmap_size(info.hbmMask, size);
    // A 32x64 mask, for example, gives an icon 32 pixels high.
    size.cy /= 2;
  }
  // Deleted on both paths, whether or not the size could be read.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return ok;
}

// A null palette counts as valid: it means the picture has none.
bool valid_palette(HPALETTE hpal) { return !hpal || GetObjectType(hpal) == OBJ_PAL; }

class Picture final : public platform::com::Object<Picture, IPicture, IPictureDisp> {
 public:
  Picture(SHORT type, HGDIOBJ handle, HPALETTE hpal, SIZE pixels)
      : type_(type), handle_(handle), hpal_(hpal), pixels_(pixels) {
    // The HIMETRIC size is derived here and again in PictureChanged; Width and Height report it.
    himetric_ = SIZE{platform::ole::pixels_to_himetric_x(pixels.cx), platform::ole::pixels_to_himetric_y(pixels.cy)};
  }

  // Called only after the caller has its interface, so the destructor frees the handle only when
  // fOwn was set and creation succeeded.
  void take_ownership() { own_ = true; }

  // ---- IPicture ----
  HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* pHandle) override {
    if (!pHandle) return E_POINTER;
    *pHandle = to_ole_handle(handle_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_hPal(OLE_HANDLE* phPal) override {
    if (!phPal) return E_POINTER;
    *phPal = to_ole_handle(hpal_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Type(SHORT* pType) override {
    if (!pType) return E_POINTER;
    *pType = type_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* pWidth) override {
    if (!pWidth) return E_POINTER;
    *pWidth = himetric_.cx;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* pHeight) override {
    if (!pHeight) return E_POINTER;
    *pHeight = himetric_.cy;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                   OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                   LPCRECT) override {
    // GetObjectType answers 0 for a handle that is not a GDI object.
    if (!hDC || GetObjectType(hDC) == 0) return E_INVALIDARG;
    if (cx == 0 || cy == 0) return S_OK;  // an empty target shows nothing
    switch (type_) {
      case PICTYPE_BITMAP: return render_bitmap(hDC, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
      case PICTYPE_ICON: return render_icon(hDC, x, y, cx, cy);
      default: return S_OK;  // an empty picture has nothing to draw
    }
  }
  HRESULT STDMETHODCALLTYPE set_hPal(OLE_HANDLE hPal) override {
    HPALETTE hpal = from_ole_handle<HPALETTE>(hPal);
    if (!valid_palette(hpal)) return E_INVALIDARG;
    // The palette is checked before the type, so a bad palette on an icon answers E_INVALIDARG
    // rather than E_FAIL.
    if (type_ != PICTYPE_BITMAP) return E_FAIL;  // only a bitmap has a palette
    hpal_ = hpal;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CurDC(HDC* phDC) override {
    // Answers the DC last given to SelectPicture, null before any.
    if (!phDC) return E_POINTER;
    *phDC = cur_dc_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) override {
    if (type_ != PICTYPE_BITMAP) return E_FAIL;
    if (!hDCIn) return E_INVALIDARG;
    // Null and HGDI_ERROR both mean the bitmap was not selected; cur_dc_ is then left as it was.
    HGDIOBJ previous = SelectObject(hDCIn, handle_);
    if (!previous || previous == HGDI_ERROR) return E_FAIL;
    // The caller gets the DC the picture was in before and the bitmap that hDCIn held, so it can
    // select that bitmap back.
    if (phDCOut) *phDCOut = cur_dc_;
    if (phBmpOut) *phBmpOut = to_ole_handle(previous);
    cur_dc_ = hDCIn;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_KeepOriginalFormat(BOOL* pKeep) override {
    if (!pKeep) return E_POINTER;
    *pKeep = keep_original_format_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_KeepOriginalFormat(BOOL keep) override {
    keep_original_format_ = keep ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PictureChanged() override {
    SIZE size{};
    // An empty picture keeps ok true and gets a zero size.
    bool ok = type_ == PICTYPE_BITMAP ? bitmap_size(static_cast<HBITMAP>(handle_), size)
              : type_ == PICTYPE_ICON ? icon_size(static_cast<HICON>(handle_), size)
                                      : true;
    if (!ok) return E_FAIL;
    pixels_ = size;
    himetric_ = SIZE{platform::ole::pixels_to_himetric_x(size.cx), platform::ole::pixels_to_himetric_y(size.cy)};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SaveAsFile(LPSTREAM, BOOL, LONG* pCbSize) override {
    // Saving is not offered, but the size out parameter is still zeroed.
    if (pCbSize) *pCbSize = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Attributes(DWORD* pDwAttr) override {
    // Icons report PICTURE_TRANSPARENT; bitmaps and empty pictures report no attributes.
    if (!pDwAttr) return E_POINTER;
    *pDwAttr = type_ == PICTYPE_ICON ? PICTURE_TRANSPARENT : 0;
    return S_OK;
  }

  // ---- IDispatch (the type information answers are the object base's) ----
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                          DISPID* rgDispId) override {
    return platform::ole::ids_of_names(kPictureNames, riid, rgszNames, cNames, rgDispId);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    DispatchArgs args(pDispParams, puArgErr);
    switch (dispIdMember) {
      // Handle and hPal come back as VT_I4 holding the handle's integer value.
      case DISPID_PICT_HANDLE: return invoke_get(wFlags, args, pVarResult, LONG(to_ole_handle(handle_)));
      case DISPID_PICT_HPAL:
        if (platform::ole::is_put(wFlags)) return invoke_put_hpal(args, pExcepInfo);
        return invoke_get(wFlags, args, pVarResult, LONG(to_ole_handle(hpal_)));
      case DISPID_PICT_TYPE:
        // Type is read-only: any put, or a call with neither the get nor the method flag, is not
        // found.
        if (platform::ole::is_put(wFlags) || !platform::ole::is_get(wFlags)) return DISP_E_MEMBERNOTFOUND;
        if (HRESULT hr = args.expect_call(0, 0); FAILED(hr)) return hr;
        platform::ole::set_result(pVarResult, type_);
        return S_OK;
      case DISPID_PICT_WIDTH: return invoke_get(wFlags, args, pVarResult, himetric_.cx);
      case DISPID_PICT_HEIGHT: return invoke_get(wFlags, args, pVarResult, himetric_.cy);
      case DISPID_PICT_RENDER:
        // Render answers only a method call; a property get or put on it is not found.
        if (!(wFlags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        return invoke_render(args, pVarResult, pExcepInfo);
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  ~Picture() override {
    // Without take_ownership, the handle stays with whoever created the picture.
    if (!own_) return;
    if (type_ == PICTYPE_BITMAP) DeleteObject(handle_);
    if (type_ == PICTYPE_ICON) DestroyIcon(static_cast<HICON>(handle_));
  }

  // A source rectangle in HIMETRIC, y upwards from the bottom edge, as source pixels.
  HRESULT render_bitmap(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc) {
    // MulDiv divides by these extents, so a picture with no extent draws nothing.
    if (himetric_.cx <= 0 || himetric_.cy <= 0) return S_OK;
    int sx = MulDiv(xSrc, pixels_.cx, himetric_.cx);
    int sw = MulDiv(cxSrc, pixels_.cx, himetric_.cx);
    // HIMETRIC y counts up from the bottom. With 100x50 pixels, 2000x1000 HIMETRIC, ySrc 1000 and
    // cySrc -1000, sy = 50 - 50 = 0 and sh = 50, so the copy runs from the top row downwards.
    int sy = pixels_.cy - MulDiv(ySrc, pixels_.cy, himetric_.cy);
    int sh = -MulDiv(cySrc, pixels_.cy, himetric_.cy);
    // A source extent that rounds to zero pixels draws nothing.
    if (sw == 0 || sh == 0) return S_OK;
    // A bitmap selected into a DC through SelectPicture is drawn from there: GDI selects a
    // bitmap into one memory DC at a time.
    HDC source = cur_dc_ && GetCurrentObject(cur_dc_, OBJ_BITMAP) == handle_ ? cur_dc_ : nullptr;
    HDC memory = nullptr;
    HGDIOBJ previous = nullptr;
    if (!source) {
      memory = CreateCompatibleDC(hdc);
      if (!memory) return E_OUTOFMEMORY;
      // Taken when cur_dc_ no longer holds the bitmap; a failed select returns E_FAIL with the
      // memory DC already freed.
      previous = SelectObject(memory, handle_);
      if (!previous || previous == HGDI_ERROR) {
        DeleteDC(memory);
        return E_FAIL;
      }
      source = memory;
    }
    // BitBlt is used only for an unflipped copy at the same size; any scaling or negative extent
    // goes to StretchBlt, which mirrors when the signs of source and target differ.
    BOOL ok = (cx == sw && cy == sh && sw > 0 && sh > 0)
                  ? BitBlt(hdc, x, y, cx, cy, source, sx, sy, SRCCOPY)
                  : StretchBlt(hdc, x, y, cx, cy, source, sx, sy, sw, sh, SRCCOPY);
    if (memory) {
      // The memory DC gets its old bitmap back before deletion, so the picture's bitmap is not
      // left selected in it.
      SelectObject(memory, previous);
      DeleteDC(memory);
    }
    return ok ? S_OK : E_FAIL;
  }

  // Icons are drawn whole into the target rectangle; a negative extent moves the rectangle's
  // origin instead of mirroring, since icons have no mirrored form.
  HRESULT render_icon(HDC hdc, LONG x, LONG y, LONG cx, LONG cy) {
    // For x 10 and cx -32, the icon is drawn from x -22 with width 32.
    if (cx < 0) {
      x += cx;
      cx = -cx;
    }
    if (cy < 0) {
      y += cy;
      cy = -cy;
    }
    return DrawIconEx(hdc, x, y, static_cast<HICON>(handle_), cx, cy, 0, nullptr, DI_NORMAL) ? S_OK : E_FAIL;
  }

  HRESULT invoke_get(WORD flags, const DispatchArgs& args, VARIANT* result, LONG value) {
    // Accepts DISPATCH_METHOD or DISPATCH_PROPERTYGET, and only with no arguments.
    if (platform::ole::is_put(flags) || !platform::ole::is_get(flags)) return DISP_E_MEMBERNOTFOUND;
    if (HRESULT hr = args.expect_call(0, 0); FAILED(hr)) return hr;
    platform::ole::set_result(result, value);
    return S_OK;
  }

  HRESULT invoke_put_hpal(const DispatchArgs& args, EXCEPINFO* excepinfo) {
    if (HRESULT hr = args.expect_put(); FAILED(hr)) return hr;
    LONG value = 0;
    // The palette arrives as a Long holding the handle's value.
    if (HRESULT hr = args.get_long(0, value); FAILED(hr)) return hr;
    HRESULT hr = set_hPal(OLE_HANDLE(value));
    // A rejected palette, or a picture that is not a bitmap, is reported as a member failure
    // through EXCEPINFO.
    return FAILED(hr) ? platform::ole::member_failed(hr, excepinfo) : S_OK;
  }

  // Render hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, prcWBounds: all Longs. The bounds are for
  // metafiles and, being an address, are never read from a late-bound call.
  HRESULT invoke_render(const DispatchArgs& args, VARIANT* result, EXCEPINFO* excepinfo) {
    if (HRESULT hr = args.expect_call(kRenderArgs - 1, kRenderArgs); FAILED(hr)) return hr;
    // v[0] is the HDC's integer value; if any conversion fails, Render is never called and get has
    // already set puArgErr.
    LONG v[kRenderArgs - 1] = {};
    for (UINT i = 0; i < kRenderArgs - 1; ++i)
      if (HRESULT hr = args.get_long(i, v[i]); FAILED(hr)) return hr;
    HRESULT hr =
        Render(from_ole_handle<HDC>(OLE_HANDLE(v[0])), v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], nullptr);
    if (FAILED(hr)) return platform::ole::member_failed(hr, excepinfo);
    // Render returns nothing, so a requested result is left VT_EMPTY.
    if (result) VariantInit(result);
    return S_OK;
  }

  // One of the PICTYPE values; it chooses the drawing path, the destructor's free call and the
  // reported attributes.
  SHORT type_;
  HGDIOBJ handle_;
  HPALETTE hpal_;
  // pixels_ and himetric_ are set together, in the constructor and in PictureChanged, and
  // render_bitmap scales between them.
  SIZE pixels_;
  SIZE himetric_{};
  bool own_ = false;
  BOOL keep_original_format_ = FALSE;
  // Not owned; render_bitmap draws from it only while it still holds this bitmap.
  HDC cur_dc_ = nullptr;
};

// How many bytes of a PICTDESC a picture type needs.
size_t needed_size(UINT type) {
  switch (type) {
    // The bytes up to and including the type's member of the union; types with no handle need only
    // the header.
    case PICTYPE_BITMAP: return offsetof(PICTDESC, bmp) + sizeof(PICTDESC::bmp);
    case PICTYPE_ICON: return offsetof(PICTDESC, icon) + sizeof(PICTDESC::icon);
    default: return offsetof(PICTDESC, bmp);
  }
}

}  // namespace

HRESULT OleCreatePictureIndirect(LPPICTDESC lpPictDesc, REFIID riid, BOOL fOwn, LPVOID* lplpvObj) {
  if (!lplpvObj) return E_POINTER;
  *lplpvObj = nullptr;
  SHORT type = PICTYPE_UNINITIALIZED;
  HGDIOBJ handle = nullptr;
  HPALETTE hpal = nullptr;
  SIZE pixels{};
  if (lpPictDesc) {
    // A descriptor shorter than its type needs is refused before any union member is read; a null
    // descriptor makes an uninitialised picture.
    if (lpPictDesc->cbSizeofstruct < needed_size(lpPictDesc->picType)) return E_INVALIDARG;
    switch (lpPictDesc->picType) {
      case UINT(PICTYPE_UNINITIALIZED):
      case PICTYPE_NONE: type = SHORT(lpPictDesc->picType); break;
      case PICTYPE_BITMAP:
        // The bitmap must be readable and the palette null or real; the size comes from the bitmap
        // itself.
        if (!bitmap_size(lpPictDesc->bmp.hbitmap, pixels) || !valid_palette(lpPictDesc->bmp.hpal)) return E_INVALIDARG;
        type = PICTYPE_BITMAP;
        handle = lpPictDesc->bmp.hbitmap;
        hpal = lpPictDesc->bmp.hpal;
        break;
      case PICTYPE_ICON:
        if (!icon_size(lpPictDesc->icon.hicon, pixels)) return E_INVALIDARG;
        type = PICTYPE_ICON;
        handle = lpPictDesc->icon.hicon;
        break;
      default: return E_INVALIDARG;  // metafiles are not part of the platform
    }
  }
  platform::com::ComPtr<Picture> picture;
  try {
    picture = platform::com::make<Picture>(type, handle, hpal, pixels);
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
  // Ownership starts only once the caller has its interface: a failed call leaves the handle
  // with the caller.
  HRESULT hr = picture->QueryInterface(riid, lplpvObj);
  // With fOwn false, the picture never frees the handle.
  if (SUCCEEDED(hr) && fOwn) picture->take_ownership();
  return hr;
}
