// Bairstow's method on the solver's quartics: a step improves the trial
// factor x^2 + p x + q; the iteration stops when the corrections vanish.
#include "solver/polynomial.h"

#include <cmath>

#include "RkLimits.h"

namespace rkgeo {

namespace {

constexpr int kScanIntervals = 512;  // intervals of the bracketing scan
constexpr int kBisections = 80;      // halvings of a bracket (beyond double precision)

double quarticAt(const double c[5], double x) { return (((c[0] * x + c[1]) * x + c[2]) * x + c[3]) * x + c[4]; }

double bisect(const double c[5], double lo, double hi, double fLo) {
  for (int i = 0; i < kBisections; ++i) {
    double mid = lo + (hi - lo) / 2, fMid = quarticAt(c, mid);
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

// The division of c by x^2 + p x + q into the u row.
void divide(const double c[5], double p, double q, double u[5]) {
  u[0] = c[0];
  u[1] = c[1] - p * u[0];
  for (int k = 2; k < 5; ++k) u[k] = c[k] - p * u[k - 1] - q * u[k - 2];
}

}  // namespace

void bairstowDeflate(const double c[5], BairstowRows* rows, double* p, double* q, double* dp, double* dq) {
  double* u = rows->u;
  double* e = rows->e;
  divide(c, *p, *q, u);
  e[0] = u[0];
  e[1] = u[1] - *p * e[0];
  for (int k = 2; k < 5; ++k) e[k] = u[k] - *p * e[k - 1] - *q * e[k - 2];
  double delta = e[2] * e[2] - e[1] * (e[3] - u[3]);
  double stepP = u[3] * e[2] - e[1] * u[4];
  double stepQ = u[4] * e[2] - (e[3] - u[3]) * u[3];
  if (std::fabs(delta) < kRkGeomTol) {
    stepP = stepQ = 0.0;
  } else {
    stepP /= delta;
    stepQ /= delta;
  }
  *p += stepP;
  *q += stepQ;
  *dp = stepP;
  *dq = stepQ;
}

bool bairstowFactor(const double c[5], int maxSteps, BairstowRows* rows, double* p, double* q) {
  *p = *q = 1.0;
  for (int step = 0; step < maxSteps; ++step) {
    double dp = 0.0, dq = 0.0;
    bairstowDeflate(c, rows, p, q, &dp, &dq);
    if (std::fabs(dp) + std::fabs(dq) < kRkGeomTol) {
      // The last step divided by the factor it started from; its quotient
      // is off by the last correction, enough to lose crossings.
      divide(c, *p, *q, rows->u);
      return true;
    }
  }
  return false;
}

int bracketedRealRoots(const double c[5], double lo, double hi, double roots[4]) {
  if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return 0;
  int n = 0;
  double step = (hi - lo) / kScanIntervals, x0 = lo, f0 = quarticAt(c, lo);
  for (int i = 1; i <= kScanIntervals && n < 4; ++i) {
    double x1 = i == kScanIntervals ? hi : lo + i * step, f1 = quarticAt(c, x1);
    if (f0 == 0.0)
      roots[n++] = x0;
    else if (f1 != 0.0 && (f0 < 0) != (f1 < 0))
      roots[n++] = bisect(c, x0, x1, f0);
    x0 = x1;
    f0 = f1;
  }
  if (n < 4 && f0 == 0.0) roots[n++] = x0;
  return n;
}

}  // namespace rkgeo
