// The draw and erase dispatchers: the drawer of each kind wrapped with the
// pen of the entity's state and the overlays that belong to an entity
// (parameter marks, part-switch figures, snap points); the selected stroke
// of a selection node and the part-switch figure.
#include "DB/process_values.h"
#include "RkDB32/colours.h"
#include "RkDB32/dimension_draw.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/text_draw.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "render/entity_draw.h"
#include "render/vgdi_caller_options.h"

namespace {

constexpr uint8_t kColorSelected = 25;
constexpr uint8_t kColorMarked = 26;
constexpr uint8_t kLineTypeSolid = 1;
constexpr uint16_t kFlagMarked = 0x0200;
// Kinds 31, 32 and 33 are accepted by the draw and produce nothing: drawerOf gives them
// dbDrawNothing rather than null, and dbDrawEntity sets no pen for them.
constexpr uint8_t kFirstReserved = 31;
constexpr uint8_t kLastReserved = 33;

constexpr bool reserved(uint8_t kind) { return kind >= kFirstReserved && kind <= kLastReserved; }

// An explicit case wins over the reserved range. Null means the kind has no drawer, which is not
// an error: dbDrawEntity goes straight on to the overlays, and dbEraseEntity returns 1 at once.
constexpr EntityDrawer drawerOf(uint8_t kind) {
  switch (kind) {
    case kEntLine: return dbDrawLine;
    case kEntPont: return dbDrawPont;
    case kEntCirc: return dbDrawCirc;
    case kEntArc: return dbDrawArc;
    case kEntOval: return dbDrawOval;
    case kEntEarc: return dbDrawEarc;
    case kEntHole: return dbDrawHole;
    case kEntSpln: return dbDrawSpln;
    case kEntPaint: return dbDrawPaint;
    case kEntSymb: return dbDrawSymb;
    case kEntRsym: return dbDrawRsym;
    case kEntRpict: return dbDrawRpict;
    case kEntShet: return dbDrawShet;
    case kEntFill: return dbDrawFill;
    case kEntParaml: return dbDrawParaml;
    case kEntParamr: return dbDrawParamr;
    case kEntPlst: return dbDrawPlst;
    case kEntWinObj: return dbDrawWinObj;
    case kEntAtex: return dbDrawAtex;
    case kEntSytx: return dbDrawSytx;
    case kEntDiml: return dbDrawDiml;
    case kEntDima: return dbDrawDima;
    case kEntDimo: return dbDrawDimo;
    case kEntDimr: return dbDrawDimr;
    case kEntDimb: return dbDrawDimb;
    case kEntDimd: return dbDrawDimd;
    case kEntDimc: return dbDrawDimc;
    case kEntDimk: return dbDrawDimk;
    case kEntDims: return dbDrawDims;
    case kEntLlin: return dbDrawLlin;
    case kEntLtex: return dbDrawLtex;
    case kEntBaln: return dbDrawBaln;
    case kEntMakr: return dbDrawMakr;
    default: return reserved(kind) ? dbDrawNothing : nullptr;
  }
}

// Made when the library is loaded: every entity drawn looks its kind up
// here, with no first-use check.
struct DrawerTable {
  // One slot for each value a uint8_t can hold, so dbKindDrawer can index with any kind without a
  // bounds check.
  EntityDrawer byKind[256] = {};
  constexpr DrawerTable() {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int k = 0; k < 256; ++k) byKind[k] = drawerOf(static_cast<uint8_t>(k));
  }
};
constexpr DrawerTable kDrawers;

bool wantsParamMarks(const EntRecord* ent) { return dbShownParamDispNo() != 0 && ent->paramDistCount != 0; }

// The caller passes erase explicitly because dbEraseEntity has already put the entity's flags back
// when it gets here. With the switch off the current pen is left alone.
void snapPoints(HWND window, DbCtrl* db, EntRecord* ent, bool erase) {
  if (!dbDrawSwitches().snapPoints) return;
  bool erased = erase || (ent->flags & kEntFlagErased);
  dbSetPlainPen(0, erased ? kColorBackground : kColorInverse, kLineTypeSolid);
  dbDrawEntExPoints(window, db, ent);
}

// Draws the figure of either part switch that is active on this entity. The figure routine takes a
// non-const pointer, so it is handed a copy and the stored switch stays as it was. Its result is
// ignored: a figure that fails does not fail the entity.
void partSwitches(HWND window, EntRecord* ent) {
  for (int which = 0; which < 2; ++which) {
    const PartSwitch& set = rkdb::partSwitch(which);
    if (!set.active || !set.entity || set.entity->ent != ent) continue;
    PartSwitch drawn = set;
    sysDbDrawPartSwFigure(window, &drawn);
  }
}

// The pen of a selected stroke, the entity's own otherwise.
void basicPen(DbCtrl* db, EntRecord* ent, const SelNode* node) {
  // The entity's flag and the node's kind must agree. A whole-selection node of an entity flagged
  // only as part selected matches neither test and is drawn with the entity's own pen.
  bool part = (ent->flags & kEntFlagPartSelected) && node->selKind == kSelKindPart;
  bool whole = (ent->flags & kEntFlagSelected) && node->selKind == kSelKindWhole;
  if (!part && !whole) {
    dbSetEntPen(db, ent, 1);
    return;
  }
  // A virtual entity takes pen 0 and the drawing's cline type in place of its own pen and line
  // type; sysDbDrawPartSwFigure follows the same rule.
  bool isVirtual = (ent->flags & kEntFlagVirtual) != 0;
  dbSetPlainPen(isVirtual ? 0 : ent->pen1, kColorSelected, isVirtual ? db->environment.clineType : ent->lineType);
}

// Follows index links from n, so index 0 gives n itself; a chain that ends early gives null.
template <class Node>
Node* nth(Node* n, int index) {
  for (int i = 0; n && i < index; ++i) n = n->next;
  return n;
}

// Both the stored count and the chain are checked, so a count larger than the chain still ends in
// false. On false, out is not written.
bool nodePoint(const SelNode* node, int i, Vector* out) {
  PointNode* p = i < node->pointCount ? nth(node->points, i) : nullptr;
  if (!p) return false;
  *out = {p->x, p->y};
  return true;
}
bool nodeReal(const SelNode* node, int i, double* out) {
  RealNode* r = i < node->realCount ? nth(node->reals, i) : nullptr;
  if (!r) return false;
  *out = r->value;
  return true;
}
// A node without integers gives direction 0.
uint8_t nodeDirection(const SelNode* node) { return node->intCount && node->ints ? rkIntByte(node->ints, 0) : 0; }

// The node's own geometry: the selected stroke of the entity.
int basicGeometry(const SelNode* node, uint8_t kind) {
  // The node's kind chooses the shape and the node's points and reals supply it; the entity record
  // is not read. A node lacking a value it needs, or of a kind not listed, returns 1: it is
  // skipped, and the walk over the selection goes on.
  Vector c, a, b;
  double r, r2, rot;
  switch (kind) {
    case kEntLine:
      if (!nodePoint(node, 0, &a) || !nodePoint(node, 1, &b)) return 1;
      return sysVgdiDrawLine(&a, &b);
    case kEntCirc: case kEntHole: case kEntArc:
      if (!nodePoint(node, 0, &c) || !nodeReal(node, 0, &r)) return 1;
      // Point 0 is the centre, points 1 and 2 are the ends. A circle node with one point is drawn
      // as a full circle and one with three as the arc between its ends; with two, the read of
      // point 2 fails and nothing is drawn. An arc is never drawn as a full circle.
      if (kind != kEntArc && node->pointCount < 2) return sysVgdiDrawCirc(&c, r);
      if (!nodePoint(node, 1, &a) || !nodePoint(node, 2, &b)) return 1;
      return dbEmitArc(c, a, b, r, nodeDirection(node));
    case kEntOval: case kEntEarc:
      if (!nodePoint(node, 0, &c) || !nodeReal(node, 0, &r) || !nodeReal(node, 1, &r2) || !nodeReal(node, 2, &rot)) {
        return 1;
      }
      // Same rule as for circles: only an oval node without end points is drawn whole.
      if (kind == kEntOval && node->pointCount < 2) return sysVgdiDrawOval(&c, r, r2, rot);
      if (!nodePoint(node, 1, &a) || !nodePoint(node, 2, &b)) return 1;
      return dbEmitEarc(c, a, b, r, r2, rot, nodeDirection(node));
    default: return 1;
  }
}

// A line or a sheet side: the stretch between the switch's two points.
int dbDrawPartLine(const PartSwitch* set) {
  sysVgdiDrawLine(&set->first, &set->second);
  return 1;
}

// A circle or arc: the arc of its own circle from the switch's first point
// to its second.
int dbDrawPartArc(EntRecord* ent, const PartSwitch* set) {
  // Centre and radius come from the entity's record, only the two ends from the switch. If either
  // cannot be read nothing is drawn, and the result is still 1.
  Vector c;
  double r;
  if (dbReadPoint(ent, 0, &c) && dbReadReal(ent, 0, &r)) sysVgdiDrawArc(&c, &set->first, &set->second, r);
  return 1;
}

}  // namespace

EntityDrawer dbKindDrawer(uint8_t kind) { return kDrawers.byKind[kind]; }

int dbDrawEntity(HWND window, DbCtrl* db, EntRecord* ent) {
  if (EntityDrawer drawer = dbKindDrawer(ent->kind)) {
    // The pen is taken all the same: the next entity may keep its colour.
    if (!reserved(ent->kind)) dbSetEntPen(db, ent, 1);
    if (!drawer(window, db, ent)) return 0;
  }
  // Overlays come after the body because each sets its own pen, which would otherwise replace the
  // entity's pen before its drawer ran.
  if (wantsParamMarks(ent)) {
    dbSetParamPen(ent, (ent->flags & kEntFlagErased) ? 0 : 1);
    if (!dbDrawParamMarks(window, db, ent)) return 0;
  }
  partSwitches(window, ent);
  snapPoints(window, db, ent, false);
  return 1;
}

int dbEraseEntity(HWND window, DbCtrl* db, EntRecord* ent) {
  EntityDrawer drawer = dbKindDrawer(ent->kind);
  if (!drawer) return 1;
  uint16_t saved = ent->flags;
  // The erased flag is raised only for the pen choice and the drawer, so both treat the entity as
  // erased. Restoring the saved word, rather than clearing the bit, keeps the flag on an entity
  // that was already erased.
  ent->flags |= kEntFlagErased;
  dbSetEntPen(db, ent, 1);
  int result = drawer(window, db, ent);
  ent->flags = saved;
  // The flags are back to normal here, so the erasing pen is asked for with a plain 0 instead of
  // being derived from them.
  if (result && wantsParamMarks(ent)) {
    dbSetParamPen(ent, 0);
    if (!dbDrawParamMarks(window, db, ent)) return 0;
  }
  snapPoints(window, db, ent, true);
  return result;
}

// A null node counts as drawn. The pen is set before the visibility test, so it changes even when
// the part is not shown.
int dbDrawBasicEnt(HWND, DbCtrl* db, EntRecord* ent, SelNode* node) {
  if (!node) return 1;
  basicPen(db, ent, node);
  if (!dbPartShown(db, ent)) return 1;
  return basicGeometry(node, node->kind) ? 1 : 0;
}

// An entity can have several nodes, one for each selected stroke, so the walk does not stop at the
// first match. It ends at lastUsed, even if the chain continues beyond it.
int dbDrawPartSelection(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!(ent->flags & kEntFlagPartSelected) || (ent->flags & kEntFlagErased)) return 1;
  SelCtrl* sel = sysDbGetSelCtrlPtr(db->id);
  if (!sel || !sel->nodes.lastUsed) return 1;
  for (SelNode* n = sel->nodes.first; n; n = n->next) {
    if (n->entity == ent && !dbDrawBasicEnt(window, db, ent, n)) return 0;
    if (n == sel->nodes.lastUsed) break;
  }
  return 1;
}

// Returns 0 only for an incomplete switch; a hidden part, or a kind without a figure, returns 1.
RK_API int sysDbDrawPartSwFigure(HWND, PartSwitch* set) {
  if (!set || !set->entity || !set->entity->ent || !set->entity->db) return 0;
  DbCtrl* db = set->entity->db;
  EntRecord* ent = set->entity->ent;
  // Without highlight the stretch is drawn in the background colour, which blanks it. With
  // highlight it takes the selected colour, except on a marked sheet, which takes the marked
  // colour, or the background once erased.
  uint8_t colour = kColorBackground;
  if (set->highlight) {
    colour = kColorSelected;
    if (ent->kind == kEntShet && (ent->flags & kFlagMarked)) {
      colour = (ent->flags & kEntFlagErased) ? kColorBackground : kColorMarked;
    }
  }
  // A sheet keeps its own pen and line type even when its virtual flag is set.
  bool isVirtual = (ent->flags & kEntFlagVirtual) && ent->kind != kEntShet;
  dbSetPlainPen(isVirtual ? 0 : ent->pen1, colour, isVirtual ? db->environment.clineType : ent->lineType);
  if (!dbPartShown(db, ent)) return 1;
  if (ent->kind == kEntLine || ent->kind == kEntShet) return dbDrawPartLine(set);
  if (ent->kind == kEntCirc || ent->kind == kEntArc) return dbDrawPartArc(ent, set);
  return 1;
}
