// Real DXF files of the shared corpus imported and exported again per
// version: the checker reads every export, our import reads it back with
// the same kinds and the same points, and two exports of one drawing are
// byte for byte the same.
#include "export_fixture.h"

namespace {

using dxfexporttest::checker;

class CorpusExport : public dxfexporttest::ExportTest {
 protected:
  // The points of the drawing's entities, in list order.
  static std::vector<double> pointsOf(DrawingId d) {
    std::vector<double> out;
    DbCtrl* db = sysDbGetCtrlPtr(d);
    for (EntRecord* e = db && db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
      if (!(e->flags & kEntFlagErased) && e->kind != kEntAtex) {
        for (uint16_t i = 0; i < e->pointCount; i++) {
          PointNode* p = sysDbGetEntVect(e, i);
          out.push_back(p->x);
          out.push_back(p->y);
        }
      }
      if (e == db->entities.lastUsed) break;
    }
    return out;
  }
  static std::map<int, size_t> kindsOf(DrawingId d) {
    std::map<int, size_t> out;
    for (int k = 1; k < 50; k++)
      if (size_t n = cnvtest::entityCount(d, static_cast<uint8_t>(k))) out[k] = n;
    return out;
  }
};

TEST_F(CorpusExport, ImportedFilesExportAndReadBackTheSame) {
  RK_SKIP_WITHOUT_CORPUS();
  const char* files[] = {"ezdxf/integration_tests/data/AC1003_LINE_Example.dxf",
                         "ezdxf/integration_tests/data/Leica_Disto_S910.dxf", "ezdxf/examples_dxf/text_alignments.dxf"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    freshDocument();
    std::string source = (rktest::corpusDir() / name).string();
    ASSERT_EQ(sysAppendDxfFile(id, rk::enginePath(source).c_str(), 0, 0, &prm), 1);
    std::map<int, size_t> kinds = kindsOf(id);
    std::vector<double> points = pointsOf(id);
    ASSERT_FALSE(kinds.empty());
    for (uint16_t version = 0; version < 4; version++) {
      SCOPED_TRACE(version);
      std::string first = memory(version);
      ASSERT_FALSE(first.empty());
      EXPECT_EQ(memory(version), first) << "two exports of one drawing are the same";
      std::string file = path("c" + std::to_string(version) + ".dxf");
      ASSERT_EQ(save(file, version), 1);
      dxfexporttest::Run run = checker(file);
      EXPECT_EQ(run.status, 0) << run.out.substr(0, 2000);
      DrawingId back = sysDbWorkNewCreate();
      ASSERT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1);
      std::map<int, size_t> backKinds = kindsOf(back);
      std::vector<double> backPoints = pointsOf(back);
      tvsDbDelete(back);
      EXPECT_EQ(backKinds, kinds);
      if (kinds.count(kEntAtex) == 0 && backPoints.size() == points.size()) {
        for (size_t i = 0; i < points.size(); i++) {
          EXPECT_NEAR(backPoints[i], points[i], 1e-9 * std::max(1.0, std::fabs(points[i]))) << i;
        }
      } else if (kinds.count(kEntAtex) == 0) {
        EXPECT_EQ(backPoints.size(), points.size());
      }
    }
  }
}

}  // namespace
