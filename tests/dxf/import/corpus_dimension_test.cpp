// DIMENSIONs of real DXF files through the runner and the import: the
// native dimensions of one drawing in four versions with the values their
// blocks were drawn with, a drawing whose dimensions have no blocks, and
// older files where no DIMENSION is lost.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/value_text.h"
#include "RkKinds.h"
#include "import_fixture.h"

namespace {

using dxftest::Param;
namespace fs = std::filesystem;

class CorpusDimensions : public dxftest::ImportTest {
 protected:
  bool load(const char* relative) {
    fs::path source = rktest::corpusDir() / relative;
    if (!fs::exists(source)) return false;
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    DocIoInfo info{};
    info.lockHandle = -1;
    EXPECT_EQ(sysLoadDxfFile(id, rk::enginePath(source.string()).c_str(), &info), 1);
    return true;
  }
  // The measured values of the drawing's dimensions of one kind, sorted.
  std::vector<double> values(int kind) {
    std::vector<double> out;
    for (EntRecord* e : ofKind(kind)) {
      Param p(e);
      double v = 0;
      switch (kind) {
        case kEntDiml: sysCalcDimnAutoValue(p.p.diml.valueKind, p.p.diml.points, &v); break;
        case kEntDima: sysCalcDimnAutoValue(p.p.dima.valueKind, p.p.dima.points, &v); break;  // degrees
        case kEntDimo: sysCalcDimnAutoValue(p.p.dimo.valueKind, p.p.dimo.points, &v); break;
        default: sysCalcDimnAutoValue(p.p.dimr.valueKind, p.p.dimr.points, &v); break;
      }
      out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Each wanted value is met by one measured value within half a unit of its last digit.
void expectValues(std::vector<double> got, const std::vector<std::pair<double, int>>& want) {
  for (auto [value, decimals] : want) {
    double tol = 0.5 * std::pow(10.0, -decimals);
    auto it = std::find_if(got.begin(), got.end(), [&](double g) { return std::fabs(g - value) <= tol; });
    EXPECT_NE(it, got.end()) << value;
    if (it != got.end()) got.erase(it);
  }
}

class CorpusDimensionVersions : public CorpusDimensions, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorpusDimensionVersions, ElevenNativeDimensionsWithTheirBlockValues) {
  if (!load(GetParam())) GTEST_SKIP() << "corpus missing";
  auto counts = dxftest::kindCounts(id);
  EXPECT_EQ(counts[kEntDiml], 5);
  EXPECT_EQ(counts[kEntDima], 2);
  EXPECT_EQ(counts[kEntDimr], 1);
  EXPECT_EQ(counts[kEntDimd], 1);
  EXPECT_EQ(counts[kEntDimo], 2);
  expectValues(values(kEntDiml), {{46.72, 2}, {7.0711, 4}, {35.1233, 4}, {34.9453, 4}});
  expectValues(values(kEntDima), {{94, 0}, {94, 0}});
  expectValues(values(kEntDimr), {{11.4, 1}});
  expectValues(values(kEntDimd), {{45.6, 1}});
  expectValues(values(kEntDimo), {{102.59, 2}, {353.38, 2}});
}

INSTANTIATE_TEST_SUITE_P(Versions, CorpusDimensionVersions,
                         ::testing::Values("acadsharp/sample_AC1015_ascii.dxf", "acadsharp/sample_AC1015_binary.dxf",
                                           "acadsharp/sample_AC1018_ascii.dxf", "acadsharp/sample_AC1032_ascii.dxf"));

TEST_F(CorpusDimensions, DimensionsNamingAbsentBlocksAreRebuilt) {
  if (!load("ezdxf/integration_tests/data/duplicate_handles.dxf")) GTEST_SKIP() << "corpus missing";
  auto counts = dxftest::kindCounts(id);
  int dims = 0;
  for (int k = kEntDiml; k <= 20; k++) dims += counts[k];
  EXPECT_EQ(dims, 7);
}

TEST_F(CorpusDimensions, DimensionInsideInsertedBlocks) {
  // The dimension at top level is rebuilt; inside an INSERT the block's
  // expansion draws every dimension from its own block, as members of the
  // INSERT's symbol.
  if (!load("ezdxf/examples_dxf/dimension_in_block.dxf")) GTEST_SKIP() << "corpus missing";
  ASSERT_EQ(ofKind(kEntDiml).size(), 1u);
  expectValues(values(kEntDiml), {{10, 4}});
  std::vector<EntRecord*> symbols = ofKind(kEntSymb);
  ASSERT_EQ(symbols.size(), 2u);
  int members = 0;
  for (EntRecord* e : dxftest::entityList(id)) members += e->symbol && e->kind != kEntSymb ? 1 : 0;
  EXPECT_GT(members, 0);
}

TEST_F(CorpusDimensions, FigureAnalysisOfRealBlocks) {
  // The linear and angular dimensions rebuilt from what their blocks draw
  // measure what the definition points measure.
  fs::path source = rktest::corpusDir() / "acadsharp/sample_AC1015_ascii.dxf";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus missing";
  prm.inDimStyleSwitch = 2;
  prm.inHvaConvert = prm.inHeikouConvert = 3;
  prm.in2PointAngleLogic = 2;
  prm.inDiameterConvert = 1;
  dxftest::OpenFile f(source.string());
  ASSERT_EQ(dxfReadFile(id, f.handle, &prm), 1);
  auto counts = dxftest::kindCounts(id);
  EXPECT_EQ(counts[kEntDiml], 5);
  EXPECT_EQ(counts[kEntDima], 2);
  expectValues(values(kEntDiml), {{46.72, 2}, {7.0711, 4}, {35.1233, 4}, {34.9453, 4}});
  expectValues(values(kEntDima), {{94, 0}, {94, 0}});
}

TEST_F(CorpusDimensions, OlderVersionLosesNoDimension) {
  for (const char* file : {"acadsharp/sample_AC1009_ascii.dxf", "acadsharp/sample_AC1009_binary.dxf"}) {
    SCOPED_TRACE(file);
    if (!load(file)) GTEST_SKIP() << "corpus missing";
    auto counts = dxftest::kindCounts(id);
    int dims = 0;
    for (int k = kEntDiml; k <= 20; k++) dims += counts[k];
    EXPECT_EQ(dims, 11);
  }
}

}  // namespace
