// Real DXF files through the runner and the import: known counts of the
// entities for three files, and every other corpus file either imports or
// fails with the invalid-DXF box, without a crash or a hang.
#include <algorithm>
#include <filesystem>
#include <vector>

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

// The corpus in shares that run as tests of their own, so that no one run
// takes long: share k takes the files whose sorted index is k modulo kShares.
constexpr int kShares = 8;

class CorpusShare : public CorpusImport, public ::testing::WithParamInterface<int> {};

TEST_P(CorpusShare, EveryFileImportsOrFailsWithTheBox) {
  fs::path root = rktest::corpusDir();
  if (!fs::exists(root)) GTEST_SKIP() << "corpus missing";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".dxf" || ext == ".DXF") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::string invalid = rkSjis("不正なDXFを読み込もうとしているため開くことが出来ません。");
  for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += kShares) {
    SCOPED_TRACE(files[i].string());
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    rk::clearShownBoxes();
    if (load(files[i]) != 1) {
      ASSERT_FALSE(rk::shownBoxes().empty());
      EXPECT_EQ(rk::shownBoxes().back().text, invalid);
    }
    EXPECT_EQ(dxfLiveGroups(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, CorpusShare, ::testing::Range(0, kShares));

}  // namespace
