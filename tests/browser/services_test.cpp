// The browser's services: today's date in Japan on the virtual clock, the
// roots of paths, folder parts, information masks, the filter string of
// the file dialogs within its buffer, disk space and the default dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RkFlBr32.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "rk_test_support.h"

namespace {

// The virtual clock is shared by the whole program, so it is put back after each test, also when
// the test failed; otherwise later tests would see a frozen date.
class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { rkClockUseReal(); }
};

// Japan is nine hours ahead of UTC the whole year, and years count from 1900. 15:00 UTC on 30 June
// 2007 plus nine hours is 00:00 on 1 July, which gives 107, 7, 1.
TEST_F(ClockTest, TodayIsTheDateInJapan) {
  struct Case {
    int64_t utcMs;
    uint16_t year, month, day;
  };
  const Case cases[] = {
      {1167607800000, 107, 1, 1},   // 23:30 UTC 31 Dec 2006: the year turns
      {1204228800000, 108, 2, 29},  // 20:00 UTC 28 Feb 2008: a leap day
      {1204207200000, 108, 2, 28},  // 14:00 UTC the same day: 23:00 in Japan
      {1183215600000, 107, 7, 1},   // 15:00 UTC 30 Jun 2007: exactly midnight in Japan
      {4107513600000, 200, 2, 29},  // 16:00 UTC 28 Feb 2100: every fourth year has 29 days
  };
  for (const Case& c : cases) {
    rkClockSetVirtual(c.utcMs);
    uint16_t y = 0, m = 0, d = 0;
    EXPECT_EQ(sysFilebGetToday(&y, &m, &d), 1);
    EXPECT_EQ(std::vector<uint16_t>({y, m, d}), std::vector<uint16_t>({c.year, c.month, c.day})) << c.utcMs;
  }
}

TEST_F(ClockTest, DefaultDatesAreTodayForBothFields) {
  rkClockSetVirtual(1204228800000);
  FilebFileInfo info{};
  // A created date already present is overwritten, not kept. The expected number is 108 * 10000 +
  // 2 * 100 + 29 = 1080229, the day in Japan for that clock value.
  info.created = 5;
  EXPECT_EQ(sysFilebGetDefAttr(&info), 1);
  EXPECT_EQ(info.created, 1080229u);
  EXPECT_EQ(info.updated, 1080229u);
  EXPECT_EQ(sysFilebGetDefAttr(nullptr), 0);
}

// The size includes the closing zero, so "C:\" needs 4 bytes and fails with 3. A share's root is
// cut to fit instead: with size 8 it keeps 7 characters. A share counts as a root only when a
// separator follows its name, and a drive must be a letter, so "1:\" is none.
TEST(BrowserPaths, RootsOfPaths) {
  struct Case {
    const char* path;
    int size;
    int result;
    const char* root;
  };
  const Case cases[] = {
      {"\\\\srv\\share\\dir\\f.piw", 260, 1, "\\\\srv\\share\\"},
      {"\\\\srv\\share", 260, 0, ""},
      {"\\\\srv", 260, 0, ""},
      {"\\\\srv\\share\\dir\\f.piw", 8, 1, "\\\\srv\\s"},  // cut to the buffer
      {"d:foo", 260, 1, "d:\\"},
      {"C:\\DATA\\A.PIW", 260, 1, "C:\\"},
      {"C:\\DATA\\A.PIW", 3, 0, ""},  // no room for "C:\"
      {"/home/a.piw", 260, 1, "/"},    // this platform's one root
      {"\\DATA\\A.PIW", 260, 1, "/"},
      {"relative\\a.piw", 260, 0, ""},
      {"1:\\a.piw", 260, 0, ""},
      {"", 260, 0, ""},
      {"C:\\", 0, 0, ""},
  };
  for (const Case& c : cases) {
    char root[261] = "";
    EXPECT_EQ(sysFilebGetRootPath(c.path, root, c.size), c.result) << c.path;
    // The buffer is compared only after a success; what a failed call leaves in it is not part of
    // the contract tested here.
    if (c.result) {
      EXPECT_STREQ(root, c.root) << c.path;
    }
  }
  char root[8];
  EXPECT_EQ(sysFilebGetRootPath(nullptr, root, 8), 0);
  EXPECT_EQ(sysFilebGetRootPath("C:\\", nullptr, 8), 0);
}

// A separator in the first byte does not count, so "\a.piw" gives 0, while the second backslash of
// a share already makes it 1. A drive colon is no separator either.
TEST(BrowserPaths, FolderPartsAfterTheFirstByte) {
  struct Case {
    const char* path;
    int result;
  };
  // The literal ends after \x5C because the a of a.piw is a hex digit and would be read as part of
  // the escape. The string must also outlive the cases, which keep a pointer into it.
  const std::string dbcs = std::string("\x95\x5C") + "a.piw";  // a trail byte 0x5C is no separator
  const Case cases[] = {
      {"a.piw", 0},          {"\\a.piw", 0},  {"x\\", 1},           {"..\\x.pft", 1},   {"dir/a.piw", 1},
      {"/home/a.piw", 1},    {"", 0},         {dbcs.c_str(), 0},    {"\\\\srv\\a", 1},  {"C:a.piw", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sysFilebHasFolder(c.path), c.result) << c.path;
  EXPECT_EQ(sysFilebHasFolder(nullptr), 0);
}

// In Shift-JIS both bytes have to fit: 0x41 is an ASCII letter and cannot lead a pair, and 0x0A
// lies outside the range of trail bytes.
TEST(BrowserPaths, DoubleBytePairs) {
  EXPECT_EQ(sysFilebIsDbcsPair(0x95, 0x5C), 1);
  EXPECT_EQ(sysFilebIsDbcsPair(0x82, 0xA0), 1);
  EXPECT_EQ(sysFilebIsDbcsPair(0x41, 0x5C), 0);
  EXPECT_EQ(sysFilebIsDbcsPair(0x95, 0x0A), 0);
}

// The mask holds two bits, so 3 means both. The message appears only when flag 1 is passed and the
// mask is 0: A.DXF with flag 1 adds no box, and neither does A.PR2 with flag 2.
TEST(BrowserInfoMask, MasksByKind) {
  rk::clearShownBoxes();
  struct Case {
    const char* path;
    uint16_t mask;
  };
  const Case cases[] = {{"A.PIW", 3}, {"A.SYW", 3}, {"A.PI3", 3}, {"A.SH3", 3}, {"A.VU2", 3}, {"A.DXF", 3},
                        {"A.SY2", 2}, {"A.SH2", 1}, {"A.PR2", 0}, {"README", 0}};
  for (const Case& c : cases) EXPECT_EQ(sysFilebGetInfoMask(c.path, 0), c.mask) << c.path;
  EXPECT_TRUE(rk::shownBoxes().empty());
  char expected[512] = "";
  sysMsgLoadStringResource(kMsgNoInfoOrImage, expected, sizeof expected);
  EXPECT_EQ(sysFilebGetInfoMask("A.PR2", 1), 0);
  EXPECT_EQ(sysFilebGetInfoMask("A.DXF", 1), 3);
  // This must stop the test on failure, because the next line reads the first box.
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  std::string shown = rk::shownBoxes()[0].text;
  shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());  // the box breaks long lines
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(sysFilebGetInfoMask("A.PR2", 2), 0);  // only flag 1 asks for the message
  EXPECT_EQ(rk::shownBoxes().size(), 1u);
}

FilterEntry filter(const char* description, const char* extension) {
  FilterEntry f{};
  std::snprintf(f.description, sizeof f.description, "%s", description);
  std::snprintf(f.extension, sizeof f.extension, "%s", extension);
  return f;
}

// The two entries take 9 + 6 + 8 + 6 bytes and one more zero closes the list, 30 in all. A size of
// 30 succeeds and 29 fails, so a list that does not fit is refused, never passed on as a shortened
// one.
TEST(BrowserFilter, PairsOfDescriptionAndPatternWithinTheBuffer) {
  const FilterEntry two[] = {filter("Drawings", "piw"), filter("Symbols", "syw")};
  const std::string whole = std::string("Drawings") + '\0' + "*.piw" + '\0' + "Symbols" + '\0' + "*.syw" + '\0' + '\0';
  struct Case {
    size_t size;
    int result;
  };
  for (Case c : {Case{whole.size(), 1}, Case{whole.size() + 10, 1}, Case{whole.size() - 1, 0}, Case{5, 0}, Case{1, 0}}) {
    // Four marker bytes lie behind the size that is announced, so a write past the end shows up
    // without leaving the vector's own memory.
    std::vector<char> out(c.size + 4, '#');
    EXPECT_EQ(sysFilebBuildFilter(two, 2, out.data(), c.size), c.result) << c.size;
    if (c.result) {
      EXPECT_EQ(std::string(out.data(), whole.size()), whole);
    }
    EXPECT_EQ(std::string(out.data() + c.size, 4), "####") << "nothing past the buffer";
  }
  char out[64];
  // One entry without an extension makes the whole call fail, although the entry before it is
  // valid.
  const FilterEntry empty[] = {filter("Drawings", "piw"), filter("None", "")};
  EXPECT_EQ(sysFilebBuildFilter(empty, 2, out, sizeof out), 0);
  FilterEntry unterminated = filter("Drawings", "piw");
  // The description is filled to its last byte and has no closing zero. The call has to notice
  // this within the field and must not read on into the next one.
  std::memset(unterminated.description, 'D', sizeof unterminated.description);
  EXPECT_EQ(sysFilebBuildFilter(&unterminated, 1, out, sizeof out), 0);
  EXPECT_EQ(sysFilebBuildFilter(two, 0, out, sizeof out), 1);  // no entry: the closing zero alone
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(sysFilebBuildFilter(nullptr, 1, out, sizeof out), 0);
  EXPECT_EQ(sysFilebBuildFilter(two, 2, nullptr, 64), 0);
}

TEST(BrowserDiskSpace, SpaceOfTheVolumeInKilobytes) {
  std::string dir = rk::enginePath(rktest::makeTempDir("space").string());
  uint32_t total = 0, free = 0;
  ASSERT_EQ(sysFilebGetDiskSpace(dir.c_str(), &total, &free), 1);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  EXPECT_EQ(sysFilebGetDiskSpace("relative\\a.piw", &total, &free), 0);
  EXPECT_EQ(sysFilebGetDiskSpace(dir.c_str(), nullptr, &free), 0);
  // The 7s show that both values are really set to 0. A share that cannot be asked still returns
  // 1, so a caller has to look at the total to know whether the sizes mean anything.
  total = free = 7;
  EXPECT_EQ(sysFilebGetDiskSpace("\\\\nowhere\\share\\a.piw", &total, &free), 1);  // a share that cannot be asked
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(free, 0u);
}

// Codes 100 and 0 both answer 0.
TEST(BrowserShortCut, StatesOfTheFileListModeCodes) {
  EXPECT_EQ(sysFilebGetShortCut(100), 0);
  EXPECT_EQ(sysFilebGetShortCut(0), 0);
}

}  // namespace
