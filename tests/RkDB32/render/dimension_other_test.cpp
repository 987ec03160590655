// The dimensions that are not linear as drawn: the angular arc (whole,
// a full circle, interrupted for the text or left out), the radius and
// diameter lines with their marks, the jogged radius, the chamfer and the
// mould dimension.
#include "annotation_fixture.h"

namespace {

using namespace annottest;

constexpr double kW = 5.5;  // the text "100" of the fixture
constexpr double kShaft = 5.0;

// Counter-clockwise angle of p about c in degrees. atan2 gives -180 to 180, so angles below zero
// are raised by 360, but one within kNear under zero is left alone: an arc starting at 0 with
// rounding noise then compares near 0 and not near 360.
double degreesAt(const Vector& c, const Vector& p) {
  double a = std::atan2(p.y - c.y, p.x - c.x) * 180 / M_PI;
  return a < -kNear ? a + 360 : a;
}

struct Span {
  double from, to;  // degrees, counter-clockwise
};

class OtherKinds : public AnnotationTest {
 protected:
  // The arcs of the lines' pen about c with radius r, each as the span of its points.
  static std::vector<Span> arcs(const std::vector<Stroke>& strokes, const Vector& c, double r, bool* full) {
    // An interrupted arc arrives as several strokes, so the result is a list: the cut quarter
    // circle of standard 1 gives two spans, an uninterrupted one gives a single span.
    std::vector<Span> out;
    *full = false;
    for (const Stroke& s : strokes) {
      if (s.text || s.filled || s.points.size() < 3) continue;
      // Every point has to lie on the circle, so a polyline that merely crosses it is not taken
      // for an arc.
      bool onCircle = std::all_of(s.points.begin(), s.points.end(),
                                  [&](const Vector& p) { return std::fabs(dist(p, c) - r) < kNear; });
      if (!onCircle) continue;
      // A closed stroke starts and ends at one angle, which would look like an empty span, so it
      // is reported through full and left out of the list.
      if (dist(s.points.front(), s.points.back()) < kNear) {
        *full = true;
        continue;
      }
      out.push_back({degreesAt(c, s.points.front()), degreesAt(c, s.points.back())});
    }
    // Sorted by start angle, so the caller can compare by index whatever order the pieces were
    // drawn in.
    std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    return out;
  }
  // The number of end marks at tip (two strokes of the mark's length from it).
  static size_t wingsAt(const std::vector<Stroke>& strokes, const Vector& tip, double length, Vector* toward) {
    // An arrow adds 2 to the count, one per wing. Two arrows on the same tip add 4.
    size_t n = 0;
    Vector sum{0, 0};
    for (const Stroke& s : strokes) {
      if (s.text || !s.segment()) continue;
      // A stroke may have been drawn towards the tip or away from it, so both of its ends are
      // tried as the tip.
      for (int k = 0; k < 2; ++k) {
        const Vector &end = s.points[k], &wing = s.points[1 - k];
        if (dist(end, tip) < kNear && std::fabs(dist(wing, tip) - length) < 2 * kNear) {
          ++n;
          // In the sum the sideways parts of the two wings cancel and the direction they trail in
          // remains. For an arrow of length 3 with wings at 10 degrees it is about 5.9 long.
          sum = {sum.x + wing.x - tip.x, sum.y + wing.y - tip.y};
        }
      }
    }
    if (toward) *toward = sum;
    return n;
  }

  // Builds an angular dimension centred on (50, 50) whose arc has radius 30 and runs from (80, 50)
  // to end2. The extension lines stay at 0 and 90 degrees whatever end2 is, so the test can look
  // for them at fixed places.
  EntRecord* angular(Vector end2, uint8_t flags, uint8_t leader = 0) {
    EntRecord* e = make(kEntDima);
    // Half the angle of end2 seen from the centre: for end2 = (50, 80) it is 45 degrees, which
    // puts the text point at about (71.2, 71.2) on the arc.
    double mid = std::atan2(end2.y - 50, end2.x - 50) / 2;
    points(e, {{50, 50}, {100, 50}, {50, 100}, {80, 50}, end2, {98, 50}, {50, 98}, {82, 50}, {50, 82},
               {50 + 30 * std::cos(mid), 50 + 30 * std::sin(mid)}, {90, 90}});
    real(e, 10, 3);
    real(e, 11, 3);
    real(e, 13, kShaft);
    byte(e, 0, 3, flags);
    byte(e, 1, 3, leader);
    byte(e, 2, 0, kRkMarkArrow);
    byte(e, 2, 1, kRkMarkArrow);
    return e;
  }
};

TEST_F(OtherKinds, TheAngularArcFollowsStandardOrientationAndGap) {
  // Text at 45 degrees on radius 30; standard 1 leaves (5.5 / 2 + 1) on either side of it,
  // standard 2 the text box's crossing of the chord and 2 units.
  const double gap1 = std::atan((kW / 2 + 1) / 30) * 180 / M_PI;
  // gap1 is atan(3.75 / 30), about 7.1 degrees, and gap2 is atan(4.47 / 30), about 8.5. They
  // differ by more than the 0.5 degrees allowed below, so one standard's gap cannot pass for the
  // other's.
  const double gap2 = std::atan((1.75 / std::sqrt(0.5) + 2) / 30) * 180 / M_PI;
  struct Case {
    const char* why;
    uint8_t standard;
    uint8_t flags;  // 0x06 both extension lines, 0x08 marks inside
    Vector end2;
    uint8_t leader;
    bool full;
    std::vector<Span> arcs;
    size_t shafts;
  };
  // In the row with the gap wider than the arc, the arc spans 0.15 radians, about 8.6 degrees. Its
  // half of 4.3 is less than gap1 of 7.1, so nothing is left on either side of the text.
  const Case cases[] = {
      {"standard 0: the whole arc", 0, 0x0E, {50, 80}, 0, false, {{0, 90}}, 0},
      {"the ends coincide: a full circle", 0, 0x0E, {80, 50}, 0, true, {}, 0},
      {"standard 1, marks inside: a gap for the text", 1, 0x0E, {50, 80}, 0, false,
       {{0, 45 - gap1}, {45 + gap1, 90}}, 0},
      {"standard 1, marks outside: no arc, two shafts", 1, 0x06, {50, 80}, 0, false, {}, 2},
      {"standard 1, a gap wider than the arc: no arc", 1, 0x0E,
       {50 + 30 * std::cos(0.15), 50 + 30 * std::sin(0.15)}, 0, false, {}, 0},
      {"standard 2, marks outside: cut at the text box", 2, 0x06, {50, 80}, 0, false,
       {{0, 45 - gap2}, {45 + gap2, 90}}, 2},
      {"standard 1 with a leader: the whole arc", 1, 0x0E, {50, 80}, 2, false, {{0, 90}}, 0},
      {"a standard above 3 counts as 0", 9, 0x0E, {50, 80}, 0, false, {{0, 90}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The first entry of the mode selects the standard. It is set before drawing, since the entity
    // itself does not carry it.
    db->environment.dimensionMode = {c.standard, 0, 0, 0};
    EntRecord* e = angular(c.end2, c.flags, c.leader);
    int result = 0;
    std::vector<Stroke> strokes = draw(e, &result);
    EXPECT_EQ(result, 1);
    bool full = false;
    std::vector<Span> got = arcs(strokes, {50, 50}, 30, &full);
    EXPECT_EQ(full, c.full);
    // Stops this test on a wrong number of pieces, because the loop below indexes both lists
    // together.
    ASSERT_EQ(got.size(), c.arcs.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].from, c.arcs[k].from, 0.5) << "arc " << k;
      EXPECT_NEAR(got[k].to, c.arcs[k].to, 0.5) << "arc " << k;
    }
    EXPECT_EQ(segmentsBetween(strokes, {98, 50}, {82, 50}), 1u) << "extension line 1";
    EXPECT_EQ(segmentsBetween(strokes, {50, 98}, {50, 82}), 1u) << "extension line 2";
    // A shaft leaves the arc's end along the tangent, away from the arc. At (80, 50) it runs down
    // to (80, 45); at (50, 80) the formula gives (50 - 5 x 30 / 30, 80 + 5 x 0 / 30) = (45, 80).
    size_t shafts = segmentsBetween(strokes, {80, 50}, {80, 50 - kShaft}) +
                    segmentsBetween(strokes, c.end2, {c.end2.x - kShaft * (c.end2.y - 50) / 30,
                                                      c.end2.y + kShaft * (c.end2.x - 50) / 30});
    EXPECT_EQ(shafts, c.shafts);
    EXPECT_EQ(wingsAt(strokes, {80, 50}, 3, nullptr), c.full ? 4u : 2u) << "mark 1 (and mark 2 on it)";
    if (c.leader == 2) {
      // The leader starts where the text would stand on the arc: 30 x sqrt(0.5) is about 21.2,
      // hence (71.2, 71.2).
      const double m = 30 * std::sqrt(0.5);
      EXPECT_EQ(segmentsBetween(strokes, {50 + m, 50 + m}, {90, 90}), 1u) << "the leader to its bend";
      EXPECT_EQ(segmentsBetween(strokes, {90, 90}, {90 + kW, 90}), 1u) << "the shoulder";
    }
  }
}

struct RadialCase {
  const char* why;
  uint8_t kind;
  uint8_t valueKind;
  bool inside;
  uint8_t leader;
  Vector text;  // point 3
  Vector from, to;
  std::vector<Vector> marksToward;  // per mark at (60, 50) and (40, 50): the direction its wings trail to
};

TEST_F(OtherKinds, RadiusAndDiameterLinesFollowTheTextAndTheMarks) {
  // The centre is (50, 50) and the arc point (60, 50), so the radius is 10. With the text at x =
  // 75, value kind 11 ends the line at 75 + 2.75 = 77.75 and value kind 10 at 75 + 5.5 = 80.5. The
  // last diameter row runs from 65 to 35: twice the radius and a shaft of 5 at both ends.
  const RadialCase cases[] = {
      {"radius, text inside, marks inside: arc point to centre", kEntDimr, 11, true, 0, {55, 50}, {60, 50}, {50, 50},
       {{-1, 0}}},
      {"radius from the centre, text inside", kEntDimr, 10, true, 0, {55, 50}, {50, 50}, {60, 50}, {{-1, 0}}},
      {"radius, text outside: on by half a text width", kEntDimr, 11, true, 0, {75, 50}, {60, 50},
       {75 + kW / 2, 50}, {{-1, 0}}},
      {"radius from the centre, text outside: on by a text width", kEntDimr, 10, true, 0, {75, 50}, {50, 50},
       {75 + kW, 50}, {{-1, 0}}},
      {"radius, text inside, marks outside: a shaft beyond the arc", kEntDimr, 11, false, 0, {55, 50}, {60, 50},
       {60 + kShaft, 50}, {{1, 0}}},
      {"radius with a leader: arc point to centre", kEntDimr, 11, true, 2, {75, 60}, {60, 50}, {50, 50}, {{-1, 0}}},
      {"diameter of value kind 13: two marks", kEntDimd, 13, true, 0, {55, 50}, {60, 50}, {55 + kW, 50},
       {{-1, 0}, {1, 0}}},
      {"diameter, text outside, marks outside", kEntDimd, 13, false, 0, {75, 50}, {60 + kShaft, 50},
       {40 - kShaft, 50}, {{1, 0}, {-1, 0}}},
  };
  for (const RadialCase& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = make(c.kind);
    points(e, {{50, 50}, {60, 50}, c.text, {80, 60}});
    real(e, 7, 3);
    real(e, 8, kShaft);
    byte(e, 0, 3, c.inside ? 0x08 : 0);
    byte(e, 1, 0, c.valueKind);
    byte(e, 1, 3, c.leader);
    byte(e, 2, 0, kRkMarkArrow);
    std::vector<Stroke> strokes = draw(e);
    EXPECT_EQ(segmentsBetween(strokes, c.from, c.to), 1u);
    // The second tip is the arc point mirrored through the centre. A radius must leave it without
    // a mark, which is why both tips are examined in every row.
    const Vector tips[] = {{60, 50}, {40, 50}};
    for (size_t k = 0; k < 2; ++k) {
      Vector toward;
      size_t wings = wingsAt(strokes, tips[k], 3, &toward);
      EXPECT_EQ(wings, k < c.marksToward.size() ? 2u : 0u) << "mark " << k;
      if (k < c.marksToward.size()) {
        // A positive product means the same sign: the wings trail to the expected side. The x part
        // is enough because the dimension line is horizontal.
        EXPECT_GT(toward.x * c.marksToward[k].x, 0) << "mark " << k;
      }
    }
    if (c.leader == 2) {
      EXPECT_EQ(segmentsBetween(strokes, {60, 50}, {80, 60}), 1u) << "to the bend";
      EXPECT_EQ(segmentsBetween(strokes, {80, 60}, {80 + kW, 60}), 1u) << "the shoulder";
    }
  }
}

TEST_F(OtherKinds, ADiameterOfAnotherValueKindCarriesOneMarkOnly) {
  EntRecord* e = make(kEntDimd);
  points(e, {{50, 50}, {60, 50}, {55, 50}, {55, 60}});
  real(e, 7, 3);
  // Value kind 16 in place of 13 is what takes away the second mark and the line through the
  // circle.
  byte(e, 1, 0, 16);
  byte(e, 2, 0, kRkMarkArrow);
  std::vector<Stroke> strokes = draw(e);
  Vector toward;
  EXPECT_EQ(wingsAt(strokes, {60, 50}, 3, &toward), 2u);
  EXPECT_LT(toward.x, 0) << "towards the bend";
  EXPECT_EQ(wingsAt(strokes, {40, 50}, 3, nullptr), 0u);
  // The two wings account for both strokes that are not text, so no dimension line or leader was
  // drawn.
  EXPECT_EQ(count(strokes, false), 2u) << "nothing but the mark";
}

TEST_F(OtherKinds, TheJoggedRadiusDrawsTheSameInEveryLeaderMode) {
  // The stored leader mode must not change the picture, so the same checks run for modes 0 to 5.
  for (uint8_t leader = 0; leader <= 5; ++leader) {
    SCOPED_TRACE(int(leader));
    EntRecord* e = make(kEntDimb);
    points(e, {{40, 40}, {50, 50}, {60, 50}, {65, 55}, {75, 55}});
    real(e, 7, 3);
    byte(e, 1, 3, leader);
    byte(e, 2, 0, kRkMarkArrow);
    std::vector<Stroke> strokes = draw(e);
    size_t polylines = 0;
    for (const Stroke& s : strokes) {
      // The jog is one stroke of four points, from point 2 to point 5. The wings have two points
      // and are passed over here.
      if (s.text || s.points.size() != 4) continue;
      ++polylines;
      EXPECT_LT(dist(s.points[0], {50, 50}), kNear);
      EXPECT_LT(dist(s.points[3], {75, 55}), kNear);
    }
    EXPECT_EQ(polylines, 1u);
    Vector toward;
    EXPECT_EQ(wingsAt(strokes, {50, 50}, 3, &toward), 2u);
    // Point 1 lies at (40, 40), down and to the left of the tip, so both parts of the sum are
    // negative.
    EXPECT_LT(toward.x + toward.y, 0) << "towards point 1";
  }
}

TEST_F(OtherKinds, TheChamferLineRunsThroughItsTextOrAlongItsLeader) {
  // Without a leader the line passes the text point (60, 50) and ends at 65.5. Mode 2 goes by the
  // bend (70, 60) instead, with a shoulder to 75.5.
  for (uint8_t leader : {uint8_t(0), uint8_t(2)}) {
    SCOPED_TRACE(int(leader));
    EntRecord* e = make(kEntDimc);
    points(e, {{0, 0}, {10, 10}, {50, 50}, {60, 50}, {70, 60}});
    real(e, 7, 3);
    byte(e, 1, 3, leader);
    byte(e, 2, 0, kRkMarkArrow);
    std::vector<Stroke> strokes = draw(e);
    if (leader == 0) {
      EXPECT_EQ(segmentsBetween(strokes, {50, 50}, {60 + kW, 50}), 1u) << "on by a text width";
    } else {
      EXPECT_EQ(segmentsBetween(strokes, {50, 50}, {70, 60}), 1u);
      EXPECT_EQ(segmentsBetween(strokes, {70, 60}, {70 + kW, 60}), 1u);
    }
    EXPECT_EQ(wingsAt(strokes, {50, 50}, 3, nullptr), 2u);
  }
}

TEST_F(OtherKinds, TheMouldLineEndsByTheAlignmentSwitch) {
  struct Case {
    const char* why;
    uint8_t alignment;
    Vector p7, p9;
    Vector end;
    int result;
  };
  // In the last row points 7 and 9 give no direction, so the one from (0, 0) to (30, 0) stands in
  // and the underline runs to the right, from 50 to 55.5.
  const Case cases[] = {
      {"alignment on: the underline ends at point 9", 1, {40, 30}, {50, 30}, {50, 30}, 1},
      {"alignment off: a text width beyond point 9", 0, {40, 30}, {50, 30}, {50 + kW, 30}, 1},
      {"points 7 and 9 coincide: along points 2 to 4", 0, {50, 30}, {50, 30}, {50 + kW, 30}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The third entry of the mode is the alignment switch.
    db->environment.dimensionMode = {0, 0, c.alignment, 0};
    EntRecord* e = make(kEntDimo);
    points(e, {{30, 60}, {0, 0}, {0, 0}, {30, 0}, {30, 58}, {30, 20}, c.p7, {30, 10}, c.p9});
    int result = -1;
    std::vector<Stroke> strokes = draw(e, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(segmentsBetween(strokes, {30, 20}, {30, 58}), 1u);
    EXPECT_EQ(segmentsBetween(strokes, {30, 58}, c.p7), 1u);
    EXPECT_EQ(segmentsBetween(strokes, c.p7, c.end), 1u);
  }
  // Points 7 and 9 together, points 2 and 4 together, and point 8 on the
  // normal through point 4: the underline has no direction.
  EntRecord* e = make(kEntDimo);
  points(e, {{30, 60}, {30, 0}, {0, 0}, {30, 0}, {30, 58}, {30, 20}, {50, 30}, {30, 10}, {50, 30}});
  int result = -1;
  // The pieces from point 6 to 5 and from 5 to 7 could still be drawn, yet the whole figure is
  // given up and the drawer reports 0.
  EXPECT_TRUE(draw(e, &result).empty());
  EXPECT_EQ(result, 0);
}

}  // namespace
