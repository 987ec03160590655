// The parameter file reader: a file our writer wrote reads back, broken
// files fail and leave the record byte for byte, the edge values the
// format accepts, the line rules, and the two pen tables built from a fill
// value and number lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "prm_test_support.h"
#include "rk_test_support.h"

namespace {

using prmtest::defaultsText;
using prmtest::engine;
using prmtest::joinLines;
using prmtest::splitLines;
using prmtest::withValue;

// Feeds altered copies of one good parameter file to the reader and checks its result and the
// record it fills. SetUp produces the text of the defaults file; a test changes a few lines of it,
// writes the text to a file and has it read, so a failure can be laid to that change. In the tests
// for broken files the record starts with a known pattern and is compared with it afterwards,
// which shows that nothing was stored before the file was refused.
class PrmReader : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = rktest::makeTempDir("prm_reader");
    // Besides returning the text, this leaves defaults.prw in the folder, which some tests open
    // without writing it themselves.
    defaults_ = defaultsText(dir_);
    rk::clearShownBoxes();
  }

  // Writes text as a parameter file and reads it into record.
  int readText(const std::string& text, DxfCvPrm& record, const std::string& name = "p.prw",
               uint8_t messages = 0) {
    std::filesystem::path path = dir_ / name;
    prmtest::writeBytes(path, text);
    // With messages at 0 a refusal shows no box; the tests of the boxes go through
    // sysReadDxfCvPrmFile instead.
    return sysFilebLoadDxfCvPrm(engine(path).c_str(), &record, messages);
  }

  std::filesystem::path dir_;
  std::string defaults_;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  // A text that is not found counts as a failure, because the case would otherwise run on the
  // unchanged file and test nothing.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The defaults record as the reader gives it back: the fields it does not
// examine stay as they were (zero here), the path is the one read.
DxfCvPrm expectedFromDefaults(const std::string& path) {
  DxfCvPrm expected{};
  // The records are compared byte for byte, so the padding between fields is cleared too, which
  // brace initialisation alone does not promise.
  std::memset(&expected, 0, sizeof expected);
  sysFilebSetDefaultDxfCvPrm(&expected);
  expected.outAnnotPropSwitch = 0;
  expected.outOvershootMode = 0;
  expected.outScaleSource = 0;
  expected.outTextSizeSource = expected.outArrowSizeSource = 0;
  expected.outDimOffsetSource = expected.outOvershootSource = 0;
  expected.outScale = expected.outDimTextSize = expected.outArrowSize = 0.0;
  expected.outDimOffset = expected.outOvershoot = 0.0;
  // "$INLINEKINDSWITCH" is "OFF": the reader stores import list A, not the
  // defaults' list B.
  const char* listA[kDxfLineTypeCount] = {"CONTINUOUS,BORDER", "HIDDEN", "HIDDEN2,DOT,DOT2",
                                          "CENTER2,DASHDOT,DASHDOT2", "PHANTOM2,DIVIDE,DIVIDE2",
                                          "DASHED,DASHED2", "CENTER", "PHANTOM", "BORDER2,BORDERX2",
                                          "HIDDENX2", "DOTX2", "DASHDOTX2", "DIVIDEX2", "DASHEDX2",
                                          "CENTERX2", "PHANTOMX2"};
  for (size_t i = 0; i < kDxfLineTypeCount; ++i) {
    // The whole slot is cleared first: a longer default name would leave its tail behind the new
    // terminator and spoil the byte comparison.
    std::memset(expected.inLineTypeNames[i], 0, kDxfLineTypeNameSize);
    std::strcpy(expected.inLineTypeNames[i], listA[i]);
  }
  std::strcpy(expected.prmFilePath, path.c_str());
  return expected;
}

TEST_F(PrmReader, DefaultsWrittenByTheWriterReadBackFieldForField) {
  std::filesystem::path path = dir_ / "defaults.prw";
  DxfCvPrm record{};
  std::memset(&record, 0, sizeof record);
  ASSERT_EQ(sysReadDxfCvPrmFile(engine(path).c_str(), &record), 1);
  DxfCvPrm expected = expectedFromDefaults(engine(path));
  EXPECT_TRUE(prmtest::sameBytes(record, expected));
  // The expected record is built with the program's own defaults, so a wrong default would be
  // wrong on both sides and go unseen. These literal values pin some of them down.
  EXPECT_EQ(record.inVersion, 1);
  EXPECT_STREQ(record.comment, rkSjis("変換パラメータは初期値設定"));
  EXPECT_STREQ(record.inLineTypeNames[1], "HIDDEN");
  EXPECT_STREQ(record.outLineTypeNames[15], "PHANTOMX2");
  EXPECT_EQ(record.outColorNumbers[0], 7);
  EXPECT_EQ(record.outPenColorNumbers[7], 8);
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(PrmReader, WriterPutsNumbersInTheirFormsAndEndsEveryLineWithCrLf) {
  EXPECT_EQ(defaults_.compare(0, 11, "$PRMVER=1\r\n"), 0);
  // The number of decimals depends on the key: five for $DXFINPSCL and $DXFOUTDIMTEXTSIZE, three
  // for $DXFOUTPSCL, none for the segment count.
  EXPECT_EQ(prmtest::valueOf(defaults_, "$DXFINPSCL"), "2.00000");
  EXPECT_EQ(prmtest::valueOf(defaults_, "$DXFOUTDIMTEXTSIZE"), "3.50000");
  EXPECT_EQ(prmtest::valueOf(defaults_, "$DXFOUTPSCL"), "2.000");
  EXPECT_EQ(prmtest::valueOf(defaults_, "$DXFOUTSPLINESEGS"), "8");
  EXPECT_EQ(prmtest::valueOf(defaults_, "$DATATYPESWITCH"), "GX5");
  EXPECT_EQ(prmtest::valueOf(defaults_, "$DXFOUTCOLORTYPE"), "COLOR_DEFAULT");
  ASSERT_GE(defaults_.size(), 6u);
  EXPECT_EQ(defaults_.substr(defaults_.size() - 6), "$EOF\r\n");
  std::vector<std::string> lines = splitLines(defaults_);
  EXPECT_EQ(lines.size(), 166u);  // version line, 164 key lines, "$EOF"
  size_t crlf = 0;
  for (size_t i = 0; i + 1 < defaults_.size(); ++i) crlf += defaults_[i] == '\r' && defaults_[i + 1] == '\n';
  EXPECT_EQ(crlf, 166u);
  // As many line feeds as CR LF pairs: no line feed stands without its carriage return.
  EXPECT_EQ(std::count(defaults_.begin(), defaults_.end(), '\n'), 166);
}

TEST_F(PrmReader, BrokenFilesFailAndLeaveTheRecordByteForByte) {
  std::vector<std::string> lines = splitLines(defaults_);
  auto without = [&](const std::string& key) {
    std::vector<std::string> l = lines;
    l.erase(l.begin() + prmtest::lineOf(l, key));
    return joinLines(l);
  };
  auto withBlankAfter = [&](size_t index) {
    std::vector<std::string> l = lines;
    l.insert(l.begin() + static_cast<long>(index) + 1, "");
    return joinLines(l);
  };
  // The layout without a version line: slots 0..132, then "$EOF".
  std::vector<std::string> old(lines.begin() + 1, lines.begin() + 1 + 133);
  old.push_back("$EOF");
  // The oldest layout: slots 0..107, then "$EOF".
  std::vector<std::string> oldest(lines.begin() + 1, lines.begin() + 1 + 108);
  oldest.push_back("$EOF");
  // Holds all the text before the last line, whose $EOF and CR LF are the final six bytes; the
  // cases add an ending of their own or none.
  std::string lastLine = defaults_.substr(0, defaults_.size() - 6);
  struct Case {
    const char* why;
    std::string text;
  };
  // Several cases lie just past an edge: 0.00005 is under the least scale of 0.0001, 0 and 256
  // fall outside the colour numbers 1 to 255, and the tables end at colour 255 and width 24. The
  // import line type cases first turn their switch on, since the reader does not examine those
  // names while it is OFF.
  const Case cases[] = {
      {"key in lower case", replaced(defaults_, "$DXFINPSCL=", "$dxfinpscl=")},
      {"blank before =", replaced(defaults_, "$DXFINPSCL=", "$DXFINPSCL =")},
      {"blank line", withBlankAfter(5)},
      {"missing line", without("$DXFOUTPSCL")},
      {"line over 508 bytes", withValue(defaults_, "$COMMENT", std::string(600, 'x'))},
      {"scale below its range", withValue(defaults_, "$DXFINPSCL", "0.00005")},
      {"scale above its range", withValue(defaults_, "$DXFINPSCL", "999999991")},
      {"size above its range", withValue(defaults_, "$DXFINDIMOFST", "1e15")},
      {"size negative", withValue(defaults_, "$DXFINOVERSHOOT", "-0.5")},
      {"colour number 0", withValue(defaults_, "$OUTCLRTYPE3", "0")},
      {"colour number 256", withValue(defaults_, "$OUTCLRTYPE3", "256")},
      {"pen colour not a number", withValue(defaults_, "$OUTPENTYPE8", "x")},
      {"empty pen mode", withValue(defaults_, "$DXFINPENMODE", "")},
      {"word not in its list", withValue(defaults_, "$DXFHVACONVERT", "SKIP")},
      {"word in lower case", withValue(defaults_, "$DXFBLOCKSWITCH", "on")},
      {"analysis neither ON nor OFF", withValue(defaults_, "$DXFINDIMNANALYZE", "YES")},
      {"analysis ON with a bad terminal", withValue(defaults_, "$DXFINDIMANALYZETMTYPE", "ARROW")},
      {"spline segments 10", withValue(defaults_, "$DXFOUTSPLINESEGS", "10")},
      {"block names with a blank", withValue(defaults_, "$DXFINTMTYPEARROWNAME", "ARROW,_OPEN 30")},
      {"import line type empty while on",
       withValue(withValue(defaults_, "$INLINEKINDSWITCH", "ON"), "$INLTYPE3", "")},
      {"import line type with a dot while on",
       withValue(withValue(defaults_, "$INLINEKINDSWITCH", "ON"), "$INLTYPE3", "DOT.2")},
      {"export line type list while on",
       withValue(withValue(defaults_, "$OUTLINEKINDSWITCH", "ON"), "$OUTLTYPE1", "CONTINUOUS,BORDER")},
      {"colour beyond its table", withValue(defaults_, "$DXFINCOL2PEN3", "1,256")},
      {"colour range beyond its table", withValue(defaults_, "$DXFINCOL2PEN3", "250-300")},
      {"colour number too long", withValue(defaults_, "$DXFINCOL2PEN1", "99999999999999999999")},
      {"line width beyond its table", withValue(defaults_, "$DXFINLNW2PEN2", "25")},
      {"the 134-line layout", joinLines(old)},
      {"the 109-line layout", joinLines(oldest)},
      {"the 109-line layout after a version line", "$PRMVER=1\r\n" + joinLines(oldest)},
      {"wrong last line", lastLine + "$END\r\n"},
      {"last line with more", lastLine + "$EOFX\r\n"},
      {"no last line", lastLine},
      {"line feeds alone", [&] {
         // Erasing the CR leaves its line feed at the same place, so the search can go on from p.
         std::string t = defaults_;
         for (size_t p = t.find("\r\n"); p != std::string::npos; p = t.find("\r\n", p)) t.erase(p, 1);
         return t;
       }()},
      {"text ended by 0xFF", withValue(defaults_, "$DXFINDIMNVALSEP", "A\xFF")},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A pattern instead of zeros, so that a zero stored before the refusal can be told from an
    // untouched byte.
    DxfCvPrm record = prmtest::patterned();
    EXPECT_EQ(readText(c.text, record), 0);
    EXPECT_TRUE(prmtest::sameBytes(record, prmtest::patterned()));
  }
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// The format's limit is 32767 bytes; a file of 32768 bytes or more is
// refused rather than read in part.
TEST_F(PrmReader, FilesAboveTheFormatsLimitAreRefused) {
  struct Case {
    size_t size;
    int result;
  };
  for (const Case& c : {Case{32767, 1}, Case{32768, 0}, Case{40000, 0}}) {
    SCOPED_TRACE(c.size);
    // The filler follows the $EOF line, where the reader no longer examines the text, so the size
    // alone decides: 32767 bytes are read, 32768 are not. The default text must be shorter than
    // each size, or the unsigned difference would wrap.
    std::string text = defaults_ + std::string(c.size - defaults_.size(), 'z');
    DxfCvPrm record = prmtest::patterned();
    EXPECT_EQ(readText(text, record), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(prmtest::sameBytes(record, prmtest::patterned()));
    }
  }
}

TEST_F(PrmReader, WrongExtensionAndUnopenableFileSpeakOnlyAsTold) {
  DxfCvPrm record = prmtest::patterned();
  std::filesystem::path txt = dir_ / "p.txt";
  prmtest::writeBytes(txt, defaults_);
  // The same file is read twice: with messages at 0 nothing is shown, while sysReadDxfCvPrmFile
  // shows one box.
  EXPECT_EQ(sysFilebLoadDxfCvPrm(engine(txt).c_str(), &record, 0), 0);
  EXPECT_TRUE(rk::shownBoxes().empty());

  EXPECT_EQ(sysReadDxfCvPrmFile(engine(txt).c_str(), &record), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, engine(txt) + rkSjis("\nは設定された拡張子と異なります。"));
  EXPECT_EQ(rk::shownBoxes()[0].caption, rkSjis("T-Vorn データコンバータ"));
  EXPECT_EQ(rk::shownBoxes()[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  rk::clearShownBoxes();

  // No extension at all: silent.
  prmtest::writeBytes(dir_ / "plain", defaults_);
  EXPECT_EQ(sysReadDxfCvPrmFile(engine(dir_ / "plain").c_str(), &record), 0);
  EXPECT_TRUE(rk::shownBoxes().empty());

  EXPECT_EQ(sysReadDxfCvPrmFile(engine(dir_ / "missing.prw").c_str(), &record), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].caption, "RAKFEL");
  EXPECT_EQ(rk::shownBoxes()[0].text, rkSjis("パラメータファイルが正しくないためデフォルト値を設定します。"));
  // The box speaks of default values, but the record still holds its pattern after all four reads:
  // the reader itself puts no defaults in.
  EXPECT_TRUE(prmtest::sameBytes(record, prmtest::patterned()));
}

// Memory exhausted for the value slots or for the file's text: the read
// fails silently and the record stays as it was.
TEST_F(PrmReader, MemoryExhaustedFailsSilentlyAndLeavesTheRecord) {
  std::filesystem::path path = dir_ / "defaults.prw";
  // 0 makes the first allocation fail; 1 lets one succeed and fails the next, so both places are
  // reached in turn.
  for (long failAfter : {0L, 1L}) {
    SCOPED_TRACE(failAfter);
    DxfCvPrm record = prmtest::patterned();
    rkHeapFailAfter(nullptr, failAfter);
    int result = sysReadDxfCvPrmFile(engine(path).c_str(), &record);
    rkHeapFailAfter(nullptr, -1);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(prmtest::sameBytes(record, prmtest::patterned()));
    EXPECT_TRUE(rk::shownBoxes().empty());
  }
  DxfCvPrm record{};
  EXPECT_EQ(sysReadDxfCvPrmFile(engine(path).c_str(), &record), 1);  // and reads once memory is back
}

TEST_F(PrmReader, PathThatDoesNotFitTheRecordIsRefused) {
  // The length is spread over two names because file systems commonly limit a single name to 255
  // bytes; 200 and 84 stay below that.
  std::filesystem::path deep = dir_ / std::string(200, 'd');
  std::filesystem::create_directories(deep);
  std::filesystem::path path = deep / (std::string(80, 'f') + ".prw");
  prmtest::writeBytes(path, defaults_);
  // A path as long as the field leaves no room for the terminator. The reader then refuses the
  // file rather than store a cut path.
  ASSERT_GE(engine(path).size(), kDxfPrmPathSize);
  DxfCvPrm record = prmtest::patterned();
  EXPECT_EQ(sysReadDxfCvPrmFile(engine(path).c_str(), &record), 0);
  EXPECT_TRUE(prmtest::sameBytes(record, prmtest::patterned()));
}

TEST_F(PrmReader, AcceptsTheEdgeValuesOfTheFormat) {
  std::string junkTypes = withValue(defaults_, "$INLINEKINDSWITCH", "OFF");
  for (int i = 1; i <= 16; ++i) junkTypes = withValue(junkTypes, "$INLTYPE" + std::to_string(i), "not a name!");
  // $COMMENT= takes nine bytes, so 499 characters fill the line to exactly 508, the longest still
  // read as one line.
  std::string upTo508 = withValue(defaults_, "$COMMENT", std::string(508 - 9, 'c'));
  struct Case {
    const char* why;
    std::string text;
    std::string name;
  };
  // Some cases mark what the reader passes over: the digit after $PRMVER=, the text behind a real
  // number, the first byte of the last line and the case of the extension.
  const Case cases[] = {
      {"terminal length 0", withValue(defaults_, "$DXFINARROWSIZE", "0"), "p.prw"},
      {"scale at its bounds", withValue(defaults_, "$DXFINPSCL", "0.0001"), "p.prw"},
      {"a real with more after it", withValue(defaults_, "$DXFINPSCL", "5.5mm"), "p.prw"},
      {"line types not examined while OFF", junkTypes, "p.prw"},
      {"any version digit", "$PRMVER=7" + defaults_.substr(9), "p.prw"},
      {"a comment of 60 bytes", withValue(defaults_, "$COMMENT", std::string(60, 'k')), "p.prw"},
      {"a line of exactly 508 bytes", upTo508, "p.prw"},
      {"the last line's first byte not compared", defaults_.substr(0, defaults_.size() - 6) + "#EOF\r\n", "p.prw"},
      {"extension PRX", defaults_, "p.prx"},
      {"extension in lower case", defaults_, "q.Prw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DxfCvPrm record = prmtest::patterned();
    EXPECT_EQ(readText(c.text, record, c.name), 1);
  }
  DxfCvPrm record{};
  ASSERT_EQ(readText(junkTypes, record), 1);
  EXPECT_STREQ(record.inLineTypeNames[2], "HIDDEN2,DOT,DOT2");  // import list A
  EXPECT_STREQ(record.inLineTypeNames[4], "PHANTOM2,DIVIDE,DIVIDE2");
  ASSERT_EQ(readText(withValue(defaults_, "$COMMENT", std::string(60, 'k')), record), 1);
  // The record keeps 40 bytes of the comment; a longer one is cut without failing the file.
  EXPECT_EQ(std::string(record.comment), std::string(40, 'k'));
  ASSERT_EQ(readText(withValue(defaults_, "$DXFINPSCL", "5.5mm"), record), 1);
  EXPECT_DOUBLE_EQ(record.inScale, 5.5);
}

TEST_F(PrmReader, ValuesAreStoredAsTheirRulesSay) {
  std::string text = withValue(defaults_, "$DXFINTMTYPEARROWNAME", "arrow,_open30,$a*-b");
  text = withValue(text, "$INLINEKINDSWITCH", "YES");  // anything but OFF is on
  // The names are put into capitals and the list is cut to 59 bytes: the eleven of CONTINUOUS with
  // its comma, then 48 of the 70 letters.
  text = withValue(text, "$INLTYPE1", "continuous," + std::string(70, 'z'));
  text = withValue(text, "$OUTLINEKINDSWITCH", "ON");
  text = withValue(text, "$OUTLTYPE2", rkSjis("ｶﾀｶﾅ"));  // half-width katakana count as letters
  text = withValue(text, "$DXFINDIMNANALYZE", "OFF");
  text = withValue(text, "$DXFINDIMANALYZETMTYPE", "whatever");  // not examined when OFF
  // The leading blank and plus sign are accepted, and the number ends at the first character that
  // is no digit, which leaves 255.
  text = withValue(text, "$OUTCLRTYPE16", " +255 and more");
  text = withValue(text, "$DXFOUTSPLINESEGS", "");
  text = withValue(text, "$DATATYPESWITCH", "EX2");
  text = withValue(text, "$FONTNAMESWITCH", "EXT");
  // 38 bytes and a two-byte character make exactly 40 and are kept whole. The comment read further
  // down has 39 bytes before the character, would need 41, and loses all of it.
  text = withValue(text, "$DXFINDIMNVALSEP", std::string(38, 's') + rkSjis("表"));
  DxfCvPrm record{};
  ASSERT_EQ(readText(text, record), 1);
  EXPECT_STREQ(record.inArrowBlockNames, "ARROW,_OPEN30,$A*-B");
  EXPECT_EQ(record.inLineKindSwitch, 1);
  EXPECT_EQ(std::string(record.inLineTypeNames[0]), ("CONTINUOUS," + std::string(70, 'Z')).substr(0, 59));
  EXPECT_EQ(record.outLineKindSwitch, 1);
  EXPECT_STREQ(record.outLineTypeNames[1], rkSjis("ｶﾀｶﾅ"));
  EXPECT_EQ(record.inAnalyzeTermType, 4);
  EXPECT_EQ(record.outColorNumbers[15], 255);
  EXPECT_EQ(record.outSplineSegments, 0);
  EXPECT_EQ(record.inVersion, 1);
  EXPECT_EQ(record.outFontNameSwitch, 1);
  EXPECT_EQ(std::string(record.inDimValueSeparator), std::string(38, 's') + rkSjis("表"));
  // A double-byte character is cut whole, never in half.
  ASSERT_EQ(readText(withValue(defaults_, "$COMMENT", std::string(39, 'c') + rkSjis("表")), record), 1);
  EXPECT_EQ(std::string(record.comment), std::string(39, 'c'));
  // Double-byte characters are no name characters.
  DxfCvPrm untouched = prmtest::patterned();
  EXPECT_EQ(readText(withValue(defaults_, "$DXFINTMTYPEDOTNAME", rkSjis("点")), untouched), 0);
}

TEST_F(PrmReader, ZeroBytesEndLinesAndLongLinesGoOnAsTheNextLine) {
  std::vector<std::string> lines = splitLines(defaults_);
  std::string zeroSeparated = lines[0] + "\r\n";
  // Only the version line keeps its CR LF. The zero byte is built with a length of 1, because a
  // plain "\0" literal would be taken as an empty string and the lines would run together.
  for (size_t i = 1; i < lines.size(); ++i) zeroSeparated += lines[i] + std::string(1, '\0');
  DxfCvPrm record{};
  EXPECT_EQ(readText(zeroSeparated, record), 1);
  // A line cut after 508 bytes whose rest is the next key line.
  std::string comment(508 - 9, 'c');
  std::string glued = defaults_;
  size_t at = glued.find("$COMMENT=");
  size_t end = glued.find("\r\n", at);
  // At 508 bytes the reader cuts the comment line and goes on with a new one. What is left begins
  // with the next key, so the file is read; a comment of 600 characters fails because its
  // remainder is no key line.
  glued.replace(at, end + 2 - at, "$COMMENT=" + comment);  // no CR LF: the next line follows at once
  EXPECT_EQ(readText(glued, record), 1);
  EXPECT_EQ(std::string(record.comment), std::string(40, 'c'));
}

TEST_F(PrmReader, PenTablesComeFromAFillValueAndNumberLists) {
  struct Case {
    const char* why;
    const char* fill;
    std::vector<std::pair<int, std::string>> lists;  // pen, list
    std::vector<std::array<int, 3>> expected;        // first entry, last entry, pen (others: fill + 1)
  };
  // Digits, commas and hyphens count: " 3 ,x4y-5, ," gives 3 and 4-5, so entries 3 to 5 get pen 8.
  // A range that runs from high to low or lacks a number adds nothing, so "-5,6-,7" leaves 7
  // alone.
  const Case colours[] = {
      {"one and a range", "0", {{3, "1,5-7"}}, {{1, 1, 3}, {5, 7, 3}}},
      {"a range high to low", "0", {{3, "9-4"}}, {}},
      {"two lists: the higher pen wins", "0", {{6, "15"}, {2, "10-20"}}, {{10, 20, 2}, {15, 15, 6}}},
      {"other characters skipped", "1", {{8, " 3 ,x4y-5, ,"}}, {{3, 5, 8}}},
      {"ranges lacking a number", "0", {{4, "-5,6-,7"}}, {{7, 7, 4}}},
      {"the last entry", "0", {{5, "255"}}, {{255, 255, 5}}},
      {"a fill of -1 is pen 0", "-1", {}, {}},
  };
  for (const Case& c : colours) {
    SCOPED_TRACE(c.why);
    std::string text = withValue(defaults_, "$DXFINCOL2PEND", c.fill);
    for (const auto& [pen, list] : c.lists) text = withValue(text, "$DXFINCOL2PEN" + std::to_string(pen), list);
    DxfCvPrm record{};
    ASSERT_EQ(readText(text, record), 1);
    uint8_t expected[kDxfColourCount];
    // Entries that no list names hold the fill value plus one: a fill of 0 gives 1, and -1 gives
    // 0.
    std::memset(expected, static_cast<uint8_t>(std::atoi(c.fill) + 1), sizeof expected);
    // Later ranges overwrite earlier ones, so the lower pen stands first: entries 10 to 20 get 2,
    // then 15 gets 6.
    for (const auto& [first, last, pen] : c.expected) {
      for (int i = first; i <= last; ++i) expected[i] = static_cast<uint8_t>(pen);
    }
    for (size_t i = 0; i < kDxfColourCount; ++i) EXPECT_EQ(record.inColorToPen[i], expected[i]) << "colour " << i;
  }
  std::string text = withValue(defaults_, "$DXFINLNW2PEND", "7");
  text = withValue(text, "$DXFINLNW2PEN1", "0-2");
  text = withValue(text, "$DXFINLNW2PEN4", "2,24");
  // Entry 24 is named for pens 3 and 4, entry 2 for pens 1 and 4; the higher pen, 4, holds both.
  // Entries 0 and 1 get 1, and the rest keep the fill, 7 + 1 = 8.
  text = withValue(text, "$DXFINLNW2PEN3", "24");
  DxfCvPrm record{};
  ASSERT_EQ(readText(text, record), 1);
  const uint8_t widths[kDxfLineWidthCount] = {1, 1, 4, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
                                              8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4};
  EXPECT_EQ(std::memcmp(record.inLineWidthToPen, widths, sizeof widths), 0);
}

}  // namespace
