// The rules of the batch conversion that need no import: the mode of each
// pair of kinds, today's date in Japan time, the token rule of list lines,
// the list reader, the results of pairs for the data mixer (with our
// stand-in and without any), and a log whose write fails.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "convert_fixture.h"

namespace {

using namespace cnvtest;

// The two extensions alone decide the mode, whatever their case: b.PIW gives the same 3 as b.piw,
// and no file is created here. Direction matters, since dxf to piw is 3 while piw to dxf is 5.
// Zero stands for a pair that no road takes, such as a name without an extension, piw to piw, or
// dwg as the destination.
TEST(ConvertModes, EachPairOfKindsHasItsMode) {
  struct Row {
    const char* source;
    const char* destination;
    int mode;
  } rows[] = {
      {"a.dxf", "b.piw", 3},  {"a.dwg", "b.PIW", 3},  {"a.DXF", "b.tvg", 12}, {"a", "b.piw", 0},
      {"a.dxf", "b", 0},      {"a.dxf", "b.sym", 0},  {"a.piw", "b.pi3", 4},  {"x.piw", "y.dxf", 5},
      {"a.piw", "b.tvg", 10}, {"a.piw", "b.piw", 0},  {"a.pi3", "b.piw", 1},  {"a.pi3", "b.dxf", 14},
      {"a.pr3", "b.piw", 2},  {"a.pr3", "b.tvg", 15}, {"a.sy3", "b.syw", 6},  {"a.sy3", "b.dxf", 16},
      {"a.syw", "b.sy3", 7},  {"a.syw", "b.piw", 17}, {"a.tvg", "b.piw", 11}, {"a.tvg", "b.dxf", 13},
      {"a.syd", "b.syw", 18}, {"a.syd", "b.piw", 0},  {"a.vu2", "b.piw", 0},  {"a.piw", "b.dwg", 0},
      {"a.piw", "b.DWG", 0},  {"a.dxf", "b.dwg", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.source) + " -> " + row.destination);
    EXPECT_EQ(sysFileGetConvertMode(row.source, row.destination), row.mode);
  }
}

// The nine hours can carry into the next day, month and year: 15:30 on 31 December 2006 becomes
// 00:30 on 1 January 2007, while 14:59 becomes 23:59 and keeps its day. The leap rule looks only
// at every fourth year, so 28 February 2100 at 20:00 gives 29 February, a day the Gregorian
// calendar does not have.
TEST(ConvertDate, TodayIsTheDateNineHoursAheadOfUniversalTime) {
  struct Row {
    int year, month, day, hour, minute;
    uint32_t stored;
  } rows[] = {
      {2006, 12, 31, 15, 30, 1070101},  // the year turns
      {2006, 12, 31, 14, 59, 1061231},
      {2008, 2, 28, 20, 0, 1080229},    // a leap year
      {2007, 2, 28, 20, 0, 1070301},
      {2100, 2, 28, 20, 0, 2000229},    // every fourth year, centuries too
      {2006, 4, 30, 23, 0, 1060501},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    // Zeroed first, so the seconds count as 0. The tm structure counts years from 1900 and months
    // from 0, hence the two subtractions.
    std::tm t{};
    t.tm_year = row.year - 1900, t.tm_mon = row.month - 1, t.tm_mday = row.day, t.tm_hour = row.hour,
    t.tm_min = row.minute;
    // timegm reads the fields as universal time whatever the zone of the machine, and the virtual
    // clock takes milliseconds.
    rkClockSetVirtual(static_cast<int64_t>(timegm(&t)) * 1000);
    uint16_t y = 0, m = 0, d = 0;
    EXPECT_EQ(sysFileGetTodayDate(&y, &m, &d), 1);
    // The year comes back counted from 1900. For 1 January 2007 the sum is 107 * 10000 + 1 * 100 +
    // 1 = 1070101, and for the year 2100 the first part is 200 * 10000.
    EXPECT_EQ(y * 10000u + m * 100u + d, row.stored);
  }
  // Puts the real clock back for the tests that follow. The checks in the loop are EXPECT, which
  // do not leave the function, so a failing row still gets here.
  rkClockUseReal();
}

// The size includes the closing zero. With size 4, "abcdef" comes back as "abc", and the rest of
// it is dropped: the next token is "g", not "def". With size 3, "a" and a double-byte character
// would need 4 bytes, so only "a" is kept rather than half a character.
TEST(ConvertTokens, TheTokenRuleOfCommandAndListLines) {
  // 0x5C is also the code of the backslash, so a reader that goes byte by byte would mistake half
  // of this character for one.
  const std::string table = rkSjis("表");  // its second byte is 0x5C
  struct Row {
    const char* what;
    std::string text;
    int size;
    std::vector<std::string> tokens;
  } rows[] = {
      {"blanks and tabs separate", " a.dxf \t b.piw\t", 260, {"a.dxf", "b.piw"}},
      {"quotes keep blanks", "\"my file.dxf\" x", 260, {"my file.dxf", "x"}},
      {"a quote inside a token is a character", "a\"b c", 260, {"a\"b", "c"}},
      {"an unterminated quote ends the text", "a \"b c", 260, {"a"}},
      {"a carriage return ends the text", "a\rb", 260, {"a"}},
      {"a line feed ends the text", "a \nb", 260, {"a"}},
      {"double-byte characters stay whole", table + "\\" + table + " z", 260, {table + "\\" + table, "z"}},
      {"a token is cut to the buffer", "abcdef g", 4, {"abc", "g"}},
      {"a cut never splits a character", "a" + table + " g", 3, {"a", "g"}},
      {"nothing but blanks", "  \t ", 260, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> got;
    std::vector<char> token(static_cast<size_t>(row.size));
    // Each call returns where the next one must start, or null when no token is left, which ends
    // the loop. An unterminated quote also gives null, so what follows it is never collected. The
    // buffer is used again for each token, so its text is copied into got at once.
    for (const char* p = row.text.c_str(); (p = GetNextToken(p, token.data(), row.size));) got.push_back(token.data());
    EXPECT_EQ(got, row.tokens);
  }
}

class ConvertRules : public ConvertTest {
 protected:
  struct Pair {
    std::string source, destination, paramFile;
    int32_t number;
    // Compares all four fields, which lets the encoding test compare whole vectors of pairs.
    bool operator==(const Pair&) const = default;
  };
  // Writes the bytes unchanged, so line ends and encodings reach the reader exactly as the row
  // spells them, then collects pairs until the reader returns zero.
  std::vector<Pair> pairsOf(const std::string& bytes) {
    writeText(dir_ / "list.cnv", bytes);
    int32_t file = OpenFile32(path("list.cnv").c_str(), OF_READ);
    EXPECT_NE(file, -1);
    std::vector<Pair> pairs;
    // Room for 259 bytes and the closing zero, which is the limit the row with an over-long field
    // relies on.
    char s[260], d[260], p[260];
    int32_t n = 0;
    while (sysFileReadConvertListLine(file, s, d, p, &n)) pairs.push_back({s, d, p, n});
    // The file number is 32 bits wide, so it is widened to pointer size before it is turned into a
    // handle.
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
    return pairs;
  }
};

// A line needs a source and a destination; the parameter file and the number are optional, and a
// missing number reads as 0. A field that is too long does not drop its line: the pair comes back
// with that field empty, and it is left to the conversion to refuse it.
TEST_F(ConvertRules, TheListReaderTakesEveryLineThatHoldsAPair) {
  // The fixture names this file in its settings, so it is what a line without a usable parameter
  // file must get.
  std::string defaultParam = path("p.prw");
  // The two lengths sit on either side of the limit. Here 12 bytes and 512 make 524, and the line
  // feed makes 525, one too many. Below, 17 and 506 make 523, and the line feed brings it to
  // exactly 524.
  std::string longLine = "a.dxf b.piw " + std::string(512, 'q') + "\n";  // 524 bytes before the line feed
  std::string fullLine = "a.dxf b.piw c.prw" + std::string(506, ' ') + "\n";  // 524 with it
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<Pair> pairs;
  } rows[] = {
      {"blanks, tabs and quotes", "\"x y.dxf\"\t b.piw  c.prw 7\r\n", {{"x y.dxf", "b.piw", "c.prw", 7}}},
      {"an empty line is skipped", "a.dxf b.piw c.prw\n\r\n\nd.dxf e.piw c.prw -3\n",
       {{"a.dxf", "b.piw", "c.prw", 0}, {"d.dxf", "e.piw", "c.prw", -3}}},
      {"a last line without a line feed", "a.dxf b.piw c.prw 1\nd.dxf e.piw c.prw 2",
       {{"a.dxf", "b.piw", "c.prw", 1}, {"d.dxf", "e.piw", "c.prw", 2}}},
      {"no parameter file takes the setting", "a.dxf b.piw\n", {{"a.dxf", "b.piw", defaultParam, 0}}},
      {"a parameter file of two bytes takes the setting", "a.dxf b.piw ab 4\n", {{"a.dxf", "b.piw", defaultParam, 4}}},
      {"a line without a destination is skipped", "a.dxf\nd.dxf e.piw c.prw\n", {{"d.dxf", "e.piw", "c.prw", 0}}},
      {"an over-long line is skipped to its line feed", longLine + "d.dxf e.piw c.prw\n",
       {{"d.dxf", "e.piw", "c.prw", 0}}},
      {"a line of 524 bytes with its line feed is read", fullLine,
       {{"a.dxf", "b.piw", "c.prw", 0}}},
      {"a field over 259 bytes comes back empty", "a.dxf " + std::string(300, 'b') + ".piw c.prw\n",
       {{"a.dxf", "", "c.prw", 0}}},
      {"an empty file", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<Pair> got = pairsOf(row.bytes);
    // Stops here on a wrong count, since the loop below indexes the expected pairs by the
    // positions of those read.
    ASSERT_EQ(got.size(), row.pairs.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].source, row.pairs[i].source);
      EXPECT_EQ(got[i].destination, row.pairs[i].destination);
      EXPECT_EQ(got[i].paramFile, row.pairs[i].paramFile);
      EXPECT_EQ(got[i].number, row.pairs[i].number);
    }
  }
}

// Each line is UTF-8 when it is valid UTF-8 holding a byte above 127, else
// code page 932 when it is valid there, else its bytes as they are; a
// byte-order mark before the first line is no part of it. A name code page
// 932 cannot hold comes as the platform's alias of the file.
TEST_F(ConvertRules, EachLineOfAListIsReadInTheEncodingItIsValidIn) {
  // The reader hands out code page 932 whatever the encoding of the line, so these two are the
  // expected names in each row, including the UTF-8 ones.
  const std::string zumen = rkSjis("図面.dxf"), zumenPiw = rkSjis("図面.piw");
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<Pair> pairs;
  } rows[] = {
      {"code page 932", zumen + " " + zumenPiw + " c.prw\n", {{zumen, zumenPiw, "c.prw", 0}}},
      {"UTF-8", "図面.dxf 図面.piw c.prw\n", {{zumen, zumenPiw, "c.prw", 0}}},
      {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF図面.dxf 図面.piw c.prw\n", {{zumen, zumenPiw, "c.prw", 0}}},
      {"code page 932 after a UTF-8 line", "a.dxf 図面.piw c.prw\n" + zumen + " b.piw c.prw\n",
       {{"a.dxf", zumenPiw, "c.prw", 0}, {zumen, "b.piw", "c.prw", 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(pairsOf(row.bytes), row.pairs);
  }
  // The first name is valid UTF-8, but code page 932 has no é; the second is valid in neither
  // encoding, so its bytes are taken as they are.
  for (const std::string& name : {std::string("café.dxf"), std::string("bad\xff\xfe.dxf")}) {
    SCOPED_TRACE(name);
    std::vector<Pair> got = pairsOf("\"" + name + "\" b.piw c.prw\n");
    ASSERT_EQ(got.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the alias.
    EXPECT_EQ(got[0].source.rfind("/rakfel-alias/", 0), 0u) << got[0].source;
    // The alias must lead back to the exact bytes of the name. The list gives no folder, so the
    // name belongs to the current directory.
    EXPECT_EQ(rk::nativePath(got[0].source), (std::filesystem::current_path() / name).string());
    EXPECT_EQ(got[0].destination, "b.piw");
  }
}

// The last column shows the order of the checks. A pair of kinds that no road takes is refused
// before the mixer is looked for, so its result is the same in both columns, and piw to pi3 does
// not need the mixer at all.
TEST_F(ConvertRules, PairsForTheDataMixerGiveTheirOwnResultsAndLogNothing) {
  writeText(dir_ / "x.piw", "a drawing");
  writeText(dir_ / "x.tvg", "a drawing");
  struct Row {
    const char* source;
    const char* destination;
    uint16_t result;
    uint16_t withoutMixer;
  } rows[] = {
      // The stand-in reads no revision text in x.piw, and converts no
      // other pair than a native drawing or symbol to DXF: as a pair no
      // road takes.
      {"x.piw", "y.dxf", kConvertReadFailed, kConvertNoMixer},
      {"x.tvg", "y.piw", kConvertWrongKind, kConvertNoMixer},
      {"x.piw", "y.tvg", kConvertWrongKind, kConvertNoMixer},
      {"x.tvg", "y.dxf", kConvertWrongKind, kConvertNoMixer},
      {"a.dxf", "b.sym", kConvertWrongKind, kConvertWrongKind},
      {"noextension", "b.piw", kConvertWrongKind, kConvertWrongKind},
      {"x.piw", "y.pi3", kConvertReadFailed, kConvertReadFailed},  // no revision text to read
      {"gone.piw", "y.pi3", kConvertOpenFailed, kConvertOpenFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.source) + " -> " + row.destination);
    EXPECT_EQ(convert(row.source, row.destination), row.result);
  }
  // A new, empty folder becomes the program folder, so the mixer is not found there and the same
  // pairs run again without it.
  rkSetProgramFolder(rk::enginePath(rktest::makeTempDir("nomixer").string()).c_str());
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("without the mixer: ") + row.source + " -> " + row.destination);
    EXPECT_EQ(convert(row.source, row.destination), row.withoutMixer);
  }
  // Restored for later tests, which expect to find the mixer in its usual folder.
  rkSetProgramFolder(RK_BIN_DIR);
  // The convert helper switches logging on by default, so a missing log means that these pairs
  // wrote no line, even the one with a DXF source.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "tmp" / "convert.log"));
}

TEST_F(ConvertRules, AListThatCannotBeOpenedGivesZeroAndAnEmptyListOne) {
  EXPECT_EQ(sysFileConvert(path("none.cnv").c_str(), "", "", 0, 0, tmp().c_str()), kConvertOpenFailed);
  // The upper-case extension must still be taken as a list. Its lines are all empty, so there is
  // no pair that could fail.
  writeText(dir_ / "empty.CNV", "\n\n");
  EXPECT_EQ(sysFileConvert(path("empty.CNV").c_str(), "", "", 0, 0, tmp().c_str()), kConvertDone);
}

TEST_F(ConvertRules, ALogThatCannotBeWrittenIsSaidAndLeavesTheResultAndOtherLogsAlone) {
  namespace fs = std::filesystem;
  // Exactly as long as the size limit set below, so adding even one byte must fail.
  writeText(dir_ / "tmp" / "convert.log", "0123456789");
  fs::path current = dir_ / "current";
  fs::create_directories(current);
  writeText(current / "convert.log", "another program's log");
  char was[4096];
  ASSERT_NE(getcwd(was, sizeof was), nullptr);
  // Another convert.log lies in the current directory, to show that the failed write does not fall
  // back to it.
  ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
  // Files of this process cannot grow past their 10 bytes meanwhile.
  struct rlimit limit, small;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  small = limit;
  // Only the soft limit is lowered. The hard one stays, so the process may raise its limit again
  // without special rights.
  small.rlim_cur = 10;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the engine can handle.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The source does not exist, so the log line is what runs into the limit, and the result must
  // still be that of the source.
  uint16_t result = convert("gone.dxf", "gone.piw");
  // The limit, the signal and the directory are put back before the checks, so that a failing
  // check cannot leave them changed for later tests.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous);
  SetCurrentDirectoryA(was);
  EXPECT_EQ(result, kConvertOpenFailed);
  EXPECT_EQ(readText(dir_ / "tmp" / "convert.log"), "0123456789") << "the lines of other runs stay";
  EXPECT_EQ(readText(current / "convert.log"), "another program's log");
}

// Both calls have a DXF source and logging on, so each tries to open the log, and each must still
// convert and return its normal result.
TEST_F(ConvertRules, ALogThatCannotBeOpenedStopsNeitherTheCallNorTheList) {
  std::filesystem::create_directories(dir_ / "tmp" / "convert.log");  // a folder in its place
  writeText(dir_ / "a.dxf", linesDxf(1));
  testing::internal::CaptureStderr();
  EXPECT_EQ(convert("a.dxf", "one.piw"), kConvertDone);
  writeText(dir_ / "jobs.cnv", path("a.dxf") + " " + path("a.piw") + "\n");
  EXPECT_EQ(sysFileConvert(path("jobs.cnv").c_str(), "", "", 0, 1, tmp().c_str()), kConvertDone);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "one.piw"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "a.piw"));
  EXPECT_NE(said.find("convert.log"), std::string::npos) << said;
  std::filesystem::remove(dir_ / "jobs.cnv");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "jobs.cnv")) << "the list file was closed";
}

}  // namespace

namespace {

using namespace cnvtest;

class ConvertSwitch : public ConvertTest {};

TEST_F(ConvertSwitch, ThePi3OldSpecSwitchSendsAPi3DrawingItsOwnWay) {
  writeText(dir_ / "a.pi3", "an older drawing");
  std::filesystem::path switchFile = rktest::privateRoot() / "conf" / "VokCustm.ini";
  struct Row {
    const char* what;
    const char* contents;  // null: no switch file
    uint16_t result;
  } rows[] = {
      // The stand-in of the data mixer converts no older generation.
      {"no switch file: the data mixer's two steps", nullptr, kConvertWrongKind},
      {"switched off", "[VokSys]\nPI3OldSpec=0\n", kConvertWrongKind},
      {"switched on: its drawing information cannot be read", "[VokSys]\nPI3OldSpec=1\n", kConvertReadFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts without the file, so the row with null contents does not see what an earlier
    // one wrote. Removing a file that is not there is no error.
    std::filesystem::remove(switchFile);
    if (row.contents) writeText(switchFile, row.contents);
    EXPECT_EQ(convert("a.pi3", "b.piw"), row.result);
  }
  std::filesystem::remove(switchFile);
  EXPECT_EQ(sysFileConvertPi3OldSpec(path("gone.pi3").c_str(), path("b.piw").c_str()), kConvertOpenFailed);
  FilebFileInfo info{};
  // Set to a value other than zero, so that the 0 found after the call proves that the reader
  // resets the structure.
  info.propCount = 3;
  EXPECT_EQ(sysFileReadConvertInfo(path("a.pi3").c_str(), &info), 1) << "a file without information reads empty";
  EXPECT_EQ(info.propCount, 0);
  EXPECT_EQ(info.props, nullptr);
  EXPECT_EQ(sysFileReadConvertInfo(path("gone.pi3").c_str(), &info), 0);
}

}  // namespace
