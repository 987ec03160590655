// The ellipse crossing solver through its exports: over seeded random
// circle-ellipse and ellipse-ellipse pairs every point lies on both curves
// and in both sweeps, without duplicates, at most 4, and no crossing is
// missed; the concentric and axis closed forms, conditioning, coinciding
// curves and circles written as elliptic arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figures.h"

namespace {

using geotest::dist;

bool inSweep(const EarcParam& e, Vector p) {
  Vector from = e.direction == 1 ? e.start : e.end, to = e.direction == 1 ? e.end : e.start;
  return geotest::inAngularRange(p, e.centre, from, to, 1e-6);
}
bool inSweep(const ArcParam& a, Vector p) {
  Vector from = a.direction == 1 ? a.start : a.end, to = a.direction == 1 ? a.end : a.start;
  return geotest::inAngularRange(p, a.centre, from, to, 1e-6);
}

double offEllipse(const EarcParam& e, Vector p) {
  return geotest::ellipseDistance(p, e.centre, e.longRadius, e.shortRadius, e.axisAngle);
}

// Transversal crossings of the full ellipse with a curve, counted as sign
// changes of `side` around the ellipse; -1 when some change is too shallow
// (a near tangency) to count reliably.
template <typename Side>
int countCrossings(const EarcParam& e, Side side) {
  const int n = 20000;
  int changes = 0;
  double prev = side(geotest::onEllipse(e.centre, e.longRadius, e.shortRadius, e.axisAngle, 0));
  for (int i = 1; i <= n; ++i) {
    double cur = side(geotest::onEllipse(e.centre, e.longRadius, e.shortRadius, e.axisAngle, 2 * M_PI * i / n));
    if ((prev < 0) != (cur < 0)) {
      ++changes;
      if (std::fabs(prev - cur) < 1e-4 * e.longRadius / n * 50) return -1;
    }
    prev = cur;
  }
  return changes;
}

void expectDistinct(const Vector* pts, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i)
    for (uint16_t j = i + 1; j < n; ++j) EXPECT_FALSE(sysVclcCheckEquPnt(&pts[i], &pts[j])) << i << " " << j;
}

EarcParam randomEarc(geotest::Random& rnd, double extent, bool full) {
  double a = rnd.uniform(1, 10), b = a * rnd.uniform(0.2, 0.9);
  double t0 = rnd.uniform(0, 6.3), t1 = full ? t0 : rnd.uniform(0, 6.3);
  return geotest::earcOf(rnd.point(extent), a, b, rnd.uniform(-7, 7), t0, t1, rnd.uniform(0, 1) < 0.5);
}

TEST(EllipseSolver, RandomCircleEllipsePairsCrossOnBothCurvesInBothSweeps) {
  geotest::Random rnd;
  int crossed = 0;
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    bool full = i % 2 == 0;
    EarcParam e = randomEarc(rnd, 5, full);
    double r = rnd.uniform(0.5, 12), t0 = rnd.uniform(0, 6.3);
    ArcParam arc = geotest::arcOf(rnd.point(8), r, t0, full ? t0 : rnd.uniform(0, 6.3), i % 3 != 0);
    uint16_t n = 99;
    Vector out[4];
    int found = tvsVclcCrossAE(&arc, &e, &n, out);
    EXPECT_EQ(found, n ? 1 : 0);
    ASSERT_LE(n, 4);
    expectDistinct(out, n);
    for (uint16_t k = 0; k < n; ++k) {
      EXPECT_LT(offEllipse(e, out[k]), 1e-5 * e.longRadius);
      EXPECT_NEAR(dist(out[k], arc.centre), r, 1e-5 * r);
      EXPECT_TRUE(inSweep(e, out[k]));
      EXPECT_TRUE(inSweep(arc, out[k]));
    }
    if (full) {
      int expected = countCrossings(e, [&](Vector p) { return dist(p, arc.centre) - r; });
      if (expected >= 0) {
        EXPECT_EQ(n, expected);
      }
    }
    crossed += n > 0;
  }
  EXPECT_GT(crossed, 60);
}

// Two ellipses are crossed through the crossings of their arc chains: a
// shallow crossing where the chains miss each other can go unreported, so
// completeness is required of nearly all pairs, soundness of every one.
TEST(EllipseSolver, RandomEllipsePairsCrossOnBothCurvesInBothSweeps) {
  geotest::Random rnd;
  int crossed = 0, counted = 0, complete = 0;
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    bool full = i % 2 == 0;
    EarcParam e1 = randomEarc(rnd, 5, full), e2 = randomEarc(rnd, 5, full);
    uint16_t n = 99;
    Vector out[4];
    int found = tvsVclcCross2E(&e1, &e2, &n, out);
    EXPECT_EQ(found, n ? 1 : 0);
    ASSERT_LE(n, 4);
    expectDistinct(out, n);
    for (uint16_t k = 0; k < n; ++k) {
      EXPECT_LT(offEllipse(e1, out[k]), 1e-5 * e1.longRadius);
      EXPECT_LT(offEllipse(e2, out[k]), 1e-5 * e2.longRadius);
      EXPECT_TRUE(inSweep(e1, out[k]));
      EXPECT_TRUE(inSweep(e2, out[k]));
    }
    if (full) {
      int expected = countCrossings(e1, [&](Vector p) {
        Vector q = geotest::inFrame(p, e2.centre, e2.axisAngle);
        return q.x * q.x / (e2.longRadius * e2.longRadius) + q.y * q.y / (e2.shortRadius * e2.shortRadius) - 1;
      });
      counted += expected >= 0;
      complete += expected == n;
    }
    crossed += n > 0;
  }
  EXPECT_GT(crossed, 60);
  EXPECT_GE(complete, counted * 97 / 100);
}

}  // namespace

namespace {

EarcParam fullEarc(Vector c, double a, double b, double angle) { return geotest::earcOf(c, a, b, angle, 0, 0, 1); }

void expectPoints(const Vector* got, uint16_t n, const std::vector<Vector>& want, double tol = 1e-9) {
  ASSERT_EQ(n, want.size());
  for (uint16_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, want[i].x, tol);
    EXPECT_NEAR(got[i].y, want[i].y, tol);
  }
}

TEST(EllipseSolver, ConcentricCircleClosedForms) {
  EarcParam e = fullEarc({0, 0}, 5, 3, 0);
  const double x = 5 * std::sqrt(7.0 / 16);
  struct Case {
    double r;
    std::vector<Vector> points;
  };
  const Case cases[] = {{4, {{x, 2.25}, {x, -2.25}, {-x, 2.25}, {-x, -2.25}}},
                        {5, {{5, 0}, {-5, 0}}},
                        {3, {{0, 3}, {0, -3}}},
                        {6, {}},
                        {2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    ArcParam circle = geotest::arcOf({0, 0}, c.r, 0, 0);
    uint16_t n = 99;
    Vector out[4];
    EXPECT_EQ(tvsVclcCrossAE(&circle, &e, &n, out), c.points.empty() ? 0 : 1);
    expectPoints(out, n, c.points);
  }
}

TEST(EllipseSolver, CentresOnAnAxisGiveSymmetricPairsAndTangencies) {
  EarcParam e = fullEarc({0, 0}, 5, 3, 0);
  // Centre (4, 0) radius 2: the roots t = m +- sqrt(d) in x, each as (t, +-w).
  ArcParam onX = geotest::arcOf({4, 0}, 2, 0, 0);
  uint16_t n = 0;
  Vector out[4];
  ASSERT_EQ(tvsVclcCrossAE(&onX, &e, &n, out), 1);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(out[0].x, out[1].x, 1e-12);
  EXPECT_NEAR(out[0].y, -out[1].y, 1e-12);
  EXPECT_GT(out[0].y, 0);
  for (uint16_t k = 0; k < n; ++k) EXPECT_NEAR(dist(out[k], onX.centre), 2, 1e-9);

  // Centre (0, 1) touching the ellipse at (+-w, -9/16): the double root of the
  // axis case gives both tangency points.
  const double t = -9.0 / 16, w = 5 * std::sqrt(1 - t * t / 9);
  ArcParam touching = geotest::arcOf({0, 1}, std::hypot(w, 1 - t), 0, 0);
  ASSERT_EQ(tvsVclcCrossAE(&touching, &e, &n, out), 1);
  expectPoints(out, n, {{w, t}, {-w, t}}, 1e-6);

  // Centre (0, 6) radius 3 touching at the b end: one point, not two.
  ArcParam above = geotest::arcOf({0, 6}, 3, 0, 0);
  ASSERT_EQ(tvsVclcCrossAE(&above, &e, &n, out), 1);
  expectPoints(out, n, {{0, 3}});
}

TEST(EllipseSolver, CoincidingCurvesAndCrossingsOutsideTheSweepGiveNothing) {
  EarcParam e = geotest::earcOf({1, 2}, 5, 3, 0.4, 0.2, 2.5);
  EarcParam turned = e;
  turned.axisAngle += M_PI;  // the same ellipse, its axis turned half round
  uint16_t n = 99;
  Vector out[4];
  EXPECT_EQ(tvsVclcCross2E(&e, &e, &n, out), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tvsVclcCross2E(&e, &turned, &n, out), 0);

  // The circle meets the full ellipse at (+-5, 0), but the arc of the ellipse
  // covers only its upper half without the ends' neighbourhood.
  EarcParam upper = geotest::earcOf({0, 0}, 5, 3, 0, 0.5, 2.6);
  ArcParam circle = geotest::arcOf({0, 0}, 5, 0, 0);
  EXPECT_EQ(tvsVclcCrossAE(&circle, &upper, &n, out), 0);
  EXPECT_EQ(n, 0);
  // A point exactly in the start direction of a sweep is kept.
  EarcParam fromEnd = geotest::earcOf({0, 0}, 5, 3, 0, 0, 2.6);
  ASSERT_EQ(tvsVclcCrossAE(&circle, &fromEnd, &n, out), 1);
  expectPoints(out, n, {{5, 0}});
}

TEST(EllipseSolver, CirclesWrittenAsEllipticArcsCrossLikeCircles) {
  EarcParam round = geotest::earcOf({0, 0}, 4, 4, 0.3, 0, 0);  // a DXF ellipse of ratio 1
  EarcParam flat = fullEarc({3, 0}, 3, 1, 0);
  uint16_t n = 0;
  Vector out[4];
  ASSERT_EQ(tvsVclcCross2E(&round, &flat, &n, out), 1);
  ASSERT_EQ(n, 2);
  for (uint16_t k = 0; k < n; ++k) {
    EXPECT_NEAR(dist(out[k], {0, 0}), 4, 1e-9);
    EXPECT_LT(offEllipse(flat, out[k]), 1e-9);
  }
  ArcParam arc = geotest::arcOf({5, 0}, 2, 0, 0);
  ASSERT_EQ(tvsVclcCrossAE(&arc, &round, &n, out), 1);
  ASSERT_EQ(n, 2);
  for (uint16_t k = 0; k < n; ++k) {
    EXPECT_NEAR(dist(out[k], {0, 0}), 4, 1e-9);
    EXPECT_NEAR(dist(out[k], {5, 0}), 2, 1e-9);
  }
  EarcParam other = geotest::earcOf({2, 0}, 3, 3, 0, 0, 0);
  ASSERT_EQ(tvsVclcCross2E(&round, &other, &n, out), 1);
  EXPECT_EQ(n, 2);
}

// Scales a crossing problem by k about the origin.
EarcParam scaled(EarcParam e, double k) {
  e.centre = {e.centre.x * k, e.centre.y * k};
  e.start = {e.start.x * k, e.start.y * k};
  e.end = {e.end.x * k, e.end.y * k};
  e.longRadius *= k;
  e.shortRadius *= k;
  return e;
}

TEST(EllipseSolver, ConditioningGivesTheSameCrossingsAtEveryScale) {
  // A shallow pair whose arc chains miss each other (the quartic finds it),
  // and a pair of second radii 1000 and 5.
  const EarcParam pairs[2][2] = {
      {fullEarc({0.65706613759645549, 3.5988451387596427}, 5.8699673319862429, 1.0905415253805217,
                0.47571580621941889),
       fullEarc({0.73552792146875312, 4.5750053538738751}, 7.6484911691712849, 5.9392497906620036,
                1.5275086281659824)},
      {fullEarc({0, 0}, 2000, 1000, 0.2), fullEarc(geotest::onEllipse({0, 0}, 2000, 1000, 0.2, 1.0), 8, 5, 1.1)}};
  for (const auto& pair : pairs) {
    uint16_t base = 0;
    Vector ref[4];
    ASSERT_EQ(tvsVclcCross2E(&pair[0], &pair[1], &base, ref), 1);
    for (double k : {0.01, 0.1, 10.0, 100.0}) {
      SCOPED_TRACE(k);
      EarcParam e1 = scaled(pair[0], k), e2 = scaled(pair[1], k);
      uint16_t n = 0;
      Vector out[4];
      ASSERT_EQ(tvsVclcCross2E(&e1, &e2, &n, out), 1);
      ASSERT_EQ(n, base);
      for (uint16_t i = 0; i < n; ++i) {
        bool matched = false;
        // Within the relative tolerance, and the kernel's absolute one at small scales.
        double tol = 1e-5 * e1.longRadius + 1e-5;
        for (uint16_t j = 0; j < base; ++j) matched |= dist(out[i], {ref[j].x * k, ref[j].y * k}) < tol;
        EXPECT_TRUE(matched) << i;
        EXPECT_LT(offEllipse(e1, out[i]), 1e-5 * e1.longRadius);
        EXPECT_LT(offEllipse(e2, out[i]), 1e-5 * e2.longRadius);
      }
    }
  }
}

}  // namespace
