// The built converter's export steered by the parameter file of the
// command line, and drawings that go to a native drawing and back to DXF
// coming back as they went in: each output version with its header, the
// dimensions of a corpus drawing as DIMENSION entities, and small inline
// fixtures, each read by the independent checker (ezdxf).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../dxf/export/export_fixture.h"

namespace {

namespace fs = std::filesystem;
using cnvtest::readText;
using cnvtest::writeText;
using dxfexporttest::countOf;

// Each test drives the built program through the shell: rakfel() assembles one quoted command
// line, runs it and returns the exit code, 1 being what a finished conversion is expected to give.
// roundTrip() chains two such runs, DXF to .piw and .piw to DXF, and returns the text of the
// second result. Small string helpers then pick single values out of that text and rely on its CR
// LF line ends, while the structure is left to the checker. params() writes parameter files by way
// of the global DxfCurPrm, so its calls share that state.
std::string quoted(const std::string& text) {
  std::string out = "'";
  // A shell cannot hold a single quote inside single quotes, so each one closes the string, adds
  // an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The value after `key` and its group code line ("key\r\n code\r\nvalue").
std::string valueAfter(const std::string& dxf, const std::string& key) {
  size_t at = dxf.find(key + "\r\n");
  if (at == std::string::npos) return {};
  // The search starts on the group code line, just past the key's CR LF, and finds that line's
  // end. In "$ACADVER\r\n  1\r\nAC1012\r\n" the value then starts at code + 2 and runs to the next
  // CR LF, giving AC1012.
  size_t code = dxf.find("\r\n", at + key.size() + 2);
  if (code == std::string::npos) return {};
  size_t end = dxf.find("\r\n", code + 2);
  return dxf.substr(code + 2, end == std::string::npos ? std::string::npos : end - code - 2);
}

// The value of the first group `code` (as written, "  40") in a text.
std::string groupValue(const std::string& text, const std::string& code) {
  // The line ends on both sides make the code match a whole line, so its padding must be given: "
  // 40" finds a group written that way, "40" does not.
  size_t at = text.find("\r\n" + code + "\r\n");
  if (at == std::string::npos) return {};
  // Skips the code and the CR LF on either side of it, for " 40" 3 + 4 = 7 characters. If no line
  // end follows the value, the count below is huge and substr cuts it at the end of the text.
  at += code.size() + 4;
  return text.substr(at, text.find("\r\n", at) - at);
}

class RoundTrip : public dxfexporttest::ExportTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because conf_ is built on the fixture's folder.
    ExportTest::SetUp();
    conf_ = dir_ / "conf";
    fs::create_directories(conf_);
    fs::path font = fs::path(RK_BIN_DIR) / "TVORNWIN.TSF";
    // A fatal failure here ends SetUp and keeps the test body from running, so a build without the
    // font fails with this message rather than with an exception from copy_file.
    ASSERT_TRUE(fs::exists(font)) << "no default stroke font in " << RK_BIN_DIR;
    fs::copy_file(font, conf_ / "TVORNWIN.TSF");
  }
  // Runs the built Rakfel in the test's folder; its exit code, -1 when it
  // did not end normally.
  int rakfel(const std::vector<std::string>& args) {
    // With && the program is not started when the folder cannot be entered. The assignment in
    // front of the program puts RAKFEL_CONF_DIR into that one command's environment and leaves the
    // test's own alone.
    std::string command = "cd " + quoted(dir_.string()) + " && RAKFEL_CONF_DIR=" + quoted(conf_.string()) + " " +
                          quoted((fs::path(RK_BIN_DIR) / "Rakfel").string());
    for (const std::string& a : args) command += " " + quoted(a);
    // The redirection empties stderr.txt at each run, so said() gives the words of the latest run
    // only.
    command += " 2>" + quoted((dir_ / "stderr.txt").string());
    // std::system returns a wait status, not an exit code, hence the macros below. A program the
    // shell cannot find also shows up as an ordinary exit code, 127.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string said() const { return readText(dir_ / "stderr.txt"); }
  // A parameter file of the built-in parameters with `edit` applied.
  template <class Edit>
  std::string params(const std::string& name, Edit edit) {
    // The structure is global and keeps the edit of an earlier call, so it is cleared and given
    // its defaults before this edit. The write below is passed only a path; the values reach it
    // through the global.
    DxfCurPrm = DxfCvPrm{};
    sysFilebSetDefaultDxfCvPrm(&DxfCurPrm);
    edit(DxfCurPrm);
    // An ASSERT macro cannot be used in a function that returns a value, so a failed write is
    // recorded and the test goes on.
    EXPECT_EQ(sysFilebWriteDxfCvPrmFile(path(name).c_str()), 1);
    return path(name);
  }
  std::string sample(const char* name) const { return (fs::path(RK_SOURCE_DIR) / "samples" / name).string(); }
  // A DXF source converted to a native drawing and that exported again
  // with the parameter file given (none: the default one).
  std::string roundTrip(const std::string& source, const std::string& name, const std::string& prm = "") {
    EXPECT_EQ(rakfel({source, path(name + ".piw"), sample("default.prw"), "0", tmp()}), 1) << said();
    // The parameter file is an optional third argument. It is left out altogether when none is
    // given, not passed as an empty string.
    std::vector<std::string> args{path(name + ".piw"), path(name + ".dxf")};
    if (!prm.empty()) args.push_back(prm);
    EXPECT_EQ(rakfel(args), 1) << said();
    return readText(dir_ / (name + ".dxf"));
  }
  fs::path conf_;
};

TEST_F(RoundTrip, EachOutputVersionAParameterFileAsksForGivesItsHeader) {
  // Versions 1 and 3 share AC1009, so $ACADVER alone does not tell them apart.
  struct Row {
    uint16_t version;
    const char* acadver;
    bool subclasses;  // R13 output writes the tables' subclass markers
  } rows[] = {{0, "AC1006", false}, {1, "AC1009", false}, {2, "AC1012", true}, {3, "AC1009", false}};
  // One import serves all rows; they differ only in the export.
  ASSERT_EQ(rakfel({sample("sample.dxf"), path("s.piw"), sample("default.prw"), "0", tmp()}), 1) << said();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.acadver);
    // The name comes from the version number, as AC1009 occurs twice and would give two rows the
    // same files.
    std::string name = "v" + std::to_string(row.version);
    std::string prm = params(name + ".prw", [&](DxfCvPrm& p) { p.outVersion = row.version; });
    ASSERT_EQ(rakfel({path("s.piw"), path(name + ".dxf"), prm}), 1) << said();
    std::string dxf = readText(dir_ / (name + ".dxf"));
    EXPECT_EQ(valueAfter(dxf, "$ACADVER"), row.acadver);
    // Tested both ways: version 2 must hold the markers and the other three must not.
    EXPECT_EQ(dxf.find("AcDbSymbolTableRecord") != std::string::npos, row.subclasses);
    dxfexporttest::Run check = dxfexporttest::checker(path(name + ".dxf"));
    EXPECT_EQ(check.status, 0) << check.out;
  }
}

TEST_F(RoundTrip, DimensionsAsSymbolsInAc2kComeBackAsDimensionEntitiesWithTheirBlocks) {
  fs::path source = rktest::corpusDir() / "acadsharp/sample_AC1015_ascii.dxf";
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << rktest::corpusDir();
  std::string prm = params("symb.prw", [](DxfCvPrm& p) {
    p.outBlockSwitch = 2;  // "SYMB"
    p.outVersion = 3;      // "AC2K"
  });
  std::string dxf = roundTrip(source.string(), "dims", prm);
  dxfexporttest::Run check = dxfexporttest::checker(path("dims.dxf"));
  ASSERT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(countOf(check.out, "\"type\": \"DIMENSION\""), 11u) << check.out;
  // Every DIMENSION names a block the file holds.
  std::string blocks = check.out.substr(check.out.find("\"blocks\": ["));
  // Each "dimtype" in the checker's output marks one dimension, and the next "block" after it is
  // that dimension's block.
  for (size_t at = check.out.find("\"dimtype\""); at != std::string::npos; at = check.out.find("\"dimtype\"", at + 1)) {
    // 10 is the length of the searched text "block": " with its quotes and space, so name points
    // at the first character of the value.
    size_t name = check.out.find("\"block\": \"", at) + 10;
    std::string block = check.out.substr(name, check.out.find('"', name) - name);
    // The quotes around the name make it match whole: D1 is not found in "D10".
    EXPECT_NE(blocks.find("\"" + block + "\""), std::string::npos) << block;
  }
  // The built-in parameters write them as named blocks.
  EXPECT_EQ(countOf(roundTrip(source.string(), "plain"), "\r\nDIMENSION\r\n"), 0u);
}

// The TEXT entities of a DXF text: their groups 40 (height) and 41 (width
// factor, 1 when not written), in order.
struct TextSize {
  double height, factor;
};
std::vector<TextSize> textSizes(const std::string& dxf) {
  std::vector<TextSize> out;
  for (size_t at = dxf.find("\r\nTEXT\r\n"); at != std::string::npos; at = dxf.find("\r\nTEXT\r\n", at + 1)) {
    // The body ends at the next group 0, so groupValue cannot pick up the height or factor of a
    // later entity. at + 6 is the CR LF that closes the TEXT line, where the next group may
    // already begin.
    std::string body = dxf.substr(at, dxf.find("\r\n  0\r\n", at + 6) - at);
    std::string factor = groupValue(body, " 41");
    // A height that was not written gives an empty string, which atof turns into 0, so the tests
    // on height notice it.
    out.push_back({std::atof(groupValue(body, " 40").c_str()), factor.empty() ? 1.0 : std::atof(factor.c_str())});
  }
  return out;
}

TEST_F(RoundTrip, TextHeightsComeBackInDrawingUnitsWhateverThePaperScale) {
  // The two sources differ only in $DIMSCALE. At 50, a height multiplied or divided by the scale
  // would come back as 2500 or 1 instead of 50; at 1 such a slip would not show.
  for (const char* scale : {"50", "1"}) {
    SCOPED_TRACE(scale);
    std::string name = std::string("scale") + scale;
    writeText(dir_ / (name + ".dxf"),
              cnvtest::dxfOf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$DIMSCALE"},
                              {40, scale}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"},
                              {10, "0"}, {20, "0"}, {11, "1000"}, {21, "0"}, {0, "TEXT"}, {8, "0"}, {10, "100"},
                              {20, "100"}, {40, "50"}, {1, "ABC"}, {0, "ENDSEC"}, {0, "EOF"}}));
    std::vector<TextSize> texts = textSizes(roundTrip(path(name + ".dxf"), name));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].height, 50, 1e-6);
  }
}

TEST_F(RoundTrip, NoTextOfTheCorpusDrawingsComesBackOfHeightOrWidthFactorZero) {
  for (const char* file : {"ezdxf/examples_dxf/multi_insert_with_attribs.dxf", "acadsharp/sample_AC1015_ascii.dxf"}) {
    SCOPED_TRACE(file);
    fs::path source = rktest::corpusDir() / file;
    if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << rktest::corpusDir();
    std::vector<TextSize> texts = textSizes(roundTrip(source.string(), source.stem().string()));
    // Without this, an export that lost its texts would pass, since the loop below would check
    // nothing.
    EXPECT_FALSE(texts.empty());
    for (size_t i = 0; i < texts.size(); i++) {
      EXPECT_GT(texts[i].height, 0) << i;
      EXPECT_GT(texts[i].factor, 0) << i;
    }
  }
}

TEST_F(RoundTrip, ATriangleSolidComesBackWithItsThreeCorners) {
  // The third and fourth corners are both (20, 0), which is how a SOLID states a triangle.
  writeText(dir_ / "triangle.dxf",
            cnvtest::dxfOf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "10"},
                            {11, "20"}, {21, "20"}, {12, "20"}, {22, "0"}, {13, "20"}, {23, "0"}, {0, "LINE"},
                            {8, "0"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"}, {0, "ENDSEC"}, {0, "EOF"}}));
  std::string dxf = roundTrip(path("triangle.dxf"), "tri");
  size_t at = dxf.find("\r\nSOLID\r\n");
  ASSERT_NE(at, std::string::npos);
  std::string solid = dxf.substr(at, dxf.find("\r\n  0\r\n", at + 6) - at);
  const double corners[4][2] = {{0, 10}, {20, 20}, {20, 0}, {20, 0}};
  for (int i = 0; i < 4; i++) {
    // The corners use groups 10 to 13 for x and 20 to 23 for y. For i = 2 the codes are " 12" and
    // " 22", expected to hold 20 and 0.
    EXPECT_NEAR(std::atof(groupValue(solid, " " + std::to_string(10 + i)).c_str()), corners[i][0], 1e-9) << i;
    EXPECT_NEAR(std::atof(groupValue(solid, " " + std::to_string(20 + i)).c_str()), corners[i][1], 1e-9) << i;
  }
  dxfexporttest::Run check = dxfexporttest::checker(path("tri.dxf"));
  EXPECT_EQ(check.status, 0) << check.out;
  // And in again: the same paint of three edges.
  ASSERT_EQ(rakfel({path("tri.dxf"), path("again.piw"), sample("default.prw"), "0", tmp()}), 1) << said();
  DrawingId back = reread("again.piw");
  ASSERT_NE(back, 0);
  EXPECT_EQ(cnvtest::entityCount(back, kEntPaint), 1u);
  EXPECT_EQ(cnvtest::entityCount(back, kEntLine), 1u);
  DbCtrl* db = sysDbGetCtrlPtr(back);
  for (EntRecord* e = db->entities.first; e; e = e->next) {
    if (e->kind == kEntPaint) {
      EXPECT_EQ(e->subCount, 3u) << "three edges, as the first import made";
    }
    // The walk ends at lastUsed, not at the end of the chain. The test stands after the check so
    // that the last used record is looked at too.
    if (e == db->entities.lastUsed) break;
  }
}

TEST_F(RoundTrip, ALayerOutsideCodePage932ComesBackUnderANameAReaderTakes) {
  // The byte E9 is é in ANSI_1252, the code page the header names, but the first half of a
  // two-byte character in code page 932. The layer table and the line both use the name, so both
  // must come back readable.
  writeText(dir_ / "trace_in.dxf",
            cnvtest::dxfOf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {9, "$DWGCODEPAGE"},
                            {3, "ANSI_1252"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},
                            {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {2, "trac\xE9"}, {70, "0"}, {62, "7"},
                            {6, "CONTINUOUS"}, {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                            {0, "LINE"}, {8, "trac\xE9"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"},
                            {0, "ENDSEC"}, {0, "EOF"}}));
  std::string prm = params("r13.prw", [](DxfCvPrm& p) { p.outVersion = 2; });
  std::string dxf = roundTrip(path("trace_in.dxf"), "trace", prm);
  EXPECT_EQ(valueAfter(dxf, "$ACADVER"), "AC1012");
  dxfexporttest::Run check = dxfexporttest::checker(path("trace.dxf"));
  ASSERT_EQ(check.status, 0) << check.out;
  // Only the part up to "trac" is compared; what replaces the last letter is left open, as long as
  // the checker can read the file.
  EXPECT_NE(check.out.find("\"type\": \"LINE\", \"layer\": \"trac"), std::string::npos) << check.out;
}

TEST_F(RoundTrip, ATextHoldingTheByteThatEndsADosFileComesBackWithWhatFollowsIt) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x1AB" would be
  // one escape. The line is added after the text, so a reader that stops at the byte loses it.
  text({0, 0}, "A\x1A" "B", 5.0);
  line({0, 0}, {100, 0});
  FilebFileInfo info{};
  DocIoInfo io = loadInfo();
  ASSERT_EQ(sysFileSavePicture(id, path("sub.piw").c_str(), &info, &io), 1);
  ASSERT_EQ(rakfel({path("sub.piw"), path("sub.dxf")}), 1) << said();
  std::string dxf = readText(dir_ / "sub.dxf");
  EXPECT_EQ(dxf.find('\x1A'), std::string::npos);
  // The caret form adds 40 hex to the control code: 1A becomes 5A, the letter Z.
  EXPECT_NE(dxf.find("  1\r\nA^ZB\r\n"), std::string::npos) << "in the caret form of a control character";
  dxfexporttest::Run check = dxfexporttest::checker(path("sub.dxf"));
  ASSERT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(countOf(check.out, "\"type\": \"LINE\""), 1u) << check.out;
  ASSERT_EQ(rakfel({path("sub.dxf"), path("back.piw"), sample("default.prw"), "0", tmp()}), 1) << said();
  DrawingId back = reread("back.piw");
  ASSERT_NE(back, 0);
  EXPECT_EQ(cnvtest::entityCount(back, kEntAtex), 1u);
  EXPECT_EQ(cnvtest::entityCount(back, kEntLine), 1u) << "read on past the text";
}

}  // namespace
