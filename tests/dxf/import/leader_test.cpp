// The LEADER reader on small inline files: a leader line of at most five
// vertices with its terminal, longer and spline leaders as numbered symbols
// with their arrowheads, the extended-data overrides, the vertex groups,
// leaders too short to draw, and a leader inside a block.
#include <cmath>
#include <cstdio>
#include <string>

#include "RkDB32/access.h"
#include "RkDXF32/import_blocks.h"
#include "RkKinds.h"
#include "import_fixture.h"

namespace {

using dxftest::Param;
using dxftest::r12;

// Writes n vertices starting at index `from`: x is ten times the index and y alternates between 0
// and 1. vertices(3) gives (0, 0), (10, 1), (20, 0) and vertices(2, 5) gives (50, 1), (60, 0). The
// expected coordinates in the tests below are worked out from these points.
std::string vertices(int n, int from = 0) {
  std::string out;
  for (int i = from; i < from + n; i++)
    out += "10\n" + std::to_string(i * 10) + "\n20\n" + std::to_string(i % 2) + "\n";
  return out;
}

// The extra groups go before the count in 76 and the vertices after it. The order matters, because
// vertices that come before the count are ignored, as a row of the first test shows.
std::string leader(int n, const std::string& groups = "") {
  return "0\nLEADER\n8\n0\n" + groups + "76\n" + std::to_string(n) + "\n" + vertices(n);
}

class Leaders : public dxftest::ImportTest {
 protected:
  // The one leader line's vertex count, terminal kind and size.
  void expectLeaderLine(uint16_t count, uint8_t mark, double size) {
    std::vector<EntRecord*> all = dxftest::entityList(id);
    // A failed ASSERT leaves this helper but not its caller, so the remaining rows of a table
    // still run. A single entity also means that no symbol and no separate arrow strokes were
    // made: the arrowhead is held by the leader line itself.
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(all[0]->kind, kEntLlin);
    Param p(all[0]);
    EXPECT_EQ(p.p.llin.count, count);
    EXPECT_EQ(p.p.llin.mark, mark);
    EXPECT_DOUBLE_EQ(p.p.llin.markLength, size);
  }
};

// In the override rows a 1070 names a setting and the next group holds its value. 41 is the arrow
// size: 2.5 divided by the DIMSCALE of 10 gives 0.25. The row with 40 first must read past its 7,
// or the size would not come out as 3.
TEST_F(Leaders, ShortStraightLeadersAreOneLeaderLine) {
  struct Row {
    const char* why;
    std::string entity, header;
    uint16_t count;
    uint8_t mark;
    double size;
  } rows[] = {
      {"three vertices, the default length", leader(3), "", 3, 1, 2.0},
      {"five vertices", leader(5), "", 5, 1, 2.0},
      {"no arrowhead", leader(3, "71\n0\n"), "", 3, 0, 2.0},
      {"size override at paper scale 10", leader(3, "1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n41\n1040\n2.5\n1002\n}\n"),
       "9\n$DIMSCALE\n40\n10\n", 3, 1, 0.25},
      {"an unused override consumes its value",
       leader(3, "1002\n{\n1070\n40\n1040\n7\n1070\n41\n1040\n3\n1002\n}\n"), "", 3, 1, 3},
      {"values outside the braces do nothing", leader(3, "1070\n41\n1040\n3\n"), "", 3, 1, 2.0},
      {"vertices before the count are ignored", "0\nLEADER\n8\n0\n" + vertices(2, 5) + "76\n3\n" + vertices(3), "", 3, 1,
       2.0},
      {"vertices beyond the count are ignored", "0\nLEADER\n8\n0\n76\n2\n" + vertices(3), "", 2, 1, 2.0},
      {"a count above the vertices given", "0\nLEADER\n8\n0\n76\n40\n" + vertices(3), "", 3, 1, 2.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r12(r.entity, "", r.header)), 1);
    expectLeaderLine(r.count, r.mark, r.size);
  }
}

// Six vertices are the first count too long for a leader line. The third leader has three, so it
// is the 72 = 1 that makes it a symbol, and 71 = 0 takes its arrowhead away. Both sorts draw their
// names from one run of numbers.
TEST_F(Leaders, LongAndSplineLeadersAreNumberedSymbols) {
  ASSERT_EQ(readText(r12(leader(6) + leader(7) + leader(3, "72\n1\n71\n0\n"))), 1);
  EXPECT_EQ(symbolNames(), (std::vector<std::string>{"SLDR0001", "SLDR0002", "SLDR0003"}));
  std::vector<EntRecord*> all = dxftest::entityList(id);
  // Symbol, five lines and two arrow strokes; symbol, six lines, two strokes;
  // symbol and one spline without arrowhead.
  std::vector<int> kinds;
  for (EntRecord* e : all) kinds.push_back(e->kind);
  std::vector<int> want = {kEntSymb};
  want.insert(want.end(), 7, kEntLine);
  want.push_back(kEntSymb);
  want.insert(want.end(), 8, kEntLine);
  want.push_back(kEntSymb);
  want.push_back(kEntSpln);
  EXPECT_EQ(kinds, want);
  for (EntRecord* e : all) EXPECT_EQ(e->symbol, 1);
  Param symbol(all[0]);
  EXPECT_EQ(symbol.p.symb.refPoint.x, 0);
  EXPECT_EQ(symbol.p.symb.refPoint.y, 0);
  // The arrow strokes open by 15 degrees from the tip at the first vertex.
  Param stroke(all[6]);
  // Index 6 is the first arrow stroke: the symbol is at 0 and the five lines at 1 to 5.
  EXPECT_EQ(stroke.p.line.start.x, 0);
  // The first segment runs from (0, 0) to (10, 1), at about 5.71 degrees. Opened by 15 it is 20.71
  // degrees, and a stroke of length 2.0 ends at x of about 1.871.
  EXPECT_NEAR(stroke.p.line.end.x, 2.0 * std::cos(std::atan2(1, 10) + 15 * 3.14159265358979323846 / 180), 1e-12);
}

// fresh() replaces the drawing but does not touch the import context, so a counter left over from
// the first import would show here as SLDR0002.
TEST_F(Leaders, NumbersStartAgainWithEachImport) {
  ASSERT_EQ(readText(r12(leader(6))), 1);
  fresh();
  ASSERT_EQ(readText(r12(leader(6))), 1);
  EXPECT_EQ(symbolNames(), std::vector<std::string>{"SLDR0001"});
}

TEST_F(Leaders, TooFewVerticesCreateNothing) {
  const char* rows[] = {"0\nLEADER\n8\n0\n", "0\nLEADER\n8\n0\n76\n0\n", "0\nLEADER\n8\n0\n76\n1\n10\n1\n20\n1\n"};
  for (const char* r : rows) {
    SCOPED_TRACE(r);
    fresh();
    // The LINE behind the leader shows that reading goes on with the next entity, and the exact
    // map below also rules out an empty symbol left by the dropped leader.
    ASSERT_EQ(readText(r12(std::string(r) + "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n")), 1);
    EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntLine, 1}}));
  }
}

// Six vertices are used so that the arrowhead is drawn as entities that can be counted. Beside the
// five lines of the path, a dot adds a circle, an open arrow two strokes and an oblique one
// stroke. The last row names the DOTS style as well, so the override has to win over it.
TEST_F(Leaders, ArrowKindsFromTheOverrideAndTheStyle) {
  const char* styles = "0\nTABLE\n2\nDIMSTYLE\n70\n1\n0\nDIMSTYLE\n2\nDOTS\n5\n_DOT\n0\nENDTAB\n";
  struct Row {
    const char* why;
    std::string groups;
    std::map<int, int> kinds;
  } rows[] = {
      {"dot from the style: a circle", "3\nDOTS\n", {{kEntSymb, 1}, {kEntLine, 5}, {kEntCirc, 1}}},
      {"unknown style: open arrow", "3\nNONE\n", {{kEntSymb, 1}, {kEntLine, 7}}},
      {"oblique override", "3\nDOTS\n1002\n{\n1070\n5\n1000\n_OBLIQUE\n1002\n}\n", {{kEntSymb, 1}, {kEntLine, 6}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r12(leader(6, r.groups), styles)), 1);
    EXPECT_EQ(dxftest::kindCounts(id), r.kinds);
  }
}

TEST_F(Leaders, LeaderInABlockFollowsTheInsert) {
  std::string blocks = "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + leader(3) + "0\nENDBLK\n8\n0\n";
  ASSERT_EQ(readText(r12("0\nINSERT\n8\n0\n2\nB\n10\n100\n20\n50\n70\n2\n44\n5\n", "", "", blocks)), 1);
  std::vector<EntRecord*> all = dxftest::entityList(id);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->kind, kEntSymb);
  // Two columns 5 apart give one leader line per cell under a single symbol. The block's points
  // (0, 0), (10, 1), (20, 0) move by (100, 50), so the first cell runs from x 100 to 120 and the
  // second from 105 to 125, with the middle vertex at y 51 in both.
  for (int cell = 0; cell < 2; cell++) {
    ASSERT_EQ(all[1 + cell]->kind, kEntLlin);
    EXPECT_EQ(all[1 + cell]->symbol, 1);
    EntRecord* e = all[1 + cell];
    ASSERT_EQ(e->pointCount, 3);
    EXPECT_DOUBLE_EQ(sysDbGetEntVect(e, 0)->x, 100 + 5 * cell);
    EXPECT_DOUBLE_EQ(sysDbGetEntVect(e, 2)->x, 120 + 5 * cell);
    EXPECT_DOUBLE_EQ(sysDbGetEntVect(e, 1)->y, 51);
  }
}

}  // namespace
