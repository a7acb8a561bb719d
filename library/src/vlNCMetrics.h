// The system's non-client metrics and its six user-interface fonts, cached per object, with
// bold and smaller copies. A private class of the library: the popup menu measures and paints
// with it. Until GetMetrics runs every value is 0.
#pragma once

#include "oleauto.h"
#include "winuser_draw.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

#include <array>

// The font numbers FontHandle and its companions take.
enum eNCMetricsFont : LONG {
  ncmIconTitleFont = 1,
  ncmCaptionFont = 2,
  ncmSmallCaptionFont = 3,
  ncmMenuFont = 4,
  ncmStatusFont = 5,
  ncmMessageFont = 6,
};

struct _vlNCMetrics : IDispatch {
  // Reads the metrics and the icon-title font afresh (dropping the cached fonts first); True
  // when both could be read.
  virtual HRESULT STDMETHODCALLTYPE GetMetrics(VARIANT_BOOL* read) = 0;
  // The cached font of a number 1 to 6 (made on first request; the object deletes it in
  // ClearUp, the caller never does). Another number raises kErrSubscriptOutOfRange.
  virtual HRESULT STDMETHODCALLTYPE get_FontHandle(LONG eFontNum, LONG* hFont) = 0;
  // A new bold copy of the font (weight 700, or 900 for a font already bold); a bold default
  // font for another number. The caller deletes it.
  virtual HRESULT STDMETHODCALLTYPE get_BoldenedFontHandle(LONG eFontNum, LONG* hFont) = 0;
  // A new copy of the font at 5/6 of its height. The caller deletes it. Another number raises
  // kErrSubscriptOutOfRange.
  virtual HRESULT STDMETHODCALLTYPE get_SmallerFontHandle(LONG eFontNum, LONG* hFont) = 0;
  // The record's values, in pixels.
  virtual HRESULT STDMETHODCALLTYPE get_CaptionHeight(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CaptionWIdth(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MenuHeight(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MenuWidth(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ScrollHeight(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ScrollWidth(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SMCaptionHeight(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SMCaptionWIdth(LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BorderWidth(LONG* pixels) = 0;
  // Deletes the cached fonts; the next request makes them anew.
  virtual HRESULT STDMETHODCALLTYPE ClearUp() = 0;

  enum : DISPID {
    dispidGetMetrics = 1,
    dispidFontHandle = 2,
    dispidBoldenedFontHandle = 3,
    dispidSmallerFontHandle = 4,
    dispidCaptionHeight = 5,
    dispidCaptionWIdth = 6,
    dispidMenuHeight = 7,
    dispidMenuWidth = 8,
    dispidScrollHeight = 9,
    dispidScrollWidth = 10,
    dispidSMCaptionHeight = 11,
    dispidSMCaptionWIdth = 12,
    dispidBorderWidth = 13,
    dispidClearUp = 14,
  };

 protected:
  ~_vlNCMetrics() = default;
};
DECLARE_INTERFACE_IID(_vlNCMetrics, "BDF664D4-759E-11D3-9F15-0080AD2E8A32");

namespace vlcore {

class vlNCMetrics final : public runtime::com::Object<vlNCMetrics, _vlNCMetrics> {
 public:
  ~vlNCMetrics() override;

  HRESULT STDMETHODCALLTYPE GetMetrics(VARIANT_BOOL* read) override;
  HRESULT STDMETHODCALLTYPE get_FontHandle(LONG eFontNum, LONG* hFont) override;
  HRESULT STDMETHODCALLTYPE get_BoldenedFontHandle(LONG eFontNum, LONG* hFont) override;
  HRESULT STDMETHODCALLTYPE get_SmallerFontHandle(LONG eFontNum, LONG* hFont) override;
  HRESULT STDMETHODCALLTYPE get_CaptionHeight(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_CaptionWIdth(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_MenuHeight(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_MenuWidth(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_ScrollHeight(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_ScrollWidth(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_SMCaptionHeight(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_SMCaptionWIdth(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_BorderWidth(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE ClearUp() override;

  static const runtime::com::DispatchTable<vlNCMetrics>& dispatch_table();

 private:
  static constexpr size_t kFontCount = 6;

  // The stored description of font n (1 to 6); raises kErrSubscriptOutOfRange for another number.
  const LOGFONTA& FontDescription(LONG eFontNum) const;
  HRESULT Value(int NONCLIENTMETRICSA::*field, LONG* pixels) const;

  NONCLIENTMETRICSA m_tNCM{};
  LOGFONTA m_tIconTitleFont{};
  std::array<HFONT, kFontCount> m_hFont{};
};

}  // namespace vlcore
