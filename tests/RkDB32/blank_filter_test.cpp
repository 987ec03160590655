// Whether an entity is shown under a blank filter: symbol members, grouped
// entities, the kind switches, the virtual switch that shows virtual
// entities at once, then colour, pen and line type for the kinds they test.
#include <cstring>

#include "db_test_util.h"

namespace {

using dbtest::DbTest;

// Checks which entities a blank filter lets through and that a drawing's stored filter reaches its
// own entities. The main test is a table: each row pairs an entity record with a small change to a
// filter that shows everything, and gives the answer tvsDbCheckBlank must return. A fresh record
// and filter are made for each row, so a switch turned off in one row cannot affect the next. The
// last test sets the colour switches on the drawing instead and asks sysEnthSwitchJudge, which is
// given no filter by its caller.
class BlankCheck : public DbTest {};

// Kind groups, counted from 0.
constexpr int kLines = 0, kTexts = 5, kDimensions = 6, kSymbols = 10, kGrouped = 11, kPartsLists = 15;

// Filling each byte with 1 turns on every switch of the filter at once, so a row that expects 0
// can blame only the switch it clears itself.
BlankFilter allShown() {
  BlankFilter f;
  std::memset(&f, 1, sizeof f);
  return f;
}

// The default attributes fix the indices used by the rows below. The filter tables are indexed by
// the value less one, so colour 3 is colors[2], pen 2 is pens[1] and line type 5 is lineTypes[4].
EntRecord entity(uint8_t kind, uint8_t color = 3, uint8_t pen = 2, uint8_t lineType = 5) {
  EntRecord e{};
  e.kind = kind;
  e.color1 = color;
  e.pen1 = pen;
  e.lineType = lineType;
  e.layer = 1;
  return e;
}

TEST_F(BlankCheck, TheDecisionsTakeTheirOrder) {
  struct Case {
    const char* why;
    EntRecord e;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // that captured a variable would not convert.
    void (*filter)(BlankFilter&);
    int shown;
  };
  // These three helpers take the record by value and return the changed copy. They can therefore
  // wrap entity() inside the table without touching another row's record.
  auto member = [](EntRecord e) { return e.symbol = 1, e; };
  auto grouped = [](EntRecord e) { return e.groupSet = 0x4, e; };
  auto virtualOne = [](EntRecord e) { return e.flags = kEntFlagVirtual, e; };
  // Rows that clear a switch and still expect 1 matter as much as those that expect 0, since they
  // prove that a kind skips a test. For example, the virtual line stays visible with colors[2] and
  // pens[1] cleared, yet disappears once kinds[0] is cleared.
  const Case cases[] = {
      {"everything shown", entity(kEntLine), [](BlankFilter&) {}, 1},
      {"a line with its group off", entity(kEntLine), [](BlankFilter& f) { f.kinds[kLines] = 0; }, 0},
      {"a symbol member with the symbol switch off, lines on", member(entity(kEntLine)),
       [](BlankFilter& f) { f.kinds[kSymbols] = 0; }, 0},
      {"a grouped circle with the group switch off", grouped(entity(kEntCirc)),
       [](BlankFilter& f) { f.kinds[kGrouped] = 0; }, 0},
      {"an ungrouped circle with the group switch off", entity(kEntCirc),
       [](BlankFilter& f) { f.kinds[kGrouped] = 0; }, 1},
      {"a virtual line shown whatever its colour", virtualOne(entity(kEntLine)),
       [](BlankFilter& f) { f.colors[2] = 0, f.pens[1] = 0; }, 1},
      {"a virtual line with the virtual switch off", virtualOne(entity(kEntLine)),
       [](BlankFilter& f) { f.virtualShown = 0; }, 0},
      {"a virtual line still needs its kind", virtualOne(entity(kEntLine)),
       [](BlankFilter& f) { f.kinds[kLines] = 0; }, 0},
      {"a line with its colour off", entity(kEntLine), [](BlankFilter& f) { f.colors[2] = 0; }, 0},
      {"a line of colour 20 passes the colour test", entity(kEntLine, 20),
       [](BlankFilter& f) { std::memset(f.colors, 0, sizeof f.colors); }, 1},
      {"a line with its pen off", entity(kEntLine), [](BlankFilter& f) { f.pens[1] = 0; }, 0},
      {"a line with its line type off", entity(kEntLine), [](BlankFilter& f) { f.lineTypes[4] = 0; }, 0},
      {"a text is not tested by line type", entity(kEntAtex), [](BlankFilter& f) { f.lineTypes[4] = 0; }, 1},
      {"a text is tested by pen", entity(kEntAtex), [](BlankFilter& f) { f.pens[1] = 0; }, 0},
      {"a text with the text group off", entity(kEntSytx), [](BlankFilter& f) { f.kinds[kTexts] = 0; }, 0},
      {"a dimension with the dimension group off", entity(kEntDimc),
       [](BlankFilter& f) { f.kinds[kDimensions] = 0; }, 0},
      {"a parametric dimension passes the kind test", entity(kEntParaml),
       [](BlankFilter& f) { std::memset(f.kinds, 0, sizeof f.kinds); }, 1},
      {"a parametric dimension is tested by colour", entity(kEntParaml),
       [](BlankFilter& f) { f.colors[2] = 0; }, 0},
      {"a parametric dimension is tested by pen", entity(kEntParamr), [](BlankFilter& f) { f.pens[1] = 0; }, 0},
      {"a parametric dimension is not tested by line type", entity(kEntParamr),
       [](BlankFilter& f) { f.lineTypes[4] = 0; }, 1},
      {"a symbol is tested neither by colour nor by pen", entity(kEntSymb),
       [](BlankFilter& f) { f.colors[2] = 0, f.pens[1] = 0; }, 1},
      {"a referenced symbol is tested by colour", entity(kEntRsym), [](BlankFilter& f) { f.colors[2] = 0; }, 0},
      {"a referenced picture is not tested by pen", entity(kEntRpict), [](BlankFilter& f) { f.pens[1] = 0; }, 1},
      {"a point has its own switch", entity(kEntPont), [](BlankFilter& f) { f.point = 0; }, 0},
      {"a point is not tested by pen", entity(kEntPont), [](BlankFilter& f) { f.pens[1] = 0; }, 1},
      {"a point is not tested by line type", entity(kEntPont), [](BlankFilter& f) { f.lineTypes[4] = 0; }, 1},
      {"an embedded object has its own switch", entity(kEntWinObj), [](BlankFilter& f) { f.winObj = 0; }, 0},
      {"an embedded object is tested by nothing else", entity(kEntWinObj),
       [](BlankFilter& f) { f.colors[2] = 0, f.pens[1] = 0, f.lineTypes[4] = 0; }, 1},
      {"a parts list is not tested by line type", entity(kEntPlst), [](BlankFilter& f) { f.lineTypes[4] = 0; }, 1},
      {"a parts list with its group off", entity(kEntPlst), [](BlankFilter& f) { f.kinds[kPartsLists] = 0; }, 0},
      {"a hole is tested by line type", entity(kEntHole), [](BlankFilter& f) { f.lineTypes[4] = 0; }, 0},
      {"switch values above 1 show", entity(kEntLine),
       [](BlankFilter& f) { f.colors[2] = 17, f.pens[1] = 9, f.kinds[kLines] = 200; }, 1},
  };
  DrawingId id = tvsDbNewCreate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The table is const, so the row's record is copied into a local that the handle can point to.
    // The copy must stay in scope until the check below has run.
    EntRecord e = c.e;
    EntityHndl h = dbtest::handleOf(id, &e);
    BlankFilter f = allShown();
    c.filter(f);
    EXPECT_EQ(tvsDbCheckBlank(&h, &f), c.shown);
  }
}

TEST_F(BlankCheck, AHandleWithoutAnEntityIsNotShown) {
  DrawingId id = tvsDbNewCreate();
  EntityHndl h = dbtest::handleOf(id, nullptr);
  // With every switch on, the two zeros below can come only from the missing entity and the null
  // handle.
  BlankFilter f = allShown();
  EXPECT_EQ(tvsDbCheckBlank(&h, &f), 0);
  EXPECT_EQ(tvsDbCheckBlank(nullptr, &f), 0);
}

TEST_F(BlankCheck, TheDrawingsFilterBlanksItsEntitiesInTheSwitchJudge) {
  DrawingId id = tvsDbNewCreate();
  EntRecord* line = dbtest::putLine(id, 0, 0, 10, 0);  // colour 3, pen 3, line type 2
  ASSERT_NE(line, nullptr);
  EntityHndl h = dbtest::handleOf(id, line);
  // The line must be visible first; otherwise the 0 at the end would not show that the colour
  // switch caused it.
  EXPECT_EQ(sysEnthSwitchJudge(&h), 1);
  uint8_t colors[16];
  std::memset(colors, 1, sizeof colors);
  // Index 2 is the switch for colour 3, the colour of the line placed above. The other fifteen
  // stay on.
  colors[2] = 0;
  ASSERT_EQ(tvsDbSetBlankColor(id, colors), 1);
  EXPECT_EQ(sysEnthSwitchJudge(&h), 0);
}

}  // namespace
