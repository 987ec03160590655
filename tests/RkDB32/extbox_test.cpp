// Extent boxes: the curve primitives hold and touch their curves, entity
// boxes by kind in stored and flat form, the per-entity cache, the
// leader-text shelf, the refresh pass and the drawing's extent with its
// filters.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "RkEnti32/vector.h"
#include "RkSettings.h"
#include "RkSys32.h"
#include "db_test_util.h"

namespace {

using dbtest::DbTest;

constexpr double kPi = 3.14159265358979323846;
// Over a full turn the samples lie 2*pi/20000, about 3.1e-4 rad, apart, so one falls within 1.6e-4
// rad of any extreme. There the curve has dropped by about half the square of that, 1.2e-8 of the
// size, well under the 1e-6 that expectTight allows.
constexpr int kSamples = 20000;

// How far the samples stand inside the box and how close they come to each side.
struct Fit {
  double outside = 0;   // the farthest a sample lies outside the box
  double gap[4] = {1e300, 1e300, 1e300, 1e300};  // nearest sample to min x, min y, max x, max y
};

// A sample inside the box makes all four differences zero or negative, so outside stays at its
// starting 0. The gaps take absolute distances, which means that they alone cannot tell a box that
// is slightly too small from one slightly too large; outside settles that.
void addSample(Fit& f, const ExtBox& b, double x, double y) {
  f.outside = std::fmax(f.outside, std::fmax(std::fmax(b.minX - x, x - b.maxX), std::fmax(b.minY - y, y - b.maxY)));
  f.gap[0] = std::fmin(f.gap[0], std::fabs(x - b.minX));
  f.gap[1] = std::fmin(f.gap[1], std::fabs(y - b.minY));
  f.gap[2] = std::fmin(f.gap[2], std::fabs(x - b.maxX));
  f.gap[3] = std::fmin(f.gap[3], std::fabs(y - b.maxY));
}

// Samples the ellipse arc counter-clockwise in its own parameter from phi0 over sweep.
Fit fitEllipse(const ExtBox& b, Vector c, double a, double r2, double angle, double phi0, double sweep) {
  Fit f;
  double cs = std::cos(angle), sn = std::sin(angle);
  // The loop includes i == kSamples, so both ends of the sweep are sampled. On a short arc the
  // ends often set sides of the box, and leaving out the last one would show up as a false gap.
  for (int i = 0; i <= kSamples; ++i) {
    double phi = phi0 + sweep * i / kSamples;
    // phi is the ellipse's own parameter and not the polar angle of the point. The two agree on
    // the axes and on a circle, which is why the arc test can call this with both radii equal and
    // an angle of 0.
    double u = a * std::cos(phi), v = r2 * std::sin(phi);
    addSample(f, b, c.x + u * cs - v * sn, c.y + u * sn + v * cs);
  }
  return f;
}

// The two limits answer different questions. Samples may stick out by no more than rounding, 1e-9
// of the size, while each side may miss its nearest sample by the larger 1e-6 because the samples
// are discrete. A box that is merely big enough fails on the second.
void expectTight(const Fit& f, double size) {
  EXPECT_LT(f.outside, 1e-9 * size);
  for (double g : f.gap) EXPECT_LT(g, 1e-6 * size);
}

// Uses the same formula as fitEllipse, so an end made here at parameter phi is the very point
// where the sampling starts or stops.
Vector onEllipse(Vector c, double a, double b, double angle, double phi) {
  double u = a * std::cos(phi), v = b * std::sin(phi);
  return {c.x + u * std::cos(angle) - v * std::sin(angle), c.y + u * std::sin(angle) + v * std::cos(angle)};
}

TEST(PrimitiveBoxes, ArcsHoldAndTouchTheirSweepInBothDirections) {
  const Vector c{2, -1};
  const double r = 3;
  // The pairs cover a quarter between two axes, a sweep across the top, one through angle zero
  // (5.5 to 0.4), a half turn, a sliver of 0.001 rad whose reverse is almost a full turn, and
  // equal ends, which stand for the whole circle.
  const double ends[][2] = {{0, kPi / 2}, {0.3, 2.9}, {5.5, 0.4}, {kPi, 0}, {1.0, 1.0 + 1e-3}, {4.0, 4.0}};
  for (const auto& e : ends) {
    for (uint8_t dir : {uint8_t{1}, uint8_t{0}}) {
      SCOPED_TRACE(std::to_string(e[0]) + " " + std::to_string(e[1]) + " dir " + std::to_string(dir));
      Vector p1{c.x + r * std::cos(e[0]), c.y + r * std::sin(e[0])};
      Vector p2{c.x + r * std::cos(e[1]), c.y + r * std::sin(e[1])};
      ExtBox b;
      sysDbGetArcExtBox(&b, &c, &p1, &p2, r, dir);
      // With dir 1 the arc runs counter-clockwise from p1 to p2. With dir 0 it runs clockwise,
      // which covers the same points as the counter-clockwise sweep from p2 to p1, so swapping the
      // ends lets one sampler serve both.
      double from = dir ? e[0] : e[1], to = dir ? e[1] : e[0];
      // Adding two turns keeps the argument of fmod positive, as its result takes the sign of the
      // argument. From 5.5 to 0.4: -5.1 + 12.566 = 7.466, less one turn gives 1.183. Equal ends
      // give exactly 0, which the next line turns into a full turn.
      double sweep = std::fmod(to - from + 4 * kPi, 2 * kPi);
      if (sweep == 0) sweep = 2 * kPi;
      expectTight(fitEllipse(b, c, r, r, 0, from, sweep), r);
    }
  }
  // The quarter from (1, 0) to (0, 1) and its complement.
  Vector o{0, 0}, a{1, 0}, q{0, 1};
  ExtBox b;
  // Ends, centre and radius are exact in binary here, so the sides are compared for equality and
  // not within a tolerance. With dir 0 the same ends leave the other three quarters, which pass
  // (-1, 0) and (0, -1) and so fill the whole square.
  sysDbGetArcExtBox(&b, &o, &a, &q, 1, 1);
  EXPECT_EQ(b.minX, 0);
  EXPECT_EQ(b.minY, 0);
  EXPECT_EQ(b.maxX, 1);
  EXPECT_EQ(b.maxY, 1);
  sysDbGetArcExtBox(&b, &o, &a, &q, 1, 0);
  EXPECT_EQ(b.minX, -1);
  EXPECT_EQ(b.minY, -1);
  EXPECT_EQ(b.maxX, 1);
  EXPECT_EQ(b.maxY, 1);
}

// The box of an arc by the angles of its ends, as the box was always
// found: the ends snapped onto an axis within 1e-6, and every axis
// direction the counter-clockwise sweep passes (within 1e-12) added.
ExtBox arcBoxByAngles(const Vector& c, const Vector& p1, const Vector& p2, double r, uint8_t dir) {
  // s and e are the start and end of the counter-clockwise sweep, whichever way the arc itself is
  // drawn.
  const Vector& s = dir ? p1 : p2;
  const Vector& e = dir ? p2 : p1;
  auto angle = [&](const Vector& p) {
    // The snap is a distance and not an angle, so its reach depends on the radius. At radius 3 an
    // end 3e-7 rad off the axis is 9e-7 away and snaps; at radius 2e4 even 1e-9 rad is 2e-5 away
    // and does not; at radius 1e-4 an end 1e-3 rad off still does.
    if (std::fabs(p.y - c.y) < 1e-6) return p.x >= c.x ? 0.0 : kRkPi;
    if (std::fabs(p.x - c.x) < 1e-6) return p.y >= c.y ? kRkHalfPi : kRkThreeHalfPi;
    return tvsVclcAngle2P(&c, &p);
  };
  double start = angle(s), end = angle(e);
  // A start beyond the end means that the sweep crosses angle zero: from 3*pi/2 to pi/2 it is pi/2
  // - 3*pi/2 + 2*pi = pi. Ends that coincide within kRkGeomTol give the full circle and not an arc
  // of no length.
  double sweep = start > end ? end - start + kRkTwoPi : end - start < kRkGeomTol ? kRkTwoPi : end - start;
  ExtBox b = kRkEmptyExtBox;
  // The four tests are independent, without else, because the first point united with the empty
  // box has to set the minimum and the maximum of each axis at once.
  auto unite = [&](double x, double y) {
    if (x < b.minX) b.minX = x;
    if (y < b.minY) b.minY = y;
    if (x > b.maxX) b.maxX = x;
    if (y > b.maxY) b.maxY = y;
  };
  unite(s.x, s.y);
  unite(e.x, e.y);
  const double axes[4] = {0.0, kRkHalfPi, kRkPi, kRkThreeHalfPi};
  const Vector offsets[4] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
  for (int i = 0; i < 4; ++i) {
    // from is how far the sweep must turn to reach this axis. For 0.3 to 2.9 the sweep is 2.6 and
    // the four distances are 5.98, 1.27, 2.84 and 4.41, so only the top of the circle is added.
    // The 1e-12 keeps an axis that coincides with the end of the sweep.
    double from = axes[i] - start;
    if (from < 0) from += kRkTwoPi;
    if (from <= sweep + 1e-12) unite(c.x + offsets[i].x, c.y + offsets[i].y);
  }
  return b;
}

// An arc whose ends lie well inside quadrants or on axes is boxed by the
// order of its ends without their angles: the same box, to the bit, as the
// angles give for ends on, near and just inside the bounds of that rule.
TEST(PrimitiveBoxes, ArcsBoxedByTheirQuadrantsAsByTheirAngles) {
  // The far centre matters for rounding: near 1e6 doubles lie about 1.2e-10 apart, so a radius of
  // 1e-4 keeps only some six digits in x, and both ways of finding the box have to cope with the
  // same coarse points.
  const Vector centres[] = {{0, 0}, {2, -1}, {-1e6, 3e5}};
  std::vector<double> angles;
  for (int k = 0; k < 4; ++k) {
    double axis = k * kPi / 2;
    // The offsets lie at zero, inside the snap, and just below, on and just above 1e-3 rad on both
    // sides of each axis, with two that are well inside the quadrant. Thirteen offsets about four
    // axes give 52 angles.
    for (double d : {0.0, 1e-9, -1e-9, 3e-7, -3e-7, 9.99e-4, -9.99e-4, 1e-3, -1e-3, 1.001e-3, -1.001e-3, 0.3, 0.785})
      angles.push_back(axis + d);
  }
  int compared = 0;
  for (const Vector& c : centres) {
    for (double r : {1e-4, 3.0, 2e4}) {
      for (double a0 : angles) {
        for (double a1 : angles) {
          Vector p1{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
          Vector p2{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
          for (uint8_t dir : {uint8_t{1}, uint8_t{0}}) {
            ExtBox got, want = arcBoxByAngles(c, p1, p2, r, dir);
            sysDbGetArcExtBox(&got, &c, &p1, &p2, r, dir);
            ++compared;
            // A comparison by bytes also tells 0.0 from -0.0, which == would not. It is an ASSERT
            // so that a broken rule stops at its first case and does not print thousands.
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << a0 << " to " << a1 << " r " << r << " about " << c.x << " " << c.y << " dir " << int(dir);
          }
        }
      }
    }
  }
  // The full run makes 3 centres * 3 radii * 52 * 52 pairs * 2 directions = 48672 comparisons.
  // This check fails if an edit to the lists leaves the loops with next to nothing to compare.
  EXPECT_GT(compared, 10000);
}

TEST(PrimitiveBoxes, EllipsesAreExactAtEveryAngle) {
  const Vector c{-4, 7};
  for (int k = 0; k < 24; ++k) {
    // Steps of 15 degrees go round the full turn, and the extra 0.05 rad keeps every angle off the
    // axes, where the rotated extent would reduce to the plain radii.
    double angle = k * kPi / 12 + 0.05;
    SCOPED_TRACE(angle);
    ExtBox b;
    sysDbGetOvalExtBox(&b, &c, 5, 2, angle);
    expectTight(fitEllipse(b, c, 5, 2, angle, 0, 2 * kPi), 5);
  }
  ExtBox b;
  sysDbGetOvalExtBox(&b, &c, 5, 2, 0.3);
  // The half width of a rotated ellipse is sqrt(a^2 cos^2 + b^2 sin^2): 25 * 0.9127 + 4 * 0.0873 =
  // 23.166, whose root is 4.8131. The half height swaps sine and cosine and gives 2.4153. The
  // fixed numbers guard against the formula being wrong in both places.
  EXPECT_NEAR((b.maxX - b.minX) / 2, std::sqrt(25 * std::cos(0.3) * std::cos(0.3) + 4 * std::sin(0.3) * std::sin(0.3)),
              1e-12);
  EXPECT_NEAR((b.maxX - b.minX) / 2, 4.8131, 1e-4);
  EXPECT_NEAR((b.maxY - b.minY) / 2, 2.4153, 1e-4);
  sysDbGetCircExtBox(&b, &c, 2);
  EXPECT_EQ(b.minX, -6);
  EXPECT_EQ(b.maxY, 9);
  Vector p{3, -2};
  // The line runs down from (-4, 7) to (3, -2), so its lower y comes from the second point; a box
  // that took the points in order would have min y above max y.
  sysDbGetLineExtBox(&b, &c, &p);
  EXPECT_EQ(b.minX, -4);
  EXPECT_EQ(b.minY, -2);
  EXPECT_EQ(b.maxX, 3);
  EXPECT_EQ(b.maxY, 7);
}

TEST(PrimitiveBoxes, EllipticArcsHoldAndTouchTheirSweep) {
  const Vector c{1, 2};
  const double a = 4, r2 = 1.5;
  // These are parameters of the ellipse, not polar angles. They include a sweep through parameter
  // zero (6.0 to 0.5), equal ends, and a half whose ends lie on the major axis.
  const double ends[][2] = {{0.2, 1.3}, {2.0, 5.9}, {6.0, 0.5}, {3.0, 3.0}, {0, kPi}};
  for (double angle : {0.0, 0.7, 2.1, -1.2}) {
    for (const auto& e : ends) {
      for (uint8_t dir : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(std::to_string(angle) + ": " + std::to_string(e[0]) + " " + std::to_string(e[1]) + " dir " +
                     std::to_string(dir));
        Vector p1 = onEllipse(c, a, r2, angle, e[0]), p2 = onEllipse(c, a, r2, angle, e[1]);
        ExtBox b;
        sysDbGetEarcExtBox(&b, &c, &p1, &p2, a, r2, angle, dir);
        double from = dir ? e[0] : e[1], to = dir ? e[1] : e[0];
        double sweep = std::fmod(to - from + 4 * kPi, 2 * kPi);
        if (sweep == 0) sweep = 2 * kPi;  // start = end: the whole ellipse
        expectTight(fitEllipse(b, c, a, r2, angle, from, sweep), a);
      }
    }
  }
}

// ---------------------------------------------------------------- entity boxes

StrAttr textAttr(const char* text, uint8_t ref) {
  StrAttr s{};
  s.direction = {1, 0};
  s.height = 3;
  s.width = 2;
  s.charSpacing = 0.5;
  s.lineSpacing = 1;
  s.slant = kPi / 2;
  s.refPosition = ref;
  s.bold = s.italic = s.clip = 1;
  // The length counts the terminating zero, so "AB" is stored as 3.
  s.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
  // The record only borrows the caller's string, so the string has to outlive it; the tests pass
  // literals.
  s.text = const_cast<char*>(text);
  return s;
}

class EntityBoxes : public DbTest {
 protected:
  void SetUp() override {
    // The base class must be set up before a drawing is created. If the ASSERT below fails, the
    // test body is not run, so the tests may rely on id being a real drawing.
    DbTest::SetUp();
    id = sysDbWorkNewCreate();
    ASSERT_NE(id, 0);
    setPaperFactor(1.0);
  }
  void setPaperFactor(double f) {
    EnvPScale s{};
    // The settings are read first and written back with only the factor changed, so whatever else
    // the record holds survives. An ASSERT in a helper leaves just the helper; the calling test
    // goes on with a recorded failure.
    ASSERT_EQ(tvsDbGetEnvPScale(id, &s), 1);
    s.factor = f;
    ASSERT_EQ(tvsDbSetEnvPScale(id, &s), 1);
  }
  DbCtrl* db() { return sysDbGetCtrlPtr(id); }
  DrawingId id = 0;
};

void expectBox(const ExtBox& b, double x0, double y0, double x1, double y1, double tol = 1e-9) {
  EXPECT_NEAR(b.minX, x0, tol);
  EXPECT_NEAR(b.minY, y0, tol);
  EXPECT_NEAR(b.maxX, x1, tol);
  EXPECT_NEAR(b.maxY, y1, tol);
}

TEST_F(EntityBoxes, StoredAndFlatFormsAgreeAndTextsFollowTheirJustification) {
  Attr a = dbtest::plainAttr();
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  // "AB": width 2.5, height 3 about the reference point (4, 5).
  for (uint8_t j = 1; j <= 9; ++j) {
    SCOPED_TRACE(j);
    AtexParam t{{4, 5}, textAttr("AB", j)};
    ASSERT_EQ(sysDbPutAtex(id, &t, &a, &d, &e), 1);
    ExtBox stored, flat;
    // Creation has already filled the cache. Clearing the bit forces a computation from the stored
    // points and text, without which the comparison with the flat form would test the cached copy.
    e->boxValid &= ~1;
    ASSERT_EQ(sysDbGetEntExtBox(d, &stored, e), 1);
    EntParam p{};
    p.kind = kEntAtex;
    p.atex = t;
    ASSERT_EQ(sysDbGetStructExtBox(d, &flat, &p), 1);
    EXPECT_EQ(std::memcmp(&stored, &flat, sizeof stored), 0);
    // The codes run up the columns: (j - 1) / 3 picks left, middle or right, and (j - 1) % 3 picks
    // bottom, middle or top. For j = 5 both are 1, so the box starts at 4 - 1.25 = 2.75 and 5 -
    // 1.5 = 3.5 and ends at 5.25 and 6.5.
    double x0 = 4 - 2.5 * ((j - 1) / 3) / 2.0, y0 = 5 - 3 * ((j - 1) % 3) / 2.0;
    expectBox(stored, x0, y0, x0 + 2.5, y0 + 3);
  }
  struct Row {
    const char* why;
    EntParam p;
    double x0, y0, x1, y1;
  } rows[4] = {};
  rows[0] = {"line", {}, -1, 2, 3, 5};
  rows[0].p.kind = kEntLine;
  // The first point is the right and lower one, so x has to be sorted while y happens to be in
  // order.
  rows[0].p.line = {{3, 2}, {-1, 5}};
  rows[1] = {"hole ignores its angle", {}, 0, 1, 4, 5};
  rows[1].p.kind = kEntHole;
  rows[1].p.hole = {{2, 3}, 2, 0.7};
  rows[2] = {"sheet", {}, 0, 0, 420, 297};
  rows[2].p.kind = kEntShet;
  rows[2].p.shet = {3, {{0, 0}, {420, 0}, {420, 297}, {0, 297}}, 0.0, 1.0};
  rows[3] = {"quarter arc", {}, 0, 0, 1, 1};
  rows[3].p.kind = kEntArc;
  rows[3].p.arc = {{0, 0}, {1, 0}, {0, 1}, 1, 1};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    ExtBox b;
    ASSERT_EQ(sysDbGetStructExtBox(db(), &b, &row.p), 1);
    expectBox(b, row.x0, row.y0, row.x1, row.y1);
  }
}

TEST_F(EntityBoxes, TheCacheIsSetOnComputeAndKeptUntilItsBitIsCleared) {
  EntRecord* e = dbtest::putLine(id, 0, 0, 2, 1);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->boxValid & 1);  // creation computed it
  expectBox(e->box, 0, 0, 2, 1);
  PointNode* p1 = sysDbGetEntVect(e, 1);
  // Writing the point directly goes round whatever would mark the box stale. The next request
  // therefore returns the old box: code that edits points has to clear bit 0 of boxValid itself.
  p1->x = 9;
  ExtBox b;
  ASSERT_EQ(sysDbGetEntExtBox(db(), &b, e), 1);
  expectBox(b, 0, 0, 2, 1);  // the bit still claims it current
  e->boxValid &= ~1;
  // The result pointer may be null, in which case the call just brings the box in the record up to
  // date.
  ASSERT_EQ(sysDbGetEntExtBox(db(), nullptr, e), 1);
  EXPECT_TRUE(e->boxValid & 1);
  expectBox(e->box, 0, 0, 9, 1);
}

TEST_F(EntityBoxes, AFillWithAnEmptyListHasTheEmptyBoxAndMissingDataFails) {
  Attr a = dbtest::plainAttr();
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  CircParam circle{{3, 3}, 1.5};
  LineParam line{{0, 0}, {10, 0}};
  // Each boundary element points at a local record, so circle and line have to stay alive until
  // sysDbPutFill returns.
  BoundaryElement boundary[2] = {{kEntCirc, &circle}, {kEntLine, &line}};
  double pattern[4] = {0.5, 2.0, -0.5, 3.0};
  FillParam fill{{1, 1}, 2, pattern, 2, boundary};
  ASSERT_EQ(sysDbPutFill(id, &fill, &a, &d, &e), 1);
  ExtBox b;
  ASSERT_EQ(sysDbGetEntExtBox(d, &b, e), 1);
  expectBox(b, 0, 0, 10, 4.5);
  uint16_t count = e->subCount;
  e->subCount = 0;  // the chain stays, its count says none
  e->boxValid &= ~1;
  // No elements is still a success, with the empty box as its answer; callers cannot use the
  // return value to tell whether there is something to draw.
  ASSERT_EQ(sysDbGetEntExtBox(d, &b, e), 1);
  EXPECT_EQ(std::memcmp(&b, &kRkEmptyExtBox, sizeof b), 0);
  e->subCount = count;

  EntRecord* l = dbtest::putLine(id, 0, 0, 1, 1);
  ExtBox before = l->box;
  l->boxValid &= ~1;
  PointNode* points = l->points;
  l->points = nullptr;
  // The sevens are a marker: a failed request must write neither the caller's box nor the cached
  // one, and must not set the valid bit. The point list is put back at the end so that the record
  // is whole again.
  ExtBox untouched{7, 7, 7, 7};
  EXPECT_EQ(sysDbGetEntExtBox(d, &untouched, l), 0);
  EXPECT_EQ(untouched.minX, 7);
  EXPECT_FALSE(l->boxValid & 1);
  EXPECT_EQ(std::memcmp(&l->box, &before, sizeof before), 0);
  l->points = points;
}

TEST_F(EntityBoxes, APartsListIsMeasuredOnEveryRequest) {
  Attr a = dbtest::plainAttr();
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  PlstColInfo columns[2] = {{10, 1, 0}, {20, 2, 0}};
  PlstParam p{};
  p.tableWord = 3;  // rows
  p.columnCount = 2;
  p.lineFormats[0] = 1;  // corner code: bottom left
  p.base = {100, 50};
  p.firstStyle = textAttr("", 1);
  p.firstStyle.text = nullptr;
  p.firstStyle.textLength = 0;
  p.secondStyle = p.firstStyle;
  p.tableValue1 = 8;  // first row
  p.tableValue2 = 6;  // row pitch
  p.columns = columns;
  ASSERT_EQ(sysDbPutPlst(id, &p, &a, &d, &e), 1);
  ExtBox b;
  ASSERT_EQ(sysDbGetEntExtBox(d, &b, e), 1);
  // The bit stays clear even after a successful computation, so this kind is measured again each
  // time and nobody has to invalidate it after an edit.
  EXPECT_FALSE(e->boxValid & 1);
  // The width is the sum of the columns, 10 + 20. The height is the first row of 8 and two more at
  // a pitch of 6, together 20, all of it up and to the right of the base because of the corner
  // code.
  expectBox(b, 100, 50, 130, 50 + 2 * 6 + 8);
  // Real 17 is the width of the second column. At 40 the table is 50 wide and ends at x = 150, and
  // no valid bit had to be cleared for that.
  sysDbGetEntReal(e, 17)->value = 40;  // the second column widens
  ASSERT_EQ(sysDbGetEntExtBox(d, &b, e), 1);
  expectBox(b, 100, 50, 150, 70);
}

TEST_F(EntityBoxes, ALeaderTextShelfOfZeroLengthIsPlaced) {
  Attr a = dbtest::plainAttr();
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  // The second and third points coincide, which is the shelf of zero length. In the stored chain
  // the third point stands at index 3, as one node comes before the three.
  LtexParam zero{{1, 1}, {2, 2}, {2, 2}, 1, 2.5, textAttr("AB", 1)};
  ASSERT_EQ(sysDbPutLtex(id, &zero, &a, &d, &e), 1);
  PointNode* p3 = sysDbGetEntVect(e, 3);
  sysDbSetLtexRefPoint(id, e);
  EXPECT_NEAR(p3->x, 2 + 2.5, 1e-12);  // the text's width along the shelf
  EXPECT_EQ(p3->y, 2);

  // Here the shelf already runs from x = 2 to 7, and the same call has to leave its end alone.
  LtexParam set{{1, 1}, {2, 2}, {7, 2}, 1, 2.5, textAttr("AB", 1)};
  ASSERT_EQ(sysDbPutLtex(id, &set, &a, &d, &e), 1);
  p3 = sysDbGetEntVect(e, 3);
  sysDbSetLtexRefPoint(id, e);
  EXPECT_EQ(p3->x, 7);
  EXPECT_EQ(p3->y, 2);
}

TEST_F(EntityBoxes, TheRefreshPassRecomputesOnlyTheKindsAsked) {
  EntRecord* l = dbtest::putLine(id, 0, 0, 1, 1);
  Attr a = dbtest::plainAttr();
  DbCtrl* d = nullptr;
  EntRecord* c = nullptr;
  CircParam circle{{0, 0}, 1};
  ASSERT_EQ(sysDbPutCirc(id, &circle, &a, &d, &c), 1);
  // Both entities are changed behind their caches with the valid bits still set. The circle is
  // recomputed all the same, so the pass does not rely on the bit, while the line keeps its
  // outdated box.
  sysDbGetEntVect(l, 1)->x = 5;
  sysDbGetEntReal(c, 0)->value = 3;
  ASSERT_EQ(sysDbCulcExtBoxCEDimnPont(d, kRkRefreshCurves), 1);
  expectBox(c->box, -3, -3, 3, 3);
  expectBox(l->box, 0, 0, 1, 1);  // lines are no refreshed kind
  EXPECT_EQ(sysDbCulcExtBoxCEDimnPont(nullptr, kRkRefreshCurves), 0);
}

TEST_F(EntityBoxes, LeaderLinesHoldTheirTerminalMarks) {
  setPaperFactor(-2.0);  // marks grow with the paper factor's magnitude
  Vector points[2] = {{0, 0}, {10, 0}};
  // The mark's size is its own 1.5 times the factor's magnitude 2, so s = 3 and a wing at 10
  // degrees stands 0.52 off the line. A signed factor would give -3 and turn the marks round.
  const double s = 2 * 1.5, wing = s * std::sin(10 * kPi / 180);
  struct Row {
    const char* why;
    uint8_t mark;
    double minX, minY, maxY;
  } rows[] = {
      {"no mark", 0, 0, 0, 0},
      {"arrow: its two wings", 1, 0, -wing, wing},
      {"slash: across the tip at 45 degrees", 2, -s * std::cos(kPi / 4), -s * std::sin(kPi / 4), s * std::sin(kPi / 4)},
      {"dot: the square about the tip", 3, -s / 6, -s / 6, s / 6},
      {"other marks: the tip only", 9, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EntParam p{};
    p.kind = kEntLlin;
    p.llin = {2, points, row.mark, 1.5};
    ExtBox b;
    ASSERT_EQ(sysDbGetStructExtBox(db(), &b, &p), 1);
    // The mark sits on the first point, at x = 0, so the right side stays at 10 throughout. The
    // arrow's wings reach back along the line to x = 2.95, inside that range, and widen only y.
    expectBox(b, row.minX, row.minY, 10, row.maxY, 1e-12);
    Attr a = dbtest::plainAttr();
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    ASSERT_EQ(sysDbPutLlin(id, &p.llin, &a, &d, &e), 1);
    EXPECT_EQ(std::memcmp(&e->box, &b, sizeof b), 0);
  }
}

TEST_F(EntityBoxes, ATextFileBecomesOneTextPerLineStackedUpwards) {
  AtexParam p{{10, 20}, textAttr("", 5)};
  p.text.text = nullptr;
  p.text.textLength = 0;
  p.text.height = 4;
  p.text.lineSpacing = 2;
  Attr a = dbtest::plainAttr();
  size_t before = dbtest::entitiesInUse(id).size();
  // The input mixes both kinds of line break and ends without one, so the last line must be taken
  // although nothing closes it. On success the call returns the drawing's ID and not 1.
  ASSERT_EQ(tvsDbPutTextFile(id, "FIRST\r\n\r\nSECOND\nLAST", &p, &a), id);
  std::vector<EntRecord*> all = dbtest::entitiesInUse(id);
  ASSERT_EQ(all.size(), before + 3);  // the blank line makes none
  const char* texts[3] = {"FIRST", "SECOND", "LAST"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(texts[k]);
    EntRecord* e = all[before + k];
    EXPECT_EQ(e->kind, kEntAtex);
    EXPECT_STREQ(rkStrText(e->text), texts[k]);
    StrAttr s{};
    ASSERT_EQ(sysDbGetStrAttr(e, &s), 1);
    EXPECT_EQ(s.refPosition, 1);  // placed by its bottom left
    // sysDbGetStrAttr hands out its own copy of the text, which the caller has to free.
    if (s.text) sysKrnlGlobalFreePtr(s.text);
    PointNode* ref = sysDbGetEntVect(e, 1);
    EXPECT_NEAR(ref->x, 10, 1e-9);
    // The pitch is height 4 plus line spacing 2, giving y = 32, 26 and 20. The blank line takes up
    // no row: FIRST stands two pitches above the last line, not three.
    EXPECT_NEAR(ref->y, 20 + (2 - k) * 6.0, 1e-9);  // the last line on the reference point
  }
  EXPECT_EQ(tvsDbPutTextFile(id, nullptr, &p, &a), 0);
  EXPECT_EQ(tvsDbPutTextFile(0, "A", &p, &a), 0);
}

// ---------------------------------------------------------------- drawing extent

TEST_F(EntityBoxes, TheExtentFollowsItsFilters) {
  Vector mn, mx;
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 1, 0, 0, &mn, &mx), 0);  // nothing at all
  Attr a = dbtest::plainAttr();
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  PontParam pont{{5, 5}, 1};
  ASSERT_EQ(sysDbPutPont(id, &pont, &a, &d, &e), 1);
  // An extent without any size is reported as 0, yet both corners have been written. A caller that
  // needs the place of a lone point can still read it.
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 1, 0, 0, &mn, &mx), 0);  // a single point
  EXPECT_EQ(mn.x, 5);
  EXPECT_EQ(mx.y, 5);

  Attr virt = a;
  virt.realVirtual = 2;
  EntRecord* v = dbtest::putLine(id, 0, 0, 10, 10, &virt);
  ASSERT_TRUE(v->flags & kEntFlagVirtual);
  // The second argument admits virtual entities. Without it the line is passed over and the point
  // alone remains, which again counts as no extent.
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 0, 0, 0, &mn, &mx), 0);
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 1, 0, 0, &mn, &mx), 1);
  EXPECT_EQ(mx.x, 10);

  ShetParam sheet{3, {{-20, -20}, {-10, -20}, {-10, -15}, {-20, -15}}, 0.0, 1.0};
  ASSERT_EQ(sysDbPutShet(id, &sheet, &virt, &d, &e), 1);
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 0, 0, 0, &mn, &mx), 1);  // a virtual sheet counts
  EXPECT_EQ(mn.x, -20);
  EXPECT_EQ(mx.x, 5);
  // With the sheet excluded as well, the lone point is left and the answer falls back to 0.
  EXPECT_EQ(sysDbGetAreaMinMaxFromEntity(id, 0, 0, 0, kRkExtentNoSheets, &mn, &mx), 0);

  Attr far = a;
  far.layer = 7;
  EntRecord* hidden = dbtest::putLine(id, 100, 100, 200, 200, &far);
  LayerInfo layer{};
  ASSERT_EQ(sysDbGetLayrInf(id, 7, &layer), 1);
  layer.hidden = 1;
  ASSERT_EQ(sysDbSetLayrInf(id, 7, &layer), 1);
  // A third argument of 1 leaves out entities on hidden layers, so the line reaching to 200 does
  // not count; with 0 it does.
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 0, 1, 0, &mn, &mx), 1);
  EXPECT_EQ(mx.x, 5);
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 0, 0, 0, &mn, &mx), 1);
  EXPECT_EQ(mx.x, 200);

  BlankFilter blank{};
  ASSERT_EQ(tvsDbGetBlank(id, &blank), 1);
  // The colour switches are an array from 0 while colour numbers start at 1. The hidden line's
  // colour also belongs to the virtual line, which still counts and gives the 10 below.
  blank.colors[hidden->color1 - 1] = 0;
  blank.colors[e->color1 - 1] = 0;
  ASSERT_EQ(tvsDbSetBlank(id, &blank), 1);
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 1, 0, 1, &mn, &mx), 1);  // the sheet is no coloured kind
  EXPECT_EQ(mx.x, 10);

  // A stale box is recomputed before it counts.
  sysDbGetEntVect(hidden, 1)->x = 300;
  hidden->boxValid &= ~1;
  EXPECT_EQ(tvsDbGetAreaMinMax(id, 0, 0, 0, &mn, &mx), 1);
  EXPECT_EQ(mx.x, 300);
  EXPECT_TRUE(hidden->boxValid & 1);
  EXPECT_EQ(tvsDbGetAreaMinMax(0, 0, 0, 0, &mn, &mx), 0);
}

// The one walk for both extents answers each as the walk with its own
// layer switch does, whatever the other filters and however the entities
// lie between shown and hidden layers.
TEST_F(EntityBoxes, OneWalkGivesTheExtentWithAndWithoutHiddenLayers) {
  auto expectBothAsSingleWalks = [&](const char* stage) {
    SCOPED_TRACE(stage);
    for (uint8_t includeVirtual : {0, 1}) {
      for (uint8_t useBlank : {0, 1}) {
        // The corners start at 7 so that the comparison also covers output which a walk leaves
        // untouched.
        Vector mn{7, 7}, mx{7, 7}, allMn{7, 7}, allMx{7, 7};
        int found = tvsDbGetAreaMinMax(id, includeVirtual, 1, useBlank, &mn, &mx);
        int allFound = tvsDbGetAreaMinMax(id, includeVirtual, 0, useBlank, &allMn, &allMx);
        Vector bothMn{7, 7}, bothMx{7, 7}, shownMn{7, 7}, shownMx{7, 7};
        // The -1 matches neither result, so a walk that forgets to write the flag is caught.
        int shownFound = -1;
        // The return value and the first pair of corners answer for all layers; the flag and the
        // second pair answer for the shown layers alone.
        int bothFound =
            sysDbGetAreaMinMaxShown(id, includeVirtual, useBlank, &bothMn, &bothMx, &shownFound, &shownMn, &shownMx);
        EXPECT_EQ(bothFound, allFound);
        EXPECT_EQ(shownFound, found);
        EXPECT_EQ(std::memcmp(&shownMn, &mn, sizeof mn), 0);
        EXPECT_EQ(std::memcmp(&shownMx, &mx, sizeof mx), 0);
        EXPECT_EQ(std::memcmp(&bothMn, &allMn, sizeof mn), 0);
        EXPECT_EQ(std::memcmp(&bothMx, &allMx, sizeof mx), 0);
      }
    }
  };
  expectBothAsSingleWalks("empty");
  LayerInfo layer{};
  ASSERT_EQ(sysDbGetLayrInf(id, 7, &layer), 1);
  layer.hidden = 1;
  ASSERT_EQ(sysDbSetLayrInf(id, 7, &layer), 1);
  Attr a = dbtest::plainAttr();
  Attr onHidden = a;
  onHidden.layer = 7;
  // Now the two answers have to differ: the extent over all layers exists while the one over shown
  // layers finds nothing.
  dbtest::putLine(id, 100, 100, 200, 250, &onHidden);
  expectBothAsSingleWalks("only a hidden layer");
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  PontParam pont{{5, 5}, 1};
  // The shown extent is now a single point, which yields 0 but does write its corners, while the
  // full extent spans the point and the hidden line.
  ASSERT_EQ(sysDbPutPont(id, &pont, &a, &d, &e), 1);
  expectBothAsSingleWalks("one shown point");
  Attr virt = a;
  virt.realVirtual = 2;
  dbtest::putLine(id, -40, 0, 10, 10, &virt);
  EntRecord* shown = dbtest::putLine(id, 0, -30, 1, 1, &a);
  BlankFilter blank{};
  ASSERT_EQ(tvsDbGetBlank(id, &blank), 1);
  // The colour switch takes effect only in the rounds with useBlank set, so the same drawing tests
  // both settings.
  blank.colors[shown->color1 - 1] = 0;
  ASSERT_EQ(tvsDbSetBlank(id, &blank), 1);
  expectBothAsSingleWalks("virtual and blanked entities");
}

TEST_F(EntityBoxes, SymbolsCountOnlyInTheEntityExtent) {
  Attr a = dbtest::plainAttr();
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  dbtest::putLine(id, 0, 0, 1, 1);
  char name[] = "VALVE";
  SymbParam s{6, name, {50, 60}, 0.0, 1.0, 0, nullptr};
  ASSERT_EQ(sysDbPutSymb(id, &s, &a, &d, &e), 1);
  Vector mn, mx;
  // This call leaves symbols out altogether. The entity extent counts them unless told otherwise,
  // and takes the symbol in at its reference point (50, 60).
  ASSERT_EQ(tvsDbGetAreaMinMax(id, 1, 0, 0, &mn, &mx), 1);
  EXPECT_EQ(mx.x, 1);
  ASSERT_EQ(sysDbGetAreaMinMaxFromEntity(id, 1, 0, 0, 0, &mn, &mx), 1);
  EXPECT_EQ(mx.x, 50);
  EXPECT_EQ(mx.y, 60);
  ASSERT_EQ(sysDbGetAreaMinMaxFromEntity(id, 1, 0, 0, kRkExtentNoSymbols, &mn, &mx), 1);
  EXPECT_EQ(mx.x, 1);
}

}  // namespace
