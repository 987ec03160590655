// The DXF road of a conversion run in process with the real import: a
// source becomes a drawing file that reads back with its entities, an
// existing destination survives a source that imports nothing, the log
// gets one line per DXF source, a list deletes each pair's drawing, and
// absurd entities and one-point drawings do not lose the drawing.
#include <algorithm>
#include <filesystem>

#include "RkSys32/windows.h"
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

// Sources with absurd entities, and drawings whose extent is one point,
// through the whole DXF road: the absurd entities are left out with one
// warning that says how many, the rest is saved, and a drawing of one
// point is saved around that point.
TEST_F(ConvertRoad, AbsurdEntitiesAreLeftOutAndOnePointDrawingsAreSaved) {
  const std::string max = "1.7976931348623157e308";
  auto r12 = [](const std::string& entities) {
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  };
  const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n5\n";
  const std::string point = "0\nPOINT\n8\n0\n10\n3\n20\n4\n";
  const std::string flatLine = "0\nLINE\n8\n0\n10\n3\n20\n4\n11\n3\n21\n4\n";
  struct Row {
    const char* what;
    std::string entities;
    uint16_t result;
    size_t lines, points;
    const char* box;  // the one message box shown, null for none
  } rows[] = {
      {"a line at the largest double among ordinary lines",
       line + "0\nLINE\n8\n0\n10\n" + max + "\n20\n0\n11\n10\n21\n5\n" + line, kConvertDone, 2, 0,
       "座標または大きさが範囲を超える要素1個を読み込みませんでした。"},
      {"a circle, a point and a solid at the largest double and a line across all doubles",
       line + "0\nCIRCLE\n8\n0\n10\n" + max + "\n20\n0\n40\n1\n0\nPOINT\n8\n0\n10\n" + max + "\n20\n" + max +
           "\n0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n" + max + "\n22\n1\n13\n0\n23\n1\n" +
           "0\nLINE\n8\n0\n10\n-9e307\n20\n0\n11\n9e307\n21\n0\n",
       kConvertDone, 1, 0, "座標または大きさが範囲を超える要素4個を読み込みませんでした。"},
      {"one point", point, kConvertDone, 0, 1, nullptr},
      {"two points at one place", point + point, kConvertDone, 0, 2, nullptr},
      {"a point and a line of no length at the same place", point + flatLine, kConvertDone, 0, 1, nullptr},
      // Two equal points make no line: the drawing is empty, like any
      // source that imports nothing.
      {"a line of no length alone", flatLine, kConvertWriteFailed, 0, 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    deleteAllDrawings();
    std::filesystem::remove(dir_ / "out.piw");
    rk::clearShownBoxes();
    writeText(dir_ / "in.dxf", r12(row.entities));
    EXPECT_EQ(convert("in.dxf", "out.piw", 0), row.result);
    std::vector<std::string> texts;
    for (const rk::ShownBox& b : rk::shownBoxes()) texts.push_back(b.text);
    EXPECT_EQ(texts, row.box ? std::vector<std::string>{rkSjis(row.box)} : std::vector<std::string>{});
    if (row.points && !row.lines) {  // the view shows the unit box around the point with its margin
      DrawWindowRecord* window = tvsWndGetActiveWindow();
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      ASSERT_TRUE(window && tvsWndGetViewLogSize(window, &x0, &y0, &x1, &y1));
      EXPECT_NEAR((x0 + x1) / 2, 3, 1e-6);
      EXPECT_NEAR((y0 + y1) / 2, 4, 1e-6);
      EXPECT_NEAR(std::min(x1 - x0, y1 - y0), 1.15, 1e-3);
    }
    if (row.result != kConvertDone) {
      EXPECT_FALSE(std::filesystem::exists(dir_ / "out.piw"));
      continue;
    }
    DrawingId back = reread("out.piw");
    ASSERT_NE(back, 0);
    EXPECT_EQ(entityCount(back, kEntLine), row.lines);
    EXPECT_EQ(entityCount(back, kEntPont), row.points);
  }
}

}  // namespace
