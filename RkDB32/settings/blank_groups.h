// The kind groups of a drawing's blank filter: which of its kind switches
// governs an entity kind. Shared by the filter's own test and the drawing
// pass, which must agree on every kind.
#pragma once

#include <cstdint>

#include "RkKinds.h"
#include "RkSettings.h"

namespace rkblank {

constexpr int kGroupSymbol = 10;   // symbol members
constexpr int kGroupGrouped = 11;  // members of a group
constexpr int kNoGroup = -1;       // no kind switch governs the kind

// The kind switch (counted from 0) of a kind, or kNoGroup. Points and window
// objects have switches of their own outside the groups.
inline int kindGroup(uint8_t kind) {
  switch (kind) {
    case kEntLine: return 0;
    case kEntCirc: case kEntArc: return 1;
    case kEntOval: case kEntEarc: return 2;
    case kEntSpln: return 3;
    case kEntHole: return 4;
    case kEntAtex: case kEntSytx: return 5;
    case kEntLlin: case kEntLtex: case kEntBaln: case kEntMakr: return 7;
    case kEntFill: return 8;
    case kEntPaint: return 9;
    case kEntSymb: return kGroupSymbol;
    case kEntRpict: return 12;
    case kEntRsym: return 13;
    case kEntShet: return 14;
    case kEntPlst: return 15;
    default: return kind >= kEntFirstDimension && kind <= kEntLastDimension ? 6 : kNoGroup;
  }
}

// Whether every switch of a filter is on, so that it shows every entity:
// a pass over many entities then tests none of them.
bool showsEverything(const BlankFilter& f);

}  // namespace rkblank
