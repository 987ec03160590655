// The exported user-property accessors: by code, as a whole list, and by
// name. Names and values that do not fit their fields are refused with the
// property-length message; a new list is checked whole, and its nodes made
// sure of, before the old list is removed.
#include <cstdio>
#include <cstring>

#include "DB/drawing_list.h"
#include "DB/store.h"
#include "ENTH/attr_code.h"
#include "RkDB32/attributes.h"
#include "RkDB32/entity.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"
#include "RkWin.h"

namespace {

constexpr const char* kAttrSourcePath = "RkDB32\\ENTH\\ATTRCODE";
constexpr uint16_t kAskWarning = 48;  // exclamation with OK

bool isSet(const EntityHndl* h) { return h && h->db && h->ent; }
bool isSheet(const EntityHndl* h) { return h->ent->kind == kEntShet; }

// Only reports and returns 0; the program goes on, and the caller returns that 0 as its own
// result.
int attrAssert(int line) {
  char text[128];
  std::snprintf(text, sizeof text, "File %s, Line %d", kAttrSourcePath, line);
  MessageBoxA(nullptr, text, "Assertion Error", MB_OK | MB_ICONERROR);
  return 0;
}

// True when the text ends within a field of `size` bytes.
bool fits(const char* text, size_t size) { return text && std::memchr(text, 0, size) != nullptr; }
// For plain string arguments, whose buffer size is unknown: the text must be terminated. Field
// size 8 accepts at most 7 characters, leaving room for the zero byte.
bool fitsText(const char* text, size_t size) { return text && std::strlen(text) < size; }

bool validRecord(const PropDataRec& p) { return fits(p.name, sizeof p.name) && fits(p.value, sizeof p.value); }

// Returns 0 so that callers can show the message and refuse in one statement.
int refuseTooLong() {
  sysMsgIdBoxGetAnswer(kMsgPropTooLong, kMsgCaptionWarning, kAskWarning);
  return 0;
}

// The callers check the length first, since nothing here stops a text longer than the field.
// Clearing the whole field leaves no tail of a longer old text; it also means from must not point
// into to.
void copyField(char* to, size_t size, const char* from) {
  std::memset(to, 0, size);
  std::memcpy(to, from, std::strlen(from));
}

// Property n of the entity addressed by a user-property code.
PropertyNode* propertyOfCode(EntRecord* e, uint16_t code) {
  // The lower bound keeps the subtraction below from wrapping, and the class test rejects codes
  // above the user-property range. The first code then gives index 0.
  if (code < kAttrUserPropFirst || rkAttrCodeClass(code) != kAttrClassUserProp) return nullptr;
  uint16_t n = static_cast<uint16_t>(code - kAttrUserPropFirst);
  return n < e->propCount ? sysDbGetEntProp(e, n) : nullptr;
}

// Makes sure `n` property nodes can be taken without disturbing the entity.
bool nodesAvailable(DbCtrl* db, EntRecord* e, uint16_t n) {
  // Emptying a list needs no nodes, so it cannot fail here.
  if (n == 0) return true;
  uint32_t corrections = db->corrections;
  // Read before takeNodes runs, so the final test uses the entity's state on entry.
  bool erased = (e->flags & kEntFlagErased) != 0;
  if (!rkdb::takeNodes(rkdb::drawingHome(db), db->props, n)) {
    dbShowOutOfMemory();
    return false;
  }
  // Getting the nodes is not enough for an erased entity: if the corrections count moved
  // meanwhile, the answer is still no.
  return !(erased && db->corrections != corrections);
}

}  // namespace

RK_API PropertyNode* enthFindProperty(EntRecord* ent, const char* name, int matchValue) {
  if (!ent) return nullptr;
  PropertyNode* p = ent->props;
  for (uint16_t i = 0; i < ent->propCount && p; ++i, p = p->next) {
    // A null name matches any property, so the first one is returned. The compare is limited to
    // the field size and cannot run past the stored name.
    bool nameOk = !name || std::strncmp(p->prop.name, name, sizeof p->prop.name) == 0;
    bool valueOk = !matchValue || !name || std::strncmp(p->prop.value, name, sizeof p->prop.value) == 0;
    if (nameOk && valueOk) return p;
  }
  return nullptr;
}

RK_API int tvsEnthGetPropInf(const EntityHndl* h, uint16_t code, PropDataRec* out) {
  if (!out || !isSet(h)) return 0;
  PropertyNode* p = propertyOfCode(h->ent, code);
  if (!p) return 0;
  *out = p->prop;
  return 1;
}

RK_API int tvsEnthSetPropInf(const EntityHndl* h, uint16_t code, const PropDataRec* in) {
  if (!in || !isSet(h) || isSheet(h)) return 0;
  PropertyNode* p = propertyOfCode(h->ent, code);
  if (!p) return 0;
  // Both fields are checked before either is written, so a refused record leaves the old name and
  // value whole.
  if (!validRecord(*in)) return refuseTooLong();
  copyField(p->prop.name, sizeof p->prop.name, in->name);
  copyField(p->prop.value, sizeof p->prop.value, in->value);
  return 1;
}

RK_API uint16_t tvsEnthGetEnumPropInfs(const EntityHndl* h, PropDataRec* out, uint16_t max) {
  if (!out || !isSet(h)) return 0;
  uint16_t n = 0;
  PropertyNode* p = h->ent->props;
  for (; n < h->ent->propCount && n < max && p; ++n, p = p->next) out[n] = p->prop;
  return n;
}

RK_API uint16_t tvsEnthPutEnumPropInfs(const EntityHndl* h, const PropDataRec* in, uint16_t n) {
  // A null list is accepted only together with n = 0, which removes all properties.
  if (!isSet(h) || (n && !in) || rkdb::isProtected(h->db) || isSheet(h)) return 0;
  DbCtrl* db = h->db;
  EntRecord* e = h->ent;
  // Entries beyond the limit are dropped silently and are not checked either.
  uint16_t count = n < kRkEntPropMax ? n : kRkEntPropMax;
  // Looks up the last property to confirm that the chain really reaches propCount, before the
  // delete loop below depends on that count.
  if (e->propCount && !sysDbGetEntProp(e, static_cast<uint16_t>(e->propCount - 1))) return attrAssert(__LINE__);
  for (uint16_t i = 0; i < count; ++i) {
    if (!validRecord(in[i])) return refuseTooLong();
  }
  if (!nodesAvailable(db, e, count)) return 0;
  // Removes the head each time and relies on sysDbDelProperty to update both props and propCount.
  // A failure returns 0 with the list partly emptied.
  while (e->propCount) {
    if (!sysDbDelProperty(db, e, e->props)) return 0;
  }
  uint16_t added = 0;
  while (added < count && sysDbAddProperty(db, e, in[added].name, in[added].value)) ++added;
  // May be less than n, because of the limit or a failed add. A successful clearing also returns
  // 0, so the result alone does not tell it from a refusal.
  return added;
}

RK_API int tvsEnthGetProperty(const EntityHndl* h, const char* name, char* value) {
  if (!name || !value || !isSet(h)) return 0;
  PropertyNode* p = enthFindProperty(h->ent, name, 0);
  if (!p) return 0;
  // No size is passed, so value must have room for the stored text and its zero byte; a buffer of
  // kRkPropValueSize bytes is enough.
  std::memcpy(value, p->prop.value, std::strlen(p->prop.value) + 1);
  return 1;
}

RK_API int tvsEnthPutProperty(const EntityHndl* h, const char* name, const char* value) {
  if (!name || !value || !isSet(h) || isSheet(h)) return 0;
  if (!fitsText(name, kRkPropNameSize) || !fitsText(value, kRkPropValueSize)) return refuseTooLong();
  // A known name has its value overwritten in place, which is why the limit on the number of
  // properties is tested only afterwards, for new names.
  if (PropertyNode* p = enthFindProperty(h->ent, name, 0)) {
    copyField(p->prop.value, sizeof p->prop.value, value);
    return 1;
  }
  if (h->ent->propCount >= kRkEntPropMax) return 0;
  return sysDbAddProperty(h->db, h->ent, name, value) ? 1 : 0;
}

RK_API int tvsEnthDelProperty(const EntityHndl* h, const char* name) {
  if (!name || !isSet(h) || isSheet(h)) return 0;
  PropertyNode* p = enthFindProperty(h->ent, name, 0);
  // Removes the first match only. tvsEnthPutEnumPropInfs does not check for repeated names, so
  // another property of the same name can remain.
  return p && sysDbDelProperty(h->db, h->ent, p) ? 1 : 0;
}
