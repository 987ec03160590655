// What the automatic crossing is made of: a figure seen as a line, an arc
// block or an elliptic-arc block; the segment crossing that falls back on
// remembered picks; and the iterative crossing of curves with an ellipse.
#pragma once

#include "figure/figure_ops.h"

namespace rkgeo {

// The three families the dispatch tables distinguish.
enum class Family { kNone, kLine, kArc, kEarc };

// A figure widened to the block of its family (circles to full arcs,
// ellipses to full elliptic arcs).
struct Bounded {
  Family family;
  LineParam line;
  ArcParam arc;
  EarcParam earc;
};

// The figure's family and block; kNone for other kinds and unusable radii.
Bounded boundedOf(const FigRec& fig);

// The crossing on both segments, else on the first segment and the line of
// remembered pick 3, 4 or 5 (tried in order, stopping at an empty slot).
bool CrossLinesOrMarks(const LineParam& l1, const LineParam& l2, Vector* point);

// The crossing nearest p (in and out) on both figures as drawn: a line and
// an arc block, two arc blocks, a segment and an elliptic-arc block. False
// with p unchanged when they do not cross.
bool CrossLineArcNear(const LineParam& line, const ArcParam& arc, Vector* p);
bool CrossArcsNear(const ArcParam& a1, const ArcParam& a2, Vector* p);
bool CrossLineEarcNear(const LineParam& line, const EarcParam& e, Vector* p);

// The crossing of two curves (at least one an ellipse; arcs count as whole
// curves) reached from near: symmetric touching positions first, then
// tangent-line iteration of at most 50 rounds. 1 with near replaced; 0 with
// near unchanged.
int CrossCurvesNear(const FigRec& f1, const FigRec& f2, Vector* near);

}  // namespace rkgeo
