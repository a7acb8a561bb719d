// The forms runtime's named values, with the classic runtime's names and numbers.
#pragma once

namespace runtime::forms {

// Show
inline constexpr int rtModeless = 0;
// Show defaults to rtModeless; with rtModal it runs the messages until the form is hidden or
// unloaded, with the program's other forms disabled meanwhile.
inline constexpr int rtModal = 1;

// QueryUnload's UnloadMode
inline constexpr int rtFormControlMenu = 0;  // the user closed the window (close box, system menu)
inline constexpr int rtFormCode = 1;         // the Unload statement
inline constexpr int rtAppWindows = 2;       // the session ends
inline constexpr int rtAppTaskManager = 3;   // another program asked the program to close
inline constexpr int rtFormMDIForm = 4;      // an MDI child closes because its frame closes
inline constexpr int rtFormOwner = 5;        // the form's owner closes

// WindowState
inline constexpr int rtNormal = 0;
// A form's WindowState starts at rtNormal.
inline constexpr int rtMinimized = 1;
inline constexpr int rtMaximized = 2;

// BorderStyle of a form
inline constexpr int rtBSNone = 0;
inline constexpr int rtFixedSingle = 1;
// A form's BorderStyle starts at rtSizable.
inline constexpr int rtSizable = 2;
inline constexpr int rtFixedDialog = 3;
inline constexpr int rtFixedToolWindow = 4;
inline constexpr int rtSizableToolWindow = 5;

// StartUpPosition
inline constexpr int rtStartUpManual = 0;
// With rtStartUpOwner the form is centred on the owner passed to Show.
inline constexpr int rtStartUpOwner = 1;
inline constexpr int rtStartUpScreen = 2;
// A form's StartUpPosition starts at rtStartUpWindowsDefault.
inline constexpr int rtStartUpWindowsDefault = 3;

// MousePointer
inline constexpr int rtDefault = 0;
// Forms and controls start with MousePointer 0 (rtDefault).
inline constexpr int rtArrow = 1;
inline constexpr int rtCrosshair = 2;
inline constexpr int rtIbeam = 3;
inline constexpr int rtSizePointer = 5;
inline constexpr int rtSizeNESW = 6;
inline constexpr int rtSizeNS = 7;
inline constexpr int rtSizeNWSE = 8;
inline constexpr int rtSizeWE = 9;
inline constexpr int rtUpArrow = 10;
inline constexpr int rtHourglass = 11;
inline constexpr int rtNoDrop = 12;
inline constexpr int rtArrowHourglass = 13;
inline constexpr int rtArrowQuestion = 14;
inline constexpr int rtSizeAll = 15;

// Align of a picture box
inline constexpr int rtAlignNone = 0;
inline constexpr int rtAlignTop = 1;
inline constexpr int rtAlignBottom = 2;
inline constexpr int rtAlignLeft = 3;
inline constexpr int rtAlignRight = 4;

// Alignment of text
inline constexpr int rtLeftJustify = 0;
inline constexpr int rtRightJustify = 1;
inline constexpr int rtCenter = 2;

// CheckBox Value
inline constexpr int rtUnchecked = 0;
inline constexpr int rtChecked = 1;
inline constexpr int rtGrayed = 2;

// TextBox ScrollBars
inline constexpr int rtSBNone = 0;
inline constexpr int rtHorizontal = 1;
inline constexpr int rtVertical = 2;
inline constexpr int rtBoth = 3;

// ScaleMode
inline constexpr int rtUser = 0;
inline constexpr int rtTwips = 1;
// A container whose ScaleMode is rtPixels measures its children in pixels; any other value leaves
// them in twips, 15 to a pixel at 96 DPI.
inline constexpr int rtPixels = 3;

// ZOrder
inline constexpr int rtBringToFront = 0;
// ZOrder's position defaults to 0, so ZOrder() brings the form or control to the front.
inline constexpr int rtSendToBack = 1;

// Mouse buttons and shift state of the mouse and key events
inline constexpr int rtLeftButton = 1;
// The buttons are separate bits, so a Button value can combine them: left and right together give
// 1 + 2 = 3.
inline constexpr int rtRightButton = 2;
inline constexpr int rtMiddleButton = 4;
// The shift state is its own set of bits: Shift and Ctrl held together give 1 + 2 = 3.
inline constexpr int rtShiftMask = 1;
inline constexpr int rtCtrlMask = 2;
inline constexpr int rtAltMask = 4;

// PopupMenu flags
inline constexpr int rtPopupMenuLeftAlign = 0;
// An alignment and a button flag are added into one flags value: centred and opened by the right
// button gives 4 + 2 = 6.
inline constexpr int rtPopupMenuCenterAlign = 4;
inline constexpr int rtPopupMenuRightAlign = 8;
inline constexpr int rtPopupMenuLeftButton = 0;
inline constexpr int rtPopupMenuRightButton = 2;

// Colours that name system colours (OLE_COLOR)
inline constexpr unsigned rtScrollBars = 0x80000000u;
// System colours set the high bit and carry a colour index in the low bits; ole_color_to_rgb turns
// them into RGB through OleTranslateColor. Controls start with ForeColor rtWindowText and
// BackColor rtWindowBackground, and forms with BackColor rtButtonFace.
inline constexpr unsigned rtDesktop = 0x80000001u;
inline constexpr unsigned rtActiveTitleBar = 0x80000002u;
inline constexpr unsigned rtMenuBar = 0x80000004u;
inline constexpr unsigned rtWindowBackground = 0x80000005u;
inline constexpr unsigned rtWindowFrame = 0x80000006u;
inline constexpr unsigned rtMenuText = 0x80000007u;
inline constexpr unsigned rtWindowText = 0x80000008u;
inline constexpr unsigned rtApplicationWorkspace = 0x8000000Cu;
inline constexpr unsigned rtHighlight = 0x8000000Du;
inline constexpr unsigned rtHighlightText = 0x8000000Eu;
inline constexpr unsigned rtButtonFace = 0x8000000Fu;
inline constexpr unsigned rtButtonShadow = 0x80000010u;
inline constexpr unsigned rtGrayText = 0x80000011u;
inline constexpr unsigned rtButtonText = 0x80000012u;
inline constexpr unsigned rt3DHighlight = 0x80000014u;
inline constexpr unsigned rtInfoText = 0x80000017u;
inline constexpr unsigned rtInfoBackground = 0x80000018u;
// Plain colours are COLORREF values with red in the low byte and blue in the high byte, as rtRed
// and rtBlue show.
inline constexpr unsigned rtBlack = 0x000000u;
inline constexpr unsigned rtWhite = 0xFFFFFFu;
inline constexpr unsigned rtRed = 0x0000FFu;
inline constexpr unsigned rtGreen = 0x00FF00u;
inline constexpr unsigned rtBlue = 0xFF0000u;

// MsgBox buttons, icons, defaults and answers
inline constexpr int rtOKOnly = 0;
// A MsgBox style adds one value from each group: Yes and No buttons, the question icon and the
// second button as default give 4 + 32 + 256 = 292.
inline constexpr int rtOKCancel = 1;
inline constexpr int rtAbortRetryIgnore = 2;
inline constexpr int rtYesNoCancel = 3;
inline constexpr int rtYesNo = 4;
inline constexpr int rtRetryCancel = 5;
inline constexpr int rtCritical = 16;
inline constexpr int rtQuestion = 32;
inline constexpr int rtExclamation = 48;
inline constexpr int rtInformation = 64;
inline constexpr int rtDefaultButton1 = 0;
inline constexpr int rtDefaultButton2 = 256;
inline constexpr int rtDefaultButton3 = 512;
inline constexpr int rtApplicationModal = 0;
inline constexpr int rtSystemModal = 4096;
// The answers tell which button closed the box; rtYes (6) follows from rtYesNo or rtYesNoCancel.
inline constexpr int rtOK = 1;
inline constexpr int rtCancel = 2;
inline constexpr int rtAbort = 3;
inline constexpr int rtRetry = 4;
inline constexpr int rtIgnore = 5;
inline constexpr int rtYes = 6;
inline constexpr int rtNo = 7;

// LoadResPicture
inline constexpr int rtResBitmap = 0;
inline constexpr int rtResIcon = 1;
inline constexpr int rtResCursor = 2;

}  // namespace runtime::forms
