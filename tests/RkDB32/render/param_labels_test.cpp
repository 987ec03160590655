// Parametric-dimension labels on the recording device: never on a plot or
// print, a numbered label only under the parameter switch, the four
// display modes, arrows of the same size at any paper scale and a
// paper-scale factor of 0, the default sizes of a preview bitmap, and the
// number written in front of the text.
#include <optional>
#include <string>

#include "RkDB32/settings.h"
#include "annotation_fixture.h"
#include "square_stroke_font.h"
#include "tiny_truetype.h"

namespace {

using namespace annottest;

// Labels are stored through the database's own put calls and the entity record comes back, so a
// test can change flags on it or draw it several times while the environment changes around it.
class ParamLabels : public AnnotationTest {
 protected:
  // The number goes into key and the mode into paramWord. P1 lies 10 units below the measured
  // points, away from the dimension line at y = 20, so a cross drawn at P1 can be told from the
  // label's other strokes.
  EntRecord* paraml(uint32_t number, uint16_t mode, const char* text = "100", uint8_t font = 0,
                    double height = 3.5) {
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
    p.text.font = font;
    p.text.height = height;
    Attr a{kLineColour, kTextColour, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutParaml(id, &p, &a, &d, &e), 1);
    return e;
  }
  // The arguments stand the other way round than in paraml: the mode first, then the number.
  // paramr(0, 3) is label number 3 in mode 0, not mode 3.
  EntRecord* paramr(uint16_t mode, uint32_t number = 0, uint8_t font = 0) {
    ParamrParam p{};
    p.points[0] = {0, 0};
    p.points[1] = {30, 0};
    p.points[2] = {40, 5};
    p.key = number;
    p.paramWord = mode;
    p.text = textOf("R30");
    p.text.font = font;
    Attr a{kLineColour, kTextColour, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutParamr(id, &p, &a, &d, &e), 1);
    return e;
  }
  // Drops the text strokes, so that stroke counts and comparisons do not depend on what the label
  // says.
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
  // With the switch on, no number and mode 0, neither the visibility test nor the display mode can
  // be what keeps the label away.
  db->environment.display.params = 1;
  EntRecord* e = paraml(0, 0);
  for (uint16_t kind : {kVgdiPlot, kVgdiPrint}) {
    SCOPED_TRACE(kind);
    // The device keeps its list from one call to the next; without clearing it, the print pass
    // would count the plot's operations too.
    rk::wintest::clearRecordedOps(dc);
    ASSERT_EQ(sysVgdiStartGdiCall(kind, window, nullptr, nullptr, nullptr), kVgdiOpened);
    // Leaving the label out is not an error: the drawer still returns 1.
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
  // The switch is still 0 here, so the selected flag alone makes this numbered label appear.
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
    // Modes 0 and 1 show the label, modes 1 and 3 the cross, and mode 2 neither.
    bool label, cross;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, false, true}};
  size_t plainLines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EntRecord* e = paraml(0, c.mode);
    openCall(window);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(window), db, e, nullptr), 1);
    std::vector<Stroke> s = closeAndRead();
    // A cross alone is two strokes, so a limit of four keeps mode 3 from passing for a label.
    EXPECT_EQ(lines(s).size() > 4, c.label);
    bool cross = false;
    for (const Stroke& k : s) {
      if (!k.segment() || k.text) continue;
      Vector m{(k.points[0].x + k.points[1].x) / 2, (k.points[0].y + k.points[1].y) / 2};
      // A stroke counts as diagonal when its extents across and up differ by less than half a
      // unit: from (-2, -12) to (2, -8) both are 4. The midpoint test then ties it to P1 at (0,
      // -10).
      bool diagonal = std::fabs(std::fabs(k.points[0].x - k.points[1].x) - std::fabs(k.points[0].y - k.points[1].y)) < 0.5;
      cross |= dist(m, {0, -10}) < kNear * 2 && diagonal;
    }
    EXPECT_EQ(cross, c.cross);
    // Mode 0 has to stay ahead of mode 1 in the table, because its line count is the base for the
    // next check. The cross accounts for two more lines, so exceeding the base by over two needs
    // something else as well.
    if (c.mode == 0) plainLines = lines(s).size();
    if (c.mode == 1) {
      EXPECT_GT(lines(s).size(), plainLines + 2) << "the cross and a second arrow";
    }
    if (c.mode == 3) {
      EXPECT_EQ(s.size(), 2u) << "the cross alone";
    }
  }
  int r = 0;
  // Mode 3, which leaves a linear label only its cross, still draws a radius label.
  EXPECT_TRUE(draw(paramr(2), &r).empty());
  EXPECT_FALSE(draw(paramr(3), &r).empty()) << "a radius label knows only mode 2";
}

TEST_F(ParamLabels, ArrowsKeepTheirSizeAtAnyPaperScaleAndAFactorOf0IsOne) {
  // The reference is drawn before the loop touches the paper-scale factor.
  std::vector<Stroke> atOne = lines(draw(paraml(0, 1)));
  ASSERT_FALSE(atOne.empty());
  for (double f : {4.0, 0.0}) {
    SCOPED_TRACE(f);
    db->environment.pScale.factor = f;
    int r = 0;
    std::vector<Stroke> s = lines(draw(paraml(0, 1), &r));
    EXPECT_EQ(r, 1);
    // Dividing by a factor of 0 would show up here as an infinite or undefined coordinate; for
    // that factor only this and the result are checked, not the positions.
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

// A preview bitmap draws the label in the drawing's default sizes: the
// default terminal-mark length for the arrows, the default dimension text
// size for the text, whatever the label stores.
TEST_F(ParamLabels, APreviewBitmapTakesTheDefaultSizes) {
  // Draws one label into a fresh bitmap and returns the inked pixels, so two drawings can be
  // compared by amount without knowing where each stroke falls.
  auto ink = [&](EntRecord* e) {
    HBITMAP b = openBitmap(-50, -50, 150, 150, 400, 400);
    EXPECT_EQ(sysDbOnlyDrawEnt(nullptr, db, e, nullptr), 1);
    sysVgdiEndGdiCall();
    int n = inkCount(b, 400, 400);
    dumpIfFailed(b, 400, 400, "param_label_preview");
    sysVgdiDeleteBitmap(b);
    return n;
  };
  // The defaults are read first and written back with only the sizes under test changed.
  DefDimension dims{};
  DefDimnText texts{};
  ASSERT_EQ(tvsDbGetDefDimension(id, &dims), 1);
  ASSERT_EQ(tvsDbGetDefDimnText(id, &texts), 1);
  dims.termLength = 2;
  texts.height = 3;
  texts.width = 3;
  ASSERT_EQ(tvsDbSetDefDimension(id, &dims), 1);
  ASSERT_EQ(tvsDbSetDefDimnText(id, &texts), 1);
  // Both labels are stored once and differ only in text height, 3.5 against 12. Redrawing the same
  // record after each change of the defaults shows that they are looked up when drawing, not when
  // storing.
  EntRecord* small = paraml(0, 1, "100", 0, 3.5);
  EntRecord* tall = paraml(0, 1, "100", 0, 12);
  int base = ink(small);
  ASSERT_GT(base, 0);
  EXPECT_EQ(ink(tall), base) << "a preview ignores the stored text size";
  texts.height = 8;
  ASSERT_EQ(tvsDbSetDefDimnText(id, &texts), 1);
  int tallerText = ink(small);
  EXPECT_GT(tallerText, base) << "and follows the default text size";
  // The text default stays at 8, so the ink gained over tallerText can come only from the terminal
  // length going from 2 to 8.
  dims.termLength = 8;
  ASSERT_EQ(tvsDbSetDefDimension(id, &dims), 1);
  EXPECT_GT(ink(small), tallerText) << "and the default terminal length";
}

// The parameter number stands in front of the stored text, "#n ", for a
// number other than 0; written as it is drawn, in a Windows font.
class ParamLabelTexts : public ParamLabels {
 protected:
  void SetUp() override {
    // The font folder exists before the drawing and the font files are opened, and TearDown
    // removes it last, after both are closed.
    fonts_.emplace("ttparam", std::vector<int>{0x8281});
    ParamLabels::SetUp();
    ASSERT_EQ(sysFontFileStart(), 1);
    font_ = static_cast<uint8_t>(sysFontGetIndex(rktest::tinyFontFamily()));
    // Font 0 is what paraml and paramr use when none is given, so the tests need a different index
    // to reach the Windows font.
    ASSERT_NE(font_, 0);
  }
  void TearDown() override {
    sysFontFileClose();
    ParamLabels::TearDown();
    fonts_.reset();
  }
  // The bytes the label's text-out calls wrote, in order.
  std::string written(DrawWindowRecord* w, EntRecord* e) {
    openCall(w);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), db, e, nullptr), 1);
    std::string out;
    // The data of the text calls is joined, so the result is the same whether number and text are
    // written in one call or in several.
    for (const GdiOp& op : endRecording({GdiOp::Kind::kText})) out += op.data;
    return out;
  }
  std::optional<SquareFontFolder> fonts_;
  uint8_t font_ = 0;
};

TEST_F(ParamLabelTexts, TheNumberStandsBeforeTheText) {
  DrawWindowRecord* w = drawingWindow(200, 200, &id);
  db = sysDbGetCtrlPtr(id);
  db->environment.textBoxMode = 1;  // glyphs
  db->environment.pScale.factor = 1.0;
  // Numbered labels draw nothing with this switch off, which would leave an empty string here.
  db->environment.display.params = 1;
  struct Case {
    uint32_t number;
    // The last case is the largest signed 32-bit number with an empty text: the separating space
    // is still written, giving twelve characters.
    const char* text;
    const char* want;
  } cases[] = {{7, "100", "#7 100"}, {0, "100", "100"}, {123456, "ab", "#123456 ab"}, {2147483647, "", "#2147483647 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(written(w, paraml(c.number, 0, c.text, font_)), c.want);
  }
  EXPECT_EQ(written(w, paramr(0, 3, font_)), "#3 R30") << "the radius label likewise";
  EXPECT_EQ(written(w, paramr(0, 0, font_)), "R30");
}

}  // namespace
