// The graphics device interface: device contexts, pens, brushes, fonts, bitmaps, regions,
// drawing, bit-block transfers and text output, with Windows' names and values.
#pragma once

#include "wintypes.h"

// ---- Object types, stock objects ----
#define OBJ_PEN 1
// GetObjectType answers one of these kinds. They start at 1, so 0 is never a kind.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// These are indexes for GetStockObject. HOLLOW_BRUSH is only another name for NULL_BRUSH, so both
// give the same stock object.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// The handle sentinel is all ones cast to a handle, so it cannot be mistaken for NULL. GDI_ERROR
// is the numeric sentinel for calls that answer a count or a mode.
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
#define GDI_ERROR 0xFFFFFFFFL
// Colours are built as 0x00BBGGRR with the top byte zero. The all-ones value can therefore never
// be a real colour, which makes it usable as the failure answer.
#define CLR_INVALID 0xFFFFFFFF

// ---- Device capabilities ----
#define DRIVERVERSION 0
// These are indexes for GetDeviceCaps. HORZSIZE and VERTSIZE count millimetres, HORZRES and
// VERTRES count pixels. Flag answers such as RASTERCAPS come back as OR'd bits.
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
// Dots per logical inch, used to turn point sizes into pixels. For example, a 10-point font at 96
// dots gives MulDiv(10, 96, 72) = 13 (960 / 72 = 13.33, rounded), usually passed as lfHeight -13.
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define SHADEBLENDCAPS 120
#define COLORMGMTCAPS 121

// These are the values GetDeviceCaps(TECHNOLOGY) answers.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// These are bits of the GetDeviceCaps(RASTERCAPS) answer. Test one with &, not ==, because several
// can be set together.
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// ---- Mapping, modes ----
#define MM_TEXT 1
// Each unit is a fixed physical size, and y grows upward. The sizes are: LOMETRIC 0.1 mm, HIMETRIC
// 0.01 mm, LOENGLISH 0.01 inch, HIENGLISH 0.001 inch and TWIPS 1/1440 inch. MM_TEXT alone maps one
// unit to one pixel, with y growing downward.
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
// Only these two modes let the window and viewport extents set the scale. ISOTROPIC keeps both
// axes at the same ratio.
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// These values are for SetBkMode. OPAQUE fills the gaps of text, hatches and styled lines with the
// background colour; TRANSPARENT leaves them alone.
#define TRANSPARENT 1
#define OPAQUE 2

// These values are for SetPolyFillMode. For a five-point star drawn as one self-crossing polygon,
// the centre is crossed twice: ALTERNATE leaves it empty, and WINDING fills it because the winding
// count there is not zero.
#define ALTERNATE 1
#define WINDING 2

// These values are for SetStretchBltMode. The STRETCH_ names below are aliases of the same four
// values.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// Binary raster operations for pens and brushes.
#define R2_BLACK 1
// Each code minus one is a 4-bit truth table over pen bits 1100 and destination bits 1010. For
// example, R2_XORPEN is 7, and 7 - 1 = 0110 = 1100 ^ 1010. R2_COPYPEN is 13, and 13 - 1 = 1100 is
// the pen itself. R2_NOP is 11, and 11 - 1 = 1010 leaves the destination unchanged.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations.
#define SRCCOPY 0x00CC0020
// Bits 16 to 23 of each code are a truth table over pattern 0xF0, source 0xCC and destination
// 0xAA. For example, SRCAND gives 0xCC & 0xAA = 0x88, SRCINVERT gives 0xCC ^ 0xAA = 0x66, and
// PATINVERT gives 0xF0 ^ 0xAA = 0x5A. The low word is an operation code that goes with that table.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// These two are flag bits OR'd into a rop, outside its low 24 bits. Code that reads the operation
// must mask them off first.
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000
// This builds a four-operand rop for MaskBlt from a foreground and a background code. For example,
// MAKEROP4(SRCCOPY, PATCOPY): 0x00F00021 << 8 = 0xF0002100, masked to 0xF0000000, then OR
// 0x00CC0020 gives 0xF0CC0020.
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))

// ---- Pens ----
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// A pen style packs four fields, each read with its mask. For example, PS_GEOMETRIC |
// PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_DASH = 0x00012201. The style mask gives 1, the end-cap mask
// 0x200, the join mask 0x2000 and the type mask 0x10000.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// This is the record GetObject fills for a pen made by CreatePen. Only lopnWidth.x carries the
// width.
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
typedef LOGPEN* LPLOGPEN;

// ---- Brushes ----
#define BS_SOLID 0
// Brush styles go in LOGBRUSH.lbStyle. HS_ hatch kinds apply only with BS_HATCHED.
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// What lbHatch holds depends on lbStyle: an HS_ value for BS_HATCHED, or a bitmap handle for
// BS_PATTERN. It is pointer-sized so that it can carry a handle.
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
typedef LOGBRUSH* LPLOGBRUSH;

// This is a variable-length record. elpStyleEntry holds elpNumEntries dash lengths for
// PS_USERSTYLE, so a buffer for it must be sized beyond sizeof for more than one entry.
struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
};

// ---- Fonts ----
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

// The weight scale runs from 100 to 900. FW_REGULAR and FW_NORMAL are the same value.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

// These values go in the single byte lfCharSet, so each fits in 0 to 255.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

// lfPitchAndFamily holds the pitch in bits 0 and 1 and the family in bits 4 to 7. For example,
// FIXED_PITCH | FF_MODERN = 0x31, and & 0xF0 gives 0x30.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)

// Note the inverted sense of the pitch bit in TEXTMETRIC: set means variable pitch.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08
#define TMPF_TRUETYPE 0x04

// The sign of lfHeight chooses what it measures. A negative value asks for that character height
// without internal leading, a positive value asks for the cell height, and 0 asks for a default
// size. lfEscapement and lfOrientation are in tenths of a degree.
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA* LPLOGFONTA;
typedef LOGFONTA LOGFONT;

// tmHeight equals tmAscent + tmDescent, and tmInternalLeading is the part of it above the
// characters. For the bit in tmPitchAndFamily, see the TMPF_ note above.
struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICA* LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;

// ---- Text output ----
#define TA_NOUPDATECP 0
// The vertical values share bits with each other, as do the horizontal ones: TA_BASELINE 24
// includes TA_BOTTOM's 8, and TA_CENTER 6 includes TA_RIGHT's 2. Compare a masked field with the
// value it is meant to be, not just one bit.
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
// This mask is 24 + 6 + 1 + 256 = 287 and covers every bit the alignment fields use.
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

// These are option bits for ExtTextOut. ETO_OPAQUE fills the given rectangle with the background
// colour, and ETO_CLIPPED keeps the text inside it.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000

// ---- Bitmaps ----
#define BI_RGB 0L
// This is the biCompression value of a DIB. With BI_BITFIELDS, three DWORD channel masks follow
// the header where the colour table would be.
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L

// DIB_RGB_COLORS means the colour table holds RGBQUADs. DIB_PAL_COLORS means it holds WORD indexes
// into the selected palette.
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04L

// This is the record GetObject fills for a bitmap. bmWidthBytes is the row stride, which can
// exceed width times bytes per pixel because of padding.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

// The bytes run blue, green, red, the reverse of a COLORREF's 0x00BBGGRR order. Converting between
// the two must swap red and blue.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};

struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};

// DIB rows are padded to four bytes: a 10-pixel, 24-bit row needs 30 bytes and takes 32. A
// positive biHeight stores rows bottom-up, and a negative one top-down. biSize must be set to the
// header's size.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

// bmiColors is a variable-length colour table. Allocate the header plus one RGBQUAD per entry, for
// example 256 entries for an 8-bit DIB.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

#pragma pack(push, 2)
// With 2-byte packing this record is 14 bytes, matching the BMP file layout. Natural alignment
// would move bfSize to offset 4 and make it 16 bytes.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)

// This is what GetObject fills for a bitmap from CreateDIBSection. dsBitfields holds the channel
// masks when the compression is BI_BITFIELDS.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

// ---- Regions ----
#define ERROR 0
// Region and clip calls answer one of these. ERROR 0 is falsy, so a plain truth test does not
// separate a failure from a valid answer.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

// These are combine modes for CombineRgn and ExtSelectClipRgn. A mode is valid when it lies from
// RGN_MIN to RGN_MAX, that is 1 to 5.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RGN_MIN RGN_AND
#define RGN_MAX RGN_COPY

// ---- Gradients and blending ----
typedef USHORT COLOR16;
// Each channel is 16 bits, with an 8-bit value in the high byte. For example, full red is 0xFF00,
// not 0xFF.
struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};
// These are indexes into the TRIVERTEX array passed with it. The two vertices are opposite corners
// of one rectangle.
struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002

// SourceConstantAlpha 255 keeps the source at full strength. AC_SRC_ALPHA also weights by each
// source pixel's alpha, which is expected premultiplied into its colour channels.
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// ---- Device contexts ----
PLATFORM_API HDC CreateCompatibleDC(HDC hdc);
PLATFORM_API HDC CreateDCA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const void* pdm);
PLATFORM_API BOOL DeleteDC(HDC hdc);
// SaveDC answers a level that RestoreDC takes back. A negative nSavedDC counts back from the most
// recent save, so -1 restores the last one.
PLATFORM_API int SaveDC(HDC hdc);
PLATFORM_API BOOL RestoreDC(HDC hdc, int nSavedDC);
PLATFORM_API int GetDeviceCaps(HDC hdc, int index);
PLATFORM_API int SetMapMode(HDC hdc, int iMode);
PLATFORM_API int GetMapMode(HDC hdc);
PLATFORM_API BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
PLATFORM_API BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt);
PLATFORM_API BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
PLATFORM_API BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
PLATFORM_API BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppt);
PLATFORM_API BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
// Logical points map as (p - window origin) * scale + viewport origin. For example, in MM_TEXT
// with a viewport origin of (10, 20), logical (5, 5) becomes device (15, 25).
PLATFORM_API BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c);
PLATFORM_API BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c);
PLATFORM_API BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
PLATFORM_API BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt);
PLATFORM_API BOOL GdiFlush(void);

PLATFORM_API COLORREF SetTextColor(HDC hdc, COLORREF color);
PLATFORM_API COLORREF GetTextColor(HDC hdc);
PLATFORM_API COLORREF SetBkColor(HDC hdc, COLORREF color);
PLATFORM_API COLORREF GetBkColor(HDC hdc);
PLATFORM_API int SetBkMode(HDC hdc, int mode);
PLATFORM_API int GetBkMode(HDC hdc);
PLATFORM_API UINT SetTextAlign(HDC hdc, UINT align);
PLATFORM_API UINT GetTextAlign(HDC hdc);
PLATFORM_API int SetROP2(HDC hdc, int rop2);
PLATFORM_API int GetROP2(HDC hdc);
PLATFORM_API int SetStretchBltMode(HDC hdc, int mode);
PLATFORM_API int GetStretchBltMode(HDC hdc);
PLATFORM_API int SetPolyFillMode(HDC hdc, int mode);
PLATFORM_API int GetPolyFillMode(HDC hdc);
// This is the colour the DC_BRUSH stock object paints with while it is selected. DC_PEN uses
// SetDCPenColor in the same way.
PLATFORM_API COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
PLATFORM_API COLORREF GetDCBrushColor(HDC hdc);
PLATFORM_API COLORREF SetDCPenColor(HDC hdc, COLORREF color);
PLATFORM_API COLORREF GetDCPenColor(HDC hdc);
PLATFORM_API COLORREF GetNearestColor(HDC hdc, COLORREF color);

// ---- Objects ----
PLATFORM_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
PLATFORM_API BOOL DeleteObject(HGDIOBJ ho);
PLATFORM_API int GetObjectA(HANDLE h, int c, LPVOID pv);
PLATFORM_API DWORD GetObjectType(HGDIOBJ h);
PLATFORM_API HGDIOBJ GetStockObject(int i);
PLATFORM_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// Only the narrow-character entry point exists, so the unsuffixed name maps to it.
#define GetObject GetObjectA

PLATFORM_API HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
PLATFORM_API HPEN CreatePenIndirect(const LOGPEN* plpen);
// cStyle and pstyle give dash lengths only for PS_USERSTYLE. With any other style they are
// expected to be 0 and NULL.
PLATFORM_API HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                               const DWORD* pstyle);
PLATFORM_API HBRUSH CreateSolidBrush(COLORREF color);
PLATFORM_API HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
PLATFORM_API HBRUSH CreatePatternBrush(HBITMAP hbm);
PLATFORM_API HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);
PLATFORM_API HFONT CreateFontIndirectA(const LOGFONTA* lplf);
PLATFORM_API HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                               DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                               DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
#define CreateFontIndirect CreateFontIndirectA
#define CreateFont CreateFontA

// ---- Bitmaps ----
PLATFORM_API HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
// The BITMAP's bmBits, when not NULL, supplies the initial pixels in bmWidthBytes-sized rows.
PLATFORM_API HBITMAP CreateBitmapIndirect(const BITMAP* pbm);
PLATFORM_API HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// ppvBits receives the address of the pixel memory, which can be written directly. Call GdiFlush
// before reading or writing it if drawing may still be pending.
PLATFORM_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                      DWORD offset);
PLATFORM_API HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                    const BITMAPINFO* pbmi, UINT iUsage);
// With lpvBits NULL, the call fills lpbmi's header, including biSizeImage, without copying pixels.
// This is the usual first step to size the buffer.
PLATFORM_API int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                           UINT usage);
PLATFORM_API int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                           UINT ColorUse);
PLATFORM_API LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
PLATFORM_API LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits);
PLATFORM_API BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize);

// ---- Drawing ----
PLATFORM_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
PLATFORM_API BOOL LineTo(HDC hdc, int x, int y);
PLATFORM_API BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
PLATFORM_API BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
PLATFORM_API BOOL PolylineTo(HDC hdc, const POINT* apt, int cpt);
PLATFORM_API BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
PLATFORM_API BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
// The rectangle is filled with the selected brush and outlined with the pen. right and bottom are
// excluded, so (0, 0, 10, 10) covers pixels 0 to 9.
PLATFORM_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
PLATFORM_API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
PLATFORM_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// SetPixel answers the colour actually set, which may be the nearest available one. SetPixelV
// answers only success.
PLATFORM_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
PLATFORM_API BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
PLATFORM_API COLORREF GetPixel(HDC hdc, int x, int y);
PLATFORM_API BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// The rop is one of the ternary codes above. Bits past the low 24 carry the NOMIRRORBITMAP and
// CAPTUREBLT flags.
PLATFORM_API BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
PLATFORM_API BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                             int wSrc, int hSrc, DWORD rop);
PLATFORM_API BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                          HBITMAP hbmMask, int xMask, int yMask, DWORD rop);
PLATFORM_API int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                               int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                               DWORD rop);
PLATFORM_API int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                                   UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse);
// pMesh points to GRADIENT_RECTs for the two RECT modes. nMesh counts those records, not the
// vertices.
PLATFORM_API BOOL GradientFill(HDC hdc, TRIVERTEX* pVertex, ULONG nVertex, void* pMesh, ULONG nMesh, ULONG ulMode);
PLATFORM_API BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                             int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);
// Source pixels exactly matching crTransparent are skipped. Every other pixel is copied.
PLATFORM_API BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                                 int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent);

// ---- Text ----
PLATFORM_API BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
// lpDx, when given, supplies c advance widths, one per character, instead of the font's own.
PLATFORM_API BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                              const INT* lpDx);
PLATFORM_API BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
PLATFORM_API BOOL GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE lpsz);
// lpnFit receives how many leading characters fit within nMaxExtent. lpnDx receives the running
// extent after each character, so its last entry equals the width in lpSize.
PLATFORM_API BOOL GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, INT* lpnFit,
                                        INT* lpnDx, LPSIZE lpSize);
PLATFORM_API BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
PLATFORM_API int GetTextFaceA(HDC hdc, int c, LPSTR lpName);
// This writes iLast - iFirst + 1 widths. For example, 'A' to 'Z' needs room for 26.
PLATFORM_API BOOL GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, INT* lpBuffer);
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextMetrics GetTextMetricsA
#define GetTextFace GetTextFaceA

// ---- Regions and clipping ----
PLATFORM_API HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
PLATFORM_API HRGN CreateRectRgnIndirect(const RECT* lprect);
PLATFORM_API HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
PLATFORM_API HRGN CreateEllipticRgnIndirect(const RECT* lprect);
// hrgnDst must already exist, because the result replaces its contents. It may be one of the
// sources. The answer is a complexity value or ERROR.
PLATFORM_API int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
PLATFORM_API BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
PLATFORM_API int OffsetRgn(HRGN hrgn, int x, int y);
PLATFORM_API BOOL PtInRegion(HRGN hrgn, int x, int y);
PLATFORM_API BOOL RectInRegion(HRGN hrgn, const RECT* lprect);
PLATFORM_API int GetRgnBox(HRGN hrgn, LPRECT lprc);
PLATFORM_API BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);
PLATFORM_API BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
PLATFORM_API BOOL PaintRgn(HDC hdc, HRGN hrgn);
PLATFORM_API BOOL InvertRgn(HDC hdc, HRGN hrgn);
// Frames the region's edge with the brush, w pixels wide on vertical edges and h pixels high on
// horizontal ones.
PLATFORM_API BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
PLATFORM_API int SelectClipRgn(HDC hdc, HRGN hrgn);
PLATFORM_API int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
// This narrows the current clip region to its part inside the rectangle. ExcludeClipRect removes
// the rectangle instead; both answer a complexity value.
PLATFORM_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
PLATFORM_API int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
PLATFORM_API int OffsetClipRgn(HDC hdc, int x, int y);
PLATFORM_API int GetClipBox(HDC hdc, LPRECT lprect);
PLATFORM_API int GetClipRgn(HDC hdc, HRGN hrgn);
PLATFORM_API BOOL PtVisible(HDC hdc, int x, int y);
// Whether any part of the rectangle lies inside the DC's clip region. A drawing routine can test
// this to skip work that would not show.
PLATFORM_API BOOL RectVisible(HDC hdc, const RECT* lprect);

// The user32 drawing functions and system metrics that go with these.
#include "winuser_draw.h"
