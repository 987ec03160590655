// Edge tables from boundary sub-entity chains: each node becomes the figure
// record of its kind, and the region engine turns that into an edge record
// of the scan frame, so that hatching, the DXF hatch writer and area find
// scan the same records the region engine builds for its own outlines.
#include "RkDB32/te_table.h"
#include "RkKinds.h"

namespace {

const PointNode* pointAt(const SubEntNode* s, uint16_t n) {
  const PointNode* p = s->points;
  for (uint16_t i = 0; p && i < n; ++i) p = p->next;
  return n < s->pointCount ? p : nullptr;
}

const RealNode* realAt(const SubEntNode* s, uint16_t n) {
  const RealNode* r = s->reals;
  for (uint16_t i = 0; r && i < n; ++i) r = r->next;
  return n < s->realCount ? r : nullptr;
}

bool points(const SubEntNode* s, uint16_t n, Vector* out) {
  for (uint16_t i = 0; i < n; ++i) {
    const PointNode* p = pointAt(s, i);
    if (!p) return false;
    out[i] = {p->x, p->y};
  }
  return true;
}

bool reals(const SubEntNode* s, uint16_t n, double* out) {
  for (uint16_t i = 0; i < n; ++i) {
    const RealNode* r = realAt(s, i);
    if (!r) return false;
    out[i] = r->value;
  }
  return true;
}

bool direction(const SubEntNode* s, uint8_t* out) {
  if (!s->ints || s->intCount < 1) return false;
  *out = rkIntByte(s->ints, 0);
  return true;
}

// The figure record of one boundary node.
bool figureOf(const SubEntNode* s, FigRec* fig) {
  *fig = FigRec{};
  fig->kind = s->kind;
  Vector p[3];
  double r[3];
  switch (s->kind) {
    case kEntLine:
      if (!points(s, 2, p)) return false;
      fig->line = {p[0], p[1]};
      return true;
    case kEntCirc:
      if (!points(s, 1, p) || !reals(s, 1, r)) return false;
      fig->circ = {p[0], r[0]};
      return true;
    case kEntArc:
      if (!points(s, 3, p) || !reals(s, 1, r) || !direction(s, &fig->arc.direction)) return false;
      fig->arc.centre = p[0];
      fig->arc.start = p[1];
      fig->arc.end = p[2];
      fig->arc.radius = r[0];
      return true;
    case kEntOval:
      if (!points(s, 1, p) || !reals(s, 3, r)) return false;
      fig->oval = {p[0], r[0], r[1], r[2]};
      return true;
    case kEntEarc:
      if (!points(s, 3, p) || !reals(s, 3, r) || !direction(s, &fig->earc.direction)) return false;
      fig->earc.centre = p[0];
      fig->earc.start = p[1];
      fig->earc.end = p[2];
      fig->earc.longRadius = r[0];
      fig->earc.shortRadius = r[1];
      fig->earc.axisAngle = r[2];
      return true;
    default: return false;
  }
}

}  // namespace

RK_API int sysDbSetTeTable(const SubEntNode* first, uint16_t count, const Vector* centre, double angle,
                           SubYdat* out) {
  if (!out || !centre) return 0;
  const SubEntNode* s = first;
  uint16_t made = 0;
  for (uint16_t i = 0; i < count; ++i, s = s->next) {
    FigRec fig;
    if (!s || !figureOf(s, &fig)) return 0;
    sysPopinEntToTeTable(&fig, &made, centre, angle, out);
  }
  return made == count ? 1 : 0;
}
