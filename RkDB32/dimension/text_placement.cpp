// The text placements that end every dimension rebuild: the value text,
// its reference and offsets, the leader end, the free anchor and the
// reading direction, per kind family (linear, one-sided, mould, angular and
// arc-length, radius family). They write through the work set only.
#include <cmath>

#include "ENTH/attr_code.h"
#include "RkDB32/environment.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "dimension/rebuild.h"

namespace rkdimn {
namespace {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr uint16_t kCodeDirection = 601;

uint8_t placementStandard(DrawingId id) {
  EnvDimensionMode m{};
  return tvsDbGetEnvDimensionMode(id, &m) ? m.sstd : 0;
}

// The leader from the text to the dimension; the leader mode it leaves is
// stored. False when the leader cannot be built.
bool buildLeader(Work& w, Vector* end) {
  uint8_t mode = w.L;
  if (!sysFgclcSetDimnLlin(w.id, &w.text, end, w.K, w.p, &w.term.length1, &mode)) return false;
  return writeLeaderMode(w, mode);
}

// Writes the leader end and, for a freely placed text, the anchor at its offset from it.
bool placeLeaderEnd(Work& w, uint16_t endPoint, const Vector& end) {
  w.P(endPoint) = end;
  if (!writePoint(w, endPoint)) return false;
  uint16_t anchor = 0, unused = 0;
  if (!w.freeAnchor || !anchorPoints(w.e->kind, &anchor, &unused)) return true;
  restoreFreeAnchor(w, end);
  return writePoint(w, anchor);
}

// The general direction, or the free anchor's; written as point 0.
bool writeDirection(Work& w) {
  Vector dir{};
  if (!dimnTextDirection(w, w.L, &dir)) return false;
  w.text.direction = w.freeAnchor ? anchorDirection(w.D) : dir;
  return writePoint(w, 0);
}

// Across the line from the vertex to the text; the direction it has when
// the text sits on the vertex.
Vector dimnArcTextDirection(Work& w) {
  double s = paperScale(w.id);
  Vector off{s * w.text.hOffset, s * w.text.vOffset};
  Vector t = tvsVclcAddVec(&w.P(10), &off);
  Vector r = tvsVclcSubVec(&t, &w.P(1));
  if (tvsVclcVecLeng(&r) <= kTol) return w.text.direction;
  Vector d = tvsVclcRotVec(kQuarterTurn, &r);
  double y = d.x > 0 ? d.y : d.x < 0 ? -d.y : std::fabs(d.y);
  return {std::fabs(d.x), y};
}

}  // namespace

uint16_t dimnPlaceTextDiml(Work& w) {
  if (!placeValueText(w, 1.0)) return kRebuildFailed;
  double width = textWidth(w);
  if (w.L <= 1) {
    double h = 0.0, v = 0.0;
    uint8_t ref = sysFgclcDimlTextStandard(w.id, w.K, &h, &v, w.p, &w.term, 0, &w.text, width);
    if (!writeReference(w, ref)) return kRebuildFailed;
    if (w.L == 0) w.text.hOffset = h, w.text.vOffset = v;
  }
  takeFreeAnchor(w);
  Vector end{};
  if (!buildLeader(w, &end) || !placeLeaderEnd(w, 13, end)) return kRebuildFailed;
  if (!writeOffsets(w, w.text.hOffset, w.text.vOffset)) return kRebuildFailed;
  return writeDirection(w) ? kRebuildDone : kRebuildFailed;
}

uint16_t dimnPlaceTextDims(Work& w) {
  if (!placeValueText(w, 1.0)) return kRebuildFailed;
  double width = textWidth(w);
  double h = 0.0, v = 0.0;
  uint8_t ref = sysFgclcDimlTextStandard(w.id, w.K, &h, &v, w.p, &w.term, 0, &w.text, width);
  if (!writeReference(w, ref)) return kRebuildFailed;
  if (w.L == 0 && !writeOffsets(w, h, v)) return kRebuildFailed;
  return writeDirection(w) ? kRebuildDone : kRebuildFailed;
}

uint16_t dimnPlaceTextDimo(Work& w) {
  if (!placeValueText(w, 1.0)) return kRebuildFailed;
  Vector u{};
  if (!sysVclcCheckEquPnt(&w.P(5), &w.P(6))) {
    u = tvsVclcSubVec(&w.P(5), &w.P(6));
  } else {
    Vector turned = tvsVclcRotVec(kQuarterTurn, &w.text.direction);
    Vector e = tvsVclcAddVec(&w.P(4), &turned);
    Vector f{};
    tvsVclcPerLin(&w.P(4), &e, &w.P(8), &f);
    u = tvsVclcSubVec(&w.P(8), &f);
  }
  Vector before = w.P(9);
  double h = 0.0, v = 0.0;
  uint8_t ref = sysFgclcDimoTextPoint(w.id, w.p, &h, &v, &w.text, &w.format, &w.spacing, &u, w.L);
  if (!writeReference(w, ref)) return kRebuildFailed;
  if (w.L == 1) {
    // The text stays where it was: the offsets take up the move of its point.
    double s = paperScale(w.id);
    h = w.text.hOffset - (w.P(9).x - before.x) / s;
    v = w.text.vOffset - (w.P(9).y - before.y) / s;
  }
  if (!writeOffsets(w, h, v)) return kRebuildFailed;
  return writePoint(w, 9) ? kRebuildDone : kRebuildFailed;
}

uint16_t dimnPlaceTextDima(Work& w) {
  if (!placeValueText(w, 1.0)) return kRebuildFailed;
  if (w.L <= 1) {
    uint8_t direction = 0;
    if (enthGetAttrByCode(w.db, w.e, kCodeDirectionFlag, &direction) != kAttrDone) return kRebuildFailed;
    double h = 0.0, v = 0.0;
    uint8_t ref = sysFgclcDimaTextStandard(w.id, w.K, &h, &v, w.p, w.L, direction);
    if (!writeReference(w, ref)) return kRebuildFailed;
    if (w.L == 0) w.text.hOffset = h, w.text.vOffset = v;
  }
  takeFreeAnchor(w);
  Vector end{};
  if (!buildLeader(w, &end) || !placeLeaderEnd(w, 11, end)) return kRebuildFailed;
  if (!writeOffsets(w, w.text.hOffset, w.text.vOffset)) return kRebuildFailed;
  Vector dir{};
  if (w.L <= 1 && placementStandard(w.id) <= 1) {
    dir = dimnArcTextDirection(w);
  } else if (!dimnTextDirection(w, w.L, &dir)) {
    return kRebuildFailed;
  }
  if (w.freeAnchor) dir = anchorDirection(w.D);
  w.text.direction = dir;
  return enthSetTextStyleAttr(w.db, w.e, kCodeDirection, &dir) == kAttrDone ? kRebuildDone : kRebuildFailed;
}

uint16_t dimnPlaceTextDimr(Work& w) {
  if (!w.format.format[kRkFormatValueChanged] && !placeValueText(w, 1.0)) return kRebuildFailed;
  takeFreeAnchor(w);
  // Value kinds 11 and 12 have no leader line.
  if (w.K != 11 && w.K != 12) {
    Vector end{};
    if (!buildLeader(w, &end) || !placeLeaderEnd(w, w.K == 14 ? 5 : 4, end)) return kRebuildFailed;
  }
  if (w.L <= 1) {
    double h = w.text.hOffset, v = w.text.vOffset;
    uint8_t ref = sysFgclcDimrTextStandard(w.id, w.K, &h, &v, w.p, w.L);
    if (!writeReference(w, ref)) return kRebuildFailed;
    if ((w.L == 0 || w.K == 16) && !writeOffsets(w, h, v)) return kRebuildFailed;
  }
  return writeDirection(w) ? kRebuildDone : kRebuildFailed;
}

}  // namespace rkdimn
