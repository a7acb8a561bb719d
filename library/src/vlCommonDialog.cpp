/*
 * Implements the common-dialog object whose methods a dispatch table exposes by name: open and
 * save file, file title, colour, font, print and page setup. Each VB method runs inside
 * runtime::com::boundary, calls BeginDialog to clear the recorded API return and extended error,
 * and builds the platform record from by-pointer arguments, where a null pointer means the caller
 * left the argument out. After the dialog, EndDialog records its return value and, on failure or
 * cancel, the extended error. A confirmed dialog writes the chosen values back through the same
 * pointers. The object keeps its custom colours, filled once from system colours, and the printer
 * settings of the last confirmed print dialog; font and printer objects are read and changed
 * through late-bound properties looked up by name.
 */
#include "vlCommonDialog.h"

#include "vlHandles.h"
#include "vlcore/vlcore_enums.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include "platform/screen.h"
#include "windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vlcore {
namespace {

using runtime::com::Bstr;
using runtime::com::bstr_view;
using runtime::com::Variant;

// Owner value meaning no owner window; it is the default Owner of the file, colour and font
// dialogs, while the print and page setup dialogs default Owner to 0 and pass it straight to
// HandleOf.
constexpr LONG kNoOwner = -1;
// Colour reported when the colour dialog is cancelled or a custom colour index is out of range.
constexpr LONG kNoColor = -1;
// PrinterDC value meaning the default printer; VBChooseFont turns it into 0.
constexpr LONG kDefaultPrinterDC = -1;
// Either character splits a filter into its description and pattern parts.
constexpr char kFilterSeparators[] = "|:";
// Bits no caller may hand to a dialog: hook procedures and templates are the class's own
// business, and it installs none.
constexpr DWORD kFileHookAndTemplate = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
constexpr DWORD kColorHookAndTemplate = CC_ENABLEHOOK | CC_ENABLETEMPLATE;
// The font dialog also loses CF_APPLY, so no Apply button is ever requested.
constexpr DWORD kFontHookTemplateAndApply = CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_APPLY;
constexpr double kCyPerPoint = 10000.0;  // a CY font size holds points times 10000
// Used with the screen's vertical dots per inch to turn a point size into pixels.
constexpr double kPointsPerInch = 72.0;
// Margin factors: a margin of 1 inch goes to the dialog as 1000, one of 1 millimetre as 100.
constexpr LONG kThousandthsOfInch = 1000;
constexpr LONG kHundredthsOfMillimetre = 100;
// The page range offered to the print dialog spans every 16-bit page number.
constexpr WORD kFirstPage = 1;
constexpr WORD kLastPage = 65535;
// The part of DEVMODE the class keeps from a print dialog.
constexpr size_t kPrinterSettingsBytes = 122;

// Arguments may come as null pointers from a caller of the interface who leaves them out.
bool BoolArg(const VARIANT_BOOL* p, bool omitted = false) { return p ? *p != VARIANT_FALSE : omitted; }
// An omitted LONG gives `omitted`, 0 unless the caller names another value.
LONG LongArg(const LONG* p, LONG omitted = 0) { return p ? *p : omitted; }
// An omitted string reads as empty, the same as an empty string given explicitly.
std::string TextArg(const BSTR* p) { return p ? std::string(bstr_view(*p)) : std::string(); }

// Out-parameters the caller left out are skipped. The new string is built before the old one is
// freed, so a throw from Bstr leaves the caller's string in place.
void SetText(BSTR* p, std::string_view text) {
  if (!p) return;
  BSTR fresh = Bstr(text).detach();
  SysFreeString(*p);
  *p = fresh;
}
void SetLong(LONG* p, LONG value) {
  if (p) *p = value;
}
void SetBool(VARIANT_BOOL* p, bool value) {
  if (p) *p = runtime::com::variant_bool(value);
}

// Only an omitted Owner or -1 means no owner; every other value, 0 included, goes through
// HandleOf.
HWND OwnerOf(const LONG* owner) {
  const LONG value = LongArg(owner, kNoOwner);
  return value == kNoOwner ? HWND{} : HandleOf<HWND>(value);
}

// The type library declares the flags of bit 15 as 16-bit constants, so they reach us sign
// extended (-32768 is 0xFFFF8000). No real flag set has all of the upper half set: when a
// value has, it is such a constant and only its lower half is meant.
DWORD PlatformFlags(LONG flags) {
  const DWORD bits = static_cast<DWORD>(flags);
  // Example: -1 arrives as 0xFFFFFFFF and becomes 0xFFFF, while 0x00010000 keeps its upper half.
  return (bits & 0xFFFF0000u) == 0xFFFF0000u ? (bits & 0x0000FFFFu) : bits;
}

// Rounds to the nearest whole number, halves to even, as the runtime's conversions do.
LONG RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which by default rounds to nearest with halves to
  // even: 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // The negated test also catches NaN, for which both comparisons are false, so NaN raises
  // overflow as well.
  if (!(rounded >= std::numeric_limits<LONG>::min() && rounded <= std::numeric_limits<LONG>::max()))
    runtime::raise(runtime::kErrOverflow);
  return static_cast<LONG>(rounded);
}

// Every "|" and ":" becomes a NUL, and two NULs end the list.
std::string ConvertedFilter(std::string_view filter) {
  // A colon splits as a bar does. Example: "All (*.*)| *.*" becomes "All (*.*)", NUL, " *.*", NUL,
  // NUL; the space before the pattern stays.
  std::string converted(filter);
  for (char& c : converted)
    if (std::strchr(kFilterSeparators, c) && c != '\0') c = '\0';
  // The two appended NULs end the list even when the filter is empty, which then becomes just
  // "\0\0".
  converted.append(2, '\0');
  return converted;
}

// Pair `index` (1-based) of a converted filter as description, NUL, pattern; "" for none.
std::string FilterPair(const std::string& converted, LONG index) {
  // Parts are collected up to the first empty one, so two separators in a row end the list there.
  std::vector<std::string_view> parts;
  std::string_view rest(converted);
  while (!rest.empty() && rest.front() != '\0') {
    const size_t end = rest.find('\0');
    parts.push_back(rest.substr(0, end));
    // With no NUL left, the rest is taken whole; ConvertedFilter output always ends in NULs.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  // Example: parts A, *.a, B, *.b; index 2 gives "B", NUL, "*.b", and index 3 needs 6 parts of 4,
  // so it gives "". Index 0 or below gives "" as well.
  if (index < 1 || static_cast<size_t>(index) * 2 > parts.size()) return {};
  const size_t first = static_cast<size_t>(index - 1) * 2;
  std::string pair(parts[first]);
  pair += '\0';
  pair += parts[first + 1];
  return pair;
}

// A name buffer of the dialog record: the text and NULs, one byte more than the longest name
// it takes, so that a name of the full length keeps its terminator.
std::vector<char> NameBuffer(const std::string& text) {
  // A name longer than vlCommonDialogMaxPath raises an invalid procedure call rather than being
  // cut.
  if (text.size() > static_cast<size_t>(vlCommonDialogMaxPath)) runtime::raise(runtime::kErrInvalidProcedureCall);
  std::vector<char> buffer(static_cast<size_t>(vlCommonDialogMaxPath) + 1, '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  return buffer;
}

std::string BufferText(const std::vector<char>& buffer) {
  // strnlen is bounded by the buffer size, so a buffer filled without a NUL still stops at its
  // end; the text ends at the first NUL.
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// ---- Late-bound members of the font and printer objects ---------------------------------------

DISPID MemberId(IDispatch* object, const char* name) {
  // A null object raises "object not set"; a name the object does not know raises "no such
  // member".
  if (!object) runtime::raise(runtime::kErrObjectVariableNotSet);
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
    runtime::raise(runtime::kErrNoSuchMember);
  return id;
}

void CheckInvoke(HRESULT hr, EXCEPINFO& info) {
  // For DISP_E_EXCEPTION the error comes from the EXCEPINFO the object filled in; other failures
  // go through check.
  if (hr == DISP_E_EXCEPTION) throw runtime::com::error_from_excepinfo(info);
  runtime::com::check(hr);
}

Variant GetProperty(IDispatch* object, const char* name) {
  const DISPID id = MemberId(object, name);
  // A property get takes no arguments.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant result;
  EXCEPINFO info{};
  CheckInvoke(
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result.put(), &info, nullptr),
      info);
  return result;
}

void PutProperty(IDispatch* object, const char* name, Variant value) {
  const DISPID id = MemberId(object, name);
  // A property put passes its single value as the named argument DISPID_PROPERTYPUT; `value` is
  // held by this call until Invoke returns.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{value.get(), &named, 1, 1};
  EXCEPINFO info{};
  CheckInvoke(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr),
              info);
}

// The printer object of an optional argument, null when none was given.
IDispatch* PrinterObject(const VARIANT* printer) {
  if (!printer) return nullptr;
  // One level of a by-reference VARIANT is unwrapped before the type is looked at.
  const VARIANT* v = printer->vt == (VT_VARIANT | VT_BYREF) ? printer->pvarVal : printer;
  if (v->vt == VT_DISPATCH) return v->pdispVal;
  if (v->vt == (VT_DISPATCH | VT_BYREF) && v->ppdispVal) return *v->ppdispVal;
  // Any other content, such as an empty or missing Printer argument, gives null, and then no
  // Printer object is changed.
  return nullptr;
}

// The chosen settings go to the Printer object; one it refuses does not stop the others.
void SetPrinterObject(IDispatch* printer, const DEVMODEA& dm) {
  if (!printer) return;
  // Each setting is sent as a 16-bit value read from the dialog's DEVMODE.
  const std::pair<const char*, SHORT> settings[] = {
      {"Copies", dm.dmCopies},
      {"Orientation", dm.dmOrientation},
      {"PaperSize", dm.dmPaperSize},
      {"PrintQuality", dm.dmPrintQuality},
  };
  for (const auto& [name, value] : settings) {
    try {
      // Each put is tried on its own, so a refused Copies still lets Orientation, PaperSize and
      // PrintQuality through.
      PutProperty(printer, name, Variant(value));
    } catch (const runtime::Error&) {
      // Ignored: a printer that does not take the setting keeps its own.
    }
  }
}

// DEVMODE behind a handle the dialog returned, copied out; zero when there is none.
DEVMODEA DevModeOf(HGLOBAL handle) {
  // Fields not copied stay zero, so with no handle every setting reads as 0.
  DEVMODEA dm{};
  if (!handle) return dm;
  if (const void* locked = GlobalLock(handle)) {
    // At most kPrinterSettingsBytes are copied, fewer when the block or the structure is smaller;
    // a block that cannot be locked leaves the result zero.
    std::memcpy(&dm, locked, std::min({GlobalSize(handle), kPrinterSettingsBytes, sizeof dm}));
    GlobalUnlock(handle);
  }
  return dm;
}

// The dialog hands its settings blocks to the caller, who must give them back.
void FreeDialogMemory(HGLOBAL devMode, HGLOBAL devNames) {
  // Either handle may be null, as after a cancel; only non-null blocks are freed.
  if (devMode) GlobalFree(devMode);
  if (devNames) GlobalFree(devNames);
}

WORD PageNumber(LONG page) {
  // A 16-bit value either way: -1 stands for the last page, 65535.
  if (page < std::numeric_limits<SHORT>::min() || page > std::numeric_limits<WORD>::max())
    runtime::raise(runtime::kErrOverflow);
  return static_cast<WORD>(page);
}

LONG ScaledMargin(const LONG* margin, LONG factor) {
  // The product is formed in 64 bits so that an overflow can be seen: 2 inches at factor 1000
  // gives 2000, while 3000000 inches would pass the LONG limit and raise.
  const long long scaled = static_cast<long long>(LongArg(margin)) * factor;
  if (scaled < std::numeric_limits<LONG>::min() || scaled > std::numeric_limits<LONG>::max())
    runtime::raise(runtime::kErrOverflow);
  return static_cast<LONG>(scaled);
}

void SetMargin(LONG* margin, LONG value, LONG factor) {
  // Example: 1500 thousandths of an inch give 1.5, which rounds to 2; 2500 give 2.5, which rounds
  // to 2.
  SetLong(margin, RoundHalfEven(static_cast<double>(value) / factor));
}

}  // namespace

// The custom colours are filled as soon as the object exists.
vlCommonDialog::vlCommonDialog() { FillCustomColors(); }

// The array starts as the system colours of indices 0 to its size minus one. The flag makes this
// happen once per object, so later calls keep colours set through CustomColor or chosen in the
// colour dialog.
void vlCommonDialog::FillCustomColors() {
  if (m_bCustomColorsFilled) return;
  for (size_t i = 0; i < m_lCustomColors.size(); ++i) m_lCustomColors[i] = GetSysColor(static_cast<int>(i));
  m_bCustomColorsFilled = true;
}

// Called first by every VB method so that APIReturn and ExtendedError describe only the current
// call.
void vlCommonDialog::BeginDialog() {
  m_lAPIReturn = 0;
  m_lExtendedError = 0;
}

// Only a return of exactly 1 counts as confirmed. The extended error is 0 after a plain cancel,
// which tells it apart from a failure. The hook target is cleared whatever the outcome.
bool vlCommonDialog::EndDialog(BOOL apiReturn) {
  m_lAPIReturn = apiReturn;
  m_oHookTarget = nullptr;
  if (apiReturn == 1) return true;
  m_lExtendedError = static_cast<LONG>(CommDlgExtendedError());
  return false;
}

HRESULT vlCommonDialog::DialogHook(LONG, LONG, LONG, LONG, VARIANT* result) {
  if (!result) return E_POINTER;
  // The messages would go to the hook target; none is ever attached, so there is no answer.
  VariantInit(result);
  return S_OK;
}

// APIReturn holds the last dialog's return value, or GetFileTitle's answer.
HRESULT vlCommonDialog::get_APIReturn(LONG* value) {
  if (!value) return E_POINTER;
  *value = m_lAPIReturn;
  return S_OK;
}

HRESULT vlCommonDialog::get_ExtendedError(LONG* value) {
  if (!value) return E_POINTER;
  *value = m_lExtendedError;
  return S_OK;
}

// Shared by the open and save dialogs: it builds the record, shows it through `show` and writes
// the outputs. It returns the dialog's flags when confirmed and nullopt otherwise, when
// FilterIndex is set to `lCancelledIndex`.
std::optional<DWORD> vlCommonDialog::RunFileDialog(BOOL (*show)(LPOPENFILENAMEA), DWORD dialogFlags, BSTR* Filename,
                                                   BSTR* FileTitle, BSTR* Filter, LONG* FilterIndex, BSTR* InitDir,
                                                   BSTR* DlgTitle, BSTR* DefaultExt, LONG* Owner, LONG* flags,
                                                   LONG lCancelledIndex) {
  // Both name buffers are one byte longer than the longest name the dialog may write, which is
  // what nMaxFile and nMaxFileTitle tell it below.
  std::vector<char> file = NameBuffer(TextArg(Filename));
  std::vector<char> title = NameBuffer(TextArg(FileTitle));
  // Only an omitted Filter gets the default list; an empty string given explicitly yields an empty
  // list.
  const std::string filter = ConvertedFilter(Filter ? TextArg(Filter) : "All (*.*)| *.*");
  // The record points into these strings and the buffers, so they must outlive the call to `show`.
  const std::string initDir = TextArg(InitDir);
  const std::string dlgTitle = TextArg(DlgTitle);
  const std::string defaultExt = TextArg(DefaultExt);

  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = OwnerOf(Owner);
  ofn.lpstrFilter = filter.c_str();
  // An omitted FilterIndex selects the first pair.
  ofn.nFilterIndex = static_cast<DWORD>(LongArg(FilterIndex, 1));
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrFileTitle = title.data();
  ofn.nMaxFileTitle = static_cast<DWORD>(title.size());
  ofn.lpstrInitialDir = initDir.c_str();
  ofn.lpstrTitle = dlgTitle.c_str();
  ofn.lpstrDefExt = defaultExt.c_str();
  ofn.Flags = dialogFlags;

  if (EndDialog(show(&ofn))) {
    SetText(Filename, BufferText(file));
    SetText(FileTitle, BufferText(title));
    SetLong(flags, static_cast<LONG>(ofn.Flags));
    SetLong(FilterIndex, static_cast<LONG>(ofn.nFilterIndex));
    // Filter is replaced by only the chosen description and pattern, for example "Text", NUL,
    // "*.txt".
    SetText(Filter, FilterPair(filter, static_cast<LONG>(ofn.nFilterIndex)));
    return ofn.Flags;
  }
  // A cancel or failure empties the names and the filter and zeroes the flags.
  SetText(Filename, "");
  SetText(FileTitle, "");
  SetText(Filter, "");
  SetLong(flags, 0);
  SetLong(FilterIndex, lCancelledIndex);
  return std::nullopt;
}

HRESULT vlCommonDialog::VBGetOpenFileName(BSTR* Filename, BSTR* FileTitle, VARIANT_BOOL* FileMustExist,
                                          VARIANT_BOOL* MultiSelect, VARIANT_BOOL* ReadOnly, VARIANT_BOOL* HideReadOnly,
                                          BSTR* Filter, LONG* FilterIndex, BSTR* InitDir, BSTR* DlgTitle,
                                          BSTR* DefaultExt, LONG* Owner, LONG* flags, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    BeginDialog();
    // The caller's flags are normalised and stripped of hook and template bits before the named
    // options are added.
    DWORD dialogFlags = PlatformFlags(LongArg(flags)) & ~kFileHookAndTemplate;
    // FileMustExist defaults to true when omitted, matching the dispatch table default.
    if (BoolArg(FileMustExist, true)) dialogFlags |= OFN_FILEMUSTEXIST;
    if (BoolArg(MultiSelect)) dialogFlags |= OFN_ALLOWMULTISELECT;
    if (BoolArg(ReadOnly)) dialogFlags |= OFN_READONLY;
    if (BoolArg(HideReadOnly)) dialogFlags |= OFN_HIDEREADONLY;
    std::optional<DWORD> chosen = RunFileDialog(GetOpenFileNameA, dialogFlags, Filename, FileTitle, Filter, FilterIndex,
                                                InitDir, DlgTitle, DefaultExt, Owner, flags, -1);
    // ReadOnly is only written when the returned flags carry OFN_READONLY; otherwise it keeps what
    // the caller passed.
    if (chosen && (*chosen & OFN_READONLY)) SetBool(ReadOnly, true);
    *result = runtime::com::variant_bool(chosen.has_value());
  });
}

HRESULT vlCommonDialog::VBGetSaveFileName(BSTR* Filename, BSTR* FileTitle, VARIANT_BOOL* OverWritePrompt, BSTR* Filter,
                                          LONG* FilterIndex, BSTR* InitDir, BSTR* DlgTitle, BSTR* DefaultExt,
                                          LONG* Owner, LONG* flags, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    BeginDialog();
    // The save dialog always hides the read-only box, whatever the caller asks.
    DWORD dialogFlags = (PlatformFlags(LongArg(flags)) & ~kFileHookAndTemplate) | OFN_HIDEREADONLY;
    // OverWritePrompt is on unless the caller passes false.
    if (BoolArg(OverWritePrompt, true)) dialogFlags |= OFN_OVERWRITEPROMPT;
    // A cancelled save reports FilterIndex 0, where a cancelled open reports -1.
    std::optional<DWORD> chosen = RunFileDialog(GetSaveFileNameA, dialogFlags, Filename, FileTitle, Filter, FilterIndex,
                                                InitDir, DlgTitle, DefaultExt, Owner, flags, 0);
    *result = runtime::com::variant_bool(chosen.has_value());
  });
}

HRESULT vlCommonDialog::VBGetFileTitle(BSTR* sFIle, BSTR* result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return runtime::com::boundary([&] {
    BeginDialog();
    const std::string file = TextArg(sFIle);
    // Unlike the name buffers, this one has no extra byte.
    std::vector<char> title(static_cast<size_t>(vlCommonDialogMaxPath), '\0');
    const short answer = GetFileTitleA(file.c_str(), title.data(), static_cast<WORD>(title.size()));
    // Not a dialog: the function answers for itself and leaves no extended error.
    m_lAPIReturn = answer;
    *result = Bstr(answer == 0 ? BufferText(title) : std::string()).detach();
  });
}

HRESULT vlCommonDialog::VBChooseColor(LONG* Color, VARIANT_BOOL* AnyColor, VARIANT_BOOL* FullOpen,
                                      VARIANT_BOOL* DisableFullOpen, LONG* Owner, LONG*, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    // Reset as every other dialog does, so that a cancel after a failure does not report the
    // old failure again.
    BeginDialog();
    FillCustomColors();
    // CC_RGBINIT makes the dialog open at the caller's Color, 0 when omitted.
    DWORD dialogFlags = CC_RGBINIT;
    // AnyColor defaults to true; false restricts the choice to solid colours.
    dialogFlags |= BoolArg(AnyColor, true) ? CC_ANYCOLOR : CC_SOLIDCOLOR;
    if (BoolArg(FullOpen)) dialogFlags |= CC_FULLOPEN;
    if (BoolArg(DisableFullOpen)) dialogFlags |= CC_PREVENTFULLOPEN;
    dialogFlags &= ~kColorHookAndTemplate;

    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = OwnerOf(Owner);
    cc.rgbResult = static_cast<COLORREF>(LongArg(Color));
    // The dialog reads and writes the object's own custom colours, so changes made there remain
    // after it closes and show through CustomColor.
    cc.lpCustColors = m_lCustomColors.data();
    cc.Flags = dialogFlags;

    if (EndDialog(ChooseColorA(&cc))) {
      SetLong(Color, static_cast<LONG>(cc.rgbResult));
      *result = VARIANT_TRUE;
    } else {
      // A cancel or failure reports -1, not the colour the caller passed in.
      SetLong(Color, kNoColor);
      *result = VARIANT_FALSE;
    }
  });
}

HRESULT vlCommonDialog::get_CustomColor(SHORT i, LONG* value) {
  if (!value) return E_POINTER;
  FillCustomColors();
  *value = i >= 0 && static_cast<size_t>(i) < m_lCustomColors.size()
               ? static_cast<LONG>(m_lCustomColors[static_cast<size_t>(i)])
               : kNoColor;
  return S_OK;
}

HRESULT vlCommonDialog::put_CustomColor(SHORT i, LONG value) {
  FillCustomColors();
  // An index out of range is ignored and still reports success.
  if (i >= 0 && static_cast<size_t>(i) < m_lCustomColors.size())
    m_lCustomColors[static_cast<size_t>(i)] = static_cast<COLORREF>(value);
  return S_OK;
}

HRESULT vlCommonDialog::VBChooseFont(IDispatch* CurFont, LONG* PrinterDC, LONG* Owner, LONG* Color, LONG* MinSize,
                                     LONG* MaxSize, LONG* flags, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    BeginDialog();
    // A missing font object raises before any flag is written back.
    if (!CurFont) runtime::raise(runtime::kErrObjectVariableNotSet);
    DWORD dialogFlags = PlatformFlags(LongArg(flags));
    LONG printerDC = LongArg(PrinterDC, kDefaultPrinterDC);
    // The default DC means screen fonts only; any other value asks for printer fonts from that DC.
    if (printerDC == kDefaultPrinterDC) {
      // Printer fonts would come from the current printer; the platform has none to offer.
      printerDC = 0;
    } else {
      dialogFlags |= CF_PRINTERFONTS;
    }
    // Screen fonts are offered whenever printer fonts are not, so the dialog always lists
    // something.
    if (!(dialogFlags & CF_PRINTERFONTS)) dialogFlags |= CF_SCREENFONTS;
    const LONG color = LongArg(Color);
    const LONG minSize = LongArg(MinSize);
    const LONG maxSize = LongArg(MaxSize);
    // Only a nonzero Color turns on the effects, so black (0) leaves the colour and effect
    // controls off.
    if (color != 0) dialogFlags |= CF_EFFECTS;
    // A nonzero MinSize or MaxSize limits the sizes; the other bound is passed as given.
    if (minSize != 0 || maxSize != 0) dialogFlags |= CF_LIMITSIZE;
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from lf, which is built from the current font
    // below.
    dialogFlags = (dialogFlags & ~kFontHookTemplateAndApply) | CF_INITTOLOGFONTSTRUCT;
    // Flags and PrinterDC are written back before the dialog opens, so the caller sees them even
    // after a cancel.
    SetLong(flags, static_cast<LONG>(dialogFlags));
    SetLong(PrinterDC, printerDC);

    // Size is read as points; it is passed on in CY units, so 9.375 points become 93750.
    const double size = GetProperty(CurFont, "Size").to_double();
    const std::string name = GetProperty(CurFont, "Name").to_string();
    LOGFONTA lf = platform::logfont_for_screen({.name = name,
                                                .size_cy = std::llround(size * kCyPerPoint),
                                                .weight = GetProperty(CurFont, "Weight").to_long(),
                                                .italic = GetProperty(CurFont, "Italic").to_bool(),
                                                .underline = GetProperty(CurFont, "Underline").to_bool(),
                                                .strikethrough = GetProperty(CurFont, "Strikethrough").to_bool()});
    // The library turns sizes into pixels half to even, as all its twips conversions do
    // (RoundHalfEven), so the dialog opens at the height its callers measured with: 9.375 points
    // are 12 pixels here, not the 13 of the other fonts.
    lf.lfHeight = -RoundHalfEven(size * platform::screen_dpi(LOGPIXELSY) / kPointsPerInch);

    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = OwnerOf(Owner);
    cf.hDC = HandleOf<HDC>(printerDC);
    cf.lpLogFont = &lf;
    // iPointSize is in tenths of a point: 12.25 points give 122.5, which rounds half to even to
    // 122.
    cf.iPointSize = RoundHalfEven(size * 10);
    cf.Flags = dialogFlags;
    // The dialog uses this colour only when CF_EFFECTS is set.
    cf.rgbColors = static_cast<COLORREF>(color);
    cf.nSizeMin = minSize;
    cf.nSizeMax = maxSize;

    // On confirmation the chosen font is written back property by property; a put the object
    // refuses raises and leaves the later properties unchanged.
    if (EndDialog(ChooseFontA(&cf))) {
      SetLong(flags, static_cast<LONG>(cf.Flags));
      SetLong(Color, static_cast<LONG>(cf.rgbColors));
      PutProperty(CurFont, "Bold", Variant((cf.nFontType & BOLD_FONTTYPE) != 0));
      PutProperty(CurFont, "Italic", Variant(lf.lfItalic != 0));
      PutProperty(CurFont, "Strikethrough", Variant(lf.lfStrikeOut != 0));
      PutProperty(CurFont, "Underline", Variant(lf.lfUnderline != 0));
      PutProperty(CurFont, "Weight", Variant(static_cast<SHORT>(lf.lfWeight)));
      PutProperty(CurFont, "Size", Variant(cf.iPointSize / 10.0));
      // The face name is taken up to its first NUL, never beyond LF_FACESIZE bytes.
      PutProperty(CurFont, "Name", Variant(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE))));
      *result = VARIANT_TRUE;
    } else {
      *result = VARIANT_FALSE;
    }
  });
}

// A null handle keeps the settings of the previous confirmed print dialog.
void vlCommonDialog::TakePrinterSettings(HGLOBAL devMode) {
  if (devMode) m_tPrinterSettings = DevModeOf(devMode);
}

HRESULT vlCommonDialog::VBPrintDlg(LONG* hdc, LONG* PrintRange, VARIANT_BOOL* DisablePageNumbers, LONG* FromPage,
                                   LONG* ToPage, VARIANT_BOOL* DisableSelection, SHORT* Copies,
                                   VARIANT_BOOL* ShowPrintToFile, VARIANT_BOOL* DisablePrintToFile,
                                   VARIANT_BOOL* PrintToFile, VARIANT_BOOL* Collate, VARIANT_BOOL* PreventWarning,
                                   LONG* Owner, VARIANT* Printer, LONG*, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    BeginDialog();
    // The dialog always returns a device context and keeps copies and collation in its DEVMODE,
    // which is where they are read after it closes.
    DWORD dialogFlags = PD_USEDEVMODECOPIESANDCOLLATE | PD_RETURNDC;
    if (BoolArg(DisablePageNumbers)) dialogFlags |= PD_NOPAGENUMS;
    if (BoolArg(DisableSelection)) dialogFlags |= PD_NOSELECTION;
    if (BoolArg(PrintToFile)) dialogFlags |= PD_PRINTTOFILE;
    if (BoolArg(PreventWarning)) dialogFlags |= PD_NOWARNING;
    if (BoolArg(Collate)) dialogFlags |= PD_COLLATE;
    // Print to file is disabled unless the caller passes false, and hidden unless ShowPrintToFile
    // is true.
    if (BoolArg(DisablePrintToFile, true)) dialogFlags |= PD_DISABLEPRINTTOFILE;
    if (!BoolArg(ShowPrintToFile)) dialogFlags |= PD_HIDEPRINTTOFILE;
    // eprAll, the default, adds no range flag.
    switch (LongArg(PrintRange)) {
      case eprPageNumbers: dialogFlags |= PD_PAGENUMS; break;
      case eprSelection: dialogFlags |= PD_SELECTION; break;
      default: break;
    }

    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    // Owner goes straight to HandleOf, so here an omitted Owner is 0, not -1.
    pd.hwndOwner = HandleOf<HWND>(LongArg(Owner));
    pd.Flags = dialogFlags;
    pd.nFromPage = PageNumber(LongArg(FromPage, 1));
    // An omitted ToPage is -1, which PageNumber turns into 65535, the last page.
    pd.nToPage = PageNumber(LongArg(ToPage, -1));
    pd.nMinPage = kFirstPage;
    pd.nMaxPage = kLastPage;

    const bool confirmed = EndDialog(PrintDlgA(&pd));
    if (confirmed) {
      // The device context the dialog created is handed to the caller and is not released here.
      SetLong(hdc, LongOf(pd.hDC));
      LONG range = eprAll;
      // When both flags are set, the page range wins over the selection.
      if (pd.Flags & PD_PAGENUMS) range = eprPageNumbers;
      else if (pd.Flags & PD_SELECTION) range = eprSelection;
      SetLong(PrintRange, range);
      SetLong(FromPage, pd.nFromPage);
      SetLong(ToPage, pd.nToPage);
      SetBool(PrintToFile, (pd.Flags & PD_PRINTTOFILE) != 0);
      // The settings are kept in the object, then copied again to report copies and collation and
      // to update the Printer object.
      TakePrinterSettings(pd.hDevMode);
      const DEVMODEA dm = DevModeOf(pd.hDevMode);
      if (Copies) *Copies = dm.dmCopies;
      SetBool(Collate, dm.dmCollate == DMCOLLATE_TRUE);
      SetPrinterObject(PrinterObject(Printer), dm);
    }
    // Runs after a cancel too; the dialog's settings blocks are freed on both paths.
    FreeDialogMemory(pd.hDevMode, pd.hDevNames);
    *result = runtime::com::variant_bool(confirmed);
  });
}

HRESULT vlCommonDialog::VBPageSetupDlg(LONG* Owner, VARIANT_BOOL* DisableMargins, VARIANT_BOOL* DisableOrientation,
                                       VARIANT_BOOL* DisablePaper, VARIANT_BOOL* DisablePrinter, LONG* LeftMargin,
                                       LONG* MinLeftMargin, LONG* RightMargin, LONG* MinRightMargin, LONG* TopMargin,
                                       LONG* MinTopMargin, LONG* BottomMargin, LONG* MinBottomMargin, LONG* PaperSize,
                                       LONG* Orientation, LONG* PrintQuality, LONG* Units, VARIANT* Printer, LONG*,
                                       VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  return runtime::com::boundary([&] {
    BeginDialog();
    // Any other unit is taken as inches, so that the margins are never divided by nothing.
    const bool millimetres = LongArg(Units, epsuInches) == epsuMillimeters;
    // Margins go to the dialog in thousandths of an inch or hundredths of a millimetre and come
    // back divided by the same factor.
    const LONG factor = millimetres ? kHundredthsOfMillimetre : kThousandthsOfInch;
    DWORD dialogFlags = PSD_MINMARGINS | PSD_MARGINS;
    dialogFlags |= millimetres ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES;
    if (BoolArg(DisableMargins)) dialogFlags |= PSD_DISABLEMARGINS;
    if (BoolArg(DisableOrientation)) dialogFlags |= PSD_DISABLEORIENTATION;
    if (BoolArg(DisablePaper)) dialogFlags |= PSD_DISABLEPAPER;
    if (BoolArg(DisablePrinter)) dialogFlags |= PSD_DISABLEPRINTER;

    PAGESETUPDLGA psd{};
    psd.lStructSize = sizeof psd;
    psd.hwndOwner = HandleOf<HWND>(LongArg(Owner));
    psd.Flags = dialogFlags;
    // RECT order is left, top, right, bottom: LeftMargin 1 inch becomes left 1000.
    psd.rtMargin = RECT{ScaledMargin(LeftMargin, factor), ScaledMargin(TopMargin, factor),
                        ScaledMargin(RightMargin, factor), ScaledMargin(BottomMargin, factor)};
    psd.rtMinMargin = RECT{ScaledMargin(MinLeftMargin, factor), ScaledMargin(MinTopMargin, factor),
                           ScaledMargin(MinRightMargin, factor), ScaledMargin(MinBottomMargin, factor)};

    // The result and the extended error are recorded as for every dialog, so that a failure
    // is told apart from a cancel.
    const bool confirmed = EndDialog(PageSetupDlgA(&psd));
    if (confirmed) {
      // Each margin comes back in the caller's unit, rounded half to even.
      SetMargin(LeftMargin, psd.rtMargin.left, factor);
      SetMargin(TopMargin, psd.rtMargin.top, factor);
      SetMargin(RightMargin, psd.rtMargin.right, factor);
      SetMargin(BottomMargin, psd.rtMargin.bottom, factor);
      SetMargin(MinLeftMargin, psd.rtMinMargin.left, factor);
      SetMargin(MinTopMargin, psd.rtMinMargin.top, factor);
      SetMargin(MinRightMargin, psd.rtMinMargin.right, factor);
      SetMargin(MinBottomMargin, psd.rtMinMargin.bottom, factor);
      // Paper size, orientation and quality come from the returned DEVMODE, 0 each when there is
      // none; unlike the print dialog, these settings are not kept in the object.
      const DEVMODEA dm = DevModeOf(psd.hDevMode);
      SetLong(PaperSize, dm.dmPaperSize);
      SetLong(Orientation, dm.dmOrientation);
      SetLong(PrintQuality, dm.dmPrintQuality);
      SetPrinterObject(PrinterObject(Printer), dm);
    }
    // Both settings blocks are released whether or not the dialog was confirmed.
    FreeDialogMemory(psd.hDevMode, psd.hDevNames);
    *result = runtime::com::variant_bool(confirmed);
  });
}

// The table maps each name and dispid to a member, with the defaults used for arguments the caller
// leaves out. These defaults must stay in step with the omitted values inside the methods, such as
// FileMustExist true and Owner -1. CustomColor's get and put share one dispid.
const runtime::com::DispatchTable<vlCommonDialog>& vlCommonDialog::dispatch_table() {
  using namespace runtime::com;
  // Built on each call, but used only when the static table is first initialised.
  const Variant kDefaultFilter("All (*.*)| *.*");
  static const DispatchTable<vlCommonDialog> table{
      method<&vlCommonDialog::DialogHook>("DialogHook", dispidDialogHook, {"hDlg", "msg", "wParam", "lParam"}),
      property_get<&vlCommonDialog::get_APIReturn>("APIReturn", dispidAPIReturn),
      property_get<&vlCommonDialog::get_ExtendedError>("ExtendedError", dispidExtendedError),
      method<&vlCommonDialog::VBGetOpenFileName>(
          "VBGetOpenFileName", dispidVBGetOpenFileName,
          {"Filename", opt("FileTitle", Variant("")), opt("FileMustExist", Variant(true)),
           opt("MultiSelect", Variant(false)), opt("ReadOnly", Variant(false)), opt("HideReadOnly", Variant(false)),
           opt("Filter", kDefaultFilter), opt("FilterIndex", Variant(1)), opt("InitDir", Variant("")),
           opt("DlgTitle", Variant("")), opt("DefaultExt", Variant("")), opt("Owner", Variant(kNoOwner)),
           opt("flags", Variant(0))}),
      method<&vlCommonDialog::VBGetSaveFileName>(
          "VBGetSaveFileName", dispidVBGetSaveFileName,
          {"Filename", opt("FileTitle", Variant("")), opt("OverWritePrompt", Variant(true)),
           opt("Filter", kDefaultFilter), opt("FilterIndex", Variant(1)), opt("InitDir", Variant("")),
           opt("DlgTitle", Variant("")), opt("DefaultExt", Variant("")), opt("Owner", Variant(kNoOwner)),
           opt("flags", Variant(0))}),
      method<&vlCommonDialog::VBGetFileTitle>("VBGetFileTitle", dispidVBGetFileTitle, {"sFIle"}),
      method<&vlCommonDialog::VBChooseColor>(
          "VBChooseColor", dispidVBChooseColor,
          {"Color", opt("AnyColor", Variant(true)), opt("FullOpen", Variant(false)),
           opt("DisableFullOpen", Variant(false)), opt("Owner", Variant(kNoOwner)), opt("flags", Variant(0))}),
      property_get<&vlCommonDialog::get_CustomColor>("CustomColor", dispidCustomColor, {"i"}),
      property_put<&vlCommonDialog::put_CustomColor>("CustomColor", dispidCustomColor, {"i", "value"}),
      method<&vlCommonDialog::VBChooseFont>(
          "VBChooseFont", dispidVBChooseFont,
          {"CurFont", opt("PrinterDC", Variant(kDefaultPrinterDC)), opt("Owner", Variant(kNoOwner)),
           opt("Color", Variant(0)), opt("MinSize", Variant(0)), opt("MaxSize", Variant(0)), opt("flags", Variant(0))}),
      method<&vlCommonDialog::VBPrintDlg>(
          "VBPrintDlg", dispidVBPrintDlg,
          {"hdc", opt("PrintRange", Variant(static_cast<LONG>(eprAll))), opt("DisablePageNumbers", Variant(false)),
           opt("FromPage", Variant(1)), opt("ToPage", Variant(-1)), opt("DisableSelection", Variant(false)),
           opt("Copies", Variant(static_cast<SHORT>(0))), opt("ShowPrintToFile", Variant(false)),
           opt("DisablePrintToFile", Variant(true)), opt("PrintToFile", Variant(false)), opt("Collate", Variant(false)),
           opt("PreventWarning", Variant(false)), opt("Owner", Variant(0)), opt("Printer"), opt("flags", Variant(0))}),
      method<&vlCommonDialog::VBPageSetupDlg>(
          "VBPageSetupDlg", dispidVBPageSetupDlg,
          {opt("Owner", Variant(0)), opt("DisableMargins", Variant(false)), opt("DisableOrientation", Variant(false)),
           opt("DisablePaper", Variant(false)), opt("DisablePrinter", Variant(false)), opt("LeftMargin", Variant(0)),
           opt("MinLeftMargin", Variant(0)), opt("RightMargin", Variant(0)), opt("MinRightMargin", Variant(0)),
           opt("TopMargin", Variant(0)), opt("MinTopMargin", Variant(0)), opt("BottomMargin", Variant(0)),
           opt("MinBottomMargin", Variant(0)), opt("PaperSize", Variant(static_cast<LONG>(epsLetter))),
           opt("Orientation", Variant(static_cast<LONG>(eoPortrait))),
           opt("PrintQuality", Variant(static_cast<LONG>(epqDraft))),
           opt("Units", Variant(static_cast<LONG>(epsuInches))), opt("Printer"), opt("flags", Variant(0))}),
  };
  // The same table is returned on every call.
  return table;
}

}  // namespace vlcore
