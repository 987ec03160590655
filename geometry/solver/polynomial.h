// Bairstow's method for the quartics of the ellipse crossing solver: one
// step that improves a trial quadratic factor, and the bounded iteration.
#pragma once

namespace rkgeo {

// Work rows of one Bairstow step: u is the division by the factor the step
// started from (u0 x^2 + u1 x + u2 the quotient), e the second division.
struct BairstowRows {
  double u[5];
  double e[5];
};

// One Bairstow step on c0 x^4 + ... + c4 for the factor x^2 + p x + q: p and
// q improved, their corrections in dp and dq (both 0 for a singular step).
void BairstowDeflate(const double c[5], BairstowRows* rows, double* p, double* q, double* dp, double* dq);

// Iterates Bairstow from p = q = 1 until the corrections sum below 1e-6;
// false when that has not happened within maxSteps. The rows then hold the
// division by the final factor, so that u0 x^2 + u1 x + u2 is its quotient.
bool bairstowFactor(const double c[5], int maxSteps, BairstowRows* rows, double* p, double* q);

}  // namespace rkgeo
