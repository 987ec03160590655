// Parametric-dimension labels on the recording device: never on a plot or
// print, a numbered label only under the parameter switch, the four
// display modes, arrows of the same size at any paper scale and a
// paper-scale factor of 0.
#include "annotation_fixture.h"

namespace {

using namespace annottest;

class ParamLabels : public AnnotationTest {
 protected:
  EntRecord* paraml(uint32_t number, uint16_t mode, const char* text = "100") {
    ParamlParam p{};
    p.points[0] = {0, -10};   // P1, the parameter's reference point
    p.points[1] = {0, 0};     // P2, P3 the measured points
    p.points[2] = {50, 0};
    p.points[3] = {0, 20};    // P4, P5 the dimension line
    p.points[4] = {50, 20};
    p.points[5] = {25, 22};   // P6 the text
    p.key = number;
    p.paramWord = mode;
    p.text = textOf(text);
    Attr a{kLineColour, kTextColour, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutParaml(id, &p, &a, &d, &e), 1);
    return e;
  }
  EntRecord* paramr(uint16_t mode) {
    ParamrParam p{};
    p.points[0] = {0, 0};
    p.points[1] = {30, 0};
    p.points[2] = {40, 5};
    p.paramWord = mode;
    p.text = textOf("R30");
    Attr a{kLineColour, kTextColour, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutParamr(id, &p, &a, &d, &e), 1);
    return e;
  }
  static std::vector<Stroke> lines(const std::vector<Stroke>& strokes) {
    std::vector<Stroke> out;
    for (const Stroke& s : strokes)
      if (!s.text) out.push_back(s);
    return out;
  }
};

TEST_F(ParamLabels, NeverOnAPlotOrAPrint) {
  DrawWindowRecord* window = nullptr;
  HDC dc = outputOnWindow(&window, 400, 2.0);
  db->environment.display.params = 1;
  EntRecord* e = paraml(0, 0);
  for (uint16_t kind : {kVgdiPlot, kVgdiPrint}) {
    SCOPED_TRACE(kind);
    rk::wintest::clearRecordedOps(dc);
    ASSERT_EQ(sysVgdiStartGdiCall(kind, window, nullptr, nullptr, nullptr), kVgdiOpened);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(window), db, e, nullptr), 1);
    sysVgdiEndGdiCall();
    size_t drawn = 0;
    for (const GdiOp& op : rk::wintest::recordedOps(dc)) drawn += op.kind == GdiOp::Kind::kPolyline;
    EXPECT_EQ(drawn, 0u);
  }
  DeleteDC(dc);
}

TEST_F(ParamLabels, ANumberedLabelFollowsTheParameterSwitchAnUnnumberedOneDoesNot) {
  db->environment.display.params = 1;
  EXPECT_FALSE(draw(paraml(7, 0)).empty());
  db->environment.display.params = 0;
  EXPECT_TRUE(draw(paraml(7, 0)).empty());
  EXPECT_FALSE(draw(paraml(0, 0)).empty()) << "without a number there is no visibility test";
  EntRecord* selected = paraml(7, 0);
  selected->flags |= kEntFlagSelected;
  EXPECT_FALSE(draw(selected).empty()) << "a selected label shows";
}

TEST_F(ParamLabels, DisplayModesChooseLabelCrossOrNothing) {
  DrawWindowRecord* window = drawingWindow(200, 200, &id);
  db = sysDbGetCtrlPtr(id);
  db->environment.textBoxMode = 2;
  db->environment.pScale.factor = 1.0;
  struct Case {
    uint16_t mode;
    bool label, cross;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, false, true}};
  size_t plainLines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EntRecord* e = paraml(0, c.mode);
    openCall(window);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(window), db, e, nullptr), 1);
    std::vector<Stroke> s = closeAndRead();
    EXPECT_EQ(lines(s).size() > 4, c.label);
    bool cross = false;
    for (const Stroke& k : s) {
      if (!k.segment() || k.text) continue;
      Vector m{(k.points[0].x + k.points[1].x) / 2, (k.points[0].y + k.points[1].y) / 2};
      bool diagonal = std::fabs(std::fabs(k.points[0].x - k.points[1].x) - std::fabs(k.points[0].y - k.points[1].y)) < 0.5;
      cross |= dist(m, {0, -10}) < kNear * 2 && diagonal;
    }
    EXPECT_EQ(cross, c.cross);
    if (c.mode == 0) plainLines = lines(s).size();
    if (c.mode == 1) {
      EXPECT_GT(lines(s).size(), plainLines + 2) << "the cross and a second arrow";
    }
    if (c.mode == 3) {
      EXPECT_EQ(s.size(), 2u) << "the cross alone";
    }
  }
  int r = 0;
  EXPECT_TRUE(draw(paramr(2), &r).empty());
  EXPECT_FALSE(draw(paramr(3), &r).empty()) << "a radius label knows only mode 2";
}

TEST_F(ParamLabels, ArrowsKeepTheirSizeAtAnyPaperScaleAndAFactorOf0IsOne) {
  std::vector<Stroke> atOne = lines(draw(paraml(0, 1)));
  ASSERT_FALSE(atOne.empty());
  for (double f : {4.0, 0.0}) {
    SCOPED_TRACE(f);
    db->environment.pScale.factor = f;
    int r = 0;
    std::vector<Stroke> s = lines(draw(paraml(0, 1), &r));
    EXPECT_EQ(r, 1);
    for (const Stroke& k : s)
      for (const Vector& p : k.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    if (f == 4.0) {
      ASSERT_EQ(s.size(), atOne.size());
      for (size_t i = 0; i < s.size(); ++i)
        for (size_t k = 0; k < s[i].points.size() && k < atOne[i].points.size(); ++k)
          EXPECT_LT(dist(s[i].points[k], atOne[i].points[k]), kNear);
    }
  }
}

}  // namespace
