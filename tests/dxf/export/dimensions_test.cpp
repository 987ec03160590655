// The dimension writers of the DXF export: the export mode table over the
// block switch, the per-kind switches and the output versions; the groups
// of each kind's DIMENSION; value texts and overrides; terminal marks; and
// a drawing of every kind read back by the independent checker (audit
// clean) and by our own import.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "RkDB32/environment.h"
#include "dimension_fixture.h"

namespace {

using dxfexporttest::checker;
using dxfexporttest::countOf;

class DimensionExport : public dxfexporttest::DimensionTest {};

// The code is given with its padding, as in "  2", since the result is searched for literally.
std::string group(const std::string& code, const std::string& value) { return code + "\r\n" + value + "\r\n"; }
std::string fixed(double v) {
  char b[64];
  // Adding 0.0 turns an exact -0.0 into 0.0. A tiny negative value such as -1e-12 keeps its sign
  // and would print as -0.0000000000.
  std::snprintf(b, sizeof b, "%.10f", v + 0.0);  // no negative zero, as the writer prints
  return b;
}
// The text of the first entity of `type` after `from`, up to the next entity.
std::string entityAfter(const std::string& text, const std::string& type, size_t from = 0) {
  // No match gives an empty string, which tests use to show that an entity is absent. The piece
  // ends with its last line end, so its last group can be matched with the closing line break.
  size_t at = text.find("  0\r\n" + type + "\r\n", from);
  if (at == std::string::npos) return std::string();
  size_t end = text.find("\r\n  0\r\n", at + 5);  // a line "  0", not "   0"
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}
std::string entitiesSection(const std::string& text) {
  size_t at = text.find("ENTITIES");
  return at == std::string::npos ? std::string() : text.substr(at);
}
// Relies on BLOCKS standing before ENTITIES. The piece ends there, so an entity found in it comes
// from a block definition and not from the drawing itself.
std::string blocksSection(const std::string& text) {
  size_t at = text.find("BLOCKS"), end = text.find("ENTITIES");
  return at == std::string::npos ? std::string() : text.substr(at, end - at);
}

TEST_F(DimensionExport, EveryKindInEveryVersionIsReadByTheCheckerAndByOurImport) {
  // Every version through the DIMENSION road, the block and exploded roads
  // in one version each, and the paper scale 2 once per road.
  struct Row {
    // Block switch 0 writes the parts directly, 1 puts each dimension into a named block, and 2
    // writes a DIMENSION where the kind and the version allow it.
    double paper;
    uint16_t blockSwitch, version;
  } rows[] = {{1, 2, 0}, {1, 2, 1}, {1, 2, 2}, {1, 2, 3}, {1, 0, 1}, {1, 1, 2}, {2, 2, 1}, {2, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "paper " << r.paper << " switch " << r.blockSwitch << " version " << r.version);
    freshDocument();
    paperScale(r.paper);
    everyKind();
    prm.outBlockSwitch = r.blockSwitch;
    std::string file = path("dims" + std::to_string(r.version) + ".dxf");
    ASSERT_EQ(save(file, r.version), 1);
    dxfexporttest::Run run = checker(file);
    ASSERT_EQ(run.status, 0) << run.out;
    size_t dims = countOf(run.out, "\"type\": \"DIMENSION\"");
    size_t inserts = countOf(run.out, "\"type\": \"INSERT\"");
    if (r.blockSwitch == 0) {
      EXPECT_EQ(dims, 0u);
      EXPECT_EQ(inserts, 0u);
    } else if (r.blockSwitch == 1) {
      EXPECT_EQ(dims, 0u);
      EXPECT_EQ(inserts, 9u) << run.out;
    } else {
      // Chamfer and arc length are always blocks; with the oldest version
      // the angle and mould dimensions are too.
      EXPECT_EQ(dims, r.version == 0 ? 5u : 7u) << run.out;
      // Each of the nine dimensions gives one entity either way: 5 + 4 in the oldest version, 7 +
      // 2 in the others.
      EXPECT_EQ(inserts, r.version == 0 ? 4u : 2u);
      for (const char* type : {"\"dimtype\": 0", "\"dimtype\": 3", "\"dimtype\": 4"}) {
        EXPECT_NE(run.out.find(type), std::string::npos) << type;
      }
      if (r.version != 0) {
        EXPECT_NE(run.out.find("\"dimtype\": 5"), std::string::npos);
        EXPECT_NE(run.out.find("\"dimtype\": 6"), std::string::npos);
      }
      EXPECT_NE(run.out.find("\"block\": \"*D0\""), std::string::npos);
    }
    DrawingId back = sysDbWorkNewCreate();
    EXPECT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1);
    EXPECT_GT(cnvtest::entityCount(back, kEntLine), 0u);
    tvsDbDelete(back);
  }
}

TEST_F(DimensionExport, ModeTableOverSwitchesKindsAndVersions) {
  enum Kind { Diml, Dima, Dimo, DimoOblique, Dimr, Dimb, Dimd, Dimc, Dimk, Dims };
  struct Row {
    Kind kind;
    uint8_t valueKind;
    uint16_t blockSwitch;
    // A pointer to member, so that a row names the per-kind switch it sets next to the value for
    // it.
    uint16_t DxfCvPrm::*field;
    uint16_t value;
    uint16_t version;
    const char* block;  // the named block, "" for a DIMENSION, nullptr exploded
  } rows[] = {
      {Diml, 1, 3, &DxfCvPrm::outStdDimMode, 1, 1, "CSTD"},
      {Diml, 2, 3, &DxfCvPrm::outStdDimMode, 1, 1, "DSTD"},
      {Diml, 3, 3, &DxfCvPrm::outCrunDimMode, 1, 1, "CRUN"},
      {Diml, 4, 3, &DxfCvPrm::outCrunDimMode, 0, 2, ""},
      {Diml, 6, 3, &DxfCvPrm::outSsltDimMode, 0, 0, "SSLT"},
      {Diml, 6, 3, &DxfCvPrm::outSsltDimMode, 0, 1, ""},
      {Diml, 6, 2, &DxfCvPrm::outSsltDimMode, 0, 0, "SSLT"},
      {Diml, 5, 3, &DxfCvPrm::outStdDimMode, 2, 1, nullptr},
      {Diml, 99, 1, &DxfCvPrm::outStdDimMode, 0, 1, "SSTD"},
      {Diml, 1, 0, &DxfCvPrm::outStdDimMode, 0, 3, nullptr},
      {Dima, 8, 3, &DxfCvPrm::outAngDimMode, 0, 0, "P3ANG"},
      {Dima, 8, 2, &DxfCvPrm::outAngDimMode, 0, 3, ""},
      {Dima, 8, 3, &DxfCvPrm::outAngDimMode, 1, 2, "P3ANG"},
      {Dimo, 7, 2, &DxfCvPrm::outOrddDimMode, 0, 0, "ORDD"},
      {Dimo, 7, 2, &DxfCvPrm::outOrddDimMode, 0, 1, ""},
      {DimoOblique, 7, 2, &DxfCvPrm::outOrddDimMode, 0, 1, "ORDD"},
      {DimoOblique, 7, 3, &DxfCvPrm::outOrddDimMode, 0, 2, "ORDD"},
      {Dimr, 10, 3, &DxfCvPrm::outRadDimMode, 1, 1, "RAD1"},
      {Dimr, 11, 1, &DxfCvPrm::outRadDimMode, 0, 1, "RAD2"},
      {Dimr, 11, 2, &DxfCvPrm::outRadDimMode, 0, 0, ""},
      {Dimr, 99, 1, &DxfCvPrm::outRadDimMode, 0, 1, "RAD2"},  // a foreign value kind takes the others' name
      {Dimb, 11, 3, &DxfCvPrm::outRad3DimMode, 1, 1, "RAD3"},
      {Dimd, 13, 3, &DxfCvPrm::outDiamDimMode, 1, 1, "DIAM"},
      {Dimd, 16, 3, &DxfCvPrm::outDiamDimMode, 1, 1, "DIHL"},
      {Dimd, 16, 2, &DxfCvPrm::outDiamDimMode, 0, 0, ""},
      {Dims, 5, 3, &DxfCvPrm::outDhafDimMode, 1, 1, "DHAF"},
      {Dims, 5, 3, &DxfCvPrm::outDhafDimMode, 2, 1, nullptr},
      {Dimc, 14, 2, &DxfCvPrm::outCutDimMode, 0, 1, "DIMC"},
      {Dimc, 14, 3, &DxfCvPrm::outCutDimMode, 1, 1, nullptr},
      {Dimk, 15, 2, &DxfCvPrm::outAlenDimMode, 0, 2, "DIMK"},
      {Dimk, 15, 3, &DxfCvPrm::outAlenDimMode, 1, 1, nullptr},
  };
  // With the block switch at 3 the row's field decides: 0 gives a DIMENSION, 1 a named block and 2
  // the exploded parts, while for Dimc and Dimk 1 already means exploded. Where the version or the
  // geometry rules a DIMENSION out, a named block takes its place: SSLT and P3ANG in version 0,
  // and ORDD for the oblique axis in versions 1 and 2 as well.
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " value kind " << int(r.valueKind) << " switch "
                                    << r.blockSwitch << " version " << r.version);
    freshDocument();
    switch (r.kind) {
      case Diml: putDiml(diml({0, 0}, 100, 10, r.valueKind), "100.00"); break;
      case Dima: putDima(dima({0, 0}, 40, 0, M_PI / 3), "60.0"); break;
      case Dimo: putDimo({0, 0}, {30, 40}, {0, 10}, "40.0"); break;
      case DimoOblique: putDimo({0, 0}, {30, 40}, {10, 10}, "40.0"); break;
      case Dimr: putDimr(dimr({0, 0}, {30, 40}, {15, 20}, r.valueKind), "R50.0"); break;
      case Dimb: putDimb({0, 0}, "R50.0"); break;
      case Dimd: putDimd(dimr({0, 0}, {30, 40}, {15, 20}, r.valueKind), "100.0"); break;
      case Dimc: putDimc({0, 0}, "C5.0"); break;
      case Dimk: putDimk(dima({0, 0}, 40, 0, M_PI / 3, 15), "41.9"); break;
      case Dims: putDims({0, 0}, "80.0"); break;
    }
    prm.outBlockSwitch = r.blockSwitch;
    prm.*(r.field) = r.value;
    std::string text = memory(r.version);
    ASSERT_FALSE(text.empty());
    std::string entities = entitiesSection(text);
    size_t dims = countOf(entities, "  0\r\nDIMENSION\r\n"), inserts = countOf(entities, "  0\r\nINSERT\r\n");
    if (!r.block) {
      EXPECT_EQ(dims + inserts, 0u) << entities;
      // An exploded dimension must leave no block definition behind either; the pattern picks out
      // definitions on layer 1.
      EXPECT_EQ(countOf(blocksSection(text), "  0\r\nBLOCK\r\n  8\r\n1\r\n"), 0u);
    } else if (!*r.block) {
      EXPECT_EQ(dims, 1u) << entities;
      EXPECT_EQ(inserts, 0u);
      EXPECT_NE(text.find(group("  2", "*D0")), std::string::npos) << "the first dimension uses counter 0";
    } else {
      EXPECT_EQ(dims, 0u);
      EXPECT_EQ(inserts, 1u) << entities;
      EXPECT_NE(entities.find(group("  2", std::string(r.block) + "0")), std::string::npos) << entities;
      // The definition has to exist under the same name as the insertion, with the number 64 in
      // the group 70 directly after the name.
      EXPECT_NE(text.find(group("  2", std::string(r.block) + "0") + " 70\r\n     64\r\n"), std::string::npos);
    }
  }
}

// A rotated linear dimension: measured points 1 and 2 `length` apart along
// `angle`, base points one unit off them, the dimension line `gap` beyond.
DimlParam rotatedDiml(double angle, double length, double gap, bool equalBase) {
  DimlParam p{};
  // u runs along the dimension and n is u turned a quarter to the left, so at() takes a distance
  // along and one across. At 30 degrees with length 80 and gap 10, point 1 is (69.28, 40) and line
  // end 4 is (-5, 8.66).
  Vector u{std::cos(angle), std::sin(angle)}, n{-u.y, u.x};
  auto at = [&](double along, double across) { return Vector{along * u.x + across * n.x, along * u.y + across * n.y}; };
  // Zero puts the base points on the measured points, the case in which a line at 30 degrees is
  // expected with the rotation -150.
  double base = equalBase ? 0 : 1;
  p.points[0] = at(0, 0), p.points[1] = at(length, 0);
  p.points[2] = at(0, base), p.points[3] = at(length, base);
  p.points[4] = at(0, gap), p.points[5] = at(length, gap);
  p.points[6] = at(0, base + 1), p.points[7] = at(length, base + 1);
  p.points[8] = at(0, gap + 2), p.points[9] = at(length, gap + 2);
  p.points[10] = at(length / 2, gap);
  p.points[11] = p.points[12] = p.points[0];
  p.valueKind = 2;
  p.decimals = 2;
  p.termLength1 = p.termLength2 = 3;
  p.leaderTermLength = 3;
  p.extLine1 = p.extLine2 = 1;
  p.dimDirection = 1;
  p.termMark1 = p.termMark2 = 1;
  return p;
}

TEST_F(DimensionExport, LinearGroupsAndRotationOverDirections) {
  struct Row {
    double degrees;
    bool equalBase;
    // The expected angle is not simply the input. 180, 210 and 270 come back half a turn less, as
    // 0, 30 and 90; 120 stays as it is, and 300 becomes -60, which is the same direction.
    double group50;
  } rows[] = {{0, false, 0},    {30, false, 30}, {90, false, 90},   {120, false, 120}, {180, false, 0},
              {210, false, 30}, {270, false, 90}, {300, false, -60}, {30, true, -150}, {0, true, 0}};
  prm.outBlockSwitch = 2;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.degrees);
    freshDocument();
    DimlParam p = rotatedDiml(r.degrees * M_PI / 180, 80, 10, r.equalBase);
    putDiml(p, "80.00");
    std::string dim = entityAfter(memory(1), "DIMENSION");
    ASSERT_FALSE(dim.empty());
    char expected[64];
    // Group 50 is printed with six decimals, unlike the coordinates, for which fixed() builds ten.
    // The codes' padding differs too: group 70 of a DIMENSION is matched with two blanks before
    // it.
    std::snprintf(expected, sizeof expected, " 50\r\n%f\r\n", r.group50);
    EXPECT_NE(dim.find(expected), std::string::npos) << dim;
    EXPECT_NE(dim.find("  70\r\n0\r\n"), std::string::npos) << "rotated";
    EXPECT_NE(dim.find(" 10\r\n" + fixed(p.points[5].x) + "\r\n 20\r\n" + fixed(p.points[5].y)), std::string::npos)
        << "10 is dimension-line end 2: " << dim;
    EXPECT_NE(dim.find(" 13\r\n" + fixed(p.points[0].x) + "\r\n 23\r\n" + fixed(p.points[0].y)), std::string::npos);
    EXPECT_NE(dim.find(" 14\r\n" + fixed(p.points[1].x) + "\r\n 24\r\n" + fixed(p.points[1].y)), std::string::npos);
    EXPECT_EQ(dim.find(" 52\r\n"), std::string::npos);
    EXPECT_EQ(dim.find("  1\r\n"), std::string::npos) << "the value equals the measured one";
  }
}

TEST_F(DimensionExport, ObliqueLinearIsAlignedWithGroup52) {
  prm.outBlockSwitch = 2;
  DimlParam p = rotatedDiml(M_PI / 6, 80, 10, false);
  p.valueKind = 6;
  // Value kind 6 with an oblique angle changes two things against the plain rotated line: type 1
  // in place of 0, and a group 52 directly after group 50.
  p.obliqueAngle = M_PI / 4;
  putDiml(p, "80.00");
  std::string dim = entityAfter(memory(1), "DIMENSION");
  EXPECT_NE(dim.find("  70\r\n1\r\n"), std::string::npos) << dim;
  EXPECT_NE(dim.find(" 50\r\n90.000000\r\n 52\r\n135.000000\r\n"), std::string::npos) << dim;
}

TEST_F(DimensionExport, StandardValueKindLaysTheLineOutAtThePaperScale) {
  paperScale(2);
  prm.outBlockSwitch = 2;
  for (uint8_t valueKind : {1, 2}) {
    SCOPED_TRACE(int(valueKind));
    freshDocument();
    // freshDocument has just replaced the drawing, so the paper scale is set again.
    paperScale(2);
    DimlParam p = diml({0, 0}, 100, 10, valueKind);
    p.dimInterval = 3;
    p.overshoot = 1;
    putDiml(p, "100.00");
    std::string text = memory(1);
    // Kind 1 ignores the stored line height of 10 and lays the line out at the interval times the
    // paper scale, 3 x 2 = 6; kind 2 keeps the stored 10. The extension lines of kind 1 then end
    // at 6 + 1 x 2 = 8.
    double y = valueKind == 1 ? 6 : 10;
    std::string line = " 10\r\n" + fixed(0) + "\r\n 20\r\n" + fixed(y) + "\r\n 11\r\n" + fixed(100) + "\r\n 21\r\n" +
                       fixed(y) + "\r\n";
    EXPECT_NE(blocksSection(text).find(line), std::string::npos) << blocksSection(text);
    std::string dim = entityAfter(text, "DIMENSION");
    EXPECT_NE(dim.find(" 10\r\n" + fixed(100) + "\r\n 20\r\n" + fixed(y) + "\r\n"), std::string::npos) << dim;
    if (valueKind == 1) {
      // The extension lines end the overshoot (x paper scale) beyond the line.
      EXPECT_NE(text.find(" 11\r\n" + fixed(0) + "\r\n 21\r\n" + fixed(8) + "\r\n"), std::string::npos);
    }
  }
}

TEST_F(DimensionExport, MarksOutsideGetShaftsAndTurnedArrows) {
  prm.outBlockSwitch = 2;
  DimlParam p = diml({0, 0}, 100, 10);
  // 0 puts the marks outside the extension lines. The dimension line then runs from 0 - 5 to 100 +
  // 5, one shaft length past each end.
  p.dimDirection = 0;
  p.shaftLength1 = p.shaftLength2 = 5;
  putDiml(p, "100.00");
  std::string block = blocksSection(memory(1));
  EXPECT_NE(block.find(" 10\r\n" + fixed(-5) + "\r\n 20\r\n" + fixed(10) + "\r\n 11\r\n" + fixed(105) + "\r\n"),
            std::string::npos)
      << "the dimension line runs on by the shafts";
  // The arrow at end 1 points outwards: its barbs lie left of the end.
  EXPECT_NE(block.find(" 10\r\n-2.9544232590\r\n"), std::string::npos) << block;

  freshDocument();
  p.valueKind = 3;  // a chained dimension never extends its line
  putDiml(p, "100.00");
  block = blocksSection(memory(1));
  EXPECT_EQ(block.find(" 10\r\n" + fixed(-5) + "\r\n"), std::string::npos);
}

TEST_F(DimensionExport, HalfDimensionAndItsMirrorPoint) {
  prm.outBlockSwitch = 2;
  putDims({0, 0}, "80.0");
  std::string text = memory(1);
  std::string dim = entityAfter(text, "DIMENSION");
  // Marked end (0, 10), far end (40, 10), mirror = base + 2 x (dir1 - dir2) = (80, 0).
  EXPECT_NE(dim.find(" 10\r\n" + fixed(0) + "\r\n 20\r\n" + fixed(10)), std::string::npos) << dim;
  EXPECT_NE(dim.find(" 11\r\n" + fixed(40) + "\r\n 21\r\n" + fixed(10)), std::string::npos);
  EXPECT_NE(dim.find(" 13\r\n" + fixed(80) + "\r\n 23\r\n" + fixed(0)), std::string::npos);
  EXPECT_NE(dim.find(" 14\r\n" + fixed(0) + "\r\n 24\r\n" + fixed(0)), std::string::npos);
  EXPECT_NE(dim.find(" 50\r\n0.000000\r\n"), std::string::npos);
  EXPECT_NE(dim.find("  70\r\n0\r\n"), std::string::npos);
  // The mirror point is computed and not among the stored points, so the test also looks for an
  // entity of its own on the layer DEFPOINTS, at x = 80.
  EXPECT_NE(text.find("  8\r\nDEFPOINTS\r\n  6\r\nBYBLOCK\r\n 62\r\n1\r\n 10\r\n" + fixed(80)), std::string::npos);
}

TEST_F(DimensionExport, MouldDimensionVerticalHorizontalAndOblique) {
  struct Row {
    // Vertical and horizontal differ by 64 in the type: 6 for the axis along y, 6 + 64 = 70 for
    // the axis along x. An axis along neither has no such type and becomes a block inserted at the
    // datum.
    Vector axis;
    const char* type;  // nullptr: an ORDD block
    const char* g50;
  } rows[] = {{{0, 10}, "  70\r\n6\r\n", " 50\r\n0.000000\r\n"},
              {{10, 0}, "  70\r\n70\r\n", " 50\r\n90.000000\r\n"},
              {{10, 10}, nullptr, nullptr}};
  prm.outBlockSwitch = 2;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.axis.x);
    freshDocument();
    putDimo({0, 0}, {30, 40}, r.axis, "40.0");
    std::string text = memory(1);
    std::string dim = entityAfter(text, "DIMENSION");
    if (!r.type) {
      EXPECT_TRUE(dim.empty());
      EXPECT_NE(entityAfter(text, "INSERT").find(group("  2", "ORDD0") + " 10\r\n" + fixed(0)), std::string::npos);
      continue;
    }
    EXPECT_NE(dim.find(r.type), std::string::npos) << dim;
    EXPECT_NE(dim.find(r.g50), std::string::npos);
    EXPECT_NE(dim.find(" 10\r\n" + fixed(0) + "\r\n 20\r\n" + fixed(0)), std::string::npos) << "the datum";
    EXPECT_NE(dim.find(" 13\r\n" + fixed(30) + "\r\n 23\r\n" + fixed(40)), std::string::npos) << "the feature";
    EXPECT_EQ(dim.find("1070\r\n   41\r\n"), std::string::npos);
  }
}

TEST_F(DimensionExport, ValueTextOverrideTable) {
  struct Row {
    // The measured length is 100 and the record asks for two decimals, so 100.00 is the value a
    // text is held against. The value pair alone counts as that value; within other text it is
    // written as <>.
    const char* native;
    uint16_t textSwitch;
    const char* group1;  // nullptr: no group 1
  } rows[] = {
      {"100.00", 0, nullptr},                 // equal to the measured value
      {"R100.00", 0, nullptr},                // a prefix and the value: "<>", no group 1
      {"100.5", 0, "100.5"},                  // a value of its own
      {"ABC", 1, nullptr},                    // the switch "OFF" writes none
      {"ABC", 0, "ABC"},
      {"\x1Cv", 0, nullptr},                  // the value pair alone
      {"R\x1Cv", 0, "R<>"},                   // the value pair inside a text
      {"\x1Cu" "1\x1C" "c", 0, nullptr},      // control pairs
      {"\x82\x60\x82\x61", 0, "AB"},          // full-width letters to half width
      {"\x82\x50\x82\x4F\x82\x4F", 0, nullptr},  // full-width digits: equal once halved
  };
  prm.outBlockSwitch = 2;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.native);
    freshDocument();
    putDiml(diml({0, 0}, 100, 10), r.native);
    prm.outTextDimSwitch = r.textSwitch;
    // Cut down to the DIMENSION, because the TEXT in its block has a group 1 of its own that could
    // be mistaken for the override.
    std::string dim = entityAfter(memory(1), "DIMENSION");
    ASSERT_FALSE(dim.empty());
    if (r.group1) EXPECT_NE(dim.find(group("  1", r.group1)), std::string::npos) << dim;
    else EXPECT_EQ(dim.find("  1\r\n"), std::string::npos) << dim;
  }
}

TEST_F(DimensionExport, FixedTextFlagAndR13StyleData) {
  // The |FX at the end of the comment asks for the fixed text: the type becomes 0 + 128.
  std::snprintf(prm.comment, sizeof prm.comment, "%s", "made here |FX");
  prm.outBlockSwitch = 2;
  DimlParam p = diml({0, 0}, 100, 10);
  // The ends now differ, 3 at end 1 and still 1 at end 2. In R13 output the style data has to
  // carry this, with 173 set to 1 and SMALL named for the first end.
  p.termMark1 = 3;
  putDiml(p, "100.00");
  for (uint16_t version : {1, 2}) {
    std::string dim = entityAfter(memory(version), "DIMENSION");
    EXPECT_NE(dim.find("  70\r\n128\r\n"), std::string::npos) << dim;
    if (version == 2) {
      EXPECT_NE(dim.find("1000\r\nDSTYLE\r\n"), std::string::npos);
      EXPECT_NE(dim.find("1070\r\n   173\r\n1070\r\n   1\r\n1070\r\n   6\r\n1000\r\nSMALL\r\n1002\r\n}\r\n"),
                std::string::npos)
          << dim;
    } else {
      EXPECT_EQ(dim.find("DSTYLE"), std::string::npos) << "style data for R13 output only";
    }
  }
}

TEST_F(DimensionExport, DiameterPrefixAndDegreeSign) {
  struct Row {
    int kind;  // 17 diameter, 13 angle
    uint8_t valueKind;
    uint8_t changed;
    // Byte escapes are closed before a digit, which would otherwise be read as part of the escape.
    const char* native;
    // The radius is 50 and the angle 60 degrees, so the export's own value is 100.0 or 60.0. An
    // unchanged value gets the prefix %%c or the suffix %%d, except in the half view; a text
    // changed by the user keeps its own signs, and the value takes the place of the pair.
    const char* text;     // the TEXT's value
    bool group1;
  } rows[] = {
      {17, 13, 0, "100.0", "%%c100.0", false},
      {17, 13, 1, "\x81\x93\x1Cv", "\x81\x93" "100.0", true},  // changed by the user: no prefix
      {17, 16, 0, "100.0", "\x83\xD3" "100.0", false},          // half view: its own sign, no prefix
      {13, 8, 0, "60.0\x81\x8B", "60.0%%d", true},
      {13, 8, 0, "60.0", "60.0%%d", false},
      {13, 8, 0, "\x81\x8B", "60.0%%d", false},                 // the degree sign alone: no group 1
      {13, 8, 1, "A\x1Cv", "A60.0\x81\x8B", true},             // a user's text keeps its own degree sign
  };
  prm.outBlockSwitch = 2;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    freshDocument();
    if (r.kind == 17) {
      DimrParam p = dimr({0, 0}, {30, 40}, {15, 20}, r.valueKind);
      p.valueChanged = r.changed;
      putDimd(p, r.native);
    } else {
      DimaParam p = dima({0, 0}, 40, 0, M_PI / 3);
      p.valueChanged = r.changed;
      putDima(p, r.native);
    }
    std::string text = memory(1);
    EXPECT_NE(text.find(group("  1", r.text)), std::string::npos) << entityAfter(text, "TEXT");
    std::string dim = entityAfter(text, "DIMENSION");
    EXPECT_EQ(dim.find("  1\r\n") != std::string::npos, r.group1) << dim;
  }
}

TEST_F(DimensionExport, TerminalMarkTable) {
  struct Row {
    uint8_t code;
    uint16_t blockSwitch;  // 2 DIMENSION (no primitive flag), 1 and 3 named blocks (primitive)
    uint16_t fill;
    // Three lines are the dimension line and the two extension lines; the marks come on top, one
    // per end. Code 1 drawn as lines adds two per end, 3 + 4 = 7, and code 2 adds one per end, 3 +
    // 2 = 5. Codes 0 and 9 add nothing. In the blocks of switch 3, fill 1 turns the solids into
    // lines.
    size_t lines, solids, circles, smalls;
  } rows[] = {
      {0, 2, 0, 3, 0, 0, 0}, {1, 2, 0, 7, 0, 0, 0}, {1, 3, 0, 3, 2, 0, 0}, {1, 3, 1, 7, 0, 0, 0},
      {2, 2, 0, 3, 2, 0, 0}, {2, 1, 0, 5, 0, 0, 0}, {2, 3, 0, 3, 2, 0, 0}, {2, 3, 1, 5, 0, 0, 0},
      {3, 2, 0, 3, 0, 0, 2}, {4, 1, 0, 3, 0, 2, 0}, {9, 2, 0, 3, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.code) << " switch " << r.blockSwitch << " fill " << r.fill);
    freshDocument();
    DimlParam p = diml({0, 0}, 100, 10);
    p.termMark1 = p.termMark2 = r.code;
    p.termLength1 = 3;
    putDiml(p, "100.00");
    prm.outBlockSwitch = r.blockSwitch;
    prm.outStdDimMode = 1;
    prm.outFillPictSwitch = r.fill;
    std::string text = memory(1);
    // Starts at the dimension's own block, so that the contents of blocks defined before it are
    // not counted.
    std::string block = blocksSection(text).substr(blocksSection(text).find(r.blockSwitch == 2 ? "*D0" : "DSTD0"));
    EXPECT_EQ(countOf(block, "  0\r\nLINE\r\n"), r.lines) << block;
    EXPECT_EQ(countOf(block, "  0\r\nSOLID\r\n"), r.solids);
    EXPECT_EQ(countOf(block, "  0\r\nCIRCLE\r\n"), r.circles);
    EXPECT_EQ(countOf(block, "  2\r\n_SMALL\r\n"), r.smalls);
    if (r.smalls) {
      // A mark of length 3 inserts its block scaled by 3 in both directions.
      EXPECT_NE(block.find(" 41\r\n" + fixed(3) + "\r\n 42\r\n" + fixed(3)), std::string::npos);
    }
    if (r.circles) {
      EXPECT_NE(block.find(" 40\r\n" + fixed(0.5) + "\r\n"), std::string::npos) << "a sixth of the length";
    }
  }
}

struct Segment {
  Vector a, b;
};
// The LINE entities of a piece of DXF text.
std::vector<Segment> linesOf(const std::string& text) {
  std::vector<Segment> out;
  for (size_t at = text.find("  0\r\nLINE\r\n"); at != std::string::npos; at = text.find("  0\r\nLINE\r\n", at + 5)) {
    Segment s{};
    // Blanks in the sscanf pattern match any run of white space, line breaks included, so the
    // padding need not agree. A LINE that does not yield four numbers is passed over, and the loop
    // still moves on.
    size_t p = text.find(" 10\r\n", at);
    if (p == std::string::npos ||
        std::sscanf(text.c_str() + p, " 10\r\n%lf\r\n 20\r\n%lf\r\n 11\r\n%lf\r\n 21\r\n%lf", &s.a.x, &s.a.y, &s.b.x,
                    &s.b.y) != 4) {
      continue;
    }
    out.push_back(s);
  }
  return out;
}
bool same(Vector a, Vector b, double tol = 1e-6) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }
// Returns the first match as a pointer into lines, valid as long as that vector. On a temporary,
// as with linesOf(half) below, the result can only be compared with nullptr.
const Segment* lineFrom(const std::vector<Segment>& lines, Vector from) {
  for (const Segment& s : lines)
    if (same(s.a, from)) return &s;
  return nullptr;
}

TEST_F(DimensionExport, LinearTextPlacementModes) {
  struct Row {
    uint8_t mode;
    bool flipped;  // the dimension line runs right to left (not readable)
    size_t lines;  // ext lines, dimension line, then the text's leader
    int from;      // where the text's own line starts: 0 none, 1 the text point, 4 end 1, 5 end 2
    bool rightwards;  // a leader's baseline runs to the right
  } rows[] = {
      {0, false, 3, 0, false}, {1, true, 3, 0, false},  {2, false, 7, 1, true}, {3, false, 7, 1, false},
      {2, true, 7, 1, false},  {3, true, 7, 1, true},   {4, false, 4, 5, false}, {5, false, 4, 4, false},
  };
  prm.outBlockSwitch = 2;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << int(r.mode) << (r.flipped ? " flipped" : ""));
    freshDocument();
    // Half a turn makes the line run from right to left below the origin, at y = -10. The text
    // point is turned with it, from (40, 25) to (-40, -25), and so lies beyond the line in both
    // cases.
    DimlParam p = rotatedDiml(r.flipped ? M_PI : 0, 80, 10, false);
    // No marks at the line's ends, so the base count is three lines. Modes 2 and 3 add four: the
    // leader, its two arrow lines and the baseline under the text.
    p.termMark1 = p.termMark2 = 0;
    p.leaderMode = r.mode;
    p.leaderTermMark = 1;
    p.points[10] = r.flipped ? Vector{-40, -25} : Vector{40, 25};
    putDiml(p, "80.00");
    std::string block = blocksSection(memory(1));
    std::vector<Segment> lines = linesOf(block);
    EXPECT_EQ(lines.size(), r.lines) << block;
    if (!r.from) continue;
    Vector start = r.from == 1 ? p.points[10] : r.from == 4 ? p.points[4] : p.points[5];
    const Segment* first = lineFrom(lines, start);
    ASSERT_NE(first, nullptr) << block;
    if (r.from != 1) continue;
    // The leader runs on along the text's underline, from its start.
    const Segment* under = lineFrom(lines, first->b);
    // Mode 2 runs to the right and mode 3 to the left; on a flipped line the two change places.
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->b.x > under->a.x, r.rightwards);
  }
}

TEST_F(DimensionExport, RadiusLineByTheTextSide) {
  struct Row {
    Vector text;
    Vector from;   // the radius line starts here
    // The radius runs along (0.6, 0.8) with length 50. The texts lie at 25, 75 and -25 along it:
    // between centre and arc, outside the arc, and beyond the centre. Outside, the line goes on
    // past the text; beyond the centre, it starts at the arc point and runs through the centre.
    double beyond;  // and ends this far from the centre at least, along the radius
  } rows[] = {{{15, 20}, {0, 0}, 50}, {{45, 60}, {0, 0}, 75.5}, {{-15, -20}, {30, 40}, -25.5}};
  prm.outBlockSwitch = 2;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text.x);
    freshDocument();
    putDimr(dimr({0, 0}, {30, 40}, r.text, 11), "R50.0");
    std::string text = memory(1);
    std::vector<Segment> lines = linesOf(blocksSection(text));
    // A line qualifies when its end is on the radius, that is when x times 0.8 equals y times 0.6.
    // The centre meets this as well, so lines ending there are left out.
    const Segment* radius = nullptr;
    for (const Segment& s : lines)
      if (same(s.a, r.from) && std::fabs(s.b.x * 0.8 - s.b.y * 0.6) < 1e-6 && !same(s.b, {0, 0})) radius = &s;
    ASSERT_NE(radius, nullptr) << blocksSection(text);
    // The dot product with (0.6, 0.8) gives a signed distance: 50 at the arc point, negative on
    // the far side of the centre.
    double along = radius->b.x * 0.6 + radius->b.y * 0.8;
    if (r.beyond > 50) EXPECT_GT(along, r.beyond) << "past the text's foot by its width";
    else if (r.beyond < 0) EXPECT_LT(along, r.beyond);
    else EXPECT_NEAR(along, 50, 1e-6);
    std::string dim = entityAfter(text, "DIMENSION");
    EXPECT_NE(dim.find("  70\r\n4\r\n"), std::string::npos);
    EXPECT_NE(dim.find(" 15\r\n" + fixed(30) + "\r\n 25\r\n" + fixed(40)), std::string::npos) << dim;
  }
}

TEST_F(DimensionExport, JoggedRadiusHalfDiameterAndBlocksOfArcKinds) {
  prm.outBlockSwitch = 2;
  // The order of the puts matters: one counter numbers them all, so the blocks are *D0, *D1, *D2,
  // DIMK3 and DIMC4.
  putDimb({0, 0}, "R50.0");
  putDimd(dimr({100, 0}, {130, 40}, {115, 20}, 16), "100.0");
  putDima(dima({200, 0}, 40, 0, M_PI / 3), "60.0");
  putDimk(dima({300, 0}, 40, 0, M_PI / 3, 15), "41.9");
  putDimc({400, 0}, "C5.0");
  std::string text = memory(1);
  std::string blocks = blocksSection(text);
  // The jogged radius: group 40 and its three jog lines.
  std::string dim = entityAfter(text, "DIMENSION");
  EXPECT_NE(dim.find(" 40\r\n"), std::string::npos) << dim;
  // The jog lines start at the arc point, at the point 30 along the radius and at the corner ten
  // below it.
  std::vector<Segment> jogs = linesOf(blocks.substr(blocks.find("*D0"), blocks.find("*D1") - blocks.find("*D0")));
  EXPECT_NE(lineFrom(jogs, {30, 40}), nullptr);
  EXPECT_NE(lineFrom(jogs, {18, 24}), nullptr);
  EXPECT_NE(lineFrom(jogs, {18, 14}), nullptr);
  // The half-view diameter always pulls its text out from the arc point.
  std::string half = blocks.substr(blocks.find("*D1"), blocks.find("*D2") - blocks.find("*D1"));
  EXPECT_NE(lineFrom(linesOf(half), {130, 40}), nullptr) << half;
  // Goes backwards from the entity's mention of *D1 to the DIMENSION that contains it. Starting at
  // ENTITIES keeps the block definition of the same name out of the search.
  size_t halfDim = text.rfind("  0\r\nDIMENSION", text.find("*D1\r\n 10", text.find("ENTITIES")));
  EXPECT_NE(entityAfter(text, "DIMENSION", halfDim).find("  70\r\n3\r\n"), std::string::npos);
  // The angle's arc and its group 70.
  std::string angle = blocks.substr(blocks.find("*D2"));
  EXPECT_NE(angle.find("10\r\n" + fixed(200) + "\r\n 20\r\n" + fixed(0) + "\r\n 40\r\n" + fixed(40) + "\r\n 50\r\n" +
                       fixed(0) + "\r\n 51\r\n" + fixed(60)),
            std::string::npos)
      << angle;
  // Arc length and chamfer: named blocks inserted at the centre and at the mark point.
  std::string entities = entitiesSection(text);
  EXPECT_NE(entities.find(group("  2", "DIMK3") + " 10\r\n" + fixed(300) + "\r\n 20\r\n" + fixed(0)), std::string::npos)
      << entities;
  EXPECT_NE(entities.find(group("  2", "DIMC4") + " 10\r\n" + fixed(402.5) + "\r\n 20\r\n" + fixed(2.5)),
            std::string::npos);
  std::string arcLength = blocks.substr(blocks.find("DIMK3"));
  EXPECT_NE(arcLength.find("  0\r\nARC\r\n"), std::string::npos);
  std::string chamfer = blocks.substr(blocks.find("DIMC4"));
  EXPECT_NE(chamfer.find("  0\r\nTEXT\r\n"), std::string::npos);
  EXPECT_NE(lineFrom(linesOf(chamfer), {402.5, 2.5}), nullptr) << chamfer;
  EXPECT_EQ(countOf(chamfer, "DEFPOINTS"), 0u) << "no definition points";
}

TEST_F(DimensionExport, BadRecordsAreRefusedOrBounded) {
  // A point chain shorter than the kind's record ends the export.
  EntRecord* e = putDiml(diml({0, 0}, 100, 10), "100.00");
  ASSERT_NE(e, nullptr);
  // Just the count is shortened; the points stay in the chain. Restoring it must bring the export
  // back, which shows that the count was the cause.
  e->pointCount--;
  EXPECT_TRUE(memory(1).empty());
  e->pointCount++;
  EXPECT_FALSE(memory(1).empty());

  // Out-of-range decimals, a text longer than any value text, a line of no
  // length, arc ends on the centre: written or left out, never past a bound.
  freshDocument();
  DimlParam p = diml({0, 0}, 100, 10);
  p.decimals = 255;
  putDiml(p, "100.00");
  DimlParam flat = diml({0, 50}, 0, 10);
  flat.valueChanged = 1;
  // 400 letters and the value pair, well over the 255 bytes checked below for a written line.
  std::string longText(400, 'A');
  longText += "\x1Cv";
  putDiml(flat, longText);
  DimaParam zero = dima({200, 0}, 40, 0, M_PI / 3, 15);
  // The arc's second end is moved onto its centre, which leaves that end without a direction.
  zero.points[4] = zero.points[0];
  putDimk(zero, "41.9");
  for (uint16_t version = 0; version < 4; version++) {
    SCOPED_TRACE(version);
    std::string file = path("bad" + std::to_string(version) + ".dxf");
    prm.outBlockSwitch = 2;
    ASSERT_EQ(save(file, version), 1);
    dxfexporttest::Run run = checker(file);
    ASSERT_EQ(run.status, 0) << run.out;
    std::string text = memory(version);
    EXPECT_EQ(text.find("DIMK"), std::string::npos) << "an arc of no radius writes nothing";
    for (size_t at = text.find("  0\r\nTEXT\r\n"); at != std::string::npos; at = text.find("  0\r\nTEXT\r\n", at + 1)) {
      // Skips the five characters of the group 1 line, so that the length counted is that of the
      // value alone.
      size_t value = text.find("  1\r\n", at) + 5;
      EXPECT_LE(text.find("\r\n", value) - value, 255u) << "a written line holds at most 255 bytes";
    }
  }
}

// Each kind saved as a native drawing, loaded into a fresh drawing (as the
// export's fuzz target does) and exported in every version. With
// RK_DIMENSION_SEED_DIR set the native files are left there: they are the
// fuzz target's seeds.
TEST_F(DimensionExport, NativeFilesOfEveryKindExport) {
  const char* seedDir = std::getenv("RK_DIMENSION_SEED_DIR");
  const char* names[] = {"diml", "dima", "dimo", "dimr", "dimb", "dimd", "dimc", "dimk", "dims"};
  // The number doubles as an offset from kEntDiml, so the names and the switch cases have to keep
  // the order of the entity kinds.
  for (int kind = 0; kind < 9; kind++) {
    SCOPED_TRACE(names[kind]);
    freshDocument();
    switch (kind) {
      case 0: putDiml(diml({0, 0}, 100, 10), "100.00"); break;
      case 1: putDima(dima({0, 0}, 40, 0, M_PI / 3), "60.0"); break;
      case 2: putDimo({0, 0}, {30, 40}, {0, 10}, "40.0"); break;
      case 3: putDimr(dimr({0, 0}, {30, 40}, {45, 60}, 10), "R50.0"); break;
      case 4: putDimb({0, 0}, "R50.0"); break;
      case 5: putDimd(dimr({0, 0}, {30, 40}, {15, 20}, 13), "100.0"); break;
      case 6: putDimc({0, 0}, "C5.0"); break;
      case 7: putDimk(dima({0, 0}, 40, 0, M_PI / 3, 15), "41.9"); break;
      default: putDims({0, 0}, "80.0"); break;
    }
    std::string file = seedDir ? std::string(seedDir) + "/" + names[kind] + ".PIW" : path(std::string(names[kind]) + ".PIW");
    FilebFileInfo info{};
    DocIoInfo io = loadInfo();
    ASSERT_EQ(sysFileSavePicture(id, file.c_str(), &info, &io), 1);
    // The export runs on the loaded drawing and not on id, so whatever saving and loading do to
    // the record is part of the test.
    DrawingId back = tvsDbNewCreate();
    int views = 0;
    SavedViewRecord* saved = nullptr;
    ASSERT_EQ(sysFileLoadPicture(back, file.c_str(), &views, &saved, &io), 1);
    // A view record handed back by the loader is released here by the caller.
    if (saved) sysKrnlGlobalFreePtr(saved);
    EXPECT_EQ(cnvtest::entityCount(back, static_cast<uint8_t>(kEntDiml + kind)), 1u);
    for (uint16_t blockSwitch : {0, 2}) {
      for (uint16_t version = 0; version < 4; version++) {
        prm.outVersion = version;
        prm.outBlockSwitch = blockSwitch;
        size_t length = 0;
        const char* text = dxfExportToMemory(back, &io, nullptr, &prm, &length);
        ASSERT_NE(text, nullptr) << version;
        // The text is taken with its length and not up to a zero byte.
        std::string entities = entitiesSection(std::string(text, length));
        // Whether a DIMENSION or an INSERT is written depends on kind and version, so both are
        // counted together: one per dimension, and none in the direct form.
        size_t framed = countOf(entities, "  0\r\nDIMENSION\r\n") + countOf(entities, "  0\r\nINSERT\r\n");
        EXPECT_EQ(framed, blockSwitch == 0 ? 0u : 1u) << version;
      }
    }
    tvsDbDelete(back);
  }
}

// The width factor (group 41) of the first TEXT after `from`.
double widthFactorOf(const std::string& text, size_t from = 0) {
  std::string t = entityAfter(text, "TEXT", from);
  size_t at = t.find(" 41\r\n");
  // -1 cannot be mistaken for a written width factor, so the callers' checks for more than 0 catch
  // a missing TEXT or group.
  return at == std::string::npos ? -1 : std::atof(t.c_str() + at + 5);
}

TEST_F(DimensionExport, ValueTextWritesItsDecimalsSmall) {
  struct Row {
    uint8_t decimals;
    const char* value;
    bool smaller;
  } rows[] = {{2, "100.00", true}, {0, "100", false}};
  // Direct output keeps both texts in one section in the order they were put, the plain text
  // first. In a block, the dimension's TEXT would come before the plain one and the two would be
  // mixed up.
  prm.outBlockSwitch = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    freshDocument();
    // Has the same value and the same height 3.5 as the dimension's text, so its width factor
    // serves as the measure.
    text({0, 100}, r.value, 3.5);
    DimlParam p = diml({0, 0}, 100, 10);
    p.decimals = r.decimals;
    putDiml(p, r.value);
    std::string out = memory(1);
    size_t first = out.find("  0\r\nTEXT\r\n");
    double plain = widthFactorOf(out), number = widthFactorOf(out, first + 5);
    ASSERT_GT(plain, 0);
    ASSERT_GT(number, 0);
    EXPECT_NE(out.find(group("  1", r.value), first + 5), std::string::npos);
    if (r.smaller) EXPECT_LT(number, plain - 0.01) << "the digits after the point are small";
    else EXPECT_NEAR(number, plain, 1e-6);
  }
}

TEST_F(DimensionExport, ResetTextPositionPutsTheTextBackToItsDefault) {
  struct Row {
    bool reset;
    double textX;
  } rows[] = {{false, 10}, {true, 50}};
  prm.outBlockSwitch = 2;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reset);
    freshDocument();
    DimlParam p = diml({0, 0}, 100, 10);
    // Moves the text point off the middle, from x = 50 to 10. Without the flag the text stays
    // there; with it, the export goes back to the middle of the line.
    p.points[10] = {10, 10};
    EntRecord* e = putDiml(p, "100.00");
    ASSERT_NE(e, nullptr);
    IntNode* flags = sysDbGetEntInt(e, 3);
    ASSERT_NE(flags, nullptr);
    // Set in the stored record after the put, leaving the other bits as they are.
    if (r.reset) flags->value |= 0x100;
    std::string t = entityAfter(memory(1), "TEXT");
    double x = 0, y = 0, end = 0;
    ASSERT_EQ(std::sscanf(t.c_str() + t.find(" 10\r\n"), " 10\r\n%lf\r\n 20\r\n%lf", &x, &y), 2);
    ASSERT_EQ(std::sscanf(t.c_str() + t.find(" 11\r\n"), " 11\r\n%lf", &end), 1);
    // Groups 10 and 11 hold the two ends of the text, so their mean is its centre.
    EXPECT_NEAR((x + end) / 2, r.textX, 1e-6) << "centred on the text point";
  }
}

}  // namespace
