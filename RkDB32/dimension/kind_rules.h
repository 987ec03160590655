// The rules the dimension code keeps per entity kind: the points a rebuild
// works on, the value kinds that fit, and the value-text anchor with the
// leader end it is kept at an offset from. Pure; used by the attribute
// handlers and the rebuilds.
#pragma once

#include <cstdint>

#include "RkStore.h"
#include "RkTypes.h"

namespace rkdimn {

// The points 1..n of a kind, addressed by codes 607 on.
uint16_t storedPoints(uint8_t kind);
// The work points a kind's rebuild reads: 13, 11, 9, 4 or 5.
uint16_t workPointCount(uint8_t kind);
// The value kinds whose rebuild fits the entity kind and its chain.
bool valueKindFits(const EntRecord* e, uint8_t valueKind);
// Which entity points are the anchor and the leader end of the kind; false
// for kinds without a free anchor.
bool anchorPoints(uint8_t kind, uint16_t* anchor, uint16_t* leaderEnd);
// The standard place of the anchor from the points 1..n (p[0] is point 1);
// false for kinds without one or too few points.
bool standardAnchor(uint8_t kind, const Vector* p, uint16_t n, uint16_t* anchor, Vector* at);

}  // namespace rkdimn
