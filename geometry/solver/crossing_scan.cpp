// The scan that checks the algebraic crossings of the ellipse solver: the
// other curve's equation followed around the frame ellipse by its
// parameter, each change of sign refined by halving.
#include <cmath>

#include "solver/solver_ops.h"

namespace rkgeo {

namespace {

constexpr int kScanSteps = 720;   // parameter steps around the ellipse
constexpr int kScanHalvings = 60;  // halvings of a bracket

double conicAt(const FrameConic& c, double a, double b, double t) {
  return c.at(a * std::cos(t), b * std::sin(t));
}

double refine(const FrameConic& c, double a, double b, double lo, double hi, double fLo) {
  for (int i = 0; i < kScanHalvings; ++i) {
    double mid = lo + (hi - lo) / 2, fMid = conicAt(c, a, b, mid);
    if (fMid == 0.0) return mid;
    if ((fMid < 0) == (fLo < 0)) {
      lo = mid;
      fLo = fMid;
    } else {
      hi = mid;
    }
  }
  return lo + (hi - lo) / 2;
}

}  // namespace

void scanCrossings(double a, double b, const FrameConic& conic, SolvePoints* out) {
  double step = kRkTwoPi / kScanSteps, turnC = std::cos(step), turnS = std::sin(step);
  double cosT = 1.0, sinT = 0.0, t0 = 0.0, f0 = conic.at(a, 0.0);
  for (int i = 1; i <= kScanSteps && out->n < kSolverPoints; ++i) {
    double nextC = cosT * turnC - sinT * turnS;
    sinT = sinT * turnC + cosT * turnS;
    cosT = nextC;
    double t1 = i * step, f1 = i == kScanSteps ? conic.at(a, 0.0) : conic.at(a * cosT, b * sinT);
    if (f0 == 0.0 || (f1 != 0.0 && (f0 < 0) != (f1 < 0))) {
      double t = f0 == 0.0 ? t0 : refine(conic, a, b, t0, t1, f0);
      out->add({a * std::cos(t), b * std::sin(t)});
    }
    t0 = t1;
    f0 = f1;
  }
}

void keepMoreComplete(const SolvePoints& algebraic, const SolvePoints& scanned, SolvePoints* out) {
  const SolvePoints& kept = scanned.n > algebraic.n ? scanned : algebraic;
  for (int i = 0; i < kept.n; ++i) out->add(kept.p[i]);
}

}  // namespace rkgeo
