// Tests of the dimension attribute blocks: which stored slot each field
// comes from and goes to per kind, the defaults of a read, the flag-byte
// rules, the kinds without a block, short chains and the whole record.
#include <gtest/gtest.h>

#include "dimension_fixture.h"

namespace {

using namespace dimtest;

class DimensionBlocks : public DimensionTest {
 protected:
  // A dimension of the kind whose real k holds 100 + k and whose integer
  // bytes are distinct.
  EntRecord* marked(uint8_t kind) {
    // Stays null if a builder fails, and is passed on as null, so each caller has to check it
    // before building a handle.
    EntRecord* e = nullptr;
    switch (kind) {
      case kEntDiml: e = diml(); break;
      case kEntDima: e = dima(8); break;
      case kEntDimk: e = dima(15); break;
      case kEntDimo: e = dimo(); break;
      case kEntDims: e = dims(); break;
      // The radius family shares one builder and differs in its second argument: 14 for Dimc, 12
      // for Dimb and 10 for Dimr and Dimd.
      default: e = dimr(kind, kind == kEntDimc ? 14 : kind == kEntDimb ? 12 : 10); break;
    }
    if (!e) return nullptr;
    // A value read back names its slot: 107 can only have come from real 7. No real is 0, so 0 in
    // a result means the kind has no such slot.
    for (uint16_t k = 0; k < e->realCount; ++k) sysDbGetEntReal(e, k)->value = 100 + k;
    // The low byte is kept as the builder set it because it holds the value kind, which selects
    // the measured value.
    sysDbGetEntInt(e, 1)->value = 0x05040300 | intByte(e, 1, 0);  // decimals 3, level 4, leader mode 5
    sysDbGetEntInt(e, 2)->value = 0x00090807;                     // marks 7, 8, leader mark 9
    sysDbGetEntInt(e, 3)->value = 0x00000102;                     // grouping 2, free anchor 1
    rkSetIntByte(sysDbGetEntInt(e, 0), 3, 0x3B);                  // flag bits 0, 1, 3, 4, 5
    return e;
  }
};

// One row gives what a kind should answer for the entity built by marked(). A zero stands for a
// field the kind does not store, and two equal values for one slot that answers both fields.
struct BlockRow {
  const char* name;
  uint8_t kind;
  // Reals expected in the spacing block (0 none): figure, interval, overshoot, oblique, shift length, height.
  double spacing[6];
  uint8_t level, arcAux;
  double term[2];
  uint8_t marks[2];
  double leaderLength;
  uint8_t leaderMark;
  double shaft[2];
  uint8_t ext[2], direction;
  // Mould digits share byte 0 of integer 2 with the first terminal mark of other kinds. That is
  // why Dimo expects 7 here and no marks.
  uint8_t mold;
};

// Flag bits 0x3B: zero omission, extension line 1, direction, arc-length auxiliary, broken.
const BlockRow kRows[] = {
    {"Diml", kEntDiml, {107, 108, 109, 113, 0, 0}, 4, 1, {110, 111}, {7, 8}, 112, 9, {115, 116}, {1, 0}, 1, 0},
    {"Dima", kEntDima, {107, 108, 109, 0, 0, 0}, 4, 1, {110, 111}, {7, 8}, 112, 9, {113, 114}, {1, 0}, 1, 0},
    {"Dimk", kEntDimk, {107, 108, 109, 0, 0, 0}, 0, 1, {110, 111}, {7, 8}, 112, 9, {113, 114}, {1, 0}, 1, 0},
    {"Dimo", kEntDimo, {107, 108, 109, 0, 110, 111}, 4, 1, {0, 0}, {0, 0}, 0, 0, {0, 0}, {0, 0}, 1, 7},
    {"Dims one length and mark", kEntDims, {107, 108, 109, 0, 0, 0}, 4, 1, {110, 110}, {7, 7}, 0, 0, {112, 112},
     {1, 1}, 1, 0},
    {"Dimr cleared spacing", kEntDimr, {0, 0, 0, 0, 0, 0}, 0, 1, {107, 107}, {7, 7}, 0, 0, {108, 108}, {0, 0}, 1, 0},
    {"Dimb", kEntDimb, {0, 0, 0, 0, 0, 0}, 0, 1, {107, 107}, {7, 7}, 0, 0, {108, 108}, {0, 0}, 1, 0},
    {"Dimd", kEntDimd, {0, 0, 0, 0, 0, 0}, 0, 1, {107, 107}, {7, 7}, 0, 0, {108, 108}, {0, 0}, 1, 0},
    {"Dimc direction only", kEntDimc, {0, 0, 0, 0, 0, 0}, 0, 1, {107, 107}, {7, 7}, 0, 0, {0, 0}, {0, 0}, 1, 0},
};

TEST_F(DimensionBlocks, EachFieldReadsItsKindsSlot) {
  for (const BlockRow& r : kRows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = marked(r.kind);
    ASSERT_NE(e, nullptr);
    EntityHndl h = handle(e);
    // Starts zeroed, so a field that a kind leaves alone reads as the 0 in its row.
    DimnAttr a{};
    ASSERT_EQ(sysEnthGetDimnAttr(&h, &a), 1);
    // The order must match the spacing array of the row, since the two are compared by index.
    const double got[6] = {a.point.figureDistance, a.point.interval, a.point.overshoot,
                           a.point.obliqueAngle, a.point.shiftLength, a.point.shiftHeight};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], r.spacing[k]) << "spacing field " << k;
    EXPECT_EQ(a.point.level, r.level);
    EXPECT_EQ(a.point.arcAuxiliary, r.arcAux);
    EXPECT_EQ(a.term.length1, r.term[0]);
    EXPECT_EQ(a.term.length2, r.term[1]);
    EXPECT_EQ(a.term.mark1, r.marks[0]);
    EXPECT_EQ(a.term.mark2, r.marks[1]);
    EXPECT_EQ(a.llin.mode, 5);
    EXPECT_EQ(a.llin.termLength, r.leaderLength);
    EXPECT_EQ(a.llin.termMark, r.leaderMark);
    EXPECT_EQ(a.form.shaftLength1, r.shaft[0]);
    EXPECT_EQ(a.form.shaftLength2, r.shaft[1]);
    EXPECT_EQ(a.form.extLine1, r.ext[0]);
    EXPECT_EQ(a.form.extLine2, r.ext[1]);
    EXPECT_EQ(a.form.direction, r.direction);
    EXPECT_EQ(a.text.format[kRkFormatDecimals], 3);
    EXPECT_EQ(a.text.format[kRkFormatZeroOmit], 1);
    EXPECT_EQ(a.text.format[kRkFormatGrouping], 2);
    EXPECT_EQ(a.text.format[kRkFormatMoldDigits], r.mold);
    EXPECT_EQ(a.text.format[kRkFormatValueChanged], 0);
    // The mode is found in the leader block for every kind, but the copy beside the blocks is
    // filled only for these three and is 0 for the others.
    bool copy = r.kind == kEntDiml || r.kind == kEntDimo || r.kind == kEntDims;
    EXPECT_EQ(a.leaderMode, copy ? 5 : 0);
  }
}

TEST_F(DimensionBlocks, WritesGoToTheSameSlotsAndLeaveTheOthers) {
  for (const BlockRow& r : kRows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = marked(r.kind);
    ASSERT_NE(e, nullptr);
    EntityHndl h = handle(e);
    DimnAttr a{};
    ASSERT_EQ(sysEnthGetDimnAttr(&h, &a), 1);
    std::vector<double> before;
    for (uint16_t k = 0; k < e->realCount; ++k) before.push_back(realOf(e, k));
    // Writing back what was just read must change nothing, even for kinds where two fields share
    // one slot.
    ASSERT_EQ(sysEnthPutDimnAttr(&h, &a), 1);
    for (uint16_t k = 0; k < e->realCount; ++k) EXPECT_EQ(realOf(e, k), before[k]) << "a round trip keeps real " << k;
    // Every mapped real takes a new value; the unmapped keep theirs.
    DimnAttr b = a;
    // Negating gives each stored real a value it did not have, 107 becoming -107, and leaves the
    // zero of an unstored field equal to zero. Fields that share a slot stay equal, so it does not
    // matter which of them is stored.
    for (double* f : {&b.point.figureDistance, &b.point.interval, &b.point.overshoot, &b.point.obliqueAngle,
                      &b.point.shiftLength, &b.point.shiftHeight, &b.term.length1, &b.term.length2,
                      &b.llin.termLength, &b.form.shaftLength1, &b.form.shaftLength2}) {
      *f = -*f;
    }
    ASSERT_EQ(sysEnthPutDimnAttr(&h, &b), 1);
    DimnAttr c{};
    ASSERT_EQ(sysEnthGetDimnAttr(&h, &c), 1);
    EXPECT_EQ(c.point.figureDistance, -r.spacing[0]);
    EXPECT_EQ(c.term.length1, -r.term[0]);
    EXPECT_EQ(c.form.shaftLength1, -r.shaft[0]);
    // Reals 0 to 6 belong to the text and to none of the blocks, so no kind may touch them.
    for (uint16_t k = 0; k < 7; ++k) EXPECT_EQ(realOf(e, k), before[k]) << "text real " << k;
  }
}

TEST_F(DimensionBlocks, SingleLengthKindsStoreTheFirstOnly) {
  struct Row {
    const char* name;
    uint8_t kind;
    uint16_t lengthReal;
    // For Dimd this is the shaft length in real 8, for Dims the broken value in real 11. Storing
    // 9.0 there would overwrite another field.
    uint16_t untouched;  // the next real, which the second length must not reach
  };
  const Row rows[] = {
      {"Dimd", kEntDimd, 7, 8},
      {"Dims keeps its broken value", kEntDims, 10, 11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = marked(r.kind);
    ASSERT_NE(e, nullptr);
    EntityHndl h = handle(e);
    // The two lengths and the two marks differ, so the result shows which of each pair was stored.
    DimnTermAttr t{4.0, 9.0, 1, 3};
    ASSERT_EQ(sysEnthPutDimnTermAttr(&h, &t), 1);
    EXPECT_EQ(realOf(e, r.lengthReal), 4.0);
    EXPECT_EQ(realOf(e, r.untouched), 100 + r.untouched);
    EXPECT_EQ(intByte(e, 2, 0), 1);
    EXPECT_EQ(intByte(e, 2, 1), 8) << "the second mark has no slot";
    DimnTermAttr back{};
    ASSERT_EQ(sysEnthGetDimnTermAttr(&h, &back), 1);
    EXPECT_EQ(back.length1, 4.0);
    // The single slot answers for both lengths, so the 9.0 that was written is lost and 4.0 comes
    // back twice.
    EXPECT_EQ(back.length2, 4.0);
    EXPECT_EQ(back.mark2, 1);
  }
}

TEST_F(DimensionBlocks, FlagBytesSetOnlyForOneButTheBrokenFlagForAnyNonzero) {
  EntRecord* e = marked(kEntDiml);
  ASSERT_NE(e, nullptr);
  EntityHndl h = handle(e);
  // Each flag ends up opposite to what marked() set: bits 1 and 3 go from 1 to 0 and bit 2 from 0
  // to 1. A write that did nothing would fail all three checks.
  DimnFormAttr f{1, 2, 2, 1, 7};
  ASSERT_EQ(sysEnthPutDimnFormAttr(&h, &f), 1);
  EXPECT_EQ(flagBit(e, 1), 0) << "extension line 1 written as 2";
  EXPECT_EQ(flagBit(e, 2), 1);
  EXPECT_EQ(flagBit(e, 3), 0) << "direction written as 7";
  for (uint8_t on : {5, 1}) {
    // Writes 0 first, because marked() starts with the broken flag set and the previous pass
    // leaves it set; only then does the next write prove anything.
    DimnBreakAttr b{20.0, 0};
    ASSERT_EQ(sysEnthPutDimnBreakAttr(&h, &b), 1);
    EXPECT_EQ(flagBit(e, 5), 0);
    b.on = on;
    ASSERT_EQ(sysEnthPutDimnBreakAttr(&h, &b), 1);
    EXPECT_EQ(flagBit(e, 5), 1) << int(on);
    EXPECT_EQ(realOf(e, 14), 20.0);
  }
  // The 9 is offered as mould digits. A linear dimension keeps its first mark in that byte, so
  // storing it would turn mark 7 into 9.
  DimnTextAttr t{{2, 3, 1, 9, 1}};
  ASSERT_EQ(sysEnthPutDimnTextAttr(&h, &t), 1);
  EXPECT_EQ(flagBit(e, 0), 0) << "zero omission written as 3";
  EXPECT_EQ(flagBit(e, 6), 1);
  EXPECT_EQ(intByte(e, 2, 0), 7) << "only a mould dimension stores mould digits";
}

TEST_F(DimensionBlocks, KindsWithoutABlockAnswerOneAndChangeNothing) {
  EntRecord* angular = marked(kEntDima);
  EntRecord* radius = marked(kEntDimr);
  EntRecord* mould = marked(kEntDimo);
  ASSERT_TRUE(angular && radius && mould);
  EntityHndl ha = handle(angular), hr = handle(radius), ho = handle(mould);
  DimnBreakAttr b{42.0, 3};
  // The answer 1 does not mean that the record was filled. A caller has to preset it or know the
  // kind, as the unchanged 42 and 3 show.
  EXPECT_EQ(sysEnthGetDimnBreakAttr(&ha, &b), 1);
  EXPECT_EQ(b.value, 42.0) << "the caller's record stays";
  EXPECT_EQ(b.on, 3);
  EXPECT_EQ(sysEnthPutDimnBreakAttr(&ha, &b), 1);
  DimnPointAttr p{1, 2, 3, 4, 5, 6, 7, 0};
  EXPECT_EQ(sysEnthPutDimnPointAttr(&hr, &p), 1);
  DimnTermAttr t{1, 2, 3, 4};
  EXPECT_EQ(sysEnthPutDimnTermAttr(&ho, &t), 1);
  for (EntRecord* e : {angular, radius, mould}) {
    // Starts at 7, the first real after those of the text, and expects the marked values in all
    // three entities after the ignored writes.
    for (uint16_t k = 7; k < e->realCount; ++k) EXPECT_EQ(realOf(e, k), 100 + k);
  }
  EXPECT_EQ(intByte(radius, 1, 2), 4) << "a radius dimension has no level";
}

TEST_F(DimensionBlocks, ShortChainsAndOtherKindsAreRefused) {
  EntRecord* e = marked(kEntDiml);
  EntRecord* line = dbtest::putLine(id, 0, 0, 1, 1);
  ASSERT_TRUE(e && line);
  EntityHndl h = handle(e), hl = handle(line);
  DimnAttr a{};
  uint8_t kind = 77;
  EXPECT_EQ(sysEnthGetDimnAttr(&hl, &a), 0);
  EXPECT_EQ(sysEnthGetDimnKind(&hl, &kind), 0);
  EXPECT_EQ(kind, 77) << "the output stays";
  EntityHndl empty{};
  EXPECT_EQ(sysEnthGetDimnAttr(&empty, &a), 0);
  EXPECT_EQ(sysEnthGetDimnKind(&h, &kind), 1);
  EXPECT_EQ(kind, 0);

  // Only the count is lowered, which is enough to make the chain count as short. Real 13 is still
  // inside, so the spacing block works, but the whole record is refused because one of its blocks
  // is.
  e->realCount = 14;  // real 14, the broken value, is missing
  EXPECT_EQ(sysEnthGetDimnPointAttr(&h, &a.point), 1);
  EXPECT_EQ(sysEnthGetDimnBreakAttr(&h, &a.broken), 0);
  EXPECT_EQ(sysEnthGetDimnAttr(&h, &a), 0);
  e->realCount = 13;
  EXPECT_EQ(sysEnthGetDimnPointAttr(&h, &a.point), 0) << "the oblique angle is real 13";
  DimnPointAttr p{};
  EXPECT_EQ(sysEnthPutDimnPointAttr(&h, &p), 0);
  // Real 7 lies well within the 13 that are left, so the missing real 13 must be noticed before
  // the first value is stored.
  EXPECT_EQ(realOf(e, 7), 107) << "a refused write stores nothing";
  e->realCount = 17;
  // Hides integer 3, which holds the grouping the text block needs. The terminal marks are in
  // integer 2 and can still be read.
  e->intCount = 3;
  EXPECT_EQ(sysEnthGetDimnTextAttr(&h, &a.text), 0);
  EXPECT_EQ(sysEnthGetDimnTermAttr(&h, &a.term), 1);
  // Restores the count, as was done for the reals, so the record matches its chain again before
  // the drawing is deleted.
  e->intCount = 4;
}

TEST_F(DimensionBlocks, TheMeasuredValueFollowsTheValueKind) {
  struct Row {
    const char* name;
    EntRecord* e;
    double value;
  };
  const Row rows[] = {
      {"linear", diml(0), 100.0},
      {"one-sided, twice the distance", dims(), 80.0},
      {"angular, degrees", dima(8), 90.0},
      {"radius", dimr(kEntDimr, 10), 10.0},
      {"diameter", dimr(kEntDimd, 16), 20.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.e, nullptr);
    EntityHndl h = handle(r.e);
    // Starts at a value none of the rows expects, so an answer of 1 without a stored result would
    // fail.
    double v = -1;
    ASSERT_EQ(tvsEnthDimnAutoValue(&h, &v), 1);
    // The value is worked out from the geometry, so it is compared within a tolerance and not
    // exactly.
    EXPECT_NEAR(v, r.value, 1e-9);
  }
  EntRecord* e = diml();
  ASSERT_NE(e, nullptr);
  // Replaces only the value kind; the geometry still has a length of 100, so the refusal comes
  // from the kind alone.
  rkSetIntByte(sysDbGetEntInt(e, 1), 0, 17);
  EntityHndl h = handle(e);
  double v = -1;
  EXPECT_EQ(tvsEnthDimnAutoValue(&h, &v), 0) << "value kind 17 has no measure";
  EXPECT_EQ(v, -1);
}

}  // namespace
