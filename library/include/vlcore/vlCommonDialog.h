// The open, save, colour, font, print and page-setup dialogs. Every dialog argument is passed
// by reference: the caller's variables describe the dialog and receive what the user chose.
// A dialog method's result is True when the user confirmed the dialog.
#pragma once

#include "oleauto.h"

struct _vlCommonDialog : IDispatch {
  // Forwards a dialog message to the hook target (none is ever attached: the result is Empty).
  virtual HRESULT STDMETHODCALLTYPE DialogHook(LONG hDlg, LONG msg, LONG wParam, LONG lParam, VARIANT* result) = 0;
  // The last dialog function's result: 1 confirmed, 0 cancelled or failed.
  virtual HRESULT STDMETHODCALLTYPE get_APIReturn(LONG* value) = 0;
  // The extended error of the last failed dialog, 0 after a confirm or a cancel.
  virtual HRESULT STDMETHODCALLTYPE get_ExtendedError(LONG* value) = 0;
  // The open dialog. Filter is "|"-separated ("description|pattern|..."); a Filename or FileTitle
  // longer than vlCommonDialogMaxPath raises "Invalid procedure call or argument". Confirmed:
  // Filename, FileTitle, flags, FilterIndex and Filter (the chosen description, NUL, pattern) are
  // set; ReadOnly becomes True when the box was ticked. Otherwise they are emptied and FilterIndex
  // is -1.
  virtual HRESULT STDMETHODCALLTYPE VBGetOpenFileName(BSTR* Filename, BSTR* FileTitle, VARIANT_BOOL* FileMustExist,
                                                      VARIANT_BOOL* MultiSelect, VARIANT_BOOL* ReadOnly,
                                                      VARIANT_BOOL* HideReadOnly, BSTR* Filter, LONG* FilterIndex,
                                                      BSTR* InitDir, BSTR* DlgTitle, BSTR* DefaultExt, LONG* Owner,
                                                      LONG* flags, VARIANT_BOOL* result) = 0;
  // The save dialog, as the open dialog; a cancel sets FilterIndex 0.
  virtual HRESULT STDMETHODCALLTYPE VBGetSaveFileName(BSTR* Filename, BSTR* FileTitle, VARIANT_BOOL* OverWritePrompt,
                                                      BSTR* Filter, LONG* FilterIndex, BSTR* InitDir, BSTR* DlgTitle,
                                                      BSTR* DefaultExt, LONG* Owner, LONG* flags,
                                                      VARIANT_BOOL* result) = 0;
  // The name of a file without its folder; "" for a name that is not valid.
  virtual HRESULT STDMETHODCALLTYPE VBGetFileTitle(BSTR* sFIle, BSTR* result) = 0;
  // The colour dialog over the object's custom colours; a cancel sets Color to -1.
  virtual HRESULT STDMETHODCALLTYPE VBChooseColor(LONG* Color, VARIANT_BOOL* AnyColor, VARIANT_BOOL* FullOpen,
                                                  VARIANT_BOOL* DisableFullOpen, LONG* Owner, LONG* flags,
                                                  VARIANT_BOOL* result) = 0;
  // Custom colour i (0 to 15); -1 for another index, whose writes are ignored.
  virtual HRESULT STDMETHODCALLTYPE get_CustomColor(SHORT i, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_CustomColor(SHORT i, LONG value) = 0;
  // The font dialog for a font object (Name, Size, Bold, Italic, Underline, Strikethrough,
  // Weight), which receives the choice.
  virtual HRESULT STDMETHODCALLTYPE VBChooseFont(IDispatch* CurFont, LONG* PrinterDC, LONG* Owner, LONG* Color,
                                                 LONG* MinSize, LONG* MaxSize, LONG* flags, VARIANT_BOOL* result) = 0;
  // The print dialog; a given Printer object receives copies, orientation, paper and quality.
  virtual HRESULT STDMETHODCALLTYPE VBPrintDlg(LONG* hdc, LONG* PrintRange, VARIANT_BOOL* DisablePageNumbers,
                                               LONG* FromPage, LONG* ToPage, VARIANT_BOOL* DisableSelection,
                                               SHORT* Copies, VARIANT_BOOL* ShowPrintToFile,
                                               VARIANT_BOOL* DisablePrintToFile, VARIANT_BOOL* PrintToFile,
                                               VARIANT_BOOL* Collate, VARIANT_BOOL* PreventWarning, LONG* Owner,
                                               VARIANT* Printer, LONG* flags, VARIANT_BOOL* result) = 0;
  // The page-setup dialog; margins in inches or millimetres as Units says.
  virtual HRESULT STDMETHODCALLTYPE VBPageSetupDlg(LONG* Owner, VARIANT_BOOL* DisableMargins,
                                                   VARIANT_BOOL* DisableOrientation, VARIANT_BOOL* DisablePaper,
                                                   VARIANT_BOOL* DisablePrinter, LONG* LeftMargin, LONG* MinLeftMargin,
                                                   LONG* RightMargin, LONG* MinRightMargin, LONG* TopMargin,
                                                   LONG* MinTopMargin, LONG* BottomMargin, LONG* MinBottomMargin,
                                                   LONG* PaperSize, LONG* Orientation, LONG* PrintQuality, LONG* Units,
                                                   VARIANT* Printer, LONG* flags, VARIANT_BOOL* result) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID {
    dispidDialogHook = 1,
    dispidAPIReturn = 2,
    dispidExtendedError = 3,
    dispidVBGetOpenFileName = 4,
    dispidVBGetSaveFileName = 5,
    dispidVBGetFileTitle = 6,
    dispidVBChooseColor = 7,
    dispidCustomColor = 8,
    dispidVBChooseFont = 9,
    dispidVBPrintDlg = 10,
    dispidVBPageSetupDlg = 11,
  };

 protected:
  ~_vlCommonDialog() = default;
};
DECLARE_INTERFACE_IID(_vlCommonDialog, "2CDC6C73-759B-11D3-9F15-0080AD2E8A32");
using vlCommonDialog = _vlCommonDialog;

// The longest file name and file title the open and save dialogs take, in bytes: the longest path
// the system takes (a folder deeper than the old 260 bytes is no failure).
inline constexpr LONG vlCommonDialogMaxPath = 4096;
