// Atom tables: case-insensitive strings mapped to 16-bit values. String atoms are 0xC000..0xFFFF,
// integer atoms (MAKEINTATOM, "#123") 1..0xBFFF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wintypes.h"

namespace platform::user {

constexpr ATOM kMinStringAtom = 0xC000;
constexpr size_t kMaxAtomName = 255;

class AtomTable;

// The global atom table (GlobalAddAtomA) and the table of class names and registered messages.
AtomTable& global_atoms();
AtomTable& user_atoms();

class AtomTable {
 public:
  // Adds a reference to the atom of the name (creating it), or 0 with a last error.
  ATOM add(LPCSTR name);
  ATOM find(LPCSTR name) const;
  // Drops one reference; returns 0 on success, the atom when it was not found.
  ATOM remove(ATOM atom);
  std::optional<std::string> name_of(ATOM atom) const;
  // Adds a name that is never deleted (registered messages, class names).
  ATOM add_permanent(std::string_view name);

 private:
  struct Entry {
    std::string name;
    unsigned references = 0;
    bool permanent = false;
  };
  Entry* entry(ATOM atom);
  const Entry* entry(ATOM atom) const;
  ATOM find_string(std::string_view name) const;
  ATOM add_string(std::string_view name, bool permanent);
  static constexpr unsigned kMaxStringAtoms = 0x10000 - kMinStringAtom;
  // Grown as atoms are added: a process uses a few hundred, and a table of every possible slot,
  // built up front, cost each start the construction of some sixteen thousand strings.
  std::vector<Entry> entries_;
};

// Reads an integer atom from MAKEINTATOM or "#123" text; nullopt for a plain string.
std::optional<ATOM> integer_atom(LPCSTR name);

}  // namespace platform::user
