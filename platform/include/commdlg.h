// The common dialogs: open and save file, file title, colour, font, print and page setup, and
// the extended error that tells a failed dialog from a cancelled one.
#pragma once

#include <stddef.h>

#include "wintypes.h"
#include "wingdi.h"

// All seven hook types are one and the same function-pointer type, so the compiler does not tell
// one kind of hook from another; the name only records which dialog field takes it.
typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPPAGESETUPHOOK)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPPAGEPAINTHOOK)(HWND, UINT, WPARAM, LPARAM);

// ---- Open and save ---------------------------------------------------------------------------

struct OPENFILENAMEA {
  // Tells the dialog which layout the caller filled: sizeof(OPENFILENAMEA) for the whole record,
  // or OPENFILENAME_SIZE_VERSION_400 for the older record that stops after lpTemplateName.
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  // For example "Text\0*.txt\0All\0*.*\0\0" holds two pairs, so nFilterIndex 1 picks "*.txt" and 2
  // picks "*.*".
  LPCSTR lpstrFilter;  // pairs of description and pattern list, each NUL-ended; NUL NUL ends
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based pair chosen; 0 takes the custom filter
  LPSTR lpstrFile;     // in: initial name; out: the full path chosen
  // Capacity of the lpstrFile buffer in chars, which are single bytes in this A record; the chosen
  // path and its terminator must fit in it.
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the name without its folder
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  // For a chosen path "C:\dir\a.txt" the name "a.txt" starts at byte 7 and the extension "txt" at
  // byte 9. As WORDs, both offsets stay within 65535.
  WORD nFileOffset;     // byte offset of the name within lpstrFile
  WORD nFileExtension;  // byte offset of the extension (after the "."); 0 when none
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;
typedef OPENFILENAMEA OPENFILENAME;
typedef LPOPENFILENAMEA LPOPENFILENAME;
// The older record without the last three fields; both sizes are accepted.
#define OPENFILENAME_SIZE_VERSION_400A (offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR))
// The older size ends exactly at the end of lpTemplateName, so pvReserved, dwReserved, FlagsEx and
// any padding before them are left out of it.
#define OPENFILENAME_SIZE_VERSION_400 OPENFILENAME_SIZE_VERSION_400A

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLEINCLUDENOTIFY 0x00400000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

// Notifications of an Explorer-style dialog to its hook (WM_NOTIFY codes).
#define CDN_FIRST (0U - 601U)
// CDN_FIRST wraps to a large unsigned value, and the codes count down from it: CDN_FILEOK is
// CDN_FIRST - 5, the same value as 0U - 606U. A hook should compare them with NMHDR's unsigned
// code as they stand.
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_SHAREVIOLATION (CDN_FIRST - 0x0003)
#define CDN_HELP (CDN_FIRST - 0x0004)
#define CDN_FILEOK (CDN_FIRST - 0x0005)
#define CDN_TYPECHANGE (CDN_FIRST - 0x0006)

// ---- Colour -----------------------------------------------------------------------------------

struct CHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 colours, updated in place by the dialog
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef CHOOSECOLORA* LPCHOOSECOLORA;
typedef CHOOSECOLORA CHOOSECOLOR;
typedef LPCHOOSECOLORA LPCHOOSECOLOR;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// ---- Font -------------------------------------------------------------------------------------

struct CHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LPLOGFONTA lpLogFont;
  // For example, a 10.5-point choice is stored as 105.
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  // Takes the *_FONTTYPE bits defined below, ORed together.
  WORD nFontType;
  // Fills the two bytes after nFontType so that nSizeMin sits on a 4-byte boundary by declaration
  // and not by implicit padding. It carries no value.
  WORD ___MISSING_ALIGNMENT__;
  // Whole points, unlike iPointSize's tenths: limits of 8 and 72 cover iPointSize values from 80
  // to 720.
  INT nSizeMin;  // points, with CF_LIMITSIZE
  INT nSizeMax;
};
typedef CHOOSEFONTA* LPCHOOSEFONTA;
typedef CHOOSEFONTA CHOOSEFONT;
typedef LPCHOOSEFONTA LPCHOOSEFONT;

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
// The two bits together, value 3.
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_ENABLETEMPLATE 0x00000010
#define CF_ENABLETEMPLATEHANDLE 0x00000020
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_USESTYLE 0x00000080
#define CF_EFFECTS 0x00000100
#define CF_APPLY 0x00000200
#define CF_ANSIONLY 0x00000400
// An alias with CF_ANSIONLY's bit value 0x400, so setting or testing either name touches the same
// bit. CF_NOOEMFONTS and CF_NOVECTORFONTS share 0x800 in the same way.
#define CF_SCRIPTSONLY CF_ANSIONLY
#define CF_NOVECTORFONTS 0x00000800
#define CF_NOOEMFONTS CF_NOVECTORFONTS
#define CF_NOSIMULATIONS 0x00001000
#define CF_LIMITSIZE 0x00002000
#define CF_FIXEDPITCHONLY 0x00004000
#define CF_WYSIWYG 0x00008000
#define CF_FORCEFONTEXIST 0x00010000
#define CF_SCALABLEONLY 0x00020000
#define CF_TTONLY 0x00040000
#define CF_NOFACESEL 0x00080000
#define CF_NOSTYLESEL 0x00100000
#define CF_NOSIZESEL 0x00200000
#define CF_SELECTSCRIPT 0x00400000
#define CF_NOSCRIPTSEL 0x00800000
#define CF_NOVERTFONTS 0x01000000

// Bits of nFontType; for example a bold screen font reads BOLD_FONTTYPE | SCREEN_FONTTYPE, which
// is 0x2100.
#define SIMULATED_FONTTYPE 0x8000
#define PRINTER_FONTTYPE 0x4000
#define SCREEN_FONTTYPE 0x2000
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400

// ---- Printer settings -------------------------------------------------------------------------

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// dmSize is the size of this fixed part and dmDriverExtra counts the bytes of driver data that
// follow it, so a copy of a device mode has to take dmSize + dmDriverExtra bytes.
struct DEVMODEA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  // Says which of the fields below hold values, as DM_* bits: orientation and copies together give
  // DM_ORIENTATION | DM_COPIES, which is 0x101.
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  // The DMRES_* levels are negative, so they cannot collide with a positive resolution in dots per
  // inch.
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
typedef DEVMODEA* LPDEVMODEA;
typedef DEVMODEA DEVMODE;

#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_COPIES 0x00000100
#define DM_PRINTQUALITY 0x00000400
#define DM_COLLATE 0x00008000

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

// Offsets (in characters from the start of the record) of the driver, device and port names.
struct DEVNAMES {
  // The four WORDs take 8 bytes and the names are single-byte chars, so a driver name that
  // directly follows the header has wDriverOffset 8.
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  // DN_DEFAULTPRN set here marks the names as those of the default printer.
  WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

// ---- Print ------------------------------------------------------------------------------------

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  // These are global memory handles that hold a DEVMODEA and a DEVNAMES record, as laid out above.
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  // The page range is meaningful with PD_PAGENUMS in Flags; nMinPage and nMaxPage bound the values
  // the user can enter.
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
typedef PRINTDLGA* LPPRINTDLGA;
typedef PRINTDLGA PRINTDLG;
typedef LPPRINTDLGA LPPRINTDLG;

// PD_ALLPAGES is zero, so Flags & PD_ALLPAGES is always 0. All pages is recognised by
// PD_SELECTION, PD_PAGENUMS and PD_CURRENTPAGE all being clear.
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_ENABLEPRINTHOOK 0x00001000
#define PD_ENABLESETUPHOOK 0x00002000
#define PD_ENABLEPRINTTEMPLATE 0x00004000
#define PD_ENABLESETUPTEMPLATE 0x00008000
#define PD_ENABLEPRINTTEMPLATEHANDLE 0x00010000
#define PD_ENABLESETUPTEMPLATEHANDLE 0x00020000
#define PD_USEDEVMODECOPIES 0x00040000
// Has the same bit as PD_USEDEVMODECOPIES, so both names ask for the same thing.
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_NONETWORKBUTTON 0x00200000
#define PD_CURRENTPAGE 0x00400000
#define PD_NOCURRENTPAGE 0x00800000

// ---- Page setup -------------------------------------------------------------------------------

struct PAGESETUPDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  // ptPaperSize, rtMinMargin and rtMargin use the unit the PSD_IN* flag chooses: an A4 width of
  // 210 mm reads 21000 in hundredths of millimetres, and a letter width of 8.5 in reads 8500 in
  // thousandths of inches.
  POINT ptPaperSize;
  RECT rtMinMargin;
  RECT rtMargin;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPAGESETUPHOOK lpfnPageSetupHook;
  LPPAGEPAINTHOOK lpfnPagePaintHook;
  LPCSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
typedef PAGESETUPDLGA* LPPAGESETUPDLGA;
typedef PAGESETUPDLGA PAGESETUPDLG;
typedef LPPAGESETUPDLGA LPPAGESETUPDLG;

#define PSD_DEFAULTMINMARGINS 0x00000000
// Both names are zero, like PSD_DEFAULTMINMARGINS, so testing them with & always gives 0. They
// stand for the case in which no unit or margin bit is set.
#define PSD_INWININIINTLMEASURE 0x00000000
#define PSD_MINMARGINS 0x00000001
#define PSD_MARGINS 0x00000002
#define PSD_INTHOUSANDTHSOFINCHES 0x00000004
#define PSD_INHUNDREDTHSOFMILLIMETERS 0x00000008
#define PSD_DISABLEMARGINS 0x00000010
#define PSD_DISABLEPRINTER 0x00000020
#define PSD_NOWARNING 0x00000080
#define PSD_DISABLEORIENTATION 0x00000100
#define PSD_DISABLEPAPER 0x00000200
#define PSD_RETURNDEFAULT 0x00000400
#define PSD_SHOWHELP 0x00000800
#define PSD_ENABLEPAGESETUPHOOK 0x00002000
#define PSD_ENABLEPAGESETUPTEMPLATE 0x00008000
#define PSD_ENABLEPAGESETUPTEMPLATEHANDLE 0x00020000
#define PSD_ENABLEPAGEPAINTHOOK 0x00040000
#define PSD_DISABLEPAGEPAINTING 0x00080000
#define PSD_NONETWORKBUTTON 0x00200000

// ---- Extended errors --------------------------------------------------------------------------

#define CDERR_DIALOGFAILURE 0xFFFF
// Codes are grouped by dialog in the top hex digit: 0x0xxx general, 0x1xxx printer, 0x2xxx font,
// 0x3xxx file name and 0x5xxx colour, each with a *CODES base. FNERR_BUFFERTOOSMALL & 0xF000 gives
// 0x3000, which is FNERR_FILENAMECODES. CDERR_DIALOGFAILURE stands outside these groups.
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define CDERR_REGISTERMSGFAIL 0x000C

#define PDERR_PRINTERCODES 0x1000
#define PDERR_SETUPFAILURE 0x1001
#define PDERR_PARSEFAILURE 0x1002
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_LOADDRVFAILURE 0x1004
#define PDERR_GETDEVMODEFAIL 0x1005
#define PDERR_INITFAILURE 0x1006
#define PDERR_NODEVICES 0x1007
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_DNDMMISMATCH 0x1009
#define PDERR_CREATEICFAILURE 0x100A
#define PDERR_PRINTERNOTFOUND 0x100B
#define PDERR_DEFAULTDIFFERENT 0x100C

#define CFERR_CHOOSEFONTCODES 0x2000
#define CFERR_NOFONTS 0x2001
#define CFERR_MAXLESSTHANMIN 0x2002

#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

#define CCERR_CHOOSECOLORCODES 0x5000

// ---- Functions --------------------------------------------------------------------------------

// Each dialog is modal: its owner is disabled while it is up. TRUE when the user confirmed it;
// FALSE for a cancel (CommDlgExtendedError 0) or a failure (CommDlgExtendedError says which).
PLATFORM_API BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn);
// Takes the same record as the open dialog; OFN_OVERWRITEPROMPT and OFN_CREATEPROMPT are among the
// flags it reads.
PLATFORM_API BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn);
// The name of a file without its folder: 0 when it fits the buffer, the size needed (with the
// terminator) when it does not or when lpszTitle is null, a negative value for a name that is
// not a valid file name.
PLATFORM_API short GetFileTitleA(LPCSTR lpszFile, LPSTR lpszTitle, WORD cchSize);
PLATFORM_API BOOL ChooseColorA(LPCHOOSECOLORA lpcc);
PLATFORM_API BOOL ChooseFontA(LPCHOOSEFONTA lpcf);
PLATFORM_API BOOL PrintDlgA(LPPRINTDLGA lppd);
PLATFORM_API BOOL PageSetupDlgA(LPPAGESETUPDLGA lppsd);
// The error of the last common dialog of the calling thread; 0 after a confirm or a cancel.
PLATFORM_API DWORD CommDlgExtendedError(void);

// The plain names map to the A functions only, so code that uses them passes the char-based
// records declared above.
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA
#define GetFileTitle GetFileTitleA
#define ChooseColor ChooseColorA
#define ChooseFont ChooseFontA
#define PrintDlg PrintDlgA
#define PageSetupDlg PageSetupDlgA
