// The analysis of dimension blocks on small blocks built in memory: which
// blocks are recognised and what is found in them (terminals, their kinds
// and sizes, extension line origins), a recognised block turned, moved and
// mirrored, and whole reads where figure analysis decides a dimension.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/value_text.h"
#include "RkDXF32/import_dims.h"
#include "RkKinds.h"
#include "import_fixture.h"

namespace {

using dxftest::num;
using dxftest::Param;
using dxftest::r12;
// Turns the degrees of the mapping test into the radians that Mapping holds.
constexpr double kPi = 3.14159265358979323846;

// Builds the two arrays the analysis takes: the primitives, and one vertex array shared by the
// polylines. The adders return the block itself so calls chain, and the order of the calls is the
// order in prims, which several tests rely on when they change a primitive by its index.
struct Block {
  std::vector<DxfDimPrimitive> prims;
  std::vector<Vector> vertices;

  Block& line(Vector a, Vector b) {
    DxfDimPrimitive p{};
    p.kind = kDxfPrimLine;
    p.p[0] = a, p.p[1] = b;
    prims.push_back(p);
    return *this;
  }
  // The third corner is given twice, so the four-cornered primitive is a triangle; solidGroups
  // writes the same form as DXF text.
  Block& solid(Vector a, Vector b, Vector c) {
    DxfDimPrimitive p{};
    p.kind = kDxfPrimSolid;
    p.p[0] = a, p.p[1] = b, p.p[2] = c, p.p[3] = c;
    prims.push_back(p);
    return *this;
  }
  // The flags follow the edge bits of a 3DFACE: bit value 2 hides the second edge, from b to c.
  Block& face(Vector a, Vector b, Vector c, Vector d, uint8_t invisible) {
    DxfDimPrimitive p{};
    p.kind = kDxfPrimFace;
    p.p[0] = a, p.p[1] = b, p.p[2] = c, p.p[3] = d;
    p.flags = invisible;
    prims.push_back(p);
    return *this;
  }
  Block& polyline(std::vector<Vector> v, bool closed) {
    DxfDimPrimitive p{};
    p.kind = kDxfPrimPolyline;
    p.flags = closed ? 1 : 0;
    // Must be taken before the vertices are appended, as it is the index of this polyline's first
    // vertex. An index stays valid when the vector grows or the block is copied; a pointer would
    // not.
    p.firstVertex = static_cast<uint32_t>(vertices.size());
    p.vertexCount = static_cast<uint32_t>(v.size());
    vertices.insert(vertices.end(), v.begin(), v.end());
    prims.push_back(p);
    return *this;
  }
  Block& insert(Vector at, const char* name) {
    DxfDimPrimitive p{};
    p.kind = kDxfPrimInsert;
    p.p[0] = at;
    p.xScale = 1;
    // Copies at most one character less than the field holds. The terminating zero comes from the
    // zeroed primitive, so a longer name is cut but still ends properly.
    std::strncpy(p.name, name, sizeof p.name - 1);
    prims.push_back(p);
    return *this;
  }
  Block& circle(Vector c, double r) {
    DxfDimPrimitive p{};
    p.kind = kDxfPrimCircle;
    p.p[0] = c;
    p.radius = r;
    prims.push_back(p);
    return *this;
  }
  // The angles are in degrees, counter-clockwise, as in a DXF ARC.
  Block& arc(Vector c, double r, double start, double end) {
    DxfDimPrimitive p{};
    p.kind = kDxfPrimArc;
    p.p[0] = c;
    p.radius = r;
    p.start = start, p.end = end;
    prims.push_back(p);
    return *this;
  }
  // A narrow arrowhead of three lines with its tip at `tip`, pointing
  // against `dir` (its back lies 2.5 along dir).
  Block& arrow(Vector tip, Vector dir) {
    // The direction turned a quarter counter-clockwise. dir must have length 1, or the arrow's
    // length and width scale with it. Tip (0, 5) with dir (1, 0) gives n = (0, 1) and the back
    // corners (2.5, 5.4) and (2.5, 4.6).
    Vector n{-dir.y, dir.x};
    Vector b1{tip.x + 2.5 * dir.x + 0.4 * n.x, tip.y + 2.5 * dir.y + 0.4 * n.y};
    Vector b2{tip.x + 2.5 * dir.x - 0.4 * n.x, tip.y + 2.5 * dir.y - 0.4 * n.y};
    return solid(tip, b1, b2);
  }
  // Starts from a cleared result, so one DxfDimAnalysis can serve several calls. The result is 1
  // for a recognised block and 0 for a refused one; the tests read the fields only after a 1.
  int analyse(uint8_t shape, DxfDimAnalysis* out, const DxfDimension* dim = nullptr) const {
    *out = DxfDimAnalysis{};
    // The sizes are an input as well: a terminal whose size cannot be measured, such as an
    // inserted block, keeps this value.
    out->termSize[0] = out->termSize[1] = 1.5;
    // 1.25 and 0.625 are the overshoot and the offset with which linearBlock draws its extension
    // lines. Changing them here without changing the blocks would shift the expected origins.
    return dxfAnalyseDimPrimitives(prims.data(), static_cast<int>(prims.size()), vertices.data(),
                                   static_cast<uint32_t>(vertices.size()), dim, shape, 1.25, 0.625, out);
  }
};

// A horizontal dimension from (0, 0) to (10, 0), its line at y = 5 split
// by the text, its extension lines starting 0.625 off the object and ending
// 1.25 beyond the line.
Block linearBlock() {
  // The order is fixed for the tests that index it: 0 and 1 are the pieces of the dimension line,
  // 2 and 3 the extension lines, 4 the left arrow and 5 the right one.
  Block b;
  b.line({0, 5}, {4, 5}).line({6, 5}, {10, 5});
  b.line({0, 0.625}, {0, 6.25}).line({10, 0.625}, {10, 6.25});
  b.arrow({0, 5}, {1, 0}).arrow({10, 5}, {-1, 0});
  return b;
}

void expectNear(Vector got, Vector want, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

// Accepted rows all have their terminals at (0, 5) and (10, 5), so only the kinds, the found flags
// and the origins vary. Kind 1 is a drawn arrowhead, 2 an inserted block and 3 a circle. In
// refused rows the fields after ok are fillers that are never compared.
TEST(DimensionAnalysis, StraightBlocks) {
  const Vector left{0, 5}, right{10, 5};
  struct Row {
    const char* why;
    std::function<Block()> make;
    int ok;
    uint8_t kind1, kind2;
    uint8_t found1, found2;
    Vector origin1, origin2;
  } rows[] = {
      {"line split by its text, two arrowheads", linearBlock, 1, 1, 1, 1, 1, {0, 0}, {10, 0}},
      {"a third collinear piece elsewhere on the line",
       [] { return linearBlock().line({12, 5}, {14, 5}); }, 1, 1, 1, 1, 1, {0, 0}, {10, 0}},
      {"extension line on one side only",
       [] {
         // With no extension line at the right, the found flag there stays 0 and the origin falls
         // back to the terminal itself, (10, 5), instead of a point on the object.
         Block b;
         b.line({0, 5}, {10, 5}).line({0, 0.625}, {0, 6.25});
         return b.arrow({0, 5}, {1, 0}).arrow({10, 5}, {-1, 0});
       },
       1, 1, 1, 1, 0, {0, 0}, {10, 5}},
      {"dot terminals",
       [] {
         Block b;
         b.line({0, 5}, {10, 5}).line({0, 0.625}, {0, 6.25}).line({10, 0.625}, {10, 6.25});
         return b.circle({0, 5}, 0.5).circle({10, 5}, 0.5);
       },
       1, 3, 3, 1, 1, {0, 0}, {10, 0}},
      {"one inserted arrow block and one arrowhead",
       [] {
         Block b;
         b.line({0, 5}, {10, 5}).line({0, 0.625}, {0, 6.25}).line({10, 0.625}, {10, 6.25});
         return b.insert({0, 5}, "_OPEN").arrow({10, 5}, {-1, 0});
       },
       1, 2, 1, 1, 1, {0, 0}, {10, 0}},
      {"filled equilateral triangles",
       [] {
         Block b;
         b.line({0, 5}, {10, 5}).line({0, 0.625}, {0, 6.25}).line({10, 0.625}, {10, 6.25});
         // The back lies at distance h with half width 1, so each side is sqrt(3 + 1) = 2. With
         // equal sides the lengths cannot tell the tip from the other corners, yet the tip must
         // still come out on the end of the line.
         double h = std::sqrt(3.0);
         b.polyline({{0, 5}, {h, 6}, {h, 4}}, true);
         return b.polyline({{10, 5}, {10 - h, 4}, {10 - h, 6}}, true);
       },
       1, 1, 1, 1, 1, {0, 0}, {10, 0}},
      {"3DFACE arrows with their backs invisible",
       [] {
         Block b;
         b.line({0, 5}, {10, 5}).line({0, 0.625}, {0, 6.25}).line({10, 0.625}, {10, 6.25});
         // The fourth corner closes on the tip, and the hidden second edge is the back from (2.5,
         // 5.4) to (2.5, 4.6), which leaves the two long sides visible.
         b.face({0, 5}, {2.5, 5.4}, {2.5, 4.6}, {0, 5}, 2);
         return b.face({10, 5}, {7.5, 4.6}, {7.5, 5.4}, {10, 5}, 2);
       },
       1, 1, 1, 1, 1, {0, 0}, {10, 0}},
      {"three inserted arrow blocks",
       [] {
         Block b;
         b.line({0, 5}, {10, 5});
         // Two of the inserts sit properly on the line's ends; the third, in the middle, makes the
         // block ambiguous, so it is refused rather than two being picked.
         return b.insert({0, 5}, "A").insert({10, 5}, "A").insert({5, 5}, "A");
       },
       0, 0, 0, 0, 0, {}, {}},
      {"three arrow sides of one length at one point",
       [] { return linearBlock().line({0, 5}, {-2.5, 5.4}); }, 0, 0, 0, 0, 0, {}, {}},
      {"an arc in a straight dimension", [] { return linearBlock().arc({5, 5}, 2, 0, 90); }, 0, 0, 0, 0, 0, {}, {}},
      {"only one terminal", [] { return Block().line({0, 5}, {10, 5}).arrow({0, 5}, {1, 0}); }, 0, 0, 0, 0, 0, {}, {}},
      {"a tick has no tip", [] { return Block().line({0, 5}, {10, 5}).line({-1, 4}, {1, 6}).line({9, 4}, {11, 6}); }, 0, 0, 0, 0, 0, {}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Block b = r.make();
    DxfDimAnalysis an{};
    ASSERT_EQ(b.analyse(kDxfShapeStraight, &an), r.ok);
    // A refused block promises nothing about the contents of the result.
    if (!r.ok) continue;
    EXPECT_EQ(an.termKind[0], r.kind1);
    EXPECT_EQ(an.termKind[1], r.kind2);
    expectNear(an.termPoint[0], left, 1e-9);
    expectNear(an.termPoint[1], right, 1e-9);
    EXPECT_EQ(an.extFound[0], r.found1);
    EXPECT_EQ(an.extFound[1], r.found2);
    expectNear(an.origin[0], r.origin1, 1e-9);
    expectNear(an.origin[1], r.origin2, 1e-9);
  }
}

// The arrowhead's size is measured along its axis: from (0, 5) to the back at x = 2.5 is 2.5,
// while its slanted side is about 2.53 long. The second block has no extension lines at all and is
// still recognised.
TEST(DimensionAnalysis, TerminalSizesAndNames) {
  DxfDimAnalysis an{};
  ASSERT_EQ(linearBlock().analyse(kDxfShapeStraight, &an), 1);
  EXPECT_NEAR(an.termSize[0], 2.5, 1e-9) << "tip to the line of the back corners";
  EXPECT_NEAR(an.termSize[1], 2.5, 1e-9);
  Block b;
  b.line({0, 5}, {10, 5}).insert({0, 5}, "_DOT").circle({10, 5}, 0.4);
  ASSERT_EQ(b.analyse(kDxfShapeStraight, &an), 1);
  EXPECT_STREQ(an.termBlock[0], "_DOT");
  EXPECT_NEAR(an.termSize[0], 1.5, 1e-12) << "an inserted block keeps the initial size";
  EXPECT_NEAR(an.termSize[1], 0.8, 1e-12) << "a circle's size is its diameter";
}

// A point mapping of the plane: turned by a about the origin, mirrored in
// the x axis first when asked, then moved.
struct Mapping {
  double a;
  bool mirror;
  Vector by;
  // The mirroring has to come before the turn, since the two do not commute. With a quarter turn,
  // mirror set and no move, (0, 5) becomes (0, -5) and then (5, 0).
  Vector operator()(Vector p) const {
    if (mirror) p.y = -p.y;
    return {p.x * std::cos(a) - p.y * std::sin(a) + by.x, p.x * std::sin(a) + p.y * std::cos(a) + by.y};
  }
};

// Maps points only. Radii may stay as they are, but so do the start and end angles, so a block
// with arcs would not be turned correctly by this.
Block mapped(const Block& b, const Mapping& m) {
  Block out = b;
  for (DxfDimPrimitive& p : out.prims)
    for (Vector& v : p.p) v = m(v);
  for (Vector& v : out.vertices) v = m(v);
  return out;
}

TEST(DimensionAnalysis, TurnedMovedAndMirroredBlocksGiveTheSameResult) {
  DxfDimAnalysis base{};
  Block b = linearBlock();
  // Clearing the whole primitive first drops the corners of the old solid. The two ends now differ
  // in kind and size, so a result that pairs a point with the wrong terminal's data is noticed.
  b.prims[4] = {};  // the left arrow becomes an inserted block
  b.prims[4].kind = kDxfPrimInsert;
  b.prims[4].p[0] = {0, 5};
  ASSERT_EQ(b.analyse(kDxfShapeStraight, &base), 1);
  // Six angles, mirrored or not, moved or not: 24 cases, the first being the block unchanged. The
  // looser tolerance of 1e-6 leaves room for rounding at coordinates around a thousand.
  for (double deg : {0.0, 17.0, 90.0, 135.0, 200.0, 333.3})
    for (bool mirror : {false, true})
      for (Vector by : {Vector{0, 0}, Vector{1234.5, -987.25}}) {
        Mapping m{deg * kPi / 180, mirror, by};
        SCOPED_TRACE(testing::Message() << deg << " degrees, mirror " << mirror << ", moved " << by.x);
        DxfDimAnalysis an{};
        ASSERT_EQ(mapped(b, m).analyse(kDxfShapeStraight, &an), 1);
        // The terminals may come in the other order.
        int first = std::hypot(an.termPoint[0].x - m(base.termPoint[0]).x, an.termPoint[0].y - m(base.termPoint[0]).y) <
                            1e-6
                        ? 0
                        : 1;
        for (int k = 0; k < 2; k++) {
          // Swaps 0 and 1 when first is 1 and leaves them alone when it is 0. If neither terminal
          // matched, first is 1 as well and the point comparison below fails.
          int j = k ^ first;
          expectNear(an.termPoint[j], m(base.termPoint[k]), 1e-6);
          expectNear(an.origin[j], m(base.origin[k]), 1e-6);
          EXPECT_EQ(an.termKind[j], base.termKind[k]);
          EXPECT_EQ(an.extFound[j], base.extFound[k]);
          EXPECT_NEAR(an.termSize[j], base.termSize[k], 1e-6);
        }
      }
}

// The arc must stay primitive 0, because the rows of the angular test shorten or erase it there.
// The legs run along the axes from 5.625 to 11.25, which is 1.25 beyond the radius of 10.
Block angularBlock() {
  Block b;
  b.arc({0, 0}, 10, 0, 90);
  b.line({5.625, 0}, {11.25, 0}).line({0, 5.625}, {0, 11.25});
  // The arrows lie along the tangents at the arc's ends: the one at (10, 0) has its back corners
  // at (9.6, 2.5) and (10.4, 2.5).
  b.arrow({10, 0}, {0, 1}).arrow({0, 10}, {1, 0});
  return b;
}

TEST(DimensionAnalysis, AngularBlocks) {
  struct Row {
    const char* why;
    std::function<Block()> make;
    int ok;
  } rows[] = {
      {"one arc", angularBlock, 1},
      {"the arc in two pieces",
       [] {
         Block b = angularBlock();
         // Leaves a gap from 40 to 50 degrees, as a text in the arc would. Both pieces share
         // centre and radius, so they count as one dimension arc.
         b.prims[0].end = 40;
         return b.arc({0, 0}, 10, 50, 90);
       },
       1},
      {"arcs of three radii", [] { return angularBlock().arc({0, 0}, 11, 0, 10).arc({0, 0}, 12, 0, 10); }, 0},
      {"no arc", [] { Block b = angularBlock(); b.prims.erase(b.prims.begin()); return b; }, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    DxfDimAnalysis an{};
    ASSERT_EQ(r.make().analyse(kDxfShapeAngular, &an), r.ok);
    if (!r.ok) continue;
    expectNear(an.vertex, {0, 0});
    expectNear(an.termPoint[0], {10, 0}, 1e-9);  // counter-clockwise: the start of the arc first
    expectNear(an.termPoint[1], {0, 10}, 1e-9);
    // The origin is the drawn start of the leg. The offset of 0.625 is not taken off here, unlike
    // in the straight blocks, where a line starting at (0, 0.625) gives (0, 0).
    expectNear(an.origin[0], {5.625, 0}, 1e-9);
    expectNear(an.origin[1], {0, 5.625}, 1e-9);
    EXPECT_EQ(an.extFound[0], 1);
    EXPECT_EQ(an.extFound[1], 1);
  }
}

TEST(DimensionAnalysis, DiameterLooksForNoExtensionLines) {
  Block b;
  // The last line starts at a terminal and stands square to the diameter, just as an extension
  // line would; for this shape it must be passed over without the block being refused.
  b.line({-5, 0}, {5, 0}).arrow({-5, 0}, {1, 0}).arrow({5, 0}, {-1, 0}).line({5, 0}, {5, 3});
  DxfDimAnalysis an{};
  ASSERT_EQ(b.analyse(kDxfShapeDiameter, &an), 1);
  EXPECT_EQ(an.extFound[0] + an.extFound[1], 0);
  expectNear(an.termPoint[0], {-5, 0});
  expectNear(an.termPoint[1], {5, 0});
}

TEST(DimensionAnalysis, BadPrimitivesAreRefused) {
  Block nan = linearBlock();
  nan.prims[0].p[0].x = std::nan("");
  // 1e300 is a finite number, so a check for NaN and infinity alone would let it through; the size
  // of a coordinate is limited too.
  Block huge = linearBlock();
  huge.prims[1].p[1].y = 1e300;
  Block poly;
  poly.polyline({{0, 0}, {1, 1}}, false);
  poly.prims[0].vertexCount = 99;  // more vertices than the array holds
  DxfDimAnalysis an{};
  EXPECT_EQ(nan.analyse(kDxfShapeStraight, &an), 0);
  EXPECT_EQ(huge.analyse(kDxfShapeStraight, &an), 0);
  EXPECT_EQ(poly.analyse(kDxfShapeStraight, &an), 0);
  // An empty block is refused, and null arrays are allowed as long as their counts are 0.
  EXPECT_EQ(dxfAnalyseDimPrimitives(nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, &an), 0);
  EXPECT_EQ(linearBlock().analyse(7, &an), 0);
  // Dot terminals of a diameter: a sound block is found, one whose dot has
  // no usable radius is not (the diameter path looks for no extension lines
  // and so once answered with a non-finite terminal size).
  for (double r : {0.25, std::nan(""), HUGE_VAL}) {
    // Only the second dot varies, so a single bad terminal is enough to refuse the block.
    Block dots;
    dots.line({-5, 0}, {5, 0}).circle({-5, 0}, 0.25).circle({5, 0}, r);
    EXPECT_EQ(dots.analyse(kDxfShapeDiameter, &an), std::isfinite(r) ? 1 : 0) << r;
  }
}

// ---------------------------------------------------------------- whole reads
std::string lineGroups(Vector a, Vector b) {
  // Each of these helpers ends its text with a line break, so the pieces can be joined in any
  // order without breaking the pairs of group code and value.
  return "0\nLINE\n8\n0\n10\n" + num(a.x) + "\n20\n" + num(a.y) + "\n11\n" + num(b.x) + "\n21\n" + num(b.y) + "\n";
}
std::string solidGroups(Vector a, Vector b, Vector c) {
  return "0\nSOLID\n8\n0\n10\n" + num(a.x) + "\n20\n" + num(a.y) + "\n11\n" + num(b.x) + "\n21\n" + num(b.y) +
         "\n12\n" + num(c.x) + "\n22\n" + num(c.y) + "\n13\n" + num(c.x) + "\n23\n" + num(c.y) + "\n";
}
// The base point is (0, 0), so the coordinates in the body are the ones the dimension is compared
// with. The body must consist of whole group pairs.
std::string blockGroups(const std::string& name, const std::string& body) {
  return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n1\n10\n0\n20\n0\n" + body + "0\nENDBLK\n8\n0\n";
}

class AnalysedDimensions : public dxftest::ImportTest {};

TEST_F(AnalysedDimensions, FigureAnalysisDecidesTheGeometry) {
  // The definition points say 0..10; the block draws 0..20 with its line at
  // y = 7, so the dimension follows the block.
  std::string body = lineGroups({0, 7}, {20, 7}) + lineGroups({0, 0.625}, {0, 8.25}) +
                     lineGroups({20, 0.625}, {20, 8.25}) + solidGroups({0, 7}, {2.5, 7.4}, {2.5, 6.6}) +
                     solidGroups({20, 7}, {17.5, 6.6}, {17.5, 7.4}) +
                     "0\nTEXT\n8\n0\n10\n9\n20\n7.5\n40\n2.5\n1\n20.00\n";
  std::string dim =
      "0\nDIMENSION\n8\n0\n2\n*D1\n70\n32\n10\n10\n20\n5\n11\n5\n21\n6\n13\n0\n23\n0\n14\n10\n24\n0\n";
  // In the second row the right extension line rises 14 over 3.5, so at y = 7 it is at 17 + 12 / 4
  // = 20 and passes through the terminal. It is refused for its slant, and the dimension comes in
  // as a symbol instead.
  struct Row {
    const char* why;
    std::string body;
    int dimls, symbols;
  } rows[] = {
      {"recognised", body, 1, 0},
      {"extension lines not parallel", lineGroups({0, 7}, {20, 7}) + lineGroups({0, 0.625}, {0, 8.25}) +
                                           lineGroups({17, -5}, {20.5, 9}) +
                                           solidGroups({0, 7}, {2.5, 7.4}, {2.5, 6.6}) +
                                           solidGroups({20, 7}, {17.5, 6.6}, {17.5, 7.4}),
       0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The counts below are exact, so nothing of the row before may remain in the drawing.
    fresh();
    prm.inDimStyleSwitch = 2;
    prm.inHvaConvert = 3;
    ASSERT_EQ(readText(r12(dim + lineGroups({50, 50}, {60, 60}), "", "", blockGroups("*D1", r.body))), 1);
    auto counts = dxftest::kindCounts(id);
    EXPECT_EQ(counts[kEntDiml], r.dimls);
    EXPECT_EQ(counts[kEntSymb], r.symbols);
    if (r.dimls) {
      // The block itself draws three lines, so a count of one also shows that none of them was
      // added beside the dimension.
      EXPECT_EQ(counts[kEntLine], 1) << "the line after the dimension reads as usual";
      auto dims = ofKind(kEntDiml);
      Param p(dims[0]);
      expectNear(p.p.diml.points[2], {0, 7}, 1e-9);
      expectNear(p.p.diml.points[3], {20, 7}, 1e-9);
      double v = 0;
      // Measured from the stored points, so 20 confirms that they came from the block; the
      // definition points would give 10.
      sysCalcDimnAutoValue(p.p.diml.valueKind, p.p.diml.points, &v);
      EXPECT_NEAR(v, 20, 1e-9);
      EXPECT_EQ(p.p.diml.valueKind, 0);
      // The value stays automatic instead of becoming the fixed string 20.00, while the decimals
      // match the two places drawn in the block.
      EXPECT_STREQ(p.p.diml.text.text, "\x1Cv");
      EXPECT_EQ(p.p.diml.decimals, 2);
    }
  }
}

TEST_F(AnalysedDimensions, TerminalKindsByTheAnalysisParameters) {
  std::string body = lineGroups({0, 5}, {10, 5}) + solidGroups({0, 5}, {2.5, 5.4}, {2.5, 4.6}) +
                     "0\nCIRCLE\n8\n0\n10\n10\n20\n5\n40\n0.5\n";
  std::string dim = "0\nDIMENSION\n8\n0\n2\n*D1\n70\n32\n10\n10\n20\n5\n13\n0\n23\n0\n14\n10\n24\n0\n";
  // The block has a triangle at (0, 5) and a circle at (10, 5). Settings 0 and 2 give both ends
  // one mark whatever is drawn. In the last row k1 belongs to the circle, although it is the right
  // end: the terminals follow the order of finding, not of x.
  struct Row {
    uint16_t analyze, vchar, dot;
    uint8_t k1, k2;
  } rows[] = {
      {0, 0, 0, 1, 1},  // arrows for both
      {2, 0, 0, 2, 2},  // ticks for both
      {4, 3, 1, 3, 0},  // by kind: the circle (found first) a circle, the triangle none
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.analyze);
    fresh();
    prm.inDimStyleSwitch = 2;
    prm.inHvaConvert = 3;
    prm.inAnalyzeTermType = r.analyze;
    prm.inVcharTermType = r.vchar;
    prm.inDotTermType = r.dot;
    ASSERT_EQ(readText(r12(dim, "", "", blockGroups("*D1", body))), 1);
    auto dims = ofKind(kEntDiml);
    ASSERT_EQ(dims.size(), 1u);
    Param p(dims[0]);
    EXPECT_EQ(p.p.diml.termMark1, r.k1);
    EXPECT_EQ(p.p.diml.termMark2, r.k2);
    // An end without a mark must not keep a length from the analysis.
    if (r.k2 == 0) {
      EXPECT_EQ(p.p.diml.termLength2, 0);
    }
  }
}

TEST_F(AnalysedDimensions, AngularAndDiameterByTheirBlocks) {
  std::string angular = "0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n0\n51\n90\n" + lineGroups({5.625, 0}, {11.25, 0}) +
                        lineGroups({0, 5.625}, {0, 11.25}) + solidGroups({10, 0}, {10.4, 2.5}, {9.6, 2.5}) +
                        solidGroups({0, 10}, {2.5, 9.6}, {2.5, 10.4});
  std::string diameter =
      lineGroups({-5, 0}, {5, 0}) + solidGroups({-5, 0}, {-2.5, 0.4}, {-2.5, -0.4}) +
      solidGroups({5, 0}, {2.5, -0.4}, {2.5, 0.4});
  // The definition points are deliberately off: the blocks decide.
  std::string dim2 = "0\nDIMENSION\n8\n0\n2\n*A\n70\n34\n13\n1\n23\n0\n14\n30\n24\n0\n10\n0\n20\n1\n15\n0\n25\n40\n16\n7\n"
                     "26\n7\n";
  // The definition points (-3, 0) and (3, 0) would measure 6; the block's line from -5 to 5 gives
  // the 10 expected below. The text at (8, 2) decides which end becomes point 1.
  std::string dim3 = "0\nDIMENSION\n8\n0\n2\n*R\n70\n35\n10\n-3\n20\n0\n15\n3\n25\n0\n11\n8\n21\n2\n";
  prm.inDimStyleSwitch = 2;
  prm.in2PointAngleLogic = 2;
  prm.inDiameterConvert = 1;
  ASSERT_EQ(readText(r12(dim2 + dim3, "", "", blockGroups("*A", angular) + blockGroups("*R", diameter))), 1);
  auto a = ofKind(kEntDima);
  ASSERT_EQ(a.size(), 1u);
  {
    Param p(a[0]);
    expectNear(p.p.dima.points[0], {0, 0}, 1e-9);
    // This tells the two sources apart, which the angle cannot, being 90 degrees either way: the
    // definition's arc point (7, 7) lies at a radius of about 9.9, the block's arc at 10.
    expectNear(p.p.dima.points[3], {10, 0}, 1e-9);
    expectNear(p.p.dima.points[4], {0, 10}, 1e-9);
    double v = 0;
    sysCalcDimnAutoValue(8, p.p.dima.points, &v);
    EXPECT_NEAR(v, 90, 1e-9);
  }
  auto d = ofKind(kEntDimd);
  ASSERT_EQ(d.size(), 1u);
  Param p(d[0]);
  expectNear(p.p.dimr.points[0], {0, 0}, 1e-9);
  // From the text at (8, 2) it is about 13.2 to (-5, 0) and about 3.6 to (5, 0).
  expectNear(p.p.dimr.points[1], {-5, 0}, 1e-9);  // the terminal farther from the text
  double v = 0;
  sysCalcDimnAutoValue(p.p.dimr.valueKind, p.p.dimr.points, &v);
  EXPECT_NEAR(v, 10, 1e-9);
}

TEST_F(AnalysedDimensions, AngularByItsExtensionLines) {
  // Legs from (2, 0) to (8, 0) and from (0, 3) to (0, 9): the origins are
  // the leg ends nearer the vertex, the arc through group 16 at radius 10.
  std::string dim = "0\nDIMENSION\n8\n0\n70\n2\n13\n2\n23\n0\n14\n8\n24\n0\n10\n0\n20\n3\n15\n0\n25\n9\n16\n6\n26\n8\n";
  // The dimension names no block, so its definition points are all there is to go by. The legs,
  // extended, meet at (0, 0), and (6, 8) lies sqrt(36 + 64) = 10 from there.
  prm.inDimStyleSwitch = 2;
  prm.in2PointAngleLogic = 1;
  ASSERT_EQ(readText(r12(dim)), 1);
  auto a = ofKind(kEntDima);
  ASSERT_EQ(a.size(), 1u);
  Param p(a[0]);
  expectNear(p.p.dima.points[1], {2, 0}, 1e-9);
  expectNear(p.p.dima.points[2], {0, 3}, 1e-9);
  // The terminals lie on the legs' lines at the arc's radius, here beyond the leg ends at 8 and 9.
  expectNear(p.p.dima.points[3], {10, 0}, 1e-9);
  expectNear(p.p.dima.points[4], {0, 10}, 1e-9);
}

}  // namespace
