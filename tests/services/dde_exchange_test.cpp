// The exchange of a drawing's selected entities with worksheet rows of the
// partner: the blocks written for each kind by the content flags, the
// property-form rows, the stop after row 10000, edited cells read back
// into the entities through an editing copy in one undo step, the compare
// that rewrites only the rows that no longer agree, and the advise loop
// that brings every change of the worksheet back into the bound drawing.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RkEnti32/property.h"
#include "RkFind32.h"
#include "dde_partner.h"
#include "rk_test_support.h"

namespace {

using ddetest::DdeTest;
using Rows = std::vector<std::string>;

// Gives the rkSjis result as a std::string, so that captions can be joined with + and compared by
// content with the partner's cells.
std::string caption(const char* utf8) { return rkSjis(utf8); }

// Gives each test one empty drawing and a responder for the channel dialog. The helpers that add
// entities also select them, because the tested writes take the drawing's selection.
class DdeExchange : public DdeTest {
 protected:
  // The base comes first: it starts the kernel, the DDE services and the partner that the drawing
  // and the dialogs rely on.
  void SetUp() override {
    DdeTest::SetUp();
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    acceptChannel();
  }
  // Asks for the first ID again after each deletion until 0 comes back, so drawings beyond the
  // fixture's own go too. This has to happen before the base shuts down the services.
  void TearDown() override {
    while (DrawingId id = sysDbGetFirstID()) tvsDbDelete(id);
    DdeTest::TearDown();
  }
  // The channel dialog answered with OK whenever it comes.
  static void acceptChannel() {
    // Clicks in round 0 alone, so that one dialog does not get a second OK.
    rk::wintest::setModalResponder([](HWND dialog, int round) {
      if (round == 0) rk::wintest::clickCentre(GetDlgItem(dialog, IDOK));
      return true;
    });
  }
  // The default format's content bits set through the format dialog.
  void chooseContent(uint16_t content) {
    // A counter of this function, used in place of the responder's own round argument. The lambda
    // holds it by reference, so the responder must not outlive this call; acceptChannel below puts
    // another in its place.
    int round = 0;
    rk::wintest::setModalResponder([&, content](HWND dialog, int) {
      if (round++ == 0) {
        // Bits 0 to 3 belong to the check boxes 1004 to 1007. A click inverts a box, so only those
        // in the wrong state are clicked: 0x05 ends with 1004 and 1006 checked, 1005 and 1007
        // clear, whatever an earlier call left.
        for (int bit = 0; bit < 4; ++bit) {
          bool want = (content >> bit) & 1;
          if (want != (IsDlgButtonChecked(dialog, 1004 + bit) == BST_CHECKED)) {
            rk::wintest::clickCentre(GetDlgItem(dialog, 1004 + bit));
          }
        }
        rk::wintest::clickCentre(GetDlgItem(dialog, IDOK));
      }
      return true;
    });
    ASSERT_EQ(tvsDdeFormatDialog(frame_, 0), 1);
    acceptChannel();
  }
  // Enters the entity in the selection list and sets the matching flags on its record, keeping the
  // two in step. Null passes through, so the result of a failed put can be handed in directly.
  EntRecord* select(EntRecord* e) {
    if (!e) return nullptr;
    EXPECT_EQ(sysDbPutSelEnt(sysDbGetSelCtrlPtr(drawing), e), 1);
    e->flags |= kEntFlagSelected | kEntFlagInSelList;
    return e;
  }
  // Adds a line and selects it; null when the put fails.
  EntRecord* line(double x1, double y1, double x2, double y2) {
    LineParam p{{x1, y1}, {x2, y2}};
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    return sysDbPutLine(drawing, &p, nullptr, &db, &e) == 1 ? select(e) : nullptr;
  }
  // The row's cells joined by tabs, empty cells at the end left out.
  std::string row(int r, int columns = 8) const {
    std::string text;
    // Every cell gets a tab and the surplus is cut at the end, so empty cells in the middle stay
    // visible: Bolt, an empty cell and 4 give "Bolt\t\t4". A cell beyond the last asked column
    // goes unnoticed.
    for (int c = 1; c <= columns; ++c) text += partner.cell(r, c) + "\t";
    while (!text.empty() && text.back() == '\t') text.pop_back();
    return text;
  }
  Rows rows(int first, int last) const {
    Rows out;
    for (int r = first; r <= last; ++r) out.push_back(row(r));
    return out;
  }
  // Looks the entity up by its ID each time. Reading edited coordinates goes through a copy, so a
  // record pointer or handle taken before the read may no longer be the current one, while the ID
  // stays.
  EntityHndl handleOf(uint32_t id) const {
    EntityHndl h{};
    tvsEnthGetHndl(drawing, id, &h);
    return h;
  }
  DrawingId drawing = 0;
};

// ---------------------------------------------------------------- writing

TEST_F(DdeExchange, ALineIsWrittenAsItsBlockBetweenHeaderAndEnd) {
  struct Case {
    uint16_t content;
    Rows rows;  // from the start row
    const char* item;
  };
  const std::string kind = caption("直線"), shape = caption("図形");
  // Bit 0x04 gives the point rows 607 and 608, and bit 0x01 adds a caption column before the
  // values. That column widens the block from 4 to 5, which shows both in the header's fourth cell
  // and in the item's last column. The seven rows are header, blank, entity, two points, blank and
  // end mark.
  const Case cases[] = {
      {0x05,
       {"1\t" + caption("新規") + "\t1\t5", "", "3\t" + shape + "\tID\t" + kind,
        "607\t" + caption("始点") + "\t1.000000\t2.000000", "608\t" + caption("終点") + "\t3.000000\t4.000000", "",
        "2\t..."},
       "R1C1:R7C5"},
      {0x04,
       {"1\t" + caption("新規") + "\t1\t4", "", "3\tID\t" + kind, "607\t1.000000\t2.000000", "608\t3.000000\t4.000000",
        "", "2\t..."},
       "R1C1:R7C4"},
  };
  for (const Case& c : cases) {
    chooseContent(c.content);
    EntRecord* e = line(1, 2, 3, 4);
    ASSERT_NE(e, nullptr);
    partner.clear();
    // Cleared on its own, since the partner's clear() empties only cells, requests and pokes.
    partner.advises.clear();
    ASSERT_EQ(tvsDdePokeDb(drawing, 1, 1), c.rows.size()) << c.content;
    Rows expected = c.rows;
    std::string id = std::to_string(e->id);
    // "ID" in the expected rows stands for the entity's number, known only once the line is made.
    for (std::string& r : expected) {
      size_t at = r.find("ID");
      if (at != std::string::npos) r.replace(at, 2, id);
    }
    EXPECT_EQ(rows(1, static_cast<int>(expected.size())), expected) << c.content;
    EXPECT_EQ(rk::wintest::windowText(GetDlgItem(frame_, 1120)), caption("合計1個の要素を書出しました"));
    uint8_t status = 0;
    sysDbGetStatus(drawing, &status);
    EXPECT_TRUE(status & 0x40) << "the worksheet refers to the IDs";
    uint16_t conversation = tvsDdeFindDb(drawing);
    ASSERT_NE(conversation, 0) << "the drawing is bound";
    EXPECT_EQ(tvsDdeAdvise(conversation, nullptr), 1) << "on the item " << c.item;
    EXPECT_EQ(partner.advises.back(), std::string("start Book1 ") + c.item);
    // The first call ends the binding and names the drawing; the second finds nothing bound and
    // gives 0.
    EXPECT_EQ(tvsDdeTermDb(drawing), drawing);
    EXPECT_EQ(tvsDdeFindDb(drawing), 0);
    EXPECT_EQ(tvsDdeTermDb(drawing), 0);
    // The line of this case stays in the drawing, so it must leave the selection or the next case
    // would write two blocks.
    sysSlistDelSelListAll(drawing);
  }
}

TEST_F(DdeExchange, EachKindWritesItsValuesByTheContentFlags) {
  chooseContent(0x07);
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  std::vector<EntRecord*> made;
  made.push_back(line(1, 2, 3, 4));
  // The put is evaluated as the argument, so e already points to the new entity when the body
  // runs. The ASSERT leaves only this lambda, not the test.
  auto keep = [&](int ok) {
    ASSERT_EQ(ok, 1);
    made.push_back(select(e));
  };
  PontParam pont{{5, 6}, 1};
  keep(sysDbPutPont(drawing, &pont, nullptr, &db, &e));
  CircParam circ{{7, 8}, 2};
  keep(sysDbPutCirc(drawing, &circ, nullptr, &db, &e));
  ArcParam arc{{0, 0}, {1, 0}, {0, 1}, 1, 1};
  keep(sysDbPutArc(drawing, &arc, nullptr, &db, &e));
  EarcParam earc{{0, 0}, {3, 0}, {0, 2}, 3, 2, 0, 1};
  keep(sysDbPutEarc(drawing, &earc, nullptr, &db, &e));
  HoleParam hole{{1, 1}, 0.5, 0.25};
  keep(sysDbPutHole(drawing, &hole, nullptr, &db, &e));
  Vector points[3] = {{0, 0}, {1, 1}, {2, 0}};
  SplnParam spln{0, 3, points};
  keep(sysDbPutSpln(drawing, &spln, nullptr, &db, &e));
  // Takes the first two of the three points, hence rows 607 and 608 only, while the spline above
  // also has 609.
  LlinParam llin{2, points, 1, 2.5};
  keep(sysDbPutLlin(drawing, &llin, nullptr, &db, &e));
  DimlParam diml{};
  diml.points[0] = {0, 0};
  diml.points[1] = {10, 0};
  if (sysDbPutDiml(drawing, &diml, nullptr, &db, &e) == 1) select(e);  // a dimension has no block
  EntRecord* partly = line(9, 9, 8, 8);
  partly->flags |= kEntFlagPartSelected;  // nor has an entity selected in part
  const EntityHndl first = handleOf(made[0]->id);
  ASSERT_EQ(tvsEnthPutProperty(&first, "Maker", "ACME"), 1);
  ASSERT_EQ(tvsEnthPutProperty(&first, "Size", "M8"), 1);
  // The content in force at the write counts: captions, attributes such as colour and layer,
  // geometry and, through 0x08, the properties set just before.
  chooseContent(0x0F);
  ASSERT_GT(tvsDdePokeDb(drawing, 1, 1), 0);
  // The block of each entity: its kind, then each value row's code and caption.
  std::vector<Rows> blocks;
  // Starts below the header and its blank row and ends at the first row with an empty first cell,
  // so the end mark stays out. Blocks follow each other without a gap; a "3" row opens one. The
  // first row read must therefore be a "3" row, or back() would have no block to work on.
  for (int r = 3; !partner.cell(r, 1).empty(); ++r) {
    if (partner.cell(r, 1) == "3") blocks.push_back({partner.cell(r, 4)});
    blocks.back().push_back(partner.cell(r, 1) + " " + partner.cell(r, 2));
  }
  auto c = [](const char* utf8) { return caption(utf8); };
  const std::string common = "107 " + c("実・仮想") + "|101 " + c("色1");
  const std::string layer = "201 " + c("ﾚｲﾔ") + "|214 " + c("ｸﾞﾙｰﾌﾟ");
  const std::string lineType = "104 " + c("線種番号") + "|105 " + c("ﾍﾟﾝ1");
  // Cuts the codes at each bar and puts the kind's caption in front: "607 a|608 b" becomes three
  // strings, the kind, "607 a" and "608 b". The last piece has no bar after it; setting from past
  // the end then stops the loop.
  auto block = [](const std::string& kind, const std::string& codes) {
    Rows out{caption(kind.c_str())};
    size_t from = 0;
    while (from <= codes.size()) {
      size_t to = codes.find('|', from);
      if (to == std::string::npos) to = codes.size();
      out.push_back(codes.substr(from, to - from));
      from = to + 1;
    }
    return out;
  };
  // The order counts in both directions: blocks come in the order of selection, and rows in the
  // order written, which is not by rising code. The arc has 110 after 607.
  const std::vector<Rows> expected = {
      block("直線", "3 " + c("図形") + "|" + common + "|" + lineType + "|" + layer + "|607 " + c("始点") + "|608 " +
                        c("終点") + "|1302 " + c("ﾕｰｻﾞｰ1") + "|1303 " + c("ﾕｰｻﾞｰ2")),
      block("点", "3 " + c("図形") + "|" + common + "|" + layer + "|128 " + c("点形状") + "|607 " + c("配置点")),
      block("円", "3 " + c("図形") + "|" + common + "|" + lineType + "|" + layer + "|509 " + c("半径") + "|607 " +
                      c("中心点")),
      block("円弧", "3 " + c("図形") + "|" + common + "|" + lineType + "|" + layer + "|509 " + c("半径") + "|513 " +
                        c("開始角度") + "|514 " + c("終了角度") + "|607 " + c("中心点") + "|110 " + c("回転方向")),
      block("楕円弧", "3 " + c("図形") + "|" + common + "|" + lineType + "|" + layer + "|510 " + c("長半径") +
                          "|511 " + c("短半径") + "|512 " + c("回転角") + "|513 " + c("開始角度") + "|514 " +
                          c("終了角度") + "|607 " + c("中心点") + "|110 " + c("回転方向")),
      block("穴記号", "3 " + c("図形") + "|" + common + "|102 " + c("色2") + "|" + lineType + "|106 " + c("ﾍﾟﾝ2") +
                          "|" + layer + "|508 " + c("直径") + "|512 " + c("回転角") + "|607 " + c("中心点")),
      block("自由曲線", "3 " + c("図形") + "|" + common + "|" + lineType + "|" + layer + "|111 " + c("閉開ﾓｰﾄﾞ") +
                            "|607 " + c("ﾎﾟｲﾝﾄ1") + "|608 " + c("ﾎﾟｲﾝﾄ2") + "|609 " + c("ﾎﾟｲﾝﾄ3")),
      block("引き出し線", "3 " + c("図形") + "|" + common + "|105 " + c("ﾍﾟﾝ1") + "|" + layer + "|120 " +
                              c("端末記号") + "|523 " + c("記号長") + "|607 " + c("ﾎﾟｲﾝﾄ1") + "|608 " +
                              c("ﾎﾟｲﾝﾄ2")),
  };
  EXPECT_EQ(blocks, expected);
  EXPECT_EQ(rk::wintest::windowText(GetDlgItem(frame_, 1120)), caption("合計8個の要素を書出しました"));
  int propertyRow = 0;
  // Takes the first row with code 1303; 0 means none was found before row 40. The first property
  // has code 1302 and the second 1303, so they stand in adjacent rows.
  for (int r = 3; r < 40 && !propertyRow; ++r) propertyRow = partner.cell(r, 1) == "1303" ? r : 0;
  ASSERT_NE(propertyRow, 0);
  EXPECT_EQ(row(propertyRow - 1), "1302\t" + c("ﾕｰｻﾞｰ1") + "\tMaker\tACME");
  EXPECT_EQ(row(propertyRow), "1303\t" + c("ﾕｰｻﾞｰ2") + "\tSize\tM8");
}

TEST_F(DdeExchange, TheWriteStopsAfterTheBlockThatPassesRow10000) {
  chooseContent(0x04);
  // Ten lines are more than fit. With the header at 9980 and a blank row, blocks start at 9982,
  // 9985 and so on; the seventh starts at 10000 and is still written whole, to 10002. Blank row
  // 10003 and end mark 10004 make 25 rows from 9980.
  for (int i = 0; i < 10; ++i) line(i, 0, i, 1);
  // Blocks of three rows from row 9982: the one at row 10000 is the last.
  EXPECT_EQ(tvsDdePokeDb(drawing, 9980, 1), 25);
  EXPECT_EQ(partner.cell(10000, 1), "3");
  EXPECT_EQ(partner.cell(10002, 1), "608");
  EXPECT_EQ(row(10003), "");
  EXPECT_EQ(row(10004), "2\t...");
  EXPECT_EQ(rk::wintest::windowText(GetDlgItem(frame_, 1120)), caption("合計7個の要素を書出しました"));
}

TEST_F(DdeExchange, AFailedPokeEndsTheWrite) {
  chooseContent(0x04);
  line(0, 0, 1, 1);
  partner.pokeAnswer = ddetest::Partner::Answer::kRefuse;
  EXPECT_EQ(tvsDdePokeDb(drawing, 1, 1), 0) << "the header was refused";
  // The partner records a poke before it refuses it, so the one entry is the header and no further
  // row was tried.
  EXPECT_EQ(partner.pokes.size(), 1u);
}

// ---------------------------------------------------------------- reading and comparing

TEST_F(DdeExchange, AnEditedCellChangesTheEntityInOneUndoStep) {
  chooseContent(0x05);
  EntRecord* first = line(1, 2, 3, 4);
  EntRecord* second = line(5, 6, 7, 8);
  uint32_t id1 = first->id, id2 = second->id;
  // Header, blank, two blocks of three rows, blank and end mark. The first line fills rows 3 to 5,
  // the second rows 6 to 8.
  ASSERT_EQ(tvsDdePokeDb(drawing, 1, 1), 10);
  struct Case {
    int row, column;
    std::string text;
    int changed;
    Vector start1, end2;
  };
  // The cells build on each other, as the sheet is not cleared between cases. Cell (4,3) is the
  // first line's start x, (8,4) the second line's end y, and (3,3) the first line's ID.
  const Case cases[] = {
      {4, 3, "1.00005", 0, {1, 2}, {7, 8}},      // below the tolerance
      {4, 3, "10.5", 1, {10.5, 2}, {7, 8}},
      {8, 4, "-8", 1, {10.5, 2}, {7, -8}},
      {3, 3, "9999", 0, {10.5, 2}, {7, -8}},     // the ID names no entity: its rows are skipped
  };
  for (const Case& c : cases) {
    partner.set(c.row, c.column, c.text);
    EXPECT_EQ(tvsDdeReadDb(drawing, 1, 1), c.changed) << c.text;
    Vector start{}, end{};
    EntityHndl h1 = handleOf(id1), h2 = handleOf(id2);
    ASSERT_EQ(tvsEnthGetVector(&h1, 607, &start), 1) << "the ID stays";
    ASSERT_EQ(tvsEnthGetVector(&h2, 608, &end), 1);
    EXPECT_EQ(start.x, c.start1.x) << c.text;
    EXPECT_EQ(start.y, c.start1.y) << c.text;
    EXPECT_EQ(end.x, c.end2.x) << c.text;
    EXPECT_EQ(end.y, c.end2.y) << c.text;
  }
  EXPECT_TRUE(rk::shownBoxes().empty()) << "an unknown ID is no message";
  FindHndl cursor{};
  EntityHndl h{};
  EXPECT_EQ(tvsSlistGetFirst(drawing, &cursor, &h), 0) << "the read cleared the selection";
  // One undo takes back the -8 but leaves the 10.5. The read with the unknown ID came later and
  // changed nothing, so it added no step of its own.
  ASSERT_EQ(sysDbUndoExecute(drawing), 1);
  EntityHndl h2 = handleOf(id2);
  Vector end{};
  ASSERT_EQ(tvsEnthGetVector(&h2, 608, &end), 1);
  EXPECT_EQ(end.y, 8) << "the last read was one step";
  EntityHndl h1 = handleOf(id1);
  Vector start{};
  ASSERT_EQ(tvsEnthGetVector(&h1, 607, &start), 1);
  EXPECT_EQ(start.x, 10.5) << "an earlier read was a step of its own";
}

TEST_F(DdeExchange, APropertyIsSetOnTheEntityWithoutACopy) {
  chooseContent(0x09);
  EntRecord* e = line(1, 2, 3, 4);
  const EntityHndl h = handleOf(e->id);
  ASSERT_EQ(tvsEnthPutProperty(&h, "Maker", "ACME"), 1);
  ASSERT_EQ(tvsDdePokeDb(drawing, 1, 1), 6);
  ASSERT_EQ(row(4), "1302\t" + caption("ﾕｰｻﾞｰ1") + "\tMaker\tACME");
  // Column 3 holds the property's name and column 4 its value; only the value is edited.
  partner.set(4, 4, "Other");
  EXPECT_EQ(tvsDdeReadDb(drawing, 1, 1), 1);
  EXPECT_EQ(handleOf(e->id).ent, e) << "the same record";
  char value[kRkPropValueSize] = "";
  ASSERT_EQ(tvsEnthGetProperty(&h, "Maker", value), 1);
  EXPECT_STREQ(value, "Other");
}

TEST_F(DdeExchange, EmptyLinesEndABlockAndTheRead) {
  EntRecord* e = line(1, 2, 3, 4);
  const std::string id = std::to_string(e->id);
  const std::string kind = caption("直線");
  struct Case {
    Rows sheet;  // from row 1
    double startX;
  };
  // Up to three empty rows may stand between an entity row and its values; the fourth ends the
  // read. Before the first entity row five are passed over and six are too many. An end mark stops
  // the read even when valid rows follow. A row holding just a control character and a blank does
  // not stop it. A start x of 10 means the value row was reached, 1 that it was not.
  const Case cases[] = {
      {{"1\tx\t1\t4", "", "3\t" + id + "\t" + kind, "", "", "", "607\t10\t2"}, 10},
      {{"1\tx\t1\t4", "", "3\t" + id + "\t" + kind, "", "", "", "", "607\t10\t2"}, 1},
      {{"1\tx\t1\t4", "", "", "", "", "", "3\t" + id + "\t" + kind, "607\t10\t2"}, 10},
      {{"1\tx\t1\t4", "", "", "", "", "", "", "3\t" + id + "\t" + kind, "607\t10\t2"}, 1},
      {{"1\tx\t1\t4", "", "3\t" + id + "\t" + kind, "2\t...", "3\t" + id + "\t" + kind, "607\t10\t2"}, 1},
      {{"1\tx\t1\t4", "", "3\t" + id + "\t" + kind, "\x01\t \t", "607\t10\t2\t", "607\t10\t2"}, 10},
      {{"2\tx\t1\t4", "", "3\t" + id + "\t" + kind, "607\t10\t2"}, 1},  // no header
      {{"1\tx\t3\t4", "", "3\t" + id + "\t" + kind, "607\t10\t2"}, 1},  // no such format
      {{"1", "", "3\t" + id + "\t" + kind, "607\t10\t2"}, 1},           // too few header cells
  };
  for (const Case& c : cases) {
    partner.clear();
    partner.setRows(1, 1, c.sheet);
    // Put back before each case, since an earlier one may have left 10 in the entity.
    Vector reset{1, 2};
    EntityHndl h = handleOf(e->id);
    ASSERT_EQ(tvsEnthSetVector(&h, 607, &reset), 1);
    tvsDdeReadDb(drawing, 1, 1);
    h = handleOf(e->id);
    Vector start{};
    ASSERT_EQ(tvsEnthGetVector(&h, 607, &start), 1);
    // The message uses the third and fourth rows, so every sheet in the table needs at least four.
    EXPECT_EQ(start.x, c.startX) << c.sheet[2] << " / " << c.sheet[3];
  }
  // clear() empties the requests in each round, so this counts those of the last case alone.
  EXPECT_LT(partner.requests.size(), 20u) << "the read stopped";
}

TEST_F(DdeExchange, TheCompareRewritesOnlyTheRowsThatDiffer) {
  chooseContent(0x05);
  line(1, 2, 3, 4);
  ASSERT_EQ(tvsDdePokeDb(drawing, 1, 1), 7);
  size_t pokes = partner.pokes.size();
  EXPECT_EQ(tvsDdeEvalDb(drawing, 1, 1), 0) << "the rows agree";
  EXPECT_EQ(partner.pokes.size(), pokes);
  EXPECT_EQ(rk::wintest::windowText(GetDlgItem(frame_, 1120)), caption("合計0個の要素を更新しました"));
  // The end's y is far off, while the start's x differs by 0.00001 only. One row must be rewritten
  // and the other left alone.
  partner.set(5, 4, "99");
  partner.set(4, 3, "1.00001");
  EXPECT_EQ(tvsDdeEvalDb(drawing, 1, 1), 1);
  ASSERT_EQ(partner.pokes.size(), pokes + 1) << "one row rewritten";
  // The rewrite starts at column 3: code and caption in columns 1 and 2 are not sent again.
  EXPECT_EQ(partner.pokes.back(), "Book1 R5C3:R5C6 3.000000\t4.000000\r\n");
  EXPECT_EQ(row(5), "608\t" + caption("終点") + "\t3.000000\t4.000000");
  EXPECT_EQ(partner.cell(4, 3), "1.00001") << "within the tolerance it stays";
  EXPECT_EQ(rk::wintest::windowText(GetDlgItem(frame_, 1120)), caption("合計1個の要素を更新しました"));
}

// ---------------------------------------------------------------- the property-form format

TEST_F(DdeExchange, APropertyFormGivesEveryFieldItsCell) {
  // Columns 1 and 2 hold the row code and the ID, so the four fields fall on columns 3 to 6: NAME,
  // -NOTE, QTY, _COUNT. The -NOTE field has a title and an empty cell, and it keeps its column;
  // without that QTY would move from 5 to 4.
  ddetest::writeForms({ddetest::form("部品", "NAME,-NOTE,QTY,_COUNT", "名前,備考,数量,数", 4)});
  // Control 1003 has to be clicked before OK; the header written below then names format 2 and the
  // form, where the default format gives 1.
  rk::wintest::setModalResponder([](HWND dialog, int round) {
    if (round == 0) rk::wintest::clickCentre(GetDlgItem(dialog, 1003));
    if (round == 1) rk::wintest::clickCentre(GetDlgItem(dialog, IDOK));
    return true;
  });
  ASSERT_EQ(tvsDdeFormatDialog(frame_, 0), 1);
  acceptChannel();
  EntRecord* e = line(1, 2, 3, 4);
  const EntityHndl h = handleOf(e->id);
  ASSERT_EQ(tvsEnthPutProperty(&h, "NAME", "Bolt"), 1);
  ASSERT_EQ(tvsEnthPutProperty(&h, "QTY", "4"), 1);
  ASSERT_EQ(tvsDdePokeDb(drawing, 1, 1), 6);
  const std::string id = std::to_string(e->id);
  EXPECT_EQ(rows(1, 6), (Rows{"1\t" + caption("新規") + "\t2\t" + caption("部品"), "",
                              "\t\t" + caption("名前") + "\t" + caption("備考") + "\t" + caption("数量") + "\t" +
                                  caption("数"),
                              "3\t" + id + "\tBolt\t\t4\t1", "", "2\t..."}));
  size_t pokes = partner.pokes.size();
  EXPECT_EQ(tvsDdeEvalDb(drawing, 1, 1), 0) << "the QTY cell is QTY's, not the one after the -NOTE field";
  EXPECT_EQ(partner.pokes.size(), pokes);
  // Both cells are edited, but the read takes over only QTY. The _COUNT cell keeps its 7 until the
  // compare writes the entity's own 1 back.
  partner.set(4, 5, "5");
  partner.set(4, 6, "7");
  EXPECT_EQ(tvsDdeReadDb(drawing, 1, 1), 1);
  char value[kRkPropValueSize] = "";
  ASSERT_EQ(tvsEnthGetProperty(&h, "QTY", value), 1);
  EXPECT_STREQ(value, "5");
  EXPECT_EQ(tvsEnthGetProperty(&h, "_COUNT", value), 0) << "a system property's cell is not set";
  EXPECT_EQ(tvsDdeEvalDb(drawing, 1, 1), 1) << "the _COUNT cell differs from the entity";
  EXPECT_EQ(row(4), "3\t" + id + "\tBolt\t\t5\t1");
}

// ---------------------------------------------------------------- the bound drawing

TEST_F(DdeExchange, TheAdviseLoopBringsWorksheetChangesIntoTheDrawing) {
  // Control 1004 is clicked before OK and before the write; the poke below then starts the advise
  // link itself, without a call of tvsDdeAdvise.
  rk::wintest::setModalResponder([](HWND dialog, int round) {
    if (round == 0) rk::wintest::clickCentre(GetDlgItem(dialog, 1004));
    if (round == 1) rk::wintest::clickCentre(GetDlgItem(dialog, IDOK));
    return true;
  });
  ASSERT_EQ(tvsDdeSetupDialog(frame_), IDOK);
  acceptChannel();
  chooseContent(0x05);
  EntRecord* e = line(1, 2, 3, 4);
  uint32_t id = e->id;
  ASSERT_EQ(tvsDdePokeDb(drawing, 1, 1), 7);
  EXPECT_EQ(partner.advises.back(), "start Book1 R1C1:R7C5");
  // Taken after the write, whose channel dialog is thus already counted; from here on the number
  // must not grow.
  int dialogs = rk::wintest::modalDialogsRun();
  partner.edit(4, 3, "20");
  // The change travels as messages, so the entity can be checked only once the queue has run
  // empty.
  rk::wintest::pumpUntilIdle();
  EntityHndl h = handleOf(id);
  Vector start{};
  ASSERT_EQ(tvsEnthGetVector(&h, 607, &start), 1);
  EXPECT_EQ(start.x, 20);
  EXPECT_EQ(rk::wintest::modalDialogsRun(), dialogs) << "the bound conversation needs no dialog";
  // Exactly one link: it was neither lost nor doubled by the read that the change set off.
  EXPECT_EQ(partner.links(), 1u) << "the loop runs again";
  partner.edit(5, 4, "-1");
  rk::wintest::pumpUntilIdle();
  h = handleOf(id);
  Vector end{};
  ASSERT_EQ(tvsEnthGetVector(&h, 608, &end), 1);
  EXPECT_EQ(end.y, -1);
  EXPECT_EQ(tvsDdeReadDb(drawing, 1, 1), 0) << "the bound conversation, nothing left to change";
  EXPECT_EQ(partner.links(), 1u);
  EXPECT_EQ(tvsDdeTermDb(drawing), drawing);
  rk::wintest::pumpUntilIdle();
  // The partner drops a link only when it hears the stop, so 0 shows that the stop reached it; the
  // queue has to be pumped first.
  EXPECT_EQ(partner.links(), 0u);
  EXPECT_TRUE(IsWindowEnabled(frame_)) << "the frame is enabled again";
}

TEST_F(DdeExchange, NoChannelNoExchange) {
  line(1, 2, 3, 4);
  // Cancel leaves nothing bound, so each of the three calls below needs a channel anew and gives 0
  // without a poke.
  rk::wintest::setModalResponder([](HWND dialog, int round) {
    if (round == 0) rk::wintest::clickCentre(GetDlgItem(dialog, IDCANCEL));
    return true;
  });
  EXPECT_EQ(tvsDdePokeDb(drawing, 1, 1), 0);
  EXPECT_EQ(tvsDdeReadDb(drawing, 1, 1), 0);
  EXPECT_EQ(tvsDdeEvalDb(drawing, 1, 1), 0);
  EXPECT_TRUE(partner.pokes.empty());
  acceptChannel();
  // Now the dialog is accepted but no service answers. The message box that follows needs its
  // answer arranged before the call.
  partner.stop();
  answerWith(IDOK);
  EXPECT_EQ(tvsDdePokeDb(drawing, 1, 1), 0);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].sinkText, caption("指定されたチャネルと接続できません。") + "\n");
}

}  // namespace
