// The linear dimensions as drawn: the dimension line interrupted for its
// text by the standard, shafts for marks outside, leaders on and beyond
// the line, value kinds 3 and 4 by the run mode, the one-sided dimension,
// and the chain extension of plotted chains.
#include <cstring>
#include <string>

#include "annotation_fixture.h"

namespace {

using namespace annottest;

struct Interval {
  double from, to;
};

// The text "100" of the fixture, as the lines measure it.
constexpr double kW = 5.5;
constexpr double kCw = 3.0;
constexpr double kShaft = 5.0;
constexpr double kMark = 3.0;

Vector turned(const Vector& p, const Vector& c, double degrees) {
  double a = degrees * M_PI / 180, dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
}

class LinearLines : public AnnotationTest {
 protected:
  // The segments of the lines' pen lying on the line a-b, as stretches of
  // the distance from a along it, merged.
  static std::vector<Interval> coverage(const std::vector<Stroke>& strokes, const Vector& a, const Vector& b) {
    double len = dist(a, b);
    Vector u{(b.x - a.x) / len, (b.y - a.y) / len};
    auto along = [&](const Vector& p) { return (p.x - a.x) * u.x + (p.y - a.y) * u.y; };
    auto off = [&](const Vector& p) { return std::fabs((p.x - a.x) * u.y - (p.y - a.y) * u.x); };
    std::vector<Interval> pieces;
    for (const Stroke& s : strokes) {
      if (s.text || !s.segment() || off(s.points[0]) > kNear || off(s.points[1]) > kNear) continue;
      double t0 = along(s.points[0]), t1 = along(s.points[1]);
      if (std::fabs(t1 - t0) < kNear) continue;  // a mark's stroke seen end on
      pieces.push_back({std::min(t0, t1), std::max(t0, t1)});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Interval& x, const Interval& y) { return x.from < y.from; });
    std::vector<Interval> merged;
    for (const Interval& p : pieces) {
      if (!merged.empty() && p.from <= merged.back().to + 2 * kNear) {
        merged.back().to = std::max(merged.back().to, p.to);
      } else {
        merged.push_back(p);
      }
    }
    return merged;
  }
  // The side along a->b to which the wings of the mark at tip trail: +1, -1, or 0 without a mark.
  static int markSide(const std::vector<Stroke>& strokes, const Vector& tip, const Vector& a, const Vector& b) {
    double len = dist(a, b);
    Vector u{(b.x - a.x) / len, (b.y - a.y) / len};
    int side = 0, wings = 0;
    for (const Stroke& s : strokes) {
      if (s.text || !s.segment()) continue;
      for (int k = 0; k < 2; ++k) {
        const Vector &end = s.points[k], &wing = s.points[1 - k];
        double off = std::fabs((wing.x - tip.x) * u.y - (wing.y - tip.y) * u.x);
        if (dist(end, tip) > kNear || std::fabs(dist(wing, tip) - kMark) > 2 * kNear || off < 0.3) continue;
        double t = (wing.x - tip.x) * u.x + (wing.y - tip.y) * u.y;
        side = t > 0 ? 1 : -1;
        ++wings;
      }
    }
    return wings == 2 ? side : wings == 0 ? 0 : 99;
  }
};

struct LinearCase {
  const char* why;
  uint8_t standard;
  uint8_t run;
  uint8_t valueKind;
  bool inside;          // marks inside the dimension line
  uint8_t leader;
  const char* text;
  bool sloped;          // the whole dimension turned by 30 degrees about its middle
  bool narrow;          // points 3 and 4 closer than the text is wide
  Vector bend;          // point 13
  std::vector<Interval> line;  // what is drawn of the dimension line, from end 1
  int mark1, mark2;     // the side the wings trail to along end 1 -> end 2
  bool extension1;
};

const double kGap1 = (kW + 3) / 2;             // standard 1: the text width and 3 millimetres
const double kGap2 = kW / 2 + 2;               // standard 2: the text box and 2 units
const double kGapSloped = 2.75 / std::cos(M_PI / 6) + 2;  // the sloped line leaves the box at its side
const double kShort = kCw + kMark * std::cos(10 * M_PI / 180) + kW;  // value kinds 3 and 4, run mode 0

const LinearCase kLinearCases[] = {
    {"standard 0", 0, 0, 0, true, 0, "100", false, false, {70, 50}, {{0, 100}}, 1, -1, true},
    {"standard 1: a gap of the text width and 3", 1, 0, 0, true, 0, "100", false, false, {70, 50},
     {{0, 50 - kGap1}, {50 + kGap1, 100}}, 1, -1, true},
    {"standard 1, leader mode 1", 1, 0, 0, true, 1, "100", false, false, {70, 50},
     {{0, 50 - kGap1}, {50 + kGap1, 100}}, 1, -1, true},
    {"standard 2: cut 2 units before the text box", 2, 0, 0, true, 0, "100", false, false, {70, 50},
     {{0, 50 - kGap2}, {50 + kGap2, 100}}, 1, -1, true},
    {"standard 2, sloped", 2, 0, 0, true, 0, "100", true, false, {70, 50},
     {{0, 50 - kGapSloped}, {50 + kGapSloped, 100}}, 1, -1, true},
    {"standard 3, horizontal: uninterrupted", 3, 0, 0, true, 0, "100", false, false, {70, 50}, {{0, 100}}, 1, -1,
     true},
    {"standard 3, sloped: as standard 2", 3, 0, 0, true, 0, "100", true, false, {70, 50},
     {{0, 50 - kGapSloped}, {50 + kGapSloped, 100}}, 1, -1, true},
    {"a standard above 3 counts as 0", 7, 0, 0, true, 0, "100", false, false, {70, 50}, {{0, 100}}, 1, -1, true},
    {"marks outside: shafts beyond both ends", 0, 0, 0, false, 0, "100", false, false, {70, 50},
     {{-kShaft, 100 + kShaft}}, -1, 1, true},
    {"marks outside, standard 1", 1, 0, 0, false, 0, "100", false, false, {70, 50},
     {{-kShaft, 50 - kGap1}, {50 + kGap1, 100 + kShaft}}, -1, 1, true},
    {"marks outside, standard 2, sloped", 2, 0, 0, false, 0, "100", true, false, {70, 50},
     {{-kShaft, 50 - kGapSloped}, {50 + kGapSloped, 100 + kShaft}}, -1, 1, true},
    {"standard 1, text of width 0: whole in two pieces", 1, 0, 0, true, 0, "", false, false, {70, 50},
     {{0, 100}}, 1, -1, true},
    {"standard 1, the text does not fit between points 3 and 4", 1, 0, 0, true, 0, "100", false, true, {70, 50},
     {{0, 100}}, 1, -1, true},
    {"leader mode 2: the line whole", 1, 0, 0, true, 2, "100", false, false, {80, 60}, {{0, 100}}, 1, -1, true},
    {"leader mode 3", 2, 0, 0, true, 3, "100", false, false, {80, 60}, {{0, 100}}, 1, -1, true},
    {"leader mode 4: prolonged beyond end 2", 1, 0, 0, true, 4, "100", false, false, {125, 50},
     {{0, 105 + kW}}, 1, -1, true},
    {"leader mode 5: prolonged beyond end 1", 1, 0, 0, true, 5, "100", false, false, {15, 50},
     {{-5 - kW, 100}}, 1, -1, true},
    {"value kind 3, run mode 0: the piece that carries the text", 0, 0, 3, true, 0, "100", false, false, {70, 50},
     {{100 - kShort, 100}}, 0, -1, false},
    {"value kind 4, run mode 0, marks outside: the line once more whole", 0, 0, 4, false, 0, "100", false, false,
     {70, 50}, {{0, 100}}, 0, -1, false},
    {"value kind 3, run mode 1: the whole line", 2, 1, 3, true, 0, "100", false, false, {70, 50}, {{0, 100}}, 1, -1,
     true},
};

TEST_F(LinearLines, TheDimensionLineFollowsStandardOrientationAndLeader) {
  for (const LinearCase& c : kLinearCases) {
    SCOPED_TRACE(c.why);
    db->environment.dimensionMode = {c.standard, c.run, 0, 0};
    EntRecord* e = make(kEntDiml, c.text);
    std::vector<Vector> p = {{20, 80}, {120, 80}, {20, 60}, {120, 60}, {20, 50},  {120, 50}, {20, 78},
                             {120, 78}, {20, 48}, {120, 48}, {70, 50}, {120, 50}, c.bend};
    if (c.narrow) {
      p[2] = {68, 60};
      p[3] = {72, 60};
    }
    if (c.sloped) {
      for (Vector& v : p) v = turned(v, {70, 50}, 30);
    }
    points(e, p);
    real(e, 10, kMark);
    real(e, 11, kMark);
    real(e, 12, 2);
    real(e, 15, kShaft);
    real(e, 16, kShaft);
    byte(e, 0, 3, static_cast<uint8_t>(0x06 | (c.inside ? 0x08 : 0)));
    byte(e, 1, 0, c.valueKind);
    byte(e, 1, 3, c.leader);
    byte(e, 2, 0, kRkMarkArrow);
    byte(e, 2, 1, kRkMarkArrow);
    byte(e, 2, 2, kRkMarkArrow);
    int result = 0;
    std::vector<Stroke> strokes = draw(e, &result);
    EXPECT_EQ(result, 1);
    std::vector<Interval> line = coverage(strokes, p[4], p[5]);
    ASSERT_EQ(line.size(), c.line.size());
    for (size_t k = 0; k < line.size(); ++k) {
      EXPECT_NEAR(line[k].from, c.line[k].from, 2 * kNear) << "piece " << k;
      EXPECT_NEAR(line[k].to, c.line[k].to, 2 * kNear) << "piece " << k;
    }
    EXPECT_EQ(markSide(strokes, p[4], p[4], p[5]), c.mark1) << "mark 1";
    EXPECT_EQ(markSide(strokes, p[5], p[4], p[5]), c.mark2) << "mark 2";
    EXPECT_EQ(segmentsBetween(strokes, p[6], p[8]), c.extension1 ? 1u : 0u) << "extension line 1";
    EXPECT_EQ(segmentsBetween(strokes, p[9], p[7]), 1u) << "extension line 2";
    EXPECT_EQ(count(strokes, true), std::strlen(c.text) ? 4u : 0u) << "the text's box";
    if (c.leader == 2 || c.leader == 3) {
      EXPECT_EQ(segmentsBetween(strokes, p[10], p[12]), 1u) << "the leader to its bend";
      EXPECT_EQ(segmentsBetween(strokes, p[12], {p[12].x + kW, p[12].y}), 1u) << "the shoulder under the text";
    }
  }
}

TEST_F(LinearLines, ATextBeyondAnEndStandsAtThatEnd) {
  // The text of the fixture is boxed around its reference point (centre bottom, no offsets).
  for (uint8_t leader : {uint8_t(4), uint8_t(5)}) {
    SCOPED_TRACE(int(leader));
    EntRecord* e = make(kEntDiml);
    points(e, {{20, 80}, {120, 80}, {20, 60}, {120, 60}, {20, 50}, {120, 50}, {20, 78}, {120, 78}, {20, 48},
               {120, 48}, {70, 50}, {120, 50}, {125, 50}});
    byte(e, 1, 3, leader);
    double low = 1e9, high = -1e9;
    for (const Stroke& s : draw(e)) {
      if (!s.text) continue;
      for (const Vector& v : s.points) low = std::min(low, v.x), high = std::max(high, v.x);
    }
    double end = leader == 4 ? 120 : 20;
    EXPECT_NEAR((low + high) / 2, end, kNear);
    EXPECT_NEAR(high - low, kW, 2 * kNear);
  }
}

struct OneSidedCase {
  const char* why;
  uint8_t standard;
  bool inside;
  std::vector<Interval> line;  // along x
  int mark;                    // the side along +x the wings trail to
};

TEST_F(LinearLines, TheOneSidedDimensionRunsFromItsMarkPastItsText) {
  // Points 3 and 4 lie 50 apart; the axis side carried to the line is (20, 50),
  // the text stands there, and the free end lies x = 4 + 2.75 beyond it by 50 to 6.75.
  const double z = 20 - 50 * (4 + kW / 2) / 50;
  const OneSidedCase cases[] = {
      {"standard 0", 0, true, {{z, 70}}, -1},
      {"standard 0, marks outside", 0, false, {{z, 70 + kShaft}}, 1},
      {"standard 1", 1, true, {{z, 20 - kGap1}, {20 + kGap1, 70}}, -1},
      {"standard 1, marks outside", 1, false, {{z, 20 - kGap1}, {20 + kGap1, 70 + kShaft}}, 1},
      {"standard 2", 2, true, {{z, 20 - kGap2}, {20 + kGap2, 70}}, -1},
      {"standard 3, horizontal", 3, true, {{z, 70}}, -1},
  };
  for (const OneSidedCase& c : cases) {
    SCOPED_TRACE(c.why);
    db->environment.dimensionMode = {c.standard, 0, 0, 0};
    EntRecord* e = make(kEntDims);
    points(e, {{20, 80}, {70, 80}, {20, 60}, {70, 60}, {70, 50}, {70, 78}, {70, 48}, {20, 50}, {20, 50}});
    real(e, 10, kMark);
    real(e, 12, kShaft);
    byte(e, 0, 3, static_cast<uint8_t>(0x02 | (c.inside ? 0x08 : 0)));
    byte(e, 2, 0, kRkMarkArrow);
    std::vector<Stroke> strokes = draw(e);
    std::vector<Interval> line = coverage(strokes, {0, 50}, {100, 50});
    ASSERT_EQ(line.size(), c.line.size());
    for (size_t k = 0; k < line.size(); ++k) {
      EXPECT_NEAR(line[k].from, c.line[k].from, 2 * kNear) << "piece " << k;
      EXPECT_NEAR(line[k].to, c.line[k].to, 2 * kNear) << "piece " << k;
    }
    EXPECT_EQ(markSide(strokes, {70, 50}, {0, 50}, {100, 50}), c.mark);
    EXPECT_EQ(segmentsBetween(strokes, {70, 78}, {70, 48}), 1u) << "the one extension line";
  }
}

// ---------------------------------------------------------------- chains in plots
class ChainExtension : public LinearLines {
 protected:
  // A member of a chain of value kind 2 with the connection code; its
  // extension line 1 from (x, 78) to (x, 48), point 9 of the member at (x, y9).
  EntRecord* member(double x, uint8_t code, bool extension1, double y9 = 48) {
    EntRecord* e = make(kEntDiml);
    points(e, {{x, 80}, {x + 30, 80}, {x, 60}, {x + 30, 60}, {x, 50}, {x + 30, 50}, {x, 78}, {x + 30, 78},
               {x, y9}, {x + 30, 48}, {x + 15, 50}, {x + 30, 50}, {x + 15, 50}});
    byte(e, 0, 3, extension1 ? 0x06 : 0x04);
    byte(e, 1, 0, 2);
    byte(e, 2, 3, code);
    return e;
  }
};

TEST_F(ChainExtension, APlottedMemberStartsWhereItsPredecessorsExtensionEnds) {
  DrawWindowRecord* w = nullptr;
  HDC dc = outputOnWindow(&w, 2000, 10.0);  // ten pixels per millimetre, y from the bottom
  member(10, 2, true, 70);              // its extension line 1 ends 20 above its line
  EntRecord* second = member(40, 3, true);
  std::vector<Stroke> screen = draw(second);
  EXPECT_EQ(segmentsBetween(screen, {40, 78}, {40, 48}), 1u) << "on the screen from point 7";
  auto plotted = [&](EntRecord* e) {
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiOpened);
    rk::wintest::clearRecordedOps(dc);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), db, e, nullptr), 1);
    std::vector<GdiOp> ops = rk::wintest::recordedOps(dc);
    sysVgdiEndGdiCall();
    return ops;
  };
  auto has = [](const std::vector<GdiOp>& ops, Vector a, Vector b) {
    auto px = [](Vector v) {
      return POINT{static_cast<LONG>(std::lround(v.x * 10)), static_cast<LONG>(std::lround(1999 - v.y * 10))};
    };
    POINT pa = px(a), pb = px(b);
    for (const GdiOp& op : ops) {
      if (op.kind != GdiOp::Kind::kPolyline || op.points.size() != 2) continue;
      const POINT &p = op.points[0], &q = op.points[1];
      auto near = [](POINT x, POINT y) { return std::abs(x.x - y.x) <= 2 && std::abs(x.y - y.y) <= 2; };
      if ((near(p, pa) && near(q, pb)) || (near(p, pb) && near(q, pa))) return true;
    }
    return false;
  };
  std::vector<GdiOp> ops = plotted(second);
  EXPECT_TRUE(has(ops, {40, 70}, {40, 48})) << "from the predecessor's end carried to this member";
  EXPECT_FALSE(has(ops, {40, 78}, {40, 48}));
  // A member whose extension line 1 is off takes the point and draws nothing
  // with it: the next dimension drawn is not shortened.
  EntRecord* third = member(70, 3, false);
  plotted(third);
  EntRecord* unrelated = member(100, 0, true);
  byte(unrelated, 1, 0, 0);
  ops = plotted(unrelated);
  EXPECT_TRUE(has(ops, {100, 78}, {100, 48})) << "an unrelated dimension keeps its own extension line";
  DeleteDC(dc);
}

}  // namespace
