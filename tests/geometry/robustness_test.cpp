// Figures as DXF and native files may bring them: not-a-number and infinite
// coordinates, zero, negative and huge radii, kinds that are no figures.
// Every export returns 0 or a bounded count, ends, and writes nothing past
// its stated room; refused figures leave the outputs untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RkSys32.h"
#include "figures.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The sentinel is finite because the checks compare with !=, and a NaN would differ even from
// itself. Both numbers have exact binary forms, so an untouched copy compares equal to the last
// bit.
const Vector kSentinel{-12345.5, 6789.25};

// Output room with sentinels behind it.
struct Room {
  // n is the room the function under test is told about; four more elements follow it in the same
  // vector. Room(2) holds six points: 0 and 1 may be written, 2 to 5 must keep the sentinel.
  // Overruns of up to four points therefore land in memory the test owns and can inspect.
  explicit Room(size_t n) : used(n), pts(n + 4, kSentinel) {}
  Vector* data() { return pts.data(); }
  // Looks only behind the stated room; what was written inside it, NaN included, is not judged.
  bool tailIntact() const {
    for (size_t i = used; i < pts.size(); ++i)
      if (pts[i].x != kSentinel.x || pts[i].y != kSentinel.y) return false;
    return true;
  }
  // Looks at the room as well, for calls that must not write at all.
  bool allIntact() const {
    for (const Vector& p : pts)
      if (p.x != kSentinel.x || p.y != kSentinel.y) return false;
    return true;
  }
  size_t used;
  std::vector<Vector> pts;
};

// With refused set, the figure also goes through RefusedFiguresWriteNothing, which demands a 0
// result and untouched outputs. Without it, the figure only has to give a bounded result, and 0
// and 1 are both accepted.
struct BadFigure {
  const char* why;
  FigRec fig;
  bool refused;  // a kind or radius the functions refuse outright
};

std::vector<BadFigure> badFigures() {
  std::vector<BadFigure> v;
  // The figure is taken by value, so arc and e below can be changed and used again after an entry
  // was added.
  auto add = [&](const char* why, FigRec f, bool refused) { v.push_back({why, f, refused}); };
  add("line of NaN", geotest::lineFig({kNan, 0}, {1, kNan}), false);
  add("line of infinities", geotest::lineFig({-kInf, 0}, {kInf, 1}), false);
  add("line of one point", geotest::lineFig({1, 1}, {1, 1}), false);
  // The differences are 2e300, whose square is beyond the largest double (about 1.8e308), so a
  // plain length calculation reaches infinity from finite input.
  add("huge line", geotest::lineFig({-1e300, 1e300}, {1e300, -1e300}), false);
  add("circle of radius 0", geotest::circleFig({0, 0}, 0), true);
  add("circle of radius -2", geotest::circleFig({0, 0}, -2), true);
  add("circle of NaN radius", geotest::circleFig({0, 0}, kNan), true);
  add("circle of infinite radius", geotest::circleFig({0, 0}, kInf), true);
  add("circle at NaN", geotest::circleFig({kNan, kNan}, 2), false);
  add("huge circle", geotest::circleFig({1e300, 0}, 1e300), false);
  FigRec arc = geotest::arcFig({0, 0}, 0, 0, 1);
  add("arc of radius 0", arc, true);
  arc = geotest::arcFig({0, 0}, 3, 0, 1);
  // Only the start is broken after a sound arc was built; centre, radius and end stay usable,
  // which is why this entry is not marked as refused.
  arc.arc.start = {kNan, 0};
  add("arc with a NaN end", arc, false);
  add("ellipse of second radius 0", geotest::ellipseFig({0, 0}, 3, 0, 0), true);
  add("ellipse of negative radius", geotest::ellipseFig({0, 0}, -3, 1, 0), true);
  add("ellipse of NaN angle", geotest::ellipseFig({0, 0}, 3, 1, kNan), false);
  add("ellipse of huge angle", geotest::ellipseFig({0, 0}, 3, 1, 1e300), false);
  add("ellipse of infinite angle", geotest::ellipseFig({0, 0}, 3, 1, kInf), false);
  // A second radius of 1e-12 is tiny but positive, so it counts as a figure here, unlike the
  // radius of exactly 0 above.
  add("flat ellipse", geotest::ellipseFig({0, 0}, 3, 1e-12, 0), false);
  add("ellipse at infinity", geotest::ellipseFig({kInf, 0}, 3, 1, 0), false);
  EarcParam e = geotest::earcOf({0, 0}, 3, 1, 0, 0, 1);
  // Overwritten after building, so the ends still come from the sound radii 3 and 1 and the NaN
  // radius is the only reason to refuse.
  e.shortRadius = kNan;
  add("elliptic arc of NaN radius", geotest::earcFig(e), true);
  e = geotest::earcOf({0, 0}, 3, 1, 0, 0, 1);
  e.end = {kInf, kNan};
  add("elliptic arc with a broken end", geotest::earcFig(e), false);
  for (int kind : {0, 2, 7, 9, 99, -1}) {
    FigRec f = geotest::circleFig({0, 0}, 2);
    // The rest of the record stays a sound circle, so a refusal can only come from the kind.
    f.kind = kind;
    add("not a figure", f, true);
  }
  return v;
}

// Sound figures to pair with the bad ones.
std::vector<FigRec> soundFigures() {
  // The order matters: BlockExportsStayWithinTheirRoom picks by index, with 0 the line, 1 the
  // circle, 2 the arc, 3 the ellipse and 4 the elliptic arc.
  return {geotest::lineFig({-5, -5}, {5, 5}), geotest::circleFig({0, 0}, 2), geotest::arcFig({1, 0}, 3, 0, 3),
          geotest::ellipseFig({0, 0}, 4, 1.5, 0.3), geotest::earcFig(geotest::earcOf({0, 1}, 3, 2, -0.2, -1, 2.5))};
}

// Gives the arc block of a circle or an arc. Any other kind is read as a circle, so callers must
// choose the figure by kind first. A circle gets the angles 0 and 0, that is equal ends, which
// sysVclcCheckArcRad takes as the full circle.
ArcParam arcOf(const FigRec& f) {
  if (f.kind == kEntArc) return f.arc;
  return geotest::arcOf(f.circ.centre, f.circ.radius, 0, 0);
}
// The same for ellipses and elliptic arcs: whatever is not an elliptic arc is read as an ellipse
// and gets equal ends.
EarcParam earcOf(const FigRec& f) {
  if (f.kind == kEntEarc) return f.earc;
  return geotest::earcOf(f.oval.centre, f.oval.longRadius, f.oval.shortRadius, f.oval.axisAngle, 0, 0);
}

// The 27 bad figures each meet all 32 figures, 5 sound and 27 bad, in both orders: 27 * 32 * 2 =
// 1728 passes. Bad figures are therefore also paired with each other and with themselves.
TEST(Robustness, FigureExportsStayWithinTheirRoom) {
  auto bad = badFigures();
  auto sound = soundFigures();
  std::vector<FigRec> all = sound;
  for (const BadFigure& b : bad) all.push_back(b.fig);
  for (const BadFigure& b : bad) {
    for (const FigRec& other : all) {
      for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(testing::Message() << b.why << " with kind " << other.kind << (order ? " second" : " first"));
        const FigRec& f1 = order ? other : b.fig;
        const FigRec& f2 = order ? b.fig : other;
        // Made anew in each pass, so a damaged tail belongs to the pair named in the trace and not
        // to an earlier one.
        Room four(4), two(2);
        uint16_t n = 0;
        int r = tvsVclcCrossEnt(&f1, &f2, &n, four.data());
        EXPECT_TRUE(r == 0 || (r == 1 && n >= 1 && n <= 4));
        EXPECT_TRUE(four.tailIntact());
        // Reset so that the count left by the call before cannot pass for this one's.
        n = 0;
        r = sysVclcCrossAutoLA(&f1, &f2, &n, two.data());
        EXPECT_TRUE(r == 0 || (r == 1 && n >= 1 && n <= 2));
        EXPECT_TRUE(two.tailIntact());
        Room one(1);
        // The first of the two calls below starts from a finite point instead of the sentinel; the
        // second gets whatever the first left in the same place.
        one.pts[0] = {0.5, 0.5};
        r = sysVclcCrossAutoApp(&f1, &f2, one.data());
        EXPECT_TRUE(r == 0 || r == 1);
        r = sysVclcCrossAuto(&f1, &f2, one.data());
        EXPECT_TRUE(r == 0 || r == 1);
        EXPECT_TRUE(one.tailIntact());
        // The third argument is an array of two points, while the two ends are passed as separate
        // addresses. The room behind both is checked after the two tangent calls.
        Room picks(2), ends(2);
        picks.pts[0] = {-1, 3};
        picks.pts[1] = {1, 3};
        r = tvsFgclcLine2Tan(&f1, &f2, picks.data(), &ends.pts[0], &ends.pts[1]);
        EXPECT_TRUE(r == 0 || r == 1);
        r = tvsFgclcLine2TanCp(&f1, &f2, picks.data(), 2.0, &ends.pts[0], &ends.pts[1]);
        EXPECT_TRUE(r == 0 || r == 1);
        EXPECT_TRUE(picks.tailIntact());
        EXPECT_TRUE(ends.tailIntact());
      }
    }
  }
}

TEST(Robustness, RefusedFiguresWriteNothing) {
  for (const BadFigure& b : badFigures()) {
    if (!b.refused) continue;
    SCOPED_TRACE(b.why);
    Vector p{7, 1}, ref{7, 1}, pick{0, 3};
    // With a stated room of 0 the four sentinels themselves serve as the outputs, so a single
    // write to any of them shows. Four is also as many points as tvsVclcCrossEnt may write below.
    Room out(0);
    double d = -1;
    EXPECT_EQ(sysVclcCalcDistNear(&b.fig, &p, &ref, &out.pts[0], &d), 0.0);
    EXPECT_EQ(sysVclcCalcDistFar(&b.fig, &p, &ref, &out.pts[0], &d), 0.0);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(tvsFgclcLineTAn(&b.fig, 0.3, 2, &pick, &out.pts[1], &out.pts[2]), 0);
    Vector start = kSentinel;
    EXPECT_EQ(tvsFgclcLineTpt(&p, &b.fig, &pick, 1, &start, &out.pts[3]), 0);
    // Checked here and again at the end, so a failure tells whether the distance and line calls or
    // the crossing calls wrote something.
    EXPECT_TRUE(out.allIntact());
    FigRec sound = geotest::circleFig({0, 0}, 2);
    uint16_t n = 0;
    EXPECT_EQ(tvsVclcCrossEnt(&b.fig, &sound, &n, out.data()), 0);
    EXPECT_EQ(sysVclcCrossAuto(&sound, &b.fig, &out.pts[0]), 0);
    EXPECT_TRUE(out.allIntact());
  }
}

TEST(Robustness, BlockExportsStayWithinTheirRoom) {
  auto sound = soundFigures();
  std::vector<FigRec> curves;
  // The functions below take bare parameter blocks without a kind, so only circles, arcs, ellipses
  // and elliptic arcs can be handed over. The range test relies on these kinds lying together
  // between the two constants.
  for (const BadFigure& b : badFigures())
    if (b.fig.kind >= kEntCirc && b.fig.kind <= kEntEarc) curves.push_back(b.fig);
  for (const FigRec& f : curves) {
    for (const FigRec& other : sound) {
      SCOPED_TRACE(testing::Message() << "kinds " << f.kind << ", " << other.kind);
      Room four(4), two(2);
      uint16_t n = 0;
      // The bad figure fills the block of its own family and a sound one fills the other. A circle
      // of radius 0 becomes a, while e comes from the sound ellipse.
      bool arcLike = f.kind == kEntCirc || f.kind == kEntArc;
      ArcParam a = arcLike ? arcOf(f) : arcOf(sound[1]);
      EarcParam e = arcLike ? earcOf(sound[3]) : earcOf(f);
      // A partner of the wrong family is replaced by a sound figure of the right one; the line,
      // which fits neither, gives the elliptic arc here and the arc below.
      EarcParam e2 = earcOf(other.kind == kEntOval || other.kind == kEntEarc ? other : sound[4]);
      ArcParam a2 = arcOf(other.kind == kEntCirc || other.kind == kEntArc ? other : sound[2]);
      int r = tvsVclcCrossAE(&a, &e2, &n, four.data());
      EXPECT_TRUE(r == 0 || (n >= 1 && n <= 4));
      r = tvsVclcCross2E(&e, &e2, &n, four.data());
      EXPECT_TRUE(r == 0 || (n >= 1 && n <= 4));
      r = tvsVclcCross2A(&a, &a2, &n, two.data());
      EXPECT_TRUE(r == 0 || (n >= 1 && n <= 2));
      r = tvsVclcCrossLA(&sound[0].line, &a, &n, two.data());
      EXPECT_TRUE(r == 0 || (n >= 1 && n <= 2));
      r = tvsVclcCrossLE(&sound[0].line, &e, &n, two.data());
      EXPECT_TRUE(r == 0 || (n >= 1 && n <= 2));
      EXPECT_LE(sysVclcCrossLnOv(&sound[0].line, &e.centre, e.longRadius, e.shortRadius, e.axisAngle, two.data()), 2);
      EXPECT_LE(sysVclcCrossLnCr(&a.centre, a.radius, &sound[0].line, two.data()), 2);
      EXPECT_LE(sysVclcCross2Cir(&a.centre, a.radius, &a2.centre, a2.radius, two.data()), 2);
      EXPECT_TRUE(four.tailIntact());
      EXPECT_TRUE(two.tailIntact());

      for (double direction : {1.0, 0.0, kNan}) {
        // Room for nine arcs and two guards behind them, recognised by a radius of -7.
        ArcParam arcs[9 + 2];
        arcs[9].radius = arcs[10].radius = -7;
        uint16_t m = sysVclcEllipseToArc(&e.centre, &e.start, &e.end, e.axisAngle, e.longRadius, e.shortRadius,
                                         direction, arcs);
        EXPECT_LE(m, 9);
        EXPECT_EQ(arcs[9].radius, -7);
        EXPECT_EQ(arcs[10].radius, -7);
      }
      // 77 is above the limit of 9, so the check also fails if the function returns without
      // setting the count.
      uint16_t count = 77;
      ArcParam* block = tvsFgclcEarcToArc(&e, &count);
      EXPECT_LE(count, 9);
      EXPECT_EQ(block == nullptr, count == 0);
      // The caller owns the block and must give it back. A null block goes with a count of 0 and
      // has nothing to free.
      if (block) sysKrnlGlobalFreePtr(block);
      Vector foot = kSentinel;
      Vector p{1, 1};
      double d = tvsVclcPerElps(&e, &p, &p, &foot, 1);
      // Written as "not below 0" so that a NaN distance passes: every ordered comparison with NaN
      // is false, and EXPECT_GE(d, 0) would fail.
      EXPECT_FALSE(d < 0);
    }
  }
}

TEST(Robustness, ScalarExportsRefuseBrokenNumbers) {
  Vector c{0, 0}, out[8];
  for (int i = 0; i < 8; ++i) out[i] = kSentinel;
  // The last value is only a marker: 1e300 is a finite number, so each line below swaps it for a
  // finite value of its own, such as 7.0, -1 or 0, that suits the function called.
  for (double bad : {kNan, kInf, -kInf, 1e300}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(tvsFgclcBox1(2, 2, bad == 1e300 ? 7.0 : bad, &c, out), 0);
    EXPECT_EQ(tvsFgclcPol1(1, 5, bad == 1e300 ? 7.0 : bad, &c, out), 0);
    EXPECT_EQ(tvsFgclcPol2(bad == 1e300 ? -1 : bad, 5, 0, &c, out), 0);
    Vector p{1, 1};
    // Nothing is expected of these two calls except that they return.
    sysFgclcGetIndexPoint(&c, &p, bad, bad);
    sysFgclcGetIndexPoint(&c, &p, 0, bad == 1e300 ? 1e-300 : bad);  // ends however fine the step
    EXPECT_EQ(sysVclcTouchCir(&c, bad == 1e300 ? 0 : bad, &p, out), 0);
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i].x, kSentinel.x);
  // A hundred-sided polygon writes a hundred corners and no more.
  std::vector<Vector> corners(104, kSentinel);
  // An assertion, because after a refusal the untouched corners behind the hundredth would prove
  // nothing.
  ASSERT_EQ(tvsFgclcPol2(10, 100, 0, &c, corners.data()), 1);
  for (int i = 100; i < 104; ++i) EXPECT_EQ(corners[i].x, kSentinel.x);
}

}  // namespace
