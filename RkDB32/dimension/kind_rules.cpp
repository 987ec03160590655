// The rules the dimension code keeps per entity kind: how many points its
// rebuild works on, which value kinds fit it, and where the value-text
// anchor and the leader end are and where the anchor stands by default.
#include "dimension/kind_rules.h"

#include "RkDB32/value_text.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "dimension/blocks.h"

namespace rkdimn {

uint16_t storedPoints(uint8_t kind) {
  switch (kind) {
    case kEntDiml: return 13;
    case kEntDima:
    case kEntDimk: return 11;
    case kEntDimo:
    case kEntDims: return 9;
    case kEntDimb:
    case kEntDimc: return 5;
    default: return 4;  // Dimr, Dimd
  }
}

// The jogged radius's points 3 to 5 are construction points of its drawing.
uint16_t workPointCount(uint8_t kind) { return kind == kEntDimb ? 4 : storedPoints(kind); }

bool valueKindFits(const EntRecord* e, uint8_t v) {
  if (!isDimension(e)) return false;
  v = sysCalcDimnKindMeaning(v);
  switch (e->kind) {
    case kEntDiml: return v <= 4 || v == 6;
    case kEntDima: return v == 8 || v == 9;
    case kEntDimo: return v == 7;
    case kEntDimk: return v == 15;
    case kEntDims: return v == 5;
    default:  // the radius family takes every radius value kind, the chamfer only with five points
      return (v >= 10 && v <= 13) || v == 16 || (v == 14 && e->pointCount >= 6);
  }
}

bool anchorPoints(uint8_t kind, uint16_t* anchor, uint16_t* leaderEnd) {
  switch (kind) {
    case kEntDiml: *anchor = 11, *leaderEnd = 13; return true;
    case kEntDima:
    case kEntDimk: *anchor = 10, *leaderEnd = 11; return true;
    case kEntDimr:
    case kEntDimd: *anchor = 3, *leaderEnd = 4; return true;
    case kEntDimc: *anchor = 4, *leaderEnd = 5; return true;
    default: return false;
  }
}

bool standardAnchor(uint8_t kind, const Vector* p, uint16_t n, uint16_t* anchor, Vector* at) {
  uint16_t end = 0;
  if (!anchorPoints(kind, anchor, &end) || n < end) return false;
  auto P = [p](int k) { return &p[k - 1]; };
  switch (kind) {
    case kEntDiml: *at = tvsVclcDivVec(P(5), P(6), 1.0, 1.0); break;
    case kEntDima:
    case kEntDimk: *at = tvsVclcTransVec(P(4), P(1), P(1), 0.0, tvsVclcAngle3P(P(1), P(4), P(5)) / 2.0); break;
    default: *at = *P(end); break;  // Dimr, Dimd, Dimc: the leader end
  }
  return true;
}

}  // namespace rkdimn
