// The setters and getters of default styles, environment settings and the
// blank filter: every field is checked before any is stored, a refused call
// changes nothing, a protected drawing refuses styles and environment but
// not its blank filter, and corrected values read back as corrected.
#include <cstring>
#include <functional>
#include <vector>

#include "db_test_util.h"

namespace {

using dbtest::DbTest;

// Gives each test a freshly created drawing and its id. The setter tables run through `runCases`,
// which deletes and recreates that drawing between rows, while the later tests work on the drawing
// as `SetUp` left it.
class Settings : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The base fixture must be set up first, since the drawing is created on top of it. An id of 0
    // means that creation failed, and then no test body runs.
    id = tvsDbNewCreate();
    ASSERT_NE(id, 0);
  }
  // Looks the control block up anew on each call instead of keeping the pointer, because a drawing
  // deleted and created again under the same id need not have its block at the same address.
  DbCtrl* db() { return sysDbGetCtrlPtr(id); }
  DrawingId id = 0;
};

// The bytes of every settings block of a drawing.
std::vector<unsigned char> settingsBytes(const DbCtrl* db) {
  // The three blocks are laid end to end: defaults, then environment, then blank filter. The copy
  // is raw, so padding counts too, and two snapshots are equal only if no byte of the three blocks
  // differs.
  std::vector<unsigned char> bytes(sizeof db->defaults + sizeof db->environment + sizeof db->blank);
  std::memcpy(bytes.data(), &db->defaults, sizeof db->defaults);
  std::memcpy(bytes.data() + sizeof db->defaults, &db->environment, sizeof db->environment);
  std::memcpy(bytes.data() + sizeof db->defaults + sizeof db->environment, &db->blank, sizeof db->blank);
  return bytes;
}

// One call of a setter with a record changed from what the drawing holds.
struct SetterCase {
  // Label that `runCases` puts in the trace, so that a failure names its row.
  const char* why;
  // Makes the call under test and passes on its result. It gets the id as an argument, so a row
  // holds no drawing of its own.
  std::function<int(DrawingId)> set;
  // 1 for an accepted call, 0 for a refused one. It also selects the check that follows:
  // `readsBack` after 1, the byte comparison after 0.
  int expected;
  std::function<bool(DrawingId)> readsBack;  // for accepted calls: the change is visible
};

// The getter's pointer parameter decides T, so one helper reads whole records as well as single
// values such as the point shape. It uses EXPECT because ASSERT cannot be used in a function that
// returns a value; when the getter fails, the failure is recorded and the caller goes on with
// whatever `value` then holds.
template <class T>
T got(DrawingId id, int (*get)(DrawingId, T*)) {
  T value{};
  EXPECT_EQ(get(id, &value), 1);
  return value;
}

// A setter called with the drawing's record after `change`.
template <class T, class F>
std::function<int(DrawingId)> changed(int (*get)(DrawingId, T*), int (*set)(DrawingId, const T*), F change) {
  // Captures by value, because the returned function is stored in a table and runs after `changed`
  // has returned. The record is read when the row runs, not when the table is built, so it holds
  // the fresh drawing's own values and only the fields touched by `change` can cause a refusal.
  return [=](DrawingId id) {
    T value = got(id, get);
    change(value);
    return set(id, &value);
  };
}

std::vector<SetterCase> styleCases() {
  // These five helpers each bind one getter and setter pair. The parameter is `auto` because each
  // lambda in the table has a type of its own.
  auto attr = [](auto change) { return changed(tvsDbGetDefAttr, tvsDbSetDefAttr, change); };
  auto dimension = [](auto change) { return changed(tvsDbGetDefDimension, tvsDbSetDefDimension, change); };
  auto dimnText = [](auto change) { return changed(tvsDbGetDefDimnText, tvsDbSetDefDimnText, change); };
  auto text = [](auto change) { return changed(tvsDbGetDefText, tvsDbSetDefText, change); };
  auto pointer = [](auto change) { return changed(tvsDbGetDefPointer, tvsDbSetDefPointer, change); };
  // An empty function for the refused rows. `runCases` must not call it, as calling an empty
  // std::function throws.
  auto none = std::function<bool(DrawingId)>{};
  // Where a range matters, the rows sit on both sides of its edge: colour 17 is refused and 16
  // accepted, pen 9 refused and 8 accepted, LITYPE 5 refused and 4 accepted. A new limit in a
  // setter needs its pair of rows changed together.
  return {
      {"attr colour 0", attr([](DefAttr& a) { a.color = 0; }), 0, none},
      {"attr colour 17", attr([](DefAttr& a) { a.color = 17; }), 0, none},
      {"attr line type 17", attr([](DefAttr& a) { a.lineType = 17; }), 0, none},
      {"attr pen 9", attr([](DefAttr& a) { a.pen = 9; }), 0, none},
      {"attr virtual 3", attr([](DefAttr& a) { a.realVirtual = 3; }), 0, none},
      {"attr all at their highest", attr([](DefAttr& a) { a = {16, 16, 8, 2}; }), 1,
       [](DrawingId id) { return got(id, tvsDbGetDefAttr).pen == 8; }},
      {"dimension LITYPE 2", dimension([](DefDimension& d) { d.leaderType = 2; }), 0, none},
      {"dimension LITYPE 5", dimension([](DefDimension& d) { d.leaderType = 5; }), 0, none},
      {"dimension LITYPE 4", dimension([](DefDimension& d) { d.leaderType = 4; }), 1,
       [](DrawingId id) { return got(id, tvsDbGetDefDimension).leaderType == 4; }},
      {"dimension PROD 3", dimension([](DefDimension& d) { d.prod = 3; }), 0, none},
      {"dimension TMTYP 5", dimension([](DefDimension& d) { d.termType = 5; }), 0, none},
      {"dimension ZOMTF 2", dimension([](DefDimension& d) { d.zeroOmit = 2; }), 0, none},
      {"dimension DIMNPEN 0", dimension([](DefDimension& d) { d.pen = 0; }), 0, none},
      {"dimension SCLTEXT of 11 characters",
       dimension([](DefDimension& d) { std::strcpy(d.scaleText, "1/123456789"); }), 1,
       [](DrawingId id) { return std::strcmp(got(id, tvsDbGetDefDimension).scaleText, "1/123456789") == 0; }},
      {"dimension SCLTEXT without its zero",
       dimension([](DefDimension& d) { std::memset(d.scaleText, '1', sizeof d.scaleText); }), 0, none},
      {"dimension text CLIP 0", dimnText([](DefDimnText& t) { t.clip = 0; }), 0, none},
      {"dimension text CLIP 3", dimnText([](DefDimnText& t) { t.clip = 3; }), 0, none},
      {"dimension text BOLD 0", dimnText([](DefDimnText& t) { t.bold = 0; }), 0, none},
      {"dimension text ITALIC 7 is not checked", dimnText([](DefDimnText& t) { t.italic = 7; }), 1,
       [](DrawingId id) { return got(id, tvsDbGetDefDimnText).italic == 7; }},
      {"text TREFE 0 becomes 5", text([](DefText& t) { t.refPosition = 0, t.height = 7; }), 1,
       [](DrawingId id) {
         // The last comparison looks at the stored field itself. It shows that the setter already
         // stored 5 in place of 0; the getter alone would hide a stored 0, since it corrects too.
         // Height 7 shows that the rest of the record was stored along with the corrected field.
         DefText t = got(id, tvsDbGetDefText);
         return t.refPosition == 5 && t.height == 7 && sysDbGetCtrlPtr(id)->defaults.text.refPosition == 5;
       }},
      {"text TREFE 10 becomes 5", text([](DefText& t) { t.refPosition = 10; }), 1,
       [](DrawingId id) { return got(id, tvsDbGetDefText).refPosition == 5; }},
      {"text BOLD 0", text([](DefText& t) { t.bold = 0; }), 0, none},
      {"text ITALIC 3", text([](DefText& t) { t.italic = 3; }), 0, none},
      {"symbol text REFE 0 is refused",
       changed(tvsDbGetDefSymbText, tvsDbSetDefSymbText, [](DefSymbText& t) { t.refPosition = 0; }), 0, none},
      {"leader TMTYP 5", pointer([](DefPointer& p) { p.termType = 5; }), 0, none},
      {"leader text pen 9", pointer([](DefPointer& p) { p.textPen = 9; }), 0, none},
      {"leader ITARIC 0", pointer([](DefPointer& p) { p.italic = 0; }), 0, none},
      {"hole pen 9",
       [](DrawingId id) {
         DefHole h{9, 1};
         return tvsDbSetDefHole(id, &h);
       },
       0, none},
      {"point shape 5", [](DrawingId id) { return tvsDbSetDefPoint(id, 5); }, 0, none},
      {"point shape 4", [](DrawingId id) { return tvsDbSetDefPoint(id, 4); }, 1,
       [](DrawingId id) { return got(id, tvsDbGetDefPoint) == 4; }},
      {"a 9-byte third entry text",
       [](DrawingId id) {
         // The entries not named here start as empty strings, so the third one, filled next, is
         // the only bad text.
         char texts[kRkEntryTextCount][kRkEntryTextSize] = {"a", "b"};
         // Fills the whole slot, which leaves no terminating zero. The two good texts come before
         // it, so a setter that stored each text as it checked it would be caught by the byte
         // comparison.
         std::memset(texts[2], 'x', kRkEntryTextSize);
         return tvsDbSetDefEntryText(id, texts);
       },
       0, none},
      {"entry texts of 8 bytes",
       [](DrawingId id) {
         // Eight characters and their zero fill a slot exactly, which is the longest text
         // accepted. The empty third text is allowed as well.
         char texts[kRkEntryTextCount][kRkEntryTextSize] = {"12345678", "b", "", "d", "e"};
         return tvsDbSetDefEntryText(id, texts);
       },
       1,
       [](DrawingId id) {
         char texts[kRkEntryTextCount][kRkEntryTextSize] = {};
         // Checks the first and the fifth text, so a copy that stopped at the empty third one
         // would fail.
         return tvsDbGetDefEntryText(id, texts) && std::strcmp(texts[0], "12345678") == 0 &&
                std::strcmp(texts[4], "e") == 0;
       }},
      {"single hatch of type 2 (index 2)",
       [](DrawingId id) {
         // The valid types are the indexes 0 and 1, so 2 is the first one past the end.
         const double v[2] = {1, 2};
         return tvsDbSetDefFillSingle(id, 2, v);
       },
       0, none},
      {"cross hatch of type 255",
       [](DrawingId id) {
         const double v[4] = {1, 2, 3, 4};
         return tvsDbSetDefFillCross(id, 255, v);
       },
       0, none},
      {"whole hatch record of type 2",
       [](DrawingId id) {
         // The all-zero record is never looked at for its content: the type alone decides the
         // refusal.
         DefFill f{};
         return tvsDbSetDefFill(id, 2, &f);
       },
       0, none},
  };
}

std::vector<SetterCase> environmentCases() {
  auto none = std::function<bool(DrawingId)>{};
  // Most rows here build the whole record by hand instead of changing the one in the drawing, so
  // each other field must be given an acceptable value or the row would be refused for the wrong
  // reason.
  return {
      {"cursor 20",
       [](DrawingId id) {
         EnvCursorType c{20, 1};
         return tvsDbSetEnvCursorType(id, &c);
       },
       0, none},
      {"cursor 25 with extension 7",
       [](DrawingId id) {
         EnvCursorType c{25, 7};
         return tvsDbSetEnvCursorType(id, &c);
       },
       1,
       [](DrawingId id) {
         // Both fields are compared, because the extension is kept as given and must not be lost
         // beside the type.
         EnvCursorType c = got(id, tvsDbGetEnvCursorType);
         return c.type == 25 && c.extension == 7;
       }},
      {"paper scale index 102",
       [](DrawingId id) {
         EnvPScale p{102, "1/2", 2};
         return tvsDbSetEnvPScale(id, &p);
       },
       0, none},
      {"paper scale index 101 and 11 characters",
       [](DrawingId id) {
         // Both limits at once: 101 is the highest index, one below the refused 102, and 11
         // characters are the longest text.
         EnvPScale p{101, "1/123456789", 123456789};
         return tvsDbSetEnvPScale(id, &p);
       },
       1,
       [](DrawingId id) {
         EnvPScale p = got(id, tvsDbGetEnvPScale);
         return p.index == 101 && std::strcmp(p.text, "1/123456789") == 0 && p.factor == 123456789;
       }},
      {"paper scale text of 12 characters",
       [](DrawingId id) {
         // One character more than the row above: 12 characters, or 13 bytes with the zero. Index
         // and factor are fine, so the length alone is refused.
         EnvPScale p{1, "1/1234567890", 2};
         return tvsDbSetEnvPScale(id, &p);
       },
       0, none},
      {"pen colour 0 among good ones",
       [](DrawingId id) {
         // The bad colour is the last of eight. A setter that stored while checking would already
         // have written the seven nines before it met the 0.
         EnvPenNum p{1, {9, 9, 9, 9, 9, 9, 9, 0}};
         return tvsDbSetEnvPenNum(id, &p);
       },
       0, none},
      {"pen switch 2",
       [](DrawingId id) {
         // All colours are valid here, so only the switch can be the cause of the refusal.
         EnvPenNum p{2, {1, 1, 1, 1, 1, 1, 1, 1}};
         return tvsDbSetEnvPenNum(id, &p);
       },
       0, none},
      {"dimension mode SSTD 4",
       [](DrawingId id) {
         EnvDimensionMode m{4, 0, 0, 0};
         return tvsDbSetEnvDimensionMode(id, &m);
       },
       0, none},
      {"length unit 4",
       [](DrawingId id) {
         EnvUnit u{4, 0};
         return tvsDbSetEnvUnit(id, &u);
       },
       0, none},
      {"inch and DMS",
       [](DrawingId id) {
         // Length 3 is the highest accepted value, next to the refused 4 above.
         EnvUnit u{3, 1};
         return tvsDbSetEnvUnit(id, &u);
       },
       1, [](DrawingId id) { return got(id, tvsDbGetEnvUnit).length == 3; }},
      {"display switch 2",
       [](DrawingId id) {
         // Only the last of the eight switches is wrong, so the check has to run to the end of the
         // record.
         EnvDisplay d{1, 1, 1, 1, 1, 1, 1, 2};
         return tvsDbSetEnvDisplay(id, &d);
       },
       0, none},
      {"grid type 2", changed(tvsDbGetEnvGrid, tvsDbSetEnvGrid, [](EnvGrid& g) { g.type = 2; }), 0, none},
      {"arc division switch 2",
       [](DrawingId id) {
         EnvArcDivide a{2, 1.0};
         return tvsDbSetEnvArcDivide(id, &a);
       },
       0, none},
      {"pen width switch 2", changed(tvsDbGetEnvPenWidth, tvsDbSetEnvPenWidth, [](EnvPenWidth& w) { w.on = 2; }),
       0, none},
      {"display width switch 2",
       changed(tvsDbGetEnvPenDispWidth, tvsDbSetEnvPenDispWidth, [](EnvPenDispWidth& w) { w.on = 2; }), 0, none},
  };
}

std::vector<SetterCase> blankCases() {
  auto none = std::function<bool(DrawingId)>{};
  return {
      {"colour switch 18",
       [](DrawingId id) {
         // The bad switch stands in the last of 16 places. 18 is the first refused value, as the
         // next row gets 17 accepted.
         uint8_t s[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18};
         return tvsDbSetBlankColor(id, s);
       },
       0, none},
      {"colour switches 2 to 17",
       [](DrawingId id) {
         uint8_t s[16];
         // Writes 2 for i = 0 up to 17 for i = 15, so each place holds a different value and a
         // shifted copy would show.
         for (int i = 0; i < 16; ++i) s[i] = static_cast<uint8_t>(i + 2);
         return tvsDbSetBlankColor(id, s);
       },
       1,
       [](DrawingId id) {
         uint8_t s[16] = {};
         return tvsDbGetBlankColor(id, s) && s[0] == 2 && s[15] == 17;
       }},
      {"pen switch 10",
       [](DrawingId id) {
         uint8_t s[8] = {1, 1, 1, 1, 1, 1, 1, 10};
         return tvsDbSetBlankPenNum(id, s);
       },
       0, none},
      {"line-type switch 18",
       [](DrawingId id) {
         // Here the bad value comes first and the other 15 places are zero.
         uint8_t s[16] = {18};
         return tvsDbSetBlankLineType(id, s);
       },
       0, none},
      {"virtual switch 2", [](DrawingId id) { return tvsDbSetBlankConst(id, 2); }, 0, none},
      {"kind switches are not checked",
       [](DrawingId id) {
         uint8_t s[19];
         // 200 lies far above what the colour, pen and line-type switches accept, yet this setter
         // takes it.
         std::memset(s, 200, sizeof s);
         return tvsDbSetBlankEntity(id, s);
       },
       1,
       [](DrawingId id) {
         // The first, the seventeenth and the last place are read back, so a copy of only 16 bytes
         // would fail.
         uint8_t s[19] = {};
         return tvsDbGetBlankEntity(id, s) && s[0] == 200 && s[16] == 200 && s[18] == 200;
       }},
  };
}

// Runs each row against a drawing in its initial state, so the rows do not depend on their order.
// The ASSERTs leave this function at once, but a row that fails an EXPECT lets the following rows
// run.
void runCases(DrawingId id, const std::vector<SetterCase>& cases) {
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_EQ(tvsDbDelete(id), 1);
    // The rows are called with the same id throughout, so the new drawing must get back the id
    // that was just freed.
    ASSERT_EQ(tvsDbNewCreate(), id);
    // Taken after the drawing is created again and before the call. The control block is looked up
    // again for the later comparison too.
    std::vector<unsigned char> before = settingsBytes(sysDbGetCtrlPtr(id));
    EXPECT_EQ(c.set(id), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(settingsBytes(sysDbGetCtrlPtr(id)), before) << "a refused call changed nothing";
    } else {
      // Reached only for accepted rows, which therefore must have a `readsBack`.
      EXPECT_TRUE(c.readsBack(id));
    }
  }
}

TEST_F(Settings, DefaultStyleSettersCheckEveryFieldBeforeStoring) { runCases(id, styleCases()); }

TEST_F(Settings, EnvironmentSettersCheckEveryFieldBeforeStoring) { runCases(id, environmentCases()); }

TEST_F(Settings, BlankSettersCheckTheirRanges) { runCases(id, blankCases()); }

TEST_F(Settings, AProtectedDrawingRefusesStylesAndEnvironmentButNotItsBlankFilter) {
  ASSERT_EQ(sysDbIsProtected(id), 0);
  ASSERT_EQ(sysDbSetStatus(id, kDbStatusProtected, 1), 1);
  EXPECT_EQ(sysDbIsProtected(id), 1);
  // Taken once the drawing is protected and compared after all the refused setters below, so one
  // comparison covers the whole series.
  std::vector<unsigned char> before = settingsBytes(db());

  // These records come from the drawing itself and are therefore acceptable, which leaves the
  // protection as the only reason for a refusal.
  DefAttr attr = got(id, tvsDbGetDefAttr);
  DefDimension dimension = got(id, tvsDbGetDefDimension);
  DefCline cline = got(id, tvsDbGetDefCline);
  DefPartsList plst = got(id, tvsDbGetDefPartsList);
  EnvGrid grid = got(id, tvsDbGetEnvGrid);
  EnvPScale scale = got(id, tvsDbGetEnvPScale);
  EnvAnnotate annotate = got(id, tvsDbGetEnvAnnotate);
  // Shared by several setters that take plain reals; each reads as many as it needs.
  const double reals[3] = {1, 2, 3};
  const uint8_t ratios[3] = {1, 2, 3};
  char texts[kRkEntryTextCount][kRkEntryTextSize] = {};
  DefFill fill{};
  const uint8_t winObj = 0;
  EXPECT_EQ(tvsDbSetDefAttr(id, &attr), 0);
  EXPECT_EQ(tvsDbSetDefDimension(id, &dimension), 0);
  EXPECT_EQ(tvsDbSetDefCline(id, &cline), 0);
  EXPECT_EQ(tvsDbSetDefPartsList(id, &plst), 0);
  EXPECT_EQ(tvsDbSetDefCdiff(id, reals), 0);
  EXPECT_EQ(tvsDbSetDefTechnicalIllustration(id, reals), 0);
  EXPECT_EQ(tvsDbSetDefEntryText(id, texts), 0);
  EXPECT_EQ(tvsDbSetDefPoint(id, 1), 0);
  EXPECT_EQ(tvsDbSetDefWinObj(id, &winObj), 0);
  EXPECT_EQ(tvsDbSetDefFillEarth(id, 0, reals), 0);
  EXPECT_EQ(tvsDbSetDefFill(id, 0, &fill), 0);
  EXPECT_EQ(tvsDbSetEnvGrid(id, &grid), 0);
  EXPECT_EQ(tvsDbSetEnvPScale(id, &scale), 0);
  EXPECT_EQ(tvsDbSetEnvAnnotate(id, &annotate), 0);
  EXPECT_EQ(tvsDbSetEnvTextRatio(id, ratios), 0);
  EXPECT_EQ(tvsDbSetEnvIndex(id, reals), 0);
  EXPECT_EQ(tvsDbSetEnvAntDosCv(id, 1), 0);
  EXPECT_EQ(tvsDbSetEnvClineType(id, 2), 0);
  // Setters given values of their own, such as `reals`, would show here if they had stored
  // anything before refusing.
  EXPECT_EQ(settingsBytes(db()), before);

  // Getters still answer, and the blank filter still changes.
  EXPECT_EQ(got(id, tvsDbGetDefAttr).color, attr.color);
  // Alternating values, so that a filter that was not stored differs from this one.
  uint8_t pens[8] = {0, 1, 0, 1, 0, 1, 0, 1};
  EXPECT_EQ(tvsDbSetBlankPenNum(id, pens), 1);
  EXPECT_EQ(tvsDbSetBlankConst(id, 0), 1);
  BlankFilter blank{};
  ASSERT_EQ(tvsDbGetBlank(id, &blank), 1);
  // A new drawing has its first pen switch at 1, so the 0 must come from the call above.
  EXPECT_EQ(blank.pens[0], 0);
  EXPECT_EQ(blank.virtualShown, 0);
}

TEST_F(Settings, EveryCallRefusesADrawingThatDoesNotExist) {
  // The fixture creates a single drawing, so no drawing has this id.
  const DrawingId none = 77;
  // A valid record: the setter has only the missing drawing as a reason to refuse.
  DefAttr attr{1, 1, 1, 1};
  DefText text{};
  EnvUnit unit{};
  uint8_t byte = 0;
  double reals[8] = {};
  BlankFilter blank{};
  Attr a{};
  StrAttr s{};
  EXPECT_EQ(tvsDbSetDefAttr(none, &attr), 0);
  EXPECT_EQ(tvsDbGetDefAttr(none, &attr), 0);
  EXPECT_EQ(tvsDbGetDefText(none, &text), 0);
  EXPECT_EQ(tvsDbGetDefFillCross(none, 0, reals), 0);
  EXPECT_EQ(tvsDbGetEnvUnit(none, &unit), 0);
  EXPECT_EQ(tvsDbSetEnvAntDosCv(none, 0), 0);
  EXPECT_EQ(tvsDbGetEnvAntDosCv(none, &byte), 0);
  EXPECT_EQ(tvsDbGetBlankConst(none, &byte), 0);
  EXPECT_EQ(tvsDbSetBlank(none, &blank), 0);
  EXPECT_EQ(tvsDbGetDefEntAttr(none, kEntLine, &a), 0);
  EXPECT_EQ(tvsDbGetDefStrAttr(none, kEntAtex, &s), 0);
  // 0 is the answer for a missing drawing as well as for an unprotected one, so it does not prove
  // that the drawing exists.
  EXPECT_EQ(sysDbIsProtected(none), 0);
}

TEST_F(Settings, AStoredReferencePointOutsideTheBoxReadsAsTheMiddle) {
  // The defaults file stores what it reads; the getters correct it.
  db()->defaults.text.refPosition = 0;
  // Written straight into the control block, because the symbol text setter refuses a bad position
  // and would never store it.
  db()->defaults.symbText.refPosition = 12;
  EXPECT_EQ(got(id, tvsDbGetDefText).refPosition, 5);
  // 12 reads as 5, the middle of the positions 1 to 9, just as the 0 of the text style does.
  EXPECT_EQ(got(id, tvsDbGetDefSymbText).refPosition, 5);
}

TEST_F(Settings, PartsListsKeepAllButTheValueBlocksSixthReal) {
  DefPartsList p = got(id, tvsDbGetDefPartsList);
  p.formats[15] = 7;
  p.valueSlant = 0.25;
  // A value that cannot be mistaken for the 0.0 expected back. Copying the record as a whole would
  // bring 99.0 through and fail the last check.
  p.valueUnused = 99.0;
  ASSERT_EQ(tvsDbSetDefPartsList(id, &p), 1);
  DefPartsList back = got(id, tvsDbGetDefPartsList);
  EXPECT_EQ(back.formats[15], 7);
  // Comparing reals exactly is fine here, as 0.25 has an exact binary form.
  EXPECT_EQ(back.valueSlant, 0.25);
  EXPECT_EQ(back.valueUnused, 0.0);
}

TEST_F(Settings, HatchSlotsFollowTheHatchType) {
  // The first index of `single` and `cross` in the stored record is the hatch type, the second is
  // the value within that slot.
  const double single[2] = {0.5, 7}, cross[4] = {1, 2, 3, 4}, earth[2] = {0.1, 9};
  ASSERT_EQ(tvsDbSetDefFillSingle(id, 1, single), 1);
  ASSERT_EQ(tvsDbSetDefFillCross(id, 0, cross), 1);
  EXPECT_EQ(db()->defaults.fill.single[1][1], 7);
  // 5 is the value a new drawing starts with. Only slot 1 was set, so slot 0 must still show it.
  EXPECT_EQ(db()->defaults.fill.single[0][1], 5) << "the other type keeps its slot";
  EXPECT_EQ(db()->defaults.fill.cross[0][3], 4);

  // One-slot patterns ignore the type.
  ASSERT_EQ(tvsDbSetDefFillEarth(id, 1, earth), 1);
  // Stored with type 1 and read with type 0: the 9 comes back because both calls reach the same
  // slot.
  double back[2] = {};
  ASSERT_EQ(tvsDbGetDefFillEarth(id, 0, back), 1);
  EXPECT_EQ(back[1], 9);

  // The whole record moves only the given type's single and cross slots.
  DefFill out{};
  // The -1 marks the slots of type 0 in the caller's record, so that it shows if the getter for
  // type 1 writes to them.
  out.single[0][0] = -1;
  out.cross[0][0] = -1;
  ASSERT_EQ(tvsDbGetDefFill(id, 1, &out), 1);
  EXPECT_EQ(out.single[1][1], 7);
  EXPECT_EQ(out.single[0][0], -1);
  EXPECT_EQ(out.cross[0][0], -1);
  EXPECT_EQ(out.earth[1], 9);
  // Changes one slot of type 1 and one pattern without a type; both must arrive in the drawing.
  out.single[1][0] = 0.75;
  out.runBrick[4] = 6;
  out.single[0][0] = 3;  // the other type's slot is not read
  ASSERT_EQ(tvsDbSetDefFill(id, 1, &out), 1);
  EXPECT_EQ(db()->defaults.fill.single[1][0], 0.75);
  EXPECT_EQ(db()->defaults.fill.runBrick[4], 6);
  // Still the value of a new drawing, although the record passed in held 3 there.
  EXPECT_EQ(db()->defaults.fill.single[0][0], kRkPi / 4);
  // Getters check the type as well; 2 is refused for the whole record and for a single slot.
  EXPECT_EQ(tvsDbGetDefFill(id, 2, &out), 0);
  EXPECT_EQ(tvsDbGetDefFillSingle(id, 2, back), 0);
}

TEST_F(Settings, SetBlankStoresTheAcceptedPartsAndReportsTheRefusedOne) {
  BlankFilter f{};
  // Starts from the drawing's own filter, so that all switches not touched below stay acceptable.
  ASSERT_EQ(tvsDbGetBlank(id, &f), 1);
  f.colors[3] = 0;
  f.pens[0] = 0;
  // The eight pens are checked as one part. The 10 in the second place therefore also keeps the
  // valid 0 in the first from being stored.
  f.pens[1] = 10;  // refused: the pens keep their values
  f.lineTypes[4] = 0;
  f.kinds[6] = 0;
  f.winObj = 0;
  f.virtualShown = 0;
  // A result of 0 does not mean that nothing changed: this call stores part by part, unlike the
  // setters in the tables above.
  EXPECT_EQ(tvsDbSetBlank(id, &f), 0);
  BlankFilter back{};
  ASSERT_EQ(tvsDbGetBlank(id, &back), 1);
  EXPECT_EQ(back.colors[3], 0);
  // Still 1, the old value, although the record asked for 0.
  EXPECT_EQ(back.pens[0], 1);
  EXPECT_EQ(back.lineTypes[4], 0);
  EXPECT_EQ(back.kinds[6], 0);
  EXPECT_EQ(back.winObj, 0);
  EXPECT_EQ(back.virtualShown, 0);

  // With the bad pen put right the same record is accepted whole, and the first pen now becomes 0.
  f.pens[1] = 1;
  EXPECT_EQ(tvsDbSetBlank(id, &f), 1);
  ASSERT_EQ(tvsDbGetBlank(id, &back), 1);
  EXPECT_EQ(back.pens[0], 0);
}

TEST_F(Settings, ANewDrawingStartsWithTheIndexStepOf45Degrees) {
  double index[2] = {};
  // Two reals come back, the start angle and the step angle, in radians.
  ASSERT_EQ(tvsDbGetEnvIndex(id, index), 1);
  EXPECT_EQ(index[0], 0.0) << "start angle";
  EXPECT_EQ(index[1], kRkPi / 4) << "step angle";
}

}  // namespace
