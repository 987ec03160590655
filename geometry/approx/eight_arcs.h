// The eight-arc figure of an ellipse in its own frame (centre at the
// origin, major axis along x): arcs of the curvature radii b^2/a across the
// ends of the major axis and a^2/b across those of the minor axis, joined by
// four blend arcs of radius sqrt(ab). Shared by the arc approximations.
#pragma once

#include <cstdint>

#include "figure/figure_ops.h"

namespace rkgeo {

constexpr int kFigureArcs = 8;
constexpr int kMaxChainArcs = kFigureArcs + 1;  // a whole ellipse: one arc cut in two and seven others

// One arc of the figure: a circular arc running counter-clockwise from start to end and
// the polar range (seen from the ellipse centre) it covers.
struct FigureArc {
  Vector start;
  Vector end;
  Vector centre;
  double from;    // polar angle where it begins
  double to;      // polar angle where it ends (P0 wraps across 0)
  double radius;
};

// How one approximation builds and reads the figure.
struct FigureRules {
  double pi;         // the half turn of the polar ranges
  double twoPi;      // the full turn of the polar ranges and of wrapping
  bool kernelCross;  // the blend centre from the kernel's circle crossing (else the own one)
};

struct EightArcFigure {
  FigureArc arc[kFigureArcs];
};

enum class BuildResult { kBuilt, kNearlyCircular, kFailed };

// Builds the figure for a > b > 0; kNearlyCircular when its curvature
// centres nearly meet, kFailed when the blend centre is lost to rounding.
BuildResult buildEightArcs(double a, double b, const FigureRules& rules, EightArcFigure* out);

// alpha wrapped into [0, twoPi].
double wrapAngle(double alpha, double twoPi);

// The figure arc whose polar range holds alpha (already wrapped), or -1.
int locateArc(const EightArcFigure& fig, double alpha);

// The chain from polar angle startAngle on arc s to endAngle on arc e,
// with S and E the cut points: one arc when oneArc, else around the figure.
// Points stay in the ellipse's frame. The number of arcs written (at most 9).
int chainArcs(const EightArcFigure& fig, int s, int e, const Vector& S, const Vector& E, bool oneArc,
              FigureArc* out);

}  // namespace rkgeo
