// The DDE client of spreadsheet applications with a worksheet partner:
// cell and range names in both cell styles, the application chosen by its
// first three letters, the defaults and what the classes file says of the
// applications, the 32 conversations, transactions that give what the
// partner answered, numbers of ranges, advise data while the kernel is
// idle, the partner's end of a conversation, and starting an application.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dde_partner.h"
#include "rk_test_support.h"

namespace {

using ddetest::Partner;

// The three texts are compared by content and as one value, so a single expectation covers
// application, topic and command together.
struct Defaults {
  std::string application, topic, command;
  bool operator==(const Defaults&) const = default;
};

// Each buffer has exactly the size the exports name for that text and starts empty, so a text that
// was not written compares as "".
Defaults defaults() {
  char application[kDdeAppNameSize] = "", topic[kDdeTopicSize] = "", command[kDdeCommandSize] = "";
  tvsDdeGetDefaults(application, topic, command);
  return {application, topic, command};
}

// It stands in the namespace of Defaults so that the test library finds it by argument lookup and
// prints the three texts when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Defaults& d) {
  return o << "{" << d.application << ", " << d.topic << ", " << d.command << "}";
}

// The row and column are narrowed to 16 bits, so callers must stay within 0 to 65535. 64 bytes are
// ample: the longest name expected in these tests, R65535C65535:R131069C131069, has 27 characters.
std::string cellItem(int row, int column) {
  char buffer[64] = "";
  tvsDdeCellItem(static_cast<uint16_t>(row), static_cast<uint16_t>(column), buffer);
  return buffer;
}

std::string rangeItem(int row, int column, int rows, int columns) {
  char buffer[64] = "";
  tvsDdeCellRangeItem(static_cast<uint16_t>(row), static_cast<uint16_t>(column), static_cast<uint16_t>(rows),
                      static_cast<uint16_t>(columns), buffer);
  return buffer;
}

class DdeClient : public ddetest::DdeClassesTest {
 protected:
  // Gives the conversation's id, or 0 when none was made; the tests rely on 0 never being a valid
  // id.
  uint16_t open(const char* topic = "Book1") { return tvsDdeInitiate("Excel", topic); }
};

TEST_F(DdeClient, CellAndRangeNamesFollowTheApplicationsCellStyle) {
  struct Case {
    const char* application;
    int row, column, rows, columns;
    const char* name;
  };
  // The far corner is start + count - 1: from (3, 2) with 3x3 cells it is row 5, column 4. One
  // cell by one gives the plain cell name. The lettered style counts without a zero digit: 26 is
  // Z, 27 = 1*26 + 1 is AA, 702 = 26*26 + 26 is ZZ and 703 starts the three letters with AAA. The
  // last case crosses that border, since 25 + 3 - 1 = 27 makes Y run to AA.
  const Case cases[] = {
      {"Excel", 3, 2, 0, 0, "R3C2"},       {"Excel", 3, 2, 3, 3, "R3C2:R5C4"}, {"Excel", 3, 2, 1, 1, "R3C2"},
      {"Excel", 1, 1, 1, 2, "R1C1:R1C2"},  {"Excel", 3, 27, 0, 0, "R3C27"},    {"123W", 3, 2, 0, 0, "B3"},
      {"123W", 3, 2, 3, 3, "B3..D5"},      {"123W", 3, 2, 1, 1, "B3"},         {"123W", 1, 26, 0, 0, "Z1"},
      {"123W", 3, 27, 0, 0, "AA3"},        {"123W", 1, 52, 0, 0, "AZ1"},       {"123W", 1, 53, 0, 0, "BA1"},
      {"123W", 1, 702, 0, 0, "ZZ1"},       {"123W", 1, 703, 0, 0, "AAA1"},     {"123W", 2, 25, 1, 3, "Y2..AA2"},
  };
  for (const Case& c : cases) {
    // The cell style follows the default application, so it must be set before the name is made.
    // An empty topic or command leaves the stored one alone.
    tvsDdeSetDefaults(c.application, "", "");
    // A row count of 0 marks the cases for the single-cell call.
    std::string name = c.rows ? rangeItem(c.row, c.column, c.rows, c.columns) : cellItem(c.row, c.column);
    EXPECT_EQ(name, c.name) << c.application << " " << c.row << "," << c.column << " " << c.rows << "x" << c.columns;
  }
  EXPECT_EQ(tvsDdeCellItem(1, 1, nullptr), nullptr);
  EXPECT_EQ(tvsDdeCellRangeItem(1, 1, 2, 2, nullptr), nullptr);
}

TEST_F(DdeClient, NamesStayInsideTheBuffersTheExportsPromise) {
  for (const char* application : {"Excel", "123W"}) {
    tvsDdeSetDefaults(application, "", "");
    // Eight bytes beyond the promised size hold 'x'. The length check shows that the ending zero
    // lies inside the size, and the first guard byte shows that nothing was written just behind
    // it.
    char cell[kDdeCellNameSize + 8];
    std::memset(cell, 'x', sizeof cell);
    tvsDdeCellItem(65535, 65535, cell);
    EXPECT_LT(std::strlen(cell), static_cast<size_t>(kDdeCellNameSize)) << application;
    EXPECT_EQ(cell[kDdeCellNameSize], 'x') << application;
    char range[kDdeRangeNameSize + 8];
    std::memset(range, 'x', sizeof range);
    tvsDdeCellRangeItem(65535, 65535, 65535, 65535, range);
    EXPECT_LT(std::strlen(range), static_cast<size_t>(kDdeRangeNameSize)) << application;
    EXPECT_EQ(range[kDdeRangeNameSize], 'x') << application;
  }
  tvsDdeSetDefaults("Excel", "", "");
  // 65535 + 65535 - 1 = 131069 needs more than 16 bits; a corner computed in uint16_t would wrap
  // to 65533.
  EXPECT_EQ(rangeItem(65535, 65535, 65535, 65535), "R65535C65535:R131069C131069") << "the whole name fits";
}

TEST_F(DdeClient, TheApplicationIsChosenByItsFirstThreeLettersInAnyCase) {
  struct Case {
    const char* name;
    const char* cell;  // the name of cell (3, 2) afterwards
  };
  // The order of the cases matters, because a name that matches no application keeps the style of
  // the case before it: "Lotus" still gives B3 after "123w", and "ex" and "" still give R3C2 after
  // "eXcElSheet".
  const Case cases[] = {
      {"123W", "B3"}, {"EXCEL", "R3C2"}, {"123", "B3"}, {"exc", "R3C2"}, {"123w", "B3"},
      {"Lotus", "B3"}, {"eXcElSheet", "R3C2"}, {"ex", "R3C2"}, {"", "R3C2"},
  };
  for (const Case& c : cases) {
    tvsDdeSetDefaults(c.name, "", "");
    EXPECT_EQ(cellItem(3, 2), c.cell) << c.name;
    // An empty application name is stored as it is, unlike an empty topic or command, which
    // changes nothing.
    EXPECT_EQ(defaults().application, c.name) << "the name is the default application even without a row";
  }
}

TEST_F(DdeClient, FreshDefaultsWithoutRegisteredClasses) {
  EXPECT_EQ(tvsDdeIsFoundApps(), 0);
  // The calls below build on one another: each expectation depends on the topic and command left
  // by the earlier ones, so they cannot be reordered.
  EXPECT_EQ(defaults(), (Defaults{"Excel", "Book1", ""}));
  tvsDdeSetDefaults("Excel", "Sales", "");
  EXPECT_EQ(defaults(), (Defaults{"Excel", "Sales", ""})) << "no start command to take the worksheet";
  // The command comes without a topic here, so the stored "Sales" stays the topic and is not
  // appended to the command.
  tvsDdeSetDefaults("Excel", "", "c:\\tools\\sheet.exe");
  EXPECT_EQ(defaults(), (Defaults{"Excel", "Sales", "c:\\tools\\sheet.exe"}));
  tvsDdeSetDefaults("Excel", "Plan", "");
  EXPECT_EQ(defaults(), (Defaults{"Excel", "Plan", "c:\\tools\\sheet.exe Plan"})) << "the worksheet is appended";
  // This command ends in a backslash and so names a folder. After the call with empty texts the
  // application name stands behind it, giving c:\excel\Excel.
  tvsDdeSetDefaults("Excel", "Book1", "c:\\excel\\");
  tvsDdeSetDefaults("Excel", "", "");
  EXPECT_EQ(defaults(), (Defaults{"Excel", "Book1", "c:\\excel\\Excel"})) << "a folder takes the name";
  tvsDdeSetDefaults("Excel", "Q3", "");
  EXPECT_EQ(defaults(), (Defaults{"Excel", "Q3", "c:\\excel\\Excel Q3"}));
  // The name of the new document is recognised in any case. The topic changes, but the command
  // keeps the " Q3" it got from the call before.
  tvsDdeSetDefaults("Excel", "BOOK1", "");
  EXPECT_EQ(defaults(), (Defaults{"Excel", "BOOK1", "c:\\excel\\Excel Q3"})) << "the new document is not appended";
}

TEST_F(DdeClient, TheClassesFileGivesTheApplicationsTheirCommands) {
  // The server entry alone is enough to find the application and gives its start command; the
  // open-document entry beside it does not show in the defaults.
  restartWithClasses(
      "[ExcelWorksheet\\protocol\\StdFileEditing\\server]\n@=C:\\prog\\sheet.exe\n"
      "[ExcelWorksheet\\shell\\open\\ddeexec]\n@=[open(\"%1\")]\n");
  EXPECT_EQ(tvsDdeIsFoundApps(), 1);
  EXPECT_EQ(defaults(), (Defaults{"Excel", "Book1", "C:\\prog\\sheet.exe"}));
  restartWithClasses(
      "[ExcelWorksheet\\shell\\open\\command]\n@=C:\\prog\\sheet.exe /e\n"
      "[123Worksheet\\shell\\open\\command]\n@=C:\\lotus\\123w.exe\n");
  // Two applications are registered now and the answer is still 1, so it tells whether something
  // was found and not how many.
  EXPECT_EQ(tvsDdeIsFoundApps(), 1);
  EXPECT_EQ(defaults(), (Defaults{"123W", rkSjis("新規ファイル"), "C:\\lotus\\123w.exe"})) << "the last row found";
  // Naming an application brings back the command found for it, although the other one had become
  // the default.
  tvsDdeSetDefaults("Excel", "", "");
  EXPECT_EQ(defaults().command, "C:\\prog\\sheet.exe /e");
  restartWithClasses("[ExcelWorksheet\\shell\\open\\ddeexec]\n@=[open(\"%1\")]\n");
  EXPECT_EQ(tvsDdeIsFoundApps(), 0) << "an open-document command alone finds nothing";
  // 300 characters do not fit the command field. A registered command is then dropped as a whole,
  // whereas a command passed to tvsDdeSetDefaults is cut to fit.
  restartWithClasses("[ExcelWorksheet\\shell\\open\\command]\n@=" + std::string(300, 'x') + "\n");
  EXPECT_EQ(tvsDdeIsFoundApps(), 0) << "a command longer than the field is not taken";
}

TEST_F(DdeClient, TheDefaultsNeverPassTheirBuffers) {
  std::string longName(300, 'w');
  // The name begins with "Exc" so that it still matches an application while being 303 characters
  // long; the three texts are all longer than their fields.
  tvsDdeSetDefaults(("Exc" + longName).c_str(), longName.c_str(), longName.c_str());
  char application[kDdeAppNameSize + 4], topic[kDdeTopicSize + 4], command[kDdeCommandSize + 4];
  std::memset(application, 'x', sizeof application);
  std::memset(topic, 'x', sizeof topic);
  std::memset(command, 'x', sizeof command);
  tvsDdeGetDefaults(application, topic, command);
  // A text that is too long is cut to one less than the field size, which leaves room for the
  // ending zero; the guard byte behind each field must stay 'x'.
  EXPECT_EQ(std::strlen(application), static_cast<size_t>(kDdeAppNameSize - 1));
  EXPECT_EQ(application[kDdeAppNameSize], 'x');
  EXPECT_EQ(std::strlen(topic), static_cast<size_t>(kDdeTopicSize - 1));
  EXPECT_EQ(topic[kDdeTopicSize], 'x');
  EXPECT_EQ(std::strlen(command), static_cast<size_t>(kDdeCommandSize - 1));
  EXPECT_EQ(command[kDdeCommandSize], 'x');
  // Null is accepted for each of the three buffers; returning at all is what is tested here.
  tvsDdeGetDefaults(nullptr, nullptr, nullptr);
}

TEST_F(DdeClient, ConversationsAreFoundByTheirNamesAndEnded) {
  uint16_t id = open();
  ASSERT_NE(id, 0);
  // The same names in another case give the id already open instead of a second conversation with
  // the same worksheet.
  EXPECT_EQ(tvsDdeInitiate("EXCEL", "book1"), id) << "the usable one of the names";
  EXPECT_EQ(tvsDdeFindConv("excel", "BOOK1"), id);
  EXPECT_EQ(tvsDdeFindConv("Excel", "Other"), 0);
  EXPECT_EQ(tvsDdeInitiate("Excel", "Other"), 0) << "the partner has no such worksheet";
  EXPECT_EQ(tvsDdeInitiate("Nothing", "Book1"), 0);
  EXPECT_EQ(tvsDdeSetParams(id, 7, nullptr), 1);
  EXPECT_EQ(tvsDdeSetParams(99, 7, nullptr), 0);
  EXPECT_EQ(tvsDdeTerminate(id), id);
  // The partner counts the end of the conversation only once the waiting messages have been
  // handled, so the pump must come before the check.
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(partner.disconnects, 1);
  // An ended id is refused like an unknown one, so ending a conversation twice does no harm to the
  // count of disconnects.
  EXPECT_EQ(tvsDdeTerminate(id), 0);
  EXPECT_EQ(tvsDdeFindConv("Excel", "Book1"), 0);
}

TEST_F(DdeClient, AThirtyThirdConversationIsRefusedWhileThirtyTwoAreOpen) {
  std::vector<uint16_t> ids;
  // The partner offers all 33 worksheets, so the refusal of S33 can only come from the limit; the
  // same name connects as soon as an id is free.
  for (int i = 1; i <= 33; ++i) partner.addTopic("S" + std::to_string(i));
  for (int i = 1; i <= 32; ++i) ids.push_back(open(("S" + std::to_string(i)).c_str()));
  // Ids are given out from 1 upward, which keeps 0 free to mean failure.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(ids[i], i + 1);
  EXPECT_EQ(open("S33"), 0);
  EXPECT_EQ(partner.disconnects, 0) << "no connection was made for it";
  EXPECT_EQ(tvsDdeTerminate(5), 5);
  EXPECT_EQ(open("S33"), 5) << "the lowest free id again";
  // S33 has taken id 5 again, so the table is full once more and even a worksheet the partner
  // knows is refused.
  EXPECT_EQ(open("Book1"), 0);
}

TEST_F(DdeClient, TransactionsGiveWhatThePartnerAnswered) {
  uint16_t id = open();
  ASSERT_NE(id, 0);
  // A notification function must be set first, because advising without one gives 0 whatever the
  // partner answers.
  EXPECT_EQ(tvsDdeSetParams(id, 0, [](uint16_t, const char*) { return 0; }), 1);
  using Answer = Partner::Answer;
  struct Case {
    Answer answer;
    int expected;
  };
  // A partner that stays silent gives the same 0 as one that refuses, so a caller cannot tell the
  // two apart from the result.
  const Case cases[] = {{Answer::kAck, 1}, {Answer::kRefuse, 0}, {Answer::kSilent, 0}};
  for (const Case& c : cases) {
    partner.pokeAnswer = partner.executeAnswer = partner.adviseAnswer = c.answer;
    EXPECT_EQ(tvsDdePoke(id, "R1C1", "5"), c.expected) << static_cast<int>(c.answer);
    EXPECT_EQ(tvsDdeExecute(id, "[Calc]"), c.expected) << static_cast<int>(c.answer);
    EXPECT_EQ(tvsDdeAdvise(id, "R2C2"), c.expected) << static_cast<int>(c.answer);
    EXPECT_EQ(tvsDdeUnAdvise(id, "R2C2"), c.expected) << static_cast<int>(c.answer);
  }
  // The first entries come from the acknowledged round; the partner notes the worksheet, then the
  // item and the data or command.
  EXPECT_EQ(partner.executes.front(), "Book1 [Calc]");
  EXPECT_EQ(partner.pokes.front(), "Book1 R1C1 5");
  EXPECT_EQ(tvsDdePoke(99, "R1C1", "5"), 0);
}

TEST_F(DdeClient, ARequestAnswersUntilItsDataIsFreed) {
  uint16_t id = open();
  ASSERT_NE(id, 0);
  partner.set(1, 1, "12");
  partner.set(1, 2, "ab");
  // The partner joins the cells of a row with a tab and ends the row with a carriage return and
  // line feed, so "12" and "ab" come back as "12\tab\r\n".
  const char* answer = tvsDdeRequest(id, "R1C1:R1C2");
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "12\tab\r\n");
  // The text is compared before this call, because the pointer from the request may be used only
  // until its data is freed.
  EXPECT_EQ(tvsDdeFreeData(id), 1);
  EXPECT_EQ(tvsDdeRequest(id, "Nonsense"), nullptr);
  partner.fixedAnswer = true;
  // The answer now carries no ending zero, so its length must come from the size of the data and
  // not from a search for the zero.
  partner.withoutZero = true;
  partner.fixedText = "7\t8";
  answer = tvsDdeRequest(id, "R1C1:R1C2");
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "7\t8") << "a text without its zero ends at the answer's end";
  partner.fixedText = "";
  EXPECT_EQ(tvsDdeRequest(id, "R1C1"), nullptr) << "an empty answer is none";
  EXPECT_EQ(tvsDdeRequest(99, "R1C1"), nullptr);
}

TEST_F(DdeClient, NumbersOfARangeAreReadCellByCellInRowOrder) {
  uint16_t id = open();
  ASSERT_NE(id, 0);
  partner.fixedAnswer = true;
  struct Case {
    std::string answer;
    int rows, columns;
    std::vector<double> values;
  };
  // The count returned is the smaller of the numbers present and rows times columns: three numbers
  // for 1x2 give 2, and two numbers for 2x2 also give 2. A cell that is no number reads as 0 and
  // still takes its place, so "x\t-2e1\n7" gives 0, -20 and 7. A line feed alone separates cells
  // as well as the pair does.
  const Case cases[] = {
      {"1.5\t2\r\n3\t4", 2, 2, {1.5, 2, 3, 4}},
      {"1.5\t2\r\n3\t4\r\n", 2, 2, {1.5, 2, 3, 4}},
      {"1\t2\t3", 1, 2, {1, 2}},
      {"1\t2", 2, 2, {1, 2}},
      {"x\t-2e1\n7", 1, 3, {0, -20, 7}},
      {"9", 1, 1, {9}},
  };
  for (const Case& c : cases) {
    partner.fixedText = c.answer;
    // The answers of 5, 3 and 1 characters go without a zero, the three of even length with one.
    partner.withoutZero = c.answer.size() % 2 == 1;  // some answers end without a zero
    double values[8] = {};
    uint16_t n = tvsDdeRequestReals(id, 2, 3, static_cast<uint16_t>(c.rows), static_cast<uint16_t>(c.columns), values);
    // The vector is built from the returned count, so a wrong count fails the comparison as surely
    // as a wrong value.
    EXPECT_EQ(std::vector<double>(values, values + n), c.values) << c.answer;
  }
  EXPECT_EQ(partner.requests.front(), "Book1 R2C3:R3C4");
  // The partner answers from its cells again, so that the numbers poked next can be read back.
  partner.fixedAnswer = false;
  const double poked[] = {1.5, 2, 3, 4};
  EXPECT_EQ(tvsDdePokeReals(id, 1, 1, 2, 2, poked), 4);
  // Numbers are written with six decimals, tabs between columns and a line end after each row, the
  // last one included. The third value lands in row 2, column 1, which shows the row order.
  EXPECT_EQ(partner.pokes.back(), "Book1 R1C1:R2C2 1.500000\t2.000000\r\n3.000000\t4.000000\r\n");
  EXPECT_EQ(partner.cell(2, 1), "3.000000");
  partner.pokeAnswer = Partner::Answer::kRefuse;
  EXPECT_EQ(tvsDdePokeReals(id, 1, 1, 2, 2, poked), 0);
}

// The notification is a plain function pointer that cannot carry state, so it records into this
// global list; a test that uses it must clear the list first.
std::vector<std::string> g_notified;
int recordNotification(uint16_t id, const char* item) {
  g_notified.push_back(std::to_string(id) + " " + item);
  return 1;
}

TEST_F(DdeClient, AdviseDataIsToldOnlyWhileTheKernelIsIdle) {
  g_notified.clear();
  uint16_t id = open();
  ASSERT_NE(id, 0);
  EXPECT_EQ(tvsDdeAdvise(id, "R1C1:R2C2"), 0) << "no notification to tell";
  ASSERT_EQ(tvsDdeSetParams(id, 0, recordNotification), 1);
  ASSERT_EQ(tvsDdeAdvise(id, "R1C1:R2C2"), 1);
  EXPECT_EQ(partner.advises.back(), "start Book1 R1C1:R2C2");
  // Cell (2, 2) lies in the advised range R1C1:R2C2. The notification names the advised range and
  // not the cell that changed.
  partner.edit(2, 2, "x");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(g_notified, std::vector<std::string>{std::to_string(id) + " R1C1:R2C2"});
  partner.edit(5, 5, "outside");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(g_notified.size(), 1u);
  HWND dialog = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, frame_, nullptr, nullptr, nullptr);
  // An open dialog on this stack is what makes the kernel count as busy. The handle is taken off
  // again before the window is destroyed, so the stack never holds a dead window.
  sysDlgPushWindowHandle(dialog);
  partner.edit(1, 1, "busy");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(g_notified.size(), 1u) << "not while a dialog is open";
  sysDlgPopWindowHandle();
  DestroyWindow(dialog);
  ASSERT_EQ(tvsDdeUnAdvise(id, "R1C1:R2C2"), 1);
  EXPECT_EQ(partner.advises.back(), "stop Book1 R1C1:R2C2");
  partner.edit(1, 1, "after");
  rk::wintest::pumpUntilIdle();
  // The count is still 1 here, so neither the edit after the stop nor the one made under the
  // dialog was told.
  EXPECT_EQ(g_notified.size(), 1u);
}

TEST_F(DdeClient, ThePartnersEndFreesTheRecord) {
  partner.addTopic("Sheet2");
  uint16_t first = open();
  uint16_t second = open("Sheet2");
  // The ids are asserted first because the last check, that a new conversation gets id 1 again,
  // means nothing unless 1 was in use.
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);
  partner.disconnectAll();
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(tvsDdeFindConv("Excel", "Book1"), 0);
  EXPECT_EQ(tvsDdeTerminate(first), 0) << "the record is gone";
  EXPECT_EQ(open(), 1) << "its id is free again";
}

TEST_F(DdeClient, AConversationWithoutAnApplicationNameIsKeptAfterThePartnersEnd) {
  uint16_t id = tvsDdeInitiate("", "Book1");
  ASSERT_EQ(id, 1) << "any service with the worksheet";
  partner.disconnectAll();
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(tvsDdeFindConv("", "Book1"), 0) << "no longer usable";
  EXPECT_EQ(tvsDdeTerminate(id), 0);
  // Unlike a conversation opened with an application name, this one still occupies id 1 after the
  // partner's end, so the next gets 2 although the old one can be neither found nor ended.
  EXPECT_EQ(open(), 2) << "the record still holds its id";
}

// The lines the start probe wrote, waiting for it at most a few seconds.
std::vector<std::string> probeLines(const std::filesystem::path& file) {
  // 500 rounds of 10 ms make 5 seconds at most. If the file never appears the list stays empty,
  // and the caller's comparison fails instead of hanging.
  for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(DdeClient, ProgramsStartFromTheirArgumentsWithoutAShell) {
  std::filesystem::path out = rktest::makeTempDir("dde_start") / "argv.txt";
  std::string probe = rk::enginePath(RK_DDE_START_PROBE);
  // The quotes keep "two words" together and are removed, while the semicolon is passed on as an
  // ordinary character, so no second command is started. The worksheet name follows as one last
  // argument despite its space.
  std::string command = "\"" + probe + "\" \"" + out.string() + "\" \"two words\" plain;rm x";
  ASSERT_EQ(tvsDdeAppStartup(command.c_str(), "Book 1.xls"), 1);
  EXPECT_EQ(probeLines(out), (std::vector<std::string>{"two words", "plain;rm", "x", "Book 1.xls"}));
  EXPECT_EQ(tvsDdeAppStartup("", "Book1"), 0);
  EXPECT_EQ(tvsDdeAppStartup(rk::enginePath((out.parent_path() / "missing").string()).c_str(), nullptr), 0);
}

TEST_F(DdeClient, AppInitiateStartsTheApplicationWhenNoPartnerAnswers) {
  // With the partner stopped, the first attempt to connect must fail, which is the only way to
  // reach the start of the program.
  partner.stop();
  std::filesystem::path out = rktest::makeTempDir("dde_initiate") / "argv.txt";
  std::string command =
      "\"" + rk::enginePath(RK_DDE_START_PROBE) + "\" \"" + out.string() + "\" --sheet";
  EXPECT_EQ(tvsDdeAppInitiate("Excel", "Plan 2", command.c_str()), 0) << "the probe never answers";
  // Only the command's own argument arrives: the worksheet is not handed to the program here,
  // unlike in a direct call of tvsDdeAppStartup with a name.
  EXPECT_EQ(probeLines(out), (std::vector<std::string>{"--sheet"}));
  EXPECT_EQ(defaults(), (Defaults{"Excel", "Plan 2", command}));
}

TEST_F(DdeClient, AppInitiateOpensTheWorksheetThroughTheSystemTopic) {
  partner.openOnExecute = true;
  uint16_t id = tvsDdeAppInitiate("Excel", "Book1", "");
  ASSERT_NE(id, 0);
  // Exactly one command was sent, to the System topic and with the worksheet's name in quotes; the
  // second call below finds the open conversation and sends none.
  EXPECT_EQ(partner.executes, std::vector<std::string>{"System [OPEN(\"Book1\")]"});
  EXPECT_EQ(tvsDdeAppInitiate("excel", "BOOK1", ""), id) << "the usable conversation";
  EXPECT_EQ(partner.executes.size(), 1u);
  // With no System topic to take the open command and an empty start command, both ways are
  // closed, so the result is 0 even though Q3 was added to the partner.
  partner.systemTopic = false;
  partner.openOnExecute = true;
  partner.addTopic("Q3");
  EXPECT_EQ(tvsDdeAppInitiate("Excel", "Q3", ""), 0) << "not running, and nothing to start";
}

}  // namespace
