// The DXF road of a conversion run in process with the real import: a
// source becomes a drawing file that reads back with its entities, an
// existing destination survives a source that imports nothing, the log
// gets one line per DXF source, and a list deletes each pair's drawing.
#include <filesystem>

#include "convert_fixture.h"

namespace {

using namespace cnvtest;

class ConvertRoad : public ConvertTest {};

TEST_F(ConvertRoad, ADxfSourceBecomesADrawingThatReadsBackWithItsEntities) {
  writeText(dir_ / "three.dxf", linesDxf(3));
  ASSERT_EQ(convert("three.dxf", "three.piw"), kConvertDone);
  EXPECT_EQ(log(), "three.dxf : " + std::string(rkSjis("変換は正常終了しました。")) + "\n");
  DrawingId back = reread("three.piw");
  ASSERT_NE(back, 0);
  EXPECT_EQ(entityCount(back, kEntLine), 3u);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(rktest::privateRoot() / "conf")) {
    left.push_back(e.path().filename().string());
  }
  for (const std::string& name : left) EXPECT_EQ(name.find(".PIW"), std::string::npos) << name << " is left behind";
}

TEST_F(ConvertRoad, AnExistingDestinationStaysByteForByteWhenTheSourceImportsNothing) {
  writeText(dir_ / "empty.dxf", emptyDxf());
  writeText(dir_ / "kept.piw", "the drawing that was there");
  EXPECT_EQ(convert("empty.dxf", "kept.piw"), kConvertWriteFailed);
  EXPECT_EQ(readText(dir_ / "kept.piw"), "the drawing that was there");
  EXPECT_EQ(log(), "empty.dxf : " + std::string(rkSjis("変換先ファイルの書込みに失敗しました。")) + "\n");
}

TEST_F(ConvertRoad, FailuresBeforeTheImportGiveTheirResultsAndLogLines) {
  writeText(dir_ / "one.dxf", linesDxf(1));
  struct Row {
    const char* what;
    std::string source;
    std::string params;
    uint16_t result;
    const char* text;
  } rows[] = {
      {"a source that does not exist", path("none.dxf"), path("p.prw"), kConvertOpenFailed,
       "none.dxf : ファイルのオープンに失敗しました。\n"},
      {"a parameter file that does not exist", path("one.dxf"), path("none.prw"), kConvertParamFailed,
       "one.dxf : 変換パラメータファイルの読込みに失敗しました。\n"},
  };
  std::string expected;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(sysFileConvert(row.source.c_str(), path("out.piw").c_str(), row.params.c_str(), 0, 1, tmp().c_str()),
              row.result);
    expected += rkSjis(row.text);
    EXPECT_EQ(log(), expected) << "each call appends its line";
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.piw"));
  }
}

TEST_F(ConvertRoad, AListConvertsEachPairAndDeletesItsDrawing) {
  writeText(dir_ / "a.dxf", linesDxf(1));
  writeText(dir_ / "b.dxf", linesDxf(2));
  writeText(dir_ / "jobs.cnv", "\"" + path("a.dxf") + "\" \"" + path("a.piw") + "\" \"" + path("p.prw") + "\" 1\n" +
                                   path("b.dxf") + "\t" + path("b.piw") + "\n");
  EXPECT_EQ(sysFileConvert(path("jobs.cnv").c_str(), "", "", 0, 1, tmp().c_str()), kConvertDone);
  EXPECT_EQ(sysDbGetFirstID(), 0) << "no drawing stays open";
  std::string done = rkSjis("変換は正常終了しました。");
  EXPECT_EQ(log(), "a.dxf : " + done + "\nb.dxf : " + done + "\n");
  EXPECT_EQ(entityCount(reread("a.piw"), kEntLine), 1u);
  EXPECT_EQ(entityCount(reread("b.piw"), kEntLine), 2u);
}

TEST_F(ConvertRoad, AListGivesItsFirstFailingResultAndConvertsTheRest) {
  writeText(dir_ / "good.dxf", linesDxf(1));
  writeText(dir_ / "jobs.cnv", path("gone.dxf") + " " + path("gone.piw") + "\n" + path("a.dxf") + " " +
                                   path("a.sym") + "\n" + path("good.dxf") + " " + path("good.piw") + "\n");
  EXPECT_EQ(sysFileConvert(path("jobs.cnv").c_str(), "", "", 0, 0, tmp().c_str()), kConvertOpenFailed);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "good.piw")) << "the pairs after a failure still convert";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "tmp" / "convert.log")) << "logging is off";
}

TEST_F(ConvertRoad, ListFieldsTooLongForAPathRefuseTheirPairWithoutConverting) {
  writeText(dir_ / "one.dxf", linesDxf(1));
  std::string longName = path(std::string(300, 'x') + ".piw");
  struct Row {
    const char* what;
    std::string line;
    uint16_t result;
  } rows[] = {
      {"destination", path("one.dxf") + " " + longName + "\n", kConvertWriteFailed},
      {"parameter file", path("one.dxf") + " " + path("one.piw") + " " + path(std::string(300, 'p') + ".prw") + "\n",
       kConvertParamFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    writeText(dir_ / "jobs.cnv", row.line);
    EXPECT_EQ(sysFileConvert(path("jobs.cnv").c_str(), "", "", 0, 0, tmp().c_str()), row.result);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "one.piw"));
  }
}

}  // namespace
