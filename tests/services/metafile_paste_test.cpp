// A metafile picture pasted into entities: metafile units scaled by the
// factor of the picture's mapping mode (or of a set-mapping-mode record),
// placed from the anchor, each drawing record turned into lines, ovals and
// elliptic arcs; a failing record stops the walk with what was made kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "clipboard_fixture.h"

namespace {

using srvctest::ClipboardTest;

// A record is its function word followed by its parameters in metafile order. A move or line gives
// y before x, a box gives bottom, right, top, left, and a point list gives its count and then x
// before y. So {kLineTo, 20, 10} ends at x 10, y 20.
constexpr uint16_t kSetMapMode = 0x0103, kMoveTo = 0x0214, kLineTo = 0x0213, kPolyline = 0x0325,
                   kPolygon = 0x0324, kPolyPolygon = 0x0538, kRectangle = 0x041B, kEllipse = 0x0418,
                   kRoundRect = 0x061C, kArc = 0x0817, kPie = 0x081A, kChord = 0x0830, kTextOut = 0x0521;

using Records = std::vector<std::vector<uint16_t>>;

// A segment in pixels of the window, as the test expects it.
struct Seg {
  // Start and end in that order; the comparisons depend on the direction.
  POINT a, b;
};

class MetafilePaste : public ClipboardTest {
 protected:
  // The picture (anisotropic, 96 by 96 pixels) pasted with its lower left
  // corner at the pixel (100, 296): metafile (0, 0) lands on (100, 200).
  int paste(const Records& records, LONG mode = MM_ANISOTROPIC, LONG extent = 2540) {
    // The case tables leave out the end-of-file record, function 0, so it is added here to a copy.
    Records all = records;
    all.push_back({0});
    // The extent is in hundredths of a millimetre: 2540 is one inch, 96 pixels at 96 dots per
    // inch, so the picture's top lies at 296 - 96 = 200.
    putOnClipboard({{CF_METAFILEPICT, pictureBlock(rktest::wmfBytes(all), mode, extent, extent)}});
    Vector at = pointOf(POINT{100, 296});
    return sysClipbPasteEntity(window_, &at, kClipbPasteMetafile);
  }
  // The lines made, in pixels.
  std::vector<Seg> lines() {
    std::vector<Seg> out;
    for (EntRecord* e : live()) {
      // Kind 1 is a line; ovals (5) and elliptic arcs (6) are left out, so tests that expect those
      // look at live() or kinds() as well.
      if (e->kind != 1) continue;
      EntParam p = paramOf(e);
      out.push_back({pixelOf(p.line.start), pixelOf(p.line.end)});
    }
    return out;
  }
  // Writes the segments in the order they were made, each from start to end, so a swapped
  // direction or a changed order fails too. No segments give an empty string, which the tables use
  // for "no lines".
  static std::string text(const std::vector<Seg>& segs) {
    std::string s;
    for (const Seg& g : segs) {
      s += "(" + std::to_string(g.a.x) + "," + std::to_string(g.a.y) + ")-(" + std::to_string(g.b.x) + "," +
           std::to_string(g.b.y) + ") ";
    }
    return s;
  }
  // Lines in metafile units of the factor 1.0, shifted by the anchor.
  static std::string anchored(const std::vector<std::vector<int>>& segs) {
    std::vector<Seg> out;
    // The four numbers are x and y of the start, then x and y of the end, unlike the y-first
    // records: {0, 0, 10, 20} becomes (100,200)-(110,220).
    for (const auto& s : segs) out.push_back({{100 + s[0], 200 + s[1]}, {100 + s[2], 200 + s[3]}});
    return text(out);
  }
  // Needed between table cases, because lines() reads the whole drawing. live() is asked again
  // after every deletion, so no pointer taken before one is used.
  void clearDrawing() {
    while (!live().empty()) sysDbDeleteEnt(sysDbGetCtrlPtr(id_), live().front());
  }
};

// The record replaces the picture's own factor of 1.0. The end at x 50, y 100 comes out 15 across
// and 31 down; with fractions cut off, a factor of 0.31 gives 50 * 0.31 = 15.5, so 15, and 100 *
// 0.31 = 31.
TEST_F(MetafilePaste, ASetMappingModeRecordsFactorScalesTheRecordsAfterIt) {
  ASSERT_EQ(paste({{kSetMapMode, MM_ISOTROPIC}, {kMoveTo, 0, 0}, {kLineTo, 100, 50}}), 1);
  EXPECT_EQ(text(lines()), "(100,200)-(115,231) ");
}

TEST_F(MetafilePaste, EachRecordBecomesItsLines) {
  struct Case {
    const char* why;
    Records records;
    std::string expected;
  };
  // A poly-polygon record holds the number of polygons, the point count of each, then all points
  // in one run. The rectangle's sides are expected as bottom, left, top, right, in the directions
  // listed.
  const Case cases[] = {
      {"an anisotropic picture's own factor is 1.0", {{kMoveTo, 0, 0}, {kLineTo, 20, 10}}, anchored({{0, 0, 10, 20}})},
      {"a polygon gets its closing line",
       {{kPolygon, 4, 0, 0, 10, 0, 10, 10, 0, 10}},
       anchored({{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}})},
      {"a poly-polygon of two triangles closes each",
       {{kPolyPolygon, 2, 3, 3, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30}},
       anchored({{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}, {20, 20, 30, 20}, {30, 20, 20, 30}, {20, 30, 20, 20}})},
      {"repeated points make no zero-length lines",
       {{kPolyline, 5, 0, 0, 0, 0, 5, 0, 5, 0, 5, 5}},
       anchored({{0, 0, 5, 0}, {5, 0, 5, 5}})},
      {"a line-to its own start makes nothing", {{kMoveTo, 7, 7}, {kLineTo, 7, 7}}, ""},
      {"a rectangle's four sides",
       {{kRectangle, 10, 20, 0, 0}},
       anchored({{20, 10, 0, 10}, {0, 0, 0, 10}, {0, 0, 20, 0}, {20, 10, 20, 0}})},
      {"records without geometry are passed", {{kTextOut, 1, 'a', 0, 0}, {kMoveTo, 0, 0}, {kLineTo, 0, 4}},
       anchored({{0, 0, 4, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clearDrawing();
    // The result is 1 even where nothing is drawn, as for the line-to its own start: it tells that
    // the walk reached the end, not that an entity was made.
    EXPECT_EQ(paste(c.records), 1);
    EXPECT_EQ(text(lines()), c.expected);
  }
}

TEST_F(MetafilePaste, AFailingRecordStopsTheWalkAndKeepsWhatWasMade) {
  struct Case {
    const char* why;
    Records records;
    std::string expected;
  };
  // The ellipse has left and right both 3. The round rectangle's corners are 4 high and 0 wide, so
  // its upright sides are shortened by 4 / 2 = 2 at each end, from 8 to 2, while the others keep
  // their full length. A trailing line-to must leave no line, which shows that the walk stopped.
  const Case cases[] = {
      {"an ellipse of zero width", {{kMoveTo, 0, 0}, {kLineTo, 0, 5}, {kEllipse, 10, 3, 0, 3}, {kLineTo, 9, 9}},
       anchored({{0, 0, 5, 0}})},
      {"a round rectangle of corner width 0: its four lines, then the stop",
       {{kRoundRect, 4, 0, 10, 20, 0, 0}, {kLineTo, 30, 30}},
       anchored({{20, 10, 0, 10}, {20, 0, 0, 0}, {20, 8, 20, 2}, {0, 8, 0, 2}})},
      {"a point count beyond the record", {{kPolyline, 50, 0, 0, 5, 0}, {kLineTo, 9, 9}}, ""},
      {"a poly-polygon whose counts overrun its points", {{kPolyPolygon, 1, 9, 0, 0, 5, 0}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clearDrawing();
    EXPECT_EQ(paste(c.records), 0) << "a stopped walk pastes nothing further";
    EXPECT_EQ(text(lines()), c.expected);
  }
}

TEST_F(MetafilePaste, EllipsesAndArcsTakeTheirBoxesCentreAndRadii) {
  ASSERT_EQ(paste({{kEllipse, 20, 40, 0, 0}}), 1);
  ASSERT_EQ(live().size(), 1u);
  EntParam oval = paramOf(live()[0]);
  EXPECT_EQ(live()[0]->kind, 5u);
  double ratio = 0;
  ASSERT_EQ(tvsWndGetViewRatio(window_, &ratio), 1);
  POINT centre = pixelOf(oval.oval.centre);
  EXPECT_EQ(centre.x, 120);
  EXPECT_EQ(centre.y, 210);
  // The radii are half the box, 40 / 2 = 20 and 20 / 2 = 10 pixels, turned into drawing units by
  // the window's ratio.
  EXPECT_NEAR(oval.oval.longRadius, 20 * ratio, 1e-9);
  EXPECT_NEAR(oval.oval.shortRadius, 10 * ratio, 1e-9);

  struct Case {
    const char* why;
    uint16_t function;
    size_t lines;
  };
  const Case cases[] = {{"an arc", kArc, 0}, {"a pie adds two lines to the centre", kPie, 2},
                        {"a chord adds the line between its ends", kChord, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clearDrawing();
    // End (20, 10), start (10, 0), box 0..20 by 0..20.
    ASSERT_EQ(paste({{c.function, 10, 20, 0, 10, 20, 20, 0, 0}}), 1);
    std::vector<EntRecord*> made = live();
    // The arc is made first and the straight lines of a pie or chord after it, so made[0] is the
    // arc in all three cases.
    ASSERT_EQ(made.size(), 1 + c.lines);
    EXPECT_EQ(made[0]->kind, 6u);
    EntParam arc = paramOf(made[0]);
    // The ends change places: the entity starts at the record's end point (20, 10) and ends at its
    // start point (10, 0).
    EXPECT_EQ(pixelOf(arc.earc.start).x, 120);
    EXPECT_EQ(pixelOf(arc.earc.start).y, 210);
    EXPECT_EQ(pixelOf(arc.earc.end).x, 110);
    EXPECT_EQ(pixelOf(arc.earc.end).y, 200);
    EXPECT_EQ(pixelOf(arc.earc.centre).x, 110);
    EXPECT_EQ(pixelOf(arc.earc.centre).y, 210);
    EXPECT_EQ(lines().size(), c.lines);
  }
}

TEST_F(MetafilePaste, SmallRoundedCornersAreKept) {
  ASSERT_EQ(tvsWndSetViewRatio(window_, 0.5), 1);
  // Corners of 2 pixels: radii of half a drawing unit.
  ASSERT_EQ(paste({{kRoundRect, 2, 2, 10, 20, 0, 0}}), 1);
  std::vector<uint32_t> got = kinds();
  // The four sides come before the four corners, which is why a failing corner still leaves four
  // lines in the drawing.
  EXPECT_EQ(got, (std::vector<uint32_t>{1, 1, 1, 1, 6, 6, 6, 6}));
  for (EntRecord* e : live()) {
    if (e->kind != 6) continue;
    EntParam p = paramOf(e);
    EXPECT_DOUBLE_EQ(p.earc.longRadius, 0.5);
    EXPECT_DOUBLE_EQ(p.earc.shortRadius, 0.5);
  }
}

TEST_F(MetafilePaste, AFixedMappingModeScalesByItsPixelsPerUnit) {
  // Tenths of millimetres: the pixels of 1000 of them, per unit.
  POINT thousand{1000, 0}, pixels{};
  // 1000 tenths of a millimetre are 100 mm, about 378 pixels at 96 dots per inch.
  ASSERT_EQ(sysClipbConvMMToText(sysWndConvTvsToWin(window_), MM_LOMETRIC, &thousand, &pixels), 1);
  EXPECT_NEAR(pixels.x, 378, 1);
  // The expected x follows the converted value, not a fixed 378: with 378 pixels, 1001 * 0.378 =
  // 378.378 is cut to 378, giving 478. The line stays at y 0, so the direction of the mode's y
  // axis plays no part.
  const int x = 100 + static_cast<int>(std::trunc(1001 * (pixels.x / 1000.0)));
  ASSERT_EQ(paste({{kSetMapMode, MM_LOMETRIC}, {kMoveTo, 0, 0}, {kLineTo, 0, 1001}}), 1);
  EXPECT_EQ(text(lines()), "(100,200)-(" + std::to_string(x) + ",200) ");
}

// The first paste only moves to x 10 and makes no entity; the second has no move of its own and
// starts its line there. A list that draws before it moves therefore depends on earlier pastes, so
// the other tests begin their lines with a move.
TEST_F(MetafilePaste, TheCurrentPositionOutlivesAPaste) {
  ASSERT_EQ(paste({{kMoveTo, 0, 10}}), 1);
  ASSERT_EQ(paste({{kLineTo, 0, 30}}), 1);
  EXPECT_EQ(text(lines()), anchored({{10, 0, 30, 0}}));
}

}  // namespace
