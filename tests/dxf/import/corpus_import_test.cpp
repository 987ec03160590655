// Real DXF files through the runner and the import: known counts of the
// entities for three files, and every other corpus file either imports or
// fails with the invalid-DXF box, without a crash or a hang.
#include <filesystem>

#include "RkKinds.h"
#include "import_fixture.h"

namespace {

namespace fs = std::filesystem;

class CorpusImport : public dxftest::ImportTest {
 protected:
  int load(const fs::path& source) {
    DocIoInfo info{};
    info.lockHandle = -1;
    return sysLoadDxfFile(id, rk::enginePath(source.string()).c_str(), &info);
  }
};

TEST_F(CorpusImport, KnownFilesGiveTheirEntities) {
  struct Row {
    const char* path;
    std::map<int, int> kinds;
  } rows[] = {
      {"ezdxf/integration_tests/data/AC1003_LINE_Example.dxf", {{kEntLine, 13}, {kEntArc, 9}}},
      {"ezdxf/integration_tests/data/R12_with_trash_beyond_EOF.dxf", {{kEntCirc, 1}}},
      {"ezdxf/integration_tests/data/Leica_Disto_S910.dxf", {{kEntLine, 10}, {kEntPont, 11}, {kEntAtex, 11}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    fs::path source = rktest::corpusDir() / r.path;
    if (!fs::exists(source)) GTEST_SKIP() << "corpus missing";
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    ASSERT_EQ(load(source), 1);
    EXPECT_EQ(dxftest::kindCounts(id), r.kinds);
  }
}

TEST_F(CorpusImport, EveryFileImportsOrFailsWithTheBox) {
  fs::path root = rktest::corpusDir();
  if (!fs::exists(root)) GTEST_SKIP() << "corpus missing";
  std::string invalid = rkSjis("不正なDXFを読み込もうとしているため開くことが出来ません。");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".dxf" && ext != ".DXF") continue;
    SCOPED_TRACE(entry.path().string());
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    rk::clearShownBoxes();
    if (load(entry.path()) != 1) {
      ASSERT_FALSE(rk::shownBoxes().empty());
      EXPECT_EQ(rk::shownBoxes().back().text, invalid);
    }
    EXPECT_EQ(dxfLiveGroups(), 0u);
  }
}

}  // namespace
