// The numeric methods of the curve-segment table: the 9-point closed
// Newton-Cotes rule with its adaptive integrator, and a one-dimensional
// minimiser (a grid search refined by Brent's method). The minimum width
// of the rule is process-wide, set by each integration.
#include <cmath>
#include <limits>

#include "RkDB32/calc.h"

namespace {

constexpr int kRuleSamples = 9;
constexpr double kRuleDivisor = 28350.0;
constexpr double kRuleWeights[kRuleSamples] = {989, 5888, -928, 10496, -4540, 10496, -928, 5888, 989};
constexpr double kDefaultMinWidth = 1e-4;   // the width the measurements integrate with
constexpr double kRootToleranceFactor = 1023.0;
constexpr double kGridEndTol = 1e-4;         // ends within this of the best value count as best
constexpr double kPeriodTol = 1e-4;          // a grid minimum this near 0 or 1 lies at the seam
constexpr double kGolden = 0.38196601125010515;  // (3 - sqrt 5) / 2
constexpr int kBrentMaxSteps = 500;          // a bound no well-posed search comes near

double g_minWidth = kDefaultMinWidth;

double ruleSum(double a, double b, const double* f) {
  double sum = 0.0;
  for (int i = 0; i < kRuleSamples; ++i) sum += kRuleWeights[i] * f[i];
  return (b - a) * sum / kRuleDivisor;
}

struct Integration {
  RkCalcFunc f;
  int evaluations = 0;
  double at(double t) {
    ++evaluations;
    return f(t);
  }
};

// One adaptive step over a..b whose nine samples at spacing h are given.
int adaptiveStep(Integration& in, double a, double b, double h, double tol, double whole, const double* f9,
                 double* result) {
  double f17[2 * kRuleSamples - 1];
  for (int i = 0; i < kRuleSamples; ++i) f17[2 * i] = f9[i];
  for (int i = 0; i < kRuleSamples - 1; ++i) f17[2 * i + 1] = in.at(a + h / 2 + i * h);
  double m = a + 4 * h;
  double left = 0.0, right = 0.0;
  if (!calcNewtonCotes9(a, m, f17, &left) || !calcNewtonCotes9(m, b, f17 + kRuleSamples - 1, &right)) {
    *result = whole;
    return 0;
  }
  if (std::fabs(whole - (left + right)) < tol) {
    *result = left + right;
    return 1;
  }
  double l = 0.0, r = 0.0;
  int okLeft = adaptiveStep(in, a, m, h / 2, tol / 2, left, f17, &l);
  int okRight = adaptiveStep(in, m, b, h / 2, tol / 2, right, f17 + kRuleSamples - 1, &r);
  *result = l + r;
  return okLeft && okRight;
}

double sqrtMachineEps() {
  static const double eps = [] {
    double u = 0.5;
    while (1.0 + u > 1.0) u /= 2;
    return std::sqrt(u);
  }();
  return eps;
}

double withSign(double magnitude, double of) { return of >= 0 ? std::fabs(magnitude) : -std::fabs(magnitude); }

// Brent's search state: the best point x, the second best w, the previous w v.
struct Brent {
  RkCalcFunc f;
  double a, b, x, w, v, fx, fw, fv;
  double d = 0.0, e = 0.0;
  int evaluations = 0;

  // A parabolic step through x, w, v when it is acceptable; else false.
  bool parabolic(double tol1, double* step) {
    if (std::fabs(e) <= tol1) return false;
    double r = (x - w) * (fx - fv);
    double q = (x - v) * (fx - fw);
    double p = (x - v) * q - (x - w) * r;
    q = 2 * (q - r);
    if (q > 0) p = -p;
    q = std::fabs(q);
    double before = e;
    if (std::fabs(p) >= std::fabs(0.5 * q * before) || p <= q * (a - x) || p >= q * (b - x)) return false;
    e = d;
    *step = p / q;
    return true;
  }

  void update(double u, double fu) {
    if (fu <= fx) {
      (u >= x ? a : b) = x;
      v = w, fv = fw;
      w = x, fw = fx;
      x = u, fx = fu;
      return;
    }
    (u < x ? a : b) = u;
    if (fu <= fw || w == x) {
      v = w, fv = fw;
      w = u, fw = fu;
    } else if (fu <= fv || v == x || v == w) {
      v = u, fv = fu;
    }
  }

  double run(double tolerance) {
    double eps = sqrtMachineEps(), t = tolerance / 3;
    for (int step = 0; step < kBrentMaxSteps; ++step) {
      double m = (a + b) / 2, tol1 = eps * std::fabs(x) + t, tol2 = 2 * tol1;
      if (std::fabs(x - m) <= tol2 - (b - a) / 2) break;
      double s = 0.0;
      if (parabolic(tol1, &s)) {
        d = s;
        double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = withSign(tol1, m - x);
      } else {
        e = (x >= m ? a : b) - x;
        d = kGolden * e;
      }
      double u = x + (std::fabs(d) >= tol1 ? d : withSign(tol1, d));
      double fu = f(u);
      ++evaluations;
      update(u, fu);
    }
    return x;
  }
};

}  // namespace

RK_API int calcNewtonCotes9(double a, double b, const double samples[9], double* result) {
  if (!samples || !result || !(b - a >= g_minWidth)) return 0;
  *result = ruleSum(a, b, samples);
  return 1;
}

RK_API int calcIntegrate(RkCalcFunc f, double a, double b, double minWidth, double tolerance, double* result,
                         int* evaluations) {
  if (!f || !result) return 0;
  g_minWidth = minWidth;
  Integration in{f};
  double h = (b - a) * 0.125;
  double f9[kRuleSamples];
  for (int i = 0; i < kRuleSamples; ++i) f9[i] = in.at(a + i * h);
  // An interval narrower than the minimum width still gets the plain rule's
  // estimate; the adaptive step then reports that it could not refine it.
  double whole = ruleSum(a, b, f9);
  int ok = adaptiveStep(in, a, b, h, kRootToleranceFactor * tolerance, whole, f9, result);
  if (evaluations) *evaluations = in.evaluations;
  return ok;
}

RK_API double calcGridMinimum(RkCalcFunc f, double a, double b, int n) {
  if (!f) return a;
  if (n < 1) n = 1;
  double d = (b - a) / n;
  if (d == 0.0 || !(a <= b)) return a;  // no grid: the range's start stands for it
  double best = std::numeric_limits<double>::infinity(), bestPoint = a;
  double first = 0.0, last = 0.0;
  for (int i = 0; i <= n; ++i) {
    double t = i == n ? b : a + i * d;
    double value = f(t);
    if (i == 0) first = value;
    if (i == n) last = value;
    if (value < best) best = value, bestPoint = t;
  }
  if (std::fabs(first - best) <= kGridEndTol && std::fabs(last - best) <= kGridEndTol) {
    return f(b - d) <= f(a + d) ? b : a;
  }
  return bestPoint;
}

RK_API double sysCalcBrentMinimum(RkCalcFunc f, double a, double b, double tolerance, int* evaluations) {
  if (!f) return a;
  double x = a + kGolden * (b - a);
  Brent br{f, a, b, x, x, x, 0, 0, 0};
  br.fx = br.fw = br.fv = f(x);
  br.evaluations = 1;
  double result = br.run(tolerance);
  if (evaluations) *evaluations = br.evaluations;
  return result;
}

RK_API double calcMinimize(RkCalcFunc f, double a, double b, double tolerance, int n, int* evaluations,
                           uint8_t periodic) {
  if (!f) return a;
  if (n < 1) n = 1;
  double g = calcGridMinimum(f, a, b, n);
  double h = (b - a) / n;
  if (periodic && (std::fabs(g) <= kPeriodTol || std::fabs(g - 1.0) <= kPeriodTol)) {
    return std::fmod(sysCalcBrentMinimum(f, 1.0 - h, 1.0 + h, tolerance, evaluations), 1.0);
  }
  return sysCalcBrentMinimum(f, std::fmax(a, g - h), std::fmin(b, g + h), tolerance, evaluations);
}
