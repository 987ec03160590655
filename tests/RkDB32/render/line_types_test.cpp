// Line types: the line-type file's values (missing fields, the half-dash
// rule, unusable counts and pitches), registration and its refusals, and
// dashes, gaps and dots as drawn on a recording printer at 3 pixels per
// millimetre: the joined pattern, whole patterns on two-point lines, short
// lines solid, and the phase carried across a corner.
#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

class LineTypes : public RenderTest {};

void expectPattern(BYTE n, std::vector<double> elements, double pitch) {
  SCOPED_TRACE(testing::Message() << "line type " << int(n));
  LineFont f{};
  ASSERT_EQ(sysGdiGetLineFont(n, &f), 1);
  EXPECT_DOUBLE_EQ(f.pitch, pitch);
  ASSERT_EQ(f.count, elements.size());
  for (size_t i = 0; i < elements.size(); ++i) EXPECT_DOUBLE_EQ(f.elements[i], elements[i]) << i;
}

TEST_F(LineTypes, TheLineTypeFileGivesTheUserPatternsWithDefaultsForWhatIsUnusable) {
  settingsFile("LinFileName",
               "[UserLine]\n"
               "Line1=2 2.0 1.0 -1.0\n"
               "Line2=3 6.0 2.0\n"
               "Line3=0 3.0 1.0\n"
               "Line4=21 9.0 1.0\n"
               "Line5=3 0 1.0 -1.0 1.0\n"
               "Line6=3 -7.0 1.0 -1.0 1.0\n"
               "Line8=1 12.5 12.5\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(sysGdiRegistAllUserLineFont(), 1);
  std::string warnings = testing::internal::GetCapturedStderr();
  expectPattern(9, {0.5, -1.0, 0.5}, 2.0);   // ends in a gap: begins and ends with half the first dash
  expectPattern(10, {2.0, -1.0, 1.0}, 6.0);  // missing fields from the default
  expectPattern(11, {0.5, -2.0, 0.5}, 3.0);  // count 0: the default
  expectPattern(12, {3.0, -1.0, 1.0, -1.0, 3.0}, 9.0);  // count 21
  expectPattern(13, {2.5, -1.0, 1.0, -1.0, 1.0, -1.0, 2.5}, 10.0);  // pitch 0
  expectPattern(14, {2.5, -2.0, 2.5}, 7.0);                         // negative pitch
  expectPattern(15, {8.5, -2.0, 2.0, -2.0, 8.5}, 23.0);             // missing key
  expectPattern(16, {12.5}, 12.5);
  expectPattern(17, {1.0, -1.0, 1.0}, 3.0);  // extent lines, never from the file
  for (const char* key : {"Line3", "Line4", "Line5", "Line6"}) {
    EXPECT_NE(warnings.find(key), std::string::npos) << key << ": " << warnings;
  }
  EXPECT_EQ(warnings.find("Line1"), std::string::npos);
}

TEST_F(LineTypes, RegistrationRefusesWhatASlotCannotHold) {
  LineFont good{2, 4.0, {3.0, -1.0}};
  struct Row {
    const char* what;
    BYTE slot;
    LineFont font;
  } rows[] = {
      {"slot 0", 0, good},
      {"slot 18", 18, good},
      {"count 0", 9, {0, 4.0, {3.0}}},
      {"count 21", 9, {21, 4.0, {3.0}}},
      {"pitch 0", 9, {2, 0.0, {3.0, -1.0}}},
      {"pitch below 0", 9, {2, -4.0, {3.0, -1.0}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(sysGdiRegistLineFont(r.slot, &r.font), 0);
  }
  expectPattern(9, {30.0}, 30.0);  // unchanged: the default of "Line1"
  EXPECT_EQ(sysGdiRegistLineFont(9, &good), 1);
  expectPattern(9, {3.0, -1.0}, 4.0);
  EXPECT_EQ(sysGdiUnregistLineFont(9), 1);
  EXPECT_EQ(sysGdiUnregistLineFont(9), 0) << "not registered any more";
  expectPattern(9, {30.0}, 30.0);  // an unregistered type reads as the solid one
  LineFont out{};
  EXPECT_EQ(sysGdiGetLineFont(0, &out), 0);
  EXPECT_EQ(sysGdiGetLineFont(18, &out), 0);
  int line[] = {0, 0, 10, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(sysGdiShowLineType(dc, line, 18, RGB(0, 0, 0)), 0);
  DeleteDC(dc);
}

// Lines on a recording printer at 3 pixels per millimetre, y of the paper
// up: 43 x 21 whole millimetres, as the printer reports its paper.
class Dashes : public LineTypes {
 protected:
  void SetUp() override {
    LineTypes::SetUp();
    DrawingId id = 0;
    window = drawingWindow(64, 48, &id);
    rk::wintest::DeviceSetup setup;
    setup.width = 129;
    setup.height = 63;
    setup.recording = true;
    dc = outputJob(id, setup, 3.0);
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPrint, window, nullptr, nullptr, nullptr), kVgdiOpened);
  }
  void TearDown() override {
    sysVgdiEndGdiCall();
    DeleteDC(dc);
    LineTypes::TearDown();
  }
  // x of the dashes of a horizontal line at y = 10 mm (device row 33).
  std::vector<std::pair<int, int>> dashes() {
    std::vector<std::pair<int, int>> out;
    for (const GdiOp& op : rk::wintest::recordedOps(dc)) {
      EXPECT_EQ(op.kind, GdiOp::Kind::kPolyline);
      EXPECT_EQ(op.points.size(), 2u);
      if (op.points.size() == 2) out.push_back({op.points[0].x, op.points[1].x});
    }
    rk::wintest::clearRecordedOps(dc);
    return out;
  }
  DrawWindowRecord* window = nullptr;
  HDC dc = nullptr;
};

TEST_F(Dashes, APolylineStartsWithAHalfDashAndJoinsTheLastAndFirstDashes) {
  ASSERT_EQ(sysVgdiSetPen(1, 2), 1);
  Vector line[] = {{1, 10}, {11, 10}, {21, 10}};  // device x 3, 33, 63
  EXPECT_EQ(sysVgdiDrawPolyline(line, 3), 1);
  std::vector<std::pair<int, int>> p = dashes();
  std::vector<std::pair<int, int>> expected = {{3, 6}, {9, 15}, {18, 24}, {27, 33}, {36, 42}, {45, 51}, {54, 60}};
  ASSERT_GE(p.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(p[i], expected[i]) << "dash " << i;
  }
}

TEST_F(Dashes, ATwoPointLineFitsAWholeNumberOfPatternsOrIsSolidWhenShort) {
  ASSERT_EQ(sysVgdiSetPen(1, 2), 1);
  Vector longLine[] = {{1, 10}, {1 + 100.0 / 3, 10}};  // 100 pixels of a 9-pixel pattern
  EXPECT_EQ(sysVgdiDrawPolyline(longLine, 2), 1);
  std::vector<std::pair<int, int>> p = dashes();
  ASSERT_EQ(p.size(), 12u) << "11 patterns: a first half dash, ten joined dashes and a last half dash";
  EXPECT_EQ(p.front(), std::make_pair(3, 6));
  EXPECT_EQ(p.back().second, 103);
  for (size_t i = 1; i + 1 < p.size(); ++i) EXPECT_NEAR(p[i].second - p[i].first, 600.0 / 99, 1.0) << i;
  Vector shortLine[] = {{1, 10}, {3, 10}};  // 6 pixels
  EXPECT_EQ(sysVgdiDrawLine(&shortLine[0], &shortLine[1]), 1);
  EXPECT_EQ(dashes(), (std::vector<std::pair<int, int>>{{3, 9}})) << "shorter than one pattern: solid";
}

TEST_F(Dashes, ADotPatternSetsSinglePixelsInThePenColour) {
  LineFont dots{2, 2.0, {0.0, -2.0}};  // a dot every 6 pixels
  ASSERT_EQ(sysGdiRegistLineFont(9, &dots), 1);
  ASSERT_EQ(sysVgdiSetPen(2, 9), 1);
  Vector line[] = {{1, 10}, {11, 10}, {11, 5}};
  EXPECT_EQ(sysVgdiDrawPolyline(line, 3), 1);
  std::vector<int> xs;
  for (const GdiOp& op : rk::wintest::recordedOps(dc)) {
    ASSERT_EQ(op.kind, GdiOp::Kind::kPixel);
    EXPECT_EQ(op.color, RGB(255, 0, 0));
    if (op.points[0].y == 33) xs.push_back(op.points[0].x);
  }
  ASSERT_GE(xs.size(), 5u);
  EXPECT_EQ(std::vector<int>(xs.begin(), xs.begin() + 5), (std::vector<int>{3, 9, 15, 21, 27}));
  rk::wintest::clearRecordedOps(dc);
}

TEST_F(Dashes, ADashCutByACornerContinuesOnTheNextSegment) {
  ASSERT_EQ(sysVgdiSetPen(1, 2), 1);
  Vector line[] = {{1, 10}, {1 + 10.0 / 3, 10}, {1 + 10.0 / 3, 0}};  // 10 pixels right, then down
  EXPECT_EQ(sysVgdiDrawPolyline(line, 3), 1);
  std::vector<GdiOp> ops = rk::wintest::recordedOps(dc);
  rk::wintest::clearRecordedOps(dc);
  ASSERT_GE(ops.size(), 3u);
  EXPECT_EQ(ops[0].points[0].x, 3);
  EXPECT_EQ(ops[0].points[1].x, 6);
  EXPECT_EQ(ops[1].points[0].x, 9);
  EXPECT_EQ(ops[1].points[1].x, 13) << "the joined dash runs to the corner";
  POINT corner{13, 33};
  EXPECT_EQ(ops[2].points[0].x, corner.x);
  EXPECT_EQ(ops[2].points[0].y, corner.y) << "and goes on from it";
  int rest = ops[2].points[1].y - corner.y;
  EXPECT_GE(rest, 1);
  EXPECT_LE(rest, 2) << "with what is left of its 6 pixels";
}

TEST_F(LineTypes, ASampleStrokeUsesTheDcsOwnScaleAndLeavesTheCurrentTypeAlone) {
  rk::wintest::DeviceSetup setup;
  setup.width = 1260;  // 3 pixels per millimetre: 1260 / 420 and 945 / 315
  setup.height = 945;
  setup.recording = true;
  HDC dc = rk::wintest::createDeviceDc(setup);
  HGDIOBJ before = GetCurrentObject(dc, OBJ_PEN);
  int line[] = {0, 5, 30, 5};
  EXPECT_EQ(sysGdiShowLineType(dc, line, 2, RGB(0, 0, 255)), 1);
  std::vector<GdiOp> ops = rk::wintest::recordedOps(dc);
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(ops[0].points[0].x, 0);
  EXPECT_EQ(ops[0].points[1].x, 3) << "a 3-pixel first dash: not fitted to the stroke";
  EXPECT_EQ(ops[1].points[0].x, 6);
  EXPECT_EQ(ops[1].points[1].x, 12);
  EXPECT_EQ(ops[0].pen.lopnColor, RGB(0, 0, 255));
  EXPECT_EQ(ops[0].bkMode, TRANSPARENT);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), before) << "the DC's pen is put back";
  EXPECT_EQ(sysVgdiGetPenLineType(), 1);
  DeleteDC(dc);
}

}  // namespace
