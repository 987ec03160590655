// Measurement: outline segments to and from flat records, lengths, areas
// and moments against closed forms, the numeric integration and minimising
// behind them, and the metrics of stroke-font texts, text boxes and slant
// shifts.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "RkEnti32/vector.h"
#include "RkSettings.h"
#include "db_test_util.h"

namespace {

using dbtest::DbTest;

// Compares measuring routines with values that can be worked out by hand. Small builders make
// outline segments or text attributes, and tables of rows feed them to the routines and compare
// the results within a tolerance suited to each calculation. The numeric tests pass plain
// functions to the integrator and the minimisers, so parameters and call counts travel through
// file-level variables that a test must set before each use. Tests of text volumes work on a
// drawing, because text ratios and paper scale are read from its settings.
constexpr double kPi = 3.14159265358979323846;

SubEnt lineSeg(double x0, double y0, double x1, double y1) {
  SubEnt s{};
  s.kind = kEntLine;
  s.line = {{x0, y0}, {x1, y1}};
  s.flag1 = s.flag2 = 1;
  return s;
}

SubEnt circleSeg(double cx, double cy, double r) {
  SubEnt s{};
  s.kind = kEntCirc;
  s.circle.centre = {cx, cy};
  s.circle.quadrant[0] = {cx + r, cy};
  s.circle.quadrant[1] = {cx, cy + r};
  s.circle.quadrant[2] = {cx - r, cy};
  s.circle.quadrant[3] = {cx, cy - r};
  return s;
}

// A direction of 1.0 runs counter-clockwise from start to end and 0.0 clockwise. Both points must
// already lie at distance r from the centre, as nothing here checks it. Note that the record
// stores direction before radius, the reverse of the parameters.
SubEnt arcSeg(Vector c, Vector start, Vector end, double r, double direction) {
  SubEnt s{};
  s.kind = kEntArc;
  s.arc = {c, start, end, direction, r};
  return s;
}

SubEnt ellipseSeg(Vector c, double a, double b, double angle) {
  EntParam p{};
  p.kind = kEntOval;
  p.oval = {c, a, b, angle};
  SubEnt s{};
  // The conversion is checked with EXPECT because ASSERT returns without a value and so cannot be
  // used in a function that returns a segment.
  EXPECT_EQ(sysCalcEntToSub(&p, &s), 1);
  return s;
}

std::vector<SubEnt> unitSquare(bool clockwise) {
  std::vector<SubEnt> ccw = {lineSeg(0, 0, 1, 0), lineSeg(1, 0, 1, 1), lineSeg(1, 1, 0, 1), lineSeg(0, 1, 0, 0)};
  if (!clockwise) return ccw;
  std::vector<SubEnt> cw;
  // Turning the outline round takes two changes: the sides are visited last to first, and each one
  // swaps its ends. The side (0,1)-(0,0) becomes the first, (0,0)-(0,1), and the next starts at
  // (0,1). With only one of the changes the sides would no longer join end to start.
  for (auto it = ccw.rbegin(); it != ccw.rend(); ++it) cw.push_back(lineSeg(it->line.end.x, it->line.end.y,
                                                                              it->line.start.x, it->line.start.y));
  return cw;
}

// The two integers hold the return values of the area and moment calls, which are segment counts
// on success; the measured values are in the doubles.
struct Measures {
  uint16_t area = 0, moment = 0;
  double a = 0, ix = 0, iy = 0;
  Vector centroid{};
};

Measures measure(const std::vector<SubEnt>& outline) {
  Measures m;
  auto n = static_cast<uint16_t>(outline.size());
  m.area = tvsCalcArea(n, outline.data(), &m.a, &m.centroid);
  m.moment = tvsCalcMoment(n, outline.data(), &m.ix, &m.iy);
  return m;
}

// ---------------------------------------------------------------- areas and moments

TEST(CalcArea, ClosedOutlinesMatchTheirClosedForms) {
  // The moments wanted here are about axes through the centroid, so the circle at (3, -1) has the
  // same pi r^4 / 4 = 4 pi as one at the origin. For the ellipse with a 3 and b 1, ix is pi a b^3
  // / 4 and iy is pi a^3 b / 4. Tracing an outline clockwise must not change the sign or the size
  // of a result.
  const double r = 2.0;
  struct Row {
    const char* why;
    std::vector<SubEnt> outline;
    double area, cx, cy, ix, iy, tol;
  } rows[] = {
      {"unit square counter-clockwise", unitSquare(false), 1, 0.5, 0.5, 1.0 / 12, 1.0 / 12, 1e-12},
      {"unit square clockwise", unitSquare(true), 1, 0.5, 0.5, 1.0 / 12, 1.0 / 12, 1e-12},
      {"circle", {circleSeg(3, -1, r)}, kPi * r * r, 3, -1, kPi * r * r * r * r / 4, kPi * r * r * r * r / 4, 1e-7},
      {"ellipse a 3 b 1", {ellipseSeg({1, 2}, 3, 1, 0)}, 3 * kPi, 1, 2, kPi * 3 * 1 / 4, kPi * 27 / 4, 1e-6},
      // The upper half disc: the arc counter-clockwise from (r, 0) to (-r, 0), closed by the diameter.
      {"half disc, arc counter-clockwise",
       {arcSeg({0, 0}, {r, 0}, {-r, 0}, r, 1.0), lineSeg(-r, 0, r, 0)},
       kPi * r * r / 2, 0, 4 * r / (3 * kPi), (kPi / 8 - 8 / (9 * kPi)) * r * r * r * r, kPi * r * r * r * r / 8,
       1e-6},
      // The same region traced the other way: the arc stored from (-r, 0) to (r, 0) clockwise.
      {"half disc, arc clockwise",
       {lineSeg(r, 0, -r, 0), arcSeg({0, 0}, {-r, 0}, {r, 0}, r, 0.0)},
       kPi * r * r / 2, 0, 4 * r / (3 * kPi), (kPi / 8 - 8 / (9 * kPi)) * r * r * r * r, kPi * r * r * r * r / 8,
       1e-6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Measures m = measure(row.outline);
    // Success is reported as the number of segments given, so a partly measured outline would fail
    // here before its values are compared.
    ASSERT_EQ(m.area, row.outline.size());
    ASSERT_EQ(m.moment, row.outline.size());
    EXPECT_NEAR(m.a, row.area, row.tol);
    EXPECT_NEAR(m.centroid.x, row.cx, row.tol);
    EXPECT_NEAR(m.centroid.y, row.cy, row.tol);
    EXPECT_NEAR(m.ix, row.ix, row.tol);
    EXPECT_NEAR(m.iy, row.iy, row.tol);
  }
}

TEST(CalcArea, RawValuesAreAboutTheOriginAndPositive) {
  // The clockwise square is chosen because its signed area would come out as -1, which shows that
  // the values are made positive.
  std::vector<SubEnt> sq = unitSquare(true);
  double v[5] = {9, 9, 9, 9, 9};
  ASSERT_EQ(sysCalcAreaValues(4, sq.data(), v), 4);
  // The order is area, centroid x and y, then the two moments. About the origin the moment of the
  // unit square is 1/12 + 1 x 0.5^2 = 1/3, against 1/12 about its centroid in the test above.
  const double want[5] = {1, 0.5, 0.5, 1.0 / 3, 1.0 / 3};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[i], want[i], 1e-12) << i;
}

TEST(CalcArea, ZeroAreaAndForeignSegmentsFailWithoutWriting) {
  // A line out and back is closed but encloses nothing, so there is no area to divide by for a
  // centroid.
  std::vector<SubEnt> backAndForth = {lineSeg(0, 0, 4, 3), lineSeg(4, 3, 0, 0)};
  std::vector<SubEnt> withHole = unitSquare(false);
  withHole[2].kind = kEntHole;
  for (const auto* outline : {&backAndForth, &withHole}) {
    auto n = static_cast<uint16_t>(outline->size());
    // The sevens are markers: a failed call must leave the caller's variables as they were.
    double a = 7, ix = 7, iy = 7;
    Vector c{7, 7};
    EXPECT_EQ(tvsCalcArea(n, outline->data(), &a, &c), 0);
    EXPECT_EQ(tvsCalcMoment(n, outline->data(), &ix, &iy), 0);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(ix, 7);
    EXPECT_EQ(iy, 7);
  }
}

// ---------------------------------------------------------------- lengths

TEST(CalcLength, SegmentsSumTheirLengthsAndSkipOtherKinds) {
  const double r = 3;
  SubEnt hole{};
  hole.kind = kEntHole;
  struct Row {
    const char* why;
    std::vector<SubEnt> segs;
    // This is the number of segments that contributed, not the number passed in. A line of length
    // 5 followed by a hole entry gives 1, and the hole adds no length.
    uint16_t summed;
    double length;
  } rows[] = {
      {"unit circle", {circleSeg(0, 0, 1)}, 1, 2 * kPi},
      {"line and a hole entry", {lineSeg(0, 0, 3, 4), hole}, 1, 5},
      {"quarter arc counter-clockwise", {arcSeg({0, 0}, {r, 0}, {0, r}, r, 1.0)}, 1, kPi * r / 2},
      {"the same arc clockwise is the other three quarters", {arcSeg({0, 0}, {r, 0}, {0, r}, r, 0.0)}, 1,
       3 * kPi * r / 2},
      {"arc with start = end is a whole circle", {arcSeg({0, 0}, {r, 0}, {r, 0}, r, 1.0)}, 1, 2 * kPi * r},
      // The perimeter by a dense midpoint sum.
      {"ellipse a 3 b 1", {ellipseSeg({0, 0}, 3, 1, 0.4)}, 1, 13.364893220555259},
      {"nothing", {}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Starting at -1 makes the empty row meaningful, since the call must write 0 even when it sums
    // nothing.
    double len = -1;
    EXPECT_EQ(tvsCalcLength(static_cast<uint16_t>(row.segs.size()), row.segs.data(), &len), row.summed);
    EXPECT_NEAR(len, row.length, 1e-6);
  }
}

TEST(CalcLength, EllipticArcsRunByTheirDirection) {
  // A quarter of the ellipse a 2 b 1 from the end of the long axis to the end of the short one.
  EntParam p{};
  p.kind = kEntEarc;
  p.earc = {{0, 0}, {2, 0}, {0, 1}, 2, 1, 0.0, 1};
  SubEnt quarter{};
  ASSERT_EQ(sysCalcEntToSub(&p, &quarter), 1);
  // Only the direction changes, so the same two end points now bound the other three quarters. The
  // two lengths must add up to the whole ellipse, and by symmetry the first is a quarter of it.
  p.earc.direction = 0;
  SubEnt rest{};
  ASSERT_EQ(sysCalcEntToSub(&p, &rest), 1);
  SubEnt whole = ellipseSeg({0, 0}, 2, 1, 0);
  double lq = 0, lr = 0, lw = 0;
  ASSERT_EQ(tvsCalcLength(1, &quarter, &lq), 1);
  ASSERT_EQ(tvsCalcLength(1, &rest, &lr), 1);
  ASSERT_EQ(tvsCalcLength(1, &whole, &lw), 1);
  EXPECT_NEAR(lq, lw / 4, 1e-6);
  EXPECT_NEAR(lq + lr, lw, 1e-6);
}

// ---------------------------------------------------------------- segments

TEST(CalcSegments, FlatRecordsRoundTripThroughSegments) {
  std::vector<EntParam> params(5);
  params[0].kind = kEntLine;
  params[0].line = {{1, 2}, {3, 5}};
  params[1].kind = kEntCirc;
  params[1].circ = {{1, 1}, 2.5};
  params[2].kind = kEntArc;
  params[2].arc = {{0, 0}, {2, 0}, {0, 2}, 2, 0};
  params[3].kind = kEntOval;
  params[3].oval = {{1, -1}, 4, 2, 0.5};
  params[4].kind = kEntEarc;
  params[4].earc = {{1, -1}, {5, -1}, {1, 1}, 4, 2, 0.0, 1};
  for (const EntParam& p : params) {
    SCOPED_TRACE(p.kind);
    SubEnt s{};
    ASSERT_EQ(sysCalcEntToSub(&p, &s), 1);
    EXPECT_EQ(s.kind, p.kind);
    EntParam back{};
    ASSERT_EQ(sysCalcSubToEnt(&s, &back), 1);
    EXPECT_EQ(back.kind, p.kind);
    switch (p.kind) {
      case kEntLine:
        EXPECT_EQ(s.flag1, 1);
        // End points are expected back bit for bit, whereas the circle's radius below may differ
        // by a rounding error.
        EXPECT_EQ(std::memcmp(&back.line, &p.line, sizeof p.line), 0);
        break;
      case kEntCirc:
        EXPECT_EQ(s.circle.quadrant[1].y, 3.5);
        EXPECT_EQ(s.circle.quadrant[3].y, -1.5);
        EXPECT_EQ(back.circ.centre.x, 1);
        EXPECT_DOUBLE_EQ(back.circ.radius, 2.5);
        break;
      case kEntArc:
        EXPECT_EQ(s.arc.direction, 0.0);
        EXPECT_EQ(back.arc.direction, 0);
        EXPECT_EQ(back.arc.radius, 2);
        EXPECT_EQ(back.arc.end.y, 2);
        break;
      case kEntOval:
        // A full ellipse begins and ends at the same end of its long axis. With centre (1, -1),
        // long radius 4 and angle 0.5 that point is about (4.51, 0.92).
        EXPECT_NEAR(s.ellipse.start.x, 1 + 4 * std::cos(0.5), 1e-12);
        EXPECT_NEAR(s.ellipse.end.y, -1 + 4 * std::sin(0.5), 1e-12);
        EXPECT_EQ(back.oval.longRadius, 4);
        EXPECT_EQ(back.oval.shortRadius, 2);
        EXPECT_EQ(back.oval.axisAngle, 0.5);
        break;
      case kEntEarc:
        EXPECT_EQ(s.ellipse.direction, 1.0);
        EXPECT_EQ(back.earc.direction, 1);
        EXPECT_EQ(back.earc.end.y, 1);
        EXPECT_EQ(back.earc.shortRadius, 2);
        break;
    }
  }
  // Kinds that are not curves are refused with 0 in both directions, a text as a record and a hole
  // as a segment.
  EntParam text{};
  text.kind = kEntAtex;
  SubEnt s{};
  EXPECT_EQ(sysCalcEntToSub(&text, &s), 0);
  s.kind = kEntHole;
  EXPECT_EQ(sysCalcSubToEnt(&s, &text), 0);
  EntParam k{};
  // The five curve kinds map to 0 to 4 and the other kinds tried share 5, so a table indexed by
  // this value needs a sixth row.
  for (auto [kind, row] : {std::pair{kEntLine, 0}, {kEntCirc, 1}, {kEntArc, 2}, {kEntOval, 3}, {kEntEarc, 4},
                           {kEntHole, 5}, {kEntAtex, 5}}) {
    k.kind = kind;
    EXPECT_EQ(sysCalcCurveKindIndex(&k), row) << kind;
  }
}

// ---------------------------------------------------------------- numeric methods

int g_calls = 0;
// The exponent used by power(). The integrator takes a function of one variable only, so it must
// be set before each call.
int g_power = 0;
double power(double t) {
  ++g_calls;
  return std::pow(t, g_power);
}
double one(double) {
  ++g_calls;
  return 1.0;
}

TEST(CalcNumeric, NineHitRuleIsExactToDegreeNine) {
  // Nine equally spaced samples determine a polynomial of degree 8, and the symmetry of the rule
  // gives one degree more. Degree 10 is therefore the first that must show an error, larger than
  // 1e-9 but still below 1e-5.
  for (int k = 0; k <= 10; ++k) {
    SCOPED_TRACE(k);
    double s[9];
    // For k = 0 the first sample is pow(0, 0), which the C library defines as 1, so all nine
    // samples are 1 as a constant needs.
    for (int i = 0; i < 9; ++i) s[i] = std::pow(i / 8.0, k);
    double r = 0;
    ASSERT_EQ(calcNewtonCotes9(0, 1, s, &r), 1);
    if (k <= 9) {
      EXPECT_NEAR(r, 1.0 / (k + 1), 1e-14);
    } else {
      EXPECT_GT(std::fabs(r - 1.0 / 11), 1e-9);
      EXPECT_NEAR(r, 1.0 / 11, 1e-5);
    }
  }
}

TEST(CalcNumeric, IntegrationCountsItsEvaluations) {
  double r = 0;
  int evals = 0;
  g_calls = 0;
  EXPECT_EQ(calcIntegrate(one, 0, 1, 1e-4, 1e-8, &r, &evals), 1);
  EXPECT_DOUBLE_EQ(r, 1.0);
  // The first estimate takes 9 points. Halving the interval reuses them and adds the 8 midpoints,
  // and for a constant the two estimates agree at once: 9 + 8 = 17.
  EXPECT_EQ(evals, 17);
  EXPECT_EQ(g_calls, 17);

  g_power = 20;
  EXPECT_EQ(calcIntegrate(power, 0, 2, 1e-4, 1e-8, &r, &evals), 1);
  EXPECT_NEAR(r, std::pow(2.0, 21) / 21, 1e-6);
  EXPECT_GT(evals, 17);
  // Each further halving costs 8 new points, so the total is 9 plus a multiple of 8. A sample
  // evaluated twice, or a count carried over from the previous call, would break this.
  EXPECT_EQ((evals - 9) % 8, 0);
}

TEST(CalcNumeric, AnIntervalBelowTheMinimumWidthGivesThePlainEstimate) {
  // Too narrow to halve: reported as not met, but the result is the
  // integral's nine-point estimate, not a stand-in value.
  double r = 0;
  int evals = 0;
  g_power = 1;
  EXPECT_EQ(calcIntegrate(power, 1.0, 1.0 + 5e-5, 1e-4, 1e-8, &r, &evals), 0);
  // The integral of t from 1 to 1 + w is w(1 + w/2), here with w = 5e-5.
  EXPECT_NEAR(r, 5e-5 * (1.0 + 2.5e-5), 1e-15);
  // A half narrower than the minimum: the whole estimate, reported 0.
  EXPECT_EQ(calcIntegrate(power, 1.0, 1.0 + 1.5e-4, 1e-4, 1e-8, &r, &evals), 0);
  EXPECT_NEAR(r, 1.5e-4 * (1.0 + 7.5e-5), 1e-15);
}

double g_target = 0;
double shifted(double t) { return (t - g_target) * (t - g_target); }
double cosine(double t) { return std::cos(2 * kPi * t); }
// The squared distance between the points at t and g_target on a unit circle. It repeats with
// period 1, so 0 and 1 are the same place, which the wrapping test relies on.
double onCircle(double t) {
  double dx = std::cos(2 * kPi * t) - std::cos(2 * kPi * g_target);
  double dy = std::sin(2 * kPi * t) - std::sin(2 * kPi * g_target);
  return dx * dx + dy * dy;
}
double hump(double t) { return t * (1 - t); }
double leaningHump(double t) { return t * (1 - t) * (1 + t); }

TEST(CalcNumeric, GridSearchPicksTheBestPointAndBreaksEndTies) {
  g_target = 0.3;
  // Twenty steps over 0 to 1 are 0.05 apart, so 0.3 and 0.5 are grid points themselves and can be
  // hit without refinement.
  EXPECT_NEAR(calcGridMinimum(shifted, 0, 1, 20), 0.3, 1e-12);
  EXPECT_NEAR(calcGridMinimum(cosine, 0, 1, 20), 0.5, 1e-12);
  // Least and equal at both ends: b when f(b - d) <= f(a + d), else a.
  EXPECT_EQ(calcGridMinimum(hump, 0, 1, 4), 1.0);
  // With four steps the neighbours decide: hump is 0.1875 at both 0.25 and 0.75, so b wins. The
  // leaning one has about 0.328 at 0.75 against 0.234 at 0.25, so a wins.
  EXPECT_EQ(calcGridMinimum(leaningHump, 0, 1, 4), 0.0);
  // An interval of no width gives its only point.
  EXPECT_EQ(calcGridMinimum(shifted, 2, 2, 20), 2.0);
}

TEST(CalcNumeric, MinimisingRefinesTheGridAndWrapsPeriodicFunctions) {
  int evals = 0;
  g_target = 0.99;
  // The final 1 marks the function as periodic. Both 0.99 and 0.01 lie within one grid step of the
  // place where 1 meets 0, so the search has to cope with a minimum beside an end and still answer
  // within 0 to 1.
  double t = calcMinimize(onCircle, 0, 1, 1e-6, 20, &evals, 1);
  EXPECT_NEAR(t, 0.99, 1e-5);
  EXPECT_GT(evals, 0);
  g_target = 0.01;
  EXPECT_NEAR(calcMinimize(onCircle, 0, 1, 1e-6, 20, &evals, 1), 0.01, 1e-5);
  g_target = 0.4321;
  EXPECT_NEAR(calcMinimize(shifted, 0, 1, 1e-8, 20, &evals, 0), 0.4321, 1e-6);
  // The least value at the last grid point: the search stays inside a..b.
  g_target = 1.2;
  double last = calcMinimize(shifted, 0, 1, 1e-8, 20, &evals, 0);
  // The true minimum at 1.2 is outside the interval, so only the last grid step, from 0.95 to 1,
  // is an acceptable answer.
  EXPECT_LE(last, 1.0);
  EXPECT_GT(last, 0.95);
  g_target = 0.7;
  EXPECT_NEAR(sysCalcBrentMinimum(shifted, 0, 1, 1e-8, &evals), 0.7, 1e-6);
}

// ---------------------------------------------------------------- text metrics

StrAttr strokeText(const char* text, double h = 3, double w = 2, double sp = 0.5, double ls = 1) {
  StrAttr s{};
  s.font = 0;
  s.direction = {1, 0};
  s.height = h;
  s.width = w;
  s.charSpacing = sp;
  s.lineSpacing = ls;
  // A slant is the angle from the baseline, so a right angle is upright and adds no width.
  s.slant = kPi / 2;
  s.refPosition = 1;
  // The length counts the terminating zero.
  s.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
  // The record points to the caller's characters and does not copy them, so the string must
  // outlive every use of the record.
  s.text = const_cast<char*>(text);
  return s;
}

class TextVolume : public DbTest {};

TEST_F(TextVolume, StrokeTextsMeasureByTheirCharactersAndControls) {
  DrawingId id = sysDbWorkNewCreate();
  ASSERT_NE(id, 0);
  const uint8_t ratios[3] = {50, 50, 0};  // small/decimal 50 %, super/subscript 50 %
  ASSERT_EQ(tvsDbSetEnvTextRatio(id, ratios), 1);
  EnvPScale scale{};
  ASSERT_EQ(tvsDbGetEnvPScale(id, &scale), 1);
  // The paper scale is set to 1 so that rows with env on are measured at their plain sizes.
  scale.factor = 1.0;
  ASSERT_EQ(tvsDbSetEnvPScale(id, &scale), 1);
  // The literals are split because a hex escape takes in every hex digit that follows, and d and c
  // are hex digits. The n and u after an escape are not, so the two-line text needs no split
  // there.
  std::string sub = "A\x1C" "d2\x1C" "c";
  std::string sup = "A\x1C" "u2\x1C" "c";
  std::string twoLines = "AB\x1C" "nCD";
  std::string joiners = "\x85\x63\x85\x63";
  std::string wide = "\x82\x60";  // one double-byte letter
  struct Row {
    const char* why;
    std::string text;
    uint8_t decimals, env;
    double h, w, sp, ls;
    // For "AB" at width 2 and spacing 0.5 each character takes half the width, giving 1 + 0.5 + 1
    // = 2.5, and the return value counts the one gap.
    double height, width, gaps;
  } rows[] = {
      {"two half-width characters and one spacing", "AB", 0, 0, 3, 2, 0.5, 1, 3, 2.5, 1},
      {"a double-byte character keeps its width", wide, 0, 0, 3, 2, 0.5, 1, 3, 2, 0},
      {"two lines of equal length", twoLines, 0, 0, 3, 2, 0.5, 1, 2 * 3 + 1, 2.5, 1},
      // 'A' 1+1, the superscript's 0.5+0.5, end of group +0.5, trailing -1;
      // headroom (2H + L)k1 - H = 0.5.
      {"superscript raises the height by the headroom", sup, 0, 1, 4, 2, 1, 1, 4.5, 3, 1},
      {"subscript adds no headroom", sub, 0, 1, 4, 2, 1, 1, 4, 3, 1},
      // Joiner codes: w each, the spacing only before another code.
      {"joiner codes carry no spacing between them", joiners, 0, 0, 3, 2, 0.5, 1, 3, 2 * 2 + 0.5, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    StrAttr s = strokeText(row.text.c_str(), row.h, row.w, row.sp, row.ls);
    double h = -1, w = -1, head = -1;
    double gaps = sysCalcTextVolume(id, &h, &w, &head, &s, row.decimals, row.env, 0);
    EXPECT_NEAR(h, row.height, 1e-12);
    EXPECT_NEAR(w, row.width, 1e-12);
    EXPECT_NEAR(gaps, row.gaps, 1e-12);
  }
}

TEST_F(TextVolume, DecimalPartsShrinkOnlyWithTheDecimalsSwitch) {
  DrawingId id = sysDbWorkNewCreate();
  const uint8_t ratios[3] = {50, 50, 0};
  ASSERT_EQ(tvsDbSetEnvTextRatio(id, ratios), 1);
  EnvPScale scale{};
  ASSERT_EQ(tvsDbGetEnvPScale(id, &scale), 1);
  scale.factor = 1.0;
  ASSERT_EQ(tvsDbSetEnvPScale(id, &scale), 1);
  StrAttr s = strokeText("12.5", 4, 2, 1, 1);
  double h = 0, plain = 0, dec = 0;
  sysCalcTextVolume(id, &h, &plain, nullptr, &s, 0, 1, 0);
  // Only the decimals switch differs between the two calls, so the narrower result is due to it
  // alone.
  sysCalcTextVolume(id, &h, &dec, nullptr, &s, 1, 1, 0);
  // Plain: four half-width characters, 4 x (1 + 1) - 1.
  EXPECT_NEAR(plain, 7, 1e-12);
  // Decimals: "12" 4, the point half the normal width 0.5, "5" at half size 0.5 + 0.5, less its spacing.
  EXPECT_NEAR(dec, 5, 1e-12);
  EXPECT_LT(dec, plain);
}

TEST_F(TextVolume, PaperScaleAndSlantWidenTheText) {
  DrawingId id = sysDbWorkNewCreate();
  EnvPScale scale{};
  ASSERT_EQ(tvsDbGetEnvPScale(id, &scale), 1);
  scale.factor = -2.0;  // the magnitude counts
  ASSERT_EQ(tvsDbSetEnvPScale(id, &scale), 1);
  StrAttr s = strokeText("AB");
  double h = 0, w = 0;
  sysCalcTextVolume(id, &h, &w, nullptr, &s, 0, 1, 0);
  EXPECT_NEAR(h, 6, 1e-12);
  EXPECT_NEAR(w, 5, 1e-12);
  s.slant = kPi / 4;
  sysCalcTextVolume(id, &h, &w, nullptr, &s, 0, 1, 1);
  // At 45 degrees the top is moved sideways by the full height, so the scaled height 6 is added to
  // the scaled width 5. With env off below, the same text gives 2.5 + 3.
  EXPECT_NEAR(w, 5 + 6, 1e-9);
  sysCalcTextVolume(id, &h, &w, nullptr, &s, 0, 0, 1);
  EXPECT_NEAR(w, 2.5 + 3, 1e-9);
}

TEST(TextBox, CornersFollowTheNineJustifications) {
  const double h = 2, w = 4;
  const double x0[3] = {0, -2, -4}, y0[3] = {0, -1, -2};
  for (uint8_t j = 1; j <= 9; ++j) {
    SCOPED_TRACE(j);
    Vector c[4];
    sysCalcTextBox(c, h, w, 0, j);
    // Justifications count up a column before moving right. Number 8 is index 7, so column 2 and
    // row 1: the box starts at (-4, -1), with the reference point halfway up its right side.
    double x = x0[(j - 1) / 3], y = y0[(j - 1) % 3];
    const Vector want[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(c[i].x, want[i].x, 1e-12);
      EXPECT_NEAR(c[i].y, want[i].y, 1e-12);
    }
  }
  Vector c[4];
  sysCalcTextBox(c, h, w, kPi / 2, 1);  // turned a quarter: the width runs up
  EXPECT_NEAR(c[1].x, 0, 1e-12);
  EXPECT_NEAR(c[1].y, 4, 1e-12);
  EXPECT_NEAR(c[2].x, -2, 1e-12);
}

// An unturned box must keep the very bits a turn by 0 gives: the preview's
// pixels hang on them.
TEST(TextBox, UnturnedCornersAreThoseOfATurnByZero) {
  struct Row {
    double height, width;
    uint8_t j;
  } rows[] = {{2, 4, 1}, {3.5, 51.3, 5}, {0.1, 1e-300, 9}, {1e300, 7e299, 8}, {0, 0, 1}, {-0.0, -0.0, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.width);
    Vector c[4];
    sysCalcTextBox(c, r.height, r.width, 0.0, r.j);
    // The same corners turned by 0 through the general turn.
    double x0 = r.j <= 3 ? 0.0 : r.j <= 6 ? -r.width / 2 : -r.width;
    double y0 = (r.j - 1) % 3 == 0 ? 0.0 : (r.j - 1) % 3 == 1 ? -r.height / 2 : -r.height;
    const Vector box[4] = {{x0, y0}, {x0 + r.width, y0}, {x0 + r.width, y0 + r.height}, {x0, y0 + r.height}};
    const Vector origin{0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
      Vector want;
      sysVclcEarcAxisOrg(&box[i], &want, &origin, std::sin(0.0), std::cos(0.0));
      // Comparing bytes tells -0.0 from 0.0, which a comparison of values would treat as equal.
      EXPECT_EQ(std::memcmp(&c[i], &want, sizeof want), 0) << i;
    }
  }
  Vector c[4];
  sysCalcTextBox(c, 2, INFINITY, 0.0, 1);  // an infinite side turns into no number, as ever
  // The general turn multiplies the infinite x by sin 0, and infinity times zero is not a number.
  // Copying the corner unturned would give 0 here instead.
  EXPECT_TRUE(std::isnan(c[1].y));
}

TEST(TextShift, SlantedTextsShiftByColumnAndFrame) {
  const double H = 2, u = 1.5;
  // The sideways offset of the top at 60 degrees is 2 / 1.732, about 1.155. At 120 degrees hn is
  // the same size but negative, and g is its magnitude, so the rows show where the sign is kept
  // and where it is dropped.
  const double t = std::tan(kPi / 3), hp = H / t;  // a forward slant
  const double s2 = 2 * kPi / 3, hn = H / std::tan(s2), g = H / std::fabs(std::tan(s2));  // backward
  struct Row {
    const char* why;
    double slant;
    uint8_t j, frame;
    double shift;
  } rows[] = {
      {"upright", kPi / 2, 1, 3, 0},
      {"no slant", 0, 5, 3, 0},
      {"frame 6 anywhere", kPi / 3, 2, 6, hp / 2 * u},
      {"justification outside the grid", kPi / 3, 0, 3, 0},
      {"centre, frame 2", kPi / 3, 5, 2, 0},
      {"centre forward, frame 3", kPi / 3, 5, 3, u * 1.5 * hp},
      {"centre forward, frame 1", kPi / 3, 5, 1, u * hp / 2},
      {"centre backward, frame 4", s2, 5, 4, u * std::fabs(hn / 2)},
      {"centre backward, frame 0", s2, 5, 0, u * hn / 2},
      {"right, frame 2", kPi / 3, 8, 2, u * (H / t)},
      {"right backward, frame 5", s2, 8, 5, 0},
      {"right forward, frame 5", kPi / 3, 8, 5, -u * hp},
      {"right forward, frame 3", kPi / 3, 8, 3, u * 2 * (H / t)},
      {"right backward, frame 1", s2, 8, 1, u * g},
      {"right backward, frame 0", s2, 8, 0, 0},
      {"left, frame 2", kPi / 3, 2, 2, -u * (H / t)},
      {"left backward, frame 5", s2, 2, 5, u * std::fabs(hn)},
      {"left forward, frame 5", kPi / 3, 2, 5, 0},
      {"left backward, frame 0", s2, 2, 0, u * hn},
      {"left backward, frame 1", s2, 2, 1, 0},
      {"left forward, frame 3", kPi / 3, 2, 3, u * hp},
      {"left forward, frame 0", kPi / 3, 2, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_NEAR(sysCalcTextShiftLength(H, row.slant, row.j, u, row.frame), row.shift, 1e-12);
  }
}

TEST_F(TextVolume, PlainTextFilesMeasureLineByLine) {
  DrawingId id = sysDbWorkNewCreate();
  double h1 = 0, w1 = 0, h2 = 0, w2 = 0, hb = 0, wb = 0;
  ASSERT_GE(sysCalcFileVolume(id, "AB", &h1, &w1), 0);
  ASSERT_GE(sysCalcFileVolume(id, "AB\r\nABCD\n", &h2, &w2), 0);
  // The middle line holds only a space and one double-byte code, and must count as blank. This
  // text also lacks the final line break of the one above, so equal heights show that a closing
  // break adds no line.
  ASSERT_GE(sysCalcFileVolume(id, "AB\r\n \x81\x40\r\nABCD", &hb, &wb), 0);
  EXPECT_GT(w1, 0);
  EXPECT_GT(w2, w1);
  EXPECT_GT(h2, h1);
  // A blank line adds nothing.
  EXPECT_DOUBLE_EQ(hb, h2);
  EXPECT_DOUBLE_EQ(wb, w2);
  // Without a drawing the call returns -1, which is why the successful calls above are tested as
  // not negative.
  EXPECT_EQ(sysCalcFileVolume(0, "AB", &h1, &w1), -1.0);
}

}  // namespace
