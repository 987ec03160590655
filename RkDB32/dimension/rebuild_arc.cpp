// The rebuilds of the angular and arc-length dimensions and of the radius
// family: a text code re-places the value text; a geometry code moves a leg,
// the arc or the centre and recomputes the construction points before the
// text is placed again.
#include "ENTH/attr_code.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "dimension/dimension_handlers.h"
#include "dimension/rebuild.h"

using namespace rkdimn;

namespace {


double distance(const Vector& a, const Vector& b) {
  Vector d = tvsVclcSubVec(&a, &b);
  return tvsVclcVecLeng(&d);
}

// ---------------------------------------------------------------- Dima, Dimk
uint16_t textPathArc(Work& w) {
  keepFreeAnchor(w);
  return dimnPlaceTextDima(w);
}

// A moved figure point of an arc-length dimension stays on the arc's circle.
void onCircle(Work& w, int moved, int other, const Vector& to) {
  double r = distance(w.P(1), w.P(other));
  w.P(moved) = to;
  sysVclcMoveCarcPnt(&w.P(moved), &w.P(1), r);
}

// The pick point B of the geometry path; false for a code that means nothing to it.
bool arcPick(Work& w, uint16_t code, const void* value, Vector* B) {
  bool arcLength = w.e->kind == kEntDimk;
  *B = w.P(10);
  switch (code) {
    case kCodeFigureDistance: w.spacing.figureDistance = realValue(value); return true;
    case kCodeOvershoot: w.spacing.overshoot = realValue(value); return true;
    case 608:
      if (arcLength) onCircle(w, 2, 3, pointValue(value));
      else w.P(2) = pointValue(value);
      return true;
    case 609:
      if (arcLength) onCircle(w, 3, 2, pointValue(value));
      else w.P(3) = pointValue(value);
      return true;
    case 610: *B = footOn(w.P(1), w.P(2), pointValue(value)); return true;
    case 611: *B = footOn(w.P(1), w.P(3), pointValue(value)); return true;
    case kCodeArcAuxiliary:
      if (!arcLength) return false;
      w.arcAux = rkattr::take<uint8_t>(value) == 1 ? 1 : 0;
      return true;
    default: return false;
  }
}

uint16_t geometryPathArc(Work& w, uint16_t code, const void* value) {
  Vector B{};
  if (!arcPick(w, code, value, &B)) return kRebuildNothing;
  if (w.e->kind == kEntDimk) {
    if (!sysFgclcDimkBasePoint(w.arcAux, w.p, &B)) return kRebuildFailed;
    sysFgclcDimkPoint(w.id, w.p, &w.spacing, w.L);
  } else {
    sysFgclcDimaBasePoint(w.p, &B);
    sysFgclcDimaPoint(w.id, w.p, &w.spacing, w.L);
  }
  keepFreeAnchor(w);
  writePoints(w);
  return dimnPlaceTextDima(w);
}

uint16_t rebuildArc(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value) {
  Work w;
  if (!value || !readWork(db, ent, &w)) return kRebuildFailed;
  if (code == kCodeScale) {
    bool failed = false;
    if (!scaleValueText(w, realValue(value), &failed)) return failed ? kRebuildFailed : kRebuildDone;
    return textPathArc(w);
  }
  // The direction flag matters to the text only without a leader.
  if (code == kCodeDirectionFlag) return w.L == 0 ? textPathArc(w) : kRebuildNothing;
  if (isTextCode(ent->kind, code)) return textPathArc(w);
  return geometryPathArc(w, code, value);
}

// ---------------------------------------------------------------- radius family
uint16_t geometryPathRadius(Work& w, uint16_t code, const void* value) {
  double r = distance(w.P(2), w.P(3));
  if (code == 607) {
    Vector centre = pointValue(value);
    Vector out = tvsVclcSubVec(&w.P(2), &centre);
    Vector u = tvsVclcUnitVec(&out);
    Vector step = tvsVclcMulVec(r, &u);
    w.P(3) = tvsVclcAddVec(&w.P(2), &step);
    w.P(1) = centre;
  } else {
    w.P(2) = pointValue(value);
    Vector out = tvsVclcSubVec(&w.P(2), &w.P(1));
    Vector u = tvsVclcUnitVec(&out);
    Vector step = tvsVclcMulVec(r, &u);
    w.P(3) = tvsVclcAddVec(&w.P(2), &step);
  }
  keepFreeAnchor(w);
  writePoints(w);
  return dimnPlaceTextDimr(w);
}

}  // namespace

uint16_t dimnRebuildDima(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value) {
  return rebuildArc(db, ent, code, value);
}

uint16_t dimnRebuildDimk(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value) {
  return rebuildArc(db, ent, code, value);
}

uint16_t dimnRebuildDimr(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value) {
  Work w;
  if (!value || !readWork(db, ent, &w)) return kRebuildFailed;
  switch (code) {
    case kCodeLeaderMode: keepFreeAnchor(w); return dimnPlaceTextDimr(w);
    case kCodeDecimals:
    case kCodeZeroOmit:
    case kCodeGrouping: return placeValueText(w, 1.0) ? kRebuildDone : kRebuildFailed;
    case kCodeText: return kRebuildDone;
    case kCodeScale: {
      bool failed = false;
      scaleValueText(w, realValue(value), &failed);
      return failed ? kRebuildFailed : kRebuildDone;
    }
    case 607:
    case 608: return geometryPathRadius(w, code, value);
    default: return kRebuildNothing;
  }
}
