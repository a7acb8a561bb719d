// Enumerations of the vlcore type library, with their values. All are 32 bits (LONG).
//
// Several enumerations mirror Windows constants under Windows' own names (REG_SZ,
// HKEY_CURRENT_USER, OFN_READONLY, ILC_COLOR32, ...). Those names are macros of the platform
// headers, so their members carry a "vl" prefix here (vlREG_SZ, vlHKEY_CURRENT_USER); the
// values are the library's, which are not always Windows' (vlHKEY_CURRENT_USER is a LONG, and
// the 16-bit flags such as vlOFN_NOREADONLYRETURN are negative).
#pragma once

#include "wintypes.h"

// Registry access.
enum ERegistryClassConstants : LONG {
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit a LONG; read as
  // unsigned 32 bits, these four run from 0x80000000 to 0x80000003.
  vlHKEY_CLASSES_ROOT = -2147483647 - 1,
  vlHKEY_CURRENT_USER = -2147483647,
  vlHKEY_LOCAL_MACHINE = -2147483646,
  vlHKEY_USERS = -2147483645,
};

enum ERegistryValueTypes : LONG {
  vlREG_NONE = 0,
  vlREG_SZ = 1,
  vlREG_EXPAND_SZ = 2,
  vlREG_BINARY = 3,
  vlREG_DWORD = 4,
  // Shares 4 with vlREG_DWORD, so the two are one value: a switch over this type can hold only one
  // of them as a case label.
  vlREG_DWORD_LITTLE_ENDIAN = 4,
  vlREG_DWORD_BIG_ENDIAN = 5,
  vlREG_LINK = 6,
  vlREG_MULTI_SZ = 7,
  vlREG_RESOURCE_LIST = 8,
  vlREG_FULL_RESOURCE_DESCRIPTOR = 9,
  vlREG_RESOURCE_REQUIREMENTS_LIST = 10,
};

// Flat scroll bars.
enum EFSOrientationConstants : LONG {
  efsoHorizontal = 0,
  efsoVertical = 1,
  // These are choices, not flags: efsoBoth is 2, not efsoHorizontal Or efsoVertical (0 Or 1 gives
  // 1).
  efsoBoth = 2,
};

enum EFSStyleConstants : LONG {
  efsRegular = 0,
  efsEncarta = 1,
  efsFlat = 2,
};

enum EFSScrollBarConstants : LONG {
  efsHorizontal = 0,
  efsVertical = 1,
};

// Timers.
enum EErrorTimer : LONG {
  eeBaseTimer = 13650,
  // The codes follow the base: eeCantCreateTimer is eeBaseTimer + 2.
  eeTooManyTimers = 13651,
  eeCantCreateTimer = 13652,
};

// Subclassing: when a window's previous procedure runs.
enum EMsgResponse : LONG {
  emrConsume = 0,
  emrPostProcess = 1,
  emrPreprocess = 2,
};

// Popup menus.
enum ECNMHeaderStyle : LONG {
  ecnmHeaderCaptionBar = 0,
  ecnmHeaderSeparator = 1,
};

// Common dialogs.
enum EErrorCommonDialog : LONG {
  eeBaseCommonDialog = 13450,
};

enum EOpenFile : LONG {
  // Flags, each one power of two, meant to be combined with Or; 2 Or 2048 is 2050.
  vlOFN_READONLY = 1,
  vlOFN_OVERWRITEPROMPT = 2,
  vlOFN_HIDEREADONLY = 4,
  vlOFN_NOCHANGEDIR = 8,
  vlOFN_SHOWHELP = 16,
  vlOFN_ENABLEHOOK = 32,
  vlOFN_ENABLETEMPLATE = 64,
  vlOFN_ENABLETEMPLATEHANDLE = 128,
  vlOFN_NOVALIDATE = 256,
  vlOFN_ALLOWMULTISELECT = 512,
  vlOFN_EXTENSIONDIFFERENT = 1024,
  vlOFN_PATHMUSTEXIST = 2048,
  vlOFN_FILEMUSTEXIST = 4096,
  vlOFN_CREATEPROMPT = 8192,
  vlOFN_SHAREAWARE = 16384,
  // As a LONG, -32768 has bit 15 and every bit above it set, so Or-ing it into a set also sets the
  // bits of 65536 and all higher members.
  vlOFN_NOREADONLYRETURN = -32768,
  vlOFN_NOTESTFILECREATE = 65536,
  vlOFN_NONETWORKBUTTON = 131072,
  vlOFN_NOLONGNAMES = 262144,
  vlOFN_EXPLORER = 524288,
  vlOFN_NODEREFERENCELINKS = 1048576,
  vlOFN_LONGNAMES = 2097152,
};

enum EChooseColor : LONG {
  // Flags; the three hook and template members (16, 32, 64) sit between vlCC_ColorShowHelp and
  // vlCC_SolidColor by value, not by their place in the list.
  vlCC_RGBInit = 1,
  vlCC_FullOpen = 2,
  vlCC_PreventFullOpen = 4,
  vlCC_ColorShowHelp = 8,
  vlCC_SolidColor = 128,
  vlCC_AnyColor = 256,
  vlCC_ENABLEHOOK = 16,
  vlCC_ENABLETEMPLATE = 32,
  vlCC_EnableTemplateHandle = 64,
};

enum EChooseFont : LONG {
  vlCF_ScreenFonts = 1,
  vlCF_PrinterFonts = 2,
  // 3 is vlCF_ScreenFonts Or vlCF_PrinterFonts (1 Or 2).
  vlCF_BOTH = 3,
  vlCF_FontShowHelp = 4,
  vlCF_UseStyle = 128,
  vlCF_EFFECTS = 256,
  vlCF_AnsiOnly = 1024,
  vlCF_NoVectorFonts = 2048,
  // Shares 2048 with vlCF_NoVectorFonts; the two names are one flag.
  vlCF_NoOemFonts = 2048,
  vlCF_NoSimulations = 4096,
  vlCF_LimitSize = 8192,
  vlCF_FixedPitchOnly = 16384,
  vlCF_WYSIWYG = -32768,
  vlCF_ForceFontExist = 65536,
  vlCF_ScalableOnly = 131072,
  vlCF_TTOnly = 262144,
  vlCF_NoFaceSel = 524288,
  vlCF_NoStyleSel = 1048576,
  vlCF_NoSizeSel = 2097152,
  vlCF_SelectScript = 4194304,
  vlCF_NoScriptSel = 8388608,
  vlCF_NoVertFonts = 16777216,
  vlCF_InitToLogFontStruct = 64,
  vlCF_Apply = 512,
  vlCF_EnableHook = 8,
  vlCF_EnableTemplate = 16,
  vlCF_EnableTemplateHandle = 32,
  // 568 is 512 + 32 + 16 + 8: vlCF_Apply, vlCF_EnableTemplateHandle, vlCF_EnableTemplate and
  // vlCF_EnableHook together.
  vlCF_FontNotSupported = 568,
};

enum EFontType : LONG {
  // Several can hold at once; for example Bold_FontType Or Screen_FontType is 8448.
  Simulated_FontType = -32768,
  Printer_FontType = 16384,
  Screen_FontType = 8192,
  Bold_FontType = 256,
  Italic_FontType = 512,
  Regular_FontType = 1024,
};

enum EPrintDialog : LONG {
  // Being 0, vlPD_ALLPAGES cannot be tested with And; it is the value left when neither
  // vlPD_SELECTION nor vlPD_PAGENUMS is set.
  vlPD_ALLPAGES = 0,
  vlPD_SELECTION = 1,
  vlPD_PAGENUMS = 2,
  vlPD_NOSELECTION = 4,
  vlPD_NOPAGENUMS = 8,
  vlPD_COLLATE = 16,
  vlPD_PRINTTOFILE = 32,
  vlPD_PRINTSETUP = 64,
  vlPD_NOWARNING = 128,
  vlPD_RETURNDC = 256,
  vlPD_RETURNIC = 512,
  vlPD_RETURNDEFAULT = 1024,
  vlPD_SHOWHELP = 2048,
  vlPD_ENABLEPRINTHOOK = 4096,
  vlPD_ENABLESETUPHOOK = 8192,
  vlPD_ENABLEPRINTTEMPLATE = 16384,
  vlPD_ENABLESETUPTEMPLATE = -32768,
  vlPD_ENABLEPRINTTEMPLATEHANDLE = 65536,
  vlPD_ENABLESETUPTEMPLATEHANDLE = 131072,
  vlPD_USEDEVMODECOPIES = 262144,
  // Shares 262144 with vlPD_USEDEVMODECOPIES.
  vlPD_USEDEVMODECOPIESANDCOLLATE = 262144,
  vlPD_DISABLEPRINTTOFILE = 524288,
  vlPD_HIDEPRINTTOFILE = 1048576,
  vlPD_NONETWORKBUTTON = 2097152,
};

enum EPaperSize : LONG {
  // Consecutive from 1 to 41, with epsUser alone at 256.
  epsLetter = 1,
  epsLetterSmall = 2,
  epsTabloid = 3,
  epsLedger = 4,
  epsLegal = 5,
  epsStatement = 6,
  epsExecutive = 7,
  epsA3 = 8,
  epsA4 = 9,
  epsA4Small = 10,
  epsA5 = 11,
  epsB4 = 12,
  epsB5 = 13,
  epsFolio = 14,
  epsQuarto = 15,
  eps10x14 = 16,
  eps11x17 = 17,
  epsNote = 18,
  epsEnv9 = 19,
  epsEnv10 = 20,
  epsEnv11 = 21,
  epsEnv12 = 22,
  epsEnv14 = 23,
  epsCSheet = 24,
  epsDSheet = 25,
  epsESheet = 26,
  epsEnvDL = 27,
  epsEnvC3 = 28,
  epsEnvC4 = 29,
  epsEnvC5 = 30,
  epsEnvC6 = 31,
  epsEnvC65 = 32,
  epsEnvB4 = 33,
  epsEnvB5 = 34,
  epsEnvB6 = 35,
  epsEnvItaly = 36,
  epsenvmonarch = 37,
  epsEnvPersonal = 38,
  epsFanfoldUS = 39,
  epsFanfoldStdGerman = 40,
  epsFanfoldLglGerman = 41,
  epsUser = 256,
};

enum EPrintQuality : LONG {
  // Negative and consecutive, from -1 for draft down to -4 for high; they are not flags.
  epqDraft = -1,
  epqLow = -2,
  epqMedium = -3,
  epqHigh = -4,
};

enum EOrientation : LONG {
  eoPortrait = 1,
  eoLandscape = 2,
};

enum EPageSetup : LONG {
  // vlPSD_Defaultminmargins and vlPSD_InWinIniIntlMeasure are both 0, so neither can be tested
  // with And.
  vlPSD_Defaultminmargins = 0,
  vlPSD_InWinIniIntlMeasure = 0,
  vlPSD_MINMARGINS = 1,
  vlPSD_MARGINS = 2,
  vlPSD_INTHOUSANDTHSOFINCHES = 4,
  vlPSD_INHUNDREDTHSOFMILLIMETERS = 8,
  vlPSD_DISABLEMARGINS = 16,
  vlPSD_DISABLEPRINTER = 32,
  vlPSD_NoWarning = 128,
  vlPSD_DISABLEORIENTATION = 256,
  vlPSD_ReturnDefault = 1024,
  // Listed after vlPSD_ReturnDefault but lower in value; the members are not in numeric order.
  vlPSD_DISABLEPAPER = 512,
  vlPSD_ShowHelp = 2048,
  vlPSD_EnablePageSetupHook = 8192,
  vlPSD_EnablePageSetupTemplate = -32768,
  vlPSD_EnablePageSetupTemplateHandle = 131072,
  vlPSD_EnablePagePaintHook = 262144,
  vlPSD_DisablePagePainting = 524288,
};

enum EPageSetupUnits : LONG {
  epsuInches = 0,
  epsuMillimeters = 1,
};

enum EDialogError : LONG {
  // Codes fall in groups, each starting at its base member: general from 0, printer from 4096,
  // font from 8192, file name from 12288 and colour from 20480; vlPDERR_NODEVICES is 4096 + 7, and
  // -1 stands outside every group.
  vlCDERR_DIALOGFAILURE = -1,
  vlCDERR_GENERALCODES = 0,
  vlCDERR_STRUCTSIZE = 1,
  vlCDERR_INITIALIZATION = 2,
  vlCDERR_NOTEMPLATE = 3,
  vlCDERR_NOHINSTANCE = 4,
  vlCDERR_LOADSTRFAILURE = 5,
  vlCDERR_FINDRESFAILURE = 6,
  vlCDERR_LOADRESFAILURE = 7,
  vlCDERR_LOCKRESFAILURE = 8,
  vlCDERR_MEMALLOCFAILURE = 9,
  vlCDERR_MEMLOCKFAILURE = 10,
  vlCDERR_NOHOOK = 11,
  vlCDERR_REGISTERMSGFAIL = 12,
  vlPDERR_PRINTERCODES = 4096,
  vlPDERR_SETUPFAILURE = 4097,
  vlPDERR_PARSEFAILURE = 4098,
  vlPDERR_RETDEFFAILURE = 4099,
  vlPDERR_LOADDRVFAILURE = 4100,
  vlPDERR_GETDEVMODEFAIL = 4101,
  vlPDERR_INITFAILURE = 4102,
  vlPDERR_NODEVICES = 4103,
  vlPDERR_NODEFAULTPRN = 4104,
  vlPDERR_DNDMMISMATCH = 4105,
  vlPDERR_CREATEICFAILURE = 4106,
  vlPDERR_PRINTERNOTFOUND = 4107,
  vlPDERR_DEFAULTDIFFERENT = 4108,
  vlCFERR_CHOOSEFONTCODES = 8192,
  vlCFERR_NOFONTS = 8193,
  vlCFERR_MAXLESSTHANMIN = 8194,
  vlFNERR_FILENAMECODES = 12288,
  vlFNERR_SUBCLASSFAILURE = 12289,
  vlFNERR_INVALIDFILENAME = 12290,
  vlFNERR_BUFFERTOOSMALL = 12291,
  vlCCERR_CHOOSECOLORCODES = 20480,
};

enum EPrintRange : LONG {
  // Not the same numbering as EPrintDialog: eprSelection is 2 and eprPageNumbers 1, where
  // vlPD_SELECTION is 1 and vlPD_PAGENUMS 2.
  eprAll = 0,
  eprPageNumbers = 1,
  eprSelection = 2,
};

// Keyed image list.
enum eilIconState : LONG {
  // Unprefixed names in an unscoped enum, so Normal and Disabled are visible at global scope
  // wherever this header is included.
  Normal = 0,
  Disabled = 1,
};

enum ImageTypes : LONG {
  // Choices for the image-list add methods; AddFromHandle adds nothing for a type outside these
  // three.
  vlIMAGE_BMP = 0,
  vlIMAGE_ICON = 1,
  vlIMAGE_CURSOR = 2,
};

enum eilColourDepth : LONG {
  // Each value is the bits per pixel, so a 32-bit display reads as vlILC_COLOR32; vlILC_COLOR, 0,
  // is the list's setting at creation.
  vlILC_COLOR = 0,
  vlILC_COLOR4 = 4,
  vlILC_COLOR8 = 8,
  vlILC_COLOR16 = 16,
  vlILC_COLOR24 = 24,
  vlILC_COLOR32 = 32,
};

enum eilSwapTypes : LONG {
  // A zero-initialised eilSwapTypes is eilCopy, not the documented default eilSwap.
  eilCopy = 0,
  eilSwap = 1,
};
