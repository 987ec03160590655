// Drag images on the recording device: a selected entity in the selection
// colour, and a text file placed line by line (its lines stacked upwards
// from the placement point, long lines wrapped, tabs carried over the cut,
// double-byte characters kept whole, blank lines keeping their place).
#include "RkDB32/cursors.h"
#include "annotation_fixture.h"

namespace {

using namespace annottest;

// Runs the cursor drawing calls on a small recording window and judges them by the strokes that
// come back. SetUp fixes the database's text box mode, scale and text style, so that each line of
// text is recorded as a box of four strokes. A test sets the line length and tab with limits, then
// place draws a text at the origin and turns the strokes back into one Line per box. The order
// matters: limits changes the drawing's default text, which the next place draws with.
class Cursors : public AnnotationTest {
 protected:
  void SetUp() override {
    AnnotationTest::SetUp();
    window = drawingWindow(200, 200, &id);
    db = sysDbGetCtrlPtr(id);
    db->environment.textBoxMode = 2;
    db->environment.pScale.factor = 1.0;
    ASSERT_EQ(tvsDbGetDefStrAttr(id, kEntAtex, &style), 1);
    style.direction = {1, 0};
    style.refPosition = 1;
  }
  // Reads the default text before writing it back, so only the length and the tab change.
  void limits(uint8_t length, uint8_t tab) {
    DefText t{};
    ASSERT_EQ(tvsDbGetDefText(id, &t), 1);
    t.length = length;
    t.tab = tab;
    ASSERT_EQ(tvsDbSetDefText(id, &t), 1);
  }
  // The lines drawn (their boxes' lowest y and widths), from the top.
  struct Line {
    double y, width;
  };
  std::vector<Line> place(const char* text, int* result = nullptr) {
    openCall(window);
    Vector at{0, 0};
    int r = sysDbDrawTextFileCursor(reinterpret_cast<HWND>(window), text, &style, &at);
    if (result) *result = r;
    std::vector<Line> out;
    std::vector<Vector> pts;
    int n = 0;
    for (const Stroke& s : closeAndRead()) {
      for (const Vector& p : s.points) pts.push_back(p);
      // Four strokes make one box, so points gather until the fourth stroke closes it. A blank
      // line has no box and therefore yields no Line.
      if (++n % 4) continue;
      double lo = 1e300, xlo = 1e300, xhi = -1e300;
      for (const Vector& p : pts) lo = std::min(lo, p.y), xlo = std::min(xlo, p.x), xhi = std::max(xhi, p.x);
      out.push_back({lo, xhi - xlo});
      pts.clear();
    }
    // Index 0 is the top line whatever order the strokes came in.
    std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.y > b.y; });
    return out;
  }
  double pitch() const { return style.height + style.lineSpacing; }

  DrawWindowRecord* window = nullptr;
  StrAttr style{};
};

TEST_F(Cursors, ASelectedEntityDragsInTheSelectionColour) {
  LineParam l{{0, 0}, {10, 0}};
  Attr a{kLineColour, kTextColour, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutLine(id, &l, &a, &d, &e), 1);
  for (bool selected : {true, false}) {
    SCOPED_TRACE(selected);
    // Both passes use the same stored line, so the flag has to be cleared again for the second.
    e->flags = selected ? (e->flags | kEntFlagSelected) : (e->flags & ~kEntFlagSelected);
    openCall(window);
    EXPECT_EQ(sysDbDrawFigCursor(reinterpret_cast<HWND>(window), db, e), 1);
    auto ops = endRecording({GdiOp::Kind::kPolyline});
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].pen.lopnColor, sysGdiGetRGB(selected ? 25 : kLineColour));
  }
}

TEST_F(Cursors, TextFileLinesStackUpwardsFromThePlacementPoint) {
  limits(40, 4);
  style.lineSpacing = 0;  // lines of the full pitch: the block holds exactly three
  std::vector<Line> lines = place("AAA\r\nBBB\r\nCCC");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[0].y - lines[2].y, 2 * pitch(), kNear) << "the first line two pitches up";
  EXPECT_NEAR(lines[2].y, 0, kNear) << "the last line on the point";
}

TEST_F(Cursors, LinesAreCutAtTheMaximum) {
  limits(5, 4);
  // With a maximum of 5 and a tab of 4, ABC leaves room for two blanks and the other two move down
  // with the D. The last bytes of the double-byte text are split from the E because the hex escape
  // would otherwise take it in as a digit.
  struct Case {
    const char* why;
    const char* text;
    size_t lines;
  } cases[] = {
      {"a long line wraps", "ABCDEFGHIJ", 2},
      {"a tab across the maximum carries its blanks", "ABC\tD", 2},
      {"a double-byte character at the cut stays whole", "ABCD\x82\xA0" "E", 2},
      {"a blank line draws nothing", "A\r\n   \r\nB", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    int r = 0;
    std::vector<Line> lines = place(c.text, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(lines.size(), c.lines);
  }
  std::vector<Line> tab = place("ABC\tD");
  ASSERT_EQ(tab.size(), 2u);
  // Gives a second line of D alone to measure the carried blanks against.
  std::vector<Line> plain = place("ABCDE\r\nD");
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_GT(tab[1].width, plain[1].width) << "two blanks of the tab go before the D";
  std::vector<Line> gap = place("A\r\n\r\nB");
  ASSERT_EQ(gap.size(), 2u);
  EXPECT_NEAR(gap[0].y - gap[1].y, 2 * pitch(), kNear) << "the blank line keeps its place";
}

TEST_F(Cursors, AFileCursorWithoutADrawingFails) {
  Vector at{0, 0};
  // Style, point and text are valid here, so the 0 comes from the null window.
  EXPECT_EQ(sysDbDrawTextFileCursor(nullptr, "A", &style, &at), 0);
}

}  // namespace
