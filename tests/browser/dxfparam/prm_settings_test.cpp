// The parameters named by the settings: a good file gives its values (and
// zero in every field the reader does not read); an empty or missing
// setting, a missing folder or a file of the wrong kind gives the built-in
// defaults silently, with no file path.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "prm_test_support.h"
#include "rk_test_support.h"

namespace {

using prmtest::engine;

class PrmSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = rktest::makeTempDir("prm_settings");
    defaults_ = prmtest::defaultsText(dir_);
    rk::clearShownBoxes();
  }
  std::filesystem::path dir_;
  std::string defaults_;
};

// What the built-in defaults give on a cleared record.
DxfCvPrm clearedDefaults() {
  DxfCvPrm record;
  std::memset(&record, 0, sizeof record);
  sysFilebSetDefaultDxfCvPrm(&record);
  return record;
}

TEST_F(PrmSettings, WithoutAUsableFileTheDefaultsComeSilently) {
  prmtest::writeBytes(dir_ / "p.txt", defaults_);
  struct Case {
    const char* why;
    bool set;
    std::string value;
  };
  const Case cases[] = {
      {"no setting", false, ""},
      {"an empty setting", true, ""},
      {"a name without a folder", true, "p.prw"},
      {"a folder that does not exist", true, engine(dir_ / "nowhere" / "p.prw")},
      {"a file of another kind", true, engine(dir_ / "p.txt")},
      {"a setting too long for a path", true, engine(dir_) + "/" + std::string(300, 'n') + ".prw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.set) sysKrnlWriteProfileString("DXF", "DXFIN", c.value.c_str());  // the first case runs before any
    DxfCvPrm record = prmtest::patterned();
    EXPECT_EQ(sysGetDxfConvParams(&record, 1), 1);
    EXPECT_TRUE(prmtest::sameBytes(record, clearedDefaults()));
    EXPECT_EQ(record.prmFilePath[0], '\0');
    EXPECT_TRUE(rk::shownBoxes().empty());
  }
}

TEST_F(PrmSettings, AGoodFileGivesItsValuesForImportAndExport) {
  std::filesystem::path in = dir_ / "in.prw";
  std::filesystem::path out = dir_ / "out.PRX";
  prmtest::writeBytes(in, prmtest::withValue(defaults_, "$DXFINPSCL", "50"));
  prmtest::writeBytes(out, prmtest::withValue(defaults_, "$DXFOUTDATATYPESW", "R13J"));
  sysKrnlWriteProfileString("DXF", "DXFIN", engine(in).c_str());
  sysKrnlWriteProfileString("DXF", "DXFOUT", engine(out).c_str());

  DxfCvPrm record = prmtest::patterned();
  ASSERT_EQ(sysGetDxfConvParams(&record, 1), 1);
  EXPECT_DOUBLE_EQ(record.inScale, 50.0);
  EXPECT_EQ(record.outVersion, 0);
  EXPECT_STREQ(record.prmFilePath, engine(in).c_str());
  // Fields whose keys the reader does not examine hold zero.
  EXPECT_EQ(record.outScaleSource, 0);
  EXPECT_EQ(record.outDimTextSize, 0.0);
  EXPECT_EQ(record.outScale, 0.0);

  ASSERT_EQ(sysGetDxfConvParams(&record, 0), 1);
  EXPECT_EQ(record.outVersion, 2);
  EXPECT_DOUBLE_EQ(record.inScale, 2.0);
  EXPECT_STREQ(record.prmFilePath, engine(out).c_str());
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// A named file that is missing in an existing folder cannot be opened: the
// reader says so, and the defaults follow.
TEST_F(PrmSettings, AMissingFileInAnExistingFolderIsReportedThenDefaulted) {
  sysKrnlWriteProfileString("DXF", "DXFIN", engine(dir_ / "gone.prw").c_str());
  DxfCvPrm record = prmtest::patterned();
  EXPECT_EQ(sysGetDxfConvParams(&record, 1), 1);
  EXPECT_TRUE(prmtest::sameBytes(record, clearedDefaults()));
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].caption, "RAKFEL");
}

TEST(PrmDefaults, LeaveThePathThePenModeAndThePenTables) {
  DxfCvPrm record = prmtest::patterned(0x5A);
  ASSERT_EQ(sysFilebSetDefaultDxfCvPrm(&record), 1);
  DxfCvPrm pattern = prmtest::patterned(0x5A);
  EXPECT_EQ(std::memcmp(record.prmFilePath, pattern.prmFilePath, sizeof record.prmFilePath), 0);
  EXPECT_EQ(record.inPenMode, pattern.inPenMode);
  EXPECT_EQ(std::memcmp(record.inColorToPen, pattern.inColorToPen, kDxfColourCount), 0);
  EXPECT_EQ(std::memcmp(record.inLineWidthToPen, pattern.inLineWidthToPen, kDxfLineWidthCount), 0);
  EXPECT_STREQ(record.inLineTypeNames[1], "HIDDEN,HIDDEN2");  // import list B
  EXPECT_STREQ(record.inDotBlockNames, "CI,DOT,_SMALL,_DOTSMALL");
  EXPECT_EQ(record.inDimValueSeparator[0], '\0');
  EXPECT_DOUBLE_EQ(record.inArrowSize, 3.0);
  EXPECT_DOUBLE_EQ(record.outDimTextSize, 3.5);
  EXPECT_EQ(record.outSplineSegments, 8);
  EXPECT_EQ(record.outScaleSource, 1);
  EXPECT_EQ(record.inDotTermType, 1);
  EXPECT_EQ(record.outColorNumbers[7], 8);
  EXPECT_EQ(sysFilebSetDefaultDxfCvPrm(nullptr), 0);
}

}  // namespace
