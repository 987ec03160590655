// The per-kind table of the mirrors and the free move: which points, axis
// angles, lengths, direction flags and text directions of each kind's
// chains a motion changes, the sub-entity lists, and the common dispatch
// that keeps the cached box honest. Every write goes through here or
// through the dimension steps, so a changed entity is always known.
#include "DB/store.h"
#include "ENTH/motion.h"
#include "RkDB32/dimension.h"
#include "RkDB32/extbox.h"
#include "RkDB32/motion.h"
#include "RkKinds.h"
#include "RkLimits.h"

namespace rkdb {

namespace {

constexpr uint8_t kBoxValidBit = 0x01;
constexpr uint8_t kSubKindSeparator = 31;  // a sub-entity that carries no geometry
constexpr uint8_t kFillFirstPointMode = 1;  // fill modes 1..3 carry points
constexpr uint8_t kFillLastPointMode = 3;
constexpr uint8_t kFillTwoAngleMode = 2;

bool axisAngleAt(Motion& m, RealNode* chain, uint16_t count, uint16_t k) {
  RealNode* r = chainAt(chain, count, k);
  if (!r) return false;
  r->value = movedAxisAngle(m, r->value);
  m.changed = true;
  return true;
}

// Lengths change only with the free move's scale; a mirror needs no node.
bool scaleAt(Motion& m, RealNode* chain, uint16_t count, uint16_t k) {
  if (isMirror(m)) return true;
  RealNode* r = chainAt(chain, count, k);
  if (!r) return false;
  r->value *= m.scale;
  m.changed = true;
  return true;
}

// A mirror reverses the turning direction of an arc (0 becomes 1, any
// other value 0); the free move keeps it.
bool toggleAt(Motion& m, IntNode* chain, uint16_t count) {
  if (!isMirror(m)) return true;
  IntNode* n = chainAt(chain, count, 0);
  if (!n) return false;
  rkSetIntByte(n, 0, rkIntByte(n, 0) == 0 ? 1 : 0);
  m.changed = true;
  return true;
}

bool allPoints(Motion& m, EntRecord* e) { return movePoints(m, e->points, e->pointCount, 0); }
bool tailPoints(Motion& m, EntRecord* e) { return movePoints(m, e->points, e->pointCount, 1); }

bool moveSubEnt(Motion& m, SubEntNode* s) {
  switch (s->kind) {
    case kEntLine: return movePoints(m, s->points, s->pointCount, 0);
    case kEntCirc:
      return movePoints(m, s->points, s->pointCount, 0) && scaleAt(m, s->reals, s->realCount, 0);
    case kEntArc:
      return movePoints(m, s->points, s->pointCount, 0) && scaleAt(m, s->reals, s->realCount, 0) &&
             toggleAt(m, s->ints, s->intCount);
    case kEntOval:
    case kEntEarc:
      return movePoints(m, s->points, s->pointCount, 0) && scaleAt(m, s->reals, s->realCount, 0) &&
             scaleAt(m, s->reals, s->realCount, 1) && axisAngleAt(m, s->reals, s->realCount, 2) &&
             (s->kind == kEntOval || toggleAt(m, s->ints, s->intCount));
    case kSubKindSeparator: return true;
    default: return false;
  }
}

bool moveSubEnts(Motion& m, EntRecord* e) {
  if (e->subCount == 0 || !e->subs) return false;
  SubEntNode* s = e->subs;
  for (uint16_t i = 0; i < e->subCount; ++i, s = s->next) {
    if (!s || !moveSubEnt(m, s)) return false;
  }
  return true;
}

bool moveFill(Motion& m, EntRecord* e) {
  IntNode* mode = chainAt(e->ints, e->intCount, 0);
  if (!mode) return false;
  uint8_t kind = rkIntByte(mode, 0);
  if (kind >= kFillFirstPointMode && kind <= kFillLastPointMode && !allPoints(m, e)) return false;
  if (!isMirror(m) && e->realCount > 0) {
    // The hatch angles stay within half a turn either way.
    for (uint16_t k = 0; k < (kind == kFillTwoAngleMode ? 2 : 1); ++k) {
      RealNode* r = chainAt(e->reals, e->realCount, k);
      if (!r) return false;
      r->value = wrapAngle(r->value + m.angle, kRkPi);
      m.changed = true;
    }
  }
  return moveSubEnts(m, e);
}

bool moveSymbolLike(Motion& m, EntRecord* e) {
  if (!allPoints(m, e) || !axisAngleAt(m, e->reals, e->realCount, 0)) return false;
  if (e->kind != kEntShet) return scaleAt(m, e->reals, e->realCount, 1);
  if (isMirror(m)) return true;
  // A sheet holds the inverse of its scale.
  RealNode* r = chainAt(e->reals, e->realCount, 1);
  if (!r) return false;
  r->value *= 1.0 / m.scale;
  m.changed = true;
  return true;
}

// A mirror exchanges the left and right corner codes of a parts list.
bool mirrorPlstCorner(Motion& m, EntRecord* e) {
  if (!isMirror(m)) return true;
  IntNode* n = chainAt(e->ints, e->intCount, 2);
  if (!n) return false;
  uint8_t c = rkIntByte(n, 0);
  if (c <= 2) c = static_cast<uint8_t>(c + 6);
  else if (c >= 6 && c <= 8) c = static_cast<uint8_t>(c - 6);
  rkSetIntByte(n, 0, c);
  m.changed = true;
  return true;
}

int moveLeaderText(Motion& m, const EntityHndl* h) {
  EntRecord* e = h->ent;
  if (!tailPoints(m, e)) return 0;
  if (!enthPlaceLtexText(h->db->id, e)) return 0;
  sysDbSetLtexRefPoint(h->db->id, e);
  e->boxValid &= static_cast<uint8_t>(~kBoxValidBit);
  sysDbGetEntExtBox(h->db, nullptr, e);
  return 1;
}

bool isDimension(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }

}  // namespace

bool movePoints(Motion& m, PointNode* chain, uint16_t count, uint16_t first) {
  if (first >= count) return false;
  PointNode* p = chain;
  for (uint16_t i = 0; i < count; ++i, p = p->next) {
    if (!p) return false;
    if (i < first) continue;
    Vector moved = movePoint(m, Vector{p->x, p->y});
    p->x = moved.x;
    p->y = moved.y;
    m.changed = true;
  }
  return true;
}

bool moveTextDirection(Motion& m, EntRecord* e, bool readable) {
  PointNode* p = chainAt(e->points, e->pointCount, 0);
  if (!p) return false;
  Vector dir{p->x, p->y};
  Vector moved = readable ? readableDirection(m, dir) : plainDirection(m, dir);
  p->x = moved.x;
  p->y = moved.y;
  m.changed = true;
  return true;
}

bool scaleReal(Motion& m, EntRecord* e, uint16_t k) { return scaleAt(m, e->reals, e->realCount, k); }

bool setReal(Motion& m, EntRecord* e, uint16_t k, double value) {
  RealNode* r = chainAt(e->reals, e->realCount, k);
  if (!r) return false;
  r->value = value;
  m.changed = true;
  return true;
}

bool setPoint(Motion& m, EntRecord* e, uint16_t k, const Vector& v) {
  PointNode* p = chainAt(e->points, e->pointCount, k);
  if (!p) return false;
  p->x = v.x;
  p->y = v.y;
  m.changed = true;
  return true;
}

bool readPoint(EntRecord* e, uint16_t k, Vector* out) {
  PointNode* p = chainAt(e->points, e->pointCount, k);
  if (!p) return false;
  *out = {p->x, p->y};
  return true;
}

int moveEntity(Motion& m, const EntityHndl* h) {
  EntRecord* e = h->ent;
  if (isDimension(e->kind)) return moveDimension(m, h);
  switch (e->kind) {
    case kEntLine:
    case kEntSpln:
    case kEntLlin: return allPoints(m, e);
    case kEntPont: return movePoints(m, e->points, e->pointCount ? 1 : 0, 0);
    case kEntCirc: return allPoints(m, e) && scaleReal(m, e, 0);
    case kEntArc: return allPoints(m, e) && scaleReal(m, e, 0) && toggleAt(m, e->ints, e->intCount);
    case kEntOval:
    case kEntEarc:
      return allPoints(m, e) && scaleReal(m, e, 0) && scaleReal(m, e, 1) &&
             axisAngleAt(m, e->reals, e->realCount, 2) && (e->kind == kEntOval || toggleAt(m, e->ints, e->intCount));
    case kEntHole: return allPoints(m, e) && scaleReal(m, e, 0) && axisAngleAt(m, e->reals, e->realCount, 1);
    case kEntAtex:
    case kEntSytx: return moveTextDirection(m, e, false) && tailPoints(m, e);
    case kEntLtex: return moveLeaderText(m, h);
    case kEntBaln:
    case kEntMakr: return tailPoints(m, e);  // their text always runs along x
    case kEntFill: return moveFill(m, e);
    case kEntPaint: return moveSubEnts(m, e);
    case kEntSymb: return moveSymbolLike(m, e) && (e->subCount == 0 || moveSubEnts(m, e));
    case kEntRsym:
    case kEntRpict:
    case kEntShet: return moveSymbolLike(m, e);
    case kEntParaml:
    case kEntParamr: return moveTextDirection(m, e, true) && tailPoints(m, e);
    case kEntPlst: return mirrorPlstCorner(m, e) && moveTextDirection(m, e, false) && tailPoints(m, e);
    case kEntWinObj: return !isMirror(m) && allPoints(m, e) && scaleReal(m, e, 0) && scaleReal(m, e, 1);
    default: return 0;
  }
}

int runMotion(Motion& m, const EntityHndl* h) {
  if (!h || !h->ent || !h->db || (h->flags & kHndlSetBit)) return 0;
  int done = moveEntity(m, h) == 1 ? 1 : 0;
  // A failed handler may have changed nodes already; the cached box then
  // no longer describes the entity either.
  if (done || m.changed) h->ent->boxValid &= static_cast<uint8_t>(~kBoxValidBit);
  return done;
}

}  // namespace rkdb
