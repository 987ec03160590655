// The three selection commands that apply the selection attribute filter:
// the whole drawing, the inside of a polygon and a rectangular zone. Each
// selects or deselects what passes and marks it; a pressed cancel key only
// switches to the variants that do not draw. Clipping texts are redrawn
// at the end so that the masking stays right.
#include <algorithm>
#include <cmath>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/attributes.h"
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/render.h"
#include "RkDB32/extbox.h"
#include "RkEnti32/feet.h"
#include "RkEnti32/region.h"
#include "RkEnti32/vector.h"
#include "RkFind32/hit_tests.h"
#include "RkFind32/select.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "find/find_internal.h"
#include "select/select_internal.h"

using rkfind::firstInList;
using rkfind::nextInList;
using namespace rksel;

namespace {

// Walks the entity list of a drawing and changes the selection state of entities that pass the
// filter and, for two of the commands, a geometric test. A Command carries the drawing, the mode
// and the cancel state through one run: start fills it, clearMarks removes old marks, the walk
// calls change or sysSelSymbol, and redrawClipTexts closes the run. The polygon command tests the
// bounding box first and then the characteristic points of an entity; the zone command works with
// area tests alone. A change that fails ends the walk, yet the closing redraw still runs and the
// command returns 1.
constexpr uint16_t kClipTextCode = 159;
constexpr uint8_t kClipTextOn = 2;
// Applied to x and y separately, not to the distance.
constexpr double kVertexTol = 1e-5;
// Limits both the distance from an edge and the dot product that tells whether the foot lies
// between its ends.
constexpr double kEdgeTol = 1e-6;
// Size of the point buffer; the counts returned by the enumerations are capped so that copying
// never reads beyond it.
constexpr uint16_t kCharPointMax = 100;
// Must equal the class that figureClass in the attribute filter gives to symbols, since it indexes
// the same fig switches.
constexpr int kSymbolClass = 12;

// The state of one command run. Its methods use db and sel without testing them, so start must
// have succeeded first.
struct Command {
  DbCtrl* db;
  SelCtrl* sel;
  int mode;
  bool cancelled = false;

  EntityHndl handle(EntRecord* e) const { return EntityHndl{kHndlOne, db, sel, e, nullptr}; }

  // Passes the const mode, the filter and the display switches.
  bool passes(EntRecord* e) const {
    EntityHndl h = handle(e);
    // In mode 0 sysSelModCheck already drops entities whose selected bit is set, so change mostly
    // meets unselected ones when selecting.
    return sysSelModCheck(e, mode) && sysSelAttrCheck(e, mode) && sysEnthSwitchJudge(&h);
  }

  bool symbolWithMembers(const EntRecord* e) const {
    if (e->kind != kEntSymb) return false;
    SelAttrFilter f;
    sysSelGetSetAttr(&f);
    // Symbols must be switched on as a figure class as well; otherwise the symbol is changed like
    // any single entity.
    return f.fig[kSymbolClass] && f.symbWithMembers;
  }

  // Selects (mode 0) what is not selected or deselects what is; marks it on success.
  // False when the change failed.
  // With byNode the state is whether the entity has a selection node.
  bool change(EntRecord* e, bool byNode = false) {
    EntityHndl h = handle(e);
    int r = 1;
    // The two states can differ: an entity may have a node in the selection list without carrying
    // the selected bit.
    bool on = byNode ? (e->flags & kEntFlagInSelList) != 0 : (e->flags & kEntFlagSelected) != 0;
    if (mode == 0) {
      // An entity already in the wanted state counts as success but gets no mark, so the mark
      // tells what this run really changed.
      if (on) return true;
      r = cancelled ? sysSelPutOnEnti(&h) : tvsSelOnEnti(&h);
    } else {
      if (!on) return true;
      r = cancelled ? sysSelTakeOffEnti(&h) : tvsSelOffEnti(&h);
    }
    if (r) e->flags |= kEntFlagSelMark;
    return r != 0;
  }

  void pollCancel() {
    // Once set, the flag stays for the rest of the run. It does not stop the walk: the remaining
    // entities are still changed, only without drawing.
    if (sysKrnlIsCancelKeyDown()) cancelled = true;
  }

  void clearMarks(uint16_t bits) const {
    for (EntRecord* e = firstInList(db); e; e = nextInList(db, e)) {
      // Unused entries, with kind 0, and erased entities keep their bits.
      if (e->kind && !erased(e)) e->flags &= static_cast<uint16_t>(~bits);
    }
  }

  // Clipping texts of the changed state are drawn again.
  void redrawClipTexts() const {
    for (EntRecord* e = firstInList(db); e; e = nextInList(db, e)) {
      if (!e->kind || erased(e) || !selectable(e)) continue;
      bool sel = (e->flags & kEntFlagSelected) != 0;
      // Mode 0 redraws texts that are now selected, other modes those that are not. The test looks
      // at the state alone, so texts that had it before the run are drawn too.
      if (sel != (mode == 0)) continue;
      EntityHndl h = handle(e);
      if (tvsEnthGetByte(&h, kClipTextCode) == kClipTextOn) sysDbDrawEnt(db, e);
    }
  }
};

bool start(Command* c, DrawingId id, int mode) {
  c->db = id ? sysDbGetCtrlPtr(id) : nullptr;
  c->sel = id ? sysDbGetSelCtrlPtr(id) : nullptr;
  c->mode = mode;
  // A key press left over from earlier would otherwise switch this run to the variants without
  // drawing.
  sysKrnlResetCancelKey();
  return c->db && c->sel;
}

// ---------------------------------------------------------------- characteristic points

bool subEntPoints(SubEntNode* s, std::vector<Vector>* out) {
  auto point = [&](uint16_t n, Vector* v) {
    PointNode* p = sysDbGetSubEntVect(s, n);
    if (!p) return false;
    *v = {p->x, p->y};
    return true;
  };
  auto real = [&](uint16_t n, double* v) {
    RealNode* r = s->reals;
    for (uint16_t i = 0; r && i < n; ++i) r = r->next;
    // The stored count is checked as well as the list, so a value beyond the count is refused even
    // if a node exists there.
    if (!r || n >= s->realCount) return false;
    *v = r->value;
    return true;
  };
  Vector a, b, c;
  Vector four[4];
  switch (s->kind) {
    case kEntLine:
      if (!point(0, &a) || !point(1, &b)) return false;
      out->insert(out->end(), {a, b});
      return true;
    case kEntArc:
    case kEntEarc:
      if (!point(0, &a) || !point(1, &b) || !point(2, &c)) return false;
      out->insert(out->end(), {a, b, c});
      return true;
    // The circle adds four points computed from its centre and radius, but not the centre, unlike
    // a circle that is an entity of its own.
    case kEntCirc: {
      double r;
      if (!point(0, &a) || !real(0, &r)) return false;
      sysVclcCalcCircPnt(four, &a, r, 0.0);
      out->insert(out->end(), four, four + 4);
      return true;
    }
    case kEntOval: {
      double ra, rb, phi;
      if (!point(0, &a) || !real(0, &ra) || !real(1, &rb) || !real(2, &phi)) return false;
      sysVclcCalcOvalPnt(four, &a, ra, rb, phi);
      out->insert(out->end(), four, four + 4);
      return true;
    }
    // Other kinds add no points and are no failure, so they do not keep the region from being
    // selected.
    default: return true;
  }
}

// The points a polygon selection tests; false when they cannot be read.
bool characteristicPoints(const EntityHndl& h, std::vector<Vector>* out) {
  EntRecord* e = h.ent;
  Vector buf[kCharPointMax];
  Vector four[4];
  EntParam p{};
  switch (e->kind) {
    case kEntCirc:
    case kEntHole: {
      if (!tvsEnthGetParam(&h, &p)) return false;
      Vector c = e->kind == kEntCirc ? p.circ.centre : p.hole.centre;
      sysVclcCalcCircPnt(four, &c, e->kind == kEntCirc ? p.circ.radius : p.hole.radius,
                         e->kind == kEntCirc ? 0.0 : p.hole.angle);
      out->push_back(c);
      out->insert(out->end(), four, four + 4);
      return true;
    }
    case kEntOval:
      if (!tvsEnthGetParam(&h, &p)) return false;
      sysVclcCalcOvalPnt(four, &p.oval.centre, p.oval.longRadius, p.oval.shortRadius, p.oval.axisAngle);
      out->push_back(p.oval.centre);
      out->insert(out->end(), four, four + 4);
      return true;
    default: break;
  }
  uint16_t n = 0;
  // Dimensions have their own enumeration with a smaller limit; other kinds share the general one.
  if (e->kind >= kEntFirstDimension && e->kind <= kEntLastDimension) {
    n = std::min<uint16_t>(tvsEnthGetDimnEnumExPoints(&h, buf, kRkDimnExPointMax, 0), kRkDimnExPointMax);
  } else {
    n = std::min<uint16_t>(tvsEnthGetEnumPoints(&h, buf, kCharPointMax), kCharPointMax);
  }
  out->insert(out->end(), buf, buf + n);
  // Regions are judged by the points of their boundary parts in addition to their own; one
  // unreadable part makes the whole region unreadable.
  if (e->kind == kEntFill || e->kind == kEntPaint) {
    SubEntNode* s = e->subs;
    for (uint16_t i = 0; s && i < e->subCount; ++i, s = s->next) {
      if (!subEntPoints(s, out)) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- point in polygon

// The polygon is closed: its last point equals its first.
bool pointInPolygon(Vector q, const std::vector<Vector>& poly) {
  if (poly.size() < 2) return false;
  // Points on the border count as inside. Corners and edges are therefore settled by tolerance
  // before the area test is asked.
  for (const Vector& v : poly) {
    if (std::fabs(v.x - q.x) < kVertexTol && std::fabs(v.y - q.y) < kVertexTol) return true;
  }
  for (size_t i = 0; i + 1 < poly.size(); ++i) {
    Vector foot;
    double d = tvsVclcPerLin(&poly[i], &poly[i + 1], &q, &foot);
    // The dot product is negative when the foot lies between the ends. For the edge (0,0)-(10,0),
    // a point at (4,0) gives -4 * 6 = -24 and is on it; one at (12,0) gives -12 * -2 = 24 and is
    // beyond it.
    double dot = (poly[i].x - foot.x) * (poly[i + 1].x - foot.x) + (poly[i].y - foot.y) * (poly[i + 1].y - foot.y);
    if (std::fabs(d) < kEdgeTol && dot <= kEdgeTol) return true;
  }
  auto* table = static_cast<SubYdat*>(sysKrnlGlobalAllocPtr(66, sizeof(SubYdat) * poly.size()));
  // Without memory the point counts as outside, so the entity is left unchanged.
  if (!table) return false;
  uint16_t count = 0;
  // Each edge goes into the table as a line, with the tested point as reference. Four corners make
  // five stored points and four edges, so the table is large enough.
  for (size_t i = 0; i + 1 < poly.size(); ++i) {
    FigRec fig{};
    fig.kind = kEntLine;
    fig.line = {poly[i], poly[i + 1]};
    sysPopinEntToTeTable(&fig, &count, &q, 0.0, table);
  }
  int in = sysPopinCheckAreaIn(table, count);
  sysKrnlGlobalFreePtr(table);
  return in != 0;
}

bool allInside(const EntityHndl& h, const std::vector<Vector>& poly) {
  std::vector<Vector> pts;
  // Unreadable points count as not inside. An entity that has no points passes, which leaves the
  // decision to the box test made before.
  if (!characteristicPoints(h, &pts)) return false;
  for (const Vector& v : pts) {
    if (!pointInPolygon(v, poly)) return false;
  }
  return true;
}

bool boxInside(Command& c, EntRecord* e, Vector min, Vector max) {
  // No copy of the box is wanted, but the call has to come first: the inclusion test receives only
  // the entity and the limits, not the drawing.
  sysDbGetEntExtBox(c.db, nullptr, e);
  return sysFindChkAreaInclude(e, min, max) != 0;
}

}  // namespace

RK_API int sysSelAttrAll(DrawingId id, int mode) {
  Command c{};
  if (!start(&c, id, mode)) return 0;
  // Only this command also clears the temporary mark; the other two leave it alone.
  c.clearMarks(kEntFlagSelMark | kEntFlagTempMark);
  for (EntRecord* e = firstInList(c.db); e; e = nextInList(c.db, e)) {
    if (!e->kind || erased(e) || !c.passes(e)) continue;
    if (c.symbolWithMembers(e)) {
      EntityHndl h = c.handle(e);
      sysSelSymbol(&h, mode);
    } else {
      // The node decides here instead of the selected bit, so when deselecting, an entity without
      // a node is skipped.
      if (!c.change(e, true)) break;
    }
    c.pollCancel();
  }
  c.redrawClipTexts();
  return 1;
}

RK_API int sysSelAttrMpnt(DrawingId id, const Vector* points, int count, int mode) {
  Command c{};
  if (!start(&c, id, mode) || !points || count < 1) return 0;
  Vector min = points[0], max = points[0];
  for (int i = 1; i < count; ++i) {
    min = {std::fmin(min.x, points[i].x), std::fmin(min.y, points[i].y)};
    max = {std::fmax(max.x, points[i].x), std::fmax(max.y, points[i].y)};
  }
  // The polygon is closed in a copy of its own: the caller's array holds
  // only the points it passed.
  std::vector<Vector> poly;
  bool degenerate = false;
  if (count == 2) {
    degenerate = sysVclcCheckEquPnt(&points[0], &points[1]) != 0;
    // Two points are opposite corners of a rectangle: (2,8) and (6,3) give (2,3), (6,3), (6,8),
    // (2,8) and again (2,3).
    if (!degenerate) poly = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}, {min.x, min.y}};
  } else {
    poly.assign(points, points + count);
    poly.push_back(points[0]);
  }
  auto inside = [&](EntRecord* e) {
    if (!boxInside(c, e, min, max)) return false;
    // Two equal points leave the polygon empty, and then the box test alone decides.
    return degenerate || allInside(c.handle(e), poly);
  };
  c.clearMarks(kEntFlagSelMark);
  for (EntRecord* e = firstInList(c.db); e; e = nextInList(c.db, e)) {
    if (!e->kind || erased(e) || !c.passes(e) || !inside(e)) continue;
    if (c.symbolWithMembers(e)) {
      bool all = true;
      // A symbol is taken only as a whole: one member outside leaves it unchanged. A symbol
      // without members needs only to be inside itself.
      for (EntRecord* m : symbolMembers(c.db, e)) all = all && inside(m);
      if (!all) continue;
      EntityHndl h = c.handle(e);
      sysSelSymbol(&h, mode);
    } else if (!c.change(e)) {
      break;
    }
    c.pollCancel();
  }
  c.redrawClipTexts();
  return 1;
}

RK_API int sysSelAttrZone(DrawingId id, Vector corner1, Vector corner2, int mode, int zoneKind) {
  Command c{};
  if (!start(&c, id, mode)) return 0;
  // The corners may come in any order.
  Vector min{std::fmin(corner1.x, corner2.x), std::fmin(corner1.y, corner2.y)};
  Vector max{std::fmax(corner1.x, corner2.x), std::fmax(corner1.y, corner2.y)};
  c.clearMarks(kEntFlagSelMark);
  for (EntRecord* e = firstInList(c.db); e; e = nextInList(c.db, e)) {
    if (!e->kind || erased(e) || !c.passes(e)) continue;
    // A break inside the switch leaves only the switch, so a failed change is carried out to the
    // loop through this flag.
    bool ok = true;
    switch (zoneKind) {
      // Kind 1 takes what lies wholly inside, 2 what the crossing test accepts, 3 what it rejects,
      // and 4 what is not wholly inside. Another value changes nothing, and the command still
      // returns 1.
      case 1:
        if (!boxInside(c, e, min, max)) break;
        if (c.symbolWithMembers(e)) {
          bool all = true;
          for (EntRecord* m : symbolMembers(c.db, e)) all = all && boxInside(c, m, min, max);
          // An incomplete symbol is passed over without ending the walk, since ok stays true.
          if (all) {
            EntityHndl h = c.handle(e);
            sysSelSymbol(&h, mode);
          }
        } else {
          ok = c.change(e);
        }
        break;
      case 2:
        // Kinds 2 and 3 change a symbol like any other entity, without looking at its members.
        if (sysFindChkAreaCross(c.db, e, min, max)) ok = c.change(e);
        break;
      case 3:
        if (!sysFindChkAreaCross(c.db, e, min, max)) ok = c.change(e);
        break;
      case 4:
        if (boxInside(c, e, min, max)) break;
        ok = c.change(e);
        // Here the symbol is changed first and its members follow through sysSelSymbol, with no
        // test of where they lie.
        if (ok && c.symbolWithMembers(e)) {
          EntityHndl h = c.handle(e);
          sysSelSymbol(&h, mode);
        }
        break;
      default: break;
    }
    if (!ok) break;
    c.pollCancel();
  }
  c.redrawClipTexts();
  return 1;
}
