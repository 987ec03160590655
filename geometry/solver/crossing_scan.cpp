// The scan that checks the algebraic crossings of the ellipse solver: the
// other curve's equation followed around the frame ellipse by its parameter.
#include <cmath>

#include "figure/turn_scan.h"
#include "solver/solver_ops.h"

namespace rkgeo {

namespace {
constexpr int kScanSteps = 720;  // parameter steps around the ellipse
}  // namespace

void scanCrossings(double a, double b, const FrameConic& conic, SolvePoints* out) {
  auto side = [&](double cosT, double sinT) { return conic.at(a * cosT, b * sinT); };
  double roots[kSolverPoints];
  int n = signChangesAroundTurn(side, kScanSteps, roots, kSolverPoints - out->n);
  for (int i = 0; i < n; ++i) out->add({a * std::cos(roots[i]), b * std::sin(roots[i])});
}

void keepMoreComplete(const SolvePoints& algebraic, const SolvePoints& scanned, SolvePoints* out) {
  const SolvePoints& kept = scanned.n > algebraic.n ? scanned : algebraic;
  for (int i = 0; i < kept.n; ++i) out->add(kept.p[i]);
}

}  // namespace rkgeo
