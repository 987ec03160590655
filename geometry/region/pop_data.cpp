// The cut's inputs: an entity's pop data (its ends and its geometry with
// the run counter-clockwise), its extent against the outline's box, the
// boxes of outline elements, and outline segments built from figures.
// Relies on the database's handles, parameters and extent boxes.
#include <cmath>

#include "RkDB32/extbox.h"
#include "RkDB32/handles.h"
#include "RkEnti32/feet.h"
#include "region_ops.h"

namespace {

using namespace rkregion;

constexpr double kFrameTol = 1e-6;  // widening of the boxes compared

// Theta is in radians, as std::cos and std::sin take it; centre (1, 2), a = 3 and theta = 0 give
// (4, 2).
Vector axisEnd(const Vector& c, double a, double theta) {
  return Vector{c.x + a * std::cos(theta), c.y + a * std::sin(theta)};
}

// Grows the box in place. std::fmin and std::fmax return the other operand when one is NaN, so a
// NaN bound in e leaves that side of the box as it was.
void widen(ExtBox* box, const ExtBox& e) {
  box->minX = std::fmin(box->minX, e.minX);
  box->minY = std::fmin(box->minY, e.minY);
  box->maxX = std::fmax(box->maxX, e.maxX);
  box->maxY = std::fmax(box->maxY, e.maxY);
}

bool figureKind(uint32_t k) {
  return k == kEntLine || k == kEntCirc || k == kEntArc || k == kEntOval || k == kEntEarc;
}

}  // namespace

// Returns 1 when geom was filled, 0 otherwise. The count tells how many ends went into points: 2
// for a line, arc or elliptic arc, 0 for a circle or oval, so a count of 0 alone does not mean
// failure. The caller provides room for two points.
RK_API int sysPopinGetPopData(const EntityHndl* h, uint16_t* count, Vector* points, SubGeom* geom) {
  if (count == nullptr) return 0;
  *count = 0;
  if (h == nullptr || h->ent == nullptr || points == nullptr || geom == nullptr || !figureKind(h->ent->kind)) {
    return 0;
  }
  EntParam p{};
  // Only the low byte of p.kind selects the figure; higher bits are ignored here and in the
  // switch.
  if (!tvsEnthGetParam(h, &p) || !figureKind(p.kind & 0xFF)) return 0;
  switch (p.kind & 0xFF) {
    case kEntLine:
      points[0] = geom->line.start = p.line.start;
      points[1] = geom->line.end = p.line.end;
      *count = 2;
      break;
    case kEntCirc:
      geom->arc.centre = p.circ.centre;
      // A closed curve has no ends, so start and end share the point at angle 0: centre (5, 5) and
      // radius 2 give (7, 5). It serves as the reference point when nothing crosses the circle.
      geom->arc.start = geom->arc.end = Vector{p.circ.centre.x + p.circ.radius, p.circ.centre.y};
      geom->arc.direction = 1.0;
      geom->arc.radius = p.circ.radius;
      break;
    case kEntArc: {
      // runOf keeps the order of the ends only for exactly 1.0, so the stored direction is mapped
      // to 1.0 or 0.0 first. With direction 0, start (1, 0) and end (0, 1) come back swapped,
      // which is why the direction can then be set to 1.0.
      Run run = runOf(p.arc.start, p.arc.end, p.arc.direction == 1 ? 1.0 : 0.0);
      geom->arc.centre = p.arc.centre;
      points[0] = geom->arc.start = run.start;
      points[1] = geom->arc.end = run.end;
      geom->arc.direction = 1.0;
      geom->arc.radius = p.arc.radius;
      *count = 2;
      break;
    }
    case kEntOval: {
      SubEntEllipse& e = geom->ellipse;
      e.centre = p.oval.centre;
      e.start = e.end = axisEnd(p.oval.centre, p.oval.longRadius, p.oval.axisAngle);
      e.direction = 1.0;
      e.longRadius = p.oval.longRadius;
      e.shortRadius = p.oval.shortRadius;
      e.axisAngle = p.oval.axisAngle;
      break;
    }
    case kEntEarc: {
      SubEntEllipse& e = geom->ellipse;
      Run run = runOf(p.earc.start, p.earc.end, p.earc.direction == 1 ? 1.0 : 0.0);
      e.centre = p.earc.centre;
      points[0] = e.start = run.start;
      points[1] = e.end = run.end;
      e.direction = 1.0;
      e.longRadius = p.earc.longRadius;
      e.shortRadius = p.earc.shortRadius;
      e.axisAngle = p.earc.axisAngle;
      *count = 2;
      break;
    }
    default:
      break;
  }
  return 1;
}

// A result of 0 covers separate boxes as well as unusable input, a failed switch judgement and an
// extent that could not be had.
RK_API int sysPopinChkFrameIn(const EntityHndl* h, const ExtBox* box) {
  if (h == nullptr || h->ent == nullptr || box == nullptr || !figureKind(h->ent->kind)) return 0;
  if (!sysEnthSwitchJudge(h)) return 0;
  ExtBox e;
  if (!tvsEnthGetExtBox(h, &e)) return 0;
  // The boxes are apart once a gap on either axis exceeds the tolerance; touching boxes count as
  // meeting. With e.maxX = 10 and box->minX = 10.0000005, 10.000001 is not below minX, so x does
  // not separate them.
  bool apart = e.maxX + kFrameTol < box->minX || e.minX - kFrameTol > box->maxX ||
               e.maxY + kFrameTol < box->minY || e.minY - kFrameTol > box->maxY;
  return apart ? 0 : 1;
}

RK_API void sysPopinGetSubFrame(const SubEnt* e, ExtBox* box) {
  if (e == nullptr || box == nullptr) return;
  switch (e->kind) {
    case kEntLine:
      sysDbGetLineExtBox(box, &e->line.start, &e->line.end);
      break;
    case kEntCirc: {
      const Vector &c = e->circle.centre, &q = e->circle.quadrant[0];
      // The radius is recovered from the first quadrant point: centre (1, 1) and quadrant (4, 1)
      // give 3.
      sysDbGetCircExtBox(box, &c, std::hypot(q.x - c.x, q.y - c.y));
      break;
    }
    case kEntArc: {
      Run run = runOf(e->arc.start, e->arc.end, e->arc.direction);
      sysDbGetArcExtBox(box, &e->arc.centre, &run.start, &run.end, e->arc.radius, 1);
      break;
    }
    case kEntOval:
      sysDbGetOvalExtBox(box, &e->ellipse.centre, e->ellipse.longRadius, e->ellipse.shortRadius,
                         e->ellipse.axisAngle);
      break;
    case kEntEarc: {
      const SubEntEllipse& s = e->ellipse;
      Run run = runOf(s.start, s.end, s.direction);
      sysDbGetEarcExtBox(box, &s.centre, &run.start, &run.end, s.longRadius, s.shortRadius, s.axisAngle, 1);
      break;
    }
    default:
      break;
  }
}

// The scan ends after m elements or at the end marker, whichever comes first. With no outline, or
// no figure in it, the box stays kRkEmptyExtBox.
RK_API void sysPopinGetExBoxSE(uint16_t m, const SubEnt* outline, ExtBox* box) {
  if (box == nullptr) return;
  *box = kRkEmptyExtBox;
  if (outline == nullptr) return;
  for (uint16_t i = 0; i < m && outline[i].kind != kRkSubEntEnd; ++i) {
    // Starting from the running box means that an extent left unwritten widens nothing.
    ExtBox e = *box;
    sysPopinGetSubFrame(&outline[i], &e);
    if (figureKind(outline[i].kind)) widen(box, e);
  }
}

// Appends one element at array[*count] and raises the count; the caller must have room for it.
RK_API void sysPopinSetSubEnt(SubEnt* array, uint16_t* count, const FigRec* fig) {
  if (array == nullptr || count == nullptr || fig == nullptr) return;
  SubEnt& s = array[*count];
  // Clears the slot so that members a case does not assign, such as the flags of a curve, keep
  // nothing from earlier use.
  s = SubEnt{};
  s.kind = static_cast<uint8_t>(fig->kind);
  switch (fig->kind) {
    case kEntLine:
      s.line.start = fig->line.start;
      s.line.end = fig->line.end;
      s.flag1 = s.flag2 = 1;
      break;
    case kEntCirc: {
      const Vector& c = fig->circ.centre;
      double r = fig->circ.radius;
      s.circle.centre = c;
      // The quadrants run counter-clockwise from angle 0. sysPopinGetSubFrame measures the radius
      // from the first one, so it must lie on the circle.
      s.circle.quadrant[0] = Vector{c.x + r, c.y};
      s.circle.quadrant[1] = Vector{c.x, c.y + r};
      s.circle.quadrant[2] = Vector{c.x - r, c.y};
      s.circle.quadrant[3] = Vector{c.x, c.y - r};
      break;
    }
    case kEntArc:
      s.arc.centre = fig->arc.centre;
      s.arc.start = fig->arc.start;
      s.arc.end = fig->arc.end;
      // Ends and direction are stored as given, not turned counter-clockwise as in
      // sysPopinGetPopData; readers must pass them through runOf.
      s.arc.direction = fig->arc.direction;
      s.arc.radius = fig->arc.radius;
      break;
    case kEntOval: {
      Vector quad[5];  // the centre, then the ends of the axes
      sysVclcCalcOvalPnt(quad, &fig->oval.centre, fig->oval.longRadius, fig->oval.shortRadius, fig->oval.axisAngle);
      s.ellipse.centre = fig->oval.centre;
      s.ellipse.start = s.ellipse.end = quad[1];
      s.ellipse.longRadius = fig->oval.longRadius;
      s.ellipse.shortRadius = fig->oval.shortRadius;
      s.ellipse.axisAngle = fig->oval.axisAngle;
      break;
    }
    case kEntEarc:
      s.ellipse.centre = fig->earc.centre;
      s.ellipse.start = fig->earc.start;
      s.ellipse.end = fig->earc.end;
      s.ellipse.direction = fig->earc.direction;
      s.ellipse.longRadius = fig->earc.longRadius;
      s.ellipse.shortRadius = fig->earc.shortRadius;
      s.ellipse.axisAngle = fig->earc.axisAngle;
      break;
    default:
      break;
  }
  ++*count;
}
