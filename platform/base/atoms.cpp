// The process's local atom table: names to 16-bit atoms with reference
// counts, as the embedded client objects keep their class, document and
// item names. One table behind a mutex; atoms are handed out from 0xC000
// and reused only after they were freed.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

constexpr ATOM kFirstAtom = 0xC000;
constexpr ATOM kLastAtom = 0xFFFF;

struct AtomEntry {
  std::string name;  // as first added
  unsigned references;
};

struct AtomTable {
  std::mutex mutex;
  std::map<ATOM, AtomEntry> entries;
};

AtomTable& table() {
  static AtomTable t;
  return t;
}

bool sameName(const std::string& stored, const char* name) {
  return lstrcmpiA(stored.c_str(), name) == 0;
}

// The atom of the name, 0 when it has none (the table is locked).
ATOM lookup(AtomTable& t, const char* name) {
  for (auto& [atom, entry] : t.entries) {
    if (sameName(entry.name, name)) return atom;
  }
  return 0;
}

ATOM freeAtom(const AtomTable& t) {
  for (unsigned a = kFirstAtom; a <= kLastAtom; ++a) {
    if (!t.entries.count(static_cast<ATOM>(a))) return static_cast<ATOM>(a);
  }
  return 0;
}

bool validName(const char* name) {
  if (!name) return false;
  size_t length = strnlen(name, RK_ATOM_NAME_MAX + 1);
  return length >= 1 && length <= RK_ATOM_NAME_MAX;
}

}  // namespace

RK_PLAT_API ATOM AddAtomA(const char* name) {
  if (!validName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  AtomTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (ATOM found = lookup(t, name)) {
    ++t.entries[found].references;
    return found;
  }
  ATOM atom = freeAtom(t);
  if (!atom) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  t.entries[atom] = AtomEntry{name, 1};
  return atom;
}

RK_PLAT_API ATOM FindAtomA(const char* name) {
  if (!validName(name)) return 0;
  AtomTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return lookup(t, name);
}

RK_PLAT_API ATOM DeleteAtom(ATOM atom) {
  AtomTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.entries.find(atom);
  if (it == t.entries.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  if (--it->second.references == 0) t.entries.erase(it);
  return 0;
}

RK_PLAT_API UINT GetAtomNameA(ATOM atom, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  AtomTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.entries.find(atom);
  if (it == t.entries.end()) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(rkSjisCopy(buffer, static_cast<size_t>(size), it->second.name.c_str()));
}
