// Pictures (StdPicture, IPictureDisp): loaded from a file or from the program's resources, and
// drawn by the controls that show them (PictureBox, Image, CommandButton with a graphical style).
//
//   ComPtr<IPictureDisp> logo = LoadResPicture(101, rtResBitmap);
//   ComPtr<IPictureDisp> icon = LoadResPicture(8, rtResIcon);
//   ComPtr<IPictureDisp> page = LoadPicture("/usr/share/icons/page.png");
#pragma once

#include <olectl.h>

#include "runtime/com/com_ptr.h"

#include <string_view>

namespace runtime::forms {

// A bitmap (rtResBitmap), icon (rtResIcon) or cursor (rtResCursor) resource of the program by
// number; a missing one raises 326 "Resource with identifier 'N' not found".
com::ComPtr<IPictureDisp> LoadResPicture(int id, int type);
// A picture file (BMP, ICO, CUR, PNG); an empty name gives an empty picture (Nothing).
com::ComPtr<IPictureDisp> LoadPicture(std::string_view file);

// The picture's size in pixels (0, 0 for none).
SIZE picture_size(IUnknown* picture);
// Draws the picture into a pixel rectangle of a DC.
void render_picture(HDC dc, IUnknown* picture, int x, int y, int cx, int cy);

}  // namespace runtime::forms
