// Filled shapes on a 16 x 16 bitmap of one drawing unit per pixel: polygons
// inside the view, enclosing it, reaching into a corner region, wholly
// above it, islands under ALTERNATE, discs; boundaries of many circles go
// over to 10-degree steps; random polygons stay inside the view.
#include <random>

#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

// The fixture keeps one drawing call open on the bitmap, and TearDown ends whichever call is open
// then. A test that records a metafile has to end the bitmap call first and open a bitmap again
// before it returns.
class Fills : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Whole coordinates fall on pixels, since 0 to 15 spans 16 of them. Row 0 of a picture is the
    // top, so a point (x, y) is found at pic[15 - y][x].
    bmp = openBitmap(0, 0, 15, 15, 16, 16);
    ASSERT_EQ(sysVgdiSetPen(2, 1), 1);  // red
  }
  void TearDown() override {
    sysVgdiEndGdiCall();
    dumpIfFailed(bmp, 16, 16, "fill");
    sysVgdiDeleteBitmap(bmp);
    RenderTest::TearDown();
  }
  // The counts split the one run of points into polygons. The picture is read while the call is
  // still open, and later drawing in the same test adds to it.
  std::vector<std::string> fill(std::vector<Vector> points, std::vector<int> counts) {
    EXPECT_EQ(sysVgdiDrawPolygon(points.data(), counts.data(), static_cast<int>(counts.size())), 1);
    return picture(bmp, 16, 16);
  }
  HBITMAP bmp = nullptr;
};

int count(const std::vector<std::string>& pic, char c) {
  int n = 0;
  for (const std::string& row : pic) n += static_cast<int>(std::count(row.begin(), row.end(), c));
  return n;
}

TEST_F(Fills, APolygonInsideTheViewIsFilledWithItsOwnPoints) {
  std::vector<std::string> pic = fill({{4, 4}, {11, 4}, {11, 11}, {4, 11}}, {4});
  EXPECT_EQ(pic[3], "................");
  EXPECT_EQ(pic[4], "....rrrrrrrr....");
  EXPECT_EQ(pic[8], "....rrrrrrrr....");
  EXPECT_EQ(pic[11], "....rrrrrrrr....");
  EXPECT_EQ(pic[12], "................");
}

TEST_F(Fills, APolygonEnclosingTheViewFillsAllOfIt) {
  // No edge of the square touches the view, so a clip that just dropped the outside points would
  // leave nothing to fill; all 16 x 16 = 256 pixels are interior.
  std::vector<std::string> pic = fill({{-10, -10}, {30, -10}, {30, 30}, {-10, 30}}, {4});
  EXPECT_EQ(count(pic, 'r'), 256);
}

TEST_F(Fills, ACornerInACornerRegionIsTakenRoundTheViewsCorner) {
  // The right edge leaves the view at (15, 8.3) and the long edge at (11.6, 15). Joining these two
  // points straight would cut off the view's corner (15, 15), which lies inside the triangle;
  // pic[1][14] is the point (14, 14) in that part.
  std::vector<std::string> pic = fill({{2, 2}, {12, 2}, {30, 40}}, {3});
  EXPECT_EQ(pic[0][15], 'r') << "the top-right corner of the view is on the outline";
  EXPECT_EQ(pic[1][14], 'r');
  EXPECT_EQ(pic[13][3], 'r');
  EXPECT_EQ(pic[0][0], '.');
  EXPECT_EQ(pic[14][14], '.');
}

TEST_F(Fills, APolygonWhollyAboveTheViewEnclosesNoArea) {
  std::vector<std::string> pic = fill({{2, 20}, {10, 20}, {6, 30}}, {3});
  for (int y = 1; y < 16; ++y) EXPECT_EQ(pic[y], "................") << y;
}

TEST_F(Fills, AnIslandStaysOpenUnderAlternate) {
  std::vector<std::string> pic = fill({{1, 1}, {14, 1}, {14, 14}, {1, 14}, {5, 5}, {10, 5}, {10, 10}, {5, 10}}, {4, 4});
  EXPECT_EQ(pic[2], ".rrrrrrrrrrrrrr.");
  EXPECT_EQ(pic[7], ".rrrrr....rrrrr.") << "the inner square's inside is open, its outline drawn";
}

TEST_F(Fills, ADiscIsFilledWhetherInsideOrCutByTheView) {
  Vector inside{8, 8}, cut{15, 8};
  EXPECT_EQ(sysVgdiDrawFillCirc(&inside, 3), 1);
  std::vector<std::string> pic = picture(bmp, 16, 16);
  EXPECT_EQ(pic[7].substr(5, 7), "rrrrrrr");
  EXPECT_EQ(pic[7][3], '.');
  // This disc goes on the same bitmap. The first one reached columns 5 to 11, so marks in columns
  // 13 and 15 can come from the second alone.
  EXPECT_EQ(sysVgdiDrawFillCirc(&cut, 3), 1);
  pic = picture(bmp, 16, 16);
  EXPECT_EQ(pic[7][15], 'r');
  EXPECT_EQ(pic[7][13], 'r');
}

TEST_F(Fills, BadCountsAreRefusedAndEmptyInputDrawsNothing) {
  Vector p[] = {{1, 1}, {5, 1}, {5, 5}};
  int negative[] = {-3};
  EXPECT_EQ(sysVgdiDrawPolygon(p, negative, 1), 0);
  EXPECT_EQ(sysVgdiDrawPolygon(p, nullptr, 1), 0);
  int one[] = {1};
  // A polygon of a single point and a list of no polygons succeed, unlike the negative and null
  // counts above.
  EXPECT_EQ(sysVgdiDrawPolygon(p, one, 1), 1);
  EXPECT_EQ(sysVgdiDrawPolygon(p, one, 0), 1);
  EXPECT_EQ(count(picture(bmp, 16, 16), 'r'), 0);
}

// The polygon point counts a boundary of n circles is filled with.
std::vector<int> circleFill(int circles) {
  double rect[] = {0, 0, 99, 99};
  int32_t size[] = {100, 100};
  EXPECT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, size, nullptr), kVgdiOpened);
  // The items point into this vector, so it gets its full size before any address is taken.
  std::vector<CircParam> geometry(circles, CircParam{{50, 50}, 20});
  std::vector<BoundaryElement> items;
  for (CircParam& c : geometry) items.push_back({kEntCirc, &c});
  std::vector<int> counts(circles, 1);
  EXPECT_EQ(sysVgdiDrawFillEnti(items.data(), counts.data(), circles), 1);
  auto m = reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall());
  std::vector<int> out;
  for (const GdiOp& op : rk::wintest::metafileOps(m)) {
    if (op.kind == GdiOp::Kind::kPolygon) out = op.counts;
  }
  sysVgdiDeleteMetaFile(m);
  return out;
}

TEST_F(Fills, ABoundaryOfTooManyPointsGoesOverTo10DegreeSteps) {
  sysVgdiEndGdiCall();
  // The estimate has one point more per circle than is drawn: 360 / 15 = 24 steps and the closing
  // point make 25.
  std::vector<int> few = circleFill(100);    // 26 points of 15 degrees each: 2600
  std::vector<int> many = circleFill(200);   // 5200 estimated: 10 degrees
  ASSERT_EQ(few.size(), 100u);
  ASSERT_EQ(many.size(), 200u);
  EXPECT_EQ(few[0], 25) << "24 steps of 15 degrees, closed";
  EXPECT_EQ(many[0], 37) << "36 steps of 10 degrees, closed";
  // TearDown ends a call and dumps a bitmap, so both are set up again.
  bmp = openBitmap(0, 0, 15, 15, 16, 16);
}

TEST_F(Fills, RandomPolygonsStayInsideTheView) {
  sysVgdiEndGdiCall();
  double rect[] = {0, 0, 15, 15};
  int32_t size[] = {16, 16};
  std::mt19937 random(20240601);
  std::uniform_real_distribution<double> coordinate(-40, 56);
  std::uniform_int_distribution<int> points(2, 12), polygons(1, 4);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, size, nullptr), kVgdiOpened);
    std::vector<Vector> p;
    std::vector<int> counts(polygons(random));
    for (int& c : counts) {
      c = points(random);
      for (int i = 0; i < c; ++i) p.push_back({coordinate(random), coordinate(random)});
    }
    EXPECT_EQ(sysVgdiDrawPolygon(p.data(), counts.data(), static_cast<int>(counts.size())), 1);
    auto m = reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall());
    for (const GdiOp& op : rk::wintest::metafileOps(m)) {
      if (op.kind != GdiOp::Kind::kPolygon) continue;
      int total = 0;
      for (int c : op.counts) {
        // Clipping may drop a polygon, but one that is kept has two points or more, and the counts
        // must use up the point list exactly.
        EXPECT_GE(c, 2);
        total += c;
      }
      EXPECT_EQ(total, static_cast<int>(op.points.size()));
      for (POINT d : op.points) {
        EXPECT_TRUE(d.x >= 0 && d.x <= 15 && d.y >= 0 && d.y <= 15) << d.x << ", " << d.y;
      }
    }
    sysVgdiDeleteMetaFile(m);
  }
  bmp = openBitmap(0, 0, 15, 15, 16, 16);
}

}  // namespace
