// Bairstow's method on the solver's quartics: a step improves the trial
// factor x^2 + p x + q; the iteration stops when the corrections vanish.
#include "solver/polynomial.h"

#include <cmath>

#include "RkLimits.h"

namespace rkgeo {

namespace {

// The division of c by x^2 + p x + q into the u row.
void divide(const double c[5], double p, double q, double u[5]) {
  u[0] = c[0];
  u[1] = c[1] - p * u[0];
  for (int k = 2; k < 5; ++k) u[k] = c[k] - p * u[k - 1] - q * u[k - 2];
}

}  // namespace

void BairstowDeflate(const double c[5], BairstowRows* rows, double* p, double* q, double* dp, double* dq) {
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
    BairstowDeflate(c, rows, p, q, &dp, &dq);
    if (std::fabs(dp) + std::fabs(dq) < kRkGeomTol) {
      // The last step divided by the factor it started from; its quotient
      // is off by the last correction, enough to lose crossings.
      divide(c, *p, *q, rows->u);
      return true;
    }
  }
  return false;
}

}  // namespace rkgeo
