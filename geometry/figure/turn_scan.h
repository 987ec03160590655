// The search that follows a function of the parameter once around an
// ellipse: equal steps (cosine and sine carried by a turning recurrence, so
// that a step costs no trigonometry), each change of sign refined by halving.
#pragma once

#include <cmath>

#include "RkLimits.h"

namespace rkgeo {

constexpr int kTurnHalvings = 60;  // halvings of a bracket: beyond double precision

// The parameters t in [0, 2pi) where f(cos t, sin t) changes sign (or is
// exactly 0), in increasing order; at most maxRoots.
template <class F>
int signChangesAroundTurn(F f, int steps, double* roots, int maxRoots) {
  auto at = [&](double t) { return f(std::cos(t), std::sin(t)); };
  double step = kRkTwoPi / steps, turnC = std::cos(step), turnS = std::sin(step);
  double cosT = 1.0, sinT = 0.0, t0 = 0.0, f0 = f(1.0, 0.0);
  int n = 0;
  for (int i = 1; i <= steps && n < maxRoots; ++i) {
    double nextC = cosT * turnC - sinT * turnS;
    sinT = sinT * turnC + cosT * turnS;
    cosT = nextC;
    double t1 = i * step, f1 = i == steps ? f(1.0, 0.0) : f(cosT, sinT);
    if (f0 == 0.0) {
      roots[n++] = t0;
    } else if (f1 != 0.0 && (f0 < 0) != (f1 < 0)) {
      double lo = t0, hi = t1, fLo = f0;
      for (int k = 0; k < kTurnHalvings; ++k) {
        double mid = lo + (hi - lo) / 2, fMid = at(mid);
        if (fMid == 0.0) {
          lo = hi = mid;
          break;
        }
        if ((fMid < 0) == (fLo < 0)) {
          lo = mid;
          fLo = fMid;
        } else {
          hi = mid;
        }
      }
      roots[n++] = lo + (hi - lo) / 2;
    }
    t0 = t1;
    f0 = f1;
  }
  return n;
}

}  // namespace rkgeo
