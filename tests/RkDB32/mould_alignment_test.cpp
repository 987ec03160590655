// Aligning mould dimensions: a dimension with no partner, a declined run,
// a family rebuilt with the chosen one's interval and shift line as one
// undo step, texts far apart left unshifted, and a failure at any
// allocation leaving the drawing and its undo history as they were.
#include <cmath>
#include <vector>

#include "dimension_fixture.h"

namespace {

using dimtest::pointOf;

constexpr const char* kAskText = "金型寸法を整列します。";
constexpr const char* kNothingText = "整列する金型寸法線がありません。";

class MouldAlignment : public dimtest::DimensionTest {
 protected:
  // A mould dimension from the origin to (x, 20), its interval and shift line given.
  EntRecord* mould(double x, double interval = 10, double shift = 4) {
    DimoParam p{};
    p.points[0] = {0, 0};
    p.points[1] = {x, 20};
    p.points[2] = {0, 0};
    p.points[3] = {x, 0};
    p.points[6] = {x, -10};
    p.valueKind = 7;
    p.figureDistance = 2;
    p.dimInterval = interval;
    p.overshoot = 2;
    p.shiftLineLength = shift;
    p.decimals = 1;
    p.mouldDigits = 3;
    p.text = dimtest::valueText();
    EntRecord* e = put(sysDbPutDimo, p);
    EntityHndl h = handle(e);
    EXPECT_EQ(tvsEnthResetDimnData(&h), 1);
    return e;
  }
  std::vector<EntRecord*> live() const {
    std::vector<EntRecord*> out;
    for (EntRecord* e : dbtest::entitiesInUse(id)) {
      if (!(e->flags & kEntFlagErased)) out.push_back(e);
    }
    return out;
  }
  double realOf(EntRecord* e, uint16_t code) const {
    EntityHndl h = handle(e);
    double v = 0;
    EXPECT_EQ(tvsEnthGetReal(&h, code, &v), 1);
    return v;
  }
  int sort(EntRecord* chosen) {
    EntityHndl h = handle(chosen);
    return sysDbDimoSort(id, &h);
  }
  void answer(int a) {
    rk::setBoxResponder([a](const rk::ShownBox&) { return a; });
  }
  // Texts crowd: an annotation offset of 1. The width one value text band
  // takes across when pushed off its neighbour, in drawing units.
  double crowdedBand() {
    EnvAnnotate a{};
    EXPECT_EQ(tvsDbGetEnvAnnotate(id, &a), 1);
    a.offset = 1;
    EXPECT_EQ(tvsDbSetEnvAnnotate(id, &a), 1);
    EnvDimensionMode m{};
    EXPECT_EQ(tvsDbGetEnvDimensionMode(id, &m), 1);
    EnvPScale s{};
    EXPECT_EQ(tvsDbGetEnvPScale(id, &s), 1);
    double w = 3.5 * s.factor, g = a.offset * s.factor;
    return m.ordd == 0 ? w + 2 * g : w + g;
  }
};

TEST_F(MouldAlignment, ADimensionWithoutPartnerHasNothingToAlign) {
  EntRecord* alone = mould(30);
  mould(30, 10, 4);  // a partner would share both base points and the direction...
  EntRecord* other = live().back();
  PointNode* base = sysDbGetEntVect(other, 3);
  base->x += 5;  // ...this one does not
  std::vector<EntRecord*> before = live();
  uint32_t step = sysDbGetUndoCurrentCount(id);
  EXPECT_EQ(sort(alone), 1);
  EXPECT_EQ(dbtest::boxesShown(kNothingText), 1);
  EXPECT_EQ(dbtest::boxesShown(kAskText), 0);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), step) << "no undo step";
}

TEST_F(MouldAlignment, CancelLeavesTheFamilySelectedAndUnchanged) {
  std::vector<EntRecord*> family = {mould(10), mould(30), mould(50)};
  answer(IDCANCEL);
  EXPECT_EQ(sort(family[1]), 1);
  EXPECT_EQ(dbtest::boxesShown(kAskText), 1);
  EXPECT_EQ(live(), family);
  for (EntRecord* e : family) EXPECT_TRUE(e->flags & kEntFlagSelected);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// The chosen dimension's interval and shift line go to every member; the
// members are replaced by copies and one undo brings them back.
TEST_F(MouldAlignment, TheFamilyTakesTheChosenSpacingInOneUndoStep) {
  std::vector<EntRecord*> family = {mould(10, 6, 3), mould(30, 10, 4), mould(50, 14, 5), mould(-20, 8, 2)};
  EnvAnnotate a{};
  ASSERT_EQ(tvsDbGetEnvAnnotate(id, &a), 1);
  answer(IDOK);
  ASSERT_EQ(sort(family[1]), 1);
  std::vector<EntRecord*> now = live();
  ASSERT_EQ(now.size(), family.size());
  for (EntRecord* e : family) EXPECT_TRUE(e->flags & kEntFlagErased);
  for (EntRecord* e : now) {
    EXPECT_DOUBLE_EQ(realOf(e, 521), 10);
    EXPECT_DOUBLE_EQ(realOf(e, 530), 4);
    EXPECT_FALSE(e->flags & kEntFlagSelected);
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
  ASSERT_EQ(sysDbRedoStart(id), 1);
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  EXPECT_EQ(live(), family);
}

// Texts far apart (no annotation offset to keep) do not move across:
// points 7 and 9 stay on point 5's line and the shift height is 0.
TEST_F(MouldAlignment, TextsWithRoomStayOnTheirLine) {
  EnvAnnotate a{};
  ASSERT_EQ(tvsDbGetEnvAnnotate(id, &a), 1);
  a.offset = 0;
  ASSERT_EQ(tvsDbSetEnvAnnotate(id, &a), 1);
  std::vector<EntRecord*> family = {mould(0.5), mould(100), mould(200)};
  answer(IDOK);
  ASSERT_EQ(sort(family[0]), 1);
  for (EntRecord* e : live()) {
    EXPECT_DOUBLE_EQ(realOf(e, 531), 0);
    EXPECT_NEAR(pointOf(e, 7).x, pointOf(e, 5).x, 1e-9);
    EXPECT_NEAR(pointOf(e, 9).x, pointOf(e, 5).x, 1e-9);
  }
}

// Across the family's direction (the chosen one's points 7 to 9): the
// second side lies below the chosen one, the first above.
double across(EntRecord* chosen, const Vector& p) {
  Vector a = pointOf(chosen, 7), b = pointOf(chosen, 9);
  double dx = b.x - a.x, dy = b.y - a.y, n = std::hypot(dx, dy);
  return (p.x * dy - p.y * dx) / n;
}

// A member whose ordering point lies exactly across from the chosen one's
// belongs to the second side at distance 0 and comes right after the chosen
// one: its text band is separated from the chosen one's own, the whole band
// width plus twice the offset, towards the second side.
TEST_F(MouldAlignment, AMemberExactlyAcrossGoesNextToTheChosenOneOnTheSecondSide) {
  double band = crowdedBand();
  EntRecord* further = mould(32);
  EntRecord* chosen = mould(30);
  EntRecord* level = mould(30);
  ASSERT_TRUE(further && chosen && level);
  // The ordering point of the first member lies on the second side.
  ASSERT_LT(across(chosen, pointOf(further, 2)), across(chosen, pointOf(chosen, 2)));
  answer(IDOK);
  ASSERT_EQ(sort(chosen), 1);
  std::vector<EntRecord*> now = live();  // each copy stands where its member stood
  ASSERT_EQ(now.size(), 3u);
  EntRecord *furtherCopy = now[0], *chosenCopy = now[1], *levelCopy = now[2];
  double c = across(chosenCopy, pointOf(chosenCopy, 9));
  double l = across(chosenCopy, pointOf(levelCopy, 9));
  EXPECT_NEAR(c - l, band, 1e-6) << "placed against the chosen one, towards the second side";
  EnvPScale scale{};
  ASSERT_EQ(tvsDbGetEnvPScale(id, &scale), 1);
  EXPECT_NEAR(std::fabs(realOf(levelCopy, 531)), band / scale.factor, 1e-6) << "the shift line takes up the move";
  double f = across(chosenCopy, pointOf(furtherCopy, 9));
  EXPECT_NEAR(l - f, band, 1e-6) << "the member 2 away follows it";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// Three members of one side at distances 2, 2 and 1 in find order are
// placed nearest first and, at equal distances, in find order: each text
// band is pushed off the one placed before it.
TEST_F(MouldAlignment, EqualDistancesKeepTheirFindOrder) {
  double band = crowdedBand();
  EntRecord* chosen = mould(30);
  std::vector<EntRecord*> members = {mould(32), mould(32), mould(31)};
  ASSERT_LT(across(chosen, pointOf(members[2], 2)), across(chosen, pointOf(chosen, 2)));
  answer(IDOK);
  ASSERT_EQ(sort(chosen), 1);
  std::vector<EntRecord*> now = live();
  ASSERT_EQ(now.size(), 4u);
  auto place = [&](EntRecord* e) { return -across(now[0], pointOf(e, 9)); };
  // Outward from the chosen one: the one at 1, the second at 2, the first at 2.
  EXPECT_NEAR(place(now[3]) - place(now[0]), band, 1e-6);
  EXPECT_NEAR(place(now[2]) - place(now[3]), band, 1e-6);
  EXPECT_NEAR(place(now[1]) - place(now[2]), band, 1e-6);
}

TEST_F(MouldAlignment, AFailureAnywhereLeavesTheDrawingAndItsHistory) {
  int failures = 0;
  for (long n = 0; n < 3000; ++n) {
    SetUp();
    std::vector<EntRecord*> family = {mould(10), mould(30), mould(50), mould(70)};
    uint32_t step = sysDbGetUndoCurrentCount(id);
    answer(IDOK);
    int r = 0;
    {
      dbtest::FailAllocationsAfter fail(n);
      r = sort(family[1]);
    }
    EXPECT_EQ(dbtest::storeProblems(id), "") << n;
    if (r == 1 && live() != family) break;
    ++failures;
    EXPECT_EQ(live(), family) << n;
    EXPECT_EQ(sysDbGetUndoCurrentCount(id), step) << n;
    if (HasFailure()) break;
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
