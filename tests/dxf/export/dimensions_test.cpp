// The dimension writers of the DXF export: the export mode table over the
// block switch, the per-kind switches and the output versions; the groups
// of each kind's DIMENSION; value texts and overrides; terminal marks; and
// a drawing of every kind read back by the independent checker (audit
// clean) and by our own import.
#include <cmath>

#include "RkDB32/environment.h"
#include "dimension_fixture.h"

namespace {

using dxfexporttest::checker;
using dxfexporttest::countOf;

class DimensionExport : public dxfexporttest::DimensionTest {};

std::string group(const std::string& code, const std::string& value) { return code + "\r\n" + value + "\r\n"; }
std::string fixed(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10f", v);
  return b;
}
// The text of the first entity of `type` after `from`, up to the next entity.
std::string entityAfter(const std::string& text, const std::string& type, size_t from = 0) {
  size_t at = text.find("  0\r\n" + type + "\r\n", from);
  if (at == std::string::npos) return std::string();
  size_t end = text.find("  0\r\n", at + 5);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}
std::string entitiesSection(const std::string& text) {
  size_t at = text.find("ENTITIES");
  return at == std::string::npos ? std::string() : text.substr(at);
}
std::string blocksSection(const std::string& text) {
  size_t at = text.find("BLOCKS"), end = text.find("ENTITIES");
  return at == std::string::npos ? std::string() : text.substr(at, end - at);
}

TEST_F(DimensionExport, EveryKindInEveryVersionIsReadByTheCheckerAndByOurImport) {
  for (double paper : {1.0, 2.0}) {
    freshDocument();
    paperScale(paper);
    everyKind();
    for (uint16_t blockSwitch : {0, 1, 2}) {
      prm.outBlockSwitch = blockSwitch;
      for (uint16_t version = 0; version < 4; version++) {
        SCOPED_TRACE(testing::Message() << "paper " << paper << " switch " << blockSwitch << " version " << version);
        std::string file = path("dims" + std::to_string(version) + ".dxf");
        ASSERT_EQ(save(file, version), 1);
        dxfexporttest::Run run = checker(file);
        ASSERT_EQ(run.status, 0) << run.out;
        size_t dims = countOf(run.out, "\"type\": \"DIMENSION\"");
        size_t inserts = countOf(run.out, "\"type\": \"INSERT\"");
        if (blockSwitch == 0) {
          EXPECT_EQ(dims, 0u);
          EXPECT_EQ(inserts, 0u);
        } else if (blockSwitch == 1) {
          EXPECT_EQ(dims, 0u);
          EXPECT_EQ(inserts, 9u) << run.out;
        } else {
          // Chamfer and arc length are always blocks; with the oldest
          // version the angle and mould dimensions are too.
          EXPECT_EQ(dims, version == 0 ? 5u : 7u) << run.out;
          EXPECT_EQ(inserts, version == 0 ? 4u : 2u);
        }
        DrawingId back = sysDbWorkNewCreate();
        EXPECT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1);
        EXPECT_GT(cnvtest::entityCount(back, kEntLine), 0u);
        tvsDbDelete(back);
      }
    }
  }
}

}  // namespace

TEST_F(DimensionExport, ModeTableOverSwitchesKindsAndVersions) {
  enum Kind { Diml, Dima, Dimo, DimoOblique, Dimr, Dimb, Dimd, Dimc, Dimk, Dims };
  struct Row {
    Kind kind;
    uint8_t valueKind;
    uint16_t blockSwitch;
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
      EXPECT_EQ(countOf(blocksSection(text), "  0\r\nBLOCK\r\n  8\r\n1\r\n"), 0u);
    } else if (!*r.block) {
      EXPECT_EQ(dims, 1u) << entities;
      EXPECT_EQ(inserts, 0u);
      EXPECT_NE(text.find(group("  2", "*D0")), std::string::npos) << "the first dimension uses counter 0";
    } else {
      EXPECT_EQ(dims, 0u);
      EXPECT_EQ(inserts, 1u) << entities;
      EXPECT_NE(entities.find(group("  2", std::string(r.block) + "0")), std::string::npos) << entities;
      EXPECT_NE(text.find(group("  2", std::string(r.block) + "0") + " 70\r\n     64\r\n"), std::string::npos);
    }
  }
}
