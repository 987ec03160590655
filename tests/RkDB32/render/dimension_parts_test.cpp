// The two parts of dimensions and leaders (lines in the first attribute
// set, the text in the second) under the blank filter and in the passes of
// a pen-sorted plot, and dimensions under the figure cursor: the drag of
// their points by value kind and the text re-placed by the kind's standard
// placement.
#include <cstring>
#include <optional>

#include "RkEnti32/dimension_geometry.h"
#include "annotation_fixture.h"
#include "square_stroke_font.h"

namespace {

using namespace annottest;

class AnnotationParts : public AnnotationTest {
 protected:
  // A horizontal dimension whose line runs from (20, 50) to (120, 50), with the text at its middle
  // (70, 50), both extension lines on and the marks inside. Mode 4 or 5 in leader moves the text
  // beyond an end.
  EntRecord* linear(uint8_t leader = 0, const char* text = "100") {
    EntRecord* e = make(kEntDiml, text);
    points(e, {{20, 80}, {120, 80}, {20, 60}, {120, 60}, {20, 50}, {120, 50}, {20, 78}, {120, 78}, {20, 48},
               {120, 48}, {70, 50}, {120, 50}, {125, 50}});
    real(e, 10, 3);
    real(e, 11, 3);
    byte(e, 0, 3, 0x0E);
    byte(e, 1, 3, leader);
    byte(e, 2, 0, kRkMarkArrow);
    byte(e, 2, 1, kRkMarkArrow);
    return e;
  }
  // Text point and bend share (75, 50), outside the circle of radius 10. Value kind 11 measures
  // from the arc point.
  EntRecord* radius(const char* text = "100") {
    EntRecord* e = make(kEntDimr, text);
    points(e, {{50, 50}, {60, 50}, {75, 50}, {75, 50}});
    real(e, 7, 3);
    byte(e, 0, 3, 0x08);
    byte(e, 1, 0, 11);
    byte(e, 2, 0, kRkMarkArrow);
    return e;
  }
  // The mark kind of a balloon sits in integer 1, byte 0, where the dimensions keep their value
  // kind, and its mark length is real 8.
  EntRecord* balloon(const char* text = "100") {
    EntRecord* e = make(kEntBaln, text);
    points(e, {{80, 50}, {50, 50}});
    real(e, 7, 20);
    real(e, 8, 3);
    byte(e, 1, 0, kRkMarkArrow);
    return e;
  }
  EntRecord* leaderText(const char* text = "100") {
    EntRecord* e = make(kEntLtex, text);
    points(e, {{10, 10}, {30, 40}, {60, 40}});
    real(e, 7, 3);
    byte(e, 1, 0, kRkMarkArrow);
    return e;
  }
  EntRecord* marker(const char* text = "100") {
    EntRecord* e = make(kEntMakr, text);
    point(e, 1, {50, 50});
    real(e, 7, 20);
    return e;
  }
  EntRecord* jogged(const char* text = "100") {
    EntRecord* e = make(kEntDimb, text);
    points(e, {{40, 40}, {50, 50}, {60, 50}, {65, 55}, {75, 55}});
    real(e, 7, 3);
    byte(e, 2, 0, kRkMarkArrow);
    return e;
  }
  // Makes new entities on every call, one for each builder above, with the same text in all of
  // them.
  std::vector<EntRecord*> everyKind(const char* text = "100") {
    return {linear(0, text), radius(text), jogged(text), balloon(text), leaderText(text), marker(text)};
  }
};

TEST_F(AnnotationParts, AHiddenPartLeavesTheOtherDrawn) {
  for (EntRecord* e : everyKind()) {
    SCOPED_TRACE(int(e->kind));
    std::vector<Stroke> whole = draw(e);
    // Both parts have to be there to begin with, otherwise the comparisons below would hold with
    // nothing drawn.
    ASSERT_GT(count(whole, false), 0u);
    ASSERT_GT(count(whole, true), 0u);
    // The pen table counts from 0, so pen 1 is entry 0.
    db->blank.pens[0] = 0;  // pen 1, the lines' set
    std::vector<Stroke> textOnly = draw(e);
    EXPECT_EQ(count(textOnly, false), 0u);
    EXPECT_EQ(count(textOnly, true), count(whole, true));
    // Pen 1 is shown again before pen 2 is hidden, so that one part at a time is missing.
    db->blank.pens[0] = 1;
    db->blank.pens[1] = 0;  // pen 2, the text's set
    std::vector<Stroke> linesOnly = draw(e);
    EXPECT_EQ(count(linesOnly, true), 0u);
    EXPECT_EQ(count(linesOnly, false), count(whole, false));
    db->blank.pens[1] = 1;
  }
}

TEST_F(AnnotationParts, ATextBeyondTheLineMovesThereAlsoWhenTheLinesAreHidden) {
  // Leader mode 4 places the text at end 2, (120, 50), although its stored position is (70, 50).
  EntRecord* e = linear(4);
  db->blank.pens[0] = 0;
  // If no text were drawn, the limits would stay at 1e9 and -1e9 and their middle would be 0,
  // which fails the check against 120.
  double low = 1e9, high = -1e9;
  for (const Stroke& s : draw(e)) {
    for (const Vector& p : s.points) low = std::min(low, p.x), high = std::max(high, p.x);
  }
  EXPECT_NEAR((low + high) / 2, 120, kNear) << "at end 2, as with the lines drawn";
  db->blank.pens[0] = 1;
}

TEST_F(AnnotationParts, APenSortedPlotDrawsEachPartInThePassOfItsPen) {
  SquareFontFolder fonts("annotpass", {0x8250});  // the full-width one as a square
  ASSERT_EQ(sysFontFileStart(), 1);
  DrawWindowRecord* w = nullptr;
  HDC dc = outputOnWindow(&w, 400, 2.0);
  db->environment.textBoxMode = 1;  // glyphs everywhere
  // Both entities are made and checked first, then hidden by the virtual flag. The second loop
  // uncovers one at a time, so every plot holds the strokes of a single kind.
  for (EntRecord* e : {jogged("\x82\x50"), balloon("\x82\x50")}) {
    SCOPED_TRACE(int(e->kind));
    std::vector<Stroke> once = draw(e);
    size_t lines = count(once, false), texts = count(once, true);
    ASSERT_GT(lines, 0u);
    ASSERT_GT(texts, 0u);
    e->flags |= kEntFlagVirtual;  // kept out of the plot while the other kind is plotted
  }
  // On the plot every pass draws in its pen's colour; the sheet's frame, on
  // the paper's edge, is left aside.
  auto onEdge = [](const GdiOp& op) {
    // An operation belongs to the frame when all its points lie on the edge; one that merely
    // touches the edge is kept.
    return std::all_of(op.points.begin(), op.points.end(),
                       [](const POINT& p) { return p.x <= 1 || p.x >= 399 || p.y <= 1 || p.y >= 398; });
  };
  // The walk ends at lastUsed and does not rely on a null link after it.
  for (EntRecord* e = db->entities.first; e; e = e == db->entities.lastUsed ? nullptr : e->next) {
    if (e->kind != kEntDimb && e->kind != kEntBaln) continue;
    SCOPED_TRACE(int(e->kind));
    e->flags &= static_cast<uint16_t>(~kEntFlagVirtual);
    std::vector<Stroke> once = draw(e);
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiOpened);
    // Drops what opening the plot may have recorded, so that just the operations of the sorted
    // plot are counted.
    rk::wintest::clearRecordedOps(dc);
    EXPECT_EQ(sysDbPenSortOnlyPlot(db, reinterpret_cast<HWND>(w), 1, nullptr), 1);
    std::vector<COLORREF> colours;
    for (const GdiOp& op : rk::wintest::recordedOps(dc)) {
      // A polygon shows its colour through the brush, other operations through the pen.
      if (!onEdge(op)) colours.push_back(op.kind == GdiOp::Kind::kPolygon ? op.brush : op.pen.lopnColor);
    }
    sysVgdiEndGdiCall();
    size_t lines = count(once, false), texts = count(once, true);
    // One operation is expected per stroke. A part drawn in both passes would make the total
    // larger than the strokes counted before the plot.
    ASSERT_EQ(colours.size(), lines + texts) << "each part drawn once, in one pass";
    // The first operations are the lines and the rest the text, with one colour in either group.
    // This fixes the order of the passes as well as their content.
    EXPECT_TRUE(std::all_of(colours.begin(), colours.begin() + lines, [&](COLORREF c) { return c == colours[0]; }));
    EXPECT_TRUE(std::all_of(colours.begin() + lines, colours.end(), [&](COLORREF c) { return c == colours.back(); }));
    EXPECT_NE(colours.front(), colours.back()) << "the lines in pass 1, the text in pass 2";
    // Hidden again, so the next kind is plotted alone.
    e->flags |= kEntFlagVirtual;
  }
  sysFontFileClose();
  DeleteDC(dc);
}

// ---------------------------------------------------------------- drag
struct DragRow {
  const char* why;
  uint8_t valueKind;
  int count;
  std::vector<Vector> expected;  // from point k = (10 k, 5), scaled 2 about the origin
};

TEST_F(AnnotationParts, DraggedPointsScaleByTheirValueKind) {
  // In the first row point 5 stays 20 from point 3: 60 + (50 - 30) = 80, not 100. Point 11 is the
  // middle of points 5 and 6, (80 + 100) / 2 = 90, point 13 keeps its 20 from it, and point 14 is
  // one unit further. In the angular row both ends lie in the same direction from the centre at x
  // = 20, so the text goes to the opposite side at the distance of point 4: 20 - 60 = -40.
  const DragRow rows[] = {
      {"linear: the gaps kept, the text at the middle, the bend after it", 0, 14,
       {{20, 10}, {40, 10}, {60, 10}, {80, 10}, {80, 10}, {100, 10}, {80, 10}, {100, 10}, {120, 10}, {140, 10},
        {90, 10}, {240, 10}, {110, 10}, {111, 10}}},
      {"linear, text at end 2", 3, 14,
       {{20, 10}, {40, 10}, {60, 10}, {80, 10}, {80, 10}, {100, 10}, {80, 10}, {100, 10}, {120, 10}, {140, 10},
        {100, 10}, {240, 10}, {120, 10}, {121, 10}}},
      {"one-sided", 5, 9, {{20, 10}, {40, 10}, {60, 10}, {80, 10}, {90, 10}, {80, 10}, {110, 10}, {160, 10}, {120, 10}}},
      {"mould", 7, 9, {{20, 10}, {40, 10}, {60, 10}, {80, 10}, {90, 10}, {80, 10}, {110, 10}, {160, 10}, {130, 10}}},
      {"angular", 8, 12,
       {{20, 10}, {40, 10}, {60, 10}, {80, 10}, {100, 10}, {80, 10}, {100, 10}, {120, 10}, {140, 10}, {-40, 10},
        {-30, 10}, {-29, 10}}},
      {"radius", 10, 5, {{20, 10}, {40, 10}, {60, 10}, {70, 10}, {71, 10}}},
      {"jogged radius", 12, 5, {{20, 10}, {40, 10}, {60, 10}, {80, 10}, {100, 10}}},
      {"chamfer", 14, 6, {{20, 10}, {40, 10}, {60, 10}, {80, 10}, {90, 10}, {91, 10}}},
      {"a value kind without a rule is not scaled", 200, 5, {{10, 5}, {20, 5}, {30, 5}, {40, 5}, {50, 5}}},
  };
  // The last two values are the turn and the scale. Without a shift, a fully scaled point k lands
  // on (20 k, 10).
  DragCurData drag{1, {0, 0, 0, 0, 0.0, 2.0}};
  ASSERT_EQ(sysDbSetDragCurData(&drag), 1);
  for (const DragRow& r : rows) {
    SCOPED_TRACE(r.why);
    Vector p[kRkDimnPoints];
    for (int k = 0; k < kRkDimnPoints; ++k) p[k] = {10.0 * (k + 1), 5};
    dbDragDimnPoints(r.valueKind, p, r.count);
    ASSERT_EQ(r.expected.size(), static_cast<size_t>(r.count));
    for (int k = 0; k < r.count; ++k) {
      EXPECT_NEAR(p[k].x, r.expected[k].x, 1e-9) << "point " << k + 1;
      EXPECT_NEAR(p[k].y, r.expected[k].y, 1e-9) << "point " << k + 1;
    }
    // Slots past the count belong to the caller and must come back as they were.
    for (int k = r.count; k < kRkDimnPoints; ++k) EXPECT_EQ(p[k].x, 10.0 * (k + 1)) << "beyond the count";
  }
  // Moved and turned: every point, the direction point put back one unit from the bend.
  DragCurData turn{1, {0, 0, 10, 0, M_PI / 2, 1.0}};
  ASSERT_EQ(sysDbSetDragCurData(&turn), 1);
  Vector p[kRkDimnPoints];
  for (int k = 0; k < kRkDimnPoints; ++k) p[k] = {10.0 * (k + 1), 5};
  // Turning (10 k, 5) by 90 degrees gives (-5, 10 k), and the shift by 10 makes it (5, 10 k).
  // Point 5 would land on (5, 50), but as a direction point it is put at (5, 41), one unit from
  // the bend at (5, 40).
  dbDragDimnPoints(10, p, 5);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(p[k].x, 5, 1e-9);
    EXPECT_NEAR(p[k].y, 10.0 * (k + 1), 1e-9);
  }
  EXPECT_NEAR(p[4].x, 5, 1e-9);
  EXPECT_NEAR(p[4].y, 41, 1e-9);
}

// The text's box drawn while dragging, against the standard placement of
// its kind on the dragged points.
TEST_F(AnnotationParts, ADraggedTextTakesItsKindsStandardPlacement) {
  struct Case {
    const char* why;
    uint8_t kind;
  };
  for (const Case& c : {Case{"linear", kEntDiml}, Case{"radius", kEntDimr}}) {
    SCOPED_TRACE(c.why);
    EntRecord* e = c.kind == kEntDiml ? linear() : radius();
    real(e, 5, 7);  // a stored offset the placement replaces
    byte(e, 0, 1, 1);
    Vector moved[kRkDimnPoints] = {};
    StrAttr text{};
    DimnAttr a{};
    uint8_t vk = 0;
    // Read before the drag is set below; the shift is then added by hand, which gives the expected
    // placement its own input.
    ASSERT_EQ(c.kind == kEntDiml ? dbGetDimlGeom(db, e, &vk, moved, &text, &a)
                                 : dbGetDimrGeom(db, e, &vk, moved, &text, &a),
              1);
    for (Vector& v : moved) v.x += 5;
    double h = 0, v = 0, height = 0, width = 0;
    sysCalcTextVolume(id, &height, &width, nullptr, &text, 1, 1, 0);
    uint8_t code = c.kind == kEntDiml ? sysFgclcDimlTextStandard(id, vk, &h, &v, moved, &a.term, 0, &text, width)
                                      : sysFgclcDimrTextStandard(id, vk, &h, &v, moved, 0);
    // The reader hands over the text's memory. It is released after the placement functions, which
    // still take the text.
    sysKrnlGlobalFreePtr(text.text);
    // The text position is point 11 of the linear kind and point 3 of the radius kind.
    Vector at = moved[c.kind == kEntDiml ? 10 : 2];
    Vector ref{at.x + h, at.y + v};
    // Codes 1 to 9 count up a column first, then go on to the next column. Code 5 gives column 1
    // and row 1, the centre, so the box starts half a width left of and half a height below the
    // reference point.
    int column = (code - 1) / 3, row = (code - 1) % 3;
    double x0 = ref.x - width * column / 2, y0 = ref.y - height * row / 2;
    DragCurData drag{1, {0, 0, 5, 0, 0.0, 1.0}};
    ASSERT_EQ(sysDbSetDragCurData(&drag), 1);
    std::vector<Stroke> strokes = draw(e);
    // The drag is global state, so it is put back right after the drawing it was meant for.
    sysDbSetDefDragCurData();
    double lowX = 1e9, highX = -1e9, lowY = 1e9, highY = -1e9;
    for (const Stroke& s : strokes) {
      if (!s.text) continue;
      for (const Vector& p : s.points) {
        lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
        lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
      }
    }
    EXPECT_NEAR(lowX, x0, kNear);
    EXPECT_NEAR(highX, x0 + width, kNear);
    EXPECT_NEAR(lowY, y0, kNear);
    EXPECT_NEAR(highY, y0 + height, kNear);
    EXPECT_GT(std::fabs(lowY - (at.y + 7)), 1.0) << "not where the stored offset put it";
  }
}

}  // namespace
