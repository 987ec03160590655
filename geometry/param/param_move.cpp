// Moving the entities that hold effect items of a parametric dimension so
// that it measures a new value: the displacement rules (length, radius,
// fillet), the per-kind rules of the kinds that are not dimensions, the
// move of one entity as a moved copy (the old one erased with an undo
// mark, so one undo gives the drawing back), the whole-drawing walk and the
// renewal of symbols whose members moved.
#include <algorithm>
#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkEnti32/param.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "move.h"

namespace rkparam {

// A plain radius parameter scales points about 607: with a present radius of 10 and a value of 15
// the ratio is 0.5, so a point 10 away from 607 goes 5 further out.
Vector displacement(const Move& m, const Vector& p) {
  if (m.pd.kind == kEntParamr) {
    if (!m.pd.fillet()) return mul(m.ratio, sub(p, m.pd.at(607)));
    // The shifts come from the shared fillet state, so prepareFillet must have run for this value
    // first. Tangent points are recognised by position; a point at neither of them goes with the
    // centre.
    const FilletState& f = filletState();
    if (samePoint(p, f.t1)) return f.shift1;
    if (samePoint(p, f.t2)) return f.shift2;
    return sub(f.centre, f.oldCentre);
  }
  Vector d = mul(m.change, m.unit);
  if (!m.symmetric) return d;
  // Each side takes half of the change. For a change of 10, a point on the 610 side of the centre
  // line goes 5 along unit and one on the 609 side 5 against it, so their distance grows by 10.
  d = mul(0.5, d);
  Vector ref = m.pd.at(603);
  double across = dot(sub(p, ref), m.unit);  // signed distance from the centre line
  // A point on the centre line belongs to neither side and stays where it is.
  if (std::fabs(across) < kEps) return {0, 0};
  Vector a = m.pd.at(609), b = m.pd.at(610);
  Vector mid = mul(0.5, add(a, b));
  Vector towards = sub(b, mid);
  double side = dot(towards, mul(across, m.unit));
  return side < 0 ? mul(-1, d) : d;
}

// A length rule leaves ratio at 0, so a real rescaled under it comes back unchanged.
double movedReal(const Move& m, double r) { return m.pd.fillet() ? m.value : r * (m.ratio + 1); }

// The result is not of unit length; alongReference normalises it. For a radius parameter it runs
// from 607 to its foot on the line, and is zero when 607 lies on that line, which alongReference
// then takes as parallel to the reference.
Vector moveDirection(const Move& m, const Vector& p3, const Vector& p4) {
  if (m.pd.kind == kEntParaml) return sub(m.pd.at(610), m.pd.at(609));
  Vector c = m.pd.at(607), foot;
  tvsVclcPerLin(&p3, &p4, &c, &foot);
  return sub(foot, c);
}

constexpr uint32_t kZeroedBlock = 66;

ItemBuffer::~ItemBuffer() {
  if (items_) sysKrnlGlobalFreePtr(items_);
}

// Growing does not carry the old items over, and a span into the old block is dead afterwards, so
// items are read only after this call. The old block is freed once the new one is there; on
// failure the buffer keeps its block and room.
bool ItemBuffer::reserve(size_t n) {
  if (n <= room_) return true;
  auto* grown = static_cast<ParamDistItem*>(sysKrnlGlobalAllocPtr(kZeroedBlock, n * sizeof(ParamDistItem)));
  if (!grown) return false;
  if (items_) sysKrnlGlobalFreePtr(items_);
  items_ = grown;
  room_ = n;
  return true;
}

}  // namespace rkparam

using namespace rkparam;

namespace {

constexpr uint8_t kCopyMode = 3;
// Counted in items, not bytes: reserve multiplies by the item size.
constexpr size_t kItemBuffer = 8000;
constexpr size_t kRenewBlock = 100;
constexpr uint16_t kForceDraw = 0x4000;

// readItems drops an item whose code is in neither of these two ranges, so the rules below need no
// branch for other codes.
bool isPointCode(int16_t c) { return c >= 601 && c <= 820; }
bool isRealCode(int16_t c) { return c >= 501 && c <= 562; }

// Line codes of the fillet lines stand for the line's own two points.
uint16_t lineCode(uint16_t code) {
  if (code == 609 || code == 611) return 607;
  if (code == 610 || code == 612) return 608;
  return code;
}

bool subIsLine(const EntityHndl& h, int16_t member) {
  // Items number the parts from 1, with 0 for the entity itself, while this lookup counts from 0.
  SubEntNode* s = sysDbGetEntSubEnt(h.ent, static_cast<uint16_t>(member - 1));
  return s && s->kind == kEntLine;
}

bool getPoint(const EntityHndl& h, const ParamDistItem& it, Vector* out) {
  uint16_t code = static_cast<uint16_t>(it.second);
  if (it.first == 0) return tvsEnthGetVector(&h, h.ent->kind == kEntLine ? lineCode(code) : code, out) == 1;
  if (subIsLine(h, it.first)) code = lineCode(code);
  return tvsEnthGetSubVector(&h, static_cast<uint16_t>(it.first), code, out) == 1;
}

// Uses the same code mapping as getPoint, so a point is written back to the place it was read
// from.
bool setPoint(const EntityHndl& h, const ParamDistItem& it, const Vector& p) {
  uint16_t code = static_cast<uint16_t>(it.second);
  if (it.first == 0) return tvsEnthSetVector(&h, h.ent->kind == kEntLine ? lineCode(code) : code, &p) == 1;
  if (subIsLine(h, it.first)) code = lineCode(code);
  return sysEnthSetFillSubVect(&h, static_cast<uint16_t>(it.first), code, &p) == 1;
}

bool getReal(const EntityHndl& h, const ParamDistItem& it, double* out) {
  uint16_t code = static_cast<uint16_t>(it.second);
  if (it.first == 0) return tvsEnthGetReal(&h, code, out) == 1;
  return tvsEnthGetSubReal(&h, static_cast<uint16_t>(it.first), code, out) == 1;
}

bool setReal(const EntityHndl& h, const ParamDistItem& it, double r) {
  uint16_t code = static_cast<uint16_t>(it.second);
  if (it.first == 0) return tvsEnthSetReal(&h, code, &r) == 1;
  return sysEnthSetFillSubReal(&h, static_cast<uint16_t>(it.first), code, &r) == 1;
}

// ---------------------------------------------------------------- per-kind rules
int moveLine(const Move& m, const EntityHndl& h) {
  Vector p[2];
  if (!tvsEnthGetVector(&h, 607, &p[0]) || !tvsEnthGetVector(&h, 608, &p[1])) return kRuleFailed;
  Vector was[2] = {p[0], p[1]};
  // Displacements start from the old points, so an end named by two items, say 607 and 609, still
  // moves only once.
  for (const ParamDistItem& it : m.items) {
    if (it.first != 0 || !isPointCode(it.second)) continue;
    int k = lineCode(static_cast<uint16_t>(it.second)) - 607;
    if (k == 0 || k == 1) p[k] = moved(m, was[k]);
  }
  // Tested before anything is written: a line that would collapse keeps its old points, and
  // moveOne decides by the selection whether the copy stays.
  if (samePoint(p[0], p[1])) return kRuleDegenerate;
  return tvsEnthSetVector(&h, 607, &p[0]) && tvsEnthSetVector(&h, 608, &p[1]) ? kRuleDone : kRuleFailed;
}

// Points and reals one by one; a leader text's points but the last go into
// its point chain directly, the last through its code (which rebuilds it).
int movePlain(const Move& m, const EntityHndl& h, bool realsMustStay) {
  // Starts as an index no item has. For a leader text it becomes the last point item in list
  // order, which need not be the one with the highest code.
  size_t lastPoint = m.items.size();
  if (h.ent->kind == kEntLtex)
    for (size_t i = 0; i < m.items.size(); ++i)
      if (isPointCode(m.items[i].second)) lastPoint = i;
  for (size_t i = 0; i < m.items.size(); ++i) {
    const ParamDistItem& it = m.items[i];
    if (isPointCode(it.second)) {
      Vector p;
      if (!getPoint(h, it, &p)) return kRuleFailed;
      Vector q = moved(m, p);
      // Points of the chain count from 1, so code 607 is node 1 and 609 is node 3. Codes below 607
      // are not in the chain and go through setPoint.
      if (h.ent->kind == kEntLtex && i != lastPoint && it.second >= 607) {
        PointNode* node = sysDbGetEntVect(h.ent, static_cast<uint16_t>(it.second - 606));
        if (!node) return kRuleFailed;
        node->x = q.x;
        node->y = q.y;
        continue;
      }
      if (!setPoint(h, it, q)) return kRuleFailed;
    } else if (isRealCode(it.second)) {
      double r;
      if (!getReal(h, it, &r)) return kRuleFailed;
      double s = movedReal(m, r);
      // A circle, oval or hole whose real shrinks to nothing is degenerate; the kinds moved with
      // realsMustStay false take the new value whatever it is.
      if (realsMustStay && s < kEps) return kRuleDegenerate;
      if (!setReal(h, it, s)) return kRuleFailed;
    }
  }
  return kRuleDone;
}

int moveArc(const Move& m, const EntityHndl& h) {
  Vector pts[3];
  if (tvsEnthGetEnumPoints(&h, pts, 3) != 3) return kRuleFailed;
  // Under a length parameter the named points share the shift of the first point. Taken one by
  // one, a symmetric parameter could send them to opposite sides and deform the arc.
  Vector once = displacement(m, pts[0]);
  bool any = false;
  for (const ParamDistItem& it : m.items) {
    if (it.first != 0 || it.second < 607 || it.second > 609) continue;
    int k = it.second - 607;
    pts[k] = m.pd.kind == kEntParaml ? add(pts[k], once) : moved(m, pts[k]);
    any = true;
  }
  // The three points are put back in one call, after all have been worked out.
  if (any && !sysEnthResetEntPnt(&h, pts)) return kRuleFailed;
  // Reals come after the points, so each is read from the arc as already re-placed.
  for (const ParamDistItem& it : m.items) {
    if (!isRealCode(it.second)) continue;
    double r;
    if (!getReal(h, it, &r)) return kRuleFailed;
    double s = movedReal(m, r);
    if (s < kEps) return kRuleDegenerate;
    if (!setReal(h, it, s)) return kRuleFailed;
  }
  return kRuleDone;
}

// Boundary parts first; the fill's own point only when another moved.
int moveFill(const Move& m, const EntityHndl& h) {
  bool other = false;
  const ParamDistItem* own = nullptr;
  for (const ParamDistItem& it : m.items) {
    // Set aside until the boundary parts are done. When it is the only item the fill stays
    // unmoved, yet the rule still reports done.
    if (it.first == 0 && it.second == 607) {
      own = &it;
      continue;
    }
    if (isPointCode(it.second)) {
      Vector p;
      if (!getPoint(h, it, &p) || !setPoint(h, it, moved(m, p))) return kRuleFailed;
      other = true;
    } else if (isRealCode(it.second)) {
      double r;
      if (!getReal(h, it, &r)) return kRuleFailed;
      double s = movedReal(m, r);
      // A vanishing real is a failure here, not a degenerate case: moveOne then discards the copy
      // and keeps the old fill.
      if (s < kEps || !setReal(h, it, s)) return kRuleFailed;
      other = true;
    }
  }
  if (own && other) {
    Vector p;
    if (!getPoint(h, *own, &p) || !setPoint(h, *own, moved(m, p))) return kRuleFailed;
  }
  return kRuleDone;
}

int moveReference(const Move& m, const EntityHndl& h) {
  // Only the first item is looked at. If it names 603, the points below move with it, each by its
  // own displacement; otherwise the copy stays in place.
  if (m.items.empty() || m.items[0].second != 603) return kRuleDone;
  for (uint16_t code : {603, 607, 608, 609, 610}) {
    Vector p;
    // A code this entity cannot supply is passed over, so one list serves both kinds.
    if (!tvsEnthGetVector(&h, code, &p)) continue;
    if (!tvsEnthSetVector(&h, code, &(p = moved(m, p)))) return kRuleFailed;
  }
  return kRuleDone;
}

int moveByKind(const Move& m, const EntityHndl& h) {
  switch (h.ent->kind) {
    case kEntLine: return moveLine(m, h);
    case kEntCirc:
    case kEntOval:
    case kEntHole: return movePlain(m, h, true);
    case kEntArc:
    case kEntEarc: return moveArc(m, h);
    case kEntFill:
    case kEntPaint: return moveFill(m, h);
    case kEntRsym:
    case kEntRpict: return moveReference(m, h);
    case kEntParaml:
    case kEntParamr: return moveDimension(m, h);
    default:
      // A kind in this range that moveDimension has no rule for comes back as kRuleFailed.
      if (h.ent->kind >= kEntFirstDimension && h.ent->kind <= kEntLastDimension) return moveDimension(m, h);
      return movePlain(m, h, false);
  }
}

// Used by the walk and by unlinkEverywhere alike, so both pass over the same kinds.
bool movableKind(uint8_t k) {
  return (k >= 1 && k <= 7) || (k >= 9 && k <= 29) || k == kEntParaml || k == kEntParamr || k == kEntPlst ||
         k == kEntWinObj;
}

// ---------------------------------------------------------------- the move in progress
struct Run {
  // True only while sysParamMovePntAll walks the drawing; sysParamMoveEnt then takes its move from
  // here.
  bool active = false;
  Move move;
  // Borrowed from the stack of sysParamMovePntAll, so it must not outlive that call.
  ItemBuffer* buffer = nullptr;
};
Run& current() {
  static Run run;
  return run;
}

// The first selected entity's value kind picks the measured length of types 2 and 3.
bool setUpRule(Move& m) {
  if (m.pd.kind == kEntParamr) {
    // The distance from 607 to 608 is the present radius. Near zero there is no ratio to form, so
    // no rule can be set up.
    double present = length(sub(m.pd.at(608), m.pd.at(607)));
    if (present < kEps) return false;
    m.ratio = m.value / present - 1;
    return true;
  }
  Vector a = m.pd.at(609), b = m.pd.at(610), d = sub(b, a);
  double present = length(d);
  if (present < kEps) return false;
  if (m.pd.type == 2 || m.pd.type == 3) {
    EntRecord* chosen = nullptr;
    for (EntRecord* e = firstEntity(m.db); e && !chosen; e = nextEntity(m.db, e))
      if ((e->flags & kEntFlagSelected) && !(e->flags & kEntFlagErased)) chosen = e;
    if (!chosen) return false;
    EntityHndl ch = enthMakeHandle(m.db, chosen);
    uint8_t vk = tvsEnthGetByte(&ch, kCodeValueKind);
    if (vk == kRkAttrByteFailed) return false;
    // For these value kinds the present length runs from 607 to 610 instead of from 609 to 610;
    // the moving direction is still taken from 609 to 610.
    if (vk == 3 || vk == 4) present = length(sub(b, m.pd.at(607)));
  }
  double angle = tvsVclcAngle2P(&a, &b);
  m.unit = {std::cos(angle), std::sin(angle)};
  // With a present length of 40, a value of 50 and factor 1 the change is 10; factor -1 makes it
  // -10, a move against unit.
  m.change = m.factor * (m.value - present);
  m.symmetric = m.pd.type == 1 || m.pd.type == 3;
  return true;
}

bool makeMove(DbCtrl* db, EntRecord* param, double value, int32_t factor, uint8_t clear, Move* m) {
  m->db = db;
  if (!readParamDim(enthMakeHandle(db, param), &m->pd)) return false;
  m->value = value;
  // Only the low byte counts, read as signed: 255 becomes -1.
  m->factor = static_cast<int8_t>(factor & 0xFF);
  m->clear = clear != 0;
  return true;
}

// Reads the entity's items of the parametric dimension, as many as it
// holds. Items read from files may name codes no element has, or parts the
// entity does not hold: those are passed over. False without items, or
// when the buffer cannot grow to the entity's count.
bool readItems(Move& m, ItemBuffer& buffer, const EntityHndl& h, bool* noRoom) {
  *noRoom = false;
  uint16_t count = h.ent->paramDistCount;
  if (count == 0) return false;
  // Sets noRoom and returns false in one go, so the caller can tell lack of memory from an entity
  // without items.
  if (!buffer.reserve(count)) return !(*noRoom = true);
  ParamDistItem* items = buffer.data();
  uint16_t n = tvsEnthGetEnumParamIdInfs(&h, m.pd.id, items, count);
  if (n == 0) return false;
  size_t kept = 0;
  for (uint16_t i = 0; i < n; ++i) {
    const ParamDistItem& it = items[i];
    // Part numbers run from 0, the entity itself, to subCount inclusive.
    bool usable = (isPointCode(it.second) || isRealCode(it.second)) && it.first >= 0 && it.first <= h.ent->subCount;
    // Packed in place: kept never passes i, so no unread item is overwritten.
    if (usable) items[kept++] = it;
  }
  // The span looks into the buffer and holds until the next entity is read. It may be empty
  // although the result is true; the entity is then still replaced by a copy.
  m.items = std::span<const ParamDistItem>(items, kept);
  return true;
}

// Returns 1 when the entity was replaced, 0 when it holds no items of this parametric dimension,
// and 0xFFFF when the move failed and the old entity stays. After a 1, out may hold a null ent:
// the copy was degenerate and is gone.
int moveOne(Move& m, ItemBuffer& buffer, const EntityHndl& src, EntityHndl* out) {
  EntityHndl h = enthMakeHandle(src.db, src.ent);
  bool noRoom = false;
  if (!readItems(m, buffer, h, &noRoom)) return noRoom ? 0xFFFF : 0;
  bool selected = h.ent->flags & kEntFlagSelected;
  EntityHndl copy{};
  if (!tvsEnthDupHndl(&h, 0, &copy, kCopyMode)) return 0xFFFF;
  copy = enthMakeHandle(copy.db, copy.ent);
  // Comes after the duplicate has succeeded, so a failed duplicate leaves nothing to redraw; the
  // failure path at the end draws the old entity again.
  sysDbEraseEnt(&h);
  int rule = moveByKind(m, copy);
  if (selected) copy.ent->flags |= kEntFlagSelected;
  else copy.ent->flags &= static_cast<uint16_t>(~kEntFlagSelected);
  // Only the copy loses its links; the old entity keeps them for an undo.
  if (m.clear) tvsEnthDelParamEntDist(&copy, m.pd.id);
  // Cleared first so that the update below does not meet a box marked valid for the old place.
  copy.ent->boxValid = 0;
  bool box = tvsEnthGeoUpdate(&copy) != 0;
  // The copy joins the lists only after its geometry and its rule have succeeded, and the old
  // entity is deleted only after that.
  if (box && rule != kRuleFailed && addToLists(copy)) {
    bool symbol = copy.ent->kind == kEntSymb;
    // A selected entity is kept even when degenerate.
    bool gone = rule == kRuleDegenerate && !selected;
    if (symbol) copy.ent->flags |= kForceDraw, h.ent->flags |= kForceDraw;
    if (gone) {
      sysDbGarbageEnt(copy.db, copy.ent);  // made in this step: an erase would come back on undo
      copy.ent = nullptr;
    } else {
      tvsEnthDraw(&copy);
    }
    sysEnthDelEnt(&h);
    if (symbol) {
      // The copy may have been discarded just above, hence the test.
      if (copy.ent) copy.ent->flags &= static_cast<uint16_t>(~kForceDraw);
      h.ent->flags &= static_cast<uint16_t>(~kForceDraw);
    }
    if (out) *out = copy;
    return 1;
  }
  sysDbGarbageEnt(copy.db, copy.ent);
  tvsEnthDraw(&h);
  return 0xFFFF;
}

// ---------------------------------------------------------------- unlinking a parametric dimension
// Each entity holding items of it is replaced by a copy without them and
// erased with an undo mark, so the undo of the step gives the links back.
void unlinkEverywhere(const Move& m) {
  // Gathered first, because the second loop adds copies and deletes entities of the list being
  // walked.
  std::vector<EntRecord*> holders;
  for (EntRecord* e = firstEntity(m.db); e; e = nextEntity(m.db, e)) {
    if (e->kind == 0 || (e->flags & kEntFlagErased) || !movableKind(e->kind)) continue;
    // Bounded by the stored count as well as by the end of the chain.
    uint16_t left = e->paramDistCount;
    for (ParamDistNode* d = e->paramDists; d && left > 0; d = d->next, --left)
      if (d->entityId == m.pd.id) {
        holders.push_back(e);
        break;
      }
  }
  for (EntRecord* e : holders) {
    EntityHndl h = enthMakeHandle(m.db, e), copy{};
    if (stepHolds(m.db, e) || !tvsEnthDupHndl(&h, 0, &copy, kCopyMode)) {
      // a copy made in this step goes with the step anyway
      tvsEnthDelParamEntDist(&h, m.pd.id);  // or no room for a copy: at least no link is left
      continue;
    }
    copy = enthMakeHandle(copy.db, copy.ent);
    tvsEnthDelParamEntDist(&copy, m.pd.id);
    addToLists(copy);
    sysEnthDelEnt(&h);
  }
  eraseAllMarks(m.pd);
}

// ---------------------------------------------------------------- symbol renewal
struct SymbolTrack {
  EntRecord* symbol = nullptr;
  bool changed = false;
  std::vector<EntRecord*> renew;  // grown in blocks of a hundred
  // Ends the open symbol and queues it if a member moved. It must also run once after the walk, or
  // a symbol at the end of the drawing would be missed.
  void leave() {
    if (symbol && changed) {
      if (renew.size() == renew.capacity()) renew.reserve(renew.size() + kRenewBlock);
      renew.push_back(symbol);
    }
    symbol = nullptr;
    changed = false;
  }
  // An entity with symbol 0, or the next symbol head, ends the open symbol; only a head whose
  // symbol value is 3 opens a new one.
  void see(EntRecord* e) {
    if (e->kind == kEntSymb) {
      leave();
      if (e->symbol == 3) symbol = e;
    } else if (e->symbol == 0) {
      leave();
    }
  }
  void moved(EntRecord* e) {
    if (symbol && e->symbol != 0 && e->kind != kEntSymb) changed = true;
    if (e->kind == kEntSymb && symbol) symbol = e;  // the moved copy heads the members now
  }
};

void renewSymbol(DbCtrl* db, EntRecord* symbol) {
  if (symbol->flags & kEntFlagErased) return;
  // The head and its followers are listed before copying starts, since the loop below drops
  // entities from the drawing.
  std::vector<EntRecord*> olds{symbol};
  for (EntRecord* e = nextEntity(db, symbol); e && e->symbol != 0 && e->kind != kEntSymb; e = nextEntity(db, e))
    olds.push_back(e);
  EntRecord* renewed = nullptr;
  for (EntRecord* e : olds) {
    if (e->flags & kEntFlagErased) continue;
    // Copies made in this step and parametric dimensions stay as they are. The head is exempt,
    // because the renewal below needs a fresh copy of it.
    if (e != symbol && (isParamKind(e->kind) || stepHolds(db, e))) continue;
    EntityHndl h = enthMakeHandle(db, e), copy{};
    if (!tvsEnthDupHndl(&h, 0, &copy, kCopyMode)) return;
    copy = enthMakeHandle(copy.db, copy.ent);
    addToLists(copy);
    dropEntity(db, e);
    if (e == symbol) renewed = copy.ent;
  }
  if (!renewed) return;
  EntityHndl s = enthMakeHandle(db, renewed);
  sysEnthSymbPopin(&s, 3);
  sysEnthSymbolDisp(&s);
}

// A moved one-sided or linear dimension that collapsed outside a chain
// waits one entity, then leaves the drawing.
struct Waiting {
  EntRecord* ent = nullptr;
  void flush(DbCtrl* db) {
    if (ent) sysDbGarbageEnt(db, ent);
    ent = nullptr;
  }
};

int walk(Move& m, ItemBuffer& buffer, DrawingId id) {
  FindHndl find{};
  EntityHndl h{};
  ChainWalk chain;
  SymbolTrack symbols;
  Waiting waiting;
  int moved = 0;
  bool failed = false;
  // A snapshot taken before anything moves, so copies added during the walk are not visited and
  // moved a second time.
  std::vector<EntRecord*> order;
  for (int ok = tvsEnthGetFirst(id, &find, &h); ok; ok = tvsEnthGetNext(&find, &h)) order.push_back(h.ent);
  for (EntRecord* e : order) {
    // Tested at each turn, not when the list was made: a chain repair during the walk may have
    // erased a later entry.
    if (e->kind == 0 || (e->flags & kEntFlagErased)) continue;
    // Symbols and chains see the entity before the filters below, since one without items can
    // still end a symbol or a chain.
    symbols.see(e);
    chainSeeEntity(chain, m.db, e);
    EntityHndl one = enthMakeHandle(m.db, e);
    if (!movableKind(e->kind) || e == m.pd.h.ent || sysEnthSwitchJudge(&one) == 0 || e->paramDistCount == 0)
      continue;
    EntityHndl copy{};
    int r = moveOne(m, buffer, one, &copy);
    if (r == 0) continue;
    if (r == 0xFFFF) {
      failed = true;
      break;
    }
    waiting.flush(m.db);
    ++moved;
    if (!copy.ent) continue;  // degenerate: deleted by the move
    symbols.moved(copy.ent);
    // Read before chainSeeMoved, which may close the chain. A dimension that collapsed inside an
    // open chain is left to the chain's own repair or cleaning.
    bool open = chain.head != nullptr;
    chainSeeMoved(chain, m.db, copy.ent);
    bool collapsed = copy.ent->flags & kCollapsed;
    if ((copy.ent->kind == kEntDiml || copy.ent->kind == kEntDims) && collapsed && !open &&
        chainCode(m.db, copy.ent) == 0) {
      // The mark has served its purpose; from here the waiting entry alone leads to the deletion.
      copy.ent->flags &= static_cast<uint16_t>(~kCollapsed);
      waiting.ent = copy.ent;
    }
  }
  // The end of the drawing closes whatever is still open, also after a failure.
  chainFinish(chain, m.db);
  waiting.flush(m.db);
  symbols.leave();
  for (EntRecord* s : symbols.renew) renewSymbol(m.db, s);
  // Moves made before the failure are not taken back here; instead the parametric dimension loses
  // its links.
  if (failed) {
    unlinkEverywhere(m);
    return 0;
  }
  return moved > 0 ? 1 : 0;
}

}  // namespace

RK_API int sysParamMoveEnt(EntityHndl* ent, EntityHndl* out, EntRecord* param, double value, int32_t factor,
                           uint8_t clear) {
  if (!ent || !ent->db || !ent->ent || !param) return 0;
  Run& run = current();
  // During a whole-drawing move the prepared rule and buffer are used, and param, value, factor
  // and clear are ignored.
  if (run.active) return moveOne(run.move, *run.buffer, *ent, out);
  Move m;
  if (!makeMove(ent->db, param, value, factor, clear, &m) || !setUpRule(m)) return 0;
  // Fills the shared fillet state that displacement reads, so it has to precede moveOne.
  if (m.pd.fillet() && !prepareFillet(m.pd, value)) return 0;
  ItemBuffer own;
  return moveOne(m, own, *ent, out);
}

RK_API int sysParamMovePntAll(DrawingId id, EntRecord* param, double value, int32_t factor, uint8_t clear) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !param) return 0;
  Run& run = current();
  run = Run{};
  if (!makeMove(db, param, value, factor, clear, &run.move)) return 0;
  Move& m = run.move;
  // A radius of zero length ends the call before anything changes, links included.
  if (m.pd.kind == kEntParamr && length(sub(m.pd.at(608), m.pd.at(607))) < kEps) return 0;
  if (m.pd.fillet()) {
    if (!prepareFillet(m.pd, value)) {
      unlinkEverywhere(m);
      return 0;
    }
    // The stored rectangle follows the present tangent points.
    FilletState& f = filletState();
    // The tangent points are opposite corners and the first corner is repeated to close the
    // figure: (0,0) and (10,5) give (0,0), (10,0), (10,5), (0,5), (0,0).
    Vector rect[5] = {f.t1, {f.t2.x, f.t1.y}, f.t2, {f.t1.x, f.t2.y}, f.t1};
    for (uint16_t i = 0; i < 5; ++i) {
      PointNode* p = sysDbGetEntVect(param, static_cast<uint16_t>(4 + i));
      if (p) p->x = rect[i].x, p->y = rect[i].y;
    }
    // m.pd was read before the rectangle changed, so it is read again.
    readParamDim(enthMakeHandle(db, param), &m.pd);
  }
  if (!setUpRule(m)) {
    // These types also fail when no entity is selected or its value kind cannot be read; the links
    // are then removed.
    if (m.pd.kind == kEntParaml && (m.pd.type == 2 || m.pd.type == 3)) unlinkEverywhere(m);
    return 0;
  }
  ItemBuffer buffer;
  // The only case that returns -1; nothing has been moved yet.
  if (!buffer.reserve(kItemBuffer)) return -1;
  run.active = true;
  run.buffer = &buffer;
  int result = walk(m, buffer, id);
  // Cleared before buffer goes out of scope, so no later call finds a pointer to it.
  run = Run{};
  return result;
}
