/*
 * GetMetrics reads the system's non-client metrics and icon-title font into the object; the other
 * members then hand out pixel values and fonts built from those stored copies. FontHandle keeps
 * one font per number in m_hFont, created on first request and deleted by ClearUp. GetMetrics and
 * the destructor both call ClearUp, so after a re-read no font built from the old descriptions is
 * handed out. Bold and smaller fonts are made anew on every call and are not cached. Every value
 * comes from the copies, so calls made before GetMetrics see zeros.
 */
#include "vlNCMetrics.h"

#include "vlColour.h"

#include "runtime/com/boundary.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

namespace vlcore {
namespace {

// The size of the record without the padded border, which the library reads.
constexpr UINT kMetricsSize = NONCLIENTMETRICSA_V1_SIZE;
// A font lighter than bold becomes bold; one that is already bold or heavier becomes heavy.
constexpr LONG kBold = FW_BOLD;
constexpr LONG kBolder = FW_HEAVY;
// Smaller fonts take 5/6 of the height: -12 becomes -10, and -14 becomes -11.67, which rounds to
// -12.
constexpr double kSmallerRatio = 5.0 / 6.0;

// The interface carries handles as LONG, so the handle's value is narrowed to fit.
LONG HandleValue(HFONT font) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(font)); }

}  // namespace

vlNCMetrics::~vlNCMetrics() { ClearUp(); }

HRESULT vlNCMetrics::GetMetrics(VARIANT_BOOL* read) {
  if (!read) return E_POINTER;
  return runtime::com::boundary([&] {
    // The cached fonts were made from the previous descriptions. Dropping them first means the
    // next FontHandle builds from what is read here.
    ClearUp();
    *read = VARIANT_FALSE;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = kMetricsSize;
    // If the read fails, the earlier record stays and the result is False.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kMetricsSize, &metrics, 0)) return;
    m_tNCM = metrics;
    LOGFONTA iconTitle{};
    // If only this read fails, the new metrics are kept but the result is still False.
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0)) return;
    m_tIconTitleFont = iconTitle;
    *read = VARIANT_TRUE;
  });
}

HRESULT vlNCMetrics::get_FontHandle(LONG eFontNum, LONG* hFont) {
  if (!hFont) return E_POINTER;
  return runtime::com::boundary([&] {
    // FontDescription raises for a number outside 1 to 6 before the array is indexed, so eFontNum
    // - 1 is always 0 to 5 on the next line.
    const LOGFONTA& description = FontDescription(eFontNum);
    HFONT& cached = m_hFont[static_cast<size_t>(eFontNum - 1)];
    // The font stays cached until ClearUp. A failed creation leaves null in the slot, and the next
    // request tries again.
    if (!cached) cached = CreateFontIndirectA(&description);
    *hFont = HandleValue(cached);
  });
}

HRESULT vlNCMetrics::get_BoldenedFontHandle(LONG eFontNum, LONG* hFont) {
  if (!hFont) return E_POINTER;
  return runtime::com::boundary([&] {
    LOGFONTA bold{};
    // An unknown number raises no error: it gets a description of zeros apart from the weight.
    if (eFontNum >= 1 && eFontNum <= static_cast<LONG>(kFontCount)) {
      bold = FontDescription(eFontNum);
      // Example: weight 400 becomes 700, and 700 becomes 900.
      bold.lfWeight = bold.lfWeight >= kBold ? kBolder : kBold;
    } else {
      bold.lfWeight = kBold;
    }
    *hFont = HandleValue(CreateFontIndirectA(&bold));
  });
}

HRESULT vlNCMetrics::get_SmallerFontHandle(LONG eFontNum, LONG* hFont) {
  if (!hFont) return E_POINTER;
  return runtime::com::boundary([&] {
    LOGFONTA smaller = FontDescription(eFontNum);
    // lfHeight may be negative (character height) or positive (cell height); multiplying by the
    // ratio keeps the sign.
    smaller.lfHeight = RoundHalfEven(smaller.lfHeight * kSmallerRatio);
    *hFont = HandleValue(CreateFontIndirectA(&smaller));
  });
}

// Each getter reads one int field of the stored record through Value.
HRESULT vlNCMetrics::get_CaptionHeight(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iCaptionHeight, pixels); }
HRESULT vlNCMetrics::get_CaptionWIdth(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iCaptionWidth, pixels); }
HRESULT vlNCMetrics::get_MenuHeight(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iMenuHeight, pixels); }
HRESULT vlNCMetrics::get_MenuWidth(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iMenuWidth, pixels); }
HRESULT vlNCMetrics::get_ScrollHeight(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iScrollHeight, pixels); }
HRESULT vlNCMetrics::get_ScrollWidth(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iScrollWidth, pixels); }
HRESULT vlNCMetrics::get_SMCaptionHeight(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iSmCaptionHeight, pixels); }
HRESULT vlNCMetrics::get_SMCaptionWIdth(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iSmCaptionWidth, pixels); }
HRESULT vlNCMetrics::get_BorderWidth(LONG* pixels) { return Value(&NONCLIENTMETRICSA::iBorderWidth, pixels); }

// Deletes each cached font and nulls its slot, so a second call finds nothing to delete and the
// next FontHandle makes the font anew.
HRESULT vlNCMetrics::ClearUp() {
  for (HFONT& font : m_hFont) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
  return S_OK;
}

// Numbers 1 to 6 map to the icon-title font, which is kept separately, and to the five fonts held
// inside the record.
const LOGFONTA& vlNCMetrics::FontDescription(LONG eFontNum) const {
  switch (eFontNum) {
    case ncmIconTitleFont: return m_tIconTitleFont;
    case ncmCaptionFont: return m_tNCM.lfCaptionFont;
    case ncmSmallCaptionFont: return m_tNCM.lfSmCaptionFont;
    case ncmMenuFont: return m_tNCM.lfMenuFont;
    case ncmStatusFont: return m_tNCM.lfStatusFont;
    case ncmMessageFont: return m_tNCM.lfMessageFont;
    // raise throws, so this path returns no reference.
    default: runtime::raise(runtime::kErrSubscriptOutOfRange);
  }
}

// The pointer to member lets one body serve all nine pixel getters.
HRESULT vlNCMetrics::Value(int NONCLIENTMETRICSA::*field, LONG* pixels) const {
  if (!pixels) return E_POINTER;
  *pixels = m_tNCM.*field;
  return S_OK;
}

// Built once on the first call; the identifiers are the ones in the interface's enum.
const runtime::com::DispatchTable<vlNCMetrics>& vlNCMetrics::dispatch_table() {
  using namespace runtime::com;
  static const DispatchTable<vlNCMetrics> table{
      method<&vlNCMetrics::GetMetrics>("GetMetrics", dispidGetMetrics),
      property_get<&vlNCMetrics::get_FontHandle>("FontHandle", dispidFontHandle, {"eFontNum"}),
      property_get<&vlNCMetrics::get_BoldenedFontHandle>("BoldenedFontHandle", dispidBoldenedFontHandle, {"eFontNum"}),
      property_get<&vlNCMetrics::get_SmallerFontHandle>("SmallerFontHandle", dispidSmallerFontHandle, {"eFontNum"}),
      property_get<&vlNCMetrics::get_CaptionHeight>("CaptionHeight", dispidCaptionHeight),
      property_get<&vlNCMetrics::get_CaptionWIdth>("CaptionWIdth", dispidCaptionWIdth),
      property_get<&vlNCMetrics::get_MenuHeight>("MenuHeight", dispidMenuHeight),
      property_get<&vlNCMetrics::get_MenuWidth>("MenuWidth", dispidMenuWidth),
      property_get<&vlNCMetrics::get_ScrollHeight>("ScrollHeight", dispidScrollHeight),
      property_get<&vlNCMetrics::get_ScrollWidth>("ScrollWidth", dispidScrollWidth),
      property_get<&vlNCMetrics::get_SMCaptionHeight>("SMCaptionHeight", dispidSMCaptionHeight),
      property_get<&vlNCMetrics::get_SMCaptionWIdth>("SMCaptionWIdth", dispidSMCaptionWIdth),
      property_get<&vlNCMetrics::get_BorderWidth>("BorderWidth", dispidBorderWidth),
      method<&vlNCMetrics::ClearUp>("ClearUp", dispidClearUp),
  };
  return table;
}

}  // namespace vlcore
