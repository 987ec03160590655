// The rebuilds of the linear, one-sided and mould dimensions: a text code
// re-places the value text; a geometry code moves the base, the dimension
// line or a figure point and recomputes the construction points through the
// dimension geometry before the text is placed again.
#include <cmath>

#include "ENTH/attr_code.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "dimension/dimension_handlers.h"
#include "dimension/rebuild.h"

using namespace rkdimn;

namespace {

constexpr double kHalfTurn = 3.141592653589793;
constexpr double kQuarterTurn = kHalfTurn / 2.0;
constexpr uint8_t kStacked = 2;   // value kind of a stacked linear dimension
constexpr uint8_t kOblique = 6;   // value kind of an oblique linear dimension


// The scale write: a replaced text is placed again; a user text stays.
template <class Place>
uint16_t scaled(Work& w, const void* value, Place place) {
  bool failed = false;
  // A false result with failed clear means a user text without a placeholder, which counts as done
  // and is not placed again.
  if (!scaleValueText(w, realValue(value), &failed)) return failed ? kRebuildFailed : kRebuildDone;
  return place(w);
}

// ---------------------------------------------------------------- Diml
uint16_t textPathDiml(Work& w) {
  // The oblique kind has its slant taken out and put back by the same angle before the text is
  // placed. This path itself writes no points.
  if (w.K == kOblique) {
    sysFgclcSsltPoint(w.p, -w.oblique);
    sysFgclcSsltPoint(w.p, w.oblique);
  }
  keepFreeAnchor(w);
  return dimnPlaceTextDiml(w);
}

// The side point of a dimension line whose interval switches between zero
// and nonzero: the line changes sides through the base.
Vector switchedSide(Work& w, double before, double after) {
  // While P(4) and P(6) differ, the new side is P(6) turned half a turn about P(3). When they
  // coincide there is no offset to turn, so a normal to the line P(5)-P(6) stands in.
  if (!sysVclcCheckEquPnt(&w.P(4), &w.P(6))) return tvsVclcTransVec(&w.P(6), &w.P(3), &w.P(3), 0.0, kHalfTurn);
  Vector leg = tvsVclcSubVec(&w.P(6), &w.P(5));
  Vector n = tvsVclcRotVec(kQuarterTurn, &leg);
  // Makes the normal independent of the order of the end points: it points up, or left when the
  // line is vertical. A leg of (10, 0) or (-10, 0) gives (0, 10).
  if (n.y < 0 || (n.x > 0 && std::fabs(n.y) < kTol)) n = {-n.x, -n.y};
  if (std::fabs(before) < kTol && after < kTol) n = {-n.x, -n.y};
  return tvsVclcAddVec(&w.P(3), &n);
}

// Going from 5 to 0 or from 0 to 5 counts as a switch; 5 to 8 does not, nor does a move between
// two negative intervals.
bool intervalSwitches(double before, double after) {
  return (before >= 0 && after < kTol) || (before < kTol && after > kTol);
}

// Base point B and side point A of the geometry path; false for a code
// that means nothing to it.
bool dimlBaseAndSide(Work& w, uint16_t code, const void* value, Vector* B, Vector* A) {
  *B = w.P(3);
  *A = w.P(6);
  switch (code) {
    // The attribute codes pass the base through P(4), while a moved figure point leaves it at
    // P(3).
    case kCodeFigureDistance: w.spacing.figureDistance = realValue(value), *B = w.P(4); return true;
    case kCodeOvershoot: w.spacing.overshoot = realValue(value), *B = w.P(4); return true;
    case kCodeOblique: w.oblique = w.spacing.obliqueAngle = realValue(value), *B = w.P(4); return true;
    case kCodeInterval: {
      double after = realValue(value);
      // Must run before the next line overwrites w.interval, which still holds the old value here.
      // The stacked kind is left out because its caller replaces A with P(12) anyway.
      if (w.K != kStacked && intervalSwitches(w.interval, after)) *A = switchedSide(w, w.interval, after);
      w.interval = w.spacing.interval = after;
      *B = w.P(4);
      return true;
    }
    case 607: w.P(1) = pointValue(value); return true;
    case 608: w.P(2) = pointValue(value); return true;
    case 611:
    // The pick counts only along its own extension line, and the shift of that line end carries
    // base and side with it. With P(1) = (0, 0), P(3) = (0, 18), P(5) = (0, 20) and a pick at (3,
    // 25), the foot is (0, 25), d is (0, 5) and B becomes (0, 23).
    case 612: {
      bool first = code == 611;
      Vector f = first ? footOn(w.P(1), w.P(3), pointValue(value)) : footOn(w.P(2), w.P(4), pointValue(value));
      Vector d = tvsVclcSubVec(&f, first ? &w.P(5) : &w.P(6));
      *B = tvsVclcAddVec(first ? &w.P(3) : &w.P(4), &d);
      *A = tvsVclcAddVec(&w.P(6), &d);
      return true;
    }
    default: return false;
  }
}

uint16_t geometryPathDiml(Work& w, uint16_t code, const void* value) {
  // Removes the slant with the old angle, so this must precede dimlBaseAndSide, which may store a
  // new one. The slant put back after the construction points then uses the new angle.
  if (w.K == kOblique) sysFgclcSsltPoint(w.p, -w.oblique);
  Vector along = tvsVclcSubVec(&w.P(4), &w.P(3));
  Vector U = tvsVclcUnitVec(&along);
  Vector B{}, A{};
  // Leaving here is harmless to the entity: the changed points are only in the work set and
  // writePoints has not run.
  if (!dimlBaseAndSide(w, code, value, &B, &A)) return kRebuildNothing;
  if (w.K == kStacked) A = w.P(12);
  sysFgclcDimlBasePoint(w.p, &U, &B);
  sysFgclcDimlSpanPoint(w.id, w.K, w.p, &A, w.interval);
  if (w.K == kStacked) sysFgclcDstdSpan(w.id, w.e, &w.spacing.interval, 0);
  sysFgclcDimlPoint(w.id, w.K, w.p, &w.spacing, w.L);
  if (w.K == kOblique) sysFgclcSsltPoint(w.p, w.oblique);
  // Comes after the points are recomputed, so that the anchor follows the new leader end.
  keepFreeAnchor(w);
  writePoints(w);
  return dimnPlaceTextDiml(w);
}

// ---------------------------------------------------------------- Dims
uint16_t geometryPathDims(Work& w, uint16_t code, const void* value) {
  Vector B = w.P(3);
  switch (code) {
    case kCodeFigureDistance: w.spacing.figureDistance = realValue(value); break;
    case kCodeInterval: w.interval = w.spacing.interval = realValue(value); break;
    case kCodeOvershoot: w.spacing.overshoot = realValue(value); break;
    // With the first figure point moved, the base is taken from P(4), the end belonging to the
    // point that stayed.
    case 607: w.P(1) = pointValue(value), B = w.P(4); break;
    case 608: w.P(2) = pointValue(value); break;
    case 611: {
      Vector f = footOn(w.P(1), w.P(3), pointValue(value));
      Vector d = tvsVclcSubVec(&f, &w.P(5));
      // Both ends shift by the same d, so the dimension line moves parallel to itself.
      w.P(3) = tvsVclcAddVec(&w.P(3), &d);
      w.P(4) = tvsVclcAddVec(&w.P(4), &d);
      B = w.P(3);
      break;
    }
    default: return kRebuildNothing;
  }
  Vector dir = tvsVclcSubVec(&w.P(4), &w.P(3));
  Vector side = w.P(8);
  sysFgclcDimlBasePoint(w.p, &dir, &B);
  sysFgclcDimlSpanPoint(w.id, w.K, w.p, &side, w.interval);
  sysFgclcDimlPoint(w.id, w.K, w.p, &w.spacing, w.L);
  writePoints(w);
  return dimnPlaceTextDims(w);
}

// ---------------------------------------------------------------- Dimo
uint16_t geometryPathDimo(Work& w, uint16_t code, const void* value) {
  if (code == kCodeFigureDistance) {
    w.spacing.figureDistance = realValue(value);
  } else if (code == 608) {
    w.P(2) = pointValue(value);
  } else {
    return kRebuildNothing;
  }
  Vector dir = tvsVclcSubVec(&w.P(4), &w.P(3));
  // Coinciding P(3) and P(4) give no direction, so the perpendicular to the text direction is
  // used; a zero vector would otherwise reach tvsVclcUnitVec.
  if (tvsVclcVecLeng(&dir) < kTol) dir = tvsVclcRotVec(kQuarterTurn, &w.text.direction);
  Vector U = tvsVclcUnitVec(&dir);
  Vector B = w.P(3);
  sysFgclcDimlBasePoint(w.p, &U, &B);
  // The text is formatted first because sysFgclcDimoPoint takes w.text as input. A failure of
  // either step returns before any point is written.
  if (!placeValueText(w, 1.0)) return kRebuildFailed;
  if (!sysFgclcDimoPoint(w.id, w.p, &w.format, &w.spacing, &w.text, w.L)) return kRebuildFailed;
  writePoints(w);
  return dimnPlaceTextDimo(w);
}

}  // namespace

uint16_t dimnRebuildDiml(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value) {
  Work w;
  if (!value || !readWork(db, ent, &w)) return kRebuildFailed;
  // The scale code is tested ahead of the text codes because the value text has to be replaced
  // before it is placed.
  if (code == kCodeScale) return scaled(w, value, textPathDiml);
  if (isTextCode(ent->kind, code)) return textPathDiml(w);
  return geometryPathDiml(w, code, value);
}

uint16_t dimnRebuildDims(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value) {
  Work w;
  if (!value || !readWork(db, ent, &w)) return kRebuildFailed;
  if (code == kCodeScale) return scaled(w, value, dimnPlaceTextDims);
  if (isTextCode(ent->kind, code)) return dimnPlaceTextDims(w);
  return geometryPathDims(w, code, value);
}

uint16_t dimnRebuildDimo(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value) {
  Work w;
  if (!value || !readWork(db, ent, &w)) return kRebuildFailed;
  if (code == kCodeScale) return scaled(w, value, dimnPlaceTextDimo);
  if (isTextCode(ent->kind, code)) return dimnPlaceTextDimo(w);
  return geometryPathDimo(w, code, value);
}
