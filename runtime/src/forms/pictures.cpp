/*
 * Turns resource bitmaps, icons and cursors, or a picture file, into OLE picture objects, and
 * measures and draws any object that answers to IPicture. Sizes come from the picture in HIMETRIC
 * units (hundredths of a millimetre) and are scaled by the screen's dots per inch, so picture_size
 * and render_picture work in the screen's pixels. The loaders raise runtime errors, while the
 * measuring and drawing helpers do nothing for a null or non-picture object.
 */
#include "runtime/forms/pictures.h"

#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/constants.h"

#include <platform/screen.h>
#include <winbase.h>
#include <winuser.h>

#include <cmath>
#include <string>

namespace runtime::forms {
namespace {

// 2540 HIMETRIC units make one inch, so at 96 dpi a picture 2540 units wide measures 2540 * 96 /
// 2540 = 96 pixels.
constexpr double kHimetricPerInch = 2540.0;

// Null when the object is null or does not support IPicture, so callers test the result rather
// than an HRESULT.
com::ComPtr<IPicture> picture_of(IUnknown* object) {
  com::ComPtr<IPicture> picture;
  if (object) object->QueryInterface(IID_IPicture, picture.put_void());
  return picture;
}

}  // namespace

com::ComPtr<IPictureDisp> LoadResPicture(int id, int type) {
  // Any type other than bitmap, icon or cursor is rejected before any resource is looked up.
  if (type != rtResBitmap && type != rtResIcon && type != rtResCursor) raise(kErrInvalidProcedureCall);
  HINSTANCE module = GetModuleHandleA(nullptr);
  LPCSTR name = MAKEINTRESOURCEA(id);
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof(desc);
  if (type == rtResBitmap) {
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, 0));
    if (!desc.bmp.hbitmap)
      raise(kErrResourceNotFound, {}, "Resource with identifier '" + std::to_string(id) + "' not found");
  } else {
    // Cursors are wrapped as icon pictures; only the kind of image loaded differs.
    desc.picType = PICTYPE_ICON;
    UINT kind = type == rtResIcon ? IMAGE_ICON : IMAGE_CURSOR;
    desc.icon.hicon = static_cast<HICON>(LoadImageA(module, name, kind, 0, 0, LR_DEFAULTSIZE));
    if (!desc.icon.hicon)
      raise(kErrResourceNotFound, {}, "Resource with identifier '" + std::to_string(id) + "' not found");
  }
  com::ComPtr<IPictureDisp> picture;
  // TRUE hands the handle to the picture, which frees it when the picture is released.
  HRESULT hr = OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void());
  if (FAILED(hr)) {
    // On failure the picture never took the handle, so it is freed here before the error is
    // raised.
    if (type == rtResBitmap) DeleteObject(desc.bmp.hbitmap);
    else DestroyIcon(desc.icon.hicon);
    com::check(hr);
  }
  return picture;
}

com::ComPtr<IPictureDisp> LoadPicture(std::string_view file) {
  // An empty name gives a null picture rather than an error.
  if (file.empty()) return {};
  com::Variant name(file);
  com::ComPtr<IPictureDisp> picture;
  IDispatch* raw = nullptr;
  com::check(OleLoadPictureFile(name, &raw));
  if (raw) {
    // If the loaded object lacks IPictureDisp, the result stays null.
    raw->QueryInterface(IID_IPictureDisp, picture.put_void());
    raw->Release();
  }
  return picture;
}

SIZE picture_size(IUnknown* object) {
  com::ComPtr<IPicture> picture = picture_of(object);
  if (!picture) return SIZE{0, 0};
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  const int dpi_x = platform::screen_dpi(LOGPIXELSX);
  const int dpi_y = platform::screen_dpi(LOGPIXELSY);
  // Rounded to the nearest pixel: 1000 HIMETRIC at 96 dpi is 37.8, so 38.
  return SIZE{static_cast<LONG>(std::lround(w * dpi_x / kHimetricPerInch)),
              static_cast<LONG>(std::lround(h * dpi_y / kHimetricPerInch))};
}

void render_picture(HDC dc, IUnknown* object, int x, int y, int cx, int cy) {
  com::ComPtr<IPicture> picture = picture_of(object);
  // A null or non-picture object, or an empty or negative target size, draws nothing.
  if (!picture || cx <= 0 || cy <= 0) return;
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  // The source rectangle runs upwards from the picture's bottom edge.
  picture->Render(dc, x, y, cx, cy, 0, h, w, -h, nullptr);
}

}  // namespace runtime::forms
