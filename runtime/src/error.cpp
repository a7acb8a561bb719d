/*
 * Maps runtime error numbers to descriptions and to HRESULTs, and back. raise() forces a number
 * into the range that can travel, fills in a standard or generic description, and throws Error.
 * hresult_from_error_number packs positive numbers into FACILITY_CONTROL HRESULTs, and
 * error_number_from_hresult unpacks them. A table also gives runtime numbers for other known
 * HRESULTs.
 */
#include "runtime/error.h"

#include <winerror.h>

#include <utility>

namespace runtime {
namespace {

constexpr LONG kInvalidProcedureCall = 5;
constexpr LONG kMaxRuntimeNumber = 65535;

// A row of the description table, searched linearly by number.
struct KnownError {
  LONG number;
  const char* description;
};

// The runtime's own texts for the numbers the system raises or meets.
constexpr KnownError kKnownErrors[] = {
    {3, "Return without GoSub"},
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "This array is fixed or temporarily locked"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {28, "Out of stack space"},
    {35, "Sub or Function not defined"},
    {48, "Error in loading DLL"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {91, "Object variable or With block variable not set"},
    {92, "For loop not initialized"},
    {93, "Invalid pattern string"},
    {94, "Invalid use of Null"},
    {380, "Invalid property value"},
    {381, "Invalid property array index"},
    {382, "Set not supported at runtime"},
    {383, "Set not supported (read-only property)"},
    {387, "Set not permitted"},
    {393, "Get not supported at runtime"},
    {394, "Get not supported (write-only property)"},
    {422, "Property not found"},
    {423, "Property or method not found"},
    {424, "Object required"},
    {429, "Component can't create object"},
    {430, "Class does not support Automation or does not support expected interface"},
    {432, "File name or class name not found during Automation operation"},
    {438, "Object doesn't support this property or method"},
    {440, "Automation error"},
    {445, "Object doesn't support this action"},
    {446, "Object doesn't support named arguments"},
    {447, "Object doesn't support current locale setting"},
    {448, "Named argument not found"},
    {449, "Argument not optional"},
    {450, "Wrong number of arguments or invalid property assignment"},
    {451, "Property let procedure not defined and property get procedure did not return an object"},
    {452, "Invalid ordinal"},
    {453, "Specified DLL function not found"},
    {458, "Variable uses an Automation type not supported by the runtime"},
    {459, "Object or class does not support the set of events"},
    {460, "Invalid clipboard format"},
    {481, "Invalid picture"},
    {482, "Printer error"},
    {735, "Can't save file to TEMP"},
    {744, "Search text not found"},
    {746, "Replacements too long"},
};

// HRESULTs that carry no runtime number of their own but stand for one.
struct KnownHresult {
  // Matched exactly against the whole HRESULT, not by its facility or code.
  HRESULT hr;
  LONG number;
};
// Lookups run only from HRESULT to number, so two HRESULTs may share a number, as both do for 438.
constexpr KnownHresult kKnownHresults[] = {
    {E_OUTOFMEMORY, 7},
    {E_INVALIDARG, 5},
    {E_NOINTERFACE, 430},
    {E_POINTER, 91},
    {DISP_E_OVERFLOW, 6},
    {DISP_E_BADINDEX, 9},
    {DISP_E_ARRAYISLOCKED, 10},
    {DISP_E_DIVBYZERO, 11},
    {DISP_E_TYPEMISMATCH, 13},
    {DISP_E_PARAMNOTFOUND, 448},
    {DISP_E_PARAMNOTOPTIONAL, 449},
    {DISP_E_BADPARAMCOUNT, 450},
    {DISP_E_UNKNOWNNAME, 438},
    {DISP_E_MEMBERNOTFOUND, 438},
    {DISP_E_NONAMEDARGS, 446},
    {DISP_E_BADVARTYPE, 458},
    {REGDB_E_CLASSNOTREG, 429},
    {CO_E_DLLNOTFOUND, 48},
    {CLASS_E_CLASSNOTAVAILABLE, 429},
    {CONNECT_E_NOCONNECTION, 459},
};

// Negative numbers travel as raw HRESULTs. Positive ones travel only up to 65535, the widest code
// an HRESULT's low 16 bits hold. Zero cannot be raised.
bool can_travel(LONG number) { return number < 0 || (number > 0 && number <= kMaxRuntimeNumber); }

}  // namespace

Error::Error(LONG number, std::string source, std::string description)
    : number_(number), source_(std::move(source)), description_(std::move(description)) {}

// Depends on the number alone; source and description play no part.
HRESULT Error::hresult() const noexcept { return hresult_from_error_number(number_); }

void raise(LONG number, std::string source, std::string description) {
  // raise(70000) becomes error 5 with 5's standard text, and any description given is dropped
  // because it no longer fits the number.
  if (!can_travel(number)) {
    number = kInvalidProcedureCall;
    description.clear();
  }
  if (description.empty()) {
    description = standard_error_description(number);
    // Numbers missing from the table, such as 1000, get this generic text.
    if (description.empty()) description = "Application-defined or object-defined error";
  }
  throw Error(number, std::move(source), std::move(description));
}

HRESULT hresult_from_error_number(LONG number) noexcept {
  // Negative numbers are already HRESULTs and pass through unchanged.
  if (number < 0) return number;
  if (number == 0) return S_OK;
  // Numbers too wide for the 16-bit code become 5, matching raise().
  if (number > kMaxRuntimeNumber) number = kInvalidProcedureCall;
  // For example, 53 becomes 0x800A0035: severity bit set, facility 10, code 53.
  return MAKE_HRESULT(1, FACILITY_CONTROL, number);
}

LONG error_number_from_hresult(HRESULT hr) noexcept {
  if (SUCCEEDED(hr)) return 0;
  // Reverses the packing above: 0x800A0035 gives back 53.
  if (HRESULT_FACILITY(hr) == FACILITY_CONTROL) return HRESULT_CODE(hr);
  for (const KnownHresult& known : kKnownHresults)
    if (known.hr == hr) return known.number;
  // Any other failure code is returned as itself, a negative number that hresult_from_error_number
  // passes back unchanged.
  return hr;
}

std::string standard_error_description(LONG number) {
  for (const KnownError& known : kKnownErrors)
    if (known.number == number) return known.description;
  return {};
}

}  // namespace runtime
