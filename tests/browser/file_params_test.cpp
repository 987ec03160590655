// The browser library's start: the three file-parameter slots with their
// initial values, read and stored by slot, and slots out of range.
#include <gtest/gtest.h>

#include "RkFlBr32.h"

namespace {

TEST(FileParams, TheStartSetsTheSlotsAndTheySetAndReadBySlot) {
  ASSERT_EQ(sysFilebInitialize(), 1);
  struct Row {
    int slot;
    uint16_t flags;
  } rows[] = {{0, 0x8007}, {1, 0x8007}, {2, 0x0401}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slot);
    // Each preset differs from the value expected below (1.0, 0.0 and the row's flags), so a
    // getter that returns 1 without storing is caught.
    double scale = 0, angle = 9;
    uint16_t flags = 0;
    EXPECT_EQ(sysFilebGetFileParamScale(row.slot, &scale), 1);
    EXPECT_EQ(sysFilebGetFileParamAngle(row.slot, &angle), 1);
    EXPECT_EQ(sysFilebGetFileParamLoadFlag(row.slot, &flags), 1);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(flags, row.flags);
  }
  const double half = 0.5, turn = 1.25;
  const uint16_t own = 0x0010;
  EXPECT_EQ(sysFilebSetFileParamScale(1, &half), 1);
  EXPECT_EQ(sysFilebSetFileParamAngle(1, &turn), 1);
  EXPECT_EQ(sysFilebSetFileParamLoadFlag(1, &own), 1);
  double scale = 0, angle = 0;
  uint16_t flags = 0;
  sysFilebGetFileParamScale(1, &scale);
  sysFilebGetFileParamAngle(1, &angle);
  sysFilebGetFileParamLoadFlag(1, &flags);
  EXPECT_EQ(scale, 0.5);
  EXPECT_EQ(angle, 1.25);
  EXPECT_EQ(flags, own);
  sysFilebGetFileParamScale(0, &scale);
  EXPECT_EQ(scale, 1.0) << "the other slots keep theirs";
  // Slot 1 still holds 0.5 here, so reading 1.0 afterwards can come only from the second start.
  ASSERT_EQ(sysFilebInitialize(), 1);
  sysFilebGetFileParamScale(1, &scale);
  EXPECT_EQ(scale, 1.0) << "a second start resets them";
}

TEST(FileParams, ASlotOutOfRangeReadsAndStoresNothing) {
  ASSERT_EQ(sysFilebInitialize(), 1);
  double untouched = 7.0;
  uint16_t flags = 9;
  // The getters return 1 even for a slot they refuse, so the result cannot tell a caller whether a
  // value was read; only the preset variable shows it.
  EXPECT_EQ(sysFilebGetFileParamScale(5, &untouched), 1);
  EXPECT_EQ(sysFilebGetFileParamLoadFlag(3, &flags), 1);
  EXPECT_EQ(untouched, 7.0);
  EXPECT_EQ(flags, 9);
  const double big = 3.0;
  EXPECT_EQ(sysFilebSetFileParamScale(3, &big), 1);
  // Slots 3 and -1 lie just outside both ends of 0 to 2; the loop then reads the three slots to
  // show that 3.0 reached none of them.
  EXPECT_EQ(sysFilebSetFileParamScale(-1, &big), 1);
  for (int slot = 0; slot < 3; ++slot) {
    double scale = 0;
    sysFilebGetFileParamScale(slot, &scale);
    EXPECT_EQ(scale, 1.0);
  }
  // A null output for a valid slot also returns 1.
  EXPECT_EQ(sysFilebGetFileParamScale(0, nullptr), 1);
}

}  // namespace
