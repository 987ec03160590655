// Growing and shrinking dimension chains at a picked position: a member
// split at the position, a new member inserted before the next one or
// appended after the last, and a member removed with its neighbours taking
// over its span or level. Members are never changed in place: each is
// replaced by a copy standing where it stood and erased with an undo mark,
// so one undo gives the old chain back. Every copy, erasure and hiding is
// journalled; a failure part-way takes all of it back, so a failed call
// leaves the chain, its codes, levels and undo marks as they were.
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "DB/store.h"
#include "ENTH/attr_code.h"
#include "RkDB32/attributes.h"
#include "RkDB32/default_styles.h"
#include "RkDB32/dimension.h"
#include "RkDB32/dimension_blocks.h"
#include "RkDB32/dimension_chains.h"
#include "RkDB32/entity.h"
#include "RkDB32/handles.h"
#include "RkDB32/render.h"
#include "RkDB32/value_text.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "dimension/blocks.h"
#include "dimension/kind_rules.h"
#include "dimension/rebuild.h"
#include "dimension/chain_walks.h"
#include "dimension/dimension_handlers.h"

using namespace rkchain;

namespace {

constexpr uint16_t kCodeLevel = 116;
constexpr uint16_t kCodeExtLine1 = 117;
constexpr uint16_t kCodeLeaderMode = 115;
constexpr uint16_t kCodeChanged = 130;
constexpr uint16_t kCodeTerminal1 = 120;
constexpr uint16_t kCodeFreeAnchor = 161;
constexpr uint16_t kCodeInterval = 521;
constexpr uint16_t kCodeFirst = 607;   // point 1
constexpr uint16_t kCodeSecond = 608;  // point 2
constexpr uint16_t kCodeJudge3 = 609;  // point 3
constexpr uint16_t kCodeJudge4 = 610;  // point 4
constexpr uint16_t kPenColourCodes[] = {101, 102, 105, 106};
constexpr uint8_t kCopyPlain = 0;
constexpr uint8_t kCopyReplace = 3;
constexpr double kTol = 1e-6;
constexpr double kSmallestScale = 1e-12;  // a DSCAL below this is no scale
constexpr uint8_t kStackedOneSided = 5;
constexpr uint8_t kMould = 7;

// dimnAdjustMember flags.
enum : uint16_t {
  kAdjKeepText = 0x01,      // code 130 := 0
  kAdjShowExt = 0x02,       // code 117 := 1
  kAdjHideExt = 0x04,       // code 117 := 0
  kAdjLevelUp = 0x08,
  kAdjLevelDown = 0x10,
  kAdjNoLeader = 0x20,      // code 115 := 0
  kAdjSpanUp = 0x40,
  kAdjSpanDown = 0x80,
  kAdjFirstToSecond = 0x100,
  kAdjKeepFreeText = 0x400,  // set: a freely placed text stays free
};

// dimnClassifyPosition results.
enum Position { kBeforeP3 = 0, kBeyondP4 = 1, kInside = 2, kOnEnd = 3, kUnreadable = -1 };

struct Style {
  double span;   // DSPAN
  double scale;  // DSCAL
};

bool readStyle(DrawingId id, Style* s) {
  DefDimension d{};
  if (!tvsDbGetDefDimension(id, &d)) return false;
  *s = {d.span, d.scale};
  return true;
}

// ---------------------------------------------------------------- journal
// What a call has done to the drawing, in order, to be taken back.
class Journal {
 public:
  explicit Journal(DbCtrl* db) : db_(db), corrections_(db->corrections) {}

  bool copy(const EntityHndl& from, uint8_t mode, EntityHndl* out) {
    if (!tvsEnthDupHndl(&from, 0, out, mode)) return false;
    log_.push_back({kCopied, out->ent, 0});
    return true;
  }
  // Erased with an undo mark; `redraw` as a deletion (tvsEnthDel).
  // A copy this call made and replaces again goes without a trace: an
  // undo mark on it would bring it back with the members it replaced.
  bool erase(const EntityHndl& h, bool redraw) {
    if (ownCopy(h.ent)) {
      log_.push_back({kDropped, h.ent, 0});
      if (!sysDbDeleteEnt(db_, h.ent)) return false;
      dbDropUndoMarksTo(db_, h.ent, 0);
      sysDbDrawEnt(db_, h.ent);
      return true;
    }
    log_.push_back({kErased, h.ent, h.ent->undoCount});
    return (redraw ? tvsEnthDel(&h) : sysEnthDelEnt(&h)) == 1;
  }
  // Hidden from the walks without an undo mark, until shown again.
  void hide(const EntityHndl& h) {
    if (h.ent->flags & kEntFlagErased) return;
    h.ent->flags |= kEntFlagErased;
    log_.push_back({kHidden, h.ent, 0});
    sysDbDrawEnt(db_, h.ent);
  }
  void show(const EntityHndl& h) {
    h.ent->flags &= static_cast<uint16_t>(~kEntFlagErased);
    sysDbDrawEnt(db_, h.ent);
  }

  // Takes everything back, newest first; 0. A garbage correction on the
  // way (memory exhausted) has released the erased entities and ended the
  // history, so only the copies can still be taken away.
  int fail() {
    bool corrected = db_->corrections != corrections_;
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
      if (it->what == kDropped || (corrected && it->what != kCopied)) continue;
      EntRecord* e = it->e;
      if (corrected && (e->kind == 0 || (e->flags & kEntFlagErased))) continue;
      if (it->what == kCopied) {
        sysDbDeleteEnt(db_, e);
      } else {
        e->flags &= static_cast<uint16_t>(~kEntFlagErased);
      }
      if (!corrected && it->what != kHidden) dbDropUndoMarksTo(db_, e, it->marks);
      sysDbDrawEnt(db_, e);
    }
    log_.clear();
    return 0;
  }

 private:
  enum What { kCopied, kErased, kHidden, kDropped };
  bool ownCopy(const EntRecord* e) const {
    for (const Entry& x : log_) {
      if (x.what == kCopied && x.e == e) return true;
    }
    return false;
  }
  struct Entry {
    What what;
    EntRecord* e;
    uint32_t marks;  // undo marks before the change
  };
  DbCtrl* db_;
  uint32_t corrections_;
  std::vector<Entry> log_;
};

// ---------------------------------------------------------------- small reads and writes
// A code outside 0 to 3 (a foreign file) counts as not in a chain.
bool codeIs(const EntityHndl& h, uint8_t* code) {
  if (!chainCodeOf(h, code)) return false;
  if (!isMemberCode(*code)) *code = kNotChained;
  return true;
}

bool setByte(const EntityHndl& h, uint16_t code, uint8_t v) { return tvsEnthSetByte(&h, code, v) == v; }

bool getPoint(const EntityHndl& h, uint16_t code, Vector* out) { return tvsEnthGetVector(&h, code, out) == 1; }

// A point written through the kind's rebuild.
bool rebuildPoint(const EntityHndl& h, uint16_t code, const Vector& p) {
  uint16_t r = h.ent->kind == kEntDimo ? dimnRebuildDimo(h.db, h.ent, code, &p) : dimnRebuildDiml(h.db, h.ent, code, &p);
  return r != 0;
}

bool byteOf(DbCtrl* db, EntRecord* e, uint16_t code, uint8_t* out) {
  return e && enthGetAttrByCode(db, e, code, out) == kAttrDone;
}
bool storeByte(EntRecord* e, uint16_t code, uint8_t v) { return dimnStoreAttr(e, code, &v) == kAttrDone; }

Vector pointNode(EntRecord* e, uint16_t n) {
  PointNode* p = sysDbGetEntVect(e, n);
  return p ? Vector{p->x, p->y} : Vector{0, 0};
}
bool setPointNode(EntRecord* e, uint16_t n, const Vector& v) {
  PointNode* p = sysDbGetEntVect(e, n);
  if (!p) return false;
  p->x = v.x;
  p->y = v.y;
  return true;
}

int dimnClassifyPosition(const Vector& position, const EntityHndl& h) {
  Vector P3{}, P4{}, F{};
  if (!getPoint(h, kCodeJudge3, &P3) || !getPoint(h, kCodeJudge4, &P4)) return kUnreadable;
  Vector d = tvsVclcSubVec(&P4, &P3);
  double L = tvsVclcVecLeng(&d);
  tvsVclcPerLin(&P3, &P4, &position, &F);
  Vector a = tvsVclcSubVec(&F, &P3), b = tvsVclcSubVec(&F, &P4);
  double D3 = tvsVclcVecLeng(&a), D4 = tvsVclcVecLeng(&b);
  if (D3 < kTol || D4 < kTol) return kOnEnd;
  if (!(D3 - L > kTol) && !(D4 - L > kTol)) return kInside;
  return D3 > D4 ? kBeyondP4 : kBeforeP3;
}

// A freely placed text goes back to the middle of points 5 and 6, reading
// along them (kinds without point 11 only lose the flag).
bool releaseFreeText(DbCtrl* db, EntRecord* e) {
  uint8_t free = 0, K = 0;
  if (!byteOf(db, e, kCodeFreeAnchor, &free) || !byteOf(db, e, kCodeValueKind, &K)) return false;
  if (!free) return true;
  if (!storeByte(e, kCodeFreeAnchor, 0)) return false;
  if (e->pointCount < 12) return true;
  Vector p5 = pointNode(e, 5), p6 = pointNode(e, 6);
  setPointNode(e, 11, tvsVclcDivVec(&p5, &p6, 1.0, 1.0));
  Vector dir{};
  if (sysFgclcDimnTextAngle(db->id, K, &p5, &p6, &dir)) setPointNode(e, 0, dir);
  return true;
}

bool shiftLevel(DbCtrl* db, EntRecord* e, int by) {
  uint8_t level = 0;
  if (!byteOf(db, e, kCodeLevel, &level)) return false;
  int next = level + by;
  if (next < 0 || next > 255) return true;  // a level at its end stays
  return storeByte(e, kCodeLevel, static_cast<uint8_t>(next));
}

bool shiftInterval(DbCtrl* db, EntRecord* e, double by) {
  double v = 0;
  if (enthGetAttrByCode(db, e, kCodeInterval, &v) != kAttrDone) return false;
  v += by;
  return dimnStoreAttr(e, kCodeInterval, &v) == kAttrDone;
}

// Changes the member's nodes directly; the caller rebuilds it.
bool dimnAdjustMember(DbCtrl* db, EntRecord* e, uint16_t flags, const Style& s) {
  if ((flags & kAdjFirstToSecond) && (e->pointCount < 3 || !setPointNode(e, 1, pointNode(e, 2)))) return false;
  if ((flags & kAdjKeepText) && !storeByte(e, kCodeChanged, 0)) return false;
  if ((flags & kAdjShowExt) && !storeByte(e, kCodeExtLine1, 1)) return false;
  if ((flags & kAdjHideExt) && !storeByte(e, kCodeExtLine1, 0)) return false;
  if ((flags & kAdjLevelUp) && !shiftLevel(db, e, 1)) return false;
  if ((flags & kAdjLevelDown) && !shiftLevel(db, e, -1)) return false;
  if ((flags & kAdjNoLeader) && !storeByte(e, kCodeLeaderMode, 0)) return false;
  if (!(flags & kAdjKeepFreeText) && !releaseFreeText(db, e)) return false;
  if ((flags & kAdjSpanUp) && !shiftInterval(db, e, s.span)) return false;
  if ((flags & kAdjSpanDown) && !shiftInterval(db, e, -s.span)) return false;
  return true;
}
bool adjust(const EntityHndl& h, uint16_t flags, const Style& s) { return dimnAdjustMember(h.db, h.ent, flags, s); }

// A scale other than 1 shows the measured value divided by it, marked as
// changed by hand. A scale that is no number or next to zero counts as 1.
bool dimnRefreshScaledText(const EntityHndl& h, uint8_t K, const Style& s) {
  if (!std::isfinite(s.scale) || std::fabs(s.scale) < kSmallestScale || std::fabs(s.scale - 1.0) <= kTol) return true;
  double v = 0;
  DimnTextAttr format{};
  DimnBreakAttr broken{};
  if (!tvsEnthDimnAutoValue(&h, &v) || !rkdimn::readTextBlock(h.ent, &format) ||
      !rkdimn::readBreakBlock(h.ent, &broken))
    return false;
  char text[kRkValueTextSize] = {};
  if (h.ent->text) std::strncpy(text, rkStrText(h.ent->text), kRkValueTextSize - 1);
  if (!sysCalcDimnDataToText(h.db, K, text, v / s.scale, format.format, &broken, 1.0)) return false;
  return sysDbSetEntString(h.db, h.ent, text) == 1 && storeByte(h.ent, kCodeChanged, 1);
}

void dimnCopyPenColours(const EntityHndl& from, const EntityHndl& to) {
  for (uint16_t code : kPenColourCodes) {
    uint8_t v = 0;
    if (enthGetAttrByCode(from.db, from.ent, code, &v) == kAttrDone) enthSetAttrByCode(to.db, to.ent, code, &v);
  }
}

bool showCopy(const EntityHndl& h) { return rkdimn::listCopy(h); }

// The live entities from first through last in list order.
std::vector<EntityHndl> liveRun(const EntityHndl& first, const EntityHndl& last) {
  std::vector<EntityHndl> run;
  DbCtrl* db = first.db;
  for (EntRecord* e = first.ent; e; e = e == db->entities.lastUsed ? nullptr : e->next) {
    if (!(e->flags & kEntFlagErased)) run.push_back(enthMakeHandle(db, e));
    if (e == last.ent) break;
  }
  return run;
}

// Each live entity from first through last replaced by a copy one level
// out (or in), its interval moved by DSPAN, rebuilt and drawn.
bool dimnShiftLevels(Journal& j, const EntityHndl& first, const EntityHndl& last, bool outward, const Style& s) {
  std::vector<EntityHndl> run = liveRun(first, last);
  for (const EntityHndl& m : run) {
    j.hide(m);
    j.show(m);
  }
  uint16_t flags = kAdjKeepFreeText | (outward ? kAdjLevelUp | kAdjSpanUp : kAdjLevelDown | kAdjSpanDown);
  for (const EntityHndl& m : run) {
    EntityHndl c{};
    if (!j.copy(m, kCopyReplace, &c)) return false;
    if (!adjust(c, flags, s) || !tvsEnthResetDimnData(&c) || !j.erase(m, false)) return false;
    tvsEnthDraw(&c);
    if (!showCopy(c)) return false;
  }
  return true;
}

// A member standing just before `e` after a replacement is its copy.
EntityHndl before(const EntityHndl& h) { return enthMakeHandle(h.db, h.ent->prev); }

struct Call {
  const EntityHndl& h;
  Style style{};
  uint8_t K = 0;
  uint8_t code = 0;
};

// The checks every call starts with: a single dimension of a drawing with
// an id, a value kind its entity kind takes, and the default style.
bool begin(const EntityHndl* h, Call* c) {
  if (!isSingle(h) || !h->db->id || !valueKindOf(*h, &c->K) || !codeIs(*h, &c->code)) return false;
  if (!rkdimn::valueKindFits(h->ent, c->K)) return false;
  return readStyle(h->db->id, &c->style);
}

bool isStackKind(uint8_t K) { return K == kStacked || K == kStackedOneSided; }

// ---------------------------------------------------------------- stacked append
struct StackPlan {
  bool split = false, outside = false, moved = false;
  EntityHndl A{};
};

bool planStack(const Call& c, const Vector& position, bool insert, StackPlan* p) {
  EntityHndl next{};
  bool hasNext = dimnChainNext(c.h, &next);
  int cls = dimnClassifyPosition(position, c.h);
  if (cls == kUnreadable || cls == kOnEnd) return false;
  if (cls == kInside) {
    p->split = true;
  } else {
    if (insert ? !hasNext : hasNext) return false;
    p->outside = true;
  }
  p->A = c.h;
  if (c.K == kStacked && p->split) {
    if (!dimnChainFind(kLevelStart, c.h, &p->A, false)) return false;
    p->moved = p->A.ent != c.h.ent;
  } else if (insert && p->outside) {
    if (c.K == kStacked) {
      if (!dimnChainFind(kLevelStart, c.h, &p->A, true)) return false;
    } else {
      p->A = next;
    }
  }
  return true;
}

bool appendStackMember(Journal& j, const Call& c, const Vector& position, EntityHndl* out, bool insert) {
  StackPlan p;
  if (!planStack(c, position, insert, &p)) return false;
  uint8_t e = 0;
  if (!codeIs(p.A, &e)) return false;
  bool inserting = insert && p.outside;
  bool appending = p.outside && !insert;
  if (!j.copy(p.A, inserting ? kCopyPlain : kCopyReplace, &out[0]) ||
      !j.copy(p.A, inserting ? kCopyReplace : kCopyPlain, &out[1]))
    return false;
  uint8_t n = c.K == kStacked ? kLevelStart : kSeries;
  if (appending) {
    if (e == kNotChained && !setByte(out[0], kCodeChain, kHead)) return false;
    if (!setByte(out[1], kCodeChain, n)) return false;
  } else if (e == kNotChained || e == kHead) {
    if (!setByte(out[0], kCodeChain, kHead) || !setByte(out[1], kCodeChain, n)) return false;
  }
  if (appending) {
    if (!adjust(out[1], kAdjKeepText | kAdjLevelUp | kAdjNoLeader | kAdjSpanUp, c.style) ||
        tvsEnthSetVector(&out[1], kCodeSecond, &position) != 1)
      return false;
    if (c.K == kStacked) {
      EntityHndl start{};
      Vector p1{};
      if (!dimnChainFind(kLevelStart, out[0], &start, false) || !getPoint(start, kCodeFirst, &p1) ||
          tvsEnthSetVector(&out[1], kCodeFirst, &p1) != 1 || !setByte(out[1], kCodeExtLine1, 1))
        return false;
    }
    if (!tvsEnthResetDimnData(&out[1]) || !dimnRefreshScaledText(out[1], c.K, c.style) ||
        !tvsEnthGeoUpdate(&out[1]))
      return false;
  } else {
    if (c.K == kStacked) dimnCopyPenColours(c.h, out[0]);
    uint16_t own = c.K == kStacked ? kAdjKeepText | kAdjShowExt | kAdjNoLeader : kAdjKeepText | kAdjNoLeader;
    if (!adjust(out[0], own, c.style) || !adjust(out[1], kAdjKeepFreeText | kAdjSpanUp | kAdjLevelUp, c.style) ||
        tvsEnthSetVector(&out[0], kCodeSecond, &position) != 1 || !tvsEnthResetDimnData(&out[1]) ||
        !dimnRefreshScaledText(out[0], c.K, c.style) || !tvsEnthGeoUpdate(&out[0]))
      return false;
  }
  if (!showCopy(out[0]) || !showCopy(out[1])) return false;
  if (!appending) {
    // The members after out[1], with A hidden, move one level out.
    EntityHndl term{}, first{};
    j.hide(p.A);
    bool shifted = dimnChainTerm(out[1], &term) &&
                   (term.ent == out[1].ent ||
                    (dimnChainNext(out[1], &first) && dimnShiftLevels(j, first, term, true, c.style)));
    j.show(p.A);
    if (!shifted) return false;
  }
  if (!j.erase(p.A, true)) return false;
  tvsEnthDraw(&out[0]);
  tvsEnthDraw(&out[1]);
  if (p.moved) out[1] = before(c.h);
  return true;
}

// ---------------------------------------------------------------- series append
bool dimnAppendMoldCopy(Journal& j, const Call& c, const Vector& position, EntityHndl* out) {
  if (!j.copy(c.h, kCopyPlain, &out[0]) || !adjust(out[0], kAdjKeepText | kAdjNoLeader, c.style) ||
      !rebuildPoint(out[0], kCodeSecond, position) || !dimnRefreshScaledText(out[0], kMould, c.style) ||
      !tvsEnthGeoUpdate(&out[0]) || !showCopy(out[0]))
    return false;
  tvsEnthDraw(&out[0]);
  return true;
}

bool appendSeriesMember(Journal& j, const Call& c, const Vector& position, EntityHndl* out) {
  EntityHndl next{};
  uint8_t nextCode = 0;
  bool hasNext = dimnChainNext(c.h, &next) && codeIs(next, &nextCode) && nextCode != kLevelStart;
  int cls = dimnClassifyPosition(position, c.h);
  if (cls == kUnreadable || cls == kOnEnd) return false;
  bool split = cls == kInside;
  if (!split && hasNext) return false;
  if (!j.copy(c.h, kCopyReplace, &out[0])) return false;
  if (c.code == kNotChained && !setByte(out[0], kCodeChain, kHead)) return false;
  if (!j.copy(c.h, kCopyPlain, &out[1]) || !setByte(out[1], kCodeChain, kSeries)) return false;
  for (int i = 0; i < 2; ++i) {
    uint8_t K = c.K;
    if (K == 0) {
      K = 1;
      if (!setByte(out[i], kCodeValueKind, K)) return false;
    }
    if (!split && i == 0) continue;
    if (i == 1 && K == 3) {
      K = 4;
      if (!setByte(out[i], kCodeValueKind, K) || !setByte(out[i], kCodeTerminal1, 0)) return false;
    }
    uint16_t flags = i == 1 ? kAdjKeepText | kAdjHideExt | kAdjNoLeader : kAdjKeepText | kAdjNoLeader;
    if (!adjust(out[i], flags, c.style)) return false;
    bool rebuilt = !split  ? adjust(out[1], kAdjFirstToSecond, c.style) && rebuildPoint(out[1], kCodeSecond, position)
                   : i == 0 ? rebuildPoint(out[0], kCodeSecond, position)
                            : rebuildPoint(out[1], kCodeFirst, position);
    if (!rebuilt || !dimnRefreshScaledText(out[i], K, c.style) || !tvsEnthGeoUpdate(&out[i])) return false;
  }
  if (!showCopy(out[0]) || !showCopy(out[1]) || !j.erase(c.h, true)) return false;
  tvsEnthDraw(&out[0]);
  tvsEnthDraw(&out[1]);
  return true;
}

// ---------------------------------------------------------------- deletions
// The last member goes: a head left alone becomes a plain dimension.
bool deleteLast(Journal& j, const Call& c, EntityHndl* out) {
  EntityHndl p{};
  uint8_t code = 0;
  if (!dimnChainPrevious(c.h, &p) || !codeIs(p, &code)) return false;
  out[0] = p;
  if (code == kHead) {
    if (!j.copy(p, kCopyReplace, &out[0]) || !setByte(out[0], kCodeChain, kNotChained) || !j.erase(p, false) ||
        !showCopy(out[0]))
      return false;
    tvsEnthDraw(&out[0]);
  }
  return j.erase(c.h, true);
}

bool deleteSeriesMember(Journal& j, const Call& c, EntityHndl* out) {
  EntityHndl N{};
  if (!dimnChainNext(c.h, &N)) return deleteLast(j, c, out);
  uint8_t m = 0;
  if (!codeIs(N, &m)) return false;
  if (m != kSeries) return j.erase(c.h, true);
  Vector P{};
  if (!getPoint(c.h, kCodeFirst, &P) || !j.copy(N, kCopyReplace, &out[0]) ||
      !adjust(out[0], kAdjKeepText | kAdjNoLeader, c.style))
    return false;
  uint8_t K = c.K;
  if (c.code == kHead) {
    EntityHndl after{};
    if (!setByte(out[0], kCodeChain, dimnChainNext(N, &after) ? kHead : kNotChained)) return false;
    if (c.K == 3) {
      uint8_t terminal = 0;
      K = 3;
      if (!byteOf(c.h.db, c.h.ent, kCodeTerminal1, &terminal) || !setByte(out[0], kCodeValueKind, 3) ||
          !setByte(out[0], kCodeTerminal1, terminal) || !adjust(out[0], kAdjShowExt, c.style))
        return false;
    } else if ((c.K == 1 || c.K == 2) && !adjust(out[0], kAdjShowExt, c.style)) {
      return false;
    }
  } else if (c.code == kLevelStart) {
    if (!adjust(out[0], kAdjShowExt, c.style) || !setByte(out[0], kCodeChain, kLevelStart)) return false;
  }
  if (!byteOf(out[0].db, out[0].ent, kCodeValueKind, &K) || !rebuildPoint(out[0], kCodeFirst, P) ||
      !dimnRefreshScaledText(out[0], K, c.style) || !tvsEnthGeoUpdate(&out[0]) || !showCopy(out[0]) ||
      !j.erase(c.h, true) || !j.erase(N, true))
    return false;
  tvsEnthDraw(&out[0]);
  return true;
}

bool deleteStackMember(Journal& j, const Call& c, EntityHndl* out) {
  EntityHndl N{};
  if (!dimnChainNext(c.h, &N)) return deleteLast(j, c, out);
  uint8_t m = 0;
  if (!codeIs(N, &m)) return false;
  bool seriesLike = c.code == kSeries || ((c.code == kHead || c.code == kLevelStart) && m != kLevelStart);
  if (c.K == kStacked && seriesLike) return deleteSeriesMember(j, c, out);
  bool head = c.code == kHead;
  EntityHndl term{};
  if (!dimnChainTerm(N, &term)) return false;
  if (head) {
    EntityHndl after{};
    bool hasAfter = dimnChainNext(N, &after);
    if (!j.copy(N, kCopyReplace, &out[0]) || !setByte(out[0], kCodeChain, hasAfter ? kHead : kNotChained)) return false;
    j.hide(N);
    if (!hasAfter) {
      if (!adjust(out[0], kAdjKeepFreeText | kAdjSpanDown | kAdjLevelDown, c.style) || !tvsEnthResetDimnData(&out[0]) ||
          !tvsEnthGeoUpdate(&out[0]) || !showCopy(out[0]))
        return false;
      j.show(N);
      if (!j.erase(c.h, true) || !j.erase(N, true)) return false;
      tvsEnthDraw(&out[0]);
      return true;
    }
  }
  j.hide(c.h);
  EntRecord* firstAfter = c.h.ent->next;
  while (firstAfter && (firstAfter->flags & kEntFlagErased) && firstAfter != term.ent) firstAfter = firstAfter->next;
  if (!firstAfter || !dimnShiftLevels(j, enthMakeHandle(c.h.db, firstAfter), term, false, c.style)) return false;
  j.show(c.h);
  if (head) {
    j.show(N);
    if (!j.erase(N, false)) return false;
    out[0] = before(out[0]);
  }
  return j.erase(c.h, false);
}

// Runs one call under its journal: any failure takes back what it did.
template <class Body>
int journalled(const EntityHndl* h, Body body) {
  Journal j(h->db);
  try {
    return body(j) ? 1 : j.fail();
  } catch (const std::exception&) {
    return j.fail();
  }
}

}  // namespace

namespace rkdimn {

bool listCopy(const EntityHndl& copy) {
  const DbCtrl* db = copy.db;
  if (!db || !db->views || db->views->count == 0) return true;
  return tvsEnthAddToDisplayList(&copy) == 1;
}

}  // namespace rkdimn

RK_API int sysEnthAppendDimnParalel(Vector position, const EntityHndl* h, EntityHndl* out, uint8_t insert) {
  if (!h || !out) return 0;
  Call c{*h, {}, 0, 0};
  if (!begin(h, &c) || !isStackKind(c.K)) return 0;
  return journalled(h, [&](Journal& j) { return appendStackMember(j, c, position, out, insert != 0); });
}

RK_API int sysEnthAppendDimnConnect(Vector position, const EntityHndl* h, EntityHndl* out) {
  if (!h || !out) return 0;
  Call c{*h, {}, 0, 0};
  if (!begin(h, &c) || (c.K > 4 && c.K != kMould)) return 0;
  if (c.K == kMould) return journalled(h, [&](Journal& j) { return dimnAppendMoldCopy(j, c, position, out); });
  return journalled(h, [&](Journal& j) { return appendSeriesMember(j, c, position, out); });
}

RK_API int sysEnthDeleteDimnParalel(const EntityHndl* h, EntityHndl* out) {
  if (!h || !out) return 0;
  Call c{*h, {}, 0, 0};
  if (!begin(h, &c) || !isStackKind(c.K) || !isMemberCode(c.code)) return 0;
  return journalled(h, [&](Journal& j) { return deleteStackMember(j, c, out); });
}

RK_API int sysEnthDeleteDimnConnect(const EntityHndl* h, EntityHndl* out) {
  if (!h || !out) return 0;
  Call c{*h, {}, 0, 0};
  if (!begin(h, &c) || c.K > 4 || !isMemberCode(c.code)) return 0;
  return journalled(h, [&](Journal& j) { return deleteSeriesMember(j, c, out); });
}
