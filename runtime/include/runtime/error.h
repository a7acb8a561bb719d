// The runtime's error: a number, a source and a description, thrown as a C++ exception inside
// the system and carried as HRESULT plus error object across COM (see runtime/com/boundary.h).
//
//   runtime::raise(runtime::kObjectErrorBase + 27050, "vlcore.cRegistry", "Key not found");
//   try { ... } catch (const runtime::Error& e) { e.number(); e.source(); e.description(); }
//
// Numbers and HRESULTs, as the classic runtime maps them:
//   1..65535            <-> 0x800A0000 | number (FACILITY_CONTROL)
//   high bit set        <-> the same value (e.g. kObjectErrorBase + code)
// Reading back, a few common HRESULTs that carry no runtime number become the runtime's own
// numbers (DISP_E_TYPEMISMATCH -> 13, E_OUTOFMEMORY -> 7, ...; see error.cpp); anything else
// stays the HRESULT itself.
#pragma once

#include <wintypes.h>

#include <exception>
#include <string>

namespace runtime {

// The object-error base, &H80040000, to which components add their own codes.
inline constexpr LONG kObjectErrorBase = static_cast<LONG>(0x80040000u);

class Error : public std::exception {
 public:
  Error(LONG number, std::string source, std::string description);

  LONG number() const noexcept { return number_; }
  const std::string& source() const noexcept { return source_; }
  const std::string& description() const noexcept { return description_; }
  // The HRESULT the error travels as.
  HRESULT hresult() const noexcept;
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  LONG number_;
  std::string source_;
  std::string description_;
};

// Throws the error. An empty description becomes the runtime's own text for a number it knows
// ("Application-defined or object-defined error" otherwise). A number that cannot travel (0, or
// positive above 65535) raises kErrInvalidProcedureCall, "Invalid procedure call or argument",
// instead.
[[noreturn]] void raise(LONG number, std::string source = {}, std::string description = {});

HRESULT hresult_from_error_number(LONG number) noexcept;
LONG error_number_from_hresult(HRESULT hr) noexcept;
// The runtime's text for a number ("Type mismatch" for kErrTypeMismatch); empty when it has none.
std::string standard_error_description(LONG number);

}  // namespace runtime
