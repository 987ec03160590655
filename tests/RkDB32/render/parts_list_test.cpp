// Parts lists on the recording device: frame, separator and grid lines by
// rows and columns and the title's place, cell texts left, centred, right
// and spread, shrunk to fit, skipped off the view only on screen, and texts
// whose TABs and CRs run past the table.
#include <optional>

#include "RkDB32/parts_list.h"
#include "annotation_fixture.h"
#include "square_stroke_font.h"
#include "tiny_truetype.h"

namespace {

using namespace annottest;

// Title row and value row heights. A table of 4 rows is one title and three value rows, 10 + 3 x 8
// = 34 high.
constexpr double kHt = 10, kHr = 8;

// Tables are read back from their strokes: at() gives the positions of the lines, texts() the
// boxes of the cell texts, and the tests compare these with positions worked out from kHt, kHr and
// the column widths.
class PartsList : public AnnotationTest {
 protected:
  // A table at the origin, justified at its bottom-left corner.
  EntRecord* table(uint16_t rows, std::vector<PlstColInfo> columns, uint8_t flags, const char* text = nullptr,
                   uint8_t titleAtBottom = 0, Vector base = {0, 0}) {
    PlstParam p{};
    // The row count includes the title, so 2 means a single value row.
    p.tableWord = rows;
    p.columnCount = static_cast<uint16_t>(columns.size());
    p.lineFormats[0] = 1;
    p.lineFormats[1] = titleAtBottom;
    // The tests pass 0x1C where they read the lines, 0x03 where they expect title and value texts,
    // and 0x01 for a lone title text.
    p.lineFormats[2] = flags;
    // This fills entries 3 to 11, so the colours below must be set after it or they would be
    // overwritten with 1.
    for (int i = 3; i < 12; ++i) p.lineFormats[i] = 1;
    p.lineFormats[6] = p.lineFormats[7] = kLineColour;  // grid, separator colours
    p.lineFormats[8] = kTextColour;                     // value colour
    p.base = base;
    p.firstStyle = p.secondStyle = textOf(text ? text : "");
    // All cell texts travel as one string in the first style; the second style keeps the sizes but
    // carries no text of its own.
    p.secondStyle.text = nullptr;
    if (!text) {
      p.firstStyle.text = nullptr;
      p.firstStyle.textLength = 0;
    }
    p.tableValue1 = kHt;
    p.tableValue2 = kHr;
    p.columns = columns.data();
    Attr a{kLineColour, kTextColour, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutPlst(id, &p, &a, &d, &e), 1);
    return e;
  }
  // Horizontal (or vertical) line strokes, as their y (or x).
  static std::vector<double> at(const std::vector<Stroke>& s, bool horizontal) {
    std::vector<double> out;
    for (const Stroke& k : s) {
      if (k.text || !k.segment()) continue;
      const Vector &a = k.points[0], &b = k.points[1];
      // Rounding to whole units lets the tests compare whole lists for equality: 17.98 and 18.01
      // both become 18.
      if (horizontal && std::fabs(a.y - b.y) < kNear) out.push_back(std::round(a.y));
      if (!horizontal && std::fabs(a.x - b.x) < kNear) out.push_back(std::round(a.x));
    }
    // Sorting frees the result from the order in which frame, separator and grid are drawn.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Boxes of the drawn texts: x extents and middle y, one per text.
  struct Box {
    double lo, hi, y, h = 0;
  };
  static std::vector<Box> texts(const std::vector<Stroke>& s) {
    std::vector<Box> out;
    std::vector<Vector> pts;
    int n = 0;
    for (const Stroke& k : s) {
      if (!k.text) continue;
      for (const Vector& p : k.points) pts.push_back(p);
      // Every four text strokes in a row close one box, so eight strokes give two texts. This
      // relies on each text being drawn as four strokes.
      if (++n % 4 == 0) {
        // The extents start inside out, so the first point replaces both ends.
        Box b{1e300, -1e300, 0};
        double ylo = 1e300, yhi = -1e300;
        for (const Vector& p : pts) b.lo = std::min(b.lo, p.x), b.hi = std::max(b.hi, p.x), ylo = std::min(ylo, p.y), yhi = std::max(yhi, p.y);
        b.y = (ylo + yhi) / 2;
        b.h = yhi - ylo;
        out.push_back(b);
        pts.clear();
      }
    }
    return out;
  }
};

TEST_F(PartsList, LinesFollowRowsColumnsAndTheTitlesPlace) {
  // Row lines stack up from y = 0. Four rows with the title on top give 0, 8, 16, 24 and 34; with
  // the title at the bottom its 10 units come first, giving 0, 10, 18, 26 and 34.
  struct Case {
    const char* why;
    uint16_t rows;
    std::vector<PlstColInfo> columns;
    uint8_t titleAtBottom;
    std::vector<double> horizontal, vertical;
  } cases[] = {
      {"one value row: no row lines", 2, {{20, 0, 0}, {30, 0, 0}}, 0, {0, 8, 18, 18}, {0, 20, 50}},
      {"one column: no column lines", 4, {{20, 0, 0}}, 0, {0, 8, 16, 24, 34, 34}, {0, 20}},
      {"the title at the bottom", 4, {{20, 0, 0}, {10, 0, 0}}, 1, {0, 10, 18, 26, 34}, {0, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = table(c.rows, c.columns, 0x1C, nullptr, c.titleAtBottom);
    int r = 0;
    std::vector<Stroke> s = draw(e, &r);
    EXPECT_EQ(r, 1);
    std::vector<double> h = at(s, true), v = at(s, false);
    // A line drawn twice at one place, such as a frame edge, counts once. The expected list is
    // reduced the same way, since some of its positions are written twice.
    h.erase(std::unique(h.begin(), h.end()), h.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    std::vector<double> wantH = c.horizontal, wantV = c.vertical;
    wantH.erase(std::unique(wantH.begin(), wantH.end()), wantH.end());
    EXPECT_EQ(h, wantH);
    EXPECT_EQ(v, wantV);
  }
}

TEST_F(PartsList, CellTextsStandLeftCentredRightOrSpread) {
  // One column 40 wide; m = hm = 0.25 x 3.5.
  const double hm = 0.875, cw = 40;
  struct Case {
    uint8_t align;
    const char* where;
  } cases[] = {{0, "left"}, {1, "centre"}, {2, "right"}, {3, "spread"}};
  // Set by the left-aligned case, which must therefore come first, and used as the natural width
  // that the spread text has to exceed by more than 5.
  double plainWidth = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EntRecord* e = table(2, {{cw, c.align, c.align}}, 0x03, "AB\r\nCD");
    std::vector<Box> b = texts(draw(e));
    ASSERT_EQ(b.size(), 2u);
    for (const Box& t : b) {
      if (c.align == 0) {
        EXPECT_NEAR(t.lo, hm, kNear);
      }
      if (c.align == 1) {
        EXPECT_NEAR((t.lo + t.hi) / 2, cw / 2, kNear);
      }
      // The margin is kept on the right: the text ends at 40 - 0.875 = 39.125.
      if (c.align == 2) {
        EXPECT_NEAR(t.hi, cw - hm, kNear);
      }
      if (c.align == 3) {
        EXPECT_GT(t.hi - t.lo, plainWidth + 5) << "the spacing grows";
      }
      if (c.align == 0) plainWidth = t.hi - t.lo;
    }
    // The boxes are told apart by height, not by drawing order. The title is on top, so its middle
    // is at 8 + 5 = 13 and the value's at 4.
    double title = std::max(b[0].y, b[1].y), value = std::min(b[0].y, b[1].y);
    EXPECT_NEAR(title, kHr + kHt / 2, kNear) << "vertically centred in the title row";
    EXPECT_NEAR(value, kHr / 2, kNear);
  }
}

TEST_F(PartsList, AStrokeTextWiderThanItsCellShrinksOnlyAcross) {
  EntRecord* e = table(2, {{6, 0, 0}}, 0x01, "ABCDEFGH");
  std::vector<Box> b = texts(draw(e));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_LE(b[0].hi - b[0].lo, 6.0 + kNear) << "fits the cell";
  StrAttr s = textOf("x");
  // A text of 20 x 2 for a space of 10 x 4 is twice too wide, so the character width halves from 3
  // to 1.5; the height of 2 already fits and leaves the character height alone.
  dbPlstFitText(20, 2, 10, 4, &s);
  EXPECT_DOUBLE_EQ(s.width, 1.5) << "half as wide";
  EXPECT_DOUBLE_EQ(s.height, 3.5) << "the height fits already";
  // The length runs up to the first of the given end characters, or to the end of the text if
  // there is none.
  EXPECT_EQ(dbPlstCellLength("ab\tc", "\t\r"), 2u);
  EXPECT_EQ(dbPlstCellLength("abc", "\t\r"), 3u);
}

TEST_F(PartsList, TabsAndReturnsBeyondTheTableAreIgnored) {
  // The table has two rows of two columns. In the first case A and B fill the title row, C has no
  // column, D opens the value row, and E and F have no row, which leaves 3 texts. CR with LF ends
  // one row, not two.
  struct Case {
    const char* why;
    const char* text;
    size_t drawn;
  } cases[] = {
      {"a third column and third row", "A\tB\tC\r\nD\r\nE\rF", 3},
      {"a text ending in CR", "A\tB\r\nD\r", 3},
      {"a bare CR ends a row too", "A\rD", 2},
      {"empty cells draw nothing", "\t\r\n\t", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = table(2, {{20, 0, 0}, {20, 0, 0}}, 0x03, c.text);
    int r = 0;
    EXPECT_EQ(texts(draw(e, &r)).size(), c.drawn);
    // Surplus or empty cells do not make the drawing fail.
    EXPECT_EQ(r, 1);
  }
}

TEST_F(PartsList, CellsOffTheViewAreSkippedOnlyOnScreen) {
  DrawWindowRecord* window = drawingWindow(100, 100, &id);
  db = sysDbGetCtrlPtr(id);
  db->environment.textBoxMode = 2;
  ASSERT_EQ(tvsWndSetViewRatio(window, 0.01), 1);  // a view of one unit far from the table
  ASSERT_EQ(tvsWndSetViewLogCenter(window, -40, -40), 1);
  EntRecord* e = table(2, {{20, 0, 0}}, 0x03, "A\r\nB");
  // The same far-off view is in force here, so the missing texts below come from the kind of call
  // and not from the table.
  EXPECT_EQ(texts(draw(e, nullptr, window)).size(), 2u) << "a metafile draws every cell";
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC dc = rk::wintest::createDeviceDc(setup);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiView, window, nullptr, nullptr, nullptr), kVgdiOpened);
  // The view call is pointed at a recording device so its output can be read. The earlier context
  // is put back before the call ends, and the device is deleted only after that.
  HDC old = sysVgdiSetDeviceContext(dc);
  EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(window), db, e, nullptr), 1);
  sysVgdiSetDeviceContext(old);
  sysVgdiEndGdiCall();
  size_t textOps = 0;
  // Only polylines in the text colour are counted; lines in other colours may still be drawn.
  COLORREF textColour = sysGdiGetRGB(kTextColour);
  for (const GdiOp& op : rk::wintest::recordedOps(dc)) textOps += op.kind == GdiOp::Kind::kPolyline && op.pen.lopnColor == textColour;
  EXPECT_EQ(textOps, 0u);
  DeleteDC(dc);
}

// ---------------------------------------------------------------- Windows fonts
class TrueTypePartsList : public PartsList {
 protected:
  void SetUp() override {
    // The font folder comes first and is removed last in TearDown, so it outlasts the open font
    // files.
    fonts_.emplace("ttplst", std::vector<int>{0x8281});
    PartsList::SetUp();
    ASSERT_EQ(sysFontFileStart(), 1);
    font_ = static_cast<uint8_t>(sysFontGetIndex(rktest::tinyFontFamily()));
    ASSERT_NE(font_, 0);
  }
  void TearDown() override {
    sysFontFileClose();
    PartsList::TearDown();
    fonts_.reset();
  }
  std::optional<SquareFontFolder> fonts_;
  uint8_t font_ = 0;
};

// A Windows font shrinks by one factor, the smaller of the two that fit,
// in both directions: sizes, spacings and offsets alike.
TEST_F(TrueTypePartsList, AWindowsFontShrinksUniformly) {
  StrAttr style = textOf("x");
  style.font = font_;
  // Spacing and offsets get values other than 0, because a zero would look scaled by whatever
  // factor was used.
  style.lineSpacing = 1;
  style.vOffset = 2;
  style.hOffset = 4;
  struct Case {
    // The factor is the smaller of iw / tw and ih / th. For 5 x 8 in 10 x 4 these are 2 and 0.5,
    // so 0.5 wins; the first case repeats the stroke font's extents, where only the width changed.
    double tw, th, iw, ih, k;
  } cases[] = {{20, 2, 10, 4, 0.5}, {5, 8, 10, 4, 0.5}, {40, 16, 10, 4, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tw << " x " << c.th << " in " << c.iw << " x " << c.ih);
    StrAttr s = style;
    dbPlstFitText(c.tw, c.th, c.iw, c.ih, &s);
    EXPECT_DOUBLE_EQ(s.height, style.height * c.k);
    EXPECT_DOUBLE_EQ(s.width, style.width * c.k);
    EXPECT_DOUBLE_EQ(s.lineSpacing, style.lineSpacing * c.k);
    EXPECT_DOUBLE_EQ(s.charSpacing, style.charSpacing * c.k);
    EXPECT_DOUBLE_EQ(s.vOffset, style.vOffset * c.k);
    EXPECT_DOUBLE_EQ(s.hOffset, style.hOffset * c.k);
  }
  // Drawn: the text too wide for its cell keeps its proportions.
  DrawWindowRecord* w = drawingWindow(200, 200, &id);  // Windows fonts are measured on a window's device
  db = sysDbGetCtrlPtr(id);
  db->environment.textBoxMode = 2;
  db->environment.pScale.factor = 1.0;
  auto box = [&](double cellWidth) {
    EntRecord* e = table(2, {{cellWidth, 0, 0}}, 0x01, "abab");
    // table() takes no font, so the index is written into the stored entity, once for each of the
    // two styles.
    byte(e, 1, 0, font_);
    byte(e, 1, 2, font_);
    std::vector<Box> b = texts(draw(e, nullptr, w));
    EXPECT_EQ(b.size(), 1u);
    // An empty result yields a zero box instead of reading past the list; the height check on the
    // wide box then stops the test.
    return b.empty() ? Box{0, 0, 0, 0} : b[0];
  };
  Box wide = box(60), narrow = box(4);
  ASSERT_GT(wide.h, 0);
  // The wide cell gives the natural size. The width ratio is the factor actually applied, and the
  // height must follow it within 0.05, whereas a stroke font would keep its height.
  double k = (narrow.hi - narrow.lo) / (wide.hi - wide.lo);
  EXPECT_LT(k, 0.99) << "shrunk";
  EXPECT_LE(narrow.hi - narrow.lo, 4 + kNear) << "to the cell";
  EXPECT_NEAR(narrow.h / wide.h, k, 0.05) << "and lower by the same factor";
}

}  // namespace
