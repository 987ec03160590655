// The paper-scale list: the list file's usable entries with the placeholder
// "1/1", or the built-in texts when the file gives none; the rows handed out
// with their scale factors; the box's selection and its last entry; and the
// answers without a ribbon.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "kernel_fixture.h"
#include "rk_test_support.h"

namespace {

// Exercises the paper-scale calls with the ribbon's list in place and without it. A test writes
// the list file, lets sysKrnlInitRibbonPScale read it, and reads the result back through
// ribbonRows(). The list is state of the kernel shared by the tests, so the fixture drops it and
// deletes the file on both sides of a test. The file has to be written before the init or frame
// start that reads it.
std::filesystem::path listFile() { return rktest::privateRoot() / "conf" / "RAKFEL.PSL"; }

// Truncating drops the previous case's text, and binary mode keeps the line ends as written. The
// stream closes on return, so the text is on disk before the kernel opens the file.
void writeList(const std::string& text) {
  std::ofstream out(listFile(), std::ios::binary | std::ios::trunc);
  out << text;
}

struct Row {
  std::string text;
  double value;
};

// The texts are copied into std::string before the list is freed, so the result doesn't depend on
// the kernel's rows. EXPECT is used because a gtest ASSERT can't stand in a function that returns
// a value.
std::vector<Row> ribbonRows() {
  PaperScaleList list{};
  EXPECT_EQ(sysKrnlGetRibbonPScaleData(&list), 1);
  std::vector<Row> rows;
  for (uint16_t i = 0; i < list.count; ++i) rows.push_back({list.rows[i].text, list.rows[i].value});
  sysKrnlReadPScaleDataFree(&list);
  return rows;
}

std::vector<std::string> texts(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const Row& r : rows) out.push_back(r.text);
  return out;
}

class PaperScale : public ::testing::Test {
 protected:
  void SetUp() override {
    sysKrnlTermRibbonPScale();
    std::filesystem::remove(listFile());
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT may leave the heap set to fail, so that is switched off
    // before anything else is cleaned up.
    rkHeapFailAfter(nullptr, -1);
    sysKrnlTermRibbonPScale();
    std::filesystem::remove(listFile());
  }
};

// Compared as a whole, so the order counts. The last text is the placeholder, and the same seven
// are expected whenever the file yields no usable entry.
const std::vector<std::string> kBuiltIns = {"1/1", "1/2", "1/5", "1/10", "1/50", "1/100", rkSjis("任意")};

TEST_F(PaperScale, TheBuiltInTextsWithTheirFactors) {
  ASSERT_EQ(sysKrnlInitRibbonPScale(), 1);
  std::vector<Row> rows = ribbonRows();
  EXPECT_EQ(texts(rows), kBuiltIns);
  // A ribbon row holds the reciprocal of its text's value: "1/50" gives 50.
  const double factors[] = {1, 2, 5, 10, 50, 100, 0};  // the placeholder is no number
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i].value, factors[i]) << rows[i].text;
  EXPECT_EQ(sysKrnlGetRibbonPScale(), 0);
}

TEST_F(PaperScale, TheFilesUsableEntriesInOrderThenThePlaceholder) {
  struct Case {
    const char* why;
    const char* file;
    std::vector<std::string> entries;
  };
  // The bounds are 1/100000 and 100000 themselves, so 1/99999 and 99999 just pass. "1/1" follows
  // the file's entries as the placeholder. A MAX of 101 discards the whole list, although its S1
  // alone would be usable.
  const Case cases[] = {
      {"a missing key is skipped", "[PSCALE]\nMAX=3\nS1=1/2\nS3=1/20\n", {"1/2", "1/20", "1/1"}},
      {"the bounds are excluded", "[PSCALE]\nMAX=4\nS1=1/100000\nS2=100000\nS3=1/99999\nS4=99999\n",
       {"1/99999", "99999", "1/1"}},
      {"entries past MAX are not read", "[PSCALE]\nMAX=1\nS1=1/3\nS2=1/4\n", {"1/3", "1/1"}},
      {"texts that are no number are skipped", "[PSCALE]\nMAX=3\nS1=abc\nS2=2*(3\nS3=(1+1)/8\n", {"(1+1)/8", "1/1"}},
      {"a text of twelve characters", "[PSCALE]\nMAX=1\nS1=1/2.50000000\n", {"1/2.50000000", "1/1"}},
      {"MAX above 100", "[PSCALE]\nMAX=101\nS1=1/2\n", kBuiltIns},
      {"MAX of 0", "[PSCALE]\nMAX=0\nS1=1/2\n", kBuiltIns},
      {"no MAX", "[PSCALE]\nS1=1/2\n", kBuiltIns},
      {"no usable entry", "[PSCALE]\nMAX=2\nS1=0\nS2=xyz\n", kBuiltIns},
  };
  // No term call stands between the cases, so an init must also replace the list the case before
  // it left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    writeList(c.file);
    ASSERT_EQ(sysKrnlInitRibbonPScale(), 1);
    EXPECT_EQ(texts(ribbonRows()), c.entries);
  }
  std::filesystem::remove(listFile());
  ASSERT_EQ(sysKrnlInitRibbonPScale(), 1);
  EXPECT_EQ(texts(ribbonRows()), kBuiltIns) << "no file";
}

// At this level the value is what the text evaluates to, 0.02 for "1/50", not the ribbon's factor
// of 50. The skipped "junk" leaves no hole: S3 lands in row 1.
TEST_F(PaperScale, TheFileReaderKeepsTheValuesTheTextsEvaluateTo) {
  writeList("[PSCALE]\nMAX=3\nS1=1/50\nS2=junk\nS3=2\n");
  PaperScaleList list{};
  ASSERT_EQ(sysKrnlReadPScaleProFile("RAKFEL.PSL", &list), 1);
  ASSERT_EQ(list.count, 2);
  EXPECT_STREQ(list.rows[0].text, "1/50");
  EXPECT_DOUBLE_EQ(list.rows[0].value, 0.02);
  EXPECT_DOUBLE_EQ(list.rows[1].value, 2);
  // The rows are given back before the same struct is filled again.
  EXPECT_EQ(sysKrnlReadPScaleDataFree(&list), 1);

  writeList("[PSCALE]\nMAX=1\nS1=0\n");
  ASSERT_EQ(sysKrnlReadPScaleProFile("RAKFEL.PSL", &list), 1);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.rows, nullptr) << "no rows kept, none handed out";

  // These three answer 0, unlike the file above, which is read successfully but has no usable
  // entry.
  writeList("[PSCALE]\nMAX=99999999999\n");
  EXPECT_EQ(sysKrnlReadPScaleProFile("RAKFEL.PSL", &list), 0);
  EXPECT_EQ(sysKrnlReadPScaleProFile("NONE.PSL", &list), 0);
  EXPECT_EQ(sysKrnlReadPScaleProFile(nullptr, &list), 0);
}

TEST_F(PaperScale, RowsThatCannotBeAllocatedFailTheRead) {
  writeList("[PSCALE]\nMAX=2\nS1=1/2\nS2=1/3\n");
  PaperScaleList list{};
  // With 0 the very next allocation fails; -1 ends that.
  rkHeapFailAfter(nullptr, 0);
  EXPECT_EQ(sysKrnlReadPScaleProFile("RAKFEL.PSL", &list), 0);
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(list.count, 0);
  ASSERT_EQ(sysKrnlInitRibbonPScale(), 1);
  // The ribbon's list exists by now, so this failure hits the rows allocated for the caller. The
  // pointer must come back null, leaving nothing to free.
  rkHeapFailAfter(nullptr, 0);
  EXPECT_EQ(sysKrnlGetRibbonPScaleData(&list), 0);
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(list.rows, nullptr);
}

TEST_F(PaperScale, TheLastEntryStandsForTheDrawingsOwnScale) {
  ASSERT_EQ(sysKrnlInitRibbonPScale(), 1);
  ASSERT_EQ(sysKrnlSetRibbonPScaleOption("1/30"), 1);
  // The option overwrites entry 6 and adds none, so there are still seven rows and "1/100" stays
  // at 5.
  std::vector<Row> rows = ribbonRows();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[6].text, "1/30");
  EXPECT_DOUBLE_EQ(rows[6].value, 30);
  EXPECT_EQ(rows[5].text, "1/100");
  // Fifteen characters go in and the first twelve remain.
  ASSERT_EQ(sysKrnlSetRibbonPScaleOption("1/1234567890123"), 1);
  EXPECT_EQ(ribbonRows()[6].text, "1/1234567890") << "cut to what a row holds";
}

TEST_F(PaperScale, SelectingAnEntryAnswersThePreviousOne) {
  ASSERT_EQ(sysKrnlInitRibbonPScale(), 1);
  EXPECT_EQ(sysKrnlSetRibbonPScale(4), 0);
  EXPECT_EQ(sysKrnlGetRibbonPScale(), 4);
  // 258 is 0x102, whose low byte is 2.
  EXPECT_EQ(sysKrnlSetRibbonPScale(256 + 2), 4) << "the low byte counts";
  EXPECT_EQ(sysKrnlGetRibbonPScale(), 2);
  // Valid positions are 0 to 6. A refused one still answers the current selection, so the result
  // alone doesn't show the refusal.
  EXPECT_EQ(sysKrnlSetRibbonPScale(7), 2) << "past the entries";
  EXPECT_EQ(sysKrnlGetRibbonPScale(), 2);
}

TEST_F(PaperScale, ANewListReplacesTheEntries) {
  ASSERT_EQ(sysKrnlInitRibbonPScale(), 1);
  PaperScaleRow rows[2] = {{"1/3", 3}, {"1/7", 7}};
  PaperScaleList list{2, rows};
  ASSERT_EQ(sysKrnlSetRibbonPScaleData(&list), 1);
  std::vector<Row> back = ribbonRows();
  EXPECT_EQ(texts(back), (std::vector<std::string>{"1/3", "1/7"}));
  EXPECT_DOUBLE_EQ(back[1].value, 7);
  // A count without rows is refused.
  PaperScaleList broken{3, nullptr};
  EXPECT_EQ(sysKrnlSetRibbonPScaleData(&broken), 0);
}

TEST_F(PaperScale, WithoutARibbonTheBoxIsEmpty) {
  // The count starts at 5 to show that the call clears it. The getter succeeds with an empty list,
  // while the setters below answer 0.
  PaperScaleList list{5, nullptr};
  ASSERT_EQ(sysKrnlGetRibbonPScaleData(&list), 1);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.rows, nullptr);
  EXPECT_EQ(sysKrnlGetRibbonPScale(), 0);
  EXPECT_EQ(sysKrnlSetRibbonPScale(3), 0);
  EXPECT_EQ(sysKrnlSetRibbonPScaleOption("1/2"), 0);
  PaperScaleRow row{"1/2", 2};
  PaperScaleList one{1, &row};
  EXPECT_EQ(sysKrnlSetRibbonPScaleData(&one), 0);
}

class PaperScaleOfTheFrame : public kerneltest::KernelTest {
 protected:
  // The base class finishes with the kernel first; the list and its file go afterwards.
  void TearDown() override {
    KernelTest::TearDown();
    sysKrnlTermRibbonPScale();
    std::filesystem::remove(listFile());
  }
};

TEST_F(PaperScaleOfTheFrame, TheRibbonFillsItsBoxAsTheFrameIsMade) {
  sysKrnlTermRibbonPScale();
  // The file must exist before start(), because the test makes no init call of its own.
  writeList("[PSCALE]\nMAX=2\nS1=1/4\nS2=1/8\n");
  start();
  EXPECT_EQ(texts(ribbonRows()), (std::vector<std::string>{"1/4", "1/8", "1/1"}));
}

}  // namespace
