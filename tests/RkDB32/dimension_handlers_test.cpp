// Tests of the dimension kinds' attribute handlers: the codes each kind
// reads, what each write stores, refuses or rebuilds, the value kinds a
// kind accepts, text and scale writes, and the anchor reset of a leader
// mode that holds no free text.
#include <gtest/gtest.h>

#include <functional>

#include "dimension_fixture.h"

namespace {

using namespace dimtest;

constexpr double kTol = 1e-9;

// Writes go through the exported setters, while most results are read straight from the record's
// nodes with the fixture's readers. A check therefore does not lean on the matching export getter,
// and a refused write can be shown to have left the stored byte as it was.
class DimensionHandlers : public DimensionTest {
 protected:
  // A regenerated dimension.
  EntRecord* ready(EntRecord* e) {
    // A failed put passes through as null, so the caller's ASSERT_NE reports it instead of a
    // handle being built on nothing.
    if (!e) return nullptr;
    EntityHndl h = handle(e);
    // The fixture stores "0" as the text and leaves derived points unset, so a test that expects a
    // measured text such as "100.0" has to come through here first.
    return tvsEnthResetDimnData(&h) == 1 ? e : nullptr;
  }
  // 1 when the write is done (the export answers the value, or 255).
  int setByte(EntRecord* e, uint16_t code, uint8_t v) {
    EntityHndl h = handle(e);
    // Success is recognised by the export echoing v. Because 255 is also its failure answer, a
    // test must not write 255 through this helper: a refusal would count as done.
    return tvsEnthSetByte(&h, code, v) == v ? 1 : 0;
  }
  // Unlike setByte, this hands back the export's own result. The value travels by address, which
  // is why the by-value parameter is used as the buffer.
  int setReal(EntRecord* e, uint16_t code, double v) {
    EntityHndl h = handle(e);
    return tvsEnthSetReal(&h, code, &v);
  }
};

TEST_F(DimensionHandlers, DecimalsRegenerateTheTextAndTheValueKindIsOnlyStored) {
  EntRecord* e = ready(diml());
  ASSERT_NE(e, nullptr);
  // The measured points lie at x = 0 and x = 100 and the fixture asks for one decimal, which gives
  // "100.0".
  EXPECT_EQ(textOf(e), "100.0");
  EXPECT_EQ(setByte(e, 113, 2), 1);
  EXPECT_EQ(textOf(e), "100.00");
  EXPECT_EQ(intByte(e, 1, 1), 2);
  // The text is checked only after both 129 and 114 are written, so neither write is claimed to
  // drop the zeros by itself.
  EXPECT_EQ(setByte(e, 129, 1), 1);
  EXPECT_EQ(setByte(e, 114, 1), 1);
  EXPECT_EQ(textOf(e), "100") << "zero omission cuts the decimals";

  // The comparison below is exact, without kTol: storing a new value kind must not recompute the
  // points at all, and even a rounding difference would reveal a rebuild.
  std::vector<Vector> before = pointsOf(e);
  EXPECT_EQ(setByte(e, 112, 1), 1);
  EXPECT_EQ(intByte(e, 1, 0), 1);
  std::vector<Vector> after = pointsOf(e);
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(after[k].x, before[k].x) << "point " << k;
    EXPECT_EQ(after[k].y, before[k].y) << "point " << k;
  }
  EXPECT_EQ(textOf(e), "100");
}

TEST_F(DimensionHandlers, AValueKindIsAcceptedOnlyWhereItsRebuildFits) {
  // Each row builds its own entity through a callable, because an accepted write changes the
  // stored value kind and would alter the starting point of the next row.
  struct Row {
    const char* name;
    std::function<EntRecord*()> make;
    uint8_t valueKind;
    uint8_t result;
  };
  // The two chamfer rows differ in the points supplied: dimr fills four for kEntDimr and five for
  // kEntDimb, and only the second can be rebuilt as value kind 14.
  const Row rows[] = {
      {"linear takes stacked", [&] { return diml(); }, 2, 1},
      {"linear takes oblique", [&] { return diml(); }, 6, 1},
      {"linear refuses one-sided", [&] { return diml(); }, 5, 0},
      {"linear refuses mould", [&] { return diml(); }, 7, 0},
      {"radius refuses linear", [&] { return dimr(kEntDimr, 10); }, 0, 0},
      {"radius takes diameter", [&] { return dimr(kEntDimr, 10); }, 16, 1},
      {"radius refuses chamfer with four points", [&] { return dimr(kEntDimr, 10); }, 14, 0},
      {"jogged radius takes chamfer", [&] { return dimr(kEntDimb, 12); }, 14, 1},
      {"angular refuses arc length", [&] { return dima(8); }, 15, 0},
      {"arc length refuses angular", [&] { return dima(15); }, 8, 0},
      {"no measure at all", [&] { return dimr(kEntDimd, 13); }, 17, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = r.make();
    ASSERT_NE(e, nullptr);
    uint8_t before = intByte(e, 1, 0);
    EXPECT_EQ(setByte(e, 112, r.valueKind), r.result);
    // A refusal must come before anything is stored: a linear dimension refused value kind 5 still
    // reads 0 here.
    EXPECT_EQ(intByte(e, 1, 0), r.result ? r.valueKind : before);
  }
}

TEST_F(DimensionHandlers, ATextIsWrittenOnlyAsATemplate) {
  EntRecord* e = ready(diml());
  ASSERT_NE(e, nullptr);
  EntityHndl h = handle(e);
  EXPECT_EQ(tvsEnthSetString(&h, 401, "user"), 0) << "a generated text is not edited";
  EXPECT_EQ(textOf(e), "100.0");
  // Code 130 sets flag bit 6, which marks the text as kept. The same string write that was refused
  // above is accepted only once this is set.
  ASSERT_EQ(setByte(e, 130, 1), 1);
  // The escape ends before the v, so the string has seven characters, and the answer of 8 includes
  // the terminating null.
  EXPECT_EQ(tvsEnthSetString(&h, 401, "L=\x1cv mm"), 8) << "the stored length";
  EXPECT_EQ(textOf(e), "L=\x1cv mm") << "the template stays, its expansion is only measured";
  // With its terminator this text needs 256 bytes. The refusal must also leave the earlier
  // template in place, not a cut-off text.
  std::string tooLong(255, '9');
  EXPECT_EQ(tvsEnthSetString(&h, 401, tooLong.c_str()), 0);
  EXPECT_EQ(textOf(e), "L=\x1cv mm");
  // The write counts as done because the export echoes the 2, yet the stored bit ends up 0. The
  // return value alone does not tell which state the flag took.
  EXPECT_EQ(setByte(e, 130, 2), 1);
  EXPECT_EQ(flagBit(e, 6), 0) << "a flag byte other than 1 clears";
}

// The measure 100 at scale 2 gives 200.0. A template has its placeholder replaced by that number
// and is itself lost, while a text without a placeholder has nothing to replace.
TEST_F(DimensionHandlers, TheScaleWriteReplacesGeneratedTextsAndTemplatesButNotUserTexts) {
  struct Row {
    const char* name;
    const char* stored;  // null: the generated text
    const char* expected;
  };
  const Row rows[] = {
      {"generated", nullptr, "200.0"},
      {"template", "L=\x1cv", "L=200.0"},
      {"user text", "free", "free"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = ready(diml());
    ASSERT_NE(e, nullptr);
    EntityHndl h = handle(e);
    if (r.stored) {
      // The flag has to be set before the string, since a text that is still generated refuses the
      // write.
      ASSERT_EQ(setByte(e, 130, 1), 1);
      ASSERT_NE(tvsEnthSetString(&h, 401, r.stored), 0);
    }
    EXPECT_EQ(setReal(e, 517, 2.0), 1);
    EXPECT_EQ(textOf(e), r.expected);
    EXPECT_EQ(flagBit(e, 6), 1) << "the scaled text is kept from now on";
    // Three decimals would turn a regenerated text into "200.000", so an unchanged text proves
    // that bit 6 now blocks the rebuild, even in the row that never wrote code 130.
    EXPECT_EQ(setByte(e, 113, 3), 1);
    EXPECT_EQ(textOf(e), r.expected) << "later rebuilds keep it";
  }
  EntRecord* angular = ready(dima(8));
  ASSERT_NE(angular, nullptr);
  std::string text = textOf(angular);
  EXPECT_EQ(setReal(angular, 517, 2.0), 1);
  EXPECT_EQ(textOf(angular), text) << "an angle does not scale";
  // The flag must stay clear here, otherwise an ignored scale would still freeze the angle's text
  // against later rebuilds.
  EXPECT_EQ(flagBit(angular, 6), 0);
}

TEST_F(DimensionHandlers, ExtensionLinesFollowTheValueKind) {
  struct Row {
    uint8_t valueKind;
    uint16_t code;
    uint8_t value;
    uint8_t result;
  };
  // Value kind 0 lets either line be hidden. Value kind 3 takes only 1 for code 117 and refuses 0
  // for 118, and value kind 4 accepts just 0 for 117 and 1 for 118.
  const Row rows[] = {
      {0, 117, 0, 1}, {0, 118, 0, 1}, {3, 117, 0, 0}, {3, 118, 0, 0}, {3, 117, 2, 0},
      {3, 117, 1, 1}, {4, 117, 1, 0}, {4, 117, 0, 1}, {4, 118, 0, 0}, {4, 118, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("value kind " + std::to_string(r.valueKind) + " code " + std::to_string(r.code) + " value " +
                 std::to_string(r.value));
    EntRecord* e = diml(r.valueKind);
    ASSERT_NE(e, nullptr);
    // Code 117 lives in flag bit 1 and 118 in bit 2. The bit is read after the put, so the test
    // does not assume what the put stored for value kinds 3 and 4.
    uint8_t before = flagBit(e, r.code == 117 ? 1 : 2);
    EXPECT_EQ(setByte(e, r.code, r.value), r.result);
    EXPECT_EQ(flagBit(e, r.code == 117 ? 1 : 2), r.result ? (r.value == 1) : before);
  }
}

TEST_F(DimensionHandlers, RefusalsByKind) {
  struct Row {
    const char* name;
    std::function<EntRecord*()> make;
    std::function<int(EntityHndl*)> write;
    int result;
  };
  // Byte writes echo the value, so the lambdas reduce them to 1 or 0 to match the real and vector
  // writes. The two direction rows use the same entity kind with value kinds 11 and 10, which
  // shows that the value kind decides as well.
  const Row rows[] = {
      {"direction of a radius without one", [&] { return dimr(kEntDimr, 11); },
       [](EntityHndl* h) { return int(tvsEnthSetByte(h, 119, 1) == 1); }, 0},
      {"direction of a radius with one", [&] { return dimr(kEntDimr, 10); },
       [](EntityHndl* h) { return int(tvsEnthSetByte(h, 119, 1) == 1); }, 1},
      {"figure distance of a mould dimension", [&] { return dimo(); },
       [](EntityHndl* h) { double v = 3; return tvsEnthSetReal(h, 520, &v); }, 0},
      {"overshoot of a mould dimension", [&] { return dimo(); },
       [](EntityHndl* h) { double v = 3; return tvsEnthSetReal(h, 522, &v); }, 1},
      {"level of an arc length", [&] { return dima(15); },
       [](EntityHndl* h) { return int(tvsEnthSetByte(h, 116, 2) == 2); }, 0},
      {"mould digits of a linear dimension", [&] { return diml(); },
       [](EntityHndl* h) { return int(tvsEnthSetByte(h, 125, 2) == 2); }, 0},
      {"terminal mark of a mould dimension", [&] { return dimo(); },
       [](EntityHndl* h) { return int(tvsEnthSetByte(h, 120, 2) == 2); }, 0},
      {"point 13 of a linear dimension", [&] { return diml(); },
       [](EntityHndl* h) { Vector v{1, 1}; return tvsEnthSetVector(h, 618, &v); }, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = r.make();
    ASSERT_NE(e, nullptr);
    EntityHndl h = handle(e);
    EXPECT_EQ(r.write(&h), r.result);
  }
  // Every dimension kind is covered, so a kind added to this range also needs a suitable builder
  // in the chain below, or it falls through to dimr with value kind 10.
  for (uint8_t kind = kEntFirstDimension; kind <= kEntLastDimension; ++kind) {
    EntRecord* e = kind == kEntDiml   ? diml()
                   : kind == kEntDima ? dima(8)
                   : kind == kEntDimk ? dima(15)
                   : kind == kEntDimo ? dimo()
                   : kind == kEntDims ? dims()
                                      : dimr(kind, kind == kEntDimc ? 14 : kind == kEntDimb ? 12 : 10);
    ASSERT_NE(e, nullptr);
    EntityHndl h = handle(e);
    SCOPED_TRACE("kind " + std::to_string(kind));
    EXPECT_EQ(tvsEnthSetWord(&h, 202, 3), kRkAttrWordFailed) << "the point count is read only";
    // Code 202 answers one less than the record's point count, so it must not be used directly as
    // the number of points.
    EXPECT_EQ(tvsEnthGetWord(&h, 202), e->pointCount - 1);
  }
}

TEST_F(DimensionHandlers, TerminalLengthsAndTheAngularScale) {
  EntRecord* e = diml();
  ASSERT_NE(e, nullptr);
  // Code 523 sets both terminal lengths and 524 only the second. The order matters: writing 523
  // last would overwrite the 6.0 again.
  EXPECT_EQ(setReal(e, 523, 4.5), 1);
  EXPECT_EQ(realOf(e, 10), 4.5);
  EXPECT_EQ(realOf(e, 11), 4.5);
  EXPECT_EQ(setReal(e, 524, 6.0), 1);
  EXPECT_EQ(realOf(e, 10), 4.5);
  EXPECT_EQ(realOf(e, 11), 6.0);
  EntityHndl h = handle(e);
  double v = 0;
  ASSERT_EQ(tvsEnthGetReal(&h, 523, &v), 1);
  EXPECT_EQ(v, 4.5);

  // This dimension is deliberately not regenerated, so its text is still the fixture's "0". Any
  // rebuild triggered by the scale write would replace it with a measured angle.
  EntRecord* a = dima(8);
  ASSERT_NE(a, nullptr);
  std::vector<Vector> before = pointsOf(a);
  EXPECT_EQ(setReal(a, 517, 3.0), 1);
  std::vector<Vector> after = pointsOf(a);
  for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(after[k].x, before[k].x) << "point " << k;
  EXPECT_EQ(textOf(a), "0") << "an angular dimension ignores a scale";
}

TEST_F(DimensionHandlers, ReadsServeTheKindsOwnCodesAndPassTheRestOn) {
  EntRecord* b = dimr(kEntDimb, 12);
  EntRecord* o = dimo();
  ASSERT_TRUE(b && o);
  EntityHndl hb = handle(b), ho = handle(o);
  Vector dir{};
  ASSERT_EQ(tvsEnthGetVector(&hb, 601, &dir), 1) << "the text style answers for a jogged radius";
  EXPECT_EQ(dir.x, 1.0);
  EXPECT_EQ(tvsEnthGetByte(&hb, 116), kRkAttrByteFailed) << "no level";
  EXPECT_EQ(tvsEnthGetByte(&ho, 125), 3) << "mould digits";
  EXPECT_EQ(tvsEnthGetByte(&ho, 119), kRkAttrByteFailed);
  double v = 0;
  EXPECT_EQ(tvsEnthGetReal(&ho, 530, &v), 1);
  EXPECT_EQ(v, 4.0);
  EXPECT_EQ(tvsEnthGetReal(&hb, 529, &v), 0);
  Vector p{};
  EXPECT_EQ(tvsEnthGetVector(&hb, 611, &p), 1);
  EXPECT_EQ(tvsEnthGetVector(&hb, 612, &p), 0);
  EXPECT_EQ(tvsEnthGetByte(&hb, 101), 3) << "a common code";
  // The value kind sits in integer node 1, so a count of 1 leaves only node 0 valid. The getter
  // has to check the count before reading; the real count of 4 is put back afterwards.
  b->intCount = 1;
  EXPECT_EQ(tvsEnthGetByte(&hb, 112), kRkAttrByteFailed) << "a missing node";
  b->intCount = 4;
}

TEST_F(DimensionHandlers, ALeaderModeWithoutFreeTextPutsTheAnchorBack) {
  struct Row {
    const char* name;
    std::function<EntRecord*()> make;
    // Point numbers of the text anchor and the leader end. They sit one higher for the chamfer row
    // than for radius and diameter.
    uint16_t anchor, end;
    uint8_t mode;
    bool reset;
  };
  const Row rows[] = {
      {"radius to 0", [&] { return dimr(kEntDimr, 10, 2); }, 3, 4, 0, true},
      {"diameter to 1", [&] { return dimr(kEntDimd, 13, 2); }, 3, 4, 1, true},
      {"chamfer to 4", [&] { return dimr(kEntDimc, 14, 2); }, 4, 5, 4, true},
      {"radius to 3 keeps it", [&] { return dimr(kEntDimr, 10, 2); }, 3, 4, 3, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = r.make();
    ASSERT_NE(e, nullptr);
    sysDbGetEntVect(e, r.anchor)->x = 40;  // the text was dragged away
    ASSERT_EQ(setByte(e, 161, 1), 1);
    // The end is taken before the mode write, because a reset is measured against the old leader
    // end and the rebuild may move that point.
    Vector end = pointOf(e, r.end);
    Vector offset{pointOf(e, r.anchor).x - end.x, pointOf(e, r.anchor).y - end.y};
    EXPECT_EQ(setByte(e, 115, r.mode), 1);
    EXPECT_EQ(intByte(e, 3, 1), r.reset ? 0 : 1);
    if (r.reset) {
      EXPECT_NEAR(pointOf(e, r.anchor).x, end.x, kTol) << "the anchor stands at the old leader end";
      EXPECT_NEAR(pointOf(e, r.anchor).y, end.y, kTol);
    } else {
      // When the text stays free, the leader end may have moved, so only the distance from anchor
      // to end is compared, not the anchor's position.
      Vector newEnd = pointOf(e, r.end);
      EXPECT_NEAR(pointOf(e, r.anchor).x - newEnd.x, offset.x, kTol) << "the text keeps its offset";
      EXPECT_NEAR(pointOf(e, r.anchor).y - newEnd.y, offset.y, kTol);
    }
  }
  // A linear dimension resets differently: its anchor, point 11, returns to the middle of the
  // dimension line, (0 + 100) / 2 = 50, and not to a leader end.
  EntRecord* l = ready(diml(0, 2));
  ASSERT_NE(l, nullptr);
  sysDbGetEntVect(l, 11)->x = 77;
  ASSERT_EQ(setByte(l, 161, 1), 1);
  EXPECT_EQ(setByte(l, 115, 0), 1);
  EXPECT_NEAR(pointOf(l, 11).x, 50.0, kTol) << "the middle of the dimension line";
  EXPECT_EQ(intByte(l, 3, 1), 0);
}

}  // namespace
