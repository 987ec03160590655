// The exported accessors by attribute code: the class range of the call is
// tested first, then the handle, then the dispatchers read or write; only
// their result 1 counts as success. Also the accessors of an entity's
// parts (its sub-entities) and the raw setters of a fill's boundary parts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ENTH/attr_code.h"
#include "RkDB32/attributes.h"
#include "RkKinds.h"

using namespace rkattr;

namespace {

// Acts as a floor in textRoom, so an entity with a short or empty stored text still gets a scratch
// buffer that holds a base name.
constexpr int kBaseNameSize = 20;

// Callers test this before they touch h->db or h->ent, so a null handle or one with either pointer
// missing ends as a plain failure.
bool isSet(const EntityHndl* h) { return h && h->db && h->ent; }
bool inClass(uint16_t code, AttrCodeClass k) { return rkAttrCodeClass(code) == k; }

template <class T>
bool getValue(const EntityHndl* h, uint16_t code, AttrCodeClass k, T* out) {
  // The order of the tests matters. The dispatcher takes an untyped pointer, so the class test is
  // what ties the code to the size of T, and the handle test must pass before h is dereferenced.
  // The compiler does not check that T matches k; each caller has to pair them.
  return inClass(code, k) && isSet(h) && enthGetAttrByCode(h->db, h->ent, code, out) == kAttrDone;
}

template <class T>
bool setValue(const EntityHndl* h, uint16_t code, AttrCodeClass k, const T* in) {
  return inClass(code, k) && isSet(h) && enthSetAttrByCode(h->db, h->ent, code, in) == kAttrDone;
}

// ---------------------------------------------------------------- sub-entities
struct SubCodes {
  uint8_t kind;
  // Both arrays are sized by the longest row, kEntEarc with 11 reads and 9 writes, so a further
  // code in that row needs a larger array.
  uint16_t reads[11];
  uint16_t writes[9];
};

// What each sub-entity kind serves (0 ends a list); 202 is read-only.
constexpr SubCodes kSubCodes[] = {
    {kEntLine, {202, 607, 608}, {607, 608}},
    {kEntCirc, {202, 509, 602, 607}, {509, 602, 607}},
    {kEntArc, {110, 202, 509, 513, 514, 602, 607, 608, 609}, {110, 509, 513, 514, 602, 607, 608, 609}},
    {kEntOval, {202, 510, 511, 512, 602, 607}, {510, 511, 512, 602, 607}},
    {kEntEarc, {110, 202, 510, 511, 512, 513, 514, 602, 607, 608, 609}, {110, 510, 511, 512, 513, 514, 607, 608, 609}},
};

template <size_t N>
bool listed(const uint16_t (&codes)[N], uint16_t code) {
  // Searches the whole array rather than stopping at a 0, so the completely filled lists of
  // kEntEarc need no end mark.
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

const SubCodes* subCodes(uint8_t kind) {
  for (const SubCodes& s : kSubCodes) {
    if (s.kind == kind) return &s;
  }
  return nullptr;
}

// A stand-in entity whose chains are the sub-entity's, so that the kind's
// handler reads and writes the sub-entity's nodes in place.
EntRecord proxyOf(const SubEntNode* s) {
  // Everything not copied below stays zero. The node chains are shared with the sub-entity, but
  // the counts and the kind are copies, so a handler's change to a node lasts while a change to
  // the proxy's own fields is lost with it.
  EntRecord e{};
  e.kind = s->kind;
  e.pointCount = s->pointCount;
  e.points = s->points;
  e.realCount = s->realCount;
  e.reals = s->reals;
  e.intCount = s->intCount;
  e.ints = s->ints;
  return e;
}

AttrResult enthGetSubAttr(DbCtrl* db, SubEntNode* s, uint16_t code, void* out) {
  // The kind is answered before the table is consulted, so it can be read even from a sub-entity
  // whose kind has no row.
  if (code == 134) {
    put(out, s->kind);
    return kAttrDone;
  }
  const SubCodes* c = subCodes(s->kind);
  if (!c || !listed(c->reads, code)) return kAttrNotHere;
  EntRecord e = proxyOf(s);
  return enthGetAttrByCode(db, &e, code, out);
}

// A sub-arc's start is placed at the given angle as it stands, without the
// reduction and the one-degree check of an arc entity.
AttrResult setSubArcStart(SubEntNode* s, const void* in) {
  // All three nodes are fetched before anything is written, so a sub-arc with a missing node is
  // left unchanged.
  PointNode* c = sysDbGetSubEntVect(s, 0);
  PointNode* p = sysDbGetSubEntVect(s, 1);
  RealNode* r = sysDbGetSubEntReal(s, 0);
  if (!c || !p || !r) return kAttrFailed;
  double a = take<double>(in);
  // The angle is in radians, as std::cos takes it. With centre (10, 5) and radius 2, angle 0 puts
  // the start at (12, 5). Only point 1 moves; the centre, the radius and the other points stay.
  p->x = c->x + r->value * std::cos(a);
  p->y = c->y + r->value * std::sin(a);
  return kAttrDone;
}

AttrResult enthSetSubAttr(DbCtrl* db, EntRecord* owner, SubEntNode* s, uint16_t code, const void* in) {
  const SubCodes* c = subCodes(s->kind);
  if (!c) return kAttrNotHere;
  // Must come before the list test, which would report kAttrNotHere for 202, since no write list
  // holds it.
  if (code == 202) return kAttrFailed;
  if (!listed(c->writes, code)) return kAttrNotHere;
  AttrResult r;
  // Only the circular arc takes this path; code 513 on a kEntEarc goes through the dispatcher like
  // the other codes.
  if (s->kind == kEntArc && code == 513) {
    r = setSubArcStart(s, in);
  } else {
    EntRecord e = proxyOf(s);
    r = enthSetAttrByCode(db, &e, code, in);
  }
  // The handler saw only the proxy, so the real owner's box has to be cleared here, and only after
  // a write that succeeded.
  if (r == kAttrDone) clearBox(owner);
  return r;
}

template <class T>
bool getPart(const EntityHndl* h, uint16_t part, uint16_t code, AttrCodeClass k, T* out) {
  if (!inClass(code, k) || !isSet(h)) return false;
  // Part 0 is the entity itself and parts from 1 are its sub-entities, so part 3 reads the
  // sub-entity at index 2. Without this branch the subtraction below would wrap 0 to 65535.
  if (part == 0) return enthGetAttrByCode(h->db, h->ent, code, out) == kAttrDone;
  SubEntNode* s = sysDbGetEntSubEnt(h->ent, static_cast<uint16_t>(part - 1));
  return s && enthGetSubAttr(h->db, s, code, out) == kAttrDone;
}

template <class T>
bool setPart(const EntityHndl* h, uint16_t part, uint16_t code, AttrCodeClass k, const T* in) {
  if (!inClass(code, k) || !isSet(h)) return false;
  // Numbered as in getPart. Here the dispatcher gets the real entity, so the code lists of the
  // sub-entities do not apply.
  if (part == 0) return enthSetAttrByCode(h->db, h->ent, code, in) == kAttrDone;
  SubEntNode* s = sysDbGetEntSubEnt(h->ent, static_cast<uint16_t>(part - 1));
  return s && enthSetSubAttr(h->db, h->ent, s, code, in) == kAttrDone;
}

// The largest text a text code can write: the stored text or a base name.
size_t textRoom(const EntRecord* e) { return std::max<size_t>(e->textLength, kBaseNameSize) + 1; }

}  // namespace

// ---------------------------------------------------------------- by code
RK_API uint8_t tvsEnthGetByte(const EntityHndl* h, uint16_t code) {
  uint8_t v = 0;
  return getValue(h, code, kAttrClassByte, &v) ? v : kRkAttrByteFailed;
}

RK_API uint8_t tvsEnthSetByte(const EntityHndl* h, uint16_t code, uint8_t value) {
  // A successful set hands back the value passed in, not one read again from the entity.
  return setValue(h, code, kAttrClassByte, &value) ? value : kRkAttrByteFailed;
}

RK_API uint16_t tvsEnthGetWord(const EntityHndl* h, uint16_t code) {
  uint16_t v = 0;
  return getValue(h, code, kAttrClassWord, &v) ? v : kRkAttrWordFailed;
}

RK_API uint16_t tvsEnthSetWord(const EntityHndl* h, uint16_t code, uint16_t value) {
  return setValue(h, code, kAttrClassWord, &value) ? value : kRkAttrWordFailed;
}

RK_API uint32_t tvsEnthGetULong(const EntityHndl* h, uint16_t code) {
  uint32_t v = 0;
  return getValue(h, code, kAttrClassDword, &v) ? v : kRkAttrDwordFailed;
}

RK_API uint32_t tvsEnthSetULong(const EntityHndl* h, uint16_t code, uint32_t value) {
  return setValue(h, code, kAttrClassDword, &value) ? value : kRkAttrDwordFailed;
}

RK_API int tvsEnthGetReal(const EntityHndl* h, uint16_t code, double* out) {
  // The result only tells success; the value travels through out, which is tested for null before
  // the dispatcher can write to it.
  return out && getValue(h, code, kAttrClassReal, out) ? 1 : 0;
}

RK_API int tvsEnthSetReal(const EntityHndl* h, uint16_t code, const double* in) {
  return in && setValue(h, code, kAttrClassReal, in) ? 1 : 0;
}

RK_API int tvsEnthGetVector(const EntityHndl* h, uint16_t code, Vector* out) {
  return out && getValue(h, code, kAttrClassPoint, out) ? 1 : 0;
}

RK_API int tvsEnthSetVector(const EntityHndl* h, uint16_t code, const Vector* in) {
  return in && setValue(h, code, kAttrClassPoint, in) ? 1 : 0;
}

RK_API uint16_t tvsEnthGetStringSized(const EntityHndl* h, uint16_t code, char* out, size_t size) {
  if (!out || !size || !inClass(code, kAttrClassText) || !isSet(h)) return 0;
  try {
    // A textLength of 5 gives 21 bytes and one of 30 gives 31. The zero fill gives strlen below an
    // end to find.
    std::vector<char> text(textRoom(h->ent), '\0');
    if (enthGetAttrByCode(h->db, h->ent, code, text.data()) != kAttrDone) return 0;
    // The closing zero is counted, so "ABC" needs a size of 4; with 3 the call returns 0 and
    // leaves out untouched rather than cutting the text.
    size_t length = std::strlen(text.data()) + 1;
    if (length > size) return 0;
    std::memcpy(out, text.data(), length);
    // This is the entity's textLength field, not the number of bytes copied.
    return h->ent->textLength;
  } catch (...) {
    // The vector's allocation can throw, and the exception is turned into the failure result
    // instead of leaving the exported function.
    return 0;
  }
}

RK_API uint16_t tvsEnthGetString(const EntityHndl* h, uint16_t code, char* out) {
  // With this size the length test can never refuse a text, so the caller's buffer must hold
  // whatever the code yields, closing zero included.
  return tvsEnthGetStringSized(h, code, out, SIZE_MAX);
}

RK_API uint16_t tvsEnthSetString(const EntityHndl* h, uint16_t code, const char* in) {
  // textLength is read after the write has succeeded, so it reflects any change the handler made
  // to it.
  return in && setValue(h, code, kAttrClassText, in) ? h->ent->textLength : 0;
}

// ---------------------------------------------------------------- parts
RK_API uint8_t tvsEnthGetSubByte(const EntityHndl* h, uint16_t part, uint16_t code) {
  uint8_t v = 0;
  return getPart(h, part, code, kAttrClassByte, &v) ? v : kRkAttrByteFailed;
}

RK_API uint8_t tvsEnthSetSubByte(const EntityHndl* h, uint16_t part, uint16_t code, uint8_t value) {
  return setPart(h, part, code, kAttrClassByte, &value) ? value : kRkAttrByteFailed;
}

RK_API uint16_t tvsEnthGetSubWord(const EntityHndl* h, uint16_t part, uint16_t code) {
  uint16_t v = 0;
  return getPart(h, part, code, kAttrClassWord, &v) ? v : kRkAttrWordFailed;
}

RK_API uint16_t tvsEnthSetSubWord(const EntityHndl* h, uint16_t part, uint16_t code, uint16_t value) {
  return setPart(h, part, code, kAttrClassWord, &value) ? value : kRkAttrWordFailed;
}

RK_API int tvsEnthGetSubReal(const EntityHndl* h, uint16_t part, uint16_t code, double* out) {
  return out && getPart(h, part, code, kAttrClassReal, out) ? 1 : 0;
}

RK_API int tvsEnthSetSubReal(const EntityHndl* h, uint16_t part, uint16_t code, const double* in) {
  return in && setPart(h, part, code, kAttrClassReal, in) ? 1 : 0;
}

RK_API int tvsEnthGetSubVector(const EntityHndl* h, uint16_t part, uint16_t code, Vector* out) {
  return out && getPart(h, part, code, kAttrClassPoint, out) ? 1 : 0;
}

RK_API int tvsEnthSetSubVector(const EntityHndl* h, uint16_t part, uint16_t code, const Vector* in) {
  return in && setPart(h, part, code, kAttrClassPoint, in) ? 1 : 0;
}

// ---------------------------------------------------------------- fill boundary parts
RK_API int sysEnthSetFillSubVect(const EntityHndl* h, uint16_t part, uint16_t code, const Vector* in) {
  // Parts start at 1 here; the entity itself is not reachable. Neither the class test nor the
  // kind's code lists are used, so what decides is whether the sub-entity has the node.
  if (!in || !isSet(h) || part < 1 || code < 607 || code > 609) return 0;
  SubEntNode* s = sysDbGetEntSubEnt(h->ent, static_cast<uint16_t>(part - 1));
  // Codes 607 to 609 map to points 0 to 2, so 608 sets point 1.
  PointNode* p = s ? sysDbGetSubEntVect(s, static_cast<uint16_t>(code - 607)) : nullptr;
  if (!p) return 0;
  p->x = in->x;
  p->y = in->y;
  clearBox(h->ent);
  return 1;
}

RK_API int sysEnthSetFillSubReal(const EntityHndl* h, uint16_t part, uint16_t code, const double* in) {
  if (!in || !isSet(h) || part < 1 || code < 509 || code > 512) return 0;
  SubEntNode* s = sysDbGetEntSubEnt(h->ent, static_cast<uint16_t>(part - 1));
  // 509 and 510 both name real 0, while 511 gives real 1 and 512 gives real 2.
  uint16_t n = code <= 510 ? 0 : static_cast<uint16_t>(code - 510);
  RealNode* r = s ? sysDbGetSubEntReal(s, n) : nullptr;
  if (!r) return 0;
  r->value = *in;
  // As in enthSetSubAttr, a changed part means the owning entity's box must be cleared.
  clearBox(h->ent);
  return 1;
}
