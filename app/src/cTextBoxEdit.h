// cTextBoxEdit: the Edit commands (cut, copy, paste, undo) on one text box of a document
// window, sent as messages to the text box's window. The main window reaches a document's three
// objects by name (m_cEditAuthor ...) and calls them late bound.
//
//   m_cEditAuthor = runtime::com::make<cTextBoxEdit>();
//   m_cEditAuthor->putref_TextBox(txtAuthor.dispatch());
//   m_cEditAuthor->Cut();
#pragma once

#include "oleauto.h"

#include "runtime/com/object.h"

namespace runtime::forms {
class Control;
}

struct _cTextBoxEdit : IDispatch {
  // The text box to act on (Set m_cEditAuthor.TextBox = txtAuthor); Nothing acts on none.
  virtual HRESULT STDMETHODCALLTYPE putref_TextBox(IDispatch* textBox) = 0;
  virtual HRESULT STDMETHODCALLTYPE Cut() = 0;
  virtual HRESULT STDMETHODCALLTYPE Copy() = 0;
  virtual HRESULT STDMETHODCALLTYPE Paste() = 0;
  virtual HRESULT STDMETHODCALLTYPE Undo() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanCut(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanCopy(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanPaste(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanUndo(VARIANT_BOOL* result) = 0;
  // Replaces a non-empty selection; bAllowUndo (optional) is taken as a whole number's
  // absolute value, 0 when omitted.
  virtual HRESULT STDMETHODCALLTYPE ReplaceSelection(BSTR* sText, VARIANT bAllowUndo) = 0;
  virtual HRESULT STDMETHODCALLTYPE Delete(VARIANT bAllowUndo) = 0;

 protected:
  ~_cTextBoxEdit() = default;
};
DECLARE_INTERFACE_IID(_cTextBoxEdit, "41dad316-8a5d-4eb1-8862-848bbbf64bfe");

class cTextBoxEdit final : public runtime::com::Object<cTextBoxEdit, _cTextBoxEdit> {
 public:
  HRESULT STDMETHODCALLTYPE putref_TextBox(IDispatch* textBox) override;
  HRESULT STDMETHODCALLTYPE Cut() override;
  HRESULT STDMETHODCALLTYPE Copy() override;
  HRESULT STDMETHODCALLTYPE Paste() override;
  HRESULT STDMETHODCALLTYPE Undo() override;
  HRESULT STDMETHODCALLTYPE get_CanCut(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE get_CanCopy(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE get_CanPaste(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE get_CanUndo(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE ReplaceSelection(BSTR* sText, VARIANT bAllowUndo) override;
  HRESULT STDMETHODCALLTYPE Delete(VARIANT bAllowUndo) override;

  static const runtime::com::DispatchTable<cTextBoxEdit>& dispatch_table();

 private:
  HWND Window() const;
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  LONG SelectionLength() const;
  bool Locked() const;

  // The text box to act on, held by address: it is a member of the same document window, which
  // releases this object with itself. Null acts on nothing.
  runtime::forms::Control* m_txtBox = nullptr;
};
