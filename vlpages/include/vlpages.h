// The interface of the page component vlpages: its type library, the class vlPageDocument with
// its default dual interface, and the accelerator interface vlIPAO. A program includes this
// header and creates the class by class identifier (CoCreateInstance); it never links the
// component.
#pragma once

#include "objbase.h"
#include "oleauto.h"

inline constexpr GUID LIBID_vlpages = MakeGuid("{B537A639-6D0A-11D3-9F15-0080AD2E8A32}");
inline constexpr WORD vlpagesTypeLibMajor = 1;
inline constexpr WORD vlpagesTypeLibMinor = 0;
inline constexpr LCID vlpagesTypeLibLocale = 0x409;

inline constexpr CLSID CLSID_vlPageDocument = MakeGuid("{90C604A7-6FB0-11D3-9F15-0080AD2E8A32}");

struct _vlPageDocument : IDispatch {
  // Writes a new page at *sPath, replacing a file that is there: an HTML page with a HEAD
  // section holding an empty title and a generator META tag with the text *sGenerator. The
  // file is replaced in one step, so a failure leaves an old file as it was. *result is Empty.
  virtual HRESULT STDMETHODCALLTYPE CreatePage(BSTR* sPath, BSTR* sGenerator, VARIANT* result) = 0;
  // The component's version text: company, " - ", product, ", version " and the version.
  virtual HRESULT STDMETHODCALLTYPE VersionText(BSTR* text) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID { dispidCreatePage = 1, dispidVersionText = 2 };

 protected:
  ~_vlPageDocument() = default;
};
DECLARE_INTERFACE_IID(_vlPageDocument, "A9D9C961-8082-11D3-9F15-0080AD2E8A32");
using vlPageDocument = _vlPageDocument;

// Keyboard accelerators of a control in place: the host passes a keyboard message's window,
// message number, wParam, lParam, the key code (wParam's low 15 bits), the message's point and
// time. *result 0: the key was handled and goes no further; any other value: the host passes
// it on. The component only declares the interface; the text editor control implements it.
struct vlIPAO : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(LONG hwnd, LONG iMsg, LONG* wParam, LONG* lParam,
                                                         SHORT iKeyCode, LONG X, LONG* Y, LONG* time, LONG* result) = 0;

  enum : DISPID { dispidTranslateAccelerator = 1 };

 protected:
  ~vlIPAO() = default;
};
DECLARE_INTERFACE_IID(vlIPAO, "A9D9C962-8082-11D3-9F15-0080AD2E8A32");
