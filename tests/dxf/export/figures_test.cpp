// The plain figures of an export read by the independent checker and by
// our own import, per output version: lines, circles and arcs (both
// directions), ovals and elliptic arcs (ELLIPSE for R13, POLYLINE with
// bulges otherwise), points, holes and splines; and the figure rules that
// show in the text: the arc's direction, b greater than a, a full elliptic
// arc, the spline's step, the hidden-entity switch.
#include <cmath>

#include "export_fixture.h"

namespace {

using dxfexporttest::checker;
using dxfexporttest::countOf;

// Puts a few entities into a fresh drawing, exports it and judges the result in up to three ways:
// by searching the DXF text, by the checker's summary of a saved file, and by importing that file
// again. The text searches spell out group codes, padding, CRLF and ten decimals, so they also pin
// the order of the groups and the number format. Several tests export one drawing repeatedly and
// change only `prm` in between, so a switch set for one export stays set for the next.
class Figures : public dxfexporttest::ExportTest {};

TEST_F(Figures, EveryVersionIsReadByTheCheckerAndByOurImport) {
  line({0, 0}, {100, 50});
  circle({10, 10}, 5);
  arc({50, 50}, 20, 0, M_PI / 2, 1);
  arc({80, 20}, 10, 0, M_PI / 2, 0);
  oval({200, 100}, 40, 20, 0.3);
  earc({300, 100}, 30, 10, 0, 0.2, 2.5, 1);
  struct Row {
    uint16_t version;
    const char* acad;
    const char* ellipseType;
    // The oval and the elliptic arc together, hence 2 in every row: the version changes the type
    // they are written as, not their number.
    size_t ellipses;
  } rows[] = {{0, "AC1006", "\"POLYLINE\"", 2}, {1, "AC1009", "\"POLYLINE\"", 2}, {2, "AC1012", "\"ELLIPSE\"", 2},
              {3, "AC1009", "\"POLYLINE\"", 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.acad);
    std::string file = path("out" + std::to_string(r.version) + ".dxf");
    ASSERT_EQ(save(file, r.version), 1);
    dxfexporttest::Run run = checker(file);
    ASSERT_EQ(run.status, 0) << run.out;
    // The opening quote before LINE keeps a POLYLINE from being counted here.
    EXPECT_EQ(countOf(run.out, "\"type\": \"LINE\""), 1u) << run.out;
    EXPECT_EQ(countOf(run.out, "\"type\": \"CIRCLE\""), 1u);
    EXPECT_EQ(countOf(run.out, "\"type\": \"ARC\""), 2u);
    EXPECT_EQ(countOf(run.out, std::string("\"type\": ") + r.ellipseType), r.ellipses);
    EXPECT_NE(run.out.find("[[0.0, 0.0], [100.0, 50.0]]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[[50.0, 50.0], [20.0, 0.0, 90.0]]"), std::string::npos) << "counter-clockwise as it stands";
    // A DXF ARC has no direction and runs counter-clockwise. The clockwise arc from 0 to 90
    // degrees covers the other 270, so it has to be written as 90 to 0.
    EXPECT_NE(run.out.find("[[80.0, 20.0], [10.0, 90.0, 0.0]]"), std::string::npos) << "clockwise: angles exchanged";

    DrawingId back = sysDbWorkNewCreate();
    ASSERT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1);
    EXPECT_EQ(cnvtest::entityCount(back, kEntLine), 1u);
    EXPECT_EQ(cnvtest::entityCount(back, kEntCirc), 1u);
    EXPECT_GE(cnvtest::entityCount(back, kEntArc), 2u) << "and the bulges of the polylines";
    tvsDbDelete(back);
  }
}

TEST_F(Figures, EllipseRulesForR13) {
  oval({0, 0}, 10, 40, 0);        // b > a: ratio a/b, the axis turned by 90 degrees
  earc({0, 0}, 30, 10, 0, 1.0, 1.0, 1);  // start = end: the whole ellipse
  std::string text = memory(2);
  // This matches the oval only: the long half axis ends at (0, 40) from the centre, the ratio is
  // 10 / 40 = 0.25 and the parameters run from 0 to 2 pi. The elliptic arc's ratio would be 10 /
  // 30.
  EXPECT_NE(text.find("AcDbEllipse\r\n 10\r\n0.0000000000\r\n 20\r\n0.0000000000\r\n 11\r\n0.0000000000\r\n 21\r\n"
                      "40.0000000000\r\n 40\r\n0.2500000000\r\n 41\r\n0.0000000000\r\n 42\r\n6.2831853072\r\n"),
            std::string::npos)
      << text;
}

TEST_F(Figures, AFullEllipticArcRunsOnceAround) {
  // Both ends are the same point, about (16.21, 8.41); that has to be taken as a full turn, not as
  // an arc of no length.
  earc({0, 0}, 30, 10, 0, 1.0, 1.0, 1);
  std::string text = memory(1);
  // Start, the sixteen polygon vertices, the end again.
  EXPECT_EQ(countOf(text, "VERTEX"), 18u) << text;
  std::string file = path("full.dxf");
  ASSERT_EQ(save(file, 1), 1);
  dxfexporttest::Run run = checker(file);
  EXPECT_EQ(run.status, 0) << run.out;
}

TEST_F(Figures, OvalPolylineVerticesLieOnTheEllipse) {
  oval({5, 5}, 40, 20, 0);
  std::string text = memory(1);
  // Sixteen, with no repeat of the first vertex, since the closed flag in group 70 joins the last
  // one back to it.
  EXPECT_EQ(countOf(text, "  0\r\nVERTEX\r\n"), 16u);
  EXPECT_NE(text.find(" 10\r\n45.0000000000\r\n 20\r\n5.0000000000\r\n 42\r\n"), std::string::npos) << "(a, 0) first";
  EXPECT_NE(text.find(" 10\r\n5.0000000000\r\n 20\r\n25.0000000000\r\n 42\r\n"), std::string::npos) << "(0, b)";
  EXPECT_NE(text.find(" 70\r\n     1\r\n"), std::string::npos) << "closed";
}

TEST_F(Figures, ACircleOfNoRadiusWritesNothingButCounts) {
  circle({0, 0}, 0);
  std::string text = memory(1);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find("  0\r\nCIRCLE\r\n  8\r\n1\r\n"), std::string::npos);
  std::string file = path("none.dxf");
  EXPECT_NE(save(file, 1), 0) << "the entity counts, so the export goes on";
}

TEST_F(Figures, HiddenEntitiesFollowTheSwitch) {
  EntRecord* e = line({0, 0}, {10, 0});
  // The flag is set on the stored record, so all three exports below see the same hidden line and
  // differ by the switch alone.
  e->flags |= kEntFlagPoppedIn;
  struct Row {
    uint16_t value;
    bool written;
    const char* style;
  } rows[] = {{0, false, ""}, {1, true, "  6\r\nCONTINUOUS\r\n 62\r\n1\r\n"}, {2, true, "  6\r\nDOT\r\n 62\r\n6\r\n"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    prm.outHiddenPictSwitch = r.value;
    std::string text = memory(1);
    EXPECT_EQ(text.find("LINE\r\n  8") != std::string::npos, r.written);
    if (r.written) {
      EXPECT_NE(text.find(r.style), std::string::npos) << text;
    }
  }
}

TEST_F(Figures, ASplineIsSampledByItsShortestChord) {
  // The spans are 0.5 and 10 long and the shorter one sets the step: 0.5 / 9 is about 0.056, which
  // is raised to 1.0. The first span is shorter than that step and adds only its end; on the
  // second, the tenth step would fall on the end itself, so nine lie between.
  Vector points[] = {{0, 0}, {0.5, 0}, {10.5, 0}};
  SplnParam p{0, 3, points};
  put([&](DbCtrl** db, EntRecord** e) { return sysDbPutSpln(id, &p, &attr, db, e); });
  prm.outSplineSegments = 8;  // 0.5 / 9 is below the least step, 1.0
  std::string text = memory(1);
  // The first point, the first span's end, nine steps of 1.0 along the
  // second span of 10, and its end.
  EXPECT_EQ(countOf(text, "  0\r\nVERTEX\r\n"), 1u + 1u + 9u + 1u) << text;
}

TEST_F(Figures, ANonFiniteValueEndsTheExportWithoutWritingIt) {
  EntRecord* e = line({0, 0}, {1, 1});
  // The value is spoilt after the put, in the stored record, so that it is the export that meets
  // it.
  sysDbGetEntVect(e, 1)->x = std::nan("");
  EXPECT_EQ(memory(1), "");
  EXPECT_EQ(save(path("nan.dxf"), 1), 0);
  EXPECT_FALSE(std::filesystem::exists(path("nan.dxf")));
}

}  // namespace

namespace {

class ExportBlocks : public dxfexporttest::ExportTest {};

TEST_F(ExportBlocks, HolesBecomeBlocksOrTheirFiguresByTheBlockSwitch) {
  HoleParam h{{10, 10}, 2, 0};
  // Two equal holes, to show that each gets a block of its own, HOLE0 and HOLE1, rather than
  // sharing one.
  for (int i = 0; i < 2; i++) put([&](DbCtrl** db, EntRecord** e) { return sysDbPutHole(id, &h, &attr, db, e); });
  struct Row {
    uint16_t blockSwitch, pointerMode;
    // Switch 1 gives blocks and 0 plain figures; 3 leaves the choice to the pointer mode, where 0
    // means blocks and 1 figures.
    bool blocks;
  } rows[] = {{1, 0, true}, {0, 0, false}, {3, 1, false}, {3, 0, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.blockSwitch * 10 + r.pointerMode);
    prm.outBlockSwitch = r.blockSwitch;
    prm.outPointerMode = r.pointerMode;
    std::string text = memory(1);
    // Counting starts at this section, because the lines and circles inside the BLOCKS section
    // would otherwise be counted too.
    size_t entities = text.find("  2\r\nENTITIES\r\n");
    ASSERT_NE(entities, std::string::npos);
    if (r.blocks) {
      EXPECT_NE(text.find("  0\r\nBLOCK\r\n  8\r\n1\r\n  2\r\nHOLE0\r\n 70\r\n     0\r\n 10\r\n0.0000000000\r\n 20\r\n"
                          "0.0000000000\r\n  3\r\nHOLE0\r\n"),
                std::string::npos);
      EXPECT_NE(text.find("  2\r\nHOLE1\r\n"), std::string::npos);
      EXPECT_NE(text.find("  0\r\nINSERT\r\n", entities), std::string::npos);
      EXPECT_EQ(dxfexporttest::countOf(text.substr(entities), "  0\r\nLINE\r\n"), 0u);
    } else {
      EXPECT_EQ(text.find("HOLE0"), std::string::npos);
      EXPECT_EQ(dxfexporttest::countOf(text.substr(entities), "  0\r\nLINE\r\n"), 4u) << "two cross lines each";
      EXPECT_EQ(dxfexporttest::countOf(text.substr(entities), "  0\r\nCIRCLE\r\n"), 2u);
    }
  }
  prm.outBlockSwitch = 1;
  std::string file = path("holes.dxf");
  ASSERT_EQ(save(file, 1), 1);
  dxfexporttest::Run run = checker(file);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\"HOLE0\""), std::string::npos) << run.out;
}

TEST_F(ExportBlocks, ArrowBlocksAndTheR13Leader) {
  Vector points[] = {{0, 0}, {10, 10}, {20, 10}};
  LlinParam l{3, points, 1, 2.0};
  put([&](DbCtrl** db, EntRecord** e) { return sysDbPutLlin(id, &l, &attr, db, e); });
  std::string r13 = memory(2);
  EXPECT_NE(r13.find("  2\r\n_SMALL\r\n"), std::string::npos);
  EXPECT_NE(r13.find("  2\r\n_OPEN30\r\n"), std::string::npos);
  EXPECT_NE(r13.find("AcDbLeader\r\n   3\r\nSTANDARD\r\n  73\r\n3\r\n  76\r\n3\r\n 10\r\n0.0000000000\r\n"), std::string::npos)
      << r13;
  std::string r12 = memory(1);
  EXPECT_NE(r12.find("  2\r\n_SMALL\r\n"), std::string::npos);
  EXPECT_EQ(r12.find("_OPEN30"), std::string::npos);
  EXPECT_EQ(r12.find("LEADER"), std::string::npos) << "before R13 a leader line is written as LINEs";
  prm.outBlockSwitch = 0;
  EXPECT_EQ(memory(2).find("_SMALL"), std::string::npos) << "no arrow blocks with the block switch off";
  std::string file = path("leader.dxf");
  // The block switch is still 0 here, so the checker has to accept a LEADER in a file without the
  // _SMALL block.
  ASSERT_EQ(save(file, 2), 1);
  dxfexporttest::Run run = checker(file);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\"type\": \"LEADER\""), std::string::npos) << run.out;
}

}  // namespace

namespace {

class ExportLeaderText : public dxfexporttest::ExportTest {};

TEST_F(ExportLeaderText, R13WritesALeaderAndAnMtextBesideTheKnee) {
  struct Row {
    Vector side;
    const char* attach;
    // The knee is leader1 at x = 10, and the text stands 2 away from it on the side of leader2: 12
    // to the right, 8 to the left. The attachment changes from bottom left (7) to bottom right
    // (9), so the text grows away from the knee.
    double insertX;
  } rows[] = {{{30, 10}, " 71\r\n   7\r\n", 12}, {{-10, 10}, " 71\r\n   9\r\n", 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.attach);
    // Without a new document the second row would also find the first row's leader and text.
    freshDocument();
    LtexParam l{};
    l.textPoint = {0, 0};
    l.leader1 = {10, 10};
    l.leader2 = r.side;
    l.mark = 1;
    l.markLength = 2.0;
    l.text.direction = {1, 0};
    l.text.height = l.text.width = 3.5;
    l.text.refPosition = 1;
    l.text.bold = l.text.italic = l.text.clip = 1;
    // Each \x1C forms a pair with the letter after it: n is the line break, o is dropped. The
    // escape ends there only because n and o are not hex digits; a letter from a to f would become
    // part of it.
    char words[] = "AB\x1CnCD\x1Co";
    l.text.text = words;
    l.text.textLength = sizeof words;
    put([&](DbCtrl** db, EntRecord** e) { return sysDbPutLtex(id, &l, &attr, db, e); });
    std::string text = memory(2);
    EXPECT_NE(text.find(r.attach), std::string::npos) << text;
    EXPECT_NE(text.find(" 1\r\nAB\\PCD\r\n 7\r\nSTANDARD\r\n"), std::string::npos) << "breaks as \\P, other pairs dropped";
    // Compares the first four characters only: 12 becomes "12.0" and 8 becomes "8.00", both
    // beginnings of the ten-decimal form.
    EXPECT_NE(text.find(" 10\r\n" + std::to_string(r.insertX).substr(0, 4)), std::string::npos);
    EXPECT_EQ(memory(1).find("LEADER"), std::string::npos) << "before R13 no LEADER: LINEs and TEXT";
    std::string file = path("ltex.dxf");
    ASSERT_EQ(save(file, 2), 1);
    dxfexporttest::Run run = checker(file);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"type\": \"LEADER\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"type\": \"MTEXT\""), std::string::npos) << run.out;
  }
}

}  // namespace
