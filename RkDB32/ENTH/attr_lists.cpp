// The exported list accessors: an entity's defining points (where they
// start and how many by kind), a sub-entity's points, its parameter
// distances and a parts list's column table.
#include <cstdint>

#include "RkDB32/attributes.h"
#include "RkDB32/entity.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "ENTH/attr_code.h"

namespace {

constexpr uint32_t kZeroedMemory = 66;
// Column n of a parts list is spread over two chains: its type and flags sit in integer node 6 + n
// and its width in real node 16 + n, so column 2 uses integer 8 and real 18.
constexpr uint16_t kPlstFirstColumnInt = 6;
constexpr uint16_t kPlstFirstColumnReal = 16;

// Stricter than the point accessors' own checks, which need no database and so test only the
// entity pointer.
bool isSet(const EntityHndl* h) { return h && h->db && h->ent; }

// Where an entity's defining points start and how many there are; false
// for kinds without points. `writable` limits to the kinds a list may write.
bool pointRun(const EntRecord* e, bool writable, uint16_t* first, uint16_t* count) {
  uint8_t k = e->kind;
  // The tvsEnthGetEnumPoints call passes false for writable and the tvsEnthSetEnumPoints call
  // passes true, so the kinds behind !writable can be listed but not written through this pair.
  bool fromZero = (k >= kEntLine && k <= kEntHole) || k == kEntSpln || k == kEntLlin || k == kEntFill ||
                  k == kEntShet || (!writable && ((k >= kEntSymb && k <= kEntRpict) || k == kEntWinObj));
  // These kinds keep point 0 out of the list: a pointCount of 4 gives first 1 and count 3. A
  // pointCount of 0 gives count 0, where a plain subtraction would wrap to 65535.
  bool fromOne = (k >= kEntAtex && k <= kEntLastDimension) || (k >= kEntLtex && k <= kEntMakr) || k == kEntPlst;
  if (fromZero) {
    *first = 0;
    *count = e->pointCount;
  } else if (fromOne) {
    *first = 1;
    *count = e->pointCount ? e->pointCount - 1u : 0u;
  } else if (!writable && (k == kEntParaml || k == kEntParamr)) {
    *first = 1;
    *count = k == kEntParaml ? 6 : 3;
  } else {
    // first and count are left unset here, so a caller must not read them after false.
    return false;
  }
  return true;
}

void toItem(const ParamDistNode* d, ParamDistItem* out) { *out = {d->first, d->second, d->entityId}; }

}  // namespace

// ---------------------------------------------------------------- points
RK_API uint16_t tvsEnthGetEnumPoints(const EntityHndl* h, Vector* out, uint16_t max) {
  uint16_t first, count;
  if (!h || !h->ent || !out || !pointRun(h->ent, false, &first, &count)) return 0;
  uint16_t n = 0;
  PointNode* p = sysDbGetEntVect(h->ent, first);
  // The test against pointCount matters for the kinds whose count is a fixed 6 or 3. With 5 stored
  // points and first 1, the loop ends after 4 points although count says 6.
  for (; p && n < count && n < max && first + n < h->ent->pointCount; ++n, p = p->next) out[n] = {p->x, p->y};
  return n;
}

RK_API uint16_t tvsEnthSetEnumPoints(const EntityHndl* h, const Vector* in, uint16_t n) {
  uint16_t first, count;
  if (!h || !h->ent || !in || !pointRun(h->ent, true, &first, &count)) return 0;
  uint16_t k = 0;
  PointNode* p = sysDbGetEntVect(h->ent, first);
  // No separate pointCount test is needed, because for writable kinds pointRun derives count from
  // pointCount itself. Input beyond the entity's own points is ignored; the list never grows.
  for (; p && k < count && k < n; ++k, p = p->next) {
    p->x = in[k].x;
    p->y = in[k].y;
  }
  return k;
}

RK_API uint16_t tvsEnthGetSubEntEnumPoints(const EntityHndl* h, uint16_t part, Vector* out, uint16_t max) {
  // part is zero-based, so subCount itself is already out of range.
  if (!h || !h->ent || !out || part >= h->ent->subCount) return 0;
  SubEntNode* s = sysDbGetEntSubEnt(h->ent, part);
  if (!s) return 0;
  uint16_t n = 0;
  for (PointNode* p = s->points; p && n < s->pointCount && n < max; ++n, p = p->next) out[n] = {p->x, p->y};
  return n;
}

// ---------------------------------------------------------------- parameter distances
RK_API ParamDistNode* enthFindParamDist(EntRecord* ent, int16_t a, int16_t b, int32_t id) {
  if (!ent) return nullptr;
  ParamDistNode* d = ent->paramDists;
  // The stored count and the chain's end both stop the walk, so a chain shorter than its count is
  // not overrun. A match needs all three values equal.
  for (uint16_t i = 0; i < ent->paramDistCount && d; ++i, d = d->next) {
    if (d->first == a && d->second == b && d->entityId == id) return d;
  }
  return nullptr;
}

RK_API int tvsEnthPutParamDist(const EntityHndl* h, int16_t a, int16_t b, int32_t id) {
  if (!isSet(h)) return 0;
  // An entry that already exists counts as success and nothing is added, so repeated calls do not
  // create duplicates.
  if (enthFindParamDist(h->ent, a, b, id)) return 1;
  return sysDbAddParamDist(h->db, h->ent, a, b, id) ? 1 : 0;
}

RK_API int tvsEnthDelParamDist(const EntityHndl* h, int16_t a, int16_t b, int32_t id) {
  if (!isSet(h)) return 0;
  ParamDistNode* d = enthFindParamDist(h->ent, a, b, id);
  // The node comes straight from the search and is used at once; a missing entry and a failed
  // delete both give 0.
  return d && sysDbDelParamDist(h->db, h->ent, d) ? 1 : 0;
}

RK_API uint16_t tvsEnthGetEnumParamInfs(const EntityHndl* h, ParamDistItem* out, uint16_t max) {
  if (!isSet(h) || !out) return 0;
  uint16_t n = 0;
  ParamDistNode* d = h->ent->paramDists;
  for (; d && n < h->ent->paramDistCount && n < max; ++n, d = d->next) toItem(d, &out[n]);
  return n;
}

RK_API uint16_t tvsEnthGetEnumParamIdInfs(const EntityHndl* h, int32_t id, ParamDistItem* out, uint16_t max) {
  if (!isSet(h) || !out) return 0;
  uint16_t n = 0;
  ParamDistNode* d = h->ent->paramDists;
  // i counts the nodes visited and n the matches stored. Since n never exceeds i, bounding i by
  // max also keeps the writes inside out.
  for (uint16_t i = 0; d && i < h->ent->paramDistCount && i < max; ++i, d = d->next) {
    if (d->entityId == id) toItem(d, &out[n++]);
  }
  return n;
}

// Works on a copy of the matching entries, because each delete changes the chain that a direct
// walk would be following.
RK_API int tvsEnthDelParamEntDist(const EntityHndl* h, int32_t id) {
  if (!isSet(h) || h->ent->paramDistCount == 0) return 0;
  uint16_t count = h->ent->paramDistCount;
  // Sized for the case where every entry belongs to id.
  auto* items = static_cast<ParamDistItem*>(sysKrnlGlobalAllocPtr(kZeroedMemory, count * sizeof(ParamDistItem)));
  if (!items) return 0;
  // Passing the full count as max lets the filter look at the whole list, as max there limits
  // nodes visited.
  uint16_t n = tvsEnthGetEnumParamIdInfs(h, id, items, count);
  int ok = n > 0 ? 1 : 0;
  // The first failed delete ends the loop with result 0, and entries deleted before it stay
  // deleted. No match at all also gives 0.
  for (uint16_t i = 0; i < n && ok; ++i) ok = tvsEnthDelParamDist(h, items[i].first, items[i].second, id);
  sysKrnlGlobalFreePtr(items);
  return ok;
}

// ---------------------------------------------------------------- parts-list columns
RK_API uint16_t tvsEnthGetEnumPlstColInfs(const EntityHndl* h, PlstColInfo* out, uint16_t max) {
  if (!isSet(h) || !out || h->ent->kind != kEntPlst) return 0;
  IntNode* head = sysDbGetEntInt(h->ent, 0);
  if (!head) return 0;
  // The high half of integer 0 holds the number of columns, which bounds both the read and the
  // write.
  uint16_t columns = rkIntHigh(head);
  uint16_t n = 0;
  for (; n < columns && n < max; ++n) {
    IntNode* i = sysDbGetEntInt(h->ent, static_cast<uint16_t>(kPlstFirstColumnInt + n));
    RealNode* r = sysDbGetEntReal(h->ent, static_cast<uint16_t>(kPlstFirstColumnReal + n));
    // A missing node voids the whole read: the result is 0 even if earlier elements of out are
    // already filled.
    if (!i || !r) return 0;
    // Resets the element first, so fields not set below do not keep the caller's old contents.
    out[n] = PlstColInfo{};
    out[n].width = r->value;
    out[n].type = rkIntByte(i, 0);
    out[n].flags = rkIntByte(i, 1);
  }
  return n;
}

RK_API uint16_t tvsEnthPutEnumPlstColInfs(const EntityHndl* h, const PlstColInfo* in, uint16_t n) {
  if (!isSet(h) || !in || h->ent->kind != kEntPlst) return 0;
  IntNode* head = sysDbGetEntInt(h->ent, 0);
  if (!head) return 0;
  uint16_t columns = rkIntHigh(head);
  uint16_t k = 0;
  for (; k < columns && k < n; ++k) {
    IntNode* i = sysDbGetEntInt(h->ent, static_cast<uint16_t>(kPlstFirstColumnInt + k));
    RealNode* r = sysDbGetEntReal(h->ent, static_cast<uint16_t>(kPlstFirstColumnReal + k));
    // Unlike the read, a gap here only ends the loop; columns already written stay and are counted
    // in the result.
    if (!i || !r) break;
    r->value = in[k].width;
    rkSetIntByte(i, 0, in[k].type);
    rkSetIntByte(i, 1, in[k].flags);
  }
  // Reached even when no column was stored, as long as the header integer exists.
  rkattr::clearBox(h->ent);
  return k;
}
