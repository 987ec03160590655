// DDE string handles over the process's atom table: one atom reference per
// handle an instance holds (or the system holds, for service names,
// conversations and deliveries), so a text lives while anyone names it.
#include <cstring>

#include "RkPlatform.h"
#include "dde_internal.h"

namespace {

constexpr size_t kMaxStringBytes = 255;

ATOM atomOf(HSZ hsz) { return static_cast<ATOM>(reinterpret_cast<uintptr_t>(hsz)); }
HSZ hszOf(ATOM atom) { return reinterpret_cast<HSZ>(static_cast<uintptr_t>(atom)); }
bool validHsz(HSZ hsz) {
  uintptr_t v = reinterpret_cast<uintptr_t>(hsz);
  // String atoms lie in this range; lower values are integer atoms or null. The test has to come
  // before atomOf, which keeps 16 bits: 0x1C000 would otherwise pass for atom 0xC000.
  return v >= 0xC000 && v <= 0xFFFF;
}

// The text of a live handle; false for any other value.
bool textOf(HSZ hsz, char (&text)[kMaxStringBytes + 1]) {
  if (!validHsz(hsz)) return false;
  text[0] = '\0';
  return GetAtomNameA(atomOf(hsz), text, sizeof text) > 0;
}

bool codePageServed(int codePage) { return codePage == CP_WINANSI || codePage == 0; }

}  // namespace

namespace rk::dde {

bool keepString(DWORD instance, HSZ hsz) {
  char text[kMaxStringBytes + 1];
  // Adding the same text again is how an atom's reference count is raised; the result must be the
  // same atom for the handle to count as kept.
  if (!textOf(hsz, text) || AddAtomA(text) != atomOf(hsz)) return false;
  if (Instance* i = instance ? instanceOf(instance) : nullptr) ++i->strings[hsz];
  return true;
}

void releaseString(DWORD instance, HSZ hsz) {
  if (!validHsz(hsz)) return;
  // An instance can give back only what it holds: without an entry the function returns before
  // DeleteAtom, so references of others stay. With instance 0 no count is kept and the atom
  // reference is dropped directly.
  if (Instance* i = instance ? instanceOf(instance) : nullptr) {
    auto it = i->strings.find(hsz);
    if (it == i->strings.end()) return;
    if (--it->second == 0) i->strings.erase(it);
  }
  DeleteAtom(atomOf(hsz));
}

}  // namespace rk::dde

using namespace rk::dde;

RK_PLAT_API HSZ DdeCreateStringHandleA(DWORD id, const char* text, int codePage) {
  Instance* instance = instanceOf(id);
  if (!instance) return nullptr;
  // A text of 255 bytes passes, one of 256 is refused.
  if (!text || !codePageServed(codePage) || std::strlen(text) > kMaxStringBytes) {
    instance->lastError = DMLERR_INVALIDPARAMETER;
    return nullptr;
  }
  // Empty text has no atom: the caller gets null, and the last error stays as it was.
  if (!*text) return nullptr;
  ATOM atom = AddAtomA(text);
  if (!atom) {
    instance->lastError = DMLERR_SYS_ERROR;
    return nullptr;
  }
  // Creating the same text twice gives the same handle with a count of 2, so it takes two frees to
  // let go of it.
  ++instance->strings[hszOf(atom)];
  return hszOf(atom);
}

RK_PLAT_API BOOL DdeFreeStringHandle(DWORD id, HSZ hsz) {
  Instance* instance = instanceOf(id);
  if (!instance || !instance->strings.count(hsz)) return FALSE;
  releaseString(id, hsz);
  return TRUE;
}

RK_PLAT_API BOOL DdeKeepStringHandle(DWORD id, HSZ hsz) {
  return instanceOf(id) && keepString(id, hsz) ? TRUE : FALSE;
}

RK_PLAT_API DWORD DdeQueryStringA(DWORD id, HSZ hsz, char* buffer, DWORD size, int codePage) {
  char text[kMaxStringBytes + 1];
  if (!instanceOf(id) || !codePageServed(codePage) || !textOf(hsz, text)) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  // Without a buffer this is a length query, the terminator not counted: "abc" gives 3.
  if (!buffer || size == 0) return static_cast<DWORD>(std::strlen(text));
  return static_cast<DWORD>(rkSjisCopy(buffer, size, text));
}

RK_PLAT_API int DdeCmpStringHandles(HSZ a, HSZ b) {
  uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  // Compares atom numbers, not texts. Atoms ignore case, so "Data" and "DATA" compare equal, and
  // the order is not alphabetical.
  return x < y ? -1 : x > y ? 1 : 0;
}
