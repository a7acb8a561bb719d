// The standard font object: a font description (name, size in points, weight, character set,
// styles) that controls share, with the GDI font made from it on demand and change
// notifications to connected sinks.
#include <olectl.h>
#include "platform/ascii.h"
#include <winbase.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <new>
#include <string>
#include <string_view>

#include "platform/com_object.h"
#include "platform/connection_point.h"
#include "platform/screen.h"
#include "ole/dispatch_support.h"
#include "ole/font_handles.h"
#include "ole/screen_metrics.h"

namespace {

using platform::com::ConnectionPoint;
using platform::com::ConnectionPointContainer;
using platform::ole::DispatchArgs;
using platform::ole::DispatchName;

// Maps each dispatch name to its DISPID; GetIDsOfNames resolves names through it, and changed()
// searches it by DISPID to name the property in the font-changed event, so order does not matter.
constexpr std::array<DispatchName, 8> kFontNames{{
    {"Name", DISPID_FONT_NAME},
    {"Size", DISPID_FONT_SIZE},
    {"Bold", DISPID_FONT_BOLD},
    {"Italic", DISPID_FONT_ITALIC},
    {"Underline", DISPID_FONT_UNDER},
    {"Strikethrough", DISPID_FONT_STRIKE},
    {"Weight", DISPID_FONT_WEIGHT},
    {"Charset", DISPID_FONT_CHARSET},
}};

// Sizes are CY fixed point, 10000 units to the point: 8.25 points is 82500.
constexpr LONGLONG kCyPerPoint = 10000;
// 2160 points, so 21,600,000 units; valid_size accepts 1 through this value.
constexpr LONGLONG kMaxSize = 2160 * kCyPerPoint;  // the largest font size controls accept
constexpr SHORT kMaxWeight = 1000;
constexpr SHORT kMaxCharset = 255;
constexpr SHORT kBoldWeight = FW_BOLD;
constexpr SHORT kNormalWeight = FW_NORMAL;
// Bold is read from the weight alone, so put_Weight(600) reads back as bold, while put_Bold(TRUE)
// stores FW_BOLD and put_Bold(FALSE) stores FW_NORMAL.
constexpr SHORT kBoldFrom = 550;  // weights from here up read as bold
constexpr char kStandardName[] = "MS Sans Serif";
constexpr LONGLONG kStandardSize = 82500;  // 8.25 points

// The font description alone; state_from and the put methods keep the name non-empty, the size in
// 1..kMaxSize, the weight in 0..1000 and the charset in 0..255.
struct FontState {
  std::string name;
  LONGLONG size = kStandardSize;
  SHORT weight = kNormalWeight;
  SHORT charset = ANSI_CHARSET;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
};

// The three range checks shared by state_from, the put methods and the dispatch path.
bool valid_size(LONGLONG size) { return size > 0 && size <= kMaxSize; }
bool valid_weight(SHORT weight) { return weight >= 0 && weight <= kMaxWeight; }
bool valid_charset(SHORT charset) { return charset >= 0 && charset <= kMaxCharset; }

// Clears the thread's error object so that a caller reading it after this failure does not see
// a stale one: these objects report failures by HRESULT alone.
HRESULT fail(HRESULT hr) {
  SetErrorInfo(0, nullptr);
  return hr;
}

// Holds the description, a logical-to-HIMETRIC ratio and a cached GDI font; each property change
// drops the cached font and notifies both connection points.
class StdFont final : public platform::com::Object<StdFont, IFont, IFontDisp, ConnectionPointContainer> {
 public:
  // The ratio starts as the screen's vertical DPI over 2540, so fonts come out at the screen's
  // resolution until SetRatio changes it; both connection points join the container here.
  explicit StdFont(FontState state) : state_(std::move(state)), ratio_logical_(platform::screen_dpi(LOGPIXELSY)) {
    add_connection_point(property_sinks_);
    add_connection_point(font_events_);
  }

  // ---- IFont ----
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) override {
    if (!pName) return E_POINTER;
    *pName = SysAllocStringLen(state_.name.data(), UINT(state_.name.size()));
    // A null result from SysAllocStringLen means allocation failed.
    return *pName ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override {
    // A null or empty name gives length 0 and is rejected.
    UINT length = SysStringByteLen(name);
    if (length == 0) return fail(CTL_E_INVALIDPROPERTYVALUE);
    std::string_view text(name, length);
    // This comparison is case-sensitive, so a change of case alone is stored and notified,
    // although IsEqual ignores case.
    if (text == state_.name) return S_OK;
    try {
      state_.name.assign(text);
    } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
    changed(DISPID_FONT_NAME);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Size(CY* pSize) override {
    if (!pSize) return E_POINTER;
    pSize->int64 = state_.size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Size(CY size) override {
    // Zero, negative and oversize values are refused before anything changes.
    if (!valid_size(size.int64)) return fail(CTL_E_INVALIDPROPERTYVALUE);
    return set(state_.size, size.int64, DISPID_FONT_SIZE);
  }
  HRESULT STDMETHODCALLTYPE get_Bold(BOOL* pBold) override {
    if (!pBold) return E_POINTER;
    *pBold = state_.weight >= kBoldFrom;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bold(BOOL bold) override {
    // The notification is DISPID_FONT_BOLD even though the weight changes; a weight of 800 set
    // bold becomes 700.
    return set(state_.weight, bold ? kBoldWeight : kNormalWeight, DISPID_FONT_BOLD);
  }
  HRESULT STDMETHODCALLTYPE get_Italic(BOOL* pItalic) override { return get_flag(state_.italic, pItalic); }
  HRESULT STDMETHODCALLTYPE put_Italic(BOOL italic) override {
    // Normalising to bool makes TRUE and any other nonzero value equal, so re-setting a flag with
    // a different nonzero value sends no notification.
    return set(state_.italic, italic != FALSE, DISPID_FONT_ITALIC);
  }
  HRESULT STDMETHODCALLTYPE get_Underline(BOOL* pUnderline) override { return get_flag(state_.underline, pUnderline); }
  HRESULT STDMETHODCALLTYPE put_Underline(BOOL underline) override {
    return set(state_.underline, underline != FALSE, DISPID_FONT_UNDER);
  }
  HRESULT STDMETHODCALLTYPE get_Strikethrough(BOOL* pStrikethrough) override {
    return get_flag(state_.strikethrough, pStrikethrough);
  }
  HRESULT STDMETHODCALLTYPE put_Strikethrough(BOOL strikethrough) override {
    return set(state_.strikethrough, strikethrough != FALSE, DISPID_FONT_STRIKE);
  }
  HRESULT STDMETHODCALLTYPE get_Weight(SHORT* pWeight) override {
    if (!pWeight) return E_POINTER;
    *pWeight = state_.weight;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Weight(SHORT weight) override {
    if (!valid_weight(weight)) return fail(CTL_E_INVALIDPROPERTYVALUE);
    return set(state_.weight, weight, DISPID_FONT_WEIGHT);
  }
  HRESULT STDMETHODCALLTYPE get_Charset(SHORT* pCharset) override {
    if (!pCharset) return E_POINTER;
    *pCharset = state_.charset;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Charset(SHORT charset) override {
    if (!valid_charset(charset)) return fail(CTL_E_INVALIDPROPERTYVALUE);
    return set(state_.charset, charset, DISPID_FONT_CHARSET);
  }
  HRESULT STDMETHODCALLTYPE get_hFont(HFONT* phFont) override {
    if (!phFont) return E_POINTER;
    *phFont = nullptr;
    // The font is made on first use and cached; the same handle comes back until a property or
    // SetRatio change drops it.
    if (!font_) {
      LOGFONTA lf = logfont();
      font_ = platform::ole::create_held_font(lf);
      if (!font_) return E_FAIL;
    }
    *phFont = font_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IFont** ppFont) override {
    if (!ppFont) return E_POINTER;
    *ppFont = nullptr;
    try {
      // The copy gets the state and ratio but not the cached font or any sinks; it makes its own
      // font on demand.
      auto copy = platform::com::make<StdFont>(state_);
      copy->ratio_logical_ = ratio_logical_;
      copy->ratio_himetric_ = ratio_himetric_;
      *ppFont = copy.detach();
    } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsEqual(IFont* pFontOther) override {
    if (!pFontOther) return E_POINTER;
    BSTR name = nullptr;
    CY size{};
    SHORT weight = 0, charset = 0;
    BOOL italic = FALSE, underline = FALSE, strikethrough = FALSE;
    // Any getter failure makes the fonts unequal, and later getters are skipped once equal is
    // false.
    HRESULT hr = pFontOther->get_Name(&name);
    bool equal = SUCCEEDED(hr) &&
                 platform::equal_ignoring_ascii_case(std::string_view(name, SysStringByteLen(name)), state_.name);
    SysFreeString(name);
    equal = equal && SUCCEEDED(pFontOther->get_Size(&size)) && size.int64 == state_.size;
    equal = equal && SUCCEEDED(pFontOther->get_Weight(&weight)) && weight == state_.weight;
    equal = equal && SUCCEEDED(pFontOther->get_Charset(&charset)) && charset == state_.charset;
    equal = equal && SUCCEEDED(pFontOther->get_Italic(&italic)) && (italic != FALSE) == state_.italic;
    equal = equal && SUCCEEDED(pFontOther->get_Underline(&underline)) && (underline != FALSE) == state_.underline;
    equal = equal && SUCCEEDED(pFontOther->get_Strikethrough(&strikethrough)) &&
            (strikethrough != FALSE) == state_.strikethrough;
    // Inequality is reported as S_FALSE, not as an error.
    return equal ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE SetRatio(LONG cyLogical, LONG cyHimetric) override {
    if (cyLogical <= 0 || cyHimetric <= 0) return E_INVALIDARG;
    // Re-setting the same ratio keeps the cached font.
    if (cyLogical == ratio_logical_ && cyHimetric == ratio_himetric_) return S_OK;
    ratio_logical_ = cyLogical;
    ratio_himetric_ = cyHimetric;
    // A ratio change drops the font without notifying sinks, since no property changed.
    drop_font();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryTextMetrics(TEXTMETRICOLE* pTM) override {
    if (!pTM) return E_POINTER;
    HFONT font = nullptr;
    if (HRESULT hr = get_hFont(&font); FAILED(hr)) return hr;
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    // A memory DC compatible with the display is all the metrics need; the display DC is deleted
    // straight after.
    HDC dc = screen ? CreateCompatibleDC(screen) : nullptr;
    if (screen) DeleteDC(screen);
    if (!dc) return E_FAIL;
    HGDIOBJ previous = SelectObject(dc, font);
    BOOL ok = GetTextMetricsA(dc, pTM);
    // The previous font is selected back before the DC is deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return ok ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE AddRefHfont(HFONT hFont) override {
    // Fails with E_INVALIDARG when hold_font refuses the handle.
    return platform::ole::hold_font(hFont) ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE ReleaseHfont(HFONT hFont) override {
    // The object's own hold on its current font stays until its properties change.
    unsigned keep = hFont && hFont == font_ ? 1 : 0;
    return platform::ole::release_font(hFont, keep) ? S_OK : E_INVALIDARG;
  }
  // Fonts are realised for the screen (and scaled by SetRatio), so the DC is not needed.
  HRESULT STDMETHODCALLTYPE SetHdc(HDC) override { return S_OK; }

  // ---- IDispatch (the type information answers are the object base's) ----
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                          DISPID* rgDispId) override {
    // Resolves names through kFontNames.
    return platform::ole::ids_of_names(kFontNames, riid, rgszNames, cNames, rgDispId);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    // IDispatch callers must pass IID_NULL.
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // The font DISPIDs run from DISPID_FONT_NAME to DISPID_FONT_CHARSET with 1 unassigned, so
    // every id passing here has a case in invoke_get and invoke_put.
    if (dispIdMember < DISPID_FONT_NAME || dispIdMember > DISPID_FONT_CHARSET || dispIdMember == 1)
      return DISP_E_MEMBERNOTFOUND;
    DispatchArgs args(pDispParams, puArgErr);
    if (platform::ole::is_put(wFlags)) {
      if (HRESULT hr = args.expect_put(); FAILED(hr)) return hr;
      HRESULT hr = invoke_put(dispIdMember, args);
      // Type mismatch and overflow go back as they are, with puArgErr set by the argument helpers;
      // other failures such as CTL_E_INVALIDPROPERTYVALUE go through member_failed with
      // pExcepInfo.
      if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW || SUCCEEDED(hr)) return hr;
      return platform::ole::member_failed(hr, pExcepInfo);
    }
    if (!platform::ole::is_get(wFlags)) return DISP_E_MEMBERNOTFOUND;
    // A property get takes no arguments.
    if (HRESULT hr = args.expect_call(0, 0); FAILED(hr)) return hr;
    return invoke_get(dispIdMember, pVarResult);
  }

  // Gives up the object's hold on its cached font.
  ~StdFont() override { drop_font(); }

 private:
  HRESULT get_flag(bool value, BOOL* out) {
    if (!out) return E_POINTER;
    *out = value ? TRUE : FALSE;
    return S_OK;
  }

  template <class T>
  HRESULT set(T& field, T value, DISPID dispid) {
    // An equal value changes nothing and notifies no one.
    if (field == value) return S_OK;
    field = value;
    changed(dispid);
    return S_OK;
  }

  // Pixels per inch are 2540 * ratio_logical_ / ratio_himetric_; at SetRatio(96, 2540) that is 96,
  // and 8.25 points at 96 per inch come to 11 pixels.
  LOGFONTA logfont() const {
    // points * (2540 / 72) HIMETRIC, then HIMETRIC to logical units by the ratio.
    return platform::logfont_for_screen(
        {.name = state_.name,
         .size_cy = state_.size,
         .weight = state_.weight,
         .italic = state_.italic,
         .underline = state_.underline,
         .strikethrough = state_.strikethrough,
         .charset = BYTE(state_.charset),
         .pixels_per_inch_num = platform::ole::kHimetricPerInch * LONGLONG(ratio_logical_),
         .pixels_per_inch_den = ratio_himetric_});
  }

  void drop_font() {
    // Keep count 0 gives up this object's hold; clearing font_ makes the next get_hFont build a
    // new font.
    if (font_) platform::ole::release_font(font_, 0);
    font_ = nullptr;
  }

  void changed(DISPID dispid) {
    // The font is dropped before any sink runs, so a sink reading hFont sees the new description.
    drop_font();
    property_sinks_.notify_all([&](IUnknown* sink) { static_cast<IPropertyNotifySink*>(sink)->OnChanged(dispid); });
    // With no event sinks, no BSTR is made.
    if (font_events_.size() == 0) return;
    std::string_view name;
    for (const DispatchName& entry : kFontNames)
      if (entry.dispid == dispid) name = entry.name;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = SysAllocStringLen(name.data(), UINT(name.size()));
    // If the name cannot be allocated the font events are skipped, though property sinks were
    // already told.
    if (!arg.bstrVal) return;
    font_events_.notify_all([&](IUnknown* sink) {
      // One positional argument, the property name, and no named arguments.
      DISPPARAMS params{&arg, nullptr, 1, 0};
      // An event sink answers for a dispatch interface with its IDispatch.
      static_cast<IDispatch*>(sink)->Invoke(DISPID_FONT_CHANGED, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                            &params, nullptr, nullptr, nullptr);
    });
    // One BSTR serves every sink and is freed once after all have run.
    VariantClear(&arg);
  }

  HRESULT invoke_get(DISPID dispid, VARIANT* result) {
    switch (dispid) {
      case DISPID_FONT_NAME: {
        BSTR name = nullptr;
        if (HRESULT hr = get_Name(&name); FAILED(hr)) return hr;
        platform::ole::set_result(result, name);
        return S_OK;
      }
      // Size is returned in points as a double: 82500 gives 8.25.
      case DISPID_FONT_SIZE: platform::ole::set_result(result, double(state_.size) / double(kCyPerPoint)); return S_OK;
      case DISPID_FONT_BOLD: platform::ole::set_result_bool(result, state_.weight >= kBoldFrom); return S_OK;
      case DISPID_FONT_ITALIC: platform::ole::set_result_bool(result, state_.italic); return S_OK;
      case DISPID_FONT_UNDER: platform::ole::set_result_bool(result, state_.underline); return S_OK;
      case DISPID_FONT_STRIKE: platform::ole::set_result_bool(result, state_.strikethrough); return S_OK;
      case DISPID_FONT_WEIGHT: platform::ole::set_result(result, state_.weight); return S_OK;
      // Invoke has already filtered the ids, so the remaining case is the charset.
      default: platform::ole::set_result(result, state_.charset); return S_OK;
    }
  }

  HRESULT invoke_put(DISPID dispid, const DispatchArgs& args) {
    switch (dispid) {
      case DISPID_FONT_NAME: {
        VARIANT v;
        VariantInit(&v);
        // put_value coerces the argument to a BSTR; put_Name copies its text, so it is freed
        // afterwards.
        if (HRESULT hr = args.put_value(VT_BSTR, v); FAILED(hr)) return hr;
        HRESULT hr = put_Name(v.bstrVal);
        VariantClear(&v);
        return hr;
      }
      case DISPID_FONT_SIZE: {
        double points = 0;
        if (HRESULT hr = args.get_double(0, points); FAILED(hr)) return hr;
        // Points are rounded to the nearest CY unit: 8.255 gives 82550, and 0.00004 rounds to 0
        // and is refused.
        double cy = std::round(points * double(kCyPerPoint));
        // Written as a negated test so NaN is refused too; checking before the cast keeps
        // infinities and huge values out of LONGLONG.
        if (!(cy > 0 && cy <= double(kMaxSize))) return fail(CTL_E_INVALIDPROPERTYVALUE);
        CY size{};
        size.int64 = LONGLONG(cy);
        return put_Size(size);
      }
      case DISPID_FONT_WEIGHT:
      case DISPID_FONT_CHARSET: {
        SHORT value = 0;
        // The range is checked in put_Weight or put_Charset, not here.
        if (HRESULT hr = args.get_short(0, value); FAILED(hr)) return hr;
        return dispid == DISPID_FONT_WEIGHT ? put_Weight(value) : put_Charset(value);
      }
      // Bold, italic, underline and strikethrough remain here.
      default: {
        bool value = false;
        if (HRESULT hr = args.get_bool(0, value); FAILED(hr)) return hr;
        BOOL flag = value ? TRUE : FALSE;
        if (dispid == DISPID_FONT_BOLD) return put_Bold(flag);
        if (dispid == DISPID_FONT_ITALIC) return put_Italic(flag);
        if (dispid == DISPID_FONT_UNDER) return put_Underline(flag);
        return put_Strikethrough(flag);
      }
    }
  }

  FontState state_;
  // Set only by the constructor, Clone and SetRatio; SetRatio refuses zero or negative values.
  LONG ratio_logical_;
  LONG ratio_himetric_ = platform::ole::kHimetricPerInch;
  HFONT font_ = nullptr;  // one hold in the held-font table
  // Sinks for IPropertyNotifySink and for the font event dispatch interface, both owned by this
  // object.
  ConnectionPoint property_sinks_{*identity(), *this, IID_IPropertyNotifySink};
  ConnectionPoint font_events_{*identity(), *this, IID_IFontEventsDisp};
};

// The state a FONTDESC describes, checked.
HRESULT state_from(const FONTDESC* desc, FontState& state) {
  try {
    // No description gives the standard font: the name here and FontState's defaults, 8.25 points,
    // normal weight, ANSI charset, no styles.
    if (!desc) {
      state.name = kStandardName;
      return S_OK;
    }
    // A structure smaller than FONTDESC is refused.
    if (desc->cbSizeofstruct < sizeof(FONTDESC)) return E_INVALIDARG;
    if (!valid_size(desc->cySize.int64) || !valid_weight(desc->sWeight) || !valid_charset(desc->sCharset))
      return CTL_E_INVALIDPROPERTYVALUE;
    // A null name counts as empty and is refused.
    state.name = desc->lpstrName ? desc->lpstrName : "";
    if (state.name.empty()) return CTL_E_INVALIDPROPERTYVALUE;
    state.size = desc->cySize.int64;
    state.weight = desc->sWeight;
    state.charset = desc->sCharset;
    state.italic = desc->fItalic != FALSE;
    state.underline = desc->fUnderline != FALSE;
    state.strikethrough = desc->fStrikethrough != FALSE;
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
  return S_OK;
}

}  // namespace

HRESULT OleCreateFontIndirect(LPFONTDESC lpFontDesc, REFIID riid, LPVOID* lplpvObj) {
  if (!lplpvObj) return E_POINTER;
  *lplpvObj = nullptr;
  FontState state;
  // fail also clears the thread's error object for failures from the description.
  if (HRESULT hr = state_from(lpFontDesc, state); FAILED(hr)) return fail(hr);
  platform::com::ComPtr<StdFont> font;
  try {
    font = platform::com::make<StdFont>(std::move(state));
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
  // The caller's pointer comes from QueryInterface; an unsupported riid leaves it null.
  return font->QueryInterface(riid, lplpvObj);
}
