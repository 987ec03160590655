// The font table (rakfel.fnt) and the stroke-font files: a fresh table,
// appended names, long and full tables, damaged entries; glyphs read from
// .tsf files the tests write (chunk borders, widened single bytes, missing
// and damaged glyphs, fonts that fall back to the default).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkDB32/stroke_fonts.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "rk_test_support.h"
#include "square_stroke_font.h"

namespace {

namespace fs = std::filesystem;

// The index at the head of a .tsf takes 7896 entries of four bytes, 7896 * 4 = 31584; the glyph
// area follows directly.
constexpr uint32_t kIndexBytes = 31584;

using rendertest::strokeCharIndex;

// A .tsf under construction: glyphs placed at chosen offsets of the area.
struct TsfFile {
  // Zero means the character has no glyph. Other values are the glyph's offset plus one, so a
  // glyph at offset 0 can still be told from none.
  std::vector<uint32_t> table = std::vector<uint32_t>(7896, 0);
  // Offsets count from the start of this area, so offset 0 is byte 31584 of the written file.
  std::vector<uint8_t> area;

  // The code must be one that strokeCharIndex maps below 7896. For 0x8260 the entry is (0x82 -
  // 0x81) * 188 + 0x60 - 0x40 = 220.
  void put(uint16_t code, uint32_t offset, const std::vector<uint8_t>& strokes) {
    table[strokeCharIndex(code)] = offset + 1;
    // The area only grows, so glyphs can be put in any order. Gaps are filled with zeros, and the
    // resize has to come before the copy below.
    if (area.size() < offset + strokes.size()) area.resize(offset + strokes.size(), 0);
    std::memcpy(area.data() + offset, strokes.data(), strokes.size());
  }
  void write(const fs::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (uint32_t v : table) {
      // The low byte goes first whatever the host's byte order, so 33001 is written as E9 80 00
      // 00.
      const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
      out.write(b, 4);
    }
    out.write(reinterpret_cast<const char*>(area.data()), static_cast<std::streamsize>(area.size()));
  }
};

// A glyph of `n` strokes (a move, then draws) numbered by their x, then the end.
std::vector<uint8_t> glyph(int n, uint8_t tag) {
  std::vector<uint8_t> s;
  for (int k = 0; k < n; ++k) {
    s.push_back(k == 0 ? kRkStrokeMove : kRkStrokeDraw);
    // The x is k modulo 256: in a glyph of 300 strokes, stroke 256 has x 0 again, which the tests
    // allow for when comparing.
    s.push_back(static_cast<uint8_t>(k));
    // The same tag in the y of each stroke shows which glyph, and which font, a lookup really
    // read.
    s.push_back(tag);
  }
  // The end takes three bytes like a stroke, so a glyph fills (n + 1) * 3 bytes, 903 for 300
  // strokes.
  s.insert(s.end(), {kRkStrokeEnd, 0, 0});
  return s;
}

// SetUp loads no font and no table. A test first writes its files, then the first font call reads
// them, so files changed later count only after a close or a new start.
class StrokeFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    conf_ = rktest::makeTempDir("fonts");
    setenv("RAKFEL_CONF_DIR", conf_.c_str(), 1);
    sysKrnlWriteProfileString("System Generation", "FntFileName", "");
    rk::clearShownBoxes();
    // This copy lies outside the test's own folder, so names added by one test would otherwise
    // turn up in the next.
    fs::remove(homeTable());
  }
  void TearDown() override {
    // The table and fonts held in memory must go first, or the next test would be answered from
    // this one's files.
    sysFontFileClose();
    sysKrnlWriteProfileString("System Generation", "FntFileName", "");
    // Some tests make their configuration folder the program folder, which would keep later tests
    // from storing names there.
    rkSetProgramFolder(RK_BIN_DIR);
    fs::permissions(conf_, fs::perms::owner_all);
    fs::remove(homeTable());
  }
  static fs::path homeTable() { return rktest::privateRoot() / "settings" / "rakfel.fnt"; }
  static std::string textOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path conf(const std::string& name) const { return conf_ / name; }
  std::string tableText() const {
    std::ifstream in(conf("rakfel.fnt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream closes on return, so the whole text is on disk before the next font call.
  void writeTable(const std::string& text) const {
    std::ofstream out(conf("rakfel.fnt"), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // The strokes up to and including the end; the result of the lookup.
  static int strokes(uint8_t font, uint16_t code, std::vector<StrokePoint>* out) {
    StrokePoint buffer[kRkGlyphStrokes];
    // 0xEE marks entries the lookup has not written, which lets the caller see how many it did
    // write.
    for (StrokePoint& p : buffer) p = {0xEE, -1, -1};
    int result = sysFontGetData(font, code, buffer);
    out->clear();
    for (const StrokePoint& p : buffer) {
      // Stopping at the first unwritten entry leaves the list empty when the lookup writes
      // nothing, and without an end when the glyph had none.
      if (p.command == 0xEE) break;
      out->push_back(p);
      if (p.command == kRkStrokeEnd) break;
    }
    return result;
  }
  fs::path conf_;
};

TEST_F(StrokeFonts, FreshMachineGetsTheDefaultTableAndLoadsTheDefaultFont) {
  TsfFile tsf;
  tsf.put(0x8260, 0, glyph(2, 9));
  tsf.write(conf("TVORNWIN.TSF"));
  ASSERT_EQ(sysFontFileStart(), 1);
  EXPECT_EQ(sysFontGetOnlyIndex("tvornwin.tsf"), 0);
  EXPECT_EQ(sysFontGetOnlyIndex(rkSjis("ＭＳ 明朝")), 1);
  EXPECT_EQ(sysFontGetOnlyIndex(rkSjis("ＭＳ ゴシック")), 2);
  EXPECT_NE(tableText().find("TVORNWIN.TSF=0 0"), std::string::npos);
  char name[MAX_PATH] = {};
  // 9 is neither of the two font types, so the checks below pass only if the call sets the type.
  uint8_t type = 9;
  EXPECT_EQ(sysFontGetType(0, name, &type), 0);
  // The type query gives the name without .TSF, while sysFontGetFileName below keeps it.
  EXPECT_STREQ(name, "TVORNWIN");
  EXPECT_EQ(type, kRkFontStroke);
  EXPECT_EQ(sysFontGetType(2, name, &type), 2);
  EXPECT_STREQ(name, rkSjis("ＭＳ ゴシック"));
  EXPECT_EQ(type, kRkFontWindows);
  EXPECT_EQ(sysFontGetType(77, name, &type), 0) << "an index without entry answers entry 0";
  EXPECT_STREQ(name, "TVORNWIN");
  EXPECT_EQ(sysFontGetType(0, nullptr, &type), 255);
  EXPECT_EQ(sysFontGetFileName(nullptr), 1);
  char names[MAX_PATH] = {};
  sysFontGetFileName(names);
  EXPECT_STREQ(names, "TVORNWIN.TSF");
}

TEST_F(StrokeFonts, NewNamesAreAppendedWithTheSmallestFreeIndexAndReadAgain) {
  // The default table holds 0 to 2, so the first new name gets 3.
  ASSERT_EQ(sysFontGetIndex("Arial"), 3);
  EXPECT_EQ(sysFontGetIndex("MY.TSF"), 4);
  EXPECT_EQ(sysFontGetIndex("arial"), 3) << "case is ignored";
  EXPECT_NE(tableText().find("Arial=3 1"), std::string::npos);
  EXPECT_NE(tableText().find("MY.TSF=4 0"), std::string::npos);
  // sysFontGetOnlyIndex only looks up: an unknown name gives 255 and the file stays as it was,
  // unlike with sysFontGetIndex.
  EXPECT_EQ(sysFontGetOnlyIndex("Times"), 255);
  EXPECT_EQ(tableText().find("Times"), std::string::npos);
  EXPECT_EQ(sysFontGetIndex(nullptr), 255);
  EXPECT_EQ(sysFontGetIndex(""), 255);
  EXPECT_EQ(sysFontGetIndex("bad=name"), 255) << "a name the file cannot hold";
  sysFontFileClose();  // the table is read afresh from the file
  EXPECT_EQ(sysFontGetOnlyIndex("ARIAL"), 3);
  char name[MAX_PATH] = {};
  uint8_t type = 9;
  EXPECT_EQ(sysFontGetType(4, name, &type), 4);
  EXPECT_STREQ(name, "MY");
  EXPECT_EQ(type, kRkFontStroke);
}

// The program folder is only read: with the configuration folder there,
// the default table lives in the run alone until a name is added, and the
// names go to the settings home's copy, which the next start reads.
TEST_F(StrokeFonts, NamesATableOfTheProgramFolderCannotTakeGoToTheSettingsHome) {
  rkSetProgramFolder(conf_.c_str());
  EXPECT_EQ(sysFontGetOnlyIndex(rkSjis("ＭＳ 明朝")), 1);
  EXPECT_FALSE(fs::exists(conf("rakfel.fnt")));
  EXPECT_FALSE(fs::exists(homeTable())) << "nothing stored while no name is added";
  ASSERT_EQ(sysFontGetIndex("txt"), 3);
  EXPECT_FALSE(fs::exists(conf("rakfel.fnt")));
  std::string home = textOf(homeTable());
  EXPECT_NE(home.find("txt=3 1"), std::string::npos) << home;
  EXPECT_NE(home.find("TVORNWIN.TSF=0 0"), std::string::npos) << home;
  sysFontFileClose();
  EXPECT_EQ(sysFontGetOnlyIndex("TXT"), 3) << "a later start keeps the index";
  EXPECT_EQ(sysFontGetIndex("romans.shx"), 4);
  EXPECT_NE(textOf(homeTable()).find("romans.shx=4 0"), std::string::npos);
  EXPECT_FALSE(fs::exists(conf("rakfel.fnt")));
}

TEST_F(StrokeFonts, AProgramFoldersTableIsReadAndItsCopyTakesTheNewNames) {
  writeTable("[FontTable]\nTVORNWIN.TSF=0 0\nSHIPPED=7 1\n");
  std::string shipped = tableText();
  // Comparing the text alone would miss a table rewritten with the same bytes.
  auto written = fs::last_write_time(conf("rakfel.fnt"));
  rkSetProgramFolder(conf_.c_str());
  EXPECT_EQ(sysFontGetOnlyIndex("SHIPPED"), 7);
  // 0 and 7 are taken, so the smallest free index is 1, not 8.
  EXPECT_EQ(sysFontGetIndex("NEW"), 1);
  EXPECT_EQ(tableText(), shipped);
  EXPECT_EQ(fs::last_write_time(conf("rakfel.fnt")), written);
  EXPECT_NE(textOf(homeTable()).find("SHIPPED=7 1"), std::string::npos);
  EXPECT_NE(textOf(homeTable()).find("NEW=1 1"), std::string::npos);
}

TEST_F(StrokeFonts, AReadOnlyTableKeepsItsNamesInTheSettingsHome) {
  writeTable("[FontTable]\nTVORNWIN.TSF=0 0\n");
  fs::permissions(conf("rakfel.fnt"), fs::perms::owner_read);
  EXPECT_EQ(sysFontGetIndex("A.SHX"), 1);
  EXPECT_EQ(tableText(), "[FontTable]\nTVORNWIN.TSF=0 0\n");
  sysFontFileClose();
  EXPECT_EQ(sysFontGetOnlyIndex("A.SHX"), 1);
  // TearDown resets the rights of the folder only, so the file's own are given back here.
  fs::permissions(conf("rakfel.fnt"), fs::perms::owner_all);
}

TEST_F(StrokeFonts, TheSettingsHomesCopyStandsOnlyForItsOwnTable) {
  writeTable("[FontTable]\nTVORNWIN.TSF=0 0\nMINE=5 1\n");
  // The Of entry names the table a copy was made from. It is another path here, so OTHER must not
  // be found although it claims the same index as MINE.
  std::ofstream(homeTable(), std::ios::binary) << "[FontTable]\nTVORNWIN.TSF=0 0\nOTHER=5 1\n[Copy]\nOf=/elsewhere/rakfel.fnt\n";
  EXPECT_EQ(sysFontGetOnlyIndex("MINE"), 5);
  EXPECT_EQ(sysFontGetOnlyIndex("OTHER"), 255);
}

TEST_F(StrokeFonts, EveryKeyOfALongTableKeepsItsIndex) {
  std::string text = "[FontTable]\n";
  // The text comes to 7792 bytes. Entry 0 lies before byte 4096, entries 180 and 249 behind it.
  for (int i = 0; i < 250; ++i) text += "FONT_WITH_A_LONG_NAME_" + std::to_string(i) + "=" + std::to_string(i) + " 1\n";
  writeTable(text);
  ASSERT_GT(text.size(), 4096u);
  for (int i : {0, 180, 249}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sysFontGetIndex(("FONT_WITH_A_LONG_NAME_" + std::to_string(i)).c_str()), i);
  }
  EXPECT_EQ(tableText(), text) << "no name was appended again";
}

TEST_F(StrokeFonts, AFullTableRefusesNewNamesAndTheLastIndexIsGivenOnlyWhenFree) {
  std::string text = "[FontTable]\n";
  // Indices 0 to 253 are taken, which leaves 254 as the last one; 255 is the answer for no index.
  for (int i = 0; i < 254; ++i) text += "F" + std::to_string(i) + "=" + std::to_string(i) + " 1\n";
  writeTable(text);
  EXPECT_EQ(sysFontGetIndex("LAST"), 254);
  std::string full = tableText();
  EXPECT_EQ(sysFontGetIndex("ONE_TOO_MANY"), 255);
  EXPECT_EQ(tableText(), full) << "nothing written";
  EXPECT_EQ(sysFontGetOnlyIndex("LAST"), 254);
}

TEST_F(StrokeFonts, EntriesOutsideTheIndexRangeOrOfAnUnknownTypeAreSkipped) {
  // 300 lies above 254 and would be 44 if cut to a byte, -1 lies below 0, and 2 is no known type.
  writeTable("[FontTable]\nTVORNWIN.TSF=0 0\nBIG=300 1\nODD=5 2\nNEG=-1 0\nGOOD=6 1\n");
  EXPECT_EQ(sysFontGetOnlyIndex("BIG"), 255);
  EXPECT_EQ(sysFontGetOnlyIndex("ODD"), 255);
  EXPECT_EQ(sysFontGetOnlyIndex("NEG"), 255);
  EXPECT_EQ(sysFontGetOnlyIndex("GOOD"), 6);
  EXPECT_EQ(sysFontGetIndex("NEW"), 1) << "skipped entries hold no index";
}

TEST_F(StrokeFonts, AMissingTableOfTheSettingsIsReportedAndTheDefaultUsed) {
  sysKrnlWriteProfileString("System Generation", "FntFileName", (conf_ / "nowhere.fnt").c_str());
  EXPECT_EQ(sysFontGetOnlyIndex("TVORNWIN.TSF"), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_NE(rk::shownBoxes()[0].text.find(rkSjis("フォントテーブルファイル")), std::string::npos);
}

TEST_F(StrokeFonts, GlyphsAreReadAcrossTheChunksOfTheDefaultFont) {
  TsfFile tsf;
  tsf.put(0x8260, 0, glyph(3, 1));           // 'A'
  tsf.put(0x8261, 33000, glyph(2, 2));       // at the start of the second chunk
  // The glyph starts at 65997, so its move ends chunk 2 and the rest opens chunk 3. All offsets
  // here are multiples of 3, as is 33000, so no stroke is itself split.
  tsf.put(0x8262, 66000 - 3, glyph(4, 3));   // across the second border
  // From 98994 two strokes fit before the border at 99000; the other 298 and the end come from the
  // next chunk.
  tsf.put(0x8263, 99000 - 6, glyph(300, 4));  // long, across the third border
  tsf.write(conf("TVORNWIN.TSF"));
  ASSERT_EQ(sysFontFileStart(), 1);
  struct Case {
    const char* why;
    uint16_t code;
    int strokes;  // before the end
    uint8_t tag;
  };
  const Case cases[] = {{"first glyph", 0x8260, 3, 1},
                        {"single byte widened", 'A', 3, 1},
                        {"chunk 2 start", 0x8261, 2, 2},
                        {"across a border", 0x8262, 4, 3},
                        {"long across a border", 0x8263, 300, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<StrokePoint> got;
    ASSERT_EQ(strokes(0, c.code, &got), 1);
    // One more than the strokes, for the end.
    ASSERT_EQ(got.size(), static_cast<size_t>(c.strokes + 1));
    for (int k = 0; k < c.strokes; ++k) {
      EXPECT_EQ(got[k].command, k == 0 ? kRkStrokeMove : kRkStrokeDraw);
      EXPECT_EQ(got[k].x, k % 256);
      EXPECT_EQ(got[k].y, c.tag);
    }
    EXPECT_EQ(got.back().command, kRkStrokeEnd);
  }
}

TEST_F(StrokeFonts, CharactersWithoutGlyphAndDamagedEntriesGiveAnEmptyGlyph) {
  TsfFile tsf;
  tsf.put(0x8260, 0, glyph(1, 1));
  // Set directly because put would enlarge the area. The entry means offset 4999, while the area
  // ends at 1439.
  tsf.table[strokeCharIndex(0x8265)] = 5000;  // beyond the area
  // The glyph's 411 * 3 = 1233 bytes are all in the file, so the limit of 405 strokes stops the
  // reading, not the end of the area.
  tsf.put(0x8266, 200, glyph(410, 6));  // no end within 405 strokes
  // Last in the area and without end: the area ends inside it.
  tsf.put(0x8264, static_cast<uint32_t>(tsf.area.size()), {kRkStrokeMove, 1, 1, kRkStrokeDraw, 2, 2});
  tsf.write(conf("TVORNWIN.TSF"));
  ASSERT_EQ(sysFontFileStart(), 1);
  struct Case {
    const char* why;
    uint16_t code;
    int result;
    size_t strokes;  // including the end
  };
  // A character that simply has no glyph answers 1, a damaged entry 0. Where the area ends inside
  // a glyph, its two whole strokes are kept and an end is added, which makes 3.
  const Case cases[] = {{"0x8140 has index 0", 0x8140, 1, 1},
                        {"no glyph in the table", 0x8270, 1, 1},
                        {"trail byte outside the code page", 0x817F, 1, 1},
                        {"control byte has no double-byte form", 0x01, 0, 1},
                        {"entry beyond the area", 0x8265, 0, 1},
                        {"runs into the area's end", 0x8264, 0, 3},
                        {"no end within 405 strokes", 0x8266, 0, 405}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<StrokePoint> got;
    EXPECT_EQ(strokes(0, c.code, &got), c.result);
    EXPECT_EQ(got.size(), c.strokes);
    // The glyph cut at 405 strokes has no end to check.
    if (c.strokes < 405) {
      EXPECT_EQ(got.back().command, kRkStrokeEnd);
    }
  }
}

TEST_F(StrokeFonts, OtherFontsAreReadFromTheirFileAndMissingOnesFallBackToTheDefault) {
  TsfFile def, other;
  def.put(0x8260, 0, glyph(1, 1));
  // Two strokes with y 7 against one with y 1 in the default font show which file answered.
  other.put(0x8260, 40000, glyph(2, 7));
  def.write(conf("TVORNWIN.TSF"));
  other.write(conf("OTHER.TSF"));
  // With 0, 3 and 4 taken, OTHER.TSF, which is not listed, gets 1 when the start enters the
  // folder's fonts.
  writeTable("[FontTable]\nTVORNWIN.TSF=0 0\nGONE.TSF=3 0\nARIAL=4 1\n");
  ASSERT_EQ(sysFontFileStart(), 1);
  int otherIndex = sysFontGetOnlyIndex("OTHER.TSF");
  ASSERT_EQ(otherIndex, 1) << "a font file of the folder gets an entry";
  std::vector<StrokePoint> got;
  EXPECT_EQ(strokes(static_cast<uint8_t>(otherIndex), 0x8260, &got), 1);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].y, 7);
  EXPECT_EQ(strokes(3, 0x8260, &got), 1) << "a missing file: the default font";
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].y, 1);
  EXPECT_EQ(strokes(120, 0x8260, &got), 1) << "an index beyond the slots: the default font";
  EXPECT_EQ(got.size(), 2u);
  // The answer is the index asked for, not 1 or 0, so a caller can tell that there are no strokes
  // to draw.
  EXPECT_EQ(strokes(4, 0x8260, &got), 4) << "a Windows font writes nothing";
  EXPECT_TRUE(got.empty());
}

TEST_F(StrokeFonts, StartFailsWithoutAUsableDefaultFont) {
  EXPECT_EQ(sysFontFileStart(), 0) << "no default font file";
  std::ofstream(conf("TVORNWIN.TSF"), std::ios::binary) << std::string(kIndexBytes - 1, '\0');
  EXPECT_EQ(sysFontFileStart(), 0) << "shorter than its index table";
  // An index of zeros with an empty area is exactly 31584 bytes, which is enough for a start.
  TsfFile tsf;
  tsf.write(conf("TVORNWIN.TSF"));
  writeTable("[FontTable]\nSOME.TSF=0 0\n");
  EXPECT_EQ(sysFontFileStart(), 1) << "the folder's TVORNWIN.TSF is entered";
  writeTable("[FontTable]\nARIAL=0 1\n");
  // The file has to go as well, or the start would enter it in the table as it did just before.
  fs::remove(conf("TVORNWIN.TSF"));
  EXPECT_EQ(sysFontFileStart(), 0) << "no default entry at all";
  std::vector<StrokePoint> got;
  // The font loaded by the earlier successful start must no longer answer after a failed one.
  EXPECT_EQ(strokes(0, 0x8260, &got), 0);
}

TEST_F(StrokeFonts, TheShippedFontDrawsEveryCharacterItHolds) {
  char program[MAX_PATH] = {};
  ASSERT_TRUE(rkGetProgramFolder(program, sizeof program));
  fs::copy_file(fs::path(program) / "TVORNWIN.TSF", conf("TVORNWIN.TSF"));
  ASSERT_EQ(sysFontFileStart(), 1);
  std::vector<uint16_t> codes = {0x8563, 0x81A0, 0x818B, 0x817D, 0x83D3};
  // The space, 0x20, is left out because it has no strokes; it is checked at the end.
  for (int c = 0x21; c <= 0x7E; ++c) codes.push_back(static_cast<uint16_t>(c));
  for (uint16_t code : codes) {
    SCOPED_TRACE(code);
    std::vector<StrokePoint> got;
    ASSERT_EQ(strokes(0, code, &got), 1);
    ASSERT_GE(got.size(), 3u) << "a move, a draw and the end at least";
    EXPECT_EQ(got[0].command, kRkStrokeMove);
    for (const StrokePoint& p : got) {
      // The end carries no position, so its x and y need not lie in the 10 to 246 grid.
      if (p.command == kRkStrokeEnd) continue;
      EXPECT_TRUE(p.x >= 10 && p.x <= 246 && p.y >= 10 && p.y <= 246);
    }
  }
  std::vector<StrokePoint> space;
  EXPECT_EQ(strokes(0, ' ', &space), 1);
  EXPECT_EQ(space.size(), 1u) << "the space draws nothing";
}

}  // namespace
