// The remembered pick marks: five slots, empty at load, a handle without
// entity empties a slot, numbers outside 1..5 are refused both ways.
#include <gtest/gtest.h>

#include "RkFind32.h"

namespace {

EntRecord* fakeEntity(int n) { return reinterpret_cast<EntRecord*>(static_cast<uintptr_t>(0x1000 + 0x100 * n)); }

class Marks : public ::testing::Test {
 protected:
  void TearDown() override {
    EntityHndl empty{};
    for (uint16_t slot = 1; slot <= 5; ++slot) sysSrchSetMark(slot, &empty);
  }
};

TEST_F(Marks, SlotsHoldTheirHandlesUntilEmptied) {
  EntityHndl out{};
  for (uint16_t slot = 1; slot <= 5; ++slot) EXPECT_EQ(sysSrchGetMark(slot, &out), 0);
  for (uint16_t slot = 1; slot <= 5; ++slot) {
    EntityHndl h{kHndlOne, nullptr, nullptr, fakeEntity(slot), nullptr};
    ASSERT_EQ(sysSrchSetMark(slot, &h), 1);
  }
  for (uint16_t slot = 1; slot <= 5; ++slot) {
    SCOPED_TRACE(slot);
    out = EntityHndl{};
    ASSERT_EQ(sysSrchGetMark(slot, &out), 1);
    EXPECT_EQ(out.ent, fakeEntity(slot));
    EXPECT_EQ(out.flags, kHndlOne);
  }
  EntityHndl noEntity{kHndlOne, nullptr, nullptr, nullptr, nullptr};
  ASSERT_EQ(sysSrchSetMark(3, &noEntity), 1);
  out.ent = fakeEntity(9);
  EXPECT_EQ(sysSrchGetMark(3, &out), 0);
  EXPECT_EQ(out.ent, fakeEntity(9));  // an empty slot leaves out as it was
  EXPECT_EQ(sysSrchGetMark(4, &out), 1);
}

TEST_F(Marks, NumbersOutsideTheSlotsAreRefused) {
  EntityHndl h{kHndlOne, nullptr, nullptr, fakeEntity(1), nullptr}, out{};
  for (uint16_t slot : {0, 6, 65535}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(sysSrchSetMark(slot, &h), 0);
    EXPECT_EQ(sysSrchGetMark(slot, &out), 0);
  }
  EXPECT_EQ(sysSrchGetMark(1, nullptr), 0);
  ASSERT_EQ(sysSrchSetMark(1, &h), 1);
  ASSERT_EQ(sysSrchSetMark(1, nullptr), 1);  // no handle: the slot is emptied
  EXPECT_EQ(sysSrchGetMark(1, &out), 0);
}

}  // namespace
