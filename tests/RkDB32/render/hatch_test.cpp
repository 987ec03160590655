// The hatch pattern engine: the line lattice of each pattern kind (spacing,
// offsets, growth, bricks), the same strokes at every redraw for the
// randomised kinds, the marks of the triangle patterns, seeded random
// boundaries whose strokes stay inside by the even-odd rule, bounds that end
// every fill, the fill drawer on the recording device, and the reset of a
// fill's pattern data when its kind changes.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "RkDB32/te_table.h"
#include "RkDB32/hatch.h"
#include "RkEnti32/construct.h"
#include "annotation_fixture.h"

namespace {

using namespace annottest;

constexpr double kPi = 3.14159265358979323846;

struct Segment {
  Vector a, b;
  double length() const { return std::hypot(b.x - a.x, b.y - a.y); }
};
struct Mark {
  Vector c[3];
};

// A painter that keeps every stroke; it can stop after a number of strokes.
struct Recorder {
  std::vector<Segment> segments;
  std::vector<Mark> marks;
  // Strokes and marks share this count, so the cancel limit and the piece bounds in the tests
  // cover both sorts together.
  long calls = 0;
  long cancelAfter = -1;
  static int segment(void* c, const Vector* a, const Vector* b) {
    auto* r = static_cast<Recorder*>(c);
    r->segments.push_back({*a, *b});
    ++r->calls;
    return 1;
  }
  static int mark(void* c, const Vector* corners) {
    auto* r = static_cast<Recorder*>(c);
    r->marks.push_back({{corners[0], corners[1], corners[2]}});
    ++r->calls;
    return 1;
  }
  // With the default limit of -1 the hook does not ask to stop. Otherwise it does so once the
  // count is reached: a limit of 5 lets five pieces through.
  static int cancelled(void* c) {
    auto* r = static_cast<Recorder*>(c);
    return r->cancelAfter >= 0 && r->calls >= r->cancelAfter;
  }
  // The painter carries this object's address, so the recorder has to stay where it is until the
  // run is over.
  HatchPainter painter() { return {this, segment, mark, cancelled}; }
};

// A boundary of structure items; the geometry lives in the object.
struct Boundary {
  // The items point into these vectors, and a vector that grew would leave them dangling. So
  // reserve() comes before the first add, and its room of 64 lines and 8 of each curve must not be
  // exceeded.
  std::vector<LineParam> lines;
  std::vector<CircParam> circles;
  std::vector<ArcParam> arcs;
  std::vector<OvalParam> ovals;
  std::vector<TeItem> items;
  void reserve() {
    lines.reserve(64);
    circles.reserve(8);
    arcs.reserve(8);
    ovals.reserve(8);
  }
  void line(Vector a, Vector b) {
    lines.push_back({a, b});
    items.push_back({kEntLine, &lines.back()});
  }
  void circle(Vector c, double r) {
    circles.push_back({c, r});
    items.push_back({kEntCirc, &circles.back()});
  }
  // The 1 is the arc's direction, counter-clockwise: from the right end of a diameter to the left
  // end it goes over the top.
  void arc(Vector c, Vector s, Vector e, double r) {
    arcs.push_back({c, s, e, r, 1});
    items.push_back({kEntArc, &arcs.back()});
  }
  void oval(Vector c, double a, double b, double angle) {
    ovals.push_back({c, a, b, angle});
    items.push_back({kEntOval, &ovals.back()});
  }
  void rectangle(double x0, double y0, double x1, double y1) {
    line({x0, y0}, {x1, y0});
    line({x1, y0}, {x1, y1});
    line({x1, y1}, {x0, y1});
    line({x0, y1}, {x0, y0});
  }
};

// Runs the engine on structure items, with a null chain. An empty list of reals is passed as a
// null pointer, as for the kinds that take none, and the one scale fills all three scale slots of
// the job.
Recorder run(const Boundary& b, uint8_t kind, const std::vector<double>& reals, Vector base = {0, 0},
             double scale = 1.0, long cancelAfter = -1, int* result = nullptr) {
  Recorder r;
  r.cancelAfter = cancelAfter;
  HatchJob job{kind, base, nullptr, b.items.data(), static_cast<uint16_t>(b.items.size()),
               reals.empty() ? nullptr : reals.data(), scale, scale, scale, 0.0, 0};
  HatchPainter p = r.painter();
  int res = rkDbHatchRun(&job, &p);
  if (result) *result = res;
  return r;
}

// Distinct values, rounded to a micro unit.
std::vector<double> distinct(std::vector<double> v) {
  // Rounding before the sort lets values that differ by a rounding error alone fall together, so
  // one lattice line gives one value.
  for (double& x : v) x = std::round(x * 1e6) / 1e6;
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// The distance of a segment's line from the base point, across the lines at angle a.
double across(const Segment& s, double a) { return -std::sin(a) * s.a.x + std::cos(a) * s.a.y; }
double direction(const Segment& s) { return std::atan2(s.b.y - s.a.y, s.b.x - s.a.x); }
// The sine is near 0 for a turn of 0 and of 180 degrees alike, so a line drawn backwards still
// counts as parallel.
bool parallel(const Segment& s, double a) { return std::fabs(std::sin(direction(s) - a)) < 1e-9; }

// A line that the boundary cuts into several pieces gives one value here. At a = 0 that value is
// simply the line's y.
std::vector<double> acrossOf(const Recorder& r, double a) {
  std::vector<double> v;
  for (const Segment& s : r.segments)
    if (parallel(s, a)) v.push_back(across(s, a));
  return distinct(v);
}

// Returning by value keeps the items valid: the object is built in place or moved, and a moved
// vector keeps its storage. A copy would hold items that point into the original.
Boundary square(double size) {
  Boundary b;
  b.reserve();
  b.rectangle(0, 0, size, size);
  return b;
}

// ---------------------------------------------------------------- lattices

TEST(HatchLattice, LineKindsPlaceTheirFamiliesAtTheirSpacings) {
  Boundary b = square(100);
  // Cross lines list both angles before both intervals. The lattice runs both ways from the base:
  // an interval of 20 from y = 7 gives 7 to 87, while -13 and 107 fall outside the square.
  struct Case {
    const char* why;
    uint8_t kind;
    std::vector<double> reals;
    bool vertical;             // the family's lines run at 90 degrees
    std::vector<double> lines; // y (or x) of its lines; the base is (3, 7)
  } cases[] = {
      {"single lines, one through the base", 1, {0, 20}, false, {7, 27, 47, 67, 87}},
      {"cross lines: the first family", 2, {0, kPi / 2, 30, 40}, false, {7, 37, 67, 97}},
      {"cross lines: the second family", 2, {0, kPi / 2, 30, 40}, true, {3, 43, 83}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Recorder r = run(b, c.kind, c.reals, {3, 7});
    std::vector<double> got;
    for (const Segment& s : r.segments) {
      if (c.vertical && std::fabs(s.a.x - s.b.x) < 1e-9) got.push_back(s.a.x);
      if (!c.vertical && std::fabs(s.a.y - s.b.y) < 1e-9) got.push_back(s.a.y);
    }
    EXPECT_EQ(distinct(got), c.lines);
  }
}

TEST(HatchLattice, SingleLinesReachTheirFirstLineByArithmeticFromAFarBase) {
  Boundary b = square(1000);
  // About a million intervals lie between the base and the square. They have to be skipped without
  // a loop over each line and without adding up rounding errors; y = 0.5 to 999.5 then makes 1000
  // lines.
  Recorder r = run(b, 1, {0, 1}, {0, 1e6 + 0.5});
  std::vector<double> ys = acrossOf(r, 0);
  ASSERT_EQ(ys.size(), 1000u);
  EXPECT_NEAR(ys.front(), 0.5, 1e-6);  // lines at k + 0.5
  EXPECT_NEAR(ys.back(), 999.5, 1e-6);
  for (const Segment& s : r.segments) EXPECT_NEAR(std::fmod(s.a.y, 1.0), 0.5, 1e-6);
}

TEST(HatchLattice, DoubleLinesDrawTheLatticeThenOneOffsetByIntervalLessGap) {
  Boundary b = square(20);
  // The offset is interval 4 less gap 1, so 3. A multiset is used because the repeats matter: 5
  // lines twice and 5 once make 15, and distinct() would hide that the lattice is drawn twice. The
  // offset line for k = 0, at -2.5, is outside.
  Recorder r = run(b, 3, {0, 4, 1}, {0, 0.5});
  std::multiset<double> ys;
  for (const Segment& s : r.segments) ys.insert(std::round(s.a.y * 1e6) / 1e6);
  // y = 0.5 + 4k twice (families 0 and 2), y = 0.5 + 4k - 3 once.
  for (double y : {0.5, 4.5, 8.5, 12.5, 16.5}) EXPECT_EQ(ys.count(y), 2u) << y;
  for (double y : {1.5, 5.5, 9.5, 13.5, 17.5}) EXPECT_EQ(ys.count(y), 1u) << y;
  EXPECT_EQ(ys.size(), 15u);
}

TEST(HatchLattice, CylinderLinesGrowTheirDistanceByTheFactor) {
  Boundary b = square(100);
  Recorder r = run(b, 10, {0, 5, 1.2});
  // The lines lie at 5, 11, 18.2, 26.84, 37.208, 49.6496, 64.57952 and 82.495424. None has more
  // than six decimals, so the rounding in distinct() does not disturb the ratio checked to 1e-9. A
  // larger square or another factor may need a wider tolerance.
  std::vector<double> ys = acrossOf(r, 0);
  ASSERT_GE(ys.size(), 5u);
  // The family runs at angle + 180 degrees: its lines start at the bottom.
  for (size_t i = 2; i < ys.size(); ++i) {
    double d1 = ys[i - 1] - ys[i - 2], d2 = ys[i] - ys[i - 1];
    EXPECT_NEAR(d2 / d1, 1.2, 1e-9) << i;
  }
  EXPECT_NEAR(ys[0], 5.0, 1e-9);
  EXPECT_NEAR(ys[1] - ys[0], 6.0, 1e-9);
}

TEST(HatchLattice, BricksDrawCoursesAndJointsOfTheirSizes) {
  // height 4, width 10, width offset 2, height offset 1 in a 100 x 100 square.
  Boundary b = square(100);
  // A brick of height 4 and an offset of 1 repeat every 5 units, with a line at the brick's bottom
  // and one at its top. Kind 13 repeats after two courses, so after 10 units and four lines. In
  // the sorted list ys[families] is therefore the first line of the next period.
  struct Case {
    uint8_t kind;
    double courseSpacing;  // between the horizontal lines of one family
    size_t families;       // horizontal families
  } cases[] = {{12, 5.0, 2}, {13, 10.0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    Recorder r = run(b, c.kind, {0, 4, 10, 2, 1});
    std::map<long, int> horizontal, vertical;
    for (const Segment& s : r.segments) {
      // A dash that reaches a side of the square may have been cut short there, so just the dashes
      // clear of the sides enter the length tables. Their keys are thousandths of a unit: 10000
      // stands for a length of 10.
      bool inner = std::min(s.a.x, s.b.x) > 1e-6 && std::max(s.a.x, s.b.x) < 100 - 1e-6 &&
                   std::min(s.a.y, s.b.y) > 1e-6 && std::max(s.a.y, s.b.y) < 100 - 1e-6;
      if (!inner) continue;
      (parallel(s, 0) ? horizontal : vertical)[std::lround(s.length() * 1000)]++;
    }
    ASSERT_FALSE(horizontal.empty());
    ASSERT_FALSE(vertical.empty());
    EXPECT_EQ(horizontal.size(), 1u);
    EXPECT_EQ(horizontal.begin()->first, 10000) << "courses are dashes of the brick width";
    EXPECT_EQ(vertical.size(), 1u);
    EXPECT_EQ(vertical.begin()->first, 4000) << "joints are dashes of the brick height";
    std::vector<double> ys = acrossOf(r, 0);
    ASSERT_GT(ys.size(), c.families);
    EXPECT_NEAR(ys[c.families] - ys[0], c.courseSpacing, 1e-6);
  }
}

TEST(HatchLattice, RandomisedKindsDrawTheSamePiecesAtEveryRun) {
  Boundary b = square(60);
  for (uint8_t kind : {4, 5, 6, 7, 9, 11}) {
    SCOPED_TRACE(int(kind));
    // The second run follows in the same process, so a random sequence that went on instead of
    // starting anew would show. The coordinates are compared exactly, since the same arithmetic on
    // the same sequence gives the same doubles.
    Recorder first = run(b, kind, {});
    Recorder second = run(b, kind, {});
    ASSERT_FALSE(first.segments.empty() && first.marks.empty());
    ASSERT_EQ(first.segments.size(), second.segments.size());
    ASSERT_EQ(first.marks.size(), second.marks.size());
    for (size_t i = 0; i < first.segments.size(); ++i) {
      EXPECT_EQ(first.segments[i].a.x, second.segments[i].a.x);
      EXPECT_EQ(first.segments[i].b.y, second.segments[i].b.y);
    }
  }
}

TEST(HatchLattice, TriangleMarksTurnWithTheSignOfTheirScanLine) {
  Boundary b = square(400);
  Recorder r = run(b, 6, {});
  ASSERT_FALSE(r.marks.empty());
  // Orientation of a triangle: the angle of its first corner about its
  // centre, modulo the 120 degrees of its symmetry.
  std::set<long> orientations;
  std::map<long, std::set<long>> byLine;  // the marks of one scan line of a 45-degree family
  for (const Mark& m : r.marks) {
    Vector c{(m.c[0].x + m.c[1].x + m.c[2].x) / 3, (m.c[0].y + m.c[1].y + m.c[2].y) / 3};
    EXPECT_NEAR(std::hypot(m.c[0].x - c.x, m.c[0].y - c.y), 1.0, 1e-9) << "inscribed in the mark size";
    double a = std::atan2(m.c[0].y - c.y, m.c[0].x - c.x) * 180 / kPi;
    // Folds the angle into 0 to 119. The inner fmod can be negative, so 120 is added before the
    // outer one: -30 gives 90. The last remainder turns an angle such as 119.6, which rounds to
    // 120, into 0.
    long o = std::lround(std::fmod(std::fmod(a, 120.0) + 120.0, 120.0)) % 120;
    orientations.insert(o);
    // The key is the centre's distance across a 45-degree line in steps of 1e-4, so centres on one
    // such scan line share a key.
    byLine[std::lround((c.y - c.x) * std::sqrt(0.5) * 1e4)].insert(o);
  }
  // Three mark modes, each with both signs: the turns of +-45, +-90 and
  // +-135 degrees as the polygon helper makes them.
  std::set<long> want;
  // The wanted turns come from the polygon helper itself, so the test does not depend on where the
  // helper puts its first corner.
  for (int mode : {1, -1, 2, -2, 3, -3}) {
    Vector centre{0, 0}, c[3];
    ASSERT_EQ(tvsFgclcPol2(1.0, 3, mode * kPi / 4, &centre, c), 1);
    double a = std::atan2(c[0].y, c[0].x) * 180 / kPi;
    want.insert(std::lround(std::fmod(std::fmod(a, 120.0) + 120.0, 120.0)) % 120);
  }
  EXPECT_EQ(orientations, want);
  // On one scan line all marks of a family share their turn: a line of
  // a 45-degree family holds marks of one sign of each mode at most.
  for (const auto& [line, turns] : byLine) EXPECT_LE(turns.size(), 3u) << line;
}

// ---------------------------------------------------------------- property: strokes inside

struct Region {
  std::vector<Vector> polygon;
  Vector circle;
  double radius;
  Vector ovalCentre;
  double a, b, angle;
  Vector dCentre;  // half disc above its diameter
  double dRadius;

  // Counts the crossings of a ray to the right. The strict comparison at both ends counts a vertex
  // passed at the ray's height once, and it skips level edges, so the division is not by zero.
  static bool inPolygon(const std::vector<Vector>& p, Vector q) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      if ((p[i].y > q.y) != (p[j].y > q.y) &&
          q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
        in = !in;
    }
    return in;
  }
  // Here t is the place of the nearest point along the segment, held to 0 to 1 so that beyond an
  // end the end point counts. The two ends must differ, or t becomes 0 / 0.
  static double segDist(Vector p, Vector a, Vector b) {
    double dx = b.x - a.x, dy = b.y - a.y, t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
  }
  // Turns the point into the oval's axes and divides by its half axes, so the outline is at r = 1.
  // The edge value does not exceed the true distance as long as b is the shorter half axis: with 9
  // and 4, an r of 1.1 at the long end is 0.9 away and gives 0.4.
  bool inOval(Vector q, double* edge) const {
    double c = std::cos(angle), s = std::sin(angle), dx = q.x - ovalCentre.x, dy = q.y - ovalCentre.y;
    double u = (dx * c + dy * s) / a, v = (-dx * s + dy * c) / b;
    double r = std::sqrt(u * u + v * v);
    *edge = std::fabs(r - 1) * b;
    return r < 1;
  }
  // Each shape that holds the point flips the answer, so a point in both the polygon and the
  // circle is outside. Within 1e-4 of an outline near is set, because rounding may decide such a
  // point either way.
  bool inside(Vector q, bool* near) const {
    double edge = 1e300, e;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
      edge = std::min(edge, segDist(q, polygon[j], polygon[i]));
    bool in = inPolygon(polygon, q);
    double dc = std::hypot(q.x - circle.x, q.y - circle.y);
    edge = std::min(edge, std::fabs(dc - radius));
    in ^= dc < radius;
    in ^= inOval(q, &e);
    edge = std::min(edge, e);
    double dd = std::hypot(q.x - dCentre.x, q.y - dCentre.y);
    bool inD = dd < dRadius && q.y > dCentre.y;
    // Below the diameter the half disc has no arc, so 1e300 leaves the smallest distance as it
    // was. The diameter is measured on its own in the next step.
    edge = std::min(edge, q.y >= dCentre.y ? std::fabs(dd - dRadius) : 1e300);
    edge = std::min(edge, segDist(q, {dCentre.x - dRadius, dCentre.y}, {dCentre.x + dRadius, dCentre.y}));
    in ^= inD;
    *near = edge < 1e-6 * 100;  // the boundary within rounding of its coordinates
    return in;
  }
};

Region randomRegion(std::mt19937& g, Boundary* out) {
  std::uniform_real_distribution<double> radius(40, 100), unit(0, 1);
  Region reg;
  // With 8 points the widest angle between neighbours is 1.8 x 45 = 81 degrees, and at radius 40
  // that edge passes the origin at 40 cos 40.5 = 30.4. The half disc reaches up to 30, so it still
  // lies inside the polygon, as do the circle and the oval.
  int n = 8 + static_cast<int>(g() % 6);
  for (int i = 0; i < n; ++i) {
    // The factor 0.8 keeps a vertex short of the place where the next one can begin. The vertices
    // so stay in order of angle and the outline cannot cross itself.
    double a = 2 * kPi * (i + 0.8 * unit(g)) / n, r = radius(g);
    reg.polygon.push_back({r * std::cos(a), r * std::sin(a)});
  }
  reg.circle = {-15, 0};
  reg.radius = 5 + 3 * unit(g);
  reg.ovalCentre = {15, 0};
  reg.a = 9;
  reg.b = 4;
  reg.angle = kPi * unit(g);
  reg.dCentre = {0, 22};
  reg.dRadius = 8;
  out->reserve();
  for (size_t i = 0; i < reg.polygon.size(); ++i) out->line(reg.polygon[i], reg.polygon[(i + 1) % reg.polygon.size()]);
  out->circle(reg.circle, reg.radius);
  out->oval(reg.ovalCentre, reg.a, reg.b, reg.angle);
  out->arc(reg.dCentre, {reg.dCentre.x + reg.dRadius, reg.dCentre.y}, {reg.dCentre.x - reg.dRadius, reg.dCentre.y},
           reg.dRadius);
  out->line({reg.dCentre.x - reg.dRadius, reg.dCentre.y}, {reg.dCentre.x + reg.dRadius, reg.dCentre.y});
  return reg;
}

TEST(HatchProperty, PiecesOfSeededRandomRegionsLieInsideByTheEvenOddRule) {
  std::mt19937 g(20261217);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 24; ++trial) {
    SCOPED_TRACE(trial);
    Boundary b;
    Region reg = randomRegion(g, &b);
    // The 24 trials go round these six kinds, which gives each kind four regions.
    uint8_t kinds[] = {1, 2, 3, 8, 12, 13};
    uint8_t kind = kinds[trial % 6];
    double t = 2 * kPi * unit(g);
    std::vector<double> reals;
    switch (kind) {
      case 1: reals = {t, 1.5 + unit(g)}; break;
      case 2: reals = {t, t + 1, 2 + unit(g), 3}; break;
      case 3: reals = {t, 3, 1}; break;
      case 8: reals = {t, 4}; break;
      default: reals = {t, 2, 6, 1, 0.5}; break;
    }
    Recorder r = run(b, kind, reals, {unit(g) * 5, unit(g) * 5});
    ASSERT_FALSE(r.segments.empty());
    int outside = 0;
    for (const Segment& s : r.segments) {
      // The ends of a piece lie on the boundary, where near excuses them. A piece that runs on
      // across a hole can show at the three inner samples.
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        Vector q{s.a.x + f * (s.b.x - s.a.x), s.a.y + f * (s.b.y - s.a.y)};
        bool near = false;
        if (!reg.inside(q, &near) && !near) ++outside;
      }
    }
    EXPECT_EQ(outside, 0);
  }
}

// The counterpart of the test before it: that one finds strokes outside the region, this one finds
// places inside that no stroke covers.
TEST(HatchProperty, SolidSpansCoverTheInsideOfEachScanLine) {
  std::mt19937 g(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE(trial);
    Boundary b;
    Region reg = randomRegion(g, &b);
    Recorder r = run(b, 1, {0, 2.5});  // horizontal lines at y = 2.5 k
    std::map<long, std::vector<Segment>> byLine;
    // The base is at 0 and the interval is 2.5, so y / 2.5 gives back the line's number k;
    // rounding takes up small errors in y.
    for (const Segment& s : r.segments) byLine[std::lround(s.a.y / 2.5)].push_back(s);
    // The range covers y from -100 to 100, and the polygon's radius stays below 100. Asking byLine
    // for a line without strokes makes an empty list, so an inside point on it fails as uncovered.
    for (long k = -40; k <= 40; ++k) {
      double y = 2.5 * k;
      for (int i = 0; i < 200; ++i) {
        Vector q{-100 + 200 * unit(g), y};
        bool near = false;
        if (!reg.inside(q, &near) || near) continue;
        bool covered = false;
        for (const Segment& s : byLine[k])
          covered |= q.x >= std::min(s.a.x, s.b.x) - 1e-6 && q.x <= std::max(s.a.x, s.b.x) + 1e-6;
        EXPECT_TRUE(covered) << q.x << ", " << y;
      }
    }
  }
}

// ---------------------------------------------------------------- termination

TEST(HatchBounds, DegenerateAndDenseSettingsEndAndDrawNothing) {
  Boundary b = square(1000);
  struct Case {
    const char* why;
    uint8_t kind;
    std::vector<double> reals;
    Vector base;
  } cases[] = {
      {"spacing 0", 1, {0, 0}, {0, 0}},
      {"spacing not a number", 1, {0, NAN}, {0, 0}},
      {"growth below 1", 10, {0, 5, 0.5}, {0, 0}},
      {"interval of 1e-9 (it counts as 0)", 1, {0, 1e-9}, {0, 0}},
      {"interval of 1e-5: ten million lines", 1, {0, 1e-5}, {0, 0}},
      {"interval of 1e-5, base far off", 2, {0, 1, 1e-5, 1e-5}, {0, 1e6}},
      {"bricks of 1e-5: millions of dashes a span", 12, {0, 500, 1e-5, 1e-5, 500}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    int result = 0;
    // A setting that cannot be drawn still returns 1, so a caller cannot tell it from a drawn fill
    // by the result; the number of calls is what shows it.
    Recorder r = run(b, c.kind, c.reals, c.base, 1.0, -1, &result);
    EXPECT_EQ(result, 1);
    EXPECT_LE(r.calls, 2000) << "nothing beyond the plain lattice of the other family";
  }
}

TEST(HatchBounds, AFillStopsAfterItsBoundOfPieces) {
  // Bricks of a quarter in a square of 1000: 4000 courses of 4000 joints,
  // each family and span within its own bound, sixteen million pieces in
  // all; half a million is already past what a sheet can show.
  Boundary b = square(1000);
  int result = 0;
  Recorder r = run(b, 12, {0, 0.25, 0.25, 0, 0.25}, {0, 0}, 1.0, -1, &result);
  EXPECT_EQ(result, 1) << "what was drawn stands";
  // The bound counts the pieces of the whole fill, over its families and spans together, and it is
  // met exactly.
  EXPECT_EQ(r.calls, 500000);
}

TEST(HatchBounds, ADashAndGapOfANanometreDrawSolidLines) {
  Boundary b = square(1000);
  Recorder r = run(b, 12, {0, 1e-9, 1e-9, 1e-9, 1e-9}, {0, 0}, 1.0);
  EXPECT_TRUE(r.segments.empty()) << "spacing 2e-9 counts as 0";
  // Kind 8 works in quarters of its interval, so 4e-9 makes a unit of 1e-9.
  Recorder s = run(b, 8, {0, 4e-9});
  EXPECT_TRUE(s.segments.empty());
}

TEST(HatchBounds, TheCancelHookEndsTheFillWithSuccess) {
  Boundary b = square(100);
  int result = 0;
  // The count ends at exactly 5, so the hook is asked before a sixth piece is drawn. Without the
  // limit the square would take about a hundred lines.
  Recorder r = run(b, 1, {0, 1}, {0, 0}, 1.0, 5, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(r.calls, 5);
}

TEST(HatchFamilies, KindsYieldTheirFamiliesAndNoneBeyond) {
  const double reals[5] = {0, 4, 10, 2, 1};
  // Indexed by kind; kinds 0, 14 and 15 have no family. The 4 and 8 of kinds 12 and 13 are the two
  // and four horizontal families of the brick test with as many for the joints.
  const int counts[] = {0, 1, 2, 3, 3, 3, 8, 8, 16, 1, 1, 1, 4, 8, 0, 0};
  for (uint8_t kind = 0; kind < 16; ++kind) {
    SCOPED_TRACE(int(kind));
    Vector base{1, 2};
    int n = 0;
    while (dbSetHatchPattern(kind, &base, reals, n) != 0) ++n;
    EXPECT_EQ(n, counts[kind]);
  }
  Vector base{1, 2};
  EXPECT_EQ(dbSetHatchPattern(1, &base, nullptr, 0), 0) << "a kind with reals needs them";
  // Index 5 gives 6: a family's result is its index plus one, which leaves 0 to mean that there is
  // no such family. The counting loop above ends on that 0.
  ASSERT_EQ(dbSetHatchPattern(8, &base, reals, 5), 6);
  // This takes no argument and reads the family that the call just before it set up, so it has to
  // come before another dbSetHatchPattern call.
  const HatchLine* h = dbGetHatchLine();
  EXPECT_EQ(h->direction, -1);
  EXPECT_DOUBLE_EQ(h->lineOffset, 5.0);  // 5 b with b = interval / 4 = 1
  EXPECT_DOUBLE_EQ(h->phase, 4.0);
  EXPECT_DOUBLE_EQ(h->spacing, 8.0);
  EXPECT_EQ(h->base.y, 2.0);
}

// ---------------------------------------------------------------- edge tables from chains

class HatchFill : public AnnotationTest {
 protected:
  EntRecord* fill(uint8_t kind, std::vector<double> values, Vector base = {0, 0}) {
    // A square of 100 with a half disc of radius 10 as its hole. The arc runs from (60, 50) over
    // the top to (40, 50) and the cut closes it; without the cut, some scan lines would cross the
    // hole's outline an odd number of times.
    static LineParam sides[4] = {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{100, 100}, {0, 100}}, {{0, 100}, {0, 0}}};
    static ArcParam hole{{50, 50}, {60, 50}, {40, 50}, 10, 1};
    static LineParam cut{{40, 50}, {60, 50}};
    BoundaryElement boundary[6] = {{kEntLine, &sides[0]}, {kEntLine, &sides[1]}, {kEntLine, &sides[2]},
                                   {kEntLine, &sides[3]}, {kEntArc, &hole},      {kEntLine, &cut}};
    // No number of reals is passed along, so the values must hold at least as many as the kind
    // takes: two for single lines, five for bricks.
    FillParam p{base, kind, values.empty() ? nullptr : values.data(), 6, boundary};
    Attr a{kLineColour, kTextColour, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutFill(id, &p, &a, &d, &e), 1);
    return e;
  }
  // Rounding to whole units joins the pieces of a line that the hole splits. It also means that
  // the helper suits lines at whole y alone.
  static std::vector<double> ysOf(const std::vector<Stroke>& strokes) {
    std::vector<double> ys;
    for (const Stroke& s : strokes)
      if (s.segment() && std::fabs(s.points[0].y - s.points[1].y) < kNear) ys.push_back(std::round(s.points[0].y));
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
  }
};

TEST_F(HatchFill, IntervalsAreScaledByThePaperScale) {
  // The interval becomes 5 x 2 = 10 while the base stays at y = 7, so the lines are 7, 17 and on
  // to 97. The list has no 0, 50 or 100, so the fill draws its pattern without its boundary.
  db->environment.pScale.factor = 2.0;
  EntRecord* e = fill(1, {0, 5}, {3, 7});
  int r = 0;
  std::vector<Stroke> strokes = draw(e, &r);
  EXPECT_EQ(r, 1);
  std::vector<double> want;
  for (double y = 7; y < 100; y += 10) want.push_back(y);
  EXPECT_EQ(ysOf(strokes), want);
}

TEST_F(HatchFill, ChainsAndStructureItemsGiveTheSamePieces) {
  EntRecord* e = fill(13, {0.3, 4, 10, 2, 1}, {5, 5});
  LineParam sides[4] = {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{100, 100}, {0, 100}}, {{0, 100}, {0, 0}}};
  ArcParam hole{{50, 50}, {60, 50}, {40, 50}, 10, 1};
  LineParam cut{{40, 50}, {60, 50}};
  TeItem items[6] = {{kEntLine, &sides[0]}, {kEntLine, &sides[1]}, {kEntLine, &sides[2]},
                     {kEntLine, &sides[3]}, {kEntArc, &hole},      {kEntLine, &cut}};
  double reals[5] = {0.3, 4, 10, 2, 1};
  Recorder fromChain, fromItems;
  HatchPainter p1 = fromChain.painter(), p2 = fromItems.painter();
  // The first job gets the stored chain and a null item list, the second the reverse. The pieces
  // are then compared index by index, so both sources must also give them in the same order.
  HatchJob a{13, {5, 5}, e->subs, nullptr, e->subCount, reals, 1, 1, 1, 0, 0};
  HatchJob b{13, {5, 5}, nullptr, items, 6, reals, 1, 1, 1, 0, 0};
  ASSERT_EQ(rkDbHatchRun(&a, &p1), 1);
  ASSERT_EQ(rkDbHatchRun(&b, &p2), 1);
  ASSERT_FALSE(fromChain.segments.empty());
  ASSERT_EQ(fromChain.segments.size(), fromItems.segments.size());
  for (size_t i = 0; i < fromChain.segments.size(); ++i) {
    EXPECT_NEAR(fromChain.segments[i].a.x, fromItems.segments[i].a.x, 1e-9);
    EXPECT_NEAR(fromChain.segments[i].b.y, fromItems.segments[i].b.y, 1e-9);
  }
}

TEST_F(HatchFill, EdgeTablesRefuseMissingChainsAndUnknownKinds) {
  EntRecord* e = fill(1, {0, 5});
  SubYdat table[6];
  Vector c{0, 0};
  ASSERT_EQ(sysDbSetTeTable(e->subs, 6, &c, 0, table), 1);
  EXPECT_EQ(table[4].kind, kEntArc);
  EXPECT_NEAR(table[4].yMax, 60, 1e-9) << "the upper half circle of the hole";
  EXPECT_NEAR(table[4].yMin, 50, 1e-9);
  // The table holds heights after the turn, -sin(a) x + cos(a) y. At a quarter turn the right
  // side, x = 100, becomes a level edge at -100, so its highest and lowest values agree.
  ASSERT_EQ(sysDbSetTeTable(e->subs, 6, &c, kPi / 2, table), 1);
  EXPECT_NEAR(table[1].yMax, -100, 1e-9) << "the right side, turned a quarter";
  EXPECT_NEAR(table[1].yMin, -100, 1e-9);
  EXPECT_EQ(sysDbSetTeTable(nullptr, 1, &c, 0, table), 0) << "no chain";
  // The fifth element of the chain is the arc. It needs three points, one real and one integer,
  // and each case below leaves it one short in a single sort.
  SubEntNode* arc = e->subs->next->next->next->next;
  struct Case {
    const char* why;
    uint16_t points, reals, ints;
  } cases[] = {{"an arc without its radius", 3, 0, 1},
               {"an arc without its direction", 3, 1, 0},
               {"an arc without its end", 2, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    // The whole node is kept and put back, links included, so each case starts from a complete
    // arc.
    SubEntNode keep = *arc;
    arc->pointCount = k.points, arc->realCount = k.reals, arc->intCount = k.ints;
    EXPECT_EQ(sysDbSetTeTable(e->subs, 6, &c, 0, table), 0);
    *arc = keep;
  }
  arc->kind = 9;
  EXPECT_EQ(sysDbSetTeTable(e->subs, 6, &c, 0, table), 0) << "a spline is no boundary element";
  arc->kind = kEntArc;
}

TEST_F(HatchFill, TheDrawerGathersTheValuesItsKindNeeds) {
  struct Case {
    const char* why;
    uint8_t kind;
    std::vector<double> values;
    int keepReals;  // -1 all
    int result;
    bool drawn;
  } cases[] = {
      {"running bricks take five values", 13, {0, 4, 10, 2, 1}, -1, 1, true},
      {"stack bricks with a real short", 12, {0, 4, 10, 2, 1}, 4, 0, false},
      {"earth without reals", 8, {0, 4}, 0, 0, false},
      {"fine dots take none", 4, {}, -1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = fill(c.kind, c.values);
    // The count is lowered after the fill was stored with its full values, which gives the drawer
    // a record that is short for its kind.
    if (c.keepReals >= 0) e->realCount = static_cast<uint16_t>(c.keepReals);
    // Starting at -1 keeps a result that was not set from passing as the expected 0.
    int r = -1;
    std::vector<Stroke> strokes = draw(e, &r);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(!strokes.empty(), c.drawn);
  }
}

// ---------------------------------------------------------------- pattern kind reset

TEST_F(HatchFill, ChangingThePatternKindRemakesItsValuesFromTheDefaults) {
  DefFill d{};
  d.single[0][0] = 0.1;
  d.single[0][1] = 2;
  // The defaults store each cross family as angle and interval, while a fill holds both angles and
  // then both intervals. So {0.2, 3, 0.4, 5} here is expected as {0.2, 0.4, 3, 5} in the fill.
  d.cross[0][0] = 0.2;  // angle 1
  d.cross[0][1] = 3;    // interval 1
  d.cross[0][2] = 0.4;  // angle 2
  d.cross[0][3] = 5;    // interval 2
  d.dbl[0] = 0.5, d.dbl[1] = 6, d.dbl[2] = 1;
  d.earth[0] = 0.6, d.earth[1] = 7;
  d.cylinder[0] = 0.7, d.cylinder[1] = 8, d.cylinder[2] = 1.5;
  for (int i = 0; i < 5; ++i) d.stackBrick[i] = 10 + i, d.runBrick[i] = 20 + i;
  ASSERT_EQ(tvsDbSetDefFill(id, 0, &d), 1);
  struct Case {
    uint8_t kind;
    std::vector<double> reals;
    // Kinds 1 to 3 keep the fill's origin of (4, 5); the other kinds put it back to (0, 0).
    bool keepsOrigin;
  } cases[] = {
      {1, {0.1, 2}, true},   {2, {0.2, 0.4, 3, 5}, true}, {3, {0.5, 6, 1}, true},    {4, {}, false},
      {5, {}, false},        {6, {}, false},              {7, {}, false},            {8, {0.6, 7}, false},
      {9, {}, false},        {10, {0.7, 8, 1.5}, false},  {11, {}, false},           {12, {10, 11, 12, 13, 14}, false},
      {13, {20, 21, 22, 23, 24}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // The fill starts with another kind than the one asked for, since a reset to the same kind
    // leaves the values alone. No default is 9, so a value left over from before would show.
    EntRecord* e = fill(c.kind == 1 ? 2 : 1, {9, 9, 9, 9}, {4, 5});
    ASSERT_EQ(sysDbResetFillData(db, e, c.kind), 1);
    EXPECT_EQ(rkIntByte(sysDbGetEntInt(e, 0), 0), c.kind);
    ASSERT_EQ(e->realCount, c.reals.size());
    for (size_t i = 0; i < c.reals.size(); ++i) EXPECT_EQ(sysDbGetEntReal(e, static_cast<uint16_t>(i))->value, c.reals[i]);
    PointNode* o = sysDbGetEntVect(e, 0);
    EXPECT_EQ(o->x, c.keepsOrigin ? 4.0 : 0.0);
    EXPECT_EQ(o->y, c.keepsOrigin ? 5.0 : 0.0);
  }
  EntRecord* e = fill(1, {3, 4});
  // Kind 14 is refused with the record unchanged: the next reset still finds kind 1 and the value
  // 3.
  EXPECT_EQ(sysDbResetFillData(db, e, 14), 0);
  EXPECT_EQ(sysDbResetFillData(db, e, 1), 1);
  EXPECT_EQ(sysDbGetEntReal(e, 0)->value, 3.0) << "the same kind keeps its values";
  EntityHndl h{0, db, sysDbGetSelCtrlPtr(id), e, nullptr};
  // Here 255 is the result that would mean failure. The number of reals then goes from the two of
  // single lines to the five of stack bricks, which shows that the values were remade along with
  // the kind.
  EXPECT_NE(tvsEnthSetByte(&h, 131, 12), 255) << "the pattern-kind attribute goes through the reset";
  EXPECT_EQ(e->realCount, 5);
}

TEST_F(HatchFill, AStructureFillDrawsItsBoundaryThenItsPattern) {
  LineParam sides[4] = {{{0, 0}, {40, 0}}, {{40, 0}, {40, 40}}, {{40, 40}, {0, 40}}, {{0, 40}, {0, 0}}};
  TeItem items[4] = {{kEntLine, &sides[0]}, {kEntLine, &sides[1]}, {kEntLine, &sides[2]}, {kEntLine, &sides[3]}};
  double reals[2] = {0, 10};
  // If the factor were applied, the interval would be 30 and just the lines at y = 5 and 35 would
  // remain, six strokes in all instead of eight.
  db->environment.pScale.factor = 3.0;  // not applied to a structure
  StructFill f{{0, 5}, 1, reals, 4, items};
  openCall();
  EXPECT_EQ(sysDbDrawStructFill(nullptr, &f), 1);
  std::vector<Stroke> s = closeAndRead();
  // The assertion ends the test on a wrong count, because the loops below index eight strokes.
  ASSERT_EQ(s.size(), 8u) << "four sides, then lines from the top: y = 35, 25, 15, 5";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(segmentsBetween({s[i]}, sides[i].start, sides[i].end) == 1) << i;
  for (int i = 4; i < 8; ++i) EXPECT_NEAR(s[i].points[0].y, 35 - 10 * (i - 4), kNear) << i;
}

}  // namespace
