// The user-defined character area: its size and the codes of its indexes
// at the ends of the area and around the gap of trail bytes at 0x7F.
#include <gtest/gtest.h>

#include "RkRtl32.h"

namespace {

TEST(Gaiji, IndexesMapOntoTheEndUserAreaInTrailByteOrder) {
  EXPECT_EQ(GaijiGetAreaSize(nullptr), 1880);
  struct Case {
    int index;
    uint16_t code;
  };
  const Case cases[] = {{0, 0xF040}, {62, 0xF07E}, {63, 0xF080}, {187, 0xF0FC},
                        {188, 0xF140}, {1879, 0xF9FC}, {1880, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GaijiConvIndexToCode(nullptr, c.index), c.code);
  }
}

}  // namespace
