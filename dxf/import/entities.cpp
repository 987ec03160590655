// The DXF entity readers: the dispatcher by kind name, the common frame
// (groups read to the next entity, layer, colour and line type resolved,
// the space filter asked) and each kind's geometry turned into native
// entities. INSERT, LEADER and MLINE have readers of their own; kinds
// without a reader are passed over.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDXF32/import_blocks.h"
#include "RkDXF32/import_dims.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "bspline.h"
#include "entity_put.h"
#include "extrusion.h"
#include "import_internal.h"
#include "meshes.h"

namespace {

using namespace rk::dxfimport;
constexpr double kMinLength = 0.0001;
constexpr double kMaxRadius = 1e200;
constexpr double kTwoPi = 2 * kPi;
constexpr double kParamEps = 1e-6;

// The groups one entity carries, as the readers use them.
struct Geometry {
  Vector p[4] = {};
  double r = 0, a50 = 0, a51 = 0, v41 = 0, v42 = 0;
  Extrusion extrusion;
  bool has41 = false, has42 = false;
  long flags70 = 0, v71 = 0, v72 = 0, v73 = 0, v74 = 0;
};

struct Entity {
  DxfEntAttr attr{};
  Geometry g;
  char layerName[kDxfLayerNameMax + 2] = {};
  uint16_t groupLineType = 255;
  uint16_t groupColor = 255;
};

void readPoint(Geometry& g, const DxfGroup* p) {
  int k = p->code % 10, axis = (p->code / 10) - 1;
  if (k > 3 || axis < 0 || axis > 1) return;
  (axis == 0 ? g.p[k].x : g.p[k].y) = valueReal(p);
}

// One group of the common frame or of the geometry; the kind's own
// handler sees every group first (a true result consumes it).
void commonGroup(Entity& e, const DxfGroup* p, const DxfXform* xf) {
  switch (p->code) {
    case 6: e.groupLineType = dxfLineTypeNumber(p->value); break;
    case 8: copyCut(e.layerName, sizeof e.layerName, p->value); break;
    case 62: e.groupColor = dxfColorMap(p); break;
    case 67: if (!xf->parent) e.attr.paperSpace = static_cast<uint16_t>(valueInt(p)); break;
    case 370: e.attr.lineWeight = static_cast<int32_t>(valueInt(p)); break;
    case 10: case 20: case 11: case 21: case 12: case 22: case 13: case 23: readPoint(e.g, p); break;
    case 40: e.g.r = valueReal(p); break;
    case 41: e.g.v41 = valueReal(p); e.g.has41 = true; break;
    case 42: e.g.v42 = valueReal(p); e.g.has42 = true; break;
    case 50: e.g.a50 = valueReal(p); break;
    case 51: e.g.a51 = valueReal(p); break;
    case 70: e.g.flags70 = valueInt(p); break;
    case 71: e.g.v71 = valueInt(p); break;
    case 72: e.g.v72 = valueInt(p); break;
    case 73: e.g.v73 = valueInt(p); break;
    case 74: e.g.v74 = valueInt(p); break;
    default: e.g.extrusion.take(p); break;
  }
}

void applyStyle(Entity& e) {
  dxfResolveLayer(&e.attr, e.layerName);
  dxfApplyStyle(&e.attr, e.groupLineType, e.groupColor, e.attr.lineWeight);
}

// Reads the entity's groups up to the next entity into `e`; the next
// entity's pair becomes the current pair. 0 when the list cannot be read
// or the file ends before the next entity.
int readFrame(int32_t file, DxfGroup* current, const DxfXform* xf, Entity& e, const char* until = "",
              std::vector<DxfGroup>* keep = nullptr) {
  copyCut(e.attr.name, sizeof e.attr.name, current->value);
  e.attr.lineWeight = -3;
  if (!until[0] && !keep) {  // most entities: their pairs as they are split
    if (!streamEntityGroups(file, current, [&](const DxfGroup* p) { commonGroup(e, p, xf); })) return 0;
    applyStyle(e);
    return 1;
  }
  DxfGroup* list = dxfReadGroupsUntil(file, 0, until);
  if (!list) return 0;
  const DxfGroup* last = list;
  for (const DxfGroup* p = list; p; p = p->next) {
    last = p;
    if (p->code == 0) continue;
    commonGroup(e, p, xf);
    if (keep) keep->push_back(*p);
  }
  int ok = last->code == 0 ? 1 : 0;
  if (ok) {
    takeAsCurrent(current, last);
  }
  // A list with a code-0 pair before its end names an entity inside another.
  for (const DxfGroup* p = list; p && p != last; p = p->next)
    if (p->code == 0) ok = 0;
  dxfFreeGroups(list);
  if (!ok) return 0;
  applyStyle(e);
  return 1;
}

Attr attrOf(const Entity& e, const DxfCvPrm* prm) {
  Attr a{};
  dxfMakeAttr(&e.attr, &a, prm);
  return a;
}

// The cosine and sine of an angle in degrees. The arcs of a drawing share
// their angles (copies, blocks, fillets): the values of the last angles
// are kept by their bits and given again for the same angle, as the calls
// would give them.
Vector turnOfDegrees(double degrees) {
  struct Kept {
    uint64_t bits = 0;
    Vector turn{1.0, 0.0};  // the slots start with the angle +0
  };
  static Kept kept[16];
  uint64_t bits = std::bit_cast<uint64_t>(degrees);
  Kept& k = kept[(bits * 0x9E3779B97F4A7C15ull) >> 60];
  if (k.bits != bits) k = {bits, cosSin(degrees * kPi / 180)};
  return k.turn;
}

Vector onCircle(Vector c, double r, double degrees) {
  Vector turn = turnOfDegrees(degrees);
  return {c.x + r * turn.x, c.y + r * turn.y};
}

double dist(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }

// ---------------------------------------------------------------- readers
int dxfReadLine(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  return dxfPutLine(id, attrOf(e, prm), xf, e.g.p[0], e.g.p[1]);
}

// One point entity per array cell at `p` (already through the chain).
int dxfPutPoint(DrawingId id, const Attr& a, const DxfXform* xf, Vector p) {
  return forEachCell(id, xf, &p, 1, [&](const Vector* q) {
    PontParam pp{q[0], dxfContext()->pointShape};
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    return sysDbPutPont(id, &pp, &a, &db, &ent) == 1 ? 1 : 0;
  });
}

int dxfReadPoint(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  Vector p = e.g.p[0];
  dxfApplyXform(xf, 1, &p, prm->inDimStyleSwitch);
  Attr a = attrOf(e, prm);
  return dxfPutPoint(id, a, xf, p);
}

int dxfReadCircle(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  if (!(e.g.r >= kMinLength && e.g.r <= kMaxRadius)) return 1;
  Vector centre = mirroredPlane(e.g.extrusion) ? mirroredX(e.g.p[0]) : e.g.p[0];
  return dxfPutCircle(id, attrOf(e, prm), xf, centre, e.g.r);
}

int dxfReadArc(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  double r = e.g.r;
  if (!(r >= kMinLength && r <= kMaxRadius)) return 1;
  Vector c = e.g.p[0];
  double from = e.g.a50, to = e.g.a51;
  // Counter-clockwise in a mirrored plane is clockwise in the drawing's:
  // the arc runs from the mirror of its end to the mirror of its start.
  if (mirroredPlane(e.g.extrusion)) {
    c = mirroredX(c);
    from = mirroredDegrees(e.g.a51);
    to = mirroredDegrees(e.g.a50);
  }
  double a0 = dxfNormalizeDegrees(from), a1 = dxfNormalizeDegrees(to);
  if (a0 == a1) return 1;
  if (a1 < a0) a1 += 360;
  Vector s = onCircle(c, r, a0), t = onCircle(c, r, a1);
  double span = (a1 - a0) * kPi / 180;
  if (span < 0) span += kTwoPi;
  double gap = kTwoPi - span;
  Attr a = attrOf(e, prm);
  if (sysVclcCheckEquPnt(&s, &t) || (gap < kPi / 2 && std::sin(gap) * r < 0.001)) return dxfPutCircle(id, a, xf, c, r);
  if (dist(s, t) < kMinLength) return 1;
  return dxfPutArc(id, a, xf, c, s, t, r, 1);
}

// Three points on a circle: centre and radius, false when collinear.
bool circleThrough(Vector a, Vector b, Vector c, Vector* centre, double* radius) {
  double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  if (std::fabs(d) < 1e-10) return false;
  double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
  centre->x = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
  centre->y = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
  *radius = dist(*centre, a);
  return true;
}

int dxfPutBulgeArc(DrawingId id, const Attr& a, const DxfXform* xf, Vector p1, Vector p2, double bulge) {
  double chord = dist(p1, p2);
  if (chord <= 0) return 1;
  double dx = (p2.x - p1.x) / chord, dy = (p2.y - p1.y) / chord;
  double s = std::fabs(bulge) * chord / 2 * (bulge >= 0 ? 1 : -1);
  Vector mid{(p1.x + p2.x) / 2 + s * dy, (p1.y + p2.y) / 2 - s * dx};
  Vector centre{};
  double r = 0;
  if (!circleThrough(p1, mid, p2, &centre, &r)) return 1;
  if (r * std::fabs(xf->scaleX) < kMinLength) return 1;
  uint8_t direction = bulge >= 0 ? 1 : 0;  // the creator turns it for a mirrored chain
  return dxfPutArc(id, a, xf, centre, p1, p2, r, direction);
}

struct Vertex {
  Vector p;
  double bulge;
};

// The POLYLINE kinds whose vertices are world points (3D polyline, mesh,
// polyface mesh); the others lie in the entity's own plane.
constexpr long kPolygonMesh = 16, kPolyfaceMesh = 64;
constexpr long kWorldPolyline = 8 | kPolygonMesh | kPolyfaceMesh;

// Whether two of the points lie apart.
bool twoApart(const Vector* p, size_t n) {
  for (size_t i = 1; i < n; i++)
    if (dist(p[0], p[i]) > kMinLength) return true;
  return false;
}

// One VERTEX of a polyline, kept among the mesh vertices of a mesh or the
// path vertices of any other polyline (a spline frame control point only
// when the parameters keep the frame). 0 when its groups cannot be read.
int dxfReadVertex(int32_t file, DxfGroup* cur, const DxfXform* xf, const DxfCvPrm* prm, bool mesh,
                  std::vector<Vertex>& vertices, std::vector<MeshVertex>& meshVertices) {
  Entity v;
  v.layerName[0] = 0;
  if (!readFrame(file, cur, xf, v)) return 0;
  if (mesh) {
    meshVertices.push_back({v.g.p[0], v.g.flags70, {v.g.v71, v.g.v72, v.g.v73, v.g.v74}});
    return 1;
  }
  if ((v.g.flags70 & 16) && prm->inSplineFrameSwitch == 0) return 1;
  vertices.push_back({v.g.p[0], v.g.has42 ? v.g.v42 : 0});
  return 1;
}

// The segment of a polyline from `v1` to `v2`: an arc when `v1` bulges,
// else a line.
int dxfPutSegment(DrawingId id, const Attr& a, const DxfXform* xf, const Vertex& v1, const Vertex& v2) {
  if (std::fabs(v1.bulge) > 1e-6) return dxfPutBulgeArc(id, a, xf, v1.p, v2.p, v1.bulge);
  return dxfPutLine(id, a, xf, v1.p, v2.p);
}

int dxfReadPolyline(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  bool closed = (e.g.flags70 & 1) != 0;
  bool mesh = (e.g.flags70 & (kPolygonMesh | kPolyfaceMesh)) != 0;
  std::vector<Vertex> vertices;
  std::vector<MeshVertex> meshVertices;  // a mesh's vertices are no path
  while (dxfGroupIs(cur, 0, "VERTEX"))
    if (!dxfReadVertex(file, cur, xf, prm, mesh, vertices, meshVertices)) return 0;
  // The vertices end at SEQEND; a polyline cut short by the next entity ends there.
  if (dxfGroupIs(cur, 0, "SEQEND")) {
    Entity seqend;
    if (!readFrame(file, cur, xf, seqend)) return 0;
  }
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  if (e.g.flags70 & kPolyfaceMesh) return putPolyfaceMesh(id, attrOf(e, prm), xf, meshVertices);
  if (mesh) {
    MeshGrid grid{e.g.flags70, e.g.v71, e.g.v72, e.g.v73, e.g.v74};
    return putPolygonMesh(id, attrOf(e, prm), xf, grid, meshVertices, prm->inSplineFrameSwitch != 0);
  }
  std::vector<Vector> at;
  for (const Vertex& v : vertices) at.push_back(v.p);
  if (!twoApart(at.data(), at.size())) {
    countDegenerate();
    return 1;
  }
  if (!(e.g.flags70 & kWorldPolyline) && mirroredPlane(e.g.extrusion)) {
    for (Vertex& v : vertices) v = {mirroredX(v.p), -v.bulge};
  }
  Attr a = attrOf(e, prm);
  size_t n = vertices.size();
  if (closed && n > 1) {
    const Vertex &f = vertices.front(), &l = vertices.back();
    if (!(l.p.x == f.p.x && l.p.y == f.p.y && l.bulge == f.bulge)) vertices.push_back(f);
  }
  for (size_t i = 0; i + 1 < vertices.size(); i++)
    if (!dxfPutSegment(id, a, xf, vertices[i], vertices[i + 1])) return 0;
  return 1;
}

int dxfPut3dFace(DrawingId id, const Attr& a, const DxfXform* xf, const Vector* c, const int (*edges)[2], int count,
             long hidden) {
  for (int i = 0; i < count; i++) {
    if (hidden & (1L << i)) continue;
    if (dist(c[edges[i][0]], c[edges[i][1]]) <= kMinLength) continue;
    if (!dxfPutLine(id, a, xf, c[edges[i][0]], c[edges[i][1]])) return 0;
  }
  return 1;
}

int dxfRead3dFace(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  static const int kEdges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  return dxfPut3dFace(id, attrOf(e, prm), xf, e.g.p, kEdges, 4, e.g.flags70);
}

// The corners of a SOLID that differ from every corner before them.
int distinctCorners(const Vector* c) {
  int n = 0;
  for (int i = 0; i < 4; i++) {
    bool repeated = false;
    for (int j = 0; j < i; j++) repeated |= dist(c[i], c[j]) <= kMinLength;
    if (!repeated) n++;
  }
  return n;
}

// One paint entity per array cell, bounded by the `n` edges `edges` (rows
// of `ends`, the corners each edge joins) of the four corners `c` (already
// through the chain).
int dxfPutPaint(DrawingId id, const Attr& a, const DxfXform* xf, const Vector* c, const int (*ends)[2],
                const int* edges, uint16_t n) {
  return forEachCell(id, xf, c, 4, [&](const Vector* q) {
    LineParam lines[4];
    BoundaryElement elements[4];
    for (uint16_t i = 0; i < n; i++) {
      lines[i] = {q[ends[edges[i]][0]], q[ends[edges[i]][1]]};
      elements[i] = {kEntLine, &lines[i]};
    }
    PaintParam pp{n, elements};
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    return sysDbPutPaint(id, &pp, &a, &db, &ent) == 1 ? 1 : 0;
  });
}

int dxfReadSolid(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  static const int kEdges[4][2] = {{0, 1}, {1, 3}, {2, 3}, {0, 2}};
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  Vector c[4] = {e.g.p[0], e.g.p[1], e.g.p[2], e.g.p[3]};
  if (mirroredPlane(e.g.extrusion))
    for (Vector& v : c) v = mirroredX(v);
  dxfApplyXform(xf, 4, c, prm->inDimStyleSwitch);
  // The edges longer than the least length, the same in every array cell;
  // fewer than three corners bound no area and make no paint.
  int edges[4];
  uint16_t n = 0;
  for (int k = 0; k < 4; k++)
    if (dist(c[kEdges[k][0]], c[kEdges[k][1]]) > kMinLength) edges[n++] = k;
  if (distinctCorners(c) < 3 || n < 3) {
    countDegenerate();
    return 1;
  }
  Attr a = attrOf(e, prm);
  return dxfPutPaint(id, a, xf, c, kEdges, edges, n);
}

// A full ellipse per array cell about the centre p[0]; the points at the
// start and end parameters p[1], p[2] (all already through the chain) are
// bounded with it.
int dxfPutEllipse(DrawingId id, const Attr& a, const DxfXform* xf, const Vector* p, double ra, double rb, double axis) {
  return forEachCell(id, xf, p, 3, [&](const Vector* q) {
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    OvalParam op{q[0], ra, rb, axis};
    return sysDbPutOval(id, &op, &a, &db, &ent) == 1 ? 1 : 0;
  }, {ra, rb});
}

// An elliptic arc per array cell about the centre p[0] from p[1] to p[2]
// (already through the chain).
int dxfPutEllipticArc(DrawingId id, const Attr& a, const DxfXform* xf, const Vector* p, double ra, double rb,
                      double axis) {
  return forEachCell(id, xf, p, 3, [&](const Vector* q) {
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    EarcParam ep{q[0], q[1], q[2], ra, rb, axis, 1};
    return sysDbPutEarc(id, &ep, &a, &db, &ent) == 1 ? 1 : 0;
  }, {ra, rb});
}

int dxfReadEllipse(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  Vector c = e.g.p[0], axisEnd = e.g.p[1];
  double a = std::hypot(axisEnd.x, axisEnd.y), b = a * e.g.r;
  double axis = dxfNormalizeDegrees(std::atan2(axisEnd.y, axisEnd.x) * 180 / kPi) * kPi / 180;
  // The block rotations turn the axis as they turn the centre.
  axis += chainRotation(xf);
  double s = e.g.has41 ? e.g.v41 : 0, t = e.g.has42 ? e.g.v42 : kTwoPi;
  while (s < -kParamEps) s += kTwoPi;
  if (std::fabs(s) < kParamEps) s = 0;
  if (std::fabs(t) < kParamEps) t = kTwoPi;
  while (t < s) t += kTwoPi;
  if (planeOf(e.g.extrusion) == Plane::kTilted) countTilted();
  if (e.g.extrusion.z < 0) {
    double ns = -t, nt = -s;
    s = ns;
    t = nt;
  }
  double ra = dxfScaleLength(xf, a, 0), rb = dxfScaleLength(xf, b, 1);
  if (!(a >= kMinLength && a <= kMaxRadius && b >= kMinLength && b <= kMaxRadius)) return 1;
  Attr at = attrOf(e, prm);
  auto at_param = [&](double u) {
    double ca = std::cos(axis - chainRotation(xf)), sa = std::sin(axis - chainRotation(xf));
    double x = a * std::cos(u), y = b * std::sin(u);
    return Vector{c.x + x * ca - y * sa, c.y + x * sa + y * ca};
  };
  Vector ps = at_param(s), pt = at_param(t);
  bool full = std::fabs(std::fabs(t - s) - kTwoPi) < kParamEps || sysVclcCheckEquPnt(&ps, &pt);
  Vector p[3] = {c, ps, pt};
  dxfApplyXform(xf, 3, p, prm->inDimStyleSwitch);
  if (full) return dxfPutEllipse(id, at, xf, p, ra, rb, axis);
  return dxfPutEllipticArc(id, at, xf, p, ra, rb, axis);
}

// Of its size, how far the native spline through a SPLINE's curve points
// may stray from the curve.
constexpr double kSplineShare = 0.001;

// A SPLINE: through its fit points when it declares any, else through
// points on the B-spline curve its control points, degree, knots and
// weights give.
int dxfReadSpline(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  Entity e;
  std::vector<DxfGroup> groups;
  if (!readFrame(file, cur, xf, e, "", &groups)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  // Declared counts are bounded by the groups the entity holds.
  size_t bound = groups.size();
  size_t controls = e.g.v73 > 0 ? static_cast<size_t>(e.g.v73) : 0, fits = e.g.v74 > 0 ? static_cast<size_t>(e.g.v74) : 0;
  bool useFit = fits > 0;
  size_t n = std::min(useFit ? fits : controls, bound);
  std::vector<Vector> points(n, Vector{0, 0});
  BSpline curve;
  int xCode = useFit ? 11 : 10, yCode = useFit ? 21 : 20;
  size_t xi = 0, yi = 0;
  for (const DxfGroup& g : groups) {
    if (g.code == xCode && xi < n) points[xi++].x = valueReal(&g);
    else if (g.code == yCode && yi < n) points[yi++].y = valueReal(&g);
    else if (g.code == 40) curve.knots.push_back(valueReal(&g));
    else if (g.code == 41) curve.weights.push_back(valueReal(&g));
  }
  uint8_t closed = static_cast<uint8_t>(e.g.flags70 & 1);
  // Control points beyond the bound go on as they are, to be refused.
  if (!useFit && twoApart(points.data(), points.size()) && pointsWithinBound(points.data(), points.size())) {
    curve.degree = e.g.v71 > 0 ? static_cast<int>(std::min(e.g.v71, 64L)) : 3;
    curve.controls = std::move(points);
    curve.closed = closed != 0;
    CurvePoints onCurve = bsplineCurvePoints(curve, kSplineShare);
    points = std::move(onCurve.points);
    closed = onCurve.closed ? 1 : 0;
  }
  if (!twoApart(points.data(), points.size())) {
    countDegenerate();
    return 1;
  }
  return dxfPutSpline(id, attrOf(e, prm), xf, std::move(points), closed);
}

// The crossing of the line through p with direction angle `ang` and the
// box side x = sx (or y = sy), as the infinite-line readers seek it.
bool crossX(Vector p, double ang, double x, Vector* out) {
  double c = std::cos(ang);
  if (std::fabs(c) < 1e-12) return false;
  *out = {x, p.y + (x - p.x) * std::tan(ang)};
  return true;
}
bool crossY(Vector p, double ang, double y, Vector* out) {
  double s = std::sin(ang);
  if (std::fabs(s) < 1e-12) return false;
  double c = std::cos(ang);
  *out = {p.x + (y - p.y) * c / s, y};
  return true;
}

Vector lineEnd(Vector p, double ang, const ExtBox& box, bool second) {
  Vector out{};
  double side = second ? box.maxX : box.minX;
  bool vertical = !crossX(p, ang, side, &out);
  if (vertical) {
    Vector q{};
    if (second ? crossY(p, ang, box.maxY, &q) : crossY(p, ang, box.minY, &q)) out = q;
    return out;
  }
  Vector q{};
  if (out.y < box.minY && crossY(p, ang, box.minY, &q)) out = q;
  else if (out.y > box.maxY && crossY(p, ang, box.maxY, &q)) out = q;
  return out;
}

bool viewBox(DrawingId id, ExtBox* box) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !db->views || db->views->count == 0) return false;
  *box = db->views->slots[0].view;
  if (box->minX > box->maxX && box->minY > box->maxY) {
    std::swap(box->minX, box->maxX);
    std::swap(box->minY, box->maxY);
  }
  return true;
}

int readInfinite(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm, bool ray) {
  Entity e;
  if (!readFrame(file, cur, xf, e)) return 0;
  if (!dxfSpaceFilter(prm, &e.attr)) return 1;
  ExtBox box{};
  if (!viewBox(id, &box)) return 1;
  Vector base = e.g.p[0];
  double ang = std::atan2(e.g.p[1].y, e.g.p[1].x);
  if (ang < 0) ang += kTwoPi;
  Vector first = lineEnd(base, ang, box, false);
  Attr a = attrOf(e, prm);
  if (!ray) return dxfPutLine(id, a, xf, first, lineEnd(base, ang, box, true));
  double to = std::atan2(first.y - base.y, first.x - base.x);
  if (to < 0) to += kTwoPi;
  Vector end = std::fabs(to - ang) > 1e-6 ? lineEnd(base, ang, box, true) : first;
  return dxfPutLine(id, a, xf, base, end);
}

int dxfReadXline(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  return readInfinite(file, id, cur, xf, prm, false);
}

int dxfReadRay(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  return readInfinite(file, id, cur, xf, prm, true);
}

int dxfReadText(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  return readTextEntity(file, id, cur, xf, prm, false, nullptr);
}

int dxfReadMtext(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm) {
  return readTextEntity(file, id, cur, xf, prm, true, nullptr);
}

int dxfSkipEntity(int32_t file, DxfGroup* cur) { return dxfSkipUntil(file, 0, "", cur) == 1 ? 1 : 0; }

}  // namespace

RK_API void dxfResolveLayer(DxfEntAttr* attr, const char* layerName) {
  const DxfImportContext* ctx = dxfContext();
  int row = ctx->inBlock && std::strcmp(layerName, "0") == 0 ? ctx->insertLayer : dxfFindLayer(layerName);
  if (row >= 0 && row < static_cast<int>(kDxfLayerRows)) {
    attr->color = ctx->layers[row].color;
    attr->lineType = ctx->layers[row].lineType;
    attr->layer = static_cast<uint8_t>(row + 1);
  } else {
    attr->color = 1;
    attr->lineType = 1;
    attr->layer = 1;
  }
}

RK_API void dxfApplyStyle(DxfEntAttr* attr, uint16_t lineType, uint16_t color, int32_t lineWeight) {
  const DxfImportContext* ctx = dxfContext();
  if (lineType == 0) attr->lineType = ctx->blockLineType;
  else if (lineType != 255) attr->lineType = lineType;
  uint8_t c = static_cast<uint8_t>(color);
  if (c == 0) attr->color = ctx->blockColor;
  else if (c != 255) attr->color = c;
  attr->lineWeight = lineWeight;
}

namespace {

enum class Reader { kNone, kLine, kCircle, kArc, kPoint, kPolyline, kSolid, k3dFace, kEllipse, kSpline, kXline, kRay,
                    kText, kMtext, kInsert, kLeader, kMline, kDimension };

// An entity name as the word of its first eight bytes, those past its end
// zero: two names of fewer than eight characters are the same exactly when
// their words are, and longer ones when the rest of their bytes are too.
// The name lies in a pair's value buffer, whose first eight bytes can be
// loaded whatever the name's length.
constexpr size_t kWordBytes = 8;
static_assert(kDxfValueMax + 1 >= kWordBytes);
constexpr uint64_t wordOf(std::string_view name) {
  uint64_t w = 0;
  for (size_t i = 0; i < name.size() && i < kWordBytes; ++i)
    w |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  return w;
}
uint64_t wordOfValue(const char* value) {
  uint64_t w;
  std::memcpy(&w, value, sizeof w);
  // The lowest flagged byte is the first zero byte exactly (the borrow
  // only runs upwards); the bytes from it on are cleared.
  uint64_t zero = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
  return zero ? w & ((uint64_t{1} << (__builtin_ctzll(zero) - 7)) - 1) : w;
}
struct EntityName {
  const char* name;
  uint64_t word;
  bool longer;  // more than seven characters
  constexpr EntityName(const char* n)  // NOLINT: the tables below name them in place
      : name(n), word(wordOf(n)), longer(std::string_view(n).size() >= kWordBytes) {}
  bool is(const char* value, uint64_t valueWord) const {
    return valueWord == word && (!longer || std::strcmp(name + kWordBytes, value + kWordBytes) == 0);
  }
};
constexpr EntityName kEndOfSection{"ENDSEC"};

struct NamedReader {
  EntityName name;
  Reader reader;
};
constexpr NamedReader kReaders[] = {
    {"LINE", Reader::kLine},         {"3DLINE", Reader::kLine},     {"CIRCLE", Reader::kCircle},
    {"ARC", Reader::kArc},           {"POINT", Reader::kPoint},     {"POLYLINE", Reader::kPolyline},
    {"SOLID", Reader::kSolid},       {"TRACE", Reader::kSolid},     {"3DFACE", Reader::k3dFace},
    {"ELLIPSE", Reader::kEllipse},   {"SPLINE", Reader::kSpline},   {"XLINE", Reader::kXline},
    {"RAY", Reader::kRay},           {"TEXT", Reader::kText},       {"MTEXT", Reader::kMtext},
    {"INSERT", Reader::kInsert},     {"LEADER", Reader::kLeader},   {"MLINE", Reader::kMline},
    {"DIMENSION", Reader::kDimension}};

// The reader of an entity name (a pair's value).
Reader readerOf(const char* n, uint64_t word) {
  for (const NamedReader& r : kReaders)
    if (r.name.is(n, word)) return r.reader;
  return Reader::kNone;
}

}  // namespace

RK_API int dxfReadEntity(int32_t file, DrawingId id, DxfGroup* current, DxfXform* xf, DxfCvPrm* prm,
                         DxfBlockEntry*) {
  uint64_t word = wordOfValue(current->value);
  if (current->code != 0) return dxfSkipEntity(file, current) - 1;
  if (kEndOfSection.is(current->value, word)) return 1;
  int r;
  switch (readerOf(current->value, word)) {
    case Reader::kLine: r = dxfReadLine(file, id, current, xf, prm); break;
    case Reader::kCircle: r = dxfReadCircle(file, id, current, xf, prm); break;
    case Reader::kArc: r = dxfReadArc(file, id, current, xf, prm); break;
    case Reader::kPoint: r = dxfReadPoint(file, id, current, xf, prm); break;
    case Reader::kPolyline: r = dxfReadPolyline(file, id, current, xf, prm); break;
    case Reader::kSolid: r = dxfReadSolid(file, id, current, xf, prm); break;
    case Reader::k3dFace: r = dxfRead3dFace(file, id, current, xf, prm); break;
    case Reader::kEllipse: r = dxfReadEllipse(file, id, current, xf, prm); break;
    case Reader::kSpline: r = dxfReadSpline(file, id, current, xf, prm); break;
    case Reader::kXline: r = dxfReadXline(file, id, current, xf, prm); break;
    case Reader::kRay: r = dxfReadRay(file, id, current, xf, prm); break;
    case Reader::kText: r = dxfReadText(file, id, current, xf, prm); break;
    case Reader::kMtext: r = dxfReadMtext(file, id, current, xf, prm); break;
    case Reader::kInsert: r = dxfReadInsert(file, id, current, xf, prm); break;
    case Reader::kLeader: r = dxfReadLeader(file, id, current, xf, prm); break;
    case Reader::kMline: r = dxfReadMline(file, id, current, xf, prm); break;
    case Reader::kDimension: r = dxfReadDimension(file, id, current, xf, prm); break;
    default: r = dxfSkipEntity(file, current); break;
  }
  return r - 1;
}
