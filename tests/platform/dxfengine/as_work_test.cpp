// The check that a source stands as its own work file: sources the engine
// hands over unchanged, each change of the work writer that keeps one from
// standing, numbers that stand exactly when the import reads the same
// double and integer from both spellings, and work files that stand as
// they are (the writer changes none again).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "RkDxfEngine.h"
#include "dxf_test_groups.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;
using namespace rktest::dxf;

namespace {

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

const std::string kHeader12 = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "9", "$INSBASE",
                                     "10", "0.0", "20", "0.0", "30", "0.0", "0", "ENDSEC"});
const std::string kTables = lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "     1", "0",
                                   "LAYER", "2", "WALL", "70", "     0", "62", "     1", "6", "CONTINUOUS", "0",
                                   "ENDTAB", "0", "ENDSEC"});
const std::string kBlocks = lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B1", "70", "     0",
                                   "10", "0.0", "20", "0.0", "0", "CIRCLE", "8", "0", "10", "1.0", "20", "2.0",
                                   "40", "0.500000", "0", "ENDBLK", "8", "0", "0", "ENDSEC"});
const std::string kLine = lines({"0", "LINE", "8", "WALL", "62", "     3", "10", "1.500000", "20", "-2.000000", "11",
                                 "3.0", "21", "4"});

std::string entities(const std::string& body) {
  return lines({"0", "SECTION", "2", "ENTITIES"}) + body + lines({"0", "ENDSEC"});
}

// An R12 drawing: the four sections the work file has, in its order.
std::string r12(const std::string& body, const std::string& header = kHeader12) {
  return header + kTables + kBlocks + entities(body) + lines({"0", "EOF"});
}

// An R2000 drawing with the sections and objects real ones carry.
std::string r2000(const std::string& body, const std::string& objects = {}) {
  std::string header = lines({"999", "made by hand", "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9",
                              "$DWGCODEPAGE", "3", "ANSI_1252", "9", "$HANDSEED", "5", "FF", "0", "ENDSEC"});
  std::string classes = lines({"0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "ACDBDICTIONARYWDFLT", "2",
                               "AcDbDictionaryWithDefault", "90", "0", "280", "0", "0", "ENDSEC"});
  std::string objectsSection = lines({"0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "5", "C", "330", "0", "100",
                                      "AcDbDictionary", "3", "ACAD_GROUP", "350", "D"}) +
                               objects + lines({"0", "ENDSEC"});
  return header + classes + kTables + kBlocks + entities(body) + objectsSection + lines({"0", "EOF"});
}

bool stands(const std::string& source, std::string* why = nullptr) {
  std::string reason;
  bool result = rk::dxf::sourceStandsAsWork(source, reason);
  if (why) *why = reason;
  return result;
}

std::string workOf(const std::string& source) {
  std::string work, error;
  EXPECT_TRUE(rk::dxf::convertToWork(source, work, error)) << error;
  return work;
}

// A work file without the code page its writer adds to a header that has
// none: reading a work file again adds it where the source had no header.
std::string withoutCodepage(std::string work) {
  const std::string added = "  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n";
  if (size_t at = work.find(added); at != std::string::npos) work.erase(at, added.size());
  return work;
}

// The value of the first group `code` of the work file's first entity.
std::string writtenValue(const std::string& work, int code) {
  for (const Record& r : records(section(parseAscii(work), "ENTITIES"))) return r.value(code, "(none)");
  return "(no entity)";
}

}  // namespace

TEST(DxfAsWork, SourcesTheImportReadsAsTheirWorkFilesStand) {
  struct Case {
    const char* why;
    std::string source;
  };
  const std::string chains = lines({"0", "POLYLINE", "8", "0", "66", "1", "0", "VERTEX", "8", "0", "10", "1.0", "20",
                                    "1.0", "0", "VERTEX", "8", "0", "10", "2.0", "20", "2.0", "0", "SEQEND", "8", "0",
                                    "0", "INSERT", "8", "0", "66", "1", "2", "B1", "10", "0.0", "20", "0.0", "0",
                                    "ATTRIB", "8", "0", "1", "VALUE", "2", "TAG", "0", "SEQEND", "8", "0", "0",
                                    "SPLINE", "8", "0", "73", "4", "74", "0"});
  const std::string mlineStyle = lines({"0", "MLINESTYLE", "5", "18", "100", "AcDbMlineStyle", "2", "STANDARD", "70",
                                        "0", "71", "1", "49", "0.5", "62", "256", "6", "BYLAYER"});
  const Case cases[] = {
      {"R12 with padded integers and six decimals", r12(kLine)},
      {"CR LF line ends", withCrLf(r12(kLine))},
      {"chains, blocks and a spline with points", r12(kLine + chains)},
      {"a tab and a caret in a text", r12(lines({"0", "TEXT", "8", "0", "1", "A\tB^C", "40", "2.5"}))},
      {"numbers with blanks, signs and exponents read alike",
       r12(lines({"0", "LINE", "8", "0", "10", " +1.5", "20", "1.000000000000E+20", "11", "2.5 ", "21", "-4", "62",
                  "+5"}))},
      {"R2000: comment, code page, CLASSES, objects the import passes over, an MLINE style",
       r2000(kLine, mlineStyle)},
      {"an entity of a kind the work file leaves out", r2000(lines({"0", "HATCH", "8", "0", "2", "SOLID"}) + kLine)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string why;
    EXPECT_TRUE(stands(c.source, &why)) << why;
    workOf(c.source);  // the engine reads it too
  }
}

TEST(DxfAsWork, EveryChangeOfTheWorkWriterKeepsASourceFromStanding) {
  const std::string good = r12(kLine);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    const char* why;
    std::string source;
  };
  const Case cases[] = {
      {"binary DXF", binaryText(parseAscii(good), 2)},
      {"byte-order mark", "\xEF\xBB\xBF" + good},
      {"comment inside a section", replaced("0\nLINE\n", "999\nnote\n0\nLINE\n")},
      {"LWPOLYLINE", replaced("0\nLINE\n", "0\nLWPOLYLINE\n8\n0\n90\n2\n10\n0\n20\n0\n10\n1\n20\n1\n0\nLINE\n")},
      {"an entity of another kind in a block", replaced("0\nENDBLK\n", "0\nHATCH\n8\n0\n0\nENDBLK\n")},
      {"POLYLINE without SEQEND", replaced("0\nLINE\n", "0\nPOLYLINE\n8\n0\n0\nVERTEX\n8\n0\n0\nLINE\n")},
      {"POLYLINE without VERTEX", replaced("0\nLINE\n", "0\nPOLYLINE\n8\n0\n0\nSEQEND\n0\nLINE\n")},
      {"attributes without SEQEND", replaced("0\nLINE\n", "0\nINSERT\n8\n0\n66\n1\n2\nB1\n0\nLINE\n")},
      {"SPLINE without points", replaced("0\nLINE\n", "0\nSPLINE\n8\n0\n73\n0\n0\nLINE\n")},
      {"VERTEX outside a POLYLINE", replaced("0\nLINE\n", "0\nVERTEX\n8\n0\n0\nLINE\n")},
      {"a section missing", kHeader12 + kTables + entities(kLine) + lines({"0", "EOF"})},
      {"sections out of order", kHeader12 + kBlocks + kTables + entities(kLine) + lines({"0", "EOF"})},
      {"a section the work file has not",
       good.substr(0, good.size() - 8) + lines({"0", "SECTION", "2", "THUMBNAILIMAGE", "0", "ENDSEC", "0", "EOF"})},
      {"bytes after EOF", good + "trash\n"},
      {"no EOF", good.substr(0, good.size() - 6)},
      {"no line end after EOF", good.substr(0, good.size() - 1)},
      {"a lone CR in a value", replaced("WALL\n", "WA\rLL\n")},
      {"a control byte in a text", replaced("CONTINUOUS", "CONTIN\x01OUS")},
      {"an empty layer name", replaced("8\nWALL\n", "8\n\n")},
      {"an empty value the import refuses", replaced("62\n     3\n", "330\n\n")},
      {"a value longer than 260 bytes", replaced("CONTINUOUS", std::string(261, 'C'))},
      {"a record name with blanks", replaced("0\nLINE\n", "0\nLINE \n")},
      {"a group before the first entity", replaced("ENTITIES\n", "ENTITIES\n8\n0\n")},
      {"a header ending in a variable name",
       replaced("9\n$INSBASE\n10\n0.0\n20\n0.0\n30\n0.0\n", "9\n$INSBASE\n")},
      {"blanks around the version", replaced("AC1009", " AC1009")},
      {"a negative zero", replaced("-2.000000", "-0.0")},
      {"an integer of a real's spelling", replaced("     3", "3.5")},
      {"a code the engine cannot read", replaced("62\n", "6 2\n")},
      {"a lead byte without its trail byte", replaced("WALL", "W\x81 LL")},
  };
  ASSERT_TRUE(stands(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string why;
    EXPECT_FALSE(stands(c.source, &why));
    EXPECT_FALSE(why.empty());
  }
  // A text outside ASCII stands where the source's code page is the work file's.
  std::string cp932 = replaced("WALL", "\x95\xC7");  // "壁"
  EXPECT_TRUE(stands(cp932));
  std::string cp1252 = replaced("9\n$INSBASE\n", "9\n$DWGCODEPAGE\n3\nANSI_1252\n9\n$INSBASE\n");
  EXPECT_TRUE(stands(cp1252));
  cp1252.replace(cp1252.find("WALL"), 4, "W\xC4LL");  // converted into code page 932
  EXPECT_FALSE(stands(cp1252));
  // The import holds the objects it passes over as a list: not without bound.
  std::string many;
  for (int i = 0; i < 7000; ++i) many += lines({"0", "XRECORD", "5", "1A", "280", "1"});
  EXPECT_TRUE(stands(r2000(kLine, lines({"0", "XRECORD", "5", "1A", "280", "1"}))));
  EXPECT_FALSE(stands(r2000(kLine, many)));
  EXPECT_FALSE(stands(r2000(kLine, lines({"0", "XRECORD", "100", "AcDbMlineStyle"}))));
  // Their values stand whatever they say, but a number must be one the engine reads.
  EXPECT_TRUE(stands(r2000(kLine, lines({"0", "XRECORD", "1", "", "3", std::string(200, 'x'), "40", "1.0000"}))));
  EXPECT_FALSE(stands(r2000(kLine, lines({"0", "XRECORD", "90", "\x80    32768"}))));
}

// The scan finds the line ends of a chunk at once, 64 bytes at a time: a
// drawing of several chunks, shifted byte by byte past every block border,
// stands with LF and with CR LF line ends (a CR LF split across two
// blocks), and not with a lone CR at any place of a block, nor with a line
// longer than a chunk.
TEST(DxfAsWork, LineEndsStandWhereverTheyFallInTheScan) {
  std::string body;
  for (int i = 0; i < 600; ++i) {
    body += kLine;
    if (i % 10 == 0) body += lines({"0", "TEXT", "8", "0", "40", "2.5", "1", std::string(250 - i % 7, 'T')});
  }
  const std::string drawing = r12(body);
  ASSERT_GT(drawing.size(), size_t{3 * (16 << 10)});
  for (size_t shift = 1; shift <= 64; ++shift) {
    SCOPED_TRACE(shift);
    std::string shifted = lines({"999", std::string(shift, 'x')}) + drawing;
    std::string why;
    EXPECT_TRUE(stands(shifted, &why)) << why;
    EXPECT_TRUE(stands(withCrLf(shifted), &why)) << why;
    std::string lone = shifted;
    lone.replace(lone.rfind("WALL\n"), 5, "WA\rLL\n");
    EXPECT_FALSE(stands(lone));
    std::string loneBeforeFeed = shifted;  // a CR, then a CR right before the line feed
    loneBeforeFeed.replace(loneBeforeFeed.rfind("WALL\n"), 5, "WALL\r\r\n");
    EXPECT_FALSE(stands(withCrLf(loneBeforeFeed)));
  }
  EXPECT_FALSE(stands(lines({"999", std::string(40 << 10, 'x')}) + drawing));
  EXPECT_FALSE(stands(drawing.substr(0, drawing.size() - 1) + "\r"));
}

// A code line stands where the engine's reader reads it as a plain number
// (blanks and tabs around it, a sign, up to six digits), wherever the pair
// falls: early in a drawing, where the scan reads it off the line ends
// found ahead, and in its last bytes, where it reads it byte by byte.
TEST(DxfAsWork, CodeLinesStandAsTheEnginesReaderReadsThem) {
  struct Case {
    const char* line;
    bool stands;
  };
  const Case cases[] = {
      {"  8", true},  {" 08", true},   {"008", true},  {"8", true},     {" 8", true},    {"08", true},
      {"8 ", true},   {" 8 ", true},   {"8  ", true},  {" +8", true},   {"\t8", true},  {"000008", true},
      {"", false},    {"   ", false},  {"0 8", false}, {" 8 8", false}, {"8a", false},   {"a8", false},
      {"+-8", false}, {"0x8", false},  {"a08", false}, {"1 8", false},  {"1000008", false}, {"  8  8", false},
  };
  std::string many;
  for (int i = 0; i < 50; ++i) many += kLine;
  for (const Case& c : cases) {
    std::string line = c.line;
    SCOPED_TRACE("code line \"" + line + "\"");
    std::string pair = "0\nLINE\n" + line + "\nWALL\n10\n1.5\n";
    EXPECT_EQ(stands(r12(pair + many)), c.stands);
    EXPECT_EQ(stands(r12(many + pair)), c.stands);
    EXPECT_EQ(stands(withCrLf(r12(pair + many))), c.stands);
  }
}

// A number stands exactly when C's strtod and strtol (the import's readings)
// give the same double, sign of zero included, and the same integer from
// the source's spelling as from the work file's.
TEST(DxfAsWork, NumbersStandWhenTheImportReadsThemAlike) {
  std::mt19937 random(20240517);
  auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + random() % 10);
    return d;
  };
  std::vector<std::string> reals = {"0",      "-0",     "0.0",          "-0.0",   "1e+20",  "1.000000000000E+20",
                                    "0.0001", "1e-04",  "100000",       "1e+05",  "123456789012345678", ".5",
                                    "5.",     "-.5",    "+.5",          " 7 ",    "0.30000000000000004",
                                    "-566.1685822008871", "0x10", "inf", "1e999", "1.5e3", "12.5000"};
  for (int i = 0; i < 3000; ++i) {
    std::string r = (random() % 3 == 0 ? "-" : "") + digits(1 + random() % 8);
    if (random() % 4) r += "." + digits(random() % 12);
    if (random() % 8 == 0) r += "e" + std::to_string(static_cast<int>(random() % 40) - 20);
    reals.push_back(r);
  }
  // Zeros around the point and digit counts about 15, where the fixed form
  // meets the exponent form and the digits the double's precision.
  auto zeros = [&](int most) { return std::string(random() % (most + 1), '0'); };
  for (int i = 0; i < 3000; ++i) {
    std::string whole = zeros(3);
    if (whole.empty() || random() % 3) whole += digits(1 + random() % 3) + zeros(7);
    std::string r = (random() % 3 == 0 ? "-" : "") + whole;
    if (random() % 4) r += "." + zeros(5) + (random() % 3 ? digits(random() % 14) : "") + zeros(4);
    reals.push_back(r);
  }
  for (const std::string& value : reals) {
    SCOPED_TRACE(value);
    std::string source = r12(lines({"0", "LINE", "8", "0", "10", value}));
    std::string work, error;
    if (!rk::dxf::convertToWork(source, work, error)) {
      EXPECT_FALSE(stands(source));
      continue;
    }
    std::string written = writtenValue(work, 10);
    double a = std::strtod(value.c_str(), nullptr), b = std::strtod(written.c_str(), nullptr);
    bool alike = a == b && std::signbit(a) == std::signbit(b) &&
                 std::strtol(value.c_str(), nullptr, 10) == std::strtol(written.c_str(), nullptr, 10);
    EXPECT_EQ(stands(source), alike) << "written " << written;
  }
  for (const char* value : {"3", "  3", "+3", "-3", "007", "-0", "3.5", "3.0", "1e3", "99999999999999999", "x"}) {
    SCOPED_TRACE(value);
    std::string source = r12(lines({"0", "LINE", "8", "0", "62", value}));
    std::string work, error;
    if (!rk::dxf::convertToWork(source, work, error)) {
      EXPECT_FALSE(stands(source));
      continue;
    }
    std::string written = writtenValue(work, 62);
    double a = std::strtod(value, nullptr), b = std::strtod(written.c_str(), nullptr);
    bool alike = a == b && std::signbit(a) == std::signbit(b) &&
                 std::strtol(value, nullptr, 10) == std::strtol(written.c_str(), nullptr, 10);
    EXPECT_EQ(stands(source), alike) << "written " << written;
  }
}

// What the engine writes stands as it is, and the writer leaves it as it is:
// the work file of every corpus file, as given and down-converted. Only
// code page 932 texts kept under a version whose texts are UTF-8 do not
// stand (a second reading would take them for UTF-8).
TEST(DxfAsWork, WorkFilesStandAsTheyAre) {
  fs::path root = rktest::corpusDir();
  if (!fs::exists(root)) GTEST_SKIP() << "corpus missing";
  std::vector<std::string> sources = {r12(kLine), r2000(kLine)};
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".dxf" || ext == ".DXF") sources.push_back(readFile(entry.path()));
  }
  size_t standing = 0;
  for (const std::string& source : sources) {
    std::string work, down, error;
    if (!rk::dxf::convertToWork(source, work, error)) continue;
    std::string why;
    if (stands(work, &why))
      EXPECT_TRUE(withoutCodepage(workOf(work)) == withoutCodepage(work));
    else
      EXPECT_EQ(why, "a text the work file converts");
    if (rk::dxf::downConvert(source, down, error)) {
      std::string downWork = workOf(down);
      EXPECT_TRUE(stands(downWork, &why)) << why;
    }
    standing += stands(source);
  }
  EXPECT_GT(standing, 2u);  // some real files stand as they are
}
