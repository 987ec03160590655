// The older-generation stand-in: the name check of the older file names,
// double-byte aware, and the failure every other call answers without
// touching the caller's records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RkOvFl32.h"
#include "RkPlatform.h"

namespace {

TEST(OldGenerationNames, AcceptsEightDotThreeNamesOnly) {
  struct Case {
    std::string path;
    int valid;
  };
  const Case cases[] = {
      {"PLAN.PI3", 1},
      {"C:\\DATA\\PLAN.PI3", 1},
      {"C:/DATA/PLAN.PI3", 1},
      {"ABCDEFGH.PI3", 1},            // base of 8 bytes
      {"ABCDEFGHI.PI3", 0},           // base of 9 bytes
      {"PLAN.PI33", 0},               // extension of 4 bytes
      {"PLAN", 1},                    // no extension
      {"PLAN.", 1},                   // empty extension
      {".PI3", 0},                    // empty base
      {"", 0},
      {"C:\\DATA\\", 0},              // no name behind the folder
      {"A.B.C", 0},                   // two points
      {"PL AN.PI3", 0},
      {"PL*N.PI3", 0},
      {"PL?N.PI3", 0},
      {"A|B.PI3", 0},
      {"A\"B.PI3", 0},
      {"A<B.PI3", 0},
      {"C:PLAN.PI3", 0},              // a colon inside the name
      {"\x01PLAN.PI3", 0},            // a control byte
      {rkSjis("図面") + std::string(".PI3"), 1},      // 4 bytes of double-byte characters
      {rkSjis("図面図面図") + std::string(".PI3"), 0},  // 10 bytes
      {rkSjis("表") + std::string(".PI3"), 1},        // trail byte 0x5C is no separator
      {rkSjis("ポ") + std::string(".PI3"), 1},        // trail byte 0x7C is no "|"
      {"AB\x81", 0},                  // a lead byte without its trail byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(sysOvfChkFileName(c.path.c_str()), c.valid);
  }
  EXPECT_EQ(sysOvfChkFileName(nullptr), 0);
}

TEST(OldGenerationFiles, EveryOtherCallFailsWithoutTouchingRecords) {
  unsigned char record[64];
  std::memset(record, 0x5A, sizeof record);
  auto untouched = [&] {
    for (unsigned char b : record) {
      if (b != 0x5A) return false;
    }
    return true;
  };
  EXPECT_EQ(sysPi3FileLoad(1, "A.PI3", nullptr), 0);
  EXPECT_EQ(sysVu2FileLoad(1, "A.VU2", nullptr), 0);
  EXPECT_EQ(sysVu2SheetLoad(1, "A.SH2", nullptr), 0);
  EXPECT_EQ(sysPi3ParamLoad(1, "A.PR3", nullptr), 0);
  EXPECT_EQ(sysVu2ParamLoad(1, "A.PR2", nullptr), 0);
  EXPECT_EQ(sysPi3FileAppend(1, "A.PI3", nullptr), 0);
  EXPECT_EQ(sysPi3RsymLoad(1, "A.SY3", nullptr), 0);
  EXPECT_EQ(sysPi3SymbolLoad(1, "A.SY3", nullptr, record), 0);
  EXPECT_EQ(sysPi3SavePicture(1, "A.PI3", nullptr, nullptr), 0);
  EXPECT_EQ(sysVu2SavePicture(1, "A.VU2", nullptr, nullptr), 0);
  EXPECT_EQ(sysVu2SaveSheet(1, "A.SH2", nullptr, nullptr), 0);
  EXPECT_EQ(sysPi3SaveSymbol(1, "A.SY3", nullptr, nullptr), 0);
  EXPECT_EQ(sysPi3FileInfoLoad(3, record), 0);
  EXPECT_EQ(sysPi3FilePropInfoLoad(3, record), 0);
  EXPECT_EQ(sysPi3FileDrawInfoLoad(3, record), 0);
  EXPECT_EQ(sysVu2FileInfoLoad(3, 1, record), 0);
  EXPECT_EQ(sysPi3FileSetSaveStatus("help", record, 0), 0);
  EXPECT_EQ(sysPi3FileImageExpand(nullptr, record), 0);
  EXPECT_EQ(sysVu2FileImageExpand(nullptr, record), 0);
  EXPECT_TRUE(untouched());

  HANDLE image = record;
  EXPECT_EQ(sysPi3FileImageLoad(3, &image), 0);
  EXPECT_EQ(image, nullptr);
  image = record;
  EXPECT_EQ(sysVu2FileImageLoad("A.VU2", &image), 0);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(sysPi3FileImageLoad(3, nullptr), 0);
}

}  // namespace
