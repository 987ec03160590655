// Dimension chains: the chain test, the walks along a chain and the head of
// a stack, and their exports. Chain codes and value kinds are read through
// the attribute dispatcher, so only linear, mould and one-sided dimensions
// answer a chain code; any other entity on the way ends a walk.
#include "ENTH/attr_code.h"
#include "RkDB32/dimension_chains.h"
#include "RkKinds.h"
#include "dimension/chain_walks.h"

using namespace rkchain;

namespace {

bool live(const EntRecord* e) { return e->kind != 0 && !(e->flags & kEntFlagErased); }
bool isChainKind(uint8_t kind) { return kind == kEntDiml || kind == kEntDimo || kind == kEntDims; }
bool isDimensionKind(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }

// The live entity after or before `e` in the drawing's list, or null.
EntRecord* liveAfter(const DbCtrl* db, EntRecord* e) {
  while (e != db->entities.lastUsed && (e = e->next) && e->kind != 0) {
    if (live(e)) return e;
  }
  return nullptr;
}
EntRecord* liveBefore(const DbCtrl* db, EntRecord* e) {
  while (e != db->entities.first && (e = e->prev)) {
    if (live(e)) return e;
  }
  return nullptr;
}

bool codeOf(DbCtrl* db, EntRecord* e, uint8_t* code) {
  return enthGetAttrByCode(db, e, kCodeChain, code) == kAttrDone;
}

bool found(DbCtrl* db, EntRecord* e, EntityHndl* out) {
  *out = enthMakeHandle(db, e);
  return true;
}

// The live entity next to h (forward or back) when its code passes `takes`.
template <class Takes>
bool neighbour(const EntityHndl& h, bool forward, EntityHndl* out, Takes takes) {
  EntRecord* e = forward ? liveAfter(h.db, h.ent) : liveBefore(h.db, h.ent);
  uint8_t code = 0;
  return e && codeOf(h.db, e, &code) && takes(code) && found(h.db, e, out);
}

bool isFollower(uint8_t code) { return code == kSeries || code == kLevelStart; }

// The nearest live entity from `e` on (moving by `step`) whose code is
// `code` or a head; an entity without a chain code ends the search.
template <class Step>
bool search(DbCtrl* db, EntRecord* e, uint8_t code, EntityHndl* out, Step step) {
  for (; e; e = step(e)) {
    uint8_t c = 0;
    if (!codeOf(db, e, &c)) return false;
    if (c == code || c == kHead) return found(db, e, out);
  }
  return false;
}

bool isChained(const EntityHndl* h) { return tvsEnthCheckDimn(h) == 2; }

}  // namespace

namespace rkchain {

bool chainCodeOf(const EntityHndl& h, uint8_t* code) { return h.db && h.ent && codeOf(h.db, h.ent, code); }

bool valueKindOf(const EntityHndl& h, uint8_t* kind) {
  return h.db && h.ent && isDimensionKind(h.ent->kind) &&
         enthGetAttrByCode(h.db, h.ent, kCodeValueKind, kind) == kAttrDone;
}

bool isMemberCode(uint8_t code) { return code == kSeries || code == kHead || code == kLevelStart; }

}  // namespace rkchain

bool dimnChainNext(const EntityHndl& h, EntityHndl* out) {
  return isChained(&h) && neighbour(h, true, out, isFollower);
}

// A head's own code is not looked at: a head right after another chain
// answers that chain's last member.
bool dimnChainPrevious(const EntityHndl& h, EntityHndl* out) {
  return isChained(&h) && neighbour(h, false, out, isMemberCode);
}

bool dimnChainTerm(const EntityHndl& h, EntityHndl* out) {
  if (!isChained(&h)) return false;
  EntityHndl last = enthMakeHandle(h.db, h.ent);
  EntityHndl next{};
  while (dimnChainNext(last, &next)) last = next;
  *out = last;
  return true;
}

bool dimnChainFind(uint8_t code, const EntityHndl& h, EntityHndl* out, bool forward) {
  uint8_t own = 0;
  if (!h.db || !h.ent || !chainCodeOf(h, &own) || !isMemberCode(own)) return false;
  DbCtrl* db = h.db;
  if (forward) return search(db, liveAfter(db, h.ent), code, out, [db](EntRecord* e) { return liveAfter(db, e); });
  if (own == code || own == kHead) return found(db, h.ent, out);
  return search(db, liveBefore(db, h.ent), code, out, [db](EntRecord* e) { return liveBefore(db, e); });
}

// ---------------------------------------------------------------- exports
RK_API int tvsEnthCheckDimn(const EntityHndl* h) {
  if (!isSingle(h) || !isDimensionKind(h->ent->kind)) return 0;
  if (!isChainKind(h->ent->kind)) return 1;
  uint8_t code = 0;
  return chainCodeOf(*h, &code) && isMemberCode(code) ? 2 : 1;
}

RK_API int tvsEnthDimnParent(const EntityHndl* h, EntityHndl* out) {
  return isSingle(h) && out && dimnChainFind(kHead, *h, out, false) ? 1 : 0;
}

RK_API int sysEnthGetJointDimnTop(uint8_t code, const EntityHndl* h, EntityHndl* out, uint8_t forward) {
  return isSingle(h) && out && dimnChainFind(code, *h, out, forward != 0) ? 1 : 0;
}

RK_API int sysEnthGetJointDimnTerm(const EntityHndl* h, EntityHndl* out) {
  return isSingle(h) && out && dimnChainTerm(*h, out) ? 1 : 0;
}

RK_API int sysEnthGetJointDimnPrevious(const EntityHndl* h, EntityHndl* out) {
  return isSingle(h) && out && dimnChainPrevious(*h, out) ? 1 : 0;
}

RK_API int sysEnthGetJointDimnNext(const EntityHndl* h, EntityHndl* out) {
  return isSingle(h) && out && dimnChainNext(*h, out) ? 1 : 0;
}

// Unlike the chain walks this needs no chain code of its own: any stacked
// dimension looks back for the nearest head.
RK_API int sysEnthGetDstdTop(const EntityHndl* h, EntityHndl* head) {
  uint8_t kind = 0, code = 0;
  if (!isSingle(h) || !head || !valueKindOf(*h, &kind) || kind != kStacked || !chainCodeOf(*h, &code)) return 0;
  if (code == kHead) return found(h->db, h->ent, head) ? 1 : 0;
  DbCtrl* db = h->db;
  return search(db, liveBefore(db, h->ent), kHead, head, [db](EntRecord* e) { return liveBefore(db, e); }) ? 1 : 0;
}
