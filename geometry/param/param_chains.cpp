// Dimension chains during a move by a parameter value: the walk keeps one
// open chain, and once a member of it moved the chain is repaired (members
// made copies of the present undo step, spans measured again, collapsed
// members deleted, heads and ends re-coded) or, when none moved, cleaned
// of collapsed members.
#include <vector>

#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkKinds.h"
#include "move.h"

namespace rkparam {

namespace {

constexpr uint8_t kNotChained = 0, kSeries = 1, kHead = 2, kLevelStart = 3;
constexpr uint16_t kCodeFirstExtension = 117;
constexpr uint8_t kCopyMode = 3;
constexpr double kStandardSpan = 10.0;

EntityHndl one(DbCtrl* db, EntRecord* e) { return enthMakeHandle(db, e); }

void setCode(DbCtrl* db, EntRecord* e, uint8_t code) {
  EntityHndl h = one(db, e);
  tvsEnthSetByte(&h, kCodeChain, code);
}

uint8_t valueKind(DbCtrl* db, EntRecord* e) {
  EntityHndl h = one(db, e);
  uint8_t k = tvsEnthGetByte(&h, kCodeValueKind);
  return k == 3 ? 4 : k;
}

Vector pointAt(EntRecord* e, uint16_t n) {
  PointNode* p = sysDbGetEntVect(e, n);
  return p ? Vector{p->x, p->y} : Vector{0, 0};
}

EntRecord* nextLive(DbCtrl* db, EntRecord* e) {
  for (e = nextEntity(db, e); e && ((e->flags & kEntFlagErased) || e->kind == 0); e = nextEntity(db, e)) {
  }
  return e;
}

// The head and its members up to the next head.
std::vector<EntRecord*> membersOf(DbCtrl* db, EntRecord* head) {
  std::vector<EntRecord*> out{head};
  for (EntRecord* e = nextEntity(db, head); e; e = nextEntity(db, e)) {
    if (e->kind == 0 || (e->flags & kEntFlagErased)) continue;
    if (e->kind != head->kind) break;
    uint8_t c = chainCode(db, e);
    if (c == kNotChained || c == kHead) break;
    out.push_back(e);
  }
  return out;
}

// Every member a copy of the present step, so one undo gives the old chain
// back; the new head, or null when a copy cannot be made.
EntRecord* ownMembers(DbCtrl* db, EntRecord* head) {
  EntRecord* newHead = head;
  for (EntRecord* e : membersOf(db, head)) {
    if (stepHolds(db, e)) continue;
    EntityHndl h = one(db, e), copy{};
    if (!tvsEnthDupHndl(&h, 0, &copy, kCopyMode)) return nullptr;
    copy.ent->flags &= static_cast<uint16_t>(~kCollapsed);
    copy.ent->flags = static_cast<uint16_t>((copy.ent->flags & ~kEntFlagSelected) | (e->flags & kEntFlagSelected));
    sysEnthDelEnt(&h);
    EntityHndl c = one(db, copy.ent);
    addToLists(c);
    if (e == head) newHead = copy.ent;
  }
  return newHead;
}

void clean(DbCtrl* db, EntRecord* from) {
  EntRecord* behind = nullptr;
  uint8_t kind = from->kind;
  bool first = true;
  for (EntRecord* e = from; e; e = nextEntity(db, e)) {
    if (e->kind == 0) continue;
    if (e->kind != kind) break;
    uint8_t c = chainCode(db, e);
    if (c == kNotChained || (c == kHead && !first)) break;
    first = false;
    if (behind) sysDbGarbageEnt(db, behind), behind = nullptr;
    if (!(e->flags & kCollapsed)) continue;
    e->flags &= static_cast<uint16_t>(~kCollapsed);
    if (!(e->flags & kEntFlagErased) && !(e->flags & kEntFlagSelected)) behind = e;
  }
  if (behind) sysDbGarbageEnt(db, behind);
}

bool zeroLength(EntRecord* h, uint8_t k) {
  if (length(sub(pointAt(h, 4), pointAt(h, 3))) < kEps) return true;
  return k == 4 && length(sub(pointAt(h, 12), pointAt(h, 4))) < kEps;
}

void showFirstExtension(DbCtrl* db, EntRecord* e) {
  EntityHndl h = one(db, e);
  tvsEnthSetByte(&h, kCodeFirstExtension, 1);
  tvsEnthDraw(&h);
}

void deleteMember(DbCtrl* db, EntRecord* e) { dropEntity(db, e); }

int repair(DbCtrl* db, EntRecord* head) {
  EntRecord* H = ownMembers(db, head);
  if (!H) {
    clean(db, head);
    return 0;
  }
  uint8_t K = valueKind(db, H);
  uint8_t code = chainCode(db, H);
  uint8_t S = code;
  Vector base = pointAt(H, 3);
  if (K == 2 && code != kHead) setCode(db, H, code = kHead), S = kHead;
  bool interrupted = false;
  for (;;) {
    EntRecord* N = nextLive(db, H);
    bool hZero = zeroLength(H, K);
    if (!N) {
      if (hZero) deleteMember(db, H);
      else if (chainCode(db, H) == kHead) setCode(db, H, kNotChained);
      clean(db, head);
      return 1;
    }
    uint8_t nCode = chainCode(db, N);
    if (valueKind(db, H) != K || N->kind != H->kind || nCode == kNotChained || nCode == kHead) {
      if (hZero) {
        deleteMember(db, H);
      } else {
        uint8_t c = chainCode(db, H);
        if (c == kHead) setCode(db, H, kNotChained);
        else if (S == 0 && (c == kSeries || c == kLevelStart)) {
          setCode(db, H, kNotChained);
          if (K != 4) showFirstExtension(db, H);
        }
      }
      return 1;
    }
    double span = K == 5 ? length(sub(pointAt(H, 3), pointAt(N, 3))) : length(sub(pointAt(H, 4), pointAt(N, 3)));
    if (K == 4 && length(sub(pointAt(H, 12), pointAt(N, 12))) > kEps) span = kStandardSpan;
    bool levelSpan = K == 2 && nCode == kLevelStart && !interrupted;
    double levelGap = 0;
    if (levelSpan) {
      span = levelGap = length(sub(base, pointAt(N, 3)));
      base = pointAt(N, 3);
    }
    code = chainCode(db, H);
    Vector hBase = pointAt(H, 3);  // read now: a deleted H leaves the store
    if (hZero) {
      // Deleted, H still counts for the state of the walk below.
      deleteMember(db, H);
      if (code == kLevelStart || K == 5) span = kStandardSpan;
      if (K == 2 && code == kLevelStart) {
        // After a deleted level start the next level is measured from the
        // base when it starts one; otherwise it continues the stack.
        if (levelSpan) span = levelGap;
        else span = 0.0, S = 0;
      }
    }
    if (span < kEps) {
      if (S == 0) {
        if (!hZero) {
          EntityHndl hh = one(db, H);
          sysDbEraseEnt(&hh);
          setCode(db, H, kHead);
          showFirstExtension(db, H);
        }
        S = kHead;
        if (K == 2) base = hBase;
      }
      interrupted = false;
    } else {
      if (hZero) {
        // nothing left to re-code
      } else if (code == kSeries && S == 0) {
        setCode(db, H, kNotChained);
        if (K != 4) showFirstExtension(db, H);
      } else if (code == kHead || code == kLevelStart) {
        setCode(db, H, kNotChained);
      } else if (code != kSeries) {
        clean(db, head);
        return 0;
      }
      S = 0;
      interrupted = true;
    }
    H = N;
  }
}

}  // namespace

bool isChainKind(uint8_t kind) { return kind == kEntDiml || kind == kEntDims; }

uint8_t chainCode(DbCtrl* db, EntRecord* e) {
  if (!isChainKind(e->kind)) return 0;
  EntityHndl h = one(db, e);
  uint8_t c = tvsEnthGetByte(&h, kCodeChain);
  return c == kRkAttrByteFailed ? 0 : c;
}

void chainFinish(ChainWalk& w, DbCtrl* db) {
  if (!w.head) return;
  if (w.moved) repair(db, w.head);
  else clean(db, w.head);
  w = ChainWalk{};
}

void chainSeeEntity(ChainWalk& w, DbCtrl* db, EntRecord* e) {
  if (isChainKind(e->kind) && chainCode(db, e) == kHead) {
    if (w.head) chainFinish(w, db);
    w.head = e;
    return;
  }
  if (!w.head) return;
  bool member = e->kind == w.head->kind && chainCode(db, e) != kNotChained;
  if (!member) chainFinish(w, db);
}

void chainSeeMoved(ChainWalk& w, DbCtrl* db, EntRecord* copy) {
  if (!w.head || !isChainKind(copy->kind)) return;
  uint8_t c = chainCode(db, copy);
  w.moved = true;
  if (c == kNotChained) chainFinish(w, db);
  else if (c == kHead) w.head = copy;
}

}  // namespace rkparam
