// OLE controls support: colours (OLE_COLOR), picture objects (IPicture, IPictureDisp), standard
// font objects (IFont, IFontDisp), property change notification, and the functions that make
// and load them. Include it directly (windows.h does not, as on Windows).
//
// Pictures
//   PICTDESC desc{sizeof desc, PICTYPE_BITMAP};
//   desc.bmp.hbitmap = hbm;
//   IPictureDisp* pic = nullptr;
//   OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, (void**)&pic);   // pic owns hbm now
// With fOwn TRUE the picture deletes its bitmap (DeleteObject) or icon (DestroyIcon) when its
// last reference goes; with FALSE the caller keeps the handle and must keep it alive while the
// picture is used. A palette given with a bitmap always stays the caller's.
// Width and Height are HIMETRIC (0.01 mm): MulDiv(pixels, 2540, the screen's pixels per inch).
// Render's source rectangle is HIMETRIC measured upwards from the picture's bottom edge, so the
// whole picture drawn upright is (0, Height, Width, -Height); (0, 0, Width, Height) draws it
// upside down, as on Windows. Icons are always drawn whole, scaled to the target rectangle.
//
// Fonts
//   FONTDESC fd{sizeof fd, const_cast<LPOLESTR>("Tahoma"), {}, FW_NORMAL, ANSI_CHARSET};
//   fd.cySize.int64 = 82500;                       // 8.25 points: CY is points * 10000
//   IFont* font = nullptr;
//   OleCreateFontIndirect(&fd, IID_IFont, (void**)&font);
// IFont's Size is a CY, as on Windows. Through IDispatch (IFontDisp) Size is a Double in points,
// because the platform's variants do not convert currency; a put takes anything that converts
// to a Double. Setting Bold sets Weight to 700 (true) or 400 (false); Bold reads true when
// Weight is 550 or more. get_hFont hands out a font the object keeps (never delete it): its
// height is -(points * the ratio's logical units per inch / 72), rounded, with the ratio of
// SetRatio (the screen's pixels per inch to 2540 HIMETRIC per inch unless set). A font handed out
// stays valid until the next property change or the object's release; AddRefHfont keeps it
// until the matching ReleaseHfont.
// Property changes reach sinks connected to the IPropertyNotifySink connection point
// (OnChanged with the property's DISPID) and to the IFontEventsDisp one (FontChanged with the
// property's name).
#pragma once

#include "ocidl.h"
#include "oleauto.h"
#include "wingdi.h"

// ---- Types --------------------------------------------------------------------------------------

typedef DWORD OLE_COLOR;
typedef UINT OLE_HANDLE;  // a handle as a 32-bit value: platform handles are small table indices
typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;
typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;
typedef LONG OLE_XPOS_PIXELS;
typedef LONG OLE_YPOS_PIXELS;
typedef LONG OLE_XSIZE_PIXELS;
typedef LONG OLE_YSIZE_PIXELS;
typedef VARIANT_BOOL OLE_OPTEXCLUSIVE;
typedef VARIANT_BOOL OLE_CANCELBOOL;
typedef VARIANT_BOOL OLE_ENABLEDEFAULTBOOL;

struct IStream;  // picture streams are not offered: SaveAsFile answers E_NOTIMPL
typedef IStream* LPSTREAM;

// ---- Errors of controls (the runtime's error numbers on FACILITY_CONTROL) ------------------------

#define STD_CTL_SCODE(n) MAKE_HRESULT(1, FACILITY_CONTROL, n)
#ifndef CTL_E_ILLEGALFUNCTIONCALL
#define CTL_E_ILLEGALFUNCTIONCALL STD_CTL_SCODE(5)
#endif
#define CTL_E_OVERFLOW STD_CTL_SCODE(6)
#define CTL_E_OUTOFMEMORY STD_CTL_SCODE(7)
#define CTL_E_DIVISIONBYZERO STD_CTL_SCODE(11)
#define CTL_E_OUTOFSTRINGSPACE STD_CTL_SCODE(14)
#define CTL_E_OUTOFSTACKSPACE STD_CTL_SCODE(28)
#define CTL_E_BADFILENAMEORNUMBER STD_CTL_SCODE(52)
#define CTL_E_FILENOTFOUND STD_CTL_SCODE(53)
#define CTL_E_BADFILEMODE STD_CTL_SCODE(54)
#define CTL_E_FILEALREADYOPEN STD_CTL_SCODE(55)
#define CTL_E_DEVICEIOERROR STD_CTL_SCODE(57)
#define CTL_E_FILEALREADYEXISTS STD_CTL_SCODE(58)
#define CTL_E_BADRECORDLENGTH STD_CTL_SCODE(59)
#define CTL_E_DISKFULL STD_CTL_SCODE(61)
#define CTL_E_BADRECORDNUMBER STD_CTL_SCODE(63)
#define CTL_E_BADFILENAME STD_CTL_SCODE(64)
#define CTL_E_TOOMANYFILES STD_CTL_SCODE(67)
#define CTL_E_DEVICEUNAVAILABLE STD_CTL_SCODE(68)
#define CTL_E_PERMISSIONDENIED STD_CTL_SCODE(70)
#define CTL_E_DISKNOTREADY STD_CTL_SCODE(71)
#define CTL_E_PATHFILEACCESSERROR STD_CTL_SCODE(75)
#define CTL_E_PATHNOTFOUND STD_CTL_SCODE(76)
#define CTL_E_INVALIDPATTERNSTRING STD_CTL_SCODE(93)
#define CTL_E_INVALIDUSEOFNULL STD_CTL_SCODE(94)
#define CTL_E_INVALIDFILEFORMAT STD_CTL_SCODE(321)
#define CTL_E_INVALIDPROPERTYVALUE STD_CTL_SCODE(380)
#define CTL_E_INVALIDPROPERTYARRAYINDEX STD_CTL_SCODE(381)
#define CTL_E_SETNOTSUPPORTEDATRUNTIME STD_CTL_SCODE(382)
#define CTL_E_SETNOTSUPPORTED STD_CTL_SCODE(383)
#define CTL_E_NEEDPROPERTYARRAYINDEX STD_CTL_SCODE(385)
#define CTL_E_SETNOTPERMITTED STD_CTL_SCODE(387)
#define CTL_E_GETNOTSUPPORTEDATRUNTIME STD_CTL_SCODE(393)
#define CTL_E_GETNOTSUPPORTED STD_CTL_SCODE(394)
#define CTL_E_PROPERTYNOTFOUND STD_CTL_SCODE(422)
#define CTL_E_INVALIDCLIPBOARDFORMAT STD_CTL_SCODE(460)
#define CTL_E_INVALIDPICTURE STD_CTL_SCODE(481)
#define CTL_E_PRINTERERROR STD_CTL_SCODE(482)
#define CTL_E_CANTSAVEFILETOTEMP STD_CTL_SCODE(735)
#define CTL_E_SEARCHTEXTNOTFOUND STD_CTL_SCODE(744)
#define CTL_E_REPLACEMENTSTOOLONG STD_CTL_SCODE(746)

// ---- Property change notification ---------------------------------------------------------------

struct IPropertyNotifySink : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnChanged(DISPID dispID) = 0;
  // S_OK lets the change go ahead, S_FALSE refuses it.
  virtual HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID dispID) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};
typedef IPropertyNotifySink* LPPROPERTYNOTIFYSINK;
DECLARE_INTERFACE_IID(IPropertyNotifySink, "9BFBBC02-EFF1-101A-84ED-00AA00341D07");

// ---- Pictures -----------------------------------------------------------------------------------

#define PICTYPE_UNINITIALIZED (-1)
#define PICTYPE_NONE 0
#define PICTYPE_BITMAP 1
#define PICTYPE_METAFILE 2
#define PICTYPE_ICON 3
#define PICTYPE_ENHMETAFILE 4

#define PICTURE_SCALABLE 0x1
#define PICTURE_TRANSPARENT 0x2

#define DISPID_PICT_HANDLE 0
#define DISPID_PICT_HPAL 2
#define DISPID_PICT_TYPE 3
#define DISPID_PICT_WIDTH 4
#define DISPID_PICT_HEIGHT 5
#define DISPID_PICT_RENDER 6

// Metafiles are not part of the platform: a PICTDESC of a metafile type is refused.
struct PICTDESC {
  UINT cbSizeofstruct;
  UINT picType;
  union {
    struct {
      HBITMAP hbitmap;
      HPALETTE hpal;
    } bmp;
    struct {
      HANDLE hmeta;
      int xExt;
      int yExt;
    } wmf;
    struct {
      HICON hicon;
    } icon;
    struct {
      HANDLE hemf;
    } emf;
  };
};
typedef PICTDESC* LPPICTDESC;

struct IPicture : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* pHandle) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_hPal(OLE_HANDLE* phPal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Type(SHORT* pType) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  // (x, y, cx, cy): the target in the DC's logical units; (xSrc, ySrc, cxSrc, cySrc): the part
  // of the picture, HIMETRIC, y upwards from the bottom edge. pRcWBounds is for metafiles only.
  virtual HRESULT STDMETHODCALLTYPE Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                           OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                           LPCRECT pRcWBounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE set_hPal(OLE_HANDLE hPal) = 0;
  // The DC the picture's bitmap is selected into through SelectPicture (null when none).
  virtual HRESULT STDMETHODCALLTYPE get_CurDC(HDC* phDC) = 0;
  // Selects the bitmap into hDCIn; answers the DC it was selected into before and the bitmap
  // hDCIn held before. Bitmaps only (E_FAIL for other types).
  virtual HRESULT STDMETHODCALLTYPE SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_KeepOriginalFormat(BOOL* pKeep) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_KeepOriginalFormat(BOOL keep) = 0;
  // Reads the size again from the handle (after the caller changed the bitmap).
  virtual HRESULT STDMETHODCALLTYPE PictureChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveAsFile(LPSTREAM pStream, BOOL fSaveMemCopy, LONG* pCbSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attributes(DWORD* pDwAttr) = 0;

 protected:
  ~IPicture() = default;
};
typedef IPicture* LPPICTURE;
DECLARE_INTERFACE_IID(IPicture, "7BF80980-BF32-101A-8BBB-00AA00300CAB");

// The picture's dispatch interface: Handle (DISPID 0, the default value, read-only), hPal
// (read and write), Type, Width, Height (read-only) and the method Render with the arguments
// of IPicture::Render (hdc and the other values as Longs; the last one is ignored).
struct IPictureDisp : IDispatch {
 protected:
  ~IPictureDisp() = default;
};
typedef IPictureDisp* LPPICTUREDISP;
DECLARE_INTERFACE_IID(IPictureDisp, "7BF80981-BF32-101A-8BBB-00AA00300CAB");

// ---- Fonts --------------------------------------------------------------------------------------

#define DISPID_FONT_NAME 0
#define DISPID_FONT_SIZE 2
#define DISPID_FONT_BOLD 3
#define DISPID_FONT_ITALIC 4
#define DISPID_FONT_UNDER 5
#define DISPID_FONT_STRIKE 6
#define DISPID_FONT_WEIGHT 7
#define DISPID_FONT_CHARSET 8
#define DISPID_FONT_CHANGED 9

struct FONTDESC {
  UINT cbSizeofstruct;
  LPOLESTR lpstrName;
  CY cySize;  // points * 10000
  SHORT sWeight;
  SHORT sCharset;
  BOOL fItalic;
  BOOL fUnderline;
  BOOL fStrikethrough;
};
typedef FONTDESC* LPFONTDESC;

// OLE strings are UTF-8 here, so the OLE text metrics are the ANSI ones.
typedef TEXTMETRICA TEXTMETRICOLE;
typedef TEXTMETRICOLE* LPTEXTMETRICOLE;

struct IFont : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Size(CY* pSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Size(CY size) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bold(BOOL* pBold) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Bold(BOOL bold) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Italic(BOOL* pItalic) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Italic(BOOL italic) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Underline(BOOL* pUnderline) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Underline(BOOL underline) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Strikethrough(BOOL* pStrikethrough) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Strikethrough(BOOL strikethrough) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Weight(SHORT* pWeight) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Weight(SHORT weight) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Charset(SHORT* pCharset) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Charset(SHORT charset) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_hFont(HFONT* phFont) = 0;
  // An independent font object with the same properties and ratio, and no connected sinks.
  virtual HRESULT STDMETHODCALLTYPE Clone(IFont** ppFont) = 0;
  // S_OK when the other font has the same properties (name compared ignoring case), S_FALSE else.
  virtual HRESULT STDMETHODCALLTYPE IsEqual(IFont* pFontOther) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRatio(LONG cyLogical, LONG cyHimetric) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryTextMetrics(TEXTMETRICOLE* pTM) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddRefHfont(HFONT hFont) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReleaseHfont(HFONT hFont) = 0;
  // Accepted and not kept: fonts are realised for the screen and scaled by SetRatio.
  virtual HRESULT STDMETHODCALLTYPE SetHdc(HDC hDC) = 0;

 protected:
  ~IFont() = default;
};
typedef IFont* LPFONT;
DECLARE_INTERFACE_IID(IFont, "BEF6E002-A874-101A-8BBA-00AA00300CAB");

// The font's dispatch interface: Name (DISPID 0, the default value), Size (a Double in points),
// Bold, Italic, Underline, Strikethrough (Booleans), Weight, Charset (Integers).
struct IFontDisp : IDispatch {
 protected:
  ~IFontDisp() = default;
};
typedef IFontDisp* LPFONTDISP;
DECLARE_INTERFACE_IID(IFontDisp, "BEF6E003-A874-101A-8BBA-00AA00300CAB");

// The font's event interface: FontChanged (DISPID_FONT_CHANGED) with the property's name.
struct IFontEventsDisp : IDispatch {
 protected:
  ~IFontEventsDisp() = default;
};
DECLARE_INTERFACE_IID(IFontEventsDisp, "4EF6100A-AF88-11D0-9846-00C04FC29993");

DEFINE_GUID(CLSID_StdFont, 0x0be35203, 0x8f91, 0x11ce, 0x9d, 0xe3, 0x00, 0xaa, 0x00, 0x4b, 0xb8, 0x51);
DEFINE_GUID(CLSID_StdPicture, 0x0be35204, 0x8f91, 0x11ce, 0x9d, 0xe3, 0x00, 0xaa, 0x00, 0x4b, 0xb8, 0x51);

// ---- Functions ----------------------------------------------------------------------------------

// Translates an OLE colour to a COLORREF:
//   0x00bbggrr              the colour itself;
//   0x800000nn              GetSysColor(nn); E_INVALIDARG when nn is not a system colour index;
//   0x0100iiii              the palette index itself, when iiii is an entry of hpal (E_INVALIDARG
//                           without a palette or for an index past its end);
//   0x02bbggrr              the palette-relative colour itself;
// any other high byte, or bits set where the form has none, is E_INVALIDARG. lpcolorref may be
// null to test whether a colour translates.
PLATFORM_API HRESULT OleTranslateColor(OLE_COLOR clr, HPALETTE hpal, COLORREF* lpcolorref);

// A picture object from a description (null: an uninitialized picture). fOwn: see above. Fails
// with E_INVALIDARG for a size field that is too small, a metafile type, or a handle that is not
// a live bitmap (PICTYPE_BITMAP) or icon (PICTYPE_ICON); the caller then keeps the handle.
PLATFORM_API HRESULT OleCreatePictureIndirect(LPPICTDESC lpPictDesc, REFIID riid, BOOL fOwn, LPVOID* lplpvObj);

// A font object from a description (null: the standard font, "MS Sans Serif" 8.25 points,
// weight 400, ANSI character set). E_INVALIDARG for a size field that is too small;
// CTL_E_INVALIDPROPERTYVALUE for a weight, size or character set out of range.
PLATFORM_API HRESULT OleCreateFontIndirect(LPFONTDESC lpFontDesc, REFIID riid, LPVOID* lplpvObj);

// A picture loaded from a BMP, ICO, CUR or PNG file by its path (the file's first bytes say
// which; a cursor becomes a PICTYPE_ICON picture); the picture owns its bitmap or icon.
// punkCaller, dwReserved and clrReserved are ignored. CTL_E_BADFILENAME for an empty path or one
// holding a zero byte; CTL_E_FILENOTFOUND, CTL_E_PATHNOTFOUND, CTL_E_PERMISSIONDENIED or
// CTL_E_PATHFILEACCESSERROR when the file cannot be read; CTL_E_INVALIDPICTURE when it holds no
// picture the platform reads.
PLATFORM_API HRESULT OleLoadPicturePath(LPOLESTR szURLorPath, LPUNKNOWN punkCaller, DWORD dwReserved,
                                        OLE_COLOR clrReserved, REFIID riid, LPVOID* ppvRet);
// The same with the path in a variant (anything that converts to a string); the result is the
// picture's IPictureDisp.
PLATFORM_API HRESULT OleLoadPictureFile(VARIANT varFileName, LPDISPATCH* lplpdispPicture);
