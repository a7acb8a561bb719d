// A keyed image list: a common-controls image list (always with a mask) with an optional text
// key for every image. Images are named by a 1-based number or by key; the indexes the list
// hands out (ItemIndex) are 0-based. Other controls use the list itself through hIml.
//
// A number or key that names no image raises "Subscript out of range" with the
// source "vlcore.wraxImageList"; without a list (before Create) no image exists, so every
// member that resolves a key raises it. A system call that fails (a file that does not load,
// an image the list refuses) gives a False or 0 result, never an error.
//
// Keys are unique: a key that another image already holds is refused. The add methods then add
// nothing and return False (0); ItemKey write raises "This key is already associated with
// an element of this collection" and leaves the keys as they were. Empty keys mean "no
// key": they never clash and never name an image.
#pragma once

#include "oleauto.h"
#include "olectl.h"
#include "vlcore/vlcore_enums.h"

struct _vlWRAXImageList : IDispatch {
  // The device context ImagePictureStrip makes its bitmap compatible with; 0 at creation.
  virtual HRESULT STDMETHODCALLTYPE put_OwnerHDC(LONG hdc) = 0;
  // The bits per pixel of the display, as a number (24, 32, ...).
  virtual HRESULT STDMETHODCALLTYPE get_SystemColourDepth(eilColourDepth* depth) = 0;
  // eilSwap exchanges the two images; eilCopy copies the source image onto the destination's
  // place. The two keys change places in both modes, so after a swap each key still names its
  // own image and after a copy both keys name the source image. When the list refuses the
  // operation nothing changes, keys included. Pass eilSwap for the default.
  virtual HRESULT STDMETHODCALLTYPE SwapOrCopyImage(VARIANT vKeySrc, VARIANT vKeyDst, eilSwapTypes eSwap) = 0;
  // Destroys the list and makes a new, empty one with IconSizeX, IconSizeY and ColourDepth;
  // False when the system makes none (then no list exists).
  virtual HRESULT STDMETHODCALLTYPE Create(VARIANT_BOOL* created) = 0;
  // Destroys the list and forgets every key.
  virtual HRESULT STDMETHODCALLTYPE Destroy() = 0;
  // Draws an image transparently at (xPixels, yPixels): blended 50 % with the highlight colour
  // when bSelected, blended with oCutDitherColour when bCut (that colour is an OLE colour; the
  // system window colour, &H80000005, is the usual one), embossed and greyed when bDisabled.
  // hExternalIml, when not 0, is drawn from instead of this list (the number or key is still
  // resolved in this list; the disabled look always draws from this list). Defaults: False,
  // False, False, &H80000005, 0.
  virtual HRESULT STDMETHODCALLTYPE DrawImage(VARIANT vKey, LONG hdc, SHORT xPixels, SHORT yPixels, VARIANT bSelected,
                                              VARIANT bCut, VARIANT bDisabled, LONG oCutDitherColour,
                                              LONG hExternalIml) = 0;
  // Image size in pixels (16 by 16 at creation) and colour depth (ILC_COLOR at creation); a
  // change takes effect at the next Create.
  virtual HRESULT STDMETHODCALLTYPE get_IconSizeX(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IconSizeX(LONG pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IconSizeY(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IconSizeY(LONG pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ColourDepth(eilColourDepth* depth) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ColourDepth(eilColourDepth depth) = 0;
  // The number of images; 0 without a list.
  virtual HRESULT STDMETHODCALLTYPE get_ImageCount(SHORT* count) = 0;
  // Removes the image and its key; the images after it move down one place with their keys.
  // When the list refuses the removal nothing changes.
  virtual HRESULT STDMETHODCALLTYPE RemoveImage(VARIANT vKey) = 0;
  // True when an image holds the key exactly (case-sensitive); False for an empty key.
  virtual HRESULT STDMETHODCALLTYPE get_KeyExists(BSTR sKey, VARIANT_BOOL* exists) = 0;
  // The 0-based index of an image: a number (or a text that reads as one) from 1 to ImageCount
  // names that image; anything else is compared with the keys exactly.
  virtual HRESULT STDMETHODCALLTYPE get_ItemIndex(VARIANT vKey, LONG* index) = 0;
  // The key of image iIndex (1-based) as a String, empty when it has none. Writing stores the
  // value as text (empty clears the key).
  virtual HRESULT STDMETHODCALLTYPE get_ItemKey(LONG iIndex, VARIANT* key) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ItemKey(LONG iIndex, VARIANT key) = 0;
  // A picture object holding a copy of the image as an icon; Nothing when none can be made.
  virtual HRESULT STDMETHODCALLTYPE get_ItemPicture(VARIANT vKey, IPictureDisp** picture) = 0;
  // A copy of the image as an icon handle, which the caller destroys (DestroyIcon).
  virtual HRESULT STDMETHODCALLTYPE get_ItemCopyOfIcon(VARIANT vKey, LONG* hIcon) = 0;
  // Creates the list again: empty, with the current settings.
  virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
  // Loads a bitmap, icon or cursor file at its own size and adds it (AddFromHandle); -1 when
  // added, 0 otherwise. Pass VARIANT_FALSE and -1 for the defaults of bMapSysColors and
  // lBackColor, and a missing VARIANT (VT_ERROR, DISP_E_PARAMNOTFOUND) for an omitted key.
  virtual HRESULT STDMETHODCALLTYPE AddFromFile(BSTR sfileName, ImageTypes iType, VARIANT vKey,
                                                VARIANT_BOOL bMapSysColors, LONG lBackColor, VARIANT vKeyAfter,
                                                LONG* added) = 0;
  // Loads resource lID of module hInst (0: a system image) and adds it: icons and cursors at
  // IconSizeX by IconSizeY, bitmaps at their own size; -1 when added, 0 otherwise.
  virtual HRESULT STDMETHODCALLTYPE AddFromResourceID(LONG lID, LONG hInst, ImageTypes iType, VARIANT vKey,
                                                      VARIANT_BOOL bMapSysColors, LONG lBackColor, VARIANT vKeyAfter,
                                                      LONG* added) = 0;
  // Adds a copy of a bitmap (made transparent where it has the colour lBackColor, an RGB
  // value; -1 takes the colour of its top-left pixel), an icon or a cursor; the caller keeps
  // hImage. With vKeyAfter (not the number 0) the new image goes to the place of the image it
  // names, which moves up one place with those after it; else it is appended. vKey becomes
  // the new image's key. False when nothing was added: no list, a 0 handle, an unknown type, a
  // key another image holds, or an image the list refuses.
  virtual HRESULT STDMETHODCALLTYPE AddFromHandle(LONG hImage, ImageTypes iType, VARIANT vKey, LONG lBackColor,
                                                  VARIANT vKeyAfter, VARIANT_BOOL* added) = 0;
  // Adds an IconSizeX by IconSizeY image copied from hdc at (LeftPixels, TopPixels), no further
  // than the width and height of the picture box's Picture, over a background of lBackColor
  // (an OLE colour; -1: the colour of the top-left pixel of the picture box's own hDC), which
  // is also the mask colour. pic is the picture box, read late bound (hDC, Picture.Handle).
  // Appends; -1 when added, 0 otherwise.
  virtual HRESULT STDMETHODCALLTYPE AddFromPictureBox(LONG hdc, IDispatch* pic, VARIANT vKey, LONG LeftPixels,
                                                      LONG TopPixels, LONG lBackColor, LONG* added) = 0;
  // The image-list handle; 0 without a list.
  virtual HRESULT STDMETHODCALLTYPE get_hIml(LONG* himl) = 0;
  // A bitmap picture ImageCount x IconSizeX wide and IconSizeY high, filled with oBackColor
  // (an OLE colour; &H8000000F, the button face, is the usual one), with the images from
  // vStartKey (default the first) to vEndKey (default the last) each at its own index x
  // IconSizeX; Nothing unless that range holds at least two images.
  virtual HRESULT STDMETHODCALLTYPE get_ImagePictureStrip(VARIANT vStartKey, VARIANT vEndKey, LONG oBackColor,
                                                          IPictureDisp** picture) = 0;
  // Picture objects that take over the handle (they destroy it when released); Nothing for 0.
  virtual HRESULT STDMETHODCALLTYPE IconToPicture(LONG hIcon, IPictureDisp** picture) = 0;
  virtual HRESULT STDMETHODCALLTYPE BitmapToPicture(LONG hBmp, IPictureDisp** picture) = 0;
  // The RGB value of an OLE colour with the palette (null or 0: none); -1 when it has none.
  virtual HRESULT STDMETHODCALLTYPE TranslateColor(LONG clr, LONG* hPal, LONG* rgb) = 0;

  // Dispatch identifiers for late binding, in slot order.
  enum : DISPID {
    dispidOwnerHDC = 1,
    dispidSystemColourDepth = 2,
    dispidSwapOrCopyImage = 3,
    dispidCreate = 4,
    dispidDestroy = 5,
    dispidDrawImage = 6,
    dispidIconSizeX = 7,
    dispidIconSizeY = 8,
    dispidColourDepth = 9,
    dispidImageCount = 10,
    dispidRemoveImage = 11,
    dispidKeyExists = 12,
    dispidItemIndex = 13,
    dispidItemKey = 14,
    dispidItemPicture = 15,
    dispidItemCopyOfIcon = 16,
    dispidClear = 17,
    dispidAddFromFile = 18,
    dispidAddFromResourceID = 19,
    dispidAddFromHandle = 20,
    dispidAddFromPictureBox = 21,
    dispidhIml = 22,
    dispidImagePictureStrip = 23,
    dispidIconToPicture = 24,
    dispidBitmapToPicture = 25,
    dispidTranslateColor = 26,
  };

 protected:
  ~_vlWRAXImageList() = default;
};
DECLARE_INTERFACE_IID(_vlWRAXImageList, "2CDC6C82-759B-11D3-9F15-0080AD2E8A32");
using vlWRAXImageList = _vlWRAXImageList;
