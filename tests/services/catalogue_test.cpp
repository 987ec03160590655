// The message catalogue: every id of the catalogue has its text and no
// other id has one, quoted texts stand as written, texts are lent cut to
// the caller's buffer, and catalogue texts reach the status line.
#include <string>
#include <utility>
#include <vector>

#include "RkPlatform.h"
#include "services_fixture.h"

namespace {

using srvctest::ServicesTest;

// The ids of the whole catalogue, as ranges.
const std::vector<std::pair<int, int>> kCatalogueIds = {
    {101, 133},     {159, 159},     {201, 205},     {214, 214},     {301, 301},     {401, 401},
    {421, 421},     {501, 532},     {601, 606},     {1111, 1111},   {1121, 1125},   {1301, 1302},
    {2001, 2005},   {2010, 2015},   {10000, 10003}, {10100, 10101}, {10200, 10213}, {10300, 10301},
    {10400, 10405}, {10500, 10500}, {10600, 10601}, {10700, 10702}, {10800, 10831}, {10900, 10900},
    {11000, 11003}, {11101, 11108}, {11201, 11203}, {11301, 11301}, {11401, 11403}, {11500, 11504},
    {11600, 11602}, {11700, 11701}, {11800, 11805}, {11901, 11915}, {12001, 12004}, {12101, 12102},
    {12201, 12202}, {12301, 12302}, {12401, 12401}, {12501, 12561}, {12601, 12620}, {12701, 12706},
    {12800, 12801}, {12901, 12901}, {13001, 13003}, {13101, 13105}, {13110, 13111}, {13201, 13203},
    {13301, 13303}, {13401, 13402}, {13500, 13501}, {13600, 13601}, {13701, 13701}, {13901, 13904},
    {14001, 14007}, {14101, 14104}, {14201, 14202}, {14301, 14302}, {14401, 14404}, {14501, 14501},
    {14601, 14603}, {14701, 14702}, {14800, 14801}, {14900, 14900}, {15000, 15004},
};

// A linear scan is enough here, and both ends of a range count: {159, 159} holds exactly one id,
// while 134 falls between the first two ranges and is reported as outside.
bool inCatalogue(int id) {
  for (auto [first, last] : kCatalogueIds) {
    if (id >= first && id <= last) return true;
  }
  return false;
}

std::string textOf(uint16_t id) {
  // The buffer starts empty and any result of 0 or less becomes an empty string, so a caller
  // cannot tell a missing id from an id with an empty text; the test below counts both as having
  // none.
  char buffer[600] = "";
  int n = sysMsgLoadStringResource(id, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

TEST(Catalogue, HoldsATextForEveryIdOfTheCatalogueAndNoOther) {
  int count = 0;
  // The scan runs past the last range, which ends at 15004, so stray texts just above the
  // catalogue are caught too. Id 0 is not asked.
  for (int id = 1; id <= 16000; ++id) {
    bool has = !textOf(static_cast<uint16_t>(id)).empty();
    // A mismatch is recorded without stopping the loop, so one run lists each wrong id.
    if (has != inCatalogue(id)) ADD_FAILURE() << "id " << id << (has ? " has a text" : " has none");
    count += has ? 1 : 0;
  }
  // The lengths of the ranges add up to 378, so a new text needs both its range and this total
  // changed.
  EXPECT_EQ(count, 378);
}

TEST(Catalogue, QuotedTextsStandAsWritten) {
  struct Case {
    uint16_t id;
    const char* utf8;
  };
  const Case cases[] = {
      {101, "色1"},
      {133, "用紙枠種"},
      {1111, "Rakfel"},
      {1302, "ﾕｰｻﾞｰ1"},
      {2010, "%d番目の要素を書出し中"},
      {10000, "T-Vorn Larchet [注意]"},
      {10002, "T-Vorn Larchet [致命的エラー]"},
      {10003, "T-Vorn Larchet"},
      {10200, "指定されたドキュメントファイルが存在しませんので、新しいドキュメントを作成します。"},
      {10801, "指定されたファイルは他のシステムが使用中です\n変更禁止でオープンしますか?"},
      {11002, "メモリが足りません。"},
      {11105, " で読み取りエラーが発生しました。"},
      {12539, "%s\nこのファイルはすでに存在します。\n\n上書きしますか?"},
      {13001, "数値の入力範囲は %s ≦ x ≦ %s です。"},
      {13002, "数値の入力範囲は %s ＜ x ＜ %s です。"},
      {15000, "金型寸法を整列します。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The expected texts are UTF-8 in the source and go through rkSjis before the comparison,
    // which is then byte for byte.
    EXPECT_EQ(textOf(c.id), rkSjis(c.utf8));
  }
}

TEST(Catalogue, LendsTextsCutToTheBufferWithoutSplittingACharacter) {
  std::string full = textOf(11002);  // 10 double-byte characters
  ASSERT_EQ(full.size(), 20u);
  char buffer[8];
  // One of the 8 bytes is for the ending zero. The 7 left would hold three characters and half of
  // the fourth, so only 6 bytes are lent.
  EXPECT_EQ(sysMsgLoadStringResource(11002, buffer, 8), 6);  // 7 bytes would split the fourth
  EXPECT_EQ(std::string(buffer), full.substr(0, 6));
  EXPECT_EQ(sysMsgLoadStringResource(11002, buffer, 0), 0);
  EXPECT_EQ(sysMsgLoadStringResource(11002, nullptr, 8), 0);
  // Id 9999 lies in the gap between 2015 and 10000.
  EXPECT_EQ(sysMsgLoadStringResource(9999, buffer, 8), 0);
}

class StatusLine : public ServicesTest {};

TEST_F(StatusLine, ShowsCatalogueTextsAndReadyTexts) {
  HWND bar = GetDlgItem(frame_, 1120);
  ASSERT_NE(bar, nullptr);
  char shown[300] = "";
  EXPECT_EQ(sysMsgOutputStatusFromId(9999), 0);
  EXPECT_EQ(sysMsgOutputStatusFromId(2011), 1);
  GetWindowTextA(bar, shown, sizeof shown);
  // The text is shown with its %d unfilled: showing by id does no formatting.
  EXPECT_STREQ(shown, rkSjis("合計%d個の要素を書出しました"));
  EXPECT_EQ(tvsMsgOutputStatusFromString("ready"), 1);
  GetWindowTextA(bar, shown, sizeof shown);
  EXPECT_STREQ(shown, "ready");
  EXPECT_EQ(tvsMsgOutputStatusFromString(nullptr), 0);
}

// A plain TEST, so no fixture sets up a frame before the call.
TEST(StatusLineWithoutFrame, ShowsNothing) { EXPECT_EQ(tvsMsgOutputStatusFromString("ready"), 0); }

}  // namespace
