// The entity readers on small inline files: which native entities each DXF
// kind creates, and the parameters they get (colours, arcs, texts, ellipses,
// infinite lines in the view box), plus the transform chain's rotation of
// an ellipse axis on a synthetic chain.
#include <cmath>
#include <cstring>

#include "RkDB32/access.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "import_fixture.h"

namespace {

using dxftest::r12;
constexpr double kPi = 3.14159265358979323846;

class Entities : public dxftest::ImportTest {
 protected:
  // The parameters of the n-th entity of `kind`; false when there is none.
  bool paramOf(int kind, EntParam* out, int n = 0, EntRecord** record = nullptr) {
    FindHndl find{};
    EntityHndl h{};
    for (int ok = tvsEnthGetFirst(id, &find, &h); ok; ok = tvsEnthGetNext(&find, &h)) {
      if (h.ent->kind != kind || n-- > 0) continue;
      if (record) *record = h.ent;
      return sysDbGetEntParam(h.ent, out) == 1;
    }
    return false;
  }
  void fresh() {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
  }
  // Reads one entity through a chain of the root and an INSERT-like record
  // (kind 3), as the members of a block are read; true when the reader
  // succeeded and stopped on the ENDSEC after the entity.
  bool readThrough(const std::string& entity, DxfXform insert) {
    std::string path = dxftest::writeTemp("chain.dxf", entity + "0\nENDSEC\n");
    dxftest::OpenFile f(path);
    dxfSetUpImport(sysDbGetCtrlPtr(id), &prm);
    dxfBeginRead(f.handle);
    DxfGroup current{};
    DxfXform* root = dxfNewRootXform();
    if (!root || dxfReadGroup(f.handle, &current) != 1) {
      dxfFreeXformChain(root);
      return false;
    }
    insert.kind = 3;
    insert.parent = root;
    int r = dxfReadEntity(f.handle, id, &current, &insert, &prm, nullptr);
    dxfFreeXformChain(root);
    return r == 0 && dxfGroupIs(&current, 0, "ENDSEC");
  }
};

TEST_F(Entities, EachKindCreatesItsNativeEntities) {
  struct Row {
    const char* entity;
    std::map<int, int> kinds;
  } rows[] = {
      {"0\nLINE\n8\n0\n62\n256\n10\n0\n20\n0\n11\n5\n21\n0\n", {{kEntLine, 1}}},
      {"0\nLINE\n8\n0\n10\n1\n20\n1\n11\n1\n21\n1\n", {}},
      {"0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n2\n", {{kEntCirc, 1}}},
      {"0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n0.00001\n", {}},
      {"0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n350\n51\n10\n", {{kEntArc, 1}}},
      {"0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n10\n51\n9.98\n", {{kEntCirc, 1}}},
      {"0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n10\n51\n9.5\n", {{kEntArc, 1}}},
      {"0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n0\n51\n359.995\n", {}},
      {"0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n42\n1\n"
       "0\nVERTEX\n8\n0\n10\n2\n20\n0\n0\nSEQEND\n8\n0\n",
       {{kEntLine, 2}, {kEntArc, 1}}},
      {"0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n0\n23\n1\n", {{kEntPaint, 1}}},
      {"0\n3DFACE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n13\n0\n23\n1\n70\n5\n", {{kEntLine, 2}}},
      {"0\nPOINT\n8\n0\n10\n1\n20\n2\n", {{kEntPont, 1}}},
      {"0\nELLIPSE\n8\n0\n10\n0\n20\n0\n11\n2\n21\n0\n40\n0.5\n", {{kEntOval, 1}}},
      {"0\nELLIPSE\n8\n0\n10\n0\n20\n0\n11\n2\n21\n0\n40\n0.5\n41\n0\n42\n1.5707963\n230\n-1\n", {{kEntEarc, 1}}},
      {"0\nSPLINE\n8\n0\n70\n0\n73\n3\n74\n0\n10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n0\n", {{kEntSpln, 1}}},
      {"0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n7\n1\nABC\n", {{kEntAtex, 1}}},
      {"0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n7\n70\n1\n1\nABC\n", {}},
      {"0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n7\n1\n{\\LAB\\l}\n", {{kEntAtex, 1}}},
      {"0\nHATCH\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n0\nLWPOLYLINE\n8\n0\n", {}},
      {"0\nXLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n", {}},  // no view box in a work drawing
      // names are matched whole, by their first eight bytes and the rest
      {"0\n3DLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n", {{kEntLine, 1}}},
      {"0\nLINEX\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n", {}},
      {"0\nLIN\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n", {}},
      {"0\nline\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n", {}},
      {"0\nENDSECX\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n",
       {{kEntLine, 1}}},
      {"0\nELLIPSEX\n8\n0\n10\n0\n20\n0\n11\n2\n21\n0\n40\n0.5\n", {}},
      {"0\nELLIPS\n8\n0\n10\n0\n20\n0\n11\n2\n21\n0\n40\n0.5\n", {}},
      {"0\nPOLYLINEX\n8\n0\n70\n0\n0\nPOLYLINE\n8\n0\n70\n0\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n"
       "0\nVERTEX\n8\n0\n10\n1\n20\n0\n0\nSEQEND\n8\n0\n",
       {{kEntLine, 1}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entity);
    fresh();
    ASSERT_EQ(readText(r12(r.entity)), 1);
    EXPECT_EQ(dxftest::kindCounts(id), r.kinds);
  }
}

// An entity without usable points makes nothing and is counted for the
// file's warning; the read goes on with the entity after it.
TEST_F(Entities, EntitiesWithoutUsablePointsAreCountedAndTheReadGoesOn) {
  const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n5\n";
  struct Row {
    const char* what;
    std::string entity;
  } rows[] = {
      {"solid of two corners on four edges", "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n12\n5\n22\n0\n13\n0\n23\n0\n"},
      {"solid of two corners on two edges", "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n0\n21\n0\n12\n5\n22\n0\n13\n5\n23\n0\n"},
      {"solid of one corner", "0\nSOLID\n8\n0\n10\n1\n20\n1\n11\n1\n21\n1\n12\n1\n22\n1\n13\n1\n23\n1\n"},
      {"polyline without VERTEX", "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n0\nSEQEND\n8\n0\n"},
      {"polyline of one vertex, cut short by the next entity", "0\nPOLYLINE\n8\n0\n70\n0\n0\nVERTEX\n8\n0\n10\n1\n20\n1\n"},
      {"polyline of spline frame points only",
       "0\nPOLYLINE\n8\n0\n70\n4\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n70\n16\n0\nVERTEX\n8\n0\n10\n4\n20\n0\n70\n16\n"
       "0\nSEQEND\n8\n0\n"},
      {"polyline of coinciding vertices",
       "0\nPOLYLINE\n8\n0\n70\n1\n0\nVERTEX\n8\n0\n10\n2\n20\n2\n0\nVERTEX\n8\n0\n10\n2\n20\n2\n0\nSEQEND\n8\n0\n"},
      {"spline declaring no point", "0\nSPLINE\n8\n0\n70\n0\n73\n0\n74\n0\n"},
      {"spline declaring control points it does not give", "0\nSPLINE\n8\n0\n70\n0\n71\n3\n73\n4\n74\n0\n"},
      {"spline of one fit point", "0\nSPLINE\n8\n0\n70\n0\n73\n0\n74\n1\n11\n3\n21\n3\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    ASSERT_EQ(readText(r12(r.entity + line)), 1);
    EXPECT_EQ(dxfContext()->degenerateCount, 1u);
    EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntLine, 1}}));
  }
  fresh();
  ASSERT_EQ(readText(r12(line)), 1);
  EXPECT_EQ(dxfContext()->degenerateCount, 0u) << "each read counts afresh";
}

// A triangle SOLID (its third and fourth corners one) is a paint of the
// edges 1-2, 2-4 and 1-3 in that order, each from its first named corner:
// the DXF export takes the corners back from this order.
TEST_F(Entities, ATriangleSolidIsAPaintOfThreeEdgesInTheirOrder) {
  ASSERT_EQ(readText(r12("0\nSOLID\n8\n0\n10\n0\n20\n10\n11\n20\n21\n20\n12\n20\n22\n0\n13\n20\n23\n0\n")), 1);
  auto paints = ofKind(kEntPaint);
  ASSERT_EQ(paints.size(), 1u);
  ASSERT_EQ(paints[0]->subCount, 3);
  const Vector want[3][2] = {{{0, 10}, {20, 20}}, {{20, 20}, {20, 0}}, {{0, 10}, {20, 0}}};
  for (uint16_t i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    SubEntNode* sub = sysDbGetEntSubEnt(paints[0], i);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->kind, kEntLine);
    for (uint16_t k = 0; k < 2; k++) {
      EXPECT_DOUBLE_EQ(sysDbGetSubEntVect(sub, k)->x, want[i][k].x);
      EXPECT_DOUBLE_EQ(sysDbGetSubEntVect(sub, k)->y, want[i][k].y);
    }
  }
}

// The vertices of a mesh are no path. A polyface mesh (flag 64) is drawn
// by the visible edges of its faces (a face record names its points from 1;
// a negative number hides the edge from that point), an edge two faces
// share once; its face records give no point. A polygon mesh (flag 16) is
// drawn by the lines of its M by N grid, closed as its flags say. A face
// naming no point of the mesh, and a grid the vertices do not fill, are
// counted as making nothing.
TEST_F(Entities, MeshesAreDrawnByTheEdgesOfTheirFacesAndGrids) {
  auto vertex = [](double x, double y, int flags, std::string more = "") {
    return "0\nVERTEX\n8\n0\n10\n" + dxftest::num(x) + "\n20\n" + dxftest::num(y) + "\n30\n0\n70\n" +
           std::to_string(flags) + "\n" + more;
  };
  auto face = [&](const char* indexes) { return vertex(0, 0, 128, indexes); };
  const Vector pentagon[5] = {{213.7, 2.3}, {222.5, 3.3}, {215.6, 6.6}, {215.9, 12.1}, {211.6, 8.8}};
  std::string points;
  for (const Vector& v : pentagon) points += vertex(v.x, v.y, 192);
  const std::string polyface = "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n64\n71\n5\n72\n2\n";
  const std::string seqend = "0\nSEQEND\n8\n0\n";
  // The two faces of a real file: a quadrangle whose edge 4-1 is hidden,
  // and the triangle beyond it, whose edge 1-4 is hidden too.
  const std::string faces = face("71\n1\n72\n2\n73\n3\n74\n-4\n") + face("71\n-1\n72\n4\n73\n5\n");
  ASSERT_EQ(readText(r12(polyface + points + faces + seqend)), 1);
  std::vector<EntRecord*> lines = ofKind(kEntLine);
  ASSERT_EQ(lines.size(), 5u) << "the pentagon's outline, no line to the face records' (0, 0)";
  for (size_t i = 0; i < lines.size(); i++) {
    SCOPED_TRACE(i);
    dxftest::Param p(lines[i]);
    Vector a = pentagon[i], b = pentagon[(i + 1) % 5];
    EXPECT_NEAR(p.p.line.start.x, a.x, 1e-9);
    EXPECT_NEAR(p.p.line.start.y, a.y, 1e-9);
    EXPECT_NEAR(p.p.line.end.x, b.x, 1e-9);
    EXPECT_NEAR(p.p.line.end.y, b.y, 1e-9);
  }
  EXPECT_EQ(dxfContext()->degenerateCount, 0u);

  // The same faces twice: each edge once; a face naming a sixth point is counted.
  fresh();
  ASSERT_EQ(readText(r12(polyface + points + faces + faces + face("71\n1\n72\n2\n73\n6\n") + seqend)), 1);
  EXPECT_EQ(ofKind(kEntLine).size(), 5u);
  EXPECT_EQ(dxfContext()->degenerateCount, 1u);

  // A 3 by 2 grid of points 10 apart: 3 lines across, 4 along, none across
  // from a row's end to the next row's start; closed in M, 2 more along.
  struct Grid {
    int flags, lines;
  } grids[] = {{16, 7}, {17, 9}, {16 | 32, 7}};  // a closing line of two points would repeat one
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.flags);
    fresh();
    std::string mesh = "0\nPOLYLINE\n8\n0\n66\n1\n70\n" + std::to_string(g.flags) + "\n71\n3\n72\n2\n";
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 2; j++) mesh += vertex(1 + 10 * j, 1 + 10 * i, 64);
    ASSERT_EQ(readText(r12(mesh + seqend)), 1);
    lines = ofKind(kEntLine);
    EXPECT_EQ(lines.size(), static_cast<size_t>(g.lines));
    for (EntRecord* e : lines) {
      dxftest::Param p(e);
      EXPECT_TRUE(p.p.line.start.x == p.p.line.end.x || p.p.line.start.y == p.p.line.end.y)
          << p.p.line.start.x << "," << p.p.line.start.y << " " << p.p.line.end.x << "," << p.p.line.end.y;
    }
    EXPECT_EQ(dxfContext()->degenerateCount, 0u);
  }
  fresh();
  ASSERT_EQ(readText(r12("0\nPOLYLINE\n8\n0\n66\n1\n70\n16\n71\n3\n72\n2\n" + vertex(0, 0, 64) +
                         vertex(5, 0, 64) + vertex(5, 5, 64) + seqend + "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n")),
            1);
  EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntLine, 1}})) << "three points fill no 3 by 2 grid";
  EXPECT_EQ(dxfContext()->degenerateCount, 1u);
}

TEST_F(Entities, ColourOfByBlockAndByLayer) {
  const char* layers = "0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nRED\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n";
  ASSERT_EQ(readText(r12("0\nLINE\n8\n0\n62\n256\n10\n0\n20\n0\n11\n5\n21\n0\n"
                         "0\nLINE\n8\nRED\n10\n0\n20\n0\n11\n5\n21\n0\n"
                         "0\nLINE\n8\nRED\n62\n5\n10\n0\n20\n0\n11\n5\n21\n0\n",
                         layers)),
            1);
  struct Row {
    int n, colour, layer;
  } rows[] = {{0, 1, 1}, {1, 2, 1}, {2, 5, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    EntParam p{};
    EntRecord* e = nullptr;
    ASSERT_TRUE(paramOf(kEntLine, &p, r.n, &e));
    EXPECT_EQ(e->color1, r.colour);
    EXPECT_EQ(e->layer, r.layer);
    EXPECT_EQ(e->undoCount, 0u);
    sysDbFreeEntParam(&p);
  }
}

TEST_F(Entities, ArcFrom350To10SpansTwentyDegrees) {
  ASSERT_EQ(readText(r12("0\nARC\n8\n0\n10\n1\n20\n2\n40\n3\n50\n350\n51\n10\n")), 1);
  EntParam p{};
  ASSERT_TRUE(paramOf(kEntArc, &p));
  EXPECT_NEAR(p.arc.start.x, 1 + 3 * std::cos(-10 * kPi / 180), 1e-9);
  EXPECT_NEAR(p.arc.start.y, 2 + 3 * std::sin(-10 * kPi / 180), 1e-9);
  EXPECT_NEAR(p.arc.end.x, 1 + 3 * std::cos(10 * kPi / 180), 1e-9);
  EXPECT_NEAR(p.arc.end.y, 2 + 3 * std::sin(10 * kPi / 180), 1e-9);
  EXPECT_DOUBLE_EQ(p.arc.radius, 3);
  EXPECT_EQ(p.arc.direction, 1);
}

TEST_F(Entities, TextSizesFollowHeightAndWidthFactor) {
  struct Row {
    const char* groups;
    double height, width, spacing;
  } rows[] = {
      {"40\n7\n", 7, 4.2, 1.176},
      {"40\n7\n41\n0.5\n", 7, 7 * 0.5 * 0.78, 0.28 * 7 * 0.5 * 0.78},
      {"40\n0\n", 3.5, 2.1, 0.588},
  };
  prm.inStrWidthSwitch = 1;  // the sizes as the reader sets them, not from the width estimate
  for (const Row& r : rows) {
    SCOPED_TRACE(r.groups);
    fresh();
    ASSERT_EQ(readText(r12(std::string("0\nTEXT\n8\n0\n10\n0\n20\n0\n") + r.groups + "1\nABC\n")), 1);
    EntParam p{};
    ASSERT_TRUE(paramOf(kEntAtex, &p));
    EXPECT_NEAR(p.atex.text.height, r.height, 1e-9);
    EXPECT_NEAR(p.atex.text.width, r.width, 1e-9);
    EXPECT_NEAR(p.atex.text.charSpacing, r.spacing, 1e-9);
    sysDbFreeEntParam(&p);
  }
}

TEST_F(Entities, NegativeExtrusionMirrorsTheEllipseParameters) {
  ASSERT_EQ(readText(r12("0\nELLIPSE\n8\n0\n10\n0\n20\n0\n11\n2\n21\n0\n40\n0.5\n41\n0\n42\n1.5707963267948966\n"
                         "230\n-1\n")),
            1);
  EntParam p{};
  ASSERT_TRUE(paramOf(kEntEarc, &p));
  EXPECT_NEAR(p.earc.longRadius, 2, 1e-12);
  EXPECT_NEAR(p.earc.shortRadius, 1, 1e-12);
  // From parameter -pi/2 (0, -1) to 0 (2, 0).
  EXPECT_NEAR(p.earc.start.x, 0, 1e-9);
  EXPECT_NEAR(p.earc.start.y, -1, 1e-9);
  EXPECT_NEAR(p.earc.end.x, 2, 1e-9);
  EXPECT_NEAR(p.earc.end.y, 0, 1e-9);
}

TEST_F(Entities, InfiniteLinesEndOnTheViewBox) {
  ASSERT_GT(tvsDbRegistWindow(id, reinterpret_cast<HWND>(0x5150)), 0);
  std::string header = "9\n$EXTMIN\n10\n0\n20\n0\n9\n$EXTMAX\n10\n100\n20\n50\n";
  struct Row {
    const char* entity;
    Vector start, end;
  } rows[] = {
      {"0\nXLINE\n8\n0\n10\n10\n20\n10\n11\n1\n21\n0\n", {0, 10}, {100, 10}},
      {"0\nXLINE\n8\n0\n10\n10\n20\n10\n11\n0\n21\n1\n", {10, 0}, {10, 50}},
      {"0\nRAY\n8\n0\n10\n10\n20\n10\n11\n1\n21\n0\n", {10, 10}, {100, 10}},
      {"0\nRAY\n8\n0\n10\n10\n20\n10\n11\n-1\n21\n0\n", {10, 10}, {0, 10}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entity);
    while (dxftest::kindCounts(id).size()) {
      FindHndl find{};
      EntityHndl h{};
      tvsEnthGetFirst(id, &find, &h);
      sysDbDeleteEnt(sysDbGetCtrlPtr(id), h.ent);
    }
    ASSERT_EQ(readText(r12(r.entity, "", header)), 1);
    EntParam p{};
    ASSERT_TRUE(paramOf(kEntLine, &p));
    EXPECT_NEAR(p.line.start.x, r.start.x, 1e-9);
    EXPECT_NEAR(p.line.start.y, r.start.y, 1e-9);
    EXPECT_NEAR(p.line.end.x, r.end.x, 1e-9);
    EXPECT_NEAR(p.line.end.y, r.end.y, 1e-9);
  }
  tvsDbUnRegistWindow(id, reinterpret_cast<HWND>(0x5150));
}

// An ELLIPSE read through a chain: root, then an INSERT-like record with
// unequal scales and a quarter turn.
TEST_F(Entities, ChainRotationTurnsTheEllipseAxis) {
  DxfXform insert{};
  insert.columns = insert.rows = 1;
  insert.scaleX = 2;
  insert.scaleY = 1;
  insert.rotation = kPi / 2;
  ASSERT_TRUE(readThrough("0\nELLIPSE\n8\n0\n10\n0\n20\n0\n11\n2\n21\n0\n40\n0.5\n", insert));
  EntParam p{};
  ASSERT_TRUE(paramOf(kEntOval, &p));
  EXPECT_NEAR(p.oval.longRadius, 4, 1e-9);
  EXPECT_NEAR(p.oval.shortRadius, 1, 1e-9);
  EXPECT_NEAR(std::fmod(p.oval.axisAngle + 2 * kPi, 2 * kPi), kPi / 2, 1e-9);
}

// An entity with a coordinate or length beyond the bound (or not finite
// once transformed) is refused and counted; the ordinary line beside it is
// created all the same, and the read succeeds.
TEST_F(Entities, AbsurdEntitiesAreRefusedAndCountedBesideOrdinaryOnes) {
  const std::string ordinary = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n5\n";
  const std::string max = "1.7976931348623157e308";
  struct Row {
    const char* what;
    std::string entity;
    int refused;
    std::map<int, int> kinds;  // besides the ordinary line
  } rows[] = {
      {"line at the largest double", "0\nLINE\n8\n0\n10\n" + max + "\n20\n0\n11\n10\n21\n5\n", 1, {}},
      {"line across almost all doubles", "0\nLINE\n8\n0\n10\n-9e307\n20\n0\n11\n9e307\n21\n0\n", 1, {}},
      {"line just beyond the bound", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0\n21\n1.0000001e200\n", 1, {}},
      {"line at the bound", "0\nLINE\n8\n0\n10\n-1e200\n20\n0\n11\n1e200\n21\n0\n", 0, {{kEntLine, 1}}},
      {"circle at the largest double", "0\nCIRCLE\n8\n0\n10\n" + max + "\n20\n0\n40\n1\n", 1, {}},
      {"arc far out", "0\nARC\n8\n0\n10\n0\n20\n-5e250\n40\n1\n50\n0\n51\n90\n", 1, {}},
      {"point at the largest double", "0\nPOINT\n8\n0\n10\n" + max + "\n20\n" + max + "\n", 1, {}},
      {"solid with one corner at the largest double",
       "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n" + max + "\n23\n1\n", 1, {}},
      {"3dface with one corner far out",
       "0\n3DFACE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1e300\n13\n0\n23\n1\n", 2,
       {{kEntLine, 2}}},
      {"spline with a control point far out",
       "0\nSPLINE\n8\n0\n70\n0\n73\n3\n74\n0\n10\n0\n20\n0\n10\n1e300\n20\n1\n10\n2\n20\n0\n", 1, {}},
      {"ellipse centred far out", "0\nELLIPSE\n8\n0\n10\n-1e250\n20\n0\n11\n2\n21\n0\n40\n0.5\n", 1, {}},
      {"text placed far out", "0\nTEXT\n8\n0\n10\n1e300\n20\n0\n40\n7\n1\nABC\n", 1, {}},
      {"text of an absurd height", "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1e250\n1\nABC\n", 1, {}},
      {"mtext far out", "0\nMTEXT\n8\n0\n10\n0\n20\n" + max + "\n40\n7\n1\nABC\n", 1, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    ASSERT_EQ(readText(r12(ordinary + r.entity + ordinary)), 1);
    EXPECT_EQ(dxfContext()->refusedCount, static_cast<uint32_t>(r.refused));
    std::map<int, int> expected = r.kinds;
    expected[kEntLine] += 2;
    EXPECT_EQ(dxftest::kindCounts(id), expected);
    Vector lo{}, hi{};
    ASSERT_EQ(tvsDbGetAreaMinMax(id, 0, 0, 1, &lo, &hi), 1);
    EXPECT_TRUE(std::isfinite(hi.x - lo.x) && std::isfinite(hi.y - lo.y));
  }
  fresh();
  ASSERT_EQ(readText(r12(ordinary)), 1);
  EXPECT_EQ(dxfContext()->refusedCount, 0u) << "each read counts afresh";
}

// Numbers that overflow only in the transform chain, and the array cells
// of an INSERT-like record of which only some lie beyond the bound.
TEST_F(Entities, EntitiesBeyondTheBoundOnlyAfterTheTransformAreRefusedCellByCell) {
  struct Row {
    const char* what;
    const char* entity;
    double scale;
    uint16_t columns;
    double columnSpacing;
    int created, refused;
  } rows[] = {
      {"a line the scale throws beyond every double", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1e200\n21\n1\n", 1e200, 1,
       0, 0, 1},
      {"a circle whose radius the scale overflows", "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1e150\n", 1e160, 1, 0, 0,
       1},
      {"a line in three columns, the last beyond the bound", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n", 1, 3,
       0.6e200, 2, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    DxfXform insert{};
    insert.columns = r.columns;
    insert.rows = 1;
    insert.columnSpacing = r.columnSpacing;
    insert.scaleX = insert.scaleY = r.scale;
    EXPECT_TRUE(readThrough(r.entity, insert));
    int created = 0;
    for (const auto& [kind, n] : dxftest::kindCounts(id)) created += n;
    EXPECT_EQ(created, r.created);
    EXPECT_EQ(dxfContext()->refusedCount, static_cast<uint32_t>(r.refused));
  }
}

}  // namespace
