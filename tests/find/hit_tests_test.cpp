// The hit tests on cached extent boxes: points and symbols only at their
// own position, inclusive bounds, the crossing tolerance, and a stale box
// computed before the crossing test.
#include <gtest/gtest.h>

#include "RkDB32.h"
#include "RkFind32.h"
#include "RkKinds.h"

namespace {

// Calls the box hit tests directly and compares their answers at the limits of their tolerances.
// The first two tests run on records made by boxed, without a drawing; the valid flag set there
// lets the cached box stand as given. The last test stores a real line, so that the crossing test
// can compute a box from it.
EntRecord boxed(uint8_t kind, ExtBox box) {
  EntRecord e{};
  e.kind = kind;
  e.boxValid = 1;
  e.box = box;
  return e;
}

TEST(HitTests, PointAndSymbolEntitiesAreFoundOnlyAtTheirPosition) {
  // A point or symbol stands at its box's minimum corner, so (2, 3), inside the box, misses it but
  // hits a line. An offset of 1e-6 still hits a point and 2e-6 does not; a line's box has no such
  // margin.
  const struct {
    uint8_t kind;
    Vector at;
    int hit;
  } rows[] = {
      {kEntPont, {1.0, 2.0}, 1},         {kEntPont, {1.0 + 1e-6, 2.0 - 1e-6}, 1}, {kEntPont, {1.0 + 2e-6, 2.0}, 0},
      {kEntPont, {2.0, 3.0}, 0},         {kEntSymb, {2.0, 3.0}, 0},                 {kEntSymb, {1.0, 2.0}, 1},
      {kEntLine, {2.0, 3.0}, 1},         {kEntLine, {3.0, 4.0}, 1},                 {kEntLine, {3.0 + 1e-9, 4.0}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << int(row.kind) << " at " << row.at.x << "," << row.at.y);
    EntRecord e = boxed(row.kind, {1.0, 2.0, 3.0, 4.0});
    EXPECT_EQ(sysFindChkPoint(&e, row.at), row.hit);
  }
}

TEST(HitTests, IncludeAndCrossUseInclusiveBoundsAndTheCrossTolerance) {
  EntRecord e = boxed(kEntLine, {0.0, 0.0, 10.0, 10.0});
  EXPECT_EQ(sysFindChkAreaInclude(&e, {0.0, 0.0}, {10.0, 10.0}), 1) << "equal boxes";
  EXPECT_EQ(sysFindChkAreaInclude(&e, {0.0, 0.0}, {10.0, 9.999}), 0);
  const struct {
    const char* name;
    Vector min, max;
    int cross;
  } rows[] = {
      {"on the edge", {10.0, 0.0}, {20.0, 10.0}, 1},
      {"1e-13 short", {10.0 + 1e-13, 0.0}, {20.0, 10.0}, 1},
      {"1e-11 short", {10.0 + 1e-11, 0.0}, {20.0, 10.0}, 0},
      {"below, 1e-11 short", {0.0, -5.0}, {10.0, -1e-11}, 0},
      {"inside", {2.0, 2.0}, {3.0, 3.0}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // No drawing control is needed here because the box is marked valid.
    EXPECT_EQ(sysFindChkAreaCross(nullptr, &e, row.min, row.max), row.cross);
  }
}

TEST(HitTests, TheCrossTestComputesAStaleBox) {
  DrawingId id = sysDbWorkNewCreate();
  ASSERT_NE(id, 0);
  LineParam p{{100, 100}, {110, 100}};
  ASSERT_EQ(tvsDbPutLine(id, &p, nullptr), id);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* e = db->entities.lastUsed;
  // The stored box is wrong on purpose: the line really runs from (100, 100) to (110, 100), so the
  // two areas tell which box was used.
  e->box = {0, 0, 1, 1};
  e->boxValid = 0;
  EXPECT_EQ(sysFindChkAreaCross(db, e, {105, 99}, {106, 101}), 1);
  EXPECT_EQ(sysFindChkAreaCross(db, e, {0, 0}, {1, 1}), 0);
  tvsDbDelete(id);
}

}  // namespace
