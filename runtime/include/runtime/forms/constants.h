// The forms runtime's named values, with the classic runtime's names and numbers.
#pragma once

namespace runtime::forms {

// Show
inline constexpr int vbModeless = 0;
inline constexpr int vbModal = 1;

// QueryUnload's UnloadMode
inline constexpr int vbFormControlMenu = 0;  // the user closed the window (close box, system menu)
inline constexpr int vbFormCode = 1;         // the Unload statement
inline constexpr int vbAppWindows = 2;       // the session ends
inline constexpr int vbAppTaskManager = 3;   // another program asked the program to close
inline constexpr int vbFormMDIForm = 4;      // an MDI child closes because its frame closes
inline constexpr int vbFormOwner = 5;        // the form's owner closes

// WindowState
inline constexpr int vbNormal = 0;
inline constexpr int vbMinimized = 1;
inline constexpr int vbMaximized = 2;

// BorderStyle of a form
inline constexpr int vbBSNone = 0;
inline constexpr int vbFixedSingle = 1;
inline constexpr int vbSizable = 2;
inline constexpr int vbFixedDialog = 3;
inline constexpr int vbFixedToolWindow = 4;
inline constexpr int vbSizableToolWindow = 5;

// StartUpPosition
inline constexpr int vbStartUpManual = 0;
inline constexpr int vbStartUpOwner = 1;
inline constexpr int vbStartUpScreen = 2;
inline constexpr int vbStartUpWindowsDefault = 3;

// MousePointer
inline constexpr int vbDefault = 0;
inline constexpr int vbArrow = 1;
inline constexpr int vbCrosshair = 2;
inline constexpr int vbIbeam = 3;
inline constexpr int vbSizePointer = 5;
inline constexpr int vbSizeNESW = 6;
inline constexpr int vbSizeNS = 7;
inline constexpr int vbSizeNWSE = 8;
inline constexpr int vbSizeWE = 9;
inline constexpr int vbUpArrow = 10;
inline constexpr int vbHourglass = 11;
inline constexpr int vbNoDrop = 12;
inline constexpr int vbArrowHourglass = 13;
inline constexpr int vbArrowQuestion = 14;
inline constexpr int vbSizeAll = 15;

// Align of a picture box
inline constexpr int vbAlignNone = 0;
inline constexpr int vbAlignTop = 1;
inline constexpr int vbAlignBottom = 2;
inline constexpr int vbAlignLeft = 3;
inline constexpr int vbAlignRight = 4;

// Alignment of text
inline constexpr int vbLeftJustify = 0;
inline constexpr int vbRightJustify = 1;
inline constexpr int vbCenter = 2;

// CheckBox Value
inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

// TextBox ScrollBars
inline constexpr int vbSBNone = 0;
inline constexpr int vbHorizontal = 1;
inline constexpr int vbVertical = 2;
inline constexpr int vbBoth = 3;

// ScaleMode
inline constexpr int vbUser = 0;
inline constexpr int vbTwips = 1;
inline constexpr int vbPixels = 3;

// ZOrder
inline constexpr int vbBringToFront = 0;
inline constexpr int vbSendToBack = 1;

// Mouse buttons and shift state of the mouse and key events
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// PopupMenu flags
inline constexpr int vbPopupMenuLeftAlign = 0;
inline constexpr int vbPopupMenuCenterAlign = 4;
inline constexpr int vbPopupMenuRightAlign = 8;
inline constexpr int vbPopupMenuLeftButton = 0;
inline constexpr int vbPopupMenuRightButton = 2;

// Colours that name system colours (OLE_COLOR)
inline constexpr unsigned vbScrollBars = 0x80000000u;
inline constexpr unsigned vbDesktop = 0x80000001u;
inline constexpr unsigned vbActiveTitleBar = 0x80000002u;
inline constexpr unsigned vbMenuBar = 0x80000004u;
inline constexpr unsigned vbWindowBackground = 0x80000005u;
inline constexpr unsigned vbWindowFrame = 0x80000006u;
inline constexpr unsigned vbMenuText = 0x80000007u;
inline constexpr unsigned vbWindowText = 0x80000008u;
inline constexpr unsigned vbApplicationWorkspace = 0x8000000Cu;
inline constexpr unsigned vbHighlight = 0x8000000Du;
inline constexpr unsigned vbHighlightText = 0x8000000Eu;
inline constexpr unsigned vbButtonFace = 0x8000000Fu;
inline constexpr unsigned vbButtonShadow = 0x80000010u;
inline constexpr unsigned vbGrayText = 0x80000011u;
inline constexpr unsigned vbButtonText = 0x80000012u;
inline constexpr unsigned vb3DHighlight = 0x80000014u;
inline constexpr unsigned vbInfoText = 0x80000017u;
inline constexpr unsigned vbInfoBackground = 0x80000018u;
inline constexpr unsigned vbBlack = 0x000000u;
inline constexpr unsigned vbWhite = 0xFFFFFFu;
inline constexpr unsigned vbRed = 0x0000FFu;
inline constexpr unsigned vbGreen = 0x00FF00u;
inline constexpr unsigned vbBlue = 0xFF0000u;

// MsgBox buttons, icons, defaults and answers
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
inline constexpr int vbApplicationModal = 0;
inline constexpr int vbSystemModal = 4096;
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// LoadResPicture
inline constexpr int vbResBitmap = 0;
inline constexpr int vbResIcon = 1;
inline constexpr int vbResCursor = 2;

}  // namespace runtime::forms
