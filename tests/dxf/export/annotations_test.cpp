// Annotations in an export: texts with machining marks (the runs as TEXT,
// the marks as LINEs from where the runs end, line by line, upper parts at
// the drawing's ratio, all inside an open symbol block), and before R13 the
// leader lines, balloons, leader texts and marks, in blocks of their own or
// directly.
#include <cmath>
#include <cstring>
#include <vector>

#include "RkDB32/font_type.h"
#include "RkDB32/put.h"
#include "RkDB32/settings.h"
#include "RkDB32/stroke_fonts.h"
#include "export_fixture.h"

namespace {

using dxfexporttest::checker;
using dxfexporttest::countOf;

// The groups the tests compare: the type, group 1 and the points 10/20 and 11/21. A group the
// entity lacks reads as an empty text or as 0, so an expected 0 does not by itself show that the
// group was written.
struct Entity {
  std::string type, text;
  double x = 0, y = 0, x2 = 0, y2 = 0;
};

// The entities of one section of an exported text, in order.
std::vector<Entity> entitiesOf(const std::string& dxf, const char* section = "ENTITIES") {
  std::vector<Entity> out;
  size_t from = dxf.find(std::string("  2\r\n") + section + "\r\n"), to = dxf.find("ENDSEC", from);
  if (from == std::string::npos) return out;
  std::string body = dxf.substr(from, to - from);
  for (size_t at = body.find("  0\r\n"); at != std::string::npos;) {
    // The search starts five characters on, past this entity's own group 0 line, and the pattern
    // opens with a line end so that a longer code ending in 0 does not match. Adding 2 leaves that
    // line end with the present entity.
    size_t next = body.find("\r\n  0\r\n", at + 5);
    std::string one = body.substr(at, next == std::string::npos ? std::string::npos : next + 2 - at);
    auto value = [&](const char* code) {
      size_t p = one.find(std::string("\r\n") + code + "\r\n");
      if (p == std::string::npos) return std::string();
      // Skips the code and the line ends on both sides of it, two characters each: 3 + 4 = 7 for "
      // 10". Codes are therefore given with their padding, and the first match in the entity wins.
      p += std::strlen(code) + 4;
      return one.substr(p, one.find("\r\n", p) - p);
    };
    Entity e;
    // The type follows the five characters of the group 0 line. The body is cut just before
    // ENDSEC, so its last piece is those five characters alone; substr at its very end is still
    // valid and gives an empty type.
    e.type = one.substr(5, one.find("\r\n", 5) - 5);
    e.text = value("  1");
    e.x = std::atof(value(" 10").c_str()), e.y = std::atof(value(" 20").c_str());
    e.x2 = std::atof(value(" 11").c_str()), e.y2 = std::atof(value(" 21").c_str());
    if (!e.type.empty()) out.push_back(e);  // not the ENDSEC's group
    at = next == std::string::npos ? next : next + 2;
  }
  return out;
}

std::vector<Entity> only(const std::vector<Entity>& all, const std::string& type) {
  std::vector<Entity> out;
  for (const Entity& e : all) {
    if (e.type == type) out.push_back(e);
  }
  return out;
}

// Two-byte characters that the export draws instead of writing as text: the tests below expect
// three LINEs for the first, four for the second and seventeen for the third.
const std::string kTriangle = "\x85\x63", kSquare = "\x81\xA0", kWave = "\x85\x64";

class Annotations : public dxfexporttest::ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    paperOne();
  }
  // The factor belongs to the drawing that id names, so a test that calls freshDocument calls this
  // again before it puts anything.
  void paperOne() { sysDbGetCtrlPtr(id)->environment.pScale.factor = 1.0; }
  // The attributes point at the caller's buffer instead of holding a copy, so bytes has to live
  // until the put call has returned. Tests pass sizeof the array, which counts the closing zero: 3
  // for "12".
  StrAttr textAttr(char* bytes, size_t size, uint8_t ref = 1) {
    StrAttr t{};
    t.direction = {1, 0};
    t.height = t.width = 5.0;
    t.lineSpacing = 1.0;
    t.charSpacing = 0.5;
    t.slant = M_PI / 2;
    t.refPosition = ref;
    t.bold = t.italic = t.clip = 1;
    t.text = bytes;
    t.textLength = static_cast<uint16_t>(size);
    return t;
  }
  // Saves the drawing with the present prm, so switches have to be set before the call, then has
  // the file read by the checker and by the import. The import goes into a drawing of its own,
  // leaving id as it was. The checks are EXPECTs, so the checker's output comes back even when one
  // fails; callers search it for block contents.
  std::string checked(const std::string& name, uint16_t version = 1) {
    std::string file = path(name);
    EXPECT_EQ(save(file, version), 1);
    dxfexporttest::Run run = checker(file);
    EXPECT_EQ(run.status, 0) << run.out;
    DrawingId back = sysDbWorkNewCreate();
    EXPECT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1) << "our import reads it back";
    tvsDbDelete(back);
    return run.out;
  }
};

// The direction counts: the same line written from b to a fails, so the tests also fix the order
// in which an outline is drawn.
void expectLine(const Entity& e, Vector a, Vector b) {
  EXPECT_NEAR(e.x, a.x, 1e-6);
  EXPECT_NEAR(e.y, a.y, 1e-6);
  EXPECT_NEAR(e.x2, b.x, 1e-6);
  EXPECT_NEAR(e.y2, b.y, 1e-6);
}

TEST_F(Annotations, ATriangleBetweenTwoRunsIsDrawnWhereTheFirstEnds) {
  text({10, 20}, "A" + kTriangle + "B");
  std::vector<Entity> all = entitiesOf(memory(1));
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].type, "TEXT");
  EXPECT_EQ(all[0].text, "A");
  EXPECT_NEAR(all[0].x, 10, 1e-6);
  EXPECT_NEAR(all[0].y, 20, 1e-6);
  // "A" is half a character wide (2.5): the triangle of width 5 and 0.8 of
  // the height 5 starts there; "B" one character width further on.
  expectLine(all[1], {12.5, 24}, {17.5, 24});
  expectLine(all[2], {17.5, 24}, {15, 20});
  expectLine(all[3], {15, 20}, {12.5, 24});
  EXPECT_EQ(all[4].type, "TEXT");
  EXPECT_EQ(all[4].text, "B");
  EXPECT_NEAR(all[4].x, 17.5, 1e-6);
  checked("marked.dxf");
}

TEST_F(Annotations, SquareAndWaveFollowTheirShapes) {
  text({0, 0}, kSquare);
  std::vector<Entity> lines = only(entitiesOf(memory(1)), "LINE");
  ASSERT_EQ(lines.size(), 4u);
  expectLine(lines[0], {0, 5}, {5, 5});
  expectLine(lines[1], {5, 5}, {5, 0});
  expectLine(lines[2], {5, 0}, {0, 0});
  expectLine(lines[3], {0, 0}, {0, 5});

  freshDocument();
  paperOne();
  text({0, 0}, kWave);
  lines = only(entitiesOf(memory(1)), "LINE");
  ASSERT_EQ(lines.size(), 17u);
  // The factors are shares of the character width and height 5. The first segment runs from about
  // (0.132, 0) to (0.264, 0.660); the last ends at x = 5.145, slightly past the character's width.
  expectLine(lines[0], {0.026383820312 * 5, 0}, {0.052767640625 * 5, 0.131919101563 * 5});
  expectLine(lines[16], {1.007818653057 * 5, 0.317433317458 * 5}, {1.028968992188 * 5, 0.474908765625 * 5});
  for (size_t i = 1; i < lines.size(); i++) {
    EXPECT_NEAR(lines[i].x, lines[i - 1].x2, 1e-9) << "joined point to point";
  }
}

TEST_F(Annotations, LinesOfAMarkedTextStandOnePitchApart) {
  text({0, 0}, kTriangle + "\x1Cn" + kTriangle);
  std::vector<Entity> lines = only(entitiesOf(memory(1)), "LINE");
  // Three lines per triangle: 0 to 2 belong to the upper one, 3 to 5 to the lower. The second line
  // of each ends at the tip, which rests on the baseline, so its y2 gives the height of the text
  // line: 6 and 0.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NEAR(lines[1].y2 - lines[4].y2, 6.0, 1e-9) << "height 5 + line spacing 1";
  EXPECT_NEAR(lines[4].y2, 0, 1e-9) << "the last line stands on the origin";
}

TEST_F(Annotations, AMarkOfAnUpperPartIsRaisedAndScaledByTheRatio) {
  uint8_t ratios[3] = {50, 40, 0};
  ASSERT_EQ(tvsDbSetEnvTextRatio(id, ratios), 1);
  // The literal is split before c because c and 3 are hex digits and would be taken into the
  // escape. The triangle lies between the u and c pairs, where the ratio 40 applies: width 0.4 x 5
  // = 2, raised by 2, so its top edge is at 2 + 0.8 x 2 = 3.6.
  text({0, 0}, "1\x1Cu" "2" + kTriangle + "\x1C" "c3");
  std::vector<Entity> all = entitiesOf(memory(1));
  std::vector<Entity> lines = only(all, "LINE");
  ASSERT_EQ(lines.size(), 3u);
  double w = 0.4 * 5, lift = 0.4 * 5;
  EXPECT_NEAR(lines[0].x2 - lines[0].x, w, 1e-9) << "the width at the ratio";
  EXPECT_NEAR(lines[0].y, lift + 0.8 * w, 1e-9) << "raised by the ratio times the height";
  std::vector<Entity> texts = only(all, "TEXT");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NEAR(texts[2].y, 0, 1e-9) << "back on the baseline after the part";
}

// A Windows font has no upper and lower parts: the pairs end the runs and
// the triangle keeps its full size on the baseline.
TEST_F(Annotations, AWindowsFontIgnoresThePartPairs) {
  int font = sysFontGetIndex("Rk Export Windows Face");
  ASSERT_NE(font, 255);
  uint8_t type = 0;
  char name[MAX_PATH] = {};
  sysFontGetType(static_cast<uint8_t>(font), name, &type);
  ASSERT_EQ(type, kRkFontWindows);
  for (const char* pair : {"\x1Cu", "\x1C" "d", "\x1Cl", "\x1C" "c"}) {
    SCOPED_TRACE(pair + 1);
    freshDocument();
    paperOne();
    EntRecord* e = text({0, 0}, std::string("1") + pair + "2" + kTriangle);
    StrAttr a{};
    ASSERT_EQ(sysDbGetStrAttr(e, &a), 1);
    a.font = static_cast<uint8_t>(font);
    ASSERT_EQ(sysDbSetStrAttr(e, &a), 1);
    // sysDbFreeStrData takes an EntParam, so the attributes fetched above are handed to it inside
    // one. This has to come after sysDbSetStrAttr, which still reads them.
    EntParam holder{};
    holder.kind = kEntAtex;
    holder.atex.text = a;
    sysDbFreeStrData(&holder);
    std::vector<Entity> lines = only(entitiesOf(memory(1)), "LINE");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0].x2 - lines[0].x, 5, 1e-9) << "the full width";
    EXPECT_NEAR(lines[0].y, 4, 1e-9) << "on the baseline";
    EXPECT_NEAR(lines[1].y2, 0, 1e-9);
  }
}

TEST_F(Annotations, AMarkedTextInASymbolStaysInItsBlock) {
  LineParam one{{0, 0}, {1, 0}};
  BoundaryElement element{kEntLine, &one};
  std::string name = "S";
  SymbParam p{};
  // Counts the closing zero of "S". The block's name is the symbol's name with the counter 0
  // added, hence S0 below.
  p.nameLength = 2;
  p.name = name.data();
  p.scale = 1;
  p.memberCount = 1;
  p.members = &element;
  put([&](DbCtrl** db, EntRecord** e) { return sysDbPutSymb(id, &p, &attr, db, e); });
  text({10, 20}, "A" + kTriangle + "B")->symbol = 1;
  prm.outBlockSwitch = 1;
  std::string dxf = memory(1);
  std::vector<Entity> entities = entitiesOf(dxf);
  ASSERT_EQ(entities.size(), 1u) << dxf;
  EXPECT_EQ(entities[0].type, "INSERT");
  std::string out = checked("insymbol.dxf");
  EXPECT_NE(out.find("\"S0\": [\"TEXT\", \"LINE\", \"LINE\", \"LINE\", \"TEXT\"]"), std::string::npos) << out;
}

TEST_F(Annotations, LeaderLineBlockOrDirect) {
  Vector points[] = {{0, 0}, {10, 10}, {20, 10}};
  LlinParam l{3, points, 1, 2.0};
  put([&](DbCtrl** db, EntRecord** e) { return sysDbPutLlin(id, &l, &attr, db, e); });
  prm.outBlockSwitch = 1;
  std::string dxf = memory(1);
  EXPECT_NE(dxf.find("  2\r\nLLIN0\r\n"), std::string::npos) << dxf;
  EXPECT_EQ(countOf(dxf, "  6\r\nBYBLOCK\r\n"), 4u) << "the two open arrow lines and the two segments";
  std::vector<Entity> entities = entitiesOf(dxf);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].type, "INSERT");
  std::string out = checked("llin.dxf");
  EXPECT_NE(out.find("\"LLIN0\": [\"LINE\", \"LINE\", \"LINE\", \"LINE\"]"), std::string::npos) << out;

  // Without blocks the same four lines stand directly among the entities, the arrow's two first,
  // so the segments are found at 2 and 3.
  prm.outBlockSwitch = 0;
  dxf = memory(1);
  EXPECT_EQ(dxf.find("LLIN"), std::string::npos);
  std::vector<Entity> lines = only(entitiesOf(dxf), "LINE");
  ASSERT_EQ(lines.size(), 4u);
  expectLine(lines[2], {0, 0}, {10, 10});
  expectLine(lines[3], {10, 10}, {20, 10});
  checked("llindirect.dxf", 3);
}

TEST_F(Annotations, BalloonTipInsideOrOutsideItsCircle) {
  struct Row {
    // With a size of 10 the circle around (0, 0) has radius 5. The tip (30, 0) lies outside and
    // gets two arrow lines and a leader that stops at (5, 0); the tip (2, 1) is about 2.24 from
    // the centre, inside, and gets no line.
    Vector tip;
    size_t lines;
  } rows[] = {{{30, 0}, 3u}, {{2, 1}, 0u}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lines);
    freshDocument();
    paperOne();
    char bytes[] = "12";
    BalnParam b{};
    b.point1 = r.tip;
    b.point2 = {0, 0};
    b.markerSize = 10;
    b.mark = 1;
    b.markLength = 2;
    b.text = textAttr(bytes, sizeof bytes);
    put([&](DbCtrl** db, EntRecord** e) { return sysDbPutBaln(id, &b, &attr, db, e); });
    prm.outBlockSwitch = 0;
    std::vector<Entity> all = entitiesOf(memory(1));
    std::vector<Entity> lines = only(all, "LINE");
    ASSERT_EQ(lines.size(), r.lines);
    if (r.lines) expectLine(lines.back(), r.tip, {5, 0});  // the leader ends on the circle
    ASSERT_EQ(only(all, "CIRCLE").size(), 1u);
    ASSERT_EQ(only(all, "TEXT").size(), 1u);
    EXPECT_LT(only(all, "TEXT")[0].x, 0) << "centred on the circle";
    checked("baln.dxf");
  }
}

TEST_F(Annotations, LeaderTextShelfByDirection) {
  struct Row {
    // The direction from leader1 at (10, 10) to leader2 decides the shelf: (40, 10) is 30 to the
    // right, (-20, 10) 30 to the left, (10, 40) 30 up and (10, -20) 30 down.
    Vector p3;
    bool horizontal, backwards;
  } rows[] = {{{40, 10}, true, false}, {{-20, 10}, true, true}, {{10, 40}, false, false}, {{10, -20}, false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.p3.x) + "," + std::to_string(r.p3.y));
    freshDocument();
    paperOne();
    char bytes[] = "AB";
    LtexParam l{};
    l.textPoint = {0, 0};
    l.leader1 = {10, 10};
    l.leader2 = r.p3;
    l.mark = 1;
    l.markLength = 2;
    l.text = textAttr(bytes, sizeof bytes);
    put([&](DbCtrl** db, EntRecord** e) { return sysDbPutLtex(id, &l, &attr, db, e); });
    prm.outBlockSwitch = 0;
    std::vector<Entity> all = entitiesOf(memory(1));
    std::vector<Entity> lines = only(all, "LINE");
    ASSERT_EQ(lines.size(), 4u) << "two arrow lines, the leader and the shelf";
    expectLine(lines[2], {0, 0}, {10, 10});
    const Entity& shelf = lines[3];
    EXPECT_NEAR(shelf.x, 10, 1e-9);
    EXPECT_NEAR(shelf.y, 10, 1e-9);
    // The signed length along the shelf's axis. Its sign is compared with backwards, so a shelf
    // drawn the wrong way fails even if it is long enough.
    double run = r.horizontal ? shelf.x2 - 10 : shelf.y2 - 10;
    EXPECT_NEAR(r.horizontal ? shelf.y2 : shelf.x2, 10, 1e-9) << "the shelf runs along the text";
    EXPECT_GT(std::fabs(run), 1) << "as long as the text";
    EXPECT_EQ(run < 0, r.backwards);
    std::vector<Entity> texts = only(all, "TEXT");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "AB");
    checked("ltex.dxf");
  }
}

TEST_F(Annotations, AMarkIsACircleAndItsCentredText) {
  char bytes[] = "A";
  MakrParam m{};
  m.point = {5, 5};
  m.markerSize = 8;
  m.text = textAttr(bytes, sizeof bytes);
  put([&](DbCtrl** db, EntRecord** e) { return sysDbPutMakr(id, &m, &attr, db, e); });
  prm.outBlockSwitch = 1;
  std::string dxf = memory(1);
  EXPECT_NE(dxf.find("  2\r\nMAKR0\r\n"), std::string::npos) << dxf;
  std::vector<Entity> circles = only(entitiesOf(dxf, "BLOCKS"), "CIRCLE");
  ASSERT_FALSE(circles.empty());
  EXPECT_NE(dxf.find(" 40\r\n4.0000000000\r\n"), std::string::npos) << "radius half the size";
  std::string out = checked("makr.dxf", 0);
  EXPECT_NE(out.find("\"MAKR0\": [\"CIRCLE\", \"TEXT\"]"), std::string::npos) << out;
}

}  // namespace
