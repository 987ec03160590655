// The leader kinds as drawn: leader lines with their mark and counts the
// chain does not hold, balloons with the tip inside, on and outside the
// circle, horizontal balloon and marker texts, leader texts with one
// underline per further line and their text hung below the bend, the
// underline of a TrueType text as long as the text, the measurement on a
// print device that leaves the paper scale alone, and the text splitter.
#include <cstring>
#include <optional>
#include <string>

#include "annotation_fixture.h"
#include "square_stroke_font.h"
#include "tiny_truetype.h"

namespace {

using namespace annottest;

// Size handed to each mark; a wing's expected x follows from it, 3 * cos 10 degrees, about 2.95.
constexpr double kMark = 3.0;

// The tests compare recorded strokes, not pixels. A stroke's text flag separates glyph strokes
// from those of the lines' pen, and the helpers here sort by that flag before they look at
// positions.
class LeaderDraw : public AnnotationTest {
 protected:
  // The horizontal segments of the lines' pen at height y, as (from x, to x).
  static std::vector<std::pair<double, double>> underlinesAt(const std::vector<Stroke>& strokes, double y) {
    // Both ends must lie at y, so a slanted stroke that merely crosses the height is left out.
    // Ends are sorted by x, which makes the result independent of the drawing direction. A stroke
    // of no length still counts.
    std::vector<std::pair<double, double>> out;
    for (const Stroke& s : strokes) {
      if (s.text || !s.segment()) continue;
      const Vector &a = s.points[0], &b = s.points[1];
      if (std::fabs(a.y - y) < kNear && std::fabs(b.y - y) < kNear) {
        out.push_back({std::min(a.x, b.x), std::max(a.x, b.x)});
      }
    }
    return out;
  }
  static double lowestText(const std::vector<Stroke>& strokes) {
    // With no text stroke at all this start value is returned, so a comparison with a real height
    // fails instead of passing by accident.
    double y = 1e9;
    for (const Stroke& s : strokes) {
      if (!s.text) continue;
      for (const Vector& p : s.points) y = std::min(y, p.y);
    }
    return y;
  }
  // A leader text from the tip (10, 10) to the bend (30, 40) and point 3, justified by `reference`.
  EntRecord* leaderText(const char* text, Vector end = {60, 40}, uint8_t reference = 1) {
    EntRecord* e = make(kEntLtex, text);
    points(e, {{10, 10}, {30, 40}, end});
    real(e, 7, kMark);
    byte(e, 0, 1, reference);
    byte(e, 1, 0, kRkMarkArrow);
    return e;
  }
};

TEST_F(LeaderDraw, ALeaderLineDrawsItsCountedPointsAndMarksItsTip) {
  struct Case {
    const char* why;
    uint16_t count;
    int result;
    size_t points;  // of the polyline; 0: nothing drawn
  };
  const Case cases[] = {
      {"all three points", 3, 1, 3},
      {"the first two", 2, 1, 2},
      {"one point draws nothing", 1, 1, 0},
      {"no point", 0, 1, 0},
      {"a count beyond the chain is a broken entity", 4, 0, 0},
  };
  // Counts 0 and 1 and count 4 all leave no strokes; only the result tells them apart, 1 for a
  // valid entity with nothing to draw and 0 for a broken one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = make(kEntLlin);
    real(e, 0, kMark);
    byte(e, 0, 2, kRkMarkArrow);
    // Only the count changes; the chain keeps the three points it was made with, so 4 asks for one
    // more than there is.
    rkSetIntLow(sysDbGetEntInt(e, 0), c.count);
    // Neither of the expected results, so a result that was not written is noticed.
    int result = -1;
    std::vector<Stroke> strokes = draw(e, &result);
    EXPECT_EQ(result, c.result);
    if (c.points == 0) {
      EXPECT_TRUE(strokes.empty());
      continue;
    }
    ASSERT_EQ(strokes.size(), 3u) << "the polyline and the two strokes of the mark";
    EXPECT_EQ(strokes[0].points.size(), c.points);
    // The mark runs from one wing to the tip and from the tip to the other wing: stroke 1 ends at
    // the tip (0, 0), stroke 2 starts there. Hence the swapped indices for tip and wing.
    for (size_t k = 1; k < 3; ++k) {
      EXPECT_LT(dist(strokes[k].points[k == 1 ? 1 : 0], {0, 0}), kNear) << "through the tip";
      const Vector& wing = strokes[k].points[k == 1 ? 0 : 1];
      EXPECT_NEAR(wing.x, kMark * std::cos(10 * M_PI / 180), kNear) << "trailing towards point 1";
    }
  }
}

TEST_F(LeaderDraw, ABalloonsLeaderReachesItsCircleOnlyFromOutside) {
  struct Case {
    const char* why;
    Vector tip;
    bool leader;
  };
  // The circle has radius 10 about (50, 50), so the tips are 5, 10 and 30 away from the centre. A
  // distance equal to the radius counts as not outside.
  const Case cases[] = {{"inside", {55, 50}, false}, {"on the circle", {60, 50}, false}, {"outside", {80, 50}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = make(kEntBaln);
    points(e, {c.tip, {50, 50}});
    real(e, 7, 20);  // the diameter
    real(e, 8, kMark);
    byte(e, 1, 0, kRkMarkArrow);
    std::vector<Stroke> strokes = draw(e);
    size_t circles = 0;
    for (const Stroke& s : strokes) {
      // Eight points or more tell the circle from the leader and the mark strokes.
      if (s.text || s.points.size() < 8) continue;
      ++circles;
      for (const Vector& p : s.points) EXPECT_NEAR(dist(p, {50, 50}), 10, kNear);
    }
    EXPECT_EQ(circles, 1u);
    // (60, 50) is where the line from the outer tip to the centre meets the circle. For the tip on
    // the circle this would be a segment of no length, and that must not be drawn either.
    EXPECT_EQ(segmentsBetween(strokes, c.tip, {60, 50}), c.leader ? 1u : 0u) << "the leader";
    EXPECT_EQ(count(strokes, false), c.leader ? 4u : 1u) << "circle, and leader and mark from outside";
  }
}

TEST_F(LeaderDraw, BalloonAndMarkerTextsAreHorizontal) {
  for (uint8_t kind : {uint8_t(kEntBaln), uint8_t(kEntMakr)}) {
    SCOPED_TRACE(int(kind));
    EntRecord* e = make(kind);
    // If this direction were used, the text would be turned by 90 degrees. Its edges would still
    // be parallel to the axes, so only the width measured along x below tells the two apart.
    point(e, 0, {0, 1});  // a stored direction straight up
    point(e, 1, {50, 50});
    // The tip falls on the centre, inside the circle, so the balloon gets no leader.
    if (kind == kEntBaln) point(e, 2, {50, 50});
    real(e, 7, 20);
    std::vector<Stroke> strokes = draw(e);
    size_t edges = 0;
    for (const Stroke& s : strokes) {
      if (!s.text) continue;
      ASSERT_TRUE(s.segment());
      double dx = std::fabs(s.points[1].x - s.points[0].x), dy = std::fabs(s.points[1].y - s.points[0].y);
      EXPECT_TRUE(dx < kNear || dy < kNear) << "edges along the axes";
      if (dy < kNear) {
        EXPECT_NEAR(dx, 5.5, 2 * kNear) << "the text's width runs along x";
      }
      ++edges;
    }
    // Without this count a drawing that holds no text would pass the loop unchecked.
    EXPECT_EQ(edges, 4u);
  }
}

// Each case draws one text and checks three things: the one leader polyline, the underline at each
// further line's height, and the lowest text point. The pair 0x1C n is the line break.
TEST_F(LeaderDraw, EveryFurtherLineOfALeaderTextIsUnderlinedAndHangsBelowTheBend) {
  // Stroke font: a line pitch of text height 3.5 and line spacing 1; "B"
  // and "C" measure 1.5, "CC" 3.5.
  constexpr double kPitch = 4.5;
  struct Case {
    const char* why;
    const char* text;
    uint8_t reference;
    Vector end;  // point 3
    std::vector<std::vector<std::pair<double, double>>> underlines;  // per further line, at 40 - k pitches
    Vector shoulder;  // the leader's third point
    int breaks;
  };
  // Reference 7 mirrors the layout: "B" is 1.5 wide, so its underline runs from 30 - 1.5 = 28.5 to
  // the bend at 30, while reference 1 runs from 30 to 31.5. An empty inner list demands that no
  // underline is found at that height.
  const Case cases[] = {
      {"one line: the leader's own shelf only", "A", 1, {60, 40}, {}, {60, 40}, 0},
      {"one break", "A\x1c" "nB", 1, {60, 40}, {{{30, 31.5}}}, {60, 40}, 1},
      {"two breaks", "A\x1c" "nB\x1c" "nCC", 1, {60, 40}, {{{30, 31.5}}, {{30, 33.5}}}, {60, 40}, 2},
      {"an empty last line has no underline", "A\x1c" "nB\x1c" "n", 1, {60, 40}, {{{30, 31.5}}, {}}, {60, 40}, 2},
      {"an empty first line: no shelf", "\x1c" "nB", 1, {60, 40}, {{{30, 31.5}}}, {30, 40}, 1},
      {"justified to the right: the underlines end at the bend", "A\x1c" "nB", 7, {0, 40}, {{{28.5, 30}}}, {0, 40},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = leaderText(c.text, c.end, c.reference);
    int result = 0;
    std::vector<Stroke> strokes = draw(e, &result);
    EXPECT_EQ(result, 1);
    size_t leaders = 0;
    for (const Stroke& s : strokes) {
      // Three points single out the leader. It keeps all three even with an empty first line,
      // where the shelf shrinks to nothing and the third point falls on the bend.
      if (s.text || s.points.size() != 3) continue;
      ++leaders;
      EXPECT_LT(dist(s.points[0], {10, 10}), kNear);
      EXPECT_LT(dist(s.points[1], {30, 40}), kNear);
      EXPECT_LT(dist(s.points[2], c.shoulder), kNear);
    }
    EXPECT_EQ(leaders, 1u);
    for (size_t k = 0; k < c.underlines.size(); ++k) {
      // The first further line is underlined at 40 - 4.5 = 35.5, the second at 31.
      auto got = underlinesAt(strokes, 40 - kPitch * (k + 1));
      ASSERT_EQ(got.size(), c.underlines[k].size()) << "line " << k + 2;
      for (size_t j = 0; j < got.size(); ++j) {
        EXPECT_NEAR(got[j].first, c.underlines[k][j].first, kNear);
        EXPECT_NEAR(got[j].second, c.underlines[k][j].second, kNear);
      }
    }
    // The number of breaks sets the depth, not the number of underlines: with an empty last line
    // the expected height is 40 - 9 = 31 although the only underline lies at 35.5. Without a break
    // the text stands on the shelf at 40.
    EXPECT_NEAR(lowestText(strokes), 40 - kPitch * c.breaks, kNear) << "n pitches below the bend";
  }
}

TEST_F(LeaderDraw, AnEmptyLineBetweenTwoBreaksGetsAnUnderlineOfNoLength) {
  EntRecord* e = leaderText("A\x1c" "n\x1c" "nC");
  std::vector<Stroke> strokes = draw(e);
  // Accepts no underline as well as one of no length; what must not appear is one with an extent.
  for (const auto& u : underlinesAt(strokes, 35.5)) EXPECT_NEAR(u.second - u.first, 0, kNear);
  // The empty line still takes up its pitch, so "C" is underlined two pitches down, 40 - 9 = 31.
  auto third = underlinesAt(strokes, 31);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_NEAR(third[0].second - third[0].first, 1.5, kNear);
}

TEST_F(LeaderDraw, ALeaderTextBeyond255BytesIsDrawnFromItsFirst255) {
  std::string text;
  for (int line = 0; line < 20; ++line) text += std::string(18, 'B') + "\x1c" "n";  // 20 bytes a line
  EntRecord* e = leaderText(text.c_str());
  int result = 0;
  std::vector<Stroke> strokes = draw(e, &result);
  EXPECT_EQ(result, 1);
  size_t underlines = 0;
  for (int k = 1; k <= 20; ++k) underlines += underlinesAt(strokes, 40 - 4.5 * k).size();
  EXPECT_EQ(underlines, 12u) << "12 breaks within 255 bytes, then 15 bytes of line 13";
}

// ---------------------------------------------------------------- TrueType
class TrueTypeLeader : public LeaderDraw {
 protected:
  void SetUp() override {
    // The font folder is made before the base fixture starts and dropped after the base is torn
    // down, so it outlasts everything in between. The optional member makes that order possible.
    fonts_.emplace("ttleader", std::vector<int>{0x8281});
    LeaderDraw::SetUp();
    ASSERT_EQ(sysFontFileStart(), 1);
    // Looked up after the font files are started. The index is narrowed to a byte because the
    // entity stores it in one.
    font_ = static_cast<uint8_t>(sysFontGetIndex(rktest::tinyFontFamily()));
    ASSERT_NE(font_, 0);
  }
  void TearDown() override {
    sysFontFileClose();
    LeaderDraw::TearDown();
    fonts_.reset();
  }
  std::optional<SquareFontFolder> fonts_;
  uint8_t font_ = 0;
};

TEST_F(TrueTypeLeader, TheShelfIsAsLongAsTheTextWhateverPoint3Holds) {
  DrawWindowRecord* w = drawingWindow(200, 200, &id);  // Windows fonts are measured on a window's device
  db = sysDbGetCtrlPtr(id);
  db->environment.textBoxMode = 2;
  // Point 3 lies far to the right, at x = 100. A shelf drawn to the stored point would end there
  // instead of at 30 + width.
  EntRecord* e = leaderText("abab", {100, 40});
  byte(e, 0, 0, font_);
  StrAttr s{};
  ASSERT_EQ(sysDbGetStrAttr(e, &s), 1);
  double height = 0, width = 0;
  openCall(w);  // measured on the device it is drawn on
  sysCalcTextVolume(id, &height, &width, nullptr, &s, 1, 1, 0);
  closeAndRead();
  // The text that came with the string attributes is released here, once the measurement has used
  // it.
  sysKrnlGlobalFreePtr(s.text);
  // Guards the comparison below: with a width of 0 a leader without any shelf would match.
  ASSERT_GT(width, 1.0);
  std::vector<Stroke> strokes = draw(e, nullptr, w);
  size_t leaders = 0;
  for (const Stroke& st : strokes) {
    if (st.text || st.points.size() != 3) continue;
    ++leaders;
    EXPECT_NEAR(st.points[2].x, 30 + width, kNear) << "as far as the measured text";
    EXPECT_NEAR(st.points[2].y, 40, kNear);
  }
  EXPECT_EQ(leaders, 1u);
}

TEST_F(TrueTypeLeader, AMeasurementOnAPrintDeviceLeavesThePaperScaleAlone) {
  DrawWindowRecord* w = nullptr;
  HDC dc = outputOnWindow(&w, 400, 2.0);
  EntRecord* e = leaderText("ab\x1c" "nab");
  byte(e, 0, 0, font_);
  // A paper scale as a damaged file may bring it: its index above the list.
  EnvPScale odd{200, "1/2", 2.0};
  db->environment.pScale = odd;
  // The scale is set once, before both rounds, so the second round also relies on the first having
  // left it alone. The protected bit is set in the second round and stays until after the loop.
  for (bool protect : {false, true}) {
    SCOPED_TRACE(protect ? "write-protected drawing" : "a scale that cannot be stored back");
    if (protect) db->status |= kDbStatusProtected;
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPrint, w, nullptr, nullptr, nullptr), kVgdiOpened);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), db, e, nullptr), 1);
    sysVgdiEndGdiCall();
    EXPECT_EQ(db->environment.pScale.index, 200);
    EXPECT_STREQ(db->environment.pScale.text, "1/2");
    EXPECT_EQ(db->environment.pScale.factor, 2.0);
  }
  db->status &= static_cast<uint8_t>(~kDbStatusProtected);
  DeleteDC(dc);
}

// ---------------------------------------------------------------- splitting
TEST(LtexText, SplitsAfterTheFirstLineBreak) {
  struct Case {
    const char* why;
    std::string text;
    uint16_t breaks;
    std::string first;
    std::string whole;
  };
  // With the two-byte character 0x82 0xA0 behind them these make 256 bytes. A cut at 255 would
  // keep only the lead byte, so the text ends before the character, at 254.
  const std::string aa(254, 'a');
  // The literals are split after \x1c because a hex escape takes in every hex digit that follows;
  // joined to the "c" of one pair it would become a different escape.
  const Case cases[] = {
      {"empty", "", 0, "", ""},
      {"no break: no first line", "abc", 0, "", "abc"},
      {"one break", "ab\x1c" "ncd", 1, "ab\x1c" "n", "ab\x1c" "ncd"},
      {"two breaks", "a\x1c" "nb\x1c" "nc", 2, "a\x1c" "n", "a\x1c" "nb\x1c" "nc"},
      {"other pairs stay in the line", "\x1c" "u1\x1c" "l2\x1c" "c\x1c" "nx", 1, "\x1c" "u1\x1c" "l2\x1c" "c\x1c" "n",
       "\x1c" "u1\x1c" "l2\x1c" "c\x1c" "nx"},
      {"a pair is one unit: 0x1C 0x1C n is no break", "\x1c\x1c" "n", 0, "", "\x1c\x1c" "n"},
      {"at most 255 bytes, cut between characters", aa + "\x82\xA0" + "zz", 0, "", aa},
      {"a break beyond the cut counts not", std::string(260, 'b') + "\x1c" "n", 0, "", std::string(255, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    char first[kRkLtexTextSize], whole[kRkLtexTextSize];
    // Filled so that an output left untouched cannot pass for an empty string.
    std::memset(first, 'X', sizeof first);
    std::memset(whole, 'X', sizeof whole);
    EXPECT_EQ(dbSplitLtexText(c.text.c_str(), first, whole), c.breaks);
    EXPECT_EQ(std::string(first), c.first);
    EXPECT_EQ(std::string(whole), c.whole);
  }
}

}  // namespace
