// Property data files: what a load reads, skips and clears, the counting
// that decides whether all properties fit (and the question when they do
// not), the refusals with their messages, the exact bytes a save writes,
// the round trip, the temporary file's place, and that a save that cannot
// replace the target leaves it whole and no temporary file behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../RkDB32/db_test_util.h"
#include "RkEnti32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkWin.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

using Props = std::vector<std::pair<std::string, std::string>>;

// Gives each test its own folder for property files. Paths handed to the library go through
// path(), while the fixture's own streams open the files in dir_ directly.
class PropertyData : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dir_ = rktest::makeTempDir("property_data");
  }
  std::string path(const std::string& name) const { return rk::enginePath((dir_ / name).string()); }
  // Binary mode keeps CR, LF and end-of-file bytes exactly as given. The stream is a temporary
  // that closes at the end of its statement, so the file is complete before its path is returned.
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return path(name);
  }
  // A file that cannot be opened reads as an empty string.
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Loads the bytes into `slots` slots; the result and the records loaded.
  std::pair<uint16_t, Props> load(const std::string& bytes, uint16_t slots = 8) {
    // Every slot starts with "old" in both fields, so a test can tell a slot that was cleared from
    // one that the load did not touch.
    records_.assign(slots, PropDataRec{});
    for (PropDataRec& r : records_) {
      std::strcpy(r.name, "old");
      std::strcpy(r.value, "old");
    }
    uint16_t n = sysProptLoadDataFile(write("in.pdf", bytes).c_str(), records_.data(), slots);
    Props out;
    // The failure value shares the return type with the count, so it must be ruled out before n is
    // used as a loop limit.
    for (uint16_t i = 0; n != kRkPropLoadFailed && i < n; ++i) out.emplace_back(records_[i].name, records_[i].value);
    return {n, out};
  }
  // Looks at the first byte of each field, which is enough to show that both strings are empty.
  bool restCleared(uint16_t from) const {
    for (size_t i = from; i < records_.size(); ++i)
      if (records_[i].name[0] || records_[i].value[0]) return false;
    return true;
  }
  // Drops one line feed at the end of the text. Asking for a box that was not shown throws through
  // at() instead of reading past the list.
  static std::string shown(size_t i) {
    std::string t = rk::shownBoxes().at(i).text;
    if (!t.empty() && t.back() == '\n') t.pop_back();
    return t;
  }
  // Zeroes each record before copying, so no stray bytes follow the strings. strcpy does not check
  // sizes: names and values must fit with their terminator, and the tests stay within 16 and 64
  // bytes.
  static std::vector<PropDataRec> records(const Props& props) {
    std::vector<PropDataRec> out(props.size());
    for (size_t i = 0; i < props.size(); ++i) {
      std::memset(&out[i], 0, sizeof out[i]);
      std::strcpy(out[i].name, props[i].first.c_str());
      std::strcpy(out[i].value, props[i].second.c_str());
    }
    return out;
  }
  fs::path dir_;
  // Kept after a load so that tests can inspect slots beyond the returned count or pass the loaded
  // records straight to a save.
  std::vector<PropDataRec> records_;
};

// ---------------------------------------------------------------- load
TEST_F(PropertyData, WhatALoadReads) {
  // The longest lengths a load accepts; one byte more of either is refused in the next test.
  const std::string sixteen(16, 'n'), sixtyFour(64, 'v');
  // Empty lines count by position: before a name they are skipped, after a name they are its empty
  // value. Texts with zero bytes need an explicit length, since the string would otherwise end at
  // the first one. The first "\x1a" is a separate literal because the hex escape would swallow the
  // following "a".
  struct Case {
    const char* why;
    std::string file;
    Props props;
  } cases[] = {
      {"pairs of lines", "a\r\n1\r\nb\r\n2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"an empty value line", "a\r\n\r\nb\r\n2\r\n", {{"a", ""}, {"b", "2"}}},
      {"empty lines before a name are skipped", "\r\n\r\na\r\n1\r\n\r\nb\r\n2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"a last name without value", "a\r\n1\r\nb", {{"a", "1"}, {"b", ""}}},
      {"a last name with CR LF but no value", "a\r\n1\r\nb\r\n", {{"a", "1"}, {"b", ""}}},
      {"a last value without CR LF", "a\r\n1", {{"a", "1"}}},
      {"a lone CR belongs to the line", "a\rb\r\nx\ry\r\n", {{"a\rb", "x\ry"}}},
      {"end-of-file marks are dropped", "\x1a" "a\x1a\r\n1\x1a\r\n\x1a", {{"a", "1"}}},
      {"an end-of-file mark between CR and LF", "a\r\x1a\n1\r\x1a\x1a\n", {{"a", "1"}}},
      {"the longest name and value", sixteen + "\r\n" + sixtyFour + "\r\n", {{sixteen, sixtyFour}}},
      {"double-byte text", rkSjis("名称\r\n値\r\n"), {{rkSjis("名称"), rkSjis("値")}}},
      {"a single tilde is a name", "~\r\n1\r\n", {{"~", "1"}}},
      {"an underscore and a tilde alone is a name", "_~\r\n1\r\n", {{"_~", "1"}}},
      {"a tilde name is skipped", "~a\r\n1\r\nb\r\n2\r\n", {{"b", "2"}}},
      {"an underscore-tilde name is skipped", "_~a\r\n1\r\nb\r\n2\r\n", {{"b", "2"}}},
      {"a skipped name may repeat a loaded one", "b\r\n1\r\n~b\r\n2\r\n~b\r\n3\r\n", {{"b", "1"}}},
      {"a zero byte ends the text", std::string("a\0z\r\n1\0z\r\n", 10), {{"a", "1"}}},
      {"a name starting with a zero byte takes no slot", std::string("\0a\r\n1\r\nb\r\n2\r\n", 13), {{"b", "2"}}},
      {"only empty lines", "\r\n\r\n\r\n", {}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rk::clearShownBoxes();
    auto [n, props] = load(c.file);
    EXPECT_EQ(n, c.props.size());
    EXPECT_EQ(props, c.props);
    EXPECT_TRUE(restCleared(n)) << "the slots behind are cleared";
    EXPECT_TRUE(rk::shownBoxes().empty());
  }
}

TEST_F(PropertyData, RefusedFiles) {
  const std::string seventeen(17, 'n'), sixtyFive(65, 'v');
  const std::string duplicate = rkSjis("プロパティ名称に同名の値が設定されています。");
  const std::string tooLong = rkSjis("プロパティ名称文字列が長すぎます。");
  // In the case about letter case, "a" and "A" load side by side and it is the second "A" that is
  // refused.
  struct Case {
    const char* why;
    std::string file;
    std::string message;
  } cases[] = {
      {"a repeated name", "a\r\n1\r\nb\r\n2\r\na\r\n3\r\n", duplicate},
      {"names differ by case only when their bytes do", "a\r\n1\r\nA\r\n2\r\nA\r\n3\r\n", duplicate},
      {"a name of 17 bytes", seventeen + "\r\n1\r\n", tooLong},
      {"a value of 65 bytes", "a\r\n" + sixtyFive + "\r\n", tooLong},
      {"a line over the line buffer", "a\r\n" + std::string(300, 'v') + "\r\n", tooLong},
      {"a last name over 16 bytes", "a\r\n1\r\n" + seventeen, tooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rk::clearShownBoxes();
    EXPECT_EQ(load(c.file).first, kRkPropLoadFailed);
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_EQ(dbtest::withoutLineFeeds(shown(0)), c.message);
    // The mask picks the icon bits of the message box style, where 0x30 is the exclamation mark.
    EXPECT_EQ(rk::shownBoxes()[0].style & 0xF0, 0x30u) << "exclamation";
  }
}

TEST_F(PropertyData, RefusedPaths) {
  PropDataRec r[2];
  // The contents would load without complaint, so the refusal rests on the file name alone.
  std::string txt = write("list.txt", "a\r\n1\r\n");
  EXPECT_EQ(sysProptLoadDataFile(txt.c_str(), r, 2), kRkPropLoadFailed);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_NE(rk::shownBoxes()[0].text.find(rkSjis("はプロパティデータファイルではありません。")), std::string::npos);

  rk::clearShownBoxes();
  std::string missing = path("missing.PDF");
  EXPECT_EQ(sysProptLoadDataFile(missing.c_str(), r, 2), kRkPropLoadFailed);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(shown(0), missing + rkSjis("\n\nのオープンに失敗しました。"));

  rk::clearShownBoxes();
  EXPECT_EQ(sysProptLoadDataFile(write("lower.pdf", "a\r\n1\r\n").c_str(), r, 2), 1) << "lower case is accepted";
  EXPECT_EQ(sysProptLoadDataFile(write("x.PDF.bak", "a\r\n1\r\n").c_str(), r, 2), 1)
      << "the extension may stand anywhere in the path";
  EXPECT_EQ(sysProptLoadDataFile(path(std::string(300, 'a') + ".pdf").c_str(), r, 2), kRkPropLoadFailed);
  EXPECT_EQ(sysProptLoadDataFile(nullptr, r, 2), kRkPropLoadFailed);
}

// Ten properties for eight slots: Yes loads eight, No loads nothing. The
// count takes skipped entries too, and an empty value line.
TEST_F(PropertyData, MorePropertiesThanSlotsAsks) {
  std::string ten;
  // Property 4 has an empty value line. It must still count as half a pair, or the total would
  // fall short of ten.
  for (int i = 0; i < 10; ++i) ten += "p" + std::to_string(i) + "\r\n" + (i == 4 ? "" : "v") + "\r\n";
  struct Case {
    int answer;
    uint16_t result;
  } cases[] = {{IDYES, 8}, {IDNO, kRkPropLoadFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    rk::clearShownBoxes();
    // The responder captures by reference, so it must be removed before this test's locals go
    // away, which happens after the loop.
    rk::setBoxResponder([&](const rk::ShownBox&) { return c.answer; });
    auto [n, props] = load(ten, 8);
    EXPECT_EQ(n, c.result);
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_EQ(dbtest::withoutLineFeeds(shown(0)),
              rkSjis("ファイルのプロパティデータは全ては格納できません。最大数だけ読み込みますか？"));
    // 36 is 0x24: the question icon (0x20) with Yes and No buttons (0x04).
    EXPECT_EQ(rk::shownBoxes()[0].style, 36u);
    if (c.answer == IDYES) {
      // Eight slots take p0 to p7, so the last one loaded is p7.
      EXPECT_EQ(props.back(), (std::pair<std::string, std::string>{"p7", "v"}));
    } else {
      // Answering No leaves the slots as they were, without even clearing them, unlike a load that
      // succeeds.
      EXPECT_STREQ(records_[0].name, "old") << "nothing is loaded";
    }
  }
  rk::setBoxResponder({});
  rk::clearShownBoxes();
  EXPECT_EQ(load(ten, 10).first, 10);
  EXPECT_TRUE(rk::shownBoxes().empty());
  // Three entries for two slots raise the question although "~a" would take no slot. The limit
  // then counts entries read: "~a" and "b" are read, "b" is loaded and "c" is not reached.
  EXPECT_EQ(load("~a\r\n1\r\nb\r\n2\r\nc\r\n3\r\n", 2).first, 1) << "Yes: two records read, one of them skipped";
  EXPECT_EQ(rk::shownBoxes().size(), 1u);
}

// ---------------------------------------------------------------- save
TEST_F(PropertyData, SaveWritesExactlyAndReadsBack) {
  // Combines an empty value, double-byte text and the longest name and value, so the round trip
  // covers the limits of the format.
  const Props props = {{"a", "1"}, {"empty", ""}, {rkSjis("名称"), rkSjis("部品")}, {std::string(16, 'n'), std::string(64, 'v')}};
  std::vector<PropDataRec> in = records(props);
  ASSERT_EQ(sysProptSaveDataFile(path("s.pdf").c_str(), in.data(), static_cast<uint16_t>(in.size())), 1);
  std::string expected = std::string("a\r\n1\r\nempty\r\n\r\n") + rkSjis("名称\r\n部品\r\n") + std::string(16, 'n') + "\r\n" +
                         std::string(64, 'v') + "\r\n";
  EXPECT_EQ(read("s.pdf"), expected);
  EXPECT_FALSE(fs::exists(dir_ / "saveprop.tmp"));

  auto [n, back] = load(read("s.pdf"));
  EXPECT_EQ(back, props);
  // Saves the records just as the load left them, which shows that loading loses nothing the file
  // needs.
  ASSERT_EQ(sysProptSaveDataFile(path("again.pdf").c_str(), records_.data(), n), 1);
  EXPECT_EQ(read("again.pdf"), expected) << "byte-identical when written again";

  // A count of 0 is a valid save that produces an empty file, not a refusal.
  ASSERT_EQ(sysProptSaveDataFile(path("none.pdf").c_str(), in.data(), 0), 1);
  EXPECT_EQ(read("none.pdf"), "");
}

TEST_F(PropertyData, SavingReplacesTheTarget) {
  // The old contents are longer than the new ones (15 bytes against 6), so a save that overwrote
  // without replacing would leave a visible tail.
  std::string target = write("r.pdf", "old\r\ncontents\r\n");
  std::vector<PropDataRec> in = records({{"n", "v"}});
  ASSERT_EQ(sysProptSaveDataFile(target.c_str(), in.data(), 1), 1);
  EXPECT_EQ(read("r.pdf"), "n\r\nv\r\n");
}

// A record with an empty name ends the save without a message: it fails,
// the target stays and the temporary file goes.
TEST_F(PropertyData, AnEmptyNameEndsTheSaveSilently) {
  write("t.pdf", "old\r\n\r\n");
  // The bad record stands between two good ones: the save has already passed "a" when it stops,
  // and still none of it may reach the target.
  std::vector<PropDataRec> in = records({{"a", "1"}, {"", "x"}, {"c", "3"}});
  EXPECT_EQ(sysProptSaveDataFile(path("t.pdf").c_str(), in.data(), 3), 0);
  EXPECT_TRUE(rk::shownBoxes().empty());
  EXPECT_EQ(read("t.pdf"), "old\r\n\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "saveprop.tmp"));
}

// The temporary file lies in the target's folder: a drive root takes the
// name at once, any other folder with a backslash.
TEST_F(PropertyData, TheTemporaryFileLiesInTheTargetsFolder) {
  std::vector<PropDataRec> in = records({{"a", "1"}});
  // These folders are expected not to exist, so opening the temporary file fails and the message
  // reveals the path that was built. That makes the folder rule visible without writing to a drive
  // root.
  struct Case {
    const char* target;
    const char* temporary;
  } cases[] = {{"Q:\\props.pdf", "Q:\\saveprop.tmp"},
               {"Q:\\data\\props.pdf", "Q:\\data\\saveprop.tmp"},
               {"ab\\props.pdf", "ab\\saveprop.tmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    rk::clearShownBoxes();
    EXPECT_EQ(sysProptSaveDataFile(c.target, in.data(), 1), 0);
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_EQ(shown(0), std::string(c.temporary) + rkSjis("\n\nのオープンに失敗しました。"));
  }
}

// A rename that fails (the target is held open by another program) leaves
// the target whole and removes the temporary file.
TEST_F(PropertyData, AFailingRenameLeavesTheTargetWhole) {
  std::string target = write("locked.pdf", "a\r\n1\r\n");
  // The open handle keeps the target from being replaced, while the temporary file beside it can
  // still be written. The failure therefore comes at the last step of the save.
  int32_t lock = OpenFile32(target.c_str(), OF_SHARE_DENY_WRITE);
  ASSERT_NE(lock, HFILE_ERROR);
  std::vector<PropDataRec> in = records({{"b", "2"}});
  EXPECT_EQ(sysProptSaveDataFile(target.c_str(), in.data(), 1), 0);
  // OpenFile32 returns a 32-bit value, widened through intptr_t before it becomes a handle. It is
  // closed before the file is read back and must not outlive the test, or the folder could not be
  // cleaned up.
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(lock)));
  EXPECT_EQ(read("locked.pdf"), "a\r\n1\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "saveprop.tmp"));
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(shown(0), rkSjis("書き込みに失敗しました。"));
}

// Null arguments and an overlong path are refused with 0 and without a message box, so the caller
// learns of them from the result alone.
TEST_F(PropertyData, SaveRefusals) {
  std::vector<PropDataRec> in = records({{"a", "1"}});
  EXPECT_EQ(sysProptSaveDataFile(nullptr, in.data(), 1), 0);
  EXPECT_EQ(sysProptSaveDataFile(path("n.pdf").c_str(), nullptr, 1), 0);
  EXPECT_EQ(sysProptSaveDataFile(path(std::string(300, 'b') + ".pdf").c_str(), in.data(), 1), 0);
  EXPECT_TRUE(rk::shownBoxes().empty());
}

}  // namespace
