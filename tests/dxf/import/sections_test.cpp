// The section driver, the header and the tables on small inline files:
// the version rule, header variables and their ranges, pens, layer rows,
// name maps, dimension and text styles, each read into a fresh drawing.
#include <cmath>
#include <cstring>

#include "RkKinds.h"
#include "RkDXF32/font_index.h"
#include "RkSys32.h"
#include "import_fixture.h"

namespace {

using dxftest::r12;

class Readers : public dxftest::ImportTest {};

TEST_F(Readers, VersionDecidesWhetherObjectsMustFollow) {
  EXPECT_EQ(readText(r12("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n")), 1);
  std::string later = r12("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n");
  later.replace(later.find("AC1009"), 6, "AC1015");
  EXPECT_EQ(readText(later), 0);
  std::string r13 = r12("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n");
  r13.replace(r13.find("AC1009"), 6, "AC1012");
  EXPECT_EQ(readText(r13), 1) << "R13 as the DXF export writes it: ENTITIES, then the end";
}

TEST_F(Readers, HeaderColourWrapsAreOutOfRange) {
  struct Row {
    const char* value;
    int colour;
  } rows[] = {{"256", 1}, {"10", 18}, {"250", -1}, {"7", 1}, {"0", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    DbCtrl* db = sysDbGetCtrlPtr(id);
    db->defaults.attr.color = 5;
    ASSERT_EQ(readText(r12("", "", std::string("9\n$CECOLOR\n62\n") + r.value + "\n")), 1);
    EXPECT_EQ(db->defaults.attr.color, r.colour < 0 ? 5 : r.colour);
  }
}

TEST_F(Readers, HeaderScaleDecimalsAndTextRatio) {
  ASSERT_EQ(readText(r12("", "", "9\n$DIMSCALE\n40\n50\n9\n$DIMALTD\n70\n2\n9\n$DIMDEC\n70\n8\n9\n$DIMTFAC\n40\n0.3\n")), 1);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EXPECT_DOUBLE_EQ(db->environment.pScale.factor, 50);
  EXPECT_STREQ(db->environment.pScale.text, "1/50");
  EXPECT_DOUBLE_EQ(dxfContext()->scaleDivisor, 50);
  EXPECT_EQ(db->defaults.dimension.decimals, 6);
  EXPECT_EQ(db->environment.textRatio[1], 50);
  ASSERT_EQ(readText(r12("", "", "9\n$DIMDEC\n70\n2\n9\n$DIMALTD\n70\n4\n9\n$DIMTFAC\n40\n1.5\n9\n$DIMSCALE\n40\n0\n")), 1);
  EXPECT_EQ(db->defaults.dimension.decimals, 2);
  EXPECT_EQ(db->environment.textRatio[1], 100);
  EXPECT_DOUBLE_EQ(dxfContext()->scaleDivisor, db->environment.pScale.factor);
}

TEST_F(Readers, LayersOfOneLoadOnly) {
  const char* layers = "0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nWALL\n62\n-1\n6\nCONTINUOUS\n0\nENDTAB\n";
  ASSERT_EQ(readText(r12("0\nLINE\n8\nWALL\n10\n0\n20\n0\n11\n1\n21\n1\n", layers)), 1);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EXPECT_STREQ(db->layers[0].name, "WALL");
  EXPECT_EQ(db->layers[0].hidden & 1, 1);
  EXPECT_EQ(dxfContext()->layers[0].color, 2);
  EXPECT_EQ(dxfFindLayer("WALL"), 0);
  ASSERT_EQ(readText(r12("")), 1);
  EXPECT_EQ(dxfFindLayer("WALL"), -1);
}

TEST_F(Readers, NameMaps) {
  char out[60];
  dxfStripXrefPrefix("XREF1$0$CENTER", out, sizeof out);
  EXPECT_STREQ(out, "CENTER");
  dxfStripXrefPrefix("A$B$CENTER", out, sizeof out);
  EXPECT_STREQ(out, "A$B$CENTER");
  EXPECT_EQ(dxfColorMapNumber(7), 1);
  EXPECT_EQ(dxfColorMapNumber(1), 2);
  EXPECT_EQ(dxfColorMapNumber(12), 12);
  EXPECT_EQ(dxfArrowKind("_DOTBLANK", &prm), 3);
}

TEST_F(Readers, ObjectsAfterEntitiesAndTrailingSections) {
  std::string objects = r12("0\nPOINT\n8\n0\n10\n0\n20\n0\n");
  objects.replace(objects.find("AC1009"), 6, "AC1015");
  objects.replace(objects.find("0\nEOF\n"), 6, "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n0\nENDSEC\n0\nEOF\n");
  EXPECT_EQ(readText(objects), 1);
  std::string classes = r12("");
  classes.replace(classes.find("0\nEOF\n"), 6, "0\nSECTION\n2\nCLASSES\n0\nCLASS\n0\nENDSEC\n0\nEOF\n");
  EXPECT_EQ(readText(classes), 1);
  std::string unknown = r12("");
  unknown.replace(unknown.find("0\nEOF\n"), 6, "0\nSECTION\n2\nTHUMBNAIL\n0\nENDSEC\n0\nEOF\n");
  EXPECT_EQ(readText(unknown), 0);
  EXPECT_EQ(readText("0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n"), 0);  // no ENTITIES
  EXPECT_EQ(dxfLiveGroups(), 0u);
}

TEST_F(Readers, DimScaleSetsThePaperScaleOnlyWhenTheFileSteersIt) {
  std::string header = "9\n$DIMSCALE\n40\n50\n";
  DbCtrl* db = sysDbGetCtrlPtr(id);
  ASSERT_EQ(readText(r12("", "", header)), 1);
  EXPECT_STREQ(db->environment.pScale.text, "1/50");
  EXPECT_NEAR(db->defaults.text.height, 3.5 / 50, 1e-12);
  prm.inAnnotPropSwitch = 1;
  prm.inScaleSource = 2;
  prm.inScale = 1;
  ASSERT_EQ(readText(r12("", "", header)), 1);
  EXPECT_STREQ(db->environment.pScale.text, "1/1");
  EXPECT_DOUBLE_EQ(db->environment.pScale.factor, 1);
  EXPECT_NEAR(db->defaults.text.height, 3.5 / 50, 1e-12);
  prm.inAnnotPropSwitch = 0;
  ASSERT_EQ(readText(r12("", "", "9\n$DIMSCALE\n40\n0.5\n")), 1);
  EXPECT_STREQ(db->environment.pScale.text, "2/1");
}

TEST_F(Readers, HeaderValuesOutOfRangeChangeNothing) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  ASSERT_EQ(readText(r12("", "", "9\n$DIMCLRD\n62\n250\n9\n$DIMCLRT\n62\n249\n9\n$TEXTSIZE\n40\n0\n9\n$DIMBLK\n1\n_DOT\n"
                                 "9\n$LTSCALE\n40\n7\n")),
            1);
  DefDimension before = db->defaults.dimension;
  DefDimnText textBefore = db->defaults.dimnText;
  DefText textDefaults = db->defaults.text;
  ASSERT_EQ(readText(r12("", "", "9\n$DIMCLRD\n62\n250\n9\n$DIMCLRT\n62\n249\n9\n$TEXTSIZE\n40\n0\n")), 1);
  EXPECT_EQ(db->defaults.dimension.color, before.color);
  EXPECT_EQ(db->defaults.dimnText.color, textBefore.color);
  EXPECT_DOUBLE_EQ(db->defaults.text.height, textDefaults.height);
  ASSERT_EQ(readText(r12("", "", "9\n$DIMCLRD\n62\n10\n9\n$DIMCLRT\n62\n0\n")), 1);
  EXPECT_EQ(db->defaults.dimension.color, 18);
  EXPECT_EQ(db->defaults.dimnText.color, 1);
}

TEST_F(Readers, PensFollowThePenMode) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  prm.inPenMode = 1;
  prm.inColorToPen[1] = 6;  // DXF red
  prm.inColorToPen[3] = 4;  // DXF green
  db->defaults.dimension.pen = 3;
  db->defaults.dimnText.pen = 3;
  ASSERT_EQ(readText(r12("", "", "9\n$DIMCLRD\n62\n1\n9\n$DIMCLRT\n62\n3\n")), 1);
  EXPECT_EQ(db->defaults.dimension.pen, 6);
  EXPECT_EQ(db->defaults.dimnText.pen, 4);
  ASSERT_EQ(readText(r12("")), 1);  // without the colours the pens keep the set-up's and earlier values
  EXPECT_EQ(db->defaults.dimension.pen, 2);
  EXPECT_EQ(db->defaults.dimnText.pen, 4);
  prm.inPenMode = 2;
  for (size_t i = 0; i < kDxfLineWidthCount; i++) prm.inLineWidthToPen[i] = static_cast<uint8_t>(i % 8 + 1);
  ASSERT_EQ(readText(r12("", "", "9\n$DIMLWD\n370\n25\n9\n$CELWEIGHT\n370\n-1\n")), 1);
  EXPECT_EQ(db->defaults.dimension.pen, prm.inLineWidthToPen[7]);
  EXPECT_EQ(db->defaults.dimnText.pen, prm.inLineWidthToPen[24]);
  EXPECT_EQ(db->defaults.attr.pen, prm.inLineWidthToPen[24]);
}

TEST_F(Readers, LayerRowsFromTheLayerTable) {
  std::strcpy(prm.inLineTypeNames[2], "MYDASH, OTHER");
  std::string table = "0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\nWALL\n62\n-1\n6\nMYDASH\n"
                      "0\nLAYER\n2\nLOCK\n70\n4\n62\n7\n0\nLAYER\n62\n3\n0\nLAYER\n2\nPLAIN\n0\nENDTAB\n";
  ASSERT_EQ(readText(r12("", table)), 1);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  DxfImportContext* ctx = dxfContext();
  EXPECT_EQ(ctx->layerCount, 3);
  EXPECT_STREQ(db->layers[0].name, "WALL");
  EXPECT_EQ(ctx->layers[0].color, 2);
  EXPECT_EQ(ctx->layers[0].lineType, 3);
  EXPECT_STREQ(db->layers[1].name, "LOCK");
  EXPECT_EQ(ctx->layers[1].color, 1);
  EXPECT_STREQ(db->layers[2].name, "PLAIN");  // the nameless entry's rows were reused
  EXPECT_EQ(ctx->layers[2].color, 1);
  EXPECT_EQ(ctx->layers[2].lineType, 1);
}

TEST_F(Readers, ThreeHundredLayersFillTheRows) {
  std::string table = "0\nTABLE\n2\nLAYER\n70\n300\n";
  for (int i = 0; i < 300; i++) table += "0\nLAYER\n2\nL" + std::to_string(i) + "\n62\n5\n";
  table += "0\nENDTAB\n";
  ASSERT_EQ(readText(r12("0\nLINE\n8\nL299\n10\n0\n20\n0\n11\n1\n21\n1\n", table)), 1);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EXPECT_EQ(dxfContext()->layerCount, 255);
  EXPECT_STREQ(db->layers[254].name, "L254");
  EXPECT_EQ(dxfFindLayer("L255"), -1);
  EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntLine, 1}}));
}

TEST_F(Readers, ArrowNamesUnderBothSwitches) {
  EXPECT_EQ(dxfArrowKind("_DOTBLANK", &prm), 3);
  EXPECT_EQ(dxfArrowKind("_dot", &prm), 4);
  EXPECT_EQ(dxfArrowKind("", &prm), 1);
  EXPECT_EQ(dxfArrowKind("_NONE", &prm), 0);
  prm.inDimStyleSwitch = 2;
  prm.inComplexTermType = 1;
  std::strcpy(prm.inNoneBlockNames, "");
  std::strcpy(prm.inArrowBlockNames, "AR1,AR2");
  std::strcpy(prm.inSlashBlockNames, "SL");
  std::strcpy(prm.inDotBlockNames, "DT");
  EXPECT_EQ(dxfArrowKind("_DOTBLANK", &prm), 3);
  EXPECT_EQ(dxfArrowKind("AR2", &prm), 1);
  EXPECT_EQ(dxfArrowKind("SL", &prm), 2);
  prm.inComplexTermType = 3;
  EXPECT_EQ(dxfArrowKind("_DOTBLANK", &prm), 0);
}

TEST_F(Readers, LineTypeNamesAndBoundPrefixes) {
  std::strcpy(prm.inLineTypeNames[1], "CENTER");
  dxfReadFile(id, -1, &prm);  // copies the lists; the read itself fails
  struct Row {
    const char* name;
    int type;
  } rows[] = {{"BYBLOCK", 0}, {"BYLAYER", 255}, {"CENTER", 2}, {"XREF1$0$CENTER", 2},
              {"A$B$CENTER", 1}, {"X$0$Y$CENTER", 2}, {"center", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(dxfLineTypeNumber(r.name), r.type);
  }
}

TEST_F(Readers, TextStyleGivesTheFontOfItsFace) {
  std::string styles = "0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nJP\n3\n@MS Gothic.ttf\n40\n0\n41\n1\n0\nENDTAB\n";
  ASSERT_EQ(readText(r12("", styles, "9\n$TEXTSTYLE\n7\nJP\n")), 1);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EXPECT_EQ(db->defaults.text.font, sysFontGetIndex(rkSjis("@ＭＳ ゴシック")));
  EXPECT_NE(db->defaults.text.font, 255);
}

TEST_F(Readers, DimensionStylesKeepTheirEntries) {
  std::string styles = "0\nTABLE\n2\nDIMSTYLE\n70\n1\n0\nDIMSTYLE\n2\nISO\n5\n_DOTBLANK\n41\n2.5\n140\n5\n271\n9\n"
                       "176\n1\n0\nENDTAB\n";
  DbCtrl* db = sysDbGetCtrlPtr(id);
  std::string path = dxftest::writeTemp("in.dxf", r12("", styles));
  dxftest::OpenFile f(path);
  dxfBeginRead(f.handle);
  dxfSetUpImport(db, &prm);
  ASSERT_EQ(dxfReadSectionName(f.handle), 0);
  DxfGroup* header = dxfReadGroupsUntil(f.handle, 0, "ENDSEC");
  ASSERT_NE(header, nullptr);
  dxfFreeGroups(header);
  ASSERT_EQ(dxfReadSectionName(f.handle), 1);
  DxfGroup* tables = dxfReadGroupsUntil(f.handle, 0, "ENDSEC");
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(dxfReadTables(db, tables, &prm), 1);
  dxfFreeGroups(tables);
  DxfDimStyle* s = dxfFindDimStyle("ISO");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->arrow[0], 3);
  EXPECT_DOUBLE_EQ(s->dimension.termLength, 2.5);
  EXPECT_DOUBLE_EQ(s->dimnText.height, 5);
  EXPECT_EQ(s->decimals, 6);
  EXPECT_EQ(s->dimension.color, 2);
  dxfFreeDimStyles();
  dxfFreeTextStyles();
  EXPECT_EQ(dxfFindDimStyle("ISO"), nullptr);
}

}  // namespace
