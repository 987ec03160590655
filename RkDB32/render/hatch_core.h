// The hatch engine's inner calls: the family programs of the pattern kinds
// and the bounds that keep every fill finite.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkDB32/hatch.h"

namespace rkhatch {

// A family needing more scan lines, or a span more dashes, is not drawn.
constexpr double kMaxScanLines = 1e6;
constexpr double kMaxSpanDashes = 1e6;
// A fill stops after this many pieces (lines, dashes and marks): the two
// bounds above still allow a million lines of a million dashes each.
constexpr long kMaxFillPieces = 500000;

// Pattern reals of a kind (0 for the fixed patterns and unknown kinds).
size_t realCount(uint8_t kind);
// Kinds whose lengths are the program's own rather than the reals'.
bool fixedPattern(uint8_t kind);
// Family `number` of the kind into out (reset first); number + 1, or 0 when
// the kind has no such family or lacks its reals. fixedTurn is added to the
// fixed 45 and 135 degree angles; drag adds the drag-cursor angle.
int family(uint8_t kind, const Vector& base, const double* reals, int number, double fixedTurn, bool drag,
           HatchLine& out);

}  // namespace rkhatch
