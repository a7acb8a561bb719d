/*
 * Keeps two process-wide atom tables, the global one and the one for class names and registered
 * messages, both guarded by the one recursive user mutex. Integer atoms below 0xC000 have no entry
 * and pass straight through. String atoms live in the slots of entries_, where slot i is atom
 * 0xC000 + i. They are matched case-insensitively and counted by references unless permanent.
 */
#include "user/atoms.h"

#include "platform/ascii.h"

#include <cctype>
#include <charconv>

#include "user/user_lock.h"
#include "winbase.h"
#include "winuser.h"

namespace platform::user {

// A pointer with only its low 16 bits set is the atom itself. Text must be '#' followed only by
// decimal digits: "#123" gives 123, while "#12a" or "#" give nullopt, so callers store them as
// ordinary string names.
std::optional<ATOM> integer_atom(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] != '#') return std::nullopt;
  std::string_view digits(name + 1);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return static_cast<ATOM>(value);
}

AtomTable& global_atoms() {
  static AtomTable table;
  return table;
}

AtomTable& user_atoms() {
  static AtomTable table;
  return table;
}

// A slot counts only while it is referenced or permanent, so a freed slot inside the vector reads
// as no atom; 0xC002 maps to entries_[2].
AtomTable::Entry* AtomTable::entry(ATOM atom) {
  if (atom < kMinStringAtom || size_t{atom} - kMinStringAtom >= entries_.size()) return nullptr;
  Entry& e = entries_[atom - kMinStringAtom];
  return e.references || e.permanent ? &e : nullptr;
}

const AtomTable::Entry* AtomTable::entry(ATOM atom) const { return const_cast<AtomTable*>(this)->entry(atom); }

ATOM AtomTable::find_string(std::string_view name) const {
  for (unsigned i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if ((e.references || e.permanent) && platform::equal_ignoring_ascii_case(e.name, name))
      return static_cast<ATOM>(kMinStringAtom + i);
  }
  return 0;
}

ATOM AtomTable::add_string(std::string_view name, bool permanent) {
  // A name already present keeps its atom. A permanent add only marks it permanent; an ordinary
  // add counts one more reference.
  if (ATOM existing = find_string(name)) {
    Entry& e = entries_[existing - kMinStringAtom];
    if (permanent) e.permanent = true;
    else ++e.references;
    return existing;
  }
  // The first freed slot is reused before the vector grows: with slots 0 and 2 live and 1 freed, a
  // new name becomes 0xC001.
  unsigned slot = 0;
  while (slot < entries_.size() && (entries_[slot].references || entries_[slot].permanent)) ++slot;
  if (slot >= kMaxStringAtoms) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (slot == entries_.size()) entries_.emplace_back();
  Entry& e = entries_[slot];
  e.name.assign(name);
  e.references = permanent ? 0 : 1;
  e.permanent = permanent;
  return static_cast<ATOM>(kMinStringAtom + slot);
}

ATOM AtomTable::add(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UserLock lock(user_mutex());
  if (auto value = integer_atom(name)) {
    // Integer atoms need no entry and come back as given; 0 and values in the string range are
    // refused.
    if (*value == 0 || *value >= kMinStringAtom) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    return *value;
  }
  std::string_view text(name);
  if (text.size() > kMaxAtomName || text.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return add_string(text, false);
}

ATOM AtomTable::add_permanent(std::string_view name) {
  UserLock lock(user_mutex());
  return add_string(name, true);
}

ATOM AtomTable::find(LPCSTR name) const {
  if (!name) return 0;
  UserLock lock(user_mutex());
  if (auto value = integer_atom(name)) return *value < kMinStringAtom ? *value : 0;
  ATOM atom = find_string(name);
  if (!atom) SetLastError(ERROR_FILE_NOT_FOUND);
  return atom;
}

ATOM AtomTable::remove(ATOM atom) {
  UserLock lock(user_mutex());
  // Integer atoms hold no entry, so removing one reports success (0).
  if (atom < kMinStringAtom) return atom == 0 ? atom : 0;
  Entry* e = entry(atom);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  if (e->references) --e->references;
  // With no references left, a non-permanent slot is freed and add_string may reuse it.
  if (!e->references && !e->permanent) e->name.clear();
  return 0;
}

std::optional<std::string> AtomTable::name_of(ATOM atom) const {
  UserLock lock(user_mutex());
  if (atom == 0) return std::nullopt;
  // Integer atoms have no stored name, so 5 reads back as "#5".
  if (atom < kMinStringAtom) return "#" + std::to_string(atom);
  const Entry* e = entry(atom);
  if (!e) return std::nullopt;
  return e->name;
}

std::recursive_mutex& user_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API ATOM GlobalAddAtomA(LPCSTR lpString) { return global_atoms().add(lpString); }

PLATFORM_API ATOM GlobalFindAtomA(LPCSTR lpString) { return global_atoms().find(lpString); }

PLATFORM_API ATOM GlobalDeleteAtom(ATOM nAtom) { return global_atoms().remove(nAtom); }

PLATFORM_API UINT GlobalGetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize) {
  auto name = global_atoms().name_of(nAtom);
  if (!name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!lpBuffer || nSize <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Truncates with room for the NUL: "Hello" with nSize 4 copies "Hel" and returns 3.
  size_t n = std::min(name->size(), static_cast<size_t>(nSize - 1));
  name->copy(lpBuffer, n);
  lpBuffer[n] = 0;
  return static_cast<UINT>(n);
}

PLATFORM_API UINT RegisterWindowMessageA(LPCSTR lpString) {
  // add_permanent does no checks of its own, so names are checked here. A permanent number is
  // never freed, and the same name in any case returns it again; "#12" is stored as text, not
  // parsed.
  if (!lpString || IS_INTRESOURCE(lpString) || !*lpString || std::string_view(lpString).size() > kMaxAtomName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return user_atoms().add_permanent(lpString);
}
