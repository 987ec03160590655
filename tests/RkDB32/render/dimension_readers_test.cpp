// The common layer of dimension drawing: the end marks, the geometry
// readers of every kind (points, attribute blocks, value kind, the
// centre-text replacement, chains cut short) and the refresh of the value
// text from its template.
#include <cstring>
#include <string>

#include "annotation_fixture.h"

namespace {

using namespace annottest;

class DimensionCommon : public AnnotationTest {};

TEST_F(DimensionCommon, EndMarksFollowTheirKindLengthAndPoints) {
  struct Case {
    const char* why;
    uint8_t kind;
    double length;
    Vector toward;
    std::vector<Vector> ends;  // the far ends of the strokes through the tip; empty: nothing drawn
    double radius;             // a round mark's radius (0: none)
    bool filled;
  };
  const Vector tip{50, 50};
  // For a length of 6 the wings end 5.91 along and 1.04 aside. The slash's halves end 4.24 away in
  // both x and y.
  const double c10 = 6 * std::cos(10 * M_PI / 180), s10 = 6 * std::sin(10 * M_PI / 180);
  const double d45 = 6 * std::sqrt(0.5);
  // The slash is matched as two strokes from the tip, 6 long each and 12 from end to end. The
  // round marks have radius 6 / 6 = 1.
  const Case cases[] = {
      {"no mark", kRkMarkNone, 6, {80, 50}, {}, 0, false},
      {"arrow: wings at +-10 degrees towards the second point", kRkMarkArrow, 6, {80, 50},
       {{50 + c10, 50 + s10}, {50 + c10, 50 - s10}}, 0, false},
      {"arrow trailing to the left", kRkMarkArrow, 6, {20, 50}, {{50 - c10, 50 - s10}, {50 - c10, 50 + s10}}, 0, false},
      {"slash: one stroke of twice the length at 45 degrees", kRkMarkSlash, 6, {80, 50},
       {{50 + d45, 50 + d45}, {50 - d45, 50 - d45}}, 0, false},
      {"circle of a sixth of the length", kRkMarkCircle, 6, {80, 50}, {}, 1, false},
      {"filled circle", kRkMarkDisc, 6, {80, 50}, {}, 1, true},
      {"an unknown kind", 9, 6, {80, 50}, {}, 0, false},
      {"a length below 1e-6", kRkMarkArrow, 5e-7, {80, 50}, {}, 0, false},
      {"the two points coincide", kRkMarkArrow, 6, {50, 50}, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The mark function draws into an open call, so the strokes can be read back after the call is
    // closed.
    openCall();
    const Vector segment[2] = {tip, c.toward};
    // The result is 1 in every row, also where nothing is drawn: an unknown kind, a tiny length or
    // coinciding points are not failures.
    EXPECT_EQ(dbDrawDimnTerminator(segment, c.length, c.kind), 1);
    std::vector<Stroke> strokes = closeAndRead();
    // Round marks arrive as a single stroke and are checked by the distance of their points, since
    // they have no ends to look up.
    if (c.radius > 0) {
      ASSERT_EQ(strokes.size(), 1u);
      EXPECT_EQ(strokes[0].filled, c.filled);
      for (const Vector& p : strokes[0].points) EXPECT_NEAR(dist(p, tip), c.radius, kNear);
      continue;
    }
    // With an empty list of ends this demands that nothing was drawn at all.
    ASSERT_EQ(strokes.size(), c.ends.size());
    for (const Vector& end : c.ends) EXPECT_EQ(segmentsBetween(strokes, tip, end), 1u) << end.x << "," << end.y;
  }
}

TEST_F(DimensionCommon, MarkLengthsAreTakenTimesThePaperScale) {
  EntRecord* e = make(kEntDimb);
  points(e, {{10, 10}, {50, 50}, {60, 50}, {70, 50}, {80, 50}});
  real(e, 7, 6);
  byte(e, 2, 0, kRkMarkCircle);
  db->environment.pScale.factor = 2;
  std::vector<Stroke> strokes = draw(e);
  size_t round = 0;
  for (const Stroke& s : strokes) {
    // A stroke of eight points or more is taken for the circle. The jogged line with its four
    // points falls below that.
    if (s.text || s.points.size() < 8) continue;
    ++round;
    for (const Vector& p : s.points) EXPECT_NEAR(dist(p, {50, 50}), 2.0, kNear) << "radius 6 x 2 / 6";
  }
  EXPECT_EQ(round, 1u);
}

// ---------------------------------------------------------------- readers
using Reader = int (*)(DbCtrl*, EntRecord*, uint8_t*, Vector*, StrAttr*, DimnAttr*);

// These markers differ from the reals (107 and up) and from the mark and flag values 0 to 4
// expected in the blocks, so a field the reader left alone can be told from one it filled.
constexpr double kUnset = -1.0;
constexpr uint8_t kUnsetByte = 9;
const Vector kUnsetPoint{-7, -7};

// Fills every block before a read. The table then also proves which fields a kind does not touch,
// where zeroes could be mistaken for a value that was read.
DimnAttr unsetBlocks() {
  DimnAttr a{};
  a.point = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnsetByte, kUnsetByte};
  a.term = {kUnset, kUnset, kUnsetByte, kUnsetByte};
  a.llin = {kUnsetByte, kUnset, kUnsetByte};
  a.broken = {kUnset, kUnsetByte};
  a.form = {kUnset, kUnset, kUnsetByte, kUnsetByte, kUnsetByte};
  std::memset(a.text.format, kUnsetByte, sizeof a.text.format);
  return a;
}

struct ReaderRow {
  uint8_t kind;
  Reader read;
  int points;            // stored points 1..points are read
  // Also the number of reals kept when the chain is cut: nodes count from 0, so keeping 16 leaves
  // 0 to 15 and takes real 16 away.
  int lastReal;          // the layout's last real
  uint8_t valueKind;     // what the reader gives (stored as 6, 9 or 13, or fixed)
  double length1, length2, leaderLength, breakValue, shaft1, shaft2;  // reals 100 + n, kUnset when not read
  uint8_t mark1, mark2, leaderMark;
  uint8_t ext1, ext2, inside, broken;
  uint8_t fourthFormat;
  int textSlot;          // where the text position stands
  int directionSlot;     // where the centre-text option puts the former text position (-1: none)
};

// Every chain full, each value telling where it came from: point k is
// (k, 10 k), real k is 100 + k; flags: zero omission, extension line 1,
// marks inside and broken (0x2B); decimals 3, leader mode 1; marks 2, 3, 4;
// digit grouping 1.
void fill(EntRecord* e, uint8_t storedValueKind) {
  // Node 0 is skipped, because the stored points are numbered from 1.
  for (uint16_t k = 1; k < e->pointCount; ++k) {
    PointNode* p = sysDbGetEntVect(e, k);
    p->x = k;
    p->y = 10.0 * k;
  }
  // Reals 0 to 6 keep what the fixture gave them; the values of the dimension kinds under test
  // begin at real 7.
  for (uint16_t k = 7; k < e->realCount; ++k) sysDbGetEntReal(e, k)->value = 100.0 + k;
  const uint8_t bytes[4][4] = {{0, 4, 0, 0x2B}, {storedValueKind, 3, 0, 1}, {2, 3, 4, 0}, {1, 0, 0, 0}};
  for (uint16_t i = 0; i < 4; ++i) {
    for (int b = 0; b < 4; ++b) {
      // Of integer 0 just byte 3 is written; its other bytes stay as the fixture made them.
      if (i > 0 || b == 3) rkSetIntByte(sysDbGetEntInt(e, i), b, bytes[i][b]);
    }
  }
}

// Kinds with a single length or shaft are expected to repeat it for both ends, as real 107 for the
// radius. The mould kind has no marks: the 2 that others read as mark 1 from integer 2, byte 0, is
// its fourth format value.
const ReaderRow kReaderRows[] = {
    {kEntDiml, dbGetDimlGeom, 13, 16, 6, 110, 111, 112, 114, 115, 116, 2, 3, 4, 1, 0, 1, 1, kUnsetByte, 10, 13},
    {kEntDima, dbGetDimaGeom, 11, 14, 9, 110, 111, 112, kUnset, 113, 114, 2, 3, 4, 1, 0, 1, 0, kUnsetByte, 9, 11},
    {kEntDimk, dbGetDimaGeom, 11, 14, 9, 110, 111, 112, kUnset, 113, 114, 2, 3, 4, 1, 0, 1, 0, kUnsetByte, 9, 11},
    {kEntDimo, dbGetDimoGeom, 9, 12, 7, kUnset, kUnset, kUnset, 112, kUnset, kUnset, kUnsetByte, kUnsetByte,
     kUnsetByte, kUnsetByte, kUnsetByte, kUnsetByte, 1, 2, 8, -1},
    {kEntDimr, dbGetDimrGeom, 4, 8, 13, 107, 107, kUnset, kUnset, 108, 108, 2, kUnsetByte, kUnsetByte, kUnsetByte,
     kUnsetByte, 1, 1, kUnsetByte, 2, 4},
    {kEntDimd, dbGetDimrGeom, 4, 8, 13, 107, 107, kUnset, kUnset, 108, 108, 2, kUnsetByte, kUnsetByte, kUnsetByte,
     kUnsetByte, 1, 1, kUnsetByte, 2, 4},
    {kEntDimb, dbGetDimbGeom, 5, 7, 12, 107, 107, kUnset, kUnset, kUnset, kUnset, 2, 2, kUnsetByte, kUnsetByte,
     kUnsetByte, kUnsetByte, 0, kUnsetByte, 2, -1},
    {kEntDimc, dbGetDimcGeom, 5, 7, 14, 107, 107, kUnset, kUnset, kUnset, kUnset, 2, 2, kUnsetByte, kUnsetByte,
     kUnsetByte, kUnsetByte, 1, kUnsetByte, 3, 5},
    {kEntDims, dbGetDimsGeom, 9, 12, 5, 110, 110, kUnset, 111, 112, 112, 2, 2, kUnsetByte, 1, 1, 1, 1, kUnsetByte, 8,
     -1},
};

// The values are compared exactly, since the reader has to copy them unchanged at a paper scale of
// 1.
void expectBlocks(const ReaderRow& r, const DimnAttr& a) {
  EXPECT_EQ(a.term.length1, r.length1);
  EXPECT_EQ(a.term.length2, r.length2);
  EXPECT_EQ(a.llin.termLength, r.leaderLength);
  EXPECT_EQ(a.broken.value, r.breakValue);
  EXPECT_EQ(a.form.shaftLength1, r.shaft1);
  EXPECT_EQ(a.form.shaftLength2, r.shaft2);
  EXPECT_EQ(a.term.mark1, r.mark1);
  EXPECT_EQ(a.term.mark2, r.mark2);
  EXPECT_EQ(a.llin.termMark, r.leaderMark);
  EXPECT_EQ(a.form.extLine1, r.ext1);
  EXPECT_EQ(a.form.extLine2, r.ext2);
  EXPECT_EQ(a.form.direction, r.inside);
  EXPECT_EQ(a.broken.on, r.broken);
  EXPECT_EQ(a.llin.mode, 1);
  EXPECT_EQ(a.text.format[kRkFormatDecimals], 3);
  EXPECT_EQ(a.text.format[kRkFormatZeroOmit], 1);
  EXPECT_EQ(a.text.format[kRkFormatGrouping], 1);
  EXPECT_EQ(a.text.format[kRkFormatMoldDigits], r.fourthFormat);
  EXPECT_EQ(a.text.format[kRkFormatValueChanged], 0);
}

TEST_F(DimensionCommon, ReadersBringEveryKindIntoOneRecord) {
  for (const ReaderRow& r : kReaderRows) {
    for (int centre = 0; centre < 2; ++centre) {
      SCOPED_TRACE(testing::Message() << "kind " << int(r.kind) << (centre ? " with the centre-text option" : ""));
      EntRecord* e = make(r.kind);
      // The readers with a fixed value kind get 13 stored, which they must override: the mould
      // kind still gives 7 and the chamfer 14.
      fill(e, r.kind == kEntDima || r.kind == kEntDimk ? 9 : r.kind == kEntDiml ? 6 : 13);
      // Written after fill, which has set this byte to 0.
      byte(e, 3, 1, static_cast<uint8_t>(centre));
      Vector pts[kRkDimnPoints];
      std::fill(std::begin(pts), std::end(pts), kUnsetPoint);
      StrAttr text{};
      DimnAttr a = unsetBlocks();
      uint8_t vk = kUnsetByte;
      ASSERT_EQ(r.read(db, e, &vk, pts, &text, &a), 1);
      EXPECT_EQ(vk, r.valueKind);
      expectBlocks(r, a);
      ASSERT_NE(text.text, nullptr);
      // A successful read leaves the text's memory to the caller.
      sysKrnlGlobalFreePtr(text.text);
      if (r.kind == kEntDimo) {
        EXPECT_EQ(a.point.figureDistance, 107);
        EXPECT_EQ(a.point.interval, 108);
        EXPECT_EQ(a.point.overshoot, 109);
        EXPECT_EQ(a.point.shiftLength, 110);
        EXPECT_EQ(a.point.shiftHeight, 111);
      }
      for (int k = 1; k <= r.points; ++k) {
        // With the centre-text option this slot holds the standard position, which the next test
        // checks by its coordinates.
        if (centre && r.directionSlot >= 0 && k - 1 == r.textSlot) continue;
        EXPECT_EQ(pts[k - 1].x, k) << "point " << k;
        EXPECT_EQ(pts[k - 1].y, 10.0 * k);
      }
      if (centre && r.directionSlot >= 0) {
        // For the linear kind, slot 10 held point 11, so slot 13 must now have x = 11.
        EXPECT_EQ(pts[r.directionSlot].x, r.textSlot + 1.0) << "the former text position moves on";
      }
      // Slots past the stored points must still hold the marker, apart from the one the option may
      // fill.
      for (int k = r.points; k < kRkDimnPoints; ++k) {
        if (k == r.directionSlot) continue;
        EXPECT_EQ(pts[k].x, kUnsetPoint.x) << "slot " << k << " is not the reader's";
      }
    }
  }
}

TEST_F(DimensionCommon, TheCentreTextOptionPutsTheTextAtItsStandardPlace) {
  struct Case {
    uint8_t kind;
    std::vector<Vector> points;
    int textSlot;
    Vector standard;
  };
  // The linear text goes to the middle of (0, -10) and (40, -10). The angular one goes to radius
  // 30 at 45 degrees, 30 x sqrt(0.5) = 21.213. The radius and the chamfer use their bend, point 4
  // or point 5. The stored text positions differ from these, so a reader that ignored the option
  // would fail.
  const Case cases[] = {
      {kEntDiml, {{0, 20}, {40, 20}, {0, 0}, {40, 0}, {0, -10}, {40, -10}, {0, 18}, {40, 18}, {0, -12}, {40, -12},
                  {33, 7}, {40, -10}, {31, 9}},
       10, {20, -10}},
      {kEntDima, {{0, 0}, {50, 0}, {0, 50}, {30, 0}, {0, 30}, {}, {}, {}, {}, {5, 40}, {3, 44}}, 9,
       {21.213203435596427, 21.213203435596427}},
      {kEntDimr, {{0, 0}, {10, 0}, {20, 5}, {15, 5}}, 2, {15, 5}},
      {kEntDimc, {{0, 0}, {10, 10}, {5, 5}, {20, 8}, {16, 12}}, 3, {16, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EntRecord* e = make(c.kind);
    points(e, c.points);
    byte(e, 3, 1, 1);
    Vector pts[kRkDimnPoints] = {};
    StrAttr text{};
    DimnAttr a{};
    Reader read = c.kind == kEntDiml ? dbGetDimlGeom : c.kind == kEntDima ? dbGetDimaGeom
                  : c.kind == kEntDimr ? dbGetDimrGeom : dbGetDimcGeom;
    // The value kind is optional: the reader works with a null pointer in its place.
    ASSERT_EQ(read(db, e, nullptr, pts, &text, &a), 1);
    sysKrnlGlobalFreePtr(text.text);
    EXPECT_NEAR(pts[c.textSlot].x, c.standard.x, 1e-9);
    EXPECT_NEAR(pts[c.textSlot].y, c.standard.y, 1e-9);
  }
}

TEST_F(DimensionCommon, AChainOneNodeShortFailsTheReaderWithoutReadingPastIt) {
  for (const ReaderRow& r : kReaderRows) {
    enum Chain { kPoints, kReals, kInts };
    struct Cut {
      const char* chain;
      Chain which;
      int keep;
    };
    // Each cut removes the last node the reader needs. For the linear kind that is point 13, real
    // 16 or integer 3, while the other two chains stay full.
    const Cut cuts[] = {{"points", kPoints, r.points}, {"reals", kReals, r.lastReal}, {"integers", kInts, 3}};
    auto countOf = [](const EntRecord* e, Chain c) -> uint16_t {
      return c == kPoints ? e->pointCount : c == kReals ? e->realCount : e->intCount;
    };
    auto setCount = [](EntRecord* e, Chain c, uint16_t n) {
      if (c == kPoints) e->pointCount = n;
      if (c == kReals) e->realCount = n;
      if (c == kInts) e->intCount = n;
    };
    for (const Cut& cut : cuts) {
      SCOPED_TRACE(testing::Message() << "kind " << int(r.kind) << ", " << cut.chain);
      EntRecord* e = make(r.kind);
      // Makes sure there is a node behind the cut, otherwise nothing would be removed.
      ASSERT_GT(countOf(e, cut.which), cut.keep);
      uint16_t saved = countOf(e, cut.which);
      // The chain ends at its last kept node: a walk past it would follow a null link.
      PointNode* point = cut.which == kPoints ? sysDbGetEntVect(e, cut.keep - 1) : nullptr;
      RealNode* real = cut.which == kReals ? sysDbGetEntReal(e, cut.keep - 1) : nullptr;
      IntNode* integer = cut.which == kInts ? sysDbGetEntInt(e, cut.keep - 1) : nullptr;
      PointNode* nextPoint = point ? point->next : nullptr;
      RealNode* nextReal = real ? real->next : nullptr;
      IntNode* nextInt = integer ? integer->next : nullptr;
      if (point) point->next = nullptr;
      if (real) real->next = nullptr;
      if (integer) integer->next = nullptr;
      // The count is shortened along with the link, so that the two agree on where the chain ends.
      setCount(e, cut.which, static_cast<uint16_t>(cut.keep));
      Vector pts[kRkDimnPoints];
      StrAttr text{};
      DimnAttr a{};
      EXPECT_EQ(r.read(db, e, nullptr, pts, &text, &a), 0);
      // A failed read must leave no text behind, since the caller frees it on success alone.
      EXPECT_EQ(text.text, nullptr);
      int drawn = -1;
      draw(e, &drawn);
      EXPECT_EQ(drawn, 0) << "the drawer fails with its reader";
      // The stored box is marked invalid, so that the box has to be worked out through the reader.
      e->boxValid = 0;
      ExtBox box;
      EXPECT_EQ(sysDbGetEntExtBox(db, &box, e), 0) << "and so does the box";
      // Links and count are put back, so the entity's nodes are reachable again when the test goes
      // on to the next cut.
      if (point) point->next = nextPoint;
      if (real) real->next = nextReal;
      if (integer) integer->next = nextInt;
      setCount(e, cut.which, saved);
    }
  }
}

TEST_F(DimensionCommon, AReaderReadsOnlyTheKindsOfItsLayout) {
  EntRecord* e = make(kEntDimr);
  Vector pts[kRkDimnPoints];
  StrAttr text{};
  DimnAttr a{};
  // The kind is checked before anything is read: a radius is refused by the linear reader and
  // accepted by its own.
  EXPECT_EQ(dbGetDimlGeom(db, e, nullptr, pts, &text, &a), 0);
  EXPECT_EQ(dbGetDimrGeom(db, e, nullptr, pts, &text, &a), 1);
  sysKrnlGlobalFreePtr(text.text);
  LineParam l{{0, 0}, {10, 0}};
  ASSERT_EQ(tvsDbPutLine(id, &l, nullptr), id);
  // The line just put is the last entity in use, which is how the test gets hold of its record.
  EntRecord* line = db->entities.lastUsed;
  line->kind = kEntDiml;  // a line's chains under a dimension's kind
  int drawn = -1;
  draw(line, &drawn);
  // The kind now passes the reader's check, so it is the short chains that have to make the
  // drawing fail.
  EXPECT_EQ(drawn, 0);
}

// Where masking looks for a dimension's text: where the drawer puts it.
TEST_F(DimensionCommon, TheMaskedTextPositionIsWhereTheTextIsDrawn) {
  struct Case {
    const char* why;
    uint8_t kind;
    uint8_t leader;
    bool centre;
    Vector expected;
  };
  // End 2 is point 6, (40, -10), and end 1 is point 5, (0, -10). Modes 4 and 5 use them in place
  // of the stored (33, 7). The option gives the middle of the two, (20, -10), and for the radius
  // the bend (15, 5).
  const Case cases[] = {
      {"the stored position", kEntDiml, 0, false, {33, 7}},
      {"the centre-text option: the middle of the line", kEntDiml, 2, true, {20, -10}},
      {"beyond end 2", kEntDiml, 4, false, {40, -10}},
      {"beyond end 1", kEntDiml, 5, false, {0, -10}},
      {"a radius with the option: its bend", kEntDimr, 2, true, {15, 5}},
      {"a radius without it", kEntDimr, 2, false, {20, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = make(c.kind);
    if (c.kind == kEntDiml) {
      points(e, {{0, 20}, {40, 20}, {0, 0}, {40, 0}, {0, -10}, {40, -10}, {0, 18}, {40, 18}, {0, -12}, {40, -12},
                 {33, 7}, {40, -10}, {31, 9}});
    } else {
      points(e, {{0, 0}, {10, 0}, {20, 5}, {15, 5}});
    }
    byte(e, 1, 3, c.leader);
    byte(e, 3, 1, c.centre ? 1 : 0);
    StrAttr text{};
    // The position function takes the entity's text as input, so the text is read first and
    // released after the call.
    ASSERT_EQ(sysDbGetStrAttr(e, &text), 1);
    Vector at{};
    EXPECT_EQ(dbGetDimnTextPos(db, e, &text, &at), 1);
    sysKrnlGlobalFreePtr(text.text);
    EXPECT_NEAR(at.x, c.expected.x, 1e-9);
    EXPECT_NEAR(at.y, c.expected.y, 1e-9);
  }
}

// ---------------------------------------------------------------- value text
TEST_F(DimensionCommon, TheValueTextIsRebuiltFromItsTemplateOnlyWhenAsked) {
  // The hex escape ends before the v, which is no hex digit, so the template has three characters.
  const char kTemplate[] = "R\x1Cv";
  struct Case {
    const char* why;
    uint8_t flags;      // integer 0, byte 3
    uint8_t valueKind;  // integer 1, byte 0
    bool rebuilt;
  };
  // Bit 0x40 asks for a refresh and 0x20 for the break; either one is enough to rebuild the text.
  // Value kind 200 has no measure, so its text stays as stored even with the refresh on.
  const Case cases[] = {
      {"refresh and break off: the stored text", 0x00, 0, false},
      {"refresh on", 0x40, 0, true},
      {"break on", 0x20, 0, true},
      {"a value kind without a measure keeps its text", 0x40, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = make(kEntDiml, kTemplate);
    // Points 3 and 4 are 25 apart, which is the measure given to the expected text below.
    points(e, {{0, 20}, {25, 20}, {0, 0}, {25, 0}});
    real(e, 14, 5);  // the break value
    byte(e, 0, 3, c.flags);
    byte(e, 1, 0, c.valueKind);
    byte(e, 1, 1, 1);  // one decimal
    Vector pts[kRkDimnPoints];
    StrAttr text{};
    DimnAttr a{};
    ASSERT_EQ(dbGetDimlGeom(db, e, nullptr, pts, &text, &a), 1);
    // Copied out before the reader's memory is released.
    std::string got(text.text);
    // The stored length counts the closing zero as well.
    EXPECT_EQ(text.textLength, got.size() + 1);
    sysKrnlGlobalFreePtr(text.text);
    if (!c.rebuilt) {
      EXPECT_EQ(got, kTemplate);
      continue;
    }
    char expected[256];
    // The conversion rewrites its buffer in place, so it gets a copy of the template.
    std::strcpy(expected, kTemplate);
    sysCalcDimnDataToText(db, c.valueKind, expected, 25.0, a.text.format, &a.broken, 1.0);
    EXPECT_EQ(got, expected);
    // Guards against a conversion that changes nothing, for which the comparison above would hold
    // without any rebuilding.
    EXPECT_NE(got, kTemplate);
  }
}

TEST_F(DimensionCommon, ALongTemplateIsCutBetweenCharactersBeforeItIsRebuilt) {
  // Counting from 0, the first double-byte character takes bytes 253 and 254 and the second bytes
  // 255 and 256. A cut after 255 bytes falls between the two, while one after 254 or 256 would
  // split a character.
  std::string stored(253, 'a');
  stored += "\x82\xA0";  // a double-byte character on bytes 253 and 254 ...
  stored += "\x82\xA0" + std::string(40, 'b');  // ... and one across the cut
  EntRecord* e = make(kEntDiml, stored.c_str());
  points(e, {{0, 20}, {25, 20}, {0, 0}, {25, 0}});
  // The refresh flag sends the text through the rebuilding, where the length limit applies.
  byte(e, 0, 3, 0x40);
  Vector pts[kRkDimnPoints];
  StrAttr text{};
  DimnAttr a{};
  ASSERT_EQ(dbGetDimlGeom(db, e, nullptr, pts, &text, &a), 1);
  std::string got(text.text);
  sysKrnlGlobalFreePtr(text.text);
  // 255 bytes and the closing zero fill a buffer of 256.
  ASSERT_LE(got.size(), 255u);
  EXPECT_EQ(got, stored.substr(0, got.size())) << "a prefix of the stored text";
  EXPECT_TRUE(got.size() == 253 || got.size() == 255) << "never a lead byte without its trail byte: " << got.size();
}

}  // namespace
