// The inside test of one piece of a cut entity, shared by the in/out split
// and the division of an entity along an outline.
#pragma once

#include "region_ops.h"

namespace rkregion {

// Whether the piece from piece[0] to piece[1] lies inside the outline
// (frame mode: inside one frame of four elements and not on its edge).
bool popinPieceInside(uint16_t kind, const Vector* piece, const SubGeom& g, uint16_t m, const SubEnt* outline,
                      bool frameMode);

}  // namespace rkregion
