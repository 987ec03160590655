// The parameter table's CSV file: what a load keeps and empties, how rows
// and blocks are counted, the refusals and their messages, the save's
// padding and row range, the round trip, the temporary file's place, and
// that a failing rename keeps both the target and the written table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../RkDB32/db_test_util.h"
#include "RkEnti32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

// A chain of blocks from the kernel's heap, freed whole at the end.
class Chain {
 public:
  // The block number can be chosen so that a test may begin close to the highest number allowed.
  explicit Chain(uint16_t firstNumber = 1) {
    first_ = static_cast<ParamCsvBlock*>(sysKrnlGlobalAllocPtr(66, sizeof(ParamCsvBlock)));
    first_->number = firstNumber;
  }
  ~Chain() {
    while (first_) {
      ParamCsvBlock* next = first_->next;
      sysKrnlGlobalFreePtr(first_);
      first_ = next;
    }
  }
  // The chain owns its blocks, and a copy would free them a second time.
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  ParamCsvBlock* first() { return first_; }
  int length() const {
    int n = 0;
    for (ParamCsvBlock* b = first_; b; b = b->next) ++n;
    return n;
  }
  // Null when the chain is shorter than asked for.
  ParamCsvBlock* block(int i) {
    ParamCsvBlock* b = first_;
    while (b && i--) b = b->next;
    return b;
  }
  // Rows count through the whole chain: row 13 is row 3 of the second block. A missing block gives
  // a text of its own, so that it cannot pass for an empty field.
  std::string field(int row, int col) {
    ParamCsvBlock* b = block(row / kRkParamCsvRows);
    return b ? b->rows[row % kRkParamCsvRows][col] : "<no block>";
  }
  // Adds the missing blocks on the way, with back links and rising numbers as in a chain grown by
  // a load. The text must fit the field together with its terminating zero.
  void set(int row, int col, const char* text) {
    ParamCsvBlock* b = first_;
    for (int i = row / kRkParamCsvRows; i > 0; --i) {
      if (!b->next) {
        b->next = static_cast<ParamCsvBlock*>(sysKrnlGlobalAllocPtr(66, sizeof(ParamCsvBlock)));
        b->next->prev = b;
        b->next->number = static_cast<uint16_t>(b->number + 1);
      }
      b = b->next;
    }
    std::strcpy(b->rows[row % kRkParamCsvRows][col], text);
  }

 private:
  ParamCsvBlock* first_ = nullptr;
};

class ParamCsv : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dir_ = rktest::makeTempDir("param_csv");
  }
  std::string path(const std::string& name) const { return rk::enginePath((dir_ / name).string()); }
  // Binary mode matters: the tests place CR, LF and the byte 0x1A on purpose, and each must reach
  // the file as it stands.
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return path(name);
  }
  // A file that cannot be opened reads as an empty string.
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The text of box i as given, without the line feed the box ends it with.
  static std::string shown(size_t i) {
    // at() throws when the box does not exist, so a missing message fails the test instead of
    // reading past the end.
    std::string t = rk::shownBoxes().at(i).text;
    if (!t.empty() && t.back() == '\n') t.pop_back();
    return t;
  }
  fs::path dir_;
};

std::string rows(int n, const std::string& line = "1,2\r\n") {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

// ---------------------------------------------------------------- load
TEST_F(ParamCsv, WhatARowKeepsAndEmpties) {
  struct Case {
    const char* why;
    std::string file;
    // Only the fields listed here are compared; those after the last one are not looked at.
    std::vector<std::string> row0;  // fields 0.. of row 0 after the load
  } cases[] = {
      {"a short row keeps the columns it does not reach", "1,2,3\r\n", {"1", "2", "3", "7", "7"}},
      {"numbers, a letter, a number too large and no value", "1.5E3,12a,2e16,?,-1e15\r\n",
       {"1.5E3", "", "", "?", "-1e15"}},
      {"a number as an expression", "1+2,--4\r\n", {"1+2", "--4"}},
      {"a CR without LF is part of the field", "1\r2,3\r\n", {"", "3"}},
      {"the end-of-file byte is ignored anywhere", "1\x1a" "2,\x1a" "3\r\x1a" "4,5\r\n", {"12", "", "5"}},
      {"sixteen characters fit", "1.00000000000000,5\r\n", {"1.00000000000000", "5"}},
      {"a seventeenth empties the field and shifts nothing", "1.000000000000000,5,6\r\n", {"", "5", "6"}},
      {"a byte above 127 empties the field", "\x82\x50,9\r\n", {"", "9"}},
      {"a question mark among digits", "1?,2\r\n", {"", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Chain chain;
    // The first row is filled beforehand with 7, a value found in no expected field that the file
    // reaches. A field that was emptied can thus be told from one the load never touched.
    for (int col = 0; col < kRkParamCsvFields; ++col) chain.set(0, col, "7");
    ASSERT_EQ(sysParamLoadCsvDataFile(write("t.csv", c.file).c_str(), chain.first()), 1);
    for (size_t col = 0; col < c.row0.size(); ++col) EXPECT_EQ(chain.field(0, static_cast<int>(col)), c.row0[col]) << col;
  }
}

TEST_F(ParamCsv, RowsThatDoNotCount) {
  struct Case {
    const char* why;
    std::string file;
    // Row 0 shows what was read before the disputed line, row 1 whether that line was taken.
    std::string row0, row1;  // field 0 of rows 0 and 1
  } cases[] = {
      {"a last line without CR LF is lost", "1,2\r\n3,4", "1", ""},
      {"a CR at the end of the file", "1,2\r\n3\r", "1", ""},
      {"over twenty fields end the load", "1,2\r\n" + rows(1, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21\r\n") +
                                               "5\r\n",
       "1", ""},
      {"twenty fields are a row", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\r\n4\r\n", "1", "4"},
      {"an empty file", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Chain chain;
    ASSERT_EQ(sysParamLoadCsvDataFile(write("t.csv", c.file).c_str(), chain.first()), 1);
    EXPECT_EQ(chain.field(0, 0), c.row0);
    // For twenty-one fields row 1 stays empty, and the 5 after it does not move up: the load ends
    // there instead of skipping the line.
    EXPECT_EQ(chain.field(1, 0), c.row1);
    EXPECT_EQ(chain.field(1, 1), "") << "nothing of a row that does not count is kept";
  }
}

TEST_F(ParamCsv, BlocksOfTenRows) {
  struct Case {
    int rows;
    // The chain starts with number 1, so the answer, the number of the last block, equals the
    // number of blocks.
    int16_t result;
    int blocks;
  } cases[] = {{0, 1, 1}, {9, 1, 1}, {10, 2, 2}, {19, 2, 2}, {20, 2, 2}, {21, 3, 3}, {30, 3, 3}};
  // Ten rows already bring a second block, although it stays empty, while twenty rows do not bring
  // a third; the twenty-first does.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Chain chain;
    EXPECT_EQ(sysParamLoadCsvDataFile(write("b.csv", rows(c.rows)).c_str(), chain.first()), c.result);
    EXPECT_EQ(chain.length(), c.blocks);
    // Without rows there is no last row to look at. Otherwise its second field shows that the end
    // of the file arrived in the right block.
    if (c.rows) {
      EXPECT_EQ(chain.field(c.rows - 1, 1), "2");
    }
  }
}

TEST_F(ParamCsv, TheLastBlockNumberEndsTheLoad) {
  // The first block already has the highest number. Of the fifteen rows ten find a place; the
  // others would need a block that may not be made, and the load ends with that number and no
  // error.
  Chain chain(kRkParamCsvLastBlock);
  EXPECT_EQ(sysParamLoadCsvDataFile(write("n.csv", rows(15)).c_str(), chain.first()), kRkParamCsvLastBlock);
  EXPECT_EQ(chain.length(), 1) << "no block beyond the highest number";
}

TEST_F(ParamCsv, MemoryOutWhileGrowingKeepsTheRowsRead) {
  std::string file = write("m.csv", rows(15));
  // Every value is checked by running it as a script, which takes memory
  // too: let allocations fail from ever later points on until the first
  // block is whole and only the next one cannot be had.
  bool seen = false;
  for (long n = 0; n < 20000 && !seen; ++n) {
    Chain chain;
    int16_t result;
    {
      // The chain is made before the limit begins, and the limit ends with this scope, so only the
      // load itself runs short of memory.
      dbtest::FailAllocationsAfter fail(n);
      result = sysParamLoadCsvDataFile(file.c_str(), chain.first());
    }
    // Any answer but -1 means that n allocations were enough for the whole file; larger values of
    // n would show nothing new.
    if (result != -1) break;  // enough memory for the whole file
    EXPECT_EQ(chain.length(), 1) << n;
    // The first field of row 9 is filled only once the first block is complete. Failures before
    // that point come from checking a value, not from growing the chain.
    seen = chain.field(9, 0) == "1";
  }
  EXPECT_TRUE(seen) << "a load that ran out of memory for its second block keeps the first one's rows";
}

TEST_F(ParamCsv, RefusedNamesAndFiles) {
  Chain chain;
  // This value is looked at again at the end, to show that none of the refused loads wrote into
  // the table.
  chain.set(0, 0, "8");
  // The contents would be a proper row, so the refusal can only come from the extension.
  std::string txt = write("table.txt", "1\r\n");
  EXPECT_EQ(sysParamLoadCsvDataFile(txt.c_str(), chain.first()), -1);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_NE(rk::shownBoxes()[0].text.find(rkSjis("はCSVデータファイルではありません。")), std::string::npos);
  std::string upper = txt;
  // toupper is defined only for values of an unsigned char; the cast keeps bytes above 127 from
  // arriving as negative numbers.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // rfind with position 0 finds the text only at the very beginning: the message has to start with
  // the name.
  EXPECT_EQ(rk::shownBoxes()[0].text.rfind(upper, 0), 0u) << "the capitalised name is shown";
  EXPECT_EQ(rk::shownBoxes()[0].style & 0xF0, 0x30u) << "exclamation";

  rk::clearShownBoxes();
  // The extension in capitals is accepted: the load gets as far as opening the file and reports
  // that failure, not a wrong kind of file.
  std::string missing = path("missing.CSV");
  EXPECT_EQ(sysParamLoadCsvDataFile(missing.c_str(), chain.first()), -1);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(shown(0), missing + rkSjis("\n\nのオープンに失敗しました。"));

  rk::clearShownBoxes();
  EXPECT_EQ(sysParamLoadCsvDataFile(write("x.csv", "1\r\n").c_str(), nullptr), -1);
  // Three hundred letters exceed the 260 characters of a Windows path.
  std::string longName = path(std::string(300, 'a') + ".csv");
  EXPECT_EQ(sysParamLoadCsvDataFile(longName.c_str(), chain.first()), -1);
  EXPECT_EQ(chain.field(0, 0), "8") << "the table is unchanged";
}

// ---------------------------------------------------------------- save
TEST_F(ParamCsv, SavePadsEveryRowToTheWidestAndStopsAfterTheData) {
  Chain chain;
  // Column 4 in row 2 is the widest, so each row is written with five fields. The entry in row 13
  // lies in the second block and sets the end: fourteen rows are written, not twenty.
  chain.set(0, 0, "1");
  chain.set(2, 4, "2.5");
  chain.set(13, 1, "?");
  ASSERT_EQ(sysParamCsvDataFile(path("s.csv").c_str(), chain.first()), 1);
  std::string expected = "1,?,?,?,?\r\n?,?,?,?,?\r\n?,?,?,?,2.5\r\n";
  for (int r = 3; r < 13; ++r) expected += "?,?,?,?,?\r\n";
  expected += "?,?,?,?,?\r\n";  // row 13 holds "?" in column 1, written as it stands
  EXPECT_EQ(read("s.csv"), expected);
  EXPECT_FALSE(fs::exists(dir_ / "saveprm.tmp")) << "the temporary file became the target";

  Chain back;
  // Fourteen rows need the second block, hence 2. The padding comes back as question marks, which
  // a load keeps as a value, so saving once more gives the same bytes.
  ASSERT_EQ(sysParamLoadCsvDataFile(path("s.csv").c_str(), back.first()), 2);
  EXPECT_EQ(back.field(0, 0), "1");
  EXPECT_EQ(back.field(2, 4), "2.5");
  EXPECT_EQ(back.field(1, 0), "?");
  ASSERT_EQ(sysParamCsvDataFile(path("again.csv").c_str(), back.first()), 1);
  EXPECT_EQ(read("again.csv"), expected) << "a reloaded table saves the same";
}

TEST_F(ParamCsv, AnEmptyTableWritesEveryRowOfEveryBlock) {
  Chain chain;
  // Setting a field of row 15 is only a means to get the second block; its text is removed again
  // at once. Without data there is no last row to stop at, and all twenty rows are written with a
  // single field.
  chain.set(15, 0, "x");
  chain.block(1)->rows[5][0][0] = '\0';  // two blocks, no data
  ASSERT_EQ(sysParamCsvDataFile(path("e.csv").c_str(), chain.first()), 1);
  EXPECT_EQ(read("e.csv"), rows(20, "?\r\n"));
}

TEST_F(ParamCsv, SavingReplacesTheTarget) {
  // The old contents are longer than the new ones, so any rest of them would show.
  std::string target = write("r.csv", "old contents");
  Chain chain;
  chain.set(0, 0, "3");
  ASSERT_EQ(sysParamCsvDataFile(target.c_str(), chain.first()), 1);
  EXPECT_EQ(read("r.csv"), "3\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "saveprm.tmp"));
}

// The temporary file lies in the target's folder: a root or an empty
// folder text takes the name at once, any other folder with a backslash.
// The place shows in the message when the file cannot be made there.
TEST_F(ParamCsv, TheTemporaryFileLiesInTheTargetsFolder) {
  Chain chain;
  // No temporary file can be made at these places, so each save fails and its message names the
  // path that was put together.
  struct Case {
    const char* target;
    const char* temporary;
  } cases[] = {{"Q:\\table.csv", "Q:\\saveprm.tmp"}, {"Q:\\data\\table.csv", "Q:\\data\\saveprm.tmp"},
               {"nosuchfolder\\table.csv", "nosuchfolder\\saveprm.tmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    rk::clearShownBoxes();
    EXPECT_EQ(sysParamCsvDataFile(c.target, chain.first()), 0);
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_EQ(shown(0), std::string(c.temporary) + rkSjis("\n\nのオープンに失敗しました。"));
  }
  fs::create_directories(dir_ / "sub");
  ASSERT_EQ(sysParamCsvDataFile(path("sub/t.csv").c_str(), chain.first()), 1);
  EXPECT_TRUE(fs::exists(dir_ / "sub" / "t.csv"));
  // This name would come about if the folder and the file name were joined without the separator.
  EXPECT_FALSE(fs::exists(dir_ / "subsaveprm.tmp")) << "no temporary file beside the folder";
}

// A rename that fails (another program holds the target) leaves the target
// as it was and keeps the written table in the temporary file.
TEST_F(ParamCsv, AFailingRenameKeepsBothFiles) {
  std::string target = write("locked.csv", "1,2\r\n");
  // While this handle is open others may not write to the target, so the table can still be
  // written to the temporary file but not take the target's place.
  int32_t lock = OpenFile32(target.c_str(), OF_SHARE_DENY_WRITE);
  ASSERT_NE(lock, HFILE_ERROR);
  Chain chain;
  chain.set(0, 0, "9");
  EXPECT_EQ(sysParamCsvDataFile(target.c_str(), chain.first()), 0);
  // The handle is given back before the files are read. It comes as a 32-bit value and is widened
  // through intptr_t to the size of a pointer.
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(lock)));
  EXPECT_EQ(read("locked.csv"), "1,2\r\n") << "the target is untouched";
  EXPECT_EQ(read("saveprm.tmp"), "9\r\n") << "the written table is kept";
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(shown(0), rkSjis("書き込みに失敗しました。"));
}

TEST_F(ParamCsv, SaveRefusals) {
  Chain chain;
  EXPECT_EQ(sysParamCsvDataFile(path("n.csv").c_str(), nullptr), 0);
  EXPECT_EQ(sysParamCsvDataFile(nullptr, chain.first()), 0);
  EXPECT_EQ(sysParamCsvDataFile(path(std::string(300, 'b') + ".csv").c_str(), chain.first()), 0);
  // A missing table, a missing name and a name that is too long are turned down without a message,
  // unlike the failures to open or to rename.
  EXPECT_TRUE(rk::shownBoxes().empty());
}

}  // namespace
