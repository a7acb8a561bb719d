/*
 * Carries out the Edit commands on one text box for late-bound callers, which reach each method
 * through the dispatch table by name and number. Every command and query goes through Send, which
 * sends ANSI edit messages to the window of the control given to putref_TextBox. With no control
 * set, Send returns 0, so the commands do nothing and CanCut, CanCopy and CanUndo answer false,
 * while CanPaste asks only the clipboard.
 */
#include "cTextBoxEdit.h"

#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"
#include "runtime/forms/control.h"
#include "runtime/forms/object.h"

#include "windows.h"

#include <cstdlib>

namespace {

// bAllowUndo as EM_REPLACESEL's wParam: the absolute value of the argument as a whole number
// (True reads as -1 and so allows the undo); an omitted one allows none.
WPARAM UndoFlag(const VARIANT& bAllowUndo) {
  // VT_ERROR is how an omitted optional argument arrives, so both it and an empty one give 0. A
  // value that does not convert to a whole number, such as "abc", gives 0 too, while 2 gives 2.
  if (bAllowUndo.vt == VT_ERROR || bAllowUndo.vt == VT_EMPTY) return 0;
  runtime::com::Variant number;
  if (FAILED(VariantChangeType(number.put(), &bAllowUndo, 0, VT_I4))) return 0;
  return static_cast<WPARAM>(std::labs(number.lVal));
}

}  // namespace

HRESULT cTextBoxEdit::putref_TextBox(IDispatch* textBox) {
  if (!textBox) {
    m_txtBox = nullptr;
    return S_OK;
  }
  // Only a dispatch that wraps a forms Control is taken. Any other gives E_INVALIDARG and keeps
  // the text box that was set before.
  auto* control = dynamic_cast<runtime::forms::Control*>(runtime::forms::runtime_object_of(textBox));
  if (!control) return E_INVALIDARG;
  m_txtBox = control;
  return S_OK;
}

HRESULT cTextBoxEdit::Cut() {
  Send(WM_CUT);
  return S_OK;
}

HRESULT cTextBoxEdit::Copy() {
  Send(WM_COPY);
  return S_OK;
}

HRESULT cTextBoxEdit::Paste() {
  Send(WM_PASTE);
  return S_OK;
}

HRESULT cTextBoxEdit::Undo() {
  // The box is asked first, so one with nothing to undo never gets EM_UNDO.
  if (Send(EM_CANUNDO) != 0) Send(EM_UNDO);
  return S_OK;
}

HRESULT cTextBoxEdit::get_CanCut(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = runtime::com::variant_bool(SelectionLength() > 0 && !Locked());
  return S_OK;
}

HRESULT cTextBoxEdit::get_CanCopy(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = runtime::com::variant_bool(SelectionLength() >= 1);
  return S_OK;
}

HRESULT cTextBoxEdit::get_CanPaste(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result =
      runtime::com::variant_bool(IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT) ||
                                 IsClipboardFormatAvailable(CF_OEMTEXT));
  return S_OK;
}

HRESULT cTextBoxEdit::get_CanUndo(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = runtime::com::variant_bool(Send(EM_CANUNDO) != 0);
  return S_OK;
}

HRESULT cTextBoxEdit::ReplaceSelection(BSTR* sText, VARIANT bAllowUndo) {
  if (!sText) return E_POINTER;
  // An empty selection is left as it is, so nothing is inserted at the caret.
  if (SelectionLength() <= 0) return S_OK;
  // The text is held in a narrow string that lives until SendMessageA returns, since the message
  // carries only its address.
  const std::string text(runtime::com::bstr_view(*sText));
  Send(EM_REPLACESEL, UndoFlag(bAllowUndo), reinterpret_cast<LPARAM>(text.c_str()));
  return S_OK;
}

HRESULT cTextBoxEdit::Delete(VARIANT bAllowUndo) {
  // Replacing the selection with the empty text deletes it; with no selection nothing changes.
  Send(EM_REPLACESEL, UndoFlag(bAllowUndo), reinterpret_cast<LPARAM>(""));
  return S_OK;
}

const runtime::com::DispatchTable<cTextBoxEdit>& cTextBoxEdit::dispatch_table() {
  using namespace runtime::com;
  // The numbers are the dispatch identifiers callers bind to. sText is required and bAllowUndo may
  // be left out.
  static const DispatchTable<cTextBoxEdit> table{
      property_putref<&cTextBoxEdit::putref_TextBox>("TextBox", 11),
      method<&cTextBoxEdit::Cut>("Cut", 1),
      method<&cTextBoxEdit::Copy>("Copy", 2),
      method<&cTextBoxEdit::Paste>("Paste", 3),
      method<&cTextBoxEdit::Undo>("Undo", 4),
      property_get<&cTextBoxEdit::get_CanCut>("CanCut", 5),
      property_get<&cTextBoxEdit::get_CanCopy>("CanCopy", 6),
      property_get<&cTextBoxEdit::get_CanPaste>("CanPaste", 7),
      property_get<&cTextBoxEdit::get_CanUndo>("CanUndo", 8),
      method<&cTextBoxEdit::ReplaceSelection>("ReplaceSelection", 9, {"sText", opt("bAllowUndo")}),
      method<&cTextBoxEdit::Delete>("Delete", 10, {opt("bAllowUndo")}),
  };
  return table;
}

HWND cTextBoxEdit::Window() const { return m_txtBox ? m_txtBox->window() : nullptr; }

LRESULT cTextBoxEdit::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
  HWND hwnd = Window();
  return hwnd ? SendMessageA(hwnd, msg, wParam, lParam) : 0;
}

LONG cTextBoxEdit::SelectionLength() const {
  HWND hwnd = Window();
  if (!hwnd) return 0;
  DWORD start = 0, end = 0;
  SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // EM_GETSEL fills the start and end offsets, and the length is their difference: 0 when only the
  // caret stands there.
  return static_cast<LONG>(end) - static_cast<LONG>(start);
}

bool cTextBoxEdit::Locked() const {
  HWND hwnd = Window();
  return hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) != 0;
}
