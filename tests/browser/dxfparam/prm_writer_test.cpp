// The parameter file writer: records with other values than the defaults
// read back equal (the pen tables too), values that no file could carry
// fail the write and leave an existing file as it was, a read-only target is
// refused without a temporary file left, and the temporary name comes from
// the file name's own extension.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "prm_test_support.h"
#include "rk_test_support.h"

namespace {

using prmtest::engine;

// A text field set whole: the bytes after the text are zero, as a read leaves them.
template <size_t N>
void setText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strcpy(field, text);
}

class PrmWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = rktest::makeTempDir("prm_writer");
    std::memset(&DxfCurPrm, 0, sizeof DxfCurPrm);
    sysFilebSetDefaultDxfCvPrm(&DxfCurPrm);
  }

  // DxfCurPrm written and read back into a zeroed record.
  DxfCvPrm roundTrip(const std::string& name = "r.prw") {
    std::string path = engine(dir_ / name);
    EXPECT_EQ(sysFilebWriteDxfCvPrmFile(path.c_str()), 1);
    DxfCvPrm back{};
    std::memset(&back, 0, sizeof back);
    EXPECT_EQ(sysFilebLoadDxfCvPrm(path.c_str(), &back, 0), 1);
    return back;
  }

  std::filesystem::path dir_;
};

TEST_F(PrmWriter, EveryValueTheReaderReadsComesBack) {
  DxfCvPrm& r = DxfCurPrm;
  setText(r.comment, rkSjis("試験|PA"));
  r.inDimStyleSwitch = 2;
  r.inStrWidthSwitch = 1;
  r.inLineKindSwitch = 1;
  setText(r.inLineTypeNames[3], "MY_TYPE,*X$");
  r.inScale = 0.0001;
  r.inArrowSize = 9.9999999e14;
  r.inDimOffset = 0.0;
  r.inOvershoot = 12.34567;
  r.inNotDefConvert = 5;
  r.inRadiusConvert = 1;
  r.inAnalyzeTermType = 4;
  r.inDotTermType = 3;
  setText(r.inDimValueSeparator, rkSjis("寸法,R"));
  setText(r.inNoneBlockNames, "");
  r.outVersion = 3;
  r.outLineKindSwitch = 1;
  setText(r.outLineTypeNames[0], "SOLID");
  r.outSplineSegments = 0;
  r.outFontNameSwitch = 2;
  r.outBlockSwitch = 3;
  r.outColorMode = 3;
  r.outColorNumbers[5] = 255;
  r.outPenColorNumbers[0] = 1;
  r.inPenMode = 2;
  for (size_t i = 0; i < kDxfColourCount; ++i) r.inColorToPen[i] = static_cast<uint8_t>(i % 8 + 1);
  for (size_t i = 0; i < kDxfLineWidthCount; ++i) r.inLineWidthToPen[i] = static_cast<uint8_t>(i < 10 ? 3 : 8 - i % 3);
  DxfCvPrm back = roundTrip();
  DxfCvPrm expected = DxfCurPrm;
  // Not examined by the reader: they stay as they were (zero).
  expected.outAnnotPropSwitch = expected.outOvershootMode = expected.outScaleSource = 0;
  expected.outTextSizeSource = expected.outArrowSizeSource = 0;
  expected.outDimOffsetSource = expected.outOvershootSource = 0;
  expected.outScale = expected.outDimTextSize = expected.outArrowSize = 0.0;
  expected.outDimOffset = expected.outOvershoot = 0.0;
  std::memcpy(expected.prmFilePath, back.prmFilePath, sizeof expected.prmFilePath);
  EXPECT_TRUE(prmtest::sameBytes(back, expected));
  EXPECT_EQ(std::memcmp(back.inColorToPen, DxfCurPrm.inColorToPen, kDxfColourCount), 0);
  EXPECT_EQ(std::memcmp(back.inLineWidthToPen, DxfCurPrm.inLineWidthToPen, kDxfLineWidthCount), 0);
  EXPECT_DOUBLE_EQ(back.inOvershoot, 12.34567);
  EXPECT_STREQ(back.inDimValueSeparator, rkSjis("寸法,R"));
}

// A table whose entries outside pens 1 to 8 all equal its fill value reads
// back too: the fill may be any byte.
TEST_F(PrmWriter, PenTablesWithAFillOutsideThePensComeBack) {
  std::memset(DxfCurPrm.inColorToPen, 0, kDxfColourCount);
  DxfCurPrm.inColorToPen[0] = 4;
  DxfCurPrm.inColorToPen[255] = 8;
  std::memset(DxfCurPrm.inLineWidthToPen, 200, kDxfLineWidthCount);
  DxfCurPrm.inLineWidthToPen[12] = 1;
  DxfCvPrm back = roundTrip();
  EXPECT_EQ(std::memcmp(back.inColorToPen, DxfCurPrm.inColorToPen, kDxfColourCount), 0);
  EXPECT_EQ(std::memcmp(back.inLineWidthToPen, DxfCurPrm.inLineWidthToPen, kDxfLineWidthCount), 0);
}

TEST_F(PrmWriter, ValuesNoFileCanCarryFailAndLeaveTheOldFile) {
  std::filesystem::path target = dir_ / "old.prw";
  const std::string old = "the old contents";
  struct Case {
    const char* why;
    void (*change)(DxfCvPrm&);
  };
  const Case cases[] = {
      {"horizontal method 5", [](DxfCvPrm& r) { r.inHvaConvert = 5; }},
      {"aligned method 5", [](DxfCvPrm& r) { r.inHeikouConvert = 5; }},
      {"radius method 7", [](DxfCvPrm& r) { r.inRadiusConvert = 7; }},
      {"text width 2", [](DxfCvPrm& r) { r.inStrWidthSwitch = 2; }},
      {"block switch 4", [](DxfCvPrm& r) { r.outBlockSwitch = 4; }},
      {"not examined, still outside its table", [](DxfCvPrm& r) { r.outAnnotPropSwitch = 2; }},
      {"colour mode 4", [](DxfCvPrm& r) { r.outColorMode = 4; }},
      {"pen mode 3", [](DxfCvPrm& r) { r.inPenMode = 3; }},
      {"analysis terminal 5", [](DxfCvPrm& r) { r.inAnalyzeTermType = 5; }},
      {"terminal 4", [](DxfCvPrm& r) { r.inAcadTermType = 4; }},
      {"spline segments 10", [](DxfCvPrm& r) { r.outSplineSegments = 10; }},
      {"scale below its range", [](DxfCvPrm& r) { r.inScale = 0.00004; }},
      {"colour number 0", [](DxfCvPrm& r) { r.outColorNumbers[2] = 0; }},
      {"pen colour 256", [](DxfCvPrm& r) { r.outPenColorNumbers[2] = 256; }},
      {"empty line type while on", [](DxfCvPrm& r) {
         r.inLineKindSwitch = 1;
         r.inLineTypeNames[0][0] = '\0';
       }},
      {"block names with a blank", [](DxfCvPrm& r) { std::strcpy(r.inDotBlockNames, "A B"); }},
      {"a comment that breaks its line", [](DxfCvPrm& r) { std::strcpy(r.comment, "a\r\nb"); }},
      {"a pen 9 beside the fill", [](DxfCvPrm& r) { r.inColorToPen[7] = 9; }},
      {"a pen table no list can hold", [](DxfCvPrm& r) {
         for (size_t i = 0; i < kDxfColourCount; ++i) r.inColorToPen[i] = static_cast<uint8_t>(i % 2 + 1);
       }},
  };
  DxfCvPrm defaults = DxfCurPrm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    prmtest::writeBytes(target, old);
    DxfCurPrm = defaults;
    c.change(DxfCurPrm);
    EXPECT_EQ(sysFilebWriteDxfCvPrmFile(engine(target).c_str()), 0);
    EXPECT_EQ(prmtest::readBytes(target), old);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "old.tmp"));
  }
}

TEST_F(PrmWriter, MemoryExhaustedLeavesTheOldFile) {
  std::filesystem::path target = dir_ / "mem.prw";
  prmtest::writeBytes(target, "kept");
  rkHeapFailAfter(nullptr, 0);
  int result = sysFilebWriteDxfCvPrmFile(engine(target).c_str());
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(prmtest::readBytes(target), "kept");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "mem.tmp"));
}

TEST_F(PrmWriter, ReadOnlyTargetIsRefusedWithoutATemporaryFile) {
  std::filesystem::path target = dir_ / "locked.prw";
  prmtest::writeBytes(target, "kept");
  ASSERT_TRUE(SetFileAttributesA(engine(target).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(sysFilebWriteDxfCvPrmFile(engine(target).c_str()), 0);
  EXPECT_EQ(prmtest::readBytes(target), "kept");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "locked.tmp"));
  SetFileAttributesA(engine(target).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The new contents replace the old file only once they are complete: when
// the temporary file cannot be made, the old file stands.
TEST_F(PrmWriter, OldFileStandsWhenTheNewOneCannotBeCompleted) {
  std::filesystem::path target = dir_ / "keep.prw";
  prmtest::writeBytes(target, "kept");
  std::filesystem::create_directory(dir_ / "keep.tmp");
  EXPECT_EQ(sysFilebWriteDxfCvPrmFile(engine(target).c_str()), 0);
  EXPECT_EQ(prmtest::readBytes(target), "kept");

  std::filesystem::remove(dir_ / "keep.tmp");
  ASSERT_EQ(sysFilebWriteDxfCvPrmFile(engine(target).c_str()), 1);
  EXPECT_EQ(prmtest::readBytes(target).compare(0, 9, "$PRMVER=1"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "keep.tmp"));
}

TEST_F(PrmWriter, TemporaryNameComesFromTheFileNamesOwnExtension) {
  std::filesystem::path folder = dir_ / "set.v2";
  std::filesystem::create_directory(folder);
  // A folder named like the temporary file of the wrong dot would make the
  // write fail; the right temporary name does not meet it.
  std::filesystem::create_directory(dir_ / "set.tmp");
  ASSERT_EQ(sysFilebWriteDxfCvPrmFile(engine(folder / "params").c_str()), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "params"));
  EXPECT_FALSE(std::filesystem::exists(folder / "params.tmp"));
  ASSERT_EQ(sysFilebWriteDxfCvPrmFile(engine(folder / "a.b.prw").c_str()), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "a.b.prw"));
  EXPECT_FALSE(std::filesystem::exists(folder / "a.b.tmp"));
  // A target whose own extension is "tmp" has no temporary name beside it.
  EXPECT_EQ(sysFilebWriteDxfCvPrmFile(engine(folder / "x.TMP").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "x.TMP"));
}

}  // namespace
