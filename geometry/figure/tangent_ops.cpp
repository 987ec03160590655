// Tangents by iteration: each pass takes the point of the figure that is
// extreme square to the current tangent line; at a tangent point that
// direction is the curve's normal and the estimate stops moving.
#include "figure/tangent_ops.h"

namespace rkgeo {

namespace {

constexpr int kTangentPasses = 20;      // passes of both tangent iterations
constexpr double kFarLever = 1000.0;    // how far the extreme direction's point lies
constexpr double kTouchOffset = 0.01;   // the second point of a tangent at the point itself

// A point far out square to the line from `from` to `to`, beside `from`.
Vector squareOut(const Vector& from, const Vector& to) { return add(from, mul(kFarLever, rot90(sub(to, from)))); }

// The extreme point of fig in the direction of q, in the fixed mode.
Vector follow(const FigRec& fig, Extreme mode, const Vector& q, const Vector& pick) {
  Vector p = q;
  extremePoint(fig, mode, q, pick, &p);
  return p;
}

// A second point of the figure's tangent at a point of it.
Vector tangentAtPoint(const FigRec& fig, const Vector& p) {
  FigEllipse e;
  if (!fgclcFigEllipse(fig, &e)) return p;
  return tangentPointOf(e, p);
}

bool centreOf(const FigRec& fig, Vector* centre) {
  FigEllipse e;
  if (!fgclcFigEllipse(fig, &e)) return false;
  *centre = e.centre;
  return true;
}

}  // namespace

bool fgclcTangentFromPoint(const Vector& point, const FigRec& fig, const Vector& pick, bool onFigureAllowed,
                           Vector* start, Vector* end) {
  *start = point;
  if (!usableFigure(fig)) return false;
  if (fig.kind == kEntLine) {
    Vector foot;
    if (tvsVclcPerLin(&fig.line.start, &fig.line.end, &point, &foot) < kRkGeomTol) return false;
    *end = foot;
    return true;
  }
  Vector centre;
  if (!centreOf(fig, &centre) || dist(point, centre) < kRkGeomTol) return false;
  Vector t;
  Extreme mode;
  pickExtreme(fig, squareOut(pick, point), pick, &t, &mode);
  if (coincide(follow(fig, Extreme::kNear, point, point), point)) {
    if (!onFigureAllowed) return false;
    *end = tangentAtPoint(fig, point);
    return true;
  }
  for (int pass = 0; pass < kTangentPasses; ++pass) {
    Vector q = squareOut(t, point);
    Vector next = follow(fig, mode, q, pick);
    if (coincide(next, t)) {
      if (!coincide(next, point)) {
        *end = next;
        return true;
      }
      if (!onFigureAllowed) return false;
      *end = add(next, mul(kTouchOffset, rot90(sub(q, next))));
      return true;
    }
    t = next;
  }
  return false;
}

bool fgclcTangentOf2Fig(const FigRec& fig1, const FigRec& fig2, Vector* picks, bool onFigureAllowed, Vector* start,
                        Vector* end) {
  if (!usableFigure(fig1) || !usableFigure(fig2)) return false;
  const FigRec f1 = fig1, f2 = fig2;  // private copies
  Vector t1, t2;
  Extreme m1, m2;
  pickExtreme(f1, squareOut(picks[0], picks[1]), picks[0], &t1, &m1);
  pickExtreme(f2, squareOut(picks[1], picks[0]), picks[1], &t2, &m2);
  for (int pass = 0; pass < kTangentPasses; ++pass) {
    Vector n1 = follow(f1, m1, squareOut(t1, t2), picks[0]);
    Vector n2 = follow(f2, m2, squareOut(t2, n1), picks[1]);
    bool converged = coincide(n1, t1) && coincide(n2, t2);
    t1 = n1;
    t2 = n2;
    if (!converged) continue;
    if (coincide(n1, n2)) break;  // the figures touch there
    *start = n1;
    *end = n2;
    return true;
  }
  if (!fgclcTouchTangent(f1, f2, picks, onFigureAllowed)) return false;
  *start = picks[0];
  *end = picks[1];
  return true;
}

bool fgclcTouchTangent(const FigRec& fig1, const FigRec& fig2, Vector* picks, bool onFigureAllowed) {
  FigEllipse e[2];
  if (!fgclcFigEllipse(fig1, &e[0]) || !fgclcFigEllipse(fig2, &e[1])) return false;
  bool circles = std::fabs(e[0].r1 - e[0].r2) < kRkGeomTol && std::fabs(e[1].r1 - e[1].r2) < kRkGeomTol;
  if (circles && coincide(e[0].centre, e[1].centre)) return false;  // concentric circles
  Vector n[2] = {follow(fig2, Extreme::kNear, e[0].centre, e[0].centre),
                 follow(fig1, Extreme::kNear, e[1].centre, e[1].centre)};
  if (coincide(n[0], n[1])) {
    if (!onFigureAllowed) return false;
    picks[0] = n[0];
    picks[1] = tangentPointOf(e[0], n[0]);
    return true;
  }
  for (int k = 0; k < 2; ++k) {
    Vector u = toFrame(e[k], n[k]);
    double a = e[k].r1, b = e[k].r2;
    if (std::fabs(b * b * u.x * u.x + a * a * u.y * u.y - a * a * b * b) < kRkGeomTol) {
      picks[0] = n[k];
      picks[1] = tangentPointOf(e[k], n[k]);
      return true;
    }
  }
  return false;
}

}  // namespace rkgeo
