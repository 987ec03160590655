// Parts lists in an export: the cell TEXTs and the frame, separator and
// grid LINEs in a "PLST" block placed by one INSERT at (0, 0), by rows,
// columns, title place, justification and display flags; cell texts
// aligned and shrunk as on screen; the cell walk; hidden tables; running
// block numbers; files read by the independent checker and by our import.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "hatch_fixture.h"

namespace {

using namespace dxfexporttest;

constexpr double kHt = 10, kHr = 8;
constexpr uint8_t kAll = 0x1F, kTitles = 0x01, kValues = 0x02, kFrame = 0x04, kGrid = 0x08, kSeparator = 0x10;

struct Table {
  uint16_t rows = 3;
  std::vector<PlstColInfo> columns{{30, 0, 0}, {20, 0, 0}};
  uint8_t flags = kAll;
  std::string text;
  uint8_t titleAtBottom = 0;
  uint8_t justification = 1;
  Vector base{0, 0};
  Vector direction{1, 0};
  double height = 4;
};

class PlstExport : public HatchExportTest {
 protected:
  EntRecord* table(const Table& t) {
    PlstParam p{};
    p.tableWord = t.rows;
    p.columnCount = static_cast<uint16_t>(t.columns.size());
    p.lineFormats[0] = t.justification;
    p.lineFormats[1] = t.titleAtBottom;
    p.lineFormats[2] = t.flags;
    p.lineFormats[3] = p.lineFormats[4] = p.lineFormats[5] = 1;  // pens
    p.lineFormats[6] = 3;                                         // grid colour
    p.lineFormats[7] = 4;                                         // separator colour
    p.lineFormats[8] = 5;                                         // value colour
    p.lineFormats[9] = 1;                                         // frame line type
    p.lineFormats[10] = 2;                                        // grid line type
    p.lineFormats[11] = 6;                                        // separator line type
    p.base = t.base;
    StrAttr s{};
    s.direction = t.direction;
    s.height = s.width = t.height;
    s.lineSpacing = 1;
    s.charSpacing = 0.5;
    s.slant = M_PI / 2;
    s.refPosition = 1;
    s.bold = s.italic = s.clip = 1;
    p.firstStyle = p.secondStyle = s;
    std::string text = t.text;
    p.firstStyle.text = text.empty() ? nullptr : text.data();
    p.firstStyle.textLength = text.empty() ? 0 : static_cast<uint16_t>(text.size() + 1);
    p.tableValue1 = kHt;
    p.tableValue2 = kHr;
    std::vector<PlstColInfo> columns = t.columns;
    p.columns = columns.data();
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutPlst(id, &p, &attr, db, e); });
  }
};

bool near(double a, double b, double tolerance = 1e-6) { return std::fabs(a - b) <= tolerance; }

std::vector<std::string> typesIn(const std::vector<DxfEntity>& all, const std::string& block) {
  std::vector<std::string> out;
  for (const DxfEntity& e : all) {
    if (e.block == block) out.push_back(e.type);
  }
  return out;
}

TEST_F(PlstExport, ThreeRowsOfTwoColumnsGiveTheirTextsAndSevenLinesInOneBlock) {
  paperScale(2.0);
  Table t;
  t.text = "No\tName\r\n1\tBolt\r\n2\tNut";
  t.base = {100, 50};
  table(t);
  const std::vector<std::string> expected = {"TEXT", "TEXT", "TEXT", "TEXT", "TEXT", "TEXT", "LINE",
                                             "LINE", "LINE", "LINE", "LINE", "LINE", "LINE"};
  for (uint16_t version = 0; version < 4; version++) {
    SCOPED_TRACE(version);
    std::vector<DxfEntity> all = exported(version);
    EXPECT_EQ(typesIn(all, "PLST0"), expected);
    std::vector<DxfEntity> texts = entitiesOfType(all, "TEXT", "PLST0");
    ASSERT_EQ(texts.size(), 6u);
    const char* values[] = {"No", "Name", "1", "Bolt", "2", "Nut"};
    for (int i = 0; i < 6; i++) EXPECT_EQ(texts[i].value(1), values[i]);
    std::vector<DxfEntity> inserts = entitiesOfType(all, "INSERT", "");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].value(2), "PLST0");
    EXPECT_TRUE(near(inserts[0].real(10), 0) && near(inserts[0].real(20), 0));
    // The frame: W = 2 x 50, H = 2 x (10 + 2 x 8) from the reference point.
    std::vector<LineSegment> lines = linesOf(all, "PLST0");
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const LineSegment& l : lines) {
      for (Vector p : {l.a, l.b}) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
      }
    }
    EXPECT_TRUE(near(minX, 100) && near(minY, 50) && near(maxX, 200) && near(maxY, 102)) << minX << " " << maxY;

    std::string file = path("plst" + std::to_string(version) + ".dxf");
    ASSERT_EQ(save(file, version), 1);
    dxfexporttest::Run run = checker(file);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"PLST0\": [\"TEXT\", \"TEXT\", \"TEXT\", \"TEXT\", \"TEXT\", \"TEXT\", \"LINE\""),
              std::string::npos)
        << run.out;
    DrawingId back = sysDbWorkNewCreate();
    ASSERT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1);
    EXPECT_EQ(cnvtest::entityCount(back, kEntLine), 7u);
    EXPECT_EQ(cnvtest::entityCount(back, kEntAtex), 6u);
    tvsDbDelete(back);
  }
}

// The lines by rows, columns, title place, justification, angle and flags:
// their number, the table's box, and where the separator and the first
// column line stand.
TEST_F(PlstExport, LinesFollowRowsColumnsTitlePlaceAndFlags) {
  struct Row {
    const char* why;
    uint16_t rows, columns;
    uint8_t titleAtBottom, flags, justification;
    Vector direction;
    size_t lines;
    double minX, minY, maxX, maxY;  // the box of all lines
  } rows[] = {
      {"one value row: no row lines", 2, 1, 0, kFrame | kGrid | kSeparator, 1, {1, 0}, 5, 0, 0, 30, 18},
      {"four rows, three columns", 4, 3, 0, kFrame | kGrid | kSeparator, 1, {1, 0}, 9, 0, 0, 90, 34},
      {"grid only: columns through the title", 3, 2, 0, kGrid, 1, {1, 0}, 2, 0, 0, 60, 26},
      {"separator above a bottom title", 4, 3, 1, kSeparator, 1, {1, 0}, 1, 0, 10, 90, 10},
      {"separator below a top title", 4, 3, 0, kSeparator, 1, {1, 0}, 1, 0, 24, 90, 24},
      {"justified at the top right", 3, 2, 0, kFrame, 9, {1, 0}, 4, -60, -26, 0, 0},
      {"justified at the centre", 3, 2, 0, kFrame, 5, {1, 0}, 4, -30, -13, 30, 13},
      {"turned by 90 degrees", 3, 2, 0, kFrame, 1, {0, 1}, 4, -26, 0, 0, 60},
      {"no lines shown", 3, 2, 0, kTitles | kValues, 1, {1, 0}, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    freshDocument();
    paperScale(1.0);
    Table t;
    t.rows = r.rows;
    t.columns.assign(r.columns, PlstColInfo{30, 0, 0});
    t.flags = r.flags;
    t.titleAtBottom = r.titleAtBottom;
    t.justification = r.justification;
    t.direction = r.direction;
    table(t);
    std::vector<LineSegment> lines = linesOf(exported(), "PLST0");
    ASSERT_EQ(lines.size(), r.lines);
    if (lines.empty()) continue;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const LineSegment& l : lines) {
      for (Vector p : {l.a, l.b}) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
      }
    }
    EXPECT_TRUE(near(minX, r.minX) && near(minY, r.minY) && near(maxX, r.maxX) && near(maxY, r.maxY))
        << minX << " " << minY << " " << maxX << " " << maxY;
  }
}

TEST_F(PlstExport, EachPartHasItsOwnLineTypeAndColour) {
  Table t;
  table(t);
  std::vector<DxfEntity> lines = entitiesOfType(exported(), "LINE", "PLST0");
  ASSERT_EQ(lines.size(), 7u);
  // Frame: its line type and the entity's colour; separator: DASHED and
  // colour 4 (DXF 2); grid: HIDDEN and colour 3 (DXF 3).
  const char* types[] = {"CONTINUOUS", "CONTINUOUS", "CONTINUOUS", "CONTINUOUS", "DASHED", "HIDDEN", "HIDDEN"};
  const char* colours[] = {"1", "1", "1", "1", "2", "3", "3"};
  for (size_t i = 0; i < lines.size(); i++) {
    EXPECT_EQ(lines[i].value(6), types[i]) << i;
    EXPECT_EQ(lines[i].value(62), colours[i]) << i;
  }
}

TEST_F(PlstExport, HiddenWithDotEveryLineIsDottedInColourSix) {
  Table t;
  t.text = "A\tB\r\nC\tD";
  EntRecord* e = table(t);
  e->flags |= kEntFlagPoppedIn;
  prm.outHiddenPictSwitch = 2;
  std::vector<DxfEntity> all = exported();
  std::vector<DxfEntity> lines = entitiesOfType(all, "LINE", "PLST0");
  ASSERT_EQ(lines.size(), 7u);
  for (const DxfEntity& l : lines) {
    EXPECT_EQ(l.value(6), "DOT");
    EXPECT_EQ(l.value(62), "6");
  }
  for (const DxfEntity& x : entitiesOfType(all, "TEXT", "PLST0")) EXPECT_EQ(x.value(62), "6");
}

// Alignment 1 centres the text in its cell, 2 sets it hm from the right
// edge, 3 centres and spreads it over the inner width, any other value
// sets it hm from the left edge; every one in the middle of its row.
TEST_F(PlstExport, CellTextsStandByTheirColumnsAlignment) {
  paperScale(2.0);
  Table t;
  t.rows = 2;
  t.columns = {{40, 1, 0}, {40, 2, 0}, {40, 3, 0}, {40, 7, 0}};
  t.text = "AB\tAB\tAB\tAB";
  t.flags = kTitles;
  t.base = {10, 20};
  table(t);
  std::vector<DxfEntity> texts = entitiesOfType(exported(), "TEXT", "PLST0");
  ASSERT_EQ(texts.size(), 4u);
  const double s = 2, hm = 0.25 * 4, left = 10, rowMiddle = 20 + s * (kHr + kHt / 2);
  double lengths[4];
  for (int k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    Vector a = texts[k].point(10), b = texts[k].point(11);
    double cellLeft = left + s * 40 * k, cellRight = cellLeft + s * 40;
    lengths[k] = b.x - a.x;
    EXPECT_TRUE(near(a.y + texts[k].real(40) / 2, rowMiddle, 1e-5)) << a.y;
    switch (k) {
      case 0:
      case 2: EXPECT_TRUE(near((a.x + b.x) / 2, (cellLeft + cellRight) / 2, 1e-5)) << a.x << " " << b.x; break;
      case 1: EXPECT_TRUE(near(b.x, cellRight - s * hm, 1e-5)) << b.x; break;
      default: EXPECT_TRUE(near(a.x, cellLeft + s * hm, 1e-5)) << a.x; break;
    }
  }
  EXPECT_NEAR(lengths[0], lengths[1], 1e-5);
  EXPECT_GT(lengths[2], lengths[0] + 1) << "spread over the inner width";
}

TEST_F(PlstExport, AWideCellTextShrinksANarrowOneKeepsItsSize) {
  Table t;
  t.rows = 2;
  t.columns = {{12, 0, 0}, {12, 0, 0}};
  t.text = "WWWWWWWWWW\tW";
  t.flags = kTitles;
  table(t);
  std::vector<DxfEntity> texts = entitiesOfType(exported(), "TEXT", "PLST0");
  ASSERT_EQ(texts.size(), 2u);
  double wide = texts[0].point(11).x - texts[0].point(10).x;
  EXPECT_LE(wide, 12 - 2 * 1.0 + 1e-6) << "within the inner width";
  EXPECT_LT(texts[0].real(41), texts[1].real(41)) << "narrower characters";
  EXPECT_DOUBLE_EQ(texts[1].real(40), 4.0) << "the narrow text keeps its height";
}

// The walk of the cell text: TAB to the next column, CR LF to the next row;
// empty cells count, cells beyond the table have none to stand in, the
// display flags choose the rows.
TEST_F(PlstExport, TheCellWalkTakesTheShownCellsOfTheTable) {
  struct Row {
    const char* why;
    std::string text;
    uint8_t flags;
    std::vector<std::string> written;
  } rows[] = {
      {"an empty cell still counts as a column", "A\t\tC\r\nD", kTitles | kValues, {"A", "D"}},
      {"cells beyond the columns or rows are passed over", "A\tB\tX\r\nC\tD\r\nE\tF\r\nY", kTitles | kValues,
       {"A", "B", "C", "D", "E", "F"}},
      {"a text ending in CR ends there", "A\tB\r", kTitles | kValues, {"A", "B"}},
      {"values only", "A\tB\r\nC\tD", kValues | kFrame, {"C", "D"}},
      {"titles only", "A\tB\r\nC\tD", kTitles, {"A", "B"}},
      {"neither: lines only", "A\tB\r\nC\tD", kFrame, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    freshDocument();
    paperScale(1.0);
    Table t;
    t.text = r.text;
    t.flags = r.flags;
    table(t);
    std::vector<std::string> written;
    for (const DxfEntity& x : entitiesOfType(exported(), "TEXT", "PLST0")) written.push_back(x.value(1));
    EXPECT_EQ(written, r.written);
  }
}

TEST_F(PlstExport, EveryPartsListGetsTheNextBlockNumberFromZeroPerExport) {
  Table t;
  t.text = "A";
  table(t);
  t.base = {200, 0};
  table(t);
  for (int run = 0; run < 2; run++) {
    std::vector<DxfEntity> all = exported();
    std::vector<DxfEntity> inserts = entitiesOfType(all, "INSERT", "");
    ASSERT_EQ(inserts.size(), 2u);
    EXPECT_EQ(inserts[0].value(2), "PLST0");
    EXPECT_EQ(inserts[1].value(2), "PLST1");
    EXPECT_EQ(linesOf(all, "PLST1").size(), 7u);
  }
}

}  // namespace

namespace {

using namespace dxfexporttest;

class InsideSymbol : public PlstExport {
 protected:
  // A symbol; the entities put after it are made its members by `member`.
  void symbol(Vector at) {
    char name[] = "BOLT";
    SymbParam p{};
    p.nameLength = sizeof name;
    p.name = name;
    p.refPoint = at;
    p.scale = 1;
    put([&](DbCtrl** db, EntRecord** e) { return sysDbPutSymb(id, &p, &attr, db, e); });
  }
  static void member(EntRecord* e) { e->symbol = 1; }
};

// While a symbol's block is open, a parts list and a fill write into it:
// no block of their own, no INSERT, and no number taken, so the parts list
// after the symbol gets PLST0 and the fill after it *X0.
TEST_F(InsideSymbol, PartsListsAndFillsWriteIntoTheOpenBlockWithoutNumbers) {
  symbol({0, 0});
  Table t;
  t.text = "A\tB";
  member(table(t));
  Outline o = Outline::square(0, 0, 20, 20);
  member(fill(1, {0, 0}, {0, 4}, o));
  t.base = {300, 0};
  table(t);
  Outline o2 = Outline::square(300, 300, 320, 320);
  fill(1, {300, 300}, {0, 4}, o2);
  std::vector<DxfEntity> all = exported();
  ASSERT_GE(entitiesOfType(all, "INSERT", "").size(), 3u);
  ASSERT_FALSE(typesIn(all, "S0").empty()) << "the symbol's block";
  EXPECT_EQ(entitiesOfType(all, "TEXT", "S0").size(), 2u);
  EXPECT_EQ(linesOf(all, "S0").size(), 7u + 5u) << "the table's lines and the fill's";
  EXPECT_EQ(linesOf(all, "PLST0").size(), 7u);
  EXPECT_EQ(linesOf(all, "*X0").size(), 5u);
  EXPECT_TRUE(typesIn(all, "PLST1").empty());
  EXPECT_TRUE(typesIn(all, "*X1").empty());
  std::vector<std::string> inserted;
  for (const DxfEntity& e : entitiesOfType(all, "INSERT", "")) inserted.push_back(e.value(2));
  EXPECT_EQ(inserted, (std::vector<std::string>{"S0", "PLST0", "*X0"}));
}

// Native drawings holding fills of every pattern kind, paints and parts
// lists, saved and loaded into a fresh drawing (as the export's fuzz target
// does) and exported in every version. With RK_EXPORT_SEED_DIR set the
// native files are left there: they are the fuzz target's seeds.
TEST_F(PlstExport, NativeFilesOfFillsPaintsAndPartsListsExport) {
  const char* seedDir = std::getenv("RK_EXPORT_SEED_DIR");
  // One fill a file: a fuzzed file makes one dense pattern, not many.
  struct Row {
    const char* name;
    uint8_t kind;
    uint8_t pattern;
    size_t entities;
  } rows[] = {{"fill_single", kEntFill, 1, 1},    {"fill_cross", kEntFill, 2, 1},   {"fill_earth", kEntFill, 8, 1},
              {"fill_marks", kEntFill, 6, 1},     {"fill_wave", kEntFill, 9, 1},    {"fill_cylinder", kEntFill, 10, 1},
              {"fill_running", kEntFill, 13, 1},  {"paints", kEntPaint, 0, 2},      {"plst", kEntPlst, 0, 2}};
  const std::vector<double> values[14] = {{},       {0.3, 4},  {0.3, 1.2, 4, 6}, {0.3, 4, 1},       {}, {}, {}, {},
                                          {0.3, 8}, {},        {0.3, 2, 1.2},    {},                {0.3, 3, 8, 1, 0.5},
                                          {0.3, 3, 8, 1, 0.5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    freshDocument();
    paperScale(2.0);
    Outline o;
    o.polygon({{0, 0}, {60, 0}, {60, 40}, {30, 60}, {0, 40}});
    o.arc({30, 20}, {40, 20}, {20, 20}, 10);
    o.line({20, 20}, {40, 20});
    Outline triangle;
    triangle.polygon({{100, 0}, {140, 0}, {110, 30}});
    switch (r.kind) {
      case kEntFill: fill(r.pattern, {1, 1}, values[r.pattern], o); break;
      case kEntPaint:
        paint(o);
        paint(triangle);
        break;
      default: {
        Table t;
        t.text = "No\tName\r\n1\tBolt\r\n2\tNut";
        table(t);
        t.titleAtBottom = 1;
        t.justification = 5;
        t.direction = {0.6, 0.8};
        t.base = {200, 100};
        table(t);
        break;
      }
    }
    std::string file = seedDir ? std::string(seedDir) + "/" + r.name + ".PIW" : path(std::string(r.name) + ".PIW");
    FilebFileInfo info{};
    DocIoInfo io = loadInfo();
    ASSERT_EQ(sysFileSavePicture(id, file.c_str(), &info, &io), 1);
    DrawingId back = tvsDbNewCreate();
    int views = 0;
    SavedViewRecord* saved = nullptr;
    ASSERT_EQ(sysFileLoadPicture(back, file.c_str(), &views, &saved, &io), 1);
    if (saved) sysKrnlGlobalFreePtr(saved);
    EXPECT_EQ(cnvtest::entityCount(back, r.kind), r.entities);
    for (uint16_t version = 0; version < 4; version++) {
      prm.outVersion = version;
      size_t length = 0;
      const char* text = dxfExportToMemory(back, &io, nullptr, &prm, &length);
      ASSERT_NE(text, nullptr) << version;
      std::vector<DxfEntity> all = readEntities(std::string(text, length));
      EXPECT_GE(entitiesOfType(all, "INSERT", "").size() + entitiesOfType(all, "SOLID", "").size(), r.entities);
    }
    tvsDbDelete(back);
  }
}

}  // namespace
