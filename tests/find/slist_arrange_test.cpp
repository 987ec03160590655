// Pruning the selection list of erased entities: their nodes go back to the
// selection pools and their selection marks are cleared; live entities keep
// their nodes.
#include <gtest/gtest.h>

#include "RkDB32.h"
#include "RkFind32.h"
#include "store_check.h"

namespace {

// A selection list built by hand is pruned, then its nodes, the entity flags and the store are
// compared. The test adds the nodes and sets the bits itself, so no selection command takes part.
// TearDown deletes drawings until no id is left, even after an early stop.
class SlistArrange : public ::testing::Test {
 protected:
  void TearDown() override {
    while (DrawingId id = sysDbGetFirstID()) tvsDbDelete(id);
  }
};

EntRecord* line(DrawingId id, double x) {
  LineParam p{{x, 0}, {x, 1}};
  DbCtrl* db;
  EntRecord* e = nullptr;
  return sysDbPutLine(id, &p, nullptr, &db, &e) == 1 ? e : nullptr;
}

TEST_F(SlistArrange, ErasedEntitiesLeaveTheListWithTheirMarks) {
  DrawingId id = sysDbWorkNewCreate();
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  EXPECT_EQ(tvsSlistArrangeEnt(id), 1) << "an empty list";
  EntRecord* kept = line(id, 0);
  EntRecord* gone = line(id, 1);
  EntRecord* alsoGone = line(id, 2);
  // The erased lines stand at both ends, so the pruning has to move first as well as lastUsed.
  for (EntRecord* e : {gone, kept, alsoGone}) {
    ASSERT_EQ(sysDbPutSelEnt(sel, e), 1);
    e->flags |= kEntFlagSelected | kEntFlagInSelList | kEntFlagSelMark;
  }
  sysDbDeleteEnt(sysDbGetCtrlPtr(id), gone);
  sysDbDeleteEnt(sysDbGetCtrlPtr(id), alsoGone);
  ASSERT_EQ(tvsSlistArrangeEnt(id), 1);
  EXPECT_EQ(sel->nodes.first->entity, kept);
  EXPECT_EQ(sel->nodes.lastUsed, sel->nodes.first);
  EXPECT_EQ(gone->flags & (kEntFlagSelected | kEntFlagInSelList | kEntFlagSelMark), 0);
  EXPECT_TRUE(kept->flags & kEntFlagSelected);
  EXPECT_EQ(rktest::checkStore(sysDbGetCtrlPtr(id), sel), "");
  // No drawing has the id 99, so the call returns 0.
  EXPECT_EQ(tvsSlistArrangeEnt(99), 0);
}

}  // namespace
