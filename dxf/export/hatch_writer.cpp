// Fills and paints as the LINEs of their hatch pattern. The output versions
// have no hatch entity, so the hatch engine's core (the one that draws
// fills on screen) runs each fill and hands every stroke to a painter that
// writes it as a LINE and every mark as its three sides; the lines of one
// fill are gathered in an anonymous "*X" block with its INSERT, or written
// directly. A paint whose boundary is three lines becomes one SOLID.
//
// The pattern is laid out in the drawing's own frame (lengths times the
// paper scale, angles as stored); the export transform then carries every
// written point, so that a fill of a reference written in place keeps its
// pattern at the reference's scale and angle exactly once.
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/hatch.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "hatch_writer.h"

namespace rk::dxfexport {

namespace {

uint32_t g_xNumber = 0;  // running number of the "*X" blocks

// What the core needs of one fill or paint: its pattern kind, base point,
// boundary and pattern values (lengths already times the paper scale).
struct HatchRegion {
  uint8_t kind = 0;
  Vector base{0, 0};
  const SubEntNode* first = nullptr;
  uint16_t count = 0;
  std::vector<double> values;
};

// Pattern values of a kind, and which of them are lengths (the others are
// angles and the growth factor, which the paper scale leaves alone).
struct ValueLayout {
  uint8_t count;
  uint8_t lengths;  // bit i set: value i is a length
};

ValueLayout layoutOf(uint8_t kind) {
  switch (kind) {
    case 1: return {2, 0b10};
    case 2: return {4, 0b1100};
    case 3: return {3, 0b110};
    case 8: return {2, 0b10};
    case 10: return {3, 0b010};
    case 12:
    case 13: return {5, 0b11110};
    default: return {0, 0};
  }
}

Vector firstPoint(const SubEntNode* sub) {
  return sub && sub->points ? Vector{sub->points->x, sub->points->y} : Vector{0, 0};
}

// The region of a fill (kinds 25 and 49) or paint; false when a fill's
// chains lack its base point or pattern kind. A paint is single lines at
// angle 0 one unit apart, the lattice through the first point of its
// boundary, whatever the scale.
bool dxfHatchRegion(DbCtrl* db, EntRecord* e, HatchRegion* r) {
  r->first = e->subs;
  r->count = e->subCount;
  if (e->kind == kEntPaint) {
    r->kind = 1;
    r->base = firstPoint(e->subs);
    r->values = {0.0, 1.0};
    return true;
  }
  PointNode* base = sysDbGetEntVect(e, 0);
  IntNode* kind = sysDbGetEntInt(e, 0);
  if (!base || !kind) return false;
  double paper = db->environment.pScale.factor;
  r->kind = rkIntByte(kind, 0);
  r->base = {base->x, base->y};
  ValueLayout v = layoutOf(r->kind);
  r->values.assign(v.count, 0.0);
  if (r->kind == 1 && e->realCount == 0) {
    r->values = {0.0, paper};
    return true;
  }
  for (uint8_t i = 0; i < v.count; i++) {
    RealNode* n = sysDbGetEntReal(e, i);
    double value = n ? n->value : 0.0;
    r->values[i] = (v.lengths >> i) & 1 ? value * paper : value;
  }
  return true;
}

// Writes every stroke the core hands over as a LINE, a mark as its sides.
struct LinePainter {
  const DxfEntityStyle& style;
  uint8_t target;

  static int segment(void* c, const Vector* a, const Vector* b) {
    auto* p = static_cast<LinePainter*>(c);
    return dxfWriteLine(*a, *b, p->style, p->target);
  }
  static int mark(void* c, const Vector* k) {
    auto* p = static_cast<LinePainter*>(c);
    return dxfWriteLine(k[0], k[1], p->style, p->target) && dxfWriteLine(k[1], k[2], p->style, p->target) &&
           dxfWriteLine(k[2], k[0], p->style, p->target);
  }
};

// The lines of the pattern. The export has no cancel test of its own:
// every written line gives the abort dialog its turn.
int writePattern(DbCtrl* db, const HatchRegion& r, const DxfEntityStyle& s, uint8_t target) {
  double paper = db->environment.pScale.factor;
  HatchJob job{r.kind, r.base, r.first, nullptr, r.count, r.values.empty() ? nullptr : r.values.data(),
               paper, 1.0, 1.0, 0.0, 0};
  LinePainter lines{s, target};
  HatchPainter painter{&lines, LinePainter::segment, LinePainter::mark, nullptr};
  return rkDbHatchRun(&job, &painter);
}

bool hiddenAndDropped(const EntRecord* e, const DxfCvPrm* prm) {
  return prm->outHiddenPictSwitch == 0 && (e->flags & kEntFlagPoppedIn);
}

// The three corners of a paint of three lines: the starts of its second,
// third and first line when they differ (a boundary drawn as a chain),
// else the distinct ends of the lines in their stored order; false when the
// lines do not have exactly three.
bool triangleCorners(const EntRecord* e, Vector corners[3]) {
  Vector first[3], ends[6];
  const SubEntNode* sub = e->subs;
  for (int i = 0; i < 3; i++, sub = sub->next) {
    if (!sub || !sub->points) return false;
    first[i] = firstPoint(sub);
    ends[2 * i] = first[i];
    ends[2 * i + 1] = sub->points->next ? Vector{sub->points->next->x, sub->points->next->y} : first[i];
  }
  auto same = [](Vector p, Vector q) {
    return std::fabs(p.x - q.x) <= kRkGeomTol && std::fabs(p.y - q.y) <= kRkGeomTol;
  };
  if (!same(first[0], first[1]) && !same(first[1], first[2]) && !same(first[0], first[2])) {
    corners[0] = first[1], corners[1] = first[2], corners[2] = first[0];
    return true;
  }
  // The import keeps a SOLID's edges 1-2, 2-4, 3-4 and 1-3 (those with a
  // length), so the starts of a triangle's lines repeat a corner.
  int n = 0;
  for (const Vector& p : ends) {
    bool seen = false;
    for (int k = 0; k < n && !seen; k++) seen = same(corners[k], p);
    if (seen) continue;
    if (n == 3) return false;  // more than three corners: no triangle
    corners[n++] = p;
  }
  return n == 3;
}

}  // namespace

void dxfResetHatchBlocks() { g_xNumber = 0; }

bool dxfIsTrianglePaint(const EntRecord* e) {
  if (e->kind != kEntPaint || e->subCount != 3) return false;
  const SubEntNode* sub = e->subs;
  for (int i = 0; i < 3; i++, sub = sub->next) {
    if (!sub || sub->kind != kEntLine) return false;
  }
  Vector corners[3];
  return triangleCorners(e, corners);
}

int dxfWriteHatch(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  if (hiddenAndDropped(e, prm)) return 1;  // counted all the same
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  HatchRegion region;
  if (!dxfHatchRegion(db, e, &region)) return 0;
  ExportState& st = state();
  bool direct = prm->outBlockSwitch == 0 || (prm->outBlockSwitch == 3 && prm->outFillMode == 1);
  uint8_t target = b;
  bool ownBlock = false;
  if (st.blockOpen) {
    target = a;
  } else if (!st.refSymbol && !direct) {
    Vector at = dxfTransformPoint(region.base);
    if (!dxfWriteBlockHead(prm, "*X", g_xNumber, at, s.layerName, 1, a) || !dxfWriteInsert(s, "*X", g_xNumber, at, b)) {
      return 0;
    }
    g_xNumber++;
    target = a;
    ownBlock = true;
  }
  if (!writePattern(db, region, s, target)) return 0;
  return ownBlock ? dxfWriteBlockEnd(a, "0") : 1;
}

int dxfWriteSolid(DbCtrl*, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  if (hiddenAndDropped(e, prm)) return 1;  // as a hidden paint of any other shape
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  Vector c[3];
  if (!triangleCorners(e, c)) return 0;
  for (Vector& v : c) v = dxfTransformPoint(v);
  uint8_t t = targetOf(a, b);
  return put<"  0\r\nSOLID\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n">(t, s.layerName, s.lineType, s.colour) &&
         put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 11\r\n%.10f\r\n 21\r\n%.10f\r\n">(t, c[0].x, c[0].y, c[1].x, c[1].y) &&
         put<" 12\r\n%.10f\r\n 22\r\n%.10f\r\n 13\r\n%.10f\r\n 23\r\n%.10f\r\n">(t, c[2].x, c[2].y, c[2].x, c[2].y);
}


}  // namespace rk::dxfexport
