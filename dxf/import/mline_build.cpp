// The build of the collected MLINEs at OBJECTS: each one a native symbol
// SMLN0001, ... whose members are its elements (the path moved sideways by
// each element's offset, ends on the cap lines, mitred at the vertices),
// its caps, its fill (a paint around the outline the geometry kernel
// traces in the drawing's first window) and its joints.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RkDB32/attributes.h"
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/put.h"
#include "RkDXF32/import_blocks.h"
#include "RkEnti32/outline.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "RkSys32/windows.h"
#include "entity_put.h"
#include "import_internal.h"

namespace {

using namespace rk::dxfimport;

constexpr double kTiny = 1e-12;        // an offset, side or crossing that counts as none
constexpr double kViewMargin = 0.1;    // the fill's view: the lines' box grown by this on each side
constexpr uint16_t kVirtualMark = 2;   // attribute 107: virtual
constexpr uint16_t kRealMark = 1;      // attribute 107: real
constexpr uint16_t kRealVirtualCode = 107;

// ---------------------------------------------------------------- plane helpers
Vector plus(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
Vector minus(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
Vector times(Vector v, double k) { return {v.x * k, v.y * k}; }
Vector middle(Vector a, Vector b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double cross(Vector a, Vector b) { return a.x * b.y - a.y * b.x; }
double dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y; }
double length(Vector v) { return std::hypot(v.x, v.y); }
Vector leftNormal(Vector u) { return {-u.y, u.x}; }
Vector turned(Vector v, double degrees) {
  double t = degrees * kPi / 180, c = std::cos(t), s = std::sin(t);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vector unit(Vector v) {
  double l = length(v);
  return l < kTiny ? Vector{0, 0} : times(v, 1 / l);
}
bool samePoint(Vector a, Vector b) {
  return std::fabs(a.x - b.x) < kRkEqualPointTol && std::fabs(a.y - b.y) < kRkEqualPointTol;
}

// The crossing of the lines p + s u and q + t w; false when they are parallel.
bool crossing(Vector p, Vector u, Vector q, Vector w, Vector* out) {
  double d = cross(u, w);
  if (!(std::fabs(d) > kTiny * length(u) * length(w))) return false;
  *out = plus(p, times(u, cross(minus(q, p), w) / d));
  return true;
}

// ---------------------------------------------------------------- the path
struct Segment {
  Vector a, b;
};

struct Path {
  std::vector<Vector> v;    // the vertices
  bool closed = false;
  std::vector<Vector> dir;  // unit direction per segment (a neighbour's for one of no length)
  Vector startCap{}, endCap{};  // directions of the cap lines of an open path
  double side = 1;              // +1 a positive offset runs left of the travel, -1 right
  size_t segments() const { return dir.size(); }
};

Path pathOf(const DxfMline& m, const DxfMlineStyle* s) {
  Path p;
  p.v.assign(m.vertices, m.vertices + m.vertexCount);
  p.closed = m.closed != 0;
  p.side = m.side < 0 ? -1 : 1;
  size_t n = p.v.size(), count = p.closed ? n : n - 1;
  p.dir.resize(count);
  for (size_t i = 0; i < count; i++) p.dir[i] = unit(minus(p.v[(i + 1) % n], p.v[i]));
  for (size_t i = 1; i < count; i++)
    if (length(p.dir[i]) == 0) p.dir[i] = p.dir[i - 1];
  for (size_t i = count; i-- > 1;)
    if (length(p.dir[i - 1]) == 0) p.dir[i - 1] = p.dir[i];
  if (s && count > 0) {
    p.startCap = turned(p.dir[0], s->startAngle);
    p.endCap = turned(p.dir[count - 1], s->endAngle);
  }
  return p;
}

// +1 when an element at offset d runs left of the travel, -1 right. The
// side of a positive offset was decided when the MLINE was read (where
// (x0 + d, y0 + d) lies beside the first segment); a negative offset runs
// on the other side, also where that point lies on the line, so that
// opposite offsets never meet on one side.
double sideOf(const Path& p, double d) { return d > 0 ? p.side : -p.side; }

void mitre(Segment& e, Segment& f) {
  if (samePoint(e.a, e.b) || samePoint(f.a, f.b)) return;
  Vector x{};
  if (crossing(e.a, minus(e.b, e.a), f.a, minus(f.b, f.a), &x)) e.b = f.a = x;
}

// The segments of the element at offset d: moved sideways, ends on the cap
// lines, mitred. Where two lines do not cross the segment keeps its end.
std::vector<Segment> elementSegments(const Path& p, double d) {
  size_t n = p.v.size(), count = p.segments();
  std::vector<Segment> segs(count);
  double side = std::fabs(d) < kTiny ? 0 : sideOf(p, d);
  for (size_t i = 0; i < count; i++) {
    Vector off = times(leftNormal(p.dir[i]), side * std::fabs(d));
    segs[i] = {plus(p.v[i], off), plus(p.v[(i + 1) % n], off)};
  }
  if (!p.closed && d != 0) {
    Vector x{};
    if (crossing(segs[0].a, p.dir[0], p.v[0], p.startCap, &x)) segs[0].a = x;
    if (crossing(segs[count - 1].b, p.dir[count - 1], p.v[n - 1], p.endCap, &x)) segs[count - 1].b = x;
  }
  if (n > 2) {
    size_t junctions = p.closed ? count : count - 1;
    for (size_t j = 0; j < junctions; j++) mitre(segs[j], segs[(j + 1) % count]);
  }
  return segs;
}

// What caps and joints need of an outermost element.
struct Ends {
  Vector first{}, firstDir{};  // first point and the direction into the body
  Vector last{}, lastDir{};    // last point and the direction into the body
  std::vector<Vector> joints;  // the element's point at each joint
};

Ends endsOf(const Path& p, const std::vector<Segment>& segs, bool joints) {
  size_t count = segs.size();
  Ends e{segs[0].a, p.dir[0], segs[count - 1].b, times(p.dir[count - 1], -1), {}};
  if (joints && p.v.size() > 2) {
    if (p.closed)
      for (size_t k = 0; k < count; k++) e.joints.push_back(segs[(k + count - 1) % count].b);
    else
      for (size_t j = 0; j + 1 < count; j++) e.joints.push_back(segs[j].b);
  }
  return e;
}

// ---------------------------------------------------------------- members
EntRecord* lastEntity(DrawingId id) {
  EntityHndl h{};
  return tvsEnthGetLast(id, &h) ? h.ent : nullptr;
}

void setMark(DrawingId id, EntRecord* e, uint8_t mark) {
  EntityHndl h = enthMakeHandle(sysDbGetCtrlPtr(id), e);
  tvsEnthSetByte(&h, kRealVirtualCode, mark);
}

struct Build {
  DrawingId id;
  const DxfMline& m;
  const DxfMlineStyle& s;
  DxfCvPrm* prm;
  Path path;
  bool fill;
  ExtBox box = kRkEmptyExtBox;           // what the members span, for the fill's view
  std::vector<EntRecord*> temporary;     // caps that only close the fill's outline
};

void widen(Build& b, Vector p) {
  b.box.minX = std::fmin(b.box.minX, p.x);
  b.box.minY = std::fmin(b.box.minY, p.y);
  b.box.maxX = std::fmax(b.box.maxX, p.x);
  b.box.maxY = std::fmax(b.box.maxY, p.y);
}

// A member line, marked; `made` gets the entity (null when none was made).
int memberLine(Build& b, const DxfEntAttr& style, Vector p, Vector q, uint8_t mark, EntRecord** made = nullptr) {
  Attr a{};
  if (!dxfMakeAttr(&style, &a, b.prm)) return 0;
  EntRecord* before = lastEntity(b.id);
  if (!dxfPutLine(b.id, a, &identityXform(), p, q)) return 0;
  EntRecord* after = lastEntity(b.id);
  EntRecord* e = after != before ? after : nullptr;
  if (e) {
    setMark(b.id, e, mark);
    widen(b, p), widen(b, q);
  }
  if (made) *made = e;
  return 1;
}

int memberArc(Build& b, const DxfEntAttr& style, Vector c, Vector p, Vector q, double r, uint8_t direction) {
  Attr a{};
  return dxfMakeAttr(&style, &a, b.prm) && dxfPutArc(b.id, a, &identityXform(), c, p, q, r, direction);
}

DxfEntAttr styleOf(const DxfMline& m, uint16_t lineType, uint16_t color) {
  DxfEntAttr a{};
  dxfResolveLayer(&a, m.layerName);
  dxfApplyStyle(&a, lineType, color, -3);
  return a;
}

// ---------------------------------------------------------------- caps and joints
// The outermost elements' styles as caps and joints draw them.
struct OuterStyles {
  DxfEntAttr low, high;  // smallest- and largest-offset element, with the caps' line type
};

// The half circle on a and b as its diameter, bulging away from the body.
int roundCap(Build& b, const OuterStyles& o, Vector a, Vector q, Vector body) {
  if (samePoint(a, q)) return 1;
  Vector c = middle(a, q);
  double r = length(minus(q, a)) / 2;
  Vector n = leftNormal(unit(minus(q, a)));
  if (dot(n, body) > 0) n = times(n, -1);
  Vector top = plus(c, times(n, r));
  uint8_t direction = cross(minus(a, c), minus(top, c)) > 0 ? 1 : 0;
  widen(b, top);
  return memberArc(b, o.low, c, a, top, r, direction) && memberArc(b, o.high, c, top, q, r, direction);
}

// The straight cap from a to q in two halves; `kept` holds what it made.
int squareCap(Build& b, const OuterStyles& o, Vector a, Vector q, uint8_t mark, std::vector<EntRecord*>* kept) {
  Vector c = middle(a, q);
  EntRecord *first = nullptr, *second = nullptr;
  if (!memberLine(b, o.low, a, c, mark, &first) || !memberLine(b, o.high, c, q, mark, &second)) return 0;
  for (EntRecord* e : {first, second})
    if (e && kept) kept->push_back(e);
  return 1;
}

int dxfPutMlineCap(Build& b, const OuterStyles& o, const Ends& low, const Ends& high, bool start) {
  uint16_t flags = b.s.flags;
  bool round = flags & (start ? kDxfMlineStartRound : kDxfMlineEndRound);
  bool square = flags & (start ? kDxfMlineStartSquare | kDxfMlineStartInner : kDxfMlineEndSquare | kDxfMlineEndInner);
  Vector a = start ? low.first : low.last, q = start ? high.first : high.last;
  Vector body = start ? low.firstDir : low.lastDir;
  if (round && !roundCap(b, o, a, q, body)) return 0;
  if (square) return squareCap(b, o, a, q, round ? kVirtualMark : kRealMark, nullptr);
  // A fill's outline must close: a side without a cap gets one until the fill is made.
  if (b.fill && !round) return squareCap(b, o, a, q, kRealMark, &b.temporary);
  return 1;
}

int joints(Build& b, const OuterStyles& o, const Ends& low, const Ends& high) {
  for (size_t k = 0; k < low.joints.size() && k < high.joints.size(); k++)
    if (!squareCap(b, o, low.joints[k], high.joints[k], kRealMark, nullptr)) return 0;
  return 1;
}

// ---------------------------------------------------------------- fill
// The view of the drawing's first window while the outline is traced: the
// members' box grown on each side, so that the outline lies inside it.
bool showBox(DrawWindowRecord* w, const ExtBox& box) {
  double width = box.maxX - box.minX, height = box.maxY - box.minY;
  if (!(width > 0 || height > 0)) return false;
  double minX, minY, maxX, maxY;
  if (!tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY)) return false;
  double wide = width * (1 + 2 * kViewMargin), high = height * (1 + 2 * kViewMargin);
  double fx = wide > 0 ? (maxX - minX) / wide : 0, fy = high > 0 ? (maxY - minY) / high : 0;
  double factor = fx > 0 && fy > 0 ? std::fmin(fx, fy) : std::fmax(fx, fy);
  tvsWndSaveLastView(w);
  tvsWndSetViewLogCenter(w, (box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
  tvsWndSetViewScale(w, factor);
  return true;
}

// The traced elements as the paint's boundary.
struct Boundary {
  std::vector<LineParam> lines;
  std::vector<CircParam> circles;
  std::vector<ArcParam> arcs;
  std::vector<BoundaryElement> elements;
};

void boundaryOf(const SubEnt* traced, uint16_t count, Boundary* out) {
  out->lines.reserve(count), out->circles.reserve(count), out->arcs.reserve(count);
  for (uint16_t i = 0; i < count; i++) {
    const SubEnt& e = traced[i];
    switch (e.kind) {
      case kEntLine:
        out->lines.push_back({e.line.start, e.line.end});
        out->elements.push_back({kEntLine, &out->lines.back()});
        break;
      case kEntCirc:
        out->circles.push_back({e.circle.centre, e.circle.quadrant[0].x - e.circle.centre.x});
        out->elements.push_back({kEntCirc, &out->circles.back()});
        break;
      case kEntArc:
        out->arcs.push_back({e.arc.centre, e.arc.start, e.arc.end, e.arc.radius,
                             static_cast<uint8_t>(e.arc.direction >= 0 ? 1 : 0)});
        out->elements.push_back({kEntArc, &out->arcs.back()});
        break;
      default: break;
    }
  }
}

int dxfPutMlineFill(Build& b, Vector seed) {
  auto* w = reinterpret_cast<DrawWindowRecord*>(tvsDbGetFirstWindow(b.id));
  if (!w || !showBox(w, b.box)) return 1;
  std::vector<SubEnt> traced(kDxfOutlineEdges);
  std::vector<EntRecord*> entities(kDxfOutlineEdges);
  uint16_t count = 0, mark = 0;
  uint8_t stepped = 1;
  int16_t sense = 1;
  sysOtlinSetConstMode(kOtlinConstReal);
  int r = sysOtlinOutLineAuto(w, &seed, traced.data(), &count, entities.data(), 0, &stepped, &sense, &mark,
                              kDxfOutlineEdges);
  tvsWndRestoreLastView(w, 0);
  if (r != 1 || count == 0) return 1;  // no outline: the MLINE stays unfilled
  Boundary boundary;
  boundaryOf(traced.data(), count < kDxfOutlineEdges ? count : kDxfOutlineEdges, &boundary);
  if (boundary.elements.empty()) return 1;
  DxfEntAttr style = styleOf(b.m, 255, dxfColorMapNumber(b.s.fillColor));
  Attr a{};
  if (!dxfMakeAttr(&style, &a, b.prm)) return 0;
  PaintParam pp{static_cast<uint16_t>(boundary.elements.size()), boundary.elements.data()};
  DbCtrl* db = nullptr;
  EntRecord* ent = nullptr;
  return sysDbPutPaint(b.id, &pp, &a, &db, &ent) == 1 && dxfAfterPut(b.id) ? 1 : 0;
}

void deleteTemporary(Build& b) {
  DbCtrl* db = sysDbGetCtrlPtr(b.id);
  for (EntRecord* e : b.temporary) {
    EntityHndl h = enthMakeHandle(db, e);
    sysEnthDelEnt(&h);
  }
}

// ---------------------------------------------------------------- one MLINE
// The smallest and largest element offsets, first in style order on a tie.
void outermost(const DxfMlineStyle& s, uint16_t* low, uint16_t* high) {
  *low = *high = 0;
  for (uint16_t k = 1; k < s.elementCount; k++) {
    if (s.elements[k].offset < s.elements[*low].offset) *low = k;
    if (s.elements[k].offset > s.elements[*high].offset) *high = k;
  }
}

int buildElements(Build& b) {
  const DxfMlineStyle& s = b.s;
  uint16_t lowIndex = 0, highIndex = 0;
  outermost(s, &lowIndex, &highIndex);
  double lowOffset = s.elements[lowIndex].offset, highOffset = s.elements[highIndex].offset;
  bool wantJoints = (s.flags & kDxfMlineJoints) != 0;
  Ends low, high;
  uint16_t capLineType = 255;
  for (uint16_t k = 0; k < s.elementCount; k++) {
    const DxfMlineElement& e = s.elements[k];
    bool outer = e.offset == lowOffset || e.offset == highOffset;
    std::vector<Segment> segs = elementSegments(b.path, b.m.scale * e.offset);
    DxfEntAttr style = styleOf(b.m, e.lineType, e.color);
    uint8_t mark = b.fill && outer ? kRealMark : kVirtualMark;
    for (const Segment& g : segs)
      if (!memberLine(b, style, g.a, g.b, mark)) return 0;
    if (e.offset == lowOffset) low = endsOf(b.path, segs, wantJoints);
    if (e.offset == highOffset) high = endsOf(b.path, segs, wantJoints);
    capLineType = style.lineType;
  }
  // Caps and joints: the outermost elements' colours, the last element's line type.
  OuterStyles o{styleOf(b.m, 255, s.elements[lowIndex].color), styleOf(b.m, 255, s.elements[highIndex].color)};
  o.low.lineType = o.high.lineType = capLineType;
  if (!b.path.closed) {
    if (!dxfPutMlineCap(b, o, low, high, true) || !dxfPutMlineCap(b, o, low, high, false)) return 0;
    if (b.fill && !dxfPutMlineFill(b, low.first)) return 0;
    deleteTemporary(b);
  }
  return !wantJoints || joints(b, o, low, high);
}

// Every member left (all but the caps deleted after the fill) marked real.
void markMembersReal(DrawingId id, EntRecord* symbol) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !symbol) return;
  for (EntRecord* e = symbol->next; e; e = e->next) {
    if (!(e->flags & kEntFlagErased)) setMark(id, e, kRealMark);
    if (e == db->entities.lastUsed) break;
  }
}

const DxfMlineStyle* styleNamed(const DxfMlineStyle* styles, const char* name) {
  for (; styles; styles = styles->next)
    if (std::strcmp(styles->name, name) == 0) return styles;
  return nullptr;
}

int buildMline(DrawingId id, const DxfMline& m, const DxfMlineStyle* styles, DxfCvPrm* prm, unsigned number) {
  char name[16];
  std::snprintf(name, sizeof name, "MLN%04u", number);
  DxfEntAttr symbolStyle = styleOf(m, 255, 255);
  if (!dxfPutSymbol(id, &symbolStyle, m.vertices[0].x, m.vertices[0].y, 0.0, 1.0, name)) return 0;
  EntRecord* symbol = lastEntity(id);
  const DxfMlineStyle* s = styleNamed(styles, m.styleName);
  if (!s || s->elementCount == 0 || m.vertexCount < 2) return 1;
  Build b{id, m, *s, prm, pathOf(m, s), (s->flags & kDxfMlineFill) != 0, kRkEmptyExtBox, {}};
  if (!buildElements(b)) return 0;
  markMembersReal(id, symbol);
  return 1;
}

}  // namespace

RK_API int dxfBuildMlines(DrawingId id, const DxfMline* mlines, const DxfMlineStyle* styles, DxfCvPrm* prm) {
  if (!mlines || !prm) return 0;
  DxfImportContext* ctx = dxfContext();
  uint8_t inBlock = ctx->inBlock, blockColor = ctx->blockColor;
  uint16_t insertLayer = ctx->insertLayer, blockLineType = ctx->blockLineType;
  ctx->inBlock = 1;
  int ok = 1;
  unsigned number = 1;
  for (const DxfMline* m = mlines; ok && m; m = m->next) {
    if (!m->vertexCount || !m->vertices) continue;
    // An MLINE read inside a block resolves layer "0" and BYBLOCK as it would have there.
    ctx->insertLayer = m->insertLayer;
    ctx->blockColor = m->blockColor;
    ctx->blockLineType = m->blockLineType;
    ok = unlessOutOfMemory([&] { return buildMline(id, *m, styles, prm, number); });
    number++;
  }
  ctx->inBlock = inBlock;
  ctx->insertLayer = insertLayer;
  ctx->blockColor = blockColor;
  ctx->blockLineType = blockLineType;
  return ok;
}
