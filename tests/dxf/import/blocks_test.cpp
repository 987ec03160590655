// Blocks and INSERT expansion on small inline files: the transform of a
// block's points, array cells, one symbol per top-level INSERT with the
// block's entities as members, the BLOCKS index, attributes, refused
// recursion, mirrored arcs, the bound on block work, and expansions that
// jump far through a large file.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RkDB32/access.h"
#include "RkDXF32/import_blocks.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "import_fixture.h"

namespace {

using dxftest::num;
using dxftest::Param;
using dxftest::r12;
constexpr double kPi = 3.14159265358979323846;

// Gives one LINE as code and value lines, with z left out. The text starts at its own group 0 and
// ends with a newline, so pieces can be joined by plain concatenation.
std::string line(Vector a, Vector b, const std::string& layer = "0") {
  return "0\nLINE\n8\n" + layer + "\n10\n" + num(a.x) + "\n20\n" + num(a.y) + "\n11\n" + num(b.x) + "\n21\n" + num(b.y) +
         "\n";
}

// `body` goes in directly after the base point, so it must be empty or start with a group 0; any
// other group would be read as part of the BLOCK header.
std::string block(const std::string& name, const std::string& body, Vector base = {0, 0}) {
  return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n" + num(base.x) + "\n20\n" + num(base.y) + "\n" + body +
         "0\nENDBLK\n8\n0\n";
}

// `groups` comes last and must hold whole code and value lines, each ending in a newline. Since
// nothing follows it, ATTRIBs can be appended after an INSERT that carries group 66.
std::string insert(const std::string& name, Vector at, const std::string& groups = "") {
  return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n" + num(at.x) + "\n20\n" + num(at.y) + "\n" + groups;
}

class Blocks : public dxftest::ImportTest {};

void expectNear(Vector got, Vector want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

TEST_F(Blocks, InsertMapsTheBlocksPoints) {
  // The INSERT is at (10, 0), so each wanted point is (10, 0) plus the turned and scaled (point -
  // base). First row: (6, 5) - (5, 5) = (1, 0), scaled to (2, 0), turned to (0, 2), moved to (10,
  // 2). Scaling comes before turning: in the fourth row (1, 2) becomes (1, -2), then (-1, 2), then
  // (9, 2).
  struct Row {
    const char* why;
    std::string groups;
    Vector base, point, want;
  } rows[] = {
      {"scale 2, rotation 90", "41\n2\n42\n2\n50\n90\n", {5, 5}, {6, 5}, {10, 2}},
      {"no scale or rotation", "", {5, 5}, {6, 5}, {11, 0}},
      {"mirrored in x", "41\n-1\n", {0, 0}, {1, 2}, {9, 2}},
      {"mirrored in y and turned", "42\n-1\n50\n180\n", {0, 0}, {1, 2}, {9, 2}},
      {"unequal scales", "41\n3\n42\n0.5\n", {1, 1}, {2, 3}, {13, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    // The second end lies 100 to the right, so the line keeps its length under each row's scales.
    // Only the start is compared.
    std::string blocks = block("B", line(r.point, {r.point.x + 100, r.point.y}), r.base);
    ASSERT_EQ(readText(r12(insert("B", {10, 0}, r.groups), "", "", blocks)), 1);
    std::vector<EntRecord*> lines = ofKind(kEntLine);
    ASSERT_EQ(lines.size(), 1u);
    Param p(lines[0]);
    expectNear(p.p.line.start, r.want);
  }
}

TEST_F(Blocks, NestedInsertsComposeTheirMaps) {
  // The inner block at (2, 0) in the outer one, turned 90; the outer at (10, 10), scale 2.
  std::string blocks = block("IN", line({1, 0}, {2, 0})) +
                       block("OUT", insert("IN", {2, 0}, "50\n90\n") + line({0, 0}, {0, 1}));
  ASSERT_EQ(readText(r12(insert("OUT", {10, 10}, "41\n2\n42\n2\n"), "", "", blocks)), 1);
  std::vector<EntRecord*> all = dxftest::entityList(id);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->kind, kEntSymb);
  // The inner INSERT adds its line but no symbol of its own. The symbol's name is the block's name
  // with an S in front.
  EXPECT_EQ(symbolNames(), std::vector<std::string>{"SOUT"});
  for (EntRecord* e : {all[1], all[2]}) {
    EXPECT_EQ(e->kind, kEntLine);
    // Lines of both nesting levels belong to the one top-level symbol, number 1.
    EXPECT_EQ(e->symbol, 1);
  }
  Param inner(all[1]), outer(all[2]);
  // (1, 0) -> turned about (2, 0): (2, 1) -> scaled about (10, 10) from (12, 11): (14, 12).
  expectNear(inner.p.line.start, {14, 12});
  // (2, 0) turned 90 degrees is (0, 2), moved to (2, 2) in OUT, then doubled and moved by (10, 10)
  // to (14, 14).
  expectNear(inner.p.line.end, {14, 14});
  expectNear(outer.p.line.start, {10, 10});
  expectNear(outer.p.line.end, {10, 12});
}

TEST_F(Blocks, ArrayRepeatsTheBlockPerCell) {
  std::string blocks = block("B", line({0, 0}, {1, 0}));
  // Groups 70 and 71 are the column and row counts, 44 and 45 their spacings: 3 columns 10 apart
  // and 2 rows 5 apart give 6 cells.
  ASSERT_EQ(readText(r12(insert("B", {0, 0}, "70\n3\n71\n2\n44\n10\n45\n5\n"), "", "", blocks)), 1);
  std::vector<EntRecord*> lines = ofKind(kEntLine);
  ASSERT_EQ(lines.size(), 6u);
  // The cells share a single symbol; an array does not make one per cell.
  EXPECT_EQ(ofKind(kEntSymb).size(), 1u);
  std::vector<std::pair<double, double>> starts;
  for (EntRecord* e : lines) {
    Param p(e);
    starts.emplace_back(p.p.line.start.x, p.p.line.start.y);
  }
  // The order matters as well as the places: rows run fastest, so (0, 5) comes before (10, 0).
  std::vector<std::pair<double, double>> want = {{0, 0}, {0, 5}, {10, 0}, {10, 5}, {20, 0}, {20, 5}};
  EXPECT_EQ(starts, want);
}

TEST_F(Blocks, ByBlockAndLayerZeroTakeTheInsertsOwn) {
  // Layers are numbered by their row in this table from 1, so "0" is 1 and WALL is 2.
  const char* layers = "0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\n0\n62\n7\n6\nCONTINUOUS\n0\nLAYER\n2\nWALL\n62\n5\n6\n"
                       "CONTINUOUS\n0\nENDTAB\n";
  // Colour 0 means BYBLOCK. Together with layer "0" this leaves both properties to the INSERT.
  std::string blocks = block("B", "0\nLINE\n8\n0\n62\n0\n10\n0\n20\n0\n11\n1\n21\n0\n");
  // Written out by hand because `insert` always puts its INSERT on layer "0", which could not show
  // the layer being inherited.
  std::string entities = "0\nINSERT\n8\nWALL\n62\n3\n2\nB\n10\n0\n20\n0\n" + line({0, 0}, {0, 1});
  ASSERT_EQ(readText(r12(entities, layers, "", blocks)), 1);
  std::vector<EntRecord*> lines = ofKind(kEntLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->color1, dxfColorMapNumber(3) & 0xFF);
  EXPECT_EQ(lines[0]->layer, 2);  // WALL, the second row
  EXPECT_EQ(lines[1]->layer, 1);  // after the INSERT, layer "0" is its own again
  EXPECT_EQ(lines[1]->symbol, 0);
}

TEST_F(Blocks, IndexKeepsNamesBasesAndFirstEntities) {
  std::string longName(50, 'N');
  std::string blocks = block("A", line({0, 0}, {1, 1}), {2, 3}) + block(longName, line({0, 0}, {2, 2}));
  std::string text = r12(insert(longName, {0, 0}) + insert("MISSING", {0, 0}), "", "", blocks);
  ASSERT_EQ(readText(text), 1);
  // A 50-character name finds its block; an unknown block creates nothing.
  EXPECT_EQ(ofKind(kEntLine).size(), 1u);
  // The INSERT of MISSING leaves no symbol either, yet the import still returns 1.
  EXPECT_EQ(ofKind(kEntSymb).size(), 1u);

  std::string path = dxftest::writeTemp("index.dxf", text);
  dxftest::OpenFile f(path);
  dxfBeginRead(f.handle);
  DxfGroup g{};
  // Stops just behind the section name, so that indexing starts at the first BLOCK.
  ASSERT_EQ(dxfSkipUntil(f.handle, 2, "BLOCKS", &g), 1);
  ASSERT_EQ(dxfIndexBlocks(sysDbGetCtrlPtr(id), f.handle, &prm), 2);
  const DxfBlockEntry* a = dxfFindBlockEntry("A");
  const DxfBlockEntry* n = dxfFindBlockEntry(longName.c_str());
  ASSERT_TRUE(a && n);
  EXPECT_EQ(a->base.x, 2);
  EXPECT_EQ(a->base.y, 3);
  // An entry's position is the byte offset of the group 0 line of the block's first entity, not of
  // the BLOCK itself. The expected offsets are therefore searched for in the text from the block's
  // name onward.
  size_t blockA = text.find("2\nA\n");
  EXPECT_EQ(a->position, text.find("0\nLINE", blockA));
  EXPECT_EQ(n->position, text.find("0\nLINE", text.find(longName)));
  // Names must match in full: the first 41 of the 50 characters find nothing.
  EXPECT_EQ(dxfFindBlockEntry(longName.substr(0, 41).c_str()), nullptr);
  dxfFreeBlockIndex();
}

TEST_F(Blocks, IndexTable) {
  struct Row {
    const char* why;
    std::string blocks;
    // Blocks are counted even when empty or unnamed, so two blocks without names count as 2.
    int count;  // -1: the index fails
  } rows[] = {
      {"empty section", "", 0},
      {"an empty block", "0\nBLOCK\n2\nE\n0\nENDBLK\n", 1},
      {"blocks without names", "0\nBLOCK\n8\n0\n70\n0\n0\nENDBLK\n0\nBLOCK\n8\n0\n0\nENDBLK\n", 2},
      {"no ENDBLK", "0\nBLOCK\n2\nX\n" + line({0, 0}, {1, 1}), -1},
      {"not a BLOCK", "0\nLINE\n8\n0\n", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::string path = dxftest::writeTemp("table.dxf", "0\nSECTION\n2\nBLOCKS\n" + r.blocks + "0\nENDSEC\n0\nEOF\n");
    dxftest::OpenFile f(path);
    dxfBeginRead(f.handle);
    ASSERT_EQ(dxfReadSectionName(f.handle), 2);
    EXPECT_EQ(dxfIndexBlocks(sysDbGetCtrlPtr(id), f.handle, &prm), r.count);
    // A failed index must not stay behind in the context. The free call below then runs with no
    // index and has to accept that.
    if (r.count < 0) {
      EXPECT_EQ(dxfContext()->blockIndex, nullptr);
    }
    dxfFreeBlockIndex();
    // Holds for the failing rows too: an early exit must release the groups it had read.
    EXPECT_EQ(dxfLiveGroups(), 0u);
  }
  // A block without ENDBLK fails the whole import, not just the indexing.
  EXPECT_EQ(readText(r12("", "", "", "0\nBLOCK\n2\nX\n" + line({0, 0}, {1, 1}))), 0);
}

TEST_F(Blocks, BorderAfterAnInsertIsSkipped) {
  std::string blocks = block("B", line({0, 0}, {1, 0}));
  ASSERT_EQ(readText(r12(insert("B", {0, 0}) + "0\nBORDER\n8\n0\n10\n1\n" + line({0, 0}, {0, 1}), "", "", blocks)), 1);
  std::vector<EntRecord*> all = dxftest::entityList(id);
  // By itself this INSERT would give a symbol and a member line, and the last LINE makes three.
  // With the BORDER between them one entity is expected, and it belongs to no symbol.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->symbol, 0);
}

TEST_F(Blocks, AttributesAreTextsBeforeTheSymbol) {
  std::string blocks = block("B", line({0, 0}, {1, 0}));
  std::string attribs = "0\nATTRIB\n8\n0\n10\n5\n20\n6\n40\n2\n1\nONE\n2\nT1\n70\n0\n"
                        "0\nATTRIB\n8\n0\n10\n5\n20\n9\n40\n2\n1\nHIDDEN\n2\nT2\n70\n1\n"
                        "0\nATTRIB\n8\n0\n10\n5\n20\n12\n40\n2\n1\nTWO\n2\nT3\n70\n0\n0\nSEQEND\n8\n0\n";
  // Group 66 announces that ATTRIBs follow, up to SEQEND.
  ASSERT_EQ(readText(r12(insert("B", {10, 0}, "66\n1\n") + attribs + line({0, 0}, {0, 1}), "", "", blocks)), 1);
  std::vector<EntRecord*> all = dxftest::entityList(id);
  // Two texts, the symbol, its member line and the LINE after SEQEND. The second ATTRIB has flag 1
  // in group 70, invisible, and makes no text.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0]->kind, kEntAtex);
  EXPECT_EQ(all[1]->kind, kEntAtex);
  EXPECT_EQ(all[2]->kind, kEntSymb);
  EXPECT_EQ(all[3]->kind, kEntLine);
  EXPECT_EQ(all[3]->symbol, 1);
  EXPECT_EQ(all[4]->kind, kEntLine);  // after SEQEND: read as ever
  EXPECT_EQ(all[4]->symbol, 0);
  // Attribute texts stand outside the symbol, although they come from its INSERT.
  EXPECT_EQ(all[0]->symbol, 0);
}

TEST_F(Blocks, AttributesMustEndWithSeqend) {
  std::string blocks = block("B", line({0, 0}, {1, 0}));
  // A LINE where an ATTRIB or SEQEND is due makes the import return 0, unlike an unknown block,
  // which is passed over.
  EXPECT_EQ(readText(r12(insert("B", {0, 0}, "66\n1\n") + line({0, 0}, {0, 1}), "", "", blocks)), 0);
}

TEST_F(Blocks, PaperSpaceInsertExpandsItsWholeBlock) {
  std::memcpy(prm.comment, "|PA", 4);
  std::string blocks = block("IN", line({0, 0}, {1, 0})) +
                       block("OUT", line({0, 0}, {0, 1}) + insert("IN", {0, 0}) + line({0, 0}, {2, 2}));
  // Group 67 stands on the INSERT alone. The entities in OUT and IN carry none and must still come
  // in, while the LINE at (5, 5) belongs to model space.
  ASSERT_EQ(readText(r12("0\nINSERT\n8\n0\n67\n1\n2\nOUT\n10\n0\n20\n0\n" + line({5, 5}, {6, 6}), "", "", blocks)), 1);
  // Two lines from OUT and one from IN; the model space line is not among them.
  EXPECT_EQ(ofKind(kEntLine).size(), 3u);
  EXPECT_EQ(ofKind(kEntSymb).size(), 1u);
  // The counts cover top-level entities, one in each space, and not what the expansion draws.
  EXPECT_EQ(dxfContext()->paperCount, 1);
  EXPECT_EQ(dxfContext()->modelCount, 1);
}

TEST_F(Blocks, RecursionIsRefusedAndTheRestImports) {
  // The text includes the number of refused INSERTs, which is 1 in both rows.
  std::string warning = rkSjis("自身を含むブロック、または64段を超えて入れ子になったブロックの挿入1個を展開しませんでした。");
  struct Row {
    const char* why;
    std::string blocks;
    // One line from A's single expansion and one from the LINE after the INSERT. In the second row
    // B draws nothing itself, and its INSERT of A is the one refused.
    size_t lines;
  } rows[] = {
      {"A inserts A", block("A", line({0, 0}, {1, 0}) + insert("A", {1, 0})), 1 + 1},
      {"A -> B -> A", block("A", line({0, 0}, {1, 0}) + insert("B", {1, 0})) + block("B", insert("A", {0, 1})), 1 + 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r12(insert("A", {0, 0}) + line({7, 7}, {8, 8}), "", "", r.blocks)), 1);
    EXPECT_EQ(ofKind(kEntLine).size(), r.lines);
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_EQ(rk::shownBoxes()[0].text, warning);
  }
}

TEST_F(Blocks, DeepNestingStopsAtTheDepthLimit) {
  std::string blocks;
  for (int i = 0; i < 100; i++)
    blocks += block("L" + std::to_string(i), line({0, 0}, {1, 0}) + (i < 99 ? insert("L" + std::to_string(i + 1), {0, 1}) : ""));
  ASSERT_EQ(readText(r12(insert("L0", {0, 0}) + line({7, 7}, {8, 8}), "", "", blocks)), 1);
  // Each level draws one line, so the allowed levels give kDxfInsertDepthMax lines, and the LINE
  // after the INSERT adds one.
  EXPECT_EQ(ofKind(kEntLine).size(), static_cast<size_t>(kDxfInsertDepthMax) + 1);
  // Refusing one INSERT cuts off the rest of the chain, so the deeper ones are never met or
  // counted.
  EXPECT_EQ(dxfContext()->refusedInserts, 1u);
}

// The point halfway along a stored arc, from its ends and turning direction.
Vector arcMiddle(const ArcParam& a) {
  double s = std::atan2(a.start.y - a.centre.y, a.start.x - a.centre.x);
  double e = std::atan2(a.end.y - a.centre.y, a.end.x - a.centre.x);
  // An arc with direction 0 runs clockwise; with its ends swapped it can be measured
  // counterclockwise like the others.
  if (!a.direction) std::swap(s, e);
  while (e <= s) e += 2 * kPi;
  // `e` now lies above `s` by at most a full turn. From 90 to 0 degrees, `e` becomes 360 and the
  // middle 225; with direction 0 the swap gives 0 to 90 and the middle 45.
  double m = (s + e) / 2;
  return {a.centre.x + a.radius * std::cos(m), a.centre.y + a.radius * std::sin(m)};
}

TEST_F(Blocks, MirroredArcsKeepTheirSense) {
  // A quarter arc from 0 to 90 degrees around (2, 0) (middle at 45 degrees),
  // and the same arc as a bulged polyline segment.
  std::string arc = "0\nARC\n8\n0\n10\n2\n20\n0\n40\n1\n50\n0\n51\n90\n";
  // A bulge is the tangent of a quarter of the arc's angle: tan(22.5 degrees) = 0.41421..., so the
  // segment from (3, 0) to (2, 1) is the same quarter circle.
  std::string bulge = "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n0\nVERTEX\n8\n0\n10\n3\n20\n0\n42\n0.41421356237309503\n"
                      "0\nVERTEX\n8\n0\n10\n2\n20\n1\n0\nSEQEND\n8\n0\n";
  Vector middle{2 + std::sqrt(0.5), std::sqrt(0.5)};
  struct Row {
    const char* why;
    std::string outer, inner;  // groups of the outer and the inner INSERT
    // Takes a point of IN straight to the drawing, inner INSERT first. Last row: the 90 degree
    // turn gives (-y, x), then the mirror in y gives (-y, -x).
    Vector (*map)(Vector);
  } rows[] = {
      {"mirrored in x", "41\n-1\n", "", [](Vector p) { return Vector{-p.x, p.y}; }},
      {"mirrored in y", "42\n-1\n", "", [](Vector p) { return Vector{p.x, -p.y}; }},
      {"both: a half turn", "41\n-1\n42\n-1\n", "", [](Vector p) { return Vector{-p.x, -p.y}; }},
      {"mirrored twice", "41\n-1\n", "42\n-1\n", [](Vector p) { return Vector{-p.x, -p.y}; }},
      {"outer mirror only", "42\n-1\n", "50\n90\n", [](Vector p) { return Vector{-p.y, -p.x}; }},
  };
  for (const Row& r : rows) {
    for (const std::string* body : {&arc, &bulge}) {
      SCOPED_TRACE(std::string(r.why) + (body == &arc ? " ARC" : " bulge"));
      fresh();
      std::string blocks = block("IN", *body) + block("OUT", insert("IN", {0, 0}, r.inner));
      ASSERT_EQ(readText(r12(insert("OUT", {0, 0}, r.outer), "", "", blocks)), 1);
      std::vector<EntRecord*> arcs = ofKind(kEntArc);
      ASSERT_EQ(arcs.size(), 1u);
      Param p(arcs[0]);
      // The middle is compared because the ends alone cannot show a wrong direction: the
      // complementary arc has the same ends but its middle on the opposite side of the centre.
      expectNear(arcMiddle(p.p.arc), r.map(middle));
    }
  }
}

TEST_F(Blocks, BadScalesCreateNothingDegenerate) {
  std::string blocks = block("B", line({0, 0}, {1, 1}) + "0\nCIRCLE\n8\n0\n10\n1\n20\n1\n40\n2\n" +
                                      "0\nARC\n8\n0\n10\n1\n20\n1\n40\n2\n50\n0\n51\n90\n");
  struct Row {
    const char* why;
    std::string groups;
    // With y scale 0 the line from (0, 0) to (1, 1) still has length along x and stays, but the
    // circle and arc are flattened and dropped. With both scales 0 the line shrinks to a point
    // too. Column and row counts of -3 and 0 act as 1, giving one of each kind.
    std::map<int, int> kinds;
  } rows[] = {
      {"zero scales", "41\n0\n42\n0\n", {{kEntSymb, 1}}},
      {"zero y scale", "42\n0\n", {{kEntSymb, 1}, {kEntLine, 1}}},
      {"negative columns and rows", "41\n-1\n42\n-1\n70\n-3\n71\n0\n",
       {{kEntSymb, 1}, {kEntLine, 1}, {kEntCirc, 1}, {kEntArc, 1}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r12(insert("B", {0, 0}, r.groups), "", "", blocks)), 1);
    EXPECT_EQ(dxftest::kindCounts(id), r.kinds);
  }
}

TEST_F(Blocks, BlockWorkIsBounded) {
  std::string blocks = block("ONE", line({0, 0}, {1, 0}));
  std::string fan;  // ten levels of ten INSERTs each of the next, nothing drawn
  for (int i = 0; i < 10; i++) {
    std::string body;
    // Ten INSERTs on each of ten levels would reach F10 ten to the tenth times. F10 is empty, so a
    // bound on drawn entities alone would never stop this.
    for (int k = 0; k < 10; k++) body += insert("F" + std::to_string(i + 1), {0, 0});
    fan += block("F" + std::to_string(i), body);
  }
  fan += block("F10", "");
  struct Row {
    const char* why;
    std::string blocks, entities;
  } rows[] = {
      {"a huge array", blocks, insert("ONE", {0, 0}, "70\n60000\n71\n60000\n")},
      {"fan-out", fan, insert("F0", {0, 0})},
  };
  // The limit is lowered so that both rows run into it early; the array alone asks for 60000 x
  // 60000 = 3.6 billion cells.
  dxfSetExpansionLimit(20000);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    // Running out of the allowance fails the import with a message box, whereas refused recursion
    // only warns.
    EXPECT_EQ(readText(r12(r.entities, "", "", r.blocks)), 0);
    ASSERT_FALSE(rk::shownBoxes().empty());
    EXPECT_EQ(dxfLiveGroups(), 0u);
  }
  // 0 brings back the default limit, which the 150 x 150 array needs.
  dxfSetExpansionLimit(0);
  fresh();
  EXPECT_EQ(readText(r12(insert("ONE", {0, 0}, "70\n150\n71\n150\n"), "", "", blocks)), 1);
  EXPECT_EQ(ofKind(kEntLine).size(), 22500u);  // beyond the small limit, well within the default
}

TEST_F(Blocks, ExpansionsJumpFarAndComeBack) {
  // Many blocks and many entities between the INSERTs, so that the jumps
  // leave any one buffer's reach; every line lands where its INSERT says.
  constexpr int kBlocks = 300, kInserts = 2000;
  std::string blocks;
  for (int b = 0; b < kBlocks; b++) {
    std::string body;
    for (int k = 0; k < 10; k++) body += line({double(b), double(k)}, {double(b), double(k) + 0.5});
    blocks += block("B" + std::to_string(b), body);
  }
  std::string entities;
  for (int i = 0; i < kInserts; i++) {
    // Scatters the blocks so that neighbouring INSERTs jump far apart: `i` = 0, 1, 2, 3 uses
    // blocks 0, 119, 238, 57. The checking loop must repeat the same formula.
    int b = (i * 7919) % kBlocks;
    entities += insert("B" + std::to_string(b), {1000.0 * i, 0}) + line({-1, double(i)}, {-2, double(i)});
  }
  ASSERT_EQ(readText(r12(entities, "", "", blocks)), 1);
  std::vector<EntRecord*> all = dxftest::entityList(id);
  // Each round gives 12 entities: the symbol, ten member lines and the LINE after the INSERT.
  ASSERT_EQ(all.size(), static_cast<size_t>(kInserts) * 12);
  for (int i = 0; i < kInserts; i++) {
    int b = (i * 7919) % kBlocks;
    EntRecord** at = &all[static_cast<size_t>(i) * 12];
    ASSERT_EQ(at[0]->kind, kEntSymb);
    for (int k = 0; k < 10; k++) {
      Param p(at[1 + k]);
      // The block number is the line's x within the block, so x shows both INSERT and block: `i` =
      // 1 uses block 119 and gives 1119.
      ASSERT_NEAR(p.p.line.start.x, 1000.0 * i + b, 1e-9) << i << " " << k;
      ASSERT_NEAR(p.p.line.start.y, k, 1e-9);
    }
    Param after(at[11]);
    // This LINE is read after the jump back, and its y of `i` shows that reading resumed right
    // behind its own INSERT.
    ASSERT_NEAR(after.p.line.start.y, i, 1e-9);
  }
}

}  // namespace
