// The pop-in of a symbol: the drawing's entities beneath the symbol's
// outline are cut along it and the pieces inside become hidden members of
// the symbol; popping out frees them again. The outline is the Symb's
// sub-entities, or its member frame; the cut is the region engine's.
#include <cmath>
#include <new>
#include <vector>

#include "ENTH/symbol_walk.h"
#include "RkDB32/access.h"
#include "RkDB32/attributes.h"
#include "RkDB32/calc.h"
#include "RkDB32/entity.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/extbox.h"
#include "RkDB32/handles.h"
#include "RkDB32/put.h"
#include "RkDB32/symbols.h"
#include "RkEnti32/region.h"

using namespace rksymb;

namespace {

constexpr uint8_t kCopyPiece = 12;        // copy flags of a piece: last in the list
constexpr double kPieceTol = 1e-6;        // a piece this short is a plain copy
constexpr double kBoxTol = 1e-6;          // widening of the boxes compared
constexpr uint16_t kCodeDirection = 110;  // attribute codes of a piece
constexpr uint16_t kCodePoint0 = 607;
constexpr uint16_t kCodePoint1 = 608;
constexpr uint16_t kCodePoint2 = 609;

EntityHndl handleOf(const EntityHndl* from, EntRecord* e) { return {kHndlOne, from->db, from->sel, e, nullptr}; }

// The flat record of one sub-entity, from its chains.
bool subParam(SubEntNode* s, EntParam* p) {
  *p = EntParam{};
  p->kind = s->kind;
  auto pt = [&](uint16_t i, Vector* v) {
    PointNode* n = sysDbGetSubEntVect(s, i);
    if (n) *v = Vector{n->x, n->y};
    return n != nullptr;
  };
  auto real = [&](uint16_t i, double* v) {
    RealNode* n = sysDbGetSubEntReal(s, i);
    if (n) *v = n->value;
    return n != nullptr;
  };
  auto byte0 = [&](uint8_t* v) {
    IntNode* n = sysDbGetSubEntInt(s, 0);
    if (n) *v = static_cast<uint8_t>(n->value & 0xFF);
    return n != nullptr;
  };
  switch (s->kind) {
    case kEntLine: return pt(0, &p->line.start) && pt(1, &p->line.end);
    case kEntCirc: return pt(0, &p->circ.centre) && real(0, &p->circ.radius);
    case kEntArc:
      return pt(0, &p->arc.centre) && pt(1, &p->arc.start) && pt(2, &p->arc.end) && real(0, &p->arc.radius) &&
             byte0(&p->arc.direction);
    case kEntOval:
      return pt(0, &p->oval.centre) && real(0, &p->oval.longRadius) && real(1, &p->oval.shortRadius) &&
             real(2, &p->oval.axisAngle);
    case kEntEarc:
      return pt(0, &p->earc.centre) && pt(1, &p->earc.start) && pt(2, &p->earc.end) &&
             real(0, &p->earc.longRadius) && real(1, &p->earc.shortRadius) && real(2, &p->earc.axisAngle) &&
             byte0(&p->earc.direction);
    default: return false;
  }
}

SubEnt lineSub(Vector a, Vector b) {
  SubEnt s{};
  s.kind = kEntLine;
  s.line.start = a;
  s.line.end = b;
  s.flag1 = s.flag2 = 1;
  return s;
}

// The outline: the Symb's sub-entities, else the frame of its members.
std::vector<SubEnt> outlineOf(DbCtrl* db, EntRecord* symb) {
  std::vector<SubEnt> out;
  SubEntNode* s = symb->subs;
  for (uint16_t i = 0; i < symb->subCount && s; ++i, s = s->next) {
    EntParam p;
    SubEnt sub{};
    if (subParam(s, &p) && sysCalcEntToSub(&p, &sub)) out.push_back(sub);
  }
  if (!out.empty()) return out;
  ExtBox f = kRkEmptyExtBox;
  for (EntRecord* m = nextMember(db, symb, symb); m; m = nextMember(db, symb, m)) {
    ExtBox b;
    if (m->kind == kEntParaml || m->kind == kEntParamr || !sysDbGetEntExtBox(db, &b, m)) continue;
    f = ExtBox{std::fmin(f.minX, b.minX), std::fmin(f.minY, b.minY), std::fmax(f.maxX, b.maxX),
               std::fmax(f.maxY, b.maxY)};
  }
  if (f.minX > f.maxX) return out;
  out = {lineSub({f.minX, f.minY}, {f.maxX, f.minY}), lineSub({f.maxX, f.minY}, {f.maxX, f.maxY}),
         lineSub({f.maxX, f.maxY}, {f.minX, f.maxY}), lineSub({f.minX, f.maxY}, {f.minX, f.minY})};
  return out;
}

bool markedThisStep(const DbCtrl* db, const EntRecord* e) {
  const StepNode* n = e->undoSteps;
  for (uint32_t i = 0; i < e->undoCount && n; ++i, n = n->next) {
    if (n->step == db->undoStep) return true;
  }
  return false;
}

bool boxesMeet(const ExtBox& a, const ExtBox& b) {
  return !(a.maxX + kBoxTol < b.minX || a.minX - kBoxTol > b.maxX || a.maxY + kBoxTol < b.minY ||
           a.minY - kBoxTol > b.maxY);
}

// One piece from p to q of the split entity, last in the list.
bool makePiece(const EntityHndl* src, Vector p, Vector q, EntityHndl* piece) {
  uint8_t kind = src->ent->kind;
  if (std::hypot(q.x - p.x, q.y - p.y) < kPieceTol) return tvsEnthDupHndl(src, 0, piece, kCopyPiece) != 0;
  bool derive = kind == kEntCirc || kind == kEntOval;
  if (derive) {
    uint16_t reals = kind == kEntCirc ? 1 : 3;
    if (!tvsEnthDeriveHndl(src, 0, piece, 3, reals, 1, 0, kCopyPiece)) return false;
    piece->ent->kind = kind == kEntCirc ? kEntArc : kEntEarc;
  } else if (!tvsEnthDupHndl(src, 0, piece, kCopyPiece)) {
    return false;
  }
  if (kind == kEntLine) {
    return tvsEnthSetVector(piece, kCodePoint0, &p) && tvsEnthSetVector(piece, kCodePoint1, &q);
  }
  uint8_t ccw = 1;
  tvsEnthSetByte(piece, kCodeDirection, ccw);
  return tvsEnthSetVector(piece, kCodePoint1, &p) && tvsEnthSetVector(piece, kCodePoint2, &q);
}

// Cuts one entity along the outline; false when the computation must end.
bool cutEntity(const EntityHndl* symbol, EntRecord* e, const std::vector<SubEnt>& outline, const ExtBox& box) {
  DbCtrl* db = symbol->db;
  EntityHndl h = handleOf(symbol, e);
  if (!sysPopinChkFrameIn(&h, &box)) return true;
  uint16_t count = 0;
  Vector pts[kRkPopPoints];
  SubGeom g{};
  if (!sysPopinGetPopData(&h, &count, pts, &g)) return true;
  ExtBox eb;
  if (!tvsEnthGetExtBox(&h, &eb)) return true;
  uint16_t kind = e->kind, m = static_cast<uint16_t>(outline.size());
  // A closed curve keeps a place for the copy of its first point.
  uint16_t room = (kind == kEntCirc || kind == kEntOval) ? kRkPopPieces : kRkPopPoints;
  for (const SubEnt& el : outline) {
    ExtBox ob = eb;
    sysPopinGetSubFrame(&el, &ob);
    if (!boxesMeet(ob, eb)) continue;
    Vector found[4];
    uint16_t k = sysPopinGetCrossPnt(kind, &el, &g, found);
    for (uint16_t j = 0; j < k; ++j) {
      if (count >= room) return true;  // too many crossings: the entity stays as it is
      pts[count++] = found[j];
    }
  }
  uint8_t flags[kRkPopPieces];
  if (sysPopinPopInOut(kind, &count, pts, &g, m, outline.data(), flags, 0) != 0 || count == 1) return true;
  sysDbEraseEnt(&h);
  for (uint16_t i = 0; i + 1 < count; ++i) {
    EntityHndl piece{};
    if (!makePiece(&h, pts[i], pts[i + 1], &piece)) return false;
    if (!tvsEnthGeoUpdate(&piece)) {
      tvsEnthDel(&piece);
      return false;
    }
    tvsEnthAddToDisplayList(&piece);
    if (flags[i] == 0) {
      piece.ent->symbol = 1;
      piece.ent->flags |= kEntFlagPoppedIn;
      tvsEnthAppendSymbol(symbol, &piece);
    }
    tvsEnthDraw(&piece);
  }
  // An entity made in this very step has nothing to come back to.
  if (markedThisStep(db, e)) {
    sysDbGarbageEnt(db, e);
    return true;
  }
  sysEnthDelEnt(&h);
  return true;
}

int computePopin(const EntityHndl* symbol) {
  DbCtrl* db = symbol->db;
  std::vector<SubEnt> outline = outlineOf(db, symbol->ent);
  if (outline.empty() || outline.size() > 0xFFFF) return 0;
  ExtBox box;
  sysPopinGetExBoxSE(static_cast<uint16_t>(outline.size()), outline.data(), &box);
  EntRecord* last = db->entities.lastUsed;
  for (EntRecord* e = last ? db->entities.first : nullptr; e;) {
    EntRecord* next = e == last ? nullptr : nextInUse(db, e);
    bool candidate = e->kind != 0 && !erased(e) && !(e->flags & kEntFlagVirtual) && e->symbol == 0;
    if (candidate && !cutEntity(symbol, e, outline, box)) return 0;
    e = next;
  }
  return 1;
}

void markAll(const EntityHndl* symbol) {
  DbCtrl* db = symbol->db;
  for (EntRecord* m = nextMember(db, symbol->ent, symbol->ent); m; m = nextMember(db, symbol->ent, m)) {
    m->flags |= kEntFlagPoppedIn;
  }
}

void clearHighFlags(const EntityHndl* symbol) {
  DbCtrl* db = symbol->db;
  for (EntRecord* m = nextMember(db, symbol->ent, symbol->ent); m; m = nextMember(db, symbol->ent, m)) {
    m->flags &= kEntFlagLowPart;
  }
}

// Frees every popped-in member: it leaves the run for the end of the list.
void popOut(const EntityHndl* symbol) {
  DbCtrl* db = symbol->db;
  for (EntRecord* m = nextMember(db, symbol->ent, symbol->ent); m;) {
    EntRecord* next = nextMember(db, symbol->ent, m);
    if (m->symbol == 1 && (m->flags & kEntFlagPoppedIn)) {
      m->flags &= kEntFlagLowPart;
      m->symbol = 0;
      sysDbInsEntData(db, nullptr, m);
      EntityHndl mh = handleOf(symbol, m);
      tvsEnthDraw(&mh);
    }
    m = next;
  }
}

int byMode(const EntityHndl* symbol, uint8_t mode) {
  if (mode == kSymbPopinCompute) return computePopin(symbol);
  if (mode == kSymbPopinMarkAll) markAll(symbol);
  return 1;
}

}  // namespace

RK_API int sysEnthSymbPopin(const EntityHndl* symbol, uint8_t mode) {
  if (symbol == nullptr || (symbol->flags & kHndlSetBit) || !symbol->db || !symbol->ent || !isSymb(symbol->ent)) {
    return 0;
  }
  try {
    switch (symbol->ent->symbol) {
      case 1: return byMode(symbol, mode);
      case 3: popOut(symbol); return byMode(symbol, mode);
      case 5: clearHighFlags(symbol); return byMode(symbol, mode);
      default: return 0;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
