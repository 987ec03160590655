// The end of the output services without their start, as the converter's
// shut-down runs it: the user's output flags stay as they were stored.
#include "RkSrvc32.h"
#include "services_fixture.h"

namespace {

class OutputEnd : public srvctest::ServicesTest {};

TEST_F(OutputEnd, WithoutASetUpTheStoredOutputFlagsStay) {
  setting("Out", "PENNO", "1");
  setting("Out", "White", "1");
  setting("Out", "Mono", "1");
  sysOutTerminate();
  EXPECT_EQ(settingOf("Out", "PENNO"), "1");
  EXPECT_EQ(settingOf("Out", "White"), "1");
  EXPECT_EQ(settingOf("Out", "Mono"), "1");
}

}  // namespace
