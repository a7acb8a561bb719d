// The open, save, colour, font, print and page-setup dialogs. Creatable.
#pragma once

#include "vlcore/vlCommonDialog.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/com_ptr.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

#include "commdlg.h"

#include <array>
#include <optional>

namespace vlcore {

// Declares the COM class behind the dialog methods. Each VB* method takes its arguments through
// pointers, so the caller's variables carry the settings in and the answers out. The class keeps
// the last API result and extended error, 16 custom colours, the last printer settings and a hook
// target between calls.
class vlCommonDialog final : public runtime::com::Object<vlCommonDialog, _vlCommonDialog> {
 public:
  // The class id under which the runtime creates this object.
  static constexpr CLSID clsid = CLSID_vlCommonDialog;
  // Sizes m_lCustomColors. The colour dialog's custom-colour array holds 16 COLORREF slots.
  static constexpr size_t kCustomColorCount = 16;

  vlCommonDialog();

  HRESULT STDMETHODCALLTYPE DialogHook(LONG hDlg, LONG msg, LONG wParam, LONG lParam, VARIANT* result) override;
  // Answers m_lAPIReturn, the dialog result that EndDialog recorded.
  HRESULT STDMETHODCALLTYPE get_APIReturn(LONG* value) override;
  // Answers m_lExtendedError, which EndDialog takes only when a dialog function returned 0.
  HRESULT STDMETHODCALLTYPE get_ExtendedError(LONG* value) override;
  // Shares RunFileDialog with VBGetSaveFileName. Its own flags differ, such as FileMustExist,
  // MultiSelect and the read-only options.
  HRESULT STDMETHODCALLTYPE VBGetOpenFileName(BSTR* Filename, BSTR* FileTitle, VARIANT_BOOL* FileMustExist,
                                              VARIANT_BOOL* MultiSelect, VARIANT_BOOL* ReadOnly,
                                              VARIANT_BOOL* HideReadOnly, BSTR* Filter, LONG* FilterIndex,
                                              BSTR* InitDir, BSTR* DlgTitle, BSTR* DefaultExt, LONG* Owner, LONG* flags,
                                              VARIANT_BOOL* result) override;
  // OverWritePrompt is its only setting that the open dialog lacks. The rest goes through
  // RunFileDialog.
  HRESULT STDMETHODCALLTYPE VBGetSaveFileName(BSTR* Filename, BSTR* FileTitle, VARIANT_BOOL* OverWritePrompt,
                                              BSTR* Filter, LONG* FilterIndex, BSTR* InitDir, BSTR* DlgTitle,
                                              BSTR* DefaultExt, LONG* Owner, LONG* flags,
                                              VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE VBGetFileTitle(BSTR* sFIle, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE VBChooseColor(LONG* Color, VARIANT_BOOL* AnyColor, VARIANT_BOOL* FullOpen,
                                          VARIANT_BOOL* DisableFullOpen, LONG* Owner, LONG* flags,
                                          VARIANT_BOOL* result) override;
  // Reads the slot of m_lCustomColors given by i.
  HRESULT STDMETHODCALLTYPE get_CustomColor(SHORT i, LONG* value) override;
  // Stores into the slot of m_lCustomColors given by i, which the colour dialog then shows as a
  // custom colour.
  HRESULT STDMETHODCALLTYPE put_CustomColor(SHORT i, LONG value) override;
  HRESULT STDMETHODCALLTYPE VBChooseFont(IDispatch* CurFont, LONG* PrinterDC, LONG* Owner, LONG* Color, LONG* MinSize,
                                         LONG* MaxSize, LONG* flags, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE VBPrintDlg(LONG* hdc, LONG* PrintRange, VARIANT_BOOL* DisablePageNumbers, LONG* FromPage,
                                       LONG* ToPage, VARIANT_BOOL* DisableSelection, SHORT* Copies,
                                       VARIANT_BOOL* ShowPrintToFile, VARIANT_BOOL* DisablePrintToFile,
                                       VARIANT_BOOL* PrintToFile, VARIANT_BOOL* Collate, VARIANT_BOOL* PreventWarning,
                                       LONG* Owner, VARIANT* Printer, LONG* flags, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE VBPageSetupDlg(LONG* Owner, VARIANT_BOOL* DisableMargins, VARIANT_BOOL* DisableOrientation,
                                           VARIANT_BOOL* DisablePaper, VARIANT_BOOL* DisablePrinter, LONG* LeftMargin,
                                           LONG* MinLeftMargin, LONG* RightMargin, LONG* MinRightMargin,
                                           LONG* TopMargin, LONG* MinTopMargin, LONG* BottomMargin,
                                           LONG* MinBottomMargin, LONG* PaperSize, LONG* Orientation,
                                           LONG* PrintQuality, LONG* Units, VARIANT* Printer, LONG* flags,
                                           VARIANT_BOOL* result) override;

  // Maps member names and dispids to these methods for late-bound callers.
  static const runtime::com::DispatchTable<vlCommonDialog>& dispatch_table();

  // A copy of the printer settings chosen in the last print dialog.
  DEVMODEA PrinterSettings() const { return m_tPrinterSettings; }

 private:
  // Works with m_bCustomColorsFilled, which records whether the custom colours have been filled
  // yet.
  void FillCustomColors();
  void BeginDialog();
  // Records a dialog function's result: 1 confirmed; 0 also takes the extended error.
  bool EndDialog(BOOL apiReturn);
  // What the open and save dialogs share: the record built from the arguments, the dialog
  // `show`, and the answers written back; a cancel leaves FilterIndex at `lCancelledIndex`.
  // Answers the record's flags after a confirmed dialog, nothing after a cancel.
  std::optional<DWORD> RunFileDialog(BOOL (*show)(LPOPENFILENAMEA), DWORD dialogFlags, BSTR* Filename, BSTR* FileTitle,
                                     BSTR* Filter, LONG* FilterIndex, BSTR* InitDir, BSTR* DlgTitle, BSTR* DefaultExt,
                                     LONG* Owner, LONG* flags, LONG lCancelledIndex);
  // Feeds m_tPrinterSettings, which PrinterSettings hands out as a copy.
  void TakePrinterSettings(HGLOBAL devMode);

  // Stays 0 until a dialog has run.
  LONG m_lAPIReturn = 0;
  // Stays 0 until a dialog returns 0.
  LONG m_lExtendedError = 0;
  // Value-initialised, so every custom colour starts as 0 until it is filled or put.
  std::array<COLORREF, kCustomColorCount> m_lCustomColors{};
  bool m_bCustomColorsFilled = false;
  // Zero-initialised, so PrinterSettings answers an all-zero DEVMODEA before any print dialog has
  // run.
  DEVMODEA m_tPrinterSettings{};
  runtime::com::ComPtr<IDispatch> m_oHookTarget;
};

}  // namespace vlcore
